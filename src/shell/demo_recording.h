#pragma once
// Recording the player's game as a demo: when record 21 of the settings is
// on, the program writes the player's input, tick by tick, with the clock
// readings the random source is seeded from, to a new file in the record
// folder, "rec-<date>-<time>.txt", in the headless runner's script format.
// Its first lines hold the settings and the runner options (the screen size)
// the replay needs, its last line the state the game ended in:
//
//   # demo: rec-20250101-120000
//   # settings: windowed 1 resolution 0 0 sound 0 log 0 smoothing 0
//   # runner: --ticks 1234       --screen 1920x1080
//   0 clock 53
//   41 down left
//   ...
//   # end tick 1233 level 0 squad 2 state 3 camera 500 18750 random ... frame ...
//
// A folder that cannot be made or a file that cannot be written is said in
// the log, in one line, and the game plays on without a recording.
#include <cstddef>

struct Shell;

// The state a game ended in, as the recording's last line and the runner's
// progress report give it: "tick <t> level <n> squad <members> state <n>
// camera <x> <y> random <the random source's 80 bits in hex> frame <a hash
// of the frame's pixels>". Equal lines mean the replay is the same game.
void FormatEndState(char* out, size_t size, int tick);

// Starts the recording when the settings ask for it; the screen size must be
// known (start-up step 9).
void StartRecording(const Shell& shell);
// Logs why a running recording was dropped, once.
void LogRecordingFailure();
// Ends the recording with the line of the game's state.
void StopRecording();
