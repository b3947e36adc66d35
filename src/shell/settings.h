#pragma once
// The settings, kept in "ini/main.ini" as keyed records:
//   0  "Resolution (x and y)"  values 1, 2: screen width and height; a value
//                              <= 0 in either takes both from the desktop
//   4  (not written)           value 1: smoothing above 800 x 600
//   5  "Window flag (0 or 1)"  value 1: non-zero selects windowed mode
//   6  "Write log   (0 or 1)"  value 1: the log flag
//   13 "Sound flag (0 or 1)"   value 1: sound on when non-zero
//   21 "Record games (0 or 1)" value 1: the player's games are recorded as
//                              demos (see shell/demo_recording.h); the second
//                              text names their folder (blank: "demos")
// A missing file or record reads as 0 everywhere.
#include <cstdint>
#include <string>

constexpr const char* kSettingsFile = "ini/main.ini";

struct Settings {
  int32_t resolutionX = 0;
  int32_t resolutionY = 0;
  int32_t windowed = 0;   // 0 full screen, -1 windowed
  int32_t smoothing = 0;  // record 4, value 1
};

extern Settings gSettings;

// Reads records 0 and 5 into the resolution and the windowed flag, falls back
// to the desktop size when either size is <= 0, and logs
// "ktGetRes status:<x>,<y> windowed status:<flag>".
void ktGetRes(Settings& s);

// Record 6, value 1: the log flag, read once at start before the log opens.
int32_t readLogFlag();
// Record 4, value 1 into s.smoothing (0 when missing); also returned.
int32_t readSmoothing(Settings& s);
// Record 13: -1 (sound on) when value 1 is non-zero, else 0.
int32_t readSoundFlag();

// Record 21: whether games are recorded, and where.
inline constexpr int32_t kRecordSettingRecord = 21;
inline constexpr const char* kDefaultRecordFolder = "demos";
struct RecordSetting {
  bool on = false;
  std::string folder;  // never empty
};
RecordSetting readRecordSetting();

// Rewrites the whole settings file with its fixed contents: desktop
// resolution, windowed, log off, and the given sound flag (1 or 0); a record
// 21 the file held is kept as it was. The old file stays as it was when the
// new one cannot be written completely.
bool writeSettingsFile(int32_t soundFlag);
// The options screen's two writers. soundOn is the game object's sound-on
// field: -1 (on) or 0 (off). Switching off also stops sound slot 1.
bool writeSettingsSoundOn(int32_t& soundOn);
bool writeSettingsSoundOff(int32_t& soundOn);
