#pragma once
// The engine log: an optional plain-text trace of start-up, device set-up,
// the first presentation and shut-down, in "en1_log.txt".
//
// One log for the whole process. It is opened only when the log flag (first
// value of record 6 of the settings) is set; with the flag 0 no file is
// created or deleted and every log call writes nothing. Lines written after
// logClose are dropped.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

// The two text constants every log line and every keyed-file writer shares.
constexpr const char* kTextSeparator = ",";
constexpr const char* kLineEnd = "\n";

constexpr const char* kLogFileName = "en1_log.txt";

struct EngineLog {
  // Set once at start, before anything is logged; never changed afterwards.
  int32_t flag = 0;
  std::ofstream out;
};

extern EngineLog gEngineLog;

// With the flag set: deletes the old log, opens it truncated and writes the
// banner "this is ru_vezodo_1 log. program started!". Does nothing otherwise.
void logOpen(EngineLog& log);
// With the flag set: writes "window closed. so, logover!", the line end and
// one more line end, and closes the file.
void logClose(EngineLog& log);

// A log line: the text, then each value (whole numbers in decimal, texts as
// they are), then the line end. Nothing when the flag is 0 or the log closed.
//   logLine("ktscrHini start");
//   logLine("ktDDrawINI fin. error status:", status);
//   logLine("ktReadPic fin read ", fileName);
//   logLine("ktGetRes status:", x, ",", y, " windowed status:", windowed);
void logPart(EngineLog& log, int32_t value);
void logPart(EngineLog& log, std::string_view text);
inline void logPart(EngineLog& log, const char* text) { logPart(log, std::string_view(text)); }
inline void logPart(EngineLog& log, const std::string& text) { logPart(log, std::string_view(text)); }
void logEnd(EngineLog& log);

template <typename... Parts>
void logLine(EngineLog& log, const char* text, const Parts&... parts) {
  if (log.flag == 0) return;
  logPart(log, text);
  (logPart(log, parts), ...);
  logEnd(log);
}
// The same on the process-wide log.
template <typename... Parts>
void logLine(const char* text, const Parts&... parts) {
  logLine(gEngineLog, text, parts...);
}
