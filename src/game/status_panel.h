#pragma once
// The status panel: the height meter, the power-up icons and the weapon panel.
#include "game/game.h"

// Step 3.13 of the play frame.
void DrawStatusPanel(Game& game);

// The power-ups in the order the panel shows them.
enum PowerUp : int {
  kPowerVehicle,
  kPowerHeavyBall,
  kPowerBouncy,
  kPowerBomb,
  kPowerPassThrough,
  kPowerFloaty,
  kPowerUpCount,
};
// Whether a power-up runs now.
bool PowerUpActive(const Game& game, int powerUp);
// How much of its bar has emptied, in 1/30: 0 when it has just started, 30
// when it has run out; held within 0 ... 30.
int PowerUpSpent(const Game& game, int powerUp);
// The number shown by the height meter: how far the camera has climbed.
int HeightShown(const Game& game);
// The x of the weapon panel: it slides 565 pixels to the right and back
// while a message strip is shown.
int WeaponPanelX(const Game& game);
// The number of heat or charge dots beyond the first (0 ... 6) for the
// leader's weapon; -1 for a weapon the panel does not show.
int WeaponDots(const Game& game, int weapon);
