// The encyclopedia screen: its 31 tiles, the icons of discovered entries with
// their blink, the page panel under the cursor with its jump at the edges,
// the portrait in the corner, and closing it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <memory>
#include <string>

#include "display/frame_buffer.h"
#include "game/encyclopedia.h"
#include "game/game.h"
#include "game/game_flow.h"
#include "game/random_source.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "support/alloc_counter.h"
#include "support/files.h"
#include "support/pictures.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBackground = 0xFF808080u;
constexpr uint32_t kTileFrame = 0xFF0000C0u;
constexpr uint32_t kFirstFrame = 0xFFC00000u;   // frame 0 of the icon strip
constexpr uint32_t kSecondFrame = 0xFF00C000u;  // frame 1
constexpr uint32_t kPortrait = 0xFFC0C000u;

class EncyclopediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnterTestFolder());
    writeFile("data/text1.txt",
              "29,NOT MET, ,0,0,0,0,0,0,0,0,0,0\n"
              "30,THE BOOK, ,0,0,0,0,0,0,0,0,0,0\n"
              "49,THE NINTH PAGE, ,0,0,0,0,0,0,0,0,0,0\n"
              "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n");
    AllocateFrameBuffer();
    initPictureBank(gBank);
    Seed(gRandom, 99.0L);
    Solid(13, 1600, 2400, kBackground);
    Solid(290, 90, 70, kTileFrame);
    // Entry 9's icon: a strip of two 20 x 20 frames.
    createBlank(gBank, 271, 40, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) setPixel(gBank, 271, x, y, x < 20 ? kFirstFrame : kSecondFrame);
    for (int p = 264; p <= 269; ++p) Solid(p, 40, 50, kPortrait);
    game = std::make_unique<Game>();
    OpenEncyclopedia(*game);
  }
  void TearDown() override { ASSERT_EQ(chdir(".."), 0); }
  void Frame(int mouseX, int mouseY, int rightClick = 0, int escape = 0) {
    clearScreen(0);
    EncyclopediaFrame(*game, mouseX, mouseY, rightClick, escape);
  }
  std::unique_ptr<Game> game;
};

TEST_F(EncyclopediaTest, OpeningLaysOutThirtyOneTilesInRowsOfEight) {
  EXPECT_NE(game->encyclopediaOpen, 0);
  EXPECT_STREQ(game->introText, "THE BOOK");
  EXPECT_EQ(game->portraitPicture, 264);
  ASSERT_EQ(game->lastTile, 30);
  struct Case {
    int tile, x1, y1, entry;
  };
  const Case cases[] = {
      {0, 22, 60, 0},    {1, 117, 60, 1},   {7, 687, 60, 7},   {8, 22, 140, 8},
      {14, 592, 140, 14}, {15, 687, 140, 21}, {20, 402, 220, 26}, {21, 497, 220, 37},
      {23, 687, 220, 39}, {24, 22, 300, 40}, {30, 592, 300, 46},
  };
  for (const Case& c : cases) {
    const Game::EncyclopediaTile& t = game->encyclopediaTiles[c.tile];
    EXPECT_EQ(t.x1, c.x1) << c.tile;
    EXPECT_EQ(t.y1, c.y1) << c.tile;
    EXPECT_EQ(t.x2, c.x1 + 90) << c.tile;
    EXPECT_EQ(t.y2, c.y1 + 70) << c.tile;
    EXPECT_EQ(t.entry, c.entry) << c.tile;
    EXPECT_GE(t.blink, 0);
    EXPECT_LE(t.blink, 19);
  }
  for (const Game::EncyclopediaSparkle& s : game->encyclopediaSparkles) {
    EXPECT_TRUE(s.phase >= 0 && s.phase <= 116 && s.x >= -60 && s.x <= 780 && s.y >= 510 &&
                s.y <= 580);
  }
}

TEST_F(EncyclopediaTest, TileTableDropsTheOneBeyondTheLastAndReadsBadEntriesAsZero) {
  ClearTiles(*game);
  EXPECT_EQ(game->lastTile, -1);
  for (int i = 0; i < 170; ++i) AddTile(*game, i, 0, i + 1, 1, i);
  EXPECT_EQ(game->lastTile, 159);
  EXPECT_EQ(game->encyclopediaTiles[159].x1, 159);
  EXPECT_EQ(TileEntry(*game, 158), 158);
  EXPECT_EQ(TileEntry(*game, 159), 0);  // entry 159 is beyond the table
  game->encyclopediaTiles[3].entry = -4;
  EXPECT_EQ(TileEntry(*game, 3), 0);
}

// Only a discovered entry's tile is drawn; any tile under the cursor opens
// its page, an undiscovered one the "not met" page.
TEST_F(EncyclopediaTest, UndiscoveredTilesAreEmptyButShowTheNotMetPage) {
  Frame(0, 0);
  EXPECT_EQ(Rgb(30, 70), kBackground & 0xFFFFFF);  // inside tile 0

  Frame(160, 170);  // inside tile 9 (x 117 ... 207, y 140 ... 210)
  EXPECT_EQ(Rgb(130, 150), kBackground & 0xFFFFFF);
  EXPECT_STREQ(game->pageText, "NOT MET");
  // The page: white frame at its corner, the screen under it darkened.
  EXPECT_EQ(Rgb(210, 210), 0xFFFFFFu);
  EXPECT_EQ(Rgb(211, 211), 0xFFFFFFu);
  EXPECT_EQ(Rgb(212, 212), 0x202020u);

  game->discovered[9] = 1;
  Frame(160, 170);
  EXPECT_STREQ(game->pageText, "THE NINTH PAGE");
  // The hovered frame grows by 3 pixels on every side; unhovered tiles keep
  // theirs.
  EXPECT_EQ(Rgb(115, 138), kTileFrame & 0xFFFFFF);
  Frame(0, 0);
  EXPECT_EQ(Rgb(115, 138), kBackground & 0xFFFFFF);
  EXPECT_EQ(Rgb(120, 143), kTileFrame & 0xFFFFFF);
}

// Near the right or bottom edge the page stands at x 490 or y 420.
TEST_F(EncyclopediaTest, PageJumpsAtTheEdges) {
  ClearTiles(*game);
  AddTile(*game, 0, 0, 800, 600, 5);  // the whole screen is one tile
  struct Case {
    int mouseX, mouseY, px, py;
  };
  const Case cases[] = {
      {100, 100, 150, 140}, {440, 100, 490, 140}, {441, 100, 490, 140}, {700, 100, 490, 140},
      {100, 380, 150, 420}, {100, 381, 150, 420}, {100, 550, 150, 420}, {798, 598, 490, 420},
  };
  for (const Case& c : cases) {
    Frame(c.mouseX, c.mouseY);
    EXPECT_EQ(Rgb(c.px, c.py), 0xFFFFFFu) << c.mouseX << "," << c.mouseY;
    EXPECT_EQ(Rgb(c.px + 300, c.py + 170), 0xFFFFFFu) << c.mouseX << "," << c.mouseY;
    EXPECT_EQ(Rgb(c.px + 150, c.py + 160), 0x202020u) << c.mouseX << "," << c.mouseY;
  }
}

// The icon shows frame 1 of its strip while the tile's counter is below 10;
// the counter runs down from 20 and starts again.
TEST_F(EncyclopediaTest, IconBlinksWithItsCounter) {
  game->discovered[9] = 1;
  const int cx = (117 + 207) / 2, cy = (140 + 210) / 2;
  game->encyclopediaTiles[9].blink = 12;
  const uint32_t expected[] = {kFirstFrame, kFirstFrame, kSecondFrame, kSecondFrame};
  for (uint32_t want : expected) {
    Frame(0, 0);
    EXPECT_EQ(Rgb(cx, cy), want & 0xFFFFFF) << game->encyclopediaTiles[9].blink;
  }
  game->encyclopediaTiles[9].blink = 1;
  Frame(0, 0);
  EXPECT_EQ(game->encyclopediaTiles[9].blink, 20);
  EXPECT_EQ(Rgb(cx, cy), kFirstFrame & 0xFFFFFF);
}

TEST_F(EncyclopediaTest, PortraitStandsInTheBottomRightCorner) {
  Frame(0, 0);
  EXPECT_EQ(Rgb(798, 598), kPortrait & 0xFFFFFF);
  EXPECT_EQ(Rgb(759, 549), kPortrait & 0xFFFFFF);
  EXPECT_EQ(Rgb(758, 549), kBackground & 0xFFFFFF);
  EXPECT_EQ(Rgb(759, 548), kBackground & 0xFFFFFF);
}

TEST_F(EncyclopediaTest, RightClickOrEscapeCloses) {
  struct Case {
    int rightClick, escape;
    bool open;
  };
  for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}}) {
    game->encyclopediaOpen = -1;
    Frame(400, 300, c.rightClick, c.escape);
    EXPECT_EQ(game->encyclopediaOpen != 0, c.open) << c.rightClick << c.escape;
  }
}

// Once a page has been read from the text file, the screen's frames
// allocate nothing while the cursor stays on it.
TEST_F(EncyclopediaTest, FramesAllocateNothingOnceThePageIsRead) {
  game->discovered[9] = 1;
  game->discovered[0] = 1;
  Frame(160, 170);
  const long before = gAllocations;
  for (int i = 0; i < 50; ++i) Frame(160 + i % 3, 170);
  EXPECT_EQ(gAllocations, before);
}

// Escape closes the book over an open dialog window; the window underneath
// does not see that Escape in the same frame.
TEST_F(EncyclopediaTest, EscapeClosesTheBookButNotTheWindowUnderIt) {
  game->mode = 1;
  UpdateFrame(*game, 400, 300, 0, 0, 0, 1);
  EXPECT_EQ(game->encyclopediaOpen, 0);
  EXPECT_EQ(game->mode, 1);
  EXPECT_EQ(game->quitRequested, 0);
}

}  // namespace

// The real program on the generated data: the book opened during play with a
// few entries met, a page pointed at, then closed by a right click. Frames
// are written for a person to look at.
#include "game/game_flow.h"
#include "support/runtime_folder.h"

namespace {

struct Seen {
  int openAfterPointing = 0;
  int openAfterClick = -1;
  int page = -1;
};
Seen gSeen;

void Observe(int ticks, void*) {
  Game& game = TheGame();
  if (ticks == 30) {
    game.mode = 0;  // whatever the start of the game showed
    for (int e : {0, 1, 2, 4, 5, 7, 9, 10, 14, 21, 22, 26, 37, 41, 43, 46}) game.discovered[e] = 1;
    OpenEncyclopedia(game);
  }
  if (ticks == 40) {
    gSeen.openAfterPointing = game.encyclopediaOpen;
    gSeen.page = game.pageTextNumber;
  }
  if (ticks == 50) gSeen.openAfterClick = game.encyclopediaOpen;
}

TEST(EncyclopediaProgram, OpenPointAndClose) {
  if (!fs::exists(GeneratedData() / "text2.txt")) GTEST_SKIP() << "no generated data";
  const fs::path dir = MakeRuntimeFolder("book", {}, DataLink::kFolder);

  RunnerPlan plan;
  plan.ticks = 52;
  plan.events.push_back({10, kEvButton, 0, 1});  // title, then play
  plan.events.push_back({11, kEvButton, 0, 0});
  plan.events.push_back({34, kEvMove, 160, 170});  // over entry 9's tile
  plan.events.push_back({44, kEvButton, 1, 1});
  plan.events.push_back({45, kEvButton, 1, 0});
  plan.shots.push_back({32, (dir / "book.bmp").string()});
  plan.shots.push_back({40, (dir / "book_page.bmp").string()});
  plan.observe = Observe;

  const int result = RunProgramIn(dir, plan);
  EXPECT_EQ(result, 0);
  EXPECT_NE(gSeen.openAfterPointing, 0);
  EXPECT_EQ(gSeen.page, 49);
  EXPECT_EQ(gSeen.openAfterClick, 0);
  EXPECT_TRUE(fs::exists(dir / "book.bmp"));
  EXPECT_TRUE(fs::exists(dir / "book_page.bmp"));
}

}  // namespace
