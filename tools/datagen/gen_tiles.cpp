// The tile list "data/files2d.txt" and the 50 x 50 tile pictures it names.
// Solid tiles are blocks of dim rock with glowing rims, one colour family per
// stretch of the well; see-through decorations are light on black.
#include <cmath>
#include <cstdio>
#include <functional>

#include "gen_common.h"
#include "gen_own.h"

namespace {

using gen::Img;

struct Pal {
  int r, g, b;  // the rim colour; the body is a dim version of it
};

// Scales each channel of the rim colour by num/den with integer division, so the fraction is
// rounded down. For example, scale(kFloor, 1, 4) gives (15, 50, 55), and scale(p, 1, 1) is the rim
// colour itself.
uint32_t scale(const Pal& p, int num, int den) { return gen::rgb(p.r * num / den, p.g * num / den, p.b * num / den); }

// A block of rock: dim textured body, bright rim, darker seam around it.
Img rockTile(const Pal& p, uint32_t seed, bool ledge, int rimWidth = 1) {
  Img im = gen::makeImg(50, 50);
  for (int y = 1; y < 49; ++y)
    for (int x = 1; x < 49; ++x) {
      // Each of the two noise layers is halved before they are added, so the sum stays in the same
      // range as one layer. A coarse layer at scale 9 is blended with a finer one at scale 4.
      int n = gen::valueNoise(seed, x, y, 9) / 2 + gen::valueNoise(seed + 7, x, y, 4) / 2;
      // Maps noise 0..255 onto brightness 28..78. For example, n = 255 gives 28 + 50 = 78.
      int v = 28 + n * 50 / 255;
      // The body is the rim colour times v/300, plus 3, so no channel is ever zero. For example,
      // kFloor blue 220 at v = 78 gives 220 * 78 / 300 + 3 = 60.
      gen::put(im, x, y, gen::rgb(p.r * v / 300 + 3, p.g * v / 300 + 3, p.b * v / 300 + 3));
    }
  // a fine crack running in from the rim, and glinting mineral specks
  gen::Noise n(seed);
  {
    // Side 0 or 1 starts the crack on the left or right edge (x 2 or 47) at a random height. Side
    // 2 starts it on row 2, and any larger value starts it on row 47.
    int side = n.range(0, 3);
    int x = side == 0 ? 2 : side == 1 ? 47 : n.range(10, 39);
    int y = side >= 2 ? (side == 2 ? 2 : 47) : n.range(10, 39);
    // The crack bends at a point within 8 pixels of the centre, then runs up to 10 pixels further.
    // The outer part is drawn at 1/4 strength and the inner part at 1/6, so it fades inward.
    int mx = 25 + n.range(-8, 8), my = 25 + n.range(-8, 8);
    int ex = mx + n.range(-10, 10), ey = my + n.range(-10, 10);
    gen::glowLine(im, x, y, mx, my, scale(p, 1, 4), 0);
    gen::glowLine(im, mx, my, ex, ey, scale(p, 1, 6), 0);
  }
  // The specks keep drawing from the same Noise stream as the crack. Adding or removing any
  // n.range call above shifts every later pick and changes every tile made from that seed.
  for (int k = 0; k < 5; ++k) {
    int x = n.range(6, 43), y = n.range(6, 43);
    gen::addLightW(im, x, y, scale(p, 1, 1), 200);
    gen::addLightW(im, x + 1, y, scale(p, 1, 1), 60);
    gen::addLightW(im, x, y + 1, scale(p, 1, 1), 60);
  }
  // rim
  for (int w = 0; w < rimWidth; ++w) {
    // Ring w of the rim gets its own strength. The top is 3/3, 2/3, then 1/3. The bottom is 2/4,
    // then 1/4 for every deeper ring. The left is always 2/3 and the right 1/2, so the block looks
    // lit from the upper left.
    uint32_t c = scale(p, 3 - w, 3);
    for (int i = 1 + w; i < 49 - w; ++i) {
      gen::put(im, i, 1 + w, c);
      gen::put(im, i, 48 - w, scale(p, 2 - w > 0 ? 2 - w : 1, 4));
      gen::put(im, 1 + w, i, scale(p, 2, 3));
      gen::put(im, 48 - w, i, scale(p, 1, 2));
    }
  }
  // The crest is painted after the rim, so rows 1 to 3 replace the rim's top rows. Row 1 adds 80
  // to each channel, which is brighter than the rim colour.
  if (ledge) {
    // a glowing crest with tufts on top
    for (int x = 1; x < 49; ++x) {
      gen::put(im, x, 1, gen::rgb(p.r + 80, p.g + 80, p.b + 80));
      gen::put(im, x, 2, scale(p, 1, 1));
      gen::put(im, x, 3, scale(p, 2, 3));
    }
    // Tufts hang at x = 3, 8, ..., 43, which makes nine of them. Their lengths come from the same
    // noise stream, after the specks.
    for (int x = 3; x < 48; x += 5) {
      int h = 2 + static_cast<int>(n.range(0, 3));
      gen::glowLine(im, x, 4, x + 1, 4 + h, scale(p, 3, 4), 0);
    }
  }
  return im;
}

Img glassTile(const Pal& p, bool ledge) {
  Img im = gen::makeImg(50, 50);
  // A ledge piece fills only rows 1 to 21, and bottom is exclusive. A full piece fills rows 1 to
  // 48.
  int top = 1, bottom = ledge ? 22 : 49;
  for (int y = top; y < bottom; ++y)
    for (int x = 1; x < 49; ++x) gen::put(im, x, y, scale(p, 1, 6));
  // Draws diagonal streaks 14 pixels apart, with k running -50, -36, ..., 48 for eight streaks.
  // Each streak leans right by half the band's height: 24 pixels for a full piece, 10 for a ledge.
  // Starts left of column 0 let streaks enter from the side.
  for (int k = -50; k < 50; k += 14)
    gen::glowLine(im, 21 + k, top + 2, 21 + k + (bottom - top) / 2, bottom - 2, scale(p, 1, 2), 0);
  // Every pixel outside the band [top, bottom) is then set to 0xFF000000. This covers row 0 and,
  // for a ledge, rows 22 to 49, so no earlier drawing survives there.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      if (y >= bottom || y < top) gen::put(im, x, y, 0xFF000000u);
  for (int i = 1; i < 49; ++i) {
    gen::put(im, i, top, gen::rgb(p.r + 60, p.g + 60, p.b + 60));
    gen::put(im, i, bottom - 1, scale(p, 1, 2));
  }
  for (int y = top; y < bottom; ++y) {
    gen::put(im, 1, y, scale(p, 3, 4));
    gen::put(im, 48, y, scale(p, 1, 2));
  }
  return im;
}

Img runeTile(const Pal& p, bool cross) {
  // The stone uses the rune colour at half strength with the fixed seed 919. Every rune tile
  // therefore has the same cracks and specks and differs only in colour. For example, {90, 170,
  // 255} becomes {45, 85, 127}.
  Img im = rockTile(Pal{p.r / 2, p.g / 2, p.b / 2}, 919, false);
  gen::glowRing(im, 25, 25, 13, scale(p, 1, 1), 2);
  // A cross tile gets an X between (15, 15) and (35, 35). Otherwise it gets a vertical bar with a
  // crossbar at row 22.
  if (cross) {
    gen::glowLine(im, 15, 15, 35, 35, scale(p, 1, 1), 1);
    gen::glowLine(im, 35, 15, 15, 35, scale(p, 1, 1), 1);
  } else {
    gen::glowLine(im, 25, 10, 25, 40, scale(p, 1, 1), 1);
    gen::glowLine(im, 14, 22, 36, 22, scale(p, 1, 1), 1);
  }
  gen::glowDot(im, 25, 25, 4, gen::rgb(255, 255, 255));
  return im;
}

Img crystalTile(const Pal& p, bool onRock) {
  // On rock, the backing is half-strength rock with the fixed seed 313. Otherwise the shards stand
  // on an empty picture.
  Img im = onRock ? rockTile(Pal{p.r / 2, p.g / 2, p.b / 2}, 313, false) : gen::makeImg(50, 50);
  // Each shard is {base x, base y, tip x, tip y}. All four rise from row 44.
  const int shards[][4] = {{25, 44, 20, 8}, {17, 44, 9, 18}, {33, 44, 42, 16}, {25, 44, 30, 12}};
  for (auto& s : shards) {
    gen::glowLine(im, s[0], s[1], s[2], s[3], gen::rgb(p.r + 60, p.g + 60, p.b + 60), 2);
    // A second, dimmer line offset by a pixel or two gives each shard a shaded facet.
    gen::glowLine(im, s[0] + 2, s[1], s[2] + 1, s[3] + 2, scale(p, 2, 3), 0);
  }
  gen::glowDot(im, 25, 40, 6, scale(p, 1, 1));
  return im;
}

Img lampTile(const Pal& p) {
  Img im = rockTile(p, 515, false, 2);
  for (int cx : {14, 36}) {
    gen::glowDot(im, cx, 25, 9, scale(p, 1, 1));
    // After the glow, a disc of radius 5 (distance squared ≤ 25) around each lamp centre is
    // overwritten in near-white. This keeps the lamp cores flat and bright.
    for (int y = 20; y <= 30; ++y)
      for (int x = cx - 5; x <= cx + 5; ++x)
        if ((x - cx) * (x - cx) + (y - 25) * (y - 25) <= 25) gen::put(im, x, y, gen::rgb(250, 245, 220));
  }
  return im;
}

Img borderTile(int variant) {
  // Uses its own fixed palette rather than kSteel. The seed 700 + variant gives each variant its
  // own cracks.
  Pal steel{130, 110, 200};
  Img im = rockTile(steel, 700 + variant, false, 3);
  // The loops visit only 7 and 43 on each axis, which places one stud in each of the four corners.
  for (int y = 7; y <= 43; y += 36)
    for (int x = 7; x <= 43; x += 36) gen::glowDot(im, x, y, 3, gen::rgb(220, 200, 255));
  // Variant 1 adds a horizontal bar and variant 2 a vertical one. Variant 0 stays plain.
  if (variant == 1) gen::glowLine(im, 8, 25, 42, 25, scale(steel, 2, 3), 1);
  if (variant == 2) gen::glowLine(im, 25, 8, 25, 42, scale(steel, 2, 3), 1);
  return im;
}

Img vinesTile(const Pal& p, uint32_t seed) {
  Img im = gen::makeImg(50, 50);
  gen::Noise n(seed);
  for (int v = 0; v < 3; ++v) {
    // Starts three strands near x = 8, 24 and 40, each nudged up to 3 pixels from that.
    int x = 8 + v * 16 + n.range(-3, 3), y = 0;
    while (y < 50) {
      // Each step goes down 5 to 9 rows and sideways by up to 3 pixels. The loop stops once y
      // reaches 50, so the last segment can end below the picture.
      int nx = x + n.range(-3, 3), ny = y + n.range(5, 9);
      gen::glowLine(im, x, y, nx, ny, scale(p, 2, 3), 1);
      if (n.range(0, 2) == 0) gen::glowDot(im, nx + 2, ny, 2, gen::rgb(p.r + 50, p.g + 50, p.b + 50));
      x = nx;
      y = ny;
    }
  }
  return im;
}

Img chainTile(const Pal& p) {
  Img im = gen::makeImg(50, 50);
  for (int y = 2; y < 50; y += 12) {
    // Links start at y = 2, 14, 26 and 38. y / 12 gives 0, 1, 2, 3, so side is true for the first
    // and third links and false for the other two.
    bool side = (y / 12) % 2 == 0;
    for (int yy = 0; yy < 10; ++yy)
      for (int xx = -4; xx <= 4; ++xx) {
        // Halving xx (integer division) squeezes the ring test. With side true, xx = 4 and yy = 5
        // give d = 25, which is drawn. Halved links pass only near their top and bottom rows, so
        // they come out as short bars, like a link seen edge-on.
        int dx = side ? xx : xx / 2;
        int d = dx * dx * 25 / 16 + (yy - 5) * (yy - 5);
        if (d >= 16 && d <= 26) gen::put(im, 25 + xx, y + yy, scale(p, 1, 1));
      }
  }
  return im;
}

Img bubblesTile(const Pal& p, uint32_t seed) {
  Img im = gen::makeImg(50, 50);
  gen::Noise n(seed);
  // Draws six rings with centres between 6 and 43 and radii 2 to 6, using the tile's own seed.
  for (int i = 0; i < 6; ++i) gen::glowRing(im, n.range(6, 43), n.range(6, 43), n.range(2, 6), scale(p, 1, 1), 1);
  return im;
}

Img saveStone() {
  Img im = gen::makeImg(50, 50);
  gen::glowDot(im, 25, 30, 24, gen::rgb(40, 120, 60));
  for (int y = 18; y < 48; ++y)
    for (int x = 12; x < 38; ++x) {
      // The x distance is weighted by 4/3, so the stone is narrower than it is tall. Green rises
      // toward the centre: d = 0 gives 90 + 80 = 170.
      int d = (x - 25) * (x - 25) * 4 / 3 + (y - 33) * (y - 33);
      if (d < 160) gen::put(im, x, y, gen::rgb(30, 90 + (160 - d) / 2, 60));
    }
  gen::glowRing(im, 25, 33, 11, gen::rgb(150, 255, 180), 2);
  // A pale core of radius 5 around (25, 33) is painted over the ring's inside.
  for (int y = 28; y <= 38; ++y)
    for (int x = 20; x <= 30; ++x)
      if ((x - 25) * (x - 25) + (y - 33) * (y - 33) <= 25) gen::put(im, x, y, gen::rgb(230, 255, 235));
  // Adds a column of green light in rows 4 to 15 above the stone.
  for (int y = 4; y < 16; ++y) gen::addLight(im, 25, y, 60, 160, 90);
  return im;
}

Img exitGate() {
  Img im = gen::makeImg(50, 50);
  // an arch of light with rays rising through it
  for (int a = 0; a <= 180; a += 2) {
    double r = a * M_PI / 180.0;
    int x = 25 + static_cast<int>(std::lround(20 * std::cos(r)));
    int y = 26 - static_cast<int>(std::lround(20 * std::sin(r)));
    gen::glowDot(im, x, y, 3, gen::rgb(255, 200, 80));
  }
  // The legs sit at x = 5 and 45, the arch's ends at 25 ± 20, and run down to the bottom row.
  gen::glowLine(im, 5, 26, 5, 49, gen::rgb(255, 200, 80), 2);
  gen::glowLine(im, 45, 26, 45, 49, gen::rgb(255, 200, 80), 2);
  // Rays rise at x = 12, 18, ..., 36 to row 14 + x % 4, which alternates between 14 and 16.
  for (int x = 12; x <= 38; x += 6) gen::glowLine(im, x, 46, x, 14 + (x % 4), gen::rgb(120, 90, 30), 1);
  gen::glowDot(im, 25, 22, 6, gen::rgb(255, 240, 200));
  return im;
}

Img arrivalMark() {
  Img im = gen::makeImg(50, 50);
  for (int y = 40; y < 50; ++y)
    for (int x = 2; x < 48; ++x) {
      // Dividing the x offset by 8 and tripling the y offset flattens the glow into a wide pool
      // centred at (25, 46). At the centre, d = 0 adds (90, 180, 200), and the light weakens until
      // d reaches 70.
      int d = (x - 25) * (x - 25) / 8 + (y - 46) * (y - 46) * 3;
      if (d < 70) gen::addLight(im, x, y, 20 + (70 - d), 40 + (70 - d) * 2, 60 + (70 - d) * 2);
    }
  // Three chevrons at y = 8, 18 and 28, each pointing down to (25, y + 7).
  for (int k = 0; k < 3; ++k) {
    int y = 8 + k * 10;
    gen::glowLine(im, 17, y, 25, y + 7, gen::rgb(120, 200, 255), 1);
    gen::glowLine(im, 33, y, 25, y + 7, gen::rgb(120, 200, 255), 1);
  }
  return im;
}

Img ventTile(bool join) {
  // A join gets a cool palette with seed 808. Otherwise the vent gets a hot palette with seed 809.
  Img im = rockTile(join ? Pal{80, 160, 200} : Pal{200, 70, 30}, join ? 808 : 809, false);
  uint32_t hot = join ? gen::rgb(160, 240, 255) : gen::rgb(255, 150, 40);
  // The three segments form one zigzag crack from (10, 48) up to (38, 12).
  gen::glowLine(im, 10, 48, 20, 30, hot, 2);
  gen::glowLine(im, 20, 30, 27, 36, hot, 2);
  gen::glowLine(im, 27, 36, 38, 12, hot, 2);
  gen::glowDot(im, 25, 34, 8, join ? gen::rgb(60, 140, 160) : gen::rgb(160, 60, 10));
  return im;
}

Img mushroomDeco(const Pal& p) {
  Img im = gen::makeImg(50, 50);
  // Each cap is {centre x, centre y, radius}.
  const int caps[][3] = {{14, 30, 9}, {34, 22, 12}};
  for (auto& c : caps) {
    gen::glowLine(im, c[0], c[1], c[0], 49, scale(p, 1, 2), 1);
    for (int y = c[1] - c[2] / 2; y <= c[1]; ++y)
      for (int x = c[0] - c[2]; x <= c[0] + c[2]; ++x) {
        // Weighting dy by 4 makes the cap half as tall as it is wide. Only its upper half is
        // scanned, from row c[1] - c[2]/2 down to c[1].
        int d = (x - c[0]) * (x - c[0]) + 4 * (y - c[1]) * (y - c[1]);
        // Pixels where d exceeds r² - 3r form the bright rim, and the rest are filled at 1/3. For
        // r = 9, that means d from 55 to 81.
        if (d <= c[2] * c[2]) gen::put(im, x, y, d > c[2] * c[2] - 3 * c[2] ? scale(p, 1, 1) : scale(p, 1, 3));
      }
    gen::glowDot(im, c[0] - 2, c[1] - 2, 2, gen::rgb(255, 255, 255));
  }
  return im;
}

Img stalactites(const Pal& p) {
  Img im = gen::makeImg(50, 50);
  // Each entry is {centre x, length}. The stalactites hang from row 0.
  const int s[][2] = {{6, 30}, {17, 44}, {29, 22}, {41, 36}};
  for (auto& t : s)
    for (int y = 0; y < t[1]; ++y) {
      // The half-width narrows from 5 at the top to 1 on the last row. For a length of 30 at y =
      // 29, 145 / 30 = 4, which leaves 1.
      int half = 5 - y * 5 / t[1];
      for (int x = t[0] - half; x <= t[0] + half; ++x) gen::put(im, x, y, x == t[0] - half || x == t[0] + half ? scale(p, 1, 1) : scale(p, 1, 5));
    }
  return im;
}

Img torchDeco() {
  Img im = gen::makeImg(50, 50);
  gen::glowLine(im, 25, 49, 25, 26, gen::rgb(120, 90, 60), 1);
  // Lays a broad orange glow first. The flame's core ellipse below overwrites its middle.
  gen::glowDot(im, 25, 18, 12, gen::rgb(200, 120, 30));
  for (int y = 8; y <= 30; ++y)
    for (int x = 17; x <= 33; ++x)
      if (2 * (x - 25) * (x - 25) + (y - 19) * (y - 19) <= 100) gen::put(im, x, y, gen::rgb(255, 240, 200));
  return im;
}

Img waterTile() {
  Img im = gen::makeImg(50, 50);
  for (int y = 10; y < 50; ++y)
    for (int x = 0; x < 50; ++x) gen::put(im, x, y, gen::rgb(5, 30 + y / 2, 60 + y));
  for (int x = 0; x < 50; ++x) {
    // The surface wave has an amplitude of 2 and a period of 25 pixels, so two waves cross the
    // tile. It is drawn after the fill, so it covers those pixels.
    int y = 10 + static_cast<int>(std::lround(2 * std::sin(x * 2 * M_PI / 25)));
    gen::put(im, x, y, gen::rgb(150, 230, 255));
    gen::put(im, x, y + 1, gen::rgb(60, 140, 200));
  }
  return im;
}

Img plankTile(const Pal& p) {
  Img im = gen::makeImg(50, 50);
  // The plank covers rows 2 to 13, with a bright edge only on row 2.
  for (int y = 2; y < 14; ++y)
    for (int x = 0; x < 50; ++x) gen::put(im, x, y, y == 2 ? scale(p, 1, 1) : scale(p, 1, 4));
  // Nails at x = 6, 18, 30 and 42.
  for (int x = 6; x < 50; x += 12) gen::glowDot(im, x, 8, 2, scale(p, 1, 1));
  return im;
}

Img pillarTile(const Pal& p) {
  Img im = gen::makeImg(50, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 12; x < 38; ++x) gen::put(im, x, y, x == 12 || x == 37 ? scale(p, 1, 1) : scale(p, 1 + (x % 6 == 0), 5));
  return im;
}

Img starGate() {
  Img im = gen::makeImg(50, 50);
  for (int k = 0; k < 8; ++k) {
    double a = k * M_PI / 4;
    // Eight rays 45 degrees apart, each 20 long. static_cast truncates the end points toward zero.
    gen::glowLine(im, 25, 25, 25 + static_cast<int>(20 * std::cos(a)), 25 + static_cast<int>(20 * std::sin(a)), gen::rgb(200, 180, 255), 1);
  }
  gen::glowDot(im, 25, 25, 7, gen::rgb(255, 255, 255));
  return im;
}

Img sporeCloud() {
  Img im = gen::makeImg(50, 50);
  // The fixed seed makes the spore pattern identical on every run.
  gen::Noise n(4242);
  for (int i = 0; i < 22; ++i) gen::glowDot(im, n.range(4, 45), n.range(4, 45), n.range(1, 3), gen::rgb(190, 120, 230));
  return im;
}

Img crownFlame() {
  Img im = gen::makeImg(50, 50);
  gen::glowDot(im, 25, 30, 20, gen::rgb(160, 120, 40));
  // Five tongues rise from row 45. Their tips are at row 10 for even k and row 18 for odd k, and
  // spread slightly wider than their bases.
  for (int k = 0; k < 5; ++k) gen::glowLine(im, 15 + k * 5, 45, 13 + k * 6, 10 + (k % 2) * 8, gen::rgb(255, 220, 120), 1);
  return im;
}

// One row of the tile table.
struct TileDef {
  // Tile number, in the range 1 to TileCount(). WriteTiles turns it into record number 19 +
  // number.
  int number;
  const char* file;  // under data/
  // WriteTiles copies these six fields, in this order, into the record's values[0..5]. Reordering
  // them changes the output columns.
  int solid, blended, tint, glow, kind, lights;
  // Called only while writing, to build that tile's picture.
  std::function<Img()> draw;
};

const Pal kFloor{60, 200, 220}, kFungus{120, 230, 90}, kGlass{170, 220, 255}, kSteel{120, 160, 230},
    kAqua{40, 190, 200}, kRoot{210, 160, 70}, kGarden{220, 100, 230}, kEmber{240, 90, 40}, kCrown{250, 220, 120};

// Rebuilt on every call. It holds numbers 1 to 54 and 99. Kind 1 to 4 marks the save stone, exit,
// arrival and the two vents.
std::vector<TileDef> tileTable() {
  return {
      // n  file              solid blend tint glow kind lights
      {1, "tl_floor1.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kFloor, 1, false); }},
      {2, "tl_floor2.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kFloor, 2, false); }},
      {3, "tl_border.kt1", 1, 0, 0, 0, 0, 0, [] { return borderTile(0); }},
      {4, "tl_floorl.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kFloor, 4, true); }},
      {5, "tl_fung1.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kFungus, 5, false); }},
      {6, "tl_fung2.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kFungus, 6, false); }},
      {7, "tl_fungl.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kFungus, 7, true); }},
      {8, "tl_glass1.kt1", 1, 1, 0, 0, 0, 0, [] { return glassTile(kGlass, false); }},
      {9, "tl_glassl.kt1", 1, 1, 0, 0, 0, 0, [] { return glassTile(kGlass, true); }},
      {10, "tl_runeb.kt1", 1, 0, 0, 1, 0, 0, [] { return runeTile(Pal{90, 170, 255}, false); }},
      {11, "tl_bordl.kt1", 1, 0, 0, 0, 0, 0, [] { return borderTile(1); }},
      {12, "tl_bords.kt1", 1, 0, 0, 0, 0, 0, [] { return borderTile(2); }},
      {13, "tl_cryst.kt1", 1, 0, 0, 1, 0, 0, [] { return crystalTile(kGlass, true); }},
      {14, "tl_lamp.kt1", 1, 0, 0, 0, 0, 1, [] { return lampTile(kSteel); }},
      {15, "tl_vines.kt1", 0, 1, 0, 0, 0, 0, [] { return vinesTile(kFungus, 15); }},
      {16, "tl_chain.kt1", 0, 1, 0, 0, 0, 0, [] { return chainTile(kSteel); }},
      {17, "tl_steel1.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kSteel, 17, false, 2); }},
      {18, "tl_steel2.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kSteel, 18, false, 2); }},
      {19, "tl_steell.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kSteel, 19, true, 2); }},
      {20, "tl_bubble.kt1", 0, 1, 0, 0, 0, 0, [] { return bubblesTile(kAqua, 20); }},
      {21, "tl_save.kt1", 0, 0, 0, 1, 1, 1, [] { return saveStone(); }},
      {22, "tl_exit.kt1", 0, 0, 0, 1, 2, 0, [] { return exitGate(); }},
      {23, "tl_arrive.kt1", 0, 1, 0, 0, 3, 0, [] { return arrivalMark(); }},
      {24, "tl_vent.kt1", 0, 0, 0, 1, 4, 0, [] { return ventTile(false); }},
      {25, "tl_aqua1.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kAqua, 25, false); }},
      {26, "tl_aqua2.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kAqua, 26, false); }},
      {27, "tl_aqual.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kAqua, 27, true); }},
      {28, "tl_root1.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kRoot, 28, false); }},
      {29, "tl_root2.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kRoot, 29, false); }},
      {30, "tl_rootl.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kRoot, 30, true); }},
      {31, "tl_gard1.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kGarden, 31, false); }},
      {32, "tl_gard2.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kGarden, 32, false); }},
      {33, "tl_gardl.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kGarden, 33, true); }},
      {34, "tl_ember1.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kEmber, 34, false); }},
      {35, "tl_ember2.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kEmber, 35, false); }},
      {36, "tl_emberl.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(kEmber, 36, true); }},
      {37, "tl_crown1.kt1", 1, 0, 4, 0, 0, 0, [] { return rockTile(kCrown, 37, false, 2); }},
      {38, "tl_crown2.kt1", 1, 0, 4, 0, 0, 0, [] { return rockTile(kCrown, 38, false, 2); }},
      {39, "tl_crownl.kt1", 1, 0, 4, 0, 0, 0, [] { return rockTile(kCrown, 39, true, 2); }},
      {40, "tl_mush.kt1", 0, 1, 0, 0, 0, 0, [] { return mushroomDeco(kGarden); }},
      {41, "tl_crystd.kt1", 0, 0, 0, 1, 0, 0, [] { return crystalTile(kAqua, false); }},
      {42, "tl_plate.kt1", 1, 0, 0, 0, 0, 0, [] { return rockTile(Pal{180, 180, 190}, 42, false, 3); }},
      {43, "tl_join.kt1", 0, 0, 0, 1, 4, 0, [] { return ventTile(true); }},
      {44, "tl_stalac.kt1", 0, 1, 0, 0, 0, 0, [] { return stalactites(kGlass); }},
      {45, "tl_torch.kt1", 0, 0, 0, 0, 0, 1, [] { return torchDeco(); }},
      {46, "tl_runer.kt1", 1, 0, 0, 1, 0, 0, [] { return runeTile(Pal{255, 90, 90}, true); }},
      {47, "tl_water.kt1", 0, 1, 0, 0, 0, 0, [] { return waterTile(); }},
      {48, "tl_plank.kt1", 1, 0, 0, 0, 0, 0, [] { return plankTile(kRoot); }},
      {49, "tl_tint1.kt1", 1, 0, 1, 0, 0, 0, [] { return rockTile(kFloor, 49, false); }},
      {50, "tl_tint3.kt1", 1, 0, 3, 0, 0, 0, [] { return rockTile(kGlass, 50, false); }},
      {51, "tl_pillar.kt1", 1, 0, 0, 0, 0, 0, [] { return pillarTile(kSteel); }},
      {52, "tl_roots.kt1", 0, 1, 0, 0, 0, 0, [] { return vinesTile(kRoot, 52); }},
      {53, "tl_spores.kt1", 0, 1, 0, 0, 0, 0, [] { return sporeCloud(); }},
      {54, "tl_star.kt1", 0, 1, 0, 1, 0, 0, [] { return starGate(); }},
      {99, "tl_flame.kt1", 0, 1, 0, 1, 0, 0, [] { return crownFlame(); }},
  };
}

}  // namespace

// The highest number in the table. WriteTiles makes one record for every number up to it.
int TileCount() { return 99; }

// Searches a freshly built table on each call. A number with no row, such as 55, gives false.
bool TileIsSolid(int tile) {
  for (const TileDef& t : tileTable())
    if (t.number == tile) return t.solid != 0;
  return false;
}

// A number with no row gives kind 0.
int TileKind(int tile) {
  for (const TileDef& t : tileTable())
    if (t.number == tile) return t.kind;
  return 0;
}

// The output is one header record numbered 0, then one record per tile numbered 20 to 118. The
// list file is written only after every picture has been written. The first failed write returns
// false and leaves the list unwritten.
bool WriteTiles(const std::string& outDir) {
  std::vector<gen::Record> recs;
  gen::Record head;
  head.number = 0;
  head.text1 = "tiles";
  // The header carries the tile count, 99, in its first value.
  head.values[0] = TileCount();
  recs.push_back(head);
  std::vector<TileDef> table = tileTable();
  // Tiles 55..98 are blanks the loader makes (the markers among them get
  // thumbnails) and keeps; their records name a black 50 x 50 picture that
  // is written like every other, so that each name in the list is a file.
  const std::string kBlank = "data/blank.kt1";
  // The blank picture is written before any tile. If that write fails, nothing else is written.
  if (!gen::writeKt1(gen::join(outDir, kBlank), gen::makeImg(50, 50))) return false;
  for (int i = 1; i <= TileCount(); ++i) {
    gen::Record r;
    // Tile 1 becomes record 20, and tile 99 becomes record 118.
    r.number = 19 + i;
    r.text1 = kBlank;
    // A number with no row keeps the blank name and the values of a fresh gen::Record. If a number
    // appeared twice, both pictures would be written and the later row's name and values would end
    // up in the record.
    for (const TileDef& t : table)
      if (t.number == i) {
        r.text1 = std::string("data/") + t.file;
        int v[6] = {t.solid, t.blended, t.tint, t.glow, t.kind, t.lights};
        for (int k = 0; k < 6; ++k) r.values[k] = v[k];
        // Each picture is drawn just before its own write.
        Img im = t.draw();
        if (!gen::writeKt1(gen::join(outDir, r.text1), im)) return false;
      }
    recs.push_back(r);
  }
  return gen::writeKeyed(gen::join(outDir, "data/files2d.txt"), recs);
}
