// The map, a new game, marker spawning, save points, exits and level changes.
#include "game/game_map.h"

#include "game/harpoon.h"

#include <cstring>

#include "datafiles/keyed_file.h"
#include "game/dialogs.h"
#include "game/harpoon.h"
#include "game/random_source.h"
#include "game/save_game.h"
#include "game/world_draw.h"

namespace {

// Tile numbers of 200 and above read as solid with kind 0 through TileSolid and TileKindOf, so 220
// walls the map's edge without counting as a save point, exit or arrival.
constexpr int kBorderTile = 220;
// Frames of protection given by NewGame and by each level change in GoToNextLevel.
constexpr int kProtectionFrames = 150;

// The save-point dialog, shown once per game.
constexpr int kSavePointDialog = 9;

}  // namespace

// ---------------------------------------------------------------- the map

void ClearMap(Game& game) {
  // Only the tile layer is cleared and framed; the attribute layer keeps whatever it held until
  // LoadMap overwrites it.
  std::memset(game.tiles, 0, sizeof game.tiles);
  for (int c = 0; c < kMapColumns; ++c) {
    game.tiles[MapIndex(c, 0)] = kBorderTile;
    game.tiles[MapIndex(c, kMapRows - 1)] = kBorderTile;
  }
  for (int r = 0; r < kMapRows; ++r) {
    game.tiles[MapIndex(0, r)] = kBorderTile;
    game.tiles[MapIndex(kMapColumns - 1, r)] = kBorderTile;
  }
}

// Record r holds the ten cells starting at index 10 × (r − 1), in MapIndex order, so rows run on
// from one record to the next. Record 0, the header SaveMap writes, is never read.
void LoadMap(Game& game, const char* path) {
  KeyedFile& file = gKeyedFile;
  Open(file, path);
  for (int record = 1; record <= kMapRecords; ++record) {
    Find(file, record);
    const int cell = (record - 1) * 10;
    for (int i = 0; i < 10; ++i) {
      const int32_t v = file.values[i];
      // Each value packs a cell as tile + 256 × attribute: 557 gives tile 45 and attribute 2.
      game.tiles[cell + i] = static_cast<uint8_t>(v % 256);
      game.attributes[cell + i] = static_cast<uint8_t>((v / 256) % 256);
    }
  }
  Close(file);
}

// Writes the same packing LoadMap reads, after a header record 0. Returns false when the file
// cannot be started, else whatever finishing it reports.
bool SaveMap(const Game& game, const char* path) {
  KeyedWriter w;
  if (!beginKeyedFile(w, path)) return false;
  int32_t values[kKeyedValueCount] = {};
  writeRecord(w, 0, "game level", " ", values);
  for (int record = 1; record <= kMapRecords; ++record) {
    const int cell = (record - 1) * 10;
    for (int i = 0; i < 10; ++i) values[i] = game.tiles[cell + i] + 256 * game.attributes[cell + i];
    writeRecord(w, record, " ", " ", values);
  }
  return finishKeyedFile(w);
}

// ------------------------------------------------------------ world objects

int MarkerType(int tile) {
  // Tiles 98 down to 72 in order; 93 is the tentacle creature.
  static const int kTypes[27] = {
      28, 26, 25, 24, 23, 22, 21, 20, 19,  // 72 ... 80
      18, 16, 15, 14, 13, 11, 10, 9,  8,   // 81 ... 89
      7,  6,  5,  kMarkerTentacle, 4, 3, 2, 1, 0,  // 90 ... 98
  };
  // Anything outside 72 ... 98 is no marker. The table is indexed from tile 72: tile 72 gives type
  // 28, tile 93 the tentacle creature, tile 98 type 0.
  if (tile < 72 || tile > 98) return kMarkerNone;
  return kTypes[tile - 72];
}

// Moves a spawn point from the cell's top-left corner to the type's anchor. (25, 25) is the middle
// of a 50-pixel tile; types not listed keep the corner.
void MarkerOffset(int type, int& x, int& y) {
  switch (type) {
    case 1: case 2: case 4: case 5: case 9: case 20: case 23: case 24: case 25:
      x += 25; y += 25; break;
    case 3: x += 50; y += 50; break;
    case 6: x += 21; y -= 8; break;
    case 18: x += 75; y += 75; break;
    case 21: x += 50; y += 52; break;
    case 26: x += 56; y += 56; break;
    default: break;
  }
}

// Takes the lowest free slot and returns its index, or -1 when all kObjectCount slots are in use.
int CreateObject(Game& game, int x, int y, int type) {
  int index = -1;
  for (int i = 0; i < kObjectCount; ++i) {
    if (game.objectInUse[i] == 0) {
      index = i;
      break;
    }
  }
  if (index < 0) return -1;
  WorldObject& o = game.objects[index];
  // The slot is zeroed first, so every type-specific word not set below starts at 0.
  o = WorldObject{};
  game.objectInUse[index] = 1;
  // The offset is applied before clamping and before homeX is taken, so homeX holds the shifted
  // position.
  MarkerOffset(type, x, y);
  // World pixels are below 2^15, so the 16.16 values fit in 32 bits; a
  // position far outside the map is clamped first.
  if (x < -30000) x = -30000;
  if (x > 30000) x = 30000;
  if (y < -30000) y = -30000;
  if (y > 30000) y = 30000;
  // The bound of 30000 keeps the product in range: 30000 × 65536 = 1,966,080,000, below 2^31.
  o.x = x * 65536;
  o.y = y * 65536;
  o.phase = Range(gRandom, 0, 13);
  o.type = type;
  // Only these types get nonzero starting words.
  switch (type) {
    case 6:
      o.timer = 60;
      o.offset = 10;
      break;
    case 9:
      o.dir = 1;
      // homeX is kept in whole pixels, not 16.16 like x.
      o.homeX = x;
      break;
    case 18:
      o.health = 950;
      break;
    case 20:
      for (int k = 0; k < 3; ++k) o.sparkle[k] = Range(gRandom, 0, 117);
      break;
    case 26:
      o.health = 2000;
      break;
    case 28:
      o.countdown = 16500;
      break;
    default:
      break;
  }
  return index;
}

// CreateTentacle looks for a slot whose lastSegment is negative, and a hair chain ends at its
// first kUnknown point, so this reset must come before any creature is made.
void ResetTentacles(Game& game) {
  for (int t = 0; t < kTentacleCount; ++t) {
    game.tentacles[t] = Tentacle{};
    game.tentacles[t].lastSegment = -1;
    for (int s = 0; s < kTentacleSegments; ++s) game.segments[t][s] = TentacleSegment{};
    for (int h = 0; h < kTentacleHairs; ++h) {
      TentacleHair& hair = game.hairs[t][h];
      hair = TentacleHair{};
      hair.dx = hair.dy = kUnknown;
      for (auto& p : hair.points) p[0] = p[1] = kUnknown;
    }
  }
}

// Fills the first free slot and returns it, or -1 when all kTentacleCount slots hold a creature.
int CreateTentacle(Game& game, int x, int y) {
  int slot = -1;
  for (int t = 0; t < kTentacleCount; ++t) {
    if (game.tentacles[t].lastSegment < 0) {
      slot = t;
      break;
    }
  }
  if (slot < 0) return -1;
  Tentacle& t = game.tentacles[slot];
  // lastSegment indexes the tip in segments[slot], so it must stay below kTentacleSegments.
  t.lastSegment = Range(gRandom, 27, 27);
  t.seed = Range(gRandom, 1, 100);
  t.wanderTimer = 0;
  // The segments lie in a row from the anchor, twice the half-spacing apart.
  const int halfSpacing = 12;
  for (int s = 0; s < kTentacleSegments; ++s) {
    TentacleSegment& seg = game.segments[slot][s];
    seg = TentacleSegment{};
    // Segment s lies 24 × s pixels right of the anchor, so segment 27 is 648 pixels away.
    seg.x = x + s * 2 * halfSpacing;
    seg.y = y;
  }
  // Half of the creatures wear hair: seven strands around the tip, each
  // chain gathered at the tip until the hair step spreads it.
  t.hairOn = t.seed > 50 ? 1 : 0;
  if (t.hairOn > 0) {
    const TentacleSegment& tip = game.segments[slot][t.lastSegment];
    // Only the first seven hair slots are filled; the eighth stays as ResetTentacles left it.
    for (int h = 0; h < 7; ++h) {
      TentacleHair& hair = game.hairs[slot][h];
      hair.dx = Range(gRandom, -12, 12);
      hair.dy = Range(gRandom, -12, 12);
      // No point is kUnknown here, so all 19 points of every chain are live.
      for (auto& p : hair.points) {
        p[0] = tip.x + hair.dx;
        p[1] = tip.y + hair.dy;
      }
    }
  }
  return slot;
}

void SpawnFromMarkers(Game& game) {
  // Every existing object is dropped first, so a call replaces the whole set. Markers found after
  // the slots run out create nothing.
  std::memset(game.objects, 0, sizeof game.objects);
  std::memset(game.objectInUse, 0, sizeof game.objectInUse);
  for (int r = 0; r < kMapRows; ++r) {
    for (int c = 0; c < kMapColumns; ++c) {
      const int type = MarkerType(game.tiles[MapIndex(c, r)]);
      if (type == kMarkerNone) continue;
      // The marker cell is emptied, so a later scan of the same map spawns nothing.
      game.tiles[MapIndex(c, r)] = 0;
      if (type == kMarkerTentacle) {
        CreateTentacle(game, kTileSize * c, kTileSize * r);
      } else {
        CreateObject(game, kTileSize * c, kTileSize * r, type);
      }
    }
  }
}

// ---------------------------------------------------------------- new game

int AddActor(Game& game, int worldX, int worldY) {
  // At most kActorCount members; returns -1 once lastActor has reached 6.
  if (game.lastActor >= kActorCount - 1) return -1;
  const int i = ++game.lastActor;
  Actor& a = game.actors[i];
  a = Actor{};
  a.x = worldX * 65536;
  a.y = worldY * 65536;
  a.dirX = 1;
  a.dirY = 1;
  a.kind = 0;
  return i;
}

void NewGame(Game& game, int how) {
  // 1. Mouse history unknown.
  game.prevMouseX = game.prevMouseY = kUnknown;
  game.stillX = game.stillY = kUnknown;
  game.stillFrames = 0;
  game.clickCooldown = 0;

  // 2. The squad: one member in the middle of the start view.
  game.cameraX = 500;
  game.cameraY = 19000;
  game.lastActor = -1;
  for (Actor& a : game.actors) a = Actor{};
  // With the camera at (500, 19000), the member appears at screen (400, 300).
  AddActor(game, 900, 19300);
  for (int32_t& w : game.weaponOwned) w = 0;

  // 3. Tentacle slots, the map.
  ResetTentacles(game);
  ClearMap(game);
  LoadMap(game, kLevelFile);

  // 4. World objects from the markers; the objects step's table; markers.
  SpawnFromMarkers(game);
  std::memset(game.objectWork, 0, sizeof game.objectWork);
  for (FloatingMarker& m : game.markers) m = FloatingMarker{};
  std::memset(game.hazard, 0, sizeof game.hazard);

  // 5. Light shafts of play.
  SetPlayShafts(game);

  // 6. No weapon yet; nothing discovered.
  for (int32_t& w : game.weaponOfKind) w = 19;
  for (int32_t& d : game.discovered) d = 0;

  // 7. Once-only flags: 3 lasts the whole run, 2 survives a restart.
  for (int32_t& f : game.onceFlags) {
    if (how == 1 && f != 3) f = 0;
    if (how == 2 && f == 1) f = 0;
  }

  // 8. Counters.
  game.deathTimer = 0;
  game.vehicleDeadTimer = 0;
  game.levelNumber = 0;
  game.nextLevel = 0;
  game.exitRow = 0;
  game.exitCooldown = 0;
  game.saveCooldown = 0;
  game.messageTimer = 0;
  game.inVehicle = 0;
  game.vehicleObject = -1;
  game.reserve = 0;
  game.heavyBall = game.bouncy = game.passThrough = game.floaty = 0;
  game.hookState = 0;
  for (auto& p : game.rope) {
    // The rope points are gathered at the start member's position in 1/256 pixels.
    p[0] = 900 * 256;
    p[1] = 19300 * 256;
  }
  game.hasSavedGame = 0;
  game.encyclopediaOpen = 0;
  game.quitRequested = 0;
  game.firearmCharge = 7000;
  game.protection = kProtectionFrames;
  game.editorMapLoaded = 1;
  game.lateFlag = 0;
  game.hintCounter = 0;
  game.bombCountdown = 0;
  game.swarmCharge = 0;
  game.stormState = 0;
  game.stormTime = 0;
  game.stormTone = 8;
  game.stormLight = 300;
  for (Debris& d : game.debris) d = Debris{};
  for (Blast& b : game.blasts) b = Blast{};
}

// ------------------------------------------------------- save points, exits

namespace {

// The first kind-3 tile from a row upward (rows decreasing), each row from
// column 0; false when there is none.
bool FindArrival(const Game& game, int fromRow, int& column, int& row) {
  // A row past the map is clamped to the last row; a negative row finds nothing. Within a row, the
  // leftmost arrival wins.
  if (fromRow > kMapRows - 1) fromRow = kMapRows - 1;
  for (int r = fromRow; r >= 0; --r) {
    for (int c = 0; c < kMapColumns; ++c) {
      if (TileKindOf(game, game.tiles[MapIndex(c, r)]) == kTileArrival) {
        column = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}

void UseExit(Game& game, int column, int row) {
  game.exitRow = row;
  if (SaveGame(game)) game.hasSavedGame = -1;
  // The cooldown holds even for an exit with no arrival mark above it, which
  // leads nowhere: otherwise it would save the game again every frame.
  game.exitCooldown = 130;
  int ac = 0, ar = 0;
  if (!FindArrival(game, row, ac, ar)) return;
  // The exit's up-left neighbour decides the level, so an exit in the outer ring of cells is
  // ignored.
  if (row < 1 || row > kMapRows - 2 || column < 1 || column > kMapColumns - 2) return;
  DecideNextLevel(game, game.tiles[MapIndex(column - 1, row - 1)]);
}

}  // namespace

bool DecideNextLevel(Game& game, int t) {
  // Tiles 100 ... 199 fold onto 0 ... 99, so 146 counts as 46.
  const int base = t >= 100 && t < 200 ? t - 100 : t;
  int next = -1, dialog = -1;
  // The chain runs 0 → 1 → 3 → 4 or 2, 4 → 2 → 6 → 7 → 8 → 9. Levels with no case, and cases whose
  // tile does not match, return false and leave nextLevel alone. The level number itself changes
  // only in GoToNextLevel.
  switch (game.levelNumber) {
    case 0:
      for (int32_t& w : game.weaponOfKind) w = 3;
      game.weaponOwned[3] = 1;
      next = 1; dialog = 10;
      break;
    case 1:
      if (base == 46) { next = 3; dialog = 19; }
      break;
    case 3:
      if (base == 10) { next = 4; dialog = 20; }
      else if (base == 0) { next = 2; dialog = 17; }
      break;
    case 4: next = 2; dialog = 17; break;
    case 2: next = 6; dialog = 22; break;
    case 6: next = 7; dialog = 34; break;
    case 7:
      // Set by OpenDialog when dialog 33 is asked for on level 7.
      if (game.bossDialogSeen) { next = 8; dialog = 38; }
      break;
    case 8: next = 9; dialog = 45; break;
    default: break;
  }
  if (next < 0) return false;
  game.nextLevel = next;
  OpenDialog(game, dialog);
  return true;
}

void SavePointAndExitStep(Game& game) {
  if (game.saveCooldown > 0) --game.saveCooldown;
  if (game.exitCooldown > 0) --game.exitCooldown;
  // Each member checks the 5 × 5 cells around its own. A member at (910, 19310) sits in cell (18,
  // 386), whose centre (925, 19325) is 15 + 15 = 30 pixels away, inside the 100-pixel reach.
  for (int i = 0; i <= game.lastActor && i < kActorCount; ++i) {
    const int ax = game.actors[i].x >> 16;
    const int ay = game.actors[i].y >> 16;
    const int c0 = ax / kTileSize, r0 = ay / kTileSize;
    for (int r = r0 - 2; r <= r0 + 2; ++r) {
      for (int c = c0 - 2; c <= c0 + 2; ++c) {
        if (!OnMap(c, r)) continue;
        const int kind = TileKindOf(game, game.tiles[MapIndex(c, r)]);
        if (kind != kTileSavePoint && kind != kTileExit) continue;
        const int cx = kTileSize * c + 25, cy = kTileSize * r + 25;
        const int dx = cx - ax, dy = cy - ay;
        const int distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
        if (distance >= 100) continue;
        if (kind == kTileSavePoint && game.saveCooldown <= 0) {
          // The cooldown also stops a second member or a second nearby cell from saving again in
          // the same frame. Likewise, UseExit's cooldown allows one exit per frame.
          game.saveCooldown = 100;
          // The first-visit dialog waits until no dialog is open.
          if (game.mode == 0 && game.onceFlags[kSavePointDialog] == 0) {
            game.onceFlags[kSavePointDialog] = 1;
            OpenDialog(game, kSavePointDialog);
          }
          // Only a save that was written is one a death may reload.
          if (SaveGame(game)) game.hasSavedGame = -1;
        } else if (kind == kTileExit && game.exitCooldown < 1) {
          UseExit(game, c, r);
        }
      }
    }
  }
}

void GoToNextLevel(Game& game) {
  int c = 0, r = 0;
  // Each member lands one tile above the arrival cell's top-left corner. The camera sits 400 and
  // 300 pixels up-left of that point, so the squad shows at screen (400, 300), as at the start.
  if (game.exitRow >= 0 && FindArrival(game, game.exitRow, c, r)) {
    for (int i = 0; i <= game.lastActor && i < kActorCount; ++i) {
      game.actors[i].x = (kTileSize * c) * 65536;
      game.actors[i].y = (kTileSize * r - 50) * 65536;
    }
    game.cameraX = kTileSize * c - 400;
    game.cameraY = kTileSize * r - 350;
  }
  // An exitRow of 0, as NewGame leaves it, only repositions the squad. After any call exitRow is
  // -1, so a repeated call does nothing.
  if (game.exitRow > 0) {
    game.heavyBall = game.bouncy = game.passThrough = game.floaty = 0;
    // The hook goes idle with its rope gathered at the leader's new place, so
    // no rope point is left behind at the old level.
    if (game.lastActor >= 0) {
      // The leader's whole-pixel position, from dividing the 16.16 values.
      ResetRope(game, game.actors[0].x / 65536, game.actors[0].y / 65536);
    } else {
      game.hookState = 0;
    }
    game.levelNumber = game.nextLevel;
    // The save's result is ignored here, so hasSavedGame is left as it was.
    SaveGame(game);
    game.protection = kProtectionFrames;
  }
  game.exitRow = -1;
}
