// The two language files: data/text1.txt (Russian, code page 866, drawn with
// character map 1) and data/text2.txt (English, character map 3), written
// from assets/texts/ru.txt and en.txt.
#include <cstdio>
#include <cstdlib>
#include <set>

#include "gen_common.h"
#include "gen_own.h"

std::string DefaultAssetsDir() {
  std::string here = __FILE__;  // .../tools/datagen/gen_texts.cpp
  size_t cut = here.rfind("/tools/datagen/");
  if (cut == std::string::npos) return "assets";
  return here.substr(0, cut) + "/assets";
}

// Returns the glyph index of byte c in character map `map`, or -1 when the map has no glyph for it
// or `map` is not 1, 2 or 3. In map 1 the rows 160..175 and 224..239 land on the same glyphs as
// 128..159 (byte 160 gives 160 - 136 = 24, the same as byte 128), and 240 and 241 share 56. In
// maps 2 and 3 upper and lower case share glyphs, since 'a' and 'A' both give 0.
int GlyphOf(int map, unsigned char c) {
  int g = -1;
  if (map == 1) {
    if (c >= '0' && c <= '9') g = c - '0';
    if (c >= 128 && c <= 159) g = c - 104;
    if (c >= 160 && c <= 175) g = c - 136;
    if (c >= 224 && c <= 239) g = c - 184;
    if (c == 240 || c == 241) g = 56;
    if (c == '*') g = 13;
    if (c == '+') g = 18;
    if (c == ',' || c == '#') g = 19;
    if (c == '-') g = 17;
    if (c == '.') g = 10;
    if (c == ':') g = 15;
    if (c == '?') g = 11;
    if (c == '\\') g = 14;
    if (c == '_') g = 12;
  } else if (map == 2) {
    if (c >= '0' && c <= '9') g = c - 22;
    if (c >= 'a' && c <= 'z') g = c - 'a';
    if (c >= 'A' && c <= 'Z') g = c - 'A';
    if (c == '$') g = 37;
    if (c == '.') g = 36;
  } else if (map == 3) {
    if (c >= '0' && c <= '9') g = c - 22;
    if (c >= 'a' && c <= 'z') g = c - 'a';
    if (c >= 'A' && c <= 'Z') g = c - 'A';
    if (c == '.') g = 36;
    if (c == '?') g = 37;
    if (c == '_') g = 38;
    if (c == '*') g = 39;
    if (c == '\\') g = 40;
    if (c == ':') g = 41;
    if (c == '-') g = 43;
    if (c == '>') g = 44;
    if (c == ',' || c == '#') g = 45;
  }
  return g;
}

// Stops at the first byte that cannot be stored or drawn and leaves the reason in `why`. Space and
// carriage return need no glyph, so they are skipped before the map lookup.
bool TextFitsMap(const std::string& text, int map, std::string& why) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The comma test comes before the glyph lookup because maps 1 and 3 do have a glyph for ','
    // and would otherwise let it through.
    if (c == ',') {
      why = "a comma (the record separator) at byte " + std::to_string(i);
      return false;
    }
    if (c == ' ' || c == '\r') continue;
    if (GlyphOf(map, c) < 0) {
      why = "byte " + std::to_string(c) + " at " + std::to_string(i) + " has no glyph in character map " +
            std::to_string(map);
      return false;
    }
  }
  return true;
}

// Decodes UTF-8 sequences of one to three bytes and re-encodes them as single code page 866 bytes.
// For example "Ж" (D0 96) gives cp = 0x10, then (0x10 << 6) | 0x16 = 0x416, which is written as
// 128 + 6 = 134. It returns false on four-byte lead bytes, stray continuation bytes, truncated
// sequences and any code point outside ASCII and the Cyrillic ranges. On false, `out` keeps
// whatever was converted so far.
bool Utf8ToCp866(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    uint32_t cp;
    int len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else return false;
    // A multi-byte sequence cut off by the end of the input is refused before its continuation
    // bytes are read.
    if (i + len > in.size()) return false;
    for (int k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(in[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    i += len;
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp >= 0x410 && cp <= 0x43F) out += static_cast<char>(128 + (cp - 0x410));  // А..Я, а..п
    else if (cp >= 0x440 && cp <= 0x44F) out += static_cast<char>(224 + (cp - 0x440));  // р..я
    else if (cp == 0x401) out += static_cast<char>(240);                                 // Ё
    else if (cp == 0x451) out += static_cast<char>(241);                                 // ё
    else return false;
  }
  return true;
}

// Trims spaces, tabs and carriage returns but not newlines, because lines are already split at
// '\n'. A blank line yields "".
static std::string textTrim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Each line is "<number> <text>[~<text2>]", where blank lines and lines starting with '#' are
// skipped. Records are appended to `out` without clearing it. The first malformed line or repeated
// number stops the parse with a message that gives the 1-based line number.
bool ParseTextSource(const std::string& source, const std::string& name, std::vector<TextEntry>& out) {
  std::set<int> seen;
  size_t pos = 0;
  int lineNo = 0;
  while (pos < source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(pos, end - pos);
    // For a last line without '\n', pos becomes size + 1, which ends the loop.
    pos = end + 1;
    ++lineNo;
    std::string t = textTrim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t sp = 0;
    while (sp < t.size() && t[sp] >= '0' && t[sp] <= '9') ++sp;
    // The digits must be followed by a single space: a tab, a missing text or a bare number is
    // rejected. The 8-digit cap keeps atoi within int range, since 99999999 fits.
    if (sp == 0 || sp > 8 || sp >= t.size() || t[sp] != ' ') {
      std::fprintf(stderr, "datagen: %s line %d: expected a record number and a text\n", name.c_str(), lineNo);
      return false;
    }
    TextEntry e;
    e.number = std::atoi(t.substr(0, sp).c_str());
    std::string rest = textTrim(t.substr(sp + 1));
    // Only the first '~' splits the record, so any later '~' stays inside text2.
    size_t tilde = rest.find('~');
    if (tilde != std::string::npos) {
      e.text2 = textTrim(rest.substr(tilde + 1));
      rest = textTrim(rest.substr(0, tilde));
    }
    e.text1 = rest;
    // "|" is the line break of the game's text box: a carriage return
    for (std::string* s : {&e.text1, &e.text2})
      for (char& ch : *s)
        if (ch == '|') ch = '\r';
    if (!seen.insert(e.number).second) {
      std::fprintf(stderr, "datagen: %s line %d: record %d given twice\n", name.c_str(), lineNo, e.number);
      return false;
    }
    out.push_back(e);
  }
  return true;
}

// Greedy word wrap. Each word carries its trailing space or carriage return, and it joins the line
// only while (len + word) * advance < width. For width 380 and advance 9, 42 characters take 378
// pixels and fit, while 43 take 387 and do not. A carriage return ends the line after it.
std::vector<std::string> BoxLines(const std::string& text, int width, int advance, bool& stopped) {
  std::vector<std::string> lines;
  stopped = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t len = 0;
    for (;;) {
      const size_t from = start + len;
      if (from >= text.size()) break;
      size_t end = from;
      while (end < text.size() && text[end] != ' ' && text[end] != '\r') ++end;
      if (end < text.size()) ++end;  // the space or carriage return belongs to the word
      // The trailing space is counted in the width, so a word that would end exactly at the edge
      // moves to the next line.
      if (static_cast<long>(len + end - from) * advance >= width) break;
      len += end - from;
      if (end >= text.size() || text[end - 1] == '\r') break;
    }
    // If even the first word of a line does not fit, nothing can advance, so wrapping gives up and
    // reports it through `stopped`.
    if (len == 0) {
      stopped = true;
      break;
    }
    lines.push_back(text.substr(start, len));
    start += len;
  }
  return lines;
}

// Both fonts are 11 pixels: (11 * 230) >> 8 and (11 * 220) >> 8 are 9.
constexpr int kAdvance = 9;

const std::vector<TextPlace>& TextPlaces() {
  // The table is built once, on the first call, and every later call returns the same vector.
  static const std::vector<TextPlace> places = [] {
    std::vector<TextPlace> p;
    // A dialog window's message: its box wraps at the window's width, and
    // six lines of it are cut into the strips that type themselves in.
    TextPlace window{"dialog window", {200, 206, 215, 217, 219, 221, 223}, 380, 6, 0, 4};
    // The odd records 227..293 go to the window and the even ones 228..294 go to the body, so each
    // pair of neighbouring numbers shares one dialog.
    for (int t = 227; t <= 293; t += 2) window.records.push_back(t);
    window.records.push_back(301);
    // The body line sits just above the window's separator bar (y 340): a
    // second line would run into it. Its glyphs start at x 220 and must end
    // before the window's right bar at x 696.
    TextPlace body{"dialog body", {201, 207, 216, 218, 220, 222, 224}, 480, 1, 52, 0};
    for (int t = 228; t <= 294; t += 2) body.records.push_back(t);
    body.records.push_back(302);
    // An entry's box is one line high; hovered, it moves 5 pixels right and
    // must still end before the right bar.
    TextPlace entry{"dialog entry", {100, 101, 102, 108, 109}, 480, 1, 52, 0};
    for (int t = 113; t <= 147; ++t) entry.records.push_back(t);
    // The message strip: six lines from x 31 (28 for the lantern's); the
    // strip's right bar is at x 403.
    TextPlace strip{"message strip", {202, 204, 208, 210, 213, 225}, 380, 6, 41, 4};
    // The caption inside the picture of the well, above its bottom bar.
    TextPlace picture{"picture caption", {226}, 386, 10, 0, 4};
    TextPlace page{"book page", {29}, 280, 11, 0, 0};
    // A book page accepts records 40..54, 61..66 and 77..86. These are the same ranges that
    // requiredTextNumbers adds.
    for (int e = 0; e <= 14; ++e) page.records.push_back(40 + e);
    for (int e = 21; e <= 26; ++e) page.records.push_back(40 + e);
    for (int e = 37; e <= 46; ++e) page.records.push_back(40 + e);
    p = {window, body, entry, strip, picture, page,
         {"book intro", {30}, 795, 3, 0, 0},
         {"end screen", {300}, 495, 30, 0, 4},
         {"editor help", {4}, 370, 5, 0, 0}};
    return p;
  }();
  return places;
}

// The checks run in a fixed order: minimum length, a word too wide to wrap, the line count, and
// then the characters per line. Only the first failure is reported.
bool TextFitsPlace(const std::string& text, const TextPlace& place, std::string& why) {
  const std::string where = std::string("the ") + place.what;
  if (static_cast<int>(text.size()) < place.minLength) {
    why = where + " shows no text shorter than " + std::to_string(place.minLength) + " characters";
    return false;
  }
  bool stopped = false;
  const std::vector<std::string> lines = BoxLines(text, place.width, kAdvance, stopped);
  if (stopped) {
    why = "a word is too wide for " + where + ", which stops there";
    return false;
  }
  if (static_cast<int>(lines.size()) > place.maxLines) {
    why = std::to_string(lines.size()) + " lines, " + where + " shows " + std::to_string(place.maxLines);
    return false;
  }
  // A maxChars of 0 turns off the per-line character limit.
  for (size_t i = 0; i < lines.size() && place.maxChars > 0; ++i) {
    std::string shown = lines[i];
    // A line's trailing space or carriage return is a separator, not a shown character, so it is
    // dropped before counting.
    if (!shown.empty() && (shown.back() == ' ' || shown.back() == '\r')) shown.pop_back();
    if (static_cast<int>(shown.size()) > place.maxChars) {
      why = "line " + std::to_string(i + 1) + " has " + std::to_string(shown.size()) + " characters, " + where +
            " shows " + std::to_string(place.maxChars);
      return false;
    }
  }
  return true;
}

// Every record number some screen of the program reads.
static std::vector<int> requiredTextNumbers() {
  std::vector<int> n = {0, 2, 3, 4, 20, 21, 29, 30};
  for (int e = 0; e <= 14; ++e) n.push_back(40 + e);
  for (int e = 21; e <= 26; ++e) n.push_back(40 + e);
  for (int e = 37; e <= 46; ++e) n.push_back(40 + e);
  for (int t : {100, 101, 102, 108, 109}) n.push_back(t);
  for (int t = 113; t <= 147; ++t) n.push_back(t);
  for (int t : {200, 201, 202, 204, 206, 207, 208, 210, 213}) n.push_back(t);
  for (int t = 215; t <= 294; ++t)
    if (t != 225) n.push_back(t);
  n.push_back(225);
  for (int t : {300, 301, 302}) n.push_back(t);
  return n;
}

// Fails at once on a read, parse, code page or glyph fault. Layout faults are gathered instead,
// and the file is written only if everything passed. Records that no screen reads are still
// written.
static bool writeLanguage(const std::string& outDir, const std::string& src, const std::string& target,
                          int map, bool cp866) {
  std::string raw;
  if (!gen::readFile(src, raw)) {
    std::fprintf(stderr, "datagen: cannot read %s\n", src.c_str());
    return false;
  }
  std::vector<TextEntry> entries;
  if (!ParseTextSource(raw, src, entries)) return false;
  std::set<int> have;
  std::vector<gen::Record> recs;
  bool laidOut = true;
  // Taken by reference so that the converted bytes are the ones checked and stored.
  for (TextEntry& e : entries) {
    if (cp866) {
      std::string a, b;
      if (!Utf8ToCp866(e.text1, a) || !Utf8ToCp866(e.text2, b)) {
        std::fprintf(stderr, "datagen: %s record %d: a character code page 866 cannot hold\n", src.c_str(),
                     e.number);
        return false;
      }
      e.text1 = a;
      e.text2 = b;
    }
    for (const std::string* t : {&e.text1, &e.text2}) {
      std::string why;
      if (!TextFitsMap(*t, map, why)) {
        std::fprintf(stderr, "datagen: %s record %d: %s\n", src.c_str(), e.number, why.c_str());
        return false;
      }
    }
    // Every fault is reported, so one run shows all the texts to shorten.
    for (const TextPlace& place : TextPlaces())
      for (int n : place.records) {
        std::string why;
        if (n == e.number && !TextFitsPlace(e.text1, place, why)) {
          std::fprintf(stderr, "datagen: %s record %d: %s\n", src.c_str(), e.number, why.c_str());
          laidOut = false;
        }
      }
    gen::Record r;
    r.number = e.number;
    r.text1 = e.text1;
    r.text2 = e.text2;
    recs.push_back(r);
    have.insert(e.number);
  }
  // A missing record returns at once, even when layout faults were already printed above.
  for (int n : requiredTextNumbers())
    if (!have.count(n)) {
      std::fprintf(stderr, "datagen: %s lacks record %d\n", src.c_str(), n);
      return false;
    }
  if (!laidOut) return false;
  return gen::writeKeyed(gen::join(outDir, target), recs);
}

bool WriteTexts(const std::string& outDir, const std::string& assets) {
  // Both run, so one run reports the faults of both languages.
  const bool ru = writeLanguage(outDir, gen::join(assets, "texts/ru.txt"), "data/text1.txt", 1, true);
  const bool en = writeLanguage(outDir, gen::join(assets, "texts/en.txt"), "data/text2.txt", 3, false);
  // Both calls run before the && is evaluated, so a failure in the first language cannot
  // short-circuit the second.
  return ru && en;
}
