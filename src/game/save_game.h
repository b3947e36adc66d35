#pragma once
// The save game: the map in "data/sav_l.sav" and the rest of the world in
// "data/sav_d.sav", each with a backup of the previous save.
//
// The data file is a keyed file of consecutive records: record 0 ("game save
// data"), then the sections below, numbered on from 1 without gaps, then the
// end record. Every record's first text is its section key, its second a
// blank; values not listed are written as 0 and skipped when loading.
//
//   key          records  numbers      values of each record
//   EnemyHP          100     1 -  100  in-use bytes of objects 0..999, ten a
//                                      record, written with their sign
//   EnemyH          7000   101 - 7100  objects 0..999 as 64 words each: six
//                                      records of ten words, one of four
//   MDialogPH         20  7101 - 7120  the 200 once-only dialog flags
//   BallWeap           9  7121 - 7129  weapon of kinds 0..8 (eight-word entries;
//                                      kinds 7 and 8 do not exist: zeros)
//   BalldH            40  7130 - 7169  actors 0..9 as 32 words each, in records
//                                      of 10, 10, 10 and 2 words (7..9: zeros)
//   WeapAPH           20  7170 - 7189  weapon owned flags (eight-word entries)
//   TentDescr         11  7190 - 7200  words 0..9 of each tentacle creature
//   TentVert         308  7201 - 7508  the 8 words of each of the 28 segments
//                                      of each creature
//   TentHairH        308  7509 - 7816  words 0..39 of hair strands 0..6 of each
//                                      creature, four records a strand
//   EncOpenSH         80  7817 - 7896  the 160 discovered flags as four-word
//                                      entries, two a record
//   other_vars         2  7897 - 7898  the words of kOtherVars below
//
// A one-word entry of an eight- or four-word table is written as its word
// followed by zeros.
#include "game/game.h"

inline constexpr const char* kSaveMapFile = "data/sav_l.sav";
inline constexpr const char* kSaveDataFile = "data/sav_d.sav";
inline constexpr const char* kSaveMapBackup = "data/sav_lo.sav";
inline constexpr const char* kSaveDataBackup = "data/sav_do.sav";

// The first text of record 0 of the data file.
inline constexpr const char* kSaveDataTitle = "game save data";
// Records 1 ... kSaveLastRecord follow record 0.
inline constexpr int kSaveLastRecord = 7898;

// The two "other_vars" records hold these Game words, in this order; their
// places are fixed for good, since saves written by earlier runs rely on them.
//   record 7897: cameraX, cameraY, inVehicle (the squad word), levelNumber,
//                lastActor, vehicleObject, reserve, nextLevel, protection,
//                bombCountdown
//   record 7898: heavyBall, bouncy, passThrough, floaty, progress flags, then
//                five zeros
// The progress flags word packs three game flags: bit 0 bossDialogSeen, bit 1
// lateFlag, bit 2 hintShown; a set bit loads as -1.
inline constexpr int kProgressBossDialog = 1;
inline constexpr int kProgressLateFlag = 2;
inline constexpr int kProgressHintShown = 4;

// The four files of one save slot.
struct SaveFiles {
  const char* map;
  const char* data;
  const char* mapBackup;
  const char* dataBackup;
};
inline constexpr SaveFiles kSaveFiles = {kSaveMapFile, kSaveDataFile, kSaveMapBackup,
                                         kSaveDataBackup};

// Saves the game in the save slot of the data folder. False, with a line in
// the log, when the save could not be written (the last good save stays).
bool SaveGame(Game& game);
// Loads it back; the caller starts a new game first and sets hasSavedGame.
void LoadGame(Game& game);
// Whether there is a save to load: the current pair or its backups.
bool SaveExists();
// Loads the save over a new game (NewGame with 1). Without any save there is
// nothing to load (loading would give a world of zeros): false, and the game
// is left alone for the caller to restart.
bool LoadSavedGame(Game& game);

// The same for any set of files. Saving first copies an existing pair to the
// backups, then writes both new files beside the old ones and only puts them
// in place once both are complete; the old data file is removed first, so an
// interruption between the two renames leaves an incomplete current pair and
// the next load takes the backups. Returns false, with the current pair left
// as it was, when either file could not be written.
bool SaveGameTo(Game& game, const SaveFiles& files);
// Loads the current pair when both files exist, else the backups. A missing
// record reads as zeros. Dialog flags the running program holds for the
// whole run keep that value. Words that index the game's tables (the last actor,
// the level, the vehicle object, the weapon of each kind, actor kinds, the
// last segment of each tentacle creature) are brought into their ranges, and
// the camera and the power-up timers into the ranges the game can reach, so
// that a damaged file loads into a world the game can run.
void LoadGameFrom(Game& game, const SaveFiles& files);
