// The world's pictures that are neither tiles nor creature or weapon sprites:
// the cursor, the panel windows, the Lamp-Keeper's talking head with its
// mouth frames and blinking portrait, the clouds and the pieces of the book.
//
//  file            slot      role                                size
//  curs3.kt1       15        cursor, tip at (3, 2)               24 x 24
//  wnds1.kt1       16        height panel (label, counter)       220 x 66
//  wndw.kt1        19        weapon panel (label, weapon, dots)  200 x 92
//  bonwnd.kt1      20        power-up panel (three icons)        130 x 56
//  mentat1.kt1     11        talking head, no mouth              200 x 190
//  ma1..ma4.kt1    115-118   mouth frames, drawn at head (0,130) 200 x 40
//  mentatf*.kt1    264-266   portrait: eyes open, half, shut     130 x 160
//  cloudb/m/s.kt1  1, 21, 22 clouds                              320/220/140 wide
//  enback.kt1      290       book page frame                     90 x 70
//  enbord.kt1      287       ring behind the Shade's page        64 x 64
//  enhaz.kt1       288       the deep arms' page                 60 x 60
//  encom.kt1       289       the drifter's page (opaque card)    60 x 60
#include <cmath>
#include <cstdio>

#include "gen_common.h"
#include "gen_own.h"

namespace {

using gen::Img;

void ellipseGlow(Img& im, int cx, int cy, int rx, int ry, uint32_t c, int halo, int a0 = 0, int a1 = 360) {
  int steps = (rx + ry) * 6;
  for (int i = 0; i <= steps; ++i) {
    double a = (a0 + (a1 - a0) * static_cast<double>(i) / steps) * M_PI / 180.0;
    int x = cx + static_cast<int>(std::lround(rx * std::cos(a)));
    int y = cy + static_cast<int>(std::lround(ry * std::sin(a)));
    gen::put(im, x, y, c);
    for (int d = 1; d <= halo; ++d) {
      int w = 90 * (halo + 1 - d) / (halo + 1);
      gen::addLightW(im, x + d, y, c, w / 2);
      gen::addLightW(im, x - d, y, c, w / 2);
      gen::addLightW(im, x, y + d, c, w / 2);
      gen::addLightW(im, x, y - d, c, w / 2);
    }
  }
}

void fillEllipse(Img& im, int cx, int cy, int rx, int ry, uint32_t c) {
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x) {
      double dx = static_cast<double>(x - cx) / rx, dy = static_cast<double>(y - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) gen::put(im, x, y, c);
    }
}

// The Lamp-Keeper: a hooded face of warm light. eyes: 0 open, 1 half, 2 shut.
void keeperFace(Img& im, int cx, int cy, double s, int eyes, bool mouth) {
  const uint32_t hood = gen::rgb(70, 140, 255), skin = gen::rgb(255, 200, 110), dim = gen::rgb(28, 20, 12);
  int rx = static_cast<int>(40 * s), ry = static_cast<int>(52 * s);
  fillEllipse(im, cx, cy, rx, ry, dim);
  ellipseGlow(im, cx, cy, rx, ry, skin, 2);
  // hood: arcs around the top of the face
  ellipseGlow(im, cx, cy + static_cast<int>(6 * s), rx + static_cast<int>(10 * s), ry + static_cast<int>(8 * s), hood, 2, 160, 380);
  ellipseGlow(im, cx, cy + static_cast<int>(10 * s), rx + static_cast<int>(17 * s), ry + static_cast<int>(12 * s), gen::rgb(40, 80, 170), 1, 165, 375);
  // brow lamp
  gen::glowDot(im, cx, cy - static_cast<int>(36 * s), static_cast<int>(7 * s), gen::rgb(255, 240, 170));
  for (int side = -1; side <= 1; side += 2) {
    int ex = cx + side * static_cast<int>(17 * s), ey = cy - static_cast<int>(8 * s);
    int er = static_cast<int>(7 * s);
    if (eyes == 0) {
      ellipseGlow(im, ex, ey, er, er * 3 / 4, gen::rgb(255, 255, 255), 1);
      gen::glowDot(im, ex, ey, er / 2 + 1, gen::rgb(120, 220, 255));
    } else if (eyes == 1) {
      ellipseGlow(im, ex, ey, er, er / 3 + 1, gen::rgb(255, 255, 255), 1);
      gen::glowDot(im, ex, ey, er / 3 + 1, gen::rgb(120, 220, 255));
    } else {
      gen::glowLine(im, ex - er, ey, ex + er, ey + 1, gen::rgb(255, 230, 200), 1);
    }
  }
  // nose
  gen::glowLine(im, cx, cy - static_cast<int>(2 * s), cx - static_cast<int>(4 * s), cy + static_cast<int>(12 * s), gen::rgb(180, 130, 70), 0);
  if (mouth)
    gen::glowLine(im, cx - static_cast<int>(12 * s), cy + static_cast<int>(30 * s), cx + static_cast<int>(12 * s),
                  cy + static_cast<int>(30 * s), skin, 1);
}

// Mouth frame k (0 shut ... 3 wide open) for the talking head, lips centred
// where the head's mouth is: (120, 150) of the head = (120, 20) here.
Img mouthFrame(int k) {
  Img im = gen::makeImg(200, 40);
  const uint32_t lip = gen::rgb(255, 200, 110);
  int w = 20 + 2 * k, h = k * 4;
  if (k == 0) {
    gen::glowLine(im, 120 - w, 20, 120 + w, 20, lip, 1);
  } else {
    fillEllipse(im, 120, 20, w, h, gen::rgb(60, 12, 8));
    ellipseGlow(im, 120, 20, w, h, lip, 1);
    if (k >= 2) gen::glowLine(im, 120 - w / 2, 20 - h + 2, 120 + w / 2, 20 - h + 2, gen::rgb(230, 230, 230), 0);
  }
  return im;
}

// A panel: dim glass with a glowing rounded border.
Img panel(int w, int h, uint32_t rim) {
  Img im = gen::makeImg(w, h);
  const int r = 8;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int dx = x < r ? r - x : (x >= w - r ? x - (w - 1 - r) : 0);
      int dy = y < r ? r - y : (y >= h - r ? y - (h - 1 - r) : 0);
      int d2 = dx * dx + dy * dy;
      if (d2 > r * r) continue;
      int shade = 8 + 10 * y / h;
      gen::put(im, x, y, gen::rgb(shade / 2, shade, shade * 2));
      if (d2 > (r - 2) * (r - 2) || x < 2 || y < 2 || x > w - 3 || y > h - 3) gen::put(im, x, y, rim);
    }
  // a corner jewel
  gen::glowDot(im, w - 10, 10, 4, gen::rgb(255, 255, 255));
  return im;
}

Img cursor() {
  Img im = gen::makeImg(24, 24);
  // arrow with its tip at (3, 2)
  const int pts[][2] = {{3, 2}, {3, 20}, {8, 15}, {12, 22}, {15, 21}, {11, 14}, {18, 14}};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      // inside test of the polygon by crossing count
      bool in = false;
      for (int i = 0, j = 6; i < 7; j = i++) {
        if ((pts[i][1] > y) != (pts[j][1] > y) &&
            x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1] + 0.0) + pts[i][0])
          in = !in;
      }
      if (in) gen::put(im, x, y, gen::rgb(20, 70, 110));
    }
  for (int i = 0; i < 7; ++i) gen::line(im, pts[i][0], pts[i][1], pts[(i + 1) % 7][0], pts[(i + 1) % 7][1], gen::rgb(200, 250, 255));
  gen::put(im, 3, 2, gen::rgb(255, 255, 255));
  return im;
}

Img cloud(int w, int h, uint32_t seed) {
  Img im = gen::makeImg(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      double e = 1.0 - (dx * dx + dy * dy);
      if (e <= 0) continue;
      int n = (gen::valueNoise(seed, x, y, 40) + gen::valueNoise(seed + 1, x, y, 16)) / 2;
      int v = static_cast<int>(e * n);
      if (v < 20) continue;
      gen::put(im, x, y, gen::rgb(v / 3, v / 2, v * 3 / 4));
    }
  return im;
}

Img bookFrame() {
  Img im = panel(90, 70, gen::rgb(255, 200, 90));
  for (int x = 10; x < 80; x += 10) gen::put(im, x, 66, gen::rgb(255, 220, 150));
  return im;
}

Img ringBadge() {
  Img im = gen::makeImg(64, 64);
  gen::glowRing(im, 32, 32, 28, gen::rgb(150, 120, 255), 2);
  gen::glowRing(im, 32, 32, 22, gen::rgb(70, 50, 140), 1);
  for (int k = 0; k < 8; ++k) {
    double a = k * M_PI / 4;
    gen::glowDot(im, 32 + static_cast<int>(25 * std::cos(a)), 32 + static_cast<int>(25 * std::sin(a)), 3, gen::rgb(220, 200, 255));
  }
  return im;
}

Img hazardBadge() {
  Img im = gen::makeImg(60, 60);
  gen::glowLine(im, 30, 4, 56, 54, gen::rgb(255, 80, 60), 2);
  gen::glowLine(im, 56, 54, 4, 54, gen::rgb(255, 80, 60), 2);
  gen::glowLine(im, 4, 54, 30, 4, gen::rgb(255, 80, 60), 2);
  // a curling arm
  int px = 22, py = 48;
  for (int i = 0; i < 24; ++i) {
    double a = i * 0.45;
    int x = 30 + static_cast<int>((12 - i * 0.4) * std::cos(a)), y = 34 + static_cast<int>((12 - i * 0.4) * std::sin(a)) - i / 3;
    gen::glowLine(im, px, py, x, y, gen::rgb(255, 180, 120), 1);
    px = x;
    py = y;
  }
  return im;
}

Img fogCard() {
  Img im = gen::makeImg(60, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) gen::put(im, x, y, gen::rgb(6, 10, 24));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      double dx = (x - 30) / 24.0, dy = (y - 32) / 14.0;
      double e = 1.0 - (dx * dx + dy * dy);
      if (e > 0) gen::addLight(im, x, y, static_cast<int>(e * gen::valueNoise(77, x, y, 8) / 2), static_cast<int>(e * gen::valueNoise(77, x, y, 8) * 0.6),
                               static_cast<int>(e * gen::valueNoise(77, x, y, 8) * 0.8));
    }
  gen::glowDot(im, 38, 28, 4, gen::rgb(255, 240, 160));  // the gift it carries
  for (int i = 0; i < 60; ++i) {
    gen::put(im, i, 0, gen::rgb(120, 160, 220));
    gen::put(im, i, 59, gen::rgb(120, 160, 220));
    gen::put(im, 0, i, gen::rgb(120, 160, 220));
    gen::put(im, 59, i, gen::rgb(120, 160, 220));
  }
  return im;
}

Img talkingHead() {
  Img im = gen::makeImg(200, 190);
  keeperFace(im, 120, 95, 1.65, 0, false);
  return im;
}

Img portrait(int eyes) {
  Img im = gen::makeImg(130, 160);
  keeperFace(im, 65, 84, 1.2, eyes, true);
  return im;
}

}  // namespace

bool WriteWorldPictures(const std::string& outDir) {
  struct Item {
    const char* file;
    Img img;
  };
  std::vector<Item> items;
  items.push_back({"curs3.kt1", cursor()});
  items.push_back({"wnds1.kt1", panel(220, 66, gen::rgb(90, 200, 255))});
  items.push_back({"wndw.kt1", panel(200, 92, gen::rgb(90, 200, 255))});
  items.push_back({"bonwnd.kt1", panel(130, 56, gen::rgb(255, 200, 90))});
  items.push_back({"mentat1.kt1", talkingHead()});
  for (int k = 0; k < 4; ++k) items.push_back({k == 0 ? "ma1.kt1" : k == 1 ? "ma2.kt1" : k == 2 ? "ma3.kt1" : "ma4.kt1", mouthFrame(k)});
  items.push_back({"mentatf.kt1", portrait(0)});
  items.push_back({"mentatf1.kt1", portrait(1)});
  items.push_back({"mentatf2.kt1", portrait(2)});
  items.push_back({"cloudb.kt1", cloud(320, 130, 31)});
  items.push_back({"cloudm.kt1", cloud(220, 90, 32)});
  items.push_back({"clouds.kt1", cloud(140, 60, 33)});
  items.push_back({"enback.kt1", bookFrame()});
  items.push_back({"enbord.kt1", ringBadge()});
  items.push_back({"enhaz.kt1", hazardBadge()});
  items.push_back({"encom.kt1", fogCard()});
  for (const Item& it : items)
    if (!gen::writeKt1(gen::join(outDir, std::string("data/") + it.file), it.img)) return false;
  return true;
}
