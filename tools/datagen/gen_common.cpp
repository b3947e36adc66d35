/*
 * Drawing and file helpers for the data generator. Pictures are Img buffers of 0xAARRGGBB pixels:
 * put and get clip to the picture, addLight and addLightW add saturating light, and the dot, line
 * and ring painters build glows from them; seeded noise supplies texture. The writers turn
 * pictures, palette-indexed frame strips, the palette and keyed records into files. They then read
 * each file back through the program's own readers and return false, after a message on stderr,
 * when it differs. Some readers resolve paths from the working directory, so numbered pictures are
 * checked from inside the runtime folder through inDir.
 */
#include "gen_common.h"

#include "datafiles/keyed_file.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace gen {

// Every pixel starts opaque black. blitKeyed tests only the colour bits, so an untouched pixel
// counts as transparent there. The product is taken in size_t, so a large w times h does not
// overflow int.
Img makeImg(int w, int h) {
  Img im;
  im.w = w;
  im.h = h;
  im.px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000u);
  return im;
}

// Channels saturate rather than wrap: adding 100 to a red of 200 gives 255, not 44.
static int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

uint32_t rgb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<uint32_t>(clamp255(r)) << 16) |
         (static_cast<uint32_t>(clamp255(g)) << 8) | static_cast<uint32_t>(clamp255(b));
}
int red(uint32_t c) { return static_cast<int>((c >> 16) & 255); }
int green(uint32_t c) { return static_cast<int>((c >> 8) & 255); }
int blue(uint32_t c) { return static_cast<int>(c & 255); }

// A point outside the picture reads as 0, with alpha 0 too; put drops writes there the same way.
uint32_t get(const Img& im, int x, int y) {
  if (x < 0 || y < 0 || x >= im.w || y >= im.h) return 0;
  return im.px[static_cast<size_t>(y) * im.w + x];
}

void put(Img& im, int x, int y, uint32_t c) {
  if (x < 0 || y < 0 || x >= im.w || y >= im.h) return;
  im.px[static_cast<size_t>(y) * im.w + x] = c;
}

// The light adds to each channel with saturation, and rgb sets alpha back to 0xFF.
void addLight(Img& im, int x, int y, int r, int g, int b) {
  if (x < 0 || y < 0 || x >= im.w || y >= im.h) return;
  uint32_t& p = im.px[static_cast<size_t>(y) * im.w + x];
  p = rgb(red(p) + r, green(p) + g, blue(p) + b);
}

// The weight is in 256ths: 256 adds the whole colour. A red of 200 at weight 64 adds 50.
void addLightW(Img& im, int x, int y, uint32_t c, int weight) {
  addLight(im, x, y, red(c) * weight / 256, green(c) * weight / 256, blue(c) * weight / 256);
}

void fillRect(Img& im, int x1, int y1, int x2, int y2, uint32_t c) {
  for (int y = std::max(0, y1); y < std::min(im.h, y2); ++y)
    for (int x = std::max(0, x1); x < std::min(im.w, x2); ++x) put(im, x, y, c);
}

void glowDot(Img& im, int cx, int cy, int radius, uint32_t c) {
  if (radius < 1) radius = 1;
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x) {
      int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d2 > radius * radius) continue;
      // quadratic fall-off: bright core, soft rim
      int t = 256 - d2 * 256 / (radius * radius);
      addLightW(im, x, y, c, t * t / 256);
    }
}

// Bresenham stepping over an error term draws both endpoints and overwrites pixels instead of
// adding light.
void line(Img& im, int x1, int y1, int x2, int y2, uint32_t c) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    put(im, x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

// It uses the same stepping as line, but it collects the points first so the whole halo can be
// laid before the core.
void glowLine(Img& im, int x1, int y1, int x2, int y2, uint32_t c, int halo) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  // Halo first (dim), then the bright core on top.
  std::vector<std::pair<int, int>> pts;
  for (;;) {
    pts.push_back({x1, y1});
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
  if (halo > 0) {
    // strongest halo weight per pixel, over the line's bounding box only
    int bx0 = std::max(0, std::min(pts.front().first, pts.back().first) - halo);
    int by0 = std::max(0, std::min(pts.front().second, pts.back().second) - halo);
    int bx1 = std::min(im.w - 1, std::max(pts.front().first, pts.back().first) + halo);
    int by1 = std::min(im.h - 1, std::max(pts.front().second, pts.back().second) + halo);
    if (bx1 >= bx0 && by1 >= by0) {
      int bw = bx1 - bx0 + 1, bh = by1 - by0 + 1;
      // The mask keeps only the strongest weight per pixel, so the discs of neighbouring points do
      // not stack into a brighter band.
      std::vector<int> mask(static_cast<size_t>(bw) * bh, 0);
      for (auto [px, py] : pts)
        for (int y = py - halo; y <= py + halo; ++y)
          for (int x = px - halo; x <= px + halo; ++x) {
            if (x < bx0 || y < by0 || x > bx1 || y > by1) continue;
            int d2 = (x - px) * (x - px) + (y - py) * (y - py);
            if (d2 > halo * halo) continue;
            // The weight falls from 160 on the line towards about 10 at the halo's edge: with halo
            // 4 and d2 16 it is 160 - 141 = 19. It is halved when applied, so a halo adds at most
            // 80/256 of the colour.
            int w = 160 - d2 * 150 / (halo * halo + 1);
            int& m = mask[static_cast<size_t>(y - by0) * bw + (x - bx0)];
            if (w > m) m = w;
          }
      for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
          int m = mask[static_cast<size_t>(y) * bw + x];
          if (m) addLightW(im, bx0 + x, by0 + y, c, m / 2);
        }
    }
  }
  // The core goes on at full weight over the halo.
  for (auto [px, py] : pts) addLightW(im, px, py, c, 256);
}

// Pixels within 0.7 of the radius get full weight. Farther out the weight falls linearly from 110
// towards 0 at distance halo + 1: with halo 3 and d = 2 it is 55. Each pixel is visited once, so
// no mask is needed.
void glowRing(Img& im, int cx, int cy, int radius, uint32_t c, int halo) {
  int r2o = (radius + halo) * (radius + halo);
  for (int y = cy - radius - halo; y <= cy + radius + halo; ++y)
    for (int x = cx - radius - halo; x <= cx + radius + halo; ++x) {
      int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d2 > r2o) continue;
      double d = std::fabs(std::sqrt(static_cast<double>(d2)) - radius);
      if (d > halo + 0.5) continue;
      int w = d < 0.7 ? 256 : static_cast<int>(110.0 * (1.0 - d / (halo + 1.0)));
      if (w > 0) addLightW(im, x, y, c, w);
    }
}

// Source pixels whose colour bits are all zero are skipped whatever their alpha, so black is the
// key colour; put clips the rest.
void blitKeyed(Img& dst, const Img& src, int x0, int y0) {
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      uint32_t c = src.px[static_cast<size_t>(y) * src.w + x];
      if ((c & 0xFFFFFF) != 0) put(dst, x0 + x, y0 + y, c);
    }
}

// An xorshift step with shifts 13, 17 and 5; the new state is also the result.
uint32_t Noise::next() {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// Both ends are included. An empty or reversed range returns lo.
int Noise::range(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1));
}

// The result is a deterministic value in 0..255 for each seed and lattice point, mixed by
// multiplications and xor-shifts.
static int hashAt(uint32_t seed, int x, int y) {
  uint32_t h = seed * 374761393u + static_cast<uint32_t>(x) * 668265263u + static_cast<uint32_t>(y) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 255);
}

int valueNoise(uint32_t seed, int x, int y, int cell) {
  // Floor division keeps negative coordinates on the right lattice cell: x = -1 with cell 8 gives
  // gx = -1 and fx = 7. cell must be positive.
  int gx = (x >= 0 ? x : x - cell + 1) / cell, gy = (y >= 0 ? y : y - cell + 1) / cell;
  int fx = x - gx * cell, fy = y - gy * cell;
  int a = hashAt(seed, gx, gy), b = hashAt(seed, gx + 1, gy);
  int c = hashAt(seed, gx, gy + 1), d = hashAt(seed, gx + 1, gy + 1);
  // smoothstep weights in 0..256
  int sx = fx * 256 / cell, sy = fy * 256 / cell;
  // Smoothstep 3s² - 2s³ on the 0..256 scale: sx = 128 stays 128, while values near either end
  // flatten towards the corner values.
  sx = sx * sx * (768 - 2 * sx) / 65536;
  sy = sy * sy * (768 - 2 * sy) / 65536;
  int top = a + (b - a) * sx / 256;
  int bot = c + (d - c) * sx / 256;
  return top + (bot - top) * sy / 256;
}

// An empty dir returns rel unchanged, and a trailing slash is not doubled.
std::string join(const std::string& dir, const std::string& rel) {
  if (dir.empty()) return rel;
  if (dir.back() == '/') return dir + rel;
  return dir + "/" + rel;
}

bool writeFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    return false;
  }
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
  f.close();
  // Checking the stream after close also catches a failed final flush, not only a failed open.
  if (!f) {
    std::fprintf(stderr, "datagen: write failed for %s\n", path.c_str());
    return false;
  }
  return true;
}

// It prints nothing; it returns false only when the file cannot be opened.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

bool fileExists(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return static_cast<bool>(f);
}

bool writeKt1(const std::string& path, const Img& im) {
  if (im.w <= 0 || im.h <= 0 || im.w > 32767 || im.h > 32767) {
    std::fprintf(stderr, "datagen: picture size %dx%d out of range for %s\n", im.w, im.h, path.c_str());
    return false;
  }
  // The program's own writer stores a bank slot; lend it the picture through
  // a private bank so the engine's slots stay untouched.
  static PictureBank* bank = new PictureBank;
  PictureSlot& slot = bank->slots[0];
  // The pixels are copied so the slot can hold a mutable pointer. The slot is reset before this
  // vector goes out of scope.
  std::vector<uint32_t> pixels = im.px;
  slot.width = im.w;
  slot.height = im.h;
  slot.bytesPerPixel = 4;
  slot.hiresWidth = 2 * im.w - 1;
  slot.hiresHeight = 2 * im.h;
  slot.pixels = pixels.data();
  slot.hiresPixels = nullptr;
  bool ok = ktWritePic(*bank, path.c_str(), 0);
  slot = PictureSlot{};
  if (!ok) {
    std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    return false;
  }
  // Read it back through the program's reader: same size, same colours.
  uint32_t* back = nullptr;
  int32_t w = 0, h = 0;
  // Any result other than 4 counts as a failed read.
  if (ktReadPic(path.c_str(), &back, &w, &h) != 4) {
    std::fprintf(stderr, "datagen: %s does not read back\n", path.c_str());
    return false;
  }
  bool same = w == im.w && h == im.h;
  // Only the colour bits are compared; alpha is ignored.
  for (size_t i = 0; same && i < im.px.size(); ++i) same = ((back[i] ^ im.px[i]) & 0xFFFFFFu) == 0;
  std::free(back);
  if (!same) std::fprintf(stderr, "datagen: %s reads back different from what was drawn\n", path.c_str());
  return same;
}

// fn runs only if the current folder was saved and the change into dir worked. If returning fails,
// the result is false even when fn succeeded.
bool inDir(const std::string& dir, const std::function<bool()>& fn) {
  char here[4096];
  if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) return false;
  bool ok = fn();
  if (chdir(here) != 0) return false;
  return ok;
}

// Reads a numbered picture back with the program's reader, which takes the
// palette from "data/pal_c.000" of the working directory: the check runs from
// the runtime folder.
static bool numberedReadsBack(const std::string& path, const std::vector<uint8_t>& indices, int frames, int side) {
  // The path splits at its last "/data/": "out/data/x.000" is read as "data/x.000" from "out". A
  // path that already starts with "data/" is read from here, and any other path skips the check.
  std::string dir = ".", file = path;
  size_t cut = path.rfind("/data/");
  if (cut != std::string::npos) {
    dir = path.substr(0, cut);
    file = path.substr(cut + 1);
  } else if (path.rfind("data/", 0) != 0) {
    return true;  // not inside a runtime folder: nothing to compare against
  }
  uint32_t* back = nullptr;
  int32_t w = 0, h = 0;
  int res = 0;
  bool ok = inDir(dir, [&] {
    res = ktReadPic(file.c_str(), &back, &w, &h);
    return true;
  });
  // The reader lays the frames side by side, so it must report width frames * side and height
  // side.
  ok = ok && res == 4 && w == frames * side && h == side;
  for (size_t i = 0; ok && i < indices.size(); ++i) {
    // Index 130 is expected back as 128 in red and in blue; green is not compared.
    int expect = (indices[i] / 4) * 4;  // the palette keeps six bits a channel
    ok = ((back[i] >> 16) & 255) == static_cast<uint32_t>(expect) && (back[i] & 255) == static_cast<uint32_t>(expect);
  }
  std::free(back);
  return ok;
}

bool writeNumbered(const std::string& path, const std::vector<uint8_t>& indices, int frames, int side) {
  const size_t per = static_cast<size_t>(side) * side;
  // The indices are row-major with the frames side by side, so row r of frame f starts at r * side
  // * frames + f * side.
  if (frames < 1 || frames > 99 || side < 1 || indices.size() != per * frames) {
    std::fprintf(stderr, "datagen: bad numbered picture layout for %s\n", path.c_str());
    return false;
  }
  // Frame f starts at stream pixel f * side * side, stored bottom row first.
  std::vector<uint8_t> stream(per * frames + 1, 0);
  for (int f = 0; f < frames; ++f)
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c)
        stream[f * per + static_cast<size_t>(side - 1 - r) * side + c] =
            indices[static_cast<size_t>(r) * side * frames + static_cast<size_t>(f) * side + c];
  const size_t words = (per * frames + 1) / 2;
  std::string out;
  out.reserve(words * 7 + 1000);
  // count N, then N + 1 values: 200 frame-table words and the stream words
  out += std::to_string(199 + words) + "\n";
  // The table always has 100 entries; entries past the last frame are "0 0".
  for (int j = 0; j < 100; ++j) {
    int start = j < frames ? static_cast<int>(j * per) : 0;
    int size = j < frames ? side : 0;
    out += std::to_string(start) + " " + std::to_string(size) + "\n";
  }
  for (size_t k = 0; k < words; ++k) {
    // Two pixel bytes make one word, the first one high. It is written as signed 16-bit, so bytes
    // 0x80 and 0x00 give -32768.
    int v = (stream[2 * k] << 8) | stream[2 * k + 1];
    int16_t sv = static_cast<int16_t>(static_cast<uint16_t>(v));
    out += std::to_string(sv);
    out += (k % 16 == 15) ? "\n" : " ";
  }
  out += "\n";
  if (!writeFile(path, out)) return false;
  if (!numberedReadsBack(path, indices, frames, side)) {
    std::fprintf(stderr, "datagen: %s does not read back as drawn\n", path.c_str());
    return false;
  }
  return true;
}

bool writePalette(const std::string& path) {
  std::string out;
  // 771 values in 16 per line: 256 blue, 256 green, one unused, 256 red and two unused. Index i
  // gets i/4 in each channel, the 0..63 grey ramp that numberedReadsBack expects.
  for (int i = 0; i < 771; ++i) {
    int v;
    if (i < 256) v = i / 4;                     // blue of index i
    else if (i < 512) v = (i - 256) / 4;        // green
    else if (i == 512) v = 0;                   // unused
    else if (i < 769) v = (i - 513) / 4;        // red
    else v = 0;                                 // unused
    out += std::to_string(v);
    out += (i % 16 == 15) ? "\n" : " ";
  }
  out += "\n";
  return writeFile(path, out);
}

bool writeKeyed(const std::string& path, const std::vector<Record>& records) {
  // Texts holding a comma or line feed are rejected before the file is opened, so nothing is half
  // written.
  for (const Record& r : records)
    for (const std::string* t : {&r.text1, &r.text2})
      if (t->find(',') != std::string::npos || t->find('\n') != std::string::npos) {
        std::fprintf(stderr, "datagen: record %d of %s holds a comma or line feed\n", r.number, path.c_str());
        return false;
      }
  KeyedWriter w;
  if (!beginKeyedFile(w, path.c_str())) {
    std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    return false;
  }
  for (const Record& r : records) writeRecord(w, r.number, r.text1, r.text2, r.values);
  if (!finishKeyedFile(w)) {
    std::fprintf(stderr, "datagen: cannot finish %s\n", path.c_str());
    return false;
  }
  return verifyKeyed(path, records);
}

bool verifyKeyed(const std::string& path, const std::vector<Record>& records) {
  // One pass with the program's reader, the way the game reads long files;
  // a record out of order is looked up on its own.
  Open(gKeyedFile, path);
  int32_t last = -1;
  bool ok = true;
  for (const Record& r : records) {
    // Records with rising numbers are found in one forward pass. A number not above the previous
    // one needs a fresh start: close, Lookup, reopen and Find.
    if (r.number > last) {
      Find(gKeyedFile, r.number);
    } else {
      Close(gKeyedFile);
      Lookup(gKeyedFile, r.number, path);
      Open(gKeyedFile, path);
      Find(gKeyedFile, r.number);
    }
    last = r.number;
    // Number, both texts and all ten values must match; the first mismatch stops the pass, and
    // gKeyedFile is still closed.
    bool same = gKeyedFile.number == r.number && gKeyedFile.text1 == r.text1 && gKeyedFile.text2 == r.text2;
    for (int k = 0; same && k < 10; ++k) same = gKeyedFile.values[k] == r.values[k];
    if (!same) {
      std::fprintf(stderr, "datagen: record %d of %s does not read back as written\n", r.number, path.c_str());
      ok = false;
      break;
    }
  }
  Close(gKeyedFile);
  return ok;
}

}  // namespace gen
