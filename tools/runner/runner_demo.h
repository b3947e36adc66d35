#pragma once
// Demos: runner scripts whose comment lines also say how to replay them and
// what the replay must reach.
//
//   # demo: climb
//   # settings: windowed 1 resolution 0 0 sound 0 log 0
//   # runner: --ticks 15000 --screen 1024x768
//   # expect-levels: 0 1 3 4 2 6 7 8 9
//   # expect-state: 7
//
// settings: the values of ini/main.ini the demo was made with (windowed,
// resolution x y, sound, log, and smoothing, 0 when left out); runner: the
// runner's options for the replay; expect-levels: the levels the progress
// report reaches, in order, the start level first; expect-state: the screen
// state at the end. A recording made by the game has the first three.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

struct DemoHeader {
  std::string name;
  bool hasSettings = false;
  int windowed = 1;
  int resolutionX = 0, resolutionY = 0;
  int sound = 0;
  int log = 0;
  int smoothing = 0;
  std::vector<std::string> runnerOptions;
  bool hasLevels = false;
  std::vector<int> expectLevels;
  int expectState = -1;  // -1: not given
};

// Reads the "# key: value" lines of a demo (lines that are a comment as a
// whole). False with a message for a key it knows whose value it cannot read.
inline bool parseDemoHeader(std::istream& in, DemoHeader& h, std::string& error) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Only whole comment lines: a comment after an event is the event's.
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line[hash] != '#') continue;
    const std::string comment = line.substr(hash + 1);
    const size_t colon = comment.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream keyWords(comment.substr(0, colon));
    std::string key, more;
    if (!(keyWords >> key) || (keyWords >> more)) continue;
    std::istringstream words(comment.substr(colon + 1));
    auto fail = [&](const char* why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (key == "demo") {
      words >> h.name;
    } else if (key == "settings") {
      h.hasSettings = true;
      std::string name;
      while (words >> name) {
        bool ok = false;
        if (name == "windowed") ok = static_cast<bool>(words >> h.windowed);
        if (name == "resolution") ok = static_cast<bool>(words >> h.resolutionX >> h.resolutionY);
        if (name == "sound") ok = static_cast<bool>(words >> h.sound);
        if (name == "log") ok = static_cast<bool>(words >> h.log);
        if (name == "smoothing") ok = static_cast<bool>(words >> h.smoothing);
        if (!ok) return fail("settings: windowed W resolution X Y sound S log L [smoothing M]");
      }
    } else if (key == "runner") {
      h.runnerOptions.clear();
      std::string word;
      while (words >> word) h.runnerOptions.push_back(word);
    } else if (key == "expect-levels") {
      h.hasLevels = true;
      h.expectLevels.clear();
      std::string word;
      while (words >> word) {
        char* end = nullptr;
        const long v = std::strtol(word.c_str(), &end, 10);
        if (*end != '\0' || v < 0 || v > 99) return fail("expect-levels: level numbers");
        h.expectLevels.push_back(int(v));
      }
    } else if (key == "expect-state") {
      if (!(words >> h.expectState) || h.expectState < 0) return fail("expect-state: a state");
    }
  }
  return true;
}

// The settings file a demo is replayed with.
inline std::string demoSettingsIni(const DemoHeader& h) {
  auto record = [](int number, const char* label, int v1, int v2 = 0) {
    return std::to_string(number) + "," + label + ", ," + std::to_string(v1) + "," +
           std::to_string(v2) + ",0,0,0,0,0,0,0,0\n";
  };
  return record(0, "Resolution (x and y)", h.resolutionX, h.resolutionY) +
         record(4, "Smoothing (0 or 1)", h.smoothing) +
         record(5, "Window flag (0 or 1)", h.windowed) +
         record(6, "Write log   (0 or 1)", h.log) + record(13, "Sound flag (0 or 1)", h.sound) +
         "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n";
}

// What a replay's progress report says.
struct DemoProgress {
  std::vector<int> levels;      // the start level 0, then each level reached
  std::vector<int> levelTicks;  // the tick each was reached at (0 for the start)
  bool ended = false;
  int endTick = -1, endLevel = -1, endSquad = -1, endState = -1;
  int deaths = 0;
};

inline DemoProgress parseDemoProgress(const std::string& report) {
  DemoProgress p;
  p.levels.push_back(0);
  p.levelTicks.push_back(0);
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    int tick = 0, from = 0, to = 0, level = 0, squad = 0, state = 0;
    char what[16] = {};
    if (std::sscanf(line.c_str(), "progress end tick %d level %d squad %d state %d", &tick, &level,
                    &squad, &state) == 4) {
      p.ended = true;
      p.endTick = tick;
      p.endLevel = level;
      p.endSquad = squad;
      p.endState = state;
    } else if (std::sscanf(line.c_str(), "progress %d level %d -> %d", &tick, &from, &to) == 3) {
      p.levels.push_back(to);
      p.levelTicks.push_back(tick);
    } else if (std::sscanf(line.c_str(), "progress %d %15s", &tick, what) == 2 &&
               std::string(what) == "death") {
      p.deaths++;
    }
  }
  return p;
}
