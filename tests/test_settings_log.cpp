// Settings file and engine log: what the shell reads at start, what the
// options screen writes, and the trace the log keeps (or never creates).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "datafiles/keyed_file.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/engine_log.h"
#include "shell/settings.h"
#include "support/files.h"

namespace {

// True when stat succeeds for the path, so a folder counts as well as a file; the tests use it to
// prove that nothing was created or left behind.
bool exists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

// The desktop size that SetUp gives the headless backend; every case that falls back to the
// desktop expects exactly these numbers.
constexpr int kDesktopX = 1280;
constexpr int kDesktopY = 720;

// Each test works in a folder of its own: the test runner may run several
// tests of this file at once in the same working directory.
class SettingsLogTest : public ::testing::Test {
 protected:
  // SetUp makes a folder named after the test and changes into it. It then clears any settings
  // file, temporary file and log left there by an earlier run, because mkdir leaves an existing
  // folder as it is. The desktop size is set after headlessReset, so the fallbacks see 1280 x 720.
  void SetUp() override {
    std::string dir = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir(dir.c_str(), 0755);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    headlessReset();
    headlessSetScreenSize(kDesktopX, kDesktopY);
    mkdir("ini", 0755);
    std::remove(kSettingsFile);
    std::remove("ini/main.ini.tmp");
    std::remove(kLogFileName);
    // The global log starts off; only the tests that set the flag write through it.
    gEngineLog.flag = 0;
  }
  // Closes the global log if a test left it open. It then returns to the parent folder so the next
  // test's SetUp creates its folder beside this one, not inside it.
  void TearDown() override {
    if (gEngineLog.out.is_open()) gEngineLog.out.close();
    gEngineLog.flag = 0;
    ASSERT_EQ(chdir(".."), 0);
  }
};

// These are the exact bytes both writers produce with the sound off; the sound-on contents differ
// only in the last value of record 13. Record 0 holds 0,0, which ktGetRes turns into the desktop
// size.
const char* const kSoundOffFile =
    "0,Resolution (x and y), ,0,0,0,0,0,0,0,0,0,0\n"
    "5,Window flag (0 or 1), ,1,0,0,0,0,0,0,0,0,0\n"
    "6,Write log   (0 or 1), ,0,0,0,0,0,0,0,0,0,0\n"
    "13,Sound flag (0 or 1), ,0,0,0,0,0,0,0,0,0,0\n"
    "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n"
    "\n";

}  // namespace

// windowed is -1 for any nonzero window flag (1, 2 or -1) and 0 otherwise. A width or height of 0,
// or a negative one, gives the desktop size for both. In the last case record 0 sits behind an
// overlong line and is not found, so the desktop size is used, while record 5 before that line
// still gives -1.
TEST_F(SettingsLogTest, GetResReadsResolutionAndWindowFlag) {
  struct Case {
    const char* what;
    const char* file;  // null: no file
    int32_t x, y, windowed;
  } cases[] = {
      {"both sizes", "0,R, ,1024,768\n5,W, ,0\n", 1024, 768, 0},
      {"one size 0 takes both from the desktop", "0,R, ,1024,0\n5,W, ,1\n", kDesktopX, kDesktopY, -1},
      {"negative width", "0,R, ,-1,600\n", kDesktopX, kDesktopY, 0},
      {"window flag 2 is windowed", "0,R, ,800,600\n5,W, ,2\n", 800, 600, -1},
      {"records in another order", "13,S, ,1\n5,W, ,-1\n0,R, ,640,480\n", 640, 480, -1},
      {"missing file", nullptr, kDesktopX, kDesktopY, 0},
      {"record 0 behind an overlong line",
       "5,W, ,1\n9,"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"
       "0,R, ,800,600\n",
       kDesktopX, kDesktopY, -1},
  };
  // Each case removes the file first, so the null case really runs with no file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(kSettingsFile);
    if (c.file) writeFile(kSettingsFile, c.file);
    Settings s;
    ktGetRes(s);
    EXPECT_EQ(s.resolutionX, c.x);
    EXPECT_EQ(s.resolutionY, c.y);
    EXPECT_EQ(s.windowed, c.windowed);
  }
}

// The log and smoothing flags come back as written (7, -2), and readSmoothing also stores its
// value in the Settings. The sound flag is normalised: 1 or 5 gives -1. An empty file gives 0 for
// all three.
TEST_F(SettingsLogTest, FlagsFromRecordsSixFourAndThirteen) {
  struct Case {
    const char* file;
    int32_t log, smoothing, sound;
  } cases[] = {
      {"6,L, ,1\n4,S, ,1\n13,S, ,1\n", 1, 1, -1},
      {"6,L, ,0\n13,S, ,0\n", 0, 0, 0},
      {"6,L, ,7\n4,S, ,-2\n13,S, ,5\n", 7, -2, -1},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile(kSettingsFile, c.file);
    Settings s;
    EXPECT_EQ(readLogFlag(), c.log);
    EXPECT_EQ(readSmoothing(s), c.smoothing);
    EXPECT_EQ(s.smoothing, c.smoothing);
    EXPECT_EQ(readSoundFlag(), c.sound);
  }
}

TEST_F(SettingsLogTest, WritersWriteTheFixedFile) {
  // Whatever the file held before (a record 4, the log on, a resolution) is
  // replaced by the fixed contents.
  writeFile(kSettingsFile, "0,R, ,640,480\n4,S, ,1\n6,L, ,1\n13,S, ,1\n");
  int32_t soundOn = -1;
  ASSERT_TRUE(writeSettingsSoundOff(soundOn));
  EXPECT_EQ(soundOn, 0);
  EXPECT_EQ(readFile(kSettingsFile), kSoundOffFile);

  ASSERT_TRUE(writeSettingsSoundOn(soundOn));
  EXPECT_EQ(soundOn, -1);
  std::string on = kSoundOffFile;
  // 26 is the length of the searched text, so only the trailing 0 of record 13 becomes 1.
  on.replace(on.find("13,Sound flag (0 or 1), ,0"), 26, "13,Sound flag (0 or 1), ,1");
  EXPECT_EQ(readFile(kSettingsFile), on);
  // The writers go through ini/main.ini.tmp; after a good write the temporary file is gone.
  EXPECT_FALSE(exists("ini/main.ini.tmp"));

  // Read back: desktop size, windowed, no log, no smoothing, sound on.
  Settings s;
  ktGetRes(s);
  EXPECT_EQ(s.resolutionX, kDesktopX);
  EXPECT_EQ(s.resolutionY, kDesktopY);
  EXPECT_EQ(s.windowed, -1);
  EXPECT_EQ(readLogFlag(), 0);
  EXPECT_EQ(readSmoothing(s), 0);
  EXPECT_EQ(readSoundFlag(), -1);
}

// Writes to /dev/full fail for lack of space. A symlink at the temporary path makes the writer's
// first write fail, and the real file must keep its old bytes. The access check skips this half
// where the device is missing.
TEST_F(SettingsLogTest, WriterThatCannotWriteKeepsTheOldFile) {
  const std::string old = "0,R, ,640,480\n13,S, ,1\n";
  writeFile(kSettingsFile, old);
  if (access("/dev/full", W_OK) == 0) {
    // The disk is full: the temporary file is the full device.
    ASSERT_EQ(symlink("/dev/full", "ini/main.ini.tmp"), 0);
    int32_t soundOn = -1;
    EXPECT_FALSE(writeSettingsSoundOff(soundOn));
    EXPECT_EQ(readFile(kSettingsFile), old);
    std::remove("ini/main.ini.tmp");
  }
  // No ini folder at all: nothing to write into, nothing created.
  std::remove(kSettingsFile);
  // rmdir works here because the settings file was just removed and the temporary symlink before
  // it.
  rmdir("ini");
  EXPECT_FALSE(writeSettingsFile(1));
  EXPECT_FALSE(exists(kSettingsFile));
}

// A default EngineLog has the log off. The second half shows that an existing log is neither
// truncated nor removed when the log is off.
TEST_F(SettingsLogTest, LogOffCreatesAndDeletesNothing) {
  EngineLog log;
  logOpen(log);
  logLine(log, "ktscrHini start");
  logClose(log);
  EXPECT_FALSE(exists(kLogFileName));

  writeFile(kLogFileName, "an old log\n");
  logOpen(log);
  logLine(log, "ktscrHini start");
  logClose(log);
  EXPECT_EQ(readFile(kLogFileName), "an old log\n");
}

// The old file is longer than the new log, so the exact match proves the log is truncated on open.
// logLine joins its arguments with no separator, as in "error status:" and 0 giving "error
// status:0".
TEST_F(SettingsLogTest, LogOnWritesBannerLinesAndClosing) {
  writeFile(kLogFileName, "an old log that is much longer than the new one will be\n");
  EngineLog log;
  log.flag = 1;
  logOpen(log);
  logLine(log, "ktscrHini start");
  logLine(log, "ktDDrawINI fin. error status:", 0);
  logLine(log, "SetDisplayMode pass ok:", 1024, ",", 768, ",", 32);
  logLine(log, "ktReadPic fin read ", std::string("data/pal_c.000"));
  logLine(log, "ktInitDirectSound finished. error status: ", -3);
  logClose(log);
  // Lines after closing are dropped.
  logLine(log, "ktEngExit");
  logLine(log, "ktreleaseDDDS start");
  EXPECT_EQ(readFile(kLogFileName),
            "this is ru_vezodo_1 log. program started!\n"
            "ktscrHini start\n"
            "ktDDrawINI fin. error status:0\n"
            "SetDisplayMode pass ok:1024,768,32\n"
            "ktReadPic fin read data/pal_c.000\n"
            "ktInitDirectSound finished. error status: -3\n"
            "window closed. so, logover!\n"
            "\n");
}

// ktGetRes writes through the global gEngineLog; here 1024,0 becomes the 1280 x 720 desktop and
// flag 1 becomes -1.
TEST_F(SettingsLogTest, GetResLogsItsStatusLine) {
  writeFile(kSettingsFile, "0,R, ,1024,0\n5,W, ,1\n");
  gEngineLog.flag = 1;
  logOpen(gEngineLog);
  Settings s;
  ktGetRes(s);
  logClose(gEngineLog);
  EXPECT_EQ(readFile(kLogFileName),
            "this is ru_vezodo_1 log. program started!\n"
            "ktGetRes status:1280,720 windowed status:-1\n"
            "window closed. so, logover!\n"
            "\n");
}

// With a folder at the log's path the open fails. logLine and logClose must then do nothing, and
// the folder must stay a folder.
TEST_F(SettingsLogTest, LogThatCannotOpenDropsEverything) {
  // A folder where the log should go (not empty, so it cannot be deleted).
  mkdir(kLogFileName, 0755);
  writeFile(std::string(kLogFileName) + "/keep", "");
  EngineLog log;
  log.flag = 1;
  logOpen(log);
  logLine(log, "ktscrHini start", 5, "x");
  logClose(log);
  struct stat st;
  ASSERT_EQ(stat(kLogFileName, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  std::remove((std::string(kLogFileName) + "/keep").c_str());
  rmdir(kLogFileName);
}
