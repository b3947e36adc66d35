// Demos replayed through ru_runner on the real program, checked against the
// runner's progress report: the levels reached in order and the screen state
// at the end. Every demo in assets/demos is replayed; tests/data holds a short
// one of the tests' own. RU_SKIP_LONG_DEMOS set (to anything) skips the
// demos of assets/demos, for builds where a whole climb takes too long.
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/runner/runner_demo.h"
#include "support/files.h"
#include "support/runtime_folder.h"

namespace fs = std::filesystem;

namespace {

// Result of one runner run; exitCode stays -1 when the child did not exit normally, for example
// when a signal killed it.
struct RunResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs ru_runner with the arguments; its output is gathered through files so
// that a long report cannot block it.
RunResult RunRunner(const std::vector<std::string>& args, const std::string& tag) {
  RunResult r;
  // Both files are named from the tag in the working directory and are truncated on each run, so
  // calls sharing a tag overwrite each other's output.
  const std::string outPath = (fs::current_path() / (tag + ".out")).string();
  const std::string errPath = (fs::current_path() / (tag + ".err")).string();
  // Pending stdio output is written out before the fork, so the child starts with empty buffers.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Exit code 127 marks a child that could not open its files, the same code as a failed execv;
    // the parent then reads whatever files exist.
    if (out < 0 || err < 0) _exit(127);
    // The runner's standard output and error now go to the two files instead of the test's own
    // streams.
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    // argv[0] is the runner's own path; execv needs writable char pointers, so the runner path and
    // a copy of the const arguments supply them.
    std::string runner = RU_RUNNER;
    argv.push_back(runner.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    // execv returns only on failure.
    execv(runner.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  // Waits for the runner with no time limit, so a hanging runner hangs the test.
  waitpid(pid, &status, 0);
  // A normal exit gives its status; a signal gives -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  return r;
}

// Joins levels with single spaces, e.g. {0, 1, 3} gives "0 1 3" and an empty list gives "";
// comparing these strings shows both lists in a failure message.
std::string Levels(const std::vector<int>& levels) {
  std::string s;
  for (int l : levels) s += (s.empty() ? "" : " ") + std::to_string(l);
  return s;
}

// Replays one demo in a fresh runtime folder of its own and checks it.
void ReplayDemo(const fs::path& demo) {
  std::ifstream in(demo);
  ASSERT_TRUE(in) << "cannot read " << demo;
  DemoHeader h;
  std::string error;
  // Checks run in order and each ASSERT returns at once: the header must parse, then settings,
  // levels and state must all be present; an expectState below 0 means the line was absent.
  ASSERT_TRUE(parseDemoHeader(in, h, error)) << demo << ": " << error;
  ASSERT_TRUE(h.hasSettings) << demo << ": no '# settings:' line";
  ASSERT_TRUE(h.hasLevels && !h.expectLevels.empty()) << demo << ": no '# expect-levels:' line";
  ASSERT_GE(h.expectState, 0) << demo << ": no '# expect-state:' line";

  const std::string name = demo.stem().string();
  // The data linked entry by entry, so that the saves the game writes stay
  // in this folder.
  const fs::path dir = MakeRuntimeFolder("demo_" + name, {}, DataLink::kEntriesNoSaves);
  // The header's settings replace main.ini before the runner reads it.
  writeFile((dir / "ini" / "main.ini").string(), demoSettingsIni(h));

  std::vector<std::string> args = {"--dir", dir.string(), "--script", demo.string(), "--progress"};
  // Options from the header's runner line follow the fixed ones, e.g. "--ticks 90 --screen
  // 1280x1024".
  args.insert(args.end(), h.runnerOptions.begin(), h.runnerOptions.end());
  const RunResult run = RunRunner(args, "demo_" + name);
  // A refused script exits with 2, as the bad-input tests show, and stops the replay here.
  ASSERT_EQ(run.exitCode, 0) << demo << ": the runner failed:\n" << run.err;

  const DemoProgress p = parseDemoProgress(run.out);
  ASSERT_TRUE(p.ended) << demo << ": no end line in the report:\n" << run.out;
  const size_t last = p.levels.size() - 1;
  // One summary serves both expectations. Levels {0} at ticks {0} with the run ending at tick 2
  // gives "last level reached 0 at tick 0; levels reached: 0; run ended at tick 2 ...", the text
  // the missed-level test looks for.
  const std::string reached = "last level reached " + std::to_string(p.levels[last]) +
                              " at tick " + std::to_string(p.levelTicks[last]) +
                              "; levels reached: " + Levels(p.levels) + "; run ended at tick " +
                              std::to_string(p.endTick) + " in state " +
                              std::to_string(p.endState) + " with " +
                              std::to_string(p.endSquad) + " in the squad";
  // EXPECT rather than ASSERT, so a wrong level list and a wrong end state are both reported.
  EXPECT_EQ(Levels(p.levels), Levels(h.expectLevels)) << demo << ": " << reached;
  EXPECT_EQ(p.endState, h.expectState) << demo << ": " << reached;
}

std::vector<std::string> AssetDemos() {
  std::vector<std::string> names;
  // With the error_code overload, a missing directory yields no entries instead of throwing.
  const fs::path dir = fs::path(RU_SOURCE_DIR) / "assets" / "demos";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    // Only .txt files count as demos.
    if (e.path().extension() == ".txt") names.push_back(e.path().filename().string());
  }
  // Sorting keeps the order and names of the generated tests stable.
  std::sort(names.begin(), names.end());
  // A test that says there is nothing to replay, rather than none at all.
  if (names.empty()) names.push_back("");
  return names;
}

// Generated data counts as present when the first text file exists.
bool HaveData() { return fs::exists(GeneratedData() / "text1.txt"); }

class AssetDemo : public ::testing::TestWithParam<std::string> {};

TEST_P(AssetDemo, ReachesItsLevelsAndEndState) {
  // The empty placeholder is skipped first, then the environment switch, then missing data.
  if (GetParam().empty()) GTEST_SKIP() << "no demos in assets/demos";
  if (std::getenv("RU_SKIP_LONG_DEMOS") != nullptr) {
    GTEST_SKIP() << "RU_SKIP_LONG_DEMOS is set: " << GetParam() << " not replayed";
  }
  if (!HaveData()) GTEST_SKIP() << "no generated data";
  ReplayDemo(fs::path(RU_SOURCE_DIR) / "assets" / "demos" / GetParam());
}

// Test names allow only letters, digits and underscores, so every other character becomes '_',
// e.g. "climb-1.txt" becomes "climb_1_txt"; the empty placeholder is named "none".
INSTANTIATE_TEST_SUITE_P(Demos, AssetDemo, ::testing::ValuesIn(AssetDemos()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param.empty() ? "none" : info.param;
                           for (char& c : n) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

// The tests' own short demo does not check RU_SKIP_LONG_DEMOS, so it runs in every build with
// data.
TEST(Demo, TheTestsOwnStartsAGame) {
  if (!HaveData()) GTEST_SKIP() << "no generated data";
  ReplayDemo(fs::path(RU_SOURCE_DIR) / "tests" / "data" / "demo_start.txt");
}

// A replay that does not reach what the demo expects fails, naming where it
// got to. (Two ticks: the program starts and stays on its first level.)
TEST(Demo, AMissedLevelIsReportedWithTheLastLevelReached) {
  // With --ticks 2 only level 0 is reached while level 1 is expected; the expected state 0
  // matches, so only the level check fails.
  const fs::path demo = fs::current_path() / "demo_missed.txt";
  writeFile(demo.string(),
            "# settings: windowed 1 resolution 0 0 sound 0 log 0\n"
            "# runner: --ticks 2\n# expect-levels: 0 1\n# expect-state: 0\n0 move 5 5\n");
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    // Failures raised in ReplayDemo on this thread are captured instead of failing this test; the
    // reporter stops capturing when the block ends.
    ReplayDemo(demo);
  }
  // Exactly one failure: the level mismatch.
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message())
                .find("last level reached 0 at tick 0; levels reached: 0; run ended at tick 2"),
            std::string::npos)
      << failures.GetTestPartResult(0).message();
}

// ------------------------------------------------------------ demo heads

TEST(DemoHeader, ReadsTheHeadAndRefusesWhatItCannotRead) {
  // error is the expected prefix of the message; with an empty prefix any message matches.
  struct Case {
    const char* text;
    bool ok;
    const char* error;
  };
  // The first case is valid; the "# runner:" after an event is that event line's comment and adds
  // no runner options.
  const Case cases[] = {
      {"# settings: windowed 0 resolution 1280 1024 sound 1 log 1 smoothing 1\n"
       "# runner: --ticks 90 --screen 1280x1024\n# expect-levels: 0 1 3\n# expect-state: 7\n"
       "12 move 5 5   # runner: not an option, a comment of the event\n",
       true, ""},
      {"# settings: windowed 1 resolution 0\n", false, "line 1: settings"},
      {"# settings: windowed 1 volume 3\n", false, "line 1: settings"},
      {"\n# expect-levels: 0 one\n", false, "line 2: expect-levels"},
      {"# expect-state:\n", false, "line 1: expect-state"},
  };
  // Each case gets a fresh header and error string.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    DemoHeader h;
    std::string error;
    EXPECT_EQ(parseDemoHeader(in, h, error), c.ok);
    EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error) << error;
  }
  // The loop has used up its streams, so the valid text is parsed again to inspect the fields.
  std::istringstream in(cases[0].text);
  DemoHeader h;
  std::string error;
  ASSERT_TRUE(parseDemoHeader(in, h, error));
  EXPECT_EQ(h.windowed, 0);
  EXPECT_EQ(h.resolutionX, 1280);
  EXPECT_EQ(h.resolutionY, 1024);
  EXPECT_EQ(h.smoothing, 1);
  EXPECT_EQ(h.runnerOptions, (std::vector<std::string>{"--ticks", "90", "--screen", "1280x1024"}));
  EXPECT_EQ(h.expectLevels, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(h.expectState, 7);
  // The header becomes keyed records 0, 4, 5, 6 and 13 ending with the 13131313 record; windowed 0
  // shows as the value 0 of record 5.
  EXPECT_EQ(demoSettingsIni(h),
            "0,Resolution (x and y), ,1280,1024,0,0,0,0,0,0,0,0\n"
            "4,Smoothing (0 or 1), ,1,0,0,0,0,0,0,0,0,0\n"
            "5,Window flag (0 or 1), ,0,0,0,0,0,0,0,0,0,0\n"
            "6,Write log   (0 or 1), ,1,0,0,0,0,0,0,0,0,0\n"
            "13,Sound flag (0 or 1), ,1,0,0,0,0,0,0,0,0,0\n"
            "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n");
}

// ------------------------------------------------------------ bad input

// Scripts the runner refuses before the program starts: the line is named
// and the exit code is 2.
struct BadScript {
  // One refused script with the window settings it is checked under; line is the number expected
  // in "line N: message".
  const char* name;
  int windowed;       // settings: windowed flag
  int resX, resY;     // settings: resolution (0: the desktop's)
  const char* screen; // --screen
  const char* script;
  const char* message;  // what the refusal says, after "line N: "
  int line;
};

const BadScript kBadScripts[] = {
    {"not an event", 1, 0, 0, "1024x768", "1 move 5 5\n2 jump\n", "unknown event", 2},
    {"no tick", 1, 0, 0, "1024x768", "# a comment\nmove 5 5\n", "bad tick", 2},
    {"words after the event", 1, 0, 0, "1024x768", "3 down left right\n", "more than one event", 1},
    {"move without y", 1, 0, 0, "1024x768", "3 move 5\n", "move needs x and y", 1},
    {"tick going back", 1, 0, 0, "1024x768", "5 move 1 1\n9 down left\n\n8 up left\n",
     "tick 8 comes after tick 9", 4},
    {"right of the window", 1, 0, 0, "1024x768", "1 move 799 599\n2 move 800 10\n",
     "move 800 10 is outside the 800 x 600 window", 2},
    {"above the window", 1, 0, 0, "1024x768", "1 move 10 -1\n",
     "move 10 -1 is outside the 800 x 600 window", 1},
    {"full screen: below the desktop mode", 0, 0, 0, "1280x1024", "1 move 1279 1023\n2 move 5 1024\n",
     "move 5 1024 is outside the 1280 x 1024 window", 2},
    {"full screen: right of the set mode", 0, 640, 480, "1280x1024", "1 move 639 0\n1 move 640 0\n",
     "move 640 0 is outside the 640 x 480 window", 2},
    {"clock without a reading", 1, 0, 0, "1024x768", "0 clock\n", "clock needs a reading", 1},
};

TEST(RunnerInput, BadScriptsAreRefusedWithTheirLine) {
  for (const BadScript& c : kBadScripts) {
    SCOPED_TRACE(c.name);
    RuntimeSettings s;
    s.window = c.windowed;
    s.resolutionX = c.resX;
    s.resolutionY = c.resY;
    // Every case reuses the folder name, the script path and the output tag, so each run
    // overwrites the one before.
    const fs::path dir = MakeRuntimeFolder("bad", s, DataLink::kEntriesNoSaves);
    const fs::path script = fs::current_path() / "bad_script.txt";
    writeFile(script.string(), c.script);
    const RunResult r = RunRunner({"--dir", dir.string(), "--script", script.string(), "--ticks",
                                   "5", "--screen", c.screen, "--progress"},
                                  "bad");
    EXPECT_EQ(r.exitCode, 2);
    const std::string want = "line " + std::to_string(c.line) + ": " + c.message;
    EXPECT_NE(r.err.find(want), std::string::npos) << "wanted '" << want << "' in:\n" << r.err;
    // Nothing on standard output means no progress line was written, so the program never started.
    EXPECT_EQ(r.out, "") << "the program must not start";
  }
}

// A script whose input ends early only stops feeding input: the run goes on
// to its last tick.
TEST(RunnerInput, AScriptThatEndsEarlyRunsToTheTickLimit) {
  const fs::path dir = MakeRuntimeFolder("early", {}, DataLink::kEntriesNoSaves);
  const fs::path script = fs::current_path() / "early.txt";
  // Input stops after tick 1, yet the run must still reach tick 2 set by --ticks.
  writeFile(script.string(), "0 move 10 10\n1 move 20 20\n");
  const RunResult r = RunRunner(
      {"--dir", dir.string(), "--script", script.string(), "--ticks", "2", "--progress"}, "early");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const DemoProgress p = parseDemoProgress(r.out);
  EXPECT_TRUE(p.ended) << r.out;
  EXPECT_EQ(p.endTick, 2) << r.out;
}

// The editor's Escape ends the process: the report still ends with its line.
TEST(RunnerInput, TheEndLineIsWrittenWhenTheProgramEndsTheProcess) {
  const fs::path dir = MakeRuntimeFolder("escape", {}, DataLink::kEntriesNoSaves);
  const fs::path script = fs::current_path() / "escape.txt";
  // Escape at tick 30 ends the process well before the 100-tick limit.
  writeFile(script.string(),
            "10 key RIGHT\n11 keyup RIGHT\n12 key LEFT\n13 keyup LEFT\n"
            "14 key RIGHT\n15 keyup RIGHT\n16 key LEFT\n17 keyup LEFT\n"
            "30 key ESCAPE\n");
  const RunResult r = RunRunner(
      {"--dir", dir.string(), "--script", script.string(), "--ticks", "100", "--progress"}, "escape");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // After the arrow keys, the report shows state 5 at tick 17.
  EXPECT_NE(r.out.find("progress 17 state 5\n"), std::string::npos) << r.out;
  const DemoProgress p = parseDemoProgress(r.out);
  EXPECT_TRUE(p.ended) << r.out;
  // The end line records tick 30 and state 5, the moment Escape ended the process.
  EXPECT_EQ(p.endTick, 30) << r.out;
  EXPECT_EQ(p.endState, 5) << r.out;
}

}  // namespace
