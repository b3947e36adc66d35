/*
 * Reads single values from the settings keyed file and rewrites that file. Each reader loads its
 * record into the shared keyed-file buffer, so a result must be taken before the next lookup.
 * writeSettingsFile rebuilds the whole file from fixed records plus any record-setting line it
 * finds.
 */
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
  // Either size at 0 or less, as in a stored 0 0, makes both come from the desktop.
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

RecordSetting readRecordSetting() {
  Lookup(gKeyedFile, kRecordSettingRecord, kSettingsFile);
  RecordSetting r;
  // Recording is on only when the lookup lands on the record setting itself and its first value is
  // nonzero.
  r.on = gKeyedFile.number == kRecordSettingRecord && gKeyedFile.values[0] != 0;
  const std::string& text = gKeyedFile.text2;
  const size_t first = text.find_first_not_of(' ');
  // The folder is the second text with outer spaces trimmed, so "  demos " gives "demos"; an empty
  // or all-space text gives the default folder.
  r.folder = first == std::string::npos
                 ? std::string(kDefaultRecordFolder)
                 : text.substr(first, text.find_last_not_of(' ') - first + 1);
  return r;
}

bool writeSettingsFile(int32_t soundFlag) {
  std::string text;
  // The record switch is the player's, not the options screen's: kept.
  std::string recordLine;
  Lookup(gKeyedFile, kRecordSettingRecord, kSettingsFile);
  if (gKeyedFile.number == kRecordSettingRecord) {
    formatRecord(recordLine, kRecordSettingRecord, gKeyedFile.text1, gKeyedFile.text2,
                 gKeyedFile.values);
  }
  const int32_t zeros[kKeyedValueCount] = {};
  // Only the first value of each array is set; the rest are zero.
  int32_t windowed[kKeyedValueCount] = {1};
  int32_t sound[kKeyedValueCount] = {soundFlag};
  formatRecord(text, 0, "Resolution (x and y)", " ", zeros);
  formatRecord(text, 5, "Window flag (0 or 1)", " ", windowed);
  formatRecord(text, 6, "Write log   (0 or 1)", " ", zeros);
  formatRecord(text, 13, "Sound flag (0 or 1)", " ", sound);
  text += recordLine;
  formatEndRecord(text);
  return writeWholeFile(kSettingsFile, text);
}

bool writeSettingsSoundOn(int32_t& soundOn) {
  // soundOn is set before writing, so it changes even when the file write fails.
  soundOn = -1;
  return writeSettingsFile(1);
}

bool writeSettingsSoundOff(int32_t& soundOn) {
  soundOn = 0;
  soundStop(gSoundBank, 1);
  return writeSettingsFile(0);
}
