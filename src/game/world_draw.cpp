// The world drawing and its ambient effects.
#include "game/world_draw.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "display/display.h"
#include "display/frame_buffer.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/world_objects.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "game/game_sound.h"

namespace {

// Picture slots of the bank. The wave phases take kWavePhaseSlot through kWavePhaseSlot + 5, and
// the sparkles take kSparkleSlot plus half their counter, so counters 0 ... 117 reach kSparkleSlot
// + 58.
constexpr int kBackgroundSlot = 13;
constexpr int kWavePhaseSlot = 130;
constexpr int kPressSlot = 233;
constexpr int kPressHeadSlot = 234;
constexpr int kGlowObjectSlot = 235;
constexpr int kSparkleSlot = 140;
constexpr int kGlowDotSlot = 980;

// True while any of the four power-up timers runs; the press and the glowing object then kill
// nobody, though they still move and draw.
bool PowerUpActive(const Game& game) {
  return game.heavyBall > 0 || game.bouncy > 0 || game.passThrough > 0 || game.floaty > 0;
}


// Adds a colour to a frame pixel, per byte limited to 255; alpha untouched.
inline void AddToPixel(uint32_t* p, int r, int g, int b) {
  // Pixel layout: blue in the low byte, green next, red in bits 16 ... 23, alpha on top. Example:
  // 0x80FF2010 plus (10, 250, 0) gives red 255 (capped), green 0x20 + 250 = 282, capped to 255,
  // blue 0x10, and alpha 0x80 kept.
  const uint32_t d = *p;
  int dr = static_cast<int>((d >> 16) & 255) + r;
  int dg = static_cast<int>((d >> 8) & 255) + g;
  int db = static_cast<int>(d & 255) + b;
  if (dr > 255) dr = 255;
  if (dg > 255) dg = 255;
  if (db > 255) db = 255;
  *p = (d & 0xFF000000u) | (static_cast<uint32_t>(dr) << 16) | (static_cast<uint32_t>(dg) << 8) |
       static_cast<uint32_t>(db);
}

// Glow colours by index (red, green, blue at full strength).
constexpr int kGlowColours[16][3] = {
    {255, 255, 255}, {255, 90, 40},  {255, 200, 60},  {120, 255, 120},
    {80, 160, 255},  {255, 80, 200}, {90, 255, 255},  {255, 140, 20},
    {200, 200, 255}, {255, 60, 60},  {160, 255, 60},  {255, 255, 160},
    {140, 120, 255}, {190, 215, 255}, {255, 230, 200}, {100, 255, 200},
};

// Kills the members standing strictly inside a screen rectangle, at most 10.
void KillInside(Game& game, int x1, int y1, int x2, int y2) {
  // The index moves on only when nobody died at i. A member that KillActor refuses, under
  // protection, returns false and is stepped over, so the loop still ends. Deaths stop at 10 per
  // call.
  int deaths = 0;
  for (int i = 0; i <= game.lastActor && deaths < 10;) {
    const int ax = (game.actors[i].x >> 16) - game.cameraX;
    const int ay = (game.actors[i].y >> 16) - game.cameraY;
    if (ax > x1 && ax < x2 && ay > y1 && ay < y2 && KillActor(game, i, false)) {
      ++deaths;
      continue;  // the last member moved into slot i
    }
    ++i;
  }
}

// A short spray of additive sparks around a screen point.
void Sparks(int x, int y, int count, int spread) {
  // Each spark lands within plus or minus spread sideways and half that up or down. Points that
  // screenPixelAt gives back as null are skipped, and each spark adds a warm orange that saturates
  // at 255.
  for (int k = 0; k < count; ++k) {
    const int px = x + Range(gRandom, -spread, spread);
    const int py = y + Range(gRandom, -spread / 2, spread / 2);
    uint32_t* p = screenPixelAt(gBank, px, py);
    if (p) AddToPixel(p, 255, 200, 90);
  }
}

}  // namespace

void DrawBackground(Game& game) {
  const int w = width(gBank, kBackgroundSlot);
  const int h = height(gBank, kBackgroundSlot);
  // In 64 bits: the editor's camera is not bounded, and (800 - w) times a
  // camera far off the map would pass 2^31.
  int64_t x = static_cast<int64_t>(800 - w) * game.cameraX / 10000;
  int64_t y = static_cast<int64_t>(600 - h) * game.cameraY / 19000;
  // Parallax: camera 0 puts the picture's corner at 0, and each 10000 (x) or 19000 (y) camera
  // pixels shift it by its whole overhang. Example: width 1200, cameraX 5000 gives x = -400 * 5000
  // / 10000 = -200; cameraX 20000 gives -800, clamped to -400.
  if (x > 0) x = 0;
  if (x < 800 - w) x = 800 - w;
  if (y > 0) y = 0;
  if (y < 600 - h) y = 600 - h;
  setBlend(gBank, -2);
  // The wave animation runs only while frameFlag is 0 and before level 9. The counter cycles 0 ...
  // 17 and is divided by 3, so each of the six phases shows for three frames; the clamp to 5 holds
  // for counters outside that range.
  if (game.frameFlag != 0 || game.levelNumber >= 9) {
    draw(gBank, kBackgroundSlot, static_cast<int>(x), static_cast<int>(y));
  } else {
    int k = game.backgroundCounter / 3;
    if (k > 5) k = 5;
    // The phases hold the background's lower part only; higher up the map
    // they no longer reach the top of the view, which would keep the last
    // frame's pixels there. The still background fills in above them.
    if (y + 1300 > 0) draw(gBank, kBackgroundSlot, static_cast<int>(x), static_cast<int>(y));
    draw(gBank, kWavePhaseSlot + k, static_cast<int>(x), static_cast<int>(y) + 1300);
    if (++game.backgroundCounter > 17) game.backgroundCounter = 0;
  }
  resetBlend(gBank);
}

namespace {

// The timer ticks once per frame; each time it runs out, 60 frames later, the press starts down if
// its offset is below 70 and up otherwise. Going down, 10 per frame, it stops at 165: from 10 that
// takes 16 frames. Going up from 165 it stops at 5. The kill band is 30 pixels tall and reaches
// from 20 to 50 below the offset across the press's width. It acts only while the press moves.
void RunPress(Game& game, WorldObject& o, int sx, int sy) {
  if (--o.timer <= 0) {
    o.timer = 60;
    o.moving = o.offset < 70 ? 1 : -1;
  }
  if (o.moving > 0) {
    o.offset += 10;
    if (o.offset >= 165) {
      o.offset = 165;
      o.moving = 0;
    }
  } else if (o.moving < 0) {
    o.offset -= 10;
    if (o.offset <= 10) o.moving = 0;
  }
  const int headW = width(gBank, kPressHeadSlot);
  draw(gBank, kPressSlot, sx, sy + o.offset);
  draw(gBank, kPressHeadSlot, sx + 42, sy + o.offset - height(gBank, kPressHeadSlot));
  if (o.moving != 0) {
    Sparks(sx + 42 + headW / 2, sy + o.offset, 31, 14);
    if (!PowerUpActive(game)) {
      KillInside(game, sx, sy + o.offset + 20, sx + width(gBank, kPressSlot), sy + o.offset + 50);
    }
  }
}

// Its phase is stepped by the world objects' drawing pass, as every object's
// is; stepping it here too made it flicker twice as fast as the rest.
void RunGlowObject(Game& game, WorldObject& o, int sx, int sy) {
  // The picture shows frame 1 for phases below 7 and frame 0 above. The glow size s runs 8 ... 11
  // from the phase's low two bits, so the outer radius 2 * s is 16 ... 22. Members touching its
  // picture, plus a 5-pixel margin on three sides, die unless a power-up runs.
  const int h = height(gBank, kGlowObjectSlot);
  drawFrame(gBank, kGlowObjectSlot, sx, sy, o.phase < 7 ? 1 : 0);
  const int s = 8 + (o.phase & 3);
  DrawGlow(sx + h / 2, sy + h / 2, 1, s / 2, s, 2 * s / 3, 2 * s);
  if (!PowerUpActive(game)) KillInside(game, sx - 5, sy - 5, sx + h + 5, sy + h);
}

// A sparkle frame lasts two calls because the counter is halved for the slot. With counters 0 ...
// 117 a sparkle loops every 118 calls, and the three counters stay apart as each was started.
void RunSparkles(WorldObject& o, int sx, int sy) {
  // Three sparkles at fixed places around the object, each on its own phase.
  static const int kAround[3][2] = {{-60, -70}, {-110, -40}, {-20, -30}};
  setBlend(gBank, -1);
  for (int k = 0; k < 3; ++k) {
    drawFrame(gBank, kSparkleSlot + o.sparkle[k] / 2, sx + kAround[k][0], sy + kAround[k][1], -1);
    if (++o.sparkle[k] > 117) o.sparkle[k] = 0;
  }
  resetBlend(gBank);
}

}  // namespace

// Only object types 6, 7 and 20 are handled here. They run only within 200 pixels beyond the 800
// by 600 view, so a press far off neither steps its timer nor kills.
void DrawStaticObjects(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    WorldObject& o = game.objects[i];
    if (o.type != 6 && o.type != 7 && o.type != 20) continue;
    const int sx = (o.x >> 16) - game.cameraX;
    const int sy = (o.y >> 16) - game.cameraY;
    if (!(sx > -200 && sx < 1000 && sy > -200 && sy < 800)) continue;
    if (o.type == 6) RunPress(game, o, sx, sy);
    else if (o.type == 7) RunGlowObject(game, o, sx, sy);
    else RunSparkles(o, sx, sy);
  }
}

namespace {

// Tile numbers at kTileKinds and above are drawn by their place on the map. Slot 522 is drawn for
// the two top corners and the whole bottom row. The side columns use 530 on the row above the
// bottom and 531 elsewhere. Top-row cells between the corners draw nothing, since slot stays 0.
void DrawBorderTile(int c, int r, int sx, int sy) {
  int slot = 0;
  if (r == 0) {
    if (c == 0 || c == kMapColumns - 1) slot = 522;
  } else if (r == kMapRows - 1) {
    slot = 522;
  } else if (c == 0 || c == kMapColumns - 1) {
    slot = r == kMapRows - 2 ? 530 : 531;
  } else {
    // A wall inside the map stops the squad like any rock: it must show.
    slot = 531;
  }
  if (slot != 0) draw(gBank, slot, sx, sy);
}

// Both early rolls must be high, so this passes rarely per visible special tile. The third roll
// picks the type: 34 ... 66 gives 5, 67 and above gives 9, otherwise 2. Eight blasts scatter
// within 35 pixels of the cell's point (sx + 20, sy + 20), turned into world coordinates by adding
// the camera. The object appears at the cell's world corner, and encyclopedia entry 13 opens.
void Level8Explosion(Game& game, int c, int r, int sx, int sy) {
  if (Range(gRandom, 0, 100) <= 85) return;
  if (Range(gRandom, 0, 100) <= 90) return;
  int type = 2;
  const int third = Range(gRandom, 0, 100);
  if (third >= 34 && third <= 66) type = 5;
  else if (third >= 67) type = 9;
  for (int k = 0; k < 8; ++k) {
    const int bx = sx + 20 + Range(gRandom, -35, 35);
    const int by = sy + 20 + Range(gRandom, -35, 35);
    AddBlast(game, bx + game.cameraX, by + game.cameraY, 1);
  }
  CreateObject(game, kTileSize * c, kTileSize * r, type);
  game.discovered[13] = 1;
}

}  // namespace

// Regular tiles draw picture 519 + t. Cells outside the visible test skip drawing but still run
// the special-tile part below, so members can be added from cells just off the view.
void DrawTiles(Game& game) {
  ForEachViewCell(game, [&game](int c, int r, int sx, int sy) {
    const int t = game.tiles[MapIndex(c, r)];
    if (t == 0) return;
    const bool visible = sx >= -50 && sx < 800 && sy > -51 && sy < 600;
    if (t >= kTileKinds) {
      if (visible) DrawBorderTile(c, r, sx, sy);
      return;
    }
    if (visible) {
      if (TileBlended(game, t)) {
        setBlend(gBank, -1);
        draw(gBank, 519 + t, sx, sy);
        resetBlend(gBank);
      } else {
        draw(gBank, 519 + t, sx, sy);
      }
      if (game.frameFlag != 0 && (game.attributes[MapIndex(c, r)] & kAttributeKeepSolid)) {
        // While frameFlag is set, cells carrying kAttributeKeepSolid get an 18-pixel square in the
        // middle, full red and green with no blue in this pixel layout.
        fillRect(sx + 16, sy + 16, sx + 34, sy + 34, 0xFFFFFF00u);
      }
    }
    if (TileKindOf(game, t) != kTileSpecial) return;
    if (visible && game.levelNumber == 8) Level8Explosion(game, c, r, sx, sy);
    // Aboard a vehicle with fewer than four members and a reserve left, each special tile in the
    // view can add a member at its cell after two rolls above 70. The reserve drops only when
    // AddActor returns a slot, so a full table costs nothing.
    if (game.inVehicle != 0 && game.lastActor + 1 < 4 && game.reserve > 0) {
      if (Range(gRandom, 0, 100) > 70 && Range(gRandom, 0, 100) > 70) {
        if (AddActor(game, kTileSize * c, kTileSize * r) >= 0) --game.reserve;
      }
    }
  });
}


// ------------------------------------------------------------------ world

void DrawWorld(Game& game) {
  // Debris moves before it is drawn, so pieces show where they now are. DrawDebris also frees the
  // pieces that left the view, so both calls are needed for slots to be reused.
  DrawBackground(game);
  DrawStaticObjects(game);
  DrawTiles(game);
  UpdateDebris(game);
  DrawDebris(game);
}

// ----------------------------------------------------------------- debris

void UpdateDebris(Game& game) {
  // Positions and drift are whole world pixels; kx and ky are a 16.16 kick per frame. Example: a
  // kick pointing straight down with scale 16384 gives ky = 20 * 16384 = 327680, which is 5 pixels
  // in the first frame, and gravity adds 8192 each frame after.
  for (Debris& d : game.debris) {
    if (!d.active) continue;
    d.x += d.vx + d.kx / 65536;
    d.y += d.vy + (d.ky >> 16);
    // Gravity of 1/8 pixel per frame per frame; bounded so that a piece that
    // never leaves the view cannot overflow.
    if (d.ky < 0x7F000000) d.ky += 8192;
    // The remainder keeps the sign of the angle, so a negative spin can leave it below 0; the add
    // brings it back into 0 ... 359.
    if (d.spin != 0) {
      d.angle = (d.angle + d.spin) % 360;
      if (d.angle < 0) d.angle += 360;
    }
  }
}

void DrawDebris(Game& game) {
  for (Debris& d : game.debris) {
    if (!d.active) continue;
    const int sx = d.x - game.cameraX;
    const int sy = d.y - game.cameraY;
    // Pieces are freed only here, by leaving the view; a piece that stays on screen lives on.
    if (sx < -10 || sx > 809 || sy < -10 || sy > 610) {
      d.active = 0;
      continue;
    }
    if (d.spin == 0) {
      if (d.plain) draw(gBank, d.picture, sx, sy);
      else drawFrame(gBank, d.picture, sx, sy, d.part);
    } else {
      if (d.plain) drawRotated(gBank, d.picture, sx, sy, d.angle);
      else drawRotatedFrame(gBank, d.picture, sx, sy, d.angle, d.part);
    }
  }
}

void AddDebris(Game& game, int x, int y, int angle, int tileNumber, int part, int rotate,
               int direction) {
  // A full table drops the piece silently. The x and y given are screen coordinates and are stored
  // as world ones.
  Debris* d = nullptr;
  for (Debris& e : game.debris) {
    if (!e.active) {
      d = &e;
      break;
    }
  }
  if (!d) return;
  d->active = 1;
  d->x = x + game.cameraX;
  d->y = y + game.cameraY;
  d->angle = angle;
  // BreakTile passes 200 + t, so its quarters are frames of picture 719 + t; ShatterTile passes
  // 100 + base, so its shards are the whole picture 619 + base.
  d->picture = tileNumber + 519;
  d->part = part;
  d->vx = Range(gRandom, -1, 1);
  d->vy = Range(gRandom, 1, 4);
  d->spin = Range(gRandom, 0, 100) < 61 ? Range(gRandom, -2, 4) : 0;
  d->plain = rotate;
  int32_t kx = 0, ky = 20;
  rotatePoint(gBank, kx, ky, direction, 0, 0);
  // The kick (0, 20) is turned by direction; rotating shards get twice the scale. That is 10
  // pixels per frame instead of 5, so shards fly harder than quarters.
  const int scale = rotate ? 32768 : 16384;
  d->kx = kx * scale;
  d->ky = ky * scale;
}

void BreakTile(Game& game, int column, int row, int direction) {
  if (!OnMap(column, row)) return;
  uint8_t& cell = game.tiles[MapIndex(column, row)];
  const int t = cell;
  // Only whole tiles 1 ... 99 break. The cell becomes t + 100, its broken form, so a second
  // BreakTile on the same cell does nothing and each whole tile gives four quarters once.
  if (t < 1 || t > 99) return;
  const int sx = kTileSize * column - game.cameraX;
  const int sy = kTileSize * row - game.cameraY;
  static const int kCorner[4][2] = {{0, 0}, {30, 0}, {0, 30}, {30, 30}};
  for (int part = 0; part < 4; ++part) {
    AddDebris(game, sx + kCorner[part][0], sy + kCorner[part][1], 0, 200 + t, part, 0, direction);
  }
  cell = static_cast<uint8_t>(t + 100);
}

void ShatterTile(Game& game, int column, int row, int direction) {
  if (!OnMap(column, row)) return;
  const int t = game.tiles[MapIndex(column, row)];
  // Unlike BreakTile this takes whole and broken tiles, reduces both to the whole number, and
  // leaves the cell unchanged. It can run after BreakTile on the same cell, as the callers do.
  if (t < 1 || t > 199) return;
  const int base = t > 99 ? t - 100 : t;
  // Two spinning shards of the tile cut through the mask, flung harder.
  const int sx = kTileSize * column - game.cameraX;
  const int sy = kTileSize * row - game.cameraY;
  for (int k = 0; k < 2; ++k) {
    const int x = sx + Range(gRandom, -8, 8);
    const int y = sy + Range(gRandom, -8, 8);
    const int angle = Range(gRandom, 0, 359);
    // Kept within 0 ... 359: outside it the shard would get no sideways kick.
    const int spread = ((direction + Range(gRandom, -20, 20)) % 360 + 360) % 360;
    AddDebris(game, x, y, angle, 100 + base, 0, 1, spread);
  }
}

// ----------------------------------------------------------------- lights

void ResetLights(Game& game) {
  // kUnknown marks a point slot empty, so DrawTileLights skips it until FindLightPoints fills it.
  // Brightness starts at 0 ... 80 and trend at -1, 0 or 1.
  for (auto& tile : game.lightPoints) {
    for (auto& p : tile) {
      p[0] = kUnknown;
      p[1] = 0;
    }
  }
  for (auto& a : game.lights) {
    for (auto& b : a) {
      for (LightCell& cell : b) {
        cell.brightness = Range(gRandom, 0, 80);
        cell.trend = Range(gRandom, -1, 1);
      }
    }
  }
}

void FindLightPoints(Game& game, int slot, int tileNumber) {
  if (tileNumber < 0 || tileNumber >= kLightTiles) return;
  const int w = width(gBank, slot), h = height(gBank, slot);
  // Pixels count as bright when alpha is over 200 and each colour is over 135, scanning rows top
  // to bottom. The first 110 bright pixels are passed over, the 111th is stored, and then every
  // 31st: the 142nd, the 173rd and so on, up to nine points. Tiles with fewer bright pixels keep
  // their other slots as they were.
  int countdown = 110;
  int stored = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixel(gBank, slot, x, y);
      const bool bright = ((p >> 24) & 255) > 200 && ((p >> 16) & 255) > 135 &&
                          ((p >> 8) & 255) > 135 && (p & 255) > 135;
      if (!bright) continue;
      if (countdown < 1) {
        countdown = 30;
        if (stored < 9) {
          game.lightPoints[tileNumber][stored][0] = x;
          game.lightPoints[tileNumber][stored][1] = y;
          ++stored;
        }
      } else {
        --countdown;
      }
    }
  }
}

void DrawGlow(int x, int y, int colour, int s1, int s2, int s3, int s4) {
  if (!gFrameBuffer) return;
  const int* rgb = kGlowColours[colour & 15];
  int radius = s1;
  if (s2 > radius) radius = s2;
  if (s3 > radius) radius = s3;
  if (s4 > radius) radius = s4;
  // The radius is the largest of the four sizes; nothing is drawn below 1 or above 400, and the
  // box is clipped to the 800 by 600 frame.
  if (radius < 1 || radius > 400) return;
  const int x0 = x - radius < 0 ? 0 : x - radius;
  const int x1 = x + radius > 799 ? 799 : x + radius;
  const int y0 = y - radius < 0 ? 0 : y - radius;
  const int y1 = y + radius > 599 ? 599 : y + radius;
  if (x0 > x1 || y0 > y1) return;
  const int q1 = s1 * s1, q2 = s2 * s2, q3 = s3 * s3, q4 = s4 * s4;
  const int qMax = radius * radius;
  // Each layer falls off linearly with the squared distance: the slopes in
  // 1/65536, so that the loop multiplies instead of dividing. d2 stays below
  // 2 * 400^2 and a slope below 100 * 65536: the products need 64 bits.
  const int64_t k1 = (int64_t{100} << 16) / (q1 + 1), k2 = (int64_t{60} << 16) / (q2 + 1);
  const int64_t k3 = (int64_t{35} << 16) / (q3 + 1), k4 = (int64_t{30} << 16) / (q4 + 1);
  for (int py = y0; py <= y1; ++py) {
    const int dy = py - y;
    const int dy2 = dy * dy;
    // Rows at or beyond the radius are skipped. half then counts up to the widest offset still
    // inside: radius 10 and dy 6 give qMax 100 and dy2 36, and half stops at 7, since 64 + 36 is
    // not below 100.
    if (dy2 >= qMax) continue;
    // Only the span inside the outermost circle.
    int half = 0;
    while ((half + 1) * (half + 1) + dy2 < qMax) ++half;
    const int from = x - half < x0 ? x0 : x - half;
    const int to = x + half > x1 ? x1 : x + half;
    uint32_t* row = gFrameBuffer + py * kFrameWidth;
    for (int px = from; px <= to; ++px) {
      const int dx = px - x;
      const int d2 = dx * dx + dy2;
      // A bright core, a body, a halo and a long soft rim, in 1/256.
      int strength = 0;
      // At the centre the layers give 150 + 70 + 40 + 30 = 290 in 1/256. At each inner edge the
      // core keeps 50, the body 10 and the halo 5, while the rim fades to 0. A white glow's centre
      // thus adds about 288 per channel, capped by AddToPixel.
      if (d2 < q1) strength += 150 - static_cast<int>((d2 * k1) >> 16);
      if (d2 < q2) strength += 70 - static_cast<int>((d2 * k2) >> 16);
      if (d2 < q3) strength += 40 - static_cast<int>((d2 * k3) >> 16);
      if (d2 < q4) strength += static_cast<int>(((q4 - d2) * k4) >> 16);
      if (strength <= 0) continue;
      AddToPixel(row + px, rgb[0] * strength >> 8, rgb[1] * strength >> 8, rgb[2] * strength >> 8);
    }
  }
}

void DrawTileLights(Game& game) {
  ForEachViewCell(game, [&game](int c, int r, int sx, int sy) {
    int t = game.tiles[MapIndex(c, r)];
    // Broken tiles 101 ... 199 use their whole tile's light points.
    if (t > 100) t -= 100;
    if (t < 1 || t > 100) return;
    for (int p = 0; p < kLightPointsPerTile; ++p) {
      const int32_t* point = game.lightPoints[t][p];
      if (point[0] == kUnknown) continue;
      // The brightness comes from a 16 by 16 table picked by row and column, so the pattern
      // repeats every 16 cells. s = 5 * brightness / 16, so brightness 80 gives 25, and glows
      // start from brightness 13, where s first passes 3.
      const int s = 5 * game.lights[r & 15][c & 15][p].brightness / 16;
      if (s > 3) DrawGlow(sx + point[0], sy + point[1], 13, s / 2, s, 2 * s / 3, 2 * s);
    }
  });
  for (auto& a : game.lights) {
    for (auto& b : a) {
      for (LightCell& cell : b) {
        // A cell steps by 4 in its trend's direction only while it lies below 80 going up or above
        // 0 going down, so it can pass a bound by up to 3 (78 becomes 82). At random times the
        // trend turns up when brightness is at most 40 and down otherwise.
        if (cell.brightness > 0 && cell.trend < 0) cell.brightness += 4 * cell.trend;
        if (cell.brightness < 80 && cell.trend > 0) cell.brightness += 4 * cell.trend;
        if (Range(gRandom, 0, 100) > 90 && Range(gRandom, 0, 100) > 50) {
          cell.trend = cell.brightness < 41 ? 1 : -1;
        }
      }
    }
  }
}

// ----------------------------------------------------------------- shafts

void ClearShafts(Game& game) { game.lastShaft = -1; }

void AddShaft(Game& game, int x1, int x2, int y) {
  // A full table drops the shaft; lastShaft is the index of the last one, -1 when empty.
  if (game.lastShaft + 1 >= kShaftCount) return;
  Shaft& s = game.shafts[++game.lastShaft];
  s.x1 = x1;
  s.x2 = x2;
  s.y = y;
}

void SetPlayShafts(Game& game) {
  // Each set clears the table first, so calling it twice does not double the shafts.
  ClearShafts(game);
  AddShaft(game, 100, 150, 350);
  AddShaft(game, 280, 310, 250);
  AddShaft(game, 500, 555, 187);
}

void SetDialogShafts(Game& game) {
  ClearShafts(game);
  AddShaft(game, 135, 250, 225);
  AddShaft(game, 320, 360, 212);
}

void DrawLightShafts(Game& game) {
  auto& sway = game.shaftSway;
  for (int k = 0; k <= game.lastShaft && k < kShaftCount; ++k) {
    const Shaft& shaft = game.shafts[k];
    int n = shaft.x2 - shaft.x1;
    if (n > 390) n = 390;
    // A shaft without width has nothing to draw (and would divide by 0).
    if (n < 1) continue;
    // One sway history serves every shaft, and the countdown is stepped once per shaft. The
    // history shifts by one entry on every third step. The new head comes from entry 1 plus noise,
    // pulled 50 toward 0, and all entries stay within plus or minus 2560.
    if (game.shaftCountdown < 1) {
      game.shaftCountdown = 2;
      for (int i = n; i >= 1; --i) {
        sway[i][0] = sway[i - 1][0];
        sway[i][1] = sway[i - 1][1];
      }
      int h = Clamp(sway[1][0] + Range(gRandom, -512, 512), -2560, 2560);
      int v = Clamp(sway[1][1] + Range(gRandom, -1280, 1280), -2560, 2560);
      h += h > 0 ? -50 : (h < 0 ? 50 : 0);
      v += v > 0 ? -50 : (v < 0 ? 50 : 0);
      sway[0][0] = h;
      sway[0][1] = v;
    } else {
      --game.shaftCountdown;
    }
    for (int i = 0; i <= n; ++i) {
      sway[i][0] = Clamp(sway[i][0] + Range(gRandom, -1000, 1000), -2560, 2560);
      sway[i][1] = Clamp(sway[i][1] + Range(gRandom, -1000, 1000), -2560, 2560);
    }
    for (int i = 0; i <= n - 3; ++i) {
      int v = 0;
      // Column i mixes the horizontal sway with weight i and the vertical with weight n - i; each
      // term stays within plus or minus 10, so v within plus or minus 40. Example: v = 0 gives g =
      // (10 * 6) / 4 = 15 and colour (15, 18, 20), a cool grey-blue.
      for (int j = i; j <= i + 3; ++j) v += (i * sway[j][0] + (n - i) * sway[j][1]) / (256 * n);
      const int g = ((v / 4 + 10) * 6) / 4;
      const uint32_t colour = (static_cast<uint32_t>(Clamp(g, 0, 255)) << 16) |
                              (static_cast<uint32_t>(Clamp(5 * g / 4, 0, 255)) << 8) |
                              static_cast<uint32_t>(Clamp(11 * g / 8, 0, 255));
      drawGlowLine(shaft.x1 + i, 0, shaft.x1 + i + 100, shaft.y, colour, 1, 80);
    }
  }
}

// ------------------------------------------------------------------ storm

void DrawLightningBolt(Game& game, int x, int y, int angle) {
  // A main stroke of short jagged steps, each a few degrees off the course,
  // drawn as a white core inside two bluish halos, with forks that split off
  // and fade out. Each layer marks its pixels with a tag of its own, so that
  // a layer brightens a pixel once however its steps cross.
  constexpr uint32_t kCore = 0x00F0F4FFu;
  constexpr uint32_t kInner = 0x006070C0u;
  constexpr uint32_t kOuter = 0x00182050u;
  constexpr int kCoreTag = 0x53, kInnerTag = 0x52, kOuterTag = 0x51;
  // The bolt follows one of eight stored random paths, up to 64 steps, and stops once it passes y
  // 620. Each step is (0, -len) turned by angle + turn about the current point.
  int px = x, py = y;
  const int path = Range(gRandom, 0, 7);
  for (int step = 0; step < 64 && py < 620; ++step) {
    const int turn = game.randomPath[path][step][0];
    const int len = game.randomPath[path][step][1];
    int32_t nx = px, ny = py - len;
    rotatePoint(gBank, nx, ny, ((angle + turn) % 360 + 360) % 360, px, py);
    for (int d : {-3, 3}) drawGlowLine(px + d, py, nx + d, ny, kOuter, 0, kOuterTag);
    for (int d : {-2, -1, 1, 2}) drawGlowLine(px + d, py, nx + d, ny, kInner, 0, kInnerTag);
    drawGlowLine(px, py, nx, ny, kCore, 0, kCoreTag);
    // A fork is six segments of 8 ... 18 pixels. Each segment lies within 25 degrees of a fork
    // heading chosen within 60 degrees of the bolt's angle, drawn in the inner and outer colours
    // only.
    if (Range(gRandom, 0, 100) > 86) {
      int fx = nx, fy = ny;
      const int fa = angle + Range(gRandom, -60, 60);
      for (int f = 0; f < 6; ++f) {
        int32_t gx = fx, gy = fy - Range(gRandom, 8, 18);
        rotatePoint(gBank, gx, gy, ((fa + Range(gRandom, -25, 25)) % 360 + 360) % 360, fx, fy);
        drawGlowLine(fx, fy, gx, gy, kInner, 1, kInnerTag);
        drawGlowLine(fx + 1, fy, gx + 1, gy, kOuter, 1, kOuterTag);
        fx = gx;
        fy = gy;
      }
    }
    px = nx;
    py = ny;
  }
}

void StormStep(Game& game) {
  // The colour adjust is set back to 8 and 300, the values a storm starts from, every frame;
  // states 1 and 3 then override it. Level 0 never storms, and unknown states fall back to 0.
  SetColourAdjust(gDisplay, 8, 300);
  if (game.levelNumber < 1) return;
  switch (game.stormState) {
    case 0:
      if (game.inVehicle == 0 && Range(gRandom, 0, 100) > 88 && Range(gRandom, 0, 100) > 88 &&
          Range(gRandom, 0, 100) > 88 && Range(gRandom, 0, 100) > 60) {
        game.stormState = 1;
        game.stormTone = 8;
        game.stormLight = 300;
        game.stormTime = 0;
      }
      break;
    case 1:
      SetColourAdjust(gDisplay, game.stormTone, game.stormLight);
      game.stormLight = Clamp(game.stormLight + Range(gRandom, -8, 5), 200, 400);
      game.stormTone = Clamp(game.stormTone + Range(gRandom, -5, 3), -150, 8);
      // Darkening lasts 15 frames here. In state 3 times 1 ... 21 darken further, and times 22 ...
      // 27 flash with bolts, with thunder at 24 and 27. The ground breaks at 23, and the storm
      // ends after 27.
      if (++game.stormTime > 14) {
        game.stormState = 3;
        game.stormTime = 0;
      }
      break;
    case 3: {
      game.discovered[40] = 1;
      ++game.stormTime;
      if (game.stormTime < 22) {
        SetColourAdjust(gDisplay, game.stormTone, game.stormLight);
        game.stormLight = Clamp(game.stormLight + Range(gRandom, -11, 5), 200, 400);
        game.stormTone = Clamp(game.stormTone + Range(gRandom, -23, 4), -150, 8);
      } else {
        game.stormLight += Range(gRandom, 600, 800);
        if (game.stormLight < 300) game.stormLight = 300;
        game.stormTone = 320;
        SetColourAdjust(gDisplay, game.stormTone, game.stormLight);
        if (game.stormTime % 3 == 0 && game.soundOn != 0) GameSoundOnce(22);
        // The x roll first, then the angle: one draw per statement, since the
        // order inside one call's arguments would be the compiler's choice.
        const int boltX = 400 + Range(gRandom, -300, 300);
        const int boltAngle = 180 + Range(gRandom, -30, 30);
        DrawLightningBolt(game, boltX, -10, boltAngle);
      }
      if (game.stormTime == 23 && game.inVehicle == 0) {
        ForEachViewCell(game, [&game](int c, int r, int, int) {
          const int t = game.tiles[MapIndex(c, r)];
          if (t < 1 || t > 199) return;
          BreakTile(game, c, r, 180 + Range(gRandom, -10, 10));
          if (Range(gRandom, 0, 100) > 25) ShatterTile(game, c, r, 180 + Range(gRandom, -10, 10));
        });
        for (int i = 0; i < kObjectCount; ++i) {
          if (game.objectInUse[i] != 1) continue;
          const int type = game.objects[i].type;
          if (!((type >= 0 && type <= 3) || type == 5 || type == 9)) continue;
          const int sx = (game.objects[i].x >> 16) - game.cameraX;
          const int sy = (game.objects[i].y >> 16) - game.cameraY;
          if (sx >= -49 && sx <= 849 && sy >= -49 && sy <= 649) BurstObject(game, i);
        }
      }
      if (game.stormTime > 26) {
        game.stormState = 0;
        game.stormTime = 0;
      }
      break;
    }
    default:
      game.stormState = 0;
      break;
  }
}

// ----------------------------------------------------------------- blasts

void AddBlast(Game& game, int worldX, int worldY, int type, int life) {
  for (Blast& b : game.blasts) {
    // A life outside 1 ... 60 marks a free slot, so only lives in that range are ever drawn. A
    // full table drops the blast.
    if (b.life < 1 || b.life > 60) {
      b.life = life;
      b.x = worldX;
      b.y = worldY;
      b.type = type & 3;
      return;
    }
  }
}

void DrawBlasts(Game& game) {
  if (!gFrameBuffer) return;
  for (Blast& b : game.blasts) {
    if (b.life < 1 || b.life > 60) continue;
    // The ring's size follows its lifetime; its edge jitters.
    const int radius = (b.type == 0 ? 2 * b.life : 7 * b.life / 2) + Range(gRandom, -2, 2);
    const int cx = b.x - game.cameraX;
    const int cy = b.y - game.cameraY;
    --b.life;
    if (radius < 4) continue;
    if (cx + radius + 8 < 0 || cx - radius - 8 > 799 || cy + radius + 8 < 0 ||
        cy - radius - 8 > 599) {
      continue;
    }
    // Strength falls as the ring ages; the ring pushes the picture outward,
    // so each ring pixel takes the colour of a point nearer the centre. The
    // band is walked from its outer edge inward, so every source pixel is
    // still unmoved when it is read.
    const int strength = 2 + b.life / 4;
    const int steps = radius * 8 > 1024 ? 1024 : radius * 8;
    const int stride = 1024 / steps;
    for (int band = 15; band >= 0; --band) {
      const int rr = radius - 8 + band;
      if (rr < 1) continue;
      // The ring profile peaks at 368 in the middle bands, so strength 7 pushes the middle by 368
      // * 7 / 256, about 10 pixels, and the edges by about 1.
      const int push = game.ringProfile[band] * strength;  // 1/256 pixels
      for (int a = 0; a < 1024; a += stride) {
        const int64_t ux = game.ringDirection[a][0], uy = game.ringDirection[a][1];
        const int dx = cx + static_cast<int>((ux * rr) >> 16);
        const int dy = cy + static_cast<int>((uy * rr) >> 16);
        uint32_t* d = screenPixelAt(gBank, dx, dy);
        if (!d) continue;
        // (ux * (rr * 256 - push)) stays below 2^16 * 2^18: 64-bit for safety.
        const int src = rr * 256 - push;
        // ux is 1/65536 and src 1/256 pixels, so shifting their product by 24 gives whole pixels.
        const int sx = cx + static_cast<int>((ux * src) >> 24);
        const int sy = cy + static_cast<int>((uy * src) >> 24);
        const uint32_t s = screenPixel(gBank, sx, sy);
        *d = (s & 0x00FFFFFFu) | (*d & 0xFF000000u);
      }
    }
  }
}

// ---------------------------------------------------------------- markers

void AddMarker(Game& game, int x, int y, int life, int kind) {
  for (FloatingMarker& m : game.markers) {
    // The first slot with life below 1 is taken, and a full table drops the marker. Screen
    // coordinates are stored as world ones.
    if (m.life < 1) {
      m.life = life;
      m.x = x + game.cameraX;
      m.y = y + game.cameraY;
      m.kind = kind;
      return;
    }
  }
}

void DrawMarkers(Game& game) {
  setBlend(gBank, -1);
  for (FloatingMarker& m : game.markers) {
    if (m.life < 1) continue;
    const int sx = m.x - game.cameraX;
    // Kind 1 rises as its life counts down: at life 14 it sits at its point, and at life 1 it is
    // 13 pixels higher. Each draw costs one life.
    const int sy = m.y - game.cameraY - (m.kind == 1 ? 14 - m.life : 0);
    draw(gBank, kGlowDotSlot, sx - 6, sy - 6);
    if (m.kind >= 3) draw(gBank, 137, sx - 7, sy - 7);
    --m.life;
  }
  resetBlend(gBank);
}

// ------------------------------------------------------------ actor death

bool KillActor(Game& game, int i, bool forced) {
  // A table end beyond the seven records (a damaged save) reads as the last.
  if (game.lastActor >= kActorCount) game.lastActor = kActorCount - 1;
  if (i < 0 || i > game.lastActor) return false;
  // Refused kills change nothing: no splash, no removal.
  if (!forced && game.inVehicle == 0 && game.protection > 0) return false;
  const Actor& a = game.actors[i];
  int placed = 0;
  for (auto& p : game.splash) {
    if (placed >= Game::kSplashPerDeath) break;
    if (p[4] > 0) continue;
    int dx = Range(gRandom, -18, 18);
    int dy = Range(gRandom, -18, 18);
    // Offsets beyond a Manhattan distance of 18 are halved. The velocity is a quarter of the
    // offset per frame, since 16384 is a quarter of 65536, and each particle lives 40 frames. Busy
    // particles, with life above 0, are skipped.
    if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) > 18) {
      dx /= 2;
      dy /= 2;
    }
    p[0] = a.x + dx * 65536;
    p[1] = a.y + dy * 65536;
    p[2] = dx * 16384;
    p[3] = dy * 16384;
    p[4] = 40;
    ++placed;
  }
  // The last member moves into slot i, so member order changes, and callers walking the table must
  // check slot i again.
  game.actors[i] = game.actors[game.lastActor];
  game.actors[game.lastActor] = Actor{};
  --game.lastActor;
  // Member 0 leads the rope: losing it drops the hook and lays every rope point, in 1/256 pixels,
  // on the new member 0, or at 0 when nobody is left.
  if (i == 0) {
    game.hookState = 0;
    const int x = game.lastActor >= 0 ? game.actors[0].x >> 16 : 0;
    const int y = game.lastActor >= 0 ? game.actors[0].y >> 16 : 0;
    for (auto& p : game.rope) {
      p[0] = x * 256;
      p[1] = y * 256;
    }
  }
  return true;
}

// ----------------------------------------------------------------- tables

void BuildWorldTables(Game& game) {
  // Unit vectors of 1024 directions for the blast rings.
  const double kTurn = 6.283185307179586;
  for (int a = 0; a < 1024; ++a) {
    const double angle = kTurn * a / 1024.0;
    // Direction 0 points up, (0, -65536), and the index turns clockwise on a screen whose y grows
    // downward: 256 points right.
    game.ringDirection[a][0] = static_cast<int32_t>(std::lround(std::sin(angle) * 65536.0));
    game.ringDirection[a][1] = static_cast<int32_t>(std::lround(-std::cos(angle) * 65536.0));
  }
  // Across the ring: no push at its edges, most in its middle.
  for (int k = 0; k < 16; ++k) {
    // Bands 0 and 15 get 32 and bands 7 and 8 get 368, rising by 48 per band toward the middle.
    const int d = k < 8 ? k : 15 - k;
    game.ringProfile[k] = 32 + 48 * d;
  }
  // Weapons: the picture each draws, the sound it makes and its reach.
  static const int kPictures[kWeaponCount] = {252, 250, 286, 254, 259, 260};
  static const int kSounds[kWeaponCount] = {21, 21, 20, 21, 14, 21};
  static const int kReach[kWeaponCount] = {0, 60, 190, 70, 1300, 80};
  for (int w = 0; w < kWeaponCount; ++w) {
    // The three per-weapon tables are filled from the lists above in weapon-number order.
    game.weaponPicture[w] = kPictures[w];
    game.weaponSound[w] = kSounds[w];
    game.weaponReach[w] = kReach[w];
  }
}

void BuildRandomPaths(Game& game) {
  // Random paths for the bolts: per step a turn in degrees and a length.
  for (auto& path : game.randomPath) {
    for (auto& step : path) {
      // Turns are plus or minus 35 degrees and lengths 9 ... 22 pixels; DrawLightningBolt reads
      // these and never changes them.
      step[0] = Range(gRandom, -35, 35);
      step[1] = Range(gRandom, 9, 22);
    }
  }
}
