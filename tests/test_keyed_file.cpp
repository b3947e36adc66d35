// The keyed text reader and writer. Every text data file of the program goes
// through them, so the limits matter: the line buffer, the last field keeping
// its line end, atoi reading, and files that are missing, cut off or garbage.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/atomic_file.h"
#include "datafiles/keyed_file.h"
#include "support/files.h"

namespace {

struct Expected {
  int32_t number;
  std::string text1;
  std::string text2;
  std::vector<int32_t> values;  // the rest are 0
};

void expectRecord(const KeyedFile& kf, const Expected& e) {
  EXPECT_EQ(kf.number, e.number);
  EXPECT_EQ(kf.text1, e.text1);
  EXPECT_EQ(kf.text2, e.text2);
  for (int i = 0; i < kKeyedValueCount; ++i) {
    int32_t want = i < static_cast<int>(e.values.size()) ? e.values[i] : 0;
    EXPECT_EQ(kf.values[i], want) << "value " << i + 1;
  }
}

const Expected kNothing{kKeyedEndRecord, " ", " ", {}};

// Each test works in a folder of its own: the test runner may run several
// tests of this file at once in the same working directory.
class KeyedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir(dir.c_str(), 0755);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const char* name : {"k.txt", "out.txt", "out.txt.tmp"}) std::remove(name);
  }
  void TearDown() override { ASSERT_EQ(chdir(".."), 0); }
  KeyedFile kf;
};

}  // namespace

TEST_F(KeyedFileTest, OneLineSplitsIntoItsFields) {
  struct Case {
    const char* line;
    Expected record;
  } cases[] = {
      // A text that is the last field keeps its line end.
      {"5,abc\n", {5, "abc\n", "", {}}},
      {"7,a,b,1,2\n", {7, "a", "b", {1, 2}}},
      {"1,t,u,1,2,3,4,5,6,7,8,9,10\n", {1, "t", "u", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
      // Fields beyond the thirteenth are ignored.
      {"1,t,u,1,2,3,4,5,6,7,8,9,10,11,12\n", {1, "t", "u", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
      // Blanks in texts are kept; numbers read like atoi.
      {"3, x , y ,-4, +5,  12abc,,x,\t7\n", {3, " x ", " y ", {-4, 5, 12, 0, 0, 7}}},
      {" 42 ,,,9\n", {42, "", "", {9}}},
      // Windows line ends: numbers read, a last text keeps "\r\n".
      {"9,t1,last\r\n", {9, "t1", "last\r\n", {}}},
      {"9,a,b,1,2,3,4,5,6,7,8,9,10\r\n", {9, "a", "b", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
      // Values beyond 32 bits saturate.
      {"2,a,b,99999999999,-99999999999,2147483647,-2147483648\n",
       {2, "a", "b", {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}}},
      // An empty line is a record numbered 0 with empty texts.
      {"\n", {0, "", "", {}}},
      {"x,y\n", {0, "y\n", "", {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    writeFile("k.txt", c.line);
    Lookup(kf, c.record.number, "k.txt");
    expectRecord(kf, c.record);
  }
}

TEST_F(KeyedFileTest, LookupScansFromTheStartEveryTime) {
  writeFile("k.txt",
            "1,one,a,11\n"
            "2,two,b,22\n"
            "2,second two,c,23\n"
            "4,four,d,44\n" +
                std::string("13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n") +
                "5,after the end,e,55\n\n");
  Lookup(kf, 4, "k.txt");
  expectRecord(kf, {4, "four", "d", {44}});
  Lookup(kf, 1, "k.txt");
  expectRecord(kf, {1, "one", "a", {11}});
  Lookup(kf, 2, std::string("k.txt"));  // the first of two equal numbers
  expectRecord(kf, {2, "two", "b", {22}});
  // A miss never leaves the previous record behind: the scan stops on the
  // end record, whose fields are what the reader then holds.
  const Expected endRecord{kKeyedEndRecord, "not found", "not found", {}};
  Lookup(kf, 3, "k.txt");
  expectRecord(kf, endRecord);
  // Records after the end record cannot be found.
  Lookup(kf, 5, "k.txt");
  expectRecord(kf, endRecord);
}

TEST_F(KeyedFileTest, BadFilesGiveBlanksAndZeros) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  struct Case {
    const char* what;
    std::string bytes;
    int32_t wanted;
  } cases[] = {
      {"empty", "", 0},
      {"last line without a line feed", "1,a\n2,b,c,3", 2},
      {"endless line", std::string(1 << 20, '7'), 7},
      {"binary", binary, 1},
      {"nul bytes", std::string("1,a\0b,c\n", 8) + "8,x\0", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("k.txt", c.bytes);
    Lookup(kf, c.wanted, "k.txt");
    EXPECT_EQ(kf.values[0], 0);
    if (kf.number != c.wanted) expectRecord(kf, kNothing);
  }
  // A missing file, through both name forms.
  Lookup(kf, 0, "no such file.txt");
  expectRecord(kf, kNothing);
  Lookup(kf, 0, std::string("no/such/dir/k.txt"));
  expectRecord(kf, kNothing);
}

TEST_F(KeyedFileTest, LineLimitEndsTheScan) {
  // 488 characters before the line feed still fit; 489 do not, and nothing
  // after such a line can be found.
  struct Case {
    int length;
    bool found;
  } cases[] = {{487, true}, {488, true}, {489, false}, {600, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string longLine = "1,";
    longLine += std::string(c.length - 2, 'x');
    ASSERT_EQ(static_cast<int>(longLine.size()), c.length);
    writeFile("k.txt", longLine + "\n2,after,z,5\n");
    Lookup(kf, 2, "k.txt");
    if (c.found) {
      expectRecord(kf, {2, "after", "z", {5}});
      Lookup(kf, 1, "k.txt");
      EXPECT_EQ(kf.text1, std::string(c.length - 2, 'x') + "\n");
    } else {
      expectRecord(kf, kNothing);
      // Find does not pick the scan up again in the middle of the long line.
      Open(kf, "k.txt");
      Find(kf, 2);
      expectRecord(kf, kNothing);
      Find(kf, 2);
      expectRecord(kf, kNothing);
      Close(kf);
    }
  }
}

TEST_F(KeyedFileTest, OpenFindReadsForwardInOnePass) {
  writeFile("k.txt", "1,a,,1\n3,c,,3\n5,e,,5\n7,g,,7\n");
  Open(kf, "k.txt");
  Find(kf, 3);
  expectRecord(kf, {3, "c", "", {3}});
  Find(kf, 7);
  expectRecord(kf, {7, "g", "", {7}});
  Close(kf);

  // Find does not rewind: a record behind the position is a miss, and after a
  // miss the position is at the end, so nothing more is found.
  Open(kf, std::string("k.txt"));
  Find(kf, 5);
  EXPECT_EQ(kf.number, 5);
  Find(kf, 1);
  expectRecord(kf, kNothing);
  Find(kf, 7);
  expectRecord(kf, kNothing);
  Close(kf);

  // A failed open: every Find yields nothing.
  Open(kf, "missing.txt");
  Find(kf, 1);
  expectRecord(kf, kNothing);
  Close(kf);

  // Reopening starts from the beginning again, even without a Close.
  Open(kf, "k.txt");
  Find(kf, 7);
  Open(kf, "k.txt");
  Find(kf, 1);
  expectRecord(kf, {1, "a", "", {1}});
  Close(kf);
}

TEST_F(KeyedFileTest, FileExists) {
  writeFile("k.txt", "");
  EXPECT_EQ(FileExists(kf, "k.txt"), 1);
  EXPECT_EQ(FileExists(kf, std::string("k.txt")), 1);
  EXPECT_EQ(FileExists(kf, "missing.txt"), 0);
  EXPECT_EQ(FileExists(kf, std::string("missing.txt")), 0);
}

TEST_F(KeyedFileTest, WriterProducesTheRecordFormat) {
  KeyedWriter w;
  ASSERT_TRUE(beginKeyedFile(w, "out.txt"));
  writeRecord(w, 0, "Resolution (x and y)", " ", {800, 600});
  writeRecord(w, -5, "", "two", {-1, 0, 0, 0, 0, 0, 0, 0, 0, INT32_MIN});
  // Nothing reaches the target before the end.
  EXPECT_EQ(FileExists(kf, "out.txt"), 0);
  ASSERT_TRUE(finishKeyedFile(w));
  EXPECT_EQ(readFile("out.txt"),
            "0,Resolution (x and y), ,800,600,0,0,0,0,0,0,0,0\n"
            "-5,,two,-1,0,0,0,0,0,0,0,0,-2147483648\n"
            "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n"
            "\n");
  EXPECT_EQ(FileExists(kf, "out.txt.tmp"), 0);

  // What the writer writes, the reader reads back.
  Lookup(kf, -5, "out.txt");
  expectRecord(kf, {-5, "", "two", {-1, 0, 0, 0, 0, 0, 0, 0, 0, INT32_MIN}});
  Lookup(kf, 0, "out.txt");
  expectRecord(kf, {0, "Resolution (x and y)", " ", {800, 600}});
}

TEST_F(KeyedFileTest, FailedWriteLeavesTheOldFile) {
  const std::string old = "1,old,,1\n";
  // Abandoned midway.
  writeFile("out.txt", old);
  {
    KeyedWriter w;
    ASSERT_TRUE(beginKeyedFile(w, "out.txt"));
    writeRecord(w, 2, "new", "", {});
    abandonKeyedFile(w);
  }
  EXPECT_EQ(readFile("out.txt"), old);
  EXPECT_EQ(FileExists(kf, "out.txt.tmp"), 0);

  // The disk fills up mid-write: the temporary file is a full device.
  if (access("/dev/full", W_OK) == 0) {
    ASSERT_EQ(symlink("/dev/full", "out.txt.tmp"), 0);
    KeyedWriter w;
    ASSERT_TRUE(beginKeyedFile(w, "out.txt"));
    for (int i = 0; i < 2000; ++i) writeRecord(w, i, "filler text", "", {i});
    EXPECT_FALSE(finishKeyedFile(w));
    EXPECT_EQ(readFile("out.txt"), old);
    std::remove("out.txt.tmp");
  }

  // The target cannot be replaced (it is a folder).
  mkdir("dir.txt", 0755);
  EXPECT_FALSE(writeWholeFile("dir.txt", "1,a\n"));
  EXPECT_EQ(FileExists(kf, "dir.txt.tmp"), 0);
  rmdir("dir.txt");

  // The folder does not exist.
  KeyedWriter w;
  EXPECT_FALSE(beginKeyedFile(w, "no/such/dir/out.txt"));
  writeRecord(w, 1, "a", "b", {});
  EXPECT_FALSE(finishKeyedFile(w));
}

TEST_F(KeyedFileTest, WholeFileWriterReplacesTheTarget) {
  writeFile("out.txt", "a much longer old content that must not survive\n");
  ASSERT_TRUE(writeWholeFile("out.txt", "short\n"));
  EXPECT_EQ(readFile("out.txt"), "short\n");
}
