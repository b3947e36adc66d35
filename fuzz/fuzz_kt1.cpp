// The raw .kt1 reader over arbitrary bytes, sizes in the header included.
#include "read_picture_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFile input("fuzz_kt1", ".kt1");
  if (writeInputFile(input.path.c_str(), data, size)) readAndCheckPicture(input.path.c_str());
  return 0;
}
