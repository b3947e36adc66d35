#pragma once
// A new game on the generated data set, loaded the way the program loads it.
#include <filesystem>
#include <memory>

#include "display/display.h"
#include "game/game.h"
#include "game/game_map.h"
#include "resources/resources.h"
#include "shell/shell.h"

// True when the data set has been generated for the tests to use.
inline bool HaveGeneratedLevel() {
  return std::filesystem::exists(std::filesystem::path(RU_RUNTIME_DIR) / "data" / "level.txt");
}

// The display and the engine started and the resources loaded from the
// generated runtime folder, then a new game begun; the current folder is
// left as it was.
inline std::unique_ptr<Game> GeneratedGame() {
  namespace fs = std::filesystem;
  const fs::path here = fs::current_path();
  fs::current_path(RU_RUNTIME_DIR);
  ktscrHini(gDisplay);
  EngineStartup();
  auto game = std::make_unique<Game>();
  loadResources(*game);
  NewGame(*game, 1);
  fs::current_path(here);
  return game;
}
