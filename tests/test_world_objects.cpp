// The world objects: creation of moving objects, hits and bursts, pick-ups,
// guards, the bomb, encounters, creatures jumping, shooting and killing,
// swarms, motion and the dying objects' pieces; and the whole step kept safe
// on any record contents.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <algorithm>
#include <set>

#include "display/display.h"
#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/world_objects.h"
#include "game/world_objects_shared.h"
#include "game/world_draw.h"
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

constexpr int kOne = 65536;

int CountType(const Game& game, int type, int use = 1) {
  int n = 0;
  for (int i = 0; i < kObjectCount; ++i) n += game.objectInUse[i] == use && game.objects[i].type == type;
  return n;
}

class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshScreen(777.0L);
    game = EmptyMapGame();
    for (TileKind& k : game->tileKinds) k = TileKind{};
    game->protection = 0;
    // Pictures whose sizes the rules read.
    for (int slot : {250, 252, 256, 258, 260, 261, 273, 280}) Solid(slot, 50, 50, 0xFF808080u);
    Solid(200, 100, 50, 0xFF808080u);
    Solid(263, 220, 40, 0xFF808080u);
    Solid(224, 100, 50, 0xFF808080u);
  }
  // An object of a type at a screen position, its words clear.
  int Place(int type, int sx, int sy, int index = -1) {
    if (index < 0) {
      for (index = 0; index < kObjectCount && game->objectInUse[index] != 0; ++index) {
      }
    }
    WorldObject& o = game->objects[index];
    o = WorldObject{};
    o.type = type;
    o.x = (sx + game->cameraX) * kOne;
    o.y = (sy + game->cameraY) * kOne;
    o.phase = 5;
    game->objectInUse[index] = 1;
    return index;
  }
  int Member(int sx, int sy) {
    return AddActor(*game, sx + game->cameraX, sy + game->cameraY);
  }
  int Sx(int i) const { return (game->objects[i].x >> 16) - game->cameraX; }
  int Sy(int i) const { return (game->objects[i].y >> 16) - game->cameraY; }
  std::unique_ptr<Game> game;
};

// ------------------------------------------------------------ records

// The knot (type 1) leaves a short blast mark of type 2 near it each frame
// it is drawn: a life of 11 frames, not the default 24.
TEST_F(ObjectsTest, KnotLeavesAShortBlastMarkBesideIt) {
  Place(1, 400, 300);
  DrawObjectsPass(*game);
  int marks = 0;
  for (const Blast& b : game->blasts) {
    if (b.life < 1) continue;
    ++marks;
    EXPECT_EQ(b.life, 11);
    EXPECT_EQ(b.type, 2);
    EXPECT_LE(Abs(b.x - game->cameraX - 400 + 3) + Abs(b.y - game->cameraY - 300 + 3), 14);
  }
  EXPECT_EQ(marks, 1);
}

TEST_F(ObjectsTest, SpawnMovingObjectPlacesByTypeInTheFirstFreeRecord) {
  struct Case { int type, dx, dy, size; };
  const Case cases[] = {{0, 0, 0, 0}, {1, 25, 25, 0}, {3, 50, 50, 50}};
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->objectInUse[0] = 1;
    SpawnMovingObject(*game, 3000, 4000, c.type, 5 * kOne, -7 * kOne);
    ASSERT_EQ(game->objectInUse[1], 1) << c.type;
    const WorldObject& o = game->objects[1];
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.x, (3000 + c.dx) * kOne);
    EXPECT_EQ(o.y, (4000 + c.dy) * kOne);
    EXPECT_EQ(o.vx, 5 * kOne);
    EXPECT_EQ(o.vy, -7 * kOne);
    EXPECT_EQ(o.words[kWordSize], c.size);
    EXPECT_GE(o.phase, 0);
    EXPECT_LE(o.phase, 13);
  }
  // Other types are not made here; a full table takes nothing.
  game = std::make_unique<Game>();
  SpawnMovingObject(*game, 100, 100, 9, 0, 0);
  EXPECT_EQ(game->objectInUse[0], 0);
  for (uint8_t& u : game->objectInUse) u = 1;
  SpawnMovingObject(*game, 100, 100, 0, 0, 0);
  for (int i = 0; i < kObjectCount; ++i) EXPECT_EQ(game->objects[i].type, 0);
}

TEST_F(ObjectsTest, HitObjectStartsTwoHalvesAndARoamerLeavesAPowerUp) {
  const int i = Place(3, 300, 200);
  game->objects[i].words[kWordSize] = 50;
  game->objects[i].vx = 4 * kOne;
  game->objects[i].vy = -2 * kOne;
  HitObject(*game, i);
  EXPECT_EQ(game->objectInUse[i], 2);
  const int32_t* p = game->objects[i].words + kWordPieces;
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(p[5 * k], 1300 - 25);
    EXPECT_EQ(p[5 * k + 1], 1200 - 25);
    EXPECT_GE(p[5 * k + 2], 2);
    EXPECT_LE(p[5 * k + 2], 6);
    EXPECT_GE(p[5 * k + 3], -1);
    EXPECT_EQ(p[5 * k + 4], 0);
  }
  // A hit on a dying record or an index out of range does nothing.
  HitObject(*game, i);
  HitObject(*game, -1);
  HitObject(*game, kObjectCount);
  EXPECT_EQ(game->objectInUse[i], 2);

  // While it roams, a bonus carrier always leaves one of the five power-ups.
  std::set<int> seen;
  for (int n = 0; n < 60; ++n) {
    game = std::make_unique<Game>();
    const int r = Place(15, 300, 200);
    game->objects[r].active = 3;
    HitObject(*game, r);
    ASSERT_EQ(game->objectInUse[r], 1);
    const int type = game->objects[r].type;
    EXPECT_TRUE(type == 10 || type == 14 || type == 11 || type == 16 || type == 19) << type;
    seen.insert(type);
    EXPECT_EQ(Sx(r), 300);
  }
  EXPECT_EQ(seen.size(), 5u);
  // Resting, it falls apart like anything else.
  const int r = Place(15, 300, 200, 5);
  HitObject(*game, r);
  EXPECT_EQ(game->objectInUse[r], 2);
}

TEST_F(ObjectsTest, DyingHalvesTurnApartFallAndAreFreedOnlyOutOfView) {
  const int i = Place(5, 400, 300);
  HitObject(*game, i);
  int32_t* p = game->objects[i].words + kWordPieces;
  const int vx0 = p[2], vy0 = p[3], y0 = p[1], y1 = p[6];
  DyingPass(*game);
  EXPECT_EQ(p[4], 5);
  EXPECT_EQ(p[9], 352);
  EXPECT_EQ(p[1], y0 + vy0 + 1);
  EXPECT_EQ(p[6], y1 + p[8] + 1);
  EXPECT_EQ(p[0], 1400 - 0 + vx0);
  // One half far below the view, the other still in it: kept.
  p[1] = game->cameraY + 2000;
  p[2] = p[3] = p[7] = p[8] = 0;
  DyingPass(*game);
  EXPECT_EQ(game->objectInUse[i], 2);
  p[6] = game->cameraY + 2000;
  DyingPass(*game);
  EXPECT_EQ(game->objectInUse[i], 0);

  // A burst record flies as one piece of its burst picture.
  const int burst = Place(3, 200, 100);
  game->objects[burst].vy = 2 * kOne;
  BurstObject(*game, burst);
  EXPECT_EQ(game->objectInUse[burst], 3);
  EXPECT_EQ(game->objects[burst].words[kWordPieces + 3], 2);
  DyingPass(*game);
  EXPECT_EQ(game->objects[burst].words[kWordPieces + 1], 1100 + 2 + 1);
  EXPECT_EQ(game->objects[burst].words[kWordPieces + 4], 5);

  // A record another step set bursting gets its one piece from the record.
  const int b = Place(0, 100, 100);
  game->objectInUse[b] = 3;
  DyingPass(*game);
  EXPECT_EQ(game->objects[b].words[kWordPiecesSet], 1);
  EXPECT_EQ(game->objects[b].words[kWordPieces + 1], 1100 + 1);
}

// ------------------------------------------------------------ pick-ups

TEST_F(ObjectsTest, PickUpsGiveWhatTheyShould) {
  struct Case {
    int type;
    int dialog;
    void (*prepare)(Game&);
    bool taken;
    bool (*check)(const Game&);
  };
  auto none = [](Game&) {};
  const Case cases[] = {
      {8, 11, none, true, [](const Game& g) { return g.weaponOfKind[3] == 1; }},
      {8, 11, [](Game& g) { g.weaponOwned[1] = -1; }, false, nullptr},
      {8, 11, [](Game& g) { g.onceFlags[11] = 1; }, false, nullptr},
      {10, 27, none, true,
       [](const Game& g) {
         return g.heavyBall == 2300 && g.lastActor == 0 && g.weaponOwned[4] != 0 &&
                g.weaponOfKind[6] == 4;
       }},
      {10, 27, [](Game& g) { g.bouncy = 5; }, false, nullptr},
      {11, 28, none, true, [](const Game& g) { return g.bouncy == 1500; }},
      {11, 28, [](Game& g) { g.heavyBall = 5; }, false, nullptr},
      {13, 29, none, true, [](const Game& g) { return g.weaponOfKind[0] == 5; }},
      {13, 29, [](Game& g) { g.weaponOwned[5] = 1; }, false, nullptr},
      {14, 30, none, true, [](const Game& g) { return g.passThrough == 1400; }},
      {14, 30, [](Game& g) { g.passThrough = 1; }, false, nullptr},
      {16, 31, none, true,
       [](const Game& g) { return g.bombCountdown == 3000 && CountType(g, 17) == 1; }},
      {16, 31, [](Game& g) { g.bombCountdown = 10; }, false, nullptr},
      {19, 35, none, true, [](const Game& g) { return g.floaty == 2000; }},
      {19, 35, [](Game& g) { g.floaty = 1; }, false, nullptr},
      {22, 39, none, true, [](const Game& g) { return g.weaponOfKind[2] == 0; }},
      {22, 39, [](Game& g) { g.weaponOwned[0] = 1; }, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    for (int32_t& w : game->weaponOfKind) w = 19;
    const int i = Place(c.type, 300, 300);
    Member(320, 320);
    Member(600, 100);
    c.prepare(*game);
    PickUpPass(*game);
    const bool taken = game->objectInUse[i] == 0 || game->objects[i].type != c.type;
    EXPECT_EQ(taken, c.taken);
    if (c.taken) {
      EXPECT_EQ(game->lastDialog, c.dialog);
      EXPECT_NE(game->onceFlags[c.dialog], 0);
      EXPECT_TRUE(c.check(*game));
    } else {
      EXPECT_EQ(game->lastDialog, -1);
    }
  }
}

TEST_F(ObjectsTest, PickUpRectanglesAndOnePickUpPerFrame) {
  // Grown power-ups are taken 10 pixels off their picture, weapons are not.
  struct Case { int type, ax, ay; bool taken; };
  const Case cases[] = {
      {14, 295, 295, true}, {14, 290, 300, true}, {14, 289, 300, false}, {14, 359, 300, true},
      {14, 360, 300, false},
      {13, 295, 300, false}, {13, 300, 300, true}, {13, 349, 349, true}, {13, 350, 300, false},
      {16, 291, 300, true}, {16, 359, 359, true}, {16, 360, 300, false},
  };
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    const int i = Place(c.type, 300, 300);
    Member(c.ax, c.ay);
    PickUpPass(*game);
    // (The bomb a type 16 gives takes the record it leaves.)
    const bool taken = game->objectInUse[i] == 0 || game->objects[i].type != c.type;
    EXPECT_EQ(taken, c.taken) << c.type << " at " << c.ax << "," << c.ay;
  }
  // Two touched in one frame: the first record is taken now, the other next.
  game = std::make_unique<Game>();
  game->cameraX = game->cameraY = 1000;
  const int a = Place(14, 300, 300);
  const int b = Place(19, 310, 310);
  Member(320, 320);
  PickUpPass(*game);
  EXPECT_EQ(game->objectInUse[a], 0);
  EXPECT_EQ(game->objectInUse[b], 1);
  PickUpPass(*game);
  EXPECT_EQ(game->objectInUse[b], 0);
}

// ------------------------------------------------------------ guards, bomb

TEST_F(ObjectsTest, GuardSpotsAheadAndCallsSixFlyersOnce) {
  struct Case { int dir, ax, ay; bool spots; };
  const Case cases[] = {
      {1, 500, 300, true},  {1, 300, 300, false}, {1, 680, 300, false}, {1, 500, 390, false},
      {1, 500, 211, true},  {-1, 200, 300, true}, {-1, 500, 300, false}, {-1, 121, 300, true},
  };
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    const int g = Place(9, 400, 300);
    game->objects[g].dir = c.dir;
    game->objects[g].homeX = 1400;
    Member(c.ax + 3 * c.dir, c.ay);  // the guard steps 3 pixels first
    GuardsPass(*game);
    EXPECT_EQ(game->objects[g].alarm, c.spots ? 1 : 0) << c.dir << " " << c.ax << "," << c.ay;
  }
  // A running alarm counts on, the flyers come at 24, then it charges back.
  game = std::make_unique<Game>();
  game->cameraX = game->cameraY = 1000;
  const int g = Place(9, 400, 300);
  game->objects[g].dir = 1;
  game->objects[g].homeX = 1400;
  game->objects[g].alarm = 1;
  Member(450, 300);
  for (int frame = 2; frame <= 30; ++frame) {
    GuardsPass(*game);
    EXPECT_EQ(CountType(*game, 3), frame < 24 ? 0 : 6) << frame;
  }
  EXPECT_EQ(game->objects[g].alarm, 25);
  const int x = Sx(g);
  GuardsPass(*game);
  EXPECT_EQ(Sx(g), x - 10);
  // The flyers start at the sides of the view, flying up and inward.
  int left = 0;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game->objectInUse[i] != 1 || game->objects[i].type != 3) continue;
    left += Sx(i) < 0;
    EXPECT_EQ(game->objects[i].vx, Sx(i) < 0 ? 100 * kOne : -100 * kOne);
    EXPECT_EQ(game->objects[i].vy, -100 * kOne);
  }
  EXPECT_EQ(left, 3);
}

TEST_F(ObjectsTest, BombClearsSmallThingsAndWearsDownBigCreatures) {
  const int bomb = Place(17, 400, 300);
  game->objects[bomb].retarget = 50;
  const int small = Place(2, 485, 292);
  const int big = Place(18, 480, 292);
  game->objects[big].health = 950;
  const int pickUp = Place(14, 485, 292);
  const int far = Place(0, 200, 300);
  BombPass(*game);
  EXPECT_EQ(game->objects[bomb].spin, 10);
  EXPECT_EQ(game->objectInUse[small], 2);
  EXPECT_EQ(game->objectInUse[big], 1);
  EXPECT_EQ(game->objects[big].health, 935);
  EXPECT_EQ(game->objectInUse[pickUp], 1);
  EXPECT_EQ(game->objectInUse[far], 1);
  // Frame after frame it loses 15 until it falls apart with its dialog.
  game->objects[big].health = 20;
  game->objects[bomb].spin = 0;
  BombPass(*game);
  game->objects[bomb].spin = 0;
  BombPass(*game);
  EXPECT_EQ(game->objectInUse[big], 2);
  EXPECT_EQ(game->objects[big].type, kDeadLordType);
  EXPECT_EQ(game->lastDialog, 33);
  EXPECT_GE(game->hintCounter, 1000);
}

TEST_F(ObjectsTest, BombTurnsFastestPointingDownAndDriftsToTheMiddle) {
  const int b = Place(17, 100, 100);
  struct Case { int spin, next; };
  // s = 5 + a / 18 with a = spin - 90 (wrapped), mirrored above 180.
  const Case cases[] = {{90, 95}, {270, 285}, {0, 10}, {180, 190}, {355, 0}};
  for (const Case& c : cases) {
    game->objects[b].spin = c.spin;
    game->objects[b].retarget = 5;
    BombPass(*game);
    EXPECT_EQ(game->objects[b].spin, c.next) << c.spin;
  }
  game->objects[b].retarget = 0;
  BombPass(*game);
  EXPECT_GT(game->objects[b].vx, 0);
  EXPECT_GT(game->objects[b].vy, 0);
  EXPECT_GE(game->objects[b].retarget, 90);
  EXPECT_LE(game->objects[b].retarget, 110);
}

// ------------------------------------------------------------ encounters

TEST_F(ObjectsTest, DiscoveriesMeetingsAndStoryDialogs) {
  struct Case { int type, active, entry; };
  const Case cases[] = {{0, 0, 0},  {1, 0, 1},   {9, 0, 2},  {5, 0, 3},   {3, 0, 4},
                        {4, 0, 5},  {18, 0, 9},  {2, 0, 10}, {15, 5, 11}, {21, 0, 12},
                        {26, 0, 14}, {15, 0, -1}};
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    const int i = Place(c.type, 400, 300);
    game->objects[i].active = c.active;
    DiscoveriesPass(*game);
    for (int e = 0; e < kDiscoveredCount; ++e) EXPECT_EQ(game->discovered[e] != 0, e == c.entry);
    // Outside the window nothing is found.
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    Place(c.type, 100, 300);
    DiscoveriesPass(*game);
    for (int e = 0; e < kDiscoveredCount; ++e) EXPECT_EQ(game->discovered[e], 0);
  }

  // A figure met once opens its dialog once; the entry is found each time.
  Place(24, 400, 300);
  Member(450, 320);
  MeetingPass(*game);
  EXPECT_EQ(game->lastDialog, 41);
  EXPECT_EQ(game->discovered[45], 1);
  game->lastDialog = -1;
  MeetingPass(*game);
  EXPECT_EQ(game->lastDialog, -1);

  // Story dialogs wait for play mode and come once for the whole run.
  game = std::make_unique<Game>();
  game->cameraX = game->cameraY = 1000;
  Place(18, 400, 300);
  game->mode = 2;
  StoryPass(*game);
  EXPECT_EQ(game->lastDialog, -1);
  game->mode = 0;
  StoryPass(*game);
  EXPECT_EQ(game->lastDialog, 32);
  EXPECT_EQ(game->onceFlags[32], 3);
  game->lateFlag = -1;
  StoryPass(*game);
  EXPECT_EQ(game->lastDialog, 49);
  game->lastDialog = -1;
  StoryPass(*game);
  EXPECT_EQ(game->lastDialog, -1);
  // The lantern's dialog only while few objects are in view.
  const int lantern = Place(4, 300, 300);
  game->visibleObjects = 3;
  StoryPass(*game);
  EXPECT_EQ(game->lastDialog, -1);
  CountVisiblePass(*game);
  EXPECT_EQ(game->visibleObjects, 2);
  StoryPass(*game);
  EXPECT_EQ(game->lastDialog, 6);
  (void)lantern;
}

TEST_F(ObjectsTest, FinalCountdownOpensTheLastDialog) {
  const int i = Place(28, 5000, 5000);  // anywhere
  game->objects[i].countdown = 2;
  FinalCountdownPass(*game);
  EXPECT_EQ(game->lastDialog, -1);
  FinalCountdownPass(*game);
  EXPECT_EQ(game->lastDialog, 50);
}

// ------------------------------------------------------------ creatures

TEST_F(ObjectsTest, CreaturesLandOnSolidTilesAndOnlyThenJump) {
  game->tileKinds[9].solid = 1;
  // A tile whose top edge is at screen y 350; the hopper's feet 23 below it.
  const int c = (1000 + 400) / 50, r = (1000 + 350) / 50;
  game->tiles[MapIndex(c, r)] = 9;
  const int hopper = Place(2, 410, 350 - 23 - 5);
  game->objects[hopper].vy = 3 * kOne;
  const int flyer = Place(2, 410, 150);
  game->objects[flyer].vy = 3 * kOne;
  Member(500, 300);
  LandingPass(*game);
  EXPECT_EQ(game->objects[hopper].vx, 0);
  EXPECT_EQ(game->objects[hopper].vy, 0);
  EXPECT_EQ(game->objects[flyer].vy, 3 * kOne);
  JumpingPass(*game);
  // Away from the member on its right, speed 8.
  EXPECT_EQ(game->objects[hopper].vx, -8 * kOne);
  EXPECT_EQ(game->objects[hopper].vy, -8 * kOne);
  EXPECT_EQ(game->objects[flyer].vx, 0);

  // Far from the squad it jumps toward the last member; with everybody far
  // above it makes a high jump.
  struct Case { int type, ax, ay, vx, vy; };
  const Case cases[] = {
      {18, 1000, 300, 13, -13}, {26, -300, 300, -10, -10}, {2, 500, -200, 8, -60},
  };
  for (const Case& k : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    const int i = Place(k.type, 400, 300);
    Member(k.ax, k.ay);
    JumpingPass(*game);
    EXPECT_EQ(game->objects[i].vx, k.vx * kOne) << k.type;
    EXPECT_EQ(game->objects[i].vy, k.vy * kOne) << k.type;
  }
}

TEST_F(ObjectsTest, CreaturesShootAtTheNearestMember) {
  // Aimed shots: v = (dx, dy) * 6.0 / (|dx| + |dy| + 1), two thirds of it for
  // the hopper's spore, three times it for the lord's rock.
  const int32_t v = static_cast<int32_t>(int64_t{100} * 6 * kOne / 101);
  struct Case { int type, owner; int32_t vx; };
  const Case cases[] = {{2, 1, 2 * v / 3}, {18, 2, 3 * v}};
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    const int i = Place(c.type, 400, 300);
    Member(700, 300);
    Member(500, 300);  // the nearest
    int aimed = 0, stray = 0;
    for (int frame = 0; frame < 3000 && aimed == 0; ++frame) {
      ShootingPass(*game);
      for (Game::Projectile& p : game->projectiles) {
        if (p.active == 0) continue;
        EXPECT_EQ(p.owner, c.owner) << c.type;
        EXPECT_EQ(p.x, game->objects[i].x);
        EXPECT_EQ(p.y, game->objects[i].y);
        if (p.vx == c.vx && p.vy == 0) {
          ++aimed;
        } else {
          // Only the lord throws stray rocks, up to 18 pixels per frame.
          EXPECT_EQ(c.type, 18);
          EXPECT_LE(p.vx < 0 ? -p.vx : p.vx, 18 * kOne);
          EXPECT_LE(p.vy < 0 ? -p.vy : p.vy, 18 * kOne);
          ++stray;
        }
        p.active = 0;
      }
    }
    EXPECT_EQ(aimed, 1) << c.type;
    if (c.type == 2) {
      EXPECT_EQ(stray, 0);
    }
  }
  // Out of the view's window nobody shoots.
  game = std::make_unique<Game>();
  game->cameraX = game->cameraY = 1000;
  Place(18, 820, 300);
  Member(700, 300);
  for (int frame = 0; frame < 500; ++frame) ShootingPass(*game);
  for (const Game::Projectile& p : game->projectiles) EXPECT_EQ(p.active, 0);
}

TEST_F(ObjectsTest, LethalObjectsKillTheSquad) {
  struct Case { int type, reach; bool onlyFirst; };
  const Case cases[] = {{3, 130, false}, {1, 80, true}};
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    Place(c.type, 400, 300);
    Member(400 + c.reach - 1, 300);
    Member(400, 300 - c.reach + 2);
    Member(400 + c.reach, 300);  // just out of reach
    if (c.type == 3) CreatureRulesPass(*game);
    else KnotPass(*game);
    EXPECT_EQ(game->lastActor, c.onlyFirst ? 1 : 0) << c.type;
    // The survivor is the one out of reach.
    if (!c.onlyFirst) {
      EXPECT_EQ((game->actors[0].x >> 16) - game->cameraX, 400 + c.reach);
    }
  }
  // Protection after a power-up saves them.
  game = std::make_unique<Game>();
  game->cameraX = game->cameraY = 1000;
  game->protection = 20;
  Place(3, 400, 300);
  Member(400, 300);
  CreatureRulesPass(*game);
  EXPECT_EQ(game->lastActor, 0);
}

TEST_F(ObjectsTest, KnotPullsTheSquadsGlowDots) {
  // A dot's middle is 6 pixels off its corner; with d = |dx| + |dy| + 1 from
  // there to the knot, the pull is (120 - d) * dx / d / 4, held on the screen.
  struct Case { int knotX, x, y, wantX, wantY; };
  const Case cases[] = {
      {400, 344, 294, 360, 294},  // d 51: 69 * 50 / 51 / 4 = 16
      {400, 394, 194, 394, 198},  // d 101: 19 * 100 / 101 / 4 = 4
      {400, 600, 294, 600, 294},  // too far
      {-5, 10, 294, 1, 294},      // pulled off the screen's edge: held at 1
  };
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    Place(1, c.knotX, 300);
    game->squadParticles[0] = {static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 1, 2};
    game->squadParticles[1] = {static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 1, 0};
    ScatterParticlesPass(*game);
    EXPECT_EQ(game->squadParticles[0].x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(game->squadParticles[0].y, c.wantY) << c.x << "," << c.y;
    EXPECT_EQ(game->squadParticles[1].x, c.x);  // a free entry stays
  }
}

TEST_F(ObjectsTest, StoneMotherAndHollowTreeBlowTheSquadAwayAndSpawn) {
  for (int type : {26, 21}) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    const int creature = Place(type, 400, 300);
    Member(450, 300);   // d = 51: blown right, 13 * 50 / 51 pixels give or take 8
    Member(400, 500);   // out of reach
    CreatureRulesPass(*game);
    const int push = static_cast<int>(int64_t{13} * kOne * 50 / 51);
    EXPECT_GE(game->actors[0].vx, push - 8 * kOne) << type;
    EXPECT_LE(game->actors[0].vx, push + 8 * kOne) << type;
    EXPECT_EQ(game->actors[1].vx, 0);
    // Now and then: the mother drops a stone, the tree spits a knot at the
    // nearest member.
    const int made = type == 26 ? 27 : 1;
    int frames = 0;
    while (CountType(*game, made) == 0 && ++frames < 3000) CreatureRulesPass(*game);
    ASSERT_EQ(CountType(*game, made), 1) << type;
    for (int i = 0; i < kObjectCount; ++i) {
      if (i == creature || game->objectInUse[i] != 1 || game->objects[i].type != made) continue;
      if (type == 26) {
        EXPECT_EQ(game->objects[i].active, kStoneFallFrames);
      } else {
        EXPECT_GT(game->objects[i].vx, 0);  // toward the member at the right
        // Once out of the view's margin the spat knot is gone.
        game->objects[i].x = (game->cameraX + 901) * kOne;
        CreatureRulesPass(*game);
        EXPECT_EQ(game->objectInUse[i], 0);
      }
    }
  }
}

TEST_F(ObjectsTest, ShepherdHoversBetween200And300FromTheLeader) {
  struct Case { int dx; int sign; };
  const Case cases[] = {{150, 1}, {250, 0}, {350, -1}};
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    Member(100, 300);
    const int i = Place(5, 100 + c.dx, 300);
    CreatureRulesPass(*game);
    const int vx = game->objects[i].vx;
    EXPECT_EQ(vx > 0 ? 1 : (vx < 0 ? -1 : 0), c.sign) << c.dx;
    if (c.sign != 0) {
      EXPECT_EQ(vx, c.sign * static_cast<int>(int64_t{c.dx} * kOne / (c.dx + 1)));
    }
  }
}

TEST_F(ObjectsTest, SixClingingSwarmersMergeIntoAKnot) {
  for (int count : {6, 5}) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    Member(400, 300);
    // On the ring 80 pixels around the member, where they are not pulled.
    const int ring[6][2] = {{480, 300}, {320, 300}, {400, 380}, {400, 220}, {448, 364}, {352, 236}};
    for (int k = 0; k < count; ++k) Place(0, ring[k][0], ring[k][1]);
    for (int frame = 1; frame <= 64; ++frame) {
      SwarmersPass(*game);
      SwarmPass(*game);
      ASSERT_EQ(CountType(*game, 0), count);
    }
    if (count == 6) {
      EXPECT_EQ(game->swarmCharge, 64);
      SwarmersPass(*game);
      SwarmPass(*game);
      EXPECT_EQ(CountType(*game, 0), 0);
      EXPECT_EQ(CountType(*game, 1), 1);
      EXPECT_EQ(game->swarmCharge, 0);
      // At their average (400, 300); a knot sits 25 pixels off its corner.
      for (int i = 0; i < kObjectCount; ++i) {
        if (game->objectInUse[i] == 1 && game->objects[i].type == 1) {
          EXPECT_EQ(Sx(i), 400 + 25);
          EXPECT_EQ(Sy(i), 300 + 25);
        }
      }
    } else {
      EXPECT_EQ(game->swarmCharge, 0);
      game->swarmCharge = 10;
      SwarmersPass(*game);
      SwarmPass(*game);
      EXPECT_EQ(game->swarmCharge, 7);
    }
  }
}

TEST_F(ObjectsTest, MotionLimitsSpeedAndAppliesEachTypesForces) {
  struct Case { int type, vx, vy, wantVx, wantVy; };
  const Case cases[] = {
      {0, 16 * kOne, 8 * kOne, 12 * kOne * 7 / 8, 7 * kOne},  // limit 8, then friction /8
      {1, 513 * 4, 0, 513 * 4 - 4, 0},
      {2, 0, kOne, 0, kOne + kOne / 2},
      {3, 0, 0, 0, 2 * kOne},
      {5, 32 * 100, 0, 32 * 100 - 100, 0},
      {18, 14 * kOne, 0, 14 * kOne * 3 / 4, kOne},
      {26, 13 * kOne, 0, 13 * kOne, 2 * kOne},
      {27, 0, 19 * kOne, 0, 19 * kOne * 3 / 4},
      {-7, -20 * kOne, 0, -15 * kOne, 0},
  };
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    game->visibleObjects = 10;
    const int i = Place(c.type, 400, 300);
    game->objects[i].vx = c.vx;
    game->objects[i].vy = c.vy;
    MotionPass(*game);
    EXPECT_EQ(game->objects[i].vx, c.wantVx) << c.type;
    EXPECT_EQ(game->objects[i].vy, c.wantVy) << c.type;
  }
  // Out of its window an object stands still, but a bomb always moves.
  const int far = Place(3, 2000, 300);
  const int bomb = Place(17, 2000, 300);
  game->objects[far].vx = game->objects[bomb].vx = kOne;
  MotionPass(*game);
  EXPECT_EQ(Sx(far), 2000);
  EXPECT_EQ(Sx(bomb), 2001);
}

TEST_F(ObjectsTest, DrivenLanternHangsOnItsTetherIsPulledAndCutsWithItsFront) {
  // 300 pixels right of its target point: pulled back to the 150-pixel
  // circle by a quarter per pixel after gravity and a 256th of friction (a
  // sixteenth with the squad aboard, and then without either).
  struct Case { int inVehicle; int32_t vx, vy; };
  const Case cases[] = {{0, -150 * kOne / 4, kOne / 16 - kOne / 16 / 256},
                        {-1, -150 * kOne / 16, 0}};
  for (const Case& c : cases) {
    game = std::make_unique<Game>();
    game->cameraX = game->cameraY = 1000;
    game->inVehicle = c.inVehicle;
    const int i = Place(4, 400, 300);
    WorldObject& o = game->objects[i];
    o.driven = 1;
    o.targetX = 1400 - 25 - 300;
    o.targetY = 1300 - 25;
    MotionPass(*game);
    EXPECT_EQ(o.vx, c.vx) << c.inVehicle;
    EXPECT_EQ(o.vy, c.vy) << c.inVehicle;
  }
  // Inside the circle only gravity acts; undriven it just falls.
  game = std::make_unique<Game>();
  game->cameraX = game->cameraY = 1000;
  const int i = Place(4, 400, 300);
  game->objects[i].targetX = 1400 - 25 - 100;
  game->objects[i].targetY = 1300 - 25;
  game->objects[i].driven = 1;
  MotionPass(*game);
  EXPECT_EQ(game->objects[i].vx, 0);

  // Members near a driven lantern pull it toward them.
  game->objects[i].vx = game->objects[i].vy = 0;
  Member(500, 300);
  VehiclePass(*game);
  EXPECT_EQ(game->objects[i].vx, (100 * 100 / 101) * kOne / 2000);
  EXPECT_EQ(game->objects[i].vy, 0);

  // Its front kills a member within 80 pixels of it; one farther is spared.
  int32_t corners[4][2];
  objects::LanternCorners(*game, game->objects[i], 400, 300, corners);
  int fx = 0, fy = 0;
  objects::LanternFront(corners, fx, fy);
  game->lastActor = -1;
  Member(fx + 79, fy);
  Member(fx, fy + 81);
  VehiclePass(*game);
  ASSERT_EQ(game->lastActor, 0);
  EXPECT_EQ((game->actors[0].y >> 16) - game->cameraY, fy + 81);

  // Its tether hangs from its top to the target point on a rope of its own:
  // the harpoon's rope, held by the squad, is left where it is.
  for (auto& p : game->rope) p[0] = p[1] = 1400 * 256;
  DrawObjectsPass(*game);
  for (const auto& p : game->rope) ASSERT_EQ(p[0], 1400 * 256);
  EXPECT_EQ(game->lanternRope[79][0], game->objects[i].targetX * 256);
  EXPECT_EQ(game->lanternRope[79][1], game->objects[i].targetY * 256);
}

TEST_F(ObjectsTest, RoamerSweepsThroughTheViewAndStonesWake) {
  const int r = Place(15, -300, 300);
  for (int frame = 0; frame < 2000 && game->objects[r].active <= 0; ++frame) RoamersPass(*game);
  ASSERT_EQ(game->objects[r].active, 65);
  EXPECT_GT(game->objects[r].stepX, 0);
  const int x = Sx(r);
  RoamersPass(*game);
  EXPECT_EQ(game->objects[r].active, 64);
  EXPECT_GT(Sx(r), x);

  const int s = Place(27, 400, 300);
  game->objects[s].active = 2;
  FallingStonesPass(*game);
  FallingStonesPass(*game);
  EXPECT_EQ(game->objects[s].vy, 2 * 0x6000);
  EXPECT_EQ(game->objects[s].type, 27);
  FallingStonesPass(*game);
  EXPECT_EQ(game->objects[s].type, 3);
}

// A stone the mother drops falls faster than a creature's landing band is
// high; it must come to rest on the first floor below it, near or far, and
// wake there as a leaper standing on it. Out of the near view its countdown
// stops, but a stone still in flight lands all the same.
TEST_F(ObjectsTest, FallingStonesLandOnTheFloorBelowThem) {
  game->tileKinds[9].solid = 1;
  struct Case { int sx, floorY, vy; bool wakes; };
  const Case cases[] = {
      {400, 150, 0, true},        // just below the drop
      {400, 250, 0, true},
      {400, 400, 0, true},        // reached at 14 pixels a frame
      {410, 550, 17, true},       // thrown down fast
      {900, 450, 12, false},      // beyond the near view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << " over " << c.floorY);
    SetUp();
    game->tileKinds[9].solid = 1;
    for (int col = 0; col < 60; ++col) game->tiles[MapIndex(col, (1000 + c.floorY) / 50)] = 9;
    const int s = DropStone(*game, 1000 + c.sx, 1100);
    ASSERT_GE(s, 0);
    game->objects[s].vy = c.vy * kOne;
    for (int frame = 0; frame < 3 * kStoneFallFrames; ++frame) {
      FallingStonesPass(*game);
      LandingPass(*game);
      MotionPass(*game);
    }
    EXPECT_EQ(game->objects[s].type, c.wakes ? 3 : 27);
    EXPECT_EQ(game->objectInUse[s], 1);
    EXPECT_EQ(Sy(s) + 40, c.floorY - 1);  // standing on the floor's top
  }
}

TEST_F(ObjectsTest, WallsAndMarkedTilesPushCreatures) {
  // A wall column at screen x 300: objects overlapping it go to its sides.
  for (int r = 20; r < 30; ++r) game->tiles[MapIndex((1000 + 300) / 50, r)] = 220;
  const int left = Place(2, 310, 300);
  const int right = Place(2, 340, 300);
  const int clear = Place(2, 380, 300);
  WallsPass(*game);
  EXPECT_EQ(Sx(left), 274);
  EXPECT_EQ(Sx(right), 376);
  EXPECT_EQ(Sx(clear), 380);

  // A marked cell at (500, 300) throws a big creature up and aside.
  game->attributes[MapIndex(1500 / 50, 1300 / 50)] = 1;
  const int a = Place(18, 560, 310);
  const int b = Place(26, 480, 310);
  const int c = Place(18, 510, 380);
  MarkedTilesPass(*game);
  EXPECT_EQ(game->objects[a].vx, 16 * kOne);
  EXPECT_EQ(game->objects[a].vy, -16 * kOne);
  EXPECT_EQ(game->objects[b].vx, -16 * kOne);
  EXPECT_EQ(game->objects[c].vy, 16 * kOne);
}

// ------------------------------------------------------------ the whole step

TEST_F(ObjectsTest, TheStepSurvivesAnyRecordContentsAndAllocatesNothing) {
  Member(400, 300);
  Member(200, 100);
  // Every type (and some that are none) at random places and speeds, with
  // random words, some records already dying.
  Seed(gRandom, 4242.0L);
  for (int i = 0; i < kObjectCount; ++i) {
    WorldObject& o = game->objects[i];
    int32_t* w = reinterpret_cast<int32_t*>(&o);
    for (int k = 0; k < 64; ++k) w[k] = Range(gRandom, -2000000000, 2000000000);
    o.type = Range(gRandom, -3, 31);
    if (i % 50 == 0) o.type = i % 100 == 0 ? kDeadLordType : kDeadMotherType;
    o.x = (game->cameraX + Range(gRandom, -1500, 2300)) * kOne;
    o.y = (game->cameraY + Range(gRandom, -1500, 2100)) * kOne;
    if (i % 7 == 0) o.x = Range(gRandom, -2000000000, 2000000000);
    game->objectInUse[i] = static_cast<uint8_t>(Range(gRandom, 0, 4));
  }
  game->swarmCharge = 63;
  for (int frame = 0; frame < 3; ++frame) WorldObjectsStep(*game);
  const long before = gAllocations;
  for (int frame = 0; frame < 20; ++frame) WorldObjectsStep(*game);
  EXPECT_EQ(gAllocations, before);
  EXPECT_GE(game->lastActor, -1);
  EXPECT_LT(game->lastActor, kActorCount);
}

// ------------------------------------------------------------ the generated data

// On the generated data set: each object type the map places (and the ones
// the game makes) is drawn where it stands. A frame per type is written to
// the scratch folder ("objects_type_T.bmp") for a person to look at.
TEST(ObjectsOnGeneratedData, EveryTypeIsDrawnWhereItStands) {
  if (!HaveGeneratedLevel()) GTEST_SKIP() << "no generated data set";
  auto game = GeneratedGame();
  // Records the map made; those after them are the test's own.
  int mapMade = -1;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game->objectInUse[i] == 1) mapMade = i;
  }
  // The game makes these itself; put one of each beside the marker-made ones.
  const int made[] = {0, 1, 3, 17};
  for (int type : made) CreateObject(*game, 5000, 100 + 400 * type, type);

  static uint32_t before[kFramePixelCount];
  std::set<int> drawn;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game->objectInUse[i] != 1) continue;
    const int type = game->objects[i].type;
    // Drawn elsewhere or not at all.
    if (type == 6 || type == 7 || type == 20 || type == 12 || type == 28 || type == 15 ||
        type == 27 || drawn.count(type) != 0) {
      continue;
    }
    drawn.insert(type);
    SCOPED_TRACE(type);
    game->cameraX = (game->objects[i].x >> 16) - 400;
    game->cameraY = (game->objects[i].y >> 16) - 300;
    game->lastActor = -1;
    game->mode = 0;
    DrawWorld(*game);
    std::copy(gFrameBuffer, gFrameBuffer + kFramePixelCount, before);
    WorldObjectsStep(*game);
    int changed = 0;
    for (int y = 200; y < 400; ++y)
      for (int x = 300; x < 500; ++x)
        changed += (gFrameBuffer[y * kFrameWidth + x] & 0xFFFFFFu) !=
                   (before[y * kFrameWidth + x] & 0xFFFFFFu);
    EXPECT_GT(changed, 150) << "type " << type << " left the frame as it was";
    grabScreen(gBank, 17, 0, 0);
    char name[40];
    std::snprintf(name, sizeof name, "objects_type_%d.bmp", type);
    ktWritePic(gBank, name, 17);

    // Hit, it falls apart in two halves of its own pictures.
    if (!((type >= 0 && type <= 5) || type == 9 || type == 21)) continue;
    HitObject(*game, i);
    for (int frame = 0; frame < 4; ++frame) {
      DrawWorld(*game);
      std::copy(gFrameBuffer, gFrameBuffer + kFramePixelCount, before);
      WorldObjectsStep(*game);
    }
    EXPECT_EQ(game->objectInUse[i], 2);
    changed = 0;
    for (int p = 0; p < kFramePixelCount; ++p) changed += (gFrameBuffer[p] & 0xFFFFFFu) != (before[p] & 0xFFFFFFu);
    EXPECT_GT(changed, 150) << "type " << type << " falling apart drew nothing";
    grabScreen(gBank, 17, 0, 0);
    std::snprintf(name, sizeof name, "objects_hit_%d.bmp", type);
    ktWritePic(gBank, name, 17);
  }
  for (int type : {0, 1, 2, 3, 4, 5, 9, 17, 18, 21, 26}) {
    EXPECT_EQ(drawn.count(type), 1u) << "no type " << type << " in the generated world";
  }

  // Every creature that stands on ground starts on it: with nobody near, a
  // second of frames leaves each where the map put it (the stone mother
  // settles by two pixels).
  for (int i = 0; i <= mapMade; ++i) {
    if (game->objectInUse[i] != 1) continue;
    const int type = game->objects[i].type;
    if (type != 2 && type != 3 && type != 18 && type != 26) continue;
    game->cameraX = (game->objects[i].x >> 16) - 400;
    game->cameraY = (game->objects[i].y >> 16) - 300;
    const int y0 = game->objects[i].y >> 16;
    for (int frame = 0; frame < 35; ++frame) WorldObjectsStep(*game);
    EXPECT_EQ(game->objectInUse[i], 1);
    EXPECT_NEAR(game->objects[i].y >> 16, y0, 4) << "type " << type << " record " << i;
  }
}

}  // namespace
