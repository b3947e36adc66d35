// Opening a dialog: the table of the 53 dialogs, the window and its entries,
// the pictures made once when a window opens, and the entry actions.
#include "game/dialogs.h"

#include <cstring>

#include "datafiles/keyed_file.h"
#include "game/encyclopedia.h"
#include "game/game_map.h"
#include "game/game_sound.h"
#include "game/random_source.h"
#include "game/save_game.h"
#include "game/squad.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/text.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Picture slots of the dialogs.
constexpr int kSlotTalkingHead = 11;
constexpr int kSlotBackground = 13;
constexpr int kSlotSnapshot = 17;
constexpr int kSlotWindow = 18;
constexpr int kSlotFirstLine = 120;
constexpr int kSlotStripBackdrop = 138;
constexpr int kSlotStrip = 139;

// The usual window and the entry rectangles below it.
constexpr int kWindow[4] = {200, 190, 580, 600};
constexpr int kBody[4] = {200, 300, 680, 374};
constexpr int kChoiceX1 = 200, kChoiceX2 = 680;
constexpr int kChoiceTop = 400, kChoiceStep = 26, kChoiceHeight = 13;
// The message strip's window.
constexpr int kStripWindow[4] = {11, 475, 391, 600};

enum Row : uint8_t { kNothing, kPlain, kStrip, kPicture, kSpecial, kClearOnly };

// One row of the dialog table: how the dialog is made, its window and body
// texts, up to three clickable entries (text, action), whether it plays the
// dialog sound and which portrait it shows.
struct DialogRow {
  Row row;
  int16_t window, body;
  int16_t choices[3][2];
  int8_t music, portrait;
};

#define NONE {0, 0}
#define STAY_BOOK_GO {{120, 13}, {135, 88}, {119, 55}}

constexpr DialogRow kTable[kDialogCount] = {
    /* 0 */ {kSpecial, 200, 201, {NONE, NONE, NONE}, 1, 0},
    /* 1 */ {kStrip, 202, 0, {NONE, NONE, NONE}, 0, 0},
    /* 2 */ {kStrip, 204, 0, {NONE, NONE, NONE}, 0, 0},
    /* 3 */ {kSpecial, 206, 207, {NONE, NONE, NONE}, 0, 0},
    /* 4 */ {kStrip, 208, 0, {NONE, NONE, NONE}, 0, 0},
    /* 5 */ {kStrip, 210, 0, {NONE, NONE, NONE}, 0, 0},
    /* 6 */ {kStrip, 213, 0, {NONE, NONE, NONE}, 0, 0},
    /* 7 */ {kPlain, 215, 216, {{114, 11}, {102, 18}, NONE}, 1, 0},
    /* 8 */ {kPlain, 217, 218, {{115, 30}, NONE, NONE}, 0, 0},
    /* 9 */ {kPlain, 219, 220, {{116, 13}, NONE, NONE}, 0, 0},
    /* 10 */ {kPlain, 221, 222, {{117, 55}, NONE, NONE}, 0, 0},
    /* 11 */ {kPlain, 223, 224, {{121, 32}, NONE, NONE}, 0, 0},
    /* 12 */ {kNothing, 0, 0, {NONE, NONE, NONE}, 0, 0},
    /* 13 */ {kStrip, 225, 0, {NONE, NONE, NONE}, 0, 0},
    /* 14 */ {kPicture, 226, 0, {NONE, NONE, NONE}, 0, 0},
    /* 15 */ {kSpecial, 227, 228, {NONE, NONE, NONE}, 1, 0},
    /* 16 */ {kSpecial, 229, 230, {NONE, NONE, NONE}, 1, 0},
    /* 17 */ {kPlain, 231, 232, STAY_BOOK_GO, 0, 0},
    /* 18 */ {kPlain, 233, 234, STAY_BOOK_GO, 0, 0},
    /* 19 */ {kPlain, 235, 236, STAY_BOOK_GO, 0, 0},
    /* 20 */ {kPlain, 237, 238, STAY_BOOK_GO, 0, 0},
    /* 21 */ {kPlain, 239, 240, STAY_BOOK_GO, 0, 0},
    /* 22 */ {kPlain, 241, 242, STAY_BOOK_GO, 0, 0},
    /* 23 */ {kPlain, 243, 244, {{122, 33}, NONE, NONE}, 1, 0},
    /* 24 */ {kPlain, 245, 246, {{123, 34}, NONE, NONE}, 0, 0},
    /* 25 */ {kPlain, 206, 207, {{108, 35}, {109, 14}, NONE}, 0, 0},
    /* 26 */ {kPlain, 247, 248, {{118, 13}, NONE, NONE}, 0, 0},
    /* 27 */ {kPlain, 249, 250, {{126, 13}, NONE, NONE}, 1, 0},
    /* 28 */ {kPlain, 251, 252, {{127, 13}, NONE, NONE}, 1, 0},
    /* 29 */ {kPlain, 253, 254, {{128, 36}, NONE, NONE}, 0, 0},
    /* 30 */ {kPlain, 255, 256, {{129, 13}, NONE, NONE}, 1, 0},
    /* 31 */ {kPlain, 257, 258, {{130, 13}, NONE, NONE}, 1, 0},
    /* 32 */ {kPlain, 259, 260, {{131, 13}, NONE, NONE}, 1, 1},
    /* 33 */ {kPlain, 261, 262, {{132, 63}, NONE, NONE}, 0, 2},
    /* 34 */ {kPlain, 263, 264, STAY_BOOK_GO, 0, 0},
    /* 35 */ {kPlain, 265, 266, {{133, 13}, NONE, NONE}, 1, 0},
    /* 36 */ {kPlain, 267, 268, {{134, 13}, {135, 89}, {136, 14}}, 0, 0},
    /* 37 */ {kPlain, 269, 270, {{137, 13}, NONE, NONE}, 0, 0},
    /* 38 */ {kPlain, 271, 272, STAY_BOOK_GO, 0, 0},
    /* 39 */ {kPlain, 273, 274, {{138, 37}, NONE, NONE}, 0, 0},
    /* 40 */ {kPlain, 275, 276, {{139, 91}, NONE, NONE}, 0, 3},
    /* 41 */ {kPlain, 277, 278, {{140, 13}, NONE, NONE}, 0, 4},
    /* 42 */ {kPlain, 279, 280, {{141, 90}, NONE, NONE}, 0, 5},
    /* 43 */ {kPlain, 281, 282, {{142, 13}, NONE, NONE}, 0, 5},
    /* 44 */ {kPlain, 283, 284, {{142, 13}, NONE, NONE}, 0, 3},
    /* 45 */ {kPlain, 285, 286, STAY_BOOK_GO, 0, 0},
    /* 46 */ {kPlain, 287, 288, {{143, 13}, NONE, NONE}, 1, 6},
    /* 47 */ {kPlain, 289, 290, {{144, 65}, NONE, NONE}, 1, 7},
    /* 48 */ {kPlain, 291, 292, {{145, 13}, NONE, NONE}, 0, 2},
    /* 49 */ {kPlain, 293, 294, {{146, 13}, NONE, NONE}, 1, 1},
    /* 50 */ {kPlain, 301, 302, {{147, 14}, NONE, NONE}, 1, 6},
    /* 51 */ {kClearOnly, 0, 0, {NONE, NONE, NONE}, 0, 0},
    /* 52 */ {kClearOnly, 0, 0, {NONE, NONE, NONE}, 0, 0},
};

#undef NONE
#undef STAY_BOOK_GO

// The usual window with its body text as entry 0.
void PlainWindow(Game& game, int window, int body) {
  SetWindow(game, kWindow[0], kWindow[1], kWindow[2], kWindow[3], window);
  ClearEntries(game);
  AddEntry(game, kBody[0], kBody[1], kBody[2], kBody[3], body, -1);
}

// The next clickable entry in the next free row under the body.
void AddChoice(Game& game, int text, int action) {
  const int row = game.lastEntry < 0 ? 0 : game.lastEntry;
  const int y1 = kChoiceTop + kChoiceStep * (row < 3 ? row : 3);
  AddEntry(game, kChoiceX1, y1, kChoiceX2, y1 + kChoiceHeight, text, action);
}

// Fills the window and the entries of dialog id from the table.
void FillDialog(Game& game, int id) {
  const DialogRow& d = kTable[id];
  switch (d.row) {
    case kNothing:
      // Nothing to show: an empty window text keeps the last dialog's window
      // from coming back.
      game.windowText[0] = 0;
      return;
    case kClearOnly:
      // Entries cleared and no window text: a window with nothing to click
      // could only be left by quitting the program.
      ClearEntries(game);
      game.windowText[0] = 0;
      return;
    case kStrip:
      game.mode = 2;
      if (id == 6) {
        SetWindow(game, 8, 475, 388, 600, d.window);
      } else {
        SetWindow(game, kStripWindow[0], kStripWindow[1], kStripWindow[2], kStripWindow[3],
                  d.window);
      }
      ClearEntries(game);
      return;
    case kPicture:
      game.mode = 3;
      SetWindow(game, 100, 10, width(gBank, kSlotBackground) / 4 + 86, 600, d.window);
      ClearEntries(game);
      return;
    case kPlain:
    case kSpecial:
      break;
  }
  PlainWindow(game, d.window, d.body);
  for (const auto& c : d.choices) {
    if (c[0] != 0) AddChoice(game, c[0], c[1]);
  }
  if (d.music != 0) game.withMusic = -1;
  game.portrait = d.portrait;
  const int back = game.menuReturn == 0 ? 19 : 15;
  switch (id) {
    case 0:
      AddChoice(game, 100, 15);
      AddChoice(game, 101, 16);
      AddChoice(game, 102, 18);
      if (game.soundOn == 0) {
        AddChoice(game, 124, 60);
      } else {
        AddChoice(game, 125, 61);
      }
      game.menuReturn = 0;
      break;
    case 3:
      AddChoice(game, 108, game.hasSavedGame == 0 ? 21 : 20);
      AddChoice(game, 109, 19);
      break;
    case 7:
      game.menuReturn = 1;
      break;
    case 15:
      AddChoice(game, 118, back);
      break;
    case 16:
      AddChoice(game, 113, 17);
      AddChoice(game, 118, back);
      break;
    default:
      break;
  }
}

// Draws a text box with the language's font.
void DrawDialogText(const Game& game, const char* text, int x1, int y1, int x2, int y2) {
  int font = 0, map = 0;
  DialogFont(game, font, map);
  drawTextBox(gBank, text, x1, y1, x2, y2, font, 1, map);
}

// The pictures a window needs, made once when it opens: the snapshot of the
// game, the window's backdrop (mode 1) or the strip (modes 2 and 3), and the
// six text lines.
void RenderWindow(Game& game) {
  resetBlend(gBank);
  grabScreen(gBank, kSlotSnapshot, 0, 0);
  if (game.mode == 1) {
    setBlend(gBank, -2);
    draw(gBank, kSlotBackground, -350, -170);
    resetBlend(gBank);
    fillRect(100, 0, 103, 600, kWhite);
    fillRect(696, 0, 700, 600, kWhite);
    fillRect(100, 340, 700, 343, kWhite);
    fillRect(100, 596, 700, 599, kWhite);
    grabScreen(gBank, kSlotWindow, 100, 0);
  } else {
    game.messageTimer = 300;
    setBlend(gBank, -2);
    draw(gBank, kSlotStripBackdrop, 100, 0);
    resetBlend(gBank);
    const int w = width(gBank, kSlotStripBackdrop);
    const int h = height(gBank, kSlotStripBackdrop);
    fillRect(100, 0, 103, h, kWhite);
    fillRect(w + 97, 0, w + 100, h, kWhite);
    fillRect(100, 0, 700, 3, kWhite);
    if (game.mode == 2) {
      draw(gBank, kSlotTalkingHead, 38, 0);
    } else {
      fillRect(100, h - 4, 700, h - 1, kWhite);
      DrawDialogText(game, game.windowText, game.windowRect[0], game.windowRect[1],
                     game.windowRect[2], game.windowRect[3]);
    }
    grabScreen(gBank, kSlotStrip, 100, 0);
  }

  // The six lines of the window text, each a strip of its own that blends by
  // its brightness.
  clearScreen(0);
  DrawDialogText(game, game.windowText, 0, 0, game.windowRect[2] - game.windowRect[0],
                 game.windowRect[3] - game.windowRect[1]);
  for (int i = 0; i < 6; ++i) {
    grabScreen(gBank, kSlotFirstLine + i, 0, 20 + 14 * i);
    setAlphaFromColour(gBank, kSlotFirstLine + i, 2);
  }

  // The game again on the screen.
  setBlend(gBank, -2);
  draw(gBank, kSlotSnapshot, 0, 0);
  resetBlend(gBank);
  if (game.mode == 1) SetDialogShafts(game);
}

}  // namespace

// ------------------------------------------------------------------ texts

const char* DialogTextFile(const Game& game) {
  return game.language == 0 ? "data/text1.txt" : "data/text2.txt";
}

void DialogFont(const Game& game, int& fontSlot, int& charMap) {
  if (game.language == 0) {
    fontSlot = 101;
    charMap = 1;
  } else {
    fontSlot = 103;
    charMap = 3;
  }
}

void LoadDialogText(const Game& game, int textNumber, char (&to)[kTextLength]) {
  Lookup(gKeyedFile, textNumber, DialogTextFile(game));
  // A scan that missed stops on the file's end record, whose text is not
  // ours to show: a missing text is an empty one.
  CopyText(to, gKeyedFile.number == textNumber ? gKeyedFile.text1.c_str() : "");
}

// ------------------------------------------------------------- the window

void SetWindow(Game& game, int x1, int y1, int x2, int y2, int textNumber) {
  LoadDialogText(game, textNumber, game.windowText);
  game.windowRect[0] = x1;
  game.windowRect[1] = y1;
  game.windowRect[2] = x2;
  game.windowRect[3] = y2;
}

void ClearEntries(Game& game) { game.lastEntry = -1; }

void AddEntry(Game& game, int x1, int y1, int x2, int y2, int textNumber, int action) {
  if (game.lastEntry < -1 || game.lastEntry >= kEntryLimit) game.lastEntry = kEntryLimit - 1;
  if (game.lastEntry + 1 >= kEntryLimit) return;
  DialogEntry& e = game.entries[++game.lastEntry];
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
  e.action = action;
  LoadDialogText(game, textNumber, e.text);
}

int HitTestEntry(const Game& game, int mouseX, int mouseY) {
  const int px = mouseX - 20, py = mouseY - 15;
  int action = -1;
  for (int i = 0; i <= game.lastEntry && i < kEntryLimit; ++i) {
    const DialogEntry& e = game.entries[i];
    if (e.x1 < px && px < e.x2 && e.y1 < py && py < e.y2) action = e.action;
  }
  return action;
}

void OpenDialog(Game& game, int id) {
  game.lastDialog = id;
  if (game.levelNumber == 7) {
    game.lateFlag = -1;
    if (id == 33) game.bossDialogSeen = -1;  // the level's exit opens
  }

  game.mode = 1;
  game.linesShown = 0;
  game.mouthDelay = 2;
  game.lineDelay = 1;
  game.lineStep = 6;
  game.portrait = 0;
  game.portraitBlink = 0;
  for (int i = 0; i < 11; ++i) {
    game.entryWobble[i] = Range(gRandom, 0, 10);
    game.entryWobbleDir[i] = Range(gRandom, -1, 1);
  }
  game.mouthFrame = Range(gRandom, 0, 3);
  game.messageTimer = 0;
  for (int32_t& m : game.mouthTable) m = Range(gRandom, 0, 3);
  game.mouthIndex = 0;
  game.withMusic = 0;

  if (id >= 0 && id < kDialogCount) {
    FillDialog(game, id);
  } else {
    game.windowText[0] = 0;  // no such dialog
  }
  if (std::strlen(game.windowText) < 4) {
    game.mode = 0;
    return;
  }
  if (game.withMusic != 0 && game.mode == 1 && game.soundOn != 0 &&
      game.dialogSoundPlaying == 0) {
    GameSoundLoop(1);
    game.dialogSoundPlaying = -1;
  }
  RenderWindow(game);
}

// ----------------------------------------------------------------- actions

void DialogAction(Game& game, int action) {
  auto close = [&game] { game.mode = 0; };
  auto cool = [&game] { game.clickCooldown = 3; };
  switch (action) {
    case 11: close(); cool(); SaveGame(game); break;
    case 13: close(); cool(); break;
    case 14:
      ktEngExit();
      shellExit(0);
    case 15: close(); OpenDialog(game, 7); break;
    // The options menu's "go on": without a save the new game goes on.
    case 16:
      if (LoadSavedGame(game)) game.hasSavedGame = -1;
      close();
      cool();
      break;
    case 17: close(); OpenDialog(game, 15); break;
    case 18: close(); OpenDialog(game, 16); break;
    case 19: close(); OpenDialog(game, 0); break;
    // "Try again" after a death: the save, or without one a restart.
    case 20:
      if (LoadSavedGame(game)) {
        game.hasSavedGame = -1;
      } else {
        NewGame(game, 2);
      }
      close();
      break;
    case 21: NewGame(game, 2); close(); break;
    case 30: game.weaponOwned[2] = 1; close(); cool(); break;
    case 32: game.weaponOwned[1] = 1; close(); cool(); break;
    case 33: close(); EnterVehicle(game); break;
    case 34: close(); LeaveVehicle(game); SaveGame(game); cool(); break;
    case 35:
      if (!LoadSavedGame(game)) NewGame(game, 2);
      close();
      break;
    case 36: game.weaponOwned[5] = 1; close(); cool(); break;
    case 37: game.weaponOwned[0] = 1; close(); cool(); break;
    case 55: close(); cool(); GoToNextLevel(game); break;
    case 60:
      close();
      writeSettingsSoundOn(game.soundOn);
      OpenDialog(game, 0);
      game.dialogSoundPlaying = 0;
      break;
    case 61:
      close();
      writeSettingsSoundOff(game.soundOn);
      OpenDialog(game, 0);
      game.dialogSoundPlaying = 0;
      break;
    case 63: close(); OpenDialog(game, 37); break;
    case 65: close(); game.quitRequested = -1; break;
    case 88: OpenEncyclopedia(game); break;  // the window stays under the book
    case 89: close(); cool(); OpenEncyclopedia(game); break;
    case 90: close(); OpenDialog(game, 43); break;
    case 91: close(); OpenDialog(game, 44); break;
    default: break;
  }
}
