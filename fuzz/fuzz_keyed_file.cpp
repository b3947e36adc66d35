// The keyed-file reader over arbitrary bytes: Lookup, and Open with a series
// of Find. The first eight bytes choose the wanted record numbers; the rest is
// the file. Whatever the bytes, the reader must stay inside its buffers, end
// every scan, and hold either a record or blanks and zeros.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "datafiles/keyed_file.h"
#include "fuzz_support.h"

namespace {

void check(const KeyedFile& kf) {
  if (kf.length < 0 || kf.length > kKeyedLineChars - 1) std::abort();
  if (kf.text1.size() > static_cast<size_t>(kKeyedFieldChars)) std::abort();
  if (kf.text2.size() > static_cast<size_t>(kKeyedFieldChars)) std::abort();
}

// After a read that yields no record the fields are blanks and zeros.
void checkNothing(const KeyedFile& kf) {
  if (kf.number != kKeyedEndRecord || kf.text1 != " " || kf.text2 != " ") std::abort();
  for (int32_t v : kf.values) {
    if (v != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFile input("fuzz_keyed_file", ".txt");
  const std::string& path = input.path;
  int32_t wanted[2] = {0, 0};
  if (size >= sizeof wanted) {
    std::memcpy(wanted, data, sizeof wanted);
    data += sizeof wanted;
    size -= sizeof wanted;
  }
  // Small numbers are the interesting ones; keep the high bits only sometimes.
  for (int32_t& w : wanted) {
    if ((w & 0x40000000) == 0) w &= 0xFF;
  }

  if (!writeInputFile(path.c_str(), data, size)) return 0;

  KeyedFile& kf = gKeyedFile;
  Lookup(kf, wanted[0], path);
  check(kf);
  if (kf.number != wanted[0] && kf.number != kKeyedEndRecord) std::abort();

  Open(kf, path.c_str());
  Find(kf, wanted[0]);
  check(kf);
  Find(kf, wanted[1]);
  check(kf);
  // Every remaining record, one by one, to the end.
  bool more = true;
  for (int i = 0; i < 100000 && more; ++i) {
    more = readRecord(kf);
    check(kf);
  }
  if (more) std::abort();  // more records than the file has lines
  checkNothing(kf);
  Close(kf);
  if (FileExists(kf, path) != 1) std::abort();
  return 0;
}
