// The bitmap reader over arbitrary bytes, sizes in the header included.
#include "read_picture_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFile input("fuzz_bmp", ".bmp");
  if (writeInputFile(input.path.c_str(), data, size)) readAndCheckPicture(input.path.c_str());
  return 0;
}
