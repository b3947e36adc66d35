// ru_datagen --out DIR [--assets DIR] [--force-map]
// Writes the whole runtime folder: DIR/ini/main.ini and DIR/data/...
// A map that the editor saved into DIR/data/level.txt is kept unless
// --force-map is given.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "datagen.h"
#include "gen_common.h"
#include "gen_own.h"

static bool makeDir(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

int main(int argc, char** argv) {
  std::string out, assets = DefaultAssetsDir();
  bool forceMap = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
    else if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) assets = argv[++i];
    else if (std::strcmp(argv[i], "--force-map") == 0) forceMap = true;
    else {
      std::fprintf(stderr, "usage: %s --out DIR [--assets DIR] [--force-map]\n", argv[0]);
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: %s --out DIR [--assets DIR] [--force-map]\n", argv[0]);
    return 2;
  }
  for (const char* sub : {"", "/ini", "/data", "/data/sys", "/data/numi"})
    if (!makeDir(out + sub)) {
      std::fprintf(stderr, "datagen: cannot create %s%s\n", out.c_str(), sub);
      return 1;
    }
  struct Step {
    const char* name;
    bool ok;
  };
  // Every writer runs even after a failure, so one run reports every fault.
  Step steps[] = {
      {"settings", WriteSettings(out)},
      {"texts", WriteTexts(out, assets)},
      {"fonts", WriteFonts(out)},
      {"screens", WriteScreens(out)},
      {"tiles", WriteTiles(out)},
      {"backgrounds", WriteBackgrounds(out)},
      {"world pictures", WriteWorldPictures(out)},
      {"map", WriteMap(out, assets, forceMap)},
      {"patterns", WritePatterns(out)},
      {"models", WriteModels(out)},
      {"sprites", WriteSprites(out)},
      {"sounds", WriteSounds(out)},
  };
  int failed = 0;
  for (const Step& s : steps)
    if (!s.ok) {
      std::fprintf(stderr, "datagen: %s failed\n", s.name);
      ++failed;
    }
  return failed ? 1 : 0;
}
