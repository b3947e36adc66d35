#pragma once
// The squad's weapons: the switch, the gun and its projectiles (and the
// creatures' shots, which share them), the swinging weapons and lightning.
#include "game/game.h"

// Step 3.7: the weapon switch on a right click, the weapon hint and the
// encyclopedia entries of the owned weapons.
void WeaponSwitch(Game& game, int rightClick);
// Step 3.8: weapon 0 and every projectile.
void GunStep(Game& game, int leftHeld);
// Takes the first inactive projectile record; none free: nothing.
void AddProjectile(Game& game, int x, int y, int vx, int vy, int owner);
// Draws the projectile's last flash and makes it inactive.
void RemoveProjectile(Game& game, int i);
// Step 3.9: weapons 1, 3 and 5.
void SwingStep(Game& game, int leftHeld);
// Step 3.10: weapon 2.
void LightningStep(Game& game, int leftHeld);
