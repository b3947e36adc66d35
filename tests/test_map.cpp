// The map, its file, a new game, marker spawning, save points, exits, level
// changes and the editor's brush.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/map_editor.h"
#include "game/random_source.h"
#include "pictures/picture_bank.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// A game with tile kinds for save points (1), exits (2), arrivals (3) and a
// special tile (4), each with a solid plain tile beside it.
class MapTest : public ::testing::Test {
 protected:
  // Each test starts without the level and save files and with a fixed random seed, so object
  // phases and tentacle seeds drawn during spawning repeat from run to run. Every tile kind is
  // then reset, so only tiles 5 to 8, their twins 105 to 108, and the solid tiles 9 and 109 behave
  // specially.
  void SetUp() override {
    fs::create_directories("data");
    fs::remove("data/level.txt");
    fs::remove("data/sav_l.sav");
    game = std::make_unique<Game>();
    Seed(gRandom, 1000.0L);
    for (int t = 0; t < kTileKinds; ++t) game->tileKinds[t] = TileKind{};
    SetKind(5, kTileSavePoint);
    SetKind(6, kTileExit);
    SetKind(7, kTileArrival);
    SetKind(8, kTileSpecial);
    game->tileKinds[9].solid = 1;
    game->tileKinds[109].solid = 1;
  }
  // The kind is set on both tile t and tile t + 100, so either tile of the pair triggers the same
  // behaviour.
  void SetKind(int t, int kind) {
    game->tileKinds[t].kind = static_cast<uint8_t>(kind);
    game->tileKinds[t + 100].kind = static_cast<uint8_t>(kind);
  }
  void Put(int c, int r, int t) { game->tiles[MapIndex(c, r)] = static_cast<uint8_t>(t); }
  // One squad member standing on the centre of a cell.
  void StandOn(int c, int r) {
    // Setting lastActor to -1 first makes the new actor land in slot 0, which the tests read back.
    // Cells are 50 pixels wide, so cell (20, 300) puts the actor at pixel (1025, 15025).
    game->lastActor = -1;
    AddActor(*game, 50 * c + 25, 50 * r + 25);
  }
  std::unique_ptr<Game> game;
};

// The map is 200 columns by 400 rows. ClearMap fills rows 0 and 399 and columns 0 and 199 with
// tile 220, zeroes the interior, and leaves attributes as they were.
TEST_F(MapTest, ClearMapWritesTheBorderAndKeepsAttributes) {
  game->tiles[MapIndex(50, 50)] = 17;
  game->attributes[MapIndex(50, 50)] = 1;
  ClearMap(*game);
  EXPECT_EQ(TileAt(*game, 50, 50), 0);
  EXPECT_EQ(game->attributes[MapIndex(50, 50)], 1);
  for (auto [c, r] : {std::pair{0, 0}, {199, 0}, {0, 399}, {199, 399}, {0, 200}, {199, 17},
                      {77, 0}, {77, 399}}) {
    EXPECT_EQ(TileAt(*game, c, r), 220) << c << "," << r;
  }
  EXPECT_EQ(TileAt(*game, 1, 1), 0);
  EXPECT_EQ(TileAt(*game, 198, 398), 0);
}

// The pattern i * 7 mod 256 covers every byte value, and the attributes mix 0, 1 and 255. The
// second save proves that saving is deterministic.
TEST_F(MapTest, SaveAndLoadKeepEveryCellAndAttribute) {
  for (int i = 0; i < kMapCells; ++i) {
    game->tiles[i] = static_cast<uint8_t>((i * 7) % 256);
    game->attributes[i] = static_cast<uint8_t>(i % 3 == 0 ? 1 : (i % 11 == 0 ? 255 : 0));
  }
  ASSERT_TRUE(SaveMap(*game, "data/level.txt"));
  auto loaded = std::make_unique<Game>();
  LoadMap(*loaded, "data/level.txt");
  EXPECT_EQ(0, std::memcmp(loaded->tiles, game->tiles, kMapCells));
  EXPECT_EQ(0, std::memcmp(loaded->attributes, game->attributes, kMapCells));

  // Saved again, the file is the same byte for byte.
  const std::string first = readFile("data/level.txt");
  ASSERT_TRUE(SaveMap(*loaded, "data/level.txt"));
  EXPECT_EQ(readFile("data/level.txt"), first);
}

// Each record holds ten cells, stored as tile + 256 * attribute; tile 42 with attribute 1 is
// written as 298. A row of 200 columns takes 20 records, so row 1 begins at record 21 and columns
// 10 to 19 form record 22. The 80000 cells need 8000 records. The closing record plus the two
// newlines make exactly 50 characters.
TEST_F(MapTest, MapFileLayout) {
  ClearMap(*game);
  Put(10, 1, 42);
  game->attributes[MapIndex(10, 1)] = 1;
  ASSERT_TRUE(SaveMap(*game, "data/level.txt"));
  const std::string text = readFile("data/level.txt");
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "0,game level, ,0,0,0,0,0,0,0,0,0,0");
  std::getline(lines, line);  // record 1: row 0, columns 0 ... 9, all border
  EXPECT_EQ(line, "1, , ,220,220,220,220,220,220,220,220,220,220");
  // Row 1 starts at record 21; columns 10 ... 19 are record 22.
  for (int i = 2; i <= 22; ++i) std::getline(lines, line);
  EXPECT_EQ(line, "22, , ,298,0,0,0,0,0,0,0,0,0");
  // 8000 records after the header, then the end record and an empty line.
  EXPECT_NE(text.find("\n8000, , ,"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 50), "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n");
}

// In the garbage case, record 1 puts 513 in column 3, and 513 = 2 * 256 + 1 gives tile 1 and
// attribute 2. In the missing case, record 2 is absent, so only row 0's first ten columns are
// read.
TEST_F(MapTest, BadMapFilesLoadWithoutHarm) {
  struct Case {
    const char* name;
    std::string text;
    int column, row, tile, attribute;
  };
  const Case cases[] = {
      // Garbage numbers read as atoi reads them; the low bytes are kept.
      {"garbage", "1,a,b,abc,-1,99999999999,513,7x,,,,,\n13131313,not found,not found\n\n",
       3, 0, 1, 2},
      {"negative", "1, , ,5,-1\n", 1, 0, 255, 0},
      // A record missing in the middle ends the reading: later records are 0.
      {"missing", "1, , ,9,9,9,9,9,9,9,9,9,9\n3, , ,7\n", 0, 0, 9, 0},
      {"missing later", "1, , ,9,9,9,9,9,9,9,9,9,9\n3, , ,7\n", 0, 1 /*record 21*/, 0, 0},
      {"empty file", "", 5, 5, 0, 0},
      {"long line", std::string(600, '7') + "\n1, , ,3\n", 0, 0, 0, 0},
  };
  // Every load starts from a cleared map whose border is 220. The expected zeros at column 0 show
  // that LoadMap writes 0 to every cell it did not read, instead of keeping the border.
  for (const Case& c : cases) {
    writeFile("data/level.txt", c.text);
    ClearMap(*game);
    LoadMap(*game, "data/level.txt");
    EXPECT_EQ(TileAt(*game, c.column, c.row), c.tile) << c.name;
    EXPECT_EQ(game->attributes[MapIndex(c.column, c.row)], c.attribute) << c.name;
  }
  // A missing file reads as an all-zero map.
  fs::remove("data/level.txt");
  ClearMap(*game);
  LoadMap(*game, "data/level.txt");
  EXPECT_EQ(TileAt(*game, 0, 0), 0);
}

// The first save must succeed, so that there is an old file to compare against after the failed
// save.
TEST_F(MapTest, FailedSaveLeavesTheOldMap) {
  ClearMap(*game);
  ASSERT_TRUE(SaveMap(*game, "data/level.txt"));
  const std::string before = readFile("data/level.txt");
  // The temporary file beside the target cannot be made: a folder is in the way.
  fs::create_directories("data/level.txt.tmp");
  Put(5, 5, 9);
  EXPECT_FALSE(SaveMap(*game, "data/level.txt"));
  EXPECT_EQ(readFile("data/level.txt"), before);
  fs::remove_all("data/level.txt.tmp");
  EXPECT_FALSE(SaveMap(*game, "no/such/folder/level.txt"));
}

// Markers sit on row 10, so their base y is 500 pixels, and object positions are in 16.16 fixed
// point, hence the factor of 65536. For example, tile 95 at column 6 gives x = (300 + 50) * 65536.
// Because all markers lie on one row and are scanned left to right, the objects fill the table
// from index 0 in the order of the cases. Each marker tile becomes 0 after spawning.
TEST_F(MapTest, MarkersBecomeObjectsAtTheirOffsets) {
  struct Case { int tile, type, dx, dy; };
  const Case cases[] = {
      {98, 0, 0, 0},   {97, 1, 25, 25}, {96, 2, 25, 25},  {95, 3, 50, 50},  {94, 4, 25, 25},
      {92, 5, 25, 25}, {91, 6, 21, -8}, {90, 7, 0, 0},    {89, 8, 0, 0},    {88, 9, 25, 25},
      {87, 10, 0, 0},  {86, 11, 0, 0},  {85, 13, 0, 0},   {84, 14, 0, 0},   {83, 15, 0, 0},
      {82, 16, 0, 0},  {81, 18, 75, 75}, {80, 19, 0, 0},  {79, 20, 25, 25}, {78, 21, 50, 52},
      {77, 22, 0, 0},  {76, 23, 25, 25}, {75, 24, 25, 25}, {74, 25, 25, 25}, {73, 26, 56, 56},
      {72, 28, 0, 0},
  };
  ClearMap(*game);
  int column = 3;
  for (const Case& c : cases) Put(column++, 10, c.tile);
  Put(3, 12, 71);  // not a marker
  ResetTentacles(*game);
  SpawnFromMarkers(*game);
  column = 3;
  int index = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(TileAt(*game, column, 10), 0) << c.tile;
    ASSERT_EQ(game->objectInUse[index], 1) << c.tile;
    const WorldObject& o = game->objects[index];
    EXPECT_EQ(o.type, c.type) << c.tile;
    EXPECT_EQ(o.x, (50 * column + c.dx) * 65536) << c.tile;
    EXPECT_EQ(o.y, (500 + c.dy) * 65536) << c.tile;
    EXPECT_GE(o.phase, 0);
    EXPECT_LE(o.phase, 13);
    ++column;
    ++index;
  }
  EXPECT_EQ(game->objectInUse[index], 0);
  EXPECT_EQ(TileAt(*game, 3, 12), 71);
  EXPECT_EQ(game->tentacles[0].lastSegment, -1);
}

// Tile 93 is a tentacle marker. Each slot's first segment lies at the cell's corner, column * 50
// and row 20 * 50 = 1000, without the 25-pixel centring that objects get. None of the markers
// creates an ordinary object.
TEST_F(MapTest, TentacleMarkersFillElevenSlotsAtMost) {
  ClearMap(*game);
  for (int c = 1; c <= 12; ++c) Put(c, 20, 93);
  ResetTentacles(*game);
  SpawnFromMarkers(*game);
  for (int t = 0; t < kTentacleCount; ++t) {
    EXPECT_EQ(game->tentacles[t].lastSegment, 27);
    EXPECT_GE(game->tentacles[t].seed, 1);
    EXPECT_LE(game->tentacles[t].seed, 100);
    EXPECT_EQ(game->segments[t][0].x, 50 * (t + 1));
    EXPECT_EQ(game->segments[t][0].y, 1000);
    EXPECT_GT(game->segments[t][27].x, game->segments[t][0].x);  // a horizontal line
  }
  EXPECT_EQ(TileAt(*game, 12, 20), 0);  // the twelfth marker is gone, its creature dropped
  for (int i = 0; i < kObjectCount; ++i) EXPECT_EQ(game->objectInUse[i], 0);
}

// 7 rows of 159 columns hold 1113 markers, which is more than the table can take. Markers past the
// full table are still erased, and once the table is full CreateObject returns -1.
TEST_F(MapTest, ObjectsBeyondTheTableAreDropped) {
  ClearMap(*game);
  for (int r = 1; r < 8; ++r)
    for (int c = 1; c < 160; ++c) Put(c, r, 98);  // 1113 markers
  SpawnFromMarkers(*game);
  int live = 0;
  for (int i = 0; i < kObjectCount; ++i) live += game->objectInUse[i] == 1;
  EXPECT_EQ(live, kObjectCount);
  EXPECT_EQ(TileAt(*game, 159, 7), 0);
  EXPECT_EQ(CreateObject(*game, 0, 0, 0), -1);
}

// The map saved here is what NewGame reads back, so the marker at (30, 380) becomes object 0 of
// type 0. The camera comes out 400 pixels left of and 300 pixels above the squad's starting point:
// 900 - 400 = 500 and 19300 - 300 = 19000.
TEST_F(MapTest, NewGamePlacesTheSquadAndReadsTheMap) {
  ClearMap(*game);
  Put(30, 380, 98);
  Put(31, 380, 17);
  ASSERT_TRUE(SaveMap(*game, "data/level.txt"));
  game->levelNumber = 5;
  game->cameraX = 7;
  game->lastActor = 4;
  game->weaponOwned[3] = 1;
  game->discovered[100] = 1;
  game->hasSavedGame = -1;
  game->mode = 2;
  for (int i = 0; i < kOnceFlagCount; ++i) game->onceFlags[i] = i % 4;

  NewGame(*game, 2);
  EXPECT_EQ(game->cameraX, 500);
  EXPECT_EQ(game->cameraY, 19000);
  ASSERT_EQ(game->lastActor, 0);
  EXPECT_EQ(game->actors[0].x, 900 * 65536);
  EXPECT_EQ(game->actors[0].y, 19300 * 65536);
  EXPECT_EQ(game->actors[0].vx, 0);
  EXPECT_EQ(game->actors[0].dirX, 1);
  EXPECT_EQ(game->weaponOwned[3], 0);
  EXPECT_EQ(game->weaponOfKind[6], 19);
  EXPECT_EQ(game->discovered[100], 0);
  EXPECT_EQ(game->levelNumber, 0);
  EXPECT_EQ(game->hasSavedGame, 0);
  EXPECT_EQ(game->editorMapLoaded, 1);
  EXPECT_EQ(game->protection, 150);
  EXPECT_EQ(game->firearmCharge, 7000);
  EXPECT_EQ(game->mode, 2);  // a new game leaves the window mode alone
  EXPECT_EQ(game->lastShaft, 2);
  EXPECT_EQ(game->shafts[2].x1, 500);
  EXPECT_EQ(TileAt(*game, 30, 380), 0);
  EXPECT_EQ(TileAt(*game, 31, 380), 17);
  EXPECT_EQ(game->objects[0].type, 0);
  // A restart clears the flags of value 1 only.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game->onceFlags[i], i % 4 == 1 ? 0 : i % 4) << i;

  NewGame(*game, 1);  // program start: everything but 3
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game->onceFlags[i], i % 4 == 3 ? 3 : 0) << i;
}

// A tile and the same tile plus 100 lead to the same outcome, as with 46 and 146, or 10 and 110.
// When no rule fires, the call returns false, nextLevel keeps its -5, and lastDialog stays -1.
TEST_F(MapTest, LevelDecisionTable) {
  struct Case { int level, t, next, dialog; };
  const Case cases[] = {
      {0, 0, 1, 10},   {1, 46, 3, 19},  {1, 146, 3, 19}, {1, 45, -1, -1}, {3, 10, 4, 20},
      {3, 110, 4, 20}, {3, 0, 2, 17},   {3, 100, 2, 17}, {3, 5, -1, -1},  {4, 77, 2, 17},
      {2, 1, 6, 22},   {6, 0, 7, 34},   {7, 0, -1, -1},  {8, 3, 9, 45},   {5, 46, -1, -1},
  };
  for (const Case& c : cases) {
    game->levelNumber = c.level;
    game->nextLevel = -5;
    game->lastDialog = -1;
    EXPECT_EQ(DecideNextLevel(*game, c.t), c.next >= 0) << c.level << "/" << c.t;
    EXPECT_EQ(game->nextLevel, c.next >= 0 ? c.next : -5) << c.level << "/" << c.t;
    EXPECT_EQ(game->lastDialog, c.dialog) << c.level << "/" << c.t;
  }
  // Level 0 hands out weapon 3; level 7 opens once dialog 33 was seen there.
  EXPECT_EQ(game->weaponOwned[3], 1);
  EXPECT_EQ(game->weaponOfKind[0], 3);
  game->levelNumber = 7;
  game->bossDialogSeen = -1;
  EXPECT_TRUE(DecideNextLevel(*game, 0));
  EXPECT_EQ(game->nextLevel, 8);
  EXPECT_EQ(game->lastDialog, 38);
}

// The tile up and to the left of the exit, here 46, is the one that decides: level 1 with tile 46
// leads to level 3 and dialog 19. The arrival tile at (40, 100) places the actor at x = 40 * 50 =
// 2000 and y = 99 * 50 = 4950, one cell above the arrival. The camera keeps the same 400 and 300
// pixel offsets as in a new game.
TEST_F(MapTest, ExitSavesFindsTheArrivalAndDecides) {
  ClearMap(*game);
  Put(20, 300, 6);   // exit
  Put(19, 299, 46);  // tile above-left
  Put(40, 100, 7);   // arrival far above
  StandOn(20, 300);
  game->levelNumber = 1;
  SavePointAndExitStep(*game);
  EXPECT_EQ(game->exitRow, 300);
  EXPECT_NE(game->hasSavedGame, 0);
  EXPECT_TRUE(fs::exists("data/sav_l.sav"));
  EXPECT_EQ(game->exitCooldown, 130);
  EXPECT_EQ(game->nextLevel, 3);
  EXPECT_EQ(game->lastDialog, 19);

  // During the cooldown the exit does nothing.
  game->lastDialog = -1;
  SavePointAndExitStep(*game);
  EXPECT_EQ(game->lastDialog, -1);
  EXPECT_EQ(game->exitCooldown, 129);

  GoToNextLevel(*game);
  EXPECT_EQ(game->actors[0].x, 2000 * 65536);
  EXPECT_EQ(game->actors[0].y, 4950 * 65536);
  EXPECT_EQ(game->cameraX, 1600);
  EXPECT_EQ(game->cameraY, 4650);
  EXPECT_EQ(game->levelNumber, 3);
  EXPECT_EQ(game->exitRow, -1);
  EXPECT_EQ(game->protection, 150);
}

// Here the exit replaces a border tile at column 0. The save still happens, but no level rule
// fires, so both the dialog and nextLevel are left unchanged.
TEST_F(MapTest, ExitOnTheBorderSavesButKeepsTheLevel) {
  ClearMap(*game);
  Put(1, 1, 7);  // arrival
  for (int r : {398}) {
    Put(0, r, 6);  // exit in the border column: the map border is replaced here
    StandOn(1, r);
    game->levelNumber = 0;
    game->lastDialog = -1;
    game->exitCooldown = 0;
    SavePointAndExitStep(*game);
    EXPECT_EQ(game->exitRow, r);
    EXPECT_NE(game->hasSavedGame, 0);
    EXPECT_EQ(game->lastDialog, -1);
    EXPECT_EQ(game->nextLevel, 0);
  }
}

// With no arrival tile on the map the actor stays where it is, while the level, passThrough and
// exitRow are still updated. exitRow at -1 guards against a second change.
TEST_F(MapTest, GoToNextLevelWithoutArrivalStillChangesLevel) {
  ClearMap(*game);
  StandOn(20, 300);
  const int32_t x = game->actors[0].x;
  game->exitRow = 300;
  game->nextLevel = 6;
  game->passThrough = 50;
  GoToNextLevel(*game);
  EXPECT_EQ(game->actors[0].x, x);
  EXPECT_EQ(game->cameraX, 500);
  EXPECT_EQ(game->levelNumber, 6);
  EXPECT_EQ(game->passThrough, 0);
  EXPECT_EQ(game->exitRow, -1);
  // Called again, exitRow is -1: nothing further changes.
  game->nextLevel = 7;
  GoToNextLevel(*game);
  EXPECT_EQ(game->levelNumber, 6);
}

// The actor stands 50 pixels from the save point and is counted as close. The save itself repeats
// whenever the cooldown is 0, but dialog 9 opens only the first time.
TEST_F(MapTest, SavePointOpensItsDialogOnce) {
  ClearMap(*game);
  Put(50, 50, 5);
  StandOn(51, 50);  // 50 pixels away
  SavePointAndExitStep(*game);
  EXPECT_EQ(game->saveCooldown, 100);
  EXPECT_NE(game->hasSavedGame, 0);
  EXPECT_EQ(game->lastDialog, 9);
  EXPECT_TRUE(fs::exists("data/sav_l.sav"));
  game->lastDialog = -1;
  game->saveCooldown = 0;
  SavePointAndExitStep(*game);
  EXPECT_EQ(game->saveCooldown, 100);
  EXPECT_EQ(game->lastDialog, -1);  // shown once
  // Two cells away is 100 pixels: not close enough.
  game->saveCooldown = 0;
  StandOn(52, 50);
  SavePointAndExitStep(*game);
  EXPECT_EQ(game->saveCooldown, 0);
}

// A tile brush writes its tile and keeps the attribute, and kBrushClear empties the tile but also
// keeps the attribute. kBrushMark toggles the attribute on a non-empty cell and clears it on an
// empty one. Brush 0 changes nothing.
TEST_F(MapTest, EditorBrush) {
  ClearMap(*game);
  struct Case {
    int brush, tile, attribute, wantTile, wantAttribute;
  };
  const Case cases[] = {
      {17, 0, 0, 17, 0},   {98, 5, 1, 98, 1},  {kBrushClear, 9, 1, 0, 1},
      {kBrushMark, 9, 0, 9, 1}, {kBrushMark, 9, 1, 9, 0},
      {kBrushMark, 0, 0, 0, 0},  // an empty cell is never marked
      {kBrushMark, 0, 1, 0, 0},  // and loses its mark
      {0, 9, 0, 9, 0},
  };
  for (const Case& c : cases) {
    Put(10, 10, c.tile);
    game->attributes[MapIndex(10, 10)] = static_cast<uint8_t>(c.attribute);
    game->editorBrush = c.brush;
    ApplyBrush(*game, 10, 10);
    EXPECT_EQ(TileAt(*game, 10, 10), c.wantTile) << c.brush;
    EXPECT_EQ(game->attributes[MapIndex(10, 10)], c.wantAttribute) << c.brush;
  }
  ApplyBrush(*game, -1, 10);  // off the map: nothing
}

// PaletteCellAt must invert PaletteCell: a point 25 pixels right of and 20 pixels below each
// cell's corner maps back to that cell's number. x = 399 lies left of the palette, which starts at
// x = 400, so it gives 0.
TEST(MapEditorLayout, PaletteCellsReachEveryBrush) {
  int x = 0, y = 0;
  PaletteCell(1, x, y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 0);
  PaletteCell(2, x, y);
  EXPECT_EQ(y, 46);
  PaletteCell(100, x, y);
  EXPECT_LE(x + kPaletteCellWidth, 800);
  EXPECT_LE(y + kPaletteCellHeight, 600);
  for (int n = 1; n <= kPaletteCells; ++n) {
    PaletteCell(n, x, y);
    EXPECT_EQ(PaletteCellAt(x + 25, y + 20), n);
  }
  EXPECT_EQ(PaletteCellAt(399, 10), 0);
}

// The map point is the screen point plus the camera, divided by 50. (30 + 525) / 50 = 11.1 gives
// column 11, and (50 + 1010) / 50 = 21.2 gives row 21. x = 25 gives 550, which lies exactly on a
// cell edge.
TEST_F(MapTest, EditorFindsTheCellUnderTheCursor) {
  game->cameraX = 525;
  game->cameraY = 1010;
  int c = 0, r = 0;
  ASSERT_TRUE(MapCellAt(*game, 30, 50, c, r));
  EXPECT_EQ(c, 11);
  EXPECT_EQ(r, 21);
  // On a cell edge the point lies strictly inside no cell.
  EXPECT_FALSE(MapCellAt(*game, 25, 50, c, r));
}

}  // namespace
