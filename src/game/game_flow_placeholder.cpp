// Placeholders so that the shell links before the game is written. The game's
// own files replace each of these as they arrive (delete the matching one).
#include "game/game_flow.h"
#include "game/game.h"

void EditorFrame(Game&, int, int, int, int) {}
