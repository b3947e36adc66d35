#pragma once
// The runner's progress report: what the running game does, one line per
// event, read from the program's state after every frame (two per tick):
//
//   progress <tick> level <from> -> <to>     the level number changed
//   progress <tick> dialog <n>               a dialog was opened
//   progress <tick> death                    the squad died
//   progress <tick> restart save|new         after a death: the save was
//                                            loaded / a new game started
//   progress <tick> state <n>                the screen state changed
//   progress end tick <t> level <n> squad <members> state <n> camera <x> <y>
//                random <80 bits> frame <hash>
//
// <tick> is the timer tick the frame belongs to (the first tick is 1), the
// same count the script's events and screenshots use. The end line is written
// when the run ends, by the tick limit, by closing the window, or through the
// exits that end the process; after "end" it reads as the last line of a
// recording made by the game does, so the two can be compared.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "game/game_flow.h"
#include "platform/headless/headless.h"
#include "shell/demo_recording.h"
#include "shell/input_state.h"
#include "shell/shell.h"

struct ProgressReport {
  FILE* out = nullptr;
  // The state of the previous frame, as a fresh program starts.
  int32_t level = 0;
  int32_t lastDialog = -1;
  int32_t mode = 0;
  int32_t deathTimer = 0;
  int32_t screenState = 0;
  bool ended = false;
};

inline ProgressReport gProgress;

inline void progressLine(ProgressReport& p, int tick, const char* what) {
  std::fprintf(p.out, "progress %d %s\n", tick, what);
  std::fflush(p.out);
}

// One frame has run: report what changed since the frame before.
inline void progressAfterFrame(void* user) {
  ProgressReport& p = *static_cast<ProgressReport*>(user);
  const Game& game = TheGame();
  const InputState& in = gInput;
  // The frame runs inside a tick that is not counted yet.
  const int tick = headlessTicksHandled() + 1;
  // The death step counts deathTimer up from 1 while the squad is dead; only
  // the restart (a new game, or a new game with the save loaded over it, from
  // the death step or from the death question) sets it back to 0. The load
  // marks the game as coming from a save, a new game does not.
  if (p.deathTimer != 0 && game.deathTimer == 0) {
    progressLine(p, tick, game.hasSavedGame != 0 ? "restart save" : "restart new");
  }
  if (p.deathTimer == 0 && game.deathTimer != 0) progressLine(p, tick, "death");
  char text[48];
  if (game.levelNumber != p.level) {
    std::snprintf(text, sizeof text, "level %d -> %d", p.level, game.levelNumber);
    progressLine(p, tick, text);
  }
  // Every dialog opened is remembered in lastDialog; the same dialog opened
  // again shows as the window coming up from play.
  if (game.lastDialog != p.lastDialog || (p.mode == 0 && game.mode != 0)) {
    std::snprintf(text, sizeof text, "dialog %d", game.lastDialog);
    progressLine(p, tick, text);
  }
  if (in.screenState != p.screenState) {
    std::snprintf(text, sizeof text, "state %d", in.screenState);
    progressLine(p, tick, text);
  }
  p.level = game.levelNumber;
  p.lastDialog = game.lastDialog;
  p.mode = game.mode;
  p.deathTimer = game.deathTimer;
  p.screenState = in.screenState;
}

inline void progressEnd(ProgressReport& p) {
  if (p.ended || p.out == nullptr) return;
  p.ended = true;
  char state[200];
  FormatEndState(state, sizeof state, headlessTicksHandled());
  std::fprintf(p.out, "progress end %s\n", state);
  std::fflush(p.out);
}

// The end line also when the program ends the process (the editor's and the
// end screen's Escape).
inline void progressEndAtExit() { progressEnd(gProgress); }

// Starts the report on `out` for the next run of the program.
inline void progressStart(FILE* out) {
  gProgress = ProgressReport{};
  gProgress.out = out;
  gFrameWatch.afterFrame = progressAfterFrame;
  gFrameWatch.user = &gProgress;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(progressEndAtExit);
  }
}

inline void progressStop() {
  progressEnd(gProgress);
  gFrameWatch = FrameWatch{};
}
