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
// The map file's text: record 0 "game level", 8000 map records, end record.
std::string FormatMap(const GenMap& m);
// The stamp kept beside a generated map: a hash of the map file's text. A map
// whose text no longer has the stamp's hash was saved by the editor.
std::string MapStamp(const std::string& text);
