#include "render3d/world3d.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "pictures/magnifier.h"
#include "render3d/voxel_renderer.h"

World3D gWorld3D;

namespace {

int32_t clampToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int16_t readLe16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

// Reads up to count bytes, looping over short reads; returns what was read.
int readFully(int fd, uint8_t* buffer, int count) {
  int done = 0;
  while (done < count) {
    int got = platRead(fd, buffer + done, count - done);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

// Vertices of a patch of side s. A side below 1 (a side field below -1 in a
// file) has no vertices: squaring a negative side would hand out a huge,
// meaningless range.
int64_t patchVertexCount(int32_t sideMinus2) {
  int64_t s = int64_t(sideMinus2) + 2;
  return s > 0 ? s * s : 0;
}

// Where the vertices of the next patch go: right behind the last patch's.
int64_t nextVertexBase(const World3D& world) {
  if (world.patchCount < 0) return 0;
  const Patch& p = world.patches[world.patchCount];
  return int64_t(p.word[kPatchFirstVertex]) + patchVertexCount(p.word[kPatchSideMinus2]);
}

bool validObject(int object) { return object >= 0 && object < kMaxObjects; }

void blendInto(World3D& world, int factor, int dest, int source) {
  if (!validObject(dest) || !validObject(source) || factor == 0) return;
  const int32_t w = 2048 / factor;
  const ModelObject& d = world.objects[dest];
  const ModelObject& a = world.objects[source];
  const int32_t n = a.word[kObjLastPatch] - a.word[kObjFirstPatch];
  // The two objects are meant to come from the same file. Blending stops at
  // the shorter of the two, so that a destination with fewer patches never
  // writes into the patches of the objects behind it.
  const int32_t nd = d.word[kObjLastPatch] - d.word[kObjFirstPatch];
  const int32_t count = std::min(n, nd);
  for (int32_t p = 0; p <= count; ++p) {
    const int64_t dp = int64_t(d.word[kObjFirstPatch]) + p;
    const int64_t sp = int64_t(a.word[kObjFirstPatch]) + p;
    if (dp < 0 || dp > kMaxPatchIndex || sp < 0 || sp > kMaxPatchIndex) continue;
    const Patch& dpatch = world.patches[dp];
    const Patch& spatch = world.patches[sp];
    const int64_t dFirst = dpatch.word[kPatchFirstVertex];
    const int64_t sFirst = spatch.word[kPatchFirstVertex];
    const int64_t nv = patchVertexCount(dpatch.word[kPatchSideMinus2]);
    if (dFirst < 0 || sFirst < 0) continue;
    // Both ranges end inside the store.
    const int64_t count = std::min(nv, int64_t(kMaxVertexIndex) + 1 - std::max(dFirst, sFirst));
    if (count <= 0) continue;
    std::vector<int32_t>* coords[3] = {&world.vertexFirst, &world.vertexSecond, &world.vertexThird};
    for (std::vector<int32_t>* c : coords) {
      int32_t* dst = c->data() + dFirst;
      const int32_t* src = c->data() + sFirst;
      if (w == 2048) {
        std::memmove(dst, src, size_t(count) * sizeof(int32_t));
        continue;
      }
      // The difference of two coordinates times 2048 can pass 2^31. With w
      // in 0 ... 2048 the result lies between the two coordinates; only a
      // negative factor can push it beyond 32 bits.
      if (w >= 0) {
        for (int64_t m = 0; m < count; ++m) {
          dst[m] = int32_t(dst[m] + (((int64_t(src[m]) - dst[m]) * w) >> 11));
        }
      } else {
        for (int64_t m = 0; m < count; ++m) {
          dst[m] = clampToInt32(dst[m] + (((int64_t(src[m]) - dst[m]) * w) >> 11));
        }
      }
    }
  }
}

}  // namespace

void startWorld3D(World3D& world, VoxelRenderer& renderer) {
  if (!world.started) {
    world.vertexFirst.assign(kVertexStoreSize, 0);
    world.vertexSecond.assign(kVertexStoreSize, 0);
    world.vertexThird.assign(kVertexStoreSize, 0);
    world.texels.assign(kTexelStoreSize, Texel{0, 0, 0});
    world.headers.assign(kMaxFileHeaders * 4, 0);
    world.fileFirst.assign(kMaxFileVertices, 0);
    world.fileSecond.assign(kMaxFileVertices, 0);
    world.fileThird.assign(kMaxFileVertices, 0);
    world.workPicture.assign(kWorkPicturePixels, 0);
    world.magnified.assign(kMagnifiedPixels, 0);
    world.planeRed.assign(kPlaneSize, 0);
    world.planeGreen.assign(kPlaneSize, 0);
    world.planeBlue.assign(kPlaneSize, 0);
    world.started = true;
  }
  std::memset(world.objects, 0, sizeof world.objects);
  std::memset(world.patches, 0, sizeof world.patches);
  std::memset(world.textures, 0, sizeof world.textures);
  world.patchCount = -1;
  world.objectCount = -1;
  world.texelCount = -1;
  worldCommand(world, 15, 0, 0, 0);
  world.qualityLevel = 2;
  world.paletteDirty = -1;
  startVoxelRenderer(renderer);
}

void reset3D(World3D& world) {
  std::memset(world.textures, 0, sizeof world.textures);
  world.texelCount = -1;
  world.objectCount = -1;
  world.patchCount = -1;
  worldCommand(world, 15, 0, 0, 0);
}

int loadModel(World3D& world, const char* path) {
  const int index = std::min(world.objectCount + 1, kMaxObjects);
  world.objectCount = index;
  ModelObject& obj = world.objects[index];
  std::memset(&obj, 0, sizeof obj);
  obj.word[3] = -1;
  obj.word[21] = -1;
  obj.word[23] = -1;
  obj.word[kObjFirstPatch] = world.patchCount + 1;
  int64_t base = nextVertexBase(world);

  const int fd = platOpen(path, kPlatRead);
  if (fd < 0) {
    obj.word[kObjLastPatch] = obj.word[kObjFirstPatch] - 1;
    return index;
  }
  platSeek(fd, 0, kPlatSeekSet);
  uint8_t two[2];
  // A file too short to hold the count holds no patches.
  const int32_t n = readFully(fd, two, 2) == 2 ? readLe16(two) : -1;
  int32_t kept = 0;  // headers read into the scratch
  int64_t fileVertices = 0;
  if (n >= 0) {
    const int32_t declared = n + 1;
    kept = std::min(declared, kMaxFileHeaders);
    std::vector<int16_t>& h = world.headers;
    std::fill(h.begin(), h.begin() + int64_t(kept) * 4, int16_t(0));
    // Headers a short file does not hold stay zero.
    static uint8_t raw[kMaxFileHeaders * 8];
    const int got = readFully(fd, raw, kept * 8);
    for (int i = 0; i < got / 2; ++i) h[i] = readLe16(raw + 2 * i);
    const int16_t* last = &h[(kept - 1) * 4];
    fileVertices = int64_t(last[1]) + patchVertexCount(last[2]);

    std::memset(world.fileFirst.data(), 0, world.fileFirst.size() * sizeof(int32_t));
    std::memset(world.fileSecond.data(), 0, world.fileSecond.size() * sizeof(int32_t));
    std::memset(world.fileThird.data(), 0, world.fileThird.size() * sizeof(int32_t));
    const int32_t toRead = int32_t(std::clamp<int64_t>(fileVertices, 0, kMaxFileVertices));
    platSeek(fd, 2 + int64_t(declared) * 8, kPlatSeekSet);
    static uint8_t vraw[kMaxFileVertices * 6];
    const int vgot = readFully(fd, vraw, toRead * 6) / 6;
    for (int v = 0; v < vgot; ++v) {
      const uint8_t* p = vraw + 6 * v;
      world.fileFirst[v] = int32_t(readLe16(p)) * 8;
      world.fileSecond[v] = int32_t(readLe16(p + 2)) * 8;
      world.fileThird[v] = int32_t(readLe16(p + 4)) * 8 - 19200;
    }
  }
  platClose(fd);

  const int32_t before = world.patchCount;
  if (n >= 0) world.patchCount = std::min(before + kept, kMaxPatchIndex);
  obj.word[kObjLastPatch] = world.patchCount;

  for (int32_t i = 0; i < kept; ++i) {
    const int32_t pi = before + 1 + i;
    if (pi > kMaxPatchIndex) break;
    const int16_t* hd = &world.headers[i * 4];
    Patch& patch = world.patches[pi];
    std::memset(&patch, 0, sizeof patch);
    patch.word[kPatchTexture] = hd[0];
    patch.word[kPatchSideMinus2] = hd[2];
    // Beyond the store the index no longer matters: everything there is
    // dropped, and the renderer skips such patches.
    patch.word[kPatchFirstVertex] = int32_t(std::min<int64_t>(base, kMaxVertexIndex + 1));
    const int64_t nv = patchVertexCount(hd[2]);
    // Vertices whose store index would pass the store are dropped; file
    // vertices a header points to beyond what the file holds read zero.
    const int64_t count = std::clamp<int64_t>(int64_t(kMaxVertexIndex) + 1 - base, 0, nv);
    const int64_t src0 = hd[1];
    const int64_t from = std::clamp<int64_t>(-src0, 0, count);                  // first m in the file
    const int64_t to = std::clamp<int64_t>(kMaxFileVertices - src0, from, count);  // end of that range
    const std::vector<int32_t>* fileCoords[3] = {&world.fileFirst, &world.fileSecond, &world.fileThird};
    std::vector<int32_t>* storeCoords[3] = {&world.vertexFirst, &world.vertexSecond, &world.vertexThird};
    for (int c = 0; c < 3; ++c) {
      int32_t* dst = storeCoords[c]->data() + base;
      if (count > 0) std::memset(dst, 0, size_t(count) * sizeof(int32_t));
      if (to > from) {
        const int32_t* src = fileCoords[c]->data() + src0;
        std::memcpy(dst + from, src + from, size_t(to - from) * sizeof(int32_t));
      }
    }
    base = std::min<int64_t>(base + nv, int64_t(kMaxVertexIndex) + 1);
  }
  return index;
}

void loadMaterial(World3D& world, const char* path, int slot, int magnifyFlag, int secondFlag,
                  int size) {
  size = std::clamp(size, 100, 1000);
  if (size != 100 && size != 300 && size != 500 && size != 700 && size != 900) size = 1000;
  if (world.qualityLevel <= 1) magnifyFlag = 0;
  if (slot < 0 || slot >= kTextureSlots) return;
  world.paletteDirty = -1;
  const int fd = platOpen(path, kPlatRead);
  if (fd < 0) return;
  platSeek(fd, 0, kPlatSeekSet);
  uint8_t head[4] = {0, 0, 0, 0};
  readFully(fd, head, 4);
  const int32_t w = std::max<int32_t>(readLe16(head), 0);
  const int32_t h = std::max<int32_t>(readLe16(head + 2), 0);
  const int64_t pixelCount = int64_t(w) * h;

  // Pixels the file does not hold read black.
  std::memset(world.workPicture.data(), 0,
              size_t(std::min<int64_t>(pixelCount, kWorkPicturePixels)) * sizeof(uint32_t));
  platSeek(fd, 10, kPlatSeekSet);
  static uint8_t row[3 * 32768];
  // Rows are stored bottom first; those lying wholly beyond the working
  // picture are skipped with one seek.
  int32_t y = h - 1;
  if (w > 0) {
    const int32_t firstKept = std::min<int32_t>(h - 1, (kWorkPicturePixels - 1) / w);
    platSeek(fd, int64_t(h - 1 - firstKept) * w * 3, kPlatSeekCur);
    y = firstKept;
  }
  for (; y >= 0; --y) {
    const int64_t rowStart = int64_t(w) * y;
    const int got = readFully(fd, row, w * 3) / 3;
    for (int32_t x = 0; x < got; ++x) {
      const int64_t i = rowStart + x;
      if (i > kWorkPicturePixels - 1) break;
      const uint8_t* p = row + 3 * x;
      world.workPicture[i] = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
    }
    if (got < w) break;  // end of file
  }
  platClose(fd);

  // The magnifier turns w x h into (2w - 1) x 2h; a two-pixel border is cut
  // off. Pictures it would refuse, or so small that nothing is left after the
  // cut, are used as they are.
  const bool fitsMagnifier =
      (144 * int64_t(w) + 288) * (int64_t(h) + 1) <= kMagnifierCapacity;
  const bool magnifyIt = magnifyFlag != 0 && pixelCount <= kWorkPicturePixels && fitsMagnifier &&
                         w >= 3 && h >= 3;
  int32_t tw = w, th = h;
  const uint32_t* src = world.workPicture.data();
  int32_t srcStride = w;
  int32_t offset = 0;
  uint32_t* magnifiedBlock = world.magnified.data();
  if (magnifyIt && magnify(gMagnifier, kMagnifyExactInto, w, h, world.workPicture.data(),
                           &magnifiedBlock, int64_t(world.magnified.size()))) {
    tw = 2 * w - 5;
    th = 2 * h - 4;
    src = world.magnified.data();
    srcStride = 2 * w - 1;
    offset = 2 * srcStride + 2;
  }

  // Split into byte planes (indices beyond the planes are dropped) and store
  // the halved channels as texels behind the last texture.
  const int64_t total = int64_t(tw) * th;
  const int64_t planeUsed = std::min<int64_t>(total, kPlaneSize);
  const bool fromWork = src == world.workPicture.data();
  for (int64_t y = 0; tw > 0 && y * tw < planeUsed; ++y) {
    const int64_t rowEnd = std::min<int64_t>(tw, planeUsed - y * tw);
    const int64_t rowBase = offset + y * srcStride;
    for (int64_t x = 0; x < rowEnd; ++x) {
      const int64_t si = rowBase + x;
      // Parts of a picture cut off by the working picture read black.
      const uint32_t px = (!fromWork || si < kWorkPicturePixels) ? src[si] : 0;
      const int64_t i = y * tw + x;
      world.planeRed[i] = uint8_t(px);
      world.planeGreen[i] = uint8_t(px >> 8);
      world.planeBlue[i] = uint8_t(px >> 16);
    }
  }
  const int32_t first = world.texelCount + 1;
  // Texels past the store are dropped; those past the planes have no colour.
  const int64_t stored = std::clamp<int64_t>(int64_t(kMaxTexelIndex) - first + 1, 0, total);
  const int64_t coloured = std::min<int64_t>(stored, kPlaneSize);
  Texel* out = world.texels.data() + first;
  for (int64_t i = 0; i < coloured; ++i) {
    out[i] = Texel{uint8_t(world.planeRed[i] >> 1), uint8_t(world.planeGreen[i] >> 1),
                   uint8_t(world.planeBlue[i] >> 1)};
  }
  if (stored > coloured) std::memset(out + coloured, 0, size_t(stored - coloured) * sizeof(Texel));
  TextureRecord& rec = world.textures[slot];
  std::memset(&rec, 0, sizeof rec);
  rec.word[kTexFirst] = first;
  rec.word[kTexWidth] = tw;
  rec.word[kTexHeight] = th;
  rec.word[kTexFlag] = secondFlag;
  rec.word[kTexSize] = size;
  world.texelCount = int32_t(std::min<int64_t>(int64_t(world.texelCount) + total, kMaxTexelIndex));
}

void setObjectVisible(World3D& world, int object, int value) {
  if (object >= 0 && object <= kMaxObjects) world.objects[object].word[kObjVisible] = value;
}

void setObjectShade(World3D& world, VoxelRenderer& renderer, int object, int mode, int variant,
                    int mark) {
  if (object < 0 || object > kMaxObjects) return;
  world.objects[object].word[kObjShade] = std::clamp(mode, 0, 10) + 100 * std::clamp(variant, 0, 1);
  if (mark != 0) {
    renderer.settings[kSetMarked] = object;
  } else if (renderer.settings[kSetMarked] == object) {
    renderer.settings[kSetMarked] = -1;
  }
}

void moveObject(World3D& world, int object, int axis, int amount) {
  const int code = axis == 0 ? 120 : (axis == 1 ? 121 : 122);
  worldCommand(world, code, amount, object, 0);
}

void blendObject(World3D& world, int destination, int sourceA, int sourceB, int steps) {
  worldCommand(world, 150, 1, destination, sourceA);
  const int n = std::min(steps, 20);
  for (int k = 1; k <= n; ++k) worldCommand(world, 150, 22 - k, destination, sourceB);
}

void worldCommand(World3D& world, int code, int amount, int object, int secondObject) {
  switch (code) {
    case 15:
      std::memset(world.view, 0, sizeof world.view);
      break;
    case 120:
    case 121:
    case 122:
      if (validObject(object)) {
        const int word = code == 120 ? kObjPosSecond : (code == 121 ? kObjPosThird : kObjPosFirst);
        int32_t& pos = world.objects[object].word[word];
        pos = clampToInt32(int64_t(pos) + amount);
      }
      break;
    case 150:
      blendInto(world, amount, object, secondObject);
      break;
    default:
      break;
  }
}

int32_t flippedTexelIndex(const World3D& world, int slot, int32_t index) {
  if (slot < 0 || slot >= kTextureSlots) return 0;
  const TextureRecord& rec = world.textures[slot];
  const int64_t w = rec.word[kTexWidth], h = rec.word[kTexHeight], f = rec.word[kTexFirst];
  if (w < 1 || h < 1) return 0;
  int64_t row = (int64_t(index) - f) / w;
  int64_t col = (int64_t(index) - f) - row * w;
  row = std::clamp<int64_t>(row, 0, h - 1);
  col = std::clamp<int64_t>(col, 0, w - 1);
  return int32_t(std::clamp<int64_t>(f + col + (h - 1 - row) * w, 0, kMaxTexelIndex));
}
