#pragma once
// The map as the generator builds it, for the writer and the test.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMapCols = 200;
inline constexpr int kMapRows = 400;
inline constexpr int kMapCells = kMapCols * kMapRows;

struct GenLevel {
  int number = -1;
  int firstRow = 0, lastRow = 0;
  int firstCol = 0;  // the map column of the layout's first character
  std::string file;  // the layout's file name, for messages
};

struct GenMap {
  std::vector<uint8_t> tile;  // column + 200 * row
  std::vector<uint8_t> attr;
  std::vector<GenLevel> levels;
};

// Builds the map from the layouts under assets/levels; false with a reason.
bool BuildMap(const std::string& assets, GenMap& m, std::string& err);
// Checks what the game relies on: the start, the exits and where they lead,
// the decision tiles, the markers. False with a reason.
bool CheckMap(const GenMap& m, std::string& err);
// Checks that every creature that stands on the ground starts standing: its
// feet rest on a solid tile right under them, nothing solid fills the room it
// stands in, and no creature wall or marked tile shoves it away at once.
// CheckMap runs it too. False with a reason naming the creature's place.
bool CheckCreatures(const GenMap& m, std::string& err);
// The map file's text: record 0 "game level", 8000 map records, end record.
std::string FormatMap(const GenMap& m);
// The stamp kept beside a generated map: a hash of the map file's text. A map
// whose text no longer has the stamp's hash was saved by the editor.
std::string MapStamp(const std::string& text);
