// Stand-in until the tentacle creatures arrive.
#include "game/tentacles.h"

void TentacleStep(Game&) {}
void HairStep(Game&) {}
void TentaclesFrame(Game&) {}
