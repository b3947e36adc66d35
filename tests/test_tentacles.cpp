// The tentacle creatures: bending around tiles, chaining, reaching for the
// leader, wandering, the hazard grid, the hair, and the frame step that runs
// them by distance, draws them and kills on their cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <utility>

#include "display/display.h"
#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/tentacles.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "support/generated_game.h"
#include "support/pictures.h"

namespace {

// No squad, no creatures, tile 9 solid and tile 8 not, the camera at
// (1000, 1000), so a world position (1000 + x, 1000 + y) is on the screen
// at (x, y).
class TentacleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateFrameBuffer();
    initPictureBank(gBank);
    clearScreen(0);
    Seed(gRandom, 2024.0L);
    game = std::make_unique<Game>();
    ResetTentacles(*game);
    game->tileKinds[9].solid = 1;
    game->cameraX = 1000;
    game->cameraY = 1000;
    game->lastActor = -1;
  }
  void Put(int c, int r, int t) { game->tiles[MapIndex(c, r)] = static_cast<uint8_t>(t); }
  // A creature of segments at world positions in the first free slot; its
  // wander timer far from running out unless given.
  int Creature(std::initializer_list<std::pair<int, int>> points, int timer = 1000) {
    int t = 0;
    while (game->tentacles[t].lastSegment >= 0) ++t;
    int s = 0;
    for (auto [x, y] : points) {
      game->segments[t][s].x = x;
      game->segments[t][s].y = y;
      ++s;
    }
    game->tentacles[t].lastSegment = s - 1;
    game->tentacles[t].wanderTimer = timer;
    return t;
  }
  // A creature of n segments in a row to the right, link pixels apart.
  int Row(int x, int y, int n, int link) {
    const int t = Creature({{x, y}});
    for (int s = 0; s < n; ++s) {
      game->segments[t][s].x = x + s * link;
      game->segments[t][s].y = y;
    }
    game->tentacles[t].lastSegment = n - 1;
    return t;
  }
  void Stand(int screenX, int screenY) {
    AddActor(*game, game->cameraX + screenX, game->cameraY + screenY);
  }
  const TentacleSegment& Seg(int t, int s) const { return game->segments[t][s]; }
  int DeadlyInColumn(int column) const {
    int n = 0;
    for (int r = 0; r < 60; ++r) n += game->hazard[r][column];
    return n;
  }
  std::unique_ptr<Game> game;
};

// ------------------------------------------------------------------ motion

TEST_F(TentacleTest, SegmentsArePushedOutToTheBodysThicknessAroundSolidTiles) {
  // One tile at cell (30, 24): corner (1500, 1200). The tip of a creature
  // anchored where the push should take it is moved only by the tiles (the
  // chain stays slack), so where it ends shows the push; the anchor, inside
  // the reach of the tile too, never moves.
  struct Case {
    int tile, thickness, dx, dy, endX, endY;  // offsets from the tile's corner
  };
  const Case cases[] = {
      {9, 57, -30, 10, -66, 10},   // left of the middle: out to the left
      {9, 57, 40, 10, 116, -66},   // right and high: out to the right and up
      {9, 57, 25, 70, 25, 116},    // below: out downward
      {9, 57, 25, 25, 25, 25},     // the very middle is never pushed
      {9, 57, 200, 10, 200, 10},   // beyond the cells looked at
      {8, 57, -30, 10, -30, 10},   // not solid
      {220, 57, -30, 10, -66, 10}, // border numbers count as solid
      {9, 20, -30, 10, -30, 10},   // a thinner body stays clear ...
      {9, 20, -20, 10, -29, 10},   // ... and is pushed out less far
  };
  for (const Case& c : cases) {
    SetUp();
    game->thickness = c.thickness;
    Put(30, 24, c.tile);
    const int t = Creature({{1500 + c.endX, 1200 + c.endY}, {1500 + c.dx, 1200 + c.dy}});
    TentacleStep(*game);
    EXPECT_EQ(Seg(t, 1).x, 1500 + c.endX) << c.tile << " " << c.dx << "," << c.dy;
    EXPECT_EQ(Seg(t, 1).y, 1200 + c.endY) << c.tile << " " << c.dx << "," << c.dy;
    EXPECT_EQ(Seg(t, 0).x, 1500 + c.endX);
    EXPECT_EQ(Seg(t, 0).y, 1200 + c.endY);
  }
  // Every cell tests the place the segment had before the bending; the last
  // cell that pushes it decides. Here the right-hand tile pushes it left,
  // the left-hand one up.
  SetUp();
  Put(30, 24, 9);
  Put(31, 24, 9);
  const int t = Creature({{1484, 1134}, {1540, 1210}});
  TentacleStep(*game);
  EXPECT_EQ(Seg(t, 1).x, 1484);
  EXPECT_EQ(Seg(t, 1).y, 1134);
}

TEST_F(TentacleTest, ChainingPullsStretchedLinksTogether) {
  // Toward the tip each segment but the anchor steps 2 pixels a pass for 21
  // passes; toward the anchor each segment then steps 5 a pass after its
  // predecessor as this pass left it, until the root of the squared distance
  // is 35 or less. The anchor stays where it is.
  struct Case {
    std::initializer_list<std::pair<int, int>> start, end;
  };
  const Case cases[] = {
      {{{1200, 1300}, {1300, 1300}}, {{1200, 1300}, {1235, 1300}}},
      {{{1200, 1300}, {1200, 1200}}, {{1200, 1300}, {1200, 1265}}},
      {{{1200, 1300}, {1300, 1400}}, {{1200, 1300}, {1225, 1325}}},
      {{{1200, 1300}, {1300, 1300}, {1400, 1300}}, {{1200, 1300}, {1232, 1300}, {1265, 1300}}},
      {{{1200, 1300}, {1230, 1300}}, {{1200, 1300}, {1230, 1300}}},  // slack: nothing
  };
  for (const Case& c : cases) {
    SetUp();
    const int t = Creature(c.start);
    TentacleStep(*game);
    int s = 0;
    for (auto [x, y] : c.end) {
      EXPECT_EQ(Seg(t, s).x, x) << "segment " << s << " of " << c.start.size();
      EXPECT_EQ(Seg(t, s).y, y) << "segment " << s << " of " << c.start.size();
      ++s;
    }
  }
}

TEST_F(TentacleTest, APushOutOfATileIsPulledBackByTheChainInTheSameIteration) {
  // Anchor on the left; the tip just right of a tile's middle is pushed 90
  // pixels further right, and the chain brings it back within a link.
  Put(30, 24, 9);
  const int t = Creature({{1400, 1200}, {1526, 1200}});
  TentacleStep(*game);
  const int dx = Seg(t, 1).x - Seg(t, 0).x;
  const int dy = Seg(t, 1).y - Seg(t, 0).y;
  EXPECT_LE(dx * dx + dy * dy, 40 * 40);
  EXPECT_LT(Seg(t, 1).x, 1500 + 116);
}

TEST_F(TentacleTest, TheLastThreeSegmentsReachForTheLeaderInTheLastFourIterations) {
  struct Case {
    bool squad;
    int leaderX, leaderY;
    int moveX[3], moveY[3];  // of segments 0, 1, 2
  };
  const Case cases[] = {
      {true, 3000, 3000, {0, 4, 4}, {0, 8, 8}},      // the anchor stays
      {true, 1230, 1000, {0, 0, -4}, {0, -8, -8}},   // the leader between them
      {false, 3000, 3000, {0, 0, 0}, {0, 0, 0}},     // no squad: no reaching
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.squad) AddActor(*game, c.leaderX, c.leaderY);
    const int t = Row(1200, 1300, 3, 30);
    TentacleStep(*game);
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(Seg(t, s).x, 1200 + 30 * s + c.moveX[s]) << s << " leader " << c.leaderX;
      EXPECT_EQ(Seg(t, s).y, 1300 + c.moveY[s]) << s << " leader " << c.leaderX;
    }
  }
  // A longer body: only the last three move.
  SetUp();
  AddActor(*game, 3000, 3000);
  const int t = Row(1200, 1300, 6, 30);
  TentacleStep(*game);
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(Seg(t, s).x, 1200 + 30 * s + (s >= 3 ? 4 : 0)) << s;
    EXPECT_EQ(Seg(t, s).y, 1300 + (s >= 3 ? 8 : 0)) << s;
  }
}

TEST_F(TentacleTest, WanderingJumpsEverySegmentButTheAnchorWhenTheTimerRunsOut) {
  // The timer runs once per iteration, 14 times a frame. Each creature's
  // second segment starts on its anchor; the jumps of this seed stay within
  // a link of it, so the chain leaves them as they fell.
  const int a = Creature({{1200, 1300}, {1200, 1300}}, 0);    // rolls in iteration 0
  const int b = Creature({{1600, 1300}, {1600, 1300}}, 5);    // rolls in iteration 5
  const int c = Creature({{2000, 1300}, {2000, 1300}}, 100);  // does not roll
  RandomSource expected = gRandom;
  const int ax = Range(expected, -31, 31), ay = Range(expected, -31, 31);
  const int bx = Range(expected, -31, 31), by = Range(expected, -31, 31);
  ASSERT_LE(ax * ax + ay * ay, 35 * 35);
  ASSERT_LE(bx * bx + by * by, 35 * 35);
  TentacleStep(*game);
  EXPECT_EQ(Seg(a, 1).x, 1200 + ax);
  EXPECT_EQ(Seg(a, 1).y, 1300 + ay);
  EXPECT_EQ(Seg(b, 1).x, 1600 + bx);
  EXPECT_EQ(Seg(b, 1).y, 1300 + by);
  EXPECT_EQ(Seg(c, 1).x, 2000);
  for (int t : {a, b, c}) {
    EXPECT_EQ(Seg(t, 0).x, 1200 + 400 * (t - a));
    EXPECT_EQ(Seg(t, 0).y, 1300);
  }
  EXPECT_EQ(game->tentacles[a].wanderTimer, 287);
  EXPECT_EQ(game->tentacles[b].wanderTimer, 292);
  EXPECT_EQ(game->tentacles[c].wanderTimer, 86);
  EXPECT_EQ(Range(gRandom, 0, 1000000), Range(expected, 0, 1000000));  // four rolls, no more
}

// The anchor holds a creature to its place however long it moves: beside
// rock, reaching for the squad, wandering, with hair.
TEST_F(TentacleTest, AnchorsStayWhereTheyWerePutOverManyFrames) {
  struct Case { bool squad; bool rock; int segments; };
  const Case cases[] = {
      {false, false, 28}, {true, false, 28}, {true, true, 28}, {true, true, 2}, {true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.squad << c.rock << " " << c.segments);
    SetUp();
    game->thickness = 57;
    if (c.squad) AddActor(*game, 1700, 1150);
    if (c.rock) {
      for (int col = 20; col < 40; ++col) Put(col, 27, 9);  // the floor it hangs over
      Put(24, 26, 9);
    }
    const int t = Row(1200, 1340, c.segments, 20);
    game->tentacles[t].wanderTimer = 0;
    for (int frame = 0; frame < 400; ++frame) TentacleStep(*game);
    EXPECT_EQ(Seg(t, 0).x, 1200);
    EXPECT_EQ(Seg(t, 0).y, 1340);
    if (c.segments > 1) {
      EXPECT_NE(Seg(t, c.segments - 1).x, 1200 + 20 * (c.segments - 1));  // the rest moved
    }
  }
}

// ------------------------------------------------------------- hazard grid

TEST_F(TentacleTest, TheBodyMarksTheCellsWhoseSamplePointsLieInside) {
  game->hazard[0][0] = 1;  // the last frame's grid is cleared
  Creature({{1400, 1300}});  // screen (400, 300); radius 57, points 10 apart
  TentacleStep(*game);
  EXPECT_EQ(game->tentaclesShown, 1);
  EXPECT_EQ(game->hazard[0][0], 0);
  struct Case {
    int column, row, deadly;
  };
  const Case cases[] = {
      {40, 30, 1},
      {45, 30, 1},  // the point (453, 303): root 53 is below 55
      {45, 32, 0},  // (453, 323): root 57
      {34, 30, 0},  // (343, 303): root 57
      {40, 25, 1},  // (403, 253): root 47
      {40, 35, 1},  // (403, 353): root 53
      {40, 36, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game->hazard[c.row][c.column], c.deadly) << c.column << "," << c.row;
  }
}

TEST_F(TentacleTest, TheTipMarksANarrowerBodyThanTheAnchor) {
  // 28 segments 28 pixels apart from screen x 20 to 776.
  Row(1020, 1300, 28, 28);
  TentacleStep(*game);
  EXPECT_EQ(DeadlyInColumn(2), 11);   // radius 57 about the anchor
  EXPECT_EQ(DeadlyInColumn(77), 8);   // radius 57 - 27 / 2 = 44 about the tip
}

TEST_F(TentacleTest, ABodyOffTheScreenMarksNothing) {
  Creature({{1000 - 70, 1300}});
  TentacleStep(*game);
  EXPECT_EQ(game->tentaclesShown, 0);
  Creature({{1000 - 50, 1300}});  // its rim reaches over the left edge
  TentacleStep(*game);
  EXPECT_EQ(game->tentaclesShown, 1);
  EXPECT_EQ(game->hazard[30][0], 1);
}

// -------------------------------------------------------------------- hair

TEST_F(TentacleTest, HairStartsBeyondTheTipAndTrailsBehindIt) {
  const int t = Creature({{1100, 1100}, {1130, 1100}});  // tip at (1145, 1100)
  game->tentacles[t].hairOn = 1;
  TentacleHair& down = game->hairs[t][0];
  down.dx = 0;
  down.dy = 5;
  down.points[0][0] = down.points[0][1] = 0;
  down.points[1][0] = 1145;
  down.points[1][1] = 1135;  // 30 below the root: moves by -30 * 13 / 31
  down.points[2][0] = 1145;
  down.points[2][1] = 1140;  // 17 below the moved point: close enough
  down.points[4][0] = down.points[4][1] = 1;  // beyond the absent point 3
  TentacleHair& side = game->hairs[t][2];
  side.dx = 5;
  side.dy = 0;
  side.points[1][0] = 1200;
  side.points[1][1] = 1100;
  TentacleHair& none = game->hairs[t][1];
  none.points[0][0] = none.points[0][1] = 7;  // no offset: not there

  const int lone = Creature({{2000, 2000}});
  game->tentacles[lone].hairOn = 1;
  game->hairs[lone][0].dx = -3;
  game->hairs[lone][0].dy = 4;
  const int bald = Creature({{3000, 3000}});
  game->hairs[bald][0].dx = 1;
  game->hairs[bald][0].dy = 1;

  HairStep(*game);
  EXPECT_EQ(down.points[0][0], 1145);
  EXPECT_EQ(down.points[0][1], 1105);
  EXPECT_EQ(down.points[1][1], 1123);  // -390 / 31 rounds toward zero
  EXPECT_EQ(down.points[2][1], 1140);
  EXPECT_EQ(down.points[4][0], 1);
  EXPECT_EQ(side.points[0][0], 1150);
  EXPECT_EQ(side.points[1][0], 1188);  // -50 * 13 / 51
  EXPECT_EQ(side.points[1][1], 1100);
  EXPECT_EQ(none.points[0][0], 7);
  EXPECT_EQ(game->hairs[lone][0].points[0][0], 1997);  // the only segment is the tip
  EXPECT_EQ(game->hairs[lone][0].points[0][1], 2004);
  EXPECT_EQ(game->hairs[bald][0].points[0][0], kUnknown);  // hair off
}

// ----------------------------------------------------------- frame step

TEST_F(TentacleTest, TheFrameRunsTheCreaturesByTheirDistanceFromTheView) {
  struct Case {
    int sx, sy;       // the lone segment's screen position
    bool moves, hair;
  };
  const Case cases[] = {
      {-1100, 0, true, false}, {-1101, 0, false, false}, {1899, 0, true, false},
      {1900, 0, false, false}, {0, -1100, true, false},  {0, 1699, true, false},
      {0, 1700, false, false}, {-800, 0, true, true},    {-801, 0, true, false},
      {1599, 1399, true, true}, {1600, 0, true, false},  {0, 1400, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    const int t = Creature({{1000 + c.sx, 1000 + c.sy}});
    game->tentacles[t].hairOn = 1;
    game->hairs[t][0].dx = game->hairs[t][0].dy = 0;
    TentaclesFrame(*game);
    EXPECT_EQ(game->tentacles[t].wanderTimer, c.moves ? 986 : 1000) << c.sx << "," << c.sy;
    EXPECT_EQ(game->hairs[t][0].points[0][0] != kUnknown, c.hair) << c.sx << "," << c.sy;
    EXPECT_EQ(game->onceFlags[13], c.hair ? 3 : 0) << c.sx << "," << c.sy;
  }
}

TEST_F(TentacleTest, TheFirstMeetingMessageWaitsForAQuietMoment) {
  struct Case {
    int mode, visible, flagBefore, flagAfter;
  };
  const Case cases[] = {
      {0, 2, 0, 3}, {2, 2, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    Creature({{1400, 1300}});
    game->mode = c.mode;
    game->visibleObjects = c.visible;
    game->onceFlags[13] = c.flagBefore;
    game->lastDialog = -1;
    TentaclesFrame(*game);
    EXPECT_EQ(game->onceFlags[13], c.flagAfter) << c.mode << " " << c.visible;
  }
}

TEST_F(TentacleTest, ShownBodiesAreDrawnAndDiscovered) {
  Creature({{1400, 1300}});
  TentaclesFrame(*game);
  EXPECT_EQ(game->discovered[8], 1);
  EXPECT_NE(Frame(400, 300) & 0xFFFFFFu, 0u);
  EXPECT_EQ(Frame(400, 370), 0u);  // beyond its radius

  // Near the view but off the screen: it moves, nothing is drawn or met.
  SetUp();
  const int t = Creature({{1000 - 500, 1300}});
  TentaclesFrame(*game);
  EXPECT_EQ(game->tentacles[t].wanderTimer, 986);
  EXPECT_EQ(game->discovered[8], 0);
  for (int i = 0; i < kFramePixelCount; ++i) ASSERT_EQ(gFrameBuffer[i], 0u) << i;

  // Bodies over the corners are cut at the frame's edges.
  SetUp();
  Creature({{1000 - 30, 1000 - 30}});
  Creature({{1000 + 830, 1000 + 620}});
  TentaclesFrame(*game);
  EXPECT_NE(Frame(0, 0), 0u);
  EXPECT_NE(Frame(799, 599), 0u);
  EXPECT_EQ(Frame(400, 300), 0u);
}

TEST_F(TentacleTest, SquadMembersDieOnDeadlyCells) {
  // The body at screen (400, 300) makes cells (40, 25) ... (40, 35) deadly;
  // a member's cell is (x / 10, (y - 15) / 10).
  struct Case {
    int sy, dies;
  };
  const Case cases[] = {{300, 1}, {374, 1}, {375, 0}, {265, 1}, {264, 0}};
  for (const Case& c : cases) {
    SetUp();
    Creature({{1400, 1300}});
    Stand(403, c.sy);
    TentaclesFrame(*game);
    EXPECT_EQ(game->lastActor, c.dies ? -1 : 0) << c.sy;
  }
}

TEST_F(TentacleTest, EveryMemberOnTheBodyDiesAndTheRestStay) {
  // Members 0, 2, 4, 6 on the body; each death moves the last member into
  // the dead one's slot, and the squad is looked at again from the first.
  Creature({{1400, 1300}});
  for (int i = 0; i < kActorCount; ++i) Stand(i % 2 == 0 ? 400 : 700, i % 2 == 0 ? 310 : 500);
  TentaclesFrame(*game);
  ASSERT_EQ(game->lastActor, 2);
  for (int i = 0; i <= game->lastActor; ++i) {
    EXPECT_EQ((game->actors[i].x >> 16) - game->cameraX, 700) << i;
  }
  // Protection after a level change or a power-up keeps them alive.
  SetUp();
  Creature({{1400, 1300}});
  Stand(400, 310);
  game->protection = 20;
  TentaclesFrame(*game);
  EXPECT_EQ(game->lastActor, 0);
}

TEST_F(TentacleTest, NoDeadlyCellsAreLeftBehindWhenTheViewJumpsAway) {
  Creature({{1400, 1300}});
  TentaclesFrame(*game);
  ASSERT_EQ(game->hazard[30][40], 1);
  // A level change puts the camera far away at once; no creature is near.
  game->cameraX = 6000;
  Stand(403, 310);
  TentaclesFrame(*game);
  EXPECT_EQ(game->lastActor, 0);
  EXPECT_EQ(game->tentaclesShown, 0);
  EXPECT_EQ(game->hazard[30][40], 0);
}

TEST_F(TentacleTest, DamagedRecordsAreHeldToTheTables) {
  // A save may hold anything: a last segment beyond the table, coordinates
  // near the ends of the word range, a huge thickness.
  const int t = Creature({{1400, 1300}});
  game->tentacles[t].lastSegment = 5000;
  game->segments[t][3].x = INT32_MAX;
  game->segments[t][4].y = INT32_MIN;
  game->thickness = 1 << 30;
  game->tentacles[t].hairOn = 1;
  game->hairs[t][0].dx = INT32_MAX;
  game->hairs[t][0].dy = 0;
  AddActor(*game, 1400, 1300);
  for (int frame = 0; frame < 3; ++frame) TentaclesFrame(*game);
  HairStep(*game);
  EXPECT_EQ(game->tentacles[t].lastSegment, 5000);
}

// ------------------------------------------------------------ the generated data

// On the generated map: its creatures reach the leader standing beside them,
// keep out of the solid tiles, and kill a member who stands on a body. The
// last frame is written to the scratch folder ("tentacle_on_map.bmp") for a
// person to look at.
TEST(TentaclesOnGeneratedData, TheMapsCreaturesReachAndKill) {
  if (!HaveGeneratedLevel()) GTEST_SKIP() << "no generated data set";
  auto game = GeneratedGame();
  game->mode = 0;
  game->onceFlags[13] = 3;

  int creatures = 0;
  for (const Tentacle& t : game->tentacles) creatures += t.lastSegment >= 0;
  ASSERT_GT(creatures, 0);
  for (int t = 0; t < kTentacleCount; ++t) {
    if (game->tentacles[t].lastSegment < 0) continue;
    SCOPED_TRACE(t);
    const int last = game->tentacles[t].lastSegment;
    const TentacleSegment& tip = game->segments[t][last];
    const int leaderX = game->segments[t][0].x + 250, leaderY = game->segments[t][0].y - 100;
    game->lastActor = -1;
    AddActor(*game, leaderX, leaderY);
    game->protection = 1000;
    int inside = 0, shown = 0;
    for (int frame = 0; frame < 300; ++frame) {
      game->cameraX = leaderX - 400;
      game->cameraY = leaderY - 300;
      game->actors[0].x = leaderX * 65536;
      game->actors[0].y = leaderY * 65536;
      DrawWorld(*game);
      TentaclesFrame(*game);
      shown += game->tentaclesShown;
      for (int s = 0; s <= last; ++s) {
        const TentacleSegment& seg = game->segments[t][s];
        inside += TileSolid(*game, TileAt(*game, seg.sumX / seg.count / 50, seg.sumY / seg.count / 50));
      }
    }
    EXPECT_EQ(shown, 300);
    EXPECT_LT(std::abs(tip.x - leaderX) + std::abs(tip.y - leaderY), 40);
    EXPECT_LT(inside, 300 * (last + 1) / 20);
    createBlank(gBank, 1099, 800, 600);
    grabScreen(gBank, 1099, 0, 0);
    if (t == 0) ktWritePic(gBank, "tentacle_on_map.bmp", 1099);
    // Unprotected, the member at the tip dies.
    game->protection = 0;
    TentaclesFrame(*game);
    EXPECT_EQ(game->lastActor, -1);
  }
}

}  // namespace
