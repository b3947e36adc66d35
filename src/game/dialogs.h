#pragma once
// Numbered dialogs: the options and pause menus, story messages and
// questions, and the end screen. The map and squad steps open them by number.
//
// A dialog is a window text typed line by line (with the talking head or a
// portrait), and up to six entries, each a text in a rectangle with the
// action a click on it performs. Mode 1 is a window with entries (the world
// is frozen), mode 2 a message strip over the running world, mode 3 a picture
// in the middle of the screen that a click takes away.
#include "game/game.h"

inline constexpr int kDialogCount = 53;  // dialogs 0 ... 52
inline constexpr int kEntryLimit = 6;

// Opens dialog id (0 ... 52): the window and entries of its table row, the
// snapshot of the game behind it and its six rendered text lines. A window
// text shorter than 4 characters (a missing text) shows nothing: mode 0.
void OpenDialog(Game& game, int id);
// Loads text textNumber of the game's language into the window text and
// stores the window rectangle.
void SetWindow(Game& game, int x1, int y1, int x2, int y2, int textNumber);
void ClearEntries(Game& game);
// Appends an entry with text textNumber; a seventh entry is ignored.
void AddEntry(Game& game, int x1, int y1, int x2, int y2, int textNumber, int action);
// The action of the last entry whose rectangle holds (mouseX - 20,
// mouseY - 15) strictly inside; -1 if none.
int HitTestEntry(const Game& game, int mouseX, int mouseY);
// The dialog work of one frame while mode is not 0.
void DialogStep(Game& game, int mouseX, int mouseY, int leftClick, int escape);
// What a click on an entry does. Codes without a meaning (and -1) do nothing.
void DialogAction(Game& game, int action);

// The text file of the game's language, and its font slot and character map.
const char* DialogTextFile(const Game& game);
void DialogFont(const Game& game, int& fontSlot, int& charMap);
// Copies text textNumber of the game's language into a text field (a missing
// record, or a file without it, gives an empty text).
void LoadDialogText(const Game& game, int textNumber, char (&to)[kTextLength]);

// The face of the talking head: now and then it changes between open,
// half-shut and shut eyes (pictures 264 ... 266); otherwise it stays. Any
// other value starts over at 264.
void BlinkPicture(int32_t& picture);
void BlinkStep(Game& game);  // the dialog's face

// EndScreen(game), the closing page, is declared with the frame driver's
// operations in game_flow.h.
