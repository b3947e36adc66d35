// Stand-in until the squad arrives: save points, level exits and the reseed.
#include "game/squad.h"

#include "game/game_map.h"
#include "game/random_source.h"

void SquadStep(Game& game, int mouseX, int mouseY) {
  SavePointAndExitStep(game);
  ReseedFromClockAndMouse(gRandom, mouseX, mouseY);
}

void DrawSquadBodies(Game&) {}
