// Squad motion: the members are soft round bodies that fall, roll and bounce
// off the tiles; a flick of the mouse throws them, a hard one splits them.
#include <algorithm>
#include <cmath>

#include "game/game_sound.h"
#include "game/random_source.h"
#include "game/world_draw.h"
#include "game/squad.h"
#include "shell/settings.h"

namespace {

constexpr int32_t kOne = 65536;               // 1.0 in 16.16
constexpr int32_t kMaxVx = 0x82000;           // 8.125 pixels per frame
constexpr int32_t kMaxVy = 0xa0000;           // 10.0
constexpr int kFlickThreshold = 12;           // display pixels
constexpr int kThudSound = 14;
constexpr int kStrayDistance = 250;           // pixels from the squad's middle
constexpr int kStrayPull = 24;                // 16.16 per frame and pixel beyond


// The whole part of the square root of v >= 0.
int64_t RootOf(int64_t v) {
  if (v <= 0) return 0;
  int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

bool OnBorder(int column, int row) {
  return column == 0 || column == kMapColumns - 1 || row == 0 || row == kMapRows - 1;
}

void Thud(const Game& game) {
  if (game.soundOn != 0) GameSoundOnce(kThudSound);
}

// A small blast mark where a jump pushed off, in screen pixels.
void JumpMark(Game& game, int x, int y) {
  AddBlast(game, x + game.cameraX, y + game.cameraY, 2, 11);
}

// The smallest kind 0 ... 6 that none of the live members has.
int FreeKind(const Game& game) {
  for (int kind = 0; kind < kActorCount; ++kind) {
    bool used = false;
    for (int i = 0; i <= game.lastActor && i < kActorCount; ++i) used |= game.actors[i].kind == kind;
    if (!used) return kind;
  }
  return 0;
}

// The mouse motion since the remembered point, in display pixels.
void FlickOf(const Game& game, int mouseX, int mouseY, int& dx, int& dy) {
  const int64_t w = gSettings.resolutionX > 0 ? gSettings.resolutionX : 800;
  const int64_t h = gSettings.resolutionY > 0 ? gSettings.resolutionY : 600;
  // Bounded so that every impulse below stays far inside 32 bits.
  dx = static_cast<int>(std::clamp<int64_t>((mouseX - game.prevMouseX) * w / 800, -10000, 10000));
  dy = static_cast<int>(std::clamp<int64_t>((mouseY - game.prevMouseY) * h / 600, -10000, 10000));
}

// The flick's push on member i: a jump from the ground (or any push while
// floating), else a steer in the air; a hard flick splits the member.
void ApplyFlick(Game& game, int i, int dx, int dy, bool onGround, int contactX, int contactY) {
  Actor& a = game.actors[i];
  const bool heavy = game.heavyBall > 0;
  const bool floaty = game.floaty > 0;
  if (onGround || floaty) {
    const int32_t ix = dx * 0x1200;
    int32_t iy = dy * 0x7000;
    if (iy > 0 && !floaty) iy /= 3;
    a.dirX = ix;
    a.dirY = iy;
    if (heavy) iy /= 8;
    if (!floaty) {
      if (iy < -4 * kOne) JumpMark(game, contactX, contactY);
      a.vx += ix;
      a.vy = iy;
    } else {
      a.vx += ix;
      a.vy += iy;
    }
    if (game.inVehicle == 0 && Abs(ix) + Abs(iy) > 2 * kOne) {
      if (heavy) {
        game.lastActor = 0;
      } else if (game.lastActor + 1 < kActorCount) {
        const int kind = FreeKind(game);
        Actor& b = game.actors[++game.lastActor];
        b = a;
        b.vx = a.vx + a.vx / 4;
        b.vy = a.vy + a.vy / 4;
        b.dirX = ix;
        b.dirY = iy;
        NormaliseDirection(b.dirX, b.dirY);
        b.kind = kind;
      }
    }
  } else {
    int32_t iy = dy * 12288;
    if (heavy) iy /= 16;
    a.vx += dx * 6144;
    if (iy > 0) a.vy += iy / 4;
    a.dirX += dx * 6144;
    a.dirY += iy;
    NormaliseDirection(a.dirX, a.dirY);
  }
}

}  // namespace

void NormaliseDirection(int32_t& x, int32_t& y) {
  // The shifted values pass 32 bits for a long direction: 64-bit throughout.
  const int64_t m = ((int64_t{Abs(x)} + Abs(y)) >> 10) + 1;
  x = static_cast<int32_t>(((int64_t{x} >> 10) << 19) / m);
  y = static_cast<int32_t>(((int64_t{y} >> 10) << 19) / m);
}

bool ActorTileContacts(Game& game, int i, int& contactX, int& contactY) {
  Actor& a = game.actors[i];
  const bool heavy = game.heavyBall > 0;
  const bool bouncy = game.bouncy > 0;
  const int32_t reach = heavy ? 45 * 32 : 50 * 32;  // 1/32 pixel
  bool onGround = false;
  ForEachViewCell(game, [&](int c, int r, int tx, int ty) {
    const int tile = game.tiles[MapIndex(c, r)];
    if (TileSolid(game, tile) == 0) return;
    const bool blocks = !(game.passThrough > 0 &&
                          (game.attributes[MapIndex(c, r)] & kAttributeKeepSolid) == 0 &&
                          !OnBorder(c, r));
    // Repulsion from the tile's centre, in 1/32 pixel.
    if (blocks) {
      const int ex = (a.x >> 11) - (game.cameraX + tx + 25) * 32;
      const int ey = (a.y >> 11) - (game.cameraY + ty + 25) * 32;
      const int64_t d = RootOf(int64_t{ex} * ex + int64_t{ey} * ey);
      if (d < reach) {
        const int n = Abs(ex) + Abs(ey) + 1;
        const int depth = reach - static_cast<int>(d);
        // depth * e stays below 1600 * 1600: 32 bits suffice.
        int px = depth * ex / n / 3;
        int py = depth * ey / n / 3;
        if (a.vy > 0) {
          py /= 4;
          px /= 2;
        }
        if (heavy && Abs(px) + Abs(py) > 50) {
          Thud(game);
          px *= 3;
          py *= 3;
        }
        a.vx += px * (bouncy ? 16384 : 4096);
        a.vy += py * (bouncy ? 32768 : 4096);
        a.x += px * (bouncy ? 8192 : 2048);
        a.y += py * (bouncy ? 8192 : 2048);
        onGround = true;
        contactX = (tx + 25 + ((a.x >> 16) - game.cameraX)) / 2;
        contactY = (ty + 25 + ((a.y >> 16) - game.cameraY)) / 2;
      }
    }
    int ax = (a.x >> 16) - game.cameraX;
    int ay = (a.y >> 16) - game.cameraY;
    const int along = ax - tx;
    // Standing on top: the body rests 17 pixels above the tile's top edge.
    if (blocks && along >= -1 && along <= 51 && ay > ty - 18 && ay < ty + 14) {
      const int32_t before = a.y;
      a.y = (ty - 17 + game.cameraY) * kOne;
      const bool edge = along <= 2 || along >= 47;
      if (!edge) {
        if (bouncy) a.vy -= 4 * kOne;
        if (heavy) {
          if (before - a.state[kActorLastY] > kOne / 2) Thud(game);
        } else {
          a.vx += Range(gRandom, -13, 13) * 2048;
          a.vy += Range(gRandom, 0, 13) * 2048;
        }
      }
      ay = (a.y >> 16) - game.cameraY;
    }
    // Under the tile: held below it and sent back down.
    if (blocks && along >= -1 && along <= 51 && ay > ty + 37 && ay - ty >= 50 && ay - ty <= 77) {
      a.y = (ty + 76 + game.cameraY) * kOne;
      if (a.vy < 0) a.vy = 0;
      a.vy += bouncy ? 8 * kOne : kOne / 4;
      ay = (a.y >> 16) - game.cameraY;
    }
    // Near enough to push off from.
    if (along >= -24 && along <= 73 && ay > ty - 50 && ay < ty + 25) {
      onGround = true;
      contactX = ax;
      contactY = (ty + 25 + ay) / 2;
    }
  });
  return onGround;
}

void MoveSquad(Game& game, int mouseX, int mouseY) {
  game.lastActor = Clamp(game.lastActor, -1, kActorCount - 1);
  // A mouse that rests for two frames forgets the motion gathered so far.
  if (mouseX == game.stillX && mouseY == game.stillY) {
    if (++game.stillFrames >= 2) {
      game.prevMouseX = mouseX;
      game.prevMouseY = mouseY;
    }
  } else {
    game.stillX = mouseX;
    game.stillY = mouseY;
    game.stillFrames = 0;
  }
  if (game.prevMouseX == kUnknown || game.prevMouseY == kUnknown || game.clickCooldown > 0) {
    game.prevMouseX = mouseX;
    game.prevMouseY = mouseY;
  }
  int dx = 0, dy = 0;
  FlickOf(game, mouseX, mouseY, dx, dy);
  const bool flick = RootOf(int64_t{dx} * dx + int64_t{dy} * dy) > kFlickThreshold;
  if (flick) {
    game.prevMouseX = mouseX;
    game.prevMouseY = mouseY;
  }

  const bool heavy = game.heavyBall > 0;
  const bool bouncy = game.bouncy > 0;
  const bool floaty = game.floaty > 0;
  // The middle of the squad, which the view follows: a member that strays
  // far from it is drawn gently back, so that nobody is lost out of view.
  int64_t sumX = 0, sumY = 0;
  for (int i = 0; i <= game.lastActor; ++i) {
    sumX += game.actors[i].x >> 16;
    sumY += game.actors[i].y >> 16;
  }
  const int count = game.lastActor + 1;
  const int middleX = count > 0 ? static_cast<int>(sumX / count) : 0;
  const int middleY = count > 0 ? static_cast<int>(sumY / count) : 0;
  // Members split off in this frame start moving in the next one.
  const int last = game.lastActor;
  for (int i = 0; i <= last && i <= game.lastActor; ++i) {
    Actor& a = game.actors[i];
    int contactX = 0, contactY = 0;
    const bool onGround = ActorTileContacts(game, i, contactX, contactY);
    a.state[kActorOnGround] = onGround ? 1 : 0;
    if (flick) ApplyFlick(game, i, dx, dy, onGround, contactX, contactY);
    const int awayX = Clamp(middleX - (a.x >> 16), -2000, 2000);
    const int awayY = Clamp(middleY - (a.y >> 16), -2000, 2000);
    if (Abs(awayX) + Abs(awayY) > kStrayDistance) {
      a.vx += awayX * kStrayPull;
      a.vy += awayY * kStrayPull;
    }
    a.vx = Clamp(a.vx, -kMaxVx, kMaxVx);
    a.vy = Clamp(a.vy, -kMaxVy, kMaxVy);
    a.x += a.vx;
    a.y += a.vy;
    if (!floaty && game.passThrough <= 0 && !bouncy) {
      a.vy += heavy ? 0x4000 : 0x3000;
    } else if (heavy) {
      a.vy += 0x4000;
    }
    if (floaty) a.vy -= 0x1000;
    if (onGround && !bouncy) {
      const int f = heavy ? 256 : 2048;
      a.vx -= a.vx / f;
      a.vy -= a.vy / f;
    }
    int roll = a.state[kActorRoll] - Clamp(a.vx / kOne, -30, 30);
    while (roll < 0) roll += 360;
    while (roll >= 360) roll -= 360;
    a.state[kActorRoll] = roll;
    a.state[kActorLastY] = a.y;
  }
  // A member that has left the map is lost (its position would otherwise
  // run on past what 16.16 can hold).
  for (int i = game.lastActor; i >= 0; --i) {
    const Actor& a = game.actors[i];
    if (a.x < 0 || a.y < 0 || (a.x >> 16) >= kMapColumns * kTileSize ||
        (a.y >> 16) >= kMapRows * kTileSize) {
      KillActor(game, i, true);
    }
  }
}
