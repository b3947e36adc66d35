// The generator's own writers run into the test's scratch folder, and every
// file is read back through the program's readers: the keyed-file reader,
// ktReadPic. The writers' sources are compiled into this test directly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../tools/datagen/datagen.h"
#include "../tools/datagen/gen_map.h"
#include "../tools/datagen/gen_own.h"
#include "datafiles/keyed_file.h"
#include "pictures/picture_file.h"

namespace {

const std::string kAssets = std::string(RU_SOURCE_DIR) + "/assets";

struct Pic {
  int result = 0;
  uint32_t* px = nullptr;
  int32_t w = 0, h = 0;
  explicit Pic(const std::string& path) { result = ktReadPic(path.c_str(), &px, &w, &h); }
  ~Pic() { std::free(px); }
  Pic(const Pic&) = delete;
  Pic& operator=(const Pic&) = delete;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  int sum(int x, int y) const {
    uint32_t c = at(x, y);
    return static_cast<int>(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255));
  }
};

void makeDirs(const std::string& root) {
  for (const char* sub : {"", "/ini", "/data", "/data/sys", "/data/numi"}) mkdir((root + sub).c_str(), 0755);
}

// Runs the writers once into the scratch folder (the working directory), so
// the program's readers find the files by their usual relative paths.
class DatagenFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    makeDirs(".");
    ok_ = WriteSettings(".") && WriteTexts(".", kAssets) && WriteFonts(".") && WriteScreens(".") &&
          WriteTiles(".") && WriteBackgrounds(".") && WriteWorldPictures(".") && WriteMap(".", kAssets, true);
  }
  void SetUp() override { ASSERT_TRUE(ok_) << "a writer failed; see stderr"; }
  static bool ok_;
};
bool DatagenFiles::ok_ = false;

TEST_F(DatagenFiles, SettingsReadBackWindowedDesktopNoLogSoundOn) {
  struct Case {
    int record, v1, v2;
  } cases[] = {{0, 0, 0}, {5, 1, 0}, {6, 0, 0}, {13, 1, 0}};
  for (const Case& c : cases) {
    Lookup(gKeyedFile, c.record, "ini/main.ini");
    EXPECT_EQ(gKeyedFile.number, c.record);
    EXPECT_EQ(gKeyedFile.values[0], c.v1) << "record " << c.record;
    EXPECT_EQ(gKeyedFile.values[1], c.v2) << "record " << c.record;
  }
  Lookup(gKeyedFile, 6, "ini/main.ini");
  EXPECT_EQ(gKeyedFile.text1, "Write log   (0 or 1)");
}

TEST(DatagenTextBox, MatchesTheBoxRules) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
    bool stopped;
  } cases[] = {
      // 10 characters would make 100, and the box wants less than its width
      {"abcd efgh ijkl", 100, {"abcd ", "efgh ijkl"}, false},
      {"ab\rcd", 1000, {"ab\r", "cd"}, false},  // a carriage return ends the line
      {"\r\rab", 1000, {"\r", "\r", "ab"}, false},
      {"abcdefghijklmnop", 100, {}, true},       // a word too wide draws nothing
      {"ab abcdefghijklmnop", 100, {"ab "}, true},  // ... and nothing after it
  };
  for (const Case& c : cases) {
    bool stopped = false;
    EXPECT_EQ(BoxLines(c.text, c.width, 10, stopped), c.lines) << c.text;
    EXPECT_EQ(stopped, c.stopped) << c.text;
  }
}

const TextPlace& placeNamed(const std::string& what) {
  for (const TextPlace& p : TextPlaces())
    if (what == p.what) return p;
  ADD_FAILURE() << "no place " << what;
  return TextPlaces().front();
}

std::string linesOf(int count, int length) {
  std::string t;
  for (int i = 0; i < count; ++i) t += (i ? "|" : "") + std::string(length, 'A');
  for (char& ch : t)
    if (ch == '|') ch = '\r';
  return t;
}

// Each place takes the longest text that shows whole there and refuses one
// that runs into the frame around it, past its lines or out of its box.
TEST(DatagenTextPlaces, RefuseWhatRunsOverThePlace) {
  struct Case {
    const char* place;
    std::string text;
    bool fits;
  } cases[] = {
      {"dialog body", std::string(52, 'A'), true},
      {"dialog body", std::string(53, 'A'), false},  // inside the box, over the window's right bar
      {"dialog body", "THE FIRST LINE\rTHE SECOND", false},  // the second runs into the separator
      {"dialog body", linesOf(1, 30) + " " + std::string(30, 'B'), false},
      {"dialog entry", std::string(52, 'A'), true},
      {"dialog entry", std::string(53, 'A'), false},  // hovered, it moves onto the bar
      {"dialog window", linesOf(6, 41), true},
      {"dialog window", std::string(42, 'A'), true},
      {"dialog window", linesOf(7, 10), false},       // six lines are typed, no more
      {"dialog window", std::string(43, 'A'), false},  // the box stops at a word too wide
      {"dialog window", "\r\rTHE NAME\rTHE WORDS", true},
      {"dialog window", "ABC", false},                 // too short: the dialog is not shown
      {"message strip", linesOf(6, 41), true},
      {"message strip", linesOf(2, 42), false},        // over the strip's right bar
      {"picture caption", linesOf(10, 41), true},
      {"picture caption", linesOf(11, 10), false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(TextFitsPlace(c.text, placeNamed(c.place), why), c.fits) << c.place << ": " << c.text << ": " << why;
    EXPECT_EQ(why.empty(), c.fits) << c.place << ": " << c.text;
  }
}

// The generator refuses a language file with a text that does not fit, and
// writes it once the text does.
TEST(DatagenTextPlaces, GeneratorRefusesATextThatRunsOver) {
  const std::string dir = "placed";
  makeDirs(dir);
  mkdir((dir + "/texts").c_str(), 0755);
  std::string ru, en;
  ASSERT_TRUE(gen::readFile(kAssets + "/texts/ru.txt", ru));
  ASSERT_TRUE(gen::readFile(kAssets + "/texts/en.txt", en));
  ASSERT_TRUE(gen::writeFile(dir + "/texts/ru.txt", ru));
  const size_t at = en.find("\n207 ");
  ASSERT_NE(at, std::string::npos);
  const size_t end = en.find('\n', at + 1);
  std::string broken = en;
  broken.replace(at + 1, end - at - 1, "207 A DIALOG BODY THAT GOES ON FOR MORE THAN THE ONE LINE ABOVE THE BAR");
  ASSERT_TRUE(gen::writeFile(dir + "/texts/en.txt", broken));
  EXPECT_FALSE(WriteTexts(dir, dir));
  ASSERT_TRUE(gen::writeFile(dir + "/texts/en.txt", en));
  EXPECT_TRUE(WriteTexts(dir, dir));
}

TEST_F(DatagenFiles, EveryTextIsThereFitsItsMapAndItsPlace) {
  struct Lang {
    const char* file;
    int map;
  } langs[] = {{"data/text1.txt", 1}, {"data/text2.txt", 3}};
  for (const Lang& l : langs) {
    for (const TextPlace& place : TextPlaces())
      for (int n : place.records) {
        Lookup(gKeyedFile, n, l.file);
        ASSERT_EQ(gKeyedFile.number, n) << l.file << " lacks record " << n;
        const std::string t = gKeyedFile.text1;
        std::string why;
        EXPECT_TRUE(TextFitsMap(t, l.map, why)) << l.file << " " << n << ": " << why;
        EXPECT_TRUE(TextFitsPlace(t, place, why)) << l.file << " " << n << ": " << why;
      }
    // the title line (second text of record 0) and the panel labels
    Lookup(gKeyedFile, 0, l.file);
    bool stopped = false;
    EXPECT_EQ(BoxLines(gKeyedFile.text2, 680, 9, stopped).size(), 1u) << l.file;
    for (int n : {20, 21}) {
      Lookup(gKeyedFile, n, l.file);
      EXPECT_LE(gKeyedFile.text1.size(), 12u) << l.file << " label " << n;
    }
  }
  // The loading text is centred at 9 pixels a character from x 370.
  Lookup(gKeyedFile, 2, "data/text1.txt");
  EXPECT_GE(370 - static_cast<int>(gKeyedFile.text1.size()) * 9 / 2, 0);
}

TEST_F(DatagenFiles, LanguagesHoldTheSameRecords) {
  std::string ru, en;
  ASSERT_TRUE(gen::readFile(kAssets + "/texts/ru.txt", ru));
  ASSERT_TRUE(gen::readFile(kAssets + "/texts/en.txt", en));
  std::vector<TextEntry> a, b;
  ASSERT_TRUE(ParseTextSource(ru, "ru", a));
  ASSERT_TRUE(ParseTextSource(en, "en", b));
  std::set<int> na, nb;
  for (auto& e : a) na.insert(e.number);
  for (auto& e : b) nb.insert(e.number);
  EXPECT_EQ(na, nb);
}

TEST(DatagenTexts, RefuseWhatTheMapCannotDraw) {
  struct Case {
    const char* text;
    int map;
    bool fits;
  } cases[] = {
      {"HELLO WORLD.", 3, true},     {"HELLO, WORLD", 3, false},  // the comma separates records
      {"ONE\rTWO", 3, true},         {"A+B", 3, false},           // "+" only in map 1
      {"A>B", 3, true},              {"A>B", 1, false},           {"100$", 2, true},
      {"100$", 3, false},            {"abc", 1, false},           // Latin falls to map 1's default
      {"\x80\xa0\xe0\xf1 12:30", 1, true},                        // А а р ё
      {"\xf2", 1, false},                                           // beyond the letters
      {"!", 2, false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(TextFitsMap(c.text, c.map, why), c.fits) << '"' << c.text << "\" map " << c.map;
  }
}

TEST(DatagenTexts, Cp866Conversion) {
  std::string out;
  ASSERT_TRUE(Utf8ToCp866("АЯаярЁё A1", out));
  EXPECT_EQ(out, std::string("\x80\x9f\xa0\xef\xe0\xf0\xf1 A1"));
  EXPECT_FALSE(Utf8ToCp866("caf\xc3\xa9", out));  // é has no place in the code page
  EXPECT_FALSE(Utf8ToCp866("\xd0", out));         // cut-off sequence
}

TEST(DatagenTexts, SourceParsing) {
  std::vector<TextEntry> e;
  ASSERT_TRUE(ParseTextSource("# note\n7 ONE|TWO ~ SECOND\n\n8 X\n", "t", e));
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].number, 7);
  EXPECT_EQ(e[0].text1, "ONE\rTWO");
  EXPECT_EQ(e[0].text2, "SECOND");
  EXPECT_EQ(e[1].text2, " ");
  std::vector<TextEntry> dup;
  EXPECT_FALSE(ParseTextSource("7 A\n7 B\n", "t", dup));
  std::vector<TextEntry> bad;
  EXPECT_FALSE(ParseTextSource("seven A\n", "t", bad));
}

TEST_F(DatagenFiles, FontsCoverEveryGlyphTheirMapReaches) {
  struct Font {
    const char* file;
    int map, frames, blank;
  } fonts[] = {{"data/txtrs_c.900", 1, 57, 16}, {"data/txtrs_c.905", 2, 39, 38}, {"data/txtrs_c.906", 3, 46, 42}};
  for (const Font& f : fonts) {
    Pic p(f.file);
    ASSERT_EQ(p.result, 4) << f.file;
    EXPECT_EQ(p.h, 11);
    EXPECT_EQ(p.w, 11 * f.frames);
    auto lit = [&](int g) {
      int n = 0;
      for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) n += p.sum(g * 11 + x, y) > 600;
      return n;
    };
    EXPECT_EQ(lit(f.blank), 0) << f.file << ": the space must draw nothing";
    for (int c = 33; c < 256; ++c) {
      int g = GlyphOf(f.map, static_cast<unsigned char>(c));
      if (g >= 0) {
        EXPECT_GT(lit(g), 2) << f.file << " byte " << c;
      }
    }
  }
  // The palette maps index 255 to 252 in every channel.
  Pic p("data/txtrs_c.906");
  ASSERT_EQ(p.result, 4);
  uint32_t brightest = 0;
  for (int i = 0; i < p.w * p.h; ++i) brightest = std::max(brightest, p.px[i] & 0xFFFFFF);
  EXPECT_EQ(brightest, 0xFCFCFCu);
}

TEST_F(DatagenFiles, PicturesHaveTheirSizes) {
  struct Case {
    const char* file;
    int w, h;
  } cases[] = {{"data/load2.kt1", 800, 600},  {"data/gampic5.kt1", 800, 600}, {"data/back.kt1", 1600, 2400},
               {"data/sky800.kt1", 800, 600}, {"data/cutmask.kt1", 50, 50},   {"data/curs3.kt1", 24, 24},
               {"data/wnds1.kt1", 220, 66},   {"data/wndw.kt1", 200, 92},     {"data/bonwnd.kt1", 130, 56},
               {"data/mentat1.kt1", 200, 190}, {"data/ma1.kt1", 200, 40},     {"data/ma4.kt1", 200, 40},
               {"data/mentatf.kt1", 130, 160}, {"data/mentatf1.kt1", 130, 160}, {"data/mentatf2.kt1", 130, 160},
               {"data/cloudb.kt1", 320, 130}, {"data/cloudm.kt1", 220, 90},   {"data/clouds.kt1", 140, 60},
               {"data/enback.kt1", 90, 70},   {"data/enbord.kt1", 64, 64},    {"data/enhaz.kt1", 60, 60},
               {"data/encom.kt1", 60, 60}};
  for (const Case& c : cases) {
    Pic p(c.file);
    ASSERT_EQ(p.result, 4) << c.file;
    EXPECT_EQ(p.w, c.w) << c.file;
    EXPECT_EQ(p.h, c.h) << c.file;
  }
  // The cut mask keeps the middle and drops the corner triangles the debris takes.
  Pic m("data/cutmask.kt1");
  ASSERT_EQ(m.result, 4);
  EXPECT_EQ(m.sum(0, 0), 0);
  EXPECT_EQ(m.sum(49, 49), 0);
  EXPECT_GT(m.sum(20, 20), 0);
}

TEST_F(DatagenFiles, TileListNamesReadableTilesWithEveryKind) {
  Lookup(gKeyedFile, 0, "data/files2d.txt");
  const int n = gKeyedFile.values[0];
  ASSERT_EQ(n, 99);
  std::set<int> kinds;
  for (int i = 1; i <= n; ++i) {
    Lookup(gKeyedFile, 19 + i, "data/files2d.txt");
    ASSERT_EQ(gKeyedFile.number, 19 + i);
    kinds.insert(gKeyedFile.values[4]);
    // Every tile names a picture the data set holds, the blanks 55 ... 98 too.
    Pic p(gKeyedFile.text1);
    ASSERT_EQ(p.result, 4) << "tile " << i << " " << gKeyedFile.text1;
    EXPECT_EQ(p.w, 50);
    EXPECT_EQ(p.h, 50);
    if (i >= 55 && i <= 98) {
      EXPECT_EQ(gKeyedFile.values[0], 0) << "blank or marker tile " << i << " must not block";
    }
  }
  EXPECT_TRUE(kinds.count(1) && kinds.count(2) && kinds.count(3) && kinds.count(4));
  // The border pictures and the decision tiles are solid ground.
  for (int t : {3, 11, 12, 10, 46}) EXPECT_TRUE(TileIsSolid(t)) << t;
  // Tiles with lights have enough bright pixels for at least one.
  for (int t : {14, 21, 45}) {
    Lookup(gKeyedFile, 19 + t, "data/files2d.txt");
    ASSERT_NE(gKeyedFile.values[5], 0) << t;
    Pic p(gKeyedFile.text1);
    ASSERT_EQ(p.result, 4);
    int bright = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x) {
        uint32_t c = p.at(x, y);
        bright += ((c >> 16) & 255) > 135 && ((c >> 8) & 255) > 135 && (c & 255) > 135;
      }
    EXPECT_GT(bright, 110) << "tile " << t;
  }
}

TEST_F(DatagenFiles, MapReadsBackAsBuilt) {
  GenMap built;
  std::string err;
  ASSERT_TRUE(BuildMap(kAssets, built, err)) << err;
  Open(gKeyedFile, "data/level.txt");
  int found = 0;
  bool same = true;
  for (int r = 1; r <= 8000; ++r) {
    Find(gKeyedFile, r);
    if (gKeyedFile.number != r) break;
    ++found;
    int row = (r - 1) / 20, g = (r - 1) % 20;
    for (int k = 0; k < 10; ++k) {
      int i = 10 * g + k + 200 * row;
      int v = gKeyedFile.values[k];
      same = same && (v % 256) == built.tile[i] && (v / 256) % 256 == built.attr[i];
    }
  }
  Close(gKeyedFile);
  EXPECT_EQ(found, 8000);
  EXPECT_TRUE(same);
  Lookup(gKeyedFile, 8001, "data/level.txt");
  EXPECT_EQ(gKeyedFile.number, kKeyedEndRecord);
}

// Each case breaks one thing the game relies on; the check must notice.
TEST(DatagenMapChecks, CatchBrokenLayouts) {
  GenMap good;
  std::string err;
  ASSERT_TRUE(BuildMap(kAssets, good, err)) << err;
  ASSERT_TRUE(CheckMap(good, err)) << err;
  auto findTile = [](const GenMap& m, int t) {
    for (int i = 0; i < kMapCells; ++i)
      if (m.tile[i] == t) return i;
    return -1;
  };
  struct Case {
    const char* name;
    std::function<void(GenMap&)> breakIt;
  } cases[] = {
      {"start blocked", [](GenMap& m) { m.tile[18 + 200 * 386] = 1; }},
      {"final countdown placed", [](GenMap& m) { m.tile[18 + 200 * 385] = 72; }},
      {"a marker type missing",
       [&](GenMap& m) {
         for (auto& t : m.tile)
           if (t == 81) t = 0;
       }},
      {"decision tile of level 1 removed",
       [&](GenMap& m) {
         int i = findTile(m, 46);
         m.tile[i] = 0;
       }},
      {"arrival mark under rock",
       [&](GenMap& m) {
         int i = findTile(m, 23);
         m.tile[i - 200] = 1;
       }},
      {"an arrival mark between two levels",
       [&](GenMap& m) {
         int i = findTile(m, 22);  // an exit: put a mark just above it
         m.tile[i - 200] = 23;
       }},
  };
  for (const Case& c : cases) {
    GenMap m = good;
    c.breakIt(m);
    EXPECT_FALSE(CheckMap(m, err)) << c.name;
  }
}

TEST(DatagenKeyed, RecordsTheReaderCannotReturnAreRefused) {
  const std::string dir = "keyed";
  makeDirs(dir);
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  } cases[] = {
      {"ordinary", "A TEXT", true},
      {"longest line the reader takes", std::string(440, 'A'), true},
      {"line past the reader's buffer", std::string(480, 'A'), false},  // ends the reader's scan
      {"comma", "A,B", false},
      {"line feed", "A\nB", false},
  };
  for (const Case& c : cases) {
    std::vector<gen::Record> recs(2);
    recs[0].number = 1;
    recs[0].text1 = c.text;
    recs[1].number = 2;
    recs[1].values[9] = -7;
    EXPECT_EQ(gen::writeKeyed(dir + "/data/t.txt", recs), c.ok) << c.name;
  }
}

// Layout sources a person edits: each broken one is refused with a reason.
TEST(DatagenMapChecks, RefuseBrokenLayoutSources) {
  const std::string legend = "zone z 1 2 4\nS 21 save\n";
  struct Case {
    const char* name;
    std::string level;
    bool ok;
  } cases[] = {
      {"fine", "level 0\nzone z\nat 5 5\nmap:\n#%=\n S\n", true},
      {"character not in the legend", "level 0\nzone z\nat 5 5\nmap:\n#Q#\n", false},
      {"unknown zone", "level 0\nzone nowhere\nat 5 5\nmap:\n#\n", false},
      {"past the right border", "level 0\nzone z\nat 197 5\nmap:\n####\n", false},
      {"on the top border", "level 0\nzone z\nat 5 0\nmap:\n#\n", false},
      {"no position", "level 0\nzone z\nmap:\n#\n", false},
      {"unknown header line", "level 0\nzone z\nwidth 3\nat 5 5\nmap:\n#\n", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string dir = "layouts" + std::to_string(n++);
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/levels").c_str(), 0755);
    ASSERT_TRUE(gen::writeFile(dir + "/levels/legend.txt", legend));
    ASSERT_TRUE(gen::writeFile(dir + "/levels/a.txt", c.level));
    GenMap m;
    std::string err;
    EXPECT_EQ(BuildMap(dir, m, err), c.ok) << c.name << ": " << err;
    if (c.ok) {
      EXPECT_EQ(m.tile[5 + 200 * 5], 1);
      EXPECT_EQ(m.tile[7 + 200 * 5], 4);
      EXPECT_EQ(m.tile[6 + 200 * 6], 21);
      EXPECT_EQ(m.tile[0], 220);  // the border around it
    }
  }
}

TEST(DatagenMapFile, EditorSavedMapIsKeptUnlessForced) {
  const std::string dir = "mapkeep";
  makeDirs(dir);
  const std::string path = dir + "/data/level.txt";
  ASSERT_TRUE(WriteMap(dir, kAssets, false));
  std::string first;
  ASSERT_TRUE(gen::readFile(path, first));
  // Unchanged: written again, same bytes.
  ASSERT_TRUE(WriteMap(dir, kAssets, false));
  std::string again;
  ASSERT_TRUE(gen::readFile(path, again));
  EXPECT_EQ(first, again);
  // A map an older generator wrote (its stamp matches): replaced by the new one.
  const std::string older = "0,game level, ,0,0,0,0,0,0,0,0,0,0\n1, , ,7,0,0,0,0,0,0,0,0,0\n";
  ASSERT_TRUE(gen::writeFile(path, older));
  ASSERT_TRUE(gen::writeFile(dir + "/data/level.stamp", MapStamp(older) + "\n"));
  ASSERT_TRUE(WriteMap(dir, kAssets, false));
  ASSERT_TRUE(gen::readFile(path, again));
  EXPECT_EQ(again, first);
  // The editor saves its own map: kept.
  const std::string edited = "0,game level, ,0,0,0,0,0,0,0,0,0,0\n1, , ,5,0,0,0,0,0,0,0,0,0\n";
  ASSERT_TRUE(gen::writeFile(path, edited));
  ASSERT_TRUE(WriteMap(dir, kAssets, false));
  ASSERT_TRUE(gen::readFile(path, again));
  EXPECT_EQ(again, edited);
  // Forced: replaced.
  ASSERT_TRUE(WriteMap(dir, kAssets, true));
  ASSERT_TRUE(gen::readFile(path, again));
  EXPECT_EQ(again, first);
  // Missing: written.
  std::remove(path.c_str());
  ASSERT_TRUE(WriteMap(dir, kAssets, false));
  ASSERT_TRUE(gen::readFile(path, again));
  EXPECT_EQ(again, first);
}

TEST(DatagenDeterminism, SameSourcesSameBytes) {
  const std::string a = "det_a", b = "det_b";
  makeDirs(a);
  makeDirs(b);
  for (const std::string& d : {a, b}) ASSERT_TRUE(WriteFonts(d) && WriteTiles(d) && WriteTexts(d, kAssets));
  for (const char* f : {"data/txtrs_c.900", "data/files2d.txt", "data/tl_lamp.kt1", "data/text1.txt"}) {
    std::string x, y;
    ASSERT_TRUE(gen::readFile(a + "/" + f, x)) << f;
    ASSERT_TRUE(gen::readFile(b + "/" + f, y)) << f;
    EXPECT_EQ(x, y) << f;
  }
}

}  // namespace
