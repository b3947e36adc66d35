// Light pass, lit channels, depth order, splatting, filtering, glow and the
// output into the frame: the second half of renderToFrame.
#include <algorithm>
#include <cstring>

#include "display/frame_buffer.h"
#include "render3d/voxel_renderer.h"
#include "render3d/world3d.h"

namespace {

inline int32_t absv(int32_t v) { return v < 0 ? -v : v; }
inline int64_t absl(int64_t v) { return v < 0 ? -v : v; }

// Reach of each shade mode 1 ... 10 (mode 0 has none).
constexpr int32_t kReach[11] = {0, 150, 110, 90, 70, 55, 13, 11, 8, 6, 1};
// The most light a voxel can hold.
constexpr int32_t kMaxLight = 28000;

// Direction scaled so that the absolute values of its parts add up to 2000;
// (0, 0, 0) stays zero.
void unitL1(const int64_t* v, int32_t* out) {
  const int64_t s = absl(v[0]) + absl(v[1]) + absl(v[2]);
  for (int i = 0; i < 3; ++i) out[i] = s == 0 ? 0 : int32_t(v[i] * 2000 / s);
}

int32_t deviation(const int32_t* a, const int32_t* b) {
  return absv(a[0] - b[0]) + absv(a[1] - b[1]) + absv(a[2] - b[2]);
}

// Weight of a group's shade mode for a deviation, as an amount factor.
int64_t modeWeight(int32_t dev, int32_t mode) {
  const int64_t w = (int64_t(8000 - dev * (10 - mode)) * 65) >> 15;
  return w > 0 ? w : 0;
}

struct GroupLight {
  int32_t amount;     // 0: nothing to pass on
  int32_t colour[3];  // blue, green, red parts 0 ... 31
  int32_t travel[3];  // direction the light arrived in (row, column, depth)
  int32_t path;       // grid steps travelled so far
};

// Per-render scratch of the light pass, kept out of the renderer record.
struct LightScratch {
  GroupLight now[kGroupSlots];
  GroupLight next[kGroupSlots];
  int32_t centre[kGroupSlots][3];
  int32_t palette[kGroupSlots][3];  // mean palette parts of each group
};
LightScratch gLightScratch;

}  // namespace

// Visibility between two grid points: the cells between them are stepped
// along the major axis; n - 3 cells are looked at for a major length n. The
// first occupied cell whose voxel belongs to neither excluded group blocks.
static bool rayBlocked(const VoxelRenderer& r, const int32_t* a, const int32_t* b,
                       int32_t excluded1, int32_t excluded2) {
  const int32_t G = r.gridSize, side = G + 1;
  const int32_t d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const int32_t n = std::max({absv(d[0]), absv(d[1]), absv(d[2])});
  if (n < 4) return false;
  for (int32_t k = 2; k <= n - 2; ++k) {
    int32_t p[3];
    for (int i = 0; i < 3; ++i) {
      const int64_t num = int64_t(d[i]) * k * 2;
      p[i] = a[i] + int32_t(num >= 0 ? (num + n) / (2 * n) : -((-num + n) / (2 * n)));
    }
    if (p[0] < 0 || p[0] > G || p[1] < 0 || p[1] > G || p[2] < 0 || p[2] > G) continue;
    const int32_t cell = p[2] + side * p[1] + side * side * p[0];
    if (!r.occupied[cell]) continue;
    const int32_t g = r.voxels[r.grid[cell]].group;
    if (g != excluded1 && g != excluded2) return true;
  }
  return false;
}

// Mixes an arriving amount and colour into a voxel.
static void mixLight(VoxelRenderer& r, int32_t v, int32_t amount, const int32_t* colour) {
  int32_t I = r.lightAmount[v];
  int32_t L = amount;
  const int32_t big = std::max(L, I);
  if (big > 510) {
    const int32_t div = big / 511 + 1;
    I /= div;
    L /= div;
  }
  const uint16_t c = r.lightColour[v];
  int32_t old[3] = {(c >> 10) & 31, (c >> 5) & 31, c & 31};
  int32_t mixed[3];
  for (int i = 0; i < 3; ++i) {
    if (I == 0) {
      mixed[i] = colour[i];
    } else if (I + L > 0) {
      mixed[i] = (old[i] * I + colour[i] * L) / (I + L);
    } else {
      mixed[i] = old[i];
    }
    mixed[i] = std::clamp(mixed[i], 0, 31);
  }
  r.lightColour[v] = uint16_t(mixed[0] << 10 | mixed[1] << 5 | mixed[2]);
  r.lightAmount[v] = int32_t(std::min<int64_t>(int64_t(r.lightAmount[v]) + amount, kMaxLight));
}

// The light pass. Direct light reaches every voxel of an unmarked object
// that sees the light point. Bounced light then travels between surface
// groups (one per patch cell), each group passing what it received from its
// centre to the centres of the groups it faces: the direction passed on is the
// incoming one mirrored about the group's normal (toward the light for mode
// 10, bent for variant 1); directions are compared as vectors whose parts add
// up to 2000 in absolute value, and both groups' modes weight the amount.
// Every voxel of a receiving group mixes in what arrives.
void lightVoxels(VoxelRenderer& r) {
  LightScratch& s = gLightScratch;
  const int32_t G = r.gridSize;
  const int32_t count = r.voxelCount + 1;
  const int32_t groups = r.groupCount + 1;
  std::fill(r.lightColour, r.lightColour + count, uint16_t(0));
  std::fill(r.lightAmount, r.lightAmount + count, 0);
  if (count <= 0) return;

  const int32_t light[3] = {r.settings[kSetLightRow], r.settings[kSetLightColumn],
                            r.settings[kSetLightDepth]};
  const int32_t lightColour[3] = {std::clamp(r.settings[kSetLightBlue], 0, 31),
                                  std::clamp(r.settings[kSetLightGreen], 0, 31),
                                  std::clamp(r.settings[kSetLightRed], 0, 31)};
  const bool lightInside = light[0] >= 0 && light[0] <= G && light[1] >= 0 && light[1] <= G &&
                           light[2] >= 0 && light[2] <= G;
  const int32_t bound = r.settings[kSetBounce] + 1;
  // The group of the voxel sitting on the light point, if any, never blocks
  // its own light.
  int32_t lightGroup = -1;
  if (lightInside) {
    const int32_t side = G + 1;
    const int32_t cell = light[2] + side * light[1] + side * side * light[0];
    if (r.occupied[cell]) lightGroup = r.voxels[r.grid[cell]].group;
  }

  // Centres and mean colours of the groups.
  for (int32_t g = 0; g < groups; ++g) {
    const SurfaceGroup& grp = r.groups[g];
    int64_t sum[3] = {0, 0, 0}, pal[3] = {0, 0, 0};
    const int32_t n = grp.lastVoxel - grp.firstVoxel + 1;
    for (int32_t v = grp.firstVoxel; v <= grp.lastVoxel; ++v) {
      const Voxel& vx = r.voxels[v];
      sum[0] += vx.row;
      sum[1] += vx.column;
      sum[2] += vx.depth;
      pal[0] += r.paletteBlue[vx.palette];
      pal[1] += r.paletteGreen[vx.palette];
      pal[2] += r.paletteRed[vx.palette];
    }
    for (int i = 0; i < 3; ++i) {
      s.centre[g][i] = n > 0 ? int32_t(sum[i] / n) : 0;
      s.palette[g][i] = n > 0 ? int32_t(pal[i] / n) : 0;
    }
    s.now[g] = GroupLight{};
  }

  // First level: direct light on every voxel of an unmarked object. The
  // strength -2000 arrives as 4000. The light takes on the colour of the
  // surface it falls on, so that textures show.
  const int32_t strength = -(r.lightStrength * 190 + 100);
  const int32_t direct = -strength < 31 ? -130 * strength : 4000;
  for (int32_t g = 0; g < groups; ++g) {
    const SurfaceGroup& grp = r.groups[g];
    if ((grp.shade & 4096) == 0) continue;
    bool any = false;
    for (int32_t v = grp.firstVoxel; v <= grp.lastVoxel; ++v) {
      const Voxel& vx = r.voxels[v];
      const int32_t at[3] = {vx.row, vx.column, vx.depth};
      if (rayBlocked(r, at, light, g, lightGroup)) continue;
      const int32_t pal[3] = {r.paletteBlue[vx.palette], r.paletteGreen[vx.palette],
                              r.paletteRed[vx.palette]};
      int32_t colour[3];
      for (int i = 0; i < 3; ++i) colour[i] = std::min(31, (lightColour[i] * pal[i]) >> 5);
      mixLight(r, v, direct, colour);
      any = true;
    }
    if (!any) continue;
    GroupLight& gl = s.now[g];
    gl.amount = direct;
    std::copy(lightColour, lightColour + 3, gl.colour);
    const int64_t travel[3] = {int64_t(s.centre[g][0]) - light[0],
                               int64_t(s.centre[g][1]) - light[1],
                               int64_t(s.centre[g][2]) - light[2]};
    unitL1(travel, gl.travel);
    gl.path = int32_t(absl(travel[0]) + absl(travel[1]) + absl(travel[2]));
  }

  // Further levels: every group that received light passes it on to the
  // groups that face it.
  for (int32_t level = 1; level < bound; ++level) {
    for (int32_t g = 0; g < groups; ++g) s.next[g] = GroupLight{};
    bool passed = false;
    for (int32_t gx = 0; gx < groups; ++gx) {
      const GroupLight& from = s.now[gx];
      if (from.amount <= 0) continue;
      const SurfaceGroup& sx = r.groups[gx];
      const int32_t modeX = std::clamp(sx.shade & 255, 0, 10);
      const bool bent = (sx.shade & 256) != 0;
      int32_t colour[3];
      for (int i = 0; i < 3; ++i) colour[i] = std::min(31, (s.palette[gx][i] * from.colour[i]) >> 6);
      if (colour[0] == 0 && colour[1] == 0 && colour[2] == 0) continue;

      // Direction passed on.
      int32_t out[3];
      if (modeX == 10) {
        const int64_t toLight[3] = {int64_t(light[0]) - s.centre[gx][0],
                                    int64_t(light[1]) - s.centre[gx][1],
                                    int64_t(light[2]) - s.centre[gx][2]};
        unitL1(toLight, out);
      } else {
        const int64_t nrm[3] = {sx.normal[0], sx.normal[1], sx.normal[2]};
        const int64_t in[3] = {from.travel[0], from.travel[1], from.travel[2]};
        const int64_t nn = nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2];
        int64_t o[3] = {in[0], in[1], in[2]};
        if (nn > 0) {
          const int64_t dot = in[0] * nrm[0] + in[1] * nrm[1] + in[2] * nrm[2];
          for (int i = 0; i < 3; ++i) {
            const int64_t along = dot * nrm[i] / nn;
            if (bent) {
              // Bent: the part along the surface grows entering, shrinks leaving.
              const int64_t across = in[i] - along;
              o[i] = along + (level % 2 == 1 ? across * 13 / 8 : across * 5 / 8);
            } else {
              o[i] = in[i] - 2 * along;
            }
          }
        }
        unitL1(o, out);
      }

      for (int32_t gy = 0; gy < groups; ++gy) {
        if (gy == gx) continue;
        const int64_t step[3] = {int64_t(s.centre[gy][0]) - s.centre[gx][0],
                                 int64_t(s.centre[gy][1]) - s.centre[gx][1],
                                 int64_t(s.centre[gy][2]) - s.centre[gx][2]};
        const int32_t dist = int32_t(absl(step[0]) + absl(step[1]) + absl(step[2]));
        if (dist == 0) continue;
        int32_t dir[3];
        unitL1(step, dir);
        const int32_t devX = deviation(dir, out);
        if (devX >= 2001) continue;
        // The receiving group faces the passing one when its normal, turned
        // toward it, is close enough to the way back.
        const SurfaceGroup& sy = r.groups[gy];
        const int64_t ny[3] = {sy.normal[0], sy.normal[1], sy.normal[2]};
        const int64_t facing = -(ny[0] * step[0] + ny[1] * step[1] + ny[2] * step[2]);
        if (facing == 0) continue;
        int32_t back[3], normalY[3];
        const int64_t back64[3] = {-step[0], -step[1], -step[2]};
        unitL1(back64, back);
        unitL1(ny, normalY);
        if (facing < 0) {
          for (int i = 0; i < 3; ++i) normalY[i] = -normalY[i];
        }
        const int32_t devY = deviation(back, normalY);
        if (devY >= 2001) continue;
        const int32_t modeY = std::clamp(sy.shade & 255, 0, 10);
        int64_t L = (int64_t(from.amount) * modeWeight(devX, modeX) * 390) >> 13;
        L = (L * modeWeight(devY, modeY) * 390) >> 13;
        if (L <= 0) continue;
        const int32_t path = (modeX > 5 ? 0 : from.path) + dist;
        if (modeX >= 1) {
          if (path >= 169) continue;
          const int32_t reachSq = r.reachSquare[path];
          if (reachSq > kReach[modeX]) L = L * kReach[modeX] / reachSq;
          if (L <= 0) continue;
        }
        if (rayBlocked(r, s.centre[gx], s.centre[gy], gx, gy)) continue;
        const int32_t amount = int32_t(std::min<int64_t>(L, kMaxLight));
        for (int32_t v = sy.firstVoxel; v <= sy.lastVoxel; ++v) mixLight(r, v, amount, colour);
        GroupLight& to = s.next[gy];
        if (amount > to.amount) {
          to.amount = amount;
          std::copy(colour, colour + 3, to.colour);
          std::copy(dir, dir + 3, to.travel);
          to.path = path;
        }
        passed = true;
      }
    }
    if (!passed) break;
    std::copy(s.next, s.next + groups, s.now);
  }
}

namespace {

void litChannels(VoxelRenderer& r) {
  const int32_t count = r.voxelCount + 1;
  // A divisor below 1 would divide by zero: it is kept at 1 at least.
  const int32_t D = std::max(r.settings[kSetLightDivisor] * 10 / 8 + 2, 1);
  const int32_t add = r.settings[kSetLightAdd];
  for (int32_t v = 0; v < count; ++v) {
    const int32_t I = std::min(r.lightAmount[v], 1024);
    const uint16_t c = r.lightColour[v];
    const int32_t parts[3] = {(c >> 10) & 31, (c >> 5) & 31, c & 31};
    for (int i = 0; i < 3; ++i) r.channel[i][v] = std::clamp(parts[i] * I / D + add, 0, 65535);
  }
  const int bg = std::clamp(r.settings[kSetBackground], 0, 255);
  r.background[0] = r.paletteBlue[bg];
  r.background[1] = r.paletteGreen[bg];
  r.background[2] = r.paletteRed[bg];
}

// Stable counting sort by G - depth + 10: far voxels first.
void depthOrder(VoxelRenderer& r) {
  const int32_t G = r.gridSize;
  const int32_t count = r.voxelCount + 1;
  const int32_t keys = G + 21;
  std::fill(r.depthCounts, r.depthCounts + keys + 1, 0);
  for (int32_t v = 0; v < count; ++v) ++r.depthCounts[G - r.voxels[v].depth + 10 + 1];
  for (int32_t k = 1; k <= keys; ++k) r.depthCounts[k] += r.depthCounts[k - 1];
  for (int32_t v = 0; v < count; ++v) {
    r.order[r.depthCounts[G - r.voxels[v].depth + 10]++] = int16_t(v);
  }
}

void splat(VoxelRenderer& r) {
  const int32_t G = r.gridSize;
  const int32_t stride = 5 * G + 5;
  std::fill(r.samples.begin(), r.samples.begin() + stride * stride, kEmptyCell);
  const int32_t count = r.voxelCount + 1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t v = r.order[i];
    const Voxel& vx = r.voxels[v];
    const int32_t pb = samplePosition(vx.column);
    const int32_t w = samplePosition(vx.column + 1) - pb;
    const int32_t row0 = samplePosition(vx.row);
    // The last row and column of the grid would reach past the buffer.
    const int32_t row1 = std::min(samplePosition(vx.row + 1) + w - 2, stride - 1);
    const int32_t col1 = std::min(pb + w, stride - 1);
    for (int32_t y = row0; y <= row1; ++y) {
      int16_t* line = &r.samples[y * stride];
      for (int32_t x = pb; x <= col1; ++x) line[x] = int16_t(v);
    }
  }
}

}  // namespace

// Very bright cells spill into their neighbours, row by row. A glowing
// cell's radius and what each neighbour receives both come from its sums as
// they were before its own clamp to 1575: the brighter the cell, the wider and
// the stronger its glow. Cells brightened by an earlier glow take part as they
// stand.
void glowCells(int32_t* sums, int32_t n) {
  for (int32_t rr = 0; rr < n; ++rr) {
    for (int32_t cc = 0; cc < n; ++cc) {
      int32_t* cell = &sums[3 * (rr * n + cc)];
      const int32_t big = std::max({cell[0], cell[1], cell[2]});
      if (big <= 1575) continue;
      const int32_t R = big / 1575 + 2;
      const int32_t own[3] = {cell[0], cell[1], cell[2]};
      for (int i = 0; i < 3; ++i) cell[i] = std::min(cell[i], 1575);
      for (int32_t r2 = std::max(rr - R, 0); r2 <= std::min(rr + R, n - 1); ++r2) {
        for (int32_t c2 = std::max(cc - R, 0); c2 <= std::min(cc + R, n - 1); ++c2) {
          if (r2 == rr && c2 == cc) continue;
          int32_t* other = &sums[3 * (r2 * n + c2)];
          const int32_t div = (absv(r2 - rr) + absv(c2 - cc)) * R * 2 + 20;
          for (int i = 0; i < 3; ++i) {
            if (other[i] > 1574) continue;
            other[i] = std::clamp(other[i] + own[i] / div, 0, 1575);
          }
        }
      }
    }
  }
}

void renderToFrame(VoxelRenderer& r, World3D& world, int x, int y, int size) {
  r.gridSize = std::clamp(r.settings[kSetGrid], 25, kMaxGrid);
  const int32_t G = r.gridSize;
  size = std::clamp(size, 26, 60) & ~1;
  r.settings[kSetOutputSize] = size;
  if (world.paletteDirty != 0) rebuildPalette(r, world);
  const int32_t side = G + 1;
  const int32_t cells = side * side * side;
  std::fill(r.grid.begin(), r.grid.begin() + cells + 8, kEmptyCell);
  std::fill(r.occupied.begin(), r.occupied.begin() + cells + 8, uint8_t(0));

  voxelise(r, world);
  lightVoxels(r);
  litChannels(r);
  depthOrder(r);
  splat(r);

  // Output window: cells s ... e in both directions, kept inside the grid.
  int32_t s = (G - size + 1) / 2;
  int32_t e = G - s;
  s = std::max(s, 0);
  e = std::min(e, G);
  const int32_t n = e - s + 1;
  const int32_t stride = 5 * G + 5;
  const int32_t rowsPerBlock = std::min(5, 520 / stride + 1);
  int32_t* sums = r.sums.data();
  for (int32_t rr = 0; rr < n; ++rr) {
    for (int32_t cc = 0; cc < n; ++cc) {
      int32_t acc[3] = {0, 0, 0};
      for (int32_t k = 0; k < rowsPerBlock; ++k) {
        const int32_t sy = 5 * (s + rr) + k;
        if (sy >= stride) break;
        for (int32_t j = 0; j < 5; ++j) {
          const int32_t sx = 5 * (s + cc) + j;
          if (sx >= stride) break;
          const int16_t v = r.samples[sy * stride + sx];
          for (int i = 0; i < 3; ++i) acc[i] += v == kEmptyCell ? r.background[i] : r.channel[i][v];
        }
      }
      int32_t* cell = &sums[3 * (rr * n + cc)];
      std::copy(acc, acc + 3, cell);
    }
  }

  glowCells(sums, n);

  if (gFrameBuffer == nullptr) return;
  for (int32_t rr = 0; rr < n; ++rr) {
    const int32_t py = y + rr;
    if (py < 0 || py >= kFrameHeight) continue;
    for (int32_t cc = 0; cc < n; ++cc) {
      const int32_t px = x + cc;
      if (px < 0 || px >= kFrameWidth) continue;
      const int32_t* cell = &sums[3 * (rr * n + cc)];
      const uint32_t b = uint32_t(std::clamp(cell[0], 0, 1575) * 655) >> 12;
      const uint32_t g = uint32_t(std::clamp(cell[1], 0, 1575) * 655) >> 12;
      const uint32_t red = uint32_t(std::clamp(cell[2], 0, 1575) * 655) >> 12;
      if (b + g + red == 0) continue;
      gFrameBuffer[py * kFrameWidth + px] = b | g << 8 | red << 16 | 0xFF000000u;
    }
  }
}
