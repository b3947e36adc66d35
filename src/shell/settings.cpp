#include "shell/settings.h"

#include <string>

#include "datafiles/keyed_file.h"
#include "platform/platform.h"
#include "shell/engine_log.h"
#include "sound/sound_bank.h"

Settings gSettings;

namespace {

int32_t firstValue(int32_t record) {
  Lookup(gKeyedFile, record, kSettingsFile);
  return gKeyedFile.values[0];
}

}  // namespace

void ktGetRes(Settings& s) {
  Lookup(gKeyedFile, 0, kSettingsFile);
  s.resolutionX = gKeyedFile.values[0];
  s.resolutionY = gKeyedFile.values[1];
  s.windowed = firstValue(5) != 0 ? -1 : 0;
  if (s.resolutionX <= 0 || s.resolutionY <= 0) {
    s.resolutionX = platGetSystemMetrics(kSmCxScreen);
    s.resolutionY = platGetSystemMetrics(kSmCyScreen);
  }
  logLine("ktGetRes status:", s.resolutionX, kTextSeparator, s.resolutionY,
          " windowed status:", s.windowed);
}

int32_t readLogFlag() { return firstValue(6); }

int32_t readSmoothing(Settings& s) {
  s.smoothing = firstValue(4);
  return s.smoothing;
}

int32_t readSoundFlag() { return firstValue(13) != 0 ? -1 : 0; }

bool writeSettingsFile(int32_t soundFlag) {
  std::string text;
  const int32_t zeros[kKeyedValueCount] = {};
  int32_t windowed[kKeyedValueCount] = {1};
  int32_t sound[kKeyedValueCount] = {soundFlag};
  formatRecord(text, 0, "Resolution (x and y)", " ", zeros);
  formatRecord(text, 5, "Window flag (0 or 1)", " ", windowed);
  formatRecord(text, 6, "Write log   (0 or 1)", " ", zeros);
  formatRecord(text, 13, "Sound flag (0 or 1)", " ", sound);
  formatEndRecord(text);
  return writeWholeFile(kSettingsFile, text);
}

bool writeSettingsSoundOn(int32_t& soundOn) {
  soundOn = -1;
  return writeSettingsFile(1);
}

bool writeSettingsSoundOff(int32_t& soundOn) {
  soundOn = 0;
  soundStop(gSoundBank, 1);
  return writeSettingsFile(0);
}
