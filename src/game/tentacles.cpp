// The tentacle creatures. Each is a chain of up to 28 segments anchored at
// segment 0. A frame of motion runs 14 iterations of reaching, bending around
// tiles, wandering and chaining; the average position of every segment over
// those iterations is where its body lies this frame, and the screen cells
// under the bodies become deadly. The tips may wear hair that trails behind.
#include "game/tentacles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/dialogs.h"
#include "game/random_source.h"
#include "game/squad.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/effects.h"
#include "pictures/picture_bank.h"

namespace {

constexpr int kIterations = 14;
constexpr int kReachFrom = 10;  // the tips reach in the last four iterations
constexpr int kForwardPasses = 21;
constexpr int kBackwardPasses = 31;
constexpr int kLinkLength = 35;
constexpr int kWanderFrames = 300;
constexpr int kWanderStep = 31;
constexpr int kHairsInUse = 7;
constexpr int kHairChain = 17;       // points 1 ... 17 follow their predecessor
constexpr int kHairSlack = 20;
constexpr int kGridColumns = 80;
constexpr int kGridRows = 60;
constexpr int kMaxDeaths = 7;
constexpr int kFirstMeeting = 13;    // the message dialog and its once-only flag
constexpr int kEntry = 8;            // the creature's encyclopedia entry

// Segment coordinates are held this far from 0 (far beyond the 10000 x 20000
// pixel map), so the sums and squares below stay inside their words whatever
// a loaded save holds.
constexpr int32_t kCoordinateLimit = 1 << 20;

int32_t Hold(int64_t v) {
  if (v > kCoordinateLimit) return kCoordinateLimit;
  if (v < -kCoordinateLimit) return -kCoordinateLimit;
  return static_cast<int32_t>(v);
}

// The last segment of a creature, held to the table; -1 for an empty slot.
int LastSegment(const Tentacle& t) {
  if (t.lastSegment < 0) return -1;
  return t.lastSegment < kTentacleSegments ? t.lastSegment : kTentacleSegments - 1;
}

// Truncated square roots of 0 ... 65535, made on first use.
const uint8_t* Roots() {
  static const struct Table {
    uint8_t v[65536];
    Table() : v{} {
      for (int i = 0; i < 65536; ++i) v[i] = static_cast<uint8_t>(sqrtByte(i));
    }
  } table;
  return table.v;
}

// The integer square root the creatures measure with: the truncated root
// below 65531, 255 from there on.
int Root(int64_t q) {
  if (q < 0 || q >= 65531) return 255;
  return Roots()[q];
}

int64_t Square(int64_t v) { return v * v; }

// The distance's root from one point to another is above the link length.
bool Stretched(int x1, int y1, int x2, int y2) {
  return Root(Square(int64_t(x2) - x1) + Square(int64_t(y2) - y1)) > kLinkLength;
}

// ------------------------------------------------------------- the iterations

// The anchor (segment 0) holds the creature to its place: no item of the
// motion moves it, or the creatures would creep away over time.
constexpr int kFirstFree = 1;

// The last three segments step toward the leader, twice as fast up and down
// as sideways (never the anchor).
void Reach(Game& game) {
  const int lx = game.actors[0].x >> 16;
  const int ly = game.actors[0].y >> 16;
  for (int t = 0; t < kTentacleCount; ++t) {
    const int last = LastSegment(game.tentacles[t]);
    for (int s = last - 2 < kFirstFree ? kFirstFree : last - 2; s <= last; ++s) {
      TentacleSegment& seg = game.segments[t][s];
      seg.x += sign(lx - seg.x);
      seg.y += 2 * sign(ly - seg.y);
    }
  }
}

// Segments near a solid tile (all but the anchor) are pushed out to the
// body's thickness beyond its sides. Every test uses the segment's position from before this item;
// a later cell's push overrides an earlier one.
void Bend(Game& game) {
  const int reach = game.thickness + 8;
  for (int t = 0; t < kTentacleCount; ++t) {
    const int last = LastSegment(game.tentacles[t]);
    for (int s = kFirstFree; s <= last; ++s) {
      TentacleSegment& seg = game.segments[t][s];
      const int sx = seg.x - game.cameraX;
      const int sy = seg.y - game.cameraY;
      const int c0 = seg.x / kTileSize;
      const int r0 = seg.y / kTileSize;
      for (int r = r0 - 2; r <= r0 + 2; ++r) {
        for (int c = c0 - 2; c <= c0 + 2; ++c) {
          if (!OnMap(c, r) || TileSolid(game, game.tiles[MapIndex(c, r)]) == 0) continue;
          const int cx = kTileSize * c - game.cameraX;
          const int cy = kTileSize * r - game.cameraY;
          if (cy - 10 < sy && sy < cy + 60) {
            if (cx - reach < sx && sx < cx + 25) {
              seg.x = cx - reach - 1 + game.cameraX;
            } else if (cx + 25 < sx && sx < cx + reach + 50) {
              seg.x = cx + reach + 51 + game.cameraX;
            }
          }
          if (cx - 10 < sx && sx < cx + 60) {
            if (cy - reach < sy && sy < cy + 25) {
              seg.y = cy - reach - 1 + game.cameraY;
            } else if (cy + 25 < sy && sy < cy + reach + 50) {
              seg.y = cy + reach + 51 + game.cameraY;
            }
          }
        }
      }
    }
  }
}

// Every 300 iterations each segment of a creature but the anchor jumps a
// little at random.
void Wander(Game& game) {
  for (int t = 0; t < kTentacleCount; ++t) {
    Tentacle& creature = game.tentacles[t];
    const int last = LastSegment(creature);
    if (last < 0) continue;
    if (creature.wanderTimer < 1) {
      creature.wanderTimer = kWanderFrames;
      for (int s = kFirstFree; s <= last; ++s) {
        TentacleSegment& seg = game.segments[t][s];
        seg.x += Range(gRandom, -kWanderStep, kWanderStep);
        seg.y += Range(gRandom, -kWanderStep, kWanderStep);
      }
    } else {
      --creature.wanderTimer;
    }
  }
}

// One pass of the chain toward the tip: a segment too far from the next one
// steps toward it (the anchor stays).
void ChainTowardTip(Game& game) {
  for (int t = 0; t < kTentacleCount; ++t) {
    const int last = LastSegment(game.tentacles[t]);
    for (int s = kFirstFree; s <= last; ++s) {
      TentacleSegment& seg = game.segments[t][s];
      const TentacleSegment& next = game.segments[t][s < last ? s + 1 : s];
      if (Stretched(seg.x, seg.y, next.x, next.y)) {
        seg.x += 2 * sign(next.x - seg.x);
        seg.y += 2 * sign(next.y - seg.y);
      }
    }
  }
}

// One pass of the chain toward the anchor: a segment too far from the one
// before it, as this pass left that one, steps toward it. The anchor stays.
void ChainTowardAnchor(Game& game) {
  for (int t = 0; t < kTentacleCount; ++t) {
    const int last = LastSegment(game.tentacles[t]);
    for (int s = 1; s <= last; ++s) {
      TentacleSegment& seg = game.segments[t][s];
      const TentacleSegment& prev = game.segments[t][s - 1];
      if (Stretched(seg.x, seg.y, prev.x, prev.y)) {
        seg.x += 5 * sign(prev.x - seg.x);
        seg.y += 5 * sign(prev.y - seg.y);
      }
    }
  }
}

void Accumulate(Game& game) {
  for (int t = 0; t < kTentacleCount; ++t) {
    const int last = LastSegment(game.tentacles[t]);
    for (int s = 0; s <= last; ++s) {
      TentacleSegment& seg = game.segments[t][s];
      seg.sumX += seg.x;
      seg.sumY += seg.y;
      seg.count += 1;
    }
  }
}

// The frame's average screen position of a segment; false before any
// iteration added to it.
bool AverageOnScreen(const Game& game, const TentacleSegment& seg, int& ax, int& ay) {
  if (seg.count <= 0) return false;
  ax = seg.sumX / seg.count - game.cameraX;
  ay = seg.sumY / seg.count - game.cameraY;
  return true;
}

// The body's radius at a segment: the tip is thinner than the anchor.
int BodyRadius(const Game& game, int s) {
  int r = game.thickness - s / 2;
  if (r > 300) r = 300;  // a bound on the marking loop for a damaged thickness
  return r;
}

// The drawn body covers the deadly cells' points: 2 pixels inside the radius
// (and short enough for the height field).
int DrawnRadius(const Game& game, int s) {
  const int r = BodyRadius(game, s) - 2;
  return r < 250 ? r : 250;
}

// The cells whose sample points lie inside the bodies become deadly.
void Mark(Game& game) {
  for (int t = 0; t < kTentacleCount; ++t) {
    const int last = LastSegment(game.tentacles[t]);
    for (int s = 0; s <= last; ++s) {
      int ax, ay;
      if (!AverageOnScreen(game, game.segments[t][s], ax, ay)) continue;
      const int r = BodyRadius(game, s);
      if (r <= 0 || ax + r < 0 || ax - r >= 800 || ay + r < 0 || ay - r >= 600) continue;
      for (int py = ay - r; py <= ay + r; py += 10) {
        if (py < 0 || py >= 600) continue;
        for (int px = ax - r; px <= ax + r; px += 10) {
          if (px < 0 || px >= 800) continue;
          if (Root(Square(px - ax) + Square(py - ay)) < r - 2) {
            game.hazard[py / 10][px / 10] = 1;
            game.tentaclesShown = 1;
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------- drawing

// The height field of the bodies drawn this frame: each body pixel keeps the
// highest sphere surface over it, so overlapping segments join into one
// smooth tube. Fixed; the part the bodies cover is cleared before drawing.
int16_t gBodyHeight[600][800];

int64_t IntSqrt(int64_t v) {
  if (v <= 0) return 0;
  int64_t r = v;
  int64_t y = (r + 1) / 2;
  while (y < r) {
    r = y;
    y = (r + v / r) / 2;
  }
  return r;
}

uint32_t Pixel(int red, int green, int blue) {
  auto limit = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  return 0xFF000000u | (limit(red) << 16) | (limit(green) << 8) | limit(blue);
}

// The screen disc of a body, clipped to the frame; false when none of it is
// on the screen.
struct Box {
  int x1, y1, x2, y2;
};
bool DiscBox(int ax, int ay, int r, Box& box) {
  if (r <= 0 || ax + r < 0 || ax - r >= 800 || ay + r < 0 || ay - r >= 600) return false;
  box = {ax - r < 0 ? 0 : ax - r, ay - r < 0 ? 0 : ay - r, ax + r > 799 ? 799 : ax + r,
         ay + r > 599 ? 599 : ay + r};
  return true;
}

// One segment as a lit sphere of radius r at (ax, ay), light from (lx, ly)
// somewhat in front of the screen.
void DrawSegment(int ax, int ay, int r, int s, int last, int lx, int ly) {
  Box box;
  if (!DiscBox(ax, ay, r, box)) return;
  // The light's direction from the segment, 256 long.
  const int64_t ldx = lx - ax, ldy = ly - ay, ldz = 140;
  const int64_t len = IntSqrt(ldx * ldx + ldy * ldy + ldz * ldz);
  const int64_t ux = ldx * 256 / len, uy = ldy * 256 / len, uz = ldz * 256 / len;
  // Nearer the light, brighter: full within 150 pixels, a third at 600.
  int64_t far = IntSqrt(ldx * ldx + ldy * ldy) - 150;
  if (far < 0) far = 0;
  if (far > 450) far = 450;
  const int64_t near = 256 - far * 170 / 450;
  // Rings: every other segment a shade darker; the tip warms toward red.
  const int64_t scale = near * ((s & 1) != 0 ? 220 : 256);  // 1 << 16 at full light
  const int warm = last > 0 ? s * 256 / last : 0;
  const int baseR = 150 + warm * 90 / 256, baseG = 40 + warm * 20 / 256,
            baseB = 150 - warm * 100 / 256;
  const int perRadius = 65536 / r;
  const int iux = static_cast<int>(ux), iuy = static_cast<int>(uy), iuz = static_cast<int>(uz);
  const int iscale = static_cast<int>(scale);
  const int inear = static_cast<int>(near);
  const int r2 = r * r;
  const uint8_t* root = Roots();
  for (int py = box.y1; py <= box.y2; ++py) {
    const int dy = py - ay;
    // The row's span of the disc.
    const int half = root[r2 - dy * dy];
    const int x1 = std::max(box.x1, ax - half), x2 = std::min(box.x2, ax + half);
    uint32_t* row = screenPixelAt(gBank, 0, py);
    int16_t* heights = gBodyHeight[py];
    for (int px = x1; px <= x2; ++px) {
      const int dx = px - ax;
      const int d2 = dx * dx + dy * dy;
      if (d2 >= r2) continue;
      // Segments nearer the tip lie a little in front, so a coiled body
      // reads as one tube crossing over itself.
      const int h = root[r2 - d2];
      const int front = h + 3 * s;
      if (front <= heights[px]) continue;
      heights[px] = static_cast<int16_t>(front);
      // Lambert light on the sphere's normal (dx, dy, h) / r, 0 ... 256
      // (the dot product is at most r * 256, so no product passes 2^24).
      int lambert = ((dx * iux + dy * iuy + h * iuz) * perRadius) >> 16;
      if (lambert < 0) lambert = 0;
      const int light = static_cast<int>((static_cast<int64_t>(48 * 256 + lambert * 208) * iscale) >> 24);
      // A soft highlight where the normal faces the light, a faint glow
      // along the outline.
      const int shine = lambert > 230 ? ((lambert - 230) * 4 * inear) >> 8 : 0;
      const int rim = h * 4 < r ? 40 : 0;
      row[px] = Pixel(((baseR * light) >> 8) + shine + rim, ((baseG * light) >> 8) + shine + rim / 2,
                      ((baseB * light) >> 8) + shine + rim);
    }
  }
}

bool Absent(const int32_t (&point)[2]) { return point[0] == kUnknown || point[1] == kUnknown; }

// The hair as the hair step moves it: root and points 1 ... 17 of each strand.
void DrawHair(const Game& game, int t) {
  for (int h = 0; h < kHairsInUse; ++h) {
    const TentacleHair& hair = game.hairs[t][h];
    if (hair.dx == kUnknown || hair.dy == kUnknown) continue;
    for (int i = 1; i <= kHairChain; ++i) {
      if (Absent(hair.points[i]) || Absent(hair.points[i - 1])) break;
      drawLine(hair.points[i - 1][0] - game.cameraX, hair.points[i - 1][1] - game.cameraY,
               hair.points[i][0] - game.cameraX, hair.points[i][1] - game.cameraY,
               i < 6 ? 0xFFFFB0E0u : 0xFFC070B0u);
    }
  }
}

// The bodies over the frame where they lie this frame, lit from the leader
// (or the middle of the view when the squad is gone), and their hair.
void DrawCreatures(const Game& game) {
  int lx = 400, ly = 300;
  if (game.lastActor >= 0) {
    lx = (game.actors[0].x >> 16) - game.cameraX;
    ly = (game.actors[0].y >> 16) - game.cameraY;
  }
  // Clear the height field under all the bodies at once.
  Box all = {800, 600, -1, -1};
  for (int t = 0; t < kTentacleCount; ++t) {
    const int last = LastSegment(game.tentacles[t]);
    for (int s = 0; s <= last; ++s) {
      int ax, ay;
      Box box;
      if (!AverageOnScreen(game, game.segments[t][s], ax, ay) ||
          !DiscBox(ax, ay, DrawnRadius(game, s), box)) {
        continue;
      }
      all = {std::min(all.x1, box.x1), std::min(all.y1, box.y1), std::max(all.x2, box.x2),
             std::max(all.y2, box.y2)};
    }
  }
  for (int y = all.y1; y <= all.y2; ++y) {
    std::memset(&gBodyHeight[y][all.x1], 0, sizeof(int16_t) * (all.x2 - all.x1 + 1));
  }
  for (int t = 0; t < kTentacleCount; ++t) {
    const int last = LastSegment(game.tentacles[t]);
    for (int s = 0; s <= last; ++s) {
      int ax, ay;
      if (!AverageOnScreen(game, game.segments[t][s], ax, ay)) continue;
      DrawSegment(ax, ay, DrawnRadius(game, s), s, last, lx, ly);
    }
    if (last >= 0 && game.tentacles[t].hairOn > 0) DrawHair(game, t);
  }
}

// At most seven members die per frame on deadly cells; after each death the
// squad is looked at again from its first member.
void DeathsOnHazard(Game& game) {
  for (int deaths = 0; deaths < kMaxDeaths; ++deaths) {
    bool died = false;
    const int last = game.lastActor < kActorCount ? game.lastActor : kActorCount - 1;
    for (int i = 0; i <= last && !died; ++i) {
      const int sx = (game.actors[i].x >> 16) - game.cameraX;
      const int sy = (game.actors[i].y >> 16) - game.cameraY;
      const int cx = sx / 10;
      const int cy = (sy - 15) / 10;
      if (cx < 0 || cx >= kGridColumns || cy < 0 || cy >= kGridRows) continue;
      if (game.hazard[cy][cx] != 0) died = KillActor(game, i, false);
    }
    if (!died) break;
  }
}

// Whether some segment of some creature lies inside the screen rectangle.
bool AnySegmentWithin(const Game& game, int x1, int y1, int x2, int y2) {
  for (int t = 0; t < kTentacleCount; ++t) {
    const int last = LastSegment(game.tentacles[t]);
    for (int s = 0; s <= last; ++s) {
      const int64_t sx = int64_t(game.segments[t][s].x) - game.cameraX;
      const int64_t sy = int64_t(game.segments[t][s].y) - game.cameraY;
      if (x1 <= sx && sx <= x2 && y1 <= sy && sy <= y2) return true;
    }
  }
  return false;
}

}  // namespace

void TentacleStep(Game& game) {
  std::memset(game.hazard, 0, sizeof game.hazard);
  game.tentaclesShown = 0;
  for (int t = 0; t < kTentacleCount; ++t) {
    for (TentacleSegment& seg : game.segments[t]) {
      seg.sumX = seg.sumY = seg.count = 0;
      seg.x = Hold(seg.x);
      seg.y = Hold(seg.y);
    }
  }
  for (int it = 0; it < kIterations; ++it) {
    if (it >= kReachFrom && game.lastActor >= 0) Reach(game);
    Bend(game);
    Wander(game);
    for (int k = 0; k < kForwardPasses; ++k) ChainTowardTip(game);
    for (int k = 0; k < kBackwardPasses; ++k) ChainTowardAnchor(game);
    Accumulate(game);
  }
  Mark(game);
}

void HairStep(Game& game) {
  for (int t = 0; t < kTentacleCount; ++t) {
    const Tentacle& creature = game.tentacles[t];
    const int last = LastSegment(creature);
    if (last < 0 || creature.hairOn <= 0) continue;
    // The tip, pushed on by half the last link.
    const TentacleSegment& end = game.segments[t][last];
    int64_t tipX = end.x, tipY = end.y;
    if (last > 0) {
      const TentacleSegment& before = game.segments[t][last - 1];
      tipX += (int64_t(end.x) - before.x) / 2;
      tipY += (int64_t(end.y) - before.y) / 2;
    }
    for (int h = 0; h < kHairsInUse; ++h) {
      TentacleHair& hair = game.hairs[t][h];
      if (hair.dx == kUnknown || hair.dy == kUnknown) continue;
      hair.points[0][0] = Hold(tipX + hair.dx);
      hair.points[0][1] = Hold(tipY + hair.dy);
    }
    for (int h = 0; h < kHairsInUse; ++h) {
      TentacleHair& hair = game.hairs[t][h];
      for (int i = 1; i <= kHairChain; ++i) {
        if (Absent(hair.points[i - 1]) || Absent(hair.points[i])) break;
        const int64_t dx = int64_t(hair.points[i - 1][0]) - hair.points[i][0];
        const int64_t dy = int64_t(hair.points[i - 1][1]) - hair.points[i][1];
        const int64_t d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) + 1;
        if (d > kHairSlack) {
          hair.points[i][0] = Hold(hair.points[i][0] + dx * 13 / d);
          hair.points[i][1] = Hold(hair.points[i][1] + dy * 13 / d);
        }
      }
    }
  }
}

void TentaclesFrame(Game& game) {
  const bool inOuterZone = AnySegmentWithin(game, -1100, -1100, 1899, 1699);
  const bool inInnerZone = AnySegmentWithin(game, -800, -800, 1599, 1399);
  if (inOuterZone) {
    TentacleStep(game);
  } else {
    // No creature near the view: nothing lies on the screen. A grid kept
    // from the last run would hold cells of a view the camera left (a level
    // change or a load moves it at once), deadly with nothing there.
    std::memset(game.hazard, 0, sizeof game.hazard);
    game.tentaclesShown = 0;
  }
  if (inInnerZone) {
    if (game.onceFlags[kFirstMeeting] == 0 && game.mode == 0 && game.visibleObjects < 3) {
      game.onceFlags[kFirstMeeting] = kOnceRun;
      OpenDialog(game, kFirstMeeting);
    }
    HairStep(game);
  }
  if (game.tentaclesShown != 0) {
    game.discovered[kEntry] = 1;
    DrawCreatures(game);
  }
  DeathsOnHazard(game);
}
