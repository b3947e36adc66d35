#pragma once
// The squad: up to seven small figures steered by the mouse, their motion,
// splitting, deaths, the vehicle and the drawing of their bodies.
#include "game/game.h"

// Step 3.5 of the play frame: timers and power-ups, story triggers, death and
// restart, the vehicle, squad motion from the mouse, save points and level
// exits, and the closing reseed of the random source.
void SquadStep(Game& game, int mouseX, int mouseY);
// Step 3.11: the bodies of the squad members.
void DrawSquadBodies(Game& game);
