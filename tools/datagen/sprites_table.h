#pragma once
// The creature, weapon, pick-up and shot pictures the generator draws: one
// entry per file, with the size the game's drawing relies on. The table
// itself (and how each is drawn) lives in gen_sprites.cpp.
#include <string>
#include <vector>

#include "gen_common.h"

struct SpriteSpec {
  const char* file;  // under data/, without ".kt1"
  int slot;          // picture slot the loader puts it in
  int width;
  int height;
  int frames;        // square frames of a strip (1: a single picture)
  // Centre-to-feet distance the landing rule uses for this creature (the
  // lowest lit row of frame 0 should sit there); 0 when it does not land.
  int foot;
  const char* role;
};

const std::vector<SpriteSpec>& SpriteTable();
// Draws one picture of the table (deterministic).
gen::Img DrawSprite(const SpriteSpec& spec);
