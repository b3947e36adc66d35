// The creatures the map places on the ground must start standing there: the
// generator refuses a layout whose creature would fall, stand inside rock, or
// be shoved off at once by a wall or a marked tile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../tools/datagen/gen_common.h"
#include "../tools/datagen/gen_map.h"

namespace {

const std::string kAssets = std::string(RU_SOURCE_DIR) + "/assets";

// A legend with the four standing creatures, a creature wall and the marked
// rock; a layout drawn with it is placed at column 5, row 5 of the map.
const char* const kLegend =
    "zone z 1 2 4\n"
    "h 96 sporehopper\n"
    "j 95 leaper\n"
    "K 81 fungus lord\n"
    "O 73 stone mother\n"
    "W 220 creature wall\n";

// Builds the map from one layout and runs the creature check on it.
bool CheckLayout(const std::string& art, std::string& err) {
  static int n = 0;
  const std::string dir = "levels" + std::to_string(n++);
  mkdir(dir.c_str(), 0755);
  mkdir((dir + "/levels").c_str(), 0755);
  EXPECT_TRUE(gen::writeFile(dir + "/levels/legend.txt", kLegend));
  EXPECT_TRUE(gen::writeFile(dir + "/levels/a.txt", "level 0\nzone z\nat 5 5\nmap:\n" + art));
  GenMap m;
  if (!BuildMap(dir, m, err)) {
    ADD_FAILURE() << "layout not built: " << err;
    return false;
  }
  return CheckCreatures(m, err);
}

TEST(DatagenCreatures, StandOnTheirGroundOrTheLayoutIsRefused) {
  struct Case {
    const char* name;
    std::string art;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      // Hopper: ground in the row below. Leaper: two rows below, under either
      // of its two columns. Fungus lord: three rows below, in the column right
      // of its marker. Stone mother: three rows below; she drops two pixels
      // before her feet land.
      {"each on its ground",
       "          K     O\n"
       "     j\n"
       "h\n"
       "=====================\n",
       nullptr},
      {"leaper's ground under its second column only", " j\n\n  =\n", nullptr},
      {"fungus lord standing on a marked tile", "K\n\n\n=Z=\n", nullptr},
      {"hopper a row above its ground", "h\n\n=\n", "falls"},
      {"leaper right on a ledge", "j\n==\n", "falls"},
      {"stone mother a row too high", "O\n\n\n\n==\n", "falls"},
      {"fungus lord over ground in its marker's column only", "K\n\n\n=\n", "falls"},
      {"fungus lord sunk into the floor", "K\n===\n###\n###\n", "stands inside"},
      {"stone mother against a pillar", "O#\n #\n #\n==\n", "stands inside"},
      {"leaper under a creature wall", "  W\n j\n\n====\n", "pushed sideways"},
      {"fungus lord beside a marked tile", "K\n  Z\n\n===\n", "thrown off"},
  };
  for (const Case& c : cases) {
    std::string err;
    const bool ok = CheckLayout(c.art, err);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(ok) << c.name << ": " << err;
      continue;
    }
    EXPECT_FALSE(ok) << c.name;
    EXPECT_NE(err.find(c.refusal), std::string::npos) << c.name << ": " << err;
    // The message names the creature's place in its layout.
    EXPECT_NE(err.find("(level 0, a.txt: line "), std::string::npos) << c.name << ": " << err;
  }
}

TEST(DatagenCreatures, TheLevelsPlaceEveryCreatureOnItsGround) {
  GenMap good;
  std::string err;
  ASSERT_TRUE(BuildMap(kAssets, good, err)) << err;
  EXPECT_TRUE(CheckCreatures(good, err)) << err;
  ASSERT_TRUE(CheckMap(good, err)) << err;
  // One row up, each creature would fall; the whole map check refuses it.
  const struct {
    int marker;
    const char* name;
  } creatures[] = {{96, "sporehopper"}, {95, "leaper"}, {81, "fungus lord"}, {73, "stone mother"}};
  for (const auto& c : creatures) {
    int at = -1;
    for (int i = kMapCols; i < kMapCells && at < 0; ++i)
      if (good.tile[i] == c.marker) at = i;
    ASSERT_GE(at, 0) << c.name;
    GenMap m = good;
    m.tile[at] = 0;
    m.tile[at - kMapCols] = static_cast<uint8_t>(c.marker);
    EXPECT_FALSE(CheckMap(m, err)) << c.name;
    EXPECT_NE(err.find(c.name), std::string::npos) << err;
  }
}

}  // namespace
