#pragma once
// The map editor's pieces, apart from EditorFrame (game_flow.h): the palette
// layout and the brush.
#include "game/game.h"

// The palette on the right half: cells 50 x 46 filled column by column from
// (400, 0), 13 to a column, numbered from 1. Cells 1 ... 98 are tiles, 99 the
// clearing brush and 100 the mark brush.
inline constexpr int kPaletteCellWidth = 50;
inline constexpr int kPaletteCellHeight = 46;
inline constexpr int kPaletteRows = 13;
inline constexpr int kPaletteCells = 100;
inline constexpr int kBrushClear = 99;
inline constexpr int kBrushMark = 100;

// Top-left corner of palette cell n.
void PaletteCell(int n, int& x, int& y);
// The palette cell under a point, 0 when none.
int PaletteCellAt(int mouseX, int mouseY);
// The visible map cell whose square holds the point strictly inside.
bool MapCellAt(const Game& game, int mouseX, int mouseY, int& column, int& row);
// Applies the current brush to a cell.
void ApplyBrush(Game& game, int column, int row);
