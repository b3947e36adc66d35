#pragma once
// The world objects: drawing, pick-ups, encounters, creatures, their motion
// and their dying.
#include "game/game.h"

// Step 3.6: behaviour and drawing of every live world object.
void WorldObjectsStep(Game& game);
// A squad shot or the bomb hit record i.
void HitObject(Game& game, int i);
// A moving object of type 0, 1 or 3 in the first free record (16.16
// velocity); none free: nothing.
void SpawnMovingObject(Game& game, int x, int y, int type, int vx, int vy);
