// The dialog of every frame: the window or strip drawn over the snapshot of
// the game, the talking head or portrait, the lines typing themselves, the
// entries with their hover marker and glint, the click; and the end screen.
#include <cstdlib>

#include "display/display.h"
#include "game/dialogs.h"
#include "game/game_sound.h"
#include "game/random_source.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/screen_effects.h"
#include "pictures/text.h"
#include "shell/shell.h"

namespace {

constexpr int kSlotTalkingHead = 11;
constexpr int kSlotBackground = 13;
constexpr int kSlotCursor = 15;
constexpr int kSlotSnapshot = 17;
constexpr int kSlotWindow = 18;
constexpr int kSlotFirstMouth = 115;
constexpr int kSlotFirstLine = 120;
constexpr int kSlotStrip = 139;
constexpr int kSlotHoverMarker = 220;
constexpr int kLineCount = 6;
constexpr int kLineSpacing = 17;

// The fixed portraits 1 ... 7: picture, position and the frame added to the
// show flag.
struct Portrait {
  int slot, x, y, frameBase;
};
constexpr Portrait kPortraits[8] = {
    {0, 0, 0, 0},         {271, 130, 0, 0},   {277, 130, 0, 0}, {297, 210, 80, 0},
    {298, 210, 80, 0},    {299, 210, 80, 0},  {300, 130, 0, 0}, {300, 130, 0, 4},
};

void DrawPortrait(Game& game) {
  if (game.portrait == 0) {
    if (game.linesShown < kLineCount) {
      draw(gBank, kSlotTalkingHead, 100, 0);
    } else {
      BlinkStep(game);
      draw(gBank, game.blinkPicture, 125, 4);
    }
    return;
  }
  if (game.portrait < 1 || game.portrait > 7) return;
  if (++game.portraitBlink > 15) game.portraitBlink = 0;
  const Portrait& p = kPortraits[game.portrait];
  const int show = game.portraitBlink < 8 ? 1 : 0;
  drawFrame(gBank, p.slot, p.x, p.y, show + p.frameBase);
}

// Where the strip is drawn: it slides up in its first five frames.
int StripY(const Game& game) {
  const int s = game.messageTimer > 295 ? 23 * game.messageTimer - 6831 : 0;
  return s - height(gBank, kSlotStrip) + 600;
}

// The mouth moves and the next line appears, a little more each frame.
void TypeLines(Game& game, int mouthX, int mouthY) {
  if (--game.mouthDelay <= 0) {
    game.mouthDelay = 3;
    if (game.mouthIndex < 91) {
      if (++game.mouthIndex > 85) game.mouthIndex = 0;
      game.mouthFrame = game.mouthTable[game.mouthIndex];
    }
  }
  if (game.lineDelay > 0) {
    --game.lineDelay;
  } else if (--game.lineStep < 2) {
    game.lineStep = game.mode == 1 ? 13 : 8;
    ++game.linesShown;
  }
  if (game.portrait == 0) {
    draw(gBank, kSlotFirstMouth + (game.mouthFrame & 3), mouthX, mouthY);
  }
  if (game.lineStep >= 1 && game.lineStep <= 7 && game.linesShown < kLineCount) {
    lineReveal(gBank, kSlotFirstLine + game.linesShown, game.windowRect[0],
               game.windowRect[1] + kLineSpacing * game.linesShown, 8 - game.lineStep);
  }
}

// The entries: the hovered one gets the marker and moves right; entries 1 on
// carry a glinting underline that wobbles.
void DrawEntries(Game& game, int mouseX, int mouseY) {
  int font = 0, map = 0;
  DialogFont(game, font, map);
  const int hit = HitTestEntry(game, mouseX, mouseY);
  bool hovered = false;
  for (int i = 0; i <= game.lastEntry && i < kEntryLimit; ++i) {
    const DialogEntry& e = game.entries[i];
    int shift = 0;
    if (hit >= 0 && e.action == hit) {
      hovered = true;
      drawQuad(gBank, kSlotHoverMarker, e.x1 - 5, e.y1 + 14, e.x1 + 15, e.y1 + 14, e.x1 - 5,
               e.y1 + 34, e.x1 + 15, e.y1 + 34, 0);
      shift = 5;
      if (game.hoveredEntry != i) {
        game.hoveredEntry = i;
        if (game.soundOn != 0) GameSoundOnce(14);
      }
    }
    drawTextBox(gBank, e.text, e.x1 + shift, e.y1, e.x2 + shift, e.y2, font, 1, map);
    if (i >= 1) {
      int32_t& wobble = game.entryWobble[i];
      int32_t& dir = game.entryWobbleDir[i];
      const int next = wobble + dir;
      if (next >= 0 && next <= 60) wobble = next;
      if (Range(gRandom, 0, 100) > 80 && Range(gRandom, 0, 100) > 50 &&
          Range(gRandom, 0, 100) > 85) {
        dir = -dir;
      }
      glintRect(gBank, e.x1 + shift + 20, e.y1 + 13, e.x2 + shift - 10, e.y1 + 32,
                std::abs(30 - wobble));
    }
  }
  if (!hovered) game.hoveredEntry = -1;
}

}  // namespace

void BlinkPicture(int32_t& picture) {
  if (Range(gRandom, 0, 100) > 80 && Range(gRandom, 0, 100) > 80) {
    picture = 264;
    if (Range(gRandom, 0, 100) > 60) {
      picture = 265;
      if (Range(gRandom, 0, 100) > 60) picture = 266;
    }
  }
  if (picture < 264 || picture > 266) picture = 264;
}

void BlinkStep(Game& game) { BlinkPicture(game.blinkPicture); }

void DialogStep(Game& game, int mouseX, int mouseY, int leftClick, int escape) {
  ReseedFromClock(gRandom);
  if (game.mode == 1 && escape != 0) {
    ktEngExit();
    shellExit(0);
  }

  // The game behind: the snapshot, and in mode 1 the window's backdrop.
  if (game.mode == 1 || game.mode == 3) {
    if (game.mode == 1) SetColourAdjust(gDisplay, 8, 300);
    setBlend(gBank, -2);
    draw(gBank, kSlotSnapshot, 0, 0);
    if (game.mode == 1) draw(gBank, kSlotWindow, 100, 0);
    resetBlend(gBank);
  }
  if (game.mode == 1) {
    DrawPortrait(game);
    DrawLightShafts(game);
  }

  // The strip slides in, stays and fades; the picture sits in the middle.
  // While the strip fades its lines fade with it.
  const int stripY = StripY(game);
  if (game.mode == 2) {
    setBlend(gBank, game.messageTimer < 26 ? 10 * game.messageTimer : -2);
    draw(gBank, kSlotStrip, 0, stripY);
    if (game.messageTimer >= 26) resetBlend(gBank);
  } else if (game.mode == 3) {
    setBlend(gBank, -2);
    draw(gBank, kSlotStrip, (800 - width(gBank, kSlotStrip)) / 2,
         (600 - height(gBank, kSlotStrip)) / 2);
    resetBlend(gBank);
  }

  // Typing; the mouth sits under the head, in the strip 162 pixels further
  // left (the head is drawn into the strip at x 38).
  const int mouthX = game.mode == 1 ? 100 : -62;
  const int mouthY = game.mode == 1 ? 130 : 130 + stripY;
  const bool typing = (game.mode == 1 || game.mode == 2) && game.linesShown < kLineCount &&
                      (game.mode == 1 || game.messageTimer < 296);
  if (typing) {
    TypeLines(game, mouthX, mouthY);
  } else if (game.portrait == 0 && (game.mode == 2 || game.mode == 3)) {
    draw(gBank, kSlotFirstMouth, mouthX, mouthY);  // the closed mouth
  }
  for (int i = 0; i < game.linesShown && i < kLineCount; ++i) {
    draw(gBank, kSlotFirstLine + i, game.windowRect[0], game.windowRect[1] + kLineSpacing * i);
  }
  resetBlend(gBank);

  if (game.mode == 1) {
    DrawEntries(game, mouseX, mouseY);
    draw(gBank, kSlotCursor, mouseX - 3, mouseY - 2);
    if (leftClick != 0) {
      const int action = HitTestEntry(game, mouseX, mouseY);
      if (game.soundOn != 0 && action >= 0) GameSoundOnce(13);
      DialogAction(game, action);
    }
  }

  if (game.mode == 2) {
    if (game.messageTimer < 1) {
      game.mode = 0;
    } else {
      --game.messageTimer;
    }
  }
  if (game.mode == 3 && leftClick != 0) game.mode = 0;

  if (game.mode == 0) {
    GameSoundStop(1);
    game.dialogSoundPlaying = 0;
    SetPlayShafts(game);
  }
}

// ---------------------------------------------------------------- end screen

void EndScreen(Game& game) {
  ReseedFromClock(gRandom);

  // The background pans right, row after row of it.
  if (game.endPanX < 800) game.endPanX += game.endPanSpeed;
  if (game.endPanX >= 800) {
    game.endPanX = 0;
    game.endPanSpeed = 1;
    game.endPanY += 600;
    if (game.endPanY >= 1600) game.endPanY = 0;
  }
  setBlend(gBank, -2);
  draw(gBank, kSlotBackground, -game.endPanX, -game.endPanY);
  resetBlend(gBank);

  DrawLightShafts(game);

  // The talking head, mirrored, at the right edge.
  BlinkStep(game);
  const int face = game.blinkPicture + 3;
  draw(gBank, face, 799 - width(gBank, face), 50);

  // The closing text, read once.
  if (game.endTextLanguage != game.language) {
    LoadDialogText(game, 300, game.endText);
    game.endTextLanguage = game.language;
  }
  int font = 0, map = 0;
  DialogFont(game, font, map);
  drawTextBox(gBank, game.endText, 150, 100, 645, 590, font, 1, map);
}
