// The squad: gravity, friction, tile contacts, the flick and the split, the
// speed limits, timers and power-ups, death and restart, story dialogs, the
// vehicle and the drawing of the bodies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "display/display.h"
#include "display/frame_buffer.h"
#include "datafiles/keyed_file.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/squad.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "shell/settings.h"
#include "support/alloc_counter.h"
#include "support/game_setup.h"

namespace {

constexpr int32_t kOne = 65536;
constexpr int kSolid = 9;  // a plain solid tile

// A game over an empty map with one solid tile kind; the camera at (1000,
// 1000), so the view covers the cells from (20, 20).
class SquadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("data");
    FreshScreen(777.0L);
    gSettings.resolutionX = 800;
    gSettings.resolutionY = 600;
    game = EmptyMapGame();
    game->tileKinds[kSolid].solid = 1;
    game->lastActor = -1;
    game->protection = 0;
    game->onceFlags[0] = kOnceRestart;  // the options menu has been shown
  }
  void Put(int c, int r, int t = kSolid) { game->tiles[MapIndex(c, r)] = static_cast<uint8_t>(t); }
  Actor& Place(int x, int y) { return game->actors[AddActor(*game, x, y)]; }
  // One frame of motion with the mouse resting at (400, 300).
  void Still() { MoveSquad(*game, 400, 300); }
  // A flick from (400, 300) by (dx, dy) frame pixels, after a resting frame.
  void Flick(int dx, int dy) {
    game->prevMouseX = 400;
    game->prevMouseY = 300;
    MoveSquad(*game, 400 + dx, 300 + dy);
  }
  std::unique_ptr<Game> game;
};

// ------------------------------------------------------------ gravity

TEST_F(SquadTest, GravityDependsOnThePowerUps) {
  struct Case { int heavy, bouncy, pass, floaty; int32_t vy; };
  const Case cases[] = {
      {0, 0, 0, 0, 0x3000},   {5, 0, 0, 0, 0x4000},  {0, 5, 0, 0, 0},
      {0, 0, 5, 0, 0},        {0, 0, 0, 5, -0x1000}, {5, 0, 0, 5, 0x3000},
      {5, 5, 0, 0, 0x4000},   {0, 5, 5, 5, -0x1000},
  };
  for (const Case& c : cases) {
    game->lastActor = -1;
    Actor& a = Place(1400, 1300);  // in the open
    game->heavyBall = c.heavy;
    game->bouncy = c.bouncy;
    game->passThrough = c.pass;
    game->floaty = c.floaty;
    Still();
    EXPECT_EQ(a.vy, c.vy) << c.heavy << c.bouncy << c.pass << c.floaty;
    EXPECT_EQ(a.y, 1300 * kOne);  // the speed of this frame moves it next frame
  }
}

TEST_F(SquadTest, SpeedIsLimitedBeforeTheMove) {
  Actor& a = Place(1400, 1300);
  a.vx = 20 * kOne;
  a.vy = -30 * kOne;
  Still();
  EXPECT_EQ(a.x, 1400 * kOne + 0x82000);
  EXPECT_EQ(a.y, 1300 * kOne - 0xa0000);
  EXPECT_EQ(a.vx, 0x82000);  // no friction in the air
  EXPECT_EQ(a.vy, -0xa0000 + 0x3000);
  a.vx = -20 * kOne;
  a.vy = 30 * kOne;
  Still();
  EXPECT_EQ(a.vx, -0x82000);
  EXPECT_EQ(a.vy, 0xa0000 + 0x3000);
}

TEST_F(SquadTest, FrictionActsOnTheGroundOnly) {
  // A member beside a lone tile, in its ground band but out of its push and
  // clear of its top.
  Put(30, 30);
  struct Case { int heavy, bouncy, divisor; };
  const Case cases[] = {{0, 0, 2048}, {5, 0, 256}, {0, 5, 0}};
  for (const Case& c : cases) {
    game->lastActor = -1;
    Actor& a = Place(1560, 1480);
    a.vx = 4 * kOne;
    game->heavyBall = c.heavy;
    game->bouncy = c.bouncy;
    Still();
    EXPECT_EQ(a.state[kActorOnGround], 1);
    const int32_t v = 4 * kOne;
    EXPECT_EQ(a.vx, c.divisor ? v - v / c.divisor : v) << c.divisor;
  }
  game->heavyBall = game->bouncy = 0;
  game->lastActor = -1;
  Actor& flying = Place(1400, 1300);
  flying.vx = 4 * kOne;
  Still();
  EXPECT_EQ(flying.state[kActorOnGround], 0);
  EXPECT_EQ(flying.vx, 4 * kOne);
}

// ------------------------------------------------------------ tiles

TEST_F(SquadTest, TilesPushFromEverySide) {
  // A lone tile with its centre at (1525, 1525); the push is
  // (50 px - d) * e / (|ex| + |ey| + 1) / 3 in 1/32 pixel.
  Put(30, 30);
  struct Case { int dx, dy; int32_t vy0; int32_t pushX, pushY; };
  const Case cases[] = {
      {-40, 0, 0, -106, 0},       // left: (1600 - 1280) * -1280 / 1281 / 3
      {40, 0, 0, 106, 0},         // right
      {-40, 0, kOne, -53, 0},     // falling: x halved
      {-30, -30, kOne, -20, -10},  // falling: x halved, y quartered
  };
  for (const Case& c : cases) {
    game->lastActor = -1;
    Actor& a = Place(1525 + c.dx, 1525 + c.dy);
    a.vy = c.vy0;
    const int32_t x0 = a.x, y0 = a.y, vx0 = a.vx;
    int cx = 0, cy = 0;
    EXPECT_TRUE(ActorTileContacts(*game, 0, cx, cy));
    EXPECT_EQ(a.vx - vx0, c.pushX * 4096) << c.dx << "," << c.dy;
    EXPECT_EQ(a.x - x0, c.pushX * 2048);
    if (c.dy == 0) {
      EXPECT_EQ(a.vy - c.vy0, c.pushY * 4096);
      EXPECT_EQ(a.y - y0, c.pushY * 2048);
    }
  }
}

TEST_F(SquadTest, UndersideHoldsTheBodyBelowTheTile) {
  Put(30, 30);
  Actor& a = Place(1525, 1565);  // 40 below the centre
  a.vy = -10 * kOne;  // still rising after the push from the centre
  int cx = 0, cy = 0;
  ActorTileContacts(*game, 0, cx, cy);
  EXPECT_EQ(a.y, (1500 + 76) * kOne);
  EXPECT_EQ(a.vy, kOne / 4);  // the upward speed is gone, a little down added
}

TEST_F(SquadTest, TopSnapsAndJolts) {
  Put(30, 30);
  // Inside the top band: snapped 17 above the top edge, with a small jolt of
  // Range(-13, 13) and Range(0, 13) in 1/32 pixel per frame.
  Actor& a = Place(1525, 1490);
  RandomSource copy = gRandom;
  int cx = 0, cy = 0;
  ActorTileContacts(*game, 0, cx, cy);
  EXPECT_EQ(a.y, (1500 - 17) * kOne);
  const int jx = Range(copy, -13, 13), jy = Range(copy, 0, 13);
  // The push from the centre came first: 35 above, (1600 - 1120) / 3 down.
  EXPECT_EQ(a.vx, jx * 2048);
  EXPECT_EQ(a.vy, -159 * 4096 + jy * 2048);
  // Near the tile's side only the snap happens.
  game->lastActor = -1;
  Actor& b = Place(1548, 1490);
  RandomSource untouched = gRandom;
  ActorTileContacts(*game, 0, cx, cy);
  EXPECT_EQ(b.y, (1500 - 17) * kOne);
  EXPECT_EQ(gRandom.state, untouched.state);  // no jolt drawn
}

TEST_F(SquadTest, BodyComesToRestOnAFloor) {
  for (int c = 18; c <= 42; ++c) Put(c, 30);
  Actor& a = Place(1410, 1300);
  for (int frame = 0; frame < 400; ++frame) Still();
  EXPECT_LT(a.y >> 16, 1500);                    // never sinks through
  EXPECT_NEAR(a.y >> 16, 1500 - 17, 3);          // rests on top
  EXPECT_LT(std::abs(a.vy), kOne / 2);
}

TEST_F(SquadTest, PassThroughCrossesUnmarkedTilesButNotMarkedOrBorder) {
  struct Case { int column, row, attribute, tile; bool blocks; };
  const Case cases[] = {
      {30, 30, 0, kSolid, false},
      {30, 30, kAttributeKeepSolid, kSolid, true},
      {0, 30, 0, 220, true},  // the map's border
  };
  for (const Case& c : cases) {
    ClearMap(*game);
    game->cameraX = c.column * 50 - 400;
    game->cameraY = 1000;
    Put(c.column, c.row, c.tile);
    game->attributes[MapIndex(c.column, c.row)] = static_cast<uint8_t>(c.attribute);
    game->passThrough = 100;
    game->lastActor = -1;
    Actor& a = Place(c.column * 50 + 25 + 40, c.row * 50 + 25);  // right of the centre
    int cx = 0, cy = 0;
    ActorTileContacts(*game, 0, cx, cy);
    EXPECT_EQ(a.vx != 0, c.blocks) << c.column;
  }
}

// ------------------------------------------------------------ flicks

TEST_F(SquadTest, FlickJumpsFromTheGroundAndSplits) {
  Put(30, 30);
  Actor& a = Place(1560, 1480);  // in the ground band
  Flick(0, -15);
  const int32_t iy = -15 * 0x7000;
  EXPECT_EQ(game->lastActor, 1);
  EXPECT_EQ(a.dirY, iy);
  // Jump: the vertical speed is replaced, then gravity and friction.
  EXPECT_EQ(a.y, 1480 * kOne + iy);
  const Actor& b = game->actors[1];
  EXPECT_EQ(b.kind, 1);
  EXPECT_EQ(b.vy, iy + iy / 4);
  EXPECT_EQ(b.y, 1480 * kOne);  // a new member moves from the next frame
  EXPECT_LE(std::abs(b.dirX) + std::abs(b.dirY), 8 * kOne);
  EXPECT_GT(std::abs(b.dirX) + std::abs(b.dirY), 7 * kOne);
  EXPECT_EQ(game->prevMouseX, 400);
  EXPECT_EQ(game->prevMouseY, 285);
}

TEST_F(SquadTest, FlickNeedsMoreThanTwelveDisplayPixels) {
  struct Case { int resX, resY, dy; bool moves; };
  const Case cases[] = {
      {800, 600, -12, false}, {800, 600, -13, true},
      {1600, 1200, -7, true},  // 14 display pixels
      {1600, 1200, -6, false},
  };
  for (const Case& c : cases) {
    gSettings.resolutionX = c.resX;
    gSettings.resolutionY = c.resY;
    game->lastActor = -1;
    Actor& a = Place(1400, 1300);
    Flick(0, c.dy);  // in the air, upward: only the aim turns
    EXPECT_EQ(a.dirY != 1, c.moves) << c.resX << " " << c.dy;
  }
}

TEST_F(SquadTest, DownwardFlickOnTheGroundIsAThird) {
  Put(30, 30);
  Actor& up = Place(1560, 1480);
  Flick(0, -15);
  const int32_t upSpeed = up.y - 1480 * kOne;
  game->lastActor = -1;
  Actor& down = Place(1560, 1480);
  Flick(0, 30);
  const int32_t downSpeed = down.y - 1480 * kOne;
  EXPECT_EQ(upSpeed, -15 * 0x7000);
  EXPECT_EQ(downSpeed, 30 * 0x7000 / 3);
  EXPECT_EQ(downSpeed * 3 / 30, -upSpeed / 15);  // per pixel of motion
}

TEST_F(SquadTest, FlickInTheAirSteersAndOnlyPushesDown) {
  Actor& a = Place(1400, 1300);
  a.vy = kOne;
  Flick(10, -30);
  EXPECT_EQ(game->lastActor, 0);  // no split in the air
  EXPECT_EQ(a.vx, 10 * 6144);
  EXPECT_EQ(a.vy, kOne + 0x3000);  // the upward part is ignored
  Flick(0, 40);
  EXPECT_EQ(a.vy, kOne + 0x3000 + 40 * 12288 / 4 + 0x3000);
}

TEST_F(SquadTest, AFullSquadIsThrownWithoutSplitting) {
  Put(30, 30);
  for (int i = 0; i < kActorCount; ++i) Place(1560, 1480).kind = i;
  Flick(0, -20);
  EXPECT_EQ(game->lastActor, kActorCount - 1);
  EXPECT_LT(game->actors[0].y, 1480 * kOne);
}

TEST_F(SquadTest, SplitTakesTheSmallestFreeKind) {
  Put(30, 30);
  Place(1560, 1480).kind = 0;
  Place(1300, 1200).kind = 2;  // in the air: it does not split
  Flick(0, -20);
  ASSERT_EQ(game->lastActor, 2);
  EXPECT_EQ(game->actors[2].kind, 1);
}

TEST_F(SquadTest, HeavyBallDoesNotSplitButReducesTheSquad) {
  Put(30, 30);
  Place(1560, 1480);
  Place(1560, 1480);
  game->heavyBall = 100;
  Flick(0, -40);  // an eighth of it still passes 2.0
  EXPECT_EQ(game->lastActor, 0);
}

TEST_F(SquadTest, MouseMotionIsIgnoredWhileCooling) {
  Actor& a = Place(1400, 1300);
  game->clickCooldown = 2;
  Flick(40, 0);
  EXPECT_EQ(a.vx, 0);
  EXPECT_EQ(game->prevMouseX, 440);  // the motion is forgotten
}

TEST_F(SquadTest, AMouseAtRestForgetsTheMotionGathered) {
  Actor& a = Place(1400, 1300);
  game->prevMouseX = 400;
  game->prevMouseY = 300;
  MoveSquad(*game, 408, 300);  // 8: gathered, no flick yet
  MoveSquad(*game, 408, 300);
  MoveSquad(*game, 408, 300);  // still for two frames: forgotten
  MoveSquad(*game, 416, 300);
  EXPECT_EQ(a.vx, 0);
  MoveSquad(*game, 424, 300);  // 16 since the rest
  EXPECT_EQ(a.vx, 16 * 6144);
}

TEST_F(SquadTest, NormalisedDirectionsHaveALengthOfEight) {
  struct Case { int32_t x, y; };
  const Case cases[] = {{0x12000, -0x70000}, {-5 * kOne, 0}, {0x7fff0000, 0x7fff0000},
                        {-0x7fff0000, 3}};
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    NormaliseDirection(x, y);
    const int64_t length = int64_t{std::abs(x)} + std::abs(y);
    EXPECT_LE(length, 8 * kOne) << c.x << "," << c.y;
    EXPECT_GT(length, 8 * kOne - kOne / 8) << c.x << "," << c.y;
    EXPECT_EQ(x < 0, c.x < 0);
  }
}

TEST_F(SquadTest, AStrayMemberIsDrawnBackTowardsTheSquad) {
  Actor& near = Place(1400, 1300);
  Actor& far = Place(1400 + 600, 1300);
  Actor& close = Place(1400, 1300);
  Still();
  // The middle is (1600, 1300): the far one is 400 from it, the others 200.
  EXPECT_EQ(far.vx, -400 * 24);
  EXPECT_EQ(near.vx, 0);
  EXPECT_EQ(close.vx, 0);
}

TEST_F(SquadTest, AMemberLeavingTheMapIsLost) {
  Place(1400, 1300);
  Actor& falling = Place(1400, 19995);
  falling.vy = 10 * kOne;
  game->protection = 100;  // no protection from leaving the world
  Still();
  EXPECT_EQ(game->lastActor, 0);
  EXPECT_EQ(game->actors[0].y >> 16, 1300);
}

TEST_F(SquadTest, RollTurnsAgainstTheSideSpeed) {
  Actor& a = Place(1400, 1300);
  a.vx = 5 * kOne;
  Still();
  EXPECT_EQ(a.state[kActorRoll], 355);
  a.vx = -70 * kOne;  // limited to 8 first
  Still();
  EXPECT_EQ(a.state[kActorRoll], 3);
}

// ------------------------------------------------------------ the view

TEST_F(SquadTest, TheViewFollowsTheMiddleOfTheSquad) {
  struct Case { int x1, y1, x2, y2, cameraX, cameraY; };
  const Case cases[] = {
      {1400, 1300, 1400, 1300, 1000, 1000},  // centred already: nothing moves
      {1500, 1300, 1700, 1500, 1025, 1012},  // an eighth of the way to (1200, 1100)
      {100, 100, 100, 100, 875, 875},        // not past the map's corner at (0, 0)
  };
  for (const Case& c : cases) {
    game->cameraX = game->cameraY = 1000;
    game->lastActor = -1;
    Place(c.x1, c.y1);
    Place(c.x2, c.y2);
    FollowSquad(*game);
    EXPECT_EQ(game->cameraX, c.cameraX) << c.x1;
    EXPECT_EQ(game->cameraY, c.cameraY) << c.x1;
  }
  // The map's far corner holds the view.
  game->cameraX = 10000 - 800;
  game->cameraY = 20000 - 600;
  game->lastActor = -1;
  Place(9990, 19990);
  FollowSquad(*game);
  EXPECT_EQ(game->cameraX, 9200);
  EXPECT_EQ(game->cameraY, 19400);
  // Nobody left: the view stays.
  game->lastActor = -1;
  FollowSquad(*game);
  EXPECT_EQ(game->cameraX, 9200);
}

// ------------------------------------------------------------ timers

TEST_F(SquadTest, PowerUpTimersCountDownAndStartTheProtection) {
  SquadTimers(*game);  // the frame before anything is taken
  EXPECT_EQ(game->protection, 0);
  game->bouncy = 1500;
  SquadTimers(*game);
  EXPECT_EQ(game->bouncy, 1499);
  EXPECT_EQ(game->protection, kProtectionTime - 1);
  for (int f = 0; f < 1499; ++f) SquadTimers(*game);
  EXPECT_EQ(game->bouncy, 0);
  EXPECT_EQ(game->protection, 0);
  SquadTimers(*game);
  EXPECT_EQ(game->bouncy, 0);  // never below 0
  game->clickCooldown = 3;
  for (int f = 0; f < 5; ++f) SquadTimers(*game);
  EXPECT_EQ(game->clickCooldown, 0);
}

TEST_F(SquadTest, BombCountdownBurstsTheBombs) {
  const int bomb = CreateObject(*game, 1400, 1300, 17);
  const int other = CreateObject(*game, 1400, 1300, 5);
  ASSERT_GE(bomb, 0);
  game->bombCountdown = 2;
  SquadTimers(*game);
  EXPECT_EQ(game->objectInUse[bomb], 1);
  SquadTimers(*game);
  EXPECT_EQ(game->bombCountdown, 0);
  EXPECT_EQ(game->objectInUse[bomb], 0);
  EXPECT_EQ(game->objectInUse[other], 1);
  int blasts = 0;
  for (const Blast& b : game->blasts) blasts += b.life > 0;
  EXPECT_EQ(blasts, 21);
}

// ------------------------------------------------------------ death

TEST_F(SquadTest, DarkeningFollowsTheDeathTimer) {
  struct Case { int timer; bool dark; int tone, light; };
  const Case cases[] = {{142, false, 0, 0}, {143, true, -22, 270}, {149, true, -202, 90},
                        {150, true, -232, 60}};
  for (const Case& c : cases) {
    int tone = 0, light = 0;
    EXPECT_EQ(DeathDarkening(c.timer, tone, light), c.dark) << c.timer;
    if (c.dark) {
      EXPECT_EQ(tone, c.tone);
      EXPECT_EQ(light, c.light);
    }
  }
}

TEST_F(SquadTest, TheDyingSquadDarkensTheScreen) {
  game->onceFlags[3] = 0;
  game->deathTimer = 142;
  DeathStep(*game);  // 143: the first dark frame, (-22, 270)
  EXPECT_EQ(gDisplay.colourTable[255], 127 + (128 * 270 >> 8) - 22);
  game->deathTimer = 148;
  DeathStep(*game);  // 149: (-202, 90): even white is black
  EXPECT_EQ(gDisplay.colourTable[255], 0);
}

TEST_F(SquadTest, ProtectionKeepsTheSquadAliveUnlessForcedOrAboard) {
  Place(1400, 1300);
  game->protection = 20;
  EXPECT_FALSE(KillActor(*game, 0, false));
  game->inVehicle = -1;
  EXPECT_TRUE(KillActor(*game, 0, false));
  EXPECT_EQ(game->lastActor, -1);
  game->inVehicle = 0;
  game->lastActor = 9;  // a damaged table end reads as the last record
  EXPECT_TRUE(KillActor(*game, 6, true));
  EXPECT_EQ(game->lastActor, 5);
}

TEST_F(SquadTest, DeathAsksOnceThenRestarts) {
  game->onceFlags[3] = 0;
  int frames = 0;
  while (game->lastDialog != 3 && frames < 400) {
    DeathStep(*game);
    ++frames;
  }
  EXPECT_EQ(frames, 150);  // the timer passes 149
  EXPECT_EQ(game->onceFlags[3], kOnceRun);
  EXPECT_EQ(game->deathTimer, 150);
  game->mode = 0;
  DeathStep(*game);  // asked already: a new game from the start
  EXPECT_EQ(game->deathTimer, 0);
  EXPECT_EQ(game->lastActor, 0);
  EXPECT_EQ(game->actors[0].x, 900 * kOne);
  EXPECT_EQ(game->onceFlags[3], kOnceRun);  // kept for the run
}

TEST_F(SquadTest, NothingHappensPastTheTimerWhileADialogIsOpen) {
  game->onceFlags[3] = kOnceRun;
  game->mode = 1;
  for (int f = 0; f < 200; ++f) DeathStep(*game);
  EXPECT_EQ(game->lastActor, -1);
  EXPECT_GT(game->deathTimer, 149);
}

TEST_F(SquadTest, VehicleDeathsAskTheirOwnQuestions) {
  Place(1400, 1300);
  const int v = CreateObject(*game, 1400, 1200, 4);
  EnterVehicle(*game);
  ASSERT_NE(game->inVehicle, 0);
  EXPECT_EQ(game->vehicleObject, v);
  EXPECT_EQ(game->reserve, 13);
  game->lastActor = -1;  // everybody aboard died, the vehicle lives
  game->onceFlags[24] = 0;
  for (int f = 0; f < 99; ++f) DeathStep(*game);
  EXPECT_NE(game->lastDialog, 24);
  DeathStep(*game);
  EXPECT_EQ(game->lastDialog, 24);
  EXPECT_EQ(game->onceFlags[24], kOnceGame);
  EXPECT_EQ(game->deathTimer, 0);  // the squad is not dead while the vehicle lives
  // The vehicle is destroyed: dialog 25 the first time.
  game->objectInUse[v] = 2;
  game->onceFlags[25] = 0;
  for (int f = 0; f < 150; ++f) DeathStep(*game);
  EXPECT_EQ(game->lastDialog, 25);
  EXPECT_EQ(game->onceFlags[25], kOnceRun);
}

TEST_F(SquadTest, LeavingAnEmptyVehicleBringsOneMemberBack) {
  Place(1400, 1300);
  CreateObject(*game, 1400, 1200, 4);
  EnterVehicle(*game);
  game->lastActor = -1;
  LeaveVehicle(*game);
  EXPECT_EQ(game->inVehicle, 0);
  EXPECT_EQ(game->lastActor, 0);
  EXPECT_EQ(game->vehicleObject, -1);
}

// ------------------------------------------------------------ story

TEST_F(SquadTest, StoryDialogsOpenOnceWithTheirFlagValues) {
  game->onceFlags[0] = 0;
  StoryTriggers(*game);
  EXPECT_EQ(game->lastDialog, 0);
  EXPECT_EQ(game->onceFlags[0], kOnceRestart);
  struct Case { int level, dialog; };
  const Case cases[] = {{1, 26}, {6, 23}, {5, 23}};
  for (const Case& c : cases) {
    game->onceFlags[c.dialog] = 0;
    game->levelNumber = c.level;
    game->lastDialog = -1;
    game->mode = 2;  // a message strip holds it back
    StoryTriggers(*game);
    EXPECT_EQ(game->lastDialog, -1);
    game->mode = 0;
    StoryTriggers(*game);
    EXPECT_EQ(game->lastDialog, c.dialog) << c.level;
    game->lastDialog = -1;
    game->mode = 0;
    StoryTriggers(*game);
    EXPECT_EQ(game->lastDialog, -1);  // once
  }
  // A restart after death keeps them, a new game at start clears them.
  NewGame(*game, 2);
  EXPECT_EQ(game->onceFlags[0], kOnceRestart);
  NewGame(*game, 1);
  EXPECT_EQ(game->onceFlags[0], 0);
}

// ------------------------------------------------------------ the vehicle

TEST_F(SquadTest, VehicleFollowsTheRelativeMouseMotion) {
  Place(1400, 1300);
  const int v = CreateObject(*game, 1400, 1200, 4);
  EnterVehicle(*game);
  WorldObject& o = game->objects[v];
  // Three frames to settle: no motion counts.
  for (int f = 0; f < 3; ++f) VehicleStep(*game, 400 + 10 * f, 300);
  EXPECT_EQ(o.vx, 0);
  VehicleStep(*game, 430, 300);  // 10 since the last frame
  EXPECT_EQ(o.vx, 10 * 6144);
  VehicleStep(*game, 530, 300);  // 100: cut to 35 * 100 / 101
  EXPECT_EQ(o.vx, std::min(10 * 6144 - 10 * 6144 / 32 + 34 * 6144, 0x40000));
  VehicleStep(*game, 700, 300);  // near the edge: the cursor goes back
  EXPECT_EQ(game->vehicleMouseX, kUnknown);
  EXPECT_EQ(game->vehicleSettle, 3);
  EXPECT_LE(o.vx, 0x40000);
}

TEST_F(SquadTest, AboardTheMouseMovesTheVehicleNotTheSquad) {
  for (const bool aboard : {false, true}) {
    ClearMap(*game);
    for (int c = 18; c <= 42; ++c) Put(c, 30);
    for (int i = 0; i < kObjectCount; ++i) game->objectInUse[i] = 0;
    game->inVehicle = 0;
    game->cameraX = game->cameraY = 1000;
    game->lastActor = -1;
    Place(1410, 1483);  // resting on the floor
    CreateObject(*game, 1400, 1200, 4);
    if (aboard) EnterVehicle(*game);
    game->prevMouseX = game->prevMouseY = kUnknown;
    SquadStep(*game, 400, 300);
    SquadStep(*game, 400, 200);  // a hard upward flick
    EXPECT_EQ(game->lastActor, aboard ? 0 : 1) << aboard;
  }
}

TEST_F(SquadTest, AMemberNearTheSeatMarksTheSquadAboard) {
  Place(1400, 1300);
  CreateObject(*game, 1400, 1200, 4);
  EnterVehicle(*game);
  int sx = 0, sy = 0;
  ASSERT_TRUE(VehicleSeat(*game, sx, sy));
  game->actors[0].x = (sx + 100) * kOne;
  game->actors[0].y = sy * kOne;
  VehicleStep(*game, 400, 300);
  EXPECT_NE(game->aboard, 0);
  game->actors[0].x = (sx + 200) * kOne;
  VehicleStep(*game, 400, 300);
  EXPECT_EQ(game->aboard, 0);
}

// ------------------------------------------------------------ drawing

TEST_F(SquadTest, BodiesAreDrawnAroundTheMembersWithoutAllocating) {
  Place(1400, 1300);  // screen (400, 300)
  game->actors[0].dirY = -8 * kOne;
  game->actors[0].dirX = 0;
  DrawSquadParticles(*game);
  DrawSquadBodies(*game);
  auto bright = [](int x, int y) {
    const uint32_t p = gFrameBuffer[y * kFrameWidth + x];
    return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
  };
  EXPECT_GT(bright(400, 300), 300u);
  EXPECT_EQ(bright(400, 380), 0u);
  EXPECT_EQ(bright(480, 300), 0u);
  // Steady state: no frame allocates.
  const long before = gAllocations;
  for (int f = 0; f < 20; ++f) {
    Still();
    DrawSquadParticles(*game);
    DrawSquadBodies(*game);
  }
  EXPECT_EQ(gAllocations, before);
}

TEST_F(SquadTest, ParticlesLiveTwoFramesAndEyesOne) {
  AddSquadParticle(*game, 10, 10, 1);
  AddSquadParticle(*game, 20, 20, 3);
  auto live = [&] {
    int n = 0;
    for (const auto& p : game->squadParticles) n += p.life > 0;
    return n;
  };
  EXPECT_EQ(live(), 2);
  DrawSquadBodies(*game);  // the eye is drawn and gone
  EXPECT_EQ(live(), 1);
  DrawSquadParticles(*game);
  EXPECT_EQ(live(), 1);
  DrawSquadParticles(*game);
  EXPECT_EQ(live(), 0);
  for (int i = 0; i < Game::kSquadParticles + 10; ++i) AddSquadParticle(*game, 5, 5, 2);
  EXPECT_EQ(live(), Game::kSquadParticles);  // the rest is dropped
}

TEST_F(SquadTest, HeavyBallIsOnePictureTurningWithTheSpeed) {
  createBlank(gBank, 256, 20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) setPixel(gBank, 256, x, y, 0xFFFF0000u);
  Place(1400, 1300);
  game->heavyBall = 100;
  game->actors[0].vx = -5 * kOne;
  DrawSquadParticles(*game);
  EXPECT_EQ(game->heavyAngle, 5);
  EXPECT_EQ(gFrameBuffer[300 * kFrameWidth + 400] & 0xFFFFFF, 0xFF0000u);
  int particles = 0;
  for (const auto& p : game->squadParticles) particles += p.life > 0;
  EXPECT_EQ(particles, 0);
}

// ------------------------------------------------------------ the generated map

// The start of a new game on the generated map: the squad falls onto the
// floor and rests there; when it dies it is asked about once, then restarts.
TEST_F(SquadTest, OnTheGeneratedMapTheSquadLandsDiesAndRestarts) {
  const std::filesystem::path runtime = std::filesystem::path(RU_RUNTIME_DIR) / "data";
  if (!std::filesystem::exists(runtime / "level.txt")) GTEST_SKIP() << "no generated data";
  std::filesystem::copy_file(runtime / "level.txt", "data/level.txt",
                             std::filesystem::copy_options::overwrite_existing);
  // The tile properties as the loading stores them.
  Open(gKeyedFile, (runtime / "files2d.txt").string());
  Find(gKeyedFile, 0);
  const int count = gKeyedFile.values[0];
  for (int t = 1; t <= count && t < 100; ++t) {
    Find(gKeyedFile, 19 + t);
    game->tileKinds[t].solid = static_cast<int8_t>(gKeyedFile.values[0]);
    game->tileKinds[t].kind = static_cast<uint8_t>(gKeyedFile.values[4]);
    game->tileKinds[t + 100] = game->tileKinds[t];
  }
  Close(gKeyedFile);
  NewGame(*game, 1);
  game->onceFlags[0] = kOnceRestart;
  game->mode = 0;
  for (int f = 0; f < 200; ++f) SquadStep(*game, 400, 300);
  ASSERT_EQ(game->lastActor, 0);
  const Actor& a = game->actors[0];
  const int column = (a.x >> 16) / 50, row = ((a.y >> 16) + 17) / 50;
  EXPECT_NE(TileSolid(*game, TileAt(*game, column, row)), 0) << column << "," << row;
  EXPECT_NEAR(a.y >> 16, 50 * row - 17, 3);
  EXPECT_LT(std::abs(a.vy), kOne / 2);

  game->protection = 0;
  ASSERT_TRUE(KillActor(*game, 0, false));
  game->onceFlags[3] = 0;
  game->lastDialog = -1;
  for (int f = 0; f < 150; ++f) SquadStep(*game, 400, 300);
  EXPECT_EQ(game->lastDialog, 3);
  game->mode = 0;
  SquadStep(*game, 400, 300);
  EXPECT_EQ(game->lastActor, 0);
  EXPECT_EQ(game->deathTimer, 0);
  EXPECT_EQ(game->levelNumber, 0);
  EXPECT_NEAR(game->actors[0].y >> 16, 19300, 2);
}

}  // namespace
