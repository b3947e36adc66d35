// The bitmap reader over arbitrary bytes, sizes in the header included.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "read_picture_input.h"

namespace {

std::string gPath;
void removeFile() { std::remove(gPath.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPath.empty()) {
    gPath = std::string(scratchFolder()) + "/fuzz_bmp." + std::to_string(getpid()) + ".bmp";
    std::atexit(removeFile);
  }
  if (writeInputFile(gPath.c_str(), data, size)) readAndCheckPicture(gPath.c_str());
  return 0;
}
