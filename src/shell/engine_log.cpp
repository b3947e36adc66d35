/*
 * Writes the process's optional text log through one ofstream. Each call checks the flag and the
 * stream, so a disabled or unopened log writes nothing.
 */
#include "shell/engine_log.h"

#include "platform/platform.h"

EngineLog gEngineLog;

void logOpen(EngineLog& log) {
  if (log.flag == 0) return;
  if (log.out.is_open()) log.out.close();
  platDeleteFile(kLogFileName);
  // Clears failure bits left by an earlier open so this open is judged afresh.
  log.out.clear();
  // A log that cannot be opened stays failed; every write is then dropped.
  log.out.open(kLogFileName, std::ios::out | std::ios::binary | std::ios::trunc);
  logLine(log, "this is ru_vezodo_1 log. program started!");
}

void logClose(EngineLog& log) {
  if (log.flag == 0) return;
  logLine(log, "window closed. so, logover!");
  // This second line end leaves a blank line after the closing message.
  logPart(log, kLineEnd);
  log.out.close();
}

void logPart(EngineLog& log, int32_t value) {
  if (log.flag == 0 || !log.out.is_open()) return;
  log.out << value;
}

void logPart(EngineLog& log, std::string_view text) {
  if (log.flag == 0 || !log.out.is_open()) return;
  log.out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void logEnd(EngineLog& log) { logPart(log, kLineEnd); }
