// Picture files: the extension rule, the bitmap, raw and numbered readers, the
// two writers, the log lines, and files that lie about their sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"
#include "shell/engine_log.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

// A bitmap header of the given size and depth, pixel data at 54.
Bytes bitmapHeader(uint32_t w, uint32_t h, uint32_t depth) {
  Bytes b(54, 0);
  put16(b, 0, 0x4D42);
  put32(b, 10, 54);
  put32(b, 14, 40);
  put32(b, 18, w);
  put32(b, 22, h);
  put16(b, 26, 1);
  put16(b, 28, depth);
  return b;
}

// The colour a test writes for pixel (x, y) of the picture (y = 0 top).
uint32_t testColour(int x, int y) { return 0xFF000000u | uint32_t(x * 20) << 16 | uint32_t(y * 30) << 8 | uint32_t(x + y); }

// A 24-bit bitmap of w x h in testColour, rows bottom-up with padding.
Bytes bitmap24(int w, int h) {
  Bytes b = bitmapHeader(uint32_t(w), uint32_t(h), 24);
  for (int stored = 0; stored < h; ++stored) {
    const int y = h - 1 - stored;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = testColour(x, y);
      b.push_back(uint8_t(c));
      b.push_back(uint8_t(c >> 8));
      b.push_back(uint8_t(c >> 16));
    }
    for (int pad = (3 * w) % 4 ? 4 - (3 * w) % 4 : 0; pad > 0; --pad) b.push_back(0xEE);
  }
  return b;
}

struct Picture {
  int result = 0;
  uint32_t* pixels = nullptr;
  int32_t width = -7;
  int32_t height = -7;
  ~Picture() { std::free(pixels); }
  uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

void read(const std::string& path, Picture& p) {
  p.result = ktReadPic(path.c_str(), &p.pixels, &p.width, &p.height);
}

// The palette: index c has blue c % 64, green (c / 2) % 64, red 63.
std::string paletteText() {
  std::ostringstream s;
  for (int c = 0; c < 256; ++c) s << c % 64 << ' ';
  for (int c = 0; c < 256; ++c) s << (c / 2) % 64 << ' ';
  s << "9 ";  // P[512], not used
  for (int c = 0; c < 256; ++c) s << 63 << ' ';
  s << "9 9\n";
  return s.str();
}
uint32_t paletteColour(int c) {
  return 0xFF000000u | 252u << 16 | uint32_t((c / 2) % 64 * 4) << 8 | uint32_t(c % 64 * 4);
}

// A numbered file: count, then the 200 frame table words, then the stream.
std::string numberedText(const std::vector<int32_t>& table, const std::vector<int>& stream) {
  std::vector<int32_t> t(table);
  t.resize(200, 0);
  std::ostringstream s;
  s << 199 + stream.size() << '\n';
  for (int32_t v : t) s << v << ' ';
  for (int v : stream) s << v << ' ';
  return s.str();
}

class PictureFileTest : public ::testing::Test {
 protected:
  // Each test works in a folder of its own: the cases of this file may run
  // at the same time, and some remove the palette.
  void SetUp() override {
    home_ = fs::current_path();
    const fs::path own = home_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(own / "data");
    fs::current_path(own);
    writeText(kPaletteFile, paletteText());
  }
  void TearDown() override { fs::current_path(home_); }

 private:
  fs::path home_;
};

TEST_F(PictureFileTest, FormatIsChosenByTheLastThreeCharacters) {
  writeFile("p.bmp", bitmap24(2, 2));
  writeFile("p.BMP", bitmap24(2, 2));
  writeFile("p.Bmp", bitmap24(2, 2));
  writeFile("bmp", bitmap24(2, 2));  // no dot needed: only three characters count
  Bytes kt1(10, 0);
  put16(kt1, 0, 1);
  put16(kt1, 2, 1);
  kt1.insert(kt1.end(), {1, 2, 3});
  writeFile("p.kt1", kt1);
  writeFile("p.KT1", kt1);
  writeFile("p.kT1", kt1);
  writeText("p.007", numberedText({0, 2}, {0x0102, 0x0304}));
  writeText("p.0a7", numberedText({0, 2}, {0x0102, 0x0304}));
  struct Case { const char* path; int result; };
  const Case cases[] = {{"p.bmp", 4}, {"p.BMP", 4}, {"p.Bmp", 0}, {"bmp", 4},
                        {"p.kt1", 4}, {"p.KT1", 4}, {"p.kT1", 0}, {"p.007", 4},
                        {"p.0a7", 0}, {"p", 0},     {"", 0},      {"missing.bmp", 0},
                        {"missing.kt1", 0}, {"missing.123", 0}};
  for (const Case& c : cases) {
    Picture p;
    read(c.path, p);
    EXPECT_EQ(p.result, c.result) << c.path;
    if (c.result == 0) {  // outputs untouched
      EXPECT_EQ(p.pixels, nullptr) << c.path;
      EXPECT_EQ(p.width, -7) << c.path;
    }
  }
}

TEST_F(PictureFileTest, Bitmap24RowsArePaddedAndBottomUp) {
  for (int w : {1, 2, 3, 4, 5, 6, 7}) {
    writeFile("pad.bmp", bitmap24(w, 3));
    Picture p;
    read("pad.bmp", p);
    ASSERT_EQ(p.result, 4);
    ASSERT_EQ(p.width, w);
    ASSERT_EQ(p.height, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(p.at(x, y), testColour(x, y)) << w << ": " << x << "," << y;
  }
}

TEST_F(PictureFileTest, Bitmap32KeepsAlphaOtherDepthsAreGrey) {
  Bytes b = bitmapHeader(2, 1, 32);
  b.insert(b.end(), {1, 2, 3, 4, 5, 6, 7, 0});
  writeFile("a.bmp", b);
  Picture p;
  read("a.bmp", p);
  ASSERT_EQ(p.result, 4);
  EXPECT_EQ(p.at(0, 0), 0x04030201u);
  EXPECT_EQ(p.at(1, 0), 0x00070605u);

  writeFile("g.bmp", bitmapHeader(10, 4, 8));
  Picture g;
  read("g.bmp", g);
  ASSERT_EQ(g.result, 4);
  ASSERT_EQ(g.width, 10);
  ASSERT_EQ(g.height, 4);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(g.pixels[i], 0xFF646464u);
}

TEST_F(PictureFileTest, BitmapUsesLowSixteenBitsAndTheDataOffset) {
  Bytes b = bitmapHeader(0x10002, 0x70001, 24);  // 2 x 1 after masking
  put32(b, 10, 0x20038);                           // data at 56
  b.insert(b.end(), {0xAA, 0xBB, 1, 2, 3, 4, 5, 6, 0, 0});
  writeFile("low.bmp", b);
  Picture p;
  read("low.bmp", p);
  ASSERT_EQ(p.result, 4);
  ASSERT_EQ(p.width, 2);
  ASSERT_EQ(p.height, 1);
  EXPECT_EQ(p.at(0, 0), 0xFF030201u);
  EXPECT_EQ(p.at(1, 0), 0xFF060504u);
}

TEST_F(PictureFileTest, BitmapShortReadKeepsTheSizeAndZeroesTheRest) {
  Bytes b = bitmap24(4, 4);
  b.resize(54 + 12 + 5);  // the bottom row and one pixel of the next
  writeFile("short.bmp", b);
  Picture p;
  read("short.bmp", p);
  ASSERT_EQ(p.result, 4);
  ASSERT_EQ(p.width, 4);
  ASSERT_EQ(p.height, 4);
  EXPECT_EQ(p.at(0, 3), testColour(0, 3));
  EXPECT_EQ(p.at(3, 3), testColour(3, 3));
  EXPECT_EQ(p.at(0, 2), testColour(0, 2));
  EXPECT_EQ(p.at(1, 2), 0u);
  EXPECT_EQ(p.at(0, 0), 0u);
}

TEST_F(PictureFileTest, RawFileIsBottomUpThreeBytesPerPixel) {
  Bytes b(10, 0);
  put16(b, 0, 3);
  put16(b, 2, 2);
  for (int i = 0; i < 18; ++i) b.push_back(uint8_t(i + 1));
  writeFile("r.kt1", b);
  Picture p;
  read("r.kt1", p);
  ASSERT_EQ(p.result, 4);
  ASSERT_EQ(p.width, 3);
  ASSERT_EQ(p.height, 2);
  EXPECT_EQ(p.at(0, 1), 0xFF030201u);  // bytes 10-18: the bottom row
  EXPECT_EQ(p.at(2, 1), 0xFF090807u);
  EXPECT_EQ(p.at(0, 0), 0xFF0C0B0Au);
  EXPECT_EQ(p.at(2, 0), 0xFF121110u);
}

TEST_F(PictureFileTest, NumberedFramesComeFromTheTableAndThePalette) {
  // Frames (0, 16), (256, 16), then a different size ends the strip. Frame 0
  // holds index 1 everywhere except its stored first pixel, frame 1 index 2.
  std::vector<int> stream(128, 0x0101);
  stream[0] = 0x0501;
  stream.resize(256, 0x0202);
  stream.push_back(0x0102);
  stream.push_back(-1);
  writeText("font.000", numberedText({0, 16, 256, 16, 512, 32}, stream));
  Picture p;
  read("font.000", p);
  ASSERT_EQ(p.result, 4);
  ASSERT_EQ(p.width, 32);
  ASSERT_EQ(p.height, 16);
  // Stored pixel 0 is the first pixel of the frame's bottom row.
  EXPECT_EQ(p.at(0, 15), paletteColour(5));
  EXPECT_EQ(p.at(1, 15), paletteColour(1));
  EXPECT_EQ(p.at(5, 0), paletteColour(1));
  EXPECT_EQ(p.at(16, 0), paletteColour(2));
  EXPECT_EQ(p.at(31, 15), paletteColour(2));
  EXPECT_EQ(paletteColour(5) >> 16 & 0xFF, 252u);  // 63 x 4

  // Words 0x0102 and -1 as stream words 0 and 1 of a 2 x 2 frame.
  writeText("w.001", numberedText({0, 2}, {0x0102, -1}));
  Picture w;
  read("w.001", w);
  ASSERT_EQ(w.result, 4);
  EXPECT_EQ(w.at(0, 1), paletteColour(1));
  EXPECT_EQ(w.at(1, 1), paletteColour(2));
  EXPECT_EQ(w.at(0, 0), paletteColour(255));
  EXPECT_EQ(w.at(1, 0), paletteColour(255));
}

TEST_F(PictureFileTest, NumberedPixelsBeyondTheStreamStayZero) {
  // Frame 1 starts far beyond the stream, frame 2 before it: only its stored
  // pixel 0 (top row, second column) lies in the stream.
  writeText("far.002", numberedText({0, 2, 1000000, 2, -3, 2}, {0x0101, 0x0101}));
  Picture p;
  read("far.002", p);
  ASSERT_EQ(p.result, 4);
  ASSERT_EQ(p.width, 6);
  EXPECT_EQ(p.at(0, 0), paletteColour(1));
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 6; ++x) EXPECT_EQ(p.at(x, y), x == 5 && y == 0 ? paletteColour(1) : 0u) << x << "," << y;
}

TEST_F(PictureFileTest, NumberedCountAtTheLimitReadsWhatIsThere) {
  std::string text = numberedText({0, 2}, {0x0101, 0x0101});
  text.replace(0, text.find('\n'), "1000000");
  writeText("limit.005", text);
  Picture p;
  read("limit.005", p);
  ASSERT_EQ(p.result, 4);
  ASSERT_EQ(p.width, 2);
  EXPECT_EQ(p.at(1, 1), paletteColour(1));
}

TEST_F(PictureFileTest, FilesThatLieAboutTheirSizesAreRefused) {
  Bytes rawHuge(10, 0);
  put16(rawHuge, 0, 0x7FFF);
  put16(rawHuge, 2, 0x7FFF);
  Bytes rawNegative(10, 0);
  put16(rawNegative, 0, 0xFFFD);
  put16(rawNegative, 2, 4);
  Bytes rawZero(10, 0);
  put16(rawZero, 2, 4);
  Bytes rawShort = {3, 0, 2, 0, 0};
  writeFile("huge.kt1", rawHuge);
  writeFile("negative.kt1", rawNegative);
  writeFile("zero.kt1", rawZero);
  writeFile("short.kt1", rawShort);
  writeFile("huge.bmp", bitmapHeader(65535, 65535, 24));
  writeFile("wide.bmp", bitmapHeader(65535, 1025, 24));
  writeFile("zero.bmp", bitmapHeader(0, 5, 32));
  Bytes bmpShort = bitmapHeader(2, 2, 24);
  bmpShort.resize(29);
  writeFile("short.bmp", bmpShort);
  writeText("count.010", "1000001 0 2 0 0");
  writeText("negative.010", "-5 0 2");
  writeText("empty.010", "");
  writeText("nosize.010", numberedText({0, 0}, {1, 2}));
  writeText("bigframes.010", numberedText({0, 5000, 0, 5000, 0, 5000}, {1}));
  writeText("words.010", "1 0");

  struct Case { const char* path; };
  const Case cases[] = {{"huge.kt1"},     {"negative.kt1"}, {"zero.kt1"},     {"short.kt1"},
                        {"huge.bmp"},     {"wide.bmp"},     {"zero.bmp"},     {"short.bmp"},
                        {"count.010"},    {"negative.010"}, {"empty.010"},    {"nosize.010"},
                        {"bigframes.010"}, {"words.010"}};
  for (const Case& c : cases) {
    Picture p;
    read(c.path, p);
    EXPECT_EQ(p.result, 0) << c.path;
    EXPECT_EQ(p.pixels, nullptr) << c.path;
  }
}

// Every size the formats can state loads as long as the whole picture stays
// under the total bound: long bitmaps, the widest raw file, strips of 99
// frames wider than any screen. Beyond the total a picture is refused.
TEST_F(PictureFileTest, LargePicturesLoadUpToTheTotalBound) {
  Bytes longBitmap = bitmapHeader(65535, 2, 32);
  longBitmap.resize(54 + 65535 * 4, 0x7F);  // one stored row (the bottom one)
  writeFile("long.bmp", longBitmap);
  writeFile("tall.bmp", bitmapHeader(3, 65535, 8));  // grey, no pixel data
  writeFile("widest.bmp", bitmapHeader(65535, 1024, 8));
  Bytes raw(10, 0);
  put16(raw, 0, 32767);
  put16(raw, 2, 1);
  raw.resize(10 + 3 * 32767, 0x40);
  writeFile("wide.kt1", raw);
  auto strip = [](int frames, int side) {
    std::vector<int32_t> table;
    for (int f = 0; f < frames; ++f) {
      table.push_back(f * side * side);
      table.push_back(side);
    }
    return numberedText(table, {0x0102});
  };
  writeText("strip42.010", strip(99, 42));
  writeText("strip823.010", strip(99, 823));
  writeText("strip824.010", strip(99, 824));
  writeText("frame8193.010", strip(1, 8193));

  struct Case {
    const char* path;
    int32_t width, height;  // 0: refused
  };
  const Case cases[] = {
      {"long.bmp", 65535, 2},     {"tall.bmp", 3, 65535},      {"widest.bmp", 65535, 1024},
      {"wide.kt1", 32767, 1},     {"strip42.010", 4158, 42},   {"strip823.010", 99 * 823, 823},
      {"strip824.010", 0, 0},     {"frame8193.010", 0, 0},
  };
  for (const Case& c : cases) {
    Picture p;
    read(c.path, p);
    if (c.width == 0) {
      EXPECT_EQ(p.result, 0) << c.path;
      EXPECT_EQ(p.pixels, nullptr) << c.path;
      continue;
    }
    ASSERT_EQ(p.result, 4) << c.path;
    EXPECT_EQ(p.width, c.width) << c.path;
    EXPECT_EQ(p.height, c.height) << c.path;
  }
  Picture p;
  read("long.bmp", p);
  EXPECT_EQ(p.at(65534, 1), 0x7F7F7F7Fu);  // the stored row is the bottom row
  EXPECT_EQ(p.at(65534, 0), 0u);           // the top row was never stored
}

TEST_F(PictureFileTest, NumberedWithoutPaletteIsRefused) {
  writeText("np.004", numberedText({0, 2}, {1, 2}));
  fs::remove(kPaletteFile);
  Picture p;
  read("np.004", p);
  EXPECT_EQ(p.result, 0);
}

TEST_F(PictureFileTest, WrittenPicturesReadBack) {
  initPictureBank(gBank);
  createBlank(gBank, 5, 5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) setPixel(gBank, 5, x, y, testColour(x, y) - uint32_t(x) * 0x20000000u);

  ASSERT_TRUE(ktWritePic(gBank, "out.bmp", 5));
  Picture b;
  read("out.bmp", b);
  ASSERT_EQ(b.result, 4);
  ASSERT_EQ(b.width, 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.at(x, y), pixel(gBank, 5, x, y));
  EXPECT_EQ(fs::file_size("out.bmp"), 54u + 5 * 3 * 4);
  // The header: signature, the file's length, data offset, header size, size,
  // one plane, 32 bits; every other field zero.
  {
    std::ifstream in("out.bmp", std::ios::binary);
    Bytes header(54);
    in.read(reinterpret_cast<char*>(header.data()), 54);
    Bytes want(54, 0);
    put16(want, 0, 0x4D42);
    put32(want, 2, 54 + 5 * 3 * 4);
    put32(want, 10, 54);
    put32(want, 14, 40);
    put32(want, 18, 5);
    put32(want, 22, 3);
    put16(want, 26, 1);
    put16(want, 28, 32);
    EXPECT_EQ(header, want);
  }

  ASSERT_TRUE(ktWritePic(gBank, "out.KT1", 5));
  Picture r;
  read("out.KT1", r);
  ASSERT_EQ(r.result, 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(r.at(x, y), pixel(gBank, 5, x, y) | 0xFF000000u);
  EXPECT_EQ(fs::file_size("out.KT1"), 10u + 5 * 3 * 3);

  EXPECT_FALSE(ktWritePic(gBank, "out.png", 5));
  EXPECT_FALSE(fs::exists("out.png"));
  EXPECT_FALSE(ktWritePic(gBank, "empty.bmp", 6));
  EXPECT_FALSE(ktWritePic(gBank, "range.bmp", kSlotCount));
  EXPECT_FALSE(ktWritePic(gBank, "no/such/folder/x.bmp", 5));
  initPictureBank(gBank);
}

TEST_F(PictureFileTest, ReadsAreLogged) {
  writeText("log.003", numberedText({0, 2}, {1, 2}));
  gEngineLog.flag = 1;
  logOpen(gEngineLog);
  Picture a, b;
  read("log.003", a);
  read("nothing.xyz", b);
  logClose(gEngineLog);
  gEngineLog.flag = 0;
  std::ifstream in(kLogFileName);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "this is ru_vezodo_1 log. program started!\n"
            "ktReadPic start. trying read: log.003\n"
            "ktReadPic trying read system file: data/pal_c.000\n"
            "ktReadPic fin read log.003\n"
            "ktReadPic start. trying read: nothing.xyz\n"
            "ktReadPic fin read nothing.xyz\n"
            "window closed. so, logover!\n\n");
}

}  // namespace
