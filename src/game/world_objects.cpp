// The world objects step: the drawing of the live objects near the view,
// the discoveries and story dialogs they trigger, guards, the spinning bomb,
// pick-ups and the final countdown. The creatures' rules, motion and dying
// follow in world_objects_creatures.cpp.
#include "game/world_objects.h"

#include <cmath>

#include "game/dialogs.h"
#include "game/game_map.h"
#include "game/game_sound.h"
#include "game/random_source.h"
#include "game/squad.h"
#include "game/world_draw.h"
#include "game/world_objects_shared.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"

using namespace objects;

namespace {

// The grey of each segment of the lantern's tether rope.
constexpr int kRopeColour = 0xaaaaaa;
// The colour of every line in the guard's fan of sight.
constexpr uint32_t kGuardFanColour = 0x465050;

// The object's own drawing slot and frame flag.
int FrameFlag(const WorldObject& o) { return o.phase < 7 ? 1 : 0; }

// A strip frame centred on the screen point.
void DrawCentred(int slot, int sx, int sy, int frame) {
  // The height serves for both offsets, so the frame's top-left corner sits half its height to the
  // left of the point and half its height above it.
  const int h = height(gBank, slot);
  drawFrame(gBank, slot, sx - h / 2, sy - h / 2, frame);
}

// A pick-up bobbing up and down with its phase.
void DrawBobbing(const WorldObject& o, int slot, int sx, int sy) {
  // DrawObject keeps phase between 0 and 14, so the lift Abs(7 - phase) runs from 0 to 7 pixels.
  // Phase 7 draws the picture at sy, while phase 0 or 14 draws it 7 pixels higher; one rise and
  // fall takes 15 drawn frames.
  draw(gBank, slot, sx, sy - Abs(7 - o.phase));
}

// Dialogs outside the flag table, and dialogs whose flag is already set, are ignored. The flag is
// set to value (kOnceGame or kOnceRun at the callers) before the dialog opens.
void OpenOnce(Game& game, int dialog, int value) {
  if (dialog < 0 || dialog >= kOnceFlagCount || game.onceFlags[dialog] != 0) return;
  game.onceFlags[dialog] = value;
  OpenDialog(game, dialog);
}

// The tether rope of a lantern (24.8 world pixels): it hangs from the middle
// of the lantern's top edge and, while the lantern is driven, is held at its
// target point too.
void LanternRope(Game& game, const WorldObject& o, const int32_t c[4][2]) {
  // The anchor is the midpoint of corners 0 and 1, the top edge in LanternCorners' layout before
  // rotation. It is moved to world coordinates, because the rope is stored in world pixels times
  // 256.
  const int mx = (c[0][0] + c[1][0]) / 2 + game.cameraX;
  const int my = (c[0][1] + c[1][1]) / 2 + game.cameraY;
  auto& rope = game.lanternRope;
  // If the anchor has jumped more than 100 pixels on either axis, every point collapses onto it,
  // so the rope is not stretched across the map.
  if (Abs((rope[0][0] >> 8) - mx) > 100 || Abs((rope[0][1] >> 8) - my) > 100) {
    for (auto& p : rope) {
      p[0] = mx * 256;
      p[1] = my * 256;
    }
  }
  // The first point is pinned to the anchor on every frame.
  rope[0][0] = mx * 256;
  rope[0][1] = my * 256;
  // There are 11 relaxation passes per frame. In each pass, every point is pulled toward the
  // position its predecessor had before this pass moved it.
  for (int iteration = 0; iteration < 11; ++iteration) {
    int32_t before[2] = {rope[0][0], rope[0][1]};
    for (int i = 1; i < kRopePoints; ++i) {
      const int32_t here[2] = {rope[i][0], rope[i][1]};
      const int32_t dx = before[0] - here[0];
      const int32_t dy = before[1] - here[1];
      // A gap over 200 pixels (Manhattan, in 24.8 units) first moves the point by the whole gap;
      // the fractional pull below still follows.
      if (Abs(dx) + Abs(dy) > 200 * 256) {
        rope[i][0] += dx;
        rope[i][1] += dy;
      }
      // Points 1 to 39 close a third of the gap and the rest close a fifth. For example, with dx =
      // 30 pixels (7680), point 10 moves 10 pixels and point 50 moves 6.
      const int k = i <= 39 ? 3 : 5;
      rope[i][0] += dx / k;
      rope[i][1] += dy / k;
      before[0] = here[0];
      before[1] = here[1];
    }
    // While the lantern is driven, the last point is also pinned to the lantern's target. A
    // backward pass then pulls points back to 1 toward their successors, with the divisors
    // swapped, so the rope is held at both ends. Point 0 stays on the anchor.
    if (o.driven != 0) {
      rope[kRopePoints - 1][0] = o.targetX * 256;
      rope[kRopePoints - 1][1] = o.targetY * 256;
      int32_t after[2] = {rope[kRopePoints - 1][0], rope[kRopePoints - 1][1]};
      for (int i = kRopePoints - 2; i >= 1; --i) {
        const int32_t here[2] = {rope[i][0], rope[i][1]};
        const int k = i <= 40 ? 5 : 3;
        rope[i][0] += (after[0] - here[0]) / k;
        rope[i][1] += (after[1] - here[1]) / k;
        after[0] = here[0];
        after[1] = here[1];
      }
    }
  }
  // Each segment is converted back to screen pixels by the shift by 8 and the removal of the
  // camera offset.
  for (int i = 0; i + 1 < kRopePoints; ++i) {
    drawLineDda((rope[i][0] >> 8) - game.cameraX, (rope[i][1] >> 8) - game.cameraY,
                (rope[i + 1][0] >> 8) - game.cameraX, (rope[i + 1][1] >> 8) - game.cameraY,
                kRopeColour);
  }
}

// The watcher: its fan of sight while it is not charging, then its body,
// facing its walking direction (the other way while it charges back).
void DrawGuard(const WorldObject& o, int sx, int sy) {
  // dir below 1 counts as facing left. The fan reaches 300 pixels to that side.
  const int ahead = o.dir < 1 ? -300 : 300;
  // The fan shows while the guard is idle (alarm 0) and while the alarm counts up from 1 to 24. It
  // does not show at 25, while the guard charges back.
  if (o.alarm < 25) {
    // Pixels of the frame whose alpha byte equals the tag are left alone, so
    // the tag must not be 0 (which most of the frame carries).
    const int tag = o.tag != 0 ? o.tag : 77;
    // 201 lines run from the eye, at sy - 3 or sy - 2 in turn, to x = sx + ahead at heights sy -
    // 100 through sy + 100. This spreads the fan 200 pixels tall at its far end.
    for (int k = 0; k <= 200; ++k) {
      drawGlowLine(sx, sy - 3 + (k & 1), sx + ahead, sy - 100 + k, kGuardFanColour, 1, tag);
    }
  }
  const int w = width(gBank, 236);
  const int h = height(gBank, 236);
  int left = sx - w / 2, right = sx + w / 2;
  // Charging (alarm 25) flips the facing given by dir. Swapping left and right below mirrors the
  // quad horizontally.
  const bool facesLeft = (o.dir < 1) != (o.alarm == 25);
  if (facesLeft) {
    left = sx + w / 2;
    right = sx - w / 2;
  }
  int top = sy - h / 2;
  const int bottom = sy + h / 2;
  // During alarm counts 1 to 23, the top edge is raised a random 10 to 20 pixels on each frame,
  // which stretches the body upward.
  if (o.alarm >= 1 && o.alarm <= 23) top -= Range(gRandom, 10, 20);
  drawQuad(gBank, 236, left, top, right, top, left, bottom, right, bottom, -1);
}

// The spinning bomb: the blade about its hub, and the face beside it.
void DrawBomb(WorldObject& o, int sx, int sy) {
  // The hub is a point 100 pixels left of the object, turned by spin about the object's point. It
  // therefore lies on a circle of radius 100. The blade quad starts at the hub and is turned about
  // it by the same angle.
  int32_t cx = sx - 100, cy = sy;
  // Angles outside 0 to 359 are drawn as 0. BombPass also resets them.
  const int spin = o.spin >= 0 && o.spin <= 359 ? o.spin : 0;
  rotatePoint(gBank, cx, cy, spin, sx, sy);
  const int w = width(gBank, 263);
  const int h = height(gBank, 263);
  int32_t p[4][2] = {{cx, cy - h / 2}, {cx + w, cy - h / 2}, {cx, cy + h / 2}, {cx + w, cy + h / 2}};
  for (auto& q : p) rotatePoint(gBank, q[0], q[1], spin, cx, cy);
  resetBlend(gBank);
  drawQuad(gBank, 263, p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], p[3][0], p[3][1], -1);

  // a is spin + 40 wrapped into 0 to 359. The face's vertical offset o2 goes from -60 at a = 0 to
  // about -15 at a = 180 and back. For example, spin 320 gives a = 0 and o2 = -60, and spin 140
  // gives a = 180 and o2 = -15.
  int a = spin + 40;
  if (a > 359) a = spin - 320;
  const int o2 = a < 180 ? a / 4 - 60 : (360 - a) / 4 - 60;
  // The face blinks now and then.
  if (Range(gRandom, 0, 100) > 90) {
    o.face = 264;
    if (Range(gRandom, 0, 100) > 60) {
      o.face = 265;
      if (Range(gRandom, 0, 100) > 60) o.face = 266;
    }
  }
  // Faces outside 264 to 266 fall back to 264. With vx below 1, the picture three slots on (267 to
  // 269) is used instead, placed so that it ends a third of a width right of sx.
  const int face = o.face >= 264 && o.face <= 266 ? o.face : 264;
  const int w2 = width(gBank, 264);
  const int h2 = height(gBank, 264);
  if (o.vx < 1) {
    draw(gBank, face + 3, sx - w2 + w2 / 3, sy - h2 / 2 + o2);
  } else {
    draw(gBank, face, sx - w2 / 3, sy - h2 / 2 + o2);
  }
}

void DrawObject(Game& game, WorldObject& o, int sx, int sy) {
  // Phase counts down from 14 to 0 and then wraps to 14. Only objects drawn near the view advance.
  // FrameFlag gives frame 1 for phases 0 to 6 and frame 0 for phases 7 to 14.
  o.phase = o.phase < 1 ? 14 : o.phase - 1;
  const int f = FrameFlag(o);
  switch (o.type) {
    case 0:
      setBlend(gBank, -1);
      DrawCentred(200, sx, sy, f);
      resetBlend(gBank);
      ObjectGlow(sx, sy, 4, 20, 15, 10);
      break;
    case 1: {
      setBlend(gBank, -1);
      DrawCentred(208, sx, sy, f);
      resetBlend(gBank);
      DrawGlow(sx - 4, sy - 4, 9, 9, 18, 30, 30);
      // A random offset of up to 25 pixels on each axis. Offsets outside the radius-25 circle are
      // halved; for example, (25, 25) becomes (12, 12).
      int a = Range(gRandom, -25, 25);
      int b = Range(gRandom, -25, 25);
      if (a * a + b * b > 25 * 25) {
        a /= 2;
        b /= 2;
      }
      // A short blast ring is placed at a quarter of the offset, converted to world coordinates. A
      // spark marker is placed at the full offset.
      AddBlast(game, sx + a / 4 - 3 + game.cameraX, sy + b / 4 - 3 + game.cameraY, 2, 11);
      AddMarker(game, sx - 5 + a, sy - 5 + b, 6, 1);
      break;
    }
    case 2:
      DrawCentred(o.look <= 0 ? 216 : 281, sx, sy, f);
      break;
    case 3: {
      ObjectGlow(sx, sy, 7, 40, 20, 10);
      DrawCentred(220, sx, sy, f);
      ObjectGlow(sx, sy, 2, 30, 10, 5);
      // The crown dots appear 8 pixels below the picture's top edge.
      const int h = height(gBank, 220);
      // Four glow dots of the squad's own kind on its crown.
      for (int k = 0; k < 4; ++k) {
        AddSquadParticle(game, sx + Range(gRandom, -7, 7), sy - h / 2 + 8, 1);
      }
      break;
    }
    case 4: {
      int32_t c[4][2];
      // The lantern is a quad turned toward its target, and it glows at its front only while
      // driven. The rope is updated and drawn on every frame.
      LanternCorners(game, o, sx, sy, c);
      drawQuad(gBank, 224, c[0][0], c[0][1], c[1][0], c[1][1], c[2][0], c[2][1], c[3][0], c[3][1],
               f);
      if (o.driven != 0) {
        int fx = 0, fy = 0;
        LanternFront(c, fx, fy);
        ObjectGlow(fx, fy, 2, 50, 18, 9);
      }
      LanternRope(game, o, c);
      break;
    }
    case 5:
      DrawCentred(229, sx, sy, f);
      break;
    case 8: DrawBobbing(o, 250, sx, sy); break;
    case 10: DrawBobbing(o, 256, sx, sy); break;
    case 11: DrawBobbing(o, 258, sx, sy); break;
    case 13: DrawBobbing(o, 260, sx, sy); break;
    case 14: DrawBobbing(o, 261, sx, sy); break;
    case 16: DrawBobbing(o, 273, sx, sy); break;
    case 19: DrawBobbing(o, 280, sx, sy); break;
    case 22: DrawBobbing(o, 252, sx, sy); break;
    case 9:
      DrawGuard(o, sx, sy);
      break;
    case 15:
      // The marker is re-added on every frame while the carrier is active.
      if (o.active > 0) AddMarker(game, sx, sy, 30, 3);
      break;
    case 17:
      DrawBomb(o, sx, sy);
      break;
    case 18: {
      // The picture follows health. Above 950 it is 271, from 701 to 950 it is 274, from 451 to
      // 700 it is 275, from 251 to 450 it is 276, and below 251 it is 277. For example, health 600
      // draws 275.
      int slot = 271;
      if (o.health < 251) slot = 277;
      else if (o.health <= 450) slot = 276;
      else if (o.health <= 700) slot = 275;
      else if (o.health <= 950) slot = 274;
      DrawCentred(slot, sx, sy, f);
      break;
    }
    case 21:
      DrawCentred(292, sx, sy, f);
      break;
    case 23: case 24: case 25:
      // Types 23, 24 and 25 draw pictures 297, 298 and 299.
      DrawCentred(297 + o.type - 23, sx, sy, f);
      break;
    case 26: {
      // Health picks the frame pair: above 1300 uses frames 0/1, from 501 to 1300 uses frames 2/3,
      // and below 501 uses frames 4/5.
      int frame = f;
      if (o.health < 501) frame = f + 4;
      else if (o.health <= 1300) frame = f + 2;
      DrawCentred(300, sx, sy, frame);
      break;
    }
    case 27:
      // The stone shows a marker only on even values of its active count.
      if (o.active > 0 && o.active % 2 == 0) AddMarker(game, sx, sy, 30, 3);
      break;
    default:
      break;  // 6, 7 and 20 belong to the world drawing; 12 and 28 show nothing
  }
}

}  // namespace

// ------------------------------------------------------------------ helpers

namespace objects {

// The nearest actor is chosen by Manhattan distance, and the first actor wins ties. The result is
// -1 when LastActor is below 0.
int NearestActor(const Game& game, int sx, int sy) {
  int best = -1, bestDistance = 0;
  for (int i = 0; i <= LastActor(game); ++i) {
    const int d = Abs(ActorX(game, i) - sx) + Abs(ActorY(game, i) - sy);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// The sizes are reordered into DrawGlow's core, body, halo and rim, with the halo midway between
// outer and body. For example, (20, 15, 10) gives 10, 15, 17 and 20.
void ObjectGlow(int x, int y, int colour, int outer, int body, int core) {
  DrawGlow(x, y, colour, core, body, (outer + body) / 2, outer);
}

// An unset target (0, 0) is replaced by a point 3 pixels right of and 1 pixel above the lantern,
// so that the angle stays defined. The corners form a 50-pixel square in the order top-left,
// top-right, bottom-left, bottom-right. Corners 1 to 3 are turned about corner 0, which stays
// fixed.
void LanternCorners(const Game& game, const WorldObject& o, int sx, int sy, int32_t c[4][2]) {
  int tx = o.targetX - game.cameraX, ty = o.targetY - game.cameraY;
  if (o.targetX == 0 && o.targetY == 0) {
    tx = sx + 3;
    ty = sy - 1;
  }
  const int a = angleOf(gBank, tx, ty, sx, sy);
  int g = 180 - a;
  if (g > 360) g -= 360;
  if (g < 0) g += 360;
  const int h = height(gBank, 224);
  const int px = sx - h / 2, py = sy - h / 2;
  const int offsets[4][2] = {{0, 0}, {50, 0}, {0, 50}, {50, 50}};
  for (int k = 0; k < 4; ++k) {
    c[k][0] = px + offsets[k][0];
    c[k][1] = py + offsets[k][1];
    if (k > 0) rotatePoint(gBank, c[k][0], c[k][1], g, px, py);
  }
}

// The top corners count once and the bottom corners twice, which gives a point two-thirds of the
// way from the top edge's middle to the bottom edge's middle. For the unturned square at (0, 0),
// this is (25, 33).
void LanternFront(const int32_t c[4][2], int& x, int& y) {
  x = (c[0][0] + c[1][0] + 2 * (c[2][0] + c[3][0])) / 6;
  y = (c[0][1] + c[1][1] + 2 * (c[2][1] + c[3][1])) / 6;
}

// A random throw of swarmers needs both draws to pass. The death dialog is chosen before
// KillBigCreature, because that call changes o.type to a dead type, which would make every dialog
// 47. Returns true only when health falls below 1.
bool HurtBigCreature(Game& game, int i, int damage, int hintOnDeath) {
  WorldObject& o = game.objects[i];
  o.health -= damage;
  if (game.soundOn != 0) GameSoundOnce(21);
  if (Range(gRandom, 0, 100) > 80 && Range(gRandom, 0, 100) > 50) {
    ThrowFromCreature(game, o.x >> 16, o.y >> 16, o.type == 18 ? 0 : 1);
  }
  if (o.health >= 1) return false;
  game.hintCounter += hintOnDeath;
  const int dialog = BigCreatureDeathDialog(game, o.type);
  KillBigCreature(game, i);
  OpenDialog(game, dialog);
  return true;
}

}  // namespace objects

// ----------------------------------------------------------------- records

void SpawnMovingObject(Game& game, int x, int y, int type, int vx, int vy) {
  // Only types 0, 1 and 3 spawn, and a full table spawns nothing. vx and vy arrive already in
  // 16.16. Type 1 is shifted by 25 pixels and type 3 by 50 on both axes.
  if (type != 0 && type != 1 && type != 3) return;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 0) continue;
    WorldObject& o = game.objects[i];
    o = WorldObject{};
    game.objectInUse[i] = 1;
    o.phase = Range(gRandom, 0, 13);
    o.vx = vx;
    o.vy = vy;
    o.type = type;
    const int shift = type == 0 ? 0 : (type == 1 ? 25 : 50);
    // Keep the 16.16 position within 32 bits.
    auto place = [](int v) { return (v < -30000 ? -30000 : (v > 30000 ? 30000 : v)) * 65536; };
    o.x = place(x + shift);
    o.y = place(y + shift);
    if (type == 3) o.words[kWordSize] = 50;
    o.words[kWordSpawned] = 1;
    return;
  }
}

namespace {

// Both halves (or the one burst piece) start at the record's corner with its
// velocity in whole pixels.
void StartPieces(Game& game, int i, bool halves) {
  // The pieces start at the record's top-left corner, its centre minus half of kWordSize.
  // Velocities are converted from 16.16 to whole pixels.
  WorldObject& o = game.objects[i];
  int32_t* p = o.words + kWordPieces;
  const int s = o.words[kWordSize];
  const int x = (o.x >> 16) - s / 2;
  const int y = (o.y >> 16) - s / 2;
  const int vx = o.vx >> 16;
  const int vy = o.vy >> 16;
  // The two halves share x, y and vx. The vertical speed of each gets a separate random push: 1 to
  // 3 pixels for the first and 1 to 4 for the second.
  if (halves) {
    const int vx0 = vx + Range(gRandom, -2, 2);
    const int vy0 = vy + Range(gRandom, 1, 3);
    const int vy1 = vy + Range(gRandom, 1, 4);
    const int32_t first[5] = {x, y, vx0, vy0, 0};
    const int32_t second[5] = {x, y, vx0, vy1, 0};
    for (int k = 0; k < 5; ++k) {
      p[k] = first[k];
      p[5 + k] = second[k];
    }
  } else {
    // A burst copies one piece into both slots.
    const int32_t piece[5] = {x, y, vx, vy, 0};
    for (int k = 0; k < 5; ++k) {
      p[k] = piece[k];
      p[5 + k] = piece[k];
    }
  }
  o.words[kWordPiecesSet] = 1;
}

}  // namespace

void HitObject(Game& game, int i) {
  if (i < 0 || i >= kObjectCount || game.objectInUse[i] != 1) return;
  WorldObject& o = game.objects[i];
  // Only live records (state 1) react. An active carrier is freed and replaced by a random
  // power-up at its whole-pixel position. Any other record moves to state 2 with two halves.
  if (o.type == 15 && o.active >= 1) {
    // A roaming bonus carrier leaves one of the five power-ups.
    static const int kPowerUps[5] = {10, 14, 11, 16, 19};
    const int type = kPowerUps[Range(gRandom, 0, 4)];
    const int x = o.x >> 16, y = o.y >> 16;
    game.objectInUse[i] = 0;
    CreateObject(game, x, y, type);
    return;
  }
  game.objectInUse[i] = 2;
  StartPieces(game, i, true);
}

void BurstObject(Game& game, int i) {
  if (i < 0 || i >= kObjectCount || game.objectInUse[i] != 1) return;
  // Bursting moves a live record to state 3 with a single piece.
  game.objectInUse[i] = 3;
  StartPieces(game, i, false);
}

void KillBigCreature(Game& game, int i) {
  if (i < 0 || i >= kObjectCount || game.objectInUse[i] != 1) return;
  WorldObject& o = game.objects[i];
  // Only types 18 and 26 are affected. They keep their record in state 2 but take the dead type,
  // so the halves carry the creature's new type.
  if (o.type != 18 && o.type != 26) return;
  o.type = o.type == 18 ? kDeadLordType : kDeadMotherType;
  game.objectInUse[i] = 2;
  StartPieces(game, i, true);
}

int BigCreatureDeathDialog(const Game& game, int type) {
  // Every type other than 18, type 26 included, gets dialog 47.
  if (type != 18) return 47;
  // Every weapon that can fell the fungus lord must open the garden's exit.
  // Opening any dialog on its level (its own greeting among them) sets the
  // late flag, so the late flag cannot choose here: only the exit being
  // unlocked already does.
  return game.bossDialogSeen != 0 ? 48 : 33;
}

void ThrowFromCreature(Game& game, int worldX, int worldY, int variant) {
  // Swarmers flung out of the wound: one from the lord, two from the mother.
  const int count = variant == 0 ? 1 : 2;
  for (int k = 0; k < count; ++k) {
    const int vx = Range(gRandom, -6, 6);
    const int vy = Range(gRandom, -10, -4);
    // Whole-pixel speeds are scaled to 16.16. vy is always negative, so the swarmers are flung
    // upward.
    SpawnMovingObject(game, worldX, worldY, 0, vx * 65536, vy * 65536);
  }
}

// Returns CreateObject's index. The fall count is set only when a record was created.
int DropStone(Game& game, int worldX, int worldY) {
  const int k = CreateObject(game, worldX, worldY, 27);
  if (k >= 0) game.objects[k].active = kStoneFallFrames;
  return k;
}

// ------------------------------------------------------------------ passes

void DrawObjectsPass(Game& game) {
  // Only live records inside a margin of 200 pixels around the 800 by 600 view are drawn. The
  // blend is reset once after all of them.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!(sx > -200 && sx < 1000 && sy > -200 && sy < 800)) continue;
    DrawObject(game, o, sx, sy);
  }
  resetBlend(gBank);
}

void DiscoveriesPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    const WorldObject& o = game.objects[i];
    // Only the inner part of the view counts, 101 to 699 across and 101 to 459 down. The flag is
    // set again on every frame, which has no further effect.
    if (!InWindow(ScreenX(game, o), ScreenY(game, o), 101, 699, 101, 459)) continue;
    int entry = -1;
    switch (o.type) {
      case 0: entry = 0; break;
      case 1: entry = 1; break;
      case 9: entry = 2; break;
      case 5: entry = 3; break;
      case 3: entry = 4; break;
      case 4: entry = 5; break;
      case 6: entry = 6; break;
      case 7: entry = 7; break;
      case 18: entry = 9; break;
      case 2: entry = 10; break;
      case 15: entry = o.active > 0 ? 11 : -1; break;
      case 21: entry = 12; break;
      case 26: entry = 14; break;
      default: break;
    }
    if (entry >= 0) game.discovered[entry] = 1;
  }
}

// A live visitor of type 23 to 25 in view, with an actor within 80 pixels (Manhattan), opens its
// dialog once per game and marks its entry. For example, type 24 gives dialog 41 and
// discovered[45]. The pass returns after the first meeting.
void MeetingPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    const WorldObject& o = game.objects[i];
    if (o.type < 23 || o.type > 25) continue;
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!InWindow(sx, sy, 1, 799, 1, 599)) continue;
    for (int a = 0; a <= LastActor(game); ++a) {
      if (Abs(ActorX(game, a) - sx) + Abs(ActorY(game, a) - sy) >= 80) continue;
      const int k = o.type - 23;
      OpenOnce(game, 40 + k, kOnceGame);
      game.discovered[44 + k] = 1;
      return;
    }
  }
}

// Carriers (15) and type 20 are not counted. StoryPass runs next and reads game.visibleObjects, so
// this pass must run before it.
void CountVisiblePass(Game& game) {
  int n = 0;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    const WorldObject& o = game.objects[i];
    if (o.type == 15 || o.type == 20) continue;
    if (InWindow(ScreenX(game, o), ScreenY(game, o), 1, 799, 1, 599)) ++n;
  }
  game.visibleObjects = n;
}

// game.mode is checked before each record, so once it leaves 0 the remaining records are skipped.
// The lantern's dialog 6 needs fewer than 3 counted objects in view.
void StoryPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.mode != 0) return;
    if (game.objectInUse[i] != 1) continue;
    const WorldObject& o = game.objects[i];
    if (!InWindow(ScreenX(game, o), ScreenY(game, o), 21, 779, 21, 579)) continue;
    if (o.type == 18) OpenOnce(game, game.lateFlag == 0 ? 32 : 49, kOnceRun);
    else if (o.type == 26) OpenOnce(game, 46, kOnceRun);
    else if (o.type == 4 && game.visibleObjects < 3) OpenOnce(game, 6, kOnceRun);
  }
}

void GuardsPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 9) continue;
    WorldObject& o = game.objects[i];
    const int x = o.x >> 16;
    // The patrol turns at 500 pixels either side of homeX. Straying over 1000 pixels clears the
    // alarm, which ends a charge.
    if (x < o.homeX - 500) o.dir = 1;
    if (x > o.homeX + 500) o.dir = -1;
    if (Abs(x - o.homeX) > 1000) o.alarm = 0;
    if (o.alarm == 0) {
      o.x += o.dir * 3 * 65536;  // held within the map, far from the word's end
    } else if (o.alarm >= 1 && o.alarm <= 24) {
      ++o.alarm;
      if (o.alarm == 2 && game.soundOn != 0) GameSoundOnce(50);
      if (o.alarm == 24) {
        // The alarm calls six leapers in from both sides of the view.
        static const int kFromLeft[3][2] = {{-90, 300}, {-150, 350}, {-190, 500}};
        // The spawn points lie just outside the 800-pixel view. The leapers fly inward at 100
        // pixels per frame and upward at 100.
        static const int kFromRight[3][2] = {{890, 300}, {950, 350}, {990, 500}};
        for (const auto& p : kFromLeft) {
          SpawnMovingObject(game, game.cameraX + p[0], game.cameraY + p[1], 3, 100 * 65536,
                            -100 * 65536);
        }
        for (const auto& p : kFromRight) {
          SpawnMovingObject(game, game.cameraX + p[0], game.cameraY + p[1], 3, -100 * 65536,
                            -100 * 65536);
        }
      }
    } else if (o.alarm == 25) {
      o.x -= o.dir * 10 * 65536;
    }
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    // Only an idle guard near the view looks. An actor within 90 pixels vertically and up to 280
    // pixels ahead raises the alarm.
    if (o.alarm != 0 || !InWindow(sx, sy, -9, 809, -9, 609)) continue;
    for (int a = 0; a <= LastActor(game); ++a) {
      const int ax = ActorX(game, a), ay = ActorY(game, a);
      if (Abs(ay - sy) >= 90) continue;
      const bool ahead = o.dir < 1 ? (ax < sx && ax > sx - 280) : (ax > sx && ax < sx + 280);
      if (ahead) {
        o.alarm = 1;
        break;
      }
    }
  }
}

void BombPass(Game& game) {
  const int w = width(gBank, 263);
  const int h = height(gBank, 263);
  for (int b = 0; b < kObjectCount; ++b) {
    if (game.objectInUse[b] != 1 || game.objects[b].type != 17) continue;
    WorldObject& bomb = game.objects[b];
    // Turning: fastest with the blade pointing down.
    if (bomb.spin < 0 || bomb.spin > 359) bomb.spin = 0;
    int a = bomb.spin - 90;
    if (a < 0) a += 360;
    const int s = a < 180 ? 5 + a / 18 : 5 + (360 - a) / 18;
    bomb.spin = bomb.spin < 359 - s ? bomb.spin + s : 0;

    const int sx = ScreenX(game, bomb), sy = ScreenY(game, bomb);
    // The new course points toward the view's middle at about 8 pixels per frame, plus up to 5 of
    // noise on each axis. For example, a bomb at (0, 300) gets vx = 7 ± 5 and vy = 0 ± 5. The
    // course is kept for 90 to 110 frames.
    if (bomb.retarget <= 0) {
      // A new course about the middle of the view.
      const int dx = 400 - sx, dy = 300 - sy;
      const int d = Abs(dx) + Abs(dy) + 1;
      bomb.vx = (Range(gRandom, -5, 5) + 8 * dx / d) * 65536;
      bomb.vy = (Range(gRandom, -5, 5) + 8 * dy / d) * 65536;
      bomb.retarget = 100 + Range(gRandom, -10, 10);
    } else {
      --bomb.retarget;
    }

    // The outer third of the blade clears what it touches.
    int32_t cx = sx - 100, cy = sy;
    rotatePoint(gBank, cx, cy, bomb.spin, sx, sy);
    int32_t p[4][2] = {{cx + 2 * w / 3, cy - h / 2},
                       {cx + w, cy - h / 2},
                       {cx + 2 * w / 3, cy + h / 2},
                       {cx + w, cy + h / 2}};
    // The bounding box of the turned outer third is the hit area. Object points must lie strictly
    // inside it.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int k = 0; k < 4; ++k) {
      rotatePoint(gBank, p[k][0], p[k][1], bomb.spin, cx, cy);
      if (k == 0 || p[k][0] < x1) x1 = p[k][0];
      if (k == 0 || p[k][0] > x2) x2 = p[k][0];
      if (k == 0 || p[k][1] < y1) y1 = p[k][1];
      if (k == 0 || p[k][1] > y2) y2 = p[k][1];
    }
    bool sounded = false;
    for (int i = 0; i < kObjectCount; ++i) {
      if (game.objectInUse[i] != 1 || i == b) continue;
      WorldObject& o = game.objects[i];
      const int ox = ScreenX(game, o), oy = ScreenY(game, o);
      if (!(ox >= -199 && ox <= 999 && oy > -200 && oy < 800)) continue;
      if (!(ox > x1 && ox < x2 && oy > y1 && oy < y2)) continue;
      const int t = o.type;
      if (t == 18 || t == 26) {
        // Big creatures lose 15 health per frame in the box and make their own sound.
        HurtBigCreature(game, i, 15, t == 18 ? 1000 : 2000);
        continue;
      }
      const bool clears = (t >= 0 && t <= 3) || t == 5 || t == 9 || (t == 15 && o.active > 0) ||
                          (t == 4 && game.inVehicle == 0);
      if (!clears) continue;
      HitObject(game, i);
      // The clearing sound plays at most once per bomb per frame.
      if (!sounded && game.soundOn != 0) GameSoundOnce(21);
      sounded = true;
    }
  }
}

void PickUpPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    const WorldObject& o = game.objects[i];
    const int sx = ScreenX(game, o), sy = ScreenY(game, o);
    if (!(sx >= -199 && sx <= 999 && sy > -200 && sy < 800)) continue;
    int slot = -1, grow = 0, dialog = -1;
    switch (o.type) {
      case 8: slot = 250; dialog = 11; break;
      case 10: slot = 256; grow = 10; dialog = 27; break;
      case 11: slot = 258; grow = 10; dialog = 28; break;
      case 13: slot = 260; dialog = 29; break;
      case 14: slot = 261; grow = 10; dialog = 30; break;
      case 16: slot = 0; dialog = 31; break;
      case 19: slot = 280; grow = 10; dialog = 35; break;
      case 22: slot = 252; dialog = 39; break;
      default: continue;
    }
    int x1 = sx - grow, y1 = sy - grow;
    // The touch box starts at the object's screen point, not its centre, and grows by grow pixels
    // on every side. The bomb pick-up uses a fixed box from -10 to +60.
    int x2 = sx + width(gBank, slot) + grow, y2 = sy + height(gBank, slot) + grow;
    if (o.type == 16) {
      x1 = sx - 10;
      y1 = sy - 10;
      x2 = sx + 60;
      y2 = sy + 60;
    }
    bool touched = false;
    for (int a = 0; a <= LastActor(game) && !touched; ++a) {
      const int ax = ActorX(game, a), ay = ActorY(game, a);
      touched = ax >= x1 && ax < x2 && ay >= y1 && ay < y2;
    }
    if (!touched) continue;
    // Every type that reaches this line has a dialog set by the switch above.
    const bool offered = game.onceFlags[dialog] != 0;
    bool take = false;
    switch (o.type) {
      case 8: take = game.weaponOwned[1] == 0 && !offered; break;
      // The heavy ball and the bouncy ball are each refused while either one is running.
      case 10: case 11: take = game.bouncy <= 0 && game.heavyBall <= 0; break;
      case 13: take = game.weaponOwned[5] == 0 && !offered; break;
      case 14: take = game.passThrough <= 0; break;
      case 16: take = game.bombCountdown <= 0; break;
      case 19: take = game.floaty <= 0; break;
      case 22: take = game.weaponOwned[0] == 0 && !offered; break;
      default: break;
    }
    if (!take) continue;
    const int type = o.type;
    game.objectInUse[i] = 0;
    auto armAll = [&game](int weapon) {
      for (int32_t& w : game.weaponOfKind) w = weapon;
    };
    switch (type) {
      case 8: armAll(1); break;
      case 10:
        // The heavy ball cuts the squad to its first member and arms every weapon kind with weapon
        // 4.
        game.heavyBall = 2300;
        if (game.lastActor > 0) {
          for (int a = 1; a < kActorCount; ++a) game.actors[a] = Actor{};
          game.lastActor = 0;
        }
        game.weaponOwned[4] = -1;
        armAll(4);
        break;
      case 11: game.bouncy = 1500; break;
      case 13: armAll(5); break;
      case 14: game.passThrough = 1400; break;
      case 16:
        game.bombCountdown = 3000;
        // The bomb countdown starts, and a spinning bomb is created at the view's middle.
        CreateObject(game, game.cameraX + 400, game.cameraY + 300, 17);
        break;
      case 19: game.floaty = 2000; break;
      case 22: armAll(0); break;
      default: break;
    }
    // Setting the flag keeps the weapon pick-ups (8, 13 and 22), which check offered, from being
    // taken twice. At most one pick-up is taken per frame.
    game.onceFlags[dialog] = kOnceGame;
    OpenDialog(game, dialog);
    return;
  }
}

void FinalCountdownPass(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != 28) continue;
    WorldObject& o = game.objects[i];
    // When the first record reaches 0, dialog 50 opens and the pass ends. Later records are not
    // counted down on that frame.
    --o.countdown;
    if (o.countdown <= 0) {
      OpenDialog(game, 50);
      return;
    }
  }
}

// ------------------------------------------------------------------- step

namespace {

// Clamps v to the range lo to hi, with lo expected not to exceed hi.
int32_t Held(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Records may come from a save file or any other step: every word the passes
// compute with is held within what the game itself ever gives it, so that no
// sum or product of the passes can overflow.
void HoldRecord(WorldObject& o) {
  // 30000 * 65536 = 1,966,080,000, which is the same bound that SpawnMovingObject uses and fits
  // within 32 bits. kFast is 65,536,000.
  constexpr int32_t kFar = 30000;             // whole pixels, beyond the map
  constexpr int32_t kFarFixed = kFar * 65536;  // the same in 16.16
  constexpr int32_t kFast = 1000 * 65536;      // 1000 pixels per frame
  constexpr int32_t kCount = 1000000000;
  o.x = Held(o.x, -kFarFixed, kFarFixed);
  o.y = Held(o.y, -kFarFixed, kFarFixed);
  // Phase is held to DrawObject's 0 to 14 cycle, and dir to -1, 0 or 1.
  o.phase = Held(o.phase, 0, 14);
  o.vx = Held(o.vx, -kFast, kFast);
  o.vy = Held(o.vy, -kFast, kFast);
  o.stepX = Held(o.stepX, -kFast, kFast);
  o.stepY = Held(o.stepY, -kFast, kFast);
  o.targetX = Held(o.targetX, -kFar, kFar);
  o.targetY = Held(o.targetY, -kFar, kFar);
  o.homeX = Held(o.homeX, -kFar, kFar);
  o.dir = Held(o.dir, -1, 1);
  o.active = Held(o.active, -kCount, kCount);
  o.retarget = Held(o.retarget, -kCount, kCount);
  o.health = Held(o.health, -kCount, kCount);
  o.countdown = Held(o.countdown, -kCount, kCount);
  o.words[kWordSize] = Held(o.words[kWordSize], 0, 1000);
  // Each of the two pieces holds five words: position, then velocity, then a word that is left
  // unchecked.
  for (int k = 0; k < 2; ++k) {
    int32_t* p = o.words + kWordPieces + 5 * k;
    p[0] = Held(p[0], -100000, 100000);
    p[1] = Held(p[1], -100000, 100000);
    p[2] = Held(p[2], -1000, 1000);
    p[3] = Held(p[3], -1000, 1000);
  }
}

}  // namespace

void WorldObjectsStep(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    // Every record not free, whether live, split or burst, is held before any pass reads it.
    if (game.objectInUse[i] != 0) HoldRecord(game.objects[i]);
  }
  // The order matters. Drawing advances phases first, CountVisiblePass feeds StoryPass, and the
  // creature passes follow the object passes.
  resetBlend(gBank);
  DrawObjectsPass(game);
  DiscoveriesPass(game);
  MeetingPass(game);
  CountVisiblePass(game);
  StoryPass(game);
  GuardsPass(game);
  BombPass(game);
  PickUpPass(game);
  FinalCountdownPass(game);
  RoamersPass(game);
  MarkedTilesPass(game);
  WallsPass(game);
  SwarmersPass(game);
  VehiclePass(game);
  FallingStonesPass(game);
  ScatterParticlesPass(game);
  KnotPass(game);
  LandingPass(game);
  JumpingPass(game);
  ShootingPass(game);
  CreatureRulesPass(game);
  MotionPass(game);
  DyingPass(game);
  SwarmPass(game);
}
