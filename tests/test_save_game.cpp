// Save games: the pair of files and its backups, every section written and
// read back, the data file's layout, loads from the backups, cut-off and
// damaged files, and writes that fail halfway.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/save_game.h"
#include "game/squad.h"
#include "shell/engine_log.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// Word k of a table entry, different everywhere and partly negative.
int32_t Pattern(int table, int entry, int k) { return table * 1000003 + entry * 97 + k * 7 - 50000; }

template <typename T>
void FillWords(T& record, int table, int entry) {
  int32_t words[sizeof(T) / 4];
  for (int k = 0; k < static_cast<int>(sizeof(T) / 4); ++k) words[k] = Pattern(table, entry, k);
  std::memcpy(&record, words, sizeof words);
}

template <typename T>
int32_t Word(const T& record, int k) {
  int32_t words[sizeof(T) / 4];
  std::memcpy(words, &record, sizeof words);
  return words[k];
}

// A game in the middle of play: a new game on the generated map, then every
// table a save holds given values of its own (in their ranges, so that a load
// keeps them as they are).
std::unique_ptr<Game> PlayedGame(int seed) {
  auto game = std::make_unique<Game>();
  NewGame(*game, 1);
  for (int i = 0; i < kMapCells; i += 13) {
    game->tiles[i] = static_cast<uint8_t>(i + seed);
    game->attributes[i] = static_cast<uint8_t>(i % 5 == 0 ? 1 : 0);
  }
  for (int i = 0; i < kObjectCount; ++i) {
    FillWords(game->objects[i], 1 + seed, i);
    game->objectInUse[i] = static_cast<uint8_t>(i % 4 == 0 ? 0xFF : (i + seed) % 3);
  }
  for (int i = 0; i < kOnceFlagCount; ++i) game->onceFlags[i] = (i + seed) % 4;
  for (int k = 0; k < kActorCount; ++k) game->weaponOfKind[k] = (k + seed) % kWeaponCount;
  for (int w = 0; w < kWeaponCount; ++w) game->weaponOwned[w] = (w + seed) % 2 ? -1 : 0;
  for (int i = 0; i < kActorCount; ++i) {
    FillWords(game->actors[i], 2 + seed, i);
    game->actors[i].kind = (i + seed) % kActorCount;
  }
  for (int t = 0; t < kTentacleCount; ++t) {
    FillWords(game->tentacles[t], 3 + seed, t);
    game->tentacles[t].lastSegment = (t + seed) % kTentacleSegments;
    for (int j = 0; j < kTentacleSegments; ++j) FillWords(game->segments[t][j], 4 + seed, t * 100 + j);
    for (int j = 0; j < kTentacleHairs; ++j) FillWords(game->hairs[t][j], 5 + seed, t * 100 + j);
  }
  for (int e = 0; e < kDiscoveredCount; ++e) game->discovered[e] = (e + seed) % 3 == 0 ? 1 : 0;
  game->cameraX = 1234 + seed;
  game->cameraY = 15000 - seed;
  game->inVehicle = -1;
  game->levelNumber = 5;
  game->lastActor = 4;
  game->vehicleObject = 77 + seed;
  game->reserve = 7;
  game->nextLevel = 6;
  game->protection = 99;
  game->bombCountdown = 1234;
  game->heavyBall = 2000;
  game->bouncy = 0;
  game->passThrough = 100;
  game->floaty = 5;
  game->bossDialogSeen = -1;
  game->lateFlag = 0;
  game->hintShown = -1;
  return game;
}

// Every place a save holds is the same in both games.
void ExpectSameSave(const Game& want, const Game& got) {
  EXPECT_EQ(0, std::memcmp(want.tiles, got.tiles, kMapCells)) << "tiles";
  EXPECT_EQ(0, std::memcmp(want.attributes, got.attributes, kMapCells)) << "attributes";
  EXPECT_EQ(0, std::memcmp(want.objectInUse, got.objectInUse, 1000)) << "in-use bytes";
  EXPECT_EQ(0, std::memcmp(want.objects, got.objects, 1000 * sizeof(WorldObject))) << "objects";
  EXPECT_EQ(0, std::memcmp(want.onceFlags, got.onceFlags, sizeof want.onceFlags)) << "dialogs";
  EXPECT_EQ(0, std::memcmp(want.weaponOfKind, got.weaponOfKind, sizeof want.weaponOfKind));
  EXPECT_EQ(0, std::memcmp(want.weaponOwned, got.weaponOwned, sizeof want.weaponOwned));
  EXPECT_EQ(0, std::memcmp(want.actors, got.actors, sizeof want.actors)) << "actors";
  for (int t = 0; t < kTentacleCount; ++t) {
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(Word(want.tentacles[t], k), Word(got.tentacles[t], k)) << t << " word " << k;
    }
    EXPECT_EQ(0, std::memcmp(want.segments[t], got.segments[t], sizeof want.segments[t])) << t;
    for (int j = 0; j < 7; ++j) {
      for (int k = 0; k < 40; ++k) {
        ASSERT_EQ(Word(want.hairs[t][j], k), Word(got.hairs[t][j], k)) << t << "," << j << "," << k;
      }
    }
  }
  EXPECT_EQ(0, std::memcmp(want.discovered, got.discovered, sizeof want.discovered));
  const int32_t Game::*const words[] = {
      &Game::cameraX,     &Game::cameraY,   &Game::inVehicle,      &Game::levelNumber,
      &Game::lastActor,   &Game::vehicleObject, &Game::reserve,    &Game::nextLevel,
      &Game::protection,  &Game::bombCountdown, &Game::heavyBall,  &Game::bouncy,
      &Game::passThrough, &Game::floaty,    &Game::bossDialogSeen, &Game::lateFlag,
      &Game::hintShown,
  };
  for (size_t i = 0; i < std::size(words); ++i) EXPECT_EQ(want.*words[i], got.*words[i]) << "word " << i;
}

std::unique_ptr<Game> Loaded() {
  auto game = std::make_unique<Game>();
  NewGame(*game, 1);
  LoadGame(*game);
  return game;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  return fields;
}

// Each test works in a folder of its own with the generated map as the level.
class SaveGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnterTestFolder());
    const fs::path level = fs::path(RU_RUNTIME_DIR) / "data" / "level.txt";
    if (fs::exists(level)) fs::copy_file(level, "data/level.txt");
    Seed(gRandom, 4242.0L);
  }
  void TearDown() override { ASSERT_EQ(chdir(".."), 0); }
};

TEST_F(SaveGameTest, LoadRestoresEverySectionOfAPlayedGame) {
  auto played = PlayedGame(0);
  SaveGame(*played);
  auto loaded = Loaded();
  ExpectSameSave(*played, *loaded);
  // The 1001st object and the eighth hair strand are not part of a save.
  EXPECT_EQ(loaded->objectInUse[1000], 0);
}

TEST_F(SaveGameTest, DataFileHoldsItsSectionsInNumberedRecords) {
  auto played = PlayedGame(0);
  played->objectInUse[3] = 0xFF;
  played->objectInUse[4] = 0x80;
  SaveGame(*played);
  const std::string text = readFile(kSaveDataFile);
  const std::vector<std::string> lines = Lines(text);
  // Records 0 ... 7898, the end record, and the empty line.
  ASSERT_EQ(lines.size(), 7901u);
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  EXPECT_EQ(lines[0], "0,game save data, ,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(lines[7899], "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0");
  for (int n = 0; n <= kSaveLastRecord; ++n) {
    const std::vector<std::string> f = Fields(lines[n]);
    ASSERT_EQ(f.size(), 13u) << n;
    ASSERT_EQ(f[0], std::to_string(n));
    if (n > 0) {
      ASSERT_EQ(f[2], " ") << n;
    }
  }
  struct Section {
    int first, last;
    const char* key;
  };
  const Section sections[] = {
      {1, 100, "EnemyHP"},       {101, 7100, "EnemyH"},      {7101, 7120, "MDialogPH"},
      {7121, 7129, "BallWeap"},  {7130, 7169, "BalldH"},     {7170, 7189, "WeapAPH"},
      {7190, 7200, "TentDescr"}, {7201, 7508, "TentVert"},   {7509, 7816, "TentHairH"},
      {7817, 7896, "EncOpenSH"}, {7897, 7898, "other_vars"},
  };
  for (const Section& s : sections) {
    for (int n = s.first; n <= s.last; ++n) ASSERT_EQ(Fields(lines[n])[1], s.key) << n;
  }
  // In-use bytes with their sign.
  EXPECT_EQ(Fields(lines[1])[3 + 3], "-1");
  EXPECT_EQ(Fields(lines[1])[3 + 4], "-128");
  // An object: six records of ten words, then four words and six zeros.
  EXPECT_EQ(Fields(lines[101])[3], std::to_string(Pattern(1, 0, 0)));
  EXPECT_EQ(Fields(lines[107])[3 + 3], std::to_string(Pattern(1, 0, 63)));
  EXPECT_EQ(Fields(lines[107])[3 + 4], "0");
  // Weapons of kinds 7 and 8 do not exist; eight-word entries carry one word.
  EXPECT_EQ(Fields(lines[7121])[3], std::to_string(played->weaponOfKind[0]));
  EXPECT_EQ(lines[7128], "7128,BallWeap, ,0,0,0,0,0,0,0,0,0,0");
  // Discovered flags: two four-word entries a record.
  const std::vector<std::string> enc = Fields(lines[7817]);
  EXPECT_EQ(enc[3], std::to_string(played->discovered[0]));
  EXPECT_EQ(enc[3 + 4], std::to_string(played->discovered[1]));
  EXPECT_EQ(lines[7897], "7897,other_vars, ,1234,15000,-1,5,4,77,7,6,99,1234");
  EXPECT_EQ(lines[7898], "7898,other_vars, ,2000,0,100,5,5,0,0,0,0,0");
  // The map file is the map layout.
  EXPECT_EQ(Lines(readFile(kSaveMapFile)).size(), 8000u + 3u);
}

TEST_F(SaveGameTest, ByteFFIsWrittenAsMinusOneAndRestored) {
  auto played = PlayedGame(1);
  played->objectInUse[0] = 0xFF;
  SaveGame(*played);
  EXPECT_EQ(Fields(Lines(readFile(kSaveDataFile))[1])[3], "-1");
  EXPECT_EQ(Loaded()->objectInUse[0], 0xFF);
}

TEST_F(SaveGameTest, SecondSaveKeepsTheFirstAsBackups) {
  SaveGame(*PlayedGame(0));
  EXPECT_TRUE(fs::exists(kSaveMapFile));
  EXPECT_TRUE(fs::exists(kSaveDataFile));
  EXPECT_FALSE(fs::exists(kSaveMapBackup));
  EXPECT_FALSE(fs::exists(kSaveDataBackup));
  const std::string firstMap = readFile(kSaveMapFile);
  const std::string firstData = readFile(kSaveDataFile);

  SaveGame(*PlayedGame(1));
  EXPECT_EQ(readFile(kSaveMapBackup), firstMap);
  EXPECT_EQ(readFile(kSaveDataBackup), firstData);
  EXPECT_NE(readFile(kSaveDataFile), firstData);
  // Nothing is left beside the files.
  int files = 0;
  for (const auto& entry : fs::directory_iterator("data")) files += entry.path().extension() == ".sav";
  EXPECT_EQ(files, 4);
  EXPECT_FALSE(fs::exists(std::string(kSaveDataFile) + ".new"));
  EXPECT_FALSE(fs::exists(std::string(kSaveMapFile) + ".new"));
}

TEST_F(SaveGameTest, MissingDataFileLoadsTheBackupsAndTheNextSaveWritesAFreshPair) {
  auto first = PlayedGame(0);
  SaveGame(*first);
  SaveGame(*PlayedGame(1));
  const std::string backupData = readFile(kSaveDataBackup);
  fs::remove(kSaveDataFile);

  ExpectSameSave(*first, *Loaded());

  // The current pair is incomplete: no backup copy this time.
  auto third = PlayedGame(2);
  SaveGame(*third);
  EXPECT_EQ(readFile(kSaveDataBackup), backupData);
  ExpectSameSave(*third, *Loaded());
}

TEST_F(SaveGameTest, NoSaveAtAllLoadsAnEmptyWorld) {
  auto loaded = Loaded();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(loaded->objectInUse[i], 0) << i;
  EXPECT_EQ(Word(loaded->objects[5], 0), 0);
  EXPECT_EQ(loaded->cameraY, 0);
  EXPECT_EQ(loaded->lastActor, 0);
  EXPECT_EQ(TileAt(*loaded, 0, 0), 0);
}

TEST_F(SaveGameTest, CutOffDataFileLeavesZerosAfterTheLastCompleteRecord) {
  auto played = PlayedGame(0);
  SaveGame(*played);
  // Keep records 0 ... 7129 (through the weapons of kinds) and half a line.
  const std::vector<std::string> lines = Lines(readFile(kSaveDataFile));
  std::string cut;
  for (int n = 0; n <= 7129; ++n) cut += lines[n] + "\n";
  cut += lines[7130].substr(0, 20);
  writeFile(kSaveDataFile, cut);

  auto loaded = Loaded();
  EXPECT_EQ(0, std::memcmp(played->objects, loaded->objects, 1000 * sizeof(WorldObject)));
  EXPECT_EQ(0, std::memcmp(played->weaponOfKind, loaded->weaponOfKind, sizeof played->weaponOfKind));
  EXPECT_EQ(Word(loaded->actors[0], 0), 0);
  EXPECT_EQ(loaded->discovered[0], 0);
  EXPECT_EQ(loaded->levelNumber, 0);
  EXPECT_EQ(loaded->heavyBall, 0);
}

// A file that cannot be written must not become half of the current pair:
// the old pair stays in place and loads as it was.
TEST_F(SaveGameTest, FailedWriteKeepsTheCurrentPair) {
  for (const char* blocked : {"data/sav_l.sav.new.tmp", "data/sav_d.sav.new.tmp"}) {
    SCOPED_TRACE(blocked);
    auto first = PlayedGame(0);
    ASSERT_TRUE(SaveGameTo(*first, kSaveFiles));
    const std::string map = readFile(kSaveMapFile);
    const std::string data = readFile(kSaveDataFile);

    fs::create_directories(blocked);  // the temporary file cannot be created
    EXPECT_FALSE(SaveGameTo(*PlayedGame(1), kSaveFiles));
    EXPECT_EQ(readFile(kSaveMapFile), map);
    EXPECT_EQ(readFile(kSaveDataFile), data);
    EXPECT_FALSE(fs::exists(std::string(kSaveMapFile) + ".new"));
    EXPECT_FALSE(fs::exists(std::string(kSaveDataFile) + ".new"));
    ExpectSameSave(*first, *Loaded());
    fs::remove_all(blocked);
    EXPECT_TRUE(SaveGameTo(*PlayedGame(1), kSaveFiles));
  }
}

// A save point whose save fails leaves hasSavedGame as it was and says so in
// the log; a death afterwards reloads only a save that can be read, and
// without one restarts as the menus do (the squad at the start, level 0)
// instead of loading a world of zeros.
TEST_F(SaveGameTest, ADeathReloadsOnlyASaveThatWasWritten) {
  struct Case {
    const char* name;
    bool earlier;   // a save of level 2 made before, hasSavedGame set
    bool blocked;   // the save point's save cannot be written
    bool emptied;   // the save files are gone before the death
    bool aboard;    // the death is the vehicle's
    int32_t hasSaveAfterSaving;
    int levelAfterDeath;
    int32_t hasSaveAfterDeath;
  };
  const Case cases[] = {
      {"written", false, false, false, false, -1, 4, -1},
      {"failed, none before", false, true, false, false, 0, 0, 0},
      {"failed over an earlier save", true, true, false, false, -1, 2, -1},
      {"written, then the data folder emptied", false, false, true, false, -1, 0, 0},
      {"aboard, written", false, false, false, true, -1, 4, -1},
      {"aboard, none at all", false, true, false, true, 0, 0, 0},
  };
  ktscrHini(gDisplay);
  constexpr int kSavePointTile = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {kSaveMapFile, kSaveDataFile, kSaveMapBackup, kSaveDataBackup}) fs::remove(f);
    fs::remove_all("data/sav_l.sav.new.tmp");
    gEngineLog.flag = 1;
    logOpen(gEngineLog);

    auto game = std::make_unique<Game>();
    ClearMap(*game);
    game->tileKinds[kSavePointTile].kind = kTileSavePoint;
    game->onceFlags[9] = 1;  // the save point's dialog was shown
    game->lastActor = -1;
    AddActor(*game, 50 * 40 + 25, 50 * 300 + 25);
    game->tiles[MapIndex(40, 300)] = kSavePointTile;
    if (c.earlier) {
      game->levelNumber = 2;
      ASSERT_TRUE(SaveGame(*game));
      game->hasSavedGame = -1;
    }
    if (c.blocked) fs::create_directories("data/sav_l.sav.new.tmp");
    game->levelNumber = 4;
    SavePointAndExitStep(*game);
    EXPECT_EQ(game->saveCooldown, 100);
    EXPECT_EQ(game->hasSavedGame, c.hasSaveAfterSaving);
    logClose(gEngineLog);
    gEngineLog.flag = 0;
    EXPECT_EQ(readFile("en1_log.txt").find("SaveGame failed") != std::string::npos, c.blocked);

    if (c.emptied) {
      for (const char* f : {kSaveMapFile, kSaveDataFile, kSaveMapBackup, kSaveDataBackup}) fs::remove(f);
    }
    // The squad dies; the death question was asked before in this run.
    game->onceFlags[3] = game->onceFlags[25] = kOnceRun;
    game->lastActor = -1;
    if (c.aboard) {
      game->inVehicle = -1;
      game->vehicleObject = -1;  // the vehicle is gone
    }
    game->deathTimer = 149;
    game->mode = 0;
    DeathStep(*game);
    EXPECT_EQ(game->deathTimer, 0);
    EXPECT_EQ(game->levelNumber, c.levelAfterDeath);
    EXPECT_EQ(game->hasSavedGame, c.hasSaveAfterDeath);
    ASSERT_EQ(game->lastActor, 0);
    const int start = c.levelAfterDeath == 0 ? 900 : 50 * 40 + 25;
    EXPECT_EQ(game->actors[0].x, start * 65536);
    EXPECT_EQ(game->inVehicle, 0);
  }
  fs::remove_all("data/sav_l.sav.new.tmp");
}

// An exit with no arrival mark above it leads nowhere; it saves like any exit
// but then waits out the cooldown instead of saving again every frame.
TEST_F(SaveGameTest, AnExitLeadingNowhereSavesOnlyAfterItsCooldown) {
  constexpr int kExitTile = 6;
  auto game = std::make_unique<Game>();
  ClearMap(*game);
  game->tileKinds[kExitTile].kind = kTileExit;
  game->lastActor = -1;
  AddActor(*game, 50 * 40 + 25, 50 * 300 + 25);
  game->tiles[MapIndex(40, 300)] = kExitTile;
  game->levelNumber = 6;
  SavePointAndExitStep(*game);
  EXPECT_TRUE(fs::exists(kSaveDataFile));
  EXPECT_NE(game->hasSavedGame, 0);
  EXPECT_EQ(game->exitRow, 300);
  EXPECT_EQ(game->lastDialog, -1);  // no level decided
  fs::remove(kSaveDataFile);
  for (int f = 0; f < 129; ++f) SavePointAndExitStep(*game);
  EXPECT_FALSE(fs::exists(kSaveDataFile));
  SavePointAndExitStep(*game);
  EXPECT_TRUE(fs::exists(kSaveDataFile));
  EXPECT_EQ(game->levelNumber, 6);
}

// A question asked once per run of the program (flag 3) is not asked again
// after loading a save made before it was asked; every other flag takes the
// saved value.
TEST_F(SaveGameTest, RunWideDialogFlagsSurviveALoad) {
  auto played = PlayedGame(0);
  played->onceFlags[3] = 0;
  played->onceFlags[4] = 0;
  played->onceFlags[5] = 2;
  played->onceFlags[6] = 3;
  SaveGame(*played);
  auto running = std::make_unique<Game>();
  NewGame(*running, 1);
  running->onceFlags[3] = 3;  // the first death's question was asked
  running->onceFlags[4] = 1;
  running->onceFlags[5] = 0;
  LoadGame(*running);
  EXPECT_EQ(running->onceFlags[3], 3);
  EXPECT_EQ(running->onceFlags[4], 0);
  EXPECT_EQ(running->onceFlags[5], 2);
  EXPECT_EQ(running->onceFlags[6], 3);
}

// Words that index the game's tables or count frames are not taken on trust.
TEST_F(SaveGameTest, DamagedWordsLoadInsideTheirRanges) {
  struct Case {
    int record, value;
    const char* text;
    int32_t (*read)(const Game&);
    int32_t want;
  };
  auto lastActor = [](const Game& g) { return g.lastActor; };
  auto level = [](const Game& g) { return g.levelNumber; };
  auto next = [](const Game& g) { return g.nextLevel; };
  auto vehicle = [](const Game& g) { return g.vehicleObject; };
  auto cameraY = [](const Game& g) { return g.cameraY; };
  auto heavy = [](const Game& g) { return g.heavyBall; };
  auto weapon = [](const Game& g) { return g.weaponOfKind[0]; };
  auto kind = [](const Game& g) { return g.actors[0].kind; };
  auto segment = [](const Game& g) { return g.tentacles[0].lastSegment; };
  const Case cases[] = {
      {7897, 4, "99", lastActor, 6},
      {7897, 4, "-7", lastActor, -1},
      {7897, 3, "12", level, 8},
      {7897, 3, "-1", level, 0},
      {7897, 3, "x", level, 0},
      {7897, 7, "9", next, 8},
      {7897, 5, "5000", vehicle, -1},
      {7897, 5, "1000", vehicle, 1000},
      {7897, 1, "-2147483648", cameraY, -20000},
      {7897, 1, "99999999999", cameraY, 40000},
      {7898, 0, "2147483647", heavy, 1000000},
      {7121, 0, "77", weapon, 19},
      {7121, 0, "-1", weapon, 0},
      {7130, 6, "9", kind, 0},
      {7130, 6, "-3", kind, 0},
      {7190, 0, "1000", segment, 27},
      {7190, 0, "-9", segment, -1},
  };
  SaveGame(*PlayedGame(0));
  const std::vector<std::string> lines = Lines(readFile(kSaveDataFile));
  for (const Case& c : cases) {
    std::vector<std::string> fields = Fields(lines[c.record]);
    fields[3 + c.value] = c.text;
    std::string text;
    for (size_t n = 0; n < lines.size(); ++n) {
      if (static_cast<int>(n) != c.record) {
        text += lines[n] + "\n";
        continue;
      }
      for (size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + fields[i];
      text += "\n";
    }
    writeFile(kSaveDataFile, text);
    EXPECT_EQ(c.read(*Loaded()), c.want) << c.record << " value " << c.value << " = " << c.text;
  }
}

}  // namespace

// The real program on the generated data: a game played for a while with the
// mouse, saved in the middle of play, and loaded over a new game.
#include "game/game_flow.h"
#include "support/runtime_folder.h"

namespace {

std::unique_ptr<Game> gPlayed;
std::unique_ptr<Game> gLoaded;

void SaveDuringPlay(int ticks, void*) {
  Game& game = TheGame();
  if (ticks == 30) game.mode = 0;  // whatever the start of the game showed
  if (ticks == 70) {
    SaveGame(game);
    gPlayed = std::make_unique<Game>();
    std::memcpy(static_cast<void*>(gPlayed.get()), &game, sizeof(Game));
    gLoaded = Loaded();
  }
}

TEST(SaveGameProgram, PlayedGameRoundTrips) {
  if (!fs::exists(GeneratedData() / "level.txt")) GTEST_SKIP() << "no generated data";
  // A data folder of its own, so that the saves stay here.
  const fs::path dir = MakeRuntimeFolder("played", {}, DataLink::kEntriesNoSaves);

  RunnerPlan plan;
  plan.ticks = 72;
  plan.events.push_back({10, kEvButton, 0, 1});  // title, then play
  plan.events.push_back({11, kEvButton, 0, 0});
  for (int t = 32; t < 68; t += 2) {
    plan.events.push_back({t, kEvMove, 400 + (t % 8) * 40 - 120, 300 - (t % 6) * 30});
  }
  plan.observe = SaveDuringPlay;
  const int result = RunProgramIn(dir, plan);
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(gPlayed && gLoaded);
  int live = 0;
  for (int i = 0; i < 1000; ++i) live += gPlayed->objectInUse[i] == 1;
  EXPECT_GT(live, 0);
  EXPECT_GE(gPlayed->lastActor, 0);
  ExpectSameSave(*gPlayed, *gLoaded);
  EXPECT_TRUE(fs::exists(dir / "data" / "sav_d.sav"));
}

}  // namespace
