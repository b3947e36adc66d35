#include "datafiles/keyed_file.h"

#include <climits>

#include "shell/engine_log.h"

KeyedFile gKeyedFile;

namespace {

// Whole numbers read the way atoi reads them: leading white space, an
// optional sign, then digits up to the first non-digit; no digits gives 0.
// Values beyond 32 bits saturate instead of wrapping.
int32_t readWhole(const char* p, const char* end) {
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  int64_t magnitude = 0;  // 64 bits: the digits can pass 2^31 before the clamp
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > int64_t{INT32_MAX} + 1) magnitude = int64_t{INT32_MAX} + 1;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

// The next field of the line, starting at the read position, up to a ","
// (consumed, not part of the field) or past the end of the line. The last
// field of a line keeps its line end. At most kKeyedFieldChars characters
// count; past the end of the line the field is empty.
struct Field {
  const char* begin;
  const char* end;
};

Field takeField(KeyedFile& kf) {
  const char* begin = kf.line + (kf.readPos - 1);
  int count = 0;
  while (kf.readPos <= kf.length) {
    char c = kf.line[kf.readPos - 1];
    ++kf.readPos;
    if (c == ',') break;
    if (count < kKeyedFieldChars) ++count;
  }
  return {begin, begin + count};
}

void resetRecord(KeyedFile& kf) {
  kf.text1.assign(" ");
  kf.text2.assign(" ");
  for (int32_t& v : kf.values) v = 0;
  kf.number = kKeyedEndRecord;
  kf.length = 0;
}

void scan(KeyedFile& kf, int32_t number) {
  while (readRecord(kf)) {
    if (kf.number == number || kf.number == kKeyedEndRecord) return;
  }
}

void openStream(KeyedFile& kf, const char* fileName) {
  if (kf.in.is_open()) kf.in.close();
  kf.in.clear();
  kf.in.open(fileName, std::ios::in | std::ios::binary);
  if (kf.in) kf.in.seekg(0);
  kf.readPos = 1;
  kf.length = 0;
}

}  // namespace

bool readRecord(KeyedFile& kf) {
  resetRecord(kf);
  std::streambuf* buf = kf.in ? kf.in.rdbuf() : nullptr;
  for (;;) {
    int c = buf ? buf->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
      // End of file (or a stream that never opened): no record, and the
      // stream stays failed so later reads find nothing either.
      kf.in.setstate(std::ios::eofbit | std::ios::failbit);
      kf.length = 0;
      return false;
    }
    kf.line[kf.length] = static_cast<char>(c);
    ++kf.length;
    if (kf.length > kKeyedLineChars - 1) {
      // The line does not fit the buffer. The scan ends here, and the rest of
      // this opening reads nothing: resuming in the middle of the line would
      // hand out its tail as a record.
      kf.in.setstate(std::ios::failbit);
      kf.length = 0;
      return false;
    }
    if (c == '\n') break;
  }
  kf.line[kf.length] = '\0';
  kf.readPos = 1;

  Field f = takeField(kf);
  kf.number = readWhole(f.begin, f.end);
  f = takeField(kf);
  kf.text1.assign(f.begin, f.end);
  f = takeField(kf);
  kf.text2.assign(f.begin, f.end);
  for (int32_t& v : kf.values) {
    f = takeField(kf);
    v = readWhole(f.begin, f.end);
  }
  return true;
}

void Lookup(KeyedFile& kf, int32_t number, const char* fileName) {
  resetRecord(kf);
  openStream(kf, fileName);
  scan(kf, number);
  Close(kf);
}

void Lookup(KeyedFile& kf, int32_t number, const std::string& fileName) {
  Lookup(kf, number, fileName.c_str());
}

void Open(KeyedFile& kf, const char* fileName) { openStream(kf, fileName); }

void Open(KeyedFile& kf, const std::string& fileName) { Open(kf, fileName.c_str()); }

void Find(KeyedFile& kf, int32_t number) {
  resetRecord(kf);
  scan(kf, number);
}

void Close(KeyedFile& kf) { kf.in.close(); }

int FileExists(KeyedFile&, const char* fileName) {
  std::ifstream probe(fileName, std::ios::in | std::ios::binary);
  return probe.is_open() ? 1 : 0;
}

int FileExists(KeyedFile& kf, const std::string& fileName) {
  return FileExists(kf, fileName.c_str());
}

// ------------------------------------------------------------------ writing

void formatRecord(std::string& out, int32_t number, std::string_view text1,
                  std::string_view text2, const int32_t (&values)[kKeyedValueCount]) {
  out += std::to_string(number);
  out += kTextSeparator;
  out += text1;
  out += kTextSeparator;
  out += text2;
  for (int32_t v : values) {
    out += kTextSeparator;
    out += std::to_string(v);
  }
  out += kLineEnd;
}

void formatEndRecord(std::string& out) {
  const int32_t zeros[kKeyedValueCount] = {};
  formatRecord(out, kKeyedEndRecord, kKeyedEndText, kKeyedEndText, zeros);
  out += kLineEnd;
}

bool beginKeyedFile(KeyedWriter& w, const char* fileName) {
  return atomicBegin(w.file, fileName);
}

void writeRecord(KeyedWriter& w, int32_t number, std::string_view text1,
                 std::string_view text2, const int32_t (&values)[kKeyedValueCount]) {
  w.line.clear();
  formatRecord(w.line, number, text1, text2, values);
  atomicWrite(w.file, w.line);
}

bool finishKeyedFile(KeyedWriter& w) {
  w.line.clear();
  formatEndRecord(w.line);
  atomicWrite(w.file, w.line);
  return atomicCommit(w.file);
}

void abandonKeyedFile(KeyedWriter& w) { atomicAbort(w.file); }
