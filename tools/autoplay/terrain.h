#pragma once
// What the player bot knows of the world: a rough cost, per map cell, of
// getting from there to a goal with the squad's jumps. It is only the bot's
// sense of direction: the search itself plays the real game, so a cost that
// is off only makes the search slower, never a demo wrong.
#include <cstdint>
#include <vector>

#include "game/game.h"

inline constexpr int kRegionRows = 44;  // each level is a band of 44 map rows
inline constexpr int kUnreachable = 1 << 28;

struct Terrain {
  std::vector<uint8_t> solid;  // kMapColumns x kMapRows, 1 where a body cannot be
  int jumpRows = 5;            // how far above its support a body still climbs
};

// The band of rows a map row belongs to: 0 for the top level, 8 for the floor.
inline int RegionOfRow(int row) { return row < 1 ? 0 : (row - 1) / kRegionRows; }

// Cost of every cell to reach any of the goal cells: climbing costs more than
// walking and is allowed only near a support (a solid cell at most jumpRows
// below, in the column or within three columns of it); falling is cheap.
// Cells outside the rows [top, bottom] are left unreachable.
std::vector<int32_t> CostToGoals(const Terrain& t, const std::vector<int>& goalCells, int top,
                                 int bottom);

// The empty cells beside a cell (left, right, above, below), the places a
// member stands when it reaches the tile there.
std::vector<int> CellsBeside(const Terrain& t, int cell);
