// The save game's data file over arbitrary bytes: the load, the status panel
// and the encyclopedia drawn over whatever came in, and (one input in 32)
// a save that reads back as the same world. Whatever the bytes, the words
// that index the game's tables must come out inside them and nothing may be
// touched outside the game's tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/frame_buffer.h"
#include "fuzz_support.h"
#include "game/encyclopedia.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/save_game.h"
#include "game/status_panel.h"
#include "pictures/picture_bank.h"

namespace {

constexpr char kMapHeader[] = "0,game level, ,0,0,0,0,0,0,0,0,0,0\n";

void CheckRanges(const Game& g) {
  if (g.lastActor < -1 || g.lastActor >= kActorCount) std::abort();
  if (g.levelNumber < 0 || g.levelNumber > 8 || g.nextLevel < 0 || g.nextLevel > 8) std::abort();
  if (g.vehicleObject < -1 || g.vehicleObject >= kObjectCount) std::abort();
  for (int32_t w : g.weaponOfKind) {
    if (w < 0 || w >= kWeaponCount) std::abort();
  }
  for (const Actor& a : g.actors) {
    if (a.kind < 0 || a.kind >= kActorCount) std::abort();
  }
  for (const Tentacle& t : g.tentacles) {
    if (t.lastSegment < -1 || t.lastSegment >= kTentacleSegments) std::abort();
  }
}

bool SameWorld(const Game& a, const Game& b) {
  return std::memcmp(a.tiles, b.tiles, sizeof a.tiles) == 0 &&
         std::memcmp(a.attributes, b.attributes, sizeof a.attributes) == 0 &&
         std::memcmp(a.objectInUse, b.objectInUse, 1000) == 0 &&
         std::memcmp(a.objects, b.objects, 1000 * sizeof(WorldObject)) == 0 &&
         std::memcmp(a.onceFlags, b.onceFlags, sizeof a.onceFlags) == 0 &&
         std::memcmp(a.weaponOfKind, b.weaponOfKind, sizeof a.weaponOfKind) == 0 &&
         std::memcmp(a.weaponOwned, b.weaponOwned, sizeof a.weaponOwned) == 0 &&
         std::memcmp(a.actors, b.actors, sizeof a.actors) == 0 &&
         std::memcmp(a.segments, b.segments, sizeof a.segments) == 0 &&
         std::memcmp(a.discovered, b.discovered, sizeof a.discovered) == 0 &&
         a.cameraX == b.cameraX && a.cameraY == b.cameraY && a.lastActor == b.lastActor &&
         a.levelNumber == b.levelNumber && a.vehicleObject == b.vehicleObject &&
         a.heavyBall == b.heavyBall && a.floaty == b.floaty && a.lateFlag == b.lateFlag;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFile map("fuzz_save_game", "_l.sav");
  static const ScratchFile input("fuzz_save_game", "_d.sav");
  static const ScratchFile noMapBackup("fuzz_save_game", "_lo.sav");
  static const ScratchFile noDataBackup("fuzz_save_game", "_do.sav");
  static const ScratchFile savedMap("fuzz_save_game", "_l2.sav");
  static const ScratchFile savedData("fuzz_save_game", "_d2.sav");
  static const ScratchFile savedMapBackup("fuzz_save_game", "_lo2.sav");
  static const ScratchFile savedDataBackup("fuzz_save_game", "_do2.sav");
  static Game* const fresh = [] {
    AllocateFrameBuffer();
    initPictureBank(gBank);
    // The map half of the pair: a header alone, so every cell loads as 0
    // without reading a whole map for each input.
    writeInputFile(map.path.c_str(), reinterpret_cast<const uint8_t*>(kMapHeader),
                   sizeof kMapHeader - 1);
    return new Game();
  }();
  static Game* const game = new Game();
  static Game* const again = new Game();
  if (!writeInputFile(input.path.c_str(), data, size)) return 0;

  const SaveFiles files = {map.path.c_str(), input.path.c_str(), noMapBackup.path.c_str(),
                           noDataBackup.path.c_str()};
  std::memcpy(static_cast<void*>(game), fresh, sizeof(Game));
  LoadGameFrom(*game, files);
  CheckRanges(*game);

  // What a loaded game shows first: the panel over the world, and the
  // encyclopedia's pages of whatever was discovered.
  DrawStatusPanel(*game);
  if (size > 0 && (data[0] & 3) == 0) {
    OpenEncyclopedia(*game);
    EncyclopediaFrame(*game, 300, 100, 0, 0);
  }

  // A save of the loaded world loads back as the same world (a whole map is
  // written and read: one input in 32).
  if (size > 0 && (data[size - 1] & 31) == 0) {
    const SaveFiles out = {savedMap.path.c_str(), savedData.path.c_str(),
                           savedMapBackup.path.c_str(), savedDataBackup.path.c_str()};
    if (!SaveGameTo(*game, out)) return 0;
    std::memcpy(static_cast<void*>(again), fresh, sizeof(Game));
    LoadGameFrom(*again, out);
    if (!SameWorld(*game, *again)) std::abort();
  }
  return 0;
}
