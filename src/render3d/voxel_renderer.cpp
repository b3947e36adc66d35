/*
 * Turns the visible model objects of a World3D into numbered voxels in a cubic grid, grouped into
 * SurfaceGroups that each carry a shade and a normal. startVoxelRenderer must run first: it
 * allocates the grid, occupancy and palette buffers once and resets the settings and division
 * tables on every call. setRenderParams then overwrites most of those settings. rebuildPalette
 * gives every colour key found in the loaded textures a small palette number, which
 * paletteNumberAt reads back when voxelise marks a cell. voxelise walks each patch cell between
 * two opposite edges, numbering grid cells not yet filled, and closes each cell as one group with
 * a contiguous run of voxels.
 */
#include "render3d/voxel_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render3d/world3d.h"

// Shared renderer instance; renderModelPictures drives it through setRenderParams and
// renderToFrame.
VoxelRenderer gVoxelRenderer;

namespace {

// Rounded a * k / n for n > 0, exact for negative a as well.
inline int32_t lerpRound(int32_t a, int32_t d, int32_t k, int32_t n) {
  // Doubling the numerator and adding n before dividing by 2n rounds halves away from zero on both
  // signs. For example, d = -5, k = 1, n = 2 give num = -10 and q = -(12 / 4) = -3, so a - 2.5
  // becomes a - 3.
  const int64_t num = int64_t(d) * k * 2;
  const int64_t q = num >= 0 ? (num + n) / (2 * int64_t(n)) : -((-num + n) / (2 * int64_t(n)));
  return a + int32_t(q);
}

inline int32_t absv(int32_t v) { return v < 0 ? -v : v; }

}  // namespace

void startVoxelRenderer(VoxelRenderer& r) {
  // Buffers are sized only on the first call, so a later call keeps their contents; everything
  // after this block is reset on every call.
  if (!r.started) {
    r.paletteKeys.assign(kPaletteTexels, 0);
    r.paletteOrder.assign(kPaletteTexels, 0);
    // Sized for a cube of kGridSide cells per side plus eight spare entries; voxelise indexes it
    // with its own side of gridSize + 1.
    r.grid.assign(kGridSide * kGridSide * kGridSide + 8, kEmptyCell);
    r.occupied.assign(kGridSide * kGridSide * kGridSide + 8, 0);
    r.samples.assign(kSampleSide * kSampleSide, kEmptyCell);
    r.sums.assign(3 * kGridSide * kGridSide, 0);
    r.started = true;
  }
  r.lightStrength = 10;
  // Tables are filled from index 1, and entry 0 is not written here. For example, div2000[7] = 285
  // and reachSquare[10] = 175.
  for (int k = 1; k <= 250; ++k) r.div2000[k] = 2000 / k;
  for (int k = 1; k <= 80; ++k) r.div500[k] = 500 / k;
  for (int k = 1; k <= 168; ++k) r.reachSquare[k] = (7 * k * k) / 4;
  std::fill(std::begin(r.settings), std::end(r.settings), 0);
  r.settings[kSetLightDivisor] = 18;
  r.settings[kSetLightAdd] = 3;
  r.settings[kSetOutputSize] = 60;
  r.settings[kSetScaleMode] = -1;
  r.settings[kSetBounce] = 1;
  r.settings[kSetMarked] = -1;
  r.settings[kSetLightBlue] = r.settings[kSetLightGreen] = r.settings[kSetLightRed] = 31;
  r.settings[kSetGrid] = 60;
  r.settings[kSetUnits] = 113;
}

// Unlike startVoxelRenderer, this leaves the light strength and the marked object alone, and it
// forces background 0, light add 3 and scale mode -1. The arguments are not stored in order: arg4
// becomes the grid size, clamped to 25...75 (90 stores 75). arg5 becomes the units per cell (at
// least 1), arg3 the bounce count (1...4), and arg6 to arg8 the light column, depth and row.
void setRenderParams(VoxelRenderer& r, int arg1, int arg2, int arg3, int arg4, int arg5,
                     int arg6, int arg7, int arg8, int arg9, int arg10, int arg11) {
  int32_t* s = r.settings;
  s[kSetBackground] = 0;
  s[kSetLightDivisor] = arg1;
  s[kSetLightAdd] = 3;
  s[4] = 0;
  s[kSetScaleMode] = -1;
  s[kSetWord6] = arg2;
  s[kSetBounce] = std::clamp(arg3, 1, 4);
  s[kSetLightColumn] = arg6;
  s[kSetLightDepth] = arg7;
  s[kSetLightRow] = arg8;
  s[kSetLightBlue] = arg9;
  s[kSetLightGreen] = arg10;
  s[kSetLightRed] = arg11;
  s[kSetGrid] = std::clamp(arg4, 25, 75);
  s[kSetUnits] = std::max(arg5, 1);
}

// ------------------------------------------------------------------ palette

void rebuildPalette(VoxelRenderer& r, World3D& world) {
  // Keys are collected from the texels of each texture slot in slot order until kPaletteTexels are
  // held. Texel indices outside 0...kMaxTexelIndex are skipped without taking a place.
  int32_t collected = 0;
  for (int slot = 0; slot < kTextureSlots && collected < kPaletteTexels; ++slot) {
    const TextureRecord& rec = world.textures[slot];
    const int64_t first = rec.word[kTexFirst];
    const int32_t w = rec.word[kTexWidth], h = rec.word[kTexHeight];
    for (int32_t y = 0; y < h && collected < kPaletteTexels; ++y) {
      for (int32_t x = 0; x < w && collected < kPaletteTexels; ++x) {
        const int64_t t = first + x + int64_t(y) * w;
        if (t < 0 || t > kMaxTexelIndex) continue;
        const Texel& tx = world.texels[t];
        r.paletteKeys[collected++] =
            uint16_t((tx.red >> 3) | (tx.green >> 3) << 4 | (tx.blue >> 3) << 8);
      }
    }
  }
  // Stable counting sort of the collected positions by key.
  std::fill(std::begin(r.keyCounts), std::end(r.keyCounts), 0);
  // Counts are stored one place up (key + 1), so after the running sum keyCounts[key] is the first
  // sorted position for that key. For example, keys {5, 3, 5} give the order {1, 0, 2}.
  for (int32_t i = 0; i < collected; ++i) ++r.keyCounts[r.paletteKeys[i] + 1];
  for (int k = 1; k < 4098; ++k) r.keyCounts[k] += r.keyCounts[k - 1];
  for (int32_t i = 0; i < collected; ++i) r.paletteOrder[r.keyCounts[r.paletteKeys[i]]++] = i;

  // Keys that never occur keep number 0, the entry set to black below.
  std::fill(std::begin(r.keyNumber), std::end(r.keyNumber), uint8_t(0));
  int number = 0;
  int previous = -1;
  // Distinct keys get numbers 1, 2, ... in rising key order, so keys {3, 5} become 1 and 2. Each
  // entry's colour is its key nibbles doubled, so nibble 15 gives 30.
  for (int32_t i = 0; i < collected; ++i) {
    const int key = r.paletteKeys[r.paletteOrder[i]];
    if (key == previous) continue;
    previous = key;
    if (number < 255) ++number;  // past 255 the last new key decides entry 255
    r.paletteRed[number] = int16_t((key & 15) * 2);
    r.paletteGreen[number] = int16_t(((key >> 4) & 15) * 2);
    r.paletteBlue[number] = int16_t(((key >> 8) & 15) * 2);
    r.keyNumber[key] = uint8_t(number);
  }
  // The loop never writes entry 0, so it is set to black here for every key without a number.
  r.paletteRed[0] = r.paletteGreen[0] = r.paletteBlue[0] = 0;
  world.paletteDirty = 0;
}

int paletteNumberAt(const VoxelRenderer& r, const World3D& world, int slot, int32_t texel) {
  // Forms the key exactly as rebuildPalette does; the two formulas must change together, or cells
  // get the wrong palette number or 0.
  const Texel& t = world.texels[flippedTexelIndex(world, slot, texel)];
  return r.keyNumber[(t.red >> 3) | (t.green >> 3) << 4 | (t.blue >> 3) << 8];
}

// ------------------------------------------------------------------ voxelise

int32_t gridCoordinate(int64_t value, int32_t units, int32_t grid, bool centred) {
  // Units below 1 count as 1. Centred values are shifted by half the grid: units 113 and grid 60
  // give h = 3390, so value 0 lands in cell 30. Division truncates toward zero, so sums from -112
  // to 112 all give cell 0; results outside the grid are left for inside() to reject.
  const int64_t u = std::max(units, 1);
  const int64_t h = centred ? (u * grid) / 2 : 0;
  const int64_t g = (value + h) / u;
  return int32_t(std::clamp<int64_t>(g, -1000000, 1000000));
}

namespace {

// Per-cell marking state. Numbers are handed out alternately from just after up and just before
// down in the voxel number space; voxelise afterwards moves the high ones down behind the low
// ones.
struct CellWalk {
  VoxelRenderer& r;
  const World3D& world;
  int32_t G;
  int32_t side;  // G + 1
  int32_t up;    // last number taken from below
  int32_t down;  // last number taken from above
  bool takeUp;
  int32_t group;
  // -1 when the patch has no texture; passed unchanged to paletteNumberAt.
  int textureSlot;

  // Accepts 0...G on each axis, matching side = G + 1 cells per axis.
  bool inside(int32_t row, int32_t col, int32_t depth) const {
    return row >= 0 && row <= G && col >= 0 && col <= G && depth >= 0 && depth <= G;
  }

  void mark(int32_t row, int32_t col, int32_t depth, int32_t texel) {
    if (!inside(row, col, depth)) return;
    const int32_t cell = depth + side * col + side * side * row;
    // A cell already filled, by this cell's walk or an earlier one, keeps its first number, so
    // only the first walk through it records a voxel.
    if (r.occupied[cell]) return;
    if (up + 1 >= down) return;  // every number is in use
    const int32_t number = takeUp ? ++up : --down;
    takeUp = !takeUp;
    r.grid[cell] = int16_t(number);
    r.occupied[cell] = 1;
    // The voxel records its grid position, the group the finished cell will create, and the
    // palette number of the texel under this point.
    Voxel& v = r.voxels[number];
    v.row = int16_t(row);
    v.depth = int16_t(depth);
    v.column = int16_t(col);
    v.group = int16_t(group);
    v.palette = uint8_t(paletteNumberAt(r, world, textureSlot, texel));
  }
};

// Sum and largest of the absolute differences of two grid points.
void measure(const int32_t* a, const int32_t* b, int32_t& sum, int32_t& largest) {
  sum = 0;
  largest = 0;
  // For example, (0, 0, 0) to (3, -4, 1) gives sum 8 and largest 4.
  for (int i = 0; i < 3; ++i) {
    const int32_t d = absv(b[i] - a[i]);
    sum += d;
    largest = std::max(largest, d);
  }
}

// Normal of a patch cell from its corners (model units): the sum of the
// normals of its two triangles, brought down to components of at most 160.
void cellNormal(const int32_t* v00, const int32_t* v01, const int32_t* v10, const int32_t* v11,
                int32_t* out) {
  // The two triangle normals are (v01 - v00) × (v10 - v00) and (v10 - v11) × (v01 - v11).
  auto cross = [](const int64_t* a, const int64_t* b, int64_t* c) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
  };
  int64_t a[3], b[3], c[3], d[3], n1[3], n2[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = int64_t(v01[i]) - v00[i];
    b[i] = int64_t(v10[i]) - v00[i];
    c[i] = int64_t(v10[i]) - v11[i];
    d[i] = int64_t(v01[i]) - v11[i];
  }
  // Model coordinates stay within 25000 of the origin here, so each product
  // stays far below 2^62; the sum needs 64 bits all the same.
  cross(a, b, n1);
  cross(c, d, n2);
  int64_t n[3], largest = 0;
  for (int i = 0; i < 3; ++i) {
    n[i] = n1[i] + n2[i];
    largest = std::max<int64_t>(largest, n[i] < 0 ? -n[i] : n[i]);
  }
  // The divisor grows by one for each 160 of the largest component, so (0, 0, 500) uses divisor 4
  // and becomes (0, 0, 125); components up to 159 are kept as they are.
  const int64_t divisor = largest / 160 + 1;
  for (int i = 0; i < 3; ++i) out[i] = int32_t(n[i] / divisor);
}

}  // namespace

// occupied is never cleared here, so grid cells filled before this call stay taken.
void voxelise(VoxelRenderer& r, const World3D& world) {
  const int32_t G = r.gridSize;
  const int32_t side = G + 1;
  const int32_t units = std::max(r.settings[kSetUnits], 1);
  // Both counts hold the last index used, so -1 means empty and the first voxel and group get
  // index 0.
  r.voxelCount = -1;
  r.groupCount = -1;
  const int32_t marked = r.settings[kSetMarked];

  for (int32_t oi = 0; oi <= world.objectCount && oi < kObjectRecords; ++oi) {
    const ModelObject& obj = world.objects[oi];
    if (obj.word[kObjVisible] == 0) continue;
    const bool isMarked = marked != -1 && oi == marked;
    const int32_t shadeWord = obj.word[kObjShade];
    // Shade word 110 gives mode 10 and variant 1, stored as 10 | 256 | 4096 = 4362. Bit 4096 is
    // left out only for the marked object; -1 marks none.
    const int32_t mode = std::clamp(shadeWord % 100, 0, 10);
    const int32_t variant = std::clamp(shadeWord / 100, 0, 1);
    const int32_t shade = mode | (variant << 8) | (isMarked ? 0 : 4096);
    bool objectDone = false;

    for (int32_t pi = obj.word[kObjFirstPatch];
         pi <= obj.word[kObjLastPatch] && !objectDone; ++pi) {
      if (pi < 0 || pi > kMaxPatchIndex) continue;
      const Patch& patch = world.patches[pi];
      const int64_t S = int64_t(patch.word[kPatchSideMinus2]) + 2;
      // S is stored as S - 2. Too many vertices ends the whole object, unlike the checks below,
      // which skip just this patch.
      if (S * S > kMaxPatchVertices) {
        objectDone = true;  // too many vertices: the rest of the object is dropped
        break;
      }
      if (S < 2) continue;  // no cells
      const int64_t firstVertex = patch.word[kPatchFirstVertex];
      // Vertices that fell beyond the store were never kept.
      if (firstVertex < 0 || firstVertex + S * S - 1 > kMaxVertexIndex) continue;

      // Transform and range check.
      bool skipPatch = false;
      // Each vertex is moved by the object position; the first axis is checked around 250, the
      // other two around 0.
      const int32_t nv = int32_t(S * S);
      for (int32_t k = 0; k < nv; ++k) {
        const int64_t v = firstVertex + k;
        const int64_t rowM = int64_t(world.vertexFirst[v]) + obj.word[kObjPosFirst];
        const int64_t colM = int64_t(world.vertexSecond[v]) + obj.word[kObjPosSecond];
        const int64_t depM = int64_t(world.vertexThird[v]) + obj.word[kObjPosThird];
        const int64_t m1 = depM < 0 ? -depM : depM;
        const int64_t m2 = colM < 0 ? -colM : colM;
        const int64_t m3 = rowM - 250 < 0 ? 250 - rowM : rowM - 250;
        if (m1 > 15000 || m2 > 15000 || m3 > 15000) {
          skipPatch = true;
          // Past 15000 only this patch is skipped; past 25000 the rest of the object is dropped as
          // well, keeping the bound cellNormal relies on.
          if (m1 > 25000 || m2 > 25000 || m3 > 25000) objectDone = true;
          break;
        }
        // Slots 0...2 keep model units for cellNormal and slots 3...5 the grid cell; row and
        // column are centred in the grid, while depth starts at 0.
        int32_t* pv = r.patchVertex[k];
        pv[0] = int32_t(rowM);
        pv[1] = int32_t(colM);
        pv[2] = int32_t(depM);
        pv[3] = gridCoordinate(rowM, units, G, true);
        pv[4] = gridCoordinate(colM, units, G, true);
        pv[5] = gridCoordinate(depM, units, G, false);
      }
      if (skipPatch) continue;

      // Texture placement: texel step of one patch cell in 1/200 texels.
      const int slot = patch.word[kPatchTexture];
      const bool hasTexture = slot >= 0 && slot < kTextureSlots;
      const int32_t W = hasTexture ? world.textures[slot].word[kTexWidth] : 0;
      const int64_t F = hasTexture ? world.textures[slot].word[kTexFirst] : 0;
      const int32_t cellsPerSide = int32_t(S - 1);
      // For example, W = 64 and 4 cells per side give span200 = 3200, which is 16 texels per cell.
      const int64_t span200 = int64_t(W) * 200 / cellsPerSide;

      for (int32_t cr = 0; cr < cellsPerSide; ++cr) {
        for (int32_t cc = 0; cc < cellsPerSide; ++cc) {
          // Once either cap is passed, the remaining cells of all later patches and objects are
          // skipped without adding anything.
          if (r.voxelCount > kMaxVoxelsBeforeSkip || r.groupCount > kMaxGroupsBeforeSkip) continue;
          const int32_t* v00 = r.patchVertex[cr * S + cc];
          const int32_t* v01 = r.patchVertex[cr * S + cc + 1];
          const int32_t* v10 = r.patchVertex[(cr + 1) * S + cc];
          const int32_t* v11 = r.patchVertex[(cr + 1) * S + cc + 1];
          // The cell's first texel is at row cr * W / cells and column cc * W / cells, counting W
          // texels per row.
          const int64_t cellStart =
              F + (int64_t(cr) * W / cellsPerSide) * W + int64_t(cc) * W / cellsPerSide;

          // Which pair of opposite edges to walk.
          int32_t l1, lmax, b1, bmax;
          measure(v00 + 3, v10 + 3, l1, lmax);
          measure(v10 + 3, v11 + 3, b1, bmax);
          const int32_t *a1 = v00, *e1 = v10, *a2 = v01, *e2 = v11;
          int64_t edgeStep = W, lineStep = 1;  // walking down the rows
          // This walks the pair whose sum-to-largest ratio is lower, and ties keep the row-wise
          // default. For example, l = (3, 3, 0) has ratio 2 and b = (4, 0, 0) ratio 1; since 4 * 3
          // < 6 * 4, the walk switches to the across edges.
          if (int64_t(b1) * lmax < int64_t(l1) * bmax) {
            a1 = v00; e1 = v01; a2 = v10; e2 = v11;
            edgeStep = 1;
            lineStep = W;
          }
          int32_t s1, m1, s2, m2;
          measure(a1 + 3, e1 + 3, s1, m1);
          measure(a2 + 3, e2 + 3, s2, m2);
          // The number of steps along the edges is the longer edge's summed cell distance, so
          // neighbouring lines move about one cell per step.
          const int32_t n = std::max({s1, s2, 1});

          // Low numbers start after the voxels already kept and high ones at the top of the number
          // space; the group is the index the next SurfaceGroup will take.
          CellWalk walk{r, world, G, side, r.voxelCount, kVoxelNumbers, true, r.groupCount + 1,
                        hasTexture ? slot : -1};
          bool cellCut = false;
          for (int32_t k = 0; k <= n && !cellCut; ++k) {
            int32_t p[3], q[3];
            for (int i = 0; i < 3; ++i) {
              p[i] = lerpRound(a1[3 + i], e1[3 + i] - a1[3 + i], k, n);
              q[i] = lerpRound(a2[3 + i], e2[3 + i] - a2[3 + i], k, n);
            }
            // For example, span200 = 3200, n = 8 and k = 3 give 1200 / 200 = 6 texels along the
            // edge, times W when walking rows.
            const int64_t edgeTexel = (int64_t(k) * span200 / n) / 200 * edgeStep;
            int32_t lsum, lmaxd;
            measure(p, q, lsum, lmaxd);
            if (lmaxd > kMaxLineCells) {
              cellCut = true;  // the rest of the cell is dropped; it still closes below
              break;
            }
            // m is the line's largest axis difference, so consecutive points differ by at most one
            // cell on each axis.
            const int32_t m = std::max(lmaxd, 1);
            for (int32_t j = 0; j <= m; ++j) {
              const int64_t texel =
                  cellStart + edgeTexel + (int64_t(j) * span200 / m) / 200 * lineStep;
              walk.mark(lerpRound(p[0], q[0] - p[0], j, m), lerpRound(p[1], q[1] - p[1], j, m),
                        lerpRound(p[2], q[2] - p[2], j, m),
                        int32_t(std::clamp<int64_t>(texel, INT32_MIN, INT32_MAX)));
            }
          }

          // Renumber the voxels taken from the top so that they follow the
          // ones taken from below.
          for (int32_t number = walk.down; number < kVoxelNumbers; ++number) {
            // Each high voxel is copied to the next low number and its grid cell is repointed, so
            // the cell's voxels form one run from voxelCount + 1 to up.
            const int32_t target = ++walk.up;
            const Voxel v = r.voxels[number];
            r.voxels[target] = v;
            r.grid[v.depth + side * v.column + side * side * v.row] = int16_t(target);
          }
          // A cell that filled no new grid cells adds no group, and its group index is reused by
          // the next cell.
          if (walk.up > r.voxelCount) {
            SurfaceGroup& g = r.groups[++r.groupCount];
            g.shade = shade;
            cellNormal(v00, v01, v10, v11, g.normal);
            g.firstVoxel = r.voxelCount + 1;
            g.lastVoxel = walk.up;
            r.voxelCount = walk.up;
          }
        }
      }
    }
  }
}
