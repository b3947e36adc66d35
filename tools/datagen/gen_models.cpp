// The models and textures of the height meter's digit wheels.
//
// Five objects make the scene the loader renders fifty times: a drum of which
// two faces carry the digit textures (texture slot 0 shows digit k, slot 1
// digit k + 1), once turned so that digit k faces the viewer ("b26") and once
// turned on by a tenth of a revolution so that digit k + 1 does ("b27"); a
// bezel of two metal bars in front of the drum ("b32") and two metal plates
// behind it ("b31"). Blending the vertices of b26 toward b27 rolls the drum.
//
// Model files: little-endian int16: the last patch number, then one header per
// patch (texture slot, first vertex, side - 2, 0), then the vertices (first,
// second, third coordinate; the loader multiplies by 8 and takes 19200 off the
// third). Rows of a patch run from the bottom of the picture upward, so that
// the renderer's row-flipped texel lookup shows textures upright.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datagen.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"
#include "platform/platform.h"

namespace {

struct ModelVertex {
  int32_t row, column, depth;  // model units
};
struct ModelPatch {
  int texture;
  int side;
  std::vector<ModelVertex> vertices;  // side x side, rows bottom to top
};

constexpr double kPi = 3.14159265358979323846;
// The drum: a digit face is a chord of 36 degrees, 5200 units high.
constexpr double kDrumRadius = 8414.0;
constexpr double kFaceAngle = 36.0;
constexpr int32_t kFaceHalfWidth = 2000;
constexpr int kFaceSide = 9;

// One digit face of the drum, its centre turned by angle degrees (positive:
// downward, away from the viewer).
ModelPatch drumFace(int texture, double angle) {
  ModelPatch p{texture, kFaceSide, {}};
  for (int i = 0; i < kFaceSide; ++i) {
    // Row 0 at the bottom edge of the face.
    const double a = (angle + kFaceAngle / 2 - kFaceAngle * i / (kFaceSide - 1)) * kPi / 180.0;
    const int32_t row = int32_t(std::lround(kDrumRadius * std::sin(a)));
    const int32_t depth = int32_t(std::lround(kDrumRadius * (1.0 - std::cos(a))));
    for (int j = 0; j < kFaceSide; ++j) {
      const int32_t column = -kFaceHalfWidth + 2 * kFaceHalfWidth * j / (kFaceSide - 1);
      p.vertices.push_back({row, column, depth});
    }
  }
  return p;
}

// A flat rectangle at one depth, rows top..bottom and columns left..right.
ModelPatch plate(int texture, int side, int32_t top, int32_t bottom, int32_t left, int32_t right,
                 int32_t depth) {
  ModelPatch p{texture, side, {}};
  for (int i = 0; i < side; ++i) {
    const int32_t row = bottom - (bottom - top) * i / (side - 1);
    for (int j = 0; j < side; ++j) {
      p.vertices.push_back({row, left + (right - left) * j / (side - 1), depth});
    }
  }
  return p;
}

void put16(std::vector<uint8_t>& out, int32_t v) {
  const uint16_t u = uint16_t(int16_t(v));
  out.push_back(uint8_t(u & 255));
  out.push_back(uint8_t(u >> 8));
}

std::vector<uint8_t> encodeModel(const std::vector<ModelPatch>& patches) {
  std::vector<uint8_t> out;
  put16(out, int32_t(patches.size()) - 1);
  int32_t first = 0;
  for (const ModelPatch& p : patches) {
    put16(out, p.texture);
    put16(out, first);
    put16(out, p.side - 2);
    put16(out, 0);
    first += p.side * p.side;
  }
  for (const ModelPatch& p : patches) {
    for (const ModelVertex& v : p.vertices) {
      // File units: an eighth of the model's; depth 0 is the file's 2400.
      put16(out, v.row / 8);
      put16(out, v.column / 8);
      put16(out, (v.depth + 19200) / 8);
    }
  }
  return out;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = platOpen(path.c_str(), kPlatWrite | kPlatCreate | kPlatTruncate);
  if (fd < 0) {
    std::fprintf(stderr, "datagen: cannot create %s\n", path.c_str());
    return false;
  }
  const bool ok = platWrite(fd, bytes.data(), int(bytes.size())) == int(bytes.size());
  platClose(fd);
  // Read it back.
  std::vector<uint8_t> back(bytes.size() + 1);
  const int rd = platOpen(path.c_str(), kPlatRead);
  int got = -1;
  if (rd >= 0) {
    got = platRead(rd, back.data(), int(back.size()));
    platClose(rd);
  }
  back.resize(bytes.size());
  if (!ok || got != int(bytes.size()) || back != bytes) {
    std::fprintf(stderr, "datagen: %s did not read back as written\n", path.c_str());
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ textures

// Digits 0 ... 9 on a 5 x 7 grid, top row first, bit 4 the left column.
constexpr uint8_t kDigitRows[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

constexpr int kDigitSide = 24;  // square: the renderer counts texture rows by the width
constexpr int kMetalSide = 16;

uint32_t rgb(int r, int g, int b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A dim digit on black: the renderer's light brings it up to a glow.
void paintDigit(PictureBank& bank, int slot, int digit) {
  for (int y = 0; y < kDigitSide; ++y) {
    for (int x = 0; x < kDigitSide; ++x) {
      // Each glyph cell is 3 x 3 pixels; the glyph is 15 x 21 centred.
      const int gx = (x - 4) / 3, gy = (y - 1) / 3;
      const bool inside = x >= 4 && gx < 5 && y >= 1 && gy < 7;
      const bool on = inside && (kDigitRows[digit][gy] >> (4 - gx) & 1) != 0;
      setPixel(bank, slot, x, y, on ? rgb(20, 36, 44) : rgb(0, 0, 0));
    }
  }
}

// Brushed dark metal: faint horizontal streaks.
void paintMetal(PictureBank& bank, int slot) {
  for (int y = 0; y < kMetalSide; ++y) {
    for (int x = 0; x < kMetalSide; ++x) {
      const int streak = ((y * 7 + (x / 5) * 3) % 5) * 3;
      setPixel(bank, slot, x, y, rgb(14 + streak, 16 + streak, 22 + streak));
    }
  }
}

bool writeTexture(PictureBank& bank, int slot, const std::string& path) {
  if (!ktWritePic(bank, path.c_str(), slot)) {
    std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    return false;
  }
  uint32_t* pixels = nullptr;
  int32_t w = 0, h = 0;
  const int got = ktReadPic(path.c_str(), &pixels, &w, &h);
  bool same = got == 4 && w == width(bank, slot) && h == height(bank, slot);
  for (int y = 0; same && y < h; ++y) {
    for (int x = 0; same && x < w; ++x) {
      same = (pixels[y * w + x] & 0xFFFFFF) == (pixel(bank, slot, x, y) & 0xFFFFFF);
    }
  }
  std::free(pixels);
  if (!same) std::fprintf(stderr, "datagen: %s did not read back as written\n", path.c_str());
  return same;
}

}  // namespace

bool WriteModels(const std::string& outDir) {
  const std::string dir = outDir + "/data/numi/";
  const std::vector<ModelPatch> rest = {drumFace(0, 0.0), drumFace(1, kFaceAngle)};
  const std::vector<ModelPatch> turned = {drumFace(0, -kFaceAngle), drumFace(1, 0.0)};
  // Bars above and below the window, well in front of the drum. The pictures
  // keep grid rows 2 ... 57 and columns 4 ... 54 (model -3164 ... 3050 and
  // -2938 ... 2711); the bars end there, which keeps the scene within the
  // renderer's voxel budget.
  const std::vector<ModelPatch> bezel = {
      plate(2, 5, -3200, -2150, -2950, 2750, -700),
      plate(2, 5, 2150, 3100, -2950, 2750, -700),
  };
  // Plates left and right of the drum, behind it.
  const std::vector<ModelPatch> backdrop = {
      plate(2, 4, -2150, 2150, -2950, -2150, 2700),
      plate(2, 4, -2150, 2150, 2150, 2750, 2700),
  };
  bool ok = writeBytes(dir + "3dktw88f.b26", encodeModel(rest));
  ok = writeBytes(dir + "3dktw88f.b27", encodeModel(turned)) && ok;
  ok = writeBytes(dir + "3dktw88f.b31", encodeModel(backdrop)) && ok;
  ok = writeBytes(dir + "3dktw88f.b32", encodeModel(bezel)) && ok;

  // A bank of its own, so that the generator's other writers keep theirs.
  static PictureBank bank;
  for (int d = 0; d < 10; ++d) {
    createBlank(bank, d, kDigitSide, kDigitSide);
    paintDigit(bank, d, d);
    ok = writeTexture(bank, d, dir + "mat" + std::to_string(d) + ".kt1") && ok;
  }
  createBlank(bank, 10, kMetalSide, kMetalSide);
  paintMetal(bank, 10);
  ok = writeTexture(bank, 10, dir + "met00.kt1") && ok;
  return ok;
}
