#pragma once
// The voxel renderer: turns the visible objects of World3D into a lit picture
// in the frame. Every render places the vertices in a cube of (G + 1)^3 grid
// cells, marks the cells each patch passes through as voxels, lights them with
// a small ray tracer on the grid, splats them back to front into a sample
// buffer five times finer than the grid, filters that down to one pixel per
// cell, lets very bright pixels glow and writes the non-black pixels into the
// frame. All work buffers are allocated once at start-up.
#include <cstdint>
#include <vector>

struct World3D;

// The 17 settings words.
enum RenderSetting : int {
  kSetBackground = 0,    // palette number of the background
  kSetLightDivisor = 1,  // lit channels are divided by (word * 10) / 8 + 2
  kSetLightAdd = 2,      // added to every lit channel
  kSetOutputSize = 3,
  kSetScaleMode = 5,     // -1: every depth layer at the fixed scale 900
  kSetWord6 = 6,
  kSetBounce = 7,        // bounce bound of the light pass minus 1
  kSetMarked = 8,        // marked object, -1 none
  kSetLightColumn = 9,
  kSetLightDepth = 10,
  kSetLightRow = 11,
  kSetLightBlue = 12,
  kSetLightGreen = 13,
  kSetLightRed = 14,
  kSetGrid = 15,         // grid size G, 25 ... 75
  kSetUnits = 16,        // model units per grid cell
};
inline constexpr int kRenderSettings = 17;

inline constexpr int kMaxGrid = 75;
inline constexpr int kGridSide = kMaxGrid + 1;
inline constexpr int kVoxelNumbers = 4000;  // numbers 0 ... 3999
inline constexpr int kMaxVoxelsBeforeSkip = 3998;
inline constexpr int kGroupSlots = 3000;
inline constexpr int kMaxGroupsBeforeSkip = 2998;
inline constexpr int kMaxPatchVertices = 226;
inline constexpr int kMaxLineCells = 80;
inline constexpr int kPaletteKeys = 4101;
inline constexpr int kPaletteTexels = 200000;
inline constexpr int16_t kEmptyCell = -13;
inline constexpr int kSampleSide = 5 * kMaxGrid + 5;

struct Voxel {
  int16_t row, depth, column;
  int16_t group;    // surface group, 0 ... 2999
  uint8_t palette;  // palette number
};

struct SurfaceGroup {
  int32_t shade;      // mode | 256 * variant, + 4096 when not the marked object
  int32_t normal[3];  // row, column, depth
  int32_t firstVoxel, lastVoxel;
};

struct VoxelRenderer {
  int32_t settings[kRenderSettings] = {};
  int32_t lightStrength = 10;

  // ColourPalette: channel parts 0 ... 30 by palette number, and the number of
  // each 12-bit key.
  int16_t paletteRed[256] = {}, paletteGreen[256] = {}, paletteBlue[256] = {};
  uint8_t keyNumber[kPaletteKeys] = {};
  std::vector<uint16_t> paletteKeys;    // collected keys
  std::vector<int32_t> paletteOrder;    // sorted positions
  int32_t keyCounts[4098] = {};

  // VoxelGrid and occupancy, (G + 1)^3 cells plus spare.
  int32_t gridSize = 60;
  std::vector<int16_t> grid;
  std::vector<uint8_t> occupied;

  Voxel voxels[kVoxelNumbers] = {};
  int32_t voxelCount = -1;  // last voxel number
  SurfaceGroup groups[kGroupSlots] = {};
  int32_t groupCount = -1;  // last group number

  // Transformed vertices of one patch: model row, column, depth and grid row,
  // column, depth.
  int32_t patchVertex[kMaxPatchVertices][6] = {};

  // Start-up tables.
  int32_t div2000[251] = {};      // 2000 / k
  int32_t div500[81] = {};        // 500 / k
  int32_t reachSquare[169] = {};  // 1.75 k^2

  // Light pass.
  uint16_t lightColour[kVoxelNumbers] = {};  // blue 10-14, green 5-9, red 0-4
  int32_t lightAmount[kVoxelNumbers] = {};
  int32_t channel[3][kVoxelNumbers] = {};    // lit blue, green, red
  int32_t background[3] = {};

  // Depth order (far to near).
  int16_t order[kVoxelNumbers] = {};
  int32_t depthCounts[kMaxGrid + 22] = {};

  std::vector<int16_t> samples;  // (5G + 5)^2
  std::vector<int32_t> sums;     // three per output cell
  bool started = false;
};

// The engine's renderer.
extern VoxelRenderer gVoxelRenderer;

// Start-up: work buffers and tables; settings for a 60-cell grid.
void startVoxelRenderer(VoxelRenderer& renderer);

// The settings words of one render.
void setRenderParams(VoxelRenderer& renderer, int arg1, int arg2, int arg3, int arg4, int arg5,
                     int arg6, int arg7, int arg8, int arg9, int arg10, int arg11);

// Renders every visible object with the picture's top-left corner at (x, y);
// size (26 ... 60, even) sets the output window.
void renderToFrame(VoxelRenderer& renderer, World3D& world, int x, int y, int size);

// ---------------------------------------------------------------- stages
// The stages of renderToFrame, open for tests and the benchmark.
void rebuildPalette(VoxelRenderer& renderer, World3D& world);
// Palette number of a texel of a texture slot, rows flipped.
int paletteNumberAt(const VoxelRenderer& renderer, const World3D& world, int slot, int32_t texel);
void voxelise(VoxelRenderer& renderer, const World3D& world);
void lightVoxels(VoxelRenderer& renderer);
// The glow over the n x n output cells, three sums (blue, green, red) each.
void glowCells(int32_t* sums, int32_t n);
// Sample position of a grid coordinate: (900 x 182) >> 15.
inline int32_t samplePosition(int32_t x) { return (900 * x * 182) >> 15; }
// Grid cell of a model coordinate: (value + h) / units with h = units * G / 2
// (h is 0 for depth).
int32_t gridCoordinate(int64_t value, int32_t units, int32_t grid, bool centred);
