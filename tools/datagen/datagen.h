#pragma once
// The data generator writes the whole runtime folder: ini/main.ini and data/.
// Each group of files has a writer of its own, in its own source file; main
// calls them in turn. Each takes the runtime folder (which already holds the
// folders data/, data/sys, data/numi and ini/) and returns false, after
// printing why to stderr, when a file could not be written or did not read
// back as meant.
#include <string>

bool WritePatterns(const std::string& outDir);  // data/sys/hrm.000
bool WriteModels(const std::string& outDir);    // data/numi/*: models and textures
bool WriteSprites(const std::string& outDir);   // every sprite picture of the loader's table
bool WriteSounds(const std::string& outDir);    // the WAV files
