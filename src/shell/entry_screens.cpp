// What entering each screen state does: the loading screen with the fonts,
// the title screen, and the resets of play, fade and the map editor.
#include <cstring>
#include <string>

#include "datafiles/keyed_file.h"
#include "display/display.h"
#include "game/game.h"
#include "game/game_flow.h"
#include "pictures/draw.h"
#include "pictures/effects.h"
#include "pictures/picture_bank.h"
#include "pictures/text.h"
#include "shell/shell.h"
#include "sound/sound_bank.h"

namespace {

// The title screen's credit line (at most 30 characters, font 102).
constexpr const char kCreditLine[] = "ru vezodo 1. original data set";
// sizeof counts the terminator, so the line may have at most 30 characters plus its zero byte.
static_assert(sizeof(kCreditLine) <= 31, "the credit line fits its 31-byte buffer");

constexpr int kFontSlotRussian = 101;
constexpr int kFontSlotCredit = 102;
constexpr int kFontSlotEnglish = 103;
constexpr int kLoadingPictureSlot = 5;
constexpr int kTitlePictureSlot = 2;

void enterLoading(InputState& in) {
  loadPicture(gBank, "data/txtrs_c.900", kFontSlotRussian);
  setAlphaFromColour(gBank, kFontSlotRussian, 2);
  loadPicture(gBank, "data/txtrs_c.905", kFontSlotCredit);
  setAlphaFromColour(gBank, kFontSlotCredit, 1);
  loadPicture(gBank, "data/txtrs_c.906", kFontSlotEnglish);
  setAlphaFromColour(gBank, kFontSlotEnglish, 1);
  greyscale(gBank, kFontSlotRussian);
  greyscale(gBank, kFontSlotCredit);
  greyscale(gBank, kFontSlotEnglish);
  loadPicture(gBank, "data/load2.kt1", kLoadingPictureSlot);
  setBlend(gBank, -2);
  clearDarkRim(gBank, kLoadingPictureSlot, 0);
  draw(gBank, kLoadingPictureSlot, 0, 0);
  resetBlend(gBank);
  Lookup(gKeyedFile, 2, "data/text1.txt");
  const int length = static_cast<int>(gKeyedFile.text1.size());
  // Centres the text on x 370 by its length: a text of 20 characters starts at 370 - 90 = 280.
  const int x = 370 - (length * 9) / 2;
  drawTextBox(gBank, gKeyedFile.text1.c_str(), x, 250, 780, 580, kFontSlotRussian, 1, 1);
  // The frame driver sees 1 and presents this picture once before the resources load.
  in.screenValue = 1;
}

void enterTitle(InputState& in) {
  SetColourTable(gDisplay, 0, 256);
  setBlend(gBank, -2);
  draw(gBank, kTitlePictureSlot, 0, 0);
  resetBlend(gBank);
  // A black strip from y 555 to 600 under a white line from 553 to 555 backs the text drawn below.
  fillRect(0, 555, 800, 600, 0);
  fillRect(0, 553, 800, 555, 0xFFFFFFFFu);
  const Game& game = TheGame();
  const bool russian = game.language == 0;
  // Language 0 takes text1.txt and the font in slot 101; any other value takes text2.txt and slot
  // 103.
  Lookup(gKeyedFile, 0, russian ? "data/text1.txt" : "data/text2.txt");
  drawTextBox(gBank, gKeyedFile.text2.c_str(), 110, 537, 790, 590,
              russian ? kFontSlotRussian : kFontSlotEnglish, 1, russian ? 1 : 3);
  // Zeroing first leaves every byte after the copied line and its terminator at zero.
  std::memset(in.credit, 0, sizeof(in.credit));
  std::memcpy(in.credit, kCreditLine, sizeof(kCreditLine));
  drawTextBox(gBank, in.credit, 105, 550, 795, 590, kFontSlotCredit, 1, 2);
  in.keys[kKeyEscape] = 0;
  in.leftClick = 0;
  in.rightClick = 0;
  // Clearing these and screenValue means a key or click from the previous screen does not skip the
  // title at once, and the hidden-key count starts from 0.
  in.lastKey = 0;
  in.screenValue = 0;
}

}  // namespace

void enterState(InputState& in, int state) {
  // The state is stored first, so it changes even for states with no entry action.
  in.screenState = state;
  switch (state) {
    case kStateLoading:
      enterLoading(in);
      return;
    case kStateTitle:
      enterTitle(in);
      return;
    case kStatePlay:
      SetColourTable(gDisplay, 8, 300);
      in.keys[kKeyEscape] = 0;
      in.leftClick = 0;
      return;
    case kStateFade:
      // The fade frame lowers this by 15 per frame, reaching 0 after 17 frames.
      in.screenValue = 255;
      return;
    case kStateEditor:
      if (TheGame().soundOn != 0) soundPlayOnce(gSoundBank, 13);
      SetColourTable(gDisplay, 0, 256);
      in.keys[kKeyEscape] = 0;
      in.leftClick = 0;
      in.lastKey = 0;
      return;
    default:
      return;  // the end screen has no entry action
  }
}
