#include "node.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "game/game.h"
#include "game/game_flow.h"
#include "game/squad.h"
#include "platform/headless/headless.h"
#include "shell/input_state.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

std::string NodeCommandPath(const std::string& work, int id) {
  return work + "/n" + std::to_string(id) + ".cmd";
}
std::string NodeEventsPath(const std::string& work, int id) {
  return work + "/n" + std::to_string(id) + ".ev";
}
std::string NodeFolder(const std::string& work, int id) {
  return work + "/d" + std::to_string(id);
}
std::string MapPath(const std::string& work) { return work + "/map.bin"; }

namespace {

constexpr int kRestX = 400, kRestY = 330;  // where the hand rests between strokes
constexpr int kSettleTicks = 14;           // a jump may end early from here on once all stand
constexpr int kStuckTicks = 400;           // an action that cannot finish is reported

// The entries a dialog is answered with, most wanted first: go on to the next
// level, start the game, take what is offered, load or restart after a death,
// then close. Never: end the program, the encyclopedia, the sound switch.
constexpr int kWantedActions[] = {55, 15, 11, 20, 21, 35, 30, 32, 33, 34, 36, 37,
                                  63, 90, 91, 65, 13};

struct Node {
  std::string work;
  int id = 0;
  int resultFd = -1;
  int commandFd = -1;
  int mouseX = 400, mouseY = 300;  // where the program last saw the pointer (client)
  bool inAction = false;
  Action action{};
  int actionTick = 0;
  int ticksInAction = 0;
  int dialogWait = 0;
  int titleWait = 0;
  int answered = 0;  // dialog entries clicked
  int landingWait = 0;
  bool justForked = false;
  bool mapWritten = false;
  int deaths = 0, restarts = 0;
  int lastDeathTimer = 0;
  std::vector<BotEvent> segment;  // posted since this node began
};

Node gNode;

void Post(int tick, int kind, int a, int b) {
  gNode.segment.push_back(BotEvent{tick, static_cast<int16_t>(kind), static_cast<int16_t>(a),
                                   static_cast<int16_t>(b)});
  if (kind == 0) {
    headlessPostMouseMove(a, b);
    gNode.mouseX = a;
    gNode.mouseY = b;
  } else {
    headlessPostButton(a, b != 0);
  }
}

void MoveTo(int tick, int x, int y) {
  x = std::clamp(x, 2, 797);
  y = std::clamp(y, 2, 597);
  if (x != gNode.mouseX || y != gNode.mouseY) Post(tick, 0, x, y);
}

void Click(int tick, int button) {
  Post(tick, 1, button, 1);
  Post(tick, 1, button, 0);
}

// A small stroke towards the rest point, every other tick, so that the
// program's stillness rule forgets it before the next one.
void Glide(int tick) {
  if ((gNode.actionTick & 1) == 0) return;
  // A flick needs more than 12 display pixels, and the display may be larger
  // than the 800 x 600 frame the pointer moves in: the stroke stays below.
  const int w = std::max(800, int(gSettings.resolutionX)), h = std::max(600, int(gSettings.resolutionY));
  const int along = std::min(12 * 800 / w, 12 * 600 / h);
  const int step = (kRestX != gNode.mouseX && kRestY != gNode.mouseY) ? along * 7 / 10 : along;
  const int dx = std::clamp(kRestX - gNode.mouseX, -step, step);
  const int dy = std::clamp(kRestY - gNode.mouseY, -step, step);
  if (dx != 0 || dy != 0) MoveTo(tick, gNode.mouseX + dx, gNode.mouseY + dy);
}

// Most of the squad stands again (stragglers may still be falling).
bool SquadSettled(const Game& g) {
  int resting = 0;
  for (int i = 0; i <= g.lastActor && i < kBotActors; ++i) {
    const Actor& a = g.actors[i];
    resting += a.state[kActorOnGround] != 0 && std::abs(a.vy) <= 2 * 65536;
  }
  return resting * 3 >= (g.lastActor + 1) * 2;
}

// Most of the squad touches the ground: a flick now jumps rather than steers.
bool SquadOnGround(const Game& g) {
  int on = 0;
  for (int i = 0; i <= g.lastActor && i < kBotActors; ++i) on += g.actors[i].state[kActorOnGround] != 0;
  return on * 2 > g.lastActor + 1;
}

// The middle and the mean horizontal speed (pixels, pixels a frame) of the
// head of the squad: the members within 150 pixels of the highest one, the
// ones a jump is aimed with (stragglers below follow or are lost).
void SquadMiddle(const Game& g, int& x, int& y, double& vx) {
  int top = 1 << 30;
  for (int i = 0; i <= g.lastActor && i < kBotActors; ++i) top = std::min(top, g.actors[i].y >> 16);
  int64_t sx = 0, sy = 0, sv = 0;
  int n = 0;
  for (int i = 0; i <= g.lastActor && i < kBotActors; ++i) {
    if ((g.actors[i].y >> 16) > top + 150) continue;
    sx += g.actors[i].x >> 16;
    sy += g.actors[i].y >> 16;
    sv += g.actors[i].vx;
    ++n;
  }
  n = std::max(n, 1);
  x = int(sx / n);
  y = int(sy / n);
  vx = double(sv) / n / 65536.0;
}

// The pixels of the frame a flick stroke must pass to count, given that the
// display may be larger than the frame.
int FlickStroke() {
  const int w = std::max(800, int(gSettings.resolutionX));
  return 12 * 800 / w + 2;
}

// A jump at the target: launched up (or hopped, when the target is not
// above) with a sideways part that grows with the distance, then steered:
// a small sideways flick each tick the squad's speed falls short of what
// brings it over the target.
bool SolidCell(const Game& g, int c, int r) {
  if (!OnMap(c, r)) return true;
  const int t = g.tiles[MapIndex(c, r)];
  return t >= kTileKinds || TileSolid(g, t) != 0;
}

// True when rock stands in the way up on the side of the target: the squad
// must rise beside it before it moves over.
bool BlockedTowards(const Game& g, int x, int y, int side) {
  const int c = x / kTileSize, r = y / kTileSize;
  for (int up = 1; up <= 3; ++up) {
    if (SolidCell(g, c + side, r - up)) return true;
  }
  return false;
}

void AimedJump(int tick, const Game& g) {
  const Action& a = gNode.action;
  const int k = gNode.actionTick;
  int x = 0, y = 0;
  double vx = 0;
  SquadMiddle(g, x, y, vx);
  const int err = a.targetX - x;
  const int side = err > 0 ? 1 : -1;
  const bool above = y - a.targetY > 30;
  if (k == 0) {
    // A full throw, or (power below 100) one just high enough: a body thrown
    // up at v rises v * v / (2 * 0.1875) pixels; a stroke of d frame pixels
    // throws at d/2 * (display/frame) * 0.4375 (it counts in two frames).
    const int rise = std::max(0, y - a.targetY);
    int dy = rise > 30 ? -60 : (rise > -30 ? -34 : -18);
    if (a.power < 100) {
      const double v = std::sqrt(0.375 * (rise + 80));
      const double h = std::max(600, int(gSettings.resolutionY));
      dy = -std::clamp(int(v / (0.5 * h / 600.0 * 0.4375) + 0.5), 12, 60);
    }
    int dx = std::clamp(err * 60 / 350, -60, 60);
    if (above && BlockedTowards(g, x, y, side)) dx = 0;
    MoveTo(tick, gNode.mouseX + dx, gNode.mouseY + dy);
    return;
  }
  // Below the target's height with rock on its side: hold still sideways.
  double want = std::clamp(err / 30.0, -6.0, 6.0);
  if (y > a.targetY + 10 && above && BlockedTowards(g, x, y, side)) want = 0;
  const int stroke = FlickStroke();
  if (vx < want - 0.8 && gNode.mouseX + stroke < 790) {
    MoveTo(tick, gNode.mouseX + stroke, gNode.mouseY);
  } else if (vx > want + 0.8 && gNode.mouseX - stroke > 10) {
    MoveTo(tick, gNode.mouseX - stroke, gNode.mouseY);
  } else {
    Glide(tick);
  }
}

void ActionTick(int tick) {
  const Action& a = gNode.action;
  const int k = gNode.actionTick;
  // A jump waits (a while) for the squad to land first.
  if ((a.kind == kActJump || a.kind == kActJumpTo) && k == 0 && !SquadOnGround(TheGame()) &&
      ++gNode.landingWait < 30) {
    return;
  }
  switch (a.kind) {
    case kActJump:
      if (k == 0) {
        MoveTo(tick, gNode.mouseX + a.dx, gNode.mouseY + a.dy);
      } else if (a.steerX != 0 && k == a.steerAt) {
        MoveTo(tick, gNode.mouseX + a.steerX, gNode.mouseY);
      } else if (a.steerX == 0 || k > a.steerAt + 1) {
        Glide(tick);
      }
      break;
    case kActWait:
      Glide(tick);
      break;
    case kActJumpTo:
      AimedJump(tick, TheGame());
      break;
    case kActFire:
      if (k == 0) {
        Post(tick, 1, 0, 1);
      } else if (k == a.length - 1) {
        Post(tick, 1, 0, 0);
      } else {
        Glide(tick);
      }
      break;
    case kActSwitch:
      if (k == 0) {
        Click(tick, 1);
      } else {
        Glide(tick);
      }
      break;
  }
  if (++gNode.actionTick >= a.length) gNode.inAction = false;
  // A jump is over once every member stands again.
  if ((a.kind == kActJump || a.kind == kActJumpTo) && gNode.actionTick >= kSettleTicks && gNode.actionTick > a.steerAt + 2 &&
      SquadSettled(TheGame())) {
    gNode.inAction = false;
  }
}

// Answers an open dialog window like a player: the pointer onto the wanted
// entry, then a click once it has rested there.
void AnswerDialog(int tick, const Game& game) {
  int best = -1, bestRank = 1000;
  for (int i = 0; i <= game.lastEntry && i < 6; ++i) {
    const int action = game.entries[i].action;
    for (int r = 0; r < int(std::size(kWantedActions)); ++r) {
      if (kWantedActions[r] == action && r < bestRank) {
        bestRank = r;
        best = i;
      }
    }
  }
  if (best < 0) return;  // nothing to press: left to the stuck guard
  const DialogEntry& e = game.entries[best];
  // The program tests the point 20 left of and 15 above the pointer.
  const int x = (e.x1 + e.x2) / 2 + 20;
  const int y = (e.y1 + e.y2) / 2 + 15;
  if (x != gNode.mouseX || y != gNode.mouseY) {
    MoveTo(tick, x, y);
    gNode.dialogWait = 0;
    return;
  }
  if (++gNode.dialogWait == 2) {
    Click(tick, 0);
    ++gNode.answered;
  }
  if (gNode.dialogWait > 8) gNode.dialogWait = 0;  // not taken yet: press again
}

Observation Observe(int tick) {
  const Game& g = TheGame();
  Observation o{};
  o.tick = tick;
  o.state = gInput.screenState;
  o.mode = g.mode;
  o.level = g.levelNumber;
  o.lastActor = g.lastActor;
  o.deathTimer = g.deathTimer;
  o.deaths = gNode.deaths;
  o.restarts = gNode.restarts;
  for (int i = 0; i < kBotActors; ++i) {
    o.actorX[i] = g.actors[i].x >> 16;
    o.actorY[i] = g.actors[i].y >> 16;
  }
  o.mouseX = gNode.mouseX;
  o.mouseY = gNode.mouseY;
  for (int w = 0; w < kWeaponCount && w < 31; ++w) {
    if (g.weaponOwned[w] != 0) o.weaponsOwned |= 1 << w;
  }
  o.weapon = g.weaponOfKind[0];
  o.bossHealth = -1;
  const int lx = g.lastActor >= 0 ? g.actors[0].x >> 16 : g.cameraX + 400;
  const int ly = g.lastActor >= 0 ? g.actors[0].y >> 16 : g.cameraY + 300;
  int bestDistance = 1 << 30;
  for (int i = 0; i < kObjectCount; ++i) {
    const WorldObject& w = g.objects[i];
    if (g.objectInUse[i] != 1 || (w.type != 18 && w.type != 26)) continue;
    const int x = w.x >> 16, y = w.y >> 16;
    const int d = std::abs(x - lx) + std::abs(y - ly);
    if (d < bestDistance && d < 3000) {
      bestDistance = d;
      o.bossHealth = w.health;
      o.bossX = x;
      o.bossY = y;
    }
  }
  o.bossDialogSeen = g.bossDialogSeen;
  o.quit = g.quitRequested;
  o.cameraX = g.cameraX;
  o.cameraY = g.cameraY;
  return o;
}

void WriteMap() {
  const Game& g = TheGame();
  FILE* f = std::fopen(MapPath(gNode.work).c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(g.tiles, 1, sizeof g.tiles, f);
  std::fwrite(g.tileKinds, 1, sizeof g.tileKinds, f);
  std::fclose(f);
}

// A folder of the node's own: the data read through links, the files the
// game writes (saves, settings) copied from the parent's folder.
void MakeOwnFolder(int id) {
  const fs::path from = fs::current_path();
  const fs::path to = NodeFolder(gNode.work, id);
  std::error_code ec;
  fs::create_directories(to / "data", ec);
  fs::create_directories(to / "ini", ec);
  for (const auto& entry : fs::directory_iterator(from / "data", ec)) {
    const std::string name = entry.path().filename().string();
    const bool written = name.rfind("sav_", 0) == 0;
    if (written) {
      fs::copy_file(entry.path(), to / "data" / name, fs::copy_options::overwrite_existing, ec);
    } else {
      const fs::path target = fs::is_symlink(entry.path()) ? fs::read_symlink(entry.path())
                                                            : fs::absolute(entry.path());
      fs::create_symlink(target, to / "data" / name, ec);
    }
  }
  fs::copy_file(from / "ini" / "main.ini", to / "ini" / "main.ini",
                fs::copy_options::overwrite_existing, ec);
  fs::current_path(to, ec);
  if (ec) _exit(97);
}

[[noreturn]] void Die() {
  std::error_code ec;
  fs::remove_all(NodeFolder(gNode.work, gNode.id), ec);
  unlink(NodeCommandPath(gNode.work, gNode.id).c_str());
  _exit(0);
}

// The node pauses: its events and what it sees go to the search, then it
// waits for orders. Returns in a forked child that is to play an action.
void Pause(int tick, bool stuck) {
  if (!gNode.mapWritten) {
    WriteMap();
    gNode.mapWritten = true;
  }
  const std::string cmdPath = NodeCommandPath(gNode.work, gNode.id);
  unlink(cmdPath.c_str());
  if (mkfifo(cmdPath.c_str(), 0600) != 0) _exit(98);
  gNode.commandFd = open(cmdPath.c_str(), O_RDWR);
  if (gNode.commandFd < 0) _exit(98);
  {
    FILE* f = std::fopen(NodeEventsPath(gNode.work, gNode.id).c_str(), "wb");
    if (f == nullptr) _exit(98);
    if (!gNode.segment.empty()) {
      std::fwrite(gNode.segment.data(), sizeof(BotEvent), gNode.segment.size(), f);
    }
    std::fclose(f);
  }
  Report report{};
  report.id = gNode.id;
  report.events = static_cast<int32_t>(gNode.segment.size());
  report.obs = Observe(tick);
  report.obs.stuck = stuck ? 1 : 0;
  if (!WriteAll(gNode.resultFd, &report, sizeof report)) _exit(98);
  for (;;) {
    Command cmd{};
    if (!ReadAll(gNode.commandFd, &cmd, sizeof cmd)) Die();
    if (cmd.kind == kCmdKill) Die();
    const pid_t pid = fork();
    if (pid < 0) _exit(99);
    if (pid > 0) continue;  // the parent waits for its next order
    close(gNode.commandFd);
    gNode.commandFd = -1;
    gNode.id = cmd.child;
    gNode.segment.clear();
    MakeOwnFolder(cmd.child);
    gNode.action = cmd.action;
    gNode.inAction = true;
    gNode.actionTick = 0;
    gNode.ticksInAction = 0;
    gNode.landingWait = 0;
    gNode.justForked = true;
    return;
  }
}

void TickHook(int ticksHandled, void*) {
  const int tick = ticksHandled;
  const Game& g = TheGame();
  const int state = gInput.screenState;
  if (state == kStatePlay) {
    if (g.deathTimer > 0 && gNode.lastDeathTimer == 0) ++gNode.deaths;
    if (g.deathTimer == 0 && gNode.lastDeathTimer > 0) ++gNode.restarts;
    gNode.lastDeathTimer = g.deathTimer;
  }
  if (state == kStateTitle) {
    if (++gNode.titleWait % 10 == 5) Click(tick, 0);
    return;
  }
  if (state == kStateEnd) {
    Pause(tick, false);
    return;
  }
  if (state != kStatePlay) return;
  if (static const char* probe = getenv("RU_AUTOPLAY_PROBE"); probe != nullptr && atoi(probe) == gNode.id) {
    std::fprintf(stderr, "probe %d tick %d x %d y %d vx %d vy %d ground %d mouse %d %d prev %d %d cam %d\n",
                 gNode.id, tick, g.actors[0].x >> 16, g.actors[0].y >> 16, g.actors[0].vx, g.actors[0].vy,
                 g.actors[0].state[kActorOnGround], gNode.mouseX, gNode.mouseY, g.prevMouseX, g.prevMouseY, g.cameraX);
  }
  if (gNode.inAction) ++gNode.ticksInAction;
  if (gNode.ticksInAction > gNode.action.length + kStuckTicks) {
    gNode.inAction = false;
    Pause(tick, true);
  } else if (g.encyclopediaOpen != 0) {
    // Never asked for; leave it the way a player would.
    if (tick % 6 == 0) {
      Post(tick, 1, 1, 1);
      Post(tick, 1, 1, 0);
    }
  } else if (g.mode == 1) {
    AnswerDialog(tick, g);
  } else if (g.mode == 3) {
    if (tick % 4 == 0) Click(tick, 0);
  } else if (gNode.inAction) {
    ActionTick(tick);
  } else if (gNode.id != 0 || gNode.answered >= 2 || tick > 300) {
    // The root first answers the menus that open a new game.
    Pause(tick, false);
  }
  // A child that returned from the pause plays its first stroke now.
  if (gNode.justForked) {
    gNode.justForked = false;
    if (g.mode != 1 && g.mode != 3) ActionTick(tick);
  }
}

}  // namespace

[[noreturn]] void RunRootNode(const std::string& work, int resultFd) {
  gNode.work = work;
  gNode.id = 0;
  gNode.resultFd = resultFd;
  std::error_code ec;
  fs::current_path(NodeFolder(work, 0), ec);
  if (ec) _exit(96);
  headlessReset();
  headlessSetScreenSize(1024, 768);
  headlessSetTickLimit(-1);
  headlessSetTickHook(TickHook, nullptr);
  RunProgram();
  _exit(95);
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}
