#pragma once
// The magnifier patterns of our data set, "data/sys/hrm.000".
//
// A pattern is a 7 x 7 mask of neighbours that must share the centre pixel's
// colour, and four points (E0, E1, F0, F1) of a sweep: a segment from E to F
// is painted while E travels from E0 toward E1 and F from F0 toward F1. The
// points are in local units: six per source pixel, the centre pixel's block
// covering cells 21 ... 26 in both directions.
//
// What the passes do with them:
//  - 100 (first, every pixel): the pixel's own 6 x 6 block.
//  - 0 ... 3 (both modes): where three pixels meeting at a corner share a
//    colour and the fourth does not, a small triangle of that colour fills
//    the fourth pixel's corner: stair-steps of diagonal edges are rounded off
//    from both sides.
//  - 4 ... 7 (both modes): two diagonal neighbours of one colour are joined
//    across their shared corner by triangles in the two pixels beside it,
//    leaving the corner cells themselves alone, so that a one-pixel diagonal
//    line stays joined even when the background is joined across the same
//    corner.
//  - 8 ... 15 (exact mode): the longer, flatter triangles of edges that rise
//    one pixel every two.
//  - 99 (last, both modes): every pixel's block is painted again but for the
//    three cells at each corner, so the triangles above reach at most those
//    corner cells into a pixel of another colour: no pixel, however thin the
//    line it belongs to, is eaten by its neighbours. (Black never matches in
//    tolerant mode, so there the triangles keep their full size over black.)
// All other patterns have a clear centre cell and never match.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace patterns {

inline constexpr int kCount = 101;

struct Pattern {
  int32_t points[4][2];  // E0, E1, F0, F1 as (x, y)
  uint8_t mask[7][7];    // [row][col], centre at [3][3]
};

struct Offset {
  int dx, dy;
};

inline Pattern makePattern(const int32_t (&p)[8], std::initializer_list<Offset> same) {
  Pattern pat{};
  for (int j = 0; j < 4; ++j) {
    pat.points[j][0] = p[2 * j];
    pat.points[j][1] = p[2 * j + 1];
  }
  pat.mask[3][3] = 1;
  for (const Offset& o : same) pat.mask[3 + o.dy][3 + o.dx] = 1;
  return pat;
}

// Mirrors and transposes the mask offsets of the flat-edge triangle; the
// variant number's bit 2 swaps x and y, bit 0 mirrors x, bit 1 mirrors y
// (the same order the sweep points below were fitted in).
inline Offset transform(Offset o, int variant) {
  if (variant & 4) o = Offset{o.dy, o.dx};
  if (variant & 1) o.dx = -o.dx;
  if (variant & 2) o.dy = -o.dy;
  return o;
}

inline void buildPatterns(Pattern (&table)[kCount]) {
  std::memset(table, 0, sizeof table);

  // The pixel's own block.
  table[100] = makePattern({21, 20, 27, 19, 21, 27, 27, 26}, {});

  // Corner triangles, three pixels of one colour around the corner.
  table[0] = makePattern({26, 27, 30, 25, 26, 27, 28, 30}, {{1, 0}, {0, 1}});    // bottom right
  table[1] = makePattern({17, 27, 21, 31, 17, 27, 21, 25}, {{-1, 0}, {0, 1}});   // bottom left
  table[2] = makePattern({26, 18, 31, 21, 26, 18, 25, 21}, {{1, 0}, {0, -1}});   // top right
  table[3] = makePattern({17, 20, 21, 16, 17, 20, 21, 22}, {{-1, 0}, {0, -1}});  // top left

  // Joins of diagonal neighbours: the pixel beside the corner on the right
  // (or left) and the one below.
  table[4] = makePattern({26, 24, 31, 27, 26, 24, 28, 27}, {{1, 1}});
  table[5] = makePattern({23, 27, 28, 30, 23, 27, 26, 29}, {{1, 1}});
  table[6] = makePattern({17, 26, 22, 23, 17, 26, 20, 24}, {{-1, 1}});
  table[7] = makePattern({20, 28, 24, 25, 20, 28, 22, 30}, {{-1, 1}});

  // Edges rising one pixel in two: the triangle spans the pixel above the
  // centre, toward the neighbour that is one step up on the right.
  static const int32_t kFlat[8][8] = {
      {21, 20, 27, 16, 24, 20, 27, 19}, {20, 18, 27, 21, 20, 18, 19, 21},
      {21, 27, 27, 25, 24, 27, 27, 30}, {20, 27, 19, 30, 25, 27, 23, 26},
      {18, 26, 21, 20, 19, 26, 21, 28}, {26, 22, 25, 27, 28, 22, 31, 27},
      {18, 20, 21, 19, 18, 20, 21, 27}, {26, 21, 28, 27, 29, 21, 26, 26},
  };
  for (int v = 0; v < 8; ++v) {
    table[8 + v] = makePattern(kFlat[v], {transform({1, 0}, v), transform({1, -1}, v),
                                          transform({-1, 0}, v)});
  }

  // The pixel's block but for three cells at each corner, last.
  table[99] = makePattern({20, 23, 24, 19, 24, 26, 27, 23}, {});
}

// The file's text: the 808 point coordinates (pattern by pattern, each point
// x then y), then the 4,949 mask cells (pattern by pattern, row by row).
inline std::string patternsText(const Pattern (&table)[kCount]) {
  std::string out;
  out.reserve(16384);
  for (int k = 0; k < kCount; ++k) {
    for (int j = 0; j < 4; ++j) {
      out += std::to_string(table[k].points[j][0]);
      out += ' ';
      out += std::to_string(table[k].points[j][1]);
      out += j == 3 ? '\n' : ' ';
    }
  }
  for (int k = 0; k < kCount; ++k) {
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 7; ++col) {
        out += table[k].mask[row][col] ? '1' : '0';
        out += col == 6 ? '\n' : ' ';
      }
    }
  }
  return out;
}

inline std::string patternsText() {
  static Pattern table[kCount];
  buildPatterns(table);
  return patternsText(table);
}

}  // namespace patterns
