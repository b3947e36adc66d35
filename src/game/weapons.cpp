// The squad's weapons: the switch between the weapons found, the gun and the
// projectile table every shot of the game lives in, the swinging weapons 1, 3
// and 5 and the lightning weapon 2.
#include "game/weapons.h"

#include <cstdint>

#include "game/dialogs.h"
#include "game/game_sound.h"
#include "game/harpoon.h"
#include "game/random_source.h"
#include "game/world_draw.h"
#include "game/world_objects.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"

namespace {

// Pictures.
constexpr int kGunSlot = 252;
constexpr int kSquadShotSlot = 296;
constexpr int kEnemyShotSlot = 255;    // two frames that flicker
constexpr int kBreakerShotSlot = 272;  // turned by its spin
constexpr int kKatanaSlot = 250;       // weapon 1
constexpr int kSwordSlot = 254;        // weapon 3
constexpr int kHammerSlot = 260;       // weapon 5

// Sounds.
constexpr int kHitSound = 21;
constexpr int kBoltSound = 20;

// Glow colours of the world drawing's palette.
constexpr int kSquadShotGlow = 2;    // warm yellow
constexpr int kEnemyShotGlow = 9;    // red
constexpr int kBreakerShotGlow = 7;  // orange

// Encyclopedia entries of weapons 0 ... 5.
constexpr int kWeaponEntry[6] = {26, 22, 23, 21, 25, 24};

constexpr int kHintDialog = 8;
constexpr int kLightningWeapon = 2;


// One past the last live member (the table holds seven at most).
int ActorEnd(const Game& game) {
  return (game.lastActor < kActorCount ? game.lastActor : kActorCount - 1) + 1;
}

// The weapon member i carries: kinds outside 0 ... 6 read kind 0's.
int WeaponOf(const Game& game, int i) {
  int kind = game.actors[i].kind;
  if (kind < 0 || kind >= kActorCount) kind = 0;
  return game.weaponOfKind[kind];
}

bool AnyCarries(const Game& game, int weapon) {
  for (int i = 0; i < ActorEnd(game); ++i) {
    if (WeaponOf(game, i) == weapon) return true;
  }
  return false;
}

int ScreenX(const Game& game, int32_t x) { return (x >> 16) - game.cameraX; }
int ScreenY(const Game& game, int32_t y) { return (y >> 16) - game.cameraY; }

// The heading a member aims at, degrees clockwise from straight up, from the
// whole-pixel parts of its direction.
int AimOf(const Actor& a) { return angleOf(gBank, a.dirX >> 16, a.dirY >> 16, 0, 0); }

int Wrap360(int angle) { return (angle % 360 + 360) % 360; }

// The debris direction that throws the pieces of a tile along a heading: the
// debris kick points down and is turned counter-clockwise.
int DebrisToward(int heading) { return Wrap360(180 - heading); }

void PlayOnce(const Game& game, int sound) {
  if (game.soundOn != 0) GameSoundOnce(sound);
}

// A soft glow of three sizes, outermost first.
void Glow(int x, int y, int colour, int outer, int body, int core) {
  DrawGlow(x, y, colour, core, body, outer, 0);
}

WeaponBox BoundOf(const int32_t (&xs)[4], const int32_t (&ys)[4]) {
  WeaponBox box{xs[0], ys[0], xs[0], ys[0]};
  for (int k = 1; k < 4; ++k) {
    if (xs[k] < box.x1) box.x1 = xs[k];
    if (xs[k] > box.x2) box.x2 = xs[k];
    if (ys[k] < box.y1) box.y1 = ys[k];
    if (ys[k] > box.y2) box.y2 = ys[k];
  }
  return box;
}

// A big creature (type 18 or 26) loses hit points: two rolls above 80 and 50
// make it throw something out at (worldX, worldY); at 0 or below it is no
// longer live (it falls apart), the hint counter rises by 1000 and its dialog
// opens.
void Wound(Game& game, int i, int damage, int worldX, int worldY) {
  WorldObject& o = game.objects[i];
  const int type = o.type;
  o.health -= damage;
  if (Range(gRandom, 0, 100) > 80 && Range(gRandom, 0, 100) > 50) {
    ThrowFromCreature(game, worldX, worldY, type == 18 ? 0 : 1);
  }
  if (o.health < 1) {
    const int dialog = BigCreatureDeathDialog(game, type);
    KillBigCreature(game, i);
    game.hintCounter += 1000;
    OpenDialog(game, dialog);
  }
}

bool BigCreature(int type) { return type == 18 || type == 26; }

// Advances every kind's weapon to the next number, after 19 back to 0.
void NextWeapon(Game& game) {
  if (game.weaponOfKind[0] < kWeaponCount - 1) {
    for (int32_t& w : game.weaponOfKind) ++w;
  } else {
    for (int32_t& w : game.weaponOfKind) w = 0;
  }
}

bool Owned(const Game& game, int weapon) {
  if (weapon < 0) weapon = 0;
  if (weapon > kWeaponCount - 1) weapon = kWeaponCount - 1;
  return game.weaponOwned[weapon] != 0;
}

}  // namespace

// ------------------------------------------------------------------ switch

void WeaponSwitch(Game& game, int rightClick) {
  if (rightClick != 0) {
    ResetRope(game, game.actors[0].x >> 16, game.actors[0].y >> 16);
    NextWeapon(game);
    for (int k = 0; k < kWeaponCount - 1; ++k) {
      if (!Owned(game, game.weaponOfKind[0])) NextWeapon(game);
    }
  }
  // Destroying enough things without the lightning weapon makes the game
  // offer it, once.
  if (game.mode == 0 && game.weaponOwned[kLightningWeapon] == 0 && game.hintCounter > 30 &&
      game.hintShown == 0) {
    game.hintCounter = 0;
    for (int32_t& w : game.weaponOfKind) w = kLightningWeapon;
    game.hintShown = 1;
    OpenDialog(game, kHintDialog);
  }
  for (int w = 0; w < 6; ++w) {
    if (game.weaponOwned[w] != 0) game.discovered[kWeaponEntry[w]] = 1;
  }
}

// ------------------------------------------------------------- projectiles

void AddProjectile(Game& game, int x, int y, int vx, int vy, int owner) {
  if (owner < 0 || owner > 2) return;
  for (Game::Projectile& p : game.projectiles) {
    if (p.active != 0) continue;
    p = Game::Projectile{x, y, 1, vx, vy, owner, 0};
    return;
  }
}

void RemoveProjectile(Game& game, int i) {
  if (i < 0 || i >= Game::kProjectileCount) return;
  Game::Projectile& p = game.projectiles[i];
  if (p.active == 0) return;
  const int sx = ScreenX(game, p.x), sy = ScreenY(game, p.y);
  setBlend(gBank, -1);
  if (p.owner == 1) {
    const int h = height(gBank, kEnemyShotSlot);
    drawFrame(gBank, kEnemyShotSlot, sx - h / 2, sy - h / 2, Range(gRandom, 0, 1));
    Glow(sx, sy, kEnemyShotGlow, 30, 20, 15);
  } else if (p.owner == 0) {
    draw(gBank, kSquadShotSlot, sx - width(gBank, kSquadShotSlot) / 2,
         sy - height(gBank, kSquadShotSlot) / 2);
    Glow(sx, sy, kSquadShotGlow, 35, 20, 15);
  }
  resetBlend(gBank);
  p.active = 0;
}

// --------------------------------------------------------------------- gun

namespace {

// Draws member i's gun and, when the shared timer allows, fires it.
void AimAndFire(Game& game, int i, int leftHeld) {
  const Actor& a = game.actors[i];
  const int ax = ScreenX(game, a.x), ay = ScreenY(game, a.y);
  // The gun picture points right; the turn brings it (about) onto the aim.
  const int aim = AimOf(a);
  int turn = 360 - aim;
  if (turn > 360) turn = -aim;
  turn = turn + 85 > 360 ? turn - 275 : turn + 85;
  int32_t px = ax + game.recoil + 20, py = ay;
  rotatePoint(gBank, px, py, turn, ax, ay);
  const int w = width(gBank, kGunSlot), h = height(gBank, kGunSlot);
  int32_t xs[4] = {px, px + 2 * w / 3, px, px + 2 * w / 3};
  int32_t ys[4] = {py - h / 2, py - h / 2, py + h / 2, py + h / 2};
  for (int k = 0; k < 4; ++k) rotatePoint(gBank, xs[k], ys[k], turn, px, py);
  resetBlend(gBank);
  drawQuad(gBank, kGunSlot, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3], -1);

  if (game.fireTimer >= 1) {
    --game.fireTimer;
    return;
  }
  game.fireTimer = 5;
  if (leftHeld == 0 || Range(gRandom, 0, 500) <= game.heat) return;
  if (game.heat < 300) game.heat += 8;
  game.recoil = -30;
  // From the middle of the gun's far edge, 15 pixels per frame along the aim.
  const int sx = (xs[1] + xs[3]) / 2, sy = (ys[1] + ys[3]) / 2;
  int dx = a.dirX >> 14, dy = a.dirY >> 14;
  if (dx == 0 && dy == 0) {
    // A member not yet flicked holds the raw first direction (1, 1), too
    // small to shift: it shoots along the barrel as drawn, never still.
    dx = xs[1] - xs[0];
    dy = ys[1] - ys[0];
    if (dx == 0 && dy == 0) dx = 1;
  }
  // 15.0 in 16.16 times a direction part of up to 2^17 passes 2^31.
  const int64_t n = int64_t{Abs(dx)} + Abs(dy) + 1;
  const int vx = static_cast<int>(int64_t{15 * 65536} * dx / n);
  const int vy = static_cast<int>(int64_t{15 * 65536} * dy / n);
  AddProjectile(game, (sx + game.cameraX) * 65536, (sy + game.cameraY) * 65536, vx, vy, 0);
}

// A squad shot near a world object: ordinary ones are pushed and hit, the
// two big creatures absorb it. False when the object is no longer live.
bool ShotMeetsObject(Game& game, int i, int shot) {
  WorldObject& o = game.objects[i];
  Game::Projectile& p = game.projectiles[shot];
  if (BigCreature(o.type)) {
    RemoveProjectile(game, shot);
    Wound(game, i, 3, p.x >> 16, p.y >> 16);
  } else {
    const int ex = (o.x >> 16) - (p.x >> 16), ey = (o.y >> 16) - (p.y >> 16);
    const int n = Abs(ex) + Abs(ey) + 1;
    const int ux = 80 * ex / n, uy = 80 * ey / n;
    o.vx += (ux / 16) * 65536;
    o.vy += (uy / 16) * 65536;
    o.x += (ux / 8) * 65536;
    o.y += (uy / 8) * 65536;
    HitObject(game, i);
  }
  return game.objectInUse[i] == 1;
}

bool ShotTarget(const WorldObject& o) {
  return (o.type >= 0 && o.type <= 5) || o.type == 9 || BigCreature(o.type) ||
         (o.type == 15 && o.active > 0);
}

void DrawShot(Game& game, const Game::Projectile& p) {
  const int sx = ScreenX(game, p.x), sy = ScreenY(game, p.y);
  if (p.owner == 1) {
    setBlend(gBank, -1);
    const int h = height(gBank, kEnemyShotSlot);
    drawFrame(gBank, kEnemyShotSlot, sx - h / 2, sy - h / 2, Range(gRandom, 0, 1));
    Glow(sx, sy, kEnemyShotGlow, 20, 20, 10);
  } else if (p.owner == 0) {
    setBlend(gBank, -1);
    draw(gBank, kSquadShotSlot, sx - width(gBank, kSquadShotSlot) / 2,
         sy - height(gBank, kSquadShotSlot) / 2);
    Glow(sx, sy, kSquadShotGlow, 30 + Range(gRandom, -2, 2), 20, 10);
  } else {
    resetBlend(gBank);
    drawRotated(gBank, kBreakerShotSlot, sx - width(gBank, kBreakerShotSlot) / 2,
                sy - height(gBank, kBreakerShotSlot) / 2, p.spin);
    Glow(sx, sy, kBreakerShotGlow, 27, 20, 10);
  }
  resetBlend(gBank);
}

}  // namespace

void GunStep(Game& game, int leftHeld) {
  // Cooling, twice as fast with the button up; the recoil eases back.
  if (game.heat > 0) game.heat -= 5;
  if (leftHeld == 0 && game.heat > 0) game.heat -= 5;
  if (game.recoil < 0) game.recoil += 2;

  for (int i = 0; i < ActorEnd(game); ++i) {
    if (WeaponOf(game, i) == 0) AimAndFire(game, i, leftHeld);
  }

  for (Game::Projectile& p : game.projectiles) {
    if (p.active == 0) continue;
    p.x += p.vx;
    p.y += p.vy;
    p.spin = p.spin < 359 ? p.spin + 13 : 0;
  }

  for (int s = 0; s < Game::kProjectileCount; ++s) {
    const Game::Projectile& p = game.projectiles[s];
    if (p.active == 0) continue;
    const int sx = ScreenX(game, p.x), sy = ScreenY(game, p.y);
    if (sx < -20 || sx > 820 || sy < -20 || sy > 620) RemoveProjectile(game, s);
  }

  // Squad shots against the world objects near the view.
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || !ShotTarget(game.objects[i])) continue;
    const int sx = ScreenX(game, game.objects[i].x), sy = ScreenY(game, game.objects[i].y);
    if (sx < -150 || sx > 949 || sy < -150 || sy > 749) continue;
    for (int s = 0; s < Game::kProjectileCount; ++s) {
      const Game::Projectile& p = game.projectiles[s];
      if (p.active == 0 || p.owner != 0) continue;
      const WorldObject& o = game.objects[i];
      // A roaming carrier that was hit leaves a power-up, maybe in its record.
      if (!ShotTarget(o)) break;
      const int d = Abs((o.x >> 16) - (p.x >> 16)) + Abs((o.y >> 16) - (p.y >> 16));
      if (d >= 80) continue;
      if (!ShotMeetsObject(game, i, s)) break;
    }
  }

  // Enemy shots against the squad.
  for (int s = 0; s < Game::kProjectileCount; ++s) {
    const Game::Projectile& p = game.projectiles[s];
    if (p.active == 0 || (p.owner != 1 && p.owner != 2)) continue;
    for (int i = 0; i < ActorEnd(game); ++i) {
      const Actor& a = game.actors[i];
      const int d = Abs((a.x >> 16) - (p.x >> 16)) + Abs((a.y >> 16) - (p.y >> 16));
      if (d >= 40) continue;
      KillActor(game, i, false);
      RemoveProjectile(game, s);
      break;
    }
  }

  // Tile-breaking shots break the tiles they reach and end there.
  for (int s = 0; s < Game::kProjectileCount; ++s) {
    const Game::Projectile& p = game.projectiles[s];
    if (p.active == 0 || p.owner != 2) continue;
    int toward = 180 - angleOf(gBank, p.vx >> 16, p.vy >> 16, 0, 0);
    if (toward < 0) toward += 360;
    const int sx = ScreenX(game, p.x), sy = ScreenY(game, p.y);
    bool struck = false;
    ForEachViewCell(game, [&](int c, int r, int cx, int cy) {
      const int t = game.tiles[MapIndex(c, r)];
      if (t < 1 || t > 199) return;
      if (Abs(cx + 25 - sx) + Abs(cy + 25 - sy) >= 50) return;
      BreakTile(game, c, r, toward);
      ShatterTile(game, c, r, toward);
      struck = true;
    });
    if (struck) RemoveProjectile(game, s);
  }

  for (const Game::Projectile& p : game.projectiles) {
    if (p.active != 0) DrawShot(game, p);
  }
}

// ------------------------------------------------------------------ sweeps

namespace {

int SweepSlot(int weapon) {
  return weapon == 1 ? kKatanaSlot : (weapon == 3 ? kSwordSlot : kHammerSlot);
}

// The four screen corners of the blade picture (pointing away from the
// member along the heading: the picture's left edge lies at the member, but
// the hammer's, whose head is drawn on the left, lies outward) and its
// heading.
void SweepCorners(const Game& game, int i, int weapon, int frame, int32_t (&xs)[4],
                  int32_t (&ys)[4], int& heading) {
  const Actor& a = game.actors[i];
  const int ax = ScreenX(game, a.x), ay = ScreenY(game, a.y);
  // 165 degrees in 11 steps, from above the aim to below it on the side the
  // member faces.
  const int side = a.dirX < 0 ? -1 : 1;
  heading = Wrap360(AimOf(a) - side * 75 + side * 15 * (frame - 1));
  const int slot = SweepSlot(weapon);
  const int w = width(gBank, slot), h = height(gBank, slot);
  const int near = ax + kSweepNear;
  const int left = weapon == 5 ? near + w : near;
  const int right = weapon == 5 ? near : near + w;
  xs[0] = left;
  xs[1] = right;
  xs[2] = left;
  xs[3] = right;
  ys[0] = ay - h / 2;
  ys[1] = ay - h / 2;
  ys[2] = ay + h / 2;
  ys[3] = ay + h / 2;
  // rotatePoint turns counter-clockwise: from pointing right onto the heading.
  const int turn = Wrap360(90 - heading);
  for (int k = 0; k < 4; ++k) rotatePoint(gBank, xs[k], ys[k], turn, ax, ay);
}

// A vector of the given length along a heading (clockwise from straight up).
void Along(int heading, int length, int32_t& x, int32_t& y) {
  x = 0;
  y = -length;
  rotatePoint(gBank, x, y, Wrap360(360 - heading), 0, 0);
}

// The hit of one sweep frame on the world objects inside the box.
void SweepObjects(Game& game, int weapon, const WeaponBox& box, int travel) {
  int32_t pushX = 0, pushY = 0;
  Along(travel, 13, pushX, pushY);
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    WorldObject& o = game.objects[i];
    if (o.type == 4 && o.driven != 0) {
      // Cutting a driven vehicle's tether point sets it loose.
      const int tx = o.targetX - game.cameraX, ty = o.targetY - game.cameraY;
      if (tx >= -9 && tx <= 809 && ty > -10 && ty < 610 && box.Holds(tx, ty)) {
        o.driven = 0;
        game.hintCounter += 20;
        PlayOnce(game, kHitSound);
      }
      continue;
    }
    const int sx = ScreenX(game, o.x), sy = ScreenY(game, o.y);
    if (sx < -199 || sx > 999 || sy <= -200 || sy >= 800 || !box.Holds(sx, sy)) continue;
    const bool small = (o.type >= 0 && o.type <= 3) || o.type == 5 || o.type == 9 ||
                       (o.type == 15 && o.active > 0) || (o.type == 21 && weapon == 1);
    if (small) {
      if (weapon == 5) {
        o.x += pushX * 65536;
        o.y += pushY * 65536;
      } else {
        game.hintCounter += o.type == 3 ? 101 : 1;
        HitObject(game, i);
        PlayOnce(game, kHitSound);
      }
    } else if (BigCreature(o.type) && weapon != 5) {
      const int damage = o.type == 18 ? (weapon == 1 ? 8 : 3) : (weapon == 1 ? 10 : 4);
      PlayOnce(game, kHitSound);
      Wound(game, i, damage, o.x >> 16, o.y >> 16);
    }
  }
}

// One sweep frame of member i; true when the hammer struck a tile, which
// ends the sweep.
bool SweepFrame(Game& game, int i, int weapon, int frame) {
  int heading = 0;
  int32_t xs[4], ys[4];
  SweepCorners(game, i, weapon, frame, xs, ys, heading);
  const WeaponBox box = BoundOf(xs, ys);

  // Fading in over the first frames and out over the last.
  const int rise = frame < kSweepFrames + 1 - frame ? frame : kSweepFrames + 1 - frame;
  setBlend(gBank, rise * 64 > 255 ? 255 : rise * 64);
  drawQuad(gBank, SweepSlot(weapon), xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3],
           -1);
  resetBlend(gBank);
  // Sparks from the tip.
  const int far = weapon == 5 ? 0 : 1;
  const int tipX = (xs[far] + xs[far + 2]) / 2, tipY = (ys[far] + ys[far + 2]) / 2;
  for (int k = 0; k < 2; ++k) {
    // One draw per statement: the order of draws inside one call's
    // arguments would be the compiler's choice.
    const int x = tipX + Range(gRandom, -6, 6);
    const int y = tipY + Range(gRandom, -6, 6);
    AddMarker(game, x, y, 8, 0);
  }

  const int side = game.actors[i].dirX < 0 ? -1 : 1;
  const int travel = Wrap360(heading + side * 90);
  bool struck = false;
  ForEachViewCell(game, [&](int c, int r, int cx, int cy) {
    if (struck) return;
    // Only whole tiles: a broken one (100 and above) does not stop the hammer.
    const int t = game.tiles[MapIndex(c, r)];
    if (t < 1 || t > 99) return;
    if (cx + 25 < box.x1 || cx + 25 > box.x2 || cy + 25 < box.y1 || cy + 25 > box.y2) return;
    BreakTile(game, c, r, DebrisToward(heading));
    if (weapon == 5) {
      ShatterTile(game, c, r, DebrisToward(heading));
      game.firearmCharge -= kChargeTileCost;
      struck = true;
    }
  });
  SweepObjects(game, weapon, box, travel);
  return struck;
}

bool Sweeps(const Game& game, int weapon) {
  return weapon == 1 || weapon == 3 || (weapon == 5 && game.firearmCharge > kChargeLeast);
}

}  // namespace

WeaponBox SweepBox(const Game& game, int i, int weapon, int frame, int& heading) {
  int32_t xs[4], ys[4];
  SweepCorners(game, i, weapon, frame, xs, ys, heading);
  return BoundOf(xs, ys);
}

void SwingStep(Game& game, int leftHeld) {
  game.firearmCharge += kChargeRefill;
  if (game.firearmCharge > kChargeFull) game.firearmCharge = kChargeFull;
  int held = leftHeld;
  if (game.inVehicle != 0 && game.lastActor >= 0) {
    // Aboard, the vehicle's blade sweeps by itself.
    for (int32_t& w : game.weaponOfKind) w = 3;
    held = game.aboard;
  }
  if (game.sweepFrame < 1 || game.sweepFrame > kSweepFrames) {
    game.sweepFrame = 0;
    bool any = false;
    for (int i = 0; i < ActorEnd(game); ++i) any = any || Sweeps(game, WeaponOf(game, i));
    if (held == 0 || !any) return;
    game.sweepFrame = 1;
  }
  const int frame = game.sweepFrame;
  bool struck = false;
  for (int i = 0; i < ActorEnd(game); ++i) {
    const int weapon = WeaponOf(game, i);
    if (Sweeps(game, weapon) && SweepFrame(game, i, weapon, frame)) struck = true;
  }
  game.sweepFrame = struck || frame >= kSweepFrames ? 0 : frame + 1;
}

// --------------------------------------------------------------- lightning

namespace {

void Strike(Game& game, int i) {
  const Actor& a = game.actors[i];
  const int ax = ScreenX(game, a.x), ay = ScreenY(game, a.y);
  // The bolt's angle turns counter-clockwise from straight up.
  DrawLightningBolt(game, ax, ay, Wrap360(360 - AimOf(a)));
  PlayOnce(game, kBoltSound);
  const WeaponBox box = StrikeBox(game, i);
  for (int k = 0; k < kObjectCount; ++k) {
    if (game.objectInUse[k] != 1) continue;
    WorldObject& o = game.objects[k];
    const int sx = ScreenX(game, o.x), sy = ScreenY(game, o.y);
    if (sx < -9 || sx > 809 || sy <= -10 || sy >= 610 || !box.Holds(sx, sy)) continue;
    if (o.type >= 0 && o.type <= 2) {
      // Thrown away from the member.
      const int ex = (sx - ax) / 5, ey = (sy - ay) / 5;
      const int e = Abs(ex) + Abs(ey) + 1;
      o.vx = (80 * ex / e) * 65536;
      o.vy = (80 * ey / e) * 65536;
    }
    bool bursts = o.type == 0 || o.type == 1 || o.type == 3 || o.type == 4 || o.type == 5 ||
                  o.type == 9 || (o.type == 15 && o.active > 0);
    if (o.type == 2) bursts = Range(gRandom, 0, 100) > 95;
    if (bursts) {
      BurstObject(game, k);
      game.hintCounter += o.type == 3 ? 5 : 1;
    } else if (BigCreature(o.type)) {
      Wound(game, k, o.type == 18 ? 2 : 3, o.x >> 16, o.y >> 16);
    }
  }
}

}  // namespace

WeaponBox StrikeBox(const Game& game, int i) {
  const Actor& a = game.actors[i];
  const int ax = ScreenX(game, a.x), ay = ScreenY(game, a.y);
  const int aim = AimOf(a);
  int turn = 450 - aim;
  if (turn > 360) turn = 90 - aim;
  int32_t xs[4] = {ax, ax + 190, ax, ax + 190};
  int32_t ys[4] = {ay - 60, ay - 60, ay + 60, ay + 60};
  for (int k = 0; k < 4; ++k) rotatePoint(gBank, xs[k], ys[k], turn, ax, ay);
  return BoundOf(xs, ys);
}

void LightningStep(Game& game, int leftHeld) {
  if (game.lightningHeat > 0) game.lightningHeat -= 6;
  if (game.burstFrame < 1 || game.burstFrame > kSweepFrames) {
    game.burstFrame = 0;
    if (leftHeld == 0 || !AnyCarries(game, kLightningWeapon)) return;
    game.burstFrame = 1;
  }
  for (int i = 0; i < ActorEnd(game); ++i) {
    game.lightningHeat = game.lightningHeat + 2 > 530 ? 530 : game.lightningHeat + 2;
    if (Range(gRandom, 0, 100) > 40 && Range(gRandom, 0, 500) > game.lightningHeat &&
        WeaponOf(game, i) == kLightningWeapon) {
      Strike(game, i);
    }
  }
  game.burstFrame = game.burstFrame >= kSweepFrames ? 0 : game.burstFrame + 1;
}
