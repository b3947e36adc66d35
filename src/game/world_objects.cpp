// Stand-in until the world objects arrive.
#include "game/world_objects.h"

void WorldObjectsStep(Game&) {}
void HitObject(Game&, int) {}
void SpawnMovingObject(Game&, int, int, int, int, int) {}
