// Stand-in until the dialogs arrive: OpenDialog remembers which dialog was
// asked for and keeps the flags the level logic reads.
#include "game/dialogs.h"

#include "pictures/draw.h"

void OpenDialog(Game& game, int id) {
  game.lastDialog = id;
  if (game.levelNumber == 7) {
    game.lateFlag = -1;
    if (id == 33) game.bossDialogSeen = -1;
  }
}

void SetWindow(Game&, int, int, int, int, int) {}
void ClearEntries(Game& game) { game.lastEntry = -1; }
void AddEntry(Game&, int, int, int, int, int, int) {}
int HitTestEntry(const Game&, int, int) { return -1; }
void DialogStep(Game&, int, int, int, int) {}

void EndScreen(Game&) { clearScreen(0); }
