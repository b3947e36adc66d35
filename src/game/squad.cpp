// The squad step: timers and power-ups, story dialogs, death and restart, the
// vehicle, then the motion from the mouse, save points and exits.
#include "game/squad.h"

#include "display/display.h"
#include "game/dialogs.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/save_game.h"
#include "game/world_draw.h"
#include "shell/shell.h"

namespace {

constexpr int kOptionsDialog = 0;
constexpr int kDeathQuestion = 3;
constexpr int kVehicleDeathQuestion = 25;
constexpr int kVehicleEmptyDialog = 24;
constexpr int kLevelOneDialog = 26;
constexpr int kVehicleOfferDialog = 23;

constexpr int kVehicleType = 4;
constexpr int kBombType = 17;

// Opens a dialog the first time only, remembering it with a flag value.
void OpenOnce(Game& game, int dialog, int value) {
  if (dialog < 0 || dialog >= kOnceFlagCount || game.onceFlags[dialog] != 0) return;
  game.onceFlags[dialog] = value;
  OpenDialog(game, dialog);
}


bool VehicleLive(const Game& game) {
  const int v = game.vehicleObject;
  return v >= 0 && v < kObjectCount && game.objectInUse[v] == 1 &&
         game.objects[v].type == kVehicleType;
}

// Every bomb bursts into blast marks and is gone.
void BurstBombs(Game& game) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != kBombType) continue;
    const int x = game.objects[i].x >> 16;
    const int y = game.objects[i].y >> 16;
    for (int k = 0; k < 21; ++k) {
      const int dx = Range(gRandom, -60, 60);
      const int dy = Range(gRandom, -60, 60);
      AddBlast(game, x + dx, y + dy, 1);
    }
    game.objectInUse[i] = 0;
  }
}

}  // namespace

// ------------------------------------------------------------ timers

void SquadTimers(Game& game) {
  int32_t* timers[4] = {&game.heavyBall, &game.bouncy, &game.passThrough, &game.floaty};
  for (int k = 0; k < 4; ++k) {
    // A timer that rose since the last frame is a power-up just taken.
    if (*timers[k] > game.lastPowerUps[k]) game.protection = kProtectionTime;
    if (*timers[k] > 0) --*timers[k];
    game.lastPowerUps[k] = *timers[k];
  }
  if (game.protection > 0) --game.protection;
  if (game.clickCooldown > 0) --game.clickCooldown;
  if (game.bombCountdown > 0 && --game.bombCountdown == 0) BurstBombs(game);
}

// ------------------------------------------------------------ story

void StoryTriggers(Game& game) {
  if (game.mode != 0) return;
  OpenOnce(game, kOptionsDialog, kOnceRestart);
  if (game.mode != 0) return;
  if (game.levelNumber == 1) OpenOnce(game, kLevelOneDialog, kOnceRestart);
  if (game.levelNumber == 5 || game.levelNumber == 6)
    OpenOnce(game, kVehicleOfferDialog, kOnceRestart);
}

// ------------------------------------------------------------ death

bool SquadDead(const Game& game) {
  if (game.inVehicle != 0) return !VehicleLive(game);
  return game.lastActor < 0;
}

bool DeathDarkening(int deathTimer, int& tone, int& light) {
  if (deathTimer < 143) return false;
  tone = 4268 - 30 * deathTimer;
  light = 4560 - 30 * deathTimer;
  return true;
}

void DarkenForDeath(const Game& game) {
  int tone = 0, light = 0;
  if (SquadDead(game) && DeathDarkening(game.deathTimer, tone, light))
    SetColourAdjust(gDisplay, tone, light);
}

void DeathStep(Game& game) {
  // Aboard with nobody left: the question whether to leave the vehicle.
  if (game.inVehicle != 0 && VehicleLive(game) && game.lastActor < 0) {
    if (game.vehicleDeadTimer < 1000) ++game.vehicleDeadTimer;
    if (game.vehicleDeadTimer > 99 && game.mode != 1)
      OpenOnce(game, kVehicleEmptyDialog, kOnceGame);
  } else {
    game.vehicleDeadTimer = 0;
  }

  if (!SquadDead(game)) {
    game.deathTimer = 0;
    return;
  }
  // The timer stops where the restart takes over, so it cannot wrap.
  if (game.deathTimer < 1000) ++game.deathTimer;
  DarkenForDeath(game);
  if (game.deathTimer <= 149 || game.mode == 1) return;

  const bool aboard = game.inVehicle != 0;
  const int question = aboard ? kVehicleDeathQuestion : kDeathQuestion;
  if (game.onceFlags[question] == 0) {
    OpenOnce(game, question, kOnceRun);
    return;
  }
  // The save is reloaded when there is one to read; otherwise (none made in
  // this run outside the vehicle, or the files are gone) the game restarts
  // as the menus do when there is nothing to load.
  if ((aboard || game.hasSavedGame != 0) && LoadSavedGame(game)) {
    game.hasSavedGame = -1;
  } else {
    NewGame(game, 2);
  }
  game.deathTimer = 0;
  SetColourAdjust(gDisplay, 8, 300);
}

// ------------------------------------------------------------ the vehicle

bool VehicleSeat(const Game& game, int& x, int& y) {
  if (!VehicleLive(game)) return false;
  const WorldObject& v = game.objects[game.vehicleObject];
  const int cx = v.x >> 16;
  const int cy = v.y >> 16;
  // The seat lies behind the lantern, away from the point it faces, out of
  // reach of its deadly front.
  int dx = cx - v.targetX;
  int dy = cy - v.targetY;
  if (dx == 0 && dy == 0) dy = -1;
  const int64_t n = int64_t{Abs(dx)} + Abs(dy) + 1;
  x = cx + static_cast<int>(int64_t{dx} * 110 / n);
  y = cy + static_cast<int>(int64_t{dy} * 110 / n);
  return true;
}

void VehicleStep(Game& game, int mouseX, int mouseY) {
  game.aboard = 0;
  if (game.inVehicle == 0 || !VehicleLive(game)) return;
  WorldObject& v = game.objects[game.vehicleObject];

  // 1. The relative motion of the mouse.
  if (game.vehicleMouseX == kUnknown || game.vehicleMouseY == kUnknown) {
    game.vehicleMouseX = mouseX;
    game.vehicleMouseY = mouseY;
  }
  int dx = 0, dy = 0;
  if (game.vehicleSettle > 0) {
    --game.vehicleSettle;
  } else {
    dx = mouseX - game.vehicleMouseX;
    dy = mouseY - game.vehicleMouseY;
  }
  game.vehicleMouseX = mouseX;
  game.vehicleMouseY = mouseY;
  // 2. At most 35 pixels of it.
  const int s = Abs(dx) + Abs(dy) + 1;
  if (s > 35) {
    dx = 35 * dx / s;
    dy = 35 * dy / s;
  }
  // 3. The cursor goes back to the middle before it reaches an edge.
  if (Abs(mouseX - 400) > 286 || Abs(mouseY - 300) > 215) {
    SetCursorFrame(gShell, 400, 300);
    game.vehicleMouseX = game.vehicleMouseY = kUnknown;
    game.vehicleSettle = 3;
  }
  // 4. Velocity: a little drag, the motion, a limit of 4 pixels per frame.
  v.vx = Clamp(v.vx - v.vx / 32 + dx * 6144, -0x40000, 0x40000);
  v.vy = Clamp(v.vy - v.vy / 32 + dy * 6144, -0x40000, 0x40000);

  // 5. The members are drawn towards the seat on a soft spring that carries
  // the vehicle's own speed; one within 150 pixels marks the squad aboard.
  int seatX = 0, seatY = 0;
  VehicleSeat(game, seatX, seatY);
  for (int i = 0; i <= game.lastActor && i < kActorCount; ++i) {
    Actor& a = game.actors[i];
    const int ex = Clamp(seatX - (a.x >> 16), -400, 400);
    const int ey = Clamp(seatY - (a.y >> 16), -400, 400);
    a.vx += ex * 1024 + (v.vx - a.vx) / 8;
    a.vy += ey * 1024 + (v.vy - a.vy) / 8;
    if (Abs(ex) + Abs(ey) < 150) game.aboard = -1;
  }
}

void EnterVehicle(Game& game) {
  if (game.lastActor < 0) return;
  const int lx = game.actors[0].x >> 16;
  const int ly = game.actors[0].y >> 16;
  int best = -1;
  int64_t bestDistance = 0;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1 || game.objects[i].type != kVehicleType) continue;
    const int64_t d = int64_t{Abs((game.objects[i].x >> 16) - lx)} +
                      Abs((game.objects[i].y >> 16) - ly);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  if (best < 0) return;
  game.inVehicle = -1;
  game.vehicleObject = best;
  game.reserve = game.levelNumber == 5 ? 7 : 13;
  game.vehicleMouseX = game.vehicleMouseY = kUnknown;
  game.vehicleSettle = 3;
  game.vehicleDeadTimer = 0;
  game.aboard = 0;
}

void LeaveVehicle(Game& game) {
  if (game.inVehicle == 0) return;
  int seatX = 0, seatY = 0;
  if (game.lastActor < 0 && VehicleSeat(game, seatX, seatY)) AddActor(game, seatX, seatY);
  game.inVehicle = 0;
  game.vehicleObject = -1;
  game.reserve = 0;
  game.aboard = 0;
  game.vehicleDeadTimer = 0;
}

// ------------------------------------------------------------ the view

void FollowSquad(Game& game) {
  int64_t sumX = 0, sumY = 0;
  int count = 0;
  for (int i = 0; i <= game.lastActor && i < kActorCount; ++i) {
    sumX += game.actors[i].x >> 16;
    sumY += game.actors[i].y >> 16;
    ++count;
  }
  if (count == 0) {
    if (game.inVehicle == 0 || !VehicleLive(game)) return;
    sumX = game.objects[game.vehicleObject].x >> 16;
    sumY = game.objects[game.vehicleObject].y >> 16;
    count = 1;
  }
  const int targetX = Clamp(static_cast<int>(sumX / count) - 400, 0, kMapColumns * kTileSize - 800);
  const int targetY = Clamp(static_cast<int>(sumY / count) - 300, 0, kMapRows * kTileSize - 600);
  game.cameraX += (targetX - game.cameraX) / 8;
  game.cameraY += (targetY - game.cameraY) / 8;
}

// ------------------------------------------------------------ the step

void SquadStep(Game& game, int mouseX, int mouseY) {
  game.lastActor = Clamp(game.lastActor, -1, kActorCount - 1);
  SquadTimers(game);
  StoryTriggers(game);
  DeathStep(game);
  VehicleStep(game, mouseX, mouseY);
  if (game.inVehicle != 0 && VehicleLive(game)) {
    // The squad follows the vehicle; for it the mouse stands still.
    game.prevMouseX = 400;
    game.prevMouseY = 300;
    MoveSquad(game, 400, 300);
  } else {
    MoveSquad(game, mouseX, mouseY);
  }
  DrawSquadParticles(game);
  SavePointAndExitStep(game);
  ReseedFromClockAndMouse(gRandom, mouseX, mouseY);
}
