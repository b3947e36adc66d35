// ru_autoplay: the player bot. It plays a new game from the title screen to
// the end screen with nothing but the player's mouse, searching over flicks,
// waits, shots and weapon switches, and writes what it did as a demo that the
// headless runner replays.
//
//   ru_autoplay --dir build/runtime --out assets/demos/climb.txt
//               [--jobs 2] [--minutes 60] [--work /tmp/ru_autoplay]
//
// --dir is a runtime folder with generated data (its saves are not used);
// the search plays in copies of it under --work, which is removed at the end.
// --jobs is how many lines of play run at once, --minutes the time the whole
// search may take. Exit code 0 when the end screen was reached, 1 when the
// search gave up (the demo then holds the way to the furthest level reached),
// 2 for a bad command line.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "node.h"
#include "terrain.h"

namespace fs = std::filesystem;

namespace {

// Set by Ctrl+C or a TERM signal: the search stops and writes what it found.
volatile sig_atomic_t gStop = 0;
void OnStop(int) { gStop = 1; }

// The levels in the order a climb passes them: the red rune's gate on the
// fungus level, the blue rune's gate on the glass level, then every level up
// to the crown.
constexpr int kClimb[] = {0, 1, 3, 4, 2, 6, 7, 8, 9};
constexpr int kClimbLength = int(std::size(kClimb));

int StageOf(int level) {
  for (int i = 0; i < kClimbLength; ++i) {
    if (kClimb[i] == level) return i;
  }
  return -1;
}

// The rune an exit must sit under on a level, for the climb to go on to the
// next level of kClimb (0: any exit).
int RuneFor(int level) {
  if (level == 1) return 46;
  if (level == 3) return 10;
  return 0;
}

// Levels won by a creature's death rather than an exit: before its exit
// opens on level 7, and the crown.
bool FightLevel(const Observation& o) {
  return (o.level == 7 && o.bossDialogSeen == 0) || o.level == 9;
}

std::vector<Action> ActionsFor(const Observation& o, const std::vector<int>& targets) {
  std::vector<Action> list;
  for (size_t i = 0; i < targets.size(); ++i) {
    Action a{kActJumpTo, 0, 0, 0, 0, 90, 0, 0, 100};
    a.targetX = (targets[i] % kMapColumns) * kTileSize + kTileSize / 2;
    a.targetY = (targets[i] / kMapColumns) * kTileSize + 33;  // standing on the tile below
    list.push_back(a);
    // The best few also with a throw just high enough.
    if (i < 3) {
      a.power = 50;
      list.push_back(a);
    }
  }
  const int dxs[] = {-40, 0, 40};
  for (int dx : dxs) list.push_back({kActJump, dx, -60, 0, 0, 40, 0, 0, 100});
  list.push_back({kActWait, 0, 0, 0, 0, 20, 0, 0, 100});
  if (FightLevel(o)) {
    list.push_back({kActFire, 0, 0, 0, 0, 30, 0, 0, 100});
    if (__builtin_popcount(unsigned(o.weaponsOwned)) > 1) {
      list.push_back({kActSwitch, 0, 0, 0, 0, 6, 0, 0, 100});
    }
  }
  return list;
}

struct SearchNode {
  int id = 0;
  int parent = -1;
  Observation obs{};
  std::vector<BotEvent> events;  // posted since the parent
  bool alive = false;            // a paused process exists
  int64_t score = 0;
  int depth = 0;
  int pendingChildren = 0;
  bool expanded = false;
};

struct Options {
  std::string dir = "build/runtime";
  std::string out = "assets/demos/climb.txt";
  std::string work;
  int jobs = 2;
  int minutes = 60;
};

class Search {
 public:
  explicit Search(const Options& options) : opt_(options) {}
  int Run();

 private:
  bool Prepare();
  bool Send(int id, const Command& cmd);
  void Kill(int id);
  bool ReadReport(Report& r);
  void Score(SearchNode& n);
  std::vector<int32_t>& CostMap(const Observation& o);
  int64_t SquadCost(const Observation& o);
  void Commit(int id);
  std::vector<int> Targets(const Observation& o);
  void WriteDemo(int last, bool finished);
  void LogLine(const std::string& s);

  Options opt_;
  int resultFd_ = -1;
  std::vector<SearchNode> nodes_;
  Terrain terrain_;
  std::vector<uint8_t> tiles_;
  std::vector<TileKind> kinds_;
  std::map<std::tuple<int, int, int, int>, std::vector<int32_t>> costs_;
  std::set<std::tuple<int, int, int, int, int>> seen_;
  std::vector<std::pair<int, Action>> work_;  // (node, action) waiting to be tried
  int stage_ = 0;
  int pending_ = 0;
  int best_ = 0;  // the node that got furthest
  std::chrono::steady_clock::time_point start_, stageStart_;
  struct StageRow {
    int level, startTick, endTick, deaths, restarts;
    double seconds;
  };
  std::vector<StageRow> rows_;
  int stageStartTick_ = 0, stageStartDeaths_ = 0, stageStartRestarts_ = 0;
};

void Search::LogLine(const std::string& s) {
  const double t =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(stderr, "[%7.1fs] %s\n", t, s.c_str());
}

bool Search::Prepare() {
  std::error_code ec;
  fs::remove_all(opt_.work, ec);
  fs::create_directories(NodeFolder(opt_.work, 0) + "/data", ec);
  fs::create_directories(NodeFolder(opt_.work, 0) + "/ini", ec);
  if (ec) return false;
  // The game's data through links; no save game: the climb starts afresh.
  const fs::path data = fs::absolute(fs::path(opt_.dir) / "data");
  if (!fs::exists(data / "level.txt")) {
    std::cerr << "ru_autoplay: no generated data in " << data << "\n";
    return false;
  }
  for (const auto& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("sav_", 0) == 0) continue;
    fs::create_symlink(entry.path(), fs::path(NodeFolder(opt_.work, 0)) / "data" / name, ec);
    if (ec) return false;
  }
  // The settings the demo is made with: a window (so a flick counts in
  // client pixels), sound on as a new player has it, no log.
  std::ofstream ini(NodeFolder(opt_.work, 0) + "/ini/main.ini");
  ini << "0,Resolution (x and y), ,0,0,0,0,0,0,0,0,0,0\n"
         "5,Window flag (0 or 1), ,1,0,0,0,0,0,0,0,0,0\n"
         "6,Write log   (0 or 1), ,0,0,0,0,0,0,0,0,0,0\n"
         "13,Sound flag (0 or 1), ,1,0,0,0,0,0,0,0,0,0\n"
         "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n";
  return bool(ini);
}

bool Search::Send(int id, const Command& cmd) {
  // Never wait on a node that is gone: without a reader the open fails.
  const int fd = open(NodeCommandPath(opt_.work, id).c_str(), O_WRONLY | O_NONBLOCK);
  if (fd < 0) {
    LogLine("node " + std::to_string(id) + " is gone");
    nodes_[id].alive = false;
    return false;
  }
  const bool sent = write(fd, &cmd, sizeof cmd) == ssize_t(sizeof cmd);
  close(fd);
  return sent;
}

void Search::Kill(int id) {
  if (!nodes_[id].alive) return;
  Command cmd{};
  cmd.kind = kCmdKill;
  Send(id, cmd);
  nodes_[id].alive = false;
}

bool Search::ReadReport(Report& r) { return ReadAll(resultFd_, &r, sizeof r); }

std::vector<int32_t>& Search::CostMap(const Observation& o) {
  // The level the squad is in: where its median member is.
  std::vector<int> rows;
  for (int i = 0; i <= o.lastActor && i < kBotActors; ++i) rows.push_back(o.actorY[i] / kTileSize);
  std::sort(rows.begin(), rows.end());
  const int middleRow = rows.empty() ? o.actorY[0] / kTileSize : rows[rows.size() / 2];
  const int region = RegionOfRow(std::clamp(middleRow, 0, kMapRows - 1));
  const bool fight = FightLevel(o);
  // A fight's goal moves with the creature: keyed by its cell.
  const int bossCell = fight && o.bossHealth >= 0
                           ? MapIndex(std::clamp(o.bossX / kTileSize, 0, kMapColumns - 1),
                                      std::clamp(o.bossY / kTileSize, 0, kMapRows - 1))
                           : -1;
  const auto key = std::make_tuple(o.level, region, fight ? 1 : 0, bossCell);
  auto it = costs_.find(key);
  if (it != costs_.end()) return it->second;
  const int top = region * kRegionRows + 1, bottom = top + kRegionRows - 1;
  std::vector<int> goals;
  if (fight) {
    if (bossCell >= 0) {
      const int bc = bossCell % kMapColumns, br = bossCell / kMapColumns;
      for (int r = br - 2; r <= br + 2; ++r) {
        for (int c = bc - 3; c <= bc + 3; ++c) {
          if (OnMap(c, r) && terrain_.solid[MapIndex(c, r)] == 0) goals.push_back(MapIndex(c, r));
        }
      }
    }
  } else {
    for (int r = top; r <= bottom; ++r) {
      for (int c = 1; c < kMapColumns - 1; ++c) {
        const int tile = tiles_[MapIndex(c, r)];
        if (tile >= 200 || kinds_[tile].kind != 2) continue;
        const int rune = RuneFor(o.level);
        const int t = tiles_[MapIndex(c - 1, r - 1)];
        if (rune != 0 && t != rune && t != rune + 100) continue;
        if (terrain_.solid[MapIndex(c, r)] == 0) goals.push_back(MapIndex(c, r));
        for (int g : CellsBeside(terrain_, MapIndex(c, r))) goals.push_back(g);
      }
    }
  }
  LogLine("goal map for level " + std::to_string(o.level) + " region " + std::to_string(region) +
          (fight ? " (fight)" : "") + ": " + std::to_string(goals.size()) + " goal cells");
  std::vector<int32_t>& made = costs_[key] = CostToGoals(terrain_, goals, top, bottom);
  if (getenv("RU_AUTOPLAY_TRACE") != nullptr) {
    // The cost map as text: tens of the cost per cell, # for solid.
    for (int r = top; r <= bottom; ++r) {
      std::string line;
      for (int c = 0; c < kMapColumns; ++c) {
        const int v = made[MapIndex(c, r)];
        line += terrain_.solid[MapIndex(c, r)] ? '#' : v >= kUnreachable ? '.' : char('0' + (v / 10) % 10);
      }
      std::fprintf(stderr, "%3d %s\n", r, line.c_str());
    }
  }
  return made;
}

// The squad's cost: its members' costs (a member inside a tile counts where
// it stands on it; one that fell out of the level is lost), the best and the
// median.
int64_t Search::SquadCost(const Observation& o) {
  std::vector<int32_t>& cost = CostMap(o);
  std::vector<int64_t> costs;
  for (int i = 0; i <= o.lastActor && i < kBotActors; ++i) {
    const int c = std::clamp(o.actorX[i] / kTileSize, 0, kMapColumns - 1);
    int64_t best = kUnreachable;
    for (int dr = 0; dr <= 1; ++dr) {
      const int r = std::clamp(o.actorY[i] / kTileSize - dr, 0, kMapRows - 1);
      best = std::min<int64_t>(best, cost[MapIndex(c, r)]);
    }
    if (best < kUnreachable) costs.push_back(best);  // the others are as good as lost
  }
  if (costs.empty()) return kUnreachable;
  std::sort(costs.begin(), costs.end());
  // The leader of the climb and the middle of the squad, which the view
  // follows, count half each.
  return costs.front() * 5 + costs[costs.size() / 2] * 5;
}

void Search::Score(SearchNode& n) {
  const Observation& o = n.obs;
  int64_t s = SquadCost(o);
  if (FightLevel(o) && o.bossHealth >= 0) s += o.bossHealth;
  // A bigger squad is harder to lose.
  s += (kBotActors - 1 - std::clamp(o.lastActor, 0, kBotActors - 1)) * 10;
  n.score = s;
}

// Places worth a jump: cells a body can stand in (air over a solid cell),
// within a jump of the squad's middle, cheaper than where it stands; the
// cheapest few, a couple of columns apart.
std::vector<int> Search::Targets(const Observation& o) {
  std::vector<int32_t>& cost = CostMap(o);
  // Around the head of the squad: the members near the highest one.
  int top = 1 << 30;
  for (int i = 0; i <= o.lastActor && i < kBotActors; ++i) top = std::min(top, o.actorY[i]);
  int mx = 0, my = 0, n = 0;
  for (int i = 0; i <= o.lastActor && i < kBotActors; ++i) {
    if (o.actorY[i] > top + 150) continue;
    mx += o.actorX[i];
    my += o.actorY[i];
    ++n;
  }
  n = std::max(n, 1);
  const int mc = mx / n / kTileSize, mr = my / n / kTileSize;
  const int here = cost[MapIndex(std::clamp(mc, 0, kMapColumns - 1), std::clamp(mr, 0, kMapRows - 1))];
  std::vector<std::pair<int, int>> found;  // (cost, cell)
  for (int r = mr - 7; r <= mr + 8; ++r) {
    for (int c = mc - 12; c <= mc + 12; ++c) {
      if (!OnMap(c, r) || !OnMap(c, r + 1) || !OnMap(c, r - 1)) continue;
      const int cell = MapIndex(c, r);
      if (terrain_.solid[cell] != 0 || terrain_.solid[MapIndex(c, r + 1)] == 0 ||
          terrain_.solid[MapIndex(c, r - 1)] != 0) {
        continue;
      }
      if (cost[cell] >= kUnreachable || cost[cell] >= here + 4) continue;
      found.push_back({cost[cell], cell});
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<int> chosen;
  for (const auto& f : found) {
    bool near = false;
    for (int c : chosen) {
      near |= std::abs(c % kMapColumns - f.second % kMapColumns) < 2 &&
              std::abs(c / kMapColumns - f.second / kMapColumns) < 2;
    }
    if (!near) chosen.push_back(f.second);
    if (chosen.size() >= 7) break;
  }
  return chosen;
}

void Search::Commit(int id) {
  // Everything not on the new level's way is dropped.
  for (auto& n : nodes_) {
    if (n.id != id && n.alive) Kill(n.id);
  }
  work_.clear();
  seen_.clear();
  const SearchNode& n = nodes_[id];
  rows_.push_back({kClimb[stage_], stageStartTick_, n.obs.tick, n.obs.deaths - stageStartDeaths_,
                   n.obs.restarts - stageStartRestarts_,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - stageStart_)
                       .count()});
  stage_ = StageOf(n.obs.level);
  stageStart_ = std::chrono::steady_clock::now();
  stageStartTick_ = n.obs.tick;
  stageStartDeaths_ = n.obs.deaths;
  stageStartRestarts_ = n.obs.restarts;
  LogLine("level " + std::to_string(n.obs.level) + " reached at tick " +
          std::to_string(n.obs.tick));
}

void Search::WriteDemo(int last, bool finished) {
  std::vector<int> chain;
  for (int id = last; id >= 0; id = nodes_[id].parent) chain.push_back(id);
  std::reverse(chain.begin(), chain.end());
  fs::create_directories(fs::path(opt_.out).parent_path());
  std::ofstream out(opt_.out);
  const Observation& end = nodes_[last].obs;
  out << "# demo: climb\n"
         "# A new game from the title screen to the end screen, with the mouse alone:\n"
         "# found by tools/autoplay (ru_autoplay), which searched over what a player can\n"
         "# do. Settings and runner options it was found with (a flick counts in\n"
         "# display pixels, so the window matters):\n"
         "# settings: windowed 1 resolution 0 0 sound 1 log 0\n";
  out << "# runner: --ticks " << end.tick + 60 << " --screen 1024x768\n";
  out << "# expect-levels:";
  int lastLevel = -1;
  std::vector<int> levels;
  for (int id : chain) {
    if (nodes_[id].obs.state == 3 && nodes_[id].obs.level != lastLevel) {
      lastLevel = nodes_[id].obs.level;
      levels.push_back(lastLevel);
    }
  }
  for (int l : levels) out << " " << l;
  out << "\n# expect-state: " << (finished ? 7 : 3) << "\n";
  out << "# per level: ticks, squad deaths, restarts from a save, search seconds\n";
  for (const auto& r : rows_) {
    char line[160];
    std::snprintf(line, sizeof line, "#   level %d: %d ticks, %d deaths, %d restarts, %.0f s\n",
                  r.level, r.endTick - r.startTick, r.deaths, r.restarts, r.seconds);
    out << line;
  }
  lastLevel = 0;
  bool first = true;
  for (int id : chain) {
    const SearchNode& n = nodes_[id];
    if (!first && n.obs.level != lastLevel) {
      out << "# level " << n.obs.level << " by tick " << n.obs.tick << "\n";
    }
    if (first) out << "# title, the options menu, the start of the climb\n";
    first = false;
    lastLevel = n.obs.level;
    for (const BotEvent& e : n.events) {
      if (e.kind == 0) {
        out << e.tick << " move " << e.a << " " << e.b << "\n";
      } else {
        out << e.tick << (e.b != 0 ? " down " : " up ") << (e.a == 0 ? "left" : "right") << "\n";
      }
    }
  }
  if (finished) out << "# the end screen\n";
  // What the bot saw when it stopped, for a check of the replay: the runner's
  // progress report run to this tick ends in the same level, squad and camera.
  out << "# found: tick " << end.tick << " level " << end.level << " squad " << end.lastActor + 1
      << " state " << end.state << " camera " << end.cameraX << " " << end.cameraY << "\n";
  LogLine("wrote " + opt_.out + " (" + std::to_string(chain.size()) + " moves, tick " +
          std::to_string(end.tick) + ")");
}

int Search::Run() {
  start_ = stageStart_ = std::chrono::steady_clock::now();
  if (!Prepare()) {
    std::cerr << "ru_autoplay: cannot prepare " << opt_.work << "\n";
    return 2;
  }
  // Every process of the search is ours to end: a group of its own, and the
  // orphans of ended nodes come back here to be reaped.
  setpgid(0, 0);
  signal(SIGINT, OnStop);
  signal(SIGTERM, OnStop);
  signal(SIGCHLD, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  int fds[2];
  if (pipe(fds) != 0) return 2;
  resultFd_ = fds[0];
  const pid_t root = fork();
  if (root == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    close(fds[0]);
    RunRootNode(fs::absolute(opt_.work).string(), fds[1]);
  }
  close(fds[1]);
  opt_.work = fs::absolute(opt_.work).string();
  nodes_.push_back(SearchNode{});
  pending_ = 1;
  bool finished = false;
  const auto deadline = start_ + std::chrono::minutes(opt_.minutes);
  int64_t reports = 0;
  while (true) {
    if (pending_ == 0) {
      // Take the best node that waits and queue its moves.
      int pick = -1;
      for (const auto& n : nodes_) {
        if (n.alive && !n.expanded && StageOf(n.obs.level) == stage_ &&
            (pick < 0 || n.score < nodes_[pick].score ||
             (n.score == nodes_[pick].score && n.depth > nodes_[pick].depth))) {
          pick = n.id;
        }
      }
      if (pick < 0 && work_.empty()) {
        LogLine("no way left on level " + std::to_string(kClimb[stage_]));
        break;
      }
      if (pick >= 0) {
        nodes_[pick].expanded = true;
        const std::vector<Action> moves = ActionsFor(nodes_[pick].obs, Targets(nodes_[pick].obs));
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) work_.push_back({pick, *it});
      }
    }
    while (pending_ < opt_.jobs && !work_.empty()) {
      const auto [parent, action] = work_.back();
      work_.pop_back();
      if (!nodes_[parent].alive) continue;
      SearchNode child;
      child.id = int(nodes_.size());
      child.parent = parent;
      child.depth = nodes_[parent].depth + 1;
      nodes_.push_back(child);
      Command cmd{};
      cmd.kind = kCmdExpand;
      cmd.child = child.id;
      cmd.action = action;
      if (!Send(parent, cmd)) continue;
      ++nodes_[parent].pendingChildren;
      ++pending_;
      // A parent whose every move is under way is no longer needed.
      bool more = false;
      for (const auto& w : work_) more |= w.first == parent;
      if (!more) nodes_[parent].expanded = true;
    }
    if (pending_ == 0) continue;
    Report r{};
    if (!ReadReport(r)) {
      LogLine("lost the game processes");
      break;
    }
    --pending_;
    ++reports;
    if (reports % 50 == 0) {
      int alive = 0;
      for (const auto& m : nodes_) alive += m.alive ? 1 : 0;
      LogLine("level " + std::to_string(nodes_[best_].obs.level) + ": " + std::to_string(reports) +
              " tries, " + std::to_string(alive) + " paused, " + std::to_string(pending_) +
              " playing, best score " +
              std::to_string(nodes_[best_].score) + " at tick " +
              std::to_string(nodes_[best_].obs.tick));
    }
    SearchNode& n = nodes_[r.id];
    n.obs = r.obs;
    n.alive = true;
    {
      std::ifstream ev(NodeEventsPath(opt_.work, r.id), std::ios::binary);
      n.events.resize(size_t(r.events));
      if (r.events > 0) ev.read(reinterpret_cast<char*>(n.events.data()), r.events * sizeof(BotEvent));
      std::error_code ec;
      fs::remove(NodeEventsPath(opt_.work, r.id), ec);
    }
    if (const char* dump = getenv("RU_AUTOPLAY_DUMP"); dump != nullptr && atoi(dump) == r.id) {
      WriteDemo(r.id, false);
    }
    if (n.parent >= 0) {
      SearchNode& p = nodes_[n.parent];
      if (--p.pendingChildren == 0 && p.expanded) {
        bool more = false;
        for (const auto& w : work_) more |= w.first == p.id;
        if (!more) Kill(p.id);
      }
    }
    if (r.id == 0) {
      // The root's first pause: the map it plays on.
      std::ifstream map(MapPath(opt_.work), std::ios::binary);
      tiles_.resize(kMapCells);
      kinds_.resize(kTileKinds);
      map.read(reinterpret_cast<char*>(tiles_.data()), kMapCells);
      map.read(reinterpret_cast<char*>(kinds_.data()), kTileKinds * sizeof(TileKind));
      terrain_.solid.assign(kMapCells, 0);
      for (int i = 0; i < kMapCells; ++i) {
        const int t = tiles_[i];
        terrain_.solid[i] = (t >= 200 || kinds_[t].solid != 0) ? 1 : 0;
      }
      stageStartTick_ = r.obs.tick;
      LogLine("the game is on at tick " + std::to_string(r.obs.tick));
    }
    if (n.obs.state == 7 || n.obs.quit != 0) {
      if (StageOf(n.obs.level) == kClimbLength - 1 || n.obs.level == 9) {
        Commit(n.id);
        best_ = n.id;
        finished = true;
        LogLine("the end screen at tick " + std::to_string(n.obs.tick));
        break;
      }
      Kill(n.id);
      continue;
    }
    const bool dying = n.obs.lastActor < 0 || n.obs.deathTimer > 0 || n.obs.mode == 1 ||
                       n.obs.stuck != 0 || n.obs.state != 3;
    const int stage = StageOf(n.obs.level);
    // Only the next level of the climb counts: another exit is a detour.
    if (dying || stage < stage_ || stage < 0 || stage > stage_ + 1) {
      Kill(n.id);
      continue;
    }
    if (stage > stage_) {
      best_ = n.id;
      Commit(n.id);
    }
    Score(n);
    if (getenv("RU_AUTOPLAY_TRACE") != nullptr) {
      std::string cells;
      for (int i = 0; i <= n.obs.lastActor; ++i) {
        cells += " (" + std::to_string(n.obs.actorX[i] / kTileSize) + "," +
                 std::to_string(n.obs.actorY[i] / kTileSize) + ")";
      }
      LogLine("node " + std::to_string(n.id) + " from " + std::to_string(n.parent) + " tick " +
              std::to_string(n.obs.tick) + " score " + std::to_string(n.score) + cells);
    }
    // Lines of play that leave the squad in the same place are one.
    int middleX = 0, middleY = 0;
    for (int i = 0; i <= n.obs.lastActor; ++i) {
      middleX += n.obs.actorX[i];
      middleY += n.obs.actorY[i];
    }
    middleX /= n.obs.lastActor + 1;
    middleY /= n.obs.lastActor + 1;
    const auto key = std::make_tuple(n.obs.level, middleY / 25, middleX / 50,
                                     std::min(n.obs.lastActor, 6) / 3,
                                     FightLevel(n.obs) ? n.obs.bossHealth / 100 : 0);
    if (!seen_.insert(key).second) {
      Kill(n.id);
      continue;
    }
    if (nodes_[best_].obs.level == n.obs.level && n.score < nodes_[best_].score) best_ = n.id;
    if (StageOf(nodes_[best_].obs.level) < stage) best_ = n.id;
    // Keep the number of paused games in bounds: the worst go.
    int alive = 0;
    for (const auto& m : nodes_) alive += (m.alive && !m.expanded) ? 1 : 0;
    if (alive > 300) {
      int worst = -1;
      for (const auto& m : nodes_) {
        if (m.alive && !m.expanded && (worst < 0 || m.score > nodes_[worst].score)) worst = m.id;
      }
      if (worst >= 0) Kill(worst);
    }
    if (std::chrono::steady_clock::now() > deadline || gStop != 0) {
      LogLine(gStop != 0 ? "stopped" : "out of time");
      break;
    }
  }
  if (!finished) {
    rows_.push_back({kClimb[stage_], stageStartTick_, nodes_[best_].obs.tick, 0, 0,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - stageStart_)
                         .count()});
  }
  WriteDemo(best_, finished);
  // End every game process of the search, then the folders they played in.
  signal(SIGTERM, SIG_IGN);
  signal(SIGINT, SIG_IGN);
  kill(0, SIGTERM);
  usleep(200000);
  std::error_code ec;
  fs::remove_all(opt_.work, ec);
  for (const auto& r : rows_) {
    std::printf("level %d: %d ticks, %d deaths, %d restarts, %.0f s searched\n", r.level,
                r.endTick - r.startTick, r.deaths, r.restarts, r.seconds);
  }
  return finished ? 0 : 1;
}

int Usage(const char* why) {
  std::cerr << "ru_autoplay: " << why << "\n"
            << "usage: ru_autoplay [--dir RUNTIME] [--out DEMO] [--jobs N] [--minutes N]"
               " [--work DIR]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  opt.work = (fs::temp_directory_path() / ("ru_autoplay_" + std::to_string(getpid()))).string();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
    const std::string value = argv[++i];
    if (arg == "--dir") {
      opt.dir = value;
    } else if (arg == "--out") {
      opt.out = value;
    } else if (arg == "--work") {
      opt.work = value;
    } else if (arg == "--jobs" || arg == "--minutes") {
      char* end = nullptr;
      const long v = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || v < 1 || v > 10000) return Usage((arg + " needs 1 ... 10000").c_str());
      (arg == "--jobs" ? opt.jobs : opt.minutes) = int(v);
    } else {
      return Usage(("unknown option " + arg).c_str());
    }
  }
  opt.out = fs::absolute(opt.out).string();
  Search search(opt);
  return search.Run();
}
