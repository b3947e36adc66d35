// The map "data/level.txt": 200 x 400 cells built from the level layouts in
// assets/levels (character art, one file per level, read through the legend
// of assets/levels/legend.txt), checked for what the game relies on, and
// written as 8000 records of ten cells each.
//
// A map that the editor saved is never overwritten unless asked: beside the
// map the generator keeps "data/level.stamp", the hash of the map it wrote
// last; the map is rewritten only when it is missing or still exactly that.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "datafiles/keyed_file.h"
#include "gen_common.h"
#include "gen_map.h"
#include "gen_own.h"

namespace {

std::string mapTrim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(pos, end - pos);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
    pos = end + 1;
  }
  return out;
}

struct Legend {
  std::map<char, int> tiles;
  std::map<std::string, std::vector<int>> zones;  // rock, second rock, ledge
};

bool parseLegend(const std::string& text, Legend& lg, std::string& err) {
  for (const std::string& raw : splitLines(text)) {
    std::string l = mapTrim(raw);
    if (l.empty() || l[0] == '#') continue;
    if (l.rfind("zone ", 0) == 0) {
      char name[64];
      int a, b, c;
      if (std::sscanf(l.c_str(), "zone %63s %d %d %d", name, &a, &b, &c) != 4) {
        err = "legend: bad zone line: " + l;
        return false;
      }
      lg.zones[name] = {a, b, c};
      continue;
    }
    if (l.size() < 3 || l[1] != ' ') {
      err = "legend: bad line: " + l;
      return false;
    }
    int t = std::atoi(l.c_str() + 2);
    if (t < 1 || t > 255) {
      err = "legend: tile out of range: " + l;
      return false;
    }
    lg.tiles[l[0]] = t;
  }
  return true;
}

}  // namespace

bool BuildMap(const std::string& assets, GenMap& m, std::string& err) {
  m.tile.assign(kMapCells, 0);
  m.attr.assign(kMapCells, 0);
  m.levels.clear();
  // The border, as a cleared map has it.
  for (int r = 0; r < kMapRows; ++r)
    for (int c = 0; c < kMapCols; ++c)
      if (r == 0 || r == kMapRows - 1 || c == 0 || c == kMapCols - 1) m.tile[c + kMapCols * r] = 220;

  std::string dir = gen::join(assets, "levels");
  std::string legendText;
  if (!gen::readFile(gen::join(dir, "legend.txt"), legendText)) {
    err = "cannot read " + gen::join(dir, "legend.txt");
    return false;
  }
  Legend lg;
  if (!parseLegend(legendText, lg, err)) return false;

  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.substr(n.size() - 4) == ".txt" && n != "legend.txt") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());  // a fixed order keeps the output the same
  if (names.empty()) {
    err = "no level layouts in " + dir;
    return false;
  }
  for (const std::string& n : names) {
    std::string text;
    if (!gen::readFile(gen::join(dir, n), text)) {
      err = "cannot read " + n;
      return false;
    }
    GenLevel lv;
    std::string zone;
    int atCol = -1, atRow = -1;
    std::vector<std::string> art;
    bool inMap = false;
    for (const std::string& raw : splitLines(text)) {
      if (inMap) {
        art.push_back(raw);
        continue;
      }
      std::string l = mapTrim(raw);
      if (l.empty() || l[0] == '#') continue;
      if (l == "map:") inMap = true;
      else if (l.rfind("level ", 0) == 0) lv.number = std::atoi(l.c_str() + 6);
      else if (l.rfind("zone ", 0) == 0) zone = mapTrim(l.substr(5));
      else if (l.rfind("at ", 0) == 0) {
        if (std::sscanf(l.c_str(), "at %d %d", &atCol, &atRow) != 2) atCol = -1;
      } else {
        err = n + ": unknown line: " + l;
        return false;
      }
    }
    while (!art.empty() && mapTrim(art.back()).empty()) art.pop_back();
    if (!lg.zones.count(zone)) {
      err = n + ": unknown zone '" + zone + "'";
      return false;
    }
    const std::vector<int>& z = lg.zones[zone];
    if (atCol < 1 || atRow < 1 || art.empty() || lv.number < 0) {
      err = n + ": needs level, zone, at and a map";
      return false;
    }
    lv.firstRow = atRow;
    lv.firstCol = atCol;
    lv.file = n;
    lv.lastRow = atRow + static_cast<int>(art.size()) - 1;
    for (size_t i = 0; i < art.size(); ++i)
      for (size_t j = 0; j < art[i].size(); ++j) {
        char ch = art[i][j];
        if (ch == ' ') continue;
        int r = atRow + static_cast<int>(i), c = atCol + static_cast<int>(j);
        if (r < 1 || r > kMapRows - 2 || c < 1 || c > kMapCols - 2) {
          err = n + ": the layout reaches past the map border";
          return false;
        }
        int t, a = 0;
        if (ch == '#') t = z[0];
        else if (ch == '%') t = z[1];
        else if (ch == '=') t = z[2];
        else if (ch == 'Z') { t = z[0]; a = 1; }
        else if (lg.tiles.count(ch)) t = lg.tiles[ch];
        else {
          err = n + ": character '" + std::string(1, ch) + "' is not in the legend";
          return false;
        }
        m.tile[c + kMapCols * r] = static_cast<uint8_t>(t);
        m.attr[c + kMapCols * r] = static_cast<uint8_t>(a);
      }
    m.levels.push_back(lv);
  }
  return true;
}

// Kind of a tile as the game's tile properties give it (tiles 100..199 share
// the properties of tile - 100).
static int kindOf(int t) {
  if (t >= 100 && t < 200) t -= 100;
  return t >= 1 && t <= 99 ? TileKind(t) : 0;
}

static bool solidAt(const GenMap& m, int c, int r) {
  int t = m.tile[c + kMapCols * r];
  if (t == 0) return false;
  if (t >= 200) return true;
  return TileIsSolid(t >= 100 ? t - 100 : t);
}

// The level a row belongs to, -1 when none.
static int levelOfRow(const GenMap& m, int row) {
  for (const GenLevel& l : m.levels)
    if (row >= l.firstRow && row <= l.lastRow) return l.number;
  return -1;
}

namespace {

// The creatures that stand on the ground, as a new game places them and the
// world step lands them: the marker tile, the object's position from the
// marker cell's corner, how far below that position its feet are, and the
// fall it gains each frame (16.16 pixels per frame, added after each move).
// The big ones are thrown about by marked tiles.
struct Stander {
  int marker;
  const char* name;
  int dx, dy, foot, fall;
  bool thrownByMarks;
};
constexpr Stander kStanders[] = {
    {96, "sporehopper", 25, 25, 23, 0x8000, false},
    {95, "leaper", 50, 50, 40, 0x20000, false},
    {81, "fungus lord", 75, 75, 67, 0x10000, true},
    {73, "stone mother", 56, 56, 80, 0x20000, true},
};

// A creature stops where its feet are less than 14 pixels above the top of a
// solid tile (strictly) whose column reaches from 24 pixels left of it to 73
// right of it. Returns that tile's row, or -1.
int landingRow(const GenMap& m, int x, int feet) {
  for (int c = 0; c < kMapCols; ++c) {
    if (x < 50 * c - 24 || x > 50 * c + 73) continue;
    for (int r = feet / 50; r <= feet / 50 + 1 && r < kMapRows; ++r)
      if (r >= 0 && 50 * r - 14 < feet && feet < 50 * r && solidAt(m, c, r)) return r;
  }
  return -1;
}

std::string cellName(const GenMap& m, int c, int r) {
  std::string s = "column " + std::to_string(c) + " row " + std::to_string(r);
  for (const GenLevel& l : m.levels)
    if (r >= l.firstRow && r <= l.lastRow) {
      s += " (level " + std::to_string(l.number) + ", " + l.file + ": line " + std::to_string(r - l.firstRow) +
           " character " + std::to_string(c - l.firstCol) + " of its map, from 0)";
      break;
    }
  return s;
}

std::string rowsBelow(int n) { return n == 1 ? "the row below" : std::to_string(n) + " rows below"; }

bool checkStander(const GenMap& m, const Stander& s, int c, int r, std::string& err) {
  const int x = 50 * c + s.dx, y = 50 * r + s.dy;
  const std::string who = std::string("the ") + s.name + " (marker " + std::to_string(s.marker) + ") at " +
                          cellName(m, c, r);
  // Where it must stand: the first tile top under its feet, in the columns
  // its feet reach.
  const int wantRow = (y + s.foot) / 50 + 1;
  std::vector<int> cols;
  for (int cc = 0; cc < kMapCols; ++cc)
    if (x >= 50 * cc - 24 && x <= 50 * cc + 73) cols.push_back(cc);
  if (cols.empty()) {  // on the right border: no column of the map under it
    err = who + " stands past the map's last column";
    return false;
  }
  std::string colText = "column " + std::to_string(cols.front());
  if (cols.size() > 1) colText += " or " + std::to_string(cols.back());
  const std::string need = "it needs solid ground " + rowsBelow(wantRow - r) + " its marker (row " +
                           std::to_string(wantRow) + ", " + colText + ")" +
                           (wantRow - r > 1 ? " with the rows between empty" : "");

  // Fall as the world step moves it, frame by frame, until it lands or its
  // feet have dropped past the depth of a landing.
  int32_t pos = y * 65536, v = 0;
  int ground = -1;
  while ((pos >> 16) - y < 14) {
    ground = landingRow(m, x, (pos >> 16) + s.foot);
    if (ground >= 0) break;
    pos += v;
    v += s.fall;
  }
  if (ground < 0) {
    err = who + " has no ground under its feet and falls: " + need;
    return false;
  }
  // Nothing solid in the room it stands in, from its marker's row down.
  for (int cc : cols)
    for (int rr = r; rr < ground; ++rr)
      if (solidAt(m, cc, rr)) {
        err = who + " stands inside the solid tile at " + cellName(m, cc, rr) + ": " + need;
        return false;
      }
  // The walls it cannot cross push it sideways from any height within the
  // rows the world step looks at about the view.
  for (int rr = std::max(1, r - 24); rr <= std::min(kMapRows - 2, r + 24); ++rr)
    for (int cc = 0; cc < kMapCols; ++cc)
      if (x >= 50 * cc - 24 && x <= 50 * cc + 74 && m.tile[cc + kMapCols * rr] == 220) {
        err = who + " is pushed sideways by the creature wall at " + cellName(m, cc, rr) +
              ": keep walls out of the columns it stands in";
        return false;
      }
  // Marked tiles beside or above it throw the big creatures away at once.
  if (s.thrownByMarks)
    for (int rr = std::max(0, r - 24); rr <= std::min(kMapRows - 1, r + 24); ++rr)
      for (int cc = 0; cc < kMapCols; ++cc) {
        if ((m.attr[cc + kMapCols * rr] & 1) == 0) continue;
        const int cx = 50 * cc, cy = 50 * rr;
        const bool beside = cy - 15 < y && y < cy + 65 && cx - 74 < x && x < cx + 124;
        const bool under = cx - 25 < x && x < cx + 75 && cy + 55 < y && y < cy + 95;
        if (beside || under) {
          err = who + " is thrown off at once by the marked tile at " + cellName(m, cc, rr);
          return false;
        }
      }
  return true;
}

}  // namespace

bool CheckCreatures(const GenMap& m, std::string& err) {
  for (int r = 0; r < kMapRows; ++r)
    for (int c = 0; c < kMapCols; ++c)
      for (const Stander& s : kStanders)
        if (m.tile[c + kMapCols * r] == s.marker && !checkStander(m, s, c, r, err)) return false;
  return true;
}

bool CheckMap(const GenMap& m, std::string& err) {
  // The squad starts at (900, 19300) and must find ground below it.
  const int sc = 18, sr = 386;
  if (m.tile[sc + kMapCols * sr] != 0) {
    err = "the squad's start cell is not empty";
    return false;
  }
  bool ground = false;
  for (int r = sr + 1; r < sr + 10 && r < kMapRows; ++r) ground = ground || solidAt(m, sc, r);
  if (!ground) {
    err = "no ground under the squad's start";
    return false;
  }
  // A level change puts the squad in the cell above the arrival mark.
  for (int r = 1; r < kMapRows - 1; ++r)
    for (int c = 1; c < kMapCols - 1; ++c)
      if (kindOf(m.tile[c + kMapCols * r]) == 3 && solidAt(m, c, r - 1)) {
        err = "the cell above the arrival mark at column " + std::to_string(c) + " row " + std::to_string(r) +
              " is solid";
        return false;
      }
  // Exits: the level after each, as the exit decision reads it, and the
  // arrival mark the upward search finds must belong to that level.
  const std::map<int, int> next = {{0, 1}, {1, 3}, {3, 4}, {4, 2}, {2, 6}, {6, 7}, {7, 8}, {8, 9}};
  std::set<int> levelsWithExit;
  for (int r = 1; r < kMapRows - 1; ++r)
    for (int c = 1; c < kMapCols - 1; ++c) {
      if (kindOf(m.tile[c + kMapCols * r]) != 2) continue;
      int lv = levelOfRow(m, r);
      auto it = next.find(lv);
      if (it == next.end()) {
        err = "an exit at column " + std::to_string(c) + " row " + std::to_string(r) + " lies in no level that has one";
        return false;
      }
      int t = m.tile[(c - 1) + kMapCols * (r - 1)];
      if (lv == 1 && t != 46 && t != 146) {
        err = "the exit of level 1 lacks tile 46 above and left of it";
        return false;
      }
      if (lv == 3 && t != 10 && t != 110) {
        err = "the exit of level 3 lacks tile 10 above and left of it";
        return false;
      }
      int found = -1;
      for (int rr = r; rr >= 0 && found < 0; --rr)
        for (int cc = 0; cc < kMapCols; ++cc)
          if (kindOf(m.tile[cc + kMapCols * rr]) == 3) {
            found = levelOfRow(m, rr);
            break;
          }
      if (found != it->second) {
        err = "the exit of level " + std::to_string(lv) + " leads to the arrival mark of level " +
              std::to_string(found) + ", not " + std::to_string(it->second);
        return false;
      }
      levelsWithExit.insert(lv);
    }
  for (auto [from, to] : next)
    if (!levelsWithExit.count(from)) {
      err = "level " + std::to_string(from) + " has no exit";
      return false;
    }
  // Every object the markers can place appears, except the final countdown
  // (marker 72), which would end any game after 16500 frames.
  std::set<int> markers;
  for (int t : m.tile)
    if (t >= 72 && t <= 98) markers.insert(t);
  if (markers.count(72)) {
    err = "marker 72 (the final countdown) is on the map";
    return false;
  }
  for (int t = 73; t <= 98; ++t)
    if (!markers.count(t)) {
      err = "marker " + std::to_string(t) + " appears nowhere";
      return false;
    }
  return CheckCreatures(m, err);
}

std::string FormatMap(const GenMap& m) {
  std::string out;
  const int32_t zero[kKeyedValueCount] = {};
  formatRecord(out, 0, "game level", " ", zero);
  for (int r = 0; r < kMapRows; ++r)
    for (int g = 0; g < kMapCols / 10; ++g) {
      int32_t v[kKeyedValueCount];
      for (int k = 0; k < 10; ++k) {
        int i = 10 * g + k + kMapCols * r;
        v[k] = m.tile[i] + 256 * m.attr[i];
      }
      formatRecord(out, 20 * r + g + 1, " ", " ", v);
    }
  formatEndRecord(out);
  return out;
}

std::string MapStamp(const std::string& s) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

bool WriteMap(const std::string& outDir, const std::string& assets, bool force) {
  GenMap m;
  std::string err;
  if (!BuildMap(assets, m, err) || !CheckMap(m, err)) {
    std::fprintf(stderr, "datagen: map: %s\n", err.c_str());
    return false;
  }
  std::string text = FormatMap(m);
  std::string path = gen::join(outDir, "data/level.txt");
  std::string stampPath = gen::join(outDir, "data/level.stamp");
  std::string old, stamp;
  if (!force && gen::readFile(path, old)) {
    gen::readFile(stampPath, stamp);
    stamp = mapTrim(stamp);
    std::string oldHash = MapStamp(old);
    if (old != text && oldHash != stamp) {
      std::fprintf(stderr,
                   "datagen: keeping data/level.txt: the map editor changed it (--force-map replaces it)\n");
      return true;
    }
  }
  if (!gen::writeFile(path, text) || !gen::writeFile(stampPath, MapStamp(text) + "\n")) return false;
  // Read the 8000 records back with the program's reader.
  std::vector<gen::Record> recs(1);
  recs[0].number = 0;
  recs[0].text1 = "game level";
  for (int r = 0; r < kMapRows; ++r)
    for (int g = 0; g < kMapCols / 10; ++g) {
      gen::Record rec;
      rec.number = 20 * r + g + 1;
      for (int k = 0; k < 10; ++k) {
        int i = 10 * g + k + kMapCols * r;
        rec.values[k] = m.tile[i] + 256 * m.attr[i];
      }
      recs.push_back(rec);
    }
  return gen::verifyKeyed(path, recs);
}
