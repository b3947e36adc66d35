// Placeholders so that the shell links before the game is written. The game's
// own files replace each of these as they arrive (delete the matching one).
#include "game/game_flow.h"

struct Game {
  int unused = 0;
};

Game& TheGame() {
  static Game game;
  return game;
}
void NewGame(Game&, int) {}
int UpdateFrame(Game&, int, int, int, int, int, int) { return 0; }
void EditorFrame(Game&, int, int, int, int) {}
void EndScreen(Game&) {}
