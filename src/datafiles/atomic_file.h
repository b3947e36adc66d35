#pragma once
// Writing a whole file safely: the text goes to a temporary file beside the
// target ("<target>.tmp") and is renamed over the target only when all of it
// was written. A crash or a full disk mid-write leaves the old file as it was.
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

struct AtomicFile {
  std::string target;
  std::string temp;
  std::ofstream out;
  bool active = false;
};

// Opens the temporary file for writing (truncated). False when it cannot be
// created; later writes are then dropped and atomicCommit fails.
bool atomicBegin(AtomicFile& f, const char* path);
void atomicWrite(AtomicFile& f, std::string_view bytes);
// Flushes and closes the temporary file and renames it over the target. On
// any failure the temporary file is removed, the target is untouched and the
// result is false.
bool atomicCommit(AtomicFile& f);
// Removes the temporary file; the target is untouched.
void atomicAbort(AtomicFile& f);

// The whole sequence for a text already built in memory.
bool writeWholeFile(const char* path, std::string_view bytes);
