#pragma once
// The Game record: the whole state of a running game. There is one instance,
// TheGame(), created with the program and never freed; every game operation
// takes it first. All tables have fixed sizes; nothing here allocates.
#include <cstdint>
#include <cstring>

#include "game/game_flow.h"

// Map size in tiles and in pixels.
inline constexpr int kMapColumns = 200;
inline constexpr int kMapRows = 400;
inline constexpr int kMapCells = kMapColumns * kMapRows;
inline constexpr int kTileSize = 50;

inline constexpr int kActorCount = 7;
inline constexpr int kObjectCount = 1001;
inline constexpr int kDebrisCount = 400;
inline constexpr int kMarkerCount = 500;
inline constexpr int kBlastCount = 500;
inline constexpr int kShaftCount = 11;
inline constexpr int kShaftSwayRows = 391;
inline constexpr int kTentacleCount = 11;
inline constexpr int kTentacleSegments = 28;
inline constexpr int kTentacleHairs = 8;  // seven in use, the eighth is spare
inline constexpr int kRopePoints = 80;
inline constexpr int kOnceFlagCount = 200;
inline constexpr int kDiscoveredCount = 160;
inline constexpr int kWeaponCount = 20;
inline constexpr int kTileKinds = 200;
inline constexpr int kLightTiles = 101;  // light points per tile number 1..100
inline constexpr int kLightPointsPerTile = 16;
inline constexpr int kUnknown = -1313;   // an unknown coordinate

// Tile property kinds.
enum TileKindCode : uint8_t {
  kTileNone = 0,
  kTileSavePoint = 1,
  kTileExit = 2,
  kTileArrival = 3,
  kTileSpecial = 4,
};

// One squad member: 32 words.
struct Actor {
  int32_t x, y;        // 16.16 world pixels
  int32_t vx, vy;      // 16.16 per frame
  int32_t dirX, dirY;  // aiming direction
  int32_t kind;        // 0..6 (above 6 reads as 0)
  int32_t state[25];   // further per-actor words, 0 at creation
};
static_assert(sizeof(Actor) == 32 * 4);

// One world object: 256 bytes, 64 words (the save game stores it that way).
struct WorldObject {
  int32_t x, y;          // 16.16 world pixels
  int32_t phase;         // animation counter 0..14
  int32_t vx, vy;        // 16.16 per frame
  int32_t ax, ay;        // further motion words
  int32_t type;          // 0..28
  int32_t targetX, targetY, driven;  // type 4
  int32_t dir, homeX, alarm, tag;    // type 9
  int32_t active, stepX, stepY;      // types 15 and 27
  int32_t face, spin, retarget;      // type 17
  int32_t health;                    // types 18 and 26
  int32_t look;                      // type 2
  int32_t countdown;                 // type 28
  int32_t offset;                    // type 6: press offset; type 20: sparkle phase
  int32_t timer;                     // type 6: press timer
  int32_t moving;                    // type 6: 0 still, 1 down, -1 up
  int32_t sparkle[3];                // type 20: the three sparkle phases
  int32_t words[34];                 // further type-specific words
};
static_assert(sizeof(WorldObject) == 256);

// Tile properties: one 8-byte entry per tile number 0..199.
struct TileKind {
  int8_t solid;
  uint8_t blended;
  uint8_t kind;
  uint8_t spare[5];
};
static_assert(sizeof(TileKind) == 8);

struct Debris {
  int32_t active;
  int32_t x, y;      // whole world pixels
  int32_t angle;     // 0..359
  int32_t picture;   // slot
  int32_t part;      // flag of the flagged draw
  int32_t vx, vy;    // whole pixels per frame
  int32_t spin;      // degrees per frame, 0 = not rotated
  int32_t plain;     // draw without the part flag
  int32_t kx, ky;    // 16.16 extra velocity
};

struct LightCell {
  int32_t brightness;  // 0..about 80
  int32_t trend;       // -1, 0, 1
};

struct Shaft {
  int32_t x1, x2, y;
};

struct Blast {
  int32_t life;  // 1..60 while shown
  int32_t x, y;  // world pixels
  int32_t type;  // 0..3
};

struct FloatingMarker {
  int32_t life;
  int32_t x, y;  // world pixels
  int32_t kind;
};

struct TentacleSegment {
  int32_t x, y;                // whole world pixels
  int32_t sumX, sumY, count;   // working words of one frame
  int32_t spare[3];
};

struct TentacleHair {
  int32_t dx, dy;        // offset from the tip; kUnknown = no hair
  int32_t points[19][2]; // chain; ends at the first kUnknown point
  int32_t spare;
};
static_assert(sizeof(TentacleHair) == 41 * 4);

struct Tentacle {
  int32_t lastSegment;   // -1 = no creature
  int32_t hairOn;
  int32_t wanderTimer;
  int32_t seed;          // random value given at creation
  int32_t spare[28];
};
static_assert(sizeof(Tentacle) == 32 * 4);

inline constexpr int kTextLength = 492;  // a keyed-file field and its terminator

// Copies a text into one of the record's text fields, cut to fit and always
// terminated.
inline void CopyText(char (&to)[kTextLength], const char* from) {
  std::strncpy(to, from, kTextLength - 1);
  to[kTextLength - 1] = 0;
}

struct DialogEntry {
  int32_t x1, y1, x2, y2;
  int32_t action;
  char text[492];
};

struct Game {
  // ------------------------------------------------------------ language, view
  int32_t language = 0;
  int32_t prevMouseX = kUnknown, prevMouseY = kUnknown;
  int32_t cameraX = 500, cameraY = 19000;
  int32_t clickCooldown = 0;
  int32_t stillX = kUnknown, stillY = kUnknown, stillFrames = 0;
  int32_t frameFlag = 0;

  // ------------------------------------------------------------ dialogs
  int32_t mode = 0;
  char windowText[kTextLength] = {};
  int32_t windowRect[4] = {};
  int32_t lastEntry = -1;
  int32_t hoveredEntry = -1;
  DialogEntry entries[6] = {};
  int32_t messageTimer = 0;
  int32_t menuReturn = 0;
  int32_t dialogSoundPlaying = 0;
  int32_t lastDialog = -1;  // the last dialog asked for (kept for the squad step and tests)

  // ------------------------------------------------------------ levels
  int32_t levelNumber = 0;
  int32_t nextLevel = 0;
  int32_t exitRow = 0;
  int32_t exitCooldown = 0;
  int32_t saveCooldown = 0;
  int32_t hasSavedGame = 0;
  int32_t protection = 0;  // frames of protection after a level change or a power-up
  int32_t editorBrush = 0;
  int32_t editorMapLoaded = 0;
  char editorHelp[kTextLength] = {};  // text 4 of the first language

  // ------------------------------------------------------------ flags and timers
  int32_t soundOn = 0;
  int32_t heavyBall = 0, bouncy = 0, passThrough = 0, floaty = 0;
  int32_t inVehicle = 0, vehicleObject = -1, reserve = 0;
  int32_t deathTimer = 0;
  int32_t vehicleDeadTimer = 0;
  int32_t encyclopediaOpen = 0;
  int32_t quitRequested = 0;
  int32_t lateFlag = 0;
  int32_t bossDialogSeen = 0;  // dialog 33 was shown on level 7: its exit opens
  int32_t hintCounter = 0;
  int32_t hintShown = 0;
  int32_t firearmCharge = 7000;
  int32_t bombCountdown = 0;
  int32_t swarmCharge = 0;
  int32_t visibleObjects = 0;
  int32_t thickness = 57;
  int32_t tentaclesShown = 0;

  // ------------------------------------------------------------ squad
  int32_t lastActor = -1;
  Actor actors[kActorCount] = {};
  int32_t weaponOfKind[kActorCount] = {};
  int32_t weaponOwned[kWeaponCount] = {};
  // Splash particles of the last deaths (x, y, vx, vy in 16.16 world pixels,
  // life in frames); the squad step moves and draws them. Room for the worst
  // frame: every member dying at once (the tentacles kill up to seven).
  static constexpr int kSplashPerDeath = 36;
  int32_t splash[kActorCount * kSplashPerDeath][5] = {};

  // ------------------------------------------------------------ harpoon
  int32_t hookState = 0;
  int32_t hookX = 0, hookY = 0, hookVX = 0, hookVY = 0;
  int32_t rope[kRopePoints][2] = {};
  // The tether rope a lantern hangs from: a chain of its own, so that a
  // lantern in view and the harpoon never pull at the same points.
  int32_t lanternRope[kRopePoints][2] = {};

  // ------------------------------------------------------------ world objects
  WorldObject objects[kObjectCount] = {};
  uint8_t objectInUse[kObjectCount] = {};
  int32_t objectWork[kObjectCount][8] = {};  // filled by the world objects step

  // ------------------------------------------------------------ map
  uint8_t tiles[kMapCells] = {};
  uint8_t attributes[kMapCells] = {};
  TileKind tileKinds[kTileKinds] = {};

  // ------------------------------------------------------------ effects
  Debris debris[kDebrisCount] = {};
  FloatingMarker markers[kMarkerCount] = {};
  Blast blasts[kBlastCount] = {};
  int32_t lightPoints[kLightTiles][kLightPointsPerTile][2] = {};  // (x, y); x kUnknown = unused
  LightCell lights[16][16][16] = {};
  int32_t lastShaft = -1;
  Shaft shafts[kShaftCount] = {};
  int32_t shaftSway[kShaftSwayRows + 1][2] = {};
  int32_t shaftCountdown = 0;
  int32_t backgroundCounter = 0;
  int32_t stormState = 0, stormTone = 8, stormLight = 300, stormTime = 0;

  // ------------------------------------------------------------ tentacle creatures
  Tentacle tentacles[kTentacleCount] = {};
  TentacleSegment segments[kTentacleCount][kTentacleSegments] = {};
  TentacleHair hairs[kTentacleCount][kTentacleHairs] = {};
  int32_t hazard[60][80] = {};

  // ------------------------------------------------------------ progress
  int32_t onceFlags[kOnceFlagCount] = {};
  int32_t discovered[kDiscoveredCount] = {};

  // ------------------------------------------------------------ tables made by the loading
  uint8_t sqrtTable[65536] = {};
  int32_t splatterProfile[361] = {};
  // Blast ring distortion: 1024 directions around a circle as (dx, dy) unit
  // vectors in 1/65536 pixels, and the displacement profile across the ring
  // (16 steps from its inner to its outer edge, in 1/256 pixels per unit of
  // strength).
  int32_t ringDirection[1024][2] = {};
  int32_t ringProfile[16] = {};
  // Weapons: picture, sound and sweep reach per weapon number.
  int32_t weaponPicture[kWeaponCount] = {};
  int32_t weaponSound[kWeaponCount] = {};
  int32_t weaponReach[kWeaponCount] = {};
  // Random paths: jitter steps shared by the lightning bolts and sparks.
  int32_t randomPath[8][64][2] = {};
  char titleText[2][2][kTextLength] = {};  // texts 20 and 21 of both languages
  char loadedText[kTextLength] = {};       // text 3 of the first language

  // Each block below belongs to the code named in its heading; fields are
  // added inside their own block only.
  // ------------------------------------------------------------ squad (squad.cpp)
  // The particle list the squad bodies are drawn from: screen-space glow dots
  // (x, y the top-left corner of a 13 x 13 dot; type 1 in the air, 2 on the
  // ground, 3 an eye; life in frames, 0 = free). Others may add to it
  // (AddSquadParticle) and push its live entries about.
  struct SquadParticle {
    int16_t x, y;
    int8_t type, life;
  };
  static constexpr int kSquadParticles = 1536;
  SquadParticle squadParticles[kSquadParticles] = {};
  // Vehicle steering: the remembered mouse point (kUnknown = none), the
  // frames the motion still counts as none, and the aboard mark (a member
  // rides within reach of the vehicle's seat).
  int32_t vehicleMouseX = kUnknown, vehicleMouseY = kUnknown, vehicleSettle = 0;
  int32_t aboard = 0;
  int32_t heavyAngle = 0;            // the heavy ball's shared turn, degrees
  int32_t lastPowerUps[4] = {};      // the four power-up timers one frame ago
  // ------------------------------------------------------------ weapons (weapons.cpp)
  // One shot of the projectile table; owner 0 the squad's, 1 an enemy's, 2 an
  // enemy's that breaks tiles.
  struct Projectile {
    int32_t x, y;    // 16.16 world pixels
    int32_t active;
    int32_t vx, vy;  // 16.16 per frame
    int32_t owner;
    int32_t spin;    // degrees
  };
  static constexpr int kProjectileCount = 1001;
  Projectile projectiles[kProjectileCount] = {};
  int32_t heat = 0;        // the gun: 0 ... about 300
  int32_t recoil = 0;      // the gun: pixels, 0 or negative
  int32_t fireTimer = 0;   // the gun: one timer for every carrying member
  int32_t lightningHeat = 0;  // weapon 2: 0 ... 530
  int32_t sweepFrame = 0;     // weapons 1, 3, 5: frame 1 ... 11 of the running sweep, 0 none
  int32_t burstFrame = 0;     // weapon 2: frame 1 ... 11 of the running burst, 0 none
  // ------------------------------------------------------------ harpoon, tentacles (harpoon.cpp, tentacles.cpp)
  // ------------------------------------------------------------ world objects (world_objects.cpp)
  // The swarmers clinging to the squad this frame: their number and the sum
  // of their screen positions; the members they touched.
  int32_t swarmClinging = 0, swarmSumX = 0, swarmSumY = 0;
  int32_t actorTouched[kActorCount] = {};
  // ------------------------------------------------------------ dialogs (dialogs.cpp)
  // Typing of the window's lines and the talking head's mouth.
  int32_t linesShown = 0, lineStep = 6, lineDelay = 1;
  int32_t mouthDelay = 2, mouthFrame = 0, mouthIndex = 0;
  int32_t mouthTable[101] = {};
  // The underline glint of entries 1 ... 10: value 0 ... 60 and its direction.
  int32_t entryWobble[11] = {}, entryWobbleDir[11] = {};
  int32_t portrait = 0, portraitBlink = 0;
  int32_t blinkPicture = 264;  // the talking head's face after typing: 264 ... 266
  int32_t withMusic = 0;
  // The end screen: its pan over the background and its text, read once.
  int32_t endPanX = 0, endPanY = 0, endPanSpeed = 1;
  int32_t endTextLanguage = -1;
  char endText[kTextLength] = {};
  // ------------------------------------------------------------ saves, encyclopedia, panel (save_game.cpp, encyclopedia.cpp, status_panel.cpp)
  // The encyclopedia screen: its text, the blinking portrait, 21 sparkles
  // rising at the bottom, and the tiles (screen rectangle, entry 0 ... 158,
  // blink counter 0 ... 20). The page shown under the cursor keeps its text
  // until another page is pointed at.
  struct EncyclopediaSparkle {
    int32_t phase, x, y;
  };
  struct EncyclopediaTile {
    int32_t x1, y1, x2, y2, entry, blink;
  };
  static constexpr int kEncyclopediaSparkles = 21;
  static constexpr int kEncyclopediaTiles = 160;
  char introText[kTextLength] = {};
  int32_t portraitPicture = 264;
  EncyclopediaSparkle encyclopediaSparkles[kEncyclopediaSparkles] = {};
  int32_t lastTile = -1;
  EncyclopediaTile encyclopediaTiles[kEncyclopediaTiles] = {};
  int32_t encyclopediaClock = 0;    // frames since opening, for the icons
  int32_t pageTextNumber = -1;      // the text held in pageText; -1 none
  int32_t pageTextLanguage = 0;
  char pageText[kTextLength] = {};
  // The status panel's power-up row: 0 hidden, 1 shown, 2 leaving; the step
  // 0 ... 6 of its slide.
  int32_t panelState = 0, panelStep = 0;
};

// Small whole-number helpers the game's steps share.
inline int Abs(int v) { return v < 0 ? -v : v; }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Marks in the attribute layer.
inline constexpr uint8_t kAttributeKeepSolid = 1;

inline int MapIndex(int column, int row) { return column + kMapColumns * row; }
inline bool OnMap(int column, int row) {
  return column >= 0 && column < kMapColumns && row >= 0 && row < kMapRows;
}
// The tile at a cell; 0 outside the map.
inline int TileAt(const Game& game, int column, int row) {
  return OnMap(column, row) ? game.tiles[MapIndex(column, row)] : 0;
}
// Properties of a tile number; tile numbers of 200 and above are border:
// solid, kind 0.
inline int TileSolid(const Game& game, int tile) {
  if (tile < 0) return 0;
  if (tile >= kTileKinds) return 1;
  return game.tileKinds[tile].solid;
}
inline int TileKindOf(const Game& game, int tile) {
  if (tile < 0 || tile >= kTileKinds) return kTileNone;
  return game.tileKinds[tile].kind;
}
inline int TileBlended(const Game& game, int tile) {
  if (tile < 0 || tile >= kTileKinds) return 0;
  return game.tileKinds[tile].blended;
}

// The cells under the view: from the camera's cell, kViewRows + 1 rows of
// kViewColumns + 1 cells, those on the map, row by row. visit(column, row,
// sx, sy) gets each with the screen position of its top-left corner.
inline constexpr int kViewColumns = 17;
inline constexpr int kViewRows = 13;
template <typename Visit>
void ForEachViewCell(const Game& game, Visit&& visit) {
  const int c0 = game.cameraX / kTileSize;
  const int r0 = game.cameraY / kTileSize;
  for (int r = r0; r <= r0 + kViewRows; ++r) {
    for (int c = c0; c <= c0 + kViewColumns; ++c) {
      if (OnMap(c, r)) visit(c, r, kTileSize * c - game.cameraX, kTileSize * r - game.cameraY);
    }
  }
}
