// The map file over arbitrary bytes: LoadMap, a new game's marker spawning,
// the world drawn over whatever cells came in, and a save that reads back as
// the same layers. Whatever the bytes, nothing may be touched outside the
// game's tables.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/world_draw.h"
#include "pictures/picture_bank.h"

namespace {

std::string gPath, gSaved;

void removeFiles() {
  std::remove(gPath.c_str());
  std::remove(gSaved.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Game* game = nullptr;
  static Game* again = nullptr;
  if (gPath.empty()) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    gPath = std::string(dir) + "/fuzz_map_file." + std::to_string(getpid()) + ".txt";
    gSaved = gPath + ".saved";
    std::atexit(removeFiles);
    AllocateFrameBuffer();
    initPictureBank(gBank);
    game = new Game();
    again = new Game();
  }
  FILE* f = std::fopen(gPath.c_str(), "wb");
  if (!f) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  ClearMap(*game);
  LoadMap(*game, gPath.c_str());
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
    if (!SaveMap(*game, gSaved.c_str())) return 0;
    LoadMap(*again, gSaved.c_str());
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
