// The harpoon: arming, firing, flight, catching a tile, the pull, letting go,
// reeling in, and the rope that follows both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/harpoon.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "support/pictures.h"

namespace {

constexpr int32_t kOne = 65536;
constexpr uint32_t kHookColour = 0xFF00FF00u;

int CountColour(uint32_t colour) {
  int n = 0;
  for (int i = 0; i < kFramePixelCount; ++i) n += gFrameBuffer[i] == colour;
  return n;
}

// One leader at a world position, carrying the harpoon; an opaque 10 x 10
// hook picture; tile 9 solid, tile 8 not; the camera at (1000, 1000).
class HarpoonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateFrameBuffer();
    initPictureBank(gBank);
    clearScreen(0);
    createBlank(gBank, 257, 10, 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) setPixel(gBank, 257, x, y, kHookColour);
    game = std::make_unique<Game>();
    game->tileKinds[9].solid = 1;
    game->tileKinds[8].solid = 0;
    game->cameraX = 1000;
    game->cameraY = 1000;
    game->lastActor = -1;
    AddActor(*game, 1400, 1300);
    for (int32_t& w : game->weaponOfKind) w = 4;
    ResetRope(*game, 1400, 1300);
  }
  void Put(int c, int r, int t) { game->tiles[MapIndex(c, r)] = static_cast<uint8_t>(t); }
  Actor& Leader() { return game->actors[0]; }
  // The hook in flight at a whole world position, standing still.
  void Flying(int x, int y) {
    game->hookState = 1;
    game->hookX = x * kOne;
    game->hookY = y * kOne;
    game->hookVX = game->hookVY = 0;
  }
  std::unique_ptr<Game> game;
};

TEST_F(HarpoonTest, OnlyASquadCarryingTheHarpoonUsesIt) {
  struct Case {
    int kind;           // of the one squad member
    int weaponOfKind0;  // kind 0's weapon
    int weaponOfKind;   // the member's kind's weapon
    bool armed;
  };
  const Case cases[] = {
      {0, 4, 4, true},
      {3, 0, 4, true},
      {3, 4, 0, false},  // kind 0 carries it, but nobody of kind 0 is there
      {9, 4, 0, true},   // a kind above 6 reads kind 0
      {9, 0, 4, false},
      {0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Leader().kind = c.kind;
    for (int32_t& w : game->weaponOfKind) w = 0;
    game->weaponOfKind[0] = c.weaponOfKind0;
    if (c.kind >= 0 && c.kind <= 6) game->weaponOfKind[c.kind] = c.weaponOfKind;
    HarpoonStep(*game, 1);
    EXPECT_EQ(game->hookState, c.armed ? 1 : 0) << c.kind << " " << c.weaponOfKind0;
    EXPECT_EQ(CountColour(kHookColour) > 0, c.armed) << "drawn, kind " << c.kind;
  }
  // No squad at all: nothing, and no leader is read.
  SetUp();
  game->lastActor = -1;
  HarpoonStep(*game, 1);
  EXPECT_EQ(game->hookState, 0);
  EXPECT_EQ(CountColour(kHookColour), 0);
}

TEST_F(HarpoonTest, IdleHookHangsOverTheLeaderAndAClickFiresIt) {
  HarpoonStep(*game, 0);
  // Leader on screen at (400, 300): the 10 x 10 hook centred 20 pixels above.
  EXPECT_EQ(Frame(395, 275), kHookColour);
  EXPECT_EQ(Frame(404, 284), kHookColour);
  EXPECT_NE(Frame(404, 285), kHookColour);
  EXPECT_EQ(game->hookState, 0);

  game->rope[40][0] = 5;  // a rope left anywhere is gathered at the leader
  HarpoonStep(*game, 1);
  EXPECT_EQ(game->hookState, 1);
  EXPECT_EQ(game->hookX, 1400 * kOne);
  EXPECT_EQ(game->hookY, 1280 * kOne);
  EXPECT_EQ(game->hookVX, 0);
  EXPECT_EQ(game->hookVY, -10 * kOne);
  for (const auto& p : game->rope) {
    EXPECT_EQ(p[0], 1400 * 256);
    EXPECT_EQ(p[1], 1300 * 256);
  }
  // It flies from the next frame on, ten pixels a frame; clicks in flight do
  // nothing.
  HarpoonStep(*game, 1);
  HarpoonStep(*game, 1);
  EXPECT_EQ(game->hookState, 1);
  EXPECT_EQ(game->hookY, 1260 * kOne);
  EXPECT_EQ(game->rope[79][1], 1260 * 256);
}

TEST_F(HarpoonTest, TheHookCatchesTheUpperBandOfSolidTilesAroundTheView) {
  // Tile at cell (30, 24): world corner (1500, 1200), screen corner (500, 200).
  struct Case {
    int tile, dx, dy;  // the hook's offset from the tile's corner
    bool caught;
  };
  const Case cases[] = {
      {9, 0, 0, true},    {9, 50, 37, true},  {9, 25, 20, true},
      {9, -1, 10, false}, {9, 51, 10, false},  // beside it
      {9, 25, 38, false},                      // below the band
      {9, 25, -1, false},                      // above it
      {8, 25, 20, false},                      // not solid
      {220, 25, 20, false},                    // border blocks do not hold it
  };
  for (const Case& c : cases) {
    SetUp();
    Put(30, 24, c.tile);
    Flying(1500 + c.dx, 1200 + c.dy);
    HarpoonStep(*game, 0);
    EXPECT_EQ(game->hookState, c.caught ? 2 : 1) << c.tile << " " << c.dx << "," << c.dy;
  }
  // Only cells up to 37 columns right of the camera's cell count.
  SetUp();
  Put(20 + 37, 24, 9);
  Flying(50 * 57 + 10, 1210);
  HarpoonStep(*game, 0);
  EXPECT_EQ(game->hookState, 2);
  SetUp();
  Put(20 + 38, 24, 9);
  Flying(50 * 58 + 10, 1210);
  HarpoonStep(*game, 0);
  EXPECT_EQ(game->hookState, 1);
}

TEST_F(HarpoonTest, AFiredHookFliesUpAndHoldsInTheFirstSolidTile) {
  Put(28, 20, 9);  // world y 1000 ... 1049, straight above the leader
  HarpoonStep(*game, 1);
  int frames = 0;
  while (game->hookState == 1 && frames < 100) {
    HarpoonStep(*game, 0);
    ++frames;
  }
  ASSERT_EQ(game->hookState, 2);
  // Up from 1280 by ten a frame: 1040 ... 1030 is the first inside the band.
  EXPECT_EQ(game->hookY, 1030 * kOne);
  EXPECT_EQ(frames, 25);
}

TEST_F(HarpoonTest, AHookTooFarFromTheLeaderIsDroppedWhereItIs) {
  for (auto [dy, state] : {std::pair{1300, 1}, {1301, 0}, {-1301, 0}}) {
    SetUp();
    Flying(1400, 1300 - dy);
    HarpoonStep(*game, 0);
    EXPECT_EQ(game->hookState, state) << dy;
    EXPECT_EQ(game->hookY, (1300 - dy) * kOne) << dy;
  }
}

TEST_F(HarpoonTest, TheClickThatCatchesDoesNotLetGo) {
  Put(28, 20, 9);
  Flying(1410, 1010);
  HarpoonStep(*game, 1);
  EXPECT_EQ(game->hookState, 2);
  HarpoonStep(*game, 0);
  EXPECT_EQ(game->hookState, 2);
  HarpoonStep(*game, 1);  // a new click lets go at once
  EXPECT_EQ(game->hookState, 3);
}

TEST_F(HarpoonTest, HoldingPullsTheLeaderAlongTheRope) {
  // Hook 300 pixels straight above: unit vector (0, -300 * 65536 / 301).
  game->hookState = 2;
  game->hookX = 1400 * kOne;
  game->hookY = 1000 * kOne;
  Leader().vx = -9;  // an eighth of it, rounded toward zero, is lost: -1
  Leader().vy = 8 * kOne;
  HarpoonStep(*game, 0);
  EXPECT_EQ(Leader().vx, -8);
  EXPECT_EQ(Leader().vy, 8 * kOne - kOne + 12 * -65318);
  EXPECT_EQ(game->hookState, 2);
  // The hook is drawn turned on its place (screen (400, 0)), the rope below.
  EXPECT_EQ(Frame(400, 150) & 0xFFFFFFu, 0xFFFFFFu);
  // Held long enough the pull settles near 96 pixels a frame.
  for (int i = 0; i < 300; ++i) HarpoonStep(*game, 0);
  EXPECT_NEAR(Leader().vy, 8 * 12 * -65318, 8);
}

TEST_F(HarpoonTest, HoldingEndsNearTheHookOrOnAClick) {
  struct Case {
    int dx, dy, click, state;
  };
  const Case cases[] = {
      {0, -79, 0, 3}, {0, -80, 0, 2}, {40, -39, 0, 3}, {40, -40, 0, 2}, {0, -500, 1, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    game->hookState = 2;
    game->hookX = (1400 + c.dx) * kOne;
    game->hookY = (1300 + c.dy) * kOne;
    HarpoonStep(*game, c.click);
    EXPECT_EQ(game->hookState, c.state) << c.dx << "," << c.dy << " click " << c.click;
  }
}

TEST_F(HarpoonTest, ReturningHookIsReeledInToTheLeader) {
  game->hookState = 3;
  game->hookX = 1400 * kOne;
  game->hookY = 1000 * kOne;
  HarpoonStep(*game, 0);
  // 32 times the unit vector (0, 300 * 65536 / 301) a frame.
  EXPECT_EQ(game->hookY, 1000 * kOne + 32 * 65318);
  EXPECT_EQ(game->hookX, 1400 * kOne);
  int frames = 1;
  while (game->hookState == 3 && frames < 50) {
    HarpoonStep(*game, 1);  // clicks do nothing while it comes back
    ++frames;
  }
  EXPECT_EQ(game->hookState, 0);
  EXPECT_EQ(frames, 9);  // 300 pixels at about 31.9 a frame, the last within 14.3
  EXPECT_LT(std::abs(game->hookY - Leader().y), 15 * kOne);
  EXPECT_EQ(Leader().vy, 0);  // reeling in does not pull
}

TEST_F(HarpoonTest, WithAnotherWeaponTheHookWaitsWhereItWas) {
  HarpoonStep(*game, 1);
  HarpoonStep(*game, 0);
  const int32_t y = game->hookY;
  for (int32_t& w : game->weaponOfKind) w = 0;
  clearScreen(0);
  for (int i = 0; i < 5; ++i) HarpoonStep(*game, 1);
  EXPECT_EQ(game->hookState, 1);
  EXPECT_EQ(game->hookY, y);
  EXPECT_EQ(CountColour(kHookColour), 0);
  EXPECT_EQ(CountColour(0x00FFFFFFu), 0);
  for (int32_t& w : game->weaponOfKind) w = 4;
  HarpoonStep(*game, 0);
  EXPECT_EQ(game->hookY, y - 10 * kOne);
}

TEST_F(HarpoonTest, AnUnknownStateIsTheIdleHook) {
  game->hookState = 7;
  HarpoonStep(*game, 0);
  EXPECT_EQ(game->hookState, 0);
  EXPECT_EQ(game->rope[79][0], 1400 * 256);
}

// ------------------------------------------------------------------ the rope

// The rope's rule written out plainly, with a copy of the rope before each
// pass: the reference the relaxation must match point for point.
void ReferenceRelax(int32_t (&rope)[kRopePoints][2], int fx, int fy, int tx, int ty) {
  rope[0][0] = fx * 256;
  rope[0][1] = fy * 256;
  for (int pass = 0; pass < 51; ++pass) {
    int32_t before[kRopePoints][2];
    std::copy(&rope[0][0], &rope[0][0] + 2 * kRopePoints, &before[0][0]);
    for (int i = 1; i < kRopePoints; ++i) {
      const int32_t dx = before[i - 1][0] - before[i][0];
      const int32_t dy = before[i - 1][1] - before[i][1];
      const int k = i <= 39 ? 3 : 5;
      const bool jump = std::abs(dx) + std::abs(dy) > 51200;
      rope[i][0] = before[i][0] + (jump ? dx : 0) + dx / k;
      rope[i][1] = before[i][1] + (jump ? dy : 0) + dy / k;
    }
    rope[79][0] = tx * 256;
    rope[79][1] = ty * 256;
    std::copy(&rope[0][0], &rope[0][0] + 2 * kRopePoints, &before[0][0]);
    for (int i = 78; i >= 1; --i) {
      const int32_t dx = before[i + 1][0] - before[i][0];
      const int32_t dy = before[i + 1][1] - before[i][1];
      const int k = i <= 40 ? 5 : 3;
      rope[i][0] = before[i][0] + dx / k;
      rope[i][1] = before[i][1] + dy / k;
    }
  }
}

TEST_F(HarpoonTest, RopeRelaxationMovesEveryPointFromItsNeighboursOldPlace) {
  struct Case {
    int gatherX, gatherY, fx, fy, tx, ty;
  };
  const Case cases[] = {
      {1400, 1300, 1400, 1300, 1400, 1000},  // fired straight up
      {1400, 1300, 1390, 1250, 1700, 900},   // leader moved, hook off to the side
      {0, 0, 1400, 1300, 1300, 1000},        // gathered far away: the points jump
      {1400, 1300, 1395, 1301, 1404, 1299},  // short, with odd remainders
  };
  for (const Case& c : cases) {
    ResetRope(*game, c.gatherX, c.gatherY);
    int32_t expected[kRopePoints][2];
    std::copy(&game->rope[0][0], &game->rope[0][0] + 2 * kRopePoints, &expected[0][0]);
    for (int frame = 0; frame < 3; ++frame) {
      RelaxRope(*game, c.fx, c.fy, c.tx, c.ty);
      ReferenceRelax(expected, c.fx, c.fy, c.tx, c.ty);
    }
    for (int i = 0; i < kRopePoints; ++i) {
      EXPECT_EQ(game->rope[i][0], expected[i][0]) << "point " << i << " case " << c.fx;
      EXPECT_EQ(game->rope[i][1], expected[i][1]) << "point " << i << " case " << c.fx;
    }
    EXPECT_EQ(game->rope[0][0], c.fx * 256);
    EXPECT_EQ(game->rope[79][1], c.ty * 256);
  }
}

// A rope left far from the leader (gathered at a lantern, or at the leader
// of before a death or a reload) is gathered at the leader first: relaxed
// from far away its points would jump past one another and flail. No point
// then leaves the box between the leader and the hook.
TEST_F(HarpoonTest, ARopeLeftFarAwayIsGatheredAtTheLeaderInsteadOfFlailing) {
  struct Case { int state, gatherX, gatherY; };
  const Case cases[] = {
      {1, 1400, 2300}, {2, 300, 1300}, {2, 1400, 0}, {2, 2600, 2600}, {3, 1400, 2300},
      {2, 1450, 1400},  // near the leader: relaxed from where it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " from " << c.gatherX << "," << c.gatherY);
    SetUp();
    game->hookState = c.state;
    game->hookX = 1450 * kOne;
    game->hookY = 1000 * kOne;
    game->hookVX = game->hookVY = 0;
    ResetRope(*game, c.gatherX, c.gatherY);
    game->hookState = c.state;
    const bool near = c.gatherY == 1400;
    for (int frame = 0; frame < 10; ++frame) {
      HarpoonStep(*game, 0);
      const int lx = Leader().x >> 16, ly = Leader().y >> 16;
      // The hook started at (1450, 1000); returning, it comes back along
      // the rope.
      const int gx = near ? c.gatherX : lx, gy = near ? c.gatherY : ly;
      const int x1 = std::min({lx, 1450, gx}), x2 = std::max({lx, 1450, gx});
      const int y1 = std::min({ly, 1000, gy}), y2 = std::max({ly, 1000, gy});
      for (int i = 0; i < kRopePoints; ++i) {
        const int x = game->rope[i][0] / 256, y = game->rope[i][1] / 256;
        ASSERT_TRUE(x >= x1 && x <= x2 && y >= y1 && y <= y2)
            << "point " << i << " at " << x << "," << y << " in frame " << frame;
      }
    }
  }
}

TEST_F(HarpoonTest, RopeSagsBetweenItsEndsAndIsDrawnInWhite) {
  ResetRope(*game, 1400, 1300);
  for (int frame = 0; frame < 20; ++frame) RelaxRope(*game, 1400, 1300, 1400, 1100);
  // A straight rope: every point on the line, ordered from the leader up.
  for (int i = 1; i < kRopePoints; ++i) {
    EXPECT_EQ(game->rope[i][0], 1400 * 256);
    EXPECT_LE(game->rope[i][1], game->rope[i - 1][1]) << i;
  }
  // Drawn on the screen from (400, 300) up to (400, 100).
  EXPECT_EQ(Frame(400, 200), 0x00FFFFFFu);
  EXPECT_EQ(Frame(400, 299), 0x00FFFFFFu);
  EXPECT_EQ(Frame(401, 200), 0u);
  EXPECT_EQ(Frame(400, 320), 0u);
}

}  // namespace
