// The sprites of the world: creatures and their strips, pick-ups, weapons,
// shots, the hook, the whirling blade and the pieces of the two big
// creatures. Bright shapes on black; the loader turns black into
// transparency, so no lit pixel of a body may be pure black.
//
// Frames: a strip of n square frames of side h (h x h each, side by side).
// Two-frame strips alternate with the object's animation phase. A creature
// drawn "centred" sits with its middle at the object's position, so its feet
// are `foot` pixels below the frame's centre. Editor markers are thumbnails:
// a picture 100 or more high is sampled every third pixel from its top-left
// 150 x 150, a lower one is cut to its top-left 50 x 50; so markers are 50 or
// 150 high where it matters.
//
//  file      slot  role                                          size      frames
//  star01    200   gnat (swarmer), additive                      100 x 50   2
//  dhole2    208   the knot (lethal clot), additive              300 x 150  2
//  mushr2    216   sporehopper                                   100 x 50   2  foot 23
//  sam       220   leaper; also the hovered-entry marker         300 x 150  2  foot 40
//  lamp1     224   the lantern (vehicle), front at the bottom    100 x 50   2
//  tentep    228   deep arms (editor marker only)                 50 x 50   1
//  sh1       229   shepherd (floating husk)                      300 x 150  2
//  press1    233   the press's stone jaw                         100 x 60   1
//  pressc1   234   the press's shaft, centred on the jaw         16 x 250   1
//  bomb1     235   ember mine                                    100 x 50   2
//  eye1      236   watcher (eye on legs), drawn as a quad        150 x 150  1
//  katana1   250   long blade: pick-up, panel, sweep             160 x 40   1
//  gun1      252   spark gun, muzzle at the right edge            60 x 24   1
//  sw03      254   light blade: panel, sweep                     100 x 30   1
//  bullet2   255   enemy spore shot, flicker                      32 x 16   2
//  stone1    256   heavy stone: pick-up, icon, the heavy ball     50 x 50   1
//  arr       257   the hook (four prongs, reads when turned)      30 x 30   1
//  sisil     258   spring seed pick-up and icon                   50 x 50   1
//  harpoonw  259   hook weapon in the panel                       90 x 40   1
//  hammer1   260   hammer: pick-up, panel, sweep                 110 x 50   1
//  bontr     261   ghost shell pick-up and icon                   50 x 50   1
//  bonen     262   drifter (editor marker only)                   50 x 50   1
//  aleb      263   whirling blade, hub 100 from its left end     220 x 40   1
//  gm        270   protection mark                                24 x 24   1
//  bull3     272   rock-breaking shot, turned                     30 x 30   1
//  mushrb    271   fungus lord; dialog portrait                  300 x 150  2  foot 67
//  mushrb1-4 274-7 fungus lord, more hurt at each step           300 x 150  2  foot 67
//  mushrb5,6 278-9 the dead lord's left and right halves         150 x 150  1
//  bonmag    280   feather charm pick-up and icon                 50 x 50   1
//  mushr1    281   sporehopper, second look                      100 x 50   2  foot 23
//  fogene    285   sparkle fountain (editor marker only)          50 x 50   1
//  boltwp    286   storm rod (brightness is its opacity)         120 x 40   1
//  wood1     292   hollow tree                                   300 x 150  2
//  bullet4   296   squad shot, additive, no treatment             20 x 20   1
//  mushr1p   297   mosswarden, figure and portrait               300 x 150  2
//  mushr2p   298   silt sister, figure and portrait              300 x 150  2
//  sh1p      299   the shade, figure and portrait                300 x 150  2
//  samboss2  300   stone mother: 0-1 whole, 2-3 hurt, 4-5 broken 960 x 160  6  foot 80
//  sambp1,2  301-2 the stone mother's left and right halves      160 x 160  1
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "datagen.h"
#include "gen_common.h"
#include "pictures/picture_file.h"
#include "sprites_table.h"

namespace {

using gen::Img;

// ------------------------------------------------------------ colours
struct RGB {
  double r, g, b;
};

RGB fromPix(uint32_t p) { return {double(gen::red(p)), double(gen::green(p)), double(gen::blue(p))}; }
uint32_t toPix(RGB c) {
  return gen::rgb(int(std::lround(c.r)), int(std::lround(c.g)), int(std::lround(c.b)));
}
RGB mix(RGB a, RGB b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
RGB mul(RGB a, double k) { return {a.r * k, a.g * k, a.b * k}; }
double clampd(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

using ColourFn = std::function<RGB(double, double)>;
ColourFn flat(RGB c) {
  return [c](double, double) { return c; };
}
// A rounded body lit from the upper left.
ColourFn ball(RGB base, double cx, double cy, double r) {
  return [=](double x, double y) {
    double lx = cx - 0.35 * r, ly = cy - 0.45 * r;
    double n = std::hypot(x - lx, y - ly) / (1.6 * r);
    return mul(base, clampd(1.2 - 0.85 * n, 0.3, 1.2));
  };
}
// Top-to-bottom gradient.
ColourFn vgrad(RGB top, RGB bottom, double y0, double y1) {
  return [=](double, double y) { return mix(top, bottom, clampd((y - y0) / (y1 - y0), 0, 1)); };
}

// ------------------------------------------------------------ shapes
// Paints the pixels of a box whose 4 x 4 sub-samples fall inside the shape,
// blending by the covered share so edges stay smooth.
template <class Inside>
void paint(Img& im, double bx0, double by0, double bx1, double by1, Inside inside, const ColourFn& colour) {
  int x0 = std::max(0, int(std::floor(bx0)) - 1), y0 = std::max(0, int(std::floor(by0)) - 1);
  int x1 = std::min(im.w - 1, int(std::ceil(bx1)) + 1), y1 = std::min(im.h - 1, int(std::ceil(by1)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int n = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
          if (inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4)) ++n;
      if (n == 0) continue;
      RGB p = fromPix(gen::get(im, x, y));
      gen::put(im, x, y, toPix(mix(p, colour(x + 0.5, y + 0.5), n / 16.0)));
    }
}

void ellipse(Img& im, double cx, double cy, double rx, double ry, double rotDeg, const ColourFn& c) {
  double a = rotDeg * M_PI / 180, ca = std::cos(a), sa = std::sin(a), r = std::max(rx, ry);
  paint(im, cx - r, cy - r, cx + r, cy + r,
        [=](double x, double y) {
          double u = ((x - cx) * ca + (y - cy) * sa) / rx, v = (-(x - cx) * sa + (y - cy) * ca) / ry;
          return u * u + v * v <= 1.0;
        },
        c);
}
void circle(Img& im, double cx, double cy, double r, const ColourFn& c) { ellipse(im, cx, cy, r, r, 0, c); }

// An elliptic band of the given width.
void ellipseRing(Img& im, double cx, double cy, double rx, double ry, double rotDeg, double width, const ColourFn& c) {
  double a = rotDeg * M_PI / 180, ca = std::cos(a), sa = std::sin(a), r = std::max(rx, ry) + width;
  paint(im, cx - r, cy - r, cx + r, cy + r,
        [=](double x, double y) {
          double dx = x - cx, dy = y - cy;
          double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
          double uo = u / (rx + width / 2), vo = v / (ry + width / 2);
          double ui = u / std::max(0.5, rx - width / 2), vi = v / std::max(0.5, ry - width / 2);
          return uo * uo + vo * vo <= 1.0 && ui * ui + vi * vi > 1.0;
        },
        c);
}

// A stroke from a to b whose radius runs from ra to rb.
void capsule(Img& im, double ax, double ay, double bx, double by, double ra, double rb, const ColourFn& c) {
  double r = std::max(ra, rb);
  double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  paint(im, std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r,
        [=](double x, double y) {
          double t = len2 > 0 ? clampd(((x - ax) * dx + (y - ay) * dy) / len2, 0, 1) : 0;
          double px = ax + t * dx - x, py = ay + t * dy - y;
          double rr = ra + (rb - ra) * t;
          return px * px + py * py <= rr * rr;
        },
        c);
}

using Pts = std::vector<std::pair<double, double>>;
void polygon(Img& im, const Pts& p, const ColourFn& c) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (auto [x, y] : p) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  paint(im, x0, y0, x1, y1,
        [&p](double x, double y) {
          bool in = false;
          for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
            if ((p[i].second > y) != (p[j].second > y) &&
                x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
              in = !in;
          return in;
        },
        c);
}

// A curve x(t), y(t), t in 0..1, stroked with a radius r(t).
void curve(Img& im, const std::function<std::pair<double, double>(double)>& at, const std::function<double(double)>& r,
           int steps, const ColourFn& c) {
  auto prev = at(0);
  for (int i = 1; i <= steps; ++i) {
    double t0 = double(i - 1) / steps, t1 = double(i) / steps;
    auto p = at(t1);
    capsule(im, prev.first, prev.second, p.first, p.second, r(t0), r(t1), c);
    prev = p;
  }
}

// A small glowing spot; radius in pixels, additive.
void spot(Img& im, double x, double y, int radius, RGB c) { gen::glowDot(im, int(std::lround(x)), int(std::lround(y)), radius, toPix(c)); }
void glowLine(Img& im, double x1, double y1, double x2, double y2, RGB c, int halo) {
  gen::glowLine(im, int(std::lround(x1)), int(std::lround(y1)), int(std::lround(x2)), int(std::lround(y2)), toPix(c), halo);
}

// ------------------------------------------------------------ whole-picture passes
bool lit(uint32_t p) { return (p & 0xFFFFFF) != 0; }

// Brightens the rim of every lit shape toward a colour: pixels within
// `width` of the dark background light up, the outermost the most.
void rim(Img& im, RGB c, int width, double strength) {
  Img src = im;
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      uint32_t p = gen::get(src, x, y);
      if (!lit(p)) continue;
      double best = width + 1;
      for (int j = -width; j <= width; ++j)
        for (int i = -width; i <= width; ++i) {
          int qx = x + i, qy = y + j;
          bool dark = qx < 0 || qy < 0 || qx >= im.w || qy >= im.h || !lit(src.px[size_t(qy) * im.w + qx]);
          if (dark) best = std::min(best, std::sqrt(double(i * i + j * j)));
        }
      if (best > width) continue;
      double t = strength * (width + 1 - best) / (width + 1);
      gen::put(im, x, y, toPix(mix(fromPix(p), c, t)));
    }
}

// Mottles lit pixels with smooth noise so stone, bark and moss have grain.
void grain(Img& im, uint32_t seed, int cell, double amount) {
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      uint32_t p = gen::get(im, x, y);
      if (!lit(p)) continue;
      double n = (gen::valueNoise(seed, x, y, cell) - 128) / 128.0;
      RGB c = mul(fromPix(p), 1.0 + amount * n);
      c = {std::max(c.r, 1.0), std::max(c.g, 1.0), std::max(c.b, 1.0)};
      gen::put(im, x, y, toPix(c));
    }
}

// Pulls lit colours toward grey and darkens them (the hurt and the dead).
void fade(Img& im, double desat, double dim) {
  for (uint32_t& p : im.px) {
    if (!lit(p)) continue;
    RGB c = fromPix(p);
    double g = (c.r + c.g + c.b) / 3;
    c = mul(mix(c, {g, g, g}, desat), dim);
    c = {std::max(c.r, 1.0), std::max(c.g, 1.0), std::max(c.b, 1.0)};
    p = toPix(c);
  }
}

// Clears a polygon back to the black background.
void erase(Img& im, const Pts& p) {
  Img mask = gen::makeImg(im.w, im.h);
  polygon(mask, p, flat({255, 255, 255}));
  for (size_t i = 0; i < im.px.size(); ++i)
    if (gen::red(mask.px[i]) > 127) im.px[i] = 0xFF000000u;
}

Img strip(int side, int frames, const std::function<void(Img&, int)>& draw) {
  Img out = gen::makeImg(side * frames, side);
  for (int f = 0; f < frames; ++f) {
    Img fr = gen::makeImg(side, side);
    draw(fr, f);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) gen::put(out, f * side + x, y, gen::get(fr, x, y));
  }
  return out;
}

Img single(int w, int h, const std::function<void(Img&)>& draw) {
  Img im = gen::makeImg(w, h);
  draw(im);
  return im;
}

// Keeps the left (keepLeft) or right part of a picture, cut along a ragged
// vertical tear through its middle.
void tear(Img& im, bool keepLeft, uint32_t seed) {
  for (int y = 0; y < im.h; ++y) {
    int cut = im.w / 2 + (gen::valueNoise(seed, 0, y, 9) - 128) / 24;
    for (int x = 0; x < im.w; ++x)
      if ((x >= cut) == keepLeft) gen::put(im, x, y, 0xFF000000u);
  }
}

// ------------------------------------------------------------ palette
const RGB kMurkRim{220, 110, 255}, kEye{255, 220, 60}, kSteel{200, 220, 240};
const RGB kGold{245, 195, 70}, kWhite{255, 255, 255}, kCyan{110, 230, 255};

// ------------------------------------------------------------ creatures
void gnat(Img& im, int f) {
  double wingRot = f == 0 ? -35 : 25, wingY = f == 0 ? 17 : 30;
  ellipse(im, 19, wingY, 9, 4.5, wingRot, flat({150, 120, 240}));
  ellipse(im, 30, wingY, 9, 4.5, -wingRot, flat({150, 120, 240}));
  for (int k = 0; k < 3; ++k) capsule(im, 21 + 4 * k, 28, 18 + 5 * k, 36, 1.0, 0.6, flat({170, 90, 200}));
  capsule(im, 18, 26, 9, 30, 2.2, 0.4, flat({255, 120, 220}));  // sting
  ellipse(im, 24, 25, 8, 5.5, -10, ball({190, 70, 220}, 24, 25, 8));
  circle(im, 32, 22, 4.2, ball({220, 80, 200}, 32, 22, 4.2));
  rim(im, {255, 160, 255}, 1, 0.6);
  spot(im, 33.5, 21.5, 3, {255, 90, 40});
}

void knot(Img& im, int f) {
  circle(im, 75, 75, 32, ball({70, 10, 80}, 75, 75, 32));
  for (int k = 0; k < 6; ++k) {
    RGB c = (k & 1) ? RGB{255, 70, 180} : RGB{170, 70, 255};
    ellipseRing(im, 75, 75, 54 - 3 * (k % 3), 16 + 2 * k, k * 30 + f * 17, 3.2, flat(c));
  }
  ellipseRing(im, 75, 75, 30, 30, 0, 2, flat({200, 60, 160}));
  spot(im, 75, 75, 18, {255, 50, 20});
  spot(im, 75, 75, 7, {255, 220, 150});
  for (int k = 0; k < 5; ++k) {
    double a = (k * 72 + f * 36) * M_PI / 180;
    spot(im, 75 + 42 * std::cos(a), 75 + 42 * std::sin(a), 4, {255, 150, 255});
  }
}

// foot row 48: the hopper stands on the bottom of its 50 frame.
void hopper(Img& im, int f, RGB cap, RGB spots, bool puff) {
  double capY = f == 0 ? 27 : 31, capRx = f == 0 ? 20 : 22.5, capRy = f == 0 ? 16 : 12.5;
  double top = f == 0 ? 28 : 33;
  capsule(im, 25, 45, 25, top, 7.5, 6.5, ball({235, 215, 180}, 22, 38, 10));
  ellipse(im, 18.5, 46, 5, 2.4, 0, flat({200, 180, 150}));
  ellipse(im, 31.5, 46, 5, 2.4, 0, flat({200, 180, 150}));
  Img capL = gen::makeImg(im.w, im.h);
  ellipse(capL, 25, capY, capRx, capRy, 0, ball(cap, 25, capY, capRx));
  for (int y = int(capY) + 3; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) gen::put(capL, x, y, 0xFF000000u);
  ellipse(capL, 25, capY + 2, capRx - 2, 2.2, 0, flat(mix(cap, kWhite, 0.5)));
  gen::blitKeyed(im, capL, 0, 0);
  spot(im, 17, capY - 6, 3, spots);
  spot(im, 28, capY - 10, 3, spots);
  spot(im, 35, capY - 3, 2, spots);
  rim(im, mix(cap, kWhite, 0.6), 1, 0.6);
  double ey = capY + 8;
  spot(im, 21.5, ey, 2, kEye);
  spot(im, 28.5, ey, 2, kEye);
  capsule(im, 19, ey - 3, 23, ey - 2, 0.7, 0.7, flat({90, 20, 20}));
  capsule(im, 31, ey - 3, 27, ey - 2, 0.7, 0.7, flat({90, 20, 20}));
  capsule(im, 22, ey + 4, 28, ey + 4, 0.8, 0.8, flat({120, 30, 40}));
  if (puff && f == 1)
    for (int k = 0; k < 4; ++k) spot(im, 14 + 7 * k, 6 + (k & 1) * 3, 2, spots);
}

// foot row 115 (centre 75 + 40).
void leaper(Img& im, int f) {
  double ry = f == 0 ? 33 : 28, cy = 108 - ry, rx = f == 0 ? 47 : 53;
  Img body = gen::makeImg(im.w, im.h);
  for (int k = 0; k < 4; ++k) {
    double lx = 75 - 33 + 22 * k;
    capsule(body, lx, cy + ry * 0.5, lx + (k < 2 ? -5 : 5), 112.5, 6, 4.5, flat({95, 30, 115}));
  }
  ellipse(body, 75, cy, rx, ry, 0, ball({110, 30, 135}, 75, cy, rx));
  for (int k = 0; k < 5; ++k) {
    double sx = 75 - 32 + 16 * k, sy = cy - ry * std::sqrt(std::max(0.0, 1 - std::pow((sx - 75) / rx, 2))) + 4;
    polygon(body, {{sx - 6, sy}, {sx + 1, sy - 14 - 3 * (k & 1)}, {sx + 6, sy}}, flat({150, 60, 190}));
  }
  rim(body, kMurkRim, 2, 0.75);
  gen::blitKeyed(im, body, 0, 0);
  // the mouth with its teeth
  double mh = f == 0 ? 9 : 16, my = cy + ry * 0.35;
  ellipse(im, 80, my, 31, mh, 0, flat({40, 0, 20}));
  spot(im, 80, my + 2, int(mh), {200, 30, 40});
  for (int k = 0; k < 7; ++k) {
    double tx = 58 + 7.2 * k;
    polygon(im, {{tx - 3, my - mh + 2}, {tx + 3, my - mh + 2}, {tx, my - mh + 8}}, flat({255, 245, 215}));
    polygon(im, {{tx - 3 + 3, my + mh - 2}, {tx + 3 + 3, my + mh - 2}, {tx + 3, my + mh - 8}}, flat({255, 245, 215}));
  }
  double ey = cy - ry * 0.35;
  for (int s = 0; s < 2; ++s) {
    double ex = s == 0 ? 58 : 94;
    circle(im, ex, ey, 7.5, flat({255, 225, 80}));
    spot(im, ex, ey, 9, {120, 90, 0});
    capsule(im, ex, ey - 4.5, ex, ey + 4.5, 1.6, 1.6, flat({50, 10, 0}));
    capsule(im, ex - 10, ey - 12 + (s == 0 ? 0 : 6), ex + 10, ey - 12 + (s == 0 ? 6 : 0), 2, 2, flat({255, 100, 220}));
  }
}

// Handle (the back, where the rope is tied) at the top, hot lens at the
// bottom: the game turns the bottom toward the point the lantern faces.
void lantern(Img& im, int f) {
  ellipseRing(im, 25, 6, 4.5, 4, 0, 2, flat({220, 180, 90}));
  polygon(im, {{16, 14}, {34, 14}, {30, 9}, {20, 9}}, flat({210, 160, 60}));
  polygon(im, {{15, 14}, {35, 14}, {36, 36}, {14, 36}}, flat({40, 80, 95}));
  capsule(im, 15, 14, 14, 36, 1.4, 1.4, flat({210, 160, 60}));
  capsule(im, 35, 14, 36, 36, 1.4, 1.4, flat({210, 160, 60}));
  capsule(im, 25, 14, 25, 36, 0.8, 0.8, flat({170, 130, 50}));
  double fy = f == 0 ? 25 : 24, fh = f == 0 ? 7.5 : 9;
  ellipse(im, 25 + (f == 0 ? -0.5 : 0.7), fy, 4.5, fh, 0, flat({255, 170, 40}));
  ellipse(im, 25, fy + 2, 2, 4, 0, flat({255, 255, 200}));
  polygon(im, {{13, 36}, {37, 36}, {33, 42}, {17, 42}}, flat({210, 160, 60}));
  polygon(im, {{17, 42}, {33, 42}, {29, 48}, {21, 48}}, flat({255, 120, 40}));
  capsule(im, 21, 46, 29, 46, 1.2, 1.2, flat({255, 230, 140}));
}

void arm(Img& im) {
  curve(im,
        [](double t) {
          double a = t * 4.2;
          return std::pair<double, double>{12 + 22 * t + (1 - t) * 3 * std::sin(a) + t * 9 * std::cos(a + 1.5),
                                           47 - 40 * t + t * 8 * std::sin(a + 1.5)};
        },
        [](double t) { return 6.5 - 5.3 * t; }, 40, ball({170, 50, 190}, 20, 25, 25));
  rim(im, {255, 150, 240}, 1, 0.6);
  for (int k = 0; k < 5; ++k) spot(im, 16 + 3 * k, 44 - 7 * k, 2, {255, 190, 230});
  spot(im, 35, 14, 4, {255, 120, 255});
}

void shepherd(Img& im, int f) {
  for (int k = 0; k < 3; ++k) {
    double x0 = 62 + 13 * k;
    curve(im,
          [=](double t) { return std::pair<double, double>{x0 + 5 * std::sin(t * 6 + k + f * 1.4), 110 + 36 * t}; },
          [](double t) { return 3.2 - 2.6 * t; }, 20, flat({130, 150, 60}));
  }
  Img husk = gen::makeImg(im.w, im.h);
  ellipse(husk, 75, 68, 34, 47, 0, ball({125, 130, 55}, 75, 68, 40));
  for (int k = -2; k <= 2; ++k)
    ellipseRing(husk, 75, 68, 8 + std::abs(k) * 6.5, 46, 0, 1.2, flat({70, 75, 30}));
  for (int k = 0; k < 5; ++k)
    polygon(husk, {{62 + 6.0 * k, 24}, {75 + 3.0 * (k - 2), 6 + 2 * (k & 1)}, {66 + 6.0 * k, 23}}, flat({150, 140, 60}));
  rim(husk, {220, 240, 110}, 2, 0.7);
  gen::blitKeyed(im, husk, 0, 0);
  double sw = f == 0 ? 6 : 11;
  ellipse(im, 75, 72, sw, 33, 0, flat({35, 5, 45}));
  spot(im, 75, 72, int(sw) + 2, {150, 30, 170});
  for (int k = 0; k < 6; ++k) spot(im, 73 + (k % 2) * 4 - (f ? 2 : 0), 52 + 8 * k, 2, {255, 110, 255});
  spot(im, 75, 50, 5, {255, 60, 30});
}

void pressJaw(Img& im) {
  polygon(im, {{2, 2}, {98, 2}, {98, 46}, {2, 46}}, vgrad({130, 135, 155}, {70, 72, 90}, 2, 46));
  grain(im, 51, 7, 0.25);
  capsule(im, 4, 22, 96, 22, 1.4, 1.4, flat({255, 70, 40}));
  spot(im, 50, 22, 5, {255, 120, 60});
  polygon(im, {{38, 2}, {62, 2}, {58, 10}, {42, 10}}, flat({170, 175, 195}));
  for (int k = 0; k < 4; ++k) spot(im, 10 + 27 * k, 10, 2, {220, 230, 255});
  for (int k = 0; k < 8; ++k) {
    double tx = 6.5 + 12.3 * k;
    polygon(im, {{tx - 5.5, 46}, {tx + 5.5, 46}, {tx, 59}}, vgrad({235, 235, 245}, {170, 175, 200}, 46, 59));
  }
  rim(im, {200, 215, 255}, 1, 0.6);
}

void pressShaft(Img& im) {
  polygon(im, {{2, 0}, {14, 0}, {14, 250}, {2, 250}},
          [](double x, double) { return mul(RGB{150, 160, 185}, 1.25 - std::abs(x - 6.5) / 7.0); });
  for (int y = 18; y < 250; y += 40) polygon(im, {{0, double(y)}, {16, double(y)}, {16, y + 6.0}, {0, y + 6.0}}, flat({210, 165, 70}));
}

void emberMine(Img& im, int f) {
  Pts p;
  gen::Noise n(7);
  for (int k = 0; k < 11; ++k) {
    double a = k * 2 * M_PI / 11, r = 15 + n.range(0, 50) / 10.0;
    p.push_back({25 + r * std::cos(a), 28 + r * 0.85 * std::sin(a)});
  }
  polygon(im, p, ball({70, 38, 34}, 25, 28, 18));
  grain(im, 11, 4, 0.3);
  RGB crack = f == 0 ? RGB{255, 110, 30} : RGB{255, 200, 90};
  glowLine(im, 25, 28, 14, 20, crack, f);
  glowLine(im, 25, 28, 36, 22, crack, f);
  glowLine(im, 25, 28, 28, 40, crack, f);
  glowLine(im, 14, 20, 12, 28, crack, 0);
  glowLine(im, 36, 22, 38, 31, crack, 0);
  spot(im, 25, 28, f == 0 ? 4 : 6, {255, 190, 90});
  if (f == 1)
    for (int k = 0; k < 3; ++k) spot(im, 17 + 8 * k, 7 + (k & 1) * 4, 2, {255, 210, 110});
}

// Looks to the right (its walking direction when not mirrored).
void watcher(Img& im) {
  const double foot[3][2] = {{44, 116}, {75, 119}, {106, 116}};
  for (int k = 0; k < 3; ++k) {
    double kx = 75 + (foot[k][0] - 75) * 0.75, ky = 96;
    capsule(im, 75, 78, kx, ky, 3.5, 3, flat({140, 115, 165}));
    capsule(im, kx, ky, foot[k][0], foot[k][1], 3, 2, flat({140, 115, 165}));
    ellipse(im, foot[k][0], foot[k][1] + 1, 5, 2, 0, flat({180, 150, 200}));
  }
  circle(im, 75, 56, 29, ball({230, 228, 215}, 75, 56, 29));
  for (int k = 0; k < 5; ++k) {
    double a = (140 + k * 25) * M_PI / 180;
    glowLine(im, 75 + 27 * std::cos(a), 56 + 27 * std::sin(a), 75 + 16 * std::cos(a + 0.2), 56 + 16 * std::sin(a + 0.2),
             {200, 40, 50}, 0);
  }
  circle(im, 86, 56, 13.5, ball({40, 190, 225}, 86, 56, 13.5));
  circle(im, 89, 56, 6.5, flat({18, 10, 40}));
  spot(im, 84, 51, 3, kWhite);
  Img lid = gen::makeImg(im.w, im.h);
  ellipse(lid, 75, 31, 34, 16, 0, ball({95, 45, 120}, 75, 31, 30));
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x)
      if (std::hypot(x - 75.0, y - 56.0) > 30.5) gen::put(lid, x, y, 0xFF000000u);
  gen::blitKeyed(im, lid, 0, 0);
  for (int k = 0; k < 7; ++k) {
    double a = (215 + k * 18.5) * M_PI / 180;
    capsule(im, 75 + 30 * std::cos(a), 56 + 30 * std::sin(a), 75 + 38 * std::cos(a), 56 + 38 * std::sin(a), 1.4, 0.6,
            flat({200, 120, 230}));
  }
  rim(im, {255, 200, 255}, 1, 0.55);
}

// ------------------------------------------------------------ weapons
void katana(Img& im) {
  Pts top, bottom;
  for (int i = 0; i <= 24; ++i) {
    double t = i / 24.0, x = 42 + 116 * t, c = 21 - 9 * t * t, half = 4.2 * (1 - t) + 0.6;
    top.push_back({x, c - half});
    bottom.push_back({x, c + half * 0.8});
  }
  Pts blade = top;
  for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) blade.push_back(*it);
  polygon(im, blade, vgrad({240, 250, 255}, {130, 170, 220}, 10, 26));
  for (size_t i = 1; i < top.size(); ++i) glowLine(im, top[i - 1].first, top[i - 1].second, top[i].first, top[i].second, kCyan, 0);
  capsule(im, 8, 22, 37, 21, 4.2, 4.2, flat({150, 30, 45}));
  for (int k = 0; k < 5; ++k) spot(im, 12 + 6 * k, 21.5, 1, kGold);
  ellipse(im, 40, 21, 3.2, 9, 0, ball(kGold, 40, 19, 8));
  circle(im, 5, 22, 4, ball(kGold, 5, 22, 4));
  rim(im, {200, 240, 255}, 1, 0.4);
}

void gun(Img& im) {
  polygon(im, {{12, 14}, {24, 14}, {20, 23}, {10, 23}}, ball({140, 85, 50}, 16, 17, 7));
  polygon(im, {{8, 5}, {46, 5}, {48, 15}, {8, 15}}, ball({80, 100, 135}, 24, 8, 20));
  capsule(im, 44, 9.5, 57, 9.5, 3.2, 2.8, ball({175, 195, 225}, 50, 8, 6));
  ellipseRing(im, 20, 17, 4, 3, 0, 1.2, flat({160, 170, 190}));
  spot(im, 29, 10, 4, {90, 255, 255});
  spot(im, 57, 9.5, 3, {190, 255, 255});
  rim(im, {190, 230, 255}, 1, 0.45);
}

void lightBlade(Img& im) {
  polygon(im, {{31, 11}, {88, 11.5}, {99, 15}, {88, 18.5}, {31, 19}}, vgrad({235, 250, 255}, {120, 200, 250}, 11, 19));
  glowLine(im, 32, 15, 96, 15, kWhite, 1);
  ellipse(im, 29, 15, 3, 9, 0, ball({170, 190, 230}, 29, 13, 8));
  capsule(im, 7, 15, 26, 15, 3.6, 3.6, flat({60, 90, 170}));
  spot(im, 5, 15, 4, {150, 220, 255});
  rim(im, {200, 240, 255}, 1, 0.4);
}

void hammer(Img& im) {
  capsule(im, 44, 25, 104, 25, 4.5, 4.5, vgrad({190, 130, 80}, {120, 75, 45}, 20, 30));
  for (int x : {60, 88}) capsule(im, x, 19.5, x, 30.5, 1.8, 1.8, flat(kGold));
  circle(im, 105, 25, 5, ball(kGold, 105, 25, 5));
  polygon(im, {{8, 5}, {44, 5}, {46, 9}, {46, 41}, {44, 45}, {8, 45}, {5, 41}, {5, 9}}, ball({110, 110, 135}, 22, 18, 24));
  grain(im, 5, 5, 0.2);
  polygon(im, {{3, 9}, {8, 7}, {8, 43}, {3, 41}}, flat({255, 170, 60}));
  glowLine(im, 15, 16, 26, 25, {255, 150, 50}, 1);
  glowLine(im, 26, 25, 15, 34, {255, 150, 50}, 1);
  glowLine(im, 32, 14, 32, 36, {255, 150, 50}, 1);
  rim(im, {230, 220, 255}, 1, 0.45);
}

void hookWeapon(Img& im) {
  for (int k = 0; k < 4; ++k) ellipseRing(im, 18 + k, 21, 13 - k, 11 - k, 0, 1.6, flat({210, 175, 115}));
  capsule(im, 30, 21, 60, 20, 1.2, 1.2, flat({210, 175, 115}));
  capsule(im, 58, 20, 82, 20, 2.4, 2.4, ball(kSteel, 70, 18, 12));
  polygon(im, {{89, 20}, {79, 11}, {81, 20}, {79, 29}}, flat({225, 235, 250}));
  polygon(im, {{77, 20}, {70, 13}, {73, 20}, {70, 27}}, flat({200, 215, 240}));
  rim(im, kCyan, 1, 0.45);
}

// The four-pronged hook reads the same turned any way.
void hook(Img& im) {
  for (int k = 0; k < 4; ++k) {
    double a = (45 + 90 * k) * M_PI / 180, b = a + 0.9;
    double ex = 15 + 10 * std::cos(a), ey = 15 + 10 * std::sin(a);
    capsule(im, 15, 15, ex, ey, 2.2, 1.6, flat({215, 225, 240}));
    capsule(im, ex, ey, ex + 4 * std::cos(b), ey + 4 * std::sin(b), 1.6, 0.5, flat({235, 245, 255}));
  }
  ellipseRing(im, 15, 15, 4, 4, 0, 2, flat({180, 195, 220}));
  rim(im, kCyan, 1, 0.5);
}

void whirlingBlade(Img& im) {
  capsule(im, 8, 20, 88, 20, 3, 5, ball({100, 110, 140}, 48, 17, 40));
  polygon(im, {{112, 9}, {196, 3}, {218, 20}, {196, 37}, {112, 31}}, vgrad({225, 240, 255}, {140, 180, 230}, 3, 37));
  glowLine(im, 196, 3, 218, 20, kWhite, 1);
  glowLine(im, 218, 20, 196, 37, kWhite, 1);
  for (int k = 0; k < 5; ++k) spot(im, 126 + 16 * k, 20, 2, kCyan);
  ellipseRing(im, 100, 20, 12, 12, 0, 4, ball({210, 210, 230}, 100, 20, 14));
  circle(im, 100, 20, 7, flat({40, 40, 70}));
  rim(im, {200, 235, 255}, 1, 0.5);
}

void stormRod(Img& im) {
  capsule(im, 6, 20, 92, 20, 3.6, 3.6, vgrad({150, 150, 200}, {100, 100, 150}, 16, 24));
  for (int x : {20, 50, 80}) capsule(im, x, 15.5, x, 24.5, 1.8, 1.8, flat(kGold));
  polygon(im, {{90, 20}, {101, 9}, {116, 20}, {101, 31}}, vgrad({230, 250, 255}, {110, 200, 255}, 9, 31));
  spot(im, 102, 20, 6, kWhite);
  const double bolt[][4] = {{108, 12, 112, 4}, {112, 4, 116, 7}, {116, 7, 119, 1}, {110, 29, 115, 35}, {115, 35, 118, 33}};
  for (auto& b : bolt) glowLine(im, b[0], b[1], b[2], b[3], {200, 225, 255}, 1);
}

// ------------------------------------------------------------ shots and marks
void sporeShot(Img& im, int f) {
  spot(im, 8, 8, f == 0 ? 8 : 6, {170, 255, 60});
  spot(im, 8, 8, f == 0 ? 3 : 4, {255, 255, 200});
}

void rockShot(Img& im) {
  for (int k = 0; k < 8; ++k) {
    double a = k * M_PI / 4, b = 0.33;
    polygon(im, {{15 + 7 * std::cos(a - b), 15 + 7 * std::sin(a - b)}, {15 + 14 * std::cos(a), 15 + 14 * std::sin(a)},
                 {15 + 7 * std::cos(a + b), 15 + 7 * std::sin(a + b)}},
            flat({230, 140, 50}));
  }
  circle(im, 15, 15, 8, ball({170, 60, 25}, 15, 15, 8));
  spot(im, 15, 15, 5, {255, 220, 120});
}

void sparkShot(Img& im) {
  spot(im, 10, 10, 9, {255, 200, 90});
  glowLine(im, 2, 10, 18, 10, {255, 250, 220}, 0);
  glowLine(im, 10, 2, 10, 18, {255, 250, 220}, 0);
  spot(im, 10, 10, 3, kWhite);
}

void guardMark(Img& im) {
  ellipseRing(im, 12, 12, 8.5, 8.5, 0, 2, flat({255, 235, 150}));
  glowLine(im, 12, 6, 12, 18, {255, 250, 200}, 0);
  glowLine(im, 6, 12, 18, 12, {255, 250, 200}, 0);
  spot(im, 12, 12, 3, kWhite);
}

// ------------------------------------------------------------ pick-ups
void heavyStone(Img& im) {
  circle(im, 25, 25, 22.5, ball({125, 130, 150}, 25, 25, 22.5));
  grain(im, 21, 5, 0.3);
  glowLine(im, 25, 12, 35, 31, {110, 220, 255}, 1);
  glowLine(im, 35, 31, 15, 31, {110, 220, 255}, 1);
  glowLine(im, 15, 31, 25, 12, {110, 220, 255}, 1);
  spot(im, 25, 26, 3, {200, 250, 255});
  glowLine(im, 8, 18, 13, 22, {60, 60, 80}, 0);
  rim(im, {210, 230, 255}, 1, 0.6);
}

void springSeed(Img& im) {
  for (int k = 0; k < 4; ++k) ellipseRing(im, 25, 31 + 4.5 * k, 9.5, 2.4, -8, 1.6, flat({230, 200, 110}));
  polygon(im, {{25, 3}, {34, 15}, {36, 23}, {25, 30}, {14, 23}, {16, 15}}, ball({140, 225, 60}, 22, 16, 14));
  ellipse(im, 25, 21, 11, 9, 0, ball({140, 225, 60}, 22, 16, 14));
  ellipse(im, 31, 5, 5, 2.2, -30, flat({120, 255, 140}));
  rim(im, {220, 255, 160}, 1, 0.6);
  spot(im, 21, 16, 3, {240, 255, 220});
}

void ghostShell(Img& im) {
  ellipse(im, 25, 27, 19, 17, 0, flat({20, 50, 70}));
  curve(im,
        [](double t) {
          double a = t * 3.6 * M_PI, r = 17 * (1 - 0.85 * t);
          return std::pair<double, double>{26 + r * std::cos(a), 27 + r * std::sin(a)};
        },
        [](double t) { return 2.4 - 1.5 * t; }, 60, flat({130, 235, 255}));
  rim(im, {200, 250, 255}, 1, 0.5);
  for (int k = 0; k < 3; ++k)
    curve(im, [k](double t) { return std::pair<double, double>{14.0 + 10 * k + 3 * std::sin(t * 6), 44 + 5 * t}; },
          [](double t) { return 1.4 - t; }, 10, flat({90, 180, 220}));
  spot(im, 20, 18, 3, kWhite);
}

void featherCharm(Img& im) {
  auto at = [](double t) { return std::pair<double, double>{13 + 24 * t + 4 * std::sin(t * M_PI), 44 - 38 * t}; };
  for (int i = 2; i <= 30; ++i) {
    double t = i / 32.0, len = 10 * std::sin(t * M_PI) + 2;
    auto [x, y] = at(t);
    auto [x2, y2] = at(t + 0.01);
    double dx = x2 - x, dy = y2 - y, n = std::hypot(dx, dy), nx = -dy / n, ny = dx / n;
    capsule(im, x, y, x + nx * len + dx / n * len * 0.5, y + ny * len + dy / n * len * 0.5, 0.9, 0.6, flat({190, 235, 255}));
    capsule(im, x, y, x - nx * len + dx / n * len * 0.5, y - ny * len + dy / n * len * 0.5, 0.9, 0.6, flat({170, 220, 255}));
  }
  curve(im, at, [](double t) { return 1.5 - t; }, 30, flat({255, 255, 255}));
  ellipseRing(im, 11, 45, 3.5, 3.5, 0, 1.5, flat(kGold));
  spot(im, 11, 45, 3, {255, 230, 150});
}

void drifterMarker(Img& im) {
  for (int k = 0; k < 4; ++k) ellipse(im, 14 + 8 * k, 27 + (k & 1) * 3, 9, 7, 0, flat({90, 95, 140}));
  grain(im, 3, 6, 0.4);
  rim(im, {180, 185, 240}, 2, 0.5);
  spot(im, 30, 22, 6, {255, 230, 120});
  spot(im, 30, 22, 2, kWhite);
}

void fountainMarker(Img& im) {
  ellipse(im, 25, 44, 10, 3, 0, flat({120, 140, 200}));
  gen::Noise n(21);
  for (int k = 0; k < 14; ++k) {
    double t = k / 13.0, a = (-90 + n.range(-45, 45)) * M_PI / 180, r = 10 + 28 * t;
    RGB c = (k % 3 == 0) ? RGB{255, 230, 120} : ((k % 3 == 1) ? RGB{150, 230, 255} : kWhite);
    double x = 25 + r * std::cos(a) * 0.8, y = 42 + r * std::sin(a);
    spot(im, x, y, 2 + (k & 1), c);
    if (k % 4 == 0) {
      glowLine(im, x - 3, y, x + 3, y, c, 0);
      glowLine(im, x, y - 3, x, y + 3, c, 0);
    }
  }
}

// ------------------------------------------------------------ the fungus lord
// hurt 0 (whole) ... 4 (near death); foot row 142 (centre 75 + 67).
void fungusLord(Img& im, int f, int hurt) {
  const RGB flesh{205, 175, 205}, cap{175, 30, 95};
  Img body = gen::makeImg(im.w, im.h);
  ellipse(body, 58, 138, 12, 4.5, 0, flat(mul(flesh, 0.8)));
  ellipse(body, 92, 138, 12, 4.5, 0, flat(mul(flesh, 0.8)));
  polygon(body, {{55, 66}, {95, 66}, {104, 136}, {46, 136}}, ball(flesh, 68, 88, 45));
  double sway = f == 0 ? 0 : 3;
  capsule(body, 52, 84, 30, 110 + sway, 7, 5, ball(flesh, 40, 92, 20));
  capsule(body, 98, 84, 120, 110 - sway, 7, 5, ball(flesh, 110, 92, 20));
  for (int k = 0; k < 3; ++k) {
    capsule(body, 30, 110 + sway, 22 + 6 * k, 119 + sway, 2, 1, flat(flesh));
    capsule(body, 120, 110 - sway, 116 + 6 * k, 119 - sway, 2, 1, flat(flesh));
  }
  grain(body, 8, 6, 0.15);
  rim(body, {255, 215, 255}, 2, 0.55);
  gen::blitKeyed(im, body, 0, 0);
  double capY = f == 0 ? 55 : 52;
  Img capL = gen::makeImg(im.w, im.h);
  ellipse(capL, 75, capY, 68, 40, 0, ball(cap, 70, capY - 10, 60));
  for (int y = int(capY) + 13; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) gen::put(capL, x, y, 0xFF000000u);
  ellipse(capL, 75, capY + 12, 60, 6, 0, flat({235, 150, 175}));
  for (int k = 0; k < 5; ++k) {
    double sx = 45 + 15 * k, sy = capY - 36 + std::abs(k - 2) * 5;
    if (hurt == 4 && k == 3) {
      polygon(capL, {{sx - 6, sy + 6}, {sx + 6, sy + 6}, {sx + 1, sy - 3}}, flat({200, 160, 60}));
      continue;
    }
    polygon(capL, {{sx - 6, sy + 8}, {sx + 6, sy + 8}, {sx, sy - 14 + std::abs(k - 2) * 3}}, ball(kGold, sx, sy - 6, 10));
  }
  rim(capL, {255, 150, 200}, 2, 0.6);
  gen::blitKeyed(im, capL, 0, 0);
  const double spots[][3] = {{38, -18, 6}, {62, -28, 5}, {90, -26, 7}, {112, -14, 5}, {75, -8, 4}, {25, -4, 4}, {126, -2, 4}};
  RGB sc = f == 0 ? RGB{255, 220, 120} : RGB{255, 240, 170};
  for (int k = 0; k < 7 - hurt; ++k) spot(im, spots[k][0], capY + spots[k][1], int(spots[k][2]), sc);
  // face
  double eyeSquint = f == 0 ? 5.5 : 3.5;
  for (int s = 0; s < 2; ++s) {
    double ex = s == 0 ? 64 : 86;
    ellipse(im, ex, 92, 6, eyeSquint, 0, flat({255, 90, 30}));
    spot(im, ex, 92, 3, {255, 230, 150});
    capsule(im, ex - 7 + 14 * s, 83, ex + 7 - 14 * s, 86, 1.8, 1.8, flat({110, 30, 60}));
  }
  ellipse(im, 75, 112, 14, 6, 0, flat({60, 10, 30}));
  for (int k = 0; k < 5; ++k) polygon(im, {{64.0 + 5.5 * k, 107}, {69.0 + 5.5 * k, 107}, {66.5 + 5.5 * k, 112}}, flat({255, 240, 220}));
  if (hurt > 0) {
    fade(im, 0.12 * hurt, 1.0 - 0.07 * hurt);
    gen::Noise n(100 + hurt);
    for (int k = 0; k < 2 * hurt; ++k) {
      double x = n.range(40, 110), y = n.range(25, 130);
      double x2 = x + n.range(-14, 14), y2 = y + n.range(6, 16);
      glowLine(im, x, y, x2, y2, {70, 10, 20}, 0);
      glowLine(im, x + 1, y, x2 + 1, y2, {255, 120, 40}, 0);
    }
  }
}

// ------------------------------------------------------------ hermits
void figureRobe(Img& im, RGB robe, RGB hood, RGB face, uint32_t seed) {
  Img layer = gen::makeImg(im.w, im.h);
  polygon(layer, {{60, 58}, {90, 58}, {108, 140}, {42, 140}}, ball(robe, 68, 80, 55));
  grain(layer, seed, 7, 0.2);
  ellipse(layer, 75, 46, 18, 20, 0, ball(hood, 70, 40, 20));
  circle(layer, 75, 50, 11, ball(face, 72, 47, 11));
  rim(layer, mix(robe, kWhite, 0.55), 2, 0.6);
  gen::blitKeyed(im, layer, 0, 0);
}

void mosswarden(Img& im, int f) {
  capsule(im, 110, 32, 110, 140, 2.6, 2.6, flat({150, 100, 55}));
  figureRobe(im, {70, 130, 55}, {50, 110, 45}, {230, 190, 150}, 31);
  capsule(im, 88, 80, 108, 74, 4.5, 3.5, flat({80, 145, 60}));
  spot(im, 71, 49, 2, {40, 60, 20});
  spot(im, 79, 49, 2, {40, 60, 20});
  for (int k = 0; k < 4; ++k) spot(im, 50 + 16 * k, 136, 3, {200, 255, 120});
  spot(im, 110, 27, f == 0 ? 8 : 11, {255, 220, 110});
  spot(im, 110, 27, 3, kWhite);
}

void siltSister(Img& im, int f) {
  for (int k = 0; k < 5; ++k) {
    double x0 = 66 + 4.5 * k;
    curve(im, [=](double t) { return std::pair<double, double>{x0 + (k - 2) * 7 * t + 2 * std::sin(t * 7 + k + f), 40 + 72 * t}; },
          [](double t) { return 2.6 - 1.6 * t; }, 20, flat({150, 200, 255}));
  }
  figureRobe(im, {45, 75, 150}, {60, 100, 175}, {195, 215, 235}, 32);
  for (int k = 0; k < 3; ++k) {
    double y = 108 + 10 * k;
    curve(im, [=](double t) { return std::pair<double, double>{52 + 46 * t + 2 * k, y + 2 * std::sin(t * 9 + k)}; },
          [](double) { return 0.8; }, 20, flat({110, 210, 255}));
  }
  ellipse(im, 75, 88, 15, 5, 0, flat({200, 210, 230}));
  ellipse(im, 75, 86.5, 11, 2.5, 0, flat({90, 200, 255}));
  ellipseRing(im, 75, 86.5, f == 0 ? 5 : 9, f == 0 ? 1.2 : 2, 0, 0.9, flat({230, 250, 255}));
  spot(im, 71, 49, 2, {20, 60, 120});
  spot(im, 79, 49, 2, {20, 60, 120});
}

void shade(Img& im, int f) {
  figureRobe(im, {60, 60, 72}, {45, 45, 55}, {18, 18, 28}, 33);
  spot(im, 71, 49, 3, {170, 170, 195});
  spot(im, 79, 49, 3, {170, 170, 195});
  capsule(im, 62, 82, 72, 96, 4, 3.5, flat({70, 70, 85}));
  spot(im, 74, 98, f == 0 ? 5 : 3, {180, 180, 205});
  for (int k = 0; k < 5; ++k) spot(im, 48 + 13 * k, 140 + (k & 1) * 3, 3, {90, 90, 110});
}

// ------------------------------------------------------------ the stone mother
// breath 0/1; hurt 0 (whole), 1 (cracked), 2 (broken); foot row 159.
void stoneMother(Img& im, int breath, int hurt) {
  const RGB stone{130, 115, 105};
  Img body = gen::makeImg(im.w, im.h);
  gen::Noise n(5);
  Pts p;
  for (int k = 0; k < 16; ++k) {
    double a = k * 2 * M_PI / 16, r = 58 + n.range(0, 8);
    double y = 102 + r * 0.95 * std::sin(a);
    p.push_back({80 + r * std::cos(a), std::min(y, 159.0)});
  }
  polygon(body, p, ball(stone, 72, 88, 70));
  double armDy = breath ? 2 : 0;
  for (int s = -1; s <= 1; s += 2)
    for (int k = 0; k < 3; ++k)
      circle(body, 80 + s * (52 + 9 * k), 95 + 16 * k + armDy, 15 - 2 * k, ball(mul(stone, 0.9), 80 + s * (52 + 9 * k), 92 + 16 * k, 15));
  circle(body, 80, 46, 31, ball(stone, 74, 40, 31));
  for (int k = 0; k < 5; ++k) circle(body, 56 + 12 * k, 18 + std::abs(k - 2) * 3, 6, ball({160, 145, 130}, 56 + 12 * k, 16, 6));
  grain(body, 17, 6, 0.35);
  rim(body, {230, 190, 220}, 2, 0.5);
  gen::blitKeyed(im, body, 0, 0);
  RGB vein = hurt == 2 ? RGB{150, 40, 90} : (breath ? RGB{255, 80, 170} : RGB{220, 60, 150});
  const double veins[][4] = {{80, 76, 60, 105}, {60, 105, 48, 140}, {80, 76, 104, 110}, {104, 110, 112, 146}, {60, 105, 84, 128}};
  for (auto& v : veins) glowLine(im, v[0], v[1], v[2], v[3], vein, 1);
  RGB eye = breath ? RGB{255, 90, 150} : RGB{255, 60, 120};
  spot(im, 68, 44, 8, eye);
  spot(im, 92, 44, 8, eye);
  spot(im, 68, 44, 3, kWhite);
  spot(im, 92, 44, 3, kWhite);
  glowLine(im, 68, 60, 92, 60, {255, 110, 60}, 1);
  if (hurt >= 1) {
    gen::Noise c(40 + hurt);
    for (int k = 0; k < 4 * hurt; ++k) {
      double x = c.range(35, 125), y = c.range(30, 150), x2 = x + c.range(-18, 18), y2 = y + c.range(8, 20);
      glowLine(im, x, y, x2, y2, {40, 20, 20}, 0);
      glowLine(im, x + 1, y + 1, x2 + 1, y2 + 1, {255, 150, 60}, 0);
    }
  }
  if (hurt == 2) {
    erase(im, {{112, 18}, {150, 40}, {150, 70}, {128, 64}, {118, 44}, {104, 34}});
    fade(im, 0.25, 0.85);
  }
}

// ------------------------------------------------------------ the table
struct Entry {
  SpriteSpec spec;
  std::function<Img()> draw;
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t;
    auto add = [&t](SpriteSpec s, std::function<Img()> d) { t.push_back({s, std::move(d)}); };
    add({"star01", 200, 100, 50, 2, 0, "gnat"}, [] { return strip(50, 2, gnat); });
    add({"dhole2", 208, 300, 150, 2, 0, "knot"}, [] { return strip(150, 2, knot); });
    add({"mushr2", 216, 100, 50, 2, 23, "sporehopper"},
        [] { return strip(50, 2, [](Img& im, int f) { hopper(im, f, {230, 60, 40}, {255, 240, 140}, false); }); });
    add({"sam", 220, 300, 150, 2, 40, "leaper"}, [] { return strip(150, 2, leaper); });
    add({"lamp1", 224, 100, 50, 2, 0, "lantern"}, [] { return strip(50, 2, lantern); });
    add({"tentep", 228, 50, 50, 1, 0, "deep arms marker"}, [] { return single(50, 50, arm); });
    add({"sh1", 229, 300, 150, 2, 0, "shepherd"}, [] { return strip(150, 2, shepherd); });
    add({"press1", 233, 100, 60, 1, 0, "press jaw"}, [] { return single(100, 60, pressJaw); });
    add({"pressc1", 234, 16, 250, 1, 0, "press shaft"}, [] { return single(16, 250, pressShaft); });
    add({"bomb1", 235, 100, 50, 2, 0, "ember mine"}, [] { return strip(50, 2, emberMine); });
    add({"eye1", 236, 150, 150, 1, 0, "watcher"}, [] { return single(150, 150, watcher); });
    add({"katana1", 250, 160, 40, 1, 0, "long blade"}, [] { return single(160, 40, katana); });
    add({"gun1", 252, 60, 24, 1, 0, "spark gun"}, [] { return single(60, 24, gun); });
    add({"sw03", 254, 100, 30, 1, 0, "light blade"}, [] { return single(100, 30, lightBlade); });
    add({"bullet2", 255, 32, 16, 2, 0, "spore shot"}, [] { return strip(16, 2, sporeShot); });
    add({"stone1", 256, 50, 50, 1, 0, "heavy stone"}, [] { return single(50, 50, heavyStone); });
    add({"arr", 257, 30, 30, 1, 0, "hook"}, [] { return single(30, 30, hook); });
    add({"sisil", 258, 50, 50, 1, 0, "spring seed"}, [] { return single(50, 50, springSeed); });
    add({"harpoonw", 259, 90, 40, 1, 0, "hook weapon"}, [] { return single(90, 40, hookWeapon); });
    add({"hammer1", 260, 110, 50, 1, 0, "hammer"}, [] { return single(110, 50, hammer); });
    add({"bontr", 261, 50, 50, 1, 0, "ghost shell"}, [] { return single(50, 50, ghostShell); });
    add({"bonen", 262, 50, 50, 1, 0, "drifter marker"}, [] { return single(50, 50, drifterMarker); });
    add({"aleb", 263, 220, 40, 1, 0, "whirling blade"}, [] { return single(220, 40, whirlingBlade); });
    add({"gm", 270, 24, 24, 1, 0, "protection mark"}, [] { return single(24, 24, guardMark); });
    add({"mushrb", 271, 300, 150, 2, 67, "fungus lord"},
        [] { return strip(150, 2, [](Img& im, int f) { fungusLord(im, f, 0); }); });
    add({"bull3", 272, 30, 30, 1, 0, "rock shot"}, [] { return single(30, 30, rockShot); });
    static const char* hurtNames[4] = {"mushrb1", "mushrb2", "mushrb3", "mushrb4"};
    for (int k = 1; k <= 4; ++k)
      add({hurtNames[k - 1], 273 + k, 300, 150, 2, 67, "fungus lord, hurt"},
          [k] { return strip(150, 2, [k](Img& im, int f) { fungusLord(im, f, k); }); });
    for (int k = 0; k < 2; ++k)
      add({k == 0 ? "mushrb5" : "mushrb6", 278 + k, 150, 150, 1, 0, "dead lord half"}, [k] {
        return single(150, 150, [k](Img& im) {
          fungusLord(im, 0, 4);
          fade(im, 0.5, 0.8);
          tear(im, k == 0, 61);
        });
      });
    add({"bonmag", 280, 50, 50, 1, 0, "feather charm"}, [] { return single(50, 50, featherCharm); });
    add({"mushr1", 281, 100, 50, 2, 23, "sporehopper, second look"},
        [] { return strip(50, 2, [](Img& im, int f) { hopper(im, f, {40, 190, 165}, {210, 255, 120}, true); }); });
    add({"fogene", 285, 50, 50, 1, 0, "sparkle fountain marker"}, [] { return single(50, 50, fountainMarker); });
    add({"boltwp", 286, 120, 40, 1, 0, "storm rod"}, [] { return single(120, 40, stormRod); });
    add({"wood1", 292, 300, 150, 2, 0, "hollow tree"}, [] { return strip(150, 2, [](Img& im, int f) {
          // trunk, roots and branches of a dead tree, murk glowing in its hollow
          const RGB bark{105, 72, 58};
          Img tree = gen::makeImg(im.w, im.h);
          polygon(tree, {{52, 146}, {98, 146}, {88, 42}, {64, 42}}, ball(bark, 70, 80, 60));
          for (int s = -1; s <= 1; s += 2) capsule(tree, 75 + s * 14, 132, 75 + s * 40, 147, 6, 2, flat(mul(bark, 0.9)));
          double sw = f == 0 ? 0 : 3;
          capsule(tree, 70, 46, 30 + sw, 14, 7, 2.5, ball(bark, 50, 28, 25));
          capsule(tree, 82, 46, 122 + sw, 20, 7, 2.5, ball(bark, 100, 30, 25));
          capsule(tree, 48 + sw / 2, 30, 40 + sw, 6, 3, 1, flat(bark));
          capsule(tree, 104 + sw / 2, 32, 118 + sw, 4, 3, 1, flat(bark));
          capsule(tree, 76, 44, 76 + sw, 12, 5, 1.5, flat(bark));
          for (int k = 0; k < 6; ++k) capsule(tree, 62 + 5 * k, 50, 60 + 6 * k, 140, 0.7, 0.7, flat(mul(bark, 0.6)));
          grain(tree, 23, 5, 0.3);
          rim(tree, {230, 180, 150}, 2, 0.45);
          gen::blitKeyed(im, tree, 0, 0);
          ellipse(im, 75, 92, 14, 21, 0, flat({30, 5, 40}));
          spot(im, 75, 95, 16, {130, 40, 200});
          double eh = f == 0 ? 3.5 : 1.2;
          ellipse(im, 69, 86, 3.5, eh, 0, flat({255, 90, 210}));
          ellipse(im, 81, 86, 3.5, eh, 0, flat({255, 90, 210}));
          for (int k = 0; k < 4; ++k) spot(im, 36 + 26 * k + sw, 20 + (k & 1) * 8, 4, {150, 60, 220});
        }); });
    add({"bullet4", 296, 20, 20, 1, 0, "squad shot"}, [] { return single(20, 20, sparkShot); });
    add({"mushr1p", 297, 300, 150, 2, 0, "mosswarden"}, [] { return strip(150, 2, mosswarden); });
    add({"mushr2p", 298, 300, 150, 2, 0, "silt sister"}, [] { return strip(150, 2, siltSister); });
    add({"sh1p", 299, 300, 150, 2, 0, "the shade"}, [] { return strip(150, 2, shade); });
    add({"samboss2", 300, 960, 160, 6, 80, "stone mother"},
        [] { return strip(160, 6, [](Img& im, int f) { stoneMother(im, f & 1, f >> 1); }); });
    for (int k = 0; k < 2; ++k)
      add({k == 0 ? "sambp1" : "sambp2", 301 + k, 160, 160, 1, 0, "stone mother half"}, [k] {
        return single(160, 160, [k](Img& im) {
          stoneMother(im, 0, 2);
          fade(im, 0.4, 0.8);
          tear(im, k == 0, 62);
        });
      });
    return t;
  }();
  return table;
}

}  // namespace

const std::vector<SpriteSpec>& SpriteTable() {
  static const std::vector<SpriteSpec> specs = [] {
    std::vector<SpriteSpec> s;
    for (const Entry& e : entries()) s.push_back(e.spec);
    return s;
  }();
  return specs;
}

Img DrawSprite(const SpriteSpec& spec) {
  for (const Entry& e : entries())
    if (e.spec.slot == spec.slot) return e.draw();
  return Img{};
}

bool WriteSprites(const std::string& outDir) {
  bool ok = true;
  for (const Entry& e : entries()) {
    const SpriteSpec& s = e.spec;
    Img im = e.draw();
    std::string path = gen::join(outDir, std::string("data/") + s.file + ".kt1");
    if (im.w != s.width || im.h != s.height || !gen::writeKt1(path, im)) {
      std::fprintf(stderr, "datagen: sprite %s not written (%dx%d drawn, %dx%d meant)\n", s.file, im.w, im.h, s.width,
                   s.height);
      ok = false;
      continue;
    }
    uint32_t* px = nullptr;
    int32_t w = 0, h = 0;
    int r = ktReadPic(path.c_str(), &px, &w, &h);
    std::free(px);
    if (r != 4 || w != s.width || h != s.height || (s.frames > 1 && w / h != s.frames)) {
      std::fprintf(stderr, "datagen: %s reads back as %dx%d (result %d)\n", path.c_str(), w, h, r);
      ok = false;
    }
  }
  return ok;
}
