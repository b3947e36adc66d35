// ini/main.ini: windowed, desktop resolution, no log, sound on — the same
// five records the options screen writes.
#include "gen_common.h"
#include "gen_own.h"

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
  return gen::writeKeyed(gen::join(outDir, "ini/main.ini"), recs);
}
