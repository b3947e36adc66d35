// Stand-in until the weapons arrive.
#include "game/weapons.h"

void WeaponSwitch(Game&, int) {}
void GunStep(Game&, int) {}
void AddProjectile(Game&, int, int, int, int, int) {}
void RemoveProjectile(Game&, int) {}
void SwingStep(Game&, int) {}
void LightningStep(Game&, int) {}
