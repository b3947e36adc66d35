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

bool TextFitsMap(const std::string& text, int map, std::string& why) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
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

static std::string textTrim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool ParseTextSource(const std::string& source, const std::string& name, std::vector<TextEntry>& out) {
  std::set<int> seen;
  size_t pos = 0;
  int lineNo = 0;
  while (pos < source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    std::string t = textTrim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t sp = 0;
    while (sp < t.size() && t[sp] >= '0' && t[sp] <= '9') ++sp;
    if (sp == 0 || sp > 8 || sp >= t.size() || t[sp] != ' ') {
      std::fprintf(stderr, "datagen: %s line %d: expected a record number and a text\n", name.c_str(), lineNo);
      return false;
    }
    TextEntry e;
    e.number = std::atoi(t.substr(0, sp).c_str());
    std::string rest = textTrim(t.substr(sp + 1));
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
    gen::Record r;
    r.number = e.number;
    r.text1 = e.text1;
    r.text2 = e.text2;
    recs.push_back(r);
    have.insert(e.number);
  }
  for (int n : requiredTextNumbers())
    if (!have.count(n)) {
      std::fprintf(stderr, "datagen: %s lacks record %d\n", src.c_str(), n);
      return false;
    }
  return gen::writeKeyed(gen::join(outDir, target), recs);
}

bool WriteTexts(const std::string& outDir, const std::string& assets) {
  return writeLanguage(outDir, gen::join(assets, "texts/ru.txt"), "data/text1.txt", 1, true) &&
         writeLanguage(outDir, gen::join(assets, "texts/en.txt"), "data/text2.txt", 3, false);
}
