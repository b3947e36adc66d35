// The weapons: the projectile table, the gun, shots against objects, the
// squad and tiles, the weapon switch, the sweeps of weapons 1, 3 and 5 and the
// lightning of weapon 2. Objects, members and tiles are placed by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "display/display.h"
#include "display/frame_buffer.h"
#include "game/dialogs.h"
#include "game/game.h"
#include "game/game_flow.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/weapons.h"
#include "game/world_objects.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "support/alloc_counter.h"
#include "support/game_setup.h"
#include "support/generated_game.h"
#include "support/pictures.h"

namespace {

int Abs(int v) { return v < 0 ? -v : v; }

constexpr int kCameraX = 1000, kCameraY = 1000;

class WeaponsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshScreen(4242.0L);
    Solid(252, 30, 10, 0xFF808080u);  // gun
    Solid(296, 8, 8, 0xFFFFFF80u);    // squad shot
    Solid(255, 16, 8, 0xFFFF4040u);   // enemy shot, two frames
    Solid(272, 10, 10, 0xFFFF8000u);  // tile-breaking shot
    Solid(250, 60, 12, 0xFFC0C0FFu);  // weapon 1
    Solid(254, 60, 12, 0xFFC0FFC0u);  // weapon 3
    Solid(260, 40, 20, 0xFFFFC0C0u);  // weapon 5
    game = EmptyMapGame();
    game->cameraX = kCameraX;
    game->cameraY = kCameraY;
    game->weaponOwned[0] = 1;
  }

  // A member at a screen position aiming along (dx, dy) whole pixels.
  int Member(int sx, int sy, int dx = 8, int dy = 0) {
    const int i = AddActor(*game, sx + kCameraX, sy + kCameraY);
    game->actors[i].dirX = dx * 65536;
    game->actors[i].dirY = dy * 65536;
    return i;
  }
  // A live object of a type at a screen position.
  int Object(int type, int sx, int sy) {
    for (int i = 0; i < kObjectCount; ++i) {
      if (game->objectInUse[i] != 0) continue;
      game->objectInUse[i] = 1;
      game->objects[i] = WorldObject{};
      game->objects[i].type = type;
      game->objects[i].x = (sx + kCameraX) * 65536;
      game->objects[i].y = (sy + kCameraY) * 65536;
      return i;
    }
    return -1;
  }
  // Every free record taken by an inert object far away, so that nothing a
  // hurt creature throws out can join in.
  void FillTable() {
    while (Object(12, 5000, 5000) >= 0) {
    }
  }
  // A shot standing still at a screen position; its record index.
  int Shot(int sx, int sy, int owner, int vx = 0, int vy = 0) {
    int free = 0;
    while (free < Game::kProjectileCount && game->projectiles[free].active != 0) ++free;
    AddProjectile(*game, (sx + kCameraX) * 65536, (sy + kCameraY) * 65536, vx, vy, owner);
    return free < Game::kProjectileCount && game->projectiles[free].active != 0 ? free : -1;
  }
  int ActiveShots() const {
    int n = 0;
    for (const Game::Projectile& p : game->projectiles) n += p.active != 0;
    return n;
  }
  int ActiveDebris() const {
    int n = 0;
    for (const Debris& d : game->debris) n += d.active != 0;
    return n;
  }
  // Places tile t on the cell whose centre is nearest the screen point.
  int PutTileAt(int sx, int sy, int t) {
    const int c = (sx + kCameraX) / kTileSize, r = (sy + kCameraY) / kTileSize;
    game->tiles[MapIndex(c, r)] = static_cast<uint8_t>(t);
    return MapIndex(c, r);
  }
  void SetWeapon(int w) {
    for (int32_t& k : game->weaponOfKind) k = w;
  }
  std::unique_ptr<Game> game;
};

// ---------------------------------------------------------- the table

TEST_F(WeaponsTest, ProjectileTableTakesTheFirstFreeRecordAndDropsBeyondIt) {
  AddProjectile(*game, 1, 2, 3, 4, 1);
  AddProjectile(*game, 5, 6, 7, 8, 2);
  game->projectiles[0].active = 0;
  AddProjectile(*game, 9, 10, 11, 12, 0);
  const Game::Projectile& p = game->projectiles[0];
  EXPECT_EQ(p.active, 1);
  EXPECT_EQ(p.x, 9);
  EXPECT_EQ(p.vy, 12);
  EXPECT_EQ(p.owner, 0);
  EXPECT_EQ(p.spin, 0);
  EXPECT_EQ(game->projectiles[1].owner, 2);

  // Owners the game does not know are not taken.
  AddProjectile(*game, 0, 0, 0, 0, 3);
  AddProjectile(*game, 0, 0, 0, 0, -1);
  EXPECT_EQ(ActiveShots(), 2);

  for (int i = 0; i < Game::kProjectileCount + 5; ++i) AddProjectile(*game, 0, 0, 0, 0, 1);
  EXPECT_EQ(ActiveShots(), Game::kProjectileCount);

  // Removing outside the table does nothing; inside it frees the record.
  RemoveProjectile(*game, -1);
  RemoveProjectile(*game, Game::kProjectileCount);
  RemoveProjectile(*game, 500);
  EXPECT_EQ(ActiveShots(), Game::kProjectileCount - 1);
  EXPECT_EQ(game->projectiles[500].active, 0);
}

TEST_F(WeaponsTest, ShotsMoveSpinAndVanishWithAFlashWhenLeavingTheScreen) {
  const int inside = Shot(400, 300, 2, 3 * 65536, -2 * 65536);
  game->projectiles[inside].spin = 350;
  const int leaving = Shot(815, 300, 0, 10 * 65536, 0);
  GunStep(*game, 0);
  const Game::Projectile& p = game->projectiles[inside];
  EXPECT_EQ(p.x >> 16, 403 + kCameraX);
  EXPECT_EQ(p.y >> 16, 298 + kCameraY);
  EXPECT_EQ(p.spin, 363);  // 13 more while below 359 ...
  GunStep(*game, 0);
  EXPECT_EQ(p.spin, 0);    // ... then back to 0
  EXPECT_EQ(game->projectiles[leaving].active, 0);

  // The last flash of a squad shot is drawn where it leaves.
  clearScreen(0);
  const int edge = Shot(790, 300, 0, 40 * 65536, 0);
  GunStep(*game, 0);
  EXPECT_EQ(game->projectiles[edge].active, 0);
  EXPECT_NE(gFrameBuffer[300 * kFrameWidth + 799] & 0xFFFFFFu, 0u);
}

// ---------------------------------------------------------------- gun

TEST_F(WeaponsTest, HeldGunFiresAlongTheAimWithRecoilHeatAndTimer) {
  Member(400, 300, 8, 0);
  GunStep(*game, 1);
  ASSERT_EQ(ActiveShots(), 1);
  const Game::Projectile& p = game->projectiles[0];
  EXPECT_EQ(p.owner, 0);
  // 15 pixels per frame along (32, 0): 15 * 32 / 33 in 16.16.
  EXPECT_EQ(p.vx, 983040 * 32 / 33);
  EXPECT_EQ(p.vy, 0);
  // From the gun's far edge, ahead of the member, then one frame of flight.
  const int sx = (p.x >> 16) - kCameraX, sy = (p.y >> 16) - kCameraY;
  EXPECT_GT(sx, 430);
  EXPECT_LT(sx, 460);
  EXPECT_LE(Abs(sy - 300), 4);
  EXPECT_EQ(game->heat, 8);
  EXPECT_EQ(game->recoil, -30);
  EXPECT_EQ(game->fireTimer, 5);

  // The timer lets the next shot go five frames later; aiming down sends it
  // down.
  game->actors[0].dirX = 0;
  game->actors[0].dirY = 8 * 65536;
  for (int f = 0; f < 5; ++f) GunStep(*game, 1);
  EXPECT_EQ(ActiveShots(), 1);
  GunStep(*game, 1);
  ASSERT_EQ(ActiveShots(), 2);
  EXPECT_EQ(game->projectiles[1].vx, 0);
  EXPECT_EQ(game->projectiles[1].vy, 983040 * 32 / 33);
  EXPECT_GT((game->projectiles[1].y >> 16) - kCameraY, 320);
}

TEST_F(WeaponsTest, GunTurnsWithTheAimAndShootsFromItsMuzzle) {
  // The shot leaves from the gun's far end, about 20 + 20 pixels ahead
  // (a picture 30 wide reaches 2/3 of that past its pivot), then flies one
  // frame of 15 * 32 / 33 pixels.
  struct Case { int dx, dy; int aheadX, aheadY; };
  const Case cases[] = {
      {8, 0, 1, 0}, {-8, 0, -1, 0}, {0, 8, 0, 1}, {0, -8, 0, -1}, {8, 8, 1, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    Member(400, 300, c.dx, c.dy);
    GunStep(*game, 1);
    ASSERT_EQ(ActiveShots(), 1);
    const Game::Projectile& p = game->projectiles[0];
    const int sx = (p.x >> 16) - kCameraX - 400, sy = (p.y >> 16) - kCameraY - 300;
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    const int diagonal = c.aheadX != 0 && c.aheadY != 0;
    for (int axis = 0; axis < 2; ++axis) {
      const int ahead = axis == 0 ? c.aheadX : c.aheadY;
      const int along = axis == 0 ? sx : sy;
      if (ahead == 0) {
        EXPECT_LE(Abs(along), 6);
      } else {
        EXPECT_GT(along * ahead, diagonal ? 30 : 45);
        EXPECT_LT(along * ahead, diagonal ? 45 : 62);
      }
    }
    EXPECT_EQ(sign(p.vx), c.aheadX);
    EXPECT_EQ(sign(p.vy), c.aheadY);
  }
}

// A member that has not been flicked yet keeps its first raw direction
// (1, 1), too small for the aim: its shots still fly, from the muzzle along
// the gun as drawn, at the gun's speed.
TEST_F(WeaponsTest, GunFiredBeforeTheFirstFlickShootsMovingShots) {
  struct Case { int32_t dirX, dirY; };
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{16383, 16383}}) {
    SCOPED_TRACE(testing::Message() << c.dirX << "," << c.dirY);
    SetUp();
    const int i = Member(400, 300);
    game->actors[i].dirX = c.dirX;
    game->actors[i].dirY = c.dirY;
    GunStep(*game, 1);
    ASSERT_EQ(ActiveShots(), 1);
    const Game::Projectile& p = game->projectiles[0];
    EXPECT_GE(Abs(p.vx) + Abs(p.vy), 14 * 65536);
    // Leaving the member: the shot is ahead of it along its own velocity.
    const int64_t ox = (p.x >> 16) - kCameraX - 400, oy = (p.y >> 16) - kCameraY - 300;
    EXPECT_GT(ox * p.vx + oy * p.vy, 0);
    EXPECT_GT(Abs(static_cast<int>(ox)) + Abs(static_cast<int>(oy)), 25);
  }
}

TEST_F(WeaponsTest, GunOnlyForKindsCarryingItAndOnlyWhileHeld) {
  Member(400, 300);
  for (int f = 0; f < 20; ++f) GunStep(*game, 0);
  EXPECT_EQ(ActiveShots(), 0);
  SetWeapon(3);
  for (int f = 0; f < 20; ++f) GunStep(*game, 1);
  EXPECT_EQ(ActiveShots(), 0);
  // A kind above 6 reads kind 0's weapon.
  game->weaponOfKind[0] = 0;
  game->actors[0].kind = 9;
  game->fireTimer = 0;
  GunStep(*game, 1);
  EXPECT_EQ(ActiveShots(), 1);
}

TEST_F(WeaponsTest, SharedTimerMakesABiggerSquadFireMoreOften) {
  struct Case { int members, shots; };
  for (const Case& c : {Case{1, 5}, Case{2, 10}, Case{3, 15}}) {
    SetUp();
    for (int m = 0; m < c.members; ++m) Member(200 + 60 * m, 300);
    int shots = 0;
    for (int f = 0; f < 30; ++f) {
      game->heat = -1;  // every chance a sure shot
      const int before = ActiveShots();
      GunStep(*game, 1);
      shots += ActiveShots() - before;
    }
    EXPECT_EQ(shots, c.shots) << c.members << " members";
  }
}

TEST_F(WeaponsTest, HeatCoolsTwiceAsFastReleasedAndSputtersWhenHot) {
  struct Case { int heat, held, after; };
  const Case cases[] = {{100, 1, 95}, {100, 0, 90}, {7, 0, -3}, {3, 0, -2}, {0, 0, 0}};
  for (const Case& c : cases) {
    game->heat = c.heat;
    game->recoil = -30;
    GunStep(*game, c.held);
    EXPECT_EQ(game->heat, c.after) << c.heat << " held " << c.held;
    EXPECT_EQ(game->recoil, -28);
  }

  // At 300 a held gun still fires on about two chances in five; at 500 never.
  Member(400, 300);
  for (int hot : {300, 500}) {
    int shots = 0;
    for (int k = 0; k < 1000; ++k) {
      game->heat = hot + 5;  // the frame's cooling takes 5 first
      game->fireTimer = 0;
      const int before = ActiveShots();
      GunStep(*game, 1);
      shots += ActiveShots() - before;
      for (Game::Projectile& p : game->projectiles) p.active = 0;
    }
    if (hot == 300) {
      EXPECT_GT(shots, 330);
      EXPECT_LT(shots, 470);
    } else {
      EXPECT_EQ(shots, 0);
    }
  }
}

// ------------------------------------------------- shots against objects

TEST_F(WeaponsTest, SquadShotPushesOrdinaryObjectsAndFliesOn) {
  const int o = Object(0, 440, 300);
  const int s = Shot(400, 300, 0);
  GunStep(*game, 0);
  // (ex, ey) = (40, 0): u = 80 * 40 / 41 = 78; velocity += 78 / 16, position += 78 / 8.
  EXPECT_EQ(game->objects[o].vx, 4 * 65536);
  EXPECT_EQ(game->objects[o].vy, 0);
  EXPECT_EQ((game->objects[o].x >> 16) - kCameraX, 449);
  EXPECT_EQ(game->projectiles[s].active, 1);

  // Out of reach (80 or more) or off the window around the view: untouched.
  const int far = Object(1, 520, 400);
  const int outside = Object(2, 960, 300);
  Shot(940, 300, 0);
  const WorldObject before = game->objects[outside];
  GunStep(*game, 0);
  EXPECT_EQ(game->objects[far].vx, 0);
  EXPECT_EQ(game->objects[outside].x, before.x);
  // Types that do not take shots: untouched.
  const int pickUp = Object(10, 200, 500);
  Shot(210, 500, 0);
  GunStep(*game, 0);
  EXPECT_EQ(game->objects[pickUp].vx, 0);
}

TEST_F(WeaponsTest, BigCreaturesAbsorbShotsAndDieWithTheirDialog) {
  struct Case { int type, health, bossSeen; bool dies; int dialog; };
  const Case cases[] = {
      {18, 100, 0, false, -1}, {26, 100, 0, false, -1},
      {18, 3, 0, true, 33},    {18, 1, -1, true, 48},   {26, 2, 0, true, 47},
  };
  for (const Case& c : cases) {
    SetUp();
    game->bossDialogSeen = c.bossSeen;
    const int o = Object(c.type, 300, 300);
    game->objects[o].health = c.health;
    const int s = Shot(330, 320, 0);
    FillTable();
    GunStep(*game, 0);
    SCOPED_TRACE(c.type);
    EXPECT_EQ(game->projectiles[s].active, 0);
    EXPECT_EQ(game->objects[o].health, c.health - 3);
    EXPECT_EQ(game->objectInUse[o] == 1, !c.dies);
    EXPECT_EQ(game->hintCounter, c.dies ? 1000 : 0);
    EXPECT_EQ(game->lastDialog, c.dialog);
    // Not pushed.
    EXPECT_EQ((game->objects[o].x >> 16) - kCameraX, 300);
  }
}

TEST_F(WeaponsTest, EnemyShotsKillTheMembersTheyReach) {
  struct Case { int owner, dx, dy, protection; int membersLeft; bool shotLeft; };
  const Case cases[] = {
      {1, 20, 19, 0, 1, false},   // 39 away: dies
      {2, -39, 0, 0, 1, false},
      {1, 20, 20, 0, 2, true},    // 40 away: missed
      {0, 5, 5, 0, 2, true},      // the squad's own shot
      {1, 5, 5, 100, 2, false},   // protected: survives, the shot is gone anyway
  };
  for (const Case& c : cases) {
    SetUp();
    Member(100, 100);
    Member(400, 300);
    game->protection = c.protection;
    const int s = Shot(400 + c.dx, 300 + c.dy, c.owner);
    GunStep(*game, 0);
    SCOPED_TRACE(c.owner);
    EXPECT_EQ(game->lastActor + 1, c.membersLeft);
    EXPECT_EQ(game->projectiles[s].active != 0, c.shotLeft);
  }
}

TEST_F(WeaponsTest, TileBreakingShotsBreakTilesBothWaysAndEndThere) {
  // The cell (26, 26) has its centre at screen (325, 325).
  const int cell = PutTileAt(325, 325, 7);
  const int far = PutTileAt(525, 325, 8);
  const int miss = Shot(250, 325, 2);  // 75 away: flies on
  GunStep(*game, 0);
  EXPECT_EQ(game->projectiles[miss].active, 1);
  EXPECT_EQ(game->tiles[cell], 7);
  const int hit = Shot(300, 325, 2, 0, 0);  // 25 away
  GunStep(*game, 0);
  EXPECT_EQ(game->projectiles[hit].active, 0);
  EXPECT_EQ(game->tiles[cell], 107);
  EXPECT_EQ(game->tiles[far], 8);
  // Four corner pieces and the shards of the second way.
  EXPECT_GE(ActiveDebris(), 5);
  // Ordinary enemy shots pass tiles by.
  PutTileAt(625, 125, 9);
  const int plain = Shot(625, 125, 1);
  GunStep(*game, 0);
  EXPECT_EQ(game->projectiles[plain].active, 1);
}

// ------------------------------------------------------------- switch

TEST_F(WeaponsTest, RightClickCyclesTheOwnedWeapons) {
  struct Case { unsigned owned; int from, to; };  // owned: one bit per weapon
  const Case cases[] = {
      {1u << 0, 0, 0},  // only the gun: round the whole ring back to it
      {1u << 0 | 1u << 3 | 1u << 5, 0, 3},
      {1u << 0 | 1u << 3 | 1u << 5, 3, 5},
      {1u << 0 | 1u << 3 | 1u << 5, 5, 0},
      {1u << 0 | 1u << 19, 4, 19},
      {1u << 0 | 1u << 19, 19, 0},  // after 19 back to 0
      {0u, 2, 2},  // nothing owned: 19 more steps end where it began
  };
  for (const Case& c : cases) {
    SetUp();
    for (int w = 0; w < kWeaponCount; ++w) game->weaponOwned[w] = (c.owned >> w) & 1;
    SetWeapon(c.from);
    Member(400, 300);
    WeaponSwitch(*game, 1);
    for (int k = 0; k < kActorCount; ++k) EXPECT_EQ(game->weaponOfKind[k], c.to) << c.from;
  }
  // Without the click nothing changes.
  SetWeapon(0);
  game->weaponOwned[3] = 1;
  WeaponSwitch(*game, 0);
  EXPECT_EQ(game->weaponOfKind[0], 0);
}

TEST_F(WeaponsTest, SwitchGathersTheRopeAtTheLeader) {
  Member(400, 300);
  game->hookState = 2;
  game->rope[40][0] = 5;
  WeaponSwitch(*game, 1);
  EXPECT_EQ(game->hookState, 0);
  for (const auto& p : game->rope) {
    EXPECT_EQ(p[0], (400 + kCameraX) * 256);
    EXPECT_EQ(p[1], (300 + kCameraY) * 256);
  }
}

TEST_F(WeaponsTest, DestroyingEnoughOffersTheLightningOnce) {
  struct Case { int counter, mode, owned2, shown; bool offered; };
  const Case cases[] = {
      {31, 0, 0, 0, true}, {30, 0, 0, 0, false}, {31, 1, 0, 0, false},
      {31, 0, 1, 0, false}, {31, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SetUp();
    game->hintCounter = c.counter;
    game->mode = c.mode;
    game->weaponOwned[2] = c.owned2;
    game->hintShown = c.shown;
    WeaponSwitch(*game, 0);
    SCOPED_TRACE(c.counter);
    EXPECT_EQ(game->weaponOfKind[3], c.offered ? 2 : 0);
    EXPECT_EQ(game->hintCounter, c.offered ? 0 : c.counter);
    EXPECT_EQ(game->lastDialog, c.offered ? 8 : -1);
    EXPECT_EQ(game->hintShown != 0, c.offered || c.shown != 0);
  }
}

TEST_F(WeaponsTest, OwnedWeaponsMarkTheirEncyclopediaEntries) {
  const int entry[6] = {26, 22, 23, 21, 25, 24};
  game->weaponOwned[0] = 0;
  game->weaponOwned[2] = 1;
  game->weaponOwned[5] = 1;
  WeaponSwitch(*game, 0);
  for (int w = 0; w < 6; ++w) {
    EXPECT_EQ(game->discovered[entry[w]] != 0, w == 2 || w == 5) << w;
  }
}

// ------------------------------------------------------------- sweeps

// Holds the button for the frames of one sweep.
void Sweep(Game& game, int frames = kSweepFrames) {
  for (int f = 0; f < frames; ++f) SwingStep(game, 1);
}

TEST_F(WeaponsTest, SweepTurnsThroughTheSideTheMemberFaces) {
  Member(400, 300, 8, 0);
  int heading = 0;
  // Facing right: from up-right over the aim to down-right, 15 degrees a frame.
  const WeaponBox first = SweepBox(*game, 0, 1, 1, heading);
  EXPECT_NEAR(heading, 14, 1);
  const WeaponBox middle = SweepBox(*game, 0, 1, 6, heading);
  EXPECT_NEAR(heading, 89, 1);
  const WeaponBox last = SweepBox(*game, 0, 1, 11, heading);
  EXPECT_NEAR(heading, 164, 1);
  EXPECT_LT(first.y2, 300);
  EXPECT_GT(middle.x1, 400);
  EXPECT_LE(Abs((middle.y1 + middle.y2) / 2 - 300), 2);
  EXPECT_GT(last.y1, 300);
  // Facing left: the mirror image.
  game->actors[0].dirX = -8 * 65536;
  SweepBox(*game, 0, 1, 1, heading);
  EXPECT_NEAR(heading, 269 + 75, 1);
  const WeaponBox left = SweepBox(*game, 0, 1, 6, heading);
  EXPECT_LT(left.x2, 400);
}

TEST_F(WeaponsTest, SweepsRunWhileHeldOneAfterAnother) {
  Member(400, 300);
  SetWeapon(1);
  SwingStep(*game, 0);
  EXPECT_EQ(game->sweepFrame, 0);
  SwingStep(*game, 1);
  EXPECT_EQ(game->sweepFrame, 2);
  // A sweep once begun plays out; the next begins the frame after.
  for (int f = 2; f <= kSweepFrames; ++f) SwingStep(*game, 0);
  EXPECT_EQ(game->sweepFrame, 0);
  SwingStep(*game, 1);
  EXPECT_EQ(game->sweepFrame, 2);
  // Nobody carrying a swinging weapon: no sweep.
  game->sweepFrame = 0;
  SetWeapon(0);
  SwingStep(*game, 1);
  EXPECT_EQ(game->sweepFrame, 0);
}

TEST_F(WeaponsTest, SweepsHitSmallObjectsAndWoundBigCreatures) {
  // A hit shows in the hint counter; what becomes of the record is the hit
  // operation's affair.
  struct Case { int weapon, type; int hint, health; };
  const Case cases[] = {
      {1, 0, 1, 500},       {3, 3, 101, 500},
      {1, 21, 1, 500},      // type 21 only for weapon 1
      {3, 21, 0, 500},
      {1, 18, 0, 500 - 8},  {3, 18, 0, 500 - 3},
      {1, 26, 0, 500 - 10}, {3, 26, 0, 500 - 4},
      {5, 18, 0, 500},      // the hammer does not hurt them
  };
  for (const Case& c : cases) {
    SetUp();
    Member(400, 300, 8, 0);
    SetWeapon(c.weapon);
    // On the blade's middle when it points right ahead (the sixth frame), a
    // little low so that the frame before passes above.
    const int o = Object(c.type, 400 + kSweepNear + (c.weapon == 5 ? 20 : 30), 304);
    game->objects[o].health = 500;
    FillTable();
    Sweep(*game, 6);
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " type " << c.type);
    EXPECT_EQ(game->hintCounter, c.hint);
    EXPECT_EQ(game->objects[o].health, c.health);
  }
}

TEST_F(WeaponsTest, BigCreatureFelledBySweepOpensItsDialog) {
  for (int type : {18, 26}) {
    SetUp();
    Member(400, 300, 8, 0);
    SetWeapon(1);
    const int o = Object(type, 445, 304);
    game->objects[o].health = 1;
    FillTable();
    Sweep(*game, 6);
    EXPECT_NE(game->objectInUse[o], 1) << type;
    EXPECT_EQ(game->hintCounter, 1000);
    EXPECT_EQ(game->lastDialog, type == 18 ? 33 : 47);
  }
}

// The garden (level 7) is left only after the fungus lord's death dialog 33.
// Its greeting, like any dialog on that level, sets the late flag first, so
// every weapon that can fell it must still open 33 there; the later form 48
// comes only once the exit is already unlocked.
TEST_F(WeaponsTest, FellingTheFungusLordUnlocksTheGardenExitWhateverTheWeapon) {
  enum Path { kGun, kBlade, kAxe, kLightning, kBomb };
  struct Case { Path path; const char* name; bool unlocked; int dialog; };
  const Case cases[] = {
      {kGun, "gun", false, 33},        {kBlade, "blade", false, 33},
      {kAxe, "axe", false, 33},        {kLightning, "lightning", false, 33},
      {kBomb, "bomb", false, 33},      {kGun, "gun again", true, 48},
      {kBlade, "blade again", true, 48}, {kLightning, "lightning again", true, 48},
      {kBomb, "bomb again", true, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Solid(263, 220, 40, 0xFF808080u);  // the bomb's blade
    game->levelNumber = 7;
    OpenDialog(*game, 32);  // the lord's greeting
    ASSERT_NE(game->lateFlag, 0);
    game->bossDialogSeen = c.unlocked ? -1 : 0;
    game->mode = 0;
    game->lastDialog = -1;
    EXPECT_EQ(DecideNextLevel(*game, 0), c.unlocked);
    game->mode = 0;
    game->lastDialog = -1;

    int lord = -1;
    switch (c.path) {
      case kGun:
        Member(100, 100);
        lord = Object(18, 300, 300);
        Shot(330, 320, 0);
        break;
      case kBlade:
      case kAxe:
        Member(400, 300, 8, 0);
        SetWeapon(c.path == kBlade ? 1 : 3);
        lord = Object(18, 445, 304);
        break;
      case kLightning:
        Member(400, 300, 8, 0);
        SetWeapon(2);
        lord = Object(18, 500, 300);
        break;
      case kBomb: {
        const int bomb = Object(17, 400, 300);
        game->objects[bomb].retarget = 50;
        lord = Object(18, 480, 292);
        break;
      }
    }
    game->objects[lord].health = 1;
    FillTable();
    for (int f = 0; f < 200 && game->objectInUse[lord] == 1; ++f) {
      switch (c.path) {
        case kGun: GunStep(*game, 0); break;
        case kBlade: case kAxe: SwingStep(*game, 1); break;
        case kLightning: LightningStep(*game, 1); break;
        case kBomb: BombPass(*game); break;
      }
    }
    ASSERT_NE(game->objectInUse[lord], 1);
    EXPECT_EQ(game->lastDialog, c.dialog);
    EXPECT_NE(game->bossDialogSeen, 0);
    EXPECT_NE(game->lateFlag, 0);
    // The exit now leads to the crown.
    game->mode = 0;
    EXPECT_TRUE(DecideNextLevel(*game, 0));
    EXPECT_EQ(game->nextLevel, 8);
    EXPECT_EQ(game->lastDialog, 38);
  }
}

TEST_F(WeaponsTest, SweepsBreakTheTilesTheyReachOnly) {
  Member(412, 312, 8, 0);
  SetWeapon(3);
  const int ahead = PutTileAt(475, 325, 5);
  const int behind = PutTileAt(325, 325, 6);
  const int broken = PutTileAt(475, 425, 150);
  Sweep(*game);
  EXPECT_EQ(game->tiles[ahead], 105);
  EXPECT_EQ(game->tiles[behind], 6);
  EXPECT_EQ(game->tiles[broken], 150);
  EXPECT_EQ(ActiveDebris(), 4);
}

TEST_F(WeaponsTest, HammerBreaksBothWaysEndsOnTheTileAndSpendsCharge) {
  Member(440, 312, 8, 0);
  SetWeapon(5);
  // A broken tile in the way neither stops the hammer nor costs charge.
  const int ahead = PutTileAt(475, 275, 105);
  Sweep(*game);
  EXPECT_EQ(game->sweepFrame, 0);
  EXPECT_EQ(game->firearmCharge, 7000);
  EXPECT_EQ(ActiveDebris(), 0);
  game->tiles[ahead] = 5;
  int frames = 0;
  do {
    SwingStep(*game, 1);
    ++frames;
  } while (game->sweepFrame != 0 && frames < 20);
  EXPECT_LT(frames, kSweepFrames);
  EXPECT_EQ(game->tiles[ahead], 105);
  EXPECT_GT(ActiveDebris(), 4);
  EXPECT_EQ(game->firearmCharge, 7000 - kChargeTileCost);
  // The charge refills by 13 a frame up to the full charge.
  SwingStep(*game, 0);
  EXPECT_EQ(game->firearmCharge, 7000 - kChargeTileCost + 13);
  game->firearmCharge = 6995;
  SwingStep(*game, 0);
  EXPECT_EQ(game->firearmCharge, 7000);
  // At the least charge or below the hammer stays still.
  game->firearmCharge = kChargeLeast - 13;
  SwingStep(*game, 1);
  EXPECT_EQ(game->sweepFrame, 0);
}

TEST_F(WeaponsTest, HammerPushesSmallObjectsAlongTheSweep) {
  Member(400, 300, 8, 0);
  SetWeapon(5);
  const int o = Object(0, 435, 308);  // under the hammer's fifth frame
  Sweep(*game, 5);
  const int x = game->objects[o].x, y = game->objects[o].y;
  SwingStep(*game, 1);  // the middle frame: the blade travels down
  EXPECT_EQ(game->objects[o].x, x);
  EXPECT_EQ((game->objects[o].y - y) >> 16, 13);
  EXPECT_EQ(game->objectInUse[o], 1);
}

TEST_F(WeaponsTest, SweepCutsADrivenVehicleLooseAtItsTetherPoint) {
  Member(400, 300, 8, 0);
  SetWeapon(1);
  const int cut = Object(4, 100, 100);
  game->objects[cut].driven = 1;
  game->objects[cut].targetX = 445 + kCameraX;
  game->objects[cut].targetY = 302 + kCameraY;
  const int kept = Object(4, 445, 302);  // the body itself in the box does not count
  game->objects[kept].driven = 1;
  game->objects[kept].targetX = 100 + kCameraX;
  game->objects[kept].targetY = 100 + kCameraY;
  Sweep(*game, 6);
  EXPECT_EQ(game->objects[cut].driven, 0);
  EXPECT_EQ(game->objects[kept].driven, 1);
  EXPECT_EQ(game->hintCounter, 20);
}

TEST_F(WeaponsTest, AboardTheVehicleTheBladeSweepsByItself) {
  Member(400, 300);
  SetWeapon(0);
  game->inVehicle = -1;
  game->aboard = 0;
  SwingStep(*game, 1);
  EXPECT_EQ(game->weaponOfKind[6], 3);
  EXPECT_EQ(game->sweepFrame, 0);  // the button counts for nothing
  game->aboard = 1;
  SwingStep(*game, 0);
  EXPECT_EQ(game->sweepFrame, 2);
}

// ----------------------------------------------------------- lightning

TEST_F(WeaponsTest, StrikeBoxLiesAheadOfTheAim) {
  struct Case { int dx, dy; WeaponBox box; };
  const Case cases[] = {
      {8, 0, {400, 240, 590, 360}},    // right
      {0, 8, {340, 300, 460, 490}},    // down
      {-8, 0, {210, 240, 400, 360}},   // left
      {0, -8, {340, 110, 460, 300}},   // up
  };
  for (const Case& c : cases) {
    SetUp();
    Member(400, 300, c.dx, c.dy);
    const WeaponBox b = StrikeBox(*game, 0);
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    EXPECT_NEAR(b.x1, c.box.x1, 5);
    EXPECT_NEAR(b.y1, c.box.y1, 5);
    EXPECT_NEAR(b.x2, c.box.x2, 5);
    EXPECT_NEAR(b.y2, c.box.y2, 5);
  }
}

TEST_F(WeaponsTest, LightningBurstsObjectsInItsBox) {
  Member(400, 300, 8, 0);
  SetWeapon(2);
  const int swarmer = Object(0, 480, 280);
  const int jumper = Object(3, 550, 330);
  const int behind = Object(0, 300, 300);
  const int pickUp = Object(10, 480, 300);
  for (int f = 0; f < kSweepFrames; ++f) LightningStep(*game, 1);
  EXPECT_EQ(game->objectInUse[swarmer], 3);
  // Thrown away from the member: (80, -20) / 5 -> 80 * (16, -4) / 21 pixels a frame.
  EXPECT_EQ(game->objects[swarmer].vx, (80 * 16 / 21) * 65536);
  EXPECT_EQ(game->objects[swarmer].vy, (80 * -4 / 21) * 65536);
  EXPECT_EQ(game->objectInUse[jumper], 3);
  EXPECT_EQ(game->hintCounter, 1 + 5);
  EXPECT_EQ(game->objectInUse[behind], 1);
  EXPECT_EQ(game->objectInUse[pickUp], 1);
  EXPECT_EQ(game->burstFrame, 0);
}

TEST_F(WeaponsTest, LightningWoundsBigCreatures) {
  struct Case { int type, loss; };
  for (const Case& c : {Case{18, 2}, Case{26, 3}}) {
    SetUp();
    Member(400, 300, 8, 0);
    SetWeapon(2);
    const int big = Object(c.type, 500, 300);
    game->objects[big].health = 1000;
    for (int f = 0; f < kSweepFrames; ++f) LightningStep(*game, 1);
    const int lost = 1000 - game->objects[big].health;
    EXPECT_GT(lost, 0) << c.type;
    EXPECT_EQ(lost % c.loss, 0) << c.type;
    EXPECT_EQ(game->objectInUse[big], 1);
  }
}

TEST_F(WeaponsTest, LightningHeatRisesPerMemberInBurstsAndCools) {
  Member(400, 300);
  Member(300, 300);
  SetWeapon(2);
  LightningStep(*game, 1);
  EXPECT_EQ(game->lightningHeat, 4);
  EXPECT_EQ(game->burstFrame, 2);
  game->lightningHeat = 536;
  LightningStep(*game, 0);  // the burst runs on without the button; 530 at most
  EXPECT_EQ(game->lightningHeat, 530);
  game->burstFrame = 0;
  LightningStep(*game, 0);
  EXPECT_EQ(game->lightningHeat, 524);
  // Without the lightning weapon the button starts no burst.
  SetWeapon(0);
  LightningStep(*game, 1);
  EXPECT_EQ(game->burstFrame, 0);
  EXPECT_EQ(game->lightningHeat, 518);
}

TEST_F(WeaponsTest, FramesOfEveryWeaponAllocateNothing) {
  for (int m = 0; m < 4; ++m) Member(200 + 100 * m, 300);
  game->actors[1].kind = 1;
  game->actors[2].kind = 2;
  game->actors[3].kind = 3;
  const int weapons[4] = {0, 1, 2, 5};
  for (int k = 0; k < 4; ++k) game->weaponOfKind[k] = weapons[k];
  for (int k = 0; k < 40; ++k) Object(k % 6, 150 + 15 * k, 250 + (k % 5) * 20);
  PutTileAt(525, 325, 5);
  for (int k = 0; k < 200; ++k) Shot(10 * (k % 80), 100 + k, 1 + k % 2, 65536, 0);
  const long before = gAllocations;
  for (int f = 0; f < 30; ++f) {
    WeaponSwitch(*game, f % 7 == 0);
    GunStep(*game, 1);
    SwingStep(*game, 1);
    LightningStep(*game, 1);
  }
  EXPECT_EQ(gAllocations, before);
}

// ------------------------------------------------------ the generated data

// Writes the frame to the scratch folder for a person to look at.
void WriteFrame(const char* name) {
  grabScreen(gBank, 17, 0, 0);
  ktWritePic(gBank, name, 17);
}

// The whole play frame on the generated data set: the gun fires while the
// button is held and its shots fly away from the leader; a sweep breaks the
// tile ahead; a lightning burst strikes what stands ahead. Frames of each are
// written ("weapons_gun.bmp", "weapons_sweep.bmp", "weapons_lightning_N.bmp").
TEST(WeaponsOnGeneratedData, GunSweepAndLightningInThePlayFrame) {
  if (!HaveGeneratedLevel()) GTEST_SKIP() << "no generated data set";
  auto game = GeneratedGame();
  // The opening menu is closed at once.
  UpdateFrame(*game, 400, 300, 0, 0, 0, 0);
  game->mode = 0;
  ASSERT_EQ(game->lastActor, 0);
  Actor& leader = game->actors[0];
  leader.dirX = 8 * 65536;
  leader.dirY = -2 * 65536;
  auto leaderX = [&] { return (leader.x >> 16) - game->cameraX; };
  auto leaderY = [&] { return (leader.y >> 16) - game->cameraY; };

  // The gun.
  game->weaponOwned[0] = 1;
  for (int32_t& w : game->weaponOfKind) w = 0;
  int farthest = 0;
  for (int f = 0; f < 24; ++f) {
    UpdateFrame(*game, 400, 300, 0, 1, 0, 0);
    for (const Game::Projectile& p : game->projectiles) {
      if (p.active == 0 || p.owner != 0) continue;
      const int d = (p.x >> 16) - game->cameraX - leaderX();
      if (d > farthest) farthest = d;
    }
    if (f == 20) WriteFrame("weapons_gun.bmp");
  }
  EXPECT_GT(farthest, 150);

  // A sweep of weapon 3 breaks the tile just ahead of the leader.
  for (int32_t& w : game->weaponOfKind) w = 3;
  for (int f = 0; f < 30; ++f) UpdateFrame(*game, 400, 300, 0, 0, 0, 0);  // the shots fly off
  leader.dirX = 8 * 65536;
  leader.dirY = 0;
  const int column = (leaderX() + game->cameraX + 70) / kTileSize;
  const int row = (leaderY() + game->cameraY) / kTileSize;
  game->tiles[MapIndex(column, row)] = 5;
  for (int f = 0; f < kSweepFrames; ++f) {
    UpdateFrame(*game, 400, 300, 0, f == 0, 0, 0);
    if (f == 5) WriteFrame("weapons_sweep.bmp");
  }
  EXPECT_EQ(game->tiles[MapIndex(column, row)], 105);

  // A lightning burst strikes a swarmer ahead.
  game->weaponOwned[2] = 1;
  for (int32_t& w : game->weaponOfKind) w = 2;
  for (int f = 0; f < 30; ++f) UpdateFrame(*game, 400, 300, 0, 0, 0, 0);
  leader.dirX = 8 * 65536;
  leader.dirY = 0;
  const int target = CreateObject(*game, (leader.x >> 16) + 100, leader.y >> 16, 0);
  ASSERT_GE(target, 0);
  for (int f = 0; f < kSweepFrames; ++f) {
    UpdateFrame(*game, 400, 300, 0, f == 0, 0, 0);
    char name[40];
    std::snprintf(name, sizeof name, "weapons_lightning_%d.bmp", f);
    WriteFrame(name);
  }
  EXPECT_NE(game->objectInUse[target], 1);
}

}  // namespace
