#pragma once
// The squad's weapons: the switch, the gun and its projectiles (and the
// creatures' shots, which share them), the swinging weapons and lightning.
#include "game/game.h"

// After the world objects in the play frame: the weapon switch on a right
// click, the offer of the lightning weapon and the encyclopedia entries of the
// owned weapons.
void WeaponSwitch(Game& game, int rightClick);
// Weapon 0 (the gun) and every projectile, shots of the creatures included.
void GunStep(Game& game, int leftHeld);
// Takes the first inactive projectile record; none free: nothing. Position
// and velocity are 16.16 world pixels (per frame); owner 0 is a squad shot,
// 1 an enemy shot, 2 an enemy shot that breaks tiles (other owners are not
// taken).
void AddProjectile(Game& game, int x, int y, int vx, int vy, int owner);
// Draws the projectile's last flash and makes it inactive (records outside
// the table and inactive ones: nothing).
void RemoveProjectile(Game& game, int i);
// The swinging weapons 1, 3 and 5 (and the vehicle's blade while aboard).
void SwingStep(Game& game, int leftHeld);
// The lightning weapon 2.
void LightningStep(Game& game, int leftHeld);

// Weapon 5's charge: refilled by this much per frame up to the full charge;
// the hammer swings only above the least charge, and every tile it breaks
// costs the tile cost.
inline constexpr int kChargeRefill = 13;
inline constexpr int kChargeFull = 7000;
inline constexpr int kChargeLeast = 2000;
inline constexpr int kChargeTileCost = 1000;

// Frames of one sweep or one lightning burst.
inline constexpr int kSweepFrames = 11;
// The blade's picture lies along the heading from this many pixels off the
// member's middle, so the picture's width is the weapon's reach.
inline constexpr int kSweepNear = 15;

// The screen rectangle a weapon acts on; Holds tests strictly inside.
struct WeaponBox {
  int x1, y1, x2, y2;
  bool Holds(int x, int y) const { return x > x1 && x < x2 && y > y1 && y < y2; }
};
// The box of the sweep of weapon 1, 3 or 5 around member i at sweep frame
// 1 ... 11 (also where its picture is drawn); the heading (degrees clockwise
// from straight up) of the blade comes back too.
WeaponBox SweepBox(const Game& game, int i, int weapon, int frame, int& heading);
// The box of the lightning strike of member i.
WeaponBox StrikeBox(const Game& game, int i);
