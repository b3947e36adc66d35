#pragma once
// The tentacle creatures: anchored bodies of 28 segments that sway, wander,
// bend around solid tiles and reach for the leader, with hair at their tips
// and a hazard grid of deadly cells under their bodies.
#include "game/game.h"

void TentacleStep(Game& game);
void HairStep(Game& game);
// Step 3.12 of the play frame: the motion and hair steps when a creature is
// near the view, the drawing of the bodies, and the deaths on deadly cells.
void TentaclesFrame(Game& game);
