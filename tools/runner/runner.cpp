// ru_runner: the real program on the headless backend, driven by a script.
//   ru_runner --dir build/runtime --ticks 200 --script file --shot 10:a.bmp
//             [--shot 150:b.bmp ...] [--screen 1024x768] [--progress]
// It runs in --dir (which holds ini/main.ini and data/), leaves the engine log
// there when the settings ask for it, and writes each screenshot (a 24-bit
// bitmap of what the player sees) after the given tick. Relative screenshot
// paths are taken from the directory the runner was started in. --progress
// reports what the game does on standard output (see runner_progress.h).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "datafiles/keyed_file.h"
#include "runner_progress.h"
#include "runner_script.h"

namespace {

int usage(const char* why) {
  std::cerr << "ru_runner: " << why << "\n"
            << "usage: ru_runner [--dir DIR] [--ticks N] [--script FILE] [--shot TICK:FILE]...\n"
               "                 [--screen WxH] [--progress]\n";
  return 2;
}

// Where the script's mouse moves may go, from the settings in the current
// folder: the 800 x 600 client area in windowed mode, the display mode in full
// screen (the desktop's size when the settings ask for it).
ScriptArea scriptArea(const RunnerPlan& plan) {
  Lookup(gKeyedFile, 5, kSettingsFile);
  if (gKeyedFile.values[0] != 0) return {800, 600};
  Lookup(gKeyedFile, 0, kSettingsFile);
  const int x = gKeyedFile.values[0];
  const int y = gKeyedFile.values[1];
  if (x <= 0 || y <= 0) return {plan.screenWidth, plan.screenHeight};
  return {x, y};
}

}  // namespace

int main(int argc, char** argv) {
  RunnerPlan plan;
  std::string dir = ".";
  std::string scriptPath;
  bool progress = false;
  const std::filesystem::path startDir = std::filesystem::current_path();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--progress") {
      progress = true;
      continue;
    }
    if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
    const std::string value = argv[++i];
    if (arg == "--dir") {
      dir = value;
    } else if (arg == "--ticks") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || n < 1 || n > 10000000) return usage("--ticks needs 1 ... 10000000");
      plan.ticks = int(n);
    } else if (arg == "--script") {
      scriptPath = value;
    } else if (arg == "--shot") {
      ScriptShot shot;
      if (!parseRunnerShot(value, shot)) return usage("--shot needs TICK:FILE, tick 1 or later");
      std::filesystem::path p(shot.path);
      if (p.is_relative()) shot.path = (startDir / p).string();
      plan.shots.push_back(shot);
    } else if (arg == "--screen") {
      int w = 0, h = 0;
      if (std::sscanf(value.c_str(), "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 16384 ||
          h > 16384) {
        return usage("--screen needs WxH, each 1 ... 16384");
      }
      plan.screenWidth = w;
      plan.screenHeight = h;
    } else {
      return usage(("unknown option " + arg).c_str());
    }
  }
  std::stringstream script;
  if (!scriptPath.empty()) {
    std::ifstream file(scriptPath);
    if (!file) return usage(("cannot read script " + scriptPath).c_str());
    script << file.rdbuf();
  }
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
  if (ec) return usage(("cannot enter " + dir).c_str());
  std::string error;
  if (!parseRunnerScript(script, plan.events, error, scriptArea(plan))) {
    return usage((scriptPath + ": " + error).c_str());
  }
  if (progress) progressStart(stdout);
  const int result = runRunnerPlan(plan);
  if (progress) progressStop();
  return result;
}
