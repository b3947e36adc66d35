// The map file over arbitrary bytes: LoadMap, a new game's marker spawning,
// the world drawn over whatever cells came in, and a save that reads back as
// the same layers. Whatever the bytes, nothing may be touched outside the
// game's tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/frame_buffer.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/world_draw.h"
#include "pictures/picture_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFile input("fuzz_map_file", ".txt");
  static const ScratchFile saved("fuzz_map_file", ".txt.saved");
  static Game* const game = [] {
    AllocateFrameBuffer();
    initPictureBank(gBank);
    return new Game();
  }();
  static Game* const again = new Game();
  if (!writeInputFile(input.path.c_str(), data, size)) return 0;

  ClearMap(*game);
  LoadMap(*game, input.path.c_str());
  // Whatever the cells hold, the world draws inside the frame.
  game->cameraX = 500;
  game->cameraY = 19000;
  game->frameFlag = -1;
  game->levelNumber = 8;
  DrawWorld(*game);
  DrawTileLights(*game);

  // A whole map written and read back costs far more than the rest: one
  // input in eight takes the round trip.
  if (size > 0 && (data[0] & 7) == 0) {
    if (!SaveMap(*game, saved.path.c_str())) return 0;
    LoadMap(*again, saved.path.c_str());
    if (std::memcmp(again->tiles, game->tiles, kMapCells) != 0) std::abort();
    if (std::memcmp(again->attributes, game->attributes, kMapCells) != 0) std::abort();
  }

  ResetTentacles(*game);
  SpawnFromMarkers(*game);
  for (int i = 0; i < kMapCells; ++i) {
    if (MarkerType(game->tiles[i]) != kMarkerNone) std::abort();
  }
  return 0;
}
