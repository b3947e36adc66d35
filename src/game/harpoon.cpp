// The harpoon: weapon 4. A click shoots the hook straight up from the leader;
// it catches the first solid tile it passes and the rope then pulls the
// leader towards it. A second click, or arriving near the hook, lets go and
// the hook is reeled back. The rope is a chain of 80 points that follows both
// ends a little every frame, so it sags and trails behind fast motion.
#include "game/harpoon.h"

#include <cstdint>
#include <cstdlib>

#include "pictures/draw.h"
#include "pictures/picture_bank.h"

namespace {

constexpr int kHookSlot = 257;
constexpr int kHarpoonWeapon = 4;
constexpr uint32_t kRopeColour = 0xFFFFFF;

constexpr int kIdle = 0;
constexpr int kFlying = 1;
constexpr int kHolding = 2;
constexpr int kReturning = 3;

constexpr int32_t kOne = 65536;  // one pixel in 16.16
// Farther than this (Manhattan pixels) from the leader, the rope's first
// point was not left there by the last frame: the leader moves far less.
constexpr int kRopeLeftBehind = 200;

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Whether some live squad member's kind carries the harpoon.
bool Armed(const Game& game) {
  const int last = game.lastActor < kActorCount ? game.lastActor : kActorCount - 1;
  for (int i = 0; i <= last; ++i) {
    int kind = game.actors[i].kind;
    if (kind < 0 || kind > 6) kind = 0;
    if (game.weaponOfKind[kind] == kHarpoonWeapon) return true;
  }
  return false;
}

// The 16.16 unit vector of a difference in whole pixels: each axis over
// |dx| + |dy| + 1. In 64 bits: the hook may be thousands of pixels away, and
// a difference times 65536 passes 2^31 beyond 32767 pixels.
void UnitVector(int dx, int dy, int32_t& ux, int32_t& uy) {
  const int64_t n = Abs64(dx) + Abs64(dy) + 1;
  ux = static_cast<int32_t>(static_cast<int64_t>(dx) * kOne / n);
  uy = static_cast<int32_t>(static_cast<int64_t>(dy) * kOne / n);
}

// Manhattan distance of two 16.16 positions, in 64 bits (each axis alone may
// already be near 2^31).
int64_t Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return Abs64(static_cast<int64_t>(x1) - x2) + Abs64(static_cast<int64_t>(y1) - y2);
}

// One axis of the leader's velocity under the pull: an eighth of it is lost
// and twelve times the rope's unit vector added, so it tends to 96 pixels per
// frame along the rope. In 64 bits and held to 32: the squad's own motion
// may leave any speed there.
int32_t Pulled(int32_t v, int32_t u) {
  const int64_t pulled = static_cast<int64_t>(v) - v / 8 + 12LL * u;
  if (pulled > INT32_MAX) return INT32_MAX;
  if (pulled < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(pulled);
}

// The hook centred on a screen point, straight.
void DrawHook(int sx, int sy) {
  resetBlend(gBank);
  draw(gBank, kHookSlot, sx - width(gBank, kHookSlot) / 2, sy - height(gBank, kHookSlot) / 2);
}

// The hook centred on its screen position, turned to point along the rope
// away from the leader.
void DrawHookTurned(const Game& game, int hx, int hy, int lx, int ly) {
  const int a = angleOf(gBank, hx, hy, lx, ly);
  int angle = 180 - a;
  if (angle < 0) angle = 540 - a;
  resetBlend(gBank);
  drawRotated(gBank, kHookSlot, hx - game.cameraX - width(gBank, kHookSlot) / 2,
              hy - game.cameraY - height(gBank, kHookSlot) / 2, angle);
}

// Whether the hook's screen point lies on the upper band of a solid tile
// (tile numbers 1 ... 199; the border blocks do not hold it) among the cells
// around the view.
bool HookCaught(const Game& game, int hx, int hy) {
  const int c0 = game.cameraX / kTileSize;
  const int r0 = game.cameraY / kTileSize;
  for (int r = r0 - 20; r <= r0 + 33; ++r) {
    for (int c = c0 - 20; c <= c0 + 37; ++c) {
      if (!OnMap(c, r)) continue;
      const int t = game.tiles[MapIndex(c, r)];
      if (t < 1 || t >= kTileKinds || game.tileKinds[t].solid == 0) continue;
      const int tx = kTileSize * c - game.cameraX;
      const int ty = kTileSize * r - game.cameraY;
      if (tx <= hx && hx <= tx + 50 && ty <= hy && hy <= ty + 37) return true;
    }
  }
  return false;
}

// A rope whose leader's end is far from the leader was left somewhere else
// (gathered at a lantern, at the leader of before a death or a reload): it is
// gathered at the leader again. Relaxed from far away, its points would jump
// past one another and the rope would flail for many frames.
void GatherIfLeftBehind(Game& game, int lx, int ly) {
  const int64_t off =
      Abs64(game.rope[0][0] / 256 - int64_t{lx}) + Abs64(game.rope[0][1] / 256 - int64_t{ly});
  if (off <= kRopeLeftBehind) return;
  for (auto& p : game.rope) {
    p[0] = lx * 256;
    p[1] = ly * 256;
  }
}

}  // namespace

void ResetRope(Game& game, int x, int y) {
  game.hookState = kIdle;
  for (auto& p : game.rope) {
    p[0] = x * 256;
    p[1] = y * 256;
  }
}

void RelaxRope(Game& game, int fromX, int fromY, int toX, int toY) {
  auto& rope = game.rope;
  rope[0][0] = fromX * 256;
  rope[0][1] = fromY * 256;
  for (int pass = 0; pass < 51; ++pass) {
    // Each point follows where its neighbour stood before the pass, so the
    // whole rope moves at once instead of the moves running along it.
    int32_t prevX = rope[0][0], prevY = rope[0][1];
    for (int i = 1; i < kRopePoints; ++i) {
      const int32_t oldX = rope[i][0], oldY = rope[i][1];
      const int32_t dx = prevX - oldX, dy = prevY - oldY;
      const int k = i <= 39 ? 3 : 5;
      int32_t x = oldX, y = oldY;
      if (Abs64(dx) + Abs64(dy) > 200 * 256) {  // too far: onto its predecessor
        x += dx;
        y += dy;
      }
      rope[i][0] = x + dx / k;
      rope[i][1] = y + dy / k;
      prevX = oldX;
      prevY = oldY;
    }
    rope[kRopePoints - 1][0] = toX * 256;
    rope[kRopePoints - 1][1] = toY * 256;
    int32_t nextX = rope[kRopePoints - 1][0], nextY = rope[kRopePoints - 1][1];
    for (int i = kRopePoints - 2; i >= 1; --i) {
      const int32_t oldX = rope[i][0], oldY = rope[i][1];
      const int32_t dx = nextX - oldX, dy = nextY - oldY;
      const int k = i <= 40 ? 5 : 3;
      rope[i][0] = oldX + dx / k;
      rope[i][1] = oldY + dy / k;
      nextX = oldX;
      nextY = oldY;
    }
  }
  for (int i = 1; i < kRopePoints; ++i) {
    drawLine(rope[i][0] / 256 - game.cameraX, rope[i][1] / 256 - game.cameraY,
             rope[i - 1][0] / 256 - game.cameraX, rope[i - 1][1] / 256 - game.cameraY,
             kRopeColour);
  }
}

void HarpoonStep(Game& game, int leftClick) {
  if (game.lastActor < 0 || !Armed(game)) return;
  Actor& leader = game.actors[0];
  const int lx = leader.x >> 16;
  const int ly = leader.y >> 16;

  if (game.hookState != kIdle) GatherIfLeftBehind(game, lx, ly);
  switch (game.hookState) {
    case kIdle:
      DrawHook(lx - game.cameraX, ly - game.cameraY - 20);
      if (leftClick != 0) {
        game.hookX = leader.x;
        game.hookY = leader.y - 20 * kOne;
        game.hookVX = 0;
        game.hookVY = -10 * kOne;
        ResetRope(game, lx, ly);
        game.hookState = kFlying;
      }
      break;

    case kFlying: {
      game.hookX += game.hookVX;
      game.hookY += game.hookVY;
      const int hx = game.hookX >> 16;
      const int hy = game.hookY >> 16;
      RelaxRope(game, lx, ly, hx, hy);
      DrawHook(hx - game.cameraX, hy - game.cameraY);
      if (HookCaught(game, hx - game.cameraX, hy - game.cameraY)) game.hookState = kHolding;
      // Too far above or below the leader: the hook is let go where it is.
      if (Abs64(static_cast<int64_t>(game.hookY) - leader.y) > 1300LL * kOne) {
        game.hookState = kIdle;
      }
      break;
    }

    case kHolding: {
      const int hx = game.hookX >> 16;
      const int hy = game.hookY >> 16;
      RelaxRope(game, lx, ly, hx, hy);
      DrawHookTurned(game, hx, hy, lx, ly);
      int32_t ux, uy;
      UnitVector(hx - lx, hy - ly, ux, uy);
      leader.vx = Pulled(leader.vx, ux);
      leader.vy = Pulled(leader.vy, uy);
      if (Distance(game.hookX, game.hookY, leader.x, leader.y) < 80LL * kOne || leftClick != 0) {
        game.hookState = kReturning;
      }
      break;
    }

    case kReturning: {
      int32_t ux, uy;
      UnitVector(lx - (game.hookX >> 16), ly - (game.hookY >> 16), ux, uy);
      game.hookX += 32 * ux;
      game.hookY += 32 * uy;
      const int hx = game.hookX >> 16;
      const int hy = game.hookY >> 16;
      RelaxRope(game, lx, ly, hx, hy);
      DrawHookTurned(game, hx, hy, lx, ly);
      if (Distance(game.hookX, game.hookY, leader.x, leader.y) < 15LL * kOne) {
        game.hookState = kIdle;
      }
      break;
    }

    default:
      // An unknown state (a damaged save, say) is the idle hook.
      ResetRope(game, lx, ly);
      break;
  }
}
