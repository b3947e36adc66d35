// The frame driver: what each screen state does per frame, and the one-time
// engine start-up that the first timer tick runs.
#include <cstring>

#include "display/display.h"
#include "game/game_flow.h"
#include "game/random_source.h"
#include "pictures/draw.h"
#include "pictures/magnifier.h"
#include "pictures/picture_bank.h"
#include "platform/platform.h"
#include "render3d/voxel_renderer.h"
#include "render3d/world3d.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace {

// The title screen's hidden sequence: first, second, first, second. A press of
// either watched key out of turn starts the count again.
void titleFrame(InputState& in) {
  const int first = keyFlagOf(kHiddenFirstKey);
  const int second = keyFlagOf(kHiddenSecondKey);
  if (in.keys[first] != 0) {
    in.keys[first] = 0;
    in.screenValue = (in.screenValue == 0 || in.screenValue == 2) ? in.screenValue + 1 : 0;
  }
  if (in.keys[second] != 0) {
    in.keys[second] = 0;
    in.screenValue = (in.screenValue == 1 || in.screenValue == 3) ? in.screenValue + 1 : 0;
  }
  if (in.screenValue > 3) enterState(in, kStateEditor);
  if (in.keys[kKeyEscape] != 0 || in.leftClick != 0 || in.rightClick != 0 ||
      (in.lastKey != 0 && in.screenValue <= 0)) {
    in.keys[kKeyEscape] = 0;
    in.leftClick = 0;
    in.rightClick = 0;
    in.nextState = kStatePlay;
    enterState(in, kStateFade);
  }
}

void playFrame(InputState& in) {
  SetColourAdjust(gDisplay, 8, 300);
  in.leftClickTaken = in.leftClick;
  if (in.leftClick != 0) in.leftClick = 0;
  in.rightClickTaken = in.rightClick;
  if (in.rightClick != 0) in.rightClick = 0;
  in.escapeTaken = in.keys[kKeyEscape];
  in.keys[kKeyEscape] = 0;
  in.screenValue = UpdateFrame(TheGame(), in.cursorX, in.cursorY, in.leftClickTaken, in.leftHeld,
                               in.rightClickTaken, in.escapeTaken);
  if (in.screenValue == -13) {
    in.nextState = kStateEnd;
    enterState(in, kStateFade);
  }
}

void fadeFrame(InputState& in) {
  if (in.screenValue > 0) {
    in.screenValue -= 15;
    if (in.screenValue < 0) in.screenValue = 0;
  }
  SetColourAdjust(gDisplay, in.screenValue - 255, 256);
  if (in.screenValue <= 0) {
    SetColourAdjust(gDisplay, 0, 256);
    std::memset(gFrameBuffer, 0, sizeof(uint32_t) * kFramePixelCount);
    enterState(in, in.nextState);
  }
}

}  // namespace

void FrameDriver(InputState& in) {
  switch (in.screenState) {
    case kStateLoading:
      // The entry action set 1: present the loading picture once first.
      if (in.screenValue == 1) {
        in.screenValue = 0;
        return;
      }
      loadResources(TheGame());
      NewGame(TheGame(), 1);
      enterState(in, kStateTitle);
      return;
    case kStateTitle:
      titleFrame(in);
      return;
    case kStatePlay:
      playFrame(in);
      return;
    case kStateFade:
      fadeFrame(in);
      return;
    case kStateEditor:
      in.leftClickTaken = in.leftClick;
      in.leftClick = 0;
      in.lastKeyTaken = in.lastKey;
      in.lastKey = 0;
      EditorFrame(TheGame(), in.cursorX, in.cursorY, in.leftClickTaken, in.lastKeyTaken);
      if (in.keys[kKeyEscape] != 0) {
        ktEngExit();
        shellExit(0);
      }
      return;
    case kStateEnd:
      EndScreen(TheGame());
      if (in.keys[kKeyEscape] != 0) {
        ktEngExit();
        shellExit(0);
      }
      return;
    default:
      return;
  }
}

void EngineStartup() {
  std::memset(gFrameBuffer, 0, sizeof(uint32_t) * kFramePixelCount);
  // The bank: every slot empty, blend state reset, scratch buffer and angle
  // tables.
  initPictureBank(gBank);
  resetBlend(gBank);
  Seed(gRandom, static_cast<long double>(platSeedClock()) + 1318);
  loadB(gMagnifier, "data/sys/hrm.000");
  startWorld3D(gWorld3D, gVoxelRenderer);
}
