// The full-screen pictures: loading screen, title, background, sky and the
// cut mask of the tiles. One look throughout: glowing light on black.
//
//  file          slot  role                                           size
//  load2.kt1     5     loading screen (text row 250..300 kept quiet)  800 x 600
//  gampic5.kt1   2     title (rows 553..599 are covered by the texts) 800 x 600
//  back.kt1      13    sky (rows 0..1299) and cave (1300..2399): the   1600 x 2400
//                      parallax, six wave phases, the book at
//                      (-800, -1800), the end screen's pan over
//                      1600 x 1800, the horizon strip from row 160
//  sky800.kt1    63    starry sky                                     800 x 600
//  cutmask.kt1   136   tile without its corner triangles              50 x 50
//
// Fonts (numbered palette pictures, one 11 x 11 glyph a frame): see gen_fonts;
// tiles: gen_tiles; panels, portraits and book pieces: gen_world.
#include <cmath>
#include <cstdio>

#include "gen_common.h"
#include "gen_own.h"

namespace {

using gen::Img;

// A ring of the well seen in perspective: an ellipse of light.
void wellRing(Img& im, int cx, int cy, int rx, int ry, uint32_t c, int halo) {
  int steps = (rx + ry) * 4;
  for (int i = 0; i < steps; ++i) {
    double a = 2.0 * M_PI * i / steps;
    int x = cx + static_cast<int>(std::lround(rx * std::cos(a)));
    int y = cy + static_cast<int>(std::lround(ry * std::sin(a)));
    // the far half of the ring is dimmer
    int w = std::sin(a) < 0 ? 120 : 256;
    gen::addLightW(im, x, y, c, w);
    if (halo > 0)
      for (int d = 1; d <= halo; ++d) {
        gen::addLightW(im, x, y - d, c, w * (halo + 1 - d) / (halo + 1) / 3);
        gen::addLightW(im, x, y + d, c, w * (halo + 1 - d) / (halo + 1) / 3);
      }
  }
}

// A small cluster of sparks: the squad as the title shows it.
void sparkCluster(Img& im, int cx, int cy, uint32_t seed) {
  gen::Noise n(seed);
  for (int i = 0; i < 7; ++i) {
    int x = cx + n.range(-40, 40), y = cy + n.range(-14, 14);
    gen::glowDot(im, x, y, 14, gen::rgb(120, 90, 30));
    gen::glowDot(im, x, y, 6, gen::rgb(255, 230, 150));
    gen::glowDot(im, x, y, 2, gen::rgb(255, 255, 255));
  }
}

void starField(Img& im, uint32_t seed, int count, int maxBright) {
  gen::Noise n(seed);
  for (int i = 0; i < count; ++i) {
    int x = n.range(0, im.w - 1), y = n.range(0, im.h - 1);
    int b = n.range(maxBright / 4, maxBright);
    int tint = n.range(0, 2);
    uint32_t c = tint == 0 ? gen::rgb(b, b, b) : (tint == 1 ? gen::rgb(b * 3 / 4, b * 7 / 8, b) : gen::rgb(b, b * 7 / 8, b * 3 / 4));
    if (n.range(0, 9) == 0) gen::glowDot(im, x, y, 3, c);
    else gen::addLightW(im, x, y, c, 256);
  }
}

Img drawTitle() {
  Img im = gen::makeImg(800, 600);
  starField(im, 11, 500, 120);
  // the well: rings shrinking toward the bright crown at the top
  for (int k = 0; k < 11; ++k) {
    double t = k / 10.0;
    int cy = static_cast<int>(520 - 400 * (1 - (1 - t) * (1 - t)));
    int rx = static_cast<int>(330 - 250 * t), ry = static_cast<int>(60 - 45 * t);
    int b = 60 + 15 * k;
    wellRing(im, 400, cy, rx, ry, gen::rgb(b / 3, b * 3 / 4, b), 3);
  }
  for (int s = -1; s <= 1; s += 2) {
    gen::glowLine(im, 400 + s * 330, 520, 400 + s * 80, 120, gen::rgb(40, 90, 130), 3);
  }
  gen::glowDot(im, 400, 112, 70, gen::rgb(120, 100, 50));
  gen::glowDot(im, 400, 112, 30, gen::rgb(255, 230, 160));
  sparkCluster(im, 400, 470, 5);
  GlyphStyle big;
  big.scale = 8;
  big.color = gen::rgb(120, 230, 255);
  int w = BigTextWidth("LIGHTWELL", big);
  DrawBigText(im, "LIGHTWELL", 400 - w / 2, 190, big);
  GlyphStyle small;
  small.scale = 3;
  small.color = gen::rgb(255, 210, 120);
  w = BigTextWidth("СВЕТОКОЛОДЕЦ", small);
  DrawBigText(im, "СВЕТОКОЛОДЕЦ", 400 - w / 2, 268, small);
  return im;
}

Img drawLoading() {
  Img im = gen::makeImg(800, 600);
  starField(im, 23, 300, 90);
  for (int k = 0; k < 7; ++k) {
    int r = 60 + k * 50;
    wellRing(im, 400, 300, r, r / 3, gen::rgb(20 + 8 * k, 50 + 10 * k, 80 + 12 * k), 2);
  }
  // keep the band of the loading text quiet
  for (int y = 240; y < 300; ++y)
    for (int x = 0; x < 800; ++x) {
      uint32_t c = gen::get(im, x, y);
      gen::put(im, x, y, gen::rgb(gen::red(c) / 4, gen::green(c) / 4, gen::blue(c) / 4));
    }
  sparkCluster(im, 400, 380, 9);
  return im;
}

// The background: 1600 x 2400. Rows 0..1299 are the sky and the upper well
// (shown by the book, the end screen, dialogs and message strips); rows
// 1300..2399 the cave behind the play field, made into six wave phases.
Img drawBackground() {
  Img im = gen::makeImg(1600, 2400);
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      int n1 = gen::valueNoise(101, x, y, 160);
      int n2 = gen::valueNoise(202, x, y, 48);
      int n = (n1 * 3 + n2) / 4;  // 0..255
      int r, g, b;
      if (y < 1300) {
        // sky: violet and blue haze, brighter toward the top
        int up = 255 - y * 255 / 1300;
        r = (n * 50 / 255) * (80 + up) / 335 + up / 12;
        g = (n * 40 / 255) * (80 + up) / 335 + up / 16;
        b = (n * 110 / 255) * (80 + up) / 335 + up / 8;
      } else {
        // cave: dim teal rock with a slow glow
        int v = n > 140 ? (n - 140) : 0;
        r = 3 + v / 14;
        g = 6 + n * 20 / 255 + v / 7;
        b = 12 + n * 30 / 255 + v / 5;
      }
      gen::put(im, x, y, gen::rgb(r, g, b));
    }
  starField(im, 77, 2500, 150);
  // the crown of the well, high above
  gen::glowDot(im, 1200, 260, 160, gen::rgb(70, 60, 30));
  gen::glowDot(im, 1200, 260, 50, gen::rgb(200, 180, 120));
  for (int k = 0; k < 9; ++k) {
    int y = 420 + k * 95;
    wellRing(im, 1200, y, 140 + k * 30, 22 + k * 4, gen::rgb(30 + 4 * k, 60 + 6 * k, 90 + 6 * k), 2);
  }
  // distant crystals glinting in the cave walls, and faint hanging spires
  gen::Noise n(303);
  for (int i = 0; i < 140; ++i) {
    int x = n.range(0, 1599), y = n.range(1320, 2240);
    uint32_t c = (i % 3 == 0) ? gen::rgb(40, 110, 100) : gen::rgb(50, 70, 130);
    gen::glowDot(im, x, y, n.range(2, 5), c);
  }
  for (int i = 0; i < 24; ++i) {
    int x = n.range(0, 1599), len = n.range(60, 260);
    for (int y = 1300; y < 1300 + len; ++y) {
      int half = 14 * (1300 + len - y) / len;
      for (int dx = -half; dx <= half; ++dx) gen::addLight(im, x + dx, y, 0, 4, 8);
      gen::addLight(im, x - half, y, 6, 16, 26);
      gen::addLight(im, x + half, y, 6, 16, 26);
    }
  }
  // the lip of the lower cave: a seam of light where sky and cave meet
  for (int x = 0; x < 1600; ++x) {
    int wave = static_cast<int>(3 * std::sin(x / 37.0) + 2 * std::sin(x / 11.0));
    for (int d = -14; d <= 14; ++d) {
      int w = 14 - std::abs(d);
      gen::addLight(im, x, 1300 + wave + d, w * 2, w * 6, w * 8);
    }
    gen::addLight(im, x, 1300 + wave, 60, 140, 160);
  }
  // a glowing pool far below
  for (int y = 2250; y < 2400; ++y)
    for (int x = 0; x < 1600; ++x) {
      int w = (y - 2250) * 256 / 150;
      int ripple = (gen::valueNoise(404, x, y * 4, 30) * w) / 256;
      gen::addLight(im, x, y, 0, ripple / 6, ripple / 4);
    }
  return im;
}

Img drawSky() {
  Img im = gen::makeImg(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      int n = gen::valueNoise(505, x, y, 120);
      gen::put(im, x, y, gen::rgb(n / 14, n / 12, n / 5 + (600 - y) / 20));
    }
  starField(im, 606, 700, 200);
  return im;
}

// The cut mask: the tile without its four corner triangles (the corners fly
// off as debris), with a few notches so the cut reads as a break.
Img drawCutMask() {
  Img im = gen::makeImg(50, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      bool corner = x + y < 20 || (49 - x) + y < 20 || x + (49 - y) < 20 || (49 - x) + (49 - y) < 20;
      bool notch = (x == 25 && (y < 8 || y > 41)) || (y == 25 && (x < 8 || x > 41));
      gen::put(im, x, y, corner || notch ? gen::rgb(0, 0, 0) : gen::rgb(255, 255, 255));
    }
  return im;
}

}  // namespace

bool WriteScreens(const std::string& outDir) {
  return gen::writeKt1(gen::join(outDir, "data/load2.kt1"), drawLoading()) &&
         gen::writeKt1(gen::join(outDir, "data/gampic5.kt1"), drawTitle());
}

bool WriteBackgrounds(const std::string& outDir) {
  return gen::writeKt1(gen::join(outDir, "data/back.kt1"), drawBackground()) &&
         gen::writeKt1(gen::join(outDir, "data/sky800.kt1"), drawSky()) &&
         gen::writeKt1(gen::join(outDir, "data/cutmask.kt1"), drawCutMask());
}
