// ini/main.ini: windowed, desktop resolution, no log, sound on: the same
// five records the options screen writes.
#include <cstdio>

#include "gen_common.h"
#include "gen_own.h"
#include "shell/settings.h"

bool WriteSettings(const std::string& outDir) {
  std::vector<gen::Record> recs(4);
  recs[0].number = 0;
  recs[0].text1 = "Resolution (x and y)";
  recs[1].number = 5;
  recs[1].text1 = "Window flag (0 or 1)";
  recs[1].values[0] = 1;
  recs[2].number = 6;
  recs[2].text1 = "Write log   (0 or 1)";
  recs[3].number = 13;
  recs[3].text1 = "Sound flag (0 or 1)";
  recs[3].values[0] = 1;
  // The options screen's own writer, run from the runtime folder, with sound
  // on; then the records are read back.
  if (!gen::inDir(outDir, [] { return writeSettingsFile(1); })) {
    std::fprintf(stderr, "datagen: cannot write %s/ini/main.ini\n", outDir.c_str());
    return false;
  }
  return gen::verifyKeyed(gen::join(outDir, "ini/main.ini"), recs);
}
