// Stand-in until the harpoon arrives.
#include "game/harpoon.h"

void HarpoonStep(Game&, int) {}

void ResetRope(Game& game, int x, int y) {
  game.hookState = 0;
  for (auto& p : game.rope) {
    p[0] = x * 256;
    p[1] = y * 256;
  }
}

void RelaxRope(Game&, int, int, int, int) {}
