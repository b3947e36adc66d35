// The 3D renderer: model and texture files, the scene operations, the colour
// palette, grid placement and voxelisation, and whole renders of tiny scenes.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "display/frame_buffer.h"
#include "pictures/draw.h"
#include "pictures/magnifier.h"
#include "pictures/picture_bank.h"
#include "render3d/model_pictures.h"
#include "render3d/voxel_renderer.h"
#include "render3d/world3d.h"

namespace {

// ------------------------------------------------------------ file builders

struct FileVertex {
  int16_t first, second, third;
};
struct FileHeader {
  int16_t slot, firstVertex, sideMinus2;
};

void put16(std::string& out, int v) {
  out.push_back(char(v & 255));
  out.push_back(char((v >> 8) & 255));
}

std::string modelBytes(int lastPatch, const std::vector<FileHeader>& headers,
                       const std::vector<FileVertex>& vertices) {
  std::string out;
  put16(out, lastPatch);
  for (const FileHeader& h : headers) {
    put16(out, h.slot);
    put16(out, h.firstVertex);
    put16(out, h.sideMinus2);
    put16(out, 0);
  }
  for (const FileVertex& v : vertices) {
    put16(out, v.first);
    put16(out, v.second);
    put16(out, v.third);
  }
  return out;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// A flat square patch of side S facing the viewer at one file depth, covering
// model rows and columns lo ... hi (model units), rows listed bottom first.
std::vector<FileVertex> flatPatch(int S, int lo, int hi, int fileDepth) {
  std::vector<FileVertex> v;
  for (int i = 0; i < S; ++i) {
    const int row = hi - (hi - lo) * i / (S - 1);
    for (int j = 0; j < S; ++j) {
      const int col = lo + (hi - lo) * j / (S - 1);
      v.push_back({int16_t(row / 8), int16_t(col / 8), int16_t(fileDepth)});
    }
  }
  return v;
}

// A .kt1 file: bottom row first, blue, green, red per pixel. pixel(x, y) with
// y counted from the top.
template <typename F>
void writeTexture(const std::string& path, int w, int h, F pixel) {
  std::string out;
  put16(out, w);
  put16(out, h);
  out.append(6, '\0');
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixel(x, y);
      out.push_back(char(c & 255));
      out.push_back(char((c >> 8) & 255));
      out.push_back(char((c >> 16) & 255));
    }
  }
  writeFile(path, out);
}

class Render3DTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AllocateFrameBuffer();
    initPictureBank(gBank);
    allocateMagnifierGrid(gMagnifier);
    startWorld3D(gWorld3D, gVoxelRenderer);
  }
  void SetUp() override {
    reset3D(gWorld3D);
    startVoxelRenderer(gVoxelRenderer);
    clearScreen(0);
  }
  World3D& w = gWorld3D;
  VoxelRenderer& r = gVoxelRenderer;
};

// ------------------------------------------------------------ model files

TEST_F(Render3DTest, ModelFileConvertsUnitsAndPacksPatches) {
  // One patch of side 2 whose vertices start at file vertex 1: the file holds
  // 1 + 4 vertices, and vertex 0 is skipped.
  const std::vector<FileVertex> verts = {
      {99, 99, 99}, {1, -2, 2400}, {3, 4, -2400}, {0, 0, 2401}, {-5, 6, 0}};
  writeFile("one.b26", modelBytes(0, {{7, 1, 0}}, verts));
  const int a = loadModel(w, "one.b26");
  const int b = loadModel(w, "one.b26");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(w.patchCount, 1);
  const ModelObject& o0 = w.objects[0];
  const ModelObject& o1 = w.objects[1];
  EXPECT_EQ(o0.word[kObjFirstPatch], 0);
  EXPECT_EQ(o0.word[kObjLastPatch], 0);
  EXPECT_EQ(o1.word[kObjFirstPatch], 1);
  EXPECT_EQ(o1.word[kObjLastPatch], 1);
  EXPECT_EQ(o0.word[3], -1);
  EXPECT_EQ(o0.word[kObjPosFirst] | o0.word[kObjPosSecond] | o0.word[kObjPosThird], 0);
  EXPECT_EQ(w.patches[0].word[kPatchTexture], 7);
  EXPECT_EQ(w.patches[0].word[kPatchFirstVertex], 0);
  EXPECT_EQ(w.patches[1].word[kPatchFirstVertex], 4);  // a separate copy behind the first
  const int32_t expectFirst[4] = {8, 24, 0, -40};
  const int32_t expectSecond[4] = {-16, 32, 0, 48};
  const int32_t expectThird[4] = {0, -38400, 8, -19200};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w.vertexFirst[i], expectFirst[i]) << i;
    EXPECT_EQ(w.vertexSecond[i], expectSecond[i]) << i;
    EXPECT_EQ(w.vertexThird[i], expectThird[i]) << i;
    EXPECT_EQ(w.vertexThird[4 + i], expectThird[i]) << i;
  }
  // After a reset everything is handed out from 0 again.
  reset3D(w);
  EXPECT_EQ(loadModel(w, "one.b26"), 0);
  EXPECT_EQ(w.objects[0].word[kObjFirstPatch], 0);
  EXPECT_EQ(w.patches[0].word[kPatchFirstVertex], 0);
}

TEST_F(Render3DTest, ModelFilesThatGiveNoPatches) {
  writeFile("negative.b26", modelBytes(-1, {}, {}));
  writeFile("empty.b26", "");
  writeFile("ok.b26", modelBytes(0, {{0, 0, 0}}, flatPatch(2, 0, 800, 2400)));
  loadModel(w, "ok.b26");
  for (const char* path : {"missing.b26", "negative.b26", "empty.b26"}) {
    const int o = loadModel(w, path);
    EXPECT_EQ(w.objects[o].word[kObjFirstPatch], 1) << path;
    EXPECT_EQ(w.objects[o].word[kObjLastPatch], 0) << path;
    EXPECT_EQ(w.patchCount, 0) << path;
  }
  // The next model still packs its vertices right behind the first one's.
  loadModel(w, "ok.b26");
  EXPECT_EQ(w.patches[1].word[kPatchFirstVertex], 4);
}

TEST_F(Render3DTest, HeadersBeyondTheFileReadZeros) {
  // Two patches; the first claims vertices far beyond the file's, the second
  // (the last header) makes the file hold 4 vertices.
  const std::vector<FileVertex> verts = flatPatch(2, 80, 160, 2400);
  writeFile("wild.b26", modelBytes(1, {{0, 30000, 0}, {0, 0, 0}}, verts));
  loadModel(w, "wild.b26");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w.vertexFirst[i], 0);
    EXPECT_EQ(w.vertexThird[i], 0);
    EXPECT_EQ(w.vertexThird[4 + i], 0);  // file depth 2400
    EXPECT_NE(w.vertexFirst[4 + i], 0);
  }
  // A file cut short inside its vertices: the missing ones read zero too.
  std::string cut = modelBytes(0, {{0, 0, 0}}, verts);
  cut.resize(cut.size() - 6);
  writeFile("cut.b26", cut);
  reset3D(w);
  loadModel(w, "cut.b26");
  EXPECT_NE(w.vertexFirst[2], 0);
  EXPECT_EQ(w.vertexFirst[3], 0);
  EXPECT_EQ(w.vertexThird[3], 0);
}

TEST_F(Render3DTest, ObjectCounterStopsAtTheSpareRecord) {
  writeFile("ok.b26", modelBytes(-1, {}, {}));
  w.objectCount = kMaxObjects - 2;
  EXPECT_EQ(loadModel(w, "ok.b26"), kMaxObjects - 1);
  EXPECT_EQ(loadModel(w, "ok.b26"), kMaxObjects);
  EXPECT_EQ(loadModel(w, "ok.b26"), kMaxObjects);
  // Record 4990 takes visibility, but no command moves it.
  setObjectVisible(w, kMaxObjects, 5);
  EXPECT_EQ(w.objects[kMaxObjects].word[kObjVisible], 5);
  moveObject(w, kMaxObjects, 0, 10);
  EXPECT_EQ(w.objects[kMaxObjects].word[kObjPosSecond], 0);
}

TEST_F(Render3DTest, PatchCounterStopsAtItsLastIndex) {
  const auto two = flatPatch(2, 0, 800, 2400);
  std::vector<FileVertex> both = two;
  both.insert(both.end(), two.begin(), two.end());
  writeFile("two.b26", modelBytes(1, {{3, 0, 0}, {4, 4, 0}}, both));
  w.patchCount = kMaxPatchIndex - 1;
  const int o = loadModel(w, "two.b26");
  EXPECT_EQ(w.patchCount, kMaxPatchIndex);
  EXPECT_EQ(w.objects[o].word[kObjFirstPatch], kMaxPatchIndex);
  EXPECT_EQ(w.objects[o].word[kObjLastPatch], kMaxPatchIndex);
  EXPECT_EQ(w.patches[kMaxPatchIndex].word[kPatchTexture], 3);
  // A further model finds no patch left.
  const int p = loadModel(w, "two.b26");
  EXPECT_GT(w.objects[p].word[kObjFirstPatch], w.objects[p].word[kObjLastPatch]);
}

// ------------------------------------------------------------ object operations

TEST_F(Render3DTest, MoveObjectAxes) {
  writeFile("ok.b26", modelBytes(-1, {}, {}));
  const int o = loadModel(w, "ok.b26");
  moveObject(w, o, 0, 5);
  moveObject(w, o, 1, 1800);
  moveObject(w, o, 7, -3);
  moveObject(w, -1, 0, 99);
  EXPECT_EQ(w.objects[o].word[kObjPosSecond], 5);
  EXPECT_EQ(w.objects[o].word[kObjPosThird], 1800);
  EXPECT_EQ(w.objects[o].word[kObjPosFirst], -3);
}

TEST_F(Render3DTest, BlendMovesTowardTheSecondSource) {
  writeFile("a.b26", modelBytes(0, {{0, 0, 0}}, {{0, 0, 2400}, {0, 0, 2400}, {0, 0, 2400}, {0, 0, 2400}}));
  writeFile("b.b26",
            modelBytes(0, {{0, 0, 0}}, {{210, 0, 2400}, {-210, 0, 2400}, {21, 0, 2400}, {0, 0, 2400}}));
  loadModel(w, "a.b26");  // destination
  loadModel(w, "a.b26");  // source A
  loadModel(w, "b.b26");  // source B
  w.vertexFirst[4] = 8;   // source A differs from the destination's start

  struct Case {
    int steps;
    int32_t v0;
  } cases[] = {{0, 8}, {1, 8 + ((1680 - 8) * 97 >> 11)}};
  for (const Case& c : cases) {
    blendObject(w, 0, 1, 2, c.steps);
    EXPECT_EQ(w.vertexFirst[0], c.v0) << c.steps;
    EXPECT_EQ(w.vertexFirst[3], 0) << c.steps;
  }
  blendObject(w, 0, 1, 2, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.vertexFirst[i], w.vertexFirst[4 + i]);

  blendObject(w, 0, 1, 2, 20);
  const int32_t at20[3] = {w.vertexFirst[0], w.vertexFirst[1], w.vertexFirst[2]};
  blendObject(w, 0, 1, 2, 25);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.vertexFirst[i], at20[i]);
  // About A + (B - A) * 20 / 21.
  EXPECT_NEAR(at20[0], 8 + (1680 - 8) * 20 / 21, 12);
  EXPECT_NEAR(at20[1], -1680 * 20 / 21, 12);
  // Sources A and B are never touched.
  EXPECT_EQ(w.vertexFirst[4], 8);
  EXPECT_EQ(w.vertexFirst[8], 1680);
}

TEST_F(Render3DTest, BlendWithANegativeFactorSaturates) {
  writeFile("a.b26", modelBytes(0, {{0, 0, 0}}, flatPatch(2, 0, 800, 2400)));
  loadModel(w, "a.b26");
  loadModel(w, "a.b26");
  w.vertexFirst[0] = 2000000000;
  w.vertexFirst[4] = -2000000000;
  worldCommand(w, 150, -1, 0, 1);  // moves away from the source, twice the distance
  EXPECT_EQ(w.vertexFirst[0], INT32_MAX);
  worldCommand(w, 150, 0, 0, 1);   // factor 0: nothing
  EXPECT_EQ(w.vertexFirst[0], INT32_MAX);
}

TEST_F(Render3DTest, BlendNeverWritesPastTheDestinationsPatches) {
  // The destination has one patch, the source two: the patch behind the
  // destination (another object's) must stay as it is.
  const auto two = flatPatch(2, 0, 800, 2400);
  std::vector<FileVertex> both = two;
  both.insert(both.end(), two.begin(), two.end());
  writeFile("one.b26", modelBytes(0, {{0, 0, 0}}, two));
  writeFile("two.b26", modelBytes(1, {{0, 0, 0}, {0, 4, 0}}, both));
  loadModel(w, "one.b26");
  loadModel(w, "one.b26");
  loadModel(w, "two.b26");
  w.vertexFirst[4] = 12345;
  blendObject(w, 0, 2, 2, 0);
  EXPECT_EQ(w.vertexFirst[4], 12345);
}

TEST_F(Render3DTest, ShadeAndMark) {
  struct Case {
    int object, mode, variant, mark;
    int32_t shadeWord, marked;
  } cases[] = {
      {3, 10, 0, -1, 10, 3},   // marks object 3
      {0, 1, 0, 0, 1, 3},      // another object leaves the mark alone
      {3, 10, 0, 0, 10, -1},   // the marked object clears it
      {2, 14, 3, 1, 110, 2},   // mode and variant clamped
      {1, -4, -1, 0, 0, 2},
  };
  for (const Case& c : cases) {
    setObjectShade(w, r, c.object, c.mode, c.variant, c.mark);
    EXPECT_EQ(w.objects[c.object].word[kObjShade], c.shadeWord) << c.object;
    EXPECT_EQ(r.settings[kSetMarked], c.marked) << c.object;
  }
  setObjectShade(w, r, 4991, 1, 0, -1);
  EXPECT_EQ(r.settings[kSetMarked], 2);
}

TEST_F(Render3DTest, RenderParamsClamp) {
  struct Case {
    int lightDiv, bounce, grid, units;
    int32_t wantBounce, wantGrid, wantUnits;
  } cases[] = {
      {18, 2, 60, 113, 2, 60, 113},
      {7, 0, 80, 0, 1, 75, 1},
      {7, 9, 10, -5, 4, 25, 1},
  };
  for (const Case& c : cases) {
    setRenderParams(r, c.lightDiv, 0, c.bounce, c.grid, c.units, 30, -5, 15, 31, 30, 29);
    EXPECT_EQ(r.settings[kSetLightDivisor], c.lightDiv);
    EXPECT_EQ(r.settings[kSetBounce], c.wantBounce);
    EXPECT_EQ(r.settings[kSetGrid], c.wantGrid);
    EXPECT_EQ(r.settings[kSetUnits], c.wantUnits);
    EXPECT_EQ(r.settings[kSetLightAdd], 3);
    EXPECT_EQ(r.settings[kSetScaleMode], -1);
    EXPECT_EQ(r.settings[kSetLightDepth], -5);
    EXPECT_EQ(r.settings[kSetLightBlue], 31);
    EXPECT_EQ(r.settings[kSetLightRed], 29);
  }
}

// ------------------------------------------------------------ textures

TEST_F(Render3DTest, MaterialSizeRuleAndSlots) {
  writeTexture("t.kt1", 2, 2, [](int, int) { return 0x808080u; });
  const int sizes[][2] = {{250, 1000}, {300, 300}, {50, 100}, {2000, 1000}, {900, 900}, {101, 1000}};
  for (const auto& s : sizes) {
    loadMaterial(w, "t.kt1", 5, 0, 1, s[0]);
    EXPECT_EQ(w.textures[5].word[kTexSize], s[1]) << s[0];
    EXPECT_EQ(w.textures[5].word[kTexFlag], 1);
  }
  const int32_t before = w.texelCount;
  loadMaterial(w, "t.kt1", 99, 0, 0, 1000);
  loadMaterial(w, "t.kt1", -1, 0, 0, 1000);
  EXPECT_EQ(w.texelCount, before);
}

TEST_F(Render3DTest, MaterialLoadStoresHalvedTexelsTopRowFirst) {
  writeTexture("t.kt1", 3, 2, [](int x, int y) {
    return y == 0 ? 0xFFFFFFu : uint32_t(x * 20) << 16 | 0x000102u;  // white top row
  });
  writeTexture("u.kt1", 1, 1, [](int, int) { return 0x00FE00u; });
  loadMaterial(w, "t.kt1", 0, 0, 0, 1000);
  loadMaterial(w, "u.kt1", 1, 0, 0, 1000);
  EXPECT_EQ(w.textures[0].word[kTexFirst], 0);
  EXPECT_EQ(w.textures[0].word[kTexWidth], 3);
  EXPECT_EQ(w.textures[0].word[kTexHeight], 2);
  EXPECT_EQ(w.textures[1].word[kTexFirst], 6);
  EXPECT_EQ(w.texelCount, 6);
  const Texel& white = w.texels[0];
  EXPECT_EQ(white.red, 127);
  EXPECT_EQ(white.green, 127);
  EXPECT_EQ(white.blue, 127);
  EXPECT_EQ(w.texels[5].red, 20);  // (40 >> 1) from the bottom row's third pixel
  EXPECT_EQ(w.texels[5].blue, 1);
  EXPECT_EQ(w.texels[6].green, 127);

  // The texel lookup flips the rows: index F (top-left) reads the bottom row.
  EXPECT_EQ(flippedTexelIndex(w, 0, 0), 3);
  EXPECT_EQ(flippedTexelIndex(w, 0, 5), 2);
  EXPECT_EQ(flippedTexelIndex(w, 0, 1000), 1);  // row clamped into the texture
  EXPECT_EQ(flippedTexelIndex(w, 7, 5), 0);      // an empty slot reads texel 0

  rebuildPalette(r, w);
  const int whiteNumber = r.keyNumber[0xFFF];
  EXPECT_GT(whiteNumber, 0);
  EXPECT_EQ(r.paletteRed[whiteNumber], 30);
  EXPECT_EQ(r.paletteGreen[whiteNumber], 30);
  EXPECT_EQ(r.paletteBlue[whiteNumber], 30);
  EXPECT_EQ(paletteNumberAt(r, w, 0, 5), whiteNumber);
}

TEST_F(Render3DTest, MagnifiedTextureLosesATwoPixelBorder) {
  writeTexture("ten.kt1", 10, 10, [](int x, int y) { return uint32_t((x + y) * 10); });
  loadMaterial(w, "ten.kt1", 0, 1, 1, 1000);
  EXPECT_EQ(w.textures[0].word[kTexWidth], 15);
  EXPECT_EQ(w.textures[0].word[kTexHeight], 16);
  EXPECT_EQ(w.texelCount, 15 * 16 - 1);
  // With the quality level at 1 the flag is ignored.
  w.qualityLevel = 1;
  loadMaterial(w, "ten.kt1", 1, 1, 1, 1000);
  w.qualityLevel = 2;
  EXPECT_EQ(w.textures[1].word[kTexWidth], 10);
}

TEST_F(Render3DTest, MaterialFilesOfAnySizeStayInBounds) {
  struct Case {
    const char* name;
    int w, h;        // declared
    int pixels;      // pixels actually in the file
    int magnify;
    int32_t wantW, wantH;
  } cases[] = {
      {"neg.kt1", -5, 7, 0, 0, 0, 7},
      {"negmag.kt1", 4, -3, 0, 1, 4, 0},
      {"tiny.kt1", 2, 2, 4, 1, 2, 2},  // too small to lose a border
      {"short.kt1", 300, 300, 10, 0, 300, 300},
      {"huge.kt1", 30000, 30000, 30, 1, 30000, 30000},
  };
  for (const Case& c : cases) {
    std::string bytes;
    put16(bytes, c.w);
    put16(bytes, c.h);
    bytes.append(6, '\0');
    bytes.append(size_t(3 * c.pixels), char(0x7F));
    writeFile(c.name, bytes);
    reset3D(w);
    loadMaterial(w, c.name, 0, c.magnify, 0, 1000);
    EXPECT_EQ(w.textures[0].word[kTexWidth], c.wantW) << c.name;
    EXPECT_EQ(w.textures[0].word[kTexHeight], c.wantH) << c.name;
    EXPECT_GE(w.texelCount, -1) << c.name;
    EXPECT_LE(w.texelCount, kMaxTexelIndex) << c.name;
  }
  // A failed open leaves the slot as it was but still asks for a new palette.
  rebuildPalette(r, w);
  EXPECT_EQ(w.paletteDirty, 0);
  const int32_t before = w.textures[0].word[kTexWidth];
  loadMaterial(w, "nothing-here.kt1", 0, 0, 0, 1000);
  EXPECT_EQ(w.textures[0].word[kTexWidth], before);
  EXPECT_EQ(w.paletteDirty, -1);
}

TEST_F(Render3DTest, PaletteNumbersFollowKeyOrderAndStopAt255) {
  // 300 distinct keys: red and green 0 ... 15, blue 0 ... 1 (in 7-bit steps of 8),
  // written in descending key order to show that numbers follow key order.
  const int n = 300;
  writeTexture("many.kt1", n, 1, [](int x, int) {
    const int key = n - 1 - x;
    const int r7 = (key & 15) * 8, g7 = ((key >> 4) & 15) * 8, b7 = (key >> 8) * 8;
    return uint32_t(r7 * 2) << 16 | uint32_t(g7 * 2) << 8 | uint32_t(b7 * 2);
  });
  loadMaterial(w, "many.kt1", 0, 0, 0, 1000);
  rebuildPalette(r, w);
  EXPECT_EQ(r.keyNumber[0], 1);
  EXPECT_EQ(r.keyNumber[1], 2);
  EXPECT_EQ(r.keyNumber[253], 254);
  EXPECT_EQ(r.keyNumber[254], 255);
  EXPECT_EQ(r.keyNumber[299], 255);
  // The last key decides entry 255: key 299 = red 11, green 2, blue 1.
  EXPECT_EQ(r.paletteRed[255], 22);
  EXPECT_EQ(r.paletteGreen[255], 4);
  EXPECT_EQ(r.paletteBlue[255], 2);
  EXPECT_EQ(r.paletteRed[0], 0);
  EXPECT_EQ(w.paletteDirty, 0);
}

// ------------------------------------------------------------ voxels

TEST_F(Render3DTest, GridCoordinates) {
  EXPECT_EQ(gridCoordinate(0, 113, 60, true), 30);
  EXPECT_EQ(gridCoordinate(1800, 113, 60, false), 15);
  EXPECT_EQ(gridCoordinate(-3390, 113, 60, true), 0);
  EXPECT_EQ(gridCoordinate(3390 + 113, 113, 60, true), 61);
  EXPECT_EQ(gridCoordinate(-200, 113, 60, false), -1);  // toward zero
  EXPECT_EQ(samplePosition(1), 4);
  EXPECT_EQ(samplePosition(2), 9);
  EXPECT_EQ(samplePosition(60), 299);
}

// A scene of flat patches for the voxeliser and the renders.
class SceneTest : public Render3DTest {
 protected:
  void SetUp() override {
    Render3DTest::SetUp();
    writeTexture("white.kt1", 4, 4, [](int, int) { return 0xFFFFFFu; });
    loadMaterial(w, "white.kt1", 0, 0, 0, 1000);
    setRenderParams(r, 18, 0, 2, 60, 113, 30, -5, 15, 31, 31, 31);
  }
  // A flat plate of grid rows and columns 20 ... 40 at grid depth 15 + extra.
  int plate(const char* path, int fileDepth = 2400) {
    // Grid cell g starts at model g * 113 - 3390; cover 20 ... 40 safely.
    writeFile(path, modelBytes(0, {{0, 0, 3}}, flatPatch(5, 20 * 113 - 3390 + 20, 40 * 113 - 3390 + 20, fileDepth)));
    const int o = loadModel(w, path);
    moveObject(w, o, 1, 1800);
    setObjectVisible(w, o, -1);
    return o;
  }
};

TEST_F(SceneTest, VoxelsOfAFlatPlate) {
  plate("plate.b26");
  r.gridSize = 60;
  std::fill(r.grid.begin(), r.grid.end(), kEmptyCell);
  std::fill(r.occupied.begin(), r.occupied.end(), uint8_t(0));
  voxelise(r, w);
  EXPECT_EQ(r.voxelCount + 1, 21 * 21);
  // Every voxel at depth 15 inside rows and columns 20 ... 40; numbers
  // contiguous per group, and each grid cell names its voxel.
  for (int v = 0; v <= r.voxelCount; ++v) {
    const Voxel& vx = r.voxels[v];
    EXPECT_EQ(vx.depth, 15);
    EXPECT_TRUE(vx.row >= 20 && vx.row <= 40 && vx.column >= 20 && vx.column <= 40);
    const int cell = vx.depth + 61 * vx.column + 61 * 61 * vx.row;
    EXPECT_EQ(r.grid[cell], v);
    EXPECT_EQ(r.occupied[cell], 1);
  }
  int32_t next = 0;
  for (int g = 0; g <= r.groupCount; ++g) {
    EXPECT_EQ(r.groups[g].firstVoxel, next);
    EXPECT_GE(r.groups[g].lastVoxel, r.groups[g].firstVoxel);
    EXPECT_EQ(r.groups[g].shade, 4096);  // mode 0, not marked
    // The plate faces the viewer: its normal lies along the depth axis.
    EXPECT_NE(r.groups[g].normal[2], 0);
    EXPECT_EQ(r.groups[g].normal[0], 0);
    EXPECT_EQ(r.groups[g].normal[1], 0);
    next = r.groups[g].lastVoxel + 1;
  }
  EXPECT_EQ(next, r.voxelCount + 1);
}

TEST_F(SceneTest, FirstPatchOwnsSharedCellsAndHiddenObjectsAddNothing) {
  const int a = plate("a.b26");
  const int b = plate("b.b26");
  const int c = plate("c.b26");
  setObjectVisible(w, c, 0);
  setObjectShade(w, r, c, 3, 0, -1);  // marked, but hidden
  r.gridSize = 60;
  std::fill(r.grid.begin(), r.grid.end(), kEmptyCell);
  std::fill(r.occupied.begin(), r.occupied.end(), uint8_t(0));
  voxelise(r, w);
  EXPECT_EQ(r.voxelCount + 1, 21 * 21);  // b found every cell taken, c is hidden
  (void)a;
  (void)b;
}

TEST_F(SceneTest, OversizedPatchEndsItsObject) {
  // Patch 0 of side 16 (256 vertices) stops the object; patch 1 is not drawn.
  std::vector<FileVertex> v = flatPatch(16, -800, 800, 2400);
  const auto small = flatPatch(2, -800, 800, 2400);
  v.insert(v.end(), small.begin(), small.end());
  writeFile("big.b26", modelBytes(1, {{0, 0, 14}, {0, 256, 0}}, v));
  setObjectVisible(w, loadModel(w, "big.b26"), -1);
  const int o = plate("after.b26");  // a later object is drawn all the same
  r.gridSize = 60;
  std::fill(r.grid.begin(), r.grid.end(), kEmptyCell);
  std::fill(r.occupied.begin(), r.occupied.end(), uint8_t(0));
  voxelise(r, w);
  EXPECT_EQ(r.voxelCount + 1, 21 * 21);
  (void)o;
}

TEST_F(SceneTest, DirectLightAndShadows) {
  // Light in front of the scene (outside the grid): a plate at grid depth 15
  // and one behind it at depth 25.
  const int front = plate("front.b26");
  const int back = plate("back.b26", 2400 + 10 * 113 / 8 + 1);
  auto lightOf = [&](int object) {
    // Sum of light amounts and count of lit voxels of the object's groups,
    // told apart by depth.
    const int depth = object == front ? 15 : 25;
    int lit = 0, total = 0;
    for (int v = 0; v <= r.voxelCount; ++v) {
      if (r.voxels[v].depth != depth) continue;
      ++total;
      lit += r.lightAmount[v] > 0;
    }
    return std::pair<int, int>(lit, total);
  };
  auto run = [&] {
    r.gridSize = 60;
    std::fill(r.grid.begin(), r.grid.end(), kEmptyCell);
    std::fill(r.occupied.begin(), r.occupied.end(), uint8_t(0));
    rebuildPalette(r, w);
    voxelise(r, w);
    lightVoxels(r);
  };
  run();
  // The front plate takes the direct light whole; the one behind lies in its
  // shadow except where the slanting rays pass its edge.
  EXPECT_EQ(lightOf(front), std::make_pair(21 * 21, 21 * 21));
  EXPECT_LT(lightOf(back).first, 21 * 21 / 4);
  for (int v = 0; v <= r.voxelCount; ++v) {
    if (r.voxels[v].depth == 15) {
      ASSERT_EQ(r.lightAmount[v], 4000);
    }
  }
  // Marked, the front plate gets no direct light of its own but still casts
  // its shadow.
  setObjectShade(w, r, front, 0, 0, -1);
  run();
  EXPECT_EQ(lightOf(front).first, 0);
  EXPECT_LT(lightOf(back).first, 21 * 21 / 4);
  // Hidden, it lets all the light through.
  setObjectVisible(w, front, 0);
  run();
  EXPECT_EQ(lightOf(back), std::make_pair(21 * 21, 21 * 21));
  (void)back;
}

TEST_F(SceneTest, RenderWithoutVisibleObjectsChangesNothing) {
  const int o = plate("plate.b26");
  setObjectVisible(w, o, 0);
  clearScreen(0x00123456);
  renderToFrame(r, w, 0, 0, 60);
  for (int y = 0; y < 70; ++y) {
    for (int x = 0; x < 70; ++x) ASSERT_EQ(gFrameBuffer[y * kFrameWidth + x], 0x00123456u);
  }
}

TEST_F(SceneTest, UnlitPlateShowsTheFaintMinimumOverItsFootprint) {
  const int o = plate("plate.b26");
  setObjectShade(w, r, o, 0, 0, -1);  // marked: no direct light, nothing to bounce
  const uint32_t sentinel = 0x00ABCDEF;
  clearScreen(sentinel);
  renderToFrame(r, w, 100, 50, 60);
  // Rows 20 ... 40 of voxels splat onto sample rows 99 ... 207, read by cells
  // 20 ... 41; columns onto samples 99 ... 204, of which cell 19 sees only one
  // column (two samples of 3 make the byte 0) and cells 20 ... 40 all five.
  for (int y = 0; y < 61; ++y) {
    for (int x = 0; x < 61; ++x) {
      const bool inside = y >= 20 && y <= 41 && x >= 20 && x <= 40;
      const uint32_t p = gFrameBuffer[(50 + y) * kFrameWidth + 100 + x];
      ASSERT_EQ(p, inside ? 0xFF040404u : sentinel) << x << "," << y;
    }
  }
}

TEST_F(SceneTest, LitPlateSaturatesAndGlows) {
  plate("plate.b26");  // unmarked: the light in front reaches every voxel
  clearScreen(0);
  renderToFrame(r, w, 0, 0, 60);
  auto at = [](int x, int y) { return gFrameBuffer[y * kFrameWidth + x]; };
  EXPECT_EQ(at(30, 30), 0xFFFBFBFBu);  // a white texture in white light
  // The glow reaches beyond the footprint, nearer cells brighter.
  // Each sum is about 12400, so the glow reaches R = 12400 / 1575 + 2 = 9
  // cells; the many glowing cells of the plate saturate all but the last.
  const uint32_t edge = at(30, 41 + 9) & 255;
  EXPECT_EQ(at(30, 41 + 8) & 255, 251u);
  EXPECT_GT(edge, 0u);
  EXPECT_LT(edge, 251u);
  EXPECT_EQ(at(30, 41 + 10), 0u);
  // Pictures drawn at the frame's edge are clipped.
  clearScreen(0);
  renderToFrame(r, w, 760, 570, 60);
  EXPECT_EQ(at(799, 599), 0xFFFBFBFBu);
}

// The glow of one bright cell over a 12 x 12 window: radius R = 4000 / 1575
// + 2 = 4 (a square), and each neighbour receives the cell's sum as it was
// before its own clamp, divided by (distance * R * 2 + 20).
TEST(Glow, OneBrightCellSpillsItsUnclampedSum) {
  constexpr int n = 12;
  std::vector<int32_t> sums(3 * n * n, 0);
  auto at = [&](int r, int c, int channel) -> int32_t& { return sums[3 * (r * n + c) + channel]; };
  at(5, 5, 0) = 4000;  // blue only
  at(5, 3, 0) = 1574;  // filled up to the limit
  at(3, 5, 0) = 1575;  // already at the limit: left alone
  glowCells(sums.data(), n);
  struct Case {
    int r, c, channel;
    int32_t want;
  };
  const Case cases[] = {
      {5, 5, 0, 1575},         // the cell itself, clamped
      {5, 6, 0, 4000 / 28},    // distance 1
      {6, 6, 0, 4000 / 36},    // distance 2, diagonal
      {5, 9, 0, 4000 / 52},    // distance 4, the edge of the radius
      {9, 9, 0, 4000 / 84},    // the window's corner: distance 8
      {5, 10, 0, 0},           // beyond the radius
      {0, 5, 0, 0},            // beyond the radius
      {5, 6, 1, 0},            // green had nothing to give
      {5, 3, 0, 1575},         // clamped into 0 ... 1575
      {3, 5, 0, 1575},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.r, c.c, c.channel), c.want) << c.r << "," << c.c;
}

TEST_F(SceneTest, TexturesShowUpright) {
  // Patch rows run from the bottom of the picture up, and the texel lookup
  // flips texture rows: a texture white in its top half shows white on top.
  writeTexture("half.kt1", 8, 8, [](int, int y) { return y < 4 ? 0xFFFFFFu : 0u; });
  reset3D(w);
  loadMaterial(w, "half.kt1", 0, 0, 0, 1000);
  plate("plate.b26");
  clearScreen(0);
  renderToFrame(r, w, 0, 0, 60);
  auto blue = [](int x, int y) { return gFrameBuffer[y * kFrameWidth + x] & 255; };
  EXPECT_EQ(blue(30, 22), 251u);
  EXPECT_LT(blue(30, 41), 40u);
}

TEST(ModelPictures, BrightenDarkPixels) {
  AllocateFrameBuffer();
  initPictureBank(gBank);
  createBlank(gBank, 600, 4, 1);
  const uint32_t in[4] = {0, 0xFF0A0A0A, 0xFF1A1A1B, 0xFF000100};
  const uint32_t out[4] = {0, 0x00191919, 0xFF1A1A1B, 0x00002800};
  for (int x = 0; x < 4; ++x) setPixel(gBank, 600, x, 0, in[x]);
  brightenDarkPixels(gBank, 600);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(gBank, 600, x, 0), out[x]) << x;
}

}  // namespace
