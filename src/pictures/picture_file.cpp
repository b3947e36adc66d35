#include "pictures/picture_file.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "pictures/picture_bank.h"
#include "platform/platform.h"
#include "shell/engine_log.h"

namespace {

enum class PicFormat { None, Bitmap, Raw, Numbered };

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The format is chosen by the last three characters alone, case-sensitively.
PicFormat formatOf(const char* path) {
  size_t n = std::strlen(path);
  if (n < 3) return PicFormat::None;
  const char* e = path + n - 3;
  if (std::strcmp(e, "bmp") == 0 || std::strcmp(e, "BMP") == 0) return PicFormat::Bitmap;
  if (std::strcmp(e, "kt1") == 0 || std::strcmp(e, "KT1") == 0) return PicFormat::Raw;
  if (isDigit(e[0]) && isDigit(e[1]) && isDigit(e[2])) return PicFormat::Numbered;
  return PicFormat::None;
}

// A zeroed block of the picture's size plus the slack later operations use.
uint32_t* allocatePicture(int32_t w, int32_t h) {
  return static_cast<uint32_t*>(std::calloc(size_t(pictureBlockBytes(w, h)), 1));
}

// Reads up to count bytes, going on after partial reads; returns the bytes read.
int readFull(int fd, void* buffer, int count) {
  auto* p = static_cast<unsigned char*>(buffer);
  int got = 0;
  while (got < count) {
    int r = platRead(fd, p + got, count - got);
    if (r <= 0) break;
    got += r;
  }
  return got;
}

uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

struct Decoded {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// Fills a picture from rows stored bottom row first, rowBytes bytes each (any
// padding after the pixels), every pixel bpp bytes: blue, green, red, then
// alpha when bpp is 4 (opaque otherwise). A short read ends the picture; what
// it did not reach stays zero.
void readRowsBottomUp(int fd, uint32_t* px, int32_t w, int32_t h, int bpp, int rowBytes) {
  std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
  for (int stored = 0; stored < h; ++stored) {
    const int got = readFull(fd, row.data(), rowBytes);
    int whole = got / bpp;
    if (whole > w) whole = w;
    uint32_t* dst = px + size_t(h - 1 - stored) * size_t(w);
    const unsigned char* s = row.data();
    for (int c = 0; c < whole; ++c, s += bpp) {
      const uint32_t alpha = bpp == 4 ? uint32_t(s[3]) : 255u;
      dst[c] = uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | alpha << 24;
    }
    if (got < rowBytes) break;
  }
}

// Windows bitmap: only the data offset, width, height and depth are looked at,
// each from the low 16 bits of its field. Rows are stored bottom-up.
bool decodeBitmap(int fd, Decoded& out) {
  unsigned char header[30];
  if (readFull(fd, header, 30) < 30) return false;  // shorter than the fields we need
  const uint32_t dataStart = le32(header + 10) & 0xFFFF;
  const int32_t w = int32_t(le32(header + 18) & 0xFFFF);
  const int32_t h = int32_t(le32(header + 22) & 0xFFFF);
  const uint32_t depth = le16(header + 28);
  if (!pictureSizeAccepted(w, h)) return false;
  uint32_t* px = allocatePicture(w, h);
  if (px == nullptr) return false;
  if (depth == 24 || depth == 32) {
    const int bpp = int(depth / 8);
    const int pixelBytes = bpp * w;
    const int rowBytes = depth == 24 ? (pixelBytes + 3) & ~3 : pixelBytes;
    if (platSeek(fd, dataStart, kPlatSeekSet) >= 0) readRowsBottomUp(fd, px, w, h, bpp, rowBytes);
  } else {
    const uint32_t grey = 0xFF646464u;
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) px[i] = grey;
  }
  out = Decoded{px, w, h};
  return true;
}

// Raw .kt1: 16-bit signed width and height, six unused bytes, then three
// bytes per pixel, bottom row first.
bool decodeRaw(int fd, Decoded& out) {
  unsigned char header[10];
  if (readFull(fd, header, 10) < 10) return false;
  const int32_t w = int16_t(le16(header));
  const int32_t h = int16_t(le16(header + 2));
  if (!pictureSizeAccepted(w, h)) return false;
  uint32_t* px = allocatePicture(w, h);
  if (px == nullptr) return false;
  readRowsBottomUp(fd, px, w, h, 3, 3 * w);
  out = Decoded{px, w, h};
  return true;
}

// Opens the file, decodes it and closes it again whatever the decoder found.
bool decodeFile(const char* path, bool (*decode)(int fd, Decoded& out), Decoded& out) {
  const int fd = platOpen(path, kPlatRead);
  if (fd < 0) return false;
  const bool ok = decode(fd, out);
  platClose(fd);
  return ok;
}

// Numbered palette picture: a count, a 200-word frame table, then 16-bit
// stream words holding two palette indices each; colours from the palette
// file. Values the file does not hold count as absent: a stream pixel that
// was never read becomes 0.
constexpr int kFrameTableSize = 200;
constexpr int kCountLimit = 1000000;

bool readNumbered(const char* path, Decoded& out) {
  std::ifstream in(path);
  if (!in) return false;
  int32_t count = 0;
  if (!(in >> count)) return false;
  if (count < 0 || count > kCountLimit) return false;

  int32_t table[kFrameTableSize] = {};
  std::vector<int16_t> stream;
  for (int32_t i = 0; i <= count; ++i) {
    if (i < kFrameTableSize) {
      if (!(in >> table[i])) break;
    } else {
      int16_t word = 0;
      if (!(in >> word)) break;
      stream.push_back(word);
    }
  }

  logLine("ktReadPic trying read system file: ", kPaletteFile);
  std::ifstream pal(kPaletteFile);
  if (!pal) return false;
  int32_t palette[771] = {};
  for (int i = 0; i < 771; ++i)
    if (!(pal >> palette[i])) break;
  uint32_t colours[256];
  for (int c = 0; c < 256; ++c) {
    // Stored values are 0 ... 63; only the low 8 bits of value x 4 count.
    uint32_t b = (uint32_t(palette[c]) * 4u) & 0xFFu;
    uint32_t g = (uint32_t(palette[256 + c]) * 4u) & 0xFFu;
    uint32_t r = (uint32_t(palette[513 + c]) * 4u) & 0xFFu;
    colours[c] = b | g << 8 | r << 16 | 0xFF000000u;
  }

  const int32_t s = table[1];
  int frames = 0;
  while (frames < 99 && table[2 * frames + 1] == s) ++frames;
  if (!pictureSizeAccepted(int64_t(frames) * s, s)) return false;
  const int32_t w = frames * s;
  const int32_t h = s;
  uint32_t* px = allocatePicture(w, h);
  if (px == nullptr) return false;

  const int64_t streamPixels = int64_t(stream.size()) * 2;
  for (int f = 0; f < frames; ++f) {
    const int64_t start = table[2 * f];
    for (int32_t r = 0; r < s; ++r) {
      uint32_t* dst = px + size_t(r) * size_t(w) + size_t(f) * size_t(s);
      const int64_t rowStart = start + int64_t(s - 1 - r) * s;
      for (int32_t c = 0; c < s; ++c) {
        const int64_t k = rowStart + c;
        if (k < 0 || k >= streamPixels) continue;
        const uint32_t word = uint16_t(stream[size_t(k >> 1)]);
        const uint32_t index = (k & 1) ? (word & 0xFF) : (word >> 8);
        dst[c] = colours[index];
      }
    }
  }
  out = Decoded{px, w, h};
  return true;
}

bool writeAll(int fd, const void* data, int count) { return platWrite(fd, data, count) == count; }

void put32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
void put16(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

int ktReadPic(const char* path, uint32_t** pixels, int32_t* width, int32_t* height) {
  logLine("ktReadPic start. trying read: ", path);
  Decoded d;
  bool ok = false;
  switch (formatOf(path)) {
    case PicFormat::Bitmap: ok = decodeFile(path, decodeBitmap, d); break;
    case PicFormat::Raw: ok = decodeFile(path, decodeRaw, d); break;
    case PicFormat::Numbered: ok = readNumbered(path, d); break;
    case PicFormat::None: break;
  }
  logLine("ktReadPic fin read ", path);
  if (!ok) return 0;
  *pixels = d.pixels;
  *width = d.width;
  *height = d.height;
  return 4;
}

bool ktWritePic(const PictureBank& bank, const char* path, int slot) {
  PicFormat format = formatOf(path);
  if (format != PicFormat::Bitmap && format != PicFormat::Raw) return false;
  if (slot < 0 || slot >= kSlotCount || bank.slots[slot].pixels == nullptr) return false;
  const int32_t w = bank.slots[slot].width;
  const int32_t h = bank.slots[slot].height;
  if (w < 1 || h < 1) return false;
  int fd = platOpen(path, kPlatRead | kPlatWrite | kPlatCreate | kPlatTruncate);
  if (fd < 0) return false;
  bool ok = true;
  const int bpp = format == PicFormat::Bitmap ? 4 : 3;
  if (format == PicFormat::Bitmap) {
    unsigned char header[54] = {};
    put16(header, 0x4D42);
    // The whole file's length: readers of other programs check it. At most
    // 54 + 4 x 2^26 bytes (the picture bound), well within 32 bits.
    put32(header + 2, uint32_t(54 + 4 * int64_t(w) * h));
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, uint32_t(w));
    put32(header + 22, uint32_t(h));
    put16(header + 26, 1);
    put16(header + 28, 32);
    ok = writeAll(fd, header, 54);
  } else {
    unsigned char header[10] = {};
    put16(header, uint32_t(w));
    put16(header + 2, uint32_t(h));
    ok = writeAll(fd, header, 10);
  }
  std::vector<unsigned char> row(size_t(w) * size_t(bpp));
  for (int32_t y = h - 1; ok && y >= 0; --y) {
    unsigned char* d = row.data();
    for (int32_t x = 0; x < w; ++x, d += bpp) {
      uint32_t p = pixel(bank, slot, x, y);
      d[0] = uint8_t(p);
      d[1] = uint8_t(p >> 8);
      d[2] = uint8_t(p >> 16);
      if (bpp == 4) d[3] = uint8_t(p >> 24);
    }
    ok = writeAll(fd, row.data(), int(row.size()));
  }
  platClose(fd);
  return ok;
}
