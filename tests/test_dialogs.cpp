// Menus and dialogs: the entry geometry and hit test, the dialog table, the
// actions, Escape, the typing of the lines, the message strip, the picture,
// the sounds and the end screen; then the real program on the headless
// backend with the pause menu, a strip over the running world and the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame_buffer.h"
#include "game/dialogs.h"
#include "game/game.h"
#include "game/game_flow.h"
#include "game/random_source.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "platform/headless/headless.h"
#include "sound/sound_bank.h"
#include "support/alloc_counter.h"
#include "support/files.h"
#include "support/game_setup.h"
#include "support/pictures.h"
#include "support/runtime_folder.h"

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ fixture

std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Chunk(const char* id, const std::string& data) {
  return std::string(id, 4) + Le(static_cast<uint32_t>(data.size()), 4) + data;
}

// A tiny 8-bit mono sound.
std::string TinyWav() {
  const std::string fmt = Le(1, 2) + Le(1, 2) + Le(8000, 4) + Le(8000, 4) + Le(1, 2) + Le(8, 2);
  return Chunk("RIFF", "WAVE" + Chunk("fmt ", fmt) + Chunk("data", std::string(8, '\x40')));
}

// Texts 100 ... 302 of both languages, "W<n> ONE TWO THREE", except record
// 221 (missing) and 219 (too short to be shown).
void WriteTexts() {
  fs::create_directories("data");
  for (const char* file : {"data/text1.txt", "data/text2.txt"}) {
    std::string s;
    for (int n = 100; n <= 302; ++n) {
      if (n == 221) continue;
      const std::string text = n == 219 ? "ab" : "W" + std::to_string(n) + " ONE TWO THREE";
      s += std::to_string(n) + "," + text + ", ,0,0,0,0,0,0,0,0,0,0\n";
    }
    s += "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n";
    writeFile(file, s);
  }
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headlessReset();
    FreshScreen(777.0L);
    // The work pictures the loading makes, at their sizes.
    createBlank(gBank, 13, 1600, 2400);
    createBlank(gBank, 17, 800, 600);
    createBlank(gBank, 18, 600, 600);
    for (int s = 120; s <= 127; ++s) createBlank(gBank, s, 500, s == 126 ? 30 : 13);
    createBlank(gBank, 138, 406, 170);
    createBlank(gBank, 139, 406, 170);
    WriteTexts();
    for (const char* f : {"data/sav_l.sav", "data/sav_d.sav", "data/sav_lo.sav", "data/sav_do.sav"})
      fs::remove(f);
    // Sounds 1, 13 and 14 on a silent device.
    gSoundBank = SoundBank{};
    ASSERT_EQ(ktInitDirectSound(gSoundBank, nullptr), kSoundInitOk);
    writeFile("s.wav", TinyWav());
    for (int slot : {1, 13, 14}) LoadSound(gSoundBank, "s.wav", slot);
    headlessClearSoundEvents();
    game = std::make_unique<Game>();
  }

  // The actions of the entries, in order.
  std::vector<int> Actions() const {
    std::vector<int> a;
    for (int i = 0; i <= game->lastEntry; ++i) a.push_back(game->entries[i].action);
    return a;
  }
  // The slots of the sounds played since the last call (looped ones as -slot).
  std::vector<int> Sounds() {
    std::vector<int> played;
    for (int i = 0; i < headlessSoundEventCount(); ++i) {
      const HeadlessSoundEvent e = headlessSoundEvent(i);
      if (e.kind != kSoundPlay) continue;
      for (int slot : {1, 13, 14}) {
        if (headlessSoundBufferId(gSoundBank.slots[slot]) == e.bufferId) {
          played.push_back(e.looping ? -slot : slot);
        }
      }
    }
    headlessClearSoundEvents();
    return played;
  }
  bool SoundStopped(int slot) {
    for (int i = 0; i < headlessSoundEventCount(); ++i) {
      const HeadlessSoundEvent e = headlessSoundEvent(i);
      if (e.kind == kSoundStop && headlessSoundBufferId(gSoundBank.slots[slot]) == e.bufferId) {
        return true;
      }
    }
    return false;
  }
  void Step(int mouseX = 0, int mouseY = 0, int click = 0, int escape = 0) {
    DialogStep(*game, mouseX, mouseY, click, escape);
  }

  std::unique_ptr<Game> game;
};

// ---------------------------------------------------------- entries, hit test

TEST_F(DialogTest, HitTestIsStrictlyInsideOffsetByTheCursorAndTheLastEntryWins) {
  ClearEntries(*game);
  AddEntry(*game, 200, 400, 680, 413, 100, 5);
  AddEntry(*game, 300, 405, 400, 420, 101, 7);  // overlaps the first
  struct Case {
    int x, y, action;
  };
  // The point tested is (x - 20, y - 15).
  const Case cases[] = {
      {221, 416, 5},  // just inside the top-left corner
      {220, 416, -1}, // on the left edge: a click just inside the drawn entry misses
      {221, 415, -1}, // on the top edge
      {699, 427, 5},  // just inside the bottom-right corner
      {700, 427, -1}, {699, 428, -1},
      {330, 425, 7},  // inside both: the later entry
      {330, 434, 7},  // below the first, inside the second
      {0, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(HitTestEntry(*game, c.x, c.y), c.action) << c.x << "," << c.y;
}

TEST_F(DialogTest, SeventhEntryIsIgnoredAndEntriesCarryTheirTexts) {
  ClearEntries(*game);
  EXPECT_EQ(game->lastEntry, -1);
  for (int i = 0; i < 7; ++i) AddEntry(*game, 0, 100 * i, 800, 100 * i + 50, 100 + i, i);
  EXPECT_EQ(game->lastEntry, 5);
  EXPECT_STREQ(game->entries[5].text, "W105 ONE TWO THREE");
  EXPECT_EQ(HitTestEntry(*game, 400, 20 + 15 + 500), 5);
  EXPECT_EQ(HitTestEntry(*game, 400, 20 + 15 + 600), -1);  // where the seventh would be
  // A count out of range is not trusted.
  game->lastEntry = 1000;
  EXPECT_EQ(HitTestEntry(*game, 400, 20 + 15 + 500), 5);
  AddEntry(*game, 0, 0, 800, 600, 100, 9);
  EXPECT_EQ(game->lastEntry, 5);
}

// ------------------------------------------------------------- the table

TEST_F(DialogTest, DialogTableGivesWindowsEntriesAndModes) {
  struct Case {
    const char* what;
    int id, soundOn, saved, menuReturn;
    int mode;
    std::vector<int> actions;
    int portrait, music;
  };
  const Case cases[] = {
      {"options, sound off", 0, 0, 0, 1, 1, {-1, 15, 16, 18, 60}, 0, -1},
      {"options, sound on", 0, -1, 0, 1, 1, {-1, 15, 16, 18, 61}, 0, -1},
      {"death, no save", 3, 0, 0, 0, 1, {-1, 21, 19}, 0, 0},
      {"death, saved", 3, 0, -1, 0, 1, {-1, 20, 19}, 0, 0},
      {"the climb begins", 7, 0, 0, 0, 1, {-1, 11, 18}, 0, -1},
      {"how to play 2 from the options", 15, 0, 0, 0, 1, {-1, 19}, 0, -1},
      {"how to play 2 from the start", 15, 0, 0, 1, 1, {-1, 15}, 0, -1},
      {"how to play from the options", 16, 0, 0, 0, 1, {-1, 17, 19}, 0, -1},
      {"how to play from the start", 16, 0, 0, 1, 1, {-1, 17, 15}, 0, -1},
      {"level end", 17, 0, 0, 0, 1, {-1, 13, 88, 55}, 0, 0},
      {"level end 45", 45, 0, 0, 0, 1, {-1, 13, 88, 55}, 0, 0},
      {"pause", 36, 0, 0, 0, 1, {-1, 13, 89, 14}, 0, 0},
      {"vehicle death", 25, 0, 0, 0, 1, {-1, 35, 14}, 0, 0},
      {"fungus lord", 32, 0, 0, 0, 1, {-1, 13}, 1, -1},
      {"stone mother", 47, 0, 0, 0, 1, {-1, 65}, 7, -1},
      {"the end", 50, 0, 0, 0, 1, {-1, 14}, 6, -1},
      {"strip", 1, 0, 0, 0, 2, {}, 0, 0},
      {"picture", 14, 0, 0, 0, 3, {}, 0, 0},
  };
  for (const Case& c : cases) {
    game->soundOn = c.soundOn;
    game->hasSavedGame = c.saved;
    game->menuReturn = c.menuReturn;
    game->lastEntry = -1;
    OpenDialog(*game, c.id);
    EXPECT_EQ(game->lastDialog, c.id) << c.what;
    EXPECT_EQ(game->mode, c.mode) << c.what;
    EXPECT_EQ(Actions(), c.actions) << c.what;
    EXPECT_EQ(game->portrait, c.portrait) << c.what;
    EXPECT_EQ(game->withMusic, c.music) << c.what;
  }
}

TEST_F(DialogTest, WindowAndEntryRectangles) {
  OpenDialog(*game, 0);
  EXPECT_STREQ(game->windowText, "W200 ONE TWO THREE");
  EXPECT_EQ(std::vector<int>(game->windowRect, game->windowRect + 4),
            (std::vector<int>{200, 190, 580, 600}));
  EXPECT_STREQ(game->entries[0].text, "W201 ONE TWO THREE");
  const int rects[5][4] = {{200, 300, 680, 374}, {200, 400, 680, 413}, {200, 426, 680, 439},
                           {200, 452, 680, 465}, {200, 478, 680, 491}};
  for (int i = 0; i < 5; ++i) {
    const DialogEntry& e = game->entries[i];
    EXPECT_EQ((std::vector<int>{e.x1, e.y1, e.x2, e.y2}),
              std::vector<int>(rects[i], rects[i] + 4)) << i;
  }
  EXPECT_EQ(game->menuReturn, 0);
  OpenDialog(*game, 7);
  EXPECT_EQ(game->menuReturn, 1);

  struct Strip {
    int id;
    int rect[4];
  };
  for (const Strip& s : {Strip{1, {11, 475, 391, 600}}, Strip{6, {8, 475, 388, 600}},
                         Strip{14, {100, 10, 1600 / 4 + 86, 600}}}) {
    OpenDialog(*game, s.id);
    EXPECT_EQ(std::vector<int>(game->windowRect, game->windowRect + 4),
              std::vector<int>(s.rect, s.rect + 4)) << s.id;
    EXPECT_EQ(game->lastEntry, -1) << s.id;
    EXPECT_EQ(game->messageTimer, 300) << s.id;
  }
}

TEST_F(DialogTest, MissingShortOrUnknownDialogsShowNothing) {
  // 10: its window text is missing; 9: its window text has 2 characters;
  // 12, 51, 52 and numbers outside the table have no window of their own.
  for (int id : {10, 9, 12, 51, 52, -1, 53, 1000}) {
    OpenDialog(*game, 0);
    ASSERT_EQ(game->mode, 1);
    OpenDialog(*game, id);
    EXPECT_EQ(game->mode, 0) << id;
    EXPECT_EQ(game->lastDialog, id);
  }
}

TEST_F(DialogTest, LevelSevenMarksTheLateDialogsAndTheBossExit) {
  OpenDialog(*game, 33);
  EXPECT_EQ(game->lateFlag, 0);
  EXPECT_EQ(game->bossDialogSeen, 0);
  game->levelNumber = 7;
  OpenDialog(*game, 9);  // shown or not, the dialog was asked for on level 7
  EXPECT_NE(game->lateFlag, 0);
  EXPECT_EQ(game->bossDialogSeen, 0);
  OpenDialog(*game, 33);
  EXPECT_NE(game->bossDialogSeen, 0);
  EXPECT_EQ(game->portrait, 2);
}

// ------------------------------------------------------------- the actions

TEST_F(DialogTest, ActionsCloseCoolAndOpenTheNextDialog) {
  struct Case {
    int action;
    int mode, cooldown, lastDialog;
  };
  // lastDialog 36 means no other dialog was opened.
  const Case cases[] = {
      {13, 0, 3, 36}, {15, 1, 0, 7},  {17, 1, 0, 15}, {18, 1, 0, 16}, {19, 1, 0, 0},
      {63, 1, 0, 37}, {90, 1, 0, 43}, {91, 1, 0, 44}, {11, 0, 3, 36}, {55, 0, 3, 36},
      {30, 0, 3, 36}, {32, 0, 3, 36}, {36, 0, 3, 36}, {37, 0, 3, 36}, {16, 0, 3, 36},
      {20, 0, 0, 36}, {21, 0, 0, 36}, {35, 0, 0, 36}, {33, 0, 0, 36}, {34, 0, 3, 36}, {65, 0, 0, 36},
      {89, 0, 3, 36}, {88, 1, 0, 36},
      // Codes without a meaning and the body's -1 do nothing.
      {-1, 1, 0, 36}, {12, 1, 0, 36}, {64, 1, 0, 36}, {99, 1, 0, 36},
  };
  for (const Case& c : cases) {
    game->encyclopediaOpen = 0;
    OpenDialog(*game, 36);
    game->clickCooldown = 0;
    DialogAction(*game, c.action);
    EXPECT_EQ(game->mode, c.mode) << c.action;
    EXPECT_EQ(game->clickCooldown, c.cooldown) << c.action;
    EXPECT_EQ(game->lastDialog, c.lastDialog) << c.action;
  }
}

TEST_F(DialogTest, ActionsGiveWeaponsAndQuit) {
  const int weapons[][2] = {{30, 2}, {32, 1}, {36, 5}, {37, 0}};
  for (const auto& w : weapons) {
    game->weaponOwned[w[1]] = 0;
    DialogAction(*game, w[0]);
    EXPECT_NE(game->weaponOwned[w[1]], 0) << w[0];
  }
  EXPECT_EQ(game->quitRequested, 0);
  DialogAction(*game, 65);
  EXPECT_NE(game->quitRequested, 0);
}

TEST_F(DialogTest, LoadActionsLoadASaveOrWithoutOneGoOnOrRestart) {
  // Level 4 stands for the game as it was: a new game or a load resets it.
  struct Case {
    int action;
    bool saved;
    int level, hasSaved;
  };
  const Case cases[] = {
      {16, false, 4, 0}, {20, false, 0, 0}, {35, false, 0, 0},
      {16, true, 0, -1}, {20, true, 0, -1}, {35, true, 0, 0},
  };
  for (const Case& c : cases) {
    for (const char* f : {"data/sav_l.sav", "data/sav_d.sav", "data/sav_lo.sav", "data/sav_do.sav"})
      fs::remove(f);
    if (c.saved) {
      writeFile("data/sav_l.sav", "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n");
      writeFile("data/sav_d.sav", "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n");
    }
    OpenDialog(*game, 3);
    game->levelNumber = 4;
    game->hasSavedGame = 0;
    DialogAction(*game, c.action);
    EXPECT_EQ(game->mode, 0) << c.action << c.saved;
    EXPECT_EQ(game->levelNumber, c.level) << c.action << c.saved;
    EXPECT_EQ(game->hasSavedGame, c.hasSaved) << c.action << c.saved;
  }
}

TEST_F(DialogTest, SoundSwitchWritesTheSettingsAndReopensTheOptions) {
  fs::create_directories("ini");
  game->soundOn = 0;
  OpenDialog(*game, 0);
  EXPECT_EQ(Actions().back(), 60);
  DialogAction(*game, 60);
  EXPECT_NE(game->soundOn, 0);
  EXPECT_EQ(game->mode, 1);
  EXPECT_EQ(game->lastDialog, 0);
  EXPECT_EQ(Actions().back(), 61);
  EXPECT_EQ(game->dialogSoundPlaying, 0);
  EXPECT_EQ(Sounds(), std::vector<int>{-1});  // the options menu's music starts
  EXPECT_NE(readFile("ini/main.ini").find("\n13,Sound flag (0 or 1), ,1,"), std::string::npos);

  DialogAction(*game, 61);
  EXPECT_EQ(game->soundOn, 0);
  EXPECT_EQ(game->mode, 1);
  EXPECT_EQ(Actions().back(), 60);
  EXPECT_TRUE(SoundStopped(1));
  EXPECT_NE(readFile("ini/main.ini").find("\n13,Sound flag (0 or 1), ,0,"), std::string::npos);
}

TEST_F(DialogTest, EscapeInAWindowAndTheQuitEntryEndTheProgram) {
  OpenDialog(*game, 36);
  EXPECT_EXIT(Step(0, 0, 0, 1), ::testing::ExitedWithCode(0), "");
  // The quit entry of the pause menu.
  EXPECT_EXIT(Step(230, 15 + 453, 1, 0), ::testing::ExitedWithCode(0), "");
  // Through the play frame: Escape with the window open goes to the dialog.
  EXPECT_EXIT(UpdateFrame(*game, 0, 0, 0, 0, 0, 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(DialogTest, EscapeOverAStripOrAPictureIsIgnored) {
  for (int id : {1, 14}) {
    OpenDialog(*game, id);
    const int mode = game->mode;
    Step(0, 0, 0, 1);
    EXPECT_EQ(game->mode, mode) << id;
  }
}

// --------------------------------------------------------- clicks and sounds

TEST_F(DialogTest, ClickingAnEntryPlaysTheClickAndActsTheBodyDoesNothing) {
  game->soundOn = -1;
  OpenDialog(*game, 36);
  EXPECT_EQ(Sounds(), std::vector<int>{});  // the pause menu has no music
  Step(300, 15 + 310, 1);                   // on the body text
  EXPECT_EQ(game->mode, 1);
  EXPECT_EQ(Sounds(), std::vector<int>{});
  Step(300, 15 + 402);  // hover the first entry: one tick
  Step(300, 15 + 404);
  EXPECT_EQ(game->hoveredEntry, 1);
  EXPECT_EQ(Sounds(), std::vector<int>{14});
  Step(300, 15 + 405, 1);  // click: back to the game
  EXPECT_TRUE(SoundStopped(1));
  EXPECT_EQ(Sounds(), std::vector<int>{13});
  EXPECT_EQ(game->mode, 0);
  EXPECT_EQ(game->clickCooldown, 3);

  // Sound off: silent, but the click still acts.
  game->soundOn = 0;
  OpenDialog(*game, 36);
  Step(300, 15 + 405);
  Step(300, 15 + 405, 1);
  EXPECT_EQ(game->mode, 0);
  EXPECT_EQ(Sounds(), std::vector<int>{});
}

TEST_F(DialogTest, MusicDialogsLoopTheDialogSoundUntilTheyClose) {
  game->soundOn = -1;
  OpenDialog(*game, 27);
  EXPECT_EQ(Sounds(), std::vector<int>{-1});
  EXPECT_NE(game->dialogSoundPlaying, 0);
  OpenDialog(*game, 28);  // already playing: not started again
  EXPECT_EQ(Sounds(), std::vector<int>{});
  Step(300, 15 + 405, 1);
  EXPECT_EQ(game->mode, 0);
  EXPECT_EQ(game->dialogSoundPlaying, 0);
  EXPECT_TRUE(SoundStopped(1));
}

// -------------------------------------------------------------- the typing

TEST_F(DialogTest, WindowLinesTypeOneByOne) {
  OpenDialog(*game, 36);
  // The first line after six frames, then one every twelve.
  std::vector<int> firstFrame(7, -1);
  for (int frame = 1; frame <= 80; ++frame) {
    Step(0, 0);
    if (firstFrame[game->linesShown] < 0) firstFrame[game->linesShown] = frame;
  }
  EXPECT_EQ(firstFrame, (std::vector<int>{1, 6, 18, 30, 42, 54, 66}));
  // Each shown line stands 17 pixels below the one before.
  for (int i = 0; i < 6; ++i) Solid(120 + i, 500, 13, 0xFF000010u + i);
  Step(0, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Frame(200 + 300, 190 + 17 * i + 6), 0xFF000010u + i) << i;
}

TEST_F(DialogTest, MouthFollowsItsTableEveryThirdFrame) {
  OpenDialog(*game, 36);
  std::vector<int> seen;
  for (int frame = 0; frame < 3 * 90; ++frame) {
    game->linesShown = 0;  // keep it typing
    Step(0, 0);
    if (game->mouthDelay != 3) continue;
    seen.push_back(game->mouthIndex);
    EXPECT_EQ(game->mouthFrame, game->mouthTable[game->mouthIndex]);
  }
  ASSERT_GE(seen.size(), 87u);
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[84], 85);
  EXPECT_EQ(seen[85], 0);  // after 85 the table starts again
  for (int32_t m : game->mouthTable) EXPECT_TRUE(m >= 0 && m <= 3);
}

TEST_F(DialogTest, StripTypesOverTheGameAndGoesAfter301Frames) {
  OpenDialog(*game, 2);
  ASSERT_EQ(game->mode, 2);
  std::vector<int> firstFrame(7, -1);
  for (int frame = 1; frame <= 301; ++frame) {
    ASSERT_EQ(game->mode, 2) << frame;
    Step(400, 300, 1, 1);  // neither a click nor Escape takes it away
    if (firstFrame[game->linesShown] < 0) firstFrame[game->linesShown] = frame;
  }
  EXPECT_EQ(game->mode, 0);
  // Typing waits for the strip to slide in, then a line every seven frames.
  EXPECT_EQ(firstFrame, (std::vector<int>{1, 11, 18, 25, 32, 39, 46}));
  EXPECT_EQ(game->lastShaft, 2);  // the shafts of play are back
}

TEST_F(DialogTest, StripSlidesInAndFadesOut) {
  OpenDialog(*game, 2);
  Solid(139, 406, 170, 0xFF0000F0u);
  struct Case {
    int timer, top;
  };
  // top = 23 * timer - 6831 - 170 + 600 while the timer is above 295.
  const Case cases[] = {{300, 499}, {298, 453}, {296, 407}, {295, 430}, {100, 430}};
  for (const Case& c : cases) {
    game->messageTimer = c.timer;
    clearScreen(0);
    Step();
    EXPECT_EQ(Frame(300, c.top) & 0xFF, 0xF0u) << c.timer;
    EXPECT_EQ(Frame(300, c.top - 1) & 0xFF, 0u) << c.timer;
  }
  // In the last 25 frames it fades: alpha 10 x timer.
  game->messageTimer = 10;
  clearScreen(0);
  Step();
  const uint32_t faded = Frame(300, 500) & 0xFF;
  EXPECT_GT(faded, 0x50u);
  EXPECT_LT(faded, 0x70u);
}

TEST_F(DialogTest, PictureWaitsForAClick) {
  OpenDialog(*game, 14);
  ASSERT_EQ(game->mode, 3);
  Solid(139, 406, 170, 0xFF00F000u);
  for (int i = 0; i < 400; ++i) Step();
  EXPECT_EQ(game->mode, 3);
  EXPECT_EQ(Frame(400, 300), 0xFF00F000u);  // centred
  EXPECT_EQ(game->linesShown, 0);
  Step(0, 0, 1);
  EXPECT_EQ(game->mode, 0);
}

TEST_F(DialogTest, PortraitsBlinkThroughTheirFramesAtTheirPlaces) {
  // Each portrait picture: a strip of six 20-pixel frames, frame f of slot s
  // coloured (s, f).
  auto colour = [](int slot, int frame) {
    return 0xFF000000u | static_cast<uint32_t>(slot) << 8 | static_cast<uint32_t>(frame);
  };
  for (int slot : {271, 277, 297, 298, 299, 300}) {
    createBlank(gBank, slot, 120, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 120; ++x) setPixel(gBank, slot, x, y, colour(slot, x / 20));
  }
  struct Case {
    int portrait, slot, x, y, shown, hidden;
  };
  const Case cases[] = {
      {1, 271, 130, 0, 1, 0},  {2, 277, 130, 0, 1, 0},  {3, 297, 210, 80, 1, 0},
      {4, 298, 210, 80, 1, 0}, {5, 299, 210, 80, 1, 0}, {6, 300, 130, 0, 1, 0},
      {7, 300, 130, 0, 5, 4},
  };
  for (const Case& c : cases) {
    OpenDialog(*game, 36);
    game->portrait = c.portrait;
    game->lastShaft = -1;  // nothing drawn over the portrait
    Step();                // the blink counter becomes 1: shown
    EXPECT_EQ(Frame(c.x + 10, c.y + 10), colour(c.slot, c.shown)) << c.portrait;
    game->portraitBlink = 8;
    Step();
    EXPECT_EQ(Frame(c.x + 10, c.y + 10), colour(c.slot, c.hidden)) << c.portrait;
    game->portraitBlink = 15;
    Step();  // wraps to 0
    EXPECT_EQ(game->portraitBlink, 0);
  }
  // The talking head while the lines type, its face once they are all there.
  Solid(11, 10, 10, 0xFF00AA00u);
  for (int s = 264; s <= 266; ++s) Solid(s, 10, 10, 0xFF0000BBu);
  OpenDialog(*game, 36);
  game->lastShaft = -1;
  Step();
  EXPECT_EQ(Frame(105, 5), 0xFF00AA00u);
  game->linesShown = 6;
  Step();
  EXPECT_EQ(Frame(130, 10), 0xFF0000BBu);
  EXPECT_TRUE(game->blinkPicture >= 264 && game->blinkPicture <= 266);
}

TEST_F(DialogTest, WindowFreezesTheWorldAndSetsItsShafts) {
  OpenDialog(*game, 36);
  EXPECT_EQ(game->lastShaft, 1);  // the two shafts of a window
  EXPECT_EQ(game->shafts[0].x1, 135);
  const int before = game->backgroundCounter;
  for (int i = 0; i < 5; ++i) UpdateFrame(*game, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(game->backgroundCounter, before);
  EXPECT_EQ(game->mode, 1);
}

TEST_F(DialogTest, FramesAllocateNothing) {
  // Opening reads the texts; the frames after it take nothing. (Sound off:
  // the test backend keeps a growing list of the sounds played.)
  long counted[3] = {};
  OpenDialog(*game, 0);
  long before = gAllocations;
  for (int frame = 0; frame < 100; ++frame) Step(300, 15 + 402 + 26 * (frame / 30));
  counted[0] = gAllocations - before;
  OpenDialog(*game, 2);
  before = gAllocations;
  for (int frame = 0; frame < 100; ++frame) Step();
  counted[1] = gAllocations - before;
  EndScreen(*game);  // reads its text once
  before = gAllocations;
  for (int frame = 0; frame < 100; ++frame) EndScreen(*game);
  counted[2] = gAllocations - before;
  EXPECT_EQ(std::vector<long>(counted, counted + 3), (std::vector<long>{0, 0, 0}));
}

// ------------------------------------------------------------ end screen

TEST_F(DialogTest, EndScreenPansRowByRowAndReadsItsTextOnce) {
  // The background tells its own position.
  for (int y = 0; y < 2400; ++y)
    for (int x = 0; x < 1600; ++x)
      setPixel(gBank, 13, x, y, 0xFF000000u | static_cast<uint32_t>(x << 12 | y));
  struct Case {
    int frames, panX, panY;
  };
  const Case cases[] = {{1, 1, 0}, {799, 799, 0}, {800, 0, 600}, {1600, 0, 1200},
                        {2400, 0, 0}, {2401, 1, 0}};
  int done = 0;
  for (const Case& c : cases) {
    for (; done < c.frames; ++done) EndScreen(*game);
    EXPECT_EQ(game->endPanX, c.panX) << c.frames;
    EXPECT_EQ(game->endPanY, c.panY) << c.frames;
    EXPECT_EQ(Frame(0, 599) & 0xFFFFFF, static_cast<uint32_t>(c.panX << 12 | (c.panY + 599)))
        << c.frames;
  }
  EXPECT_STREQ(game->endText, "W300 ONE TWO THREE");
  writeFile("data/text1.txt", "");  // read once: a changed file is not read again
  EndScreen(*game);
  EXPECT_STREQ(game->endText, "W300 ONE TWO THREE");
}

// ------------------------------------------------------------- the data set

// Every dialog of the table finds its texts in both generated text files.
TEST(DialogData, EveryDialogHasItsTextsInBothLanguages) {
  const fs::path data = fs::path(RU_RUNTIME_DIR) / "data";
  if (!fs::exists(data / "text1.txt")) GTEST_SKIP() << "no generated data";
  const fs::path dir = fs::current_path() / "rt_texts";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directory_symlink(data, dir / "data");
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  initPictureBank(gBank);
  auto game = std::make_unique<Game>();
  for (int language : {0, 1}) {
    game->language = language;
    for (int id = 0; id <= 50; ++id) {
      if (id == 12) continue;
      OpenDialog(*game, id);
      EXPECT_NE(game->mode, 0) << "dialog " << id << " language " << language;
      for (int i = 0; i <= game->lastEntry; ++i) {
        EXPECT_GE(std::strlen(game->entries[i].text), 2u) << id << " entry " << i;
      }
    }
    EndScreen(*game);
    EXPECT_GE(std::strlen(game->endText), 4u);
  }
  fs::current_path(back);
}

// ----------------------------------------------------- the real program

struct Seen {
  int pauseDialog = -1, pauseMode = -1;
  int modeAfterBack = -1;
  int stripMode = -1, stripLines = -1, stripCamera = 0, cameraBefore = 0;
  int quit = 0;
};
Seen gSeen;

void Observe(int ticks, void*) {
  Game& game = TheGame();
  // Whatever the start of the game showed, the test starts from plain play.
  if (ticks == 30 && game.mode != 0) DialogAction(game, 13);
  if (ticks == 36) {
    gSeen.pauseDialog = game.lastDialog;
    gSeen.pauseMode = game.mode;
  }
  if (ticks == 44) gSeen.modeAfterBack = game.mode;
  if (ticks == 46) OpenDialog(game, 2);
  if (ticks == 72) {
    gSeen.stripMode = game.mode;
    gSeen.stripLines = game.linesShown;
  }
  if (ticks == 74) {
    // The stone mother's last word ends the game: the end screen follows.
    OpenDialog(game, 47);
    DialogAction(game, 65);
    gSeen.quit = game.quitRequested;
  }
}

TEST(DialogProgram, PauseMenuStripAndEndScreen) {
  if (!fs::exists(GeneratedData() / "text1.txt")) GTEST_SKIP() << "no generated data";
  const fs::path dir = MakeRuntimeFolder("program", {.sound = 1}, DataLink::kFolder);

  RunnerPlan plan;
  plan.ticks = 100;
  // Title, then play.
  plan.events.push_back({10, kEvButton, 0, 1});
  plan.events.push_back({11, kEvButton, 0, 0});
  // Escape opens the pause menu; its first entry leads back.
  plan.events.push_back({32, kEvKey, int(VK_ESCAPE), 1});
  plan.events.push_back({33, kEvKey, int(VK_ESCAPE), 0});
  plan.events.push_back({36, kEvMove, 300, 420});
  plan.events.push_back({40, kEvButton, 0, 1});
  plan.events.push_back({41, kEvButton, 0, 0});
  plan.shots.push_back({38, (dir / "pause.bmp").string()});
  plan.shots.push_back({56, (dir / "strip.bmp").string()});
  plan.shots.push_back({95, (dir / "end.bmp").string()});
  plan.observe = Observe;

  const int result = RunProgramIn(dir, plan);
  EXPECT_EQ(result, 0);

  EXPECT_EQ(gSeen.pauseDialog, 36);
  EXPECT_EQ(gSeen.pauseMode, 1);
  EXPECT_EQ(gSeen.modeAfterBack, 0);
  EXPECT_EQ(gSeen.stripMode, 2);
  EXPECT_EQ(gSeen.stripLines, 6);
  EXPECT_NE(gSeen.quit, 0);
  for (const char* shot : {"pause.bmp", "strip.bmp", "end.bmp"}) EXPECT_TRUE(fs::exists(dir / shot));
}

}  // namespace
