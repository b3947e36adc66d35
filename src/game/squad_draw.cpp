// The look of the squad: each member is a cloud of soft glowing particles
// with four eyes, coloured by a body membrane turned towards where it looks;
// the heavy ball, the protection mark and the splash of the dead.
#include "display/frame_buffer.h"
#include "game/random_source.h"
#include "game/squad.h"
#include "pictures/colour_bytes.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/screen_effects.h"

namespace {

constexpr int kHeavyBallSlot = 256;
constexpr int kProtectionSlot = 270;

int Manhattan(const Actor& a, const Actor& b) {
  return Abs((a.x >> 16) - (b.x >> 16)) + Abs((a.y >> 16) - (b.y >> 16));
}

// A soft round dot of radius 7 around the centre of the 13 x 13 particle
// cell: intensity 0 ... 64 by distance, built once.
struct DotKernel {
  int8_t value[15][15];
  DotKernel() {
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 15; ++x) {
        const int d2 = (x - 7) * (x - 7) + (y - 7) * (y - 7);
        value[y][x] = static_cast<int8_t>(d2 >= 56 ? 0 : 64 - 64 * d2 / 56);
      }
  }
};
const DotKernel kDot;

// Adds a dot of a colour (per 64 of intensity) centred at (cx, cy).
void AddDot(int cx, int cy, int r, int g, int b) {
  if (!gFrameBuffer || cx < -8 || cx > 807 || cy < -8 || cy > 607) return;
  for (int y = 0; y < 15; ++y) {
    const int py = cy + y - 7;
    if (py < 0 || py > 599) continue;
    uint32_t* row = gFrameBuffer + py * kFrameWidth;
    for (int x = 0; x < 15; ++x) {
      const int px = cx + x - 7;
      const int k = kDot.value[y][x];
      if (px < 0 || px > 799 || k == 0) continue;
      const uint32_t d = row[px];
      row[px] = makePixel(limitByte(redOf(d) + r * k / 64), limitByte(greenOf(d) + g * k / 64),
                          limitByte(blueOf(d) + b * k / 64), alphaOf(d));
    }
  }
}

// An eye: a white ball with a dark pupil, marked in the alpha byte so the
// membrane leaves it as it is.
void DrawEye(int cx, int cy) {
  if (!gFrameBuffer) return;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x) {
      if (x * x + y * y > 4) continue;
      const bool pupil = x == 0 && y == 0;
      setScreenPixel(gBank, cx + x, cy + y,
                     pupil ? makePixel(10, 20, 40, 255) : makePixel(250, 250, 255, 255));
    }
}

// Membrane colours by kind.
constexpr int kKindColour[kActorCount][3] = {
    {120, 255, 170}, {255, 190, 90}, {130, 190, 255}, {255, 120, 200},
    {230, 255, 110}, {170, 140, 255}, {110, 250, 250},
};

// The number of members (itself included) within 20 pixels of member i.
int Crowd(const Game& game, int i) {
  int k = 0;
  for (int j = 0; j <= game.lastActor; ++j) k += Manhattan(game.actors[i], game.actors[j]) <= 20;
  return k;
}

// The membrane: an egg in the member's own frame (side s across, forward f
// towards where it looks; the box spans s -27 ... 27 and f -27 ... 45 at size
// 1), tinting the bright pixels under it. Scale in quarters: 4, 5 or 6.
void DrawMembrane(const Game& game, int i, int scale) {
  if (!gFrameBuffer) return;
  const Actor& a = game.actors[i];
  const int ax = (a.x >> 16) - game.cameraX;
  const int ay = (a.y >> 16) - game.cameraY;
  int dx = a.dirX, dy = a.dirY;
  while (Abs(dx) + Abs(dy) > (1 << 20)) {
    dx /= 16;
    dy /= 16;
  }
  int angle = angleOf(gBank, dx, dy, 0, 0);
  if (angle < 0 || angle > 359) angle = 0;
  const int sn = gBank.Sin[angle];                // 1024 sin
  const int cs = 1024 - gBank.OneMinusCos[angle];  // 1024 cos
  const int* tint = kKindColour[a.kind < 0 || a.kind >= kActorCount ? 0 : a.kind];
  const int reach = 46 * scale / 4;
  for (int py = ay - reach; py <= ay + reach; ++py) {
    if (py < 0 || py > 599) continue;
    uint32_t* row = gFrameBuffer + py * kFrameWidth;
    for (int px = ax - reach; px <= ax + reach; ++px) {
      if (px < 0 || px > 799) continue;
      const uint32_t p = row[px];
      if (alphaOf(p) != 0) continue;  // an eye, or another body's pixel
      const int lum = sumOf(p) / 3;
      if (lum < 40) continue;
      // Into the member's frame, in 1/1024 pixel, then back to size 1.
      const int ox = px - ax, oy = py - ay;
      const int f = (ox * sn - oy * cs) * 4 / scale / 1024;
      const int s = (ox * cs + oy * sn) * 4 / scale / 1024;
      if (s < -27 || s > 27 || f < -27 || f > 45) continue;
      // e: 0 at the egg's middle, 256 on its edge.
      const int e = (s * s * 256) / (27 * 27) + ((f - 9) * (f - 9) * 256) / (36 * 36);
      if (e >= 320) continue;
      // The membrane is strongest at its rim and clears towards the middle,
      // the front (f > 20) catches a little more light.
      int t = 32 + e / 8 + (f > 20 ? (f - 20) : 0);
      if (e > 256) t = t * (320 - e) / 64;
      if (t > 60) t = 60;
      // Lit from the front: the back of the body falls into its own shade.
      int shade = lum + 40 - (f < 0 ? -f * 3 : 0);
      shade = shade < 0 ? 0 : (shade > 255 ? 255 : shade);
      const int r = tint[0] * shade / 255, g = tint[1] * shade / 255, b = tint[2] * shade / 255;
      row[px] = makePixel(limitByte((redOf(p) * (64 - t) + r * t) >> 6),
                          limitByte((greenOf(p) * (64 - t) + g * t) >> 6),
                          limitByte((blueOf(p) * (64 - t) + b * t) >> 6), 255);
    }
  }
}

// Emits one member's particle cloud and its four eyes.
void EmitBody(Game& game, int i) {
  const Actor& a = game.actors[i];
  const int ax = (a.x >> 16) - game.cameraX;
  const int ay = (a.y >> 16) - game.cameraY;
  if (ax < -100 || ax > 900 || ay < -100 || ay > 700) return;  // nothing of it shows
  const int k = Crowd(game, i);
  int spread = 15, term = -8, eye = 28;
  if (k >= 3 && k <= 5) {
    spread = 18, term = -3, eye = 31;
  } else if (k > 5) {
    spread = 24, term = 5, eye = 38;
  }
  int c = 60;
  for (int j = 0; j < i; ++j) {
    const int d = Manhattan(a, game.actors[j]);
    if (d < 60) c = 10 * d / 16;
  }
  if (c + term <= 0) return;
  const int type = a.state[kActorOnGround] != 0 ? 2 : 1;
  for (int n = 0; n < c + term + 1; ++n) {
    int ox = Range(gRandom, -spread, spread);
    int oy = Range(gRandom, -spread, spread);
    if (ox * ox + oy * oy > spread * spread) {
      ox /= 2;
      oy /= 2;
    }
    AddSquadParticle(game, ax + ox - 6, ay + oy - 6, type);
  }
  // Eyes ahead of the body, where it looks; the direction can be long, so
  // the product takes 64 bits.
  const int64_t n = int64_t{Abs(a.dirX)} + Abs(a.dirY) + 1;
  const int ex = ax + static_cast<int>(int64_t{eye} * a.dirX / n);
  const int ey = ay + static_cast<int>(int64_t{eye} * a.dirY / n);
  for (int m = 0; m < 4; ++m) {
    int ox = Range(gRandom, -8, 8);
    int oy = Range(gRandom, -8, 8);
    if (ox * ox + oy * oy > 64) {
      ox /= 2;
      oy /= 2;
    }
    AddSquadParticle(game, ex + ox - 6, ey + oy - 6, 3);
  }
}

// Moves and draws the splash of the dead.
void DrawSplash(Game& game) {
  for (auto& p : game.splash) {
    if (p[4] <= 0) continue;
    p[0] += p[2];
    p[1] += p[3];
    p[3] += 0x3000;
    --p[4];
    const int sx = (p[0] >> 16) - game.cameraX;
    const int sy = (p[1] >> 16) - game.cameraY;
    const int fade = p[4] > 20 ? 64 : p[4] * 3;
    AddDot(sx, sy, 120 * fade / 64, 255 * fade / 64, 170 * fade / 64);
  }
}

}  // namespace

void AddSquadParticle(Game& game, int x, int y, int type) {
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return;
  for (Game::SquadParticle& p : game.squadParticles) {
    if (p.life > 0) continue;
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    p.type = static_cast<int8_t>(type);
    p.life = static_cast<int8_t>(type == 3 ? 1 : 2);
    return;
  }
}

void DrawSquadParticles(Game& game) {
  for (Game::SquadParticle& p : game.squadParticles)
    if (p.life > 0) --p.life;

  const int last = game.lastActor < kActorCount ? game.lastActor : kActorCount - 1;
  if (game.heavyBall > 0) {
    for (int i = 0; i <= last; ++i) {
      const int spin = game.actors[i].vx / 65536;
      if (Abs(spin) > 1) game.heavyAngle = ((game.heavyAngle - spin) % 360 + 360) % 360;
    }
    const int w = width(gBank, kHeavyBallSlot), h = height(gBank, kHeavyBallSlot);
    resetBlend(gBank);
    for (int i = 0; i <= last; ++i) {
      const int ax = (game.actors[i].x >> 16) - game.cameraX;
      const int ay = (game.actors[i].y >> 16) - game.cameraY;
      drawRotated(gBank, kHeavyBallSlot, ax - w / 2, ay - h / 2, game.heavyAngle);
    }
  } else {
    for (int i = 0; i <= last; ++i) EmitBody(game, i);
  }

  // The clouds: a little greener on the ground, bluer in the air.
  for (const Game::SquadParticle& p : game.squadParticles) {
    if (p.life <= 0) continue;
    if (p.type == 1) AddDot(p.x + 6, p.y + 6, 26, 34, 44);
    if (p.type == 2) AddDot(p.x + 6, p.y + 6, 26, 40, 36);
  }

  if (game.protection > 0) {
    setBlend(gBank, 30);
    for (int i = 0; i <= last; ++i) {
      const int ax = (game.actors[i].x >> 16) - game.cameraX;
      const int ay = (game.actors[i].y >> 16) - game.cameraY;
      draw(gBank, kProtectionSlot, ax + 20, ay - 20);
    }
    resetBlend(gBank);
  }
  DrawSplash(game);
}

void DrawSquadBodies(Game& game) {
  if (game.heavyBall > 0) return;
  const int last = game.lastActor < kActorCount ? game.lastActor : kActorCount - 1;
  // Members within 18 pixels of an earlier one are drawn as that one.
  bool shown[kActorCount] = {};
  for (int i = 0; i <= last; ++i) {
    shown[i] = true;
    for (int j = 0; j < i; ++j)
      if (Manhattan(game.actors[i], game.actors[j]) <= 18) shown[i] = false;
    if (!shown[i]) continue;
    const int ax = (game.actors[i].x >> 16) - game.cameraX;
    const int ay = (game.actors[i].y >> 16) - game.cameraY;
    clearAlphaRect(gBank, ax - 42, ay - 65, ax + 42, ay + 32);
  }
  // The attached effects: the eyes, kept out of the membrane.
  for (Game::SquadParticle& p : game.squadParticles) {
    if (p.life <= 0 || p.type != 3) continue;
    DrawEye(p.x + 6, p.y + 6);
    p.life = 0;
  }
  for (int i = 0; i <= last; ++i) {
    if (!shown[i]) continue;
    const int k = Crowd(game, i);
    DrawMembrane(game, i, k < 3 ? 4 : (k <= 5 ? 5 : 6));
  }
}
