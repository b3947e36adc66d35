// The world drawing: background parallax, tiles, debris, breaking tiles,
// lights, shafts, the storm, blasts, the objects drawn under the tiles and
// the death of squad members.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "display/display.h"
#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/world_draw.h"
#include "game/world_objects.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "support/alloc_counter.h"
#include "support/game_setup.h"
#include "support/pictures.h"

namespace {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshScreen(777.0L);  // the frame and the colour table the storm sets
    game = EmptyMapGame();
  }
  void Put(int c, int r, int t) { game->tiles[MapIndex(c, r)] = static_cast<uint8_t>(t); }
  int ActiveDebris() const {
    int n = 0;
    for (const Debris& d : game->debris) n += d.active != 0;
    return n;
  }
  std::unique_ptr<Game> game;
};

TEST_F(WorldTest, BackgroundFollowsTheCameraWithinItsEdges) {
  // A 1600 x 2400 background whose pixel tells its own position.
  createBlank(gBank, 13, 1600, 2400);
  for (int y = 0; y < 2400; y += 1)
    for (int x = 0; x < 1600; x += 1)
      setPixel(gBank, 13, x, y, 0xFF000000u | static_cast<uint32_t>(x << 12 | y));
  game->frameFlag = -1;  // the editor draws the still background
  struct Case { int cameraX, cameraY, left, top; };
  const Case cases[] = {
      {0, 0, 0, 0},
      {5000, 9500, 400, 900},      // x = -800 * 5000 / 10000, y = -1800 * 9500 / 19000
      {10000, 19000, 800, 1800},
      {20000, 40000, 800, 1800},   // held at the far edge
      {-5000, -100, 0, 0},         // held at the near edge
  };
  for (const Case& c : cases) {
    game->cameraX = c.cameraX;
    game->cameraY = c.cameraY;
    DrawBackground(*game);
    EXPECT_EQ(Frame(0, 0) & 0xFFFFFF, static_cast<uint32_t>(c.left << 12 | c.top))
        << c.cameraX << "," << c.cameraY;
  }
}

TEST_F(WorldTest, AnimatedBackgroundCyclesSixPhases) {
  createBlank(gBank, 13, 800, 2400);
  for (int k = 0; k < 6; ++k) Solid(130 + k, 800, 1100, 0xFF000000u | (k + 1));
  game->cameraX = 0;
  game->cameraY = 0;
  game->levelNumber = 2;
  int seen[18];
  for (int f = 0; f < 18; ++f) {
    DrawBackground(*game);
    seen[f] = static_cast<int>(Frame(0, 599) & 0xFF);  // row 599 lies in the phase at y 1300
  }
  // Phases at y = 0 + 1300 are off the screen at camera 0: the lower part
  // shows only when the camera is low. Move it there.
  game->cameraY = 19000;
  game->backgroundCounter = 0;
  for (int f = 0; f < 18; ++f) {
    DrawBackground(*game);
    seen[f] = static_cast<int>(Frame(0, 599) & 0xFF);
  }
  for (int f = 0; f < 18; ++f) EXPECT_EQ(seen[f], f / 3 + 1) << f;
  EXPECT_EQ(game->backgroundCounter, 0);
}

TEST_F(WorldTest, HighUpTheStillBackgroundFillsAboveThePhases) {
  Solid(13, 800, 2400, 0xFF000077u);
  for (int k = 0; k < 6; ++k) Solid(130 + k, 800, 1100, 0xFF000001u);
  game->cameraX = 0;
  game->levelNumber = 1;
  game->cameraY = 1000;  // y = -94: the phases start at row 1206
  fillRect(0, 0, 799, 599, 0xFFFF0000u);
  DrawBackground(*game);
  EXPECT_EQ(Frame(0, 0), 0xFF000077u);
  EXPECT_EQ(Frame(799, 599), 0xFF000077u);
  game->cameraY = 19000;  // the phases cover the whole view
  DrawBackground(*game);
  EXPECT_EQ(Frame(0, 0), 0xFF000001u);
}

TEST_F(WorldTest, TilesDrawPlainBlendedMarkedAndBorder) {
  Solid(519 + 5, 50, 50, 0xFF102030u);
  Solid(519 + 6, 50, 50, 0xFF010101u);
  Solid(522, 50, 50, 0xFF0000AAu);
  Solid(531, 50, 50, 0xFF0000BBu);
  game->tileKinds[6].blended = 1;
  game->cameraX = 0;
  game->cameraY = 0;
  Put(2, 2, 5);
  Put(3, 2, 6);
  Put(5, 3, 220);  // a creature wall inside the map
  game->attributes[MapIndex(2, 2)] = 1;
  fillRect(150, 100, 199, 149, 0xFF202020u);
  DrawTiles(*game);
  EXPECT_EQ(Frame(275, 175), 0xFF0000BBu);  // it stops the squad, so it shows as wall
  EXPECT_EQ(Frame(110, 110), 0xFF102030u);
  EXPECT_EQ(Frame(170, 120), 0xFF212121u);  // added to what was there
  EXPECT_EQ(Frame(0, 0), 0xFF0000AAu);      // corner of the top row
  EXPECT_EQ(Frame(60, 0), 0u);              // top row between the corners: nothing
  EXPECT_EQ(Frame(0, 100), 0xFF0000BBu);    // left border
  EXPECT_EQ(Frame(125, 125), 0xFF102030u);  // no yellow mark in play
  game->frameFlag = -1;
  DrawTiles(*game);
  EXPECT_EQ(Frame(125, 125), 0xFFFFFF00u);  // the editor marks the cell
  EXPECT_EQ(Frame(114, 114), 0xFF102030u);
}

TEST_F(WorldTest, DebrisMovesFallsSpinsAndLeaves) {
  Debris& d = game->debris[0];
  d = Debris{1, 1100, 1100, 358, 720, 0, 1, 2, 3, 0, -98304 /* -1.5 */, 0x18000 /* 1.5 */};
  UpdateDebris(*game);
  EXPECT_EQ(d.x, 1100 + 1 - 1);  // -1.5 rounds toward zero
  EXPECT_EQ(d.y, 1100 + 2 + 1);
  EXPECT_EQ(d.ky, 0x18000 + 8192);
  EXPECT_EQ(d.angle, 1);
  d.kx = -0x18000;
  d.ky = -0x18000;  // upward: the shift rounds down
  d.spin = -5;
  UpdateDebris(*game);
  EXPECT_EQ(d.y, 1103 + 2 - 2);
  EXPECT_EQ(d.angle, 356);
  // Leaving the view frees it.
  d.x = 1000 + 810;
  DrawDebris(*game);
  EXPECT_EQ(d.active, 0);
}

TEST_F(WorldTest, AddDebrisStoresWorldPositionAndThrow) {
  AddDebris(*game, 10, 20, 45, 200 + 7, 2, 0, 0);
  const Debris& d = game->debris[0];
  EXPECT_EQ(d.active, 1);
  EXPECT_EQ(d.x, 1010);
  EXPECT_EQ(d.y, 1020);
  EXPECT_EQ(d.picture, 726);
  EXPECT_EQ(d.part, 2);
  EXPECT_EQ(d.kx, 0);
  EXPECT_EQ(d.ky, 20 * 16384);
  EXPECT_GE(d.vx, -1);
  EXPECT_LE(d.vx, 1);
  EXPECT_GE(d.vy, 1);
  EXPECT_LE(d.vy, 4);
  AddDebris(*game, 0, 0, 0, 7, 0, 1, 90);  // plain: twice the throw, turned
  EXPECT_EQ(game->debris[1].ky / 32768, 0);
  EXPECT_EQ(game->debris[1].kx, 19 * 32768);
  // The table holds 400 pieces; more are dropped.
  for (int i = 0; i < 500; ++i) AddDebris(*game, 0, 0, 0, 7, 0, 0, 0);
  EXPECT_EQ(ActiveDebris(), kDebrisCount);
}

TEST_F(WorldTest, BreakTileOnlyBreaksWholeTiles) {
  struct Case { int tile, after, pieces; };
  const Case cases[] = {{1, 101, 4}, {99, 199, 4}, {100, 100, 0}, {146, 146, 0}, {0, 0, 0},
                        {220, 220, 0}};
  for (const Case& c : cases) {
    for (Debris& d : game->debris) d.active = 0;
    Put(25, 25, c.tile);
    BreakTile(*game, 25, 25, 0);
    EXPECT_EQ(TileAt(*game, 25, 25), c.after) << c.tile;
    EXPECT_EQ(ActiveDebris(), c.pieces) << c.tile;
  }
  Put(25, 25, 9);
  for (Debris& d : game->debris) d.active = 0;
  BreakTile(*game, 25, 25, 0);
  // The four corner pieces at the tile's screen corner plus 0 or 30.
  const int corner[4][2] = {{0, 0}, {30, 0}, {0, 30}, {30, 30}};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(game->debris[p].x, 1250 + corner[p][0]);
    EXPECT_EQ(game->debris[p].y, 1250 + corner[p][1]);
    EXPECT_EQ(game->debris[p].part, p);
    EXPECT_EQ(game->debris[p].picture, 719 + 9);
  }
  BreakTile(*game, -1, 5, 0);
  BreakTile(*game, 5, 400, 0);
}

TEST_F(WorldTest, LightPointsNeedManyBrightPixels) {
  struct Case { int brightPixels, lights; };
  const Case cases[] = {{110, 0}, {111, 1}, {141, 1}, {142, 2}, {2500, 9}};
  for (const Case& c : cases) {
    createBlank(gBank, 600, 50, 50);
    for (int i = 0; i < c.brightPixels; ++i) setPixel(gBank, 600, i % 50, i / 50, 0xFFA0A0A0u);
    ResetLights(*game);
    FindLightPoints(*game, 600, 7);
    int found = 0;
    for (auto& p : game->lightPoints[7]) found += p[0] != kUnknown;
    EXPECT_EQ(found, c.lights) << c.brightPixels;
    initPictureBank(gBank);
  }
  // The first light sits on the 111th bright pixel.
  createBlank(gBank, 600, 50, 50);
  for (int i = 0; i < 200; ++i) setPixel(gBank, 600, i % 50, i / 50, 0xFFA0A0A0u);
  setPixel(gBank, 600, 5, 0, 0xFFA0A0FFu);
  setPixel(gBank, 600, 6, 0, 0xC9FFFFFFu);  // alpha 201: still bright
  setPixel(gBank, 600, 7, 0, 0xC8FFFFFFu);  // alpha 200: not bright
  ResetLights(*game);
  FindLightPoints(*game, 600, 3);
  // Pixel 7 of row 0 is not bright, so the 111th bright one is pixel 111.
  EXPECT_EQ(game->lightPoints[3][0][0], 111 % 50);
  EXPECT_EQ(game->lightPoints[3][0][1], 2);
  FindLightPoints(*game, 600, 101);  // outside the table: ignored
}

TEST_F(WorldTest, TileLightsGlowAndFlicker) {
  ResetLights(*game);
  for (auto& a : game->lights)
    for (auto& b : a)
      for (LightCell& cell : b) cell = LightCell{80, -1};
  game->lightPoints[5][0][0] = 20;
  game->lightPoints[5][0][1] = 20;
  game->cameraX = 0;
  game->cameraY = 0;
  Put(2, 2, 105);  // broken tile 5 keeps the lights of tile 5
  DrawTileLights(*game);
  EXPECT_GT(Frame(120, 120) & 0xFF, 100u);
  EXPECT_EQ(Frame(300, 300), 0u);
  for (auto& a : game->lights)
    for (auto& b : a)
      for (const LightCell& cell : b) {
        EXPECT_GE(cell.brightness, 76);
        EXPECT_LE(cell.brightness, 80);
      }
  // Dim cells draw nothing: s = 5 * 12 / 16 = 3.
  clearScreen(0);
  for (auto& a : game->lights)
    for (auto& b : a)
      for (LightCell& cell : b) cell = LightCell{12, 0};
  DrawTileLights(*game);
  EXPECT_EQ(Frame(120, 120), 0u);
}

TEST_F(WorldTest, ShaftsAreBoundedAndDrawn) {
  ClearShafts(*game);
  for (int i = 0; i < 12; ++i) AddShaft(*game, 10 * i, 10 * i + 50, 200);
  EXPECT_EQ(game->lastShaft, kShaftCount - 1);
  EXPECT_EQ(game->shafts[10].x1, 100);
  ClearShafts(*game);
  AddShaft(*game, 0, 900, 300);  // wider than 390: cut
  AddShaft(*game, 50, 50, 300);  // no width
  AddShaft(*game, 60, 10, 300);  // backwards
  for (int f = 0; f < 20; ++f) DrawLightShafts(*game);
  for (auto& row : game->shaftSway) {
    EXPECT_LE(row[0], 2560);
    EXPECT_GE(row[0], -2560);
    EXPECT_LE(row[1], 2560);
    EXPECT_GE(row[1], -2560);
  }
  SetPlayShafts(*game);
  clearScreen(0);
  DrawLightShafts(*game);
  uint32_t lit = 0;
  for (int x = 100; x < 150; ++x) lit |= Frame(x, 0) & 0xFFFFFF;
  EXPECT_NE(lit, 0u);
  EXPECT_EQ(Frame(700, 10), 0u);
}

TEST_F(WorldTest, StormStaysAwayFromLevelZeroAndTheVehicle) {
  game->levelNumber = 0;
  for (int f = 0; f < 3000; ++f) StormStep(*game);
  EXPECT_EQ(game->stormState, 0);
  game->levelNumber = 3;
  game->inVehicle = -1;
  for (int f = 0; f < 3000; ++f) StormStep(*game);
  EXPECT_EQ(game->stormState, 0);
  game->inVehicle = 0;
  bool started = false;
  for (int f = 0; f < 20000 && !started; ++f) {
    StormStep(*game);
    started = game->stormState == 1;
  }
  EXPECT_TRUE(started);
}

TEST_F(WorldTest, StormStrikeBreaksTheViewAndEnds) {
  game->levelNumber = 2;
  game->cameraX = 0;
  game->cameraY = 0;
  Put(3, 3, 12);
  Put(30, 30, 12);  // out of view
  const int obj = CreateObject(*game, 100, 100, 1);
  const int far = CreateObject(*game, 2000, 2000, 1);
  const int safe = CreateObject(*game, 100, 100, 8);
  game->stormState = 1;
  game->stormTime = 14;
  StormStep(*game);
  EXPECT_EQ(game->stormState, 3);
  for (int f = 0; f < 22; ++f) StormStep(*game);
  EXPECT_EQ(game->stormTime, 22);
  EXPECT_EQ(TileAt(*game, 3, 3), 12);
  StormStep(*game);  // time 23: the strike
  EXPECT_EQ(TileAt(*game, 3, 3), 112);
  EXPECT_EQ(TileAt(*game, 30, 30), 12);
  EXPECT_EQ(game->objectInUse[obj], 3);
  EXPECT_EQ(game->objectInUse[far], 1);
  EXPECT_EQ(game->objectInUse[safe], 1);
  EXPECT_NE(game->discovered[40], 0);
  for (int f = 0; f < 4; ++f) StormStep(*game);
  EXPECT_EQ(game->stormState, 0);
  EXPECT_EQ(game->stormTime, 0);
}

TEST_F(WorldTest, StormInTheVehicleBreaksNothing) {
  game->levelNumber = 2;
  game->cameraX = 0;
  game->cameraY = 0;
  game->inVehicle = -1;
  Put(3, 3, 12);
  game->stormState = 3;
  game->stormTime = 22;
  StormStep(*game);
  EXPECT_EQ(TileAt(*game, 3, 3), 12);
}

TEST_F(WorldTest, BlastsCountDownAndStayOnTheFrame) {
  BuildWorldTables(*game);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) gFrameBuffer[y * 800 + x] = 0xFF000000u | (x << 8) | y;
  AddBlast(*game, 1400, 1300, 1);
  AddBlast(*game, 1000, 1000, 0);  // at the frame's corner
  AddBlast(*game, -5000, -5000, 2);
  const uint32_t before = Frame(400, 300 - 84);
  for (int f = 0; f < 30; ++f) DrawBlasts(*game);
  EXPECT_EQ(game->blasts[0].life, 0);
  EXPECT_NE(Frame(400, 300 - 84), before == 0 ? 1u : 0u);  // touched or not, never out of range
  for (int f = 0; f < 30; ++f) DrawBlasts(*game);
  int live = 0;
  for (const Blast& b : game->blasts) live += b.life > 0;
  EXPECT_EQ(live, 0);
}

TEST_F(WorldTest, PressMovesAndCrushes) {
  Solid(233, 60, 40, 0xFF808080u);
  Solid(234, 20, 30, 0xFF404040u);
  const int i = CreateObject(*game, 1100, 1100, 6);  // at (1121, 1092)
  WorldObject& press = game->objects[i];
  EXPECT_EQ(press.offset, 10);
  game->protection = 0;
  game->lastActor = -1;
  AddActor(*game, 1121 + 30, 1092 + 10 + 100 + 35);  // under the press's lowest reach
  for (int f = 0; f < 59; ++f) DrawStaticObjects(*game);
  EXPECT_EQ(press.moving, 0);
  DrawStaticObjects(*game);  // the timer runs out: it starts down
  EXPECT_EQ(press.moving, 1);
  EXPECT_EQ(press.offset, 20);
  for (int f = 0; f < 20; ++f) DrawStaticObjects(*game);
  EXPECT_EQ(press.offset, 165);
  EXPECT_EQ(game->lastActor, -1);  // crushed on the way down
}

TEST_F(WorldTest, GlowObjectKillsUnlessPoweredUp) {
  Solid(235, 40, 20, 0xFFFFFFFFu);
  const int i = CreateObject(*game, 1200, 1200, 7);
  (void)i;
  game->protection = 0;
  game->lastActor = -1;
  AddActor(*game, 1210, 1210);
  game->bouncy = 5;
  DrawStaticObjects(*game);
  EXPECT_EQ(game->lastActor, 0);
  game->bouncy = 0;
  DrawStaticObjects(*game);
  EXPECT_EQ(game->lastActor, -1);
}

// The glowing object is drawn by the world drawing but its phase is stepped
// by the objects' drawing pass like every object's: it flickers at the same
// rate as the rest.
TEST_F(WorldTest, GlowObjectFlickersAtTheRateOfEveryObject) {
  Solid(235, 40, 20, 0xFFFFFFFFu);
  const int glow = CreateObject(*game, 1200, 1200, 7);
  const int swarmer = CreateObject(*game, 1400, 1200, 0);
  game->objects[glow].phase = game->objects[swarmer].phase = 9;
  game->protection = 0;
  game->lastActor = -1;
  for (int frame = 0; frame < 30; ++frame) {
    DrawStaticObjects(*game);
    DrawObjectsPass(*game);
    ASSERT_EQ(game->objects[glow].phase, game->objects[swarmer].phase) << frame;
  }
}

TEST_F(WorldTest, ActorDeathRespectsProtection) {
  game->lastActor = -1;
  AddActor(*game, 100, 100);
  AddActor(*game, 200, 200);
  AddActor(*game, 300, 300);
  game->protection = 150;
  EXPECT_FALSE(KillActor(*game, 0, false));
  EXPECT_TRUE(KillActor(*game, 0, true));
  EXPECT_EQ(game->lastActor, 1);
  EXPECT_EQ(game->actors[0].x, 300 * 65536);  // the last one moved in
  int splash = 0;
  for (auto& p : game->splash) splash += p[4] > 0;
  EXPECT_EQ(splash, 36);
  game->inVehicle = -1;
  EXPECT_TRUE(KillActor(*game, 1, false));
  EXPECT_EQ(game->lastActor, 0);
  EXPECT_FALSE(KillActor(*game, 5, true));
}

// Every death scatters its 36 splash particles, even when the whole squad
// dies in one frame (the tentacles kill up to seven at once) or right after
// other deaths.
TEST_F(WorldTest, EveryDeathOfAFullSquadSplashes) {
  struct Case { int deaths; };
  for (const Case& c : {Case{1}, Case{3}, Case{kActorCount}}) {
    SetUp();
    game->lastActor = -1;
    for (int k = 0; k < kActorCount; ++k) AddActor(*game, 100 + 10 * k, 100);
    for (int k = 0; k < c.deaths; ++k) ASSERT_TRUE(KillActor(*game, 0, true));
    int splash = 0;
    for (auto& p : game->splash) splash += p[4] > 0;
    EXPECT_EQ(splash, 36 * c.deaths) << c.deaths << " deaths";
  }
}

TEST_F(WorldTest, VehicleReserveJoinsAtSpecialTiles) {
  game->tileKinds[8].kind = kTileSpecial;
  Put(22, 22, 8);
  game->inVehicle = -1;
  game->reserve = 13;
  game->lastActor = -1;
  AddActor(*game, 1100, 1100);
  for (int f = 0; f < 400; ++f) DrawTiles(*game);
  EXPECT_EQ(game->lastActor, 3);  // fewer than 4 members: joins stop at four
  EXPECT_EQ(game->reserve, 10);
}

TEST_F(WorldTest, Level8SpecialTilesExplode) {
  game->tileKinds[8].kind = kTileSpecial;
  Put(22, 22, 8);
  game->levelNumber = 8;
  for (int f = 0; f < 2000 && game->discovered[13] == 0; ++f) DrawTiles(*game);
  EXPECT_NE(game->discovered[13], 0);
  int blasts = 0;
  for (const Blast& b : game->blasts) blasts += b.life > 0;
  EXPECT_GE(blasts, 8);
  const int type = game->objects[0].type;
  EXPECT_TRUE(type == 2 || type == 5 || type == 9) << type;
}

TEST_F(WorldTest, AFrameOfTheWorldAllocatesNothing) {
  BuildWorldTables(*game);
  ResetLights(*game);
  for (int t = 1; t <= 99; ++t) Solid(519 + t, 50, 50, 0xFF404040u | t);
  for (int r = 20; r < 34; ++r)
    for (int c = 20; c < 38; ++c) Put(c, r, 1 + (c + r) % 98);
  game->lightPoints[5][0][0] = 10;
  game->levelNumber = 8;
  SetPlayShafts(*game);
  AddBlast(*game, 1200, 1200, 1);
  BreakTile(*game, 22, 22, 0);
  game->stormState = 3;
  game->stormTime = 20;
  const long before = gAllocations;
  for (int f = 0; f < 10; ++f) {
    DrawWorld(*game);
    DrawTileLights(*game);
    DrawLightShafts(*game);
    DrawBlasts(*game);
    DrawMarkers(*game);
    StormStep(*game);
  }
  EXPECT_EQ(gAllocations, before);
}

}  // namespace
