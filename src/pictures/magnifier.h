#pragma once
// The pattern magnifier: turns a w x h picture into a smoothed picture of
// (2w - 1) x 2h pixels. A table of 101 patterns (read once by loadB from
// "data/sys/hrm.000") says, for each pixel, which neighbours must share its
// colour; where a pattern matches, a small polygon of the pixel's colour is
// swept into a work grid of six times the resolution, and the grid is then
// averaged 3 x 3 into the output.
//
// One magnifier exists (gMagnifier). Its work grid is allocated once and
// reused; a call allocates at most its output block. Not thread-safe (the
// engine has one thread).
#include <cstddef>
#include <cstdint>

inline constexpr int kMagnifierPatterns = 101;     // patterns 0 ... 100
inline constexpr int kMagnifierMaskSide = 7;       // 7 x 7 neighbourhood
// Work grid capacity in bytes; pictures whose grid would not fit are refused.
inline constexpr int64_t kMagnifierGridBytes = 44467488;

// Modes of magnify().
inline constexpr int kMagnifyExact = -1;       // exact matching, new output block
inline constexpr int kMagnifyTolerant = 0;     // tolerant matching, new output block
inline constexpr int kMagnifyExactInto = -2;   // exact matching into the caller's block

struct Magnifier {
  // Pattern k: points (X[j][k], Y[j][k]), j = 0..3, in local units (six per
  // pixel, origin 21 units left of and above the centre pixel's origin).
  int32_t X[4][kMagnifierPatterns] = {};
  int32_t Y[4][kMagnifierPatterns] = {};
  // mask[k][row][col] != 0: that neighbour must match the centre pixel.
  uint8_t mask[kMagnifierPatterns][kMagnifierMaskSide][kMagnifierMaskSide] = {};
  uint32_t* grid = nullptr;     // the work grid, allocated once
  int64_t gridCells = 0;        // its capacity in 32-bit cells
};

extern Magnifier gMagnifier;

// Reads the pattern file (whitespace-separated whole numbers: the 808 point
// coordinates, then the 4,949 mask cells) and then allocates the work grid
// if that has not happened yet. Missing or unreadable numbers leave zero
// points and clear mask cells, so such patterns never match. Logs
// "loadB start. trying read system file: <path>" and "loadB fin".
// Returns the number of values read (5757 for a complete file).
int loadB(Magnifier& m, const char* path);

// Same as loadB but from text already in memory (for tests and fuzzing).
int loadPatternsFromText(Magnifier& m, const char* text, size_t length);

// Allocates the work grid once (loadB calls it). False if memory is short.
bool allocateMagnifierGrid(Magnifier& m);

// Number of 32-bit pixels an output block must hold for a w x h source:
// 4 (w + 1)(h + 1) + 3 (the block size of the modes that allocate, rounded
// up to whole pixels); 0 when the picture is refused (w or h below 1, or the
// work grid too small).
int64_t magnifyBlockPixels(int w, int h);

// True when a w x h picture fits the work grid (the capacity check).
bool magnifyFits(int w, int h);

// magnify(mode, w, h, source, output):
//  mode -1 (exact) and 0 (tolerant): allocates a new block of
//    magnifyBlockPixels(w, h) pixels with std::malloc (the caller owns it and
//    releases it with std::free) and stores it in *output.
//  mode -2: exact matching into the block *output already points to, which
//    must hold at least outputCapacity pixels (at least magnifyBlockPixels);
//    nothing is allocated.
// The result is (2w - 1) x 2h pixels, row stride 2w - 1, in the source's byte
// order (the magnifier treats a pixel as four bytes, alpha in the top one;
// the first two output rows get alpha 0). Source row stride is w.
// Returns true when the output was written. On refusal (picture too large
// for the grid, w or h below 1, null source, unknown mode, a -2 block that is
// missing or too small, no work grid) nothing is written and *output is
// unchanged.
bool magnify(Magnifier& m, int mode, int w, int h, const uint32_t* source,
             uint32_t** output, int64_t outputCapacity = 0);

// Same work into a block the caller provides (capacity in pixels), with
// exact (true) or tolerant (false) matching. Used by the bank, whose
// twice-size pictures live in blocks it owns.
bool magnifyInto(Magnifier& m, bool exact, int w, int h, const uint32_t* source,
                 uint32_t* output, int64_t outputCapacity);
