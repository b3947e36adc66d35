#pragma once
// Numbered dialogs: the options and pause menus, story messages and
// questions. The map and squad steps open them by number.
#include "game/game.h"

// Opens dialog id (0 ... 52).
void OpenDialog(Game& game, int id);
