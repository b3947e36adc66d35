// The save game: both files, their backups, and the one walk over the data
// file's records that writing and reading share.
#include "game/save_game.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "datafiles/keyed_file.h"
#include "game/game_map.h"
#include "game/squad.h"
#include "platform/platform.h"
#include "shell/engine_log.h"

namespace {

// The world's size in pixels; a loaded camera stays within one world's size
// of it on every side.
constexpr int kWorldWidth = kMapColumns * kTileSize;
constexpr int kWorldHeight = kMapRows * kTileSize;
// No timer of the game comes near this; a loaded one is held inside it so
// that counting it on can never overflow.
constexpr int kTimerBound = 1000000;


// Writing: each record goes out as it is walked.
struct RecordWriter {
  static constexpr bool kLoading = false;
  KeyedWriter& out;
  int32_t number = 1;
  void Record(const char* key, int32_t (&values)[kKeyedValueCount]) {
    writeRecord(out, number++, key, " ", values);
  }
};

// Reading: each record is looked for in turn; one that is missing leaves
// zeros, and so does every record after it.
struct RecordReader {
  static constexpr bool kLoading = true;
  KeyedFile& in;
  int32_t number = 1;
  void Record(const char*, int32_t (&values)[kKeyedValueCount]) {
    Find(in, number++);
    std::memcpy(values, in.values, sizeof values);
  }
};

// Words of a table in records of ten; the last record is filled with zeros.
template <typename Io>
void Words(Io& io, const char* key, int32_t* words, int count) {
  for (int first = 0; first < count; first += kKeyedValueCount) {
    const int n = count - first < kKeyedValueCount ? count - first : kKeyedValueCount;
    int32_t values[kKeyedValueCount] = {};
    std::memcpy(values, words + first, sizeof(int32_t) * n);
    io.Record(key, values);
    if constexpr (Io::kLoading) std::memcpy(words + first, values, sizeof(int32_t) * n);
  }
}

// The first count words of a record made of 32-bit words only.
template <typename Io, typename T>
void StructWords(Io& io, const char* key, T& record, int count) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(int32_t) == 0);
  int32_t words[sizeof(T) / sizeof(int32_t)];
  static_assert(sizeof words == sizeof(T));
  std::memcpy(words, &record, sizeof words);
  Words(io, key, words, count);
  if constexpr (Io::kLoading) std::memcpy(&record, words, sizeof words);
}

// A table of one-word entries stored as entries of `width` words: the word
// first, zeros after it; `perRecord` entries a record. Entries past the end
// of the table are written as zeros and skipped when loading.
template <typename Io>
void WideEntries(Io& io, const char* key, int32_t* table, int tableSize, int entries, int width,
                 int perRecord) {
  for (int first = 0; first < entries; first += perRecord) {
    int32_t values[kKeyedValueCount] = {};
    for (int k = 0; k < perRecord; ++k) {
      if (first + k < tableSize) values[k * width] = table[first + k];
    }
    io.Record(key, values);
    if constexpr (Io::kLoading) {
      for (int k = 0; k < perRecord; ++k) {
        if (first + k < tableSize) table[first + k] = values[k * width];
      }
    }
  }
}

int32_t ProgressFlags(const Game& game) {
  return (game.bossDialogSeen != 0 ? kProgressBossDialog : 0) |
         (game.lateFlag != 0 ? kProgressLateFlag : 0) |
         (game.hintShown != 0 ? kProgressHintShown : 0);
}

// The sections in their order; Io writes or reads each record in turn.
template <typename Io>
void WalkSections(Game& game, Io& io) {
  // In-use bytes of objects 0 ... 999, with their sign.
  for (int first = 0; first < 1000; first += kKeyedValueCount) {
    int32_t values[kKeyedValueCount];
    for (int k = 0; k < kKeyedValueCount; ++k) {
      values[k] = static_cast<int8_t>(game.objectInUse[first + k]);
    }
    io.Record("EnemyHP", values);
    if constexpr (Io::kLoading) {
      for (int k = 0; k < kKeyedValueCount; ++k) {
        game.objectInUse[first + k] = static_cast<uint8_t>(values[k] & 255);
      }
    }
  }
  for (int i = 0; i < 1000; ++i) StructWords(io, "EnemyH", game.objects[i], 64);
  // A dialog flag the running program holds for the whole run (3) stays set
  // through a load: a question asked once per run is not asked again because
  // an older save did not know it yet.
  int32_t before[kOnceFlagCount];
  std::memcpy(before, game.onceFlags, sizeof before);
  Words(io, "MDialogPH", game.onceFlags, kOnceFlagCount);
  if constexpr (Io::kLoading) {
    for (int i = 0; i < kOnceFlagCount; ++i) {
      if (before[i] == kOnceRun) game.onceFlags[i] = kOnceRun;
    }
  }
  WideEntries(io, "BallWeap", game.weaponOfKind, kActorCount, 9, 8, 1);
  for (int i = 0; i < 10; ++i) {
    if (i < kActorCount) {
      StructWords(io, "BalldH", game.actors[i], 32);
    } else {
      Actor none{};
      StructWords(io, "BalldH", none, 32);
    }
  }
  WideEntries(io, "WeapAPH", game.weaponOwned, kWeaponCount, kWeaponCount, 8, 1);
  for (Tentacle& t : game.tentacles) StructWords(io, "TentDescr", t, 10);
  for (auto& creature : game.segments) {
    for (TentacleSegment& s : creature) StructWords(io, "TentVert", s, 8);
  }
  for (auto& creature : game.hairs) {
    for (int j = 0; j < 7; ++j) StructWords(io, "TentHairH", creature[j], 40);
  }
  WideEntries(io, "EncOpenSH", game.discovered, kDiscoveredCount, kDiscoveredCount, 4, 2);

  int32_t first[kKeyedValueCount] = {
      game.cameraX,       game.cameraY,  game.inVehicle, game.levelNumber, game.lastActor,
      game.vehicleObject, game.reserve,  game.nextLevel, game.protection,  game.bombCountdown,
  };
  io.Record("other_vars", first);
  int32_t second[kKeyedValueCount] = {
      game.heavyBall, game.bouncy, game.passThrough, game.floaty, ProgressFlags(game),
  };
  io.Record("other_vars", second);
  if constexpr (Io::kLoading) {
    game.cameraX = first[0];
    game.cameraY = first[1];
    game.inVehicle = first[2];
    game.levelNumber = first[3];
    game.lastActor = first[4];
    game.vehicleObject = first[5];
    game.reserve = first[6];
    game.nextLevel = first[7];
    game.protection = first[8];
    game.bombCountdown = first[9];
    game.heavyBall = second[0];
    game.bouncy = second[1];
    game.passThrough = second[2];
    game.floaty = second[3];
    game.bossDialogSeen = (second[4] & kProgressBossDialog) != 0 ? -1 : 0;
    game.lateFlag = (second[4] & kProgressLateFlag) != 0 ? -1 : 0;
    game.hintShown = (second[4] & kProgressHintShown) != 0 ? -1 : 0;
  }
}

// What a file may hold is not trusted: indices into the game's tables are
// brought into their tables, counts into ranges no frame can overflow.
void BringIntoRange(Game& game) {
  game.lastActor = Clamp(game.lastActor, -1, kActorCount - 1);
  game.levelNumber = Clamp(game.levelNumber, 0, 8);
  game.nextLevel = Clamp(game.nextLevel, 0, 8);
  if (game.vehicleObject < -1 || game.vehicleObject >= kObjectCount) game.vehicleObject = -1;
  game.cameraX = Clamp(game.cameraX, -kWorldWidth, 2 * kWorldWidth);
  game.cameraY = Clamp(game.cameraY, -kWorldHeight, 2 * kWorldHeight);
  for (int32_t* timer : {&game.reserve, &game.protection, &game.bombCountdown, &game.heavyBall,
                         &game.bouncy, &game.passThrough, &game.floaty}) {
    *timer = Clamp(*timer, -kTimerBound, kTimerBound);
  }
  for (int32_t& w : game.weaponOfKind) w = Clamp(w, 0, kWeaponCount - 1);
  for (Actor& a : game.actors) {
    if (a.kind < 0 || a.kind >= kActorCount) a.kind = 0;  // what any reader makes of it
  }
  for (Tentacle& t : game.tentacles) t.lastSegment = Clamp(t.lastSegment, -1, kTentacleSegments - 1);
}

std::string Staged(const char* path) { return std::string(path) + ".new"; }

bool BothExist(const char* a, const char* b) {
  return FileExists(gKeyedFile, a) != 0 && FileExists(gKeyedFile, b) != 0;
}

}  // namespace

bool SaveGameTo(Game& game, const SaveFiles& files) {
  if (BothExist(files.map, files.data)) {
    // A failed copy leaves the older backup; the save goes on.
    platCopyFile(files.map, files.mapBackup, false);
    platCopyFile(files.data, files.dataBackup, false);
  }

  // Both new files are written completely beside the current pair first.
  const std::string mapNew = Staged(files.map);
  const std::string dataNew = Staged(files.data);
  if (!SaveMap(game, mapNew.c_str())) return false;
  KeyedWriter w;
  if (!beginKeyedFile(w, dataNew.c_str())) {
    std::remove(mapNew.c_str());
    return false;
  }
  int32_t zeros[kKeyedValueCount] = {};
  writeRecord(w, 0, kSaveDataTitle, " ", zeros);
  RecordWriter writer{w};
  WalkSections(game, writer);
  if (!finishKeyedFile(w)) {
    std::remove(mapNew.c_str());
    return false;
  }

  // Then they replace it, the data file going first so that the pair is
  // never a new map beside old data.
  std::remove(files.data);
  if (std::rename(mapNew.c_str(), files.map) != 0) {
    std::remove(dataNew.c_str());
    return false;
  }
  return std::rename(dataNew.c_str(), files.data) == 0;
}

void LoadGameFrom(Game& game, const SaveFiles& files) {
  const bool current = BothExist(files.map, files.data);
  const char* map = current ? files.map : files.mapBackup;
  const char* data = current ? files.data : files.dataBackup;
  LoadMap(game, map);
  KeyedFile& in = gKeyedFile;
  Open(in, data);
  RecordReader reader{in};
  WalkSections(game, reader);
  Close(in);
  BringIntoRange(game);
}

bool SaveGame(Game& game) {
  if (SaveGameTo(game, kSaveFiles)) return true;
  logLine("SaveGame failed: the save could not be written, the last save is kept");
  return false;
}

void LoadGame(Game& game) { LoadGameFrom(game, kSaveFiles); }

bool SaveExists() {
  return BothExist(kSaveMapFile, kSaveDataFile) || BothExist(kSaveMapBackup, kSaveDataBackup);
}

bool LoadSavedGame(Game& game) {
  if (!SaveExists()) return false;
  NewGame(game, 1);
  LoadGame(game);
  return true;
}
