// The resource loading sequence: the slot map, the tile list with its
// properties, the generated pictures, and loading from missing or hostile
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "datafiles/keyed_file.h"
#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/random_source.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Writes a w x h picture of one colour as a picture file, through a spare slot.
void WritePicture(const std::string& path, int w, int h, uint32_t colour) {
  constexpr int kSpare = 1099;
  PictureBank& bank = gBank;
  createBlank(bank, kSpare, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) setPixel(bank, kSpare, x, y, colour);
  ASSERT_TRUE(ktWritePic(bank, path.c_str(), kSpare));
  initPictureBank(bank);
}

std::string Record(int number, const std::string& text, std::vector<int> values) {
  std::string line = std::to_string(number) + "," + text + ", ";
  for (int v : values) line += "," + std::to_string(v);
  return line + "\n";
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ktscrHini(gDisplay);
    EngineStartup();
    fs::remove_all("data");
    fs::create_directories("data");
    game = std::make_unique<Game>();
  }
  std::unique_ptr<Game> game;
};

struct Size { int slot, w, h; };

TEST_F(ResourcesTest, EmptyFolderLeavesPicturesEmptyAndBlanksMade) {
  loadResources(*game);
  const Size blanks[] = {
      {17, 800, 600}, {18, 600, 600}, {120, 500, 13}, {125, 500, 13}, {126, 500, 30},
      {127, 500, 13}, {140, 200, 200}, {199, 200, 200}, {574, 50, 50},  {617, 50, 50},
      {980, 13, 13},  {982, 13, 13},  {137, 15, 15},   {273, 50, 65},   {139, 6, 170},
  };
  for (const Size& s : blanks) {
    EXPECT_EQ(width(gBank, s.slot), s.w) << s.slot;
    EXPECT_EQ(height(gBank, s.slot), s.h) << s.slot;
  }
  for (int slot : {2, 13, 130, 135, 15, 200, 201, 520, 573, 620, 720, 63, 302}) {
    EXPECT_EQ(width(gBank, slot), 0) << slot;
  }
  EXPECT_EQ(gDisplay.borderPicture, 13);
  EXPECT_EQ(game->sqrtTable[3], 1);
  EXPECT_EQ(game->sqrtTable[4], 2);
  EXPECT_EQ(game->sqrtTable[65535], 255);
  EXPECT_EQ(game->soundOn, 0);
  EXPECT_EQ(game->thickness, 57);
  EXPECT_EQ(game->lastActor, 0);
  EXPECT_EQ(game->lastShaft, 2);
}

TEST_F(ResourcesTest, GeneratedGlowAndSparklePictures) {
  loadResources(*game);
  struct Case { int slot, x, y; uint32_t colour; };
  const Case cases[] = {
      // Centre of the glow: e = 77; blue 26, green = red 20, alpha 6.
      {980, 6, 6, 0x0614141Au},
      {981, 6, 6, 0x0614141Au},
      {982, 6, 6, 0x0014141Au},
      // At (4, 4) the distance is 2.83: e = (7 - 2.83) * 11 = 45.9, cut to 45.
      {980, 4, 4, 0x030C0C10u},
      // Beyond radius 7: e = 0, every byte 1, alpha 0.
      {980, 0, 0, 0x00010101u},
      // Sparkle centre: all three colours saturate, alpha 255.
      {137, 7, 7, 0xFFFFFFFFu},
      // Sparkle corner: m = 14, v = 5120; red 20, green 21, blue 23, alpha 5.
      {137, 0, 0, 0x05141517u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixel(gBank, c.slot, c.x, c.y), c.colour) << c.slot << " " << c.x << "," << c.y;
  }
}

TEST_F(ResourcesTest, TileListFillsItsSlotsAndProperties) {
  WritePicture("data/t1.kt1", 50, 50, 0xFFC0C0C0u);
  WritePicture("data/t2.kt1", 50, 50, 0xFF102030u);
  WritePicture("data/t3.kt1", 50, 50, 0xFF808080u);
  std::string list = Record(0, "count", {3});
  list += Record(20, "data/t1.kt1", {1, 0, 0, 0, 1, 1});
  list += Record(21, "data/t2.kt1", {0, 1, 2, 0, 2, 0});
  list += Record(22, "data/t3.kt1", {-1, 0, 0, 1, 3, 0});
  list += Record(23, "data/t1.kt1", {1, 1, 1, 1, 4, 1});  // beyond the count: ignored
  WriteText("data/files2d.txt", list);
  loadResources(*game);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(width(gBank, 519 + i), 50) << i;
    EXPECT_EQ(width(gBank, 619 + i), 50) << i;
    EXPECT_EQ(width(gBank, 719 + i), 80) << i;
    EXPECT_EQ(height(gBank, 719 + i), 20) << i;
  }
  EXPECT_EQ(width(gBank, 523), 0);
  EXPECT_EQ(width(gBank, 10), 50);  // the glow work picture, size of tile 1
  // Tile 55 is a blank marker slot; its pieces were never made.
  EXPECT_EQ(width(gBank, 574), 50);
  EXPECT_EQ(width(gBank, 674), 0);
  struct Prop { int tile, solid, blended, kind; };
  const Prop props[] = {{1, 1, 0, 1},   {101, 1, 0, 1}, {2, 0, 1, 2}, {102, 0, 1, 2},
                        {3, -1, 0, 3},  {103, -1, 0, 3}, {4, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Prop& p : props) {
    EXPECT_EQ(game->tileKinds[p.tile].solid, p.solid) << p.tile;
    EXPECT_EQ(game->tileKinds[p.tile].blended, p.blended) << p.tile;
    EXPECT_EQ(game->tileKinds[p.tile].kind, p.kind) << p.tile;
  }
  // Tile 1 is bright all over: its lights are found and filed under tile 1.
  int lights1 = 0, lights0 = 0;
  for (auto& p : game->lightPoints[1]) lights1 += p[0] != kUnknown;
  for (auto& p : game->lightPoints[0]) lights0 += p[0] != kUnknown;
  EXPECT_EQ(lights1, 9);
  EXPECT_EQ(lights0, 0);

  // The world drawing finds them by the tile number on the map: they shine on
  // tile 1 and on its broken form 101, and nowhere on tiles 2 and 3.
  std::fill(std::begin(game->tiles), std::end(game->tiles), uint8_t{0});
  game->cameraX = 0;
  game->cameraY = 0;
  struct Placed { int column, row, tile; bool lit; };
  const Placed placed[] = {{2, 2, 1, true}, {10, 2, 2, false}, {2, 8, 3, false}, {10, 8, 101, true}};
  for (const Placed& p : placed) game->tiles[MapIndex(p.column, p.row)] = uint8_t(p.tile);
  for (auto& plane : game->lights)
    for (auto& row : plane)
      for (LightCell& cell : row) cell = {80, 0};
  clearScreen(0);
  DrawTileLights(*game);
  const int32_t* first = game->lightPoints[1][0];
  for (const Placed& p : placed) {
    const int sx = 50 * p.column, sy = 50 * p.row;
    const uint32_t atLight = gFrameBuffer[(sy + first[1]) * kFrameWidth + sx + first[0]] & 0xFFFFFF;
    EXPECT_EQ(atLight != 0, p.lit) << "tile " << p.tile;
    int lit = 0;
    for (int y = sy; y < sy + 50; ++y)
      for (int x = sx; x < sx + 50; ++x) lit += (gFrameBuffer[y * kFrameWidth + x] & 0xFFFFFF) != 0;
    EXPECT_EQ(lit > 0, p.lit) << "tile " << p.tile;
  }
}

// The random paths take the running sequence; the fixed seed of the closing
// sparkle animation comes after them, so the animation and the sequence after
// loading are the same whatever ran before, while the paths are not.
TEST_F(ResourcesTest, FixedSeedComesRightBeforeTheSparkleAnimation) {
  struct Load {
    std::vector<int32_t> paths;
    std::vector<uint32_t> sparkle;
    int32_t next;
  };
  auto load = [&](long double before) {
    initPictureBank(gBank);
    game = std::make_unique<Game>();
    Seed(gRandom, before);
    loadResources(*game);
    Load l;
    const int32_t* p = &game->randomPath[0][0][0];
    l.paths.assign(p, p + sizeof(game->randomPath) / sizeof(int32_t));
    for (int slot = 140; slot <= 198; ++slot)
      for (int i = 0; i < 200 * 200; i += 7) l.sparkle.push_back(pixel(gBank, slot, i % 200, i / 200));
    l.next = Range(gRandom, 0, 1000000);
    return l;
  };
  const Load a = load(17.0L), b = load(2900.5L);
  EXPECT_NE(a.paths, b.paths);
  EXPECT_EQ(a.sparkle, b.sparkle);
  EXPECT_EQ(a.next, b.next);
  int lit = 0;
  for (uint32_t v : a.sparkle) lit += (v & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 0);
}

TEST_F(ResourcesTest, HostileTileListsStayInTheirTables) {
  WritePicture("data/t1.kt1", 50, 50, 0xFFC0C0C0u);
  struct Case {
    const char* name;
    std::string list;
  };
  std::string many = Record(0, "count", {5000});
  for (int i = 1; i <= 200; ++i) many += Record(19 + i, "data/t1.kt1", {1, 1, 1, 1, 7, 0});
  const Case cases[] = {
      {"count beyond 99", many},
      {"negative count", Record(0, "c", {-7}) + Record(20, "data/t1.kt1", {1})},
      {"missing names", Record(0, "c", {4}) + Record(20, "data/none.kt1", {1}) +
                            Record(21, "", {1}) + Record(22, "data/", {1})},
      {"long line", Record(0, "c", {2}) + "20," + std::string(700, 'x') + ",,1\n" +
                        Record(21, "data/t1.kt1", {1})},
      {"modes out of range", Record(0, "c", {1}) + Record(20, "data/t1.kt1", {9, 9, 99, 9, 300, 9})},
  };
  for (const Case& c : cases) {
    SetUp();
    WritePicture("data/t1.kt1", 50, 50, 0xFFC0C0C0u);
    WriteText("data/files2d.txt", c.list);
    loadResources(*game);
    // The slots after the tile pictures keep what belongs there.
    EXPECT_EQ(width(gBank, 619), 0) << c.name;
    EXPECT_EQ(width(gBank, 719), 0) << c.name;
    EXPECT_EQ(width(gBank, 819), 0) << c.name;
    EXPECT_EQ(game->tileKinds[150].kind, c.list == many ? 7 : 0) << c.name;
    EXPECT_EQ(game->tileKinds[199].kind, c.list == many ? 7 : 0) << c.name;
  }
}

TEST_F(ResourcesTest, BackgroundPhasesAndTreatedSprites) {
  WritePicture("data/back.kt1", 400, 1500, 0xFF204060u);
  WritePicture("data/star01.kt1", 40, 20, 0xFFFFFFFFu);
  WritePicture("data/curs3.kt1", 20, 20, 0xFFFFFFFFu);
  WritePicture("data/mentatf.kt1", 50, 65, 0xFF808080u);
  WritePicture("data/boltwp.kt1", 30, 40, 0xFFFFFFFFu);
  loadResources(*game);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(width(gBank, 130 + k), 400) << k;
    EXPECT_EQ(height(gBank, 130 + k), 1100) << k;
  }
  EXPECT_EQ(width(gBank, 138), 106);
  EXPECT_EQ(height(gBank, 138), 170);
  // Recipe A: two halves, the splatter frame (and the glow copy 203) h x h.
  for (int s : {201, 202, 204}) EXPECT_EQ(width(gBank, s), 20) << s;
  EXPECT_EQ(width(gBank, 203), 40);
  EXPECT_EQ(width(gBank, 617), 50);
  // The cursor's thumbnail is the last one.
  EXPECT_NE(pixel(gBank, 591, 0, 0), 0u);
  // The mirrored portrait frames and the grey portrait.
  EXPECT_EQ(width(gBank, 267), 50);
  const uint32_t grey = pixel(gBank, 273, 20, 20);
  EXPECT_EQ((grey >> 16) & 255, grey & 255);
  // The dimmed copy of the bolt picture is darker than the picture.
  EXPECT_EQ(width(gBank, 291), 30);
  EXPECT_LT(pixel(gBank, 291, 15, 15) & 255, 255u);
  EXPECT_GT(pixel(gBank, 291, 15, 15) & 255, 0u);
}

TEST_F(ResourcesTest, RefusedPictureFilesLeaveTheirSlotsEmpty) {
  // Headers that promise huge or negative sizes, cut-off files, plain text.
  std::string huge = "KT1";
  huge += std::string("\xff\xff\xff\x7f\xff\xff\xff\x7f", 8);
  const std::pair<const char*, std::string> files[] = {
      {"data/back.kt1", huge},        {"data/star01.kt1", std::string(7, '\0')},
      {"data/curs3.kt1", "not a picture"}, {"data/cutmask.kt1", std::string(3000, '\xff')},
      {"data/t1.kt1", huge},
  };
  for (const auto& [path, bytes] : files) WriteText(path, bytes);
  WriteText("data/files2d.txt", Record(0, "c", {1}) + Record(20, "data/t1.kt1", {1, 1, 1, 1, 1, 1}));
  loadResources(*game);
  for (int slot : {13, 130, 200, 201, 204, 15, 136, 520, 620}) EXPECT_EQ(width(gBank, slot), 0) << slot;
  EXPECT_EQ(width(gBank, 720), 80);  // the pieces picture is a blank of its own size
  EXPECT_EQ(width(gBank, 591), 50);
}

// The data set the build generates: every slot of the slot map is filled.
TEST(ResourcesGenerated, TheGeneratedDataFillsTheSlotMap) {
  const fs::path runtime = RU_RUNTIME_DIR;
  if (!fs::exists(runtime / "data" / "files2d.txt")) GTEST_SKIP() << "no generated data set";
  const fs::path here = fs::current_path();
  fs::current_path(runtime);
  ktscrHini(gDisplay);
  EngineStartup();
  auto game = std::make_unique<Game>();
  const auto start = std::chrono::steady_clock::now();
  loadResources(*game);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::current_path(here);
  std::printf("loadResources: %.3f s\n", seconds);

  // Each source file of the data set and the slots it fills. A file the
  // data set does not hold (yet) is reported and its slots are skipped.
  struct Source {
    const char* file;
    std::vector<int> slots;
  };
  const Source sources[] = {
      {"back", {13, 130, 131, 132, 133, 134, 135, 138}}, {"gampic5", {2}},
      {"curs3", {15, 591}}, {"wnds1", {16}}, {"wndw", {19}}, {"bonwnd", {20}},
      {"star01", {200, 201, 202, 203, 204, 617}}, {"dhole2", {208, 209, 210, 211, 616}},
      {"mushr2", {216, 217, 218, 219, 615}}, {"sam", {220, 221, 222, 223, 614}},
      {"lamp1", {224, 225, 226, 227, 613}}, {"tentep", {228, 612}},
      {"sh1", {229, 230, 231, 232, 611}}, {"press1", {233, 610}}, {"pressc1", {234}},
      {"bomb1", {235, 609}}, {"eye1", {236, 237, 238, 239, 607}}, {"katana1", {250, 608}},
      {"mentat1", {11}}, {"ma1", {115}}, {"ma2", {116}}, {"ma3", {117}}, {"ma4", {118}},
      {"gun1", {252, 596}}, {"cloudb", {1}}, {"cloudm", {21}}, {"clouds", {22}},
      {"sky800", {63}}, {"sw03", {254}}, {"bullet2", {255}}, {"arr", {257}}, {"aleb", {263}},
      {"gm", {270}}, {"stone1", {256, 606}}, {"sisil", {258, 605}}, {"bontr", {261, 603}},
      {"mushrb", {271, 600}}, {"bonmag", {280, 599}}, {"harpoonw", {259}},
      {"hammer1", {260, 604}}, {"bonen", {262, 602}}, {"mentatf", {264, 267, 273, 601}},
      {"mentatf1", {265, 268}}, {"mentatf2", {266, 269}}, {"bull3", {272}},
      {"mushrb1", {274}}, {"mushrb6", {279}}, {"mushr1", {281, 282, 283, 284}},
      {"fogene", {285, 598}}, {"boltwp", {286, 291}}, {"enbord", {287}}, {"enhaz", {288}},
      {"encom", {289}}, {"enback", {290}}, {"wood1", {292, 293, 294, 295, 597}},
      {"bullet4", {296}}, {"mushr1p", {297, 595}}, {"mushr2p", {298, 594}},
      {"sh1p", {299, 593}}, {"samboss2", {300, 592}}, {"sambp1", {301}}, {"sambp2", {302}},
      {"cutmask", {136}},
  };
  int missing = 0;
  for (const Source& src : sources) {
    if (!fs::exists(runtime / "data" / (std::string(src.file) + ".kt1"))) {
      ++missing;
      continue;
    }
    for (int s : src.slots) EXPECT_GT(width(gBank, s), 0) << src.file << " slot " << s;
  }
  if (missing > 0) std::printf("data set lacks %d of the loader's picture files\n", missing);
  // Made whatever the data holds.
  for (int s : {10, 17, 18, 120, 126, 127, 137, 139, 140, 199, 980, 981, 982}) {
    EXPECT_GT(width(gBank, s), 0) << "slot " << s;
  }
  if (fs::exists(runtime / "data" / "numi")) {
    for (int s = 850; s <= 899; ++s) EXPECT_EQ(width(gBank, s), 30) << "slot " << s;
  }
  // Every tile the list names is loaded with its copies.
  Lookup(gKeyedFile, 0, (runtime / "data" / "files2d.txt").string());
  const int tiles = gKeyedFile.values[0];
  EXPECT_GT(tiles, 0);
  for (int i = 1; i <= tiles && i <= 99; ++i) {
    EXPECT_GT(width(gBank, 519 + i), 0) << "tile " << i;
    EXPECT_EQ(width(gBank, 619 + i), width(gBank, 519 + i)) << "tile " << i;
    EXPECT_EQ(width(gBank, 719 + i), 80) << "tile " << i;
  }
  EXPECT_EQ(gDisplay.borderPicture, 13);
  EXPECT_NE(game->titleText[0][0][0], 0);
}

}  // namespace
