#pragma once
// The world behind everything else: the parallax background, the tile map
// with its breakable tiles and flying debris, the flickering tile lights, the
// light shafts, the lightning storm and the blast rings. All tables are fixed
// and only the cells under the view are visited; nothing allocates.
#include "game/game.h"

// The world layer of a play frame and of the map editor: background, the
// objects of types 6, 7 and 20, the tiles, debris.
void DrawWorld(Game& game);
// Its parts, in the order DrawWorld runs them.
void DrawBackground(Game& game);
void DrawStaticObjects(Game& game);
void DrawTiles(Game& game);

// Debris: update, draw, free what left the view (DrawWorld runs the three).
void UpdateDebris(Game& game);
void DrawDebris(Game& game);
// Adds one piece at a screen position (stored as world position) of picture
// tileNumber + 519; rotate set draws it without the part flag.
void AddDebris(Game& game, int x, int y, int angle, int tileNumber, int part, int rotate,
               int direction);
// Breaks a tile 1 ... 99 into four corner pieces; it becomes t + 100.
void BreakTile(Game& game, int column, int row, int direction);
// The storm's break: the same tile shattered into spinning shards thrown
// along direction.
void ShatterTile(Game& game, int column, int row, int direction);

// Lights on the bright spots of tile pictures.
void ResetLights(Game& game);
void FindLightPoints(Game& game, int slot, int tileNumber);
void DrawTileLights(Game& game);
// A soft additive glow of a colour index (13 is the bluish white of the tile
// lights) with four sizes: core, body, halo and rim.
void DrawGlow(int x, int y, int colour, int s1, int s2, int s3, int s4);

// Light shafts.
void ClearShafts(Game& game);
void AddShaft(Game& game, int x1, int x2, int y);
void SetPlayShafts(Game& game);
void SetDialogShafts(Game& game);
void DrawLightShafts(Game& game);

// The lightning storm (levels 1 and above).
void StormStep(Game& game);
// A jagged bolt from (x, y) in direction angle (degrees, 180 = down).
void DrawLightningBolt(Game& game, int x, int y, int angle);

// Blast rings: the first free record takes the mark for life frames.
void AddBlast(Game& game, int worldX, int worldY, int type, int life = 24);
void DrawBlasts(Game& game);

// Floating markers: lifetime, world position (screen + camera), kind.
void AddMarker(Game& game, int x, int y, int life, int kind);
void DrawMarkers(Game& game);

// The death of squad member i: splash, the last member takes its place.
// Protection after a level change or power-up saves it unless forced or
// in the vehicle. Returns true when the member died.
bool KillActor(Game& game, int i, bool forced);

// The tables the loading makes for these effects: the blast ring
// distortion and the weapon table; then, after the fixed seed of the
// loading's last step, the random paths of the bolts.
void BuildWorldTables(Game& game);
void BuildRandomPaths(Game& game);
