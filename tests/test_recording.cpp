// Recording a player's game: with record 21 of the settings on, the program
// writes the player's input and the clock readings it seeds its random source
// from; the runner replays that file to the same game.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/runner/runner_demo.h"
#include "game/game.h"
#include "game/random_source.h"
#include "shell/settings.h"
#include "support/files.h"
#include "support/runtime_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kRecordOn = "21,Record games (0 or 1), ,1,0,0,0,0,0,0,0,0,0\n";

// The settings of MainIni with one more record before the end record.
std::string WithRecord(const RuntimeSettings& s, const std::string& record) {
  std::string text = MainIni(s);
  text.insert(text.find("13131313"), record);
  return text;
}

// What a run ended with: the game fields that show where the game went, the
// random source's state to the last bit, and the screen.
std::string GameState() {
  const Game& g = TheGame();
  unsigned char bits[sizeof(long double)] = {};
  std::memcpy(bits, &gRandom.state, 10);  // the 80 bits that hold the value
  std::ostringstream s;
  s << "level " << g.levelNumber << " squad " << g.lastActor + 1 << " camera " << g.cameraX << " "
    << g.cameraY << " mode " << g.mode << " dialog " << g.lastDialog << " random";
  for (int i = 0; i < 10; ++i) s << " " << int(bits[i]);
  for (int i = 0; i <= g.lastActor && i < kActorCount; ++i) {
    s << " actor " << g.actors[i].x << " " << g.actors[i].y;
  }
  return s.str();
}

// Runs the plan in a child process (each run a fresh program, as a player's
// is) in `dir`; the child writes the game's state at the end to `stateFile`.
// Returns the child's exit code.
int RunChild(const fs::path& dir, RunnerPlan plan, const std::string& name) {
  const std::string stateFile = (fs::current_path() / name).string();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    fs::current_path(dir);
    const int result = runRunnerPlan(plan);
    writeFile(stateFile, GameState());
    std::_Exit(result);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The player's input: the title, the options menu, into play, moves and
// flicks, a key, the window losing and regaining the foreground, clicks on
// the message that comes up.
const char* kPlayerInput =
    "40 down left\n41 up left\n"
    "125 move 300 421\n128 down left\n129 up left\n"
    "210 down left\n211 up left\n"
    "220 move 340 421\n222 move 380 400\n224 move 420 380\n"
    "230 move 420 200\n231 move 430 100\n232 move 440 20\n"
    "240 key A\n241 keyup A\n"
    "250 down right\n251 up right\n"
    "260 focus lost\n270 focus back\n"
    "280 move 300 300\n281 move 200 320\n282 move 60 340\n"
    "300 move 300 421\n310 down left\n311 up left\n"
    "320 move 500 300\n321 move 700 250\n";

constexpr int kTicks = 360;

RunnerPlan PlanOf(const std::string& script, std::string& error) {
  RunnerPlan plan;
  std::istringstream in(script);
  parseRunnerScript(in, plan.events, error, {800, 600});
  return plan;
}

// The recording the run left in the folder's record folder.
fs::path OnlyRecording(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
  return files.size() == 1 ? files[0] : fs::path();
}

TEST(Recording, AReplayOfARecordedGameIsTheSameGame) {
  if (!fs::exists(GeneratedData() / "text1.txt")) GTEST_SKIP() << "no generated data";
  const fs::path recDir = MakeRuntimeFolder("recorded", {}, DataLink::kEntriesNoSaves);
  writeFile((recDir / "ini" / "main.ini").string(), WithRecord({}, kRecordOn));

  // The player's clock runs at another pace than the replay's: only the
  // recorded readings can give the replay the same random numbers.
  std::string error;
  RunnerPlan play = PlanOf(kPlayerInput, error);
  ASSERT_EQ(error, "");
  play.ticks = kTicks;
  play.shots.push_back({kTicks, (recDir / "end.bmp").string()});
  play.prepare = [] { headlessSetClockStepPerRead(7); };
  ASSERT_EQ(RunChild(recDir, play, "played.state"), 0);

  const fs::path recording = OnlyRecording(recDir / "demos");
  ASSERT_FALSE(recording.empty()) << "one recording in " << recDir / "demos";
  const std::string text = readFile(recording.string());
  std::istringstream headerIn(text);
  DemoHeader h;
  ASSERT_TRUE(parseDemoHeader(headerIn, h, error)) << error;
  EXPECT_TRUE(h.hasSettings);
  EXPECT_EQ(h.windowed, 1);
  EXPECT_EQ(h.resolutionX, 0);
  EXPECT_EQ(h.resolutionY, 0);
  EXPECT_EQ(h.sound, 0);
  const std::vector<std::string> wantOptions = {"--ticks", std::to_string(kTicks + 1), "--screen",
                                                "1024x768"};
  EXPECT_EQ(h.runnerOptions, wantOptions);
  EXPECT_NE(text.find("\n0 clock "), std::string::npos) << "the start-up seed";
  EXPECT_NE(text.find("\n240 key A\n"), std::string::npos);
  EXPECT_NE(text.find("\n241 keyup A\n"), std::string::npos);
  EXPECT_NE(text.find("260 focus lost\n"), std::string::npos);
  EXPECT_NE(text.find("\n360 close\n# end tick 360 level 0 squad "), std::string::npos)
      << text.substr(text.size() > 300 ? text.size() - 300 : 0);

  // The replay: a fresh folder, the settings of the header, the recording as
  // the script, its runner options.
  RunnerPlan replay;
  std::istringstream scriptIn(text);
  ASSERT_TRUE(parseRunnerScript(scriptIn, replay.events, error, {800, 600})) << error;
  replay.ticks = kTicks + 1;
  const fs::path repDir = MakeRuntimeFolder("replayed", {}, DataLink::kEntriesNoSaves);
  writeFile((repDir / "ini" / "main.ini").string(), demoSettingsIni(h));
  replay.shots.push_back({kTicks, (repDir / "end.bmp").string()});
  ASSERT_EQ(RunChild(repDir, replay, "replayed.state"), 0);
  EXPECT_FALSE(fs::exists(repDir / "demos")) << "no recording without the switch";

  const std::string played = readFile("played.state");
  ASSERT_NE(played, "");
  EXPECT_EQ(readFile("replayed.state"), played);
  EXPECT_EQ(readFile((repDir / "end.bmp").string()), readFile((recDir / "end.bmp").string()))
      << "the same last screen";

  // Without the clock readings the replay is another game: they are what
  // makes it exact.
  RunnerPlan bare = replay;
  std::erase_if(bare.events, [](const ScriptEvent& e) { return e.kind == kEvClock; });
  ASSERT_LT(bare.events.size(), replay.events.size());
  bare.shots.clear();
  ASSERT_EQ(RunChild(repDir, bare, "bare.state"), 0);
  EXPECT_NE(readFile("bare.state"), played);
}

// A record folder that cannot be made: the game plays as it would without
// the switch, the log says why in one line, and the saves stay.
TEST(Recording, AFolderThatCannotBeMadeLeavesTheGamePlaying) {
  if (!fs::exists(GeneratedData() / "text1.txt")) GTEST_SKIP() << "no generated data";
  RuntimeSettings s;
  s.writeLog = 1;
  std::string error;
  RunnerPlan play = PlanOf(kPlayerInput, error);
  play.ticks = 140;  // the options menu is up

  const fs::path plain = MakeRuntimeFolder("plain", s, DataLink::kEntriesNoSaves);
  ASSERT_EQ(RunChild(plain, play, "plain.state"), 0);

  const fs::path dir = MakeRuntimeFolder("nofolder", s, DataLink::kEntriesNoSaves);
  // The folder's name is taken by a file; a save of an earlier game is there.
  writeFile((dir / "ini" / "main.ini").string(),
            WithRecord(s, "21,Record games (0 or 1),ini/main.ini/demos,1,0,0,0,0,0,0,0,0,0\n"));
  writeFile((dir / "data" / "sav_l.sav").string(), "an earlier game");
  ASSERT_EQ(RunChild(dir, play, "nofolder.state"), 0);

  EXPECT_EQ(readFile("nofolder.state"), readFile("plain.state"));
  const std::string log = readFile((dir / "en1_log.txt").string());
  size_t lines = 0;
  for (size_t at = log.find("recording off"); at != std::string::npos;
       at = log.find("recording off", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << log;
  EXPECT_NE(log.find("recording off: cannot make the folder ini/main.ini/demos\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "data" / "sav_l.sav"));
}

// The options screen rewrites the settings with fixed contents; the record
// switch is the player's and stays.
TEST(Recording, TheSettingsWritersKeepTheRecordSwitch) {
  ASSERT_TRUE(EnterTestFolder());
  fs::create_directories("ini");
  const std::string record = "21,Record games (0 or 1),my demos,1,0,0,0,0,0,0,0,0,0\n";
  writeFile(kSettingsFile, WithRecord({}, record));
  int32_t soundOn = -1;
  EXPECT_TRUE(writeSettingsSoundOff(soundOn));
  EXPECT_EQ(readFile(kSettingsFile),
            "0,Resolution (x and y), ,0,0,0,0,0,0,0,0,0,0\n"
            "5,Window flag (0 or 1), ,1,0,0,0,0,0,0,0,0,0\n"
            "6,Write log   (0 or 1), ,0,0,0,0,0,0,0,0,0,0\n"
            "13,Sound flag (0 or 1), ,0,0,0,0,0,0,0,0,0,0\n" +
                record + "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n");
  const RecordSetting r = readRecordSetting();
  EXPECT_TRUE(r.on);
  EXPECT_EQ(r.folder, "my demos");
  ASSERT_EQ(chdir(".."), 0);
}

}  // namespace
