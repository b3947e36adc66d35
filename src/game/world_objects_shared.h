#pragma once
// Small helpers the world object passes share: screen positions, windows,
// the nearest squad member, the lantern's corners.
#include <cstdint>

#include "game/game.h"

namespace objects {


inline int ScreenX(const Game& game, const WorldObject& o) { return (o.x >> 16) - game.cameraX; }
inline int ScreenY(const Game& game, const WorldObject& o) { return (o.y >> 16) - game.cameraY; }
inline int ActorX(const Game& game, int i) { return (game.actors[i].x >> 16) - game.cameraX; }
inline int ActorY(const Game& game, int i) { return (game.actors[i].y >> 16) - game.cameraY; }

// The number of live squad members, the table index held within its size.
inline int LastActor(const Game& game) {
  return game.lastActor < kActorCount ? game.lastActor : kActorCount - 1;
}

// Windows of the passes on the screen position.
inline bool InWindow(int sx, int sy, int x1, int x2, int y1, int y2) {
  return sx >= x1 && sx <= x2 && sy >= y1 && sy <= y2;
}
// The common near window: -9 <= sx <= 809, -10 < sy < 610.
inline bool NearView(int sx, int sy) { return InWindow(sx, sy, -9, 809, -9, 609); }

// A vector scaled to a length (16.16 per frame) over its Manhattan length
// plus one: (dx, dy) * scale / (|dx| + |dy| + 1). The product passes 2^31 for
// far points, so it is taken in 64 bits.
inline int32_t Aimed(int d, int dx, int dy, int32_t scale) {
  return static_cast<int32_t>(int64_t{d} * scale / (Abs(dx) + Abs(dy) + 1));
}

// The live member nearest to a screen point by Manhattan distance (the first
// of equal distance); -1 when the squad is empty.
int NearestActor(const Game& game, int sx, int sy);

// A soft additive glow of three sizes around a screen point.
void ObjectGlow(int x, int y, int colour, int outer, int body, int core);

// The corners of a lantern (type 4) on the screen: P and the three corners
// turned toward its target point, as drawn.
void LanternCorners(const Game& game, const WorldObject& o, int sx, int sy, int32_t c[4][2]);
// Its front: (P + c1 + 2 (c2 + c3)) / 6.
void LanternFront(const int32_t c[4][2], int& x, int& y);

// A hurt big creature (type 18 or 26) loses hit points: it may throw
// something out, and at 0 or below falls apart with its dialog. Returns true
// when it died.
bool HurtBigCreature(Game& game, int i, int damage, int hintOnDeath);

}  // namespace objects
