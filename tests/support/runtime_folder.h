#pragma once
// A runtime folder of a test's own, in the scratch folder, and the real
// program run in it on the headless backend.
#include <filesystem>
#include <string>

#include "../../tools/runner/runner_script.h"
#include "files.h"

// The generated data folder the runtime folders are given.
inline std::filesystem::path GeneratedData() { return std::filesystem::path(RU_RUNTIME_DIR) / "data"; }

// The settings file the program reads.
struct RuntimeSettings {
  int resolutionX = 0, resolutionY = 0;  // 0: the desktop's
  int window = 1;
  int sound = 0;
  int writeLog = -1;  // -1: the line left out
};

inline std::string MainIni(const RuntimeSettings& s) {
  const std::string rest = ",0,0,0,0,0,0,0,0,0\n";
  std::string text = "0,Resolution (x and y), ," + std::to_string(s.resolutionX) + "," +
                     std::to_string(s.resolutionY) + ",0,0,0,0,0,0,0,0\n";
  text += "5,Window flag (0 or 1), ," + std::to_string(s.window) + rest;
  if (s.writeLog >= 0) text += "6,Write log   (0 or 1), ," + std::to_string(s.writeLog) + rest;
  text += "13,Sound flag (0 or 1), ," + std::to_string(s.sound) + rest;
  text += "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n";
  return text;
}

// How the generated data reaches the folder.
enum class DataLink {
  kFolder,               // one link to the whole data folder
  kEntriesNoSaves,       // a link per entry but the saves, so that new saves stay here
  kEntriesCopyingLevel,  // a link per entry, the map copied so that a saved map stays here
};

// "rt_<name>" under the current folder, made afresh: ini/main.ini written
// and the generated data (when there is any) reached through data/.
inline std::filesystem::path MakeRuntimeFolder(const std::string& name, const RuntimeSettings& settings,
                                               DataLink link) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::current_path() / ("rt_" + name);
  const fs::path data = GeneratedData();
  fs::remove_all(dir);
  fs::create_directories(dir / "ini");
  writeFile((dir / "ini" / "main.ini").string(), MainIni(settings));
  if (link == DataLink::kFolder) {
    fs::create_directory_symlink(data, dir / "data");
    return dir;
  }
  fs::create_directories(dir / "data");
  if (!fs::exists(data)) return dir;
  for (const auto& entry : fs::directory_iterator(data)) {
    const fs::path target = dir / "data" / entry.path().filename();
    if (link == DataLink::kEntriesNoSaves && entry.path().extension() == ".sav") continue;
    if (link == DataLink::kEntriesCopyingLevel && entry.path().filename() == "level.txt") {
      fs::copy_file(entry.path(), target);
    } else {
      fs::create_symlink(entry.path(), target);
    }
  }
  return dir;
}

// Runs the plan with the folder as the current one, and comes back.
inline int RunProgramIn(const std::filesystem::path& dir, const RunnerPlan& plan) {
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const int result = runRunnerPlan(plan);
  std::filesystem::current_path(back);
  return result;
}
