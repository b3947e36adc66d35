// The status panel: the rolling height meter, the row of power-up icons with
// their falling bars and its slide, and the weapon panel with its dots and
// its slide away from a message strip.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/status_panel.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "support/alloc_counter.h"
#include "support/pictures.h"

namespace {

// A distinct opaque colour for each picture slot.
uint32_t ColourOf(int slot) { return 0xFF000000u | static_cast<uint32_t>(slot * 2654435761u >> 8); }

class StatusPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateFrameBuffer();
    initPictureBank(gBank);
    clearScreen(0);
    game = std::make_unique<Game>();
    game->lastActor = 0;
    game->cameraY = 19000;
  }
  // Draws the panel on a black frame.
  void Frame() {
    clearScreen(0);
    DrawStatusPanel(*game);
  }
  std::unique_ptr<Game> game;
};

// Five wheels 29 pixels apart from x 37: each shows the digit of its place
// turned by the stage the digit below it sets.
TEST_F(StatusPanelTest, HeightMeterRollsItsWheelsWithTheCamera) {
  for (int s = 850; s < 900; ++s) Solid(s, 20, 20, ColourOf(s));
  struct Case {
    int cameraY;
    int wheels[5];  // from the tens (x 153) to the left (x 37)
  };
  const Case cases[] = {
      {19000, {875, 867, 851, 850, 850}},  // 350 at the start of a game
      {18999, {875, 867, 851, 850, 850}},  // 351: the units only turn the tens
      {18994, {878, 867, 851, 850, 850}},  // 356: stage 3 of the tens wheel
      {18000, {875, 867, 856, 850, 850}},  // 1350
      {19350, {850, 850, 850, 850, 850}},  // 0
      {25000, {850, 850, 850, 850, 850}},  // below the start: held at 0
      {INT_MIN, {899, 899, 899, 899, 854}},  // held at 99999
  };
  for (const Case& c : cases) {
    game->cameraY = c.cameraY;
    Frame();
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(Rgb(37 + 29 * (4 - k) + 10, 38), ColourOf(c.wheels[k]) & 0xFFFFFF)
          << "camera " << c.cameraY << " wheel " << k;
    }
  }
}

// Every frame of play draws the panel: it allocates nothing.
TEST_F(StatusPanelTest, FramesAllocateNothing) {
  game->heavyBall = 2000;
  game->bombCountdown = 100;
  game->mode = 2;
  game->messageTimer = 200;
  Frame();
  const long before = gAllocations;
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(gAllocations, before);
}

class PowerUpTest : public StatusPanelTest {
 protected:
  void SetUp() override {
    StatusPanelTest::SetUp();
    for (int s : {224, 256, 258, 261, 280}) Solid(s, 30, 30, ColourOf(s));
    Solid(264, 30, 30, ColourOf(264));
    Solid(20, 10, 10, ColourOf(20));
  }
  // The icon row settles after six frames.
  void Settle() {
    for (int i = 0; i < 7; ++i) Frame();
  }
  // The y of the row's backing picture in column 7; -1 when it is not drawn.
  int RowY() {
    for (int y = 0; y < 200; ++y)
      if (Rgb(7, y) == (ColourOf(20) & 0xFFFFFF)) return y - 68;
    return -1;
  }
};

TEST_F(PowerUpTest, AtMostThreeIconsInTheTablesOrder) {
  game->heavyBall = 1000;
  game->bouncy = 1000;
  game->passThrough = 1000;
  game->floaty = 1000;
  Settle();
  const int slots[3] = {256, 258, 261};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Rgb(26 + 33 * i + 15, 88 + 12), ColourOf(slots[i]) & 0xFFFFFF) << i;
  }
  EXPECT_EQ(Rgb(26 + 99 + 15, 88 + 12), 0u);  // the fourth waits
  EXPECT_NE(game->discovered[41], 0);
  EXPECT_NE(game->discovered[37], 0);
  EXPECT_NE(game->discovered[42], 0);
  EXPECT_EQ(game->discovered[39], 0);

  // Once one of them ends, the waiting one takes the last place.
  game->bouncy = 0;
  Frame();
  EXPECT_EQ(Rgb(26 + 66 + 15, 88 + 12), ColourOf(280) & 0xFFFFFF);
  EXPECT_NE(game->discovered[39], 0);

  // The vehicle comes first, the bomb with its whole picture.
  game->inVehicle = -1;
  game->reserve = 13;
  game->bombCountdown = 5;
  game->heavyBall = game->passThrough = game->floaty = 0;
  Frame();
  EXPECT_EQ(Rgb(26 + 15, 88 + 12), ColourOf(224) & 0xFFFFFF);
  EXPECT_EQ(Rgb(59 + 15, 88 + 12), ColourOf(264) & 0xFFFFFF);
  EXPECT_NE(game->discovered[43], 0);
  EXPECT_NE(game->discovered[38], 0);
}

// The bar behind the icon empties from the top as the timer runs out; lines
// of colour 0 cross it every fifth row.
TEST_F(PowerUpTest, BarFallsAsTheTimerRunsOut) {
  initPictureBank(gBank);  // icons that let the bar show through
  createBlank(gBank, 256, 30, 30);
  createBlank(gBank, 224, 30, 30);
  const uint32_t bar = 0x00460F;
  struct Case {
    int heavyBall, reserve;
    int row;
    bool filled;
  };
  const Case cases[] = {
      {2300, 0, 1, true},  {1150, 0, 14, false}, {1150, 0, 16, true},
      {230, 0, 26, false}, {230, 0, 28, true},   {9999, 0, 1, true},
      {0, 13, 1, true},    {0, 1, 26, false},    {0, 1, 28, true},
  };
  for (const Case& c : cases) {
    game->heavyBall = c.heavyBall;
    game->inVehicle = c.reserve > 0 ? -1 : 0;
    game->reserve = c.reserve;
    Settle();
    EXPECT_EQ(Rgb(26 + 10, 88 + c.row) == bar, c.filled)
        << std::hex << Rgb(26 + 10, 88 + c.row) << std::dec << " timer " << c.heavyBall << " reserve " << c.reserve << " row " << c.row;
    EXPECT_EQ(Rgb(26 + 10, 88 + 30), 0u);  // the last line
  }
}

// The row slides down from 50 pixels above in five steps, stays while any
// power-up runs, and slides back up after the last one ended.
TEST_F(PowerUpTest, RowSlidesInAndOut) {
  game->floaty = 100;
  const int in[] = {-50, -40, -30, -20, -10, 0, 0, 0};
  for (int want : in) {
    Frame();
    EXPECT_EQ(RowY(), want);
  }
  game->floaty = 0;
  const int out[] = {0, -10, -20, -30, -40, -50, -1, -1};
  for (int want : out) {
    Frame();
    EXPECT_EQ(RowY(), want);
  }
  EXPECT_EQ(game->panelState, 0);
}

TEST_F(StatusPanelTest, WeaponDotsFollowHeatAndCharge) {
  struct Case {
    int weapon, heat, lightningHeat, charge;
    int dots;  // beyond the first; -1 no panel
  };
  const Case cases[] = {
      {0, 0, 0, 0, 6},          {0, 120, 0, 0, 3},       {0, 300, 0, 0, 0},
      {0, 5000, 0, 0, 0},       {0, -400, 0, 0, 6},      {0, INT_MIN, 0, 0, 6},
      {2, 0, 0, 0, 6},          {2, 0, 250, 0, 3},       {2, 0, 530, 0, 0},
      {2, 0, INT_MIN, 0, 6},    {5, 0, 0, 7000, 6},      {5, 0, 0, 3500, 3},
      {5, 0, 0, 0, 0},          {5, 0, 0, INT_MAX, 6},   {1, 999, 999, 0, 6},
      {3, 0, 0, 0, 6},          {4, 0, 0, 0, 6},         {7, 0, 0, 0, -1},
      {19, 0, 0, 0, -1},        {-1, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    game->heat = c.heat;
    game->lightningHeat = c.lightningHeat;
    game->firearmCharge = c.charge;
    EXPECT_EQ(WeaponDots(*game, c.weapon), c.dots)
        << "weapon " << c.weapon << " heat " << c.heat << " " << c.lightningHeat << " charge "
        << c.charge;
  }
}

// Each dot is a glow of sizes 10, 60, 60 and 40 pixels, 10 pixels apart from
// x 53 at y 580: light reaches 60 pixels beyond the first and the last dot.
TEST_F(StatusPanelTest, WeaponDotsGlowAtTheirSizes) {
  struct Case {
    int heat;
    int x, y;
    bool lit;
  };
  const Case cases[] = {
      {300, 53, 580, true},  {300, 53 + 55, 580, true},  {300, 53 + 62, 580, false},
      {300, 53, 580 - 55, true}, {300, 53, 580 - 62, false},
      {0, 113 + 55, 580, true}, {0, 113 + 62, 580, false}, {0, 83, 580 - 58, true},
  };
  game->weaponOfKind[0] = 0;
  for (const Case& c : cases) {
    game->heat = c.heat;
    Frame();
    EXPECT_EQ(Rgb(c.x, c.y) != 0, c.lit) << "heat " << c.heat << " at " << c.x << "," << c.y;
  }
}

// The leader's weapon is shown at its place; the panel slides 565 pixels to
// the right while a message strip is shown.
TEST_F(StatusPanelTest, WeaponPanelShowsTheLeadersWeaponAndSlides) {
  Solid(19, 10, 10, ColourOf(19));
  Solid(252, 6, 6, ColourOf(252));
  Solid(259, 6, 6, ColourOf(259));
  struct Case {
    int mode, timer;
    int x0;
  };
  const Case cases[] = {
      {0, 150, 0},  {1, 150, 0},   {2, 300, 0},   {2, 298, 226}, {2, 296, 452},
      {2, 295, 565}, {2, 150, 565}, {2, 5, 565},  {2, 4, 452},   {2, 0, 0},
  };
  game->weaponOfKind[0] = 0;
  for (const Case& c : cases) {
    game->mode = c.mode;
    game->messageTimer = c.timer;
    Frame();
    EXPECT_EQ(Rgb(c.x0 + 6, 506), ColourOf(19) & 0xFFFFFF) << c.mode << " " << c.timer;
    EXPECT_EQ(Rgb(c.x0 + 56, 527), ColourOf(252) & 0xFFFFFF) << c.mode << " " << c.timer;
  }

  // A kind above 6 reads kind 0's weapon.
  game->mode = 0;
  game->actors[0].kind = 9;
  game->weaponOfKind[0] = 4;
  Frame();
  EXPECT_EQ(Rgb(71, 533), ColourOf(259) & 0xFFFFFF);

  // No squad, no weapon; the panel itself stays.
  game->lastActor = -1;
  Frame();
  EXPECT_EQ(Rgb(71, 533), 0u);
  EXPECT_EQ(Rgb(6, 506), ColourOf(19) & 0xFFFFFF);
}

}  // namespace

// The real program on the generated data: during play three power-ups start
// and the gun is carried; the panel is written for a person to look at.
#include <filesystem>

#include "game/game_flow.h"
#include "support/runtime_folder.h"

namespace fs = std::filesystem;

namespace {

struct Seen {
  int panelState = -1, panelStep = -1;
  int heightShown = -1;
};
Seen gSeen;

void Observe(int ticks, void*) {
  Game& game = TheGame();
  if (ticks == 30) {
    game.mode = 0;  // whatever the start of the game showed
    game.heavyBall = 2300;
    game.bouncy = 700;
    game.floaty = 150;
    game.weaponOwned[0] = 1;
    for (int32_t& w : game.weaponOfKind) w = 0;
  }
  if (ticks == 40) {
    gSeen.panelState = game.panelState;
    gSeen.panelStep = game.panelStep;
    gSeen.heightShown = HeightShown(game);
  }
}

TEST(StatusPanelProgram, PowerUpsAndGunDuringPlay) {
  if (!fs::exists(GeneratedData() / "text2.txt")) GTEST_SKIP() << "no generated data";
  const fs::path dir = MakeRuntimeFolder("panel", {}, DataLink::kFolder);

  RunnerPlan plan;
  plan.ticks = 42;
  plan.events.push_back({10, kEvButton, 0, 1});  // title, then play
  plan.events.push_back({11, kEvButton, 0, 0});
  plan.shots.push_back({40, (dir / "panel.bmp").string()});
  plan.observe = Observe;

  const int result = RunProgramIn(dir, plan);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(gSeen.panelState, 1);
  EXPECT_EQ(gSeen.panelStep, 0);
  EXPECT_GE(gSeen.heightShown, 0);
  EXPECT_TRUE(fs::exists(dir / "panel.bmp"));
}

}  // namespace
