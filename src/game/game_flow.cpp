// The game object and the operations the frame driver calls.
#include "game/game_flow.h"

#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/world_draw.h"
#include "pictures/draw.h"

Game& TheGame() {
  // About 1.2 MB of fixed tables: one static instance for the whole run.
  static Game game;
  return game;
}

// The play step arrives with the play issue; until then a play frame draws
// the world at the current camera with its lights and shafts.
int UpdateFrame(Game& game, int, int, int, int, int, int) {
  game.frameFlag = 0;
  DrawWorld(game);
  DrawTileLights(game);
  DrawLightShafts(game);
  return 0;
}

// The closing page arrives with the dialogs; until then it is a black frame.
void EndScreen(Game&) { clearScreen(0); }
