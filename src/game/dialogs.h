#pragma once
// Numbered dialogs: the options and pause menus, story messages and
// questions, and the end screen. The map and squad steps open them by number.
#include "game/game.h"

// Opens dialog id (0 ... 52).
void OpenDialog(Game& game, int id);
void SetWindow(Game& game, int x1, int y1, int x2, int y2, int textNumber);
void ClearEntries(Game& game);
void AddEntry(Game& game, int x1, int y1, int x2, int y2, int textNumber, int action);
// The action of the entry under the mouse; -1 if none.
int HitTestEntry(const Game& game, int mouseX, int mouseY);
// The dialog work of one frame while mode is not 0.
void DialogStep(Game& game, int mouseX, int mouseY, int leftClick, int escape);
