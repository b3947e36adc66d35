// The world objects step, continued: roaming bonus carriers, creatures
// thrown by marked tiles and held by walls, swarmers, the driven lantern,
// falling stones, lethal objects, landing, jumping and shooting creatures,
// the motion of everything that moves, the dying objects' pieces and the
// swarm's merging.
#include <cmath>

#include "game/dialogs.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/squad.h"
#include "game/weapons.h"
#include "game/world_draw.h"
#include "game/world_objects.h"
#include "game/world_objects_shared.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/screen_effects.h"

using namespace objects;

namespace {

constexpr int kOne = 65536;  // 1.0 in 16.16

// Squares and sums are taken in double so that large offsets cannot overflow an int, and the root
// is rounded to the nearest whole pixel: (3, 4) gives 5.
int RoundedLength(int dx, int dy) {
  return static_cast<int>(std::lround(std::sqrt(double(dx) * dx + double(dy) * dy)));
}

// The cells of a window around the camera's cell, those on the map.
template <typename Visit>
void ForEachCellAround(const Game& game, int before, int afterColumns, int afterRows,
                       Visit&& visit) {
  // The window is inclusive on both ends. With before 6, afterColumns 22 and afterRows 18 it spans
  // 29 columns by 25 rows, and cells off the map are skipped. The visitor gets the column, the row
  // and the cell's top-left corner in screen pixels.
  const int c0 = game.cameraX / kTileSize;
  const int r0 = game.cameraY / kTileSize;
  for (int r = r0 - before; r <= r0 + afterRows; ++r) {
    for (int c = c0 - before; c <= c0 + afterColumns; ++c) {
      if (OnMap(c, r)) visit(c, r, kTileSize * c - game.cameraX, kTileSize * r - game.cameraY);
    }
  }
}

// Members within reach of a creature are blown away from it.
void BlowAway(Game& game, int sx, int sy) {
  // The +1 keeps d above zero. Only members under 115 Manhattan pixels away are affected, and
  // their velocity is replaced, not added to: a random -8..8 pixels a frame on each axis plus a
  // push of 13 * kOne aimed along the offset from the creature to the member.
  for (int a = 0; a <= LastActor(game); ++a) {
    const int dx = ActorX(game, a) - sx, dy = ActorY(game, a) - sy;
    const int d = Abs(dx) + Abs(dy) + 1;
    if (d >= 115) continue;
    Actor& actor = game.actors[a];
    actor.vx = Range(gRandom, -8, 8) * kOne + Aimed(dx, dx, dy, 13 * kOne);
    actor.vy = Range(gRandom, -8, 8) * kOne + Aimed(dy, dx, dy, 13 * kOne);
  }
}

// A velocity toward the nearest member, scaled to speed / (Manhattan + 1).
void AimAtNearest(const Game& game, int sx, int sy, int32_t speed, int32_t& vx, int32_t& vy) {
  // The velocity is zeroed first, so an empty squad (NearestActor below 0) leaves the caller with
  // a motionless result.
  vx = vy = 0;
  const int a = NearestActor(game, sx, sy);
  if (a < 0) return;
  const int dx = ActorX(game, a) - sx, dy = ActorY(game, a) - sy;
  vx = Aimed(dx, dx, dy, speed);
  vy = Aimed(dy, dx, dy, speed);
}

// Kills a member through the actor death; the table shifts down, so the
// callers walk it from the last member to the first.
void KillIfNear(Game& game, int x, int y, int reach) {
  for (int a = LastActor(game); a >= 0; --a) {
    // This skips any index beyond the table's current end after a kill earlier in the same walk
    // has shortened it.
    if (a > game.lastActor) continue;
    if (Abs(ActorX(game, a) - x) + Abs(ActorY(game, a) - y) < reach) KillActor(game, a, false);
  }
}

// The pictures of a dying object's pieces: the first half (the second is
// the next slot) and the burst piece.
void PiecePictures(const WorldObject& o, int& half, int& burst) {
  // Each case yields a picture slot for the halves and one for the burst. Types not listed take
  // 201/204, and the two falling-apart creature types have their own halves but share burst 204.
  switch (o.type) {
    case 1: half = 209; burst = 211; break;
    case 2:
      // For type 2, a look of 0 or below picks 217/219; any positive look picks 282/284.
      half = o.look <= 0 ? 217 : 282;
      burst = o.look <= 0 ? 219 : 284;
      break;
    case 3: half = 221; burst = 223; break;
    case 4: half = 225; burst = 227; break;
    case 5: half = 230; burst = 232; break;
    case 9: half = 237; burst = 239; break;
    case 21: half = 293; burst = 295; break;
    case kDeadLordType: half = 278; burst = 204; break;
    case kDeadMotherType: half = 301; burst = 204; break;
    default: half = 201; burst = 204; break;
  }
}

// p holds world pixels. The piece counts as in view within a 10-pixel margin around the screen
// rectangle 0..800 by 0..600.
bool PieceInView(const Game& game, const int32_t* p) {
  const int sx = p[0] - game.cameraX, sy = p[1] - game.cameraY;
  return sx >= -10 && sx <= 810 && sy >= -10 && sy <= 610;
}

// A 16.16 position moved by a velocity, held within +-30000 pixels so that
// no speed another step gave it can overflow the word.
int32_t Moved(int32_t position, int32_t velocity) {
  // The bound is 30000 * 65536 = 1,966,080,000, which stays under 2^31, so the clamped sum always
  // fits back into int32_t.
  const int64_t p = int64_t{position} + velocity;
  constexpr int64_t kFar = int64_t{30000} * 65536;
  return static_cast<int32_t>(p < -kFar ? -kFar : (p > kFar ? kFar : p));
}

// This is a soft limit: every call above the limit keeps three quarters. With limit 8, a speed of
// 20 pixels a frame becomes 15, then 11.25, then about 8.4, then about 6.3 over successive frames,
// unless something adds to it in between.
void LimitSpeed(int32_t& v, int limit) {
  // The speed can be anything another step set, so the product takes 64 bits.
  if (Abs(v) > limit * kOne) v = static_cast<int32_t>(int64_t{v} * 3 / 4);
}

}  // namespace

// Only type 15 records in use and inside a wide window are handled. active counts the frames left
// in a flight; at 0 or below the carrier waits for a random launch.
void RoamersPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 15) continue;
    WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!(sx >= -399 && sx <= 1199 && sy > -400 && sy < 1000)) continue;
    // The offset runs from the object to the view's middle point (400, 300).
    const int dx = 400 - sx, dy = 300 - sy;
    if (o.active <= 0) {
      if (Abs(dx) + Abs(dy) > 400 && Range(gRandom, 0, 100) > 90 && Range(gRandom, 0, 100) > 90 &&
          Range(gRandom, 0, 100) > 88) {
        // Off it goes, roughly toward the middle of the view.
        o.active = 65;
        int32_t cx = dx, cy = dy;
        // A random turn of -50..50 degrees is mapped into 0..359 before the offset is rotated.
        int turn = Range(gRandom, -50, 50);
        if (turn < 0) turn += 360;
        rotatePoint(gBank, cx, cy, turn, 0, 0);
        // The integer division comes first, so offsets under 30 pixels give no step. An offset of
        // 600 gives 600 / 30 = 20, times half a pixel, which is 10 pixels a frame.
        o.stepX = cx / 30 * (kOne / 2);
        o.stepY = cy / 30 * (kOne / 2);
      }
      continue;
    }
    // The carrier moves for 65 frames, and then it waits where it stopped.
    --o.active;
    o.x = Moved(o.x, o.stepX);
    o.y = Moved(o.y, o.stepY);
    const int d = Abs(dx) + Abs(dy) + 1;
    // The pull toward the middle grows as the carrier nears it and is zero beyond 1000. For d =
    // 201 and dx = 200: k = 79, then 79 * 200 / 201 = 78, times 2048 adds about 2.4 pixels a
    // frame.
    const int k = d < 1001 ? (1000 - d) / 10 : 0;
    o.stepX += k * dx / d * 2048;
    o.stepY += k * dy / d * 2048;
  }
}

// Only the big creatures (types 18 and 26) inside a wide window are handled. Every tile in the
// scan whose attribute has bit 1 set can overwrite the velocity, so the last matching tile wins.
void MarkedTilesPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    WorldObject& o = game.objects[i];
    if (o.type != 18 && o.type != 26) continue;
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!(sx >= -799 && sx <= 1599 && sy > -800 && sy < 1400)) continue;
    ForEachCellAround(game, 6, 22, 18, [&](int c, int r, int cx, int cy) {
      if ((game.attributes[MapIndex(c, r)] & 1) == 0) return;
      // In a band from 15 pixels above the tile's top to 65 below it, the creature is thrown up
      // and to the right when it lies between 25 and 124 pixels right of the tile's left edge. It
      // is thrown up and to the left from 74 pixels left of that edge up to 25 pixels right of it.
      if (cy - 15 < sy && sy < cy + 65) {
        if (cx + 25 < sx && sx < cx + 124) {
          o.vx = 16 * kOne;
          o.vy = -16 * kOne;
        } else if (cx - 74 < sx && sx <= cx + 25) {
          o.vx = -16 * kOne;
          o.vy = -16 * kOne;
        }
      }
      // This check is separate from the band above. In the overlap (55..65 below the top) it turns
      // the vertical throw downward but keeps the horizontal part.
      if (cx - 25 < sx && sx < cx + 75 && cy + 55 < sy && sy < cy + 95) o.vy = 16 * kOne;
    });
  }
}

// Any object in use near the view is pushed out of every tile 220 in the scan, except those on the
// map's first and last rows. Only the column is compared, so the tile's row does not matter, and
// only x is set; the velocity is kept.
void WallsPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    WorldObject& o = game.objects[i];
    const int sy = ScreenY(game, o);
    const int sx0 = ScreenX(game, o);
    if (!(sx0 >= -199 && sx0 <= 999 && sy > -200 && sy < 800)) continue;
    ForEachCellAround(game, 6, 22, 18, [&](int c, int r, int cx, int) {
      if (r == 0 || r == kMapRows - 1 || game.tiles[MapIndex(c, r)] != 220) return;
      // x is read again for each cell because an earlier wall in the same scan may already have
      // moved the object. sx0 only gates the window.
      const int sx = ScreenX(game, o);
      if (sx < cx - 24 || sx > cx + 74) return;
      // The object is pushed to the near side: left of the middle (cx + 25) it goes to cx - 26,
      // otherwise to cx + 76. The result is a whole world pixel.
      const int to = sx < cx + 25 ? cx - 26 : cx + 76;
      o.x = (to + game.cameraX) * kOne;
    });
  }
}

// The swarm totals are rebuilt from zero each frame. SwarmPass, which runs later in the step,
// reads them.
void SwarmersPass(Game& game) {
  game.swarmClinging = 0;
  game.swarmSumX = 0;
  game.swarmSumY = 0;
  for (int32_t& t : game.actorTouched) t = 0;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 0) continue;
    WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!NearView(sx, sy)) continue;
    bool clinging = false;
    for (int a = 0; a <= LastActor(game); ++a) {
      const int dx = ActorX(game, a) - sx, dy = ActorY(game, a) - sy;
      const int r = RoundedLength(dx, dy);
      // The distance used here is the straight-line one, and only members 31..129 pixels away hold
      // a swarmer.
      if (r < 31 || r > 129) continue;
      // The push always points toward the member, and it grows as r nears 80. At exactly 80, k is
      // 0 and no push is added, but the swarmer still counts as clinging. For dx = 90, dy = 0: 256
      // * 90 / 10 = 2304 plus jitter of up to ±1000, times 64, adds about 2.25 pixels.
      const int k = Abs(80 - r);
      if (k > 0) {
        // Drawn to a ring 80 pixels around the member, jittering.
        o.vx += (256 * dx / k + 2 * Range(gRandom, -500, 500)) * 64;
        // Range(0, 300) is never negative, so the vertical jitter only pushes down, by up to 1500
        // * 64, about 1.5 pixels.
        o.vy += (5 * Range(gRandom, 0, 300) + 256 * dy / k) * 64;
      }
      game.actorTouched[a] = 1;
      // A swarmer counts once toward the clinging total and the position sums, however many
      // members hold it.
      if (!clinging) {
        clinging = true;
        ++game.swarmClinging;
        game.swarmSumX += sx;
        game.swarmSumY += sy;
      }
    }
    // The swarm merges this frame: its members go into the new knot.
    if (clinging && game.swarmCharge >= 64) game.objectInUse[i] = 0;
  }
}

// The lantern (type 4) must be driven. The pull applies only while no member rides it; the deadly
// front, in the second loop, applies either way.
void VehiclePass(Game& game) {
  // The pull of the squad on a driven lantern, then its deadly front.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    WorldObject& o = game.objects[i];
    if (o.type != 4 || o.driven == 0 || game.inVehicle != 0) continue;
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!NearView(sx, sy)) continue;
    for (int a = 0; a <= LastActor(game); ++a) {
      const int dx = ActorX(game, a) - sx, dy = ActorY(game, a) - sy;
      if (Abs(dx) + Abs(dy) >= 500) continue;
      const int d = Abs(dx) + Abs(dy) + 1;
      // Each member adds at most 100 * kOne / 2000, about 0.05 pixels a frame. For dx = 300, dy =
      // 0: d = 301, then 99 * 65536 / 2000 = 3244.
      o.vx += (100 * dx / d) * kOne / 2000;
      o.vy += (100 * dy / d) * kOne / 2000;
    }
  }
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    const WorldObject& o = game.objects[i];
    if (o.type != 4 || o.driven == 0) continue;
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!NearView(sx, sy)) continue;
    int32_t c[4][2];
    LanternCorners(game, o, sx, sy, c);
    int fx = 0, fy = 0;
    LanternFront(c, fx, fy);
    // The kill reach around the front point is 95 pixels while a member rides and 80 otherwise.
    KillIfNear(game, fx, fy, game.inVehicle != 0 ? 95 : 80);
  }
}

namespace {

// A falling stone drops faster (up to 18 pixels a frame) than the landing
// band of the creatures is high, so it is caught on its way down: a solid
// tile whose top its foot reaches during this frame's fall stops it standing
// on that top, where the leaper it wakes as stands. Its countdown runs on.
void LandStone(Game& game, WorldObject& o) {
  constexpr int kFoot = 40;  // the leaper's foot
  if (o.vy <= 0) return;
  const int sx = ScreenX(game, o), sy = ScreenY(game, o);
  if (!(sx >= -249 && sx <= 1049 && sy > -250 && sy < 850)) return;
  const int foot = sy + kFoot;
  // reach is where the foot ends up after this frame's fall, in whole pixels plus one. With sy =
  // 100 and vy = 18 pixels: foot = 140 and reach = 159.
  const int reach = foot + (o.vy >> 16) + 1;
  const int c0 = game.cameraX / kTileSize, r0 = game.cameraY / kTileSize;
  int top = reach + 1;
  for (int c = c0 - 11; c <= c0 + 27; ++c) {
    const int cx = kTileSize * c - game.cameraX;
    if (sx < cx - 24 || sx > cx + 73) continue;
    for (int r = r0 - 11; r <= r0 + 23; ++r) {
      if (!OnMap(c, r)) continue;
      const int cy = kTileSize * r - game.cameraY;
      // The tile's top must lie between 14 pixels above the foot and reach. Each hit must also be
      // higher than the best so far, so top ends as the highest solid top in range.
      if (cy <= foot - 14 || cy > reach || cy >= top) continue;
      const int t = game.tiles[MapIndex(c, r)];
      if (t != 0 && TileSolid(game, t) != 0) top = cy;
    }
  }
  if (top > reach) return;
  // The foot is put one pixel above the tile's top. With a top of 150 on screen, the stone's
  // screen y becomes 109.
  o.y = (top - 1 - kFoot + game.cameraY) * 65536;
  o.vx = 0;
  o.vy = 0;
}

}  // namespace

// Only type 27 records in use near the view are handled. active counts the frames of the fall that
// are left.
void FallingStonesPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 27) continue;
    WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!NearView(sx, sy)) continue;
    // 0x6000 is 0.375 pixels a frame added each frame. This pass runs before LandingPass, so a
    // landed stone gains speed again and is caught again.
    if (o.active > 0) {
      o.vy += 0x6000;
      --o.active;
      continue;
    }
    // The stone lands and wakes as a leaper.
    for (int k = 0; k < 8; ++k) {
      const int r1 = Range(gRandom, -42, 42);
      const int r2 = Range(gRandom, -42, 42);
      AddMarker(game, sx + 20 + r2, sy + 20 + r1, 30, 3);
    }
    // From here on the leaper rules apply: the jump and the touch in CreatureRulesPass, gravity in
    // MotionPass, and a foot of 40 in LandingPass, the same as kFoot.
    o.type = 3;
  }
}

// Particle positions are compared with screen coordinates and taken at a 6-pixel offset to their
// centre. Dots with a life of 0 or below are ignored.
void ScatterParticlesPass(Game& game) {
  // A knot (type 1) pulls the squad's glow dots into itself.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 1) continue;
    const WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!NearView(sx, sy)) continue;
    for (Game::SquadParticle& p : game.squadParticles) {
      if (p.life <= 0) continue;
      const int dx = sx - (p.x + 6), dy = sy - (p.y + 6);
      const int d = Abs(dx) + Abs(dy) + 1;
      if (d >= 120) continue;
      // The move shrinks with distance. For d = 41 and dx = 40: 79 * 40 / 41 = 77, divided by 4
      // gives a move of 19 pixels.
      const int x = p.x + (120 - d) * dx / d / 4;
      const int y = p.y + (120 - d) * dy / d / 4;
      // The clamp keeps the dot inside the screen before the int16_t narrowing.
      p.x = static_cast<int16_t>(x < 1 ? 1 : (x > 798 ? 798 : x));
      p.y = static_cast<int16_t>(y < 1 ? 1 : (y > 598 ? 598 : y));
    }
  }
}

void KnotPass(Game& game) {
  // A knot (type 1) is lethal to the first member it comes near.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 1) continue;
    const WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!NearView(sx, sy)) continue;
    for (int a = 0; a <= LastActor(game); ++a) {
      if (Abs(ActorX(game, a) - sx) + Abs(ActorY(game, a) - sy) < 80) {
        KillActor(game, a, false);
        // A knot kills at most one member a frame, and the break also stops the walk over the
        // table that KillActor has shifted.
        break;
      }
    }
  }
}

// Only types 2, 3, 18 and 26 are stopped here; type 27 is handed to LandStone.
void LandingPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    WorldObject& o = game.objects[i];
    if (o.type == 27) {
      LandStone(game, o);
      continue;
    }
    // foot is the distance from the record's y to the creature's feet.
    int foot = 0;
    switch (o.type) {
      case 2: foot = 23; break;
      case 3: foot = 40; break;
      case 18: foot = 67; break;
      case 26: foot = 80; break;
      default: continue;
    }
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!(sx >= -249 && sx <= 1049 && sy > -250 && sy < 850)) continue;
    const int c0 = game.cameraX / kTileSize, r0 = game.cameraY / kTileSize;
    for (int c = c0 - 11; c <= c0 + 27; ++c) {
      const int cx = kTileSize * c - game.cameraX;
      if (sx < cx - 24 || sx > cx + 73) continue;
      for (int r = r0 - 11; r <= r0 + 23; ++r) {
        if (!OnMap(c, r)) continue;
        const int cy = kTileSize * r - game.cameraY;
        // The feet must be within 14 pixels above a tile's top. A tile value of 0 counts as empty
        // without asking TileSolid.
        if (!(cy - 14 < sy + foot && sy + foot < cy)) continue;
        const int t = game.tiles[MapIndex(c, r)];
        if (t != 0 && TileSolid(game, t) != 0) {
          o.vx = 0;
          o.vy = 0;
        }
      }
    }
  }
}

// With no members, the pass returns at once, so the LastActor index further on always names a
// member.
void JumpingPass(Game& game) {
  if (game.lastActor < 0) return;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    WorldObject& o = game.objects[i];
    int speed = 0;
    switch (o.type) {
      case 18: speed = 13; break;
      case 26: speed = 10; break;
      case 2: speed = 8; break;
      default: continue;
    }
    // Only creatures standing still jump, that is, those LandingPass stopped or that never moved.
    if (o.vx != 0 || o.vy != 0) continue;
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!(sx >= -249 && sx <= 1049 && sy > -250 && sy < 850)) continue;
    int nearest = -1;
    bool allHigher = true;
    for (int a = 0; a <= LastActor(game); ++a) {
      const int ax = ActorX(game, a), ay = ActorY(game, a);
      const int d = Abs(ax - sx) + Abs(ay - sy);
      // Each member under 200 pixels sets a jump away from itself, so the last near member decides
      // the direction.
      if (nearest < 0 || d < nearest) nearest = d;
      if (d < 200) {
        // Away from the member.
        o.vx = (sx < ax ? -speed : speed) * kOne;
        o.vy = -speed * kOne;
      }
      // allHigher stays true only if every member is more than 300 pixels above the creature.
      if (ay >= sy - 300) allHigher = false;
    }
    if (nearest > 500) {
      // Toward the last member.
      const int ax = ActorX(game, LastActor(game));
      o.vx = (sx < ax ? speed : -speed) * kOne;
      o.vy = -speed * kOne;
    }
    // The upward speed is replaced with a large one. For speed 13: 30 * 13 / 8 = 48, so the speed
    // is -96 pixels a frame, which MotionPass then cuts by quarters toward its limit of 13.
    if (allHigher) o.vy = -2 * (30 * speed / 8) * kOne;
  }
}

// Only types 18 and 2 near the view shoot.
void ShootingPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    const WorldObject& o = game.objects[i];
    if (o.type != 18 && o.type != 2) continue;
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!NearView(sx, sy)) continue;
    // Both random draws must exceed p, so type 2 shoots less often than type 18.
    const int p = o.type == 18 ? 80 : 86;
    if (Range(gRandom, 0, 100) > p && Range(gRandom, 0, 100) > p) {
      if (NearestActor(game, sx, sy) < 0) continue;
      int32_t vx = 0, vy = 0;
      AimAtNearest(game, sx, sy, 6 * kOne, vx, vy);
      if (o.type == 2) {
        // The aimed speed of 6 * kOne is scaled to two thirds for type 2 and tripled for type 18;
        // the last argument differs as well.
        AddProjectile(game, o.x, o.y, 2 * vx / 3, 2 * vy / 3, 1);
      } else {
        AddProjectile(game, o.x, o.y, 3 * vx, 3 * vy, 2);
      }
    } else if (o.type == 18 && Range(gRandom, 0, 100) > 80 && Range(gRandom, 0, 100) > 70) {
      // A stray rock into the walls about it.
      const int vy = Range(gRandom, -18, 18) * kOne;
      const int vx = Range(gRandom, -18, 18) * kOne;
      AddProjectile(game, o.x, o.y, vx, vy, 2);
    }
  }
}

void CreatureRulesPass(Game& game) {
  // The stone mother drops stones and blows the squad away.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 26) continue;
    const WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!(sx >= -99 && sx <= 899 && sy > -100 && sy < 700)) continue;
    // DropStone takes world pixels, hence the >> 16 on the 16.16 position.
    if (Range(gRandom, 0, 100) > 85 && Range(gRandom, 0, 100) > 85) {
      DropStone(game, o.x >> 16, o.y >> 16);
    }
    BlowAway(game, sx, sy);
  }
  // The shepherd hovers between 200 and 300 pixels from the leader.
  for (int i = 0; i < kObjectCount; ++i) {
    // With no members, the loop stops before member 0 is read.
    if (game.lastActor < 0) break;
    if (game.objectInUse[i] != 1 || game.objects[i].type != 5) continue;
    WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!NearView(sx, sy)) continue;
    // The offset runs from the leader (member 0) to the shepherd. Under 200 pixels it is pushed
    // away, beyond 300 it is pulled in, and in between it keeps its velocity; MotionPass damps it
    // by 1/32 each frame.
    const int dx = sx - ActorX(game, 0), dy = sy - ActorY(game, 0);
    const int d = Abs(dx) + Abs(dy) + 1;
    if (d < 200) {
      o.vx += Aimed(dx, dx, dy, kOne);
      o.vy += Aimed(dy, dx, dy, kOne);
    }
    if (d > 300) {
      o.vx -= Aimed(dx, dx, dy, kOne);
      o.vy -= Aimed(dy, dx, dy, kOne);
    }
  }
  // The shepherd lets swarmers loose at the squad.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 5) continue;
    const WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!NearView(sx, sy)) continue;
    if (Range(gRandom, 0, 100) > 85 && Range(gRandom, 0, 100) > 90) {
      AddMarker(game, sx, sy, 13, 1);
      int32_t vx = 0, vy = 0;
      // The 30-pixel aim is then held back by MotionPass's limit of 8 and its 1/8 damping of type
      // 0.
      AimAtNearest(game, sx, sy, 30 * kOne, vx, vy);
      SpawnMovingObject(game, o.x >> 16, o.y >> 16, 0, vx, vy);
    }
  }
  // The hollow tree spits knots and blows the squad away.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 21) continue;
    const WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!(sx >= -49 && sx <= 849 && sy > -50 && sy < 650)) continue;
    if (Range(gRandom, 0, 100) > 90 && Range(gRandom, 0, 100) > 90) {
      AddMarker(game, sx, sy, 13, 1);
      int32_t vx = 0, vy = 0;
      AimAtNearest(game, sx, sy, 5 * kOne, vx, vy);
      SpawnMovingObject(game, o.x >> 16, o.y >> 16, 1, vx, vy);
    }
    BlowAway(game, sx, sy);
  }
  // Spat knots vanish once they leave the view.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    const WorldObject& o = game.objects[i];
    // Only knots marked as spawned vanish here; other knots stay.
    if (o.type != 1 || o.words[kWordSpawned] == 0) continue;
    if (!InWindow(ScreenX(game, o), ScreenY(game, o), -100, 900, -100, 700)) {
      game.objectInUse[i] = 0;
    }
  }
  // A leaper standing still jumps at the squad.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 3) continue;
    WorldObject& o = game.objects[i];
    if (o.vx != 0 || o.vy != 0) continue;
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!(sx >= -99 && sx <= 899 && sy > -100 && sy < 700)) continue;
    // Every member within 700 pixels overwrites the jump, so the last one in range sets the
    // direction.
    for (int a = 0; a <= LastActor(game); ++a) {
      const int ax = ActorX(game, a), ay = ActorY(game, a);
      if (Abs(ax - sx) + Abs(ay - sy) > 700) continue;
      o.vx = (ax < sx ? -7 : 7) * kOne;
      o.vy = -7 * kOne;
    }
  }
  // Leapers are deadly to touch.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 3) continue;
    const WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (NearView(sx, sy)) KillIfNear(game, sx, sy, 130);
  }
}

void MotionPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    // Type 17 moves wherever it is; all other types move only inside the window.
    if (o.type != 17 && !(sx >= -249 && sx <= 1049 && sy > -250 && sy < 850)) continue;
    // Big creatures are limited to 13 pixels a frame, stones to 18 and the rest to 8.
    const int limit = (o.type == 18 || o.type == 26) ? 13 : (o.type == 27 ? 18 : 8);
    LimitSpeed(o.vx, limit);
    LimitSpeed(o.vy, limit);
    o.x = Moved(o.x, o.vx);
    o.y = Moved(o.y, o.vy);
    // The changes below act on next frame's move, because this frame's move is already done.
    switch (o.type) {
      case 0:
        // A swarmer keeps 7/8 of its speed each frame, and a knot keeps 512/513.
        o.vx -= o.vx / 8;
        o.vy -= o.vy / 8;
        break;
      case 1:
        o.vx -= o.vx / 513;
        o.vy -= o.vy / 513;
        break;
      case 2:
        o.vy += kOne / 2;
        break;
      case 3:
        o.vy += 2 * kOne;
        // Dialog 5 opens the first time a leaper moves in mode 0 while fewer than 3 objects are
        // visible. onceFlags[5] keeps it from opening again.
        if (game.mode == 0 && game.visibleObjects < 3 && game.onceFlags[5] == 0) {
          game.onceFlags[5] = kOnceRun;
          OpenDialog(game, 5);
        }
        break;
      case 4: {
        // A lantern falls unless it is both ridden and driven. An undriven lantern only falls.
        if (game.inVehicle == 0 || o.driven == 0) o.vy += kOne / 16;
        if (o.driven == 0) break;
        if (game.inVehicle == 0) {
          o.vx -= o.vx / 256;
          o.vy -= o.vy / 256;
        }
        // The tether: 150 pixels from the target point.
        const int x = o.x >> 16, y = o.y >> 16;
        const int ex = x - o.targetX - 25, ey = y - o.targetY - 25;
        const int r = RoundedLength(ex, ey);
        if (r > 150) {
          // The pull goes to the point on the 150-pixel circle around the target. With target (0,
          // 0) and the lantern at (225, 25): ex = 200, r = 200, px = 150, so vx gains -50 * gain,
          // which is -12.5 pixels a frame when nobody rides it.
          const int px = o.targetX + ex * 150 / r, py = o.targetY + ey * 150 / r;
          const int gain = game.inVehicle != 0 ? kOne / 16 : kOne / 4;
          o.vx += (px - x + 25) * gain;
          o.vy += (py - y + 25) * gain;
        }
        break;
      }
      case 5:
        o.vx -= o.vx / 32;
        o.vy -= o.vy / 32;
        break;
      case 18:
        o.vy += kOne;
        break;
      case 26:
        o.vy += 2 * kOne;
        break;
      default:
        break;
    }
  }
}

// In-use value 2 means two spinning halves and 3 means one burst piece. Each piece is five words:
// x and y in world pixels, vx and vy in whole pixels, and an angle.
void DyingPass(Game& game) {
  // This is half the height of picture 200; it centres every piece's picture on the piece's
  // position.
  const int half = height(gBank, 200) / 2;
  for (int i = 0; i < kObjectCount; ++i) {
    const int use = game.objectInUse[i];
    if (use != 2 && use != 3) continue;
    WorldObject& o = game.objects[i];
    if (o.words[kWordPiecesSet] == 0) {
      // Set to dying by other code: the record gives the pieces their start.
      const int s = o.words[kWordSize];
      // Both pieces start at the record's pixel position, shifted back by half the size word, with
      // the record's whole-pixel velocity and angle 0.
      const int32_t piece[5] = {(o.x >> 16) - s / 2, (o.y >> 16) - s / 2, o.vx >> 16, o.vy >> 16,
                                0};
      for (int k = 0; k < 5; ++k) o.words[kWordPieces + k] = o.words[kWordPieces + 5 + k] = piece[k];
      o.words[kWordPiecesSet] = 1;
    }
    int halfSlot = 0, burstSlot = 0;
    PiecePictures(o, halfSlot, burstSlot);
    const int pieces = use == 2 ? 2 : 1;
    bool inView = false;
    // Knot pieces are drawn with a blend, which is reset after each record.
    if (o.type == 1) setBlend(gBank, -1);
    for (int k = 0; k < pieces; ++k) {
      int32_t* p = o.words + kWordPieces + 5 * k;
      const int slot = use == 2 ? halfSlot + k : burstSlot;
      drawRotated(gBank, slot, p[0] - game.cameraX - half, p[1] - game.cameraY - half,
                  p[4] >= 0 && p[4] <= 359 ? p[4] : 0);
      // The step holds the pieces' words (HoldRecord); they are held here
      // too, for a pass run on its own.
      p[0] += p[2];
      // The pieces have no gravity: the velocity stays as it is, and each frame adds one more
      // pixel of drop.
      p[1] += p[3] + 1;
      if (p[0] < -100000 || p[0] > 100000) p[0] = p[0] < 0 ? -100000 : 100000;
      if (p[1] < -100000 || p[1] > 100000) p[1] = p[1] < 0 ? -100000 : 100000;
      // The first piece turns 5 degrees a frame one way and the second turns 8 the other way.
      p[4] += k == 0 ? 5 : -8;
      if (p[4] > 359) p[4] -= 360;
      if (p[4] < 0) p[4] += 360;
      // An angle word set far out of range by other code is reset to 0 rather than wrapped again.
      if (p[4] < 0 || p[4] > 359) p[4] = 0;
      inView = inView || PieceInView(game, p);
    }
    resetBlend(gBank);
    // The record is freed once none of its pieces is near the view.
    if (!inView) game.objectInUse[i] = 0;
  }
}

void SwarmPass(Game& game) {
  // Six or more clinging swarmers raise the charge by 1 a frame; fewer lower it by 3, down to 0.
  if (game.swarmClinging >= 6) {
    ++game.swarmCharge;
  } else {
    game.swarmCharge -= 3;
    if (game.swarmCharge < 0) game.swarmCharge = 0;
  }
  if (game.swarmCharge > 64) {
    // Six held for 64 frames merge into one knot.
    game.swarmCharge = 0;
    // The mean is taken over screen positions and turned into world pixels for CreateObject; the
    // division needs at least one clinger.
    if (game.swarmClinging > 0) {
      CreateObject(game, game.swarmSumX / game.swarmClinging + game.cameraX,
                   game.swarmSumY / game.swarmClinging + game.cameraY, 1);
    }
    return;
  }
  // At charge 64 nothing is drawn. From 1 to 63, picture 208 is laid over the swarm's mean
  // position, centred by its height, with the charge as the strength.
  if (game.swarmCharge >= 1 && game.swarmCharge <= 63 && game.swarmClinging > 0) {
    const int x = game.swarmSumX / game.swarmClinging;
    const int y = game.swarmSumY / game.swarmClinging;
    const int h = height(gBank, 208);
    overlayOnBright(gBank, x - h / 2, y - h / 2, 208, game.swarmCharge);
  }
}
