// The whole play frame, played hard on every level of the generated data:
// the squad is put down on each level with every weapon and driven by a
// restless, deterministic player (mouse runs and flicks, the button held and
// clicked, right clicks, now and then the pause key, dialogs answered or
// pushed away, power-ups switched on for stretches). After every frame the
// state every part relies on must hold, and a warmed-up frame allocates
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "game/dialogs.h"
#include "game/game.h"
#include "game/game_flow.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/world_objects.h"
#include "support/alloc_counter.h"
#include "support/files.h"
#include "support/generated_game.h"
#include "support/runtime_folder.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Frames played on each level: a frame takes about a millisecond and a half,
// about three times that in the sanitized build.
constexpr int kFramesPerLevel = kSanitized ? 600 : 800;
// Frames after each placing before the allocation count is watched: the
// first dialog texts and pages are read then.
constexpr int kWarmUpFrames = 60;

constexpr int kMapWidth = kMapColumns * kTileSize;
constexpr int kMapHeight = kMapRows * kTileSize;

// The rows of one level in the map, from the level layouts.
struct LevelRows {
  int number = -1;
  int firstRow = 0, lastRow = 0;
};

// Reads "level N", "at C R" and the length of the map of every layout.
std::vector<LevelRows> ReadLevelRows() {
  namespace fs = std::filesystem;
  std::vector<LevelRows> levels;
  const fs::path dir = fs::path(RU_SOURCE_DIR) / "assets" / "levels";
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".txt" || name == "legend.txt") continue;
    std::ifstream in(entry.path());
    LevelRows level;
    int column = 0, mapLines = -1;
    for (std::string line; std::getline(in, line);) {
      if (mapLines >= 0) {
        if (line.find_first_not_of(" \r") != std::string::npos) mapLines = mapLines + 1;
        continue;
      }
      if (line.rfind("level ", 0) == 0) level.number = std::atoi(line.c_str() + 6);
      if (line.rfind("at ", 0) == 0) std::sscanf(line.c_str(), "at %d %d", &column, &level.firstRow);
      if (line.rfind("map:", 0) == 0) mapLines = 0;
    }
    level.lastRow = level.firstRow + mapLines - 1;
    if (level.number >= 0 && mapLines > 0) levels.push_back(level);
  }
  std::sort(levels.begin(), levels.end(),
            [](const LevelRows& a, const LevelRows& b) { return a.number < b.number; });
  return levels;
}

// A small deterministic source of the player's whims, apart from the game's
// own random source.
struct Whim {
  uint64_t state;
  int Below(int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
  }
  bool OneIn(int n) { return Below(n) == 0; }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
};

// Where the squad is put down on a level: its arrival mark, else a save
// stone, else the first object the map made there; false when the level has
// none of them.
bool LevelStart(const Game& game, const LevelRows& level, int& x, int& y) {
  for (int kind : {kTileArrival, kTileSavePoint}) {
    for (int r = level.lastRow; r >= level.firstRow; --r) {
      for (int c = 0; c < kMapColumns; ++c) {
        if (TileKindOf(game, TileAt(game, c, r)) != kind) continue;
        x = kTileSize * c;
        y = kTileSize * r - 50;
        return true;
      }
    }
  }
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] == 0) continue;
    const int oy = game.objects[i].y >> 16;
    if (oy < kTileSize * level.firstRow || oy > kTileSize * (level.lastRow + 1)) continue;
    x = game.objects[i].x >> 16;
    y = oy - 60;
    return true;
  }
  return false;
}

// The squad as one member at (x, y) with every weapon, the view on it, the
// level number set, nothing open.
void PutSquad(Game& game, int number, int x, int y) {
  game.lastActor = -1;
  for (Actor& a : game.actors) a = Actor{};
  AddActor(game, x, y);
  game.inVehicle = 0;
  game.vehicleObject = -1;
  game.cameraX = std::clamp(x - 400, 0, kMapWidth - 800);
  game.cameraY = std::clamp(y - 300, 0, kMapHeight - 600);
  game.levelNumber = number;
  game.nextLevel = number;
  game.mode = 0;
  game.encyclopediaOpen = 0;
  game.deathTimer = 0;
  for (int32_t& w : game.weaponOwned) w = 1;
  for (int32_t& w : game.weaponOfKind) w = 0;
}

// Moves the squad beside a live object the map made on the level, picked at
// random, to meet the creatures and pick-ups; false when there is none.
bool VisitObject(Game& game, const LevelRows& level, Whim& whim) {
  int candidates = 0;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    const int row = (game.objects[i].y >> 16) / kTileSize;
    candidates += row >= level.firstRow && row <= level.lastRow;
  }
  if (candidates == 0 || game.lastActor < 0 || game.inVehicle != 0) return false;
  int pick = whim.Below(candidates);
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] != 1) continue;
    const int row = (game.objects[i].y >> 16) / kTileSize;
    if (row < level.firstRow || row > level.lastRow || pick-- > 0) continue;
    const int x = std::clamp(game.objects[i].x >> 16, 60, kMapWidth - 60);
    const int y = std::clamp((game.objects[i].y >> 16) - 80, 60, kMapHeight - 60);
    for (int m = 0; m <= game.lastActor; ++m) {
      game.actors[m].x = (x + 10 * m) * 65536;
      game.actors[m].y = y * 65536;
      game.actors[m].vx = game.actors[m].vy = 0;
    }
    game.cameraX = std::clamp(x - 400, 0, kMapWidth - 800);
    game.cameraY = std::clamp(y - 300, 0, kMapHeight - 600);
    return true;
  }
  return false;
}

// The entries a click may pick: all but the one that ends the program.
int PickEntry(const Game& game, Whim& whim) {
  int choices[kEntryLimit] = {};
  int n = 0;
  for (int i = 0; i <= game.lastEntry && i < kEntryLimit; ++i) {
    if (game.entries[i].action != 14) choices[n++] = i;
  }
  return n == 0 ? -1 : choices[whim.Below(n)];
}

// The first broken rule of the state after a frame, or an empty text.
std::string Broken(const Game& game) {
  char what[160] = {};
  if (game.lastActor < -1 || game.lastActor > kActorCount - 1) {
    std::snprintf(what, sizeof what, "lastActor %d", game.lastActor);
    return what;
  }
  for (int i = 0; i <= game.lastActor; ++i) {
    const int x = game.actors[i].x >> 16, y = game.actors[i].y >> 16;
    if (x < 0 || x >= kMapWidth || y < 0 || y >= kMapHeight) {
      std::snprintf(what, sizeof what, "member %d at (%d, %d), off the map", i, x, y);
      return what;
    }
  }
  for (int i = 0; i < kObjectCount; ++i) {
    const int use = game.objectInUse[i];
    if (use == 0) continue;
    const WorldObject& o = game.objects[i];
    const bool known = (o.type >= 0 && o.type <= 28) ||
                       (use == 2 && (o.type == kDeadLordType || o.type == kDeadMotherType));
    if (use > 3 || !known) {
      std::snprintf(what, sizeof what, "object %d in use %d of type %d", i, use, o.type);
      return what;
    }
    const int x = o.x >> 16, y = o.y >> 16;
    if (x < -1000 || x > kMapWidth + 1000 || y < -1000 || y > kMapHeight + 1000) {
      std::snprintf(what, sizeof what, "object %d of type %d at (%d, %d), far off the map", i, o.type, x, y);
      return what;
    }
  }
  if (game.cameraX < 0 || game.cameraX > kMapWidth - 800 || game.cameraY < 0 ||
      game.cameraY > kMapHeight - 600) {
    std::snprintf(what, sizeof what, "camera at (%d, %d), off the map", game.cameraX, game.cameraY);
    return what;
  }
  if (game.mode < 0 || game.mode > 3) {
    std::snprintf(what, sizeof what, "mode %d", game.mode);
    return what;
  }
  return {};
}

// What one level's run went through, for the log.
struct Tally {
  int answered = 0, pushedAway = 0, bookClosed = 0, quits = 0, placings = 0, mostMembers = 0;
  int framesInDialog = 0, framesOnLevel = 0, deaths = 0, framesAboard = 0, saves = 0, visits = 0;
};

// What tells whether a frame read or wrote a file: a dialog opened or
// closed (its texts are read when it opens), a page of the book read, a save
// at a save stone or an exit, a level change, a restart or a load.
struct Moment {
  int mode, lastDialog, book, page, saveCooldown, exitCooldown, level, deathTimer, hasSaved;
};
Moment MomentOf(const Game& g) {
  return {g.mode,         g.lastDialog,  g.encyclopediaOpen, g.pageTextNumber, g.saveCooldown,
          g.exitCooldown, g.levelNumber, g.deathTimer,       g.hasSavedGame};
}
bool Quiet(const Moment& a, const Moment& b) {
  return a.mode == b.mode && a.lastDialog == b.lastDialog && a.book == b.book && a.page == b.page &&
         b.saveCooldown <= a.saveCooldown && b.exitCooldown <= a.exitCooldown && a.level == b.level &&
         !(a.deathTimer > 0 && b.deathTimer == 0) && a.hasSaved == b.hasSaved;
}

class PlaySoak : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveGeneratedLevel()) GTEST_SKIP() << "no generated data set";
    ASSERT_TRUE(EnterTestFolder());
    // The game reads its map, texts and pictures from data/ while it runs and
    // writes its saves there: a folder of its own, the saves left out.
    folder = MakeRuntimeFolder("soak", RuntimeSettings{}, DataLink::kEntriesNoSaves);
    game = GeneratedGame();
    std::filesystem::current_path(folder);
    levels = ReadLevelRows();
    // The headless window is made on the first use of the cursor (the
    // vehicle puts the cursor back to the middle), not in a frame of play.
    platSetCursorPos(400, 300);
  }
  void TearDown() override {
    if (!folder.empty()) std::filesystem::current_path(folder.parent_path().parent_path());
  }

  std::filesystem::path folder;
  std::unique_ptr<Game> game;
  std::vector<LevelRows> levels;
};

TEST_F(PlaySoak, EveryLevelKeepsItsStateSoundUnderHardPlay) {
  ASSERT_EQ(levels.size(), 9u) << "the nine level layouts";
  Game& g = *game;
  // RU_SOAK_FRAMES and RU_SOAK_SEED play longer or other runs by hand.
  const char* framesText = std::getenv("RU_SOAK_FRAMES");
  const char* seedText = std::getenv("RU_SOAK_SEED");
  const int framesPerLevel = framesText != nullptr ? std::max(1, std::atoi(framesText)) : kFramesPerLevel;
  Whim whim{seedText != nullptr ? std::strtoull(seedText, nullptr, 10) : 20261212u};
  const auto started = std::chrono::steady_clock::now();
  for (const LevelRows& level : levels) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    NewGame(g, 1);
    Seed(gRandom, 1000.0L + level.number);
    int startX = 0, startY = 0;
    ASSERT_TRUE(LevelStart(g, level, startX, startY)) << "nowhere to put the squad";
    PutSquad(g, level.number, startX, startY);

    Tally tally;
    int mouseX = 400, mouseY = 300;
    bool held = false;
    int dialogFrames = 0, dialogPatience = whim.Between(5, 80);
    int bookFrames = 0, bookPatience = whim.Between(20, 150);
    int sincePlaced = 0;
    long allocatingFrames = 0, quietFrames = 0;
    int firstAllocatingFrame = -1;
    for (int frame = 0; frame < framesPerLevel; ++frame) {
      // The mouse: runs, flicks and rests.
      if (whim.OneIn(25)) {
        mouseX += (whim.OneIn(2) ? 1 : -1) * whim.Between(40, 220);
        mouseY += (whim.OneIn(2) ? 1 : -1) * whim.Between(40, 220);
      } else if (whim.OneIn(3)) {
        mouseX += whim.Between(-6, 6);
        mouseY += whim.Between(-6, 6);
      }
      mouseX = std::clamp(mouseX, 0, 799);
      mouseY = std::clamp(mouseY, 0, 599);
      // The button: held for stretches, clicked on every press and now and
      // then besides.
      int click = 0;
      bool answered = false;  // an entry clicked: its action may read or write files
      if (held ? whim.OneIn(60) : whim.OneIn(90)) {
        held = !held;
        click = held ? 1 : 0;
      }
      if (whim.OneIn(40)) click = 1;
      int rightClick = whim.OneIn(200) ? 1 : 0;
      // The key ends the program in a window with entries; elsewhere it
      // opens the pause menu or closes the book.
      int escape = whim.OneIn(900) && !(g.mode == 1 && g.encyclopediaOpen == 0) ? 1 : 0;

      // A window with entries is answered after a while, by a click on one
      // of them; now and then one is pushed away unanswered.
      if (g.encyclopediaOpen == 0 && g.mode == 1) {
        ++tally.framesInDialog;
        if (++dialogFrames >= dialogPatience) {
          const int e = PickEntry(g, whim);
          if (e >= 0 && !whim.OneIn(8)) {
            const DialogEntry& entry = g.entries[e];
            mouseX = (entry.x1 + entry.x2) / 2 + 20;
            mouseY = (entry.y1 + entry.y2) / 2 + 15;
            click = 1;
            answered = true;
            ++tally.answered;
          } else {
            g.mode = 0;
            ++tally.pushedAway;
          }
          dialogFrames = 0;
          dialogPatience = whim.Between(5, 80);
        }
      } else if (g.mode != 0 && whim.OneIn(300)) {
        g.mode = 0;
        ++tally.pushedAway;
      } else {
        dialogFrames = 0;
      }
      // A click on a window's entry runs its action, which may read or write
      // files; the one that ends the program is never clicked.
      if (click != 0 && g.mode == 1 && g.encyclopediaOpen == 0) {
        const int action = HitTestEntry(g, mouseX, mouseY);
        if (action == 14) click = 0;
        answered = answered || action >= 0;
      }
      // The book is read for a while and closed by a right click or the key.
      if (g.encyclopediaOpen != 0) {
        if (++bookFrames >= bookPatience) {
          (whim.OneIn(2) ? rightClick : escape) = 1;
          bookFrames = 0;
          bookPatience = whim.Between(20, 150);
          ++tally.bookClosed;
        }
      }
      // The power-ups, one at a time for a stretch.
      if (frame % 500 == 250) {
        int32_t* timers[4] = {&g.heavyBall, &g.bouncy, &g.passThrough, &g.floaty};
        *timers[whim.Below(4)] = whim.Between(150, 450);
      }
      // Now and then the squad is taken to a creature or a pick-up.
      if (frame % 300 == 150 && g.mode == 0 && g.encyclopediaOpen == 0 && g.deathTimer == 0) {
        tally.visits += VisitObject(g, level, whim);
      }
      // A squad that went back to another level (a restart, a loaded save)
      // is put down on this one again.
      ++sincePlaced;
      if (sincePlaced > 100 && g.mode == 0 && g.encyclopediaOpen == 0 && g.deathTimer == 0 &&
          g.lastActor >= 0) {
        const int row = (g.actors[0].y >> 16) / kTileSize;
        if (g.levelNumber != level.number || row < level.firstRow - 1 || row > level.lastRow + 1) {
          PutSquad(g, level.number, startX, startY);
          ++tally.placings;
          sincePlaced = 0;
        }
      }

      const Moment was = MomentOf(g);
      const long before = gAllocations;
      const int result = UpdateFrame(g, mouseX, mouseY, click, held ? 1 : 0, rightClick, escape);
      if (sincePlaced >= kWarmUpFrames && !answered && Quiet(was, MomentOf(g))) {
        ++quietFrames;
        if (gAllocations != before) {
          if (firstAllocatingFrame < 0) firstAllocatingFrame = frame;
          ++allocatingFrames;
        }
      }
      if (result == -13) {
        // The game asked to end; this player plays on.
        g.quitRequested = 0;
        ++tally.quits;
      }
      if (g.levelNumber == level.number) ++tally.framesOnLevel;
      tally.deaths += was.deathTimer == 0 && g.deathTimer > 0;
      tally.framesAboard += g.inVehicle != 0;
      tally.saves += g.saveCooldown > was.saveCooldown;
      tally.mostMembers = std::max(tally.mostMembers, g.lastActor + 1);
      const std::string broken = Broken(g);
      ASSERT_TRUE(broken.empty()) << "frame " << frame << ": " << broken;
    }
    // Files are read and written through streams that allocate; every other
    // frame allocates nothing.
    EXPECT_EQ(allocatingFrames, 0) << "quiet frames that allocated, the first " << firstAllocatingFrame;
    EXPECT_GT(quietFrames, framesPerLevel / 2);
    // The run stayed on the level for most of it, or it proved nothing there.
    EXPECT_GT(tally.framesOnLevel, framesPerLevel / 2);
    std::printf("level %d: %d frames on it, %d answered, %d pushed away, %d book closings, "
                "%d quits, %d placings, %d members at most, %d frames in a window, %ld quiet, %d deaths, %d frames aboard, %d saves at a stone, %d visits\n",
                level.number, tally.framesOnLevel, tally.answered, tally.pushedAway,
                tally.bookClosed, tally.quits, tally.placings, tally.mostMembers,
                tally.framesInDialog, quietFrames, tally.deaths, tally.framesAboard, tally.saves, tally.visits);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d frames on each of %zu levels in %.1f s\n", framesPerLevel, levels.size(), seconds);
}

}  // namespace
