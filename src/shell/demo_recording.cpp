/*
 * Records a player's session as a demo file and describes the state a game ended in.
 * StartRecording reads the record setting and makes the folder. It then picks an unused
 * time-stamped name and passes the platform layer a header built from the settings and any save
 * files present. StopRecording closes the file with a line from FormatEndState. Failures go to the
 * engine log and stop only the recording.
 */
#include "shell/demo_recording.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "datafiles/keyed_file.h"
#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/game_flow.h"
#include "game/random_source.h"
#include "game/save_game.h"
#include "platform/platform.h"
#include "shell/engine_log.h"
#include "shell/input_state.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

// Loads the given settings record into the shared keyed-file buffer and returns one of its values,
// so each call overwrites whatever the buffer held before.
int32_t settingValue(int32_t record, int index) {
  Lookup(gKeyedFile, record, kSettingsFile);
  return gKeyedFile.values[index];
}

// The settings as the file holds them, before the desktop stands in for a
// resolution of 0.
std::string settingsLine() {
  // Flags are written as 0 or 1 whatever value the file holds, while the resolution and smoothing
  // values pass through unchanged, so a stored 0 0 stays 0 0.
  char line[160];
  std::snprintf(line, sizeof line,
                "# settings: windowed %d resolution %d %d sound %d log %d smoothing %d\n",
                settingValue(5, 0) != 0 ? 1 : 0, settingValue(0, 0), settingValue(0, 1),
                settingValue(13, 0) != 0 ? 1 : 0, settingValue(6, 0) != 0 ? 1 : 0,
                settingValue(4, 0));
  return line;
}

// A game that starts with save games in its folder may load them; its replay
// needs them too.
std::string savesLine() {
  std::string names;
  // With the error_code overload, a check that fails counts as the file being absent instead of
  // throwing.
  std::error_code ec;
  for (const char* save : {kSaveMapFile, kSaveDataFile, kSaveMapBackup, kSaveDataBackup}) {
    if (std::filesystem::exists(save, ec)) names += std::string(" ") + save;
  }
  if (names.empty()) return "";
  return "# saves at the start (the replay's folder needs the same):" + names + "\n";
}

std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the local time cannot be had, the name stays plain "rec".
  char text[32] = "rec";
  if (localtime_r(&now, &local) != nullptr) {
    std::strftime(text, sizeof text, "rec-%Y%m%d-%H%M%S", &local);
  }
  return text;
}

}  // namespace

void StartRecording(const Shell& shell) {
  const RecordSetting setting = readRecordSetting();
  if (!setting.on) return;
  std::error_code ec;
  std::filesystem::create_directories(setting.folder, ec);
  // The is_directory test means only an existing directory lets recording go on.
  if (ec || !std::filesystem::is_directory(setting.folder, ec)) {
    logLine("recording off: cannot make the folder ", setting.folder);
    return;
  }
  // A new file: one of the same second gets a number.
  const std::string base = stamp();
  // Tries the stamp, then stamp-2 up to stamp-99. The first name with no file is used, and the
  // function returns after that single attempt whether or not the platform starts recording.
  for (int n = 1; n <= 99; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    const std::string path = setting.folder + "/" + name + ".txt";
    if (std::filesystem::exists(path, ec)) continue;
    const std::string header = "# demo: " + name + "\n" + settingsLine() + savesLine();
    if (platRecordStart(path.c_str(), header.c_str(), shell.screenWidth, shell.screenHeight)) {
      logLine("recording to ", path);
    } else {
      const char* why = platRecordTakeError();
      logLine("recording off: ", why != nullptr ? why : "", " ", path);
    }
    return;
  }
  logLine("recording off: no free name in ", setting.folder);
}

void LogRecordingFailure() {
  if (const char* why = platRecordTakeError()) logLine("recording off: ", why);
}

void FormatEndState(char* out, size_t size, int tick) {
  const Game& game = TheGame();
  // The random source's value: its 80 bits, most significant byte first.
  unsigned char bits[sizeof(long double)] = {};
  std::memcpy(bits, &gRandom.state, sizeof bits);
  char random[21] = {};
  // Bytes 9 down to 0 give 20 hex digits. Each snprintf of size 3 writes two digits and a
  // terminator that the next call overwrites, and the array's 21st byte ends the text.
  for (int i = 0; i < 10; ++i) std::snprintf(random + 2 * i, 3, "%02x", bits[9 - i]);
  // FNV-1a over the frame's pixels.
  uint64_t frame = 14695981039346656037ull;
  // With no frame buffer the hash keeps its starting value.
  for (int i = 0; gFrameBuffer != nullptr && i < kFramePixelCount; ++i) {
    frame = (frame ^ gFrameBuffer[i]) * 1099511628211ull;
  }
  std::snprintf(out, size, "tick %d level %d squad %d state %d camera %d %d random %s frame %016llx",
                tick, game.levelNumber, game.lastActor + 1, gInput.screenState, game.cameraX,
                game.cameraY, random, static_cast<unsigned long long>(frame));
}

void StopRecording() {
  if (!platRecording()) return;
  char state[200];
  FormatEndState(state, sizeof state, platRecordTicks());
  const std::string line = std::string("# end ") + state + "\n";
  platRecordStop(line.c_str());
  LogRecordingFailure();
}
