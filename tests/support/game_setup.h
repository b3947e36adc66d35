#pragma once
// The common start of the fixtures that draw a game: a fresh screen and
// picture bank, and a game over an empty map.
#include <memory>

#include "display/display.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"

// The frame and the display's colour tables, an empty picture bank, a black
// frame and the random source seeded.
inline void FreshScreen(long double seed) {
  ktscrHini(gDisplay);
  initPictureBank(gBank);
  clearScreen(0);
  Seed(gRandom, seed);
}

// A game over an empty map with the camera at (1000, 1000), so that the
// world position (1000 + x, 1000 + y) is on the screen at (x, y).
inline std::unique_ptr<Game> EmptyMapGame() {
  auto game = std::make_unique<Game>();
  ClearMap(*game);
  game->cameraX = 1000;
  game->cameraY = 1000;
  return game;
}
