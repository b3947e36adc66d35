#pragma once
// The player bot's hands: a game process that plays what it is told.
//
// Every node of the bot's search is a paused copy of the real program on the
// headless backend, stopped between two timer ticks. Told to try an action,
// a node forks: the child plays the action (mouse moves and button presses
// only, posted as the player's input) and pauses again when it is done,
// reporting what it sees; the parent waits for the next order. So every
// state the search stands on is the whole program, exactly as the ticks so
// far made it, and the input that led there is a demo.
//
// Each node keeps its own copy of the files the game writes (saves and
// settings) in a folder of its own, so that no two lines of play meet.
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kBotActors = 7;

// One input event, as the headless runner's script holds it.
struct BotEvent {
  int32_t tick;
  int16_t kind;  // 0 mouse move (a, b), 1 button a (0 left, 1 right) down (b 1) or up (b 0)
  int16_t a, b;
};

enum ActionKind : int32_t { kActJump, kActWait, kActFire, kActSwitch, kActJumpTo };

// One move of the player: a flick of the mouse by (dx, dy) client pixels and,
// steer ticks later, a sideways one by steerX (0: none); or a wait; or the
// left button held to fire the weapon; or a right click to switch weapons; or
// a jump aimed at a place (targetX, targetY in world pixels), steered in the
// air by small sideways flicks the way a player's hand follows the squad.
// Between its own strokes the hand glides back towards its rest point in
// steps too small to count as a flick.
struct Action {
  int32_t kind;
  int32_t dx, dy;
  int32_t steerX, steerAt;
  int32_t length;  // ticks
  int32_t targetX, targetY;
  int32_t power;  // of an aimed jump: 100 a full throw, less one just high enough
};

// What a node sees when it pauses.
struct Observation {
  int32_t tick;
  int32_t state;       // the shell's screen state
  int32_t mode;        // the dialog mode
  int32_t level;
  int32_t lastActor;
  int32_t deathTimer;
  int32_t deaths;      // squad deaths on this line of play
  int32_t restarts;
  int32_t actorX[kBotActors], actorY[kBotActors];  // world pixels
  int32_t mouseX, mouseY;
  int32_t weaponsOwned;  // bit per weapon number
  int32_t weapon;        // weapon of kind 0
  int32_t bossHealth;    // of the nearest big creature (types 18, 26), -1 none
  int32_t bossX, bossY;  // its world position
  int32_t bossDialogSeen;
  int32_t quit;
  int32_t stuck;         // 1 when the node paused without finishing its action
  int32_t cameraX, cameraY;
};

struct Report {
  int32_t id;
  int32_t parent;
  int32_t events;  // events written to the node's event file
  Observation obs;
};

enum CommandKind : int32_t { kCmdExpand, kCmdKill };

struct Command {
  int32_t kind;
  int32_t child;  // id the child takes
  Action action;
};

// Whole reads and writes on a pipe or FIFO, retried when a signal cuts
// them short; false at its end or on an error.
bool ReadAll(int fd, void* data, size_t size);
bool WriteAll(int fd, const void* data, size_t size);

// Paths of a node's files under the work folder.
std::string NodeCommandPath(const std::string& work, int id);
std::string NodeEventsPath(const std::string& work, int id);
std::string NodeFolder(const std::string& work, int id);

// Runs the program as the root node (id 0) in its folder under `work`
// (already made with the data and settings); reports go to resultFd. The
// root node writes the map it plays on to `work`/map.bin at its first pause.
// Never returns.
[[noreturn]] void RunRootNode(const std::string& work, int resultFd);

// The map file the root node writes: the tile layer and the tile kinds.
std::string MapPath(const std::string& work);
