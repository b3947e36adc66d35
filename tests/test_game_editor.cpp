// The real program on the headless backend: loading, the title, the hidden
// key sequence into the map editor, a brush picked from the palette, a tile
// painted, the map saved and reloaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "game/game.h"
#include "game/game_flow.h"
#include "game/game_map.h"
#include "game/map_editor.h"
#include "shell/input_state.h"
#include "support/files.h"
#include "support/runtime_folder.h"

namespace fs = std::filesystem;

namespace {

ScriptEvent Key(int tick, uint32_t vk, bool down) { return {tick, kEvKey, int(vk), down ? 1 : 0}; }
ScriptEvent Move(int tick, int x, int y) { return {tick, kEvMove, x, y}; }
ScriptEvent Button(int tick, bool down) { return {tick, kEvButton, 0, down ? 1 : 0}; }

struct Seen {
  int brushAfterPick = -1;
  int tileAfterPaint = -1;
  int tileAfterClear = -1;
  int tileAfterReload = -1;
  int column = 0, row = 0;
};

Seen gSeen;

void Observe(int ticks, void*) {
  Game& game = TheGame();
  if (ticks == 24) gSeen.brushAfterPick = game.editorBrush;
  if (ticks == 28) {
    MapCellAt(game, 125, 325, gSeen.column, gSeen.row);
    gSeen.tileAfterPaint = TileAt(game, gSeen.column, gSeen.row);
  }
  if (ticks == 34) gSeen.tileAfterClear = TileAt(game, gSeen.column, gSeen.row);
  if (ticks == 38) gSeen.tileAfterReload = TileAt(game, gSeen.column, gSeen.row);
}

TEST(GameEditor, HiddenSequencePaintSaveAndReload) {
  // The generated data linked entry by entry, so that the map the editor saves
  // stays here.
  const fs::path dir = MakeRuntimeFolder(
      "editor", {.resolutionX = 800, .resolutionY = 600, .window = 0, .writeLog = 0},
      DataLink::kEntriesCopyingLevel);
  RunnerPlan plan;
  plan.ticks = 40;
  // Title after loading; right, left, right, left opens the editor.
  int t = 8;
  for (uint32_t vk : {VK_RIGHT, VK_LEFT, VK_RIGHT, VK_LEFT}) {
    plan.events.push_back(Key(t, vk, true));
    plan.events.push_back(Key(t + 1, vk, false));
    t += 2;
  }
  // Pick palette cell 14 (second column, first row), paint at (125, 325).
  int x = 0, y = 0;
  PaletteCell(14, x, y);
  plan.events.push_back(Move(20, x + 10, y + 10));
  plan.events.push_back(Button(21, true));
  plan.events.push_back(Button(22, false));
  plan.events.push_back(Move(24, 125, 325));
  plan.events.push_back(Button(25, true));
  plan.events.push_back(Button(26, false));
  // Save, clear the whole map, reload it.
  plan.events.push_back(Key(28, 0xBB, true));
  plan.events.push_back(Key(29, 0xBB, false));
  plan.events.push_back(Key(30, VK_BACK, true));
  plan.events.push_back(Key(31, VK_BACK, false));
  plan.events.push_back(Key(34, 0xBD, true));
  plan.events.push_back(Key(35, 0xBD, false));
  plan.shots.push_back({33, (dir / "editor.bmp").string()});
  plan.observe = Observe;

  const int result = RunProgramIn(dir, plan);
  EXPECT_EQ(result, 0);

  EXPECT_EQ(gSeen.brushAfterPick, 14);
  EXPECT_EQ(gSeen.tileAfterPaint, 14);
  EXPECT_EQ(gSeen.tileAfterClear, 0);
  EXPECT_EQ(gSeen.tileAfterReload, 14);

  // The saved file holds the painted cell in its record.
  const std::string text = readFile((dir / "data" / "level.txt").string());
  const int record = 20 * gSeen.row + gSeen.column / 10 + 1;
  std::istringstream lines(text);
  std::string line, found;
  while (std::getline(lines, line)) {
    if (line.rfind(std::to_string(record) + ",", 0) == 0) found = line;
  }
  ASSERT_FALSE(found.empty());
  std::istringstream fields(found);
  std::string field;
  for (int i = 0; i < 3 + gSeen.column % 10 + 1; ++i) std::getline(fields, field, ',');
  EXPECT_EQ(field, "14");
  EXPECT_TRUE(fs::exists(dir / "editor.bmp"));
}

// The generated map reads and writes back unchanged.
TEST(GameEditor, GeneratedMapRoundTripIsByteIdentical) {
  const fs::path level = fs::path(RU_RUNTIME_DIR) / "data" / "level.txt";
  if (!fs::exists(level)) GTEST_SKIP() << "no generated map";
  Game& game = TheGame();
  LoadMap(game, level.string().c_str());
  ASSERT_TRUE(SaveMap(game, "roundtrip.txt"));
  EXPECT_EQ(readFile("roundtrip.txt"), readFile(level.string()));
}

}  // namespace
