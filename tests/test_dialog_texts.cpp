// The generator checks every text against the place the program draws it in
// (a dialog's window, its body line, its entries, the message strip, the
// picture's caption). Here the real dialogs open on the generated texts, and
// each text they show must be one the generator checked for that role.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "../tools/datagen/text_places.h"
#include "datafiles/keyed_file.h"
#include "game/dialogs.h"
#include "game/game.h"
#include "pictures/picture_bank.h"

// The generator's writer of both language files (its other declarations
// share names with the game's).
bool WriteTexts(const std::string& outDir, const std::string& assets);

namespace {

TEST(DialogTexts, DialogsDrawEachTextInThePlaceItIsCheckedFor) {
  mkdir("data", 0755);
  ASSERT_TRUE(WriteTexts(".", std::string(RU_SOURCE_DIR) + "/assets"));
  initPictureBank(gBank);
  for (int language : {0, 1}) {
    const char* file = language == 0 ? "data/text1.txt" : "data/text2.txt";
    std::map<std::string, std::set<std::string>> texts;
    for (const TextPlace& place : TextPlaces())
      for (int n : place.records) {
        Lookup(gKeyedFile, n, file);
        texts[place.what].insert(gKeyedFile.text1);
      }
    auto game = std::make_unique<Game>();
    game->language = language;
    int shown = 0;
    for (int id = 0; id < kDialogCount; ++id) {
      for (int saved : {0, -1}) {  // the death question and the main menu
        game->hasSavedGame = saved;  // offer other entries by these
        game->soundOn = saved;
        OpenDialog(*game, id);
        if (game->mode == 0) continue;
        ++shown;
        const char* window = game->mode == 1 ? "dialog window" : game->mode == 2 ? "message strip" : "picture caption";
        EXPECT_EQ(texts[window].count(game->windowText), 1u) << file << " dialog " << id;
        for (int i = 0; i <= game->lastEntry; ++i) {
          const char* role = i == 0 ? "dialog body" : "dialog entry";
          EXPECT_EQ(texts[role].count(game->entries[i].text), 1u) << file << " dialog " << id << " entry " << i;
        }
        game->mode = 0;
      }
    }
    EXPECT_EQ(shown, 2 * 50) << "dialogs 0 ... 50 but 12 show a window";
  }
}

}  // namespace
