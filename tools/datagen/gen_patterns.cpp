// The magnifier patterns, "data/sys/hrm.000".
#include <cstdio>

#include "datagen.h"
#include "gen_common.h"
#include "patterns_builder.h"

// Writes the patterns text to data/sys/hrm.000, then reads the file back; false when the write or
// the read fails, or the bytes differ.
bool WritePatterns(const std::string& outDir) {
  const std::string path = gen::join(outDir, "data/sys/hrm.000");
  const std::string text = patterns::patternsText();
  if (!gen::writeFile(path, text)) return false;
  std::string back;
  // A read that fails or returns different text is reported on stderr.
  if (!gen::readFile(path, back) || back != text) {
    std::fprintf(stderr, "datagen: %s did not read back as written\n", path.c_str());
    return false;
  }
  return true;
}
