// The status panel over the play frame: the height meter at the top left,
// the row of running power-ups under it and the weapon panel at the bottom
// left.
#include "game/status_panel.h"

#include <cstdint>

#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/text.h"

namespace {

// Each power-up: the length of its timer (the bar's full length), its icon,
// the flag of the icon's draw and the encyclopedia entry it marks.
struct PowerUpLook {
  int length;
  int icon;
  int frame;
  int entry;
};
constexpr PowerUpLook kPowerUps[kPowerUpCount] = {
    {13, 224, 0, 43},    // the vehicle: the reserve of members still to join
    {2300, 256, 0, 41},  // heavyBall
    {1500, 258, 0, 37},  // bouncy
    {3000, 264, -1, 38}, // the bomb's countdown
    {1400, 261, 0, 42},  // passThrough
    {2000, 280, 0, 39},  // floaty
};

constexpr uint32_t kBarColour = 0xff00460fu;
constexpr int kIconSize = 30;
constexpr int kMaxIcons = 3;

int32_t Timer(const Game& game, int powerUp) {
  switch (powerUp) {
    case kPowerHeavyBall: return game.heavyBall;
    case kPowerBouncy: return game.bouncy;
    case kPowerBomb: return game.bombCountdown;
    case kPowerPassThrough: return game.passThrough;
    case kPowerFloaty: return game.floaty;
    default: return 0;
  }
}

bool AnyPowerUp(const Game& game) {
  for (int p = 0; p < kPowerUpCount; ++p) {
    if (PowerUpActive(game, p)) return true;
  }
  return false;
}

// The row slides in from above when the first power-up starts and back up
// after the last one has ended.
void StepPanelState(Game& game) {
  const bool any = AnyPowerUp(game);
  if (game.panelState == 0 && any) {
    game.panelState = 1;
    game.panelStep = 6;
  }
  if (game.panelState == 1) {
    if (game.panelStep > 0) --game.panelStep;
    if (game.panelStep < 1 && !any) game.panelState = 2;
  } else if (game.panelState == 2) {
    if (game.panelStep < 5) {
      ++game.panelStep;
    } else {
      game.panelState = 0;
    }
  } else if (game.panelState != 0) {
    game.panelState = 0;
  }
}

void DrawPowerUps(Game& game) {
  if (game.panelState == 0 || game.panelStep < 0 || game.panelStep > 5) return;
  const int o = game.panelStep > 4 ? -50 : -10 * game.panelStep;
  draw(gBank, 20, 5, 68 + o);
  int x = 26;
  const int y = 88 + o;
  int shown = 0;
  for (int p = 0; p < kPowerUpCount && shown < kMaxIcons; ++p) {
    if (!PowerUpActive(game, p)) continue;
    const PowerUpLook& look = kPowerUps[p];
    fillRect(x, y + PowerUpSpent(game, p), x + kIconSize, y + kIconSize, kBarColour);
    for (int k = 0; k <= kIconSize; k += 5) drawLine(x, y + k, x + kIconSize + 1, y + k, 0);
    drawQuad(gBank, look.icon, x, y, x + kIconSize, y, x, y + kIconSize, x + kIconSize,
             y + kIconSize, look.frame);
    game.discovered[look.entry] = 1;
    x += 33;
    ++shown;
  }
}

void DrawLabel(const Game& game, int which, int x, int y, int x2) {
  if (game.language == 0) {
    drawTextBox(gBank, game.titleText[0][which], x, y, x2, 600, 101, 1, 1);
  } else {
    drawTextBox(gBank, game.titleText[1][which], x, y, x2, 600, 103, 1, 3);
  }
}

// The weapon picture of the panel and where it stands, by weapon number.
struct WeaponLook {
  int slot;
  int x, y;
};
constexpr WeaponLook kWeaponLooks[6] = {
    {252, 55, 526}, {250, 12, 519}, {286, 30, 530},
    {254, 45, 528}, {259, 70, 532}, {260, 25, 528},
};

void DrawWeaponPanel(const Game& game) {
  const int x0 = WeaponPanelX(game);
  draw(gBank, 19, x0 + 5, 505);
  DrawLabel(game, 1, x0 + 26, 492, x0 + 800);
  if (game.lastActor < 0) return;
  int kind = game.actors[0].kind;
  if (kind < 0 || kind >= kActorCount) kind = 0;
  const int w = game.weaponOfKind[kind];
  const int n = WeaponDots(game, w);
  if (n < 0) return;
  // The dots stand 10 pixels apart, each a glow of sizes 10, 60, 60 and 40 in
  // the glow's own units (pixels of radius, as for the tile lights and shots).
  for (int k = 0; k <= n; ++k) DrawGlow(x0 + 53 + 10 * k, 580, 13, 10, 60, 60, 40);
  const WeaponLook& look = kWeaponLooks[w];
  if (w == 2) setBlend(gBank, -1);
  draw(gBank, look.slot, x0 + look.x, look.y);
  resetBlend(gBank);
}

}  // namespace

bool PowerUpActive(const Game& game, int powerUp) {
  if (powerUp == kPowerVehicle) return game.inVehicle != 0;
  return Timer(game, powerUp) > 0;
}

int PowerUpSpent(const Game& game, int powerUp) {
  if (powerUp < 0 || powerUp >= kPowerUpCount) return 0;
  const int64_t length = kPowerUps[powerUp].length;
  const int64_t left = powerUp == kPowerVehicle ? game.reserve : Timer(game, powerUp);
  // 64 bits: a timer may be anything a file or a caller put there.
  int64_t spent = kIconSize * (length - left) / length;
  if (spent < 0) spent = 0;
  if (spent > kIconSize) spent = kIconSize;
  return static_cast<int>(spent);
}

int HeightShown(const Game& game) {
  const int64_t h = int64_t{19350} - game.cameraY;  // any camera, no overflow
  return h > 99999 ? 99999 : (h < 0 ? 0 : static_cast<int>(h));
}

int WeaponPanelX(const Game& game) {
  if (game.mode != 2) return 0;
  const int t = game.messageTimer;
  int x0 = 0;
  if (t > 295) x0 += 113 * (300 - (t > 300 ? 300 : t));
  if (t < 5) x0 += 113 * (t < 0 ? 0 : t);
  if (t >= 5 && t <= 295) x0 += 565;
  return x0;
}

int WeaponDots(const Game& game, int weapon) {
  switch (weapon) {
    case 0: {
      // 64 bits: a heat far below zero would pass 2^31 in the difference.
      const int64_t heat = game.heat < 300 ? game.heat : 300;
      const int64_t n = (300 - heat) / 50;
      return n > 6 ? 6 : static_cast<int>(n);
    }
    case 1:
    case 3:
    case 4:
      return 6;
    case 2: {
      const int64_t heat = game.lightningHeat < 500 ? game.lightningHeat : 500;
      const int64_t n = (500 - heat) * 6 / 500;
      return n > 6 ? 6 : static_cast<int>(n);
    }
    case 5: {
      // 64 bits: the charge times six may pass 2^31 for any charge a caller set.
      const int64_t n = int64_t{game.firearmCharge} * 6 / 7000;
      return n > 6 ? 6 : (n < 0 ? 0 : static_cast<int>(n));
    }
    default:
      return -1;
  }
}

void DrawStatusPanel(Game& game) {
  resetBlend(gBank);
  StepPanelState(game);
  DrawPowerUps(game);

  draw(gBank, 16, 5, 5);
  if (game.language == 0) {
    DrawLabel(game, 0, 26, -8, 800);
  } else {
    DrawLabel(game, 0, 15, -8, 800);
  }
  drawRollingNumber(gBank, HeightShown(game), 37, 28);

  DrawWeaponPanel(game);
}
