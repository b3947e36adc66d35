// The numbered palette reader over arbitrary text, with a fuzzed palette:
// the input up to the first '|' is the picture file, the rest the palette
// "data/pal_c.000"; without a '|' there is no palette at all. The palette
// path is relative, so each input is read inside a folder of the target's own,
// and the fuzzer's working folder is restored before it writes its corpus.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "read_picture_input.h"

namespace {

std::string gDir;
char gHome[4096];

void removeFiles() {
  std::remove((gDir + "/pic.000").c_str());
  std::remove((gDir + "/data/pal_c.000").c_str());
  rmdir((gDir + "/data").c_str());
  rmdir(gDir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gDir.empty()) {
    std::string pattern = std::string(scratchFolder()) + "/fuzz_numbered.XXXXXX";
    char* dir = pattern.data();
    if (mkdtemp(dir) == nullptr || getcwd(gHome, sizeof gHome) == nullptr) std::abort();
    gDir = dir;
    mkdir((gDir + "/data").c_str(), 0755);
    std::atexit(removeFiles);
  }
  if (chdir(gDir.c_str()) != 0) std::abort();
  const uint8_t* bar = static_cast<const uint8_t*>(std::memchr(data, '|', size));
  const size_t pictureSize = bar != nullptr ? size_t(bar - data) : size;
  bool ready = writeInputFile("pic.000", data, pictureSize);
  if (bar != nullptr) {
    ready = ready && writeInputFile(kPaletteFile, bar + 1, size - pictureSize - 1);
  } else {
    std::remove(kPaletteFile);
  }
  if (ready) readAndCheckPicture("pic.000");
  if (chdir(gHome) != 0) std::abort();
  return 0;
}
