#pragma once
// The map: the tile and attribute layers and their file, a new game, the
// spawning of world objects from marker tiles, save points, level exits and
// the change of level.
#include "game/game.h"

// The map file of the game and of the editor.
inline constexpr const char* kLevelFile = "data/level.txt";
// The map is written as 8000 records of ten cells, numbered from 1.
inline constexpr int kMapRecords = kMapCells / 10;

// Every tile 0, then the border cells (rows 0 and 399, columns 0 and 199)
// 220. The attribute layer is left as it is.
void ClearMap(Game& game);
// Reads the tile and attribute layers from a keyed map file: each value v of
// record 20 * row + g + 1 gives the cell (10 g + i, row) tile v mod 256 and
// attribute (v / 256) mod 256. Absent records read as zeros.
void LoadMap(Game& game, const char* path);
// Writes the layers in the same layout: a header record 0, the 8000 map
// records, the end record and an empty line. The file is written beside the
// target and renamed into place, so an interrupted save never destroys the
// map. Returns false when the file could not be written (the old one stays).
bool SaveMap(const Game& game, const char* path);

// The position of a world object created at the tile corner (x, y), in whole
// world pixels, by its type.
void MarkerOffset(int type, int& x, int& y);
// The object type a marker tile creates; -1 for a tentacle creature (tile 93),
// -2 when the tile is no marker.
int MarkerType(int tile);
inline constexpr int kMarkerTentacle = -1;
inline constexpr int kMarkerNone = -2;

// Creates a world object of a type at the tile corner (x, y) (whole world
// pixels) in the first free record; none free: nothing. Returns the record
// index or -1.
int CreateObject(Game& game, int x, int y, int type);
// Creates a tentacle creature anchored at the corner (x, y) in the first free
// of the 11 slots; none free: nothing. Returns the slot or -1.
int CreateTentacle(Game& game, int x, int y);
// Every tentacle slot empty: no segments, segments zeroed, hair absent.
void ResetTentacles(Game& game);

// Clears the world objects, then replaces every marker tile by 0 and creates
// its object or tentacle creature there.
void SpawnFromMarkers(Game& game);

// how = 1: program start and before loading a save; how = 2: restart after a
// death or the restart action.
void NewGame(Game& game, int how);

// Adds a squad member at a world pixel position (16.16 stored); a full squad
// takes nobody. Returns the index or -1.
int AddActor(Game& game, int worldX, int worldY);

// Save points and level exits: called once per frame by the squad step. Lowers
// both cooldowns, then checks every live actor against the tiles near it.
void SavePointAndExitStep(Game& game);
// The level an exit leads to, from the current level and the tile t
// diagonally above-left of the exit; sets nextLevel, opens the dialog and
// returns true when the exit leads somewhere.
bool DecideNextLevel(Game& game, int t);
// Dialog action 55: moves the squad to the arrival mark above the exit used.
void GoToNextLevel(Game& game);
