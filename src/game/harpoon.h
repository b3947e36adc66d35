#pragma once
// The harpoon: fired from the leader, it flies, hooks and pulls the squad on
// its rope of 80 points.
#include "game/game.h"

// Step 3.4: one frame of the harpoon.
void HarpoonStep(Game& game, int leftClick);
// Idle hook, every rope point at (x, y) in whole world pixels.
void ResetRope(Game& game, int x, int y);
// One frame of rope motion and drawing between the leader and the hook.
void RelaxRope(Game& game, int fromX, int fromY, int toX, int toY);
