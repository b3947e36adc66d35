#pragma once
// Helpers the fuzz targets share: a scratch folder, a file per target and
// process for the input, and writing the input into it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// A folder in memory when the machine has one: writing and truncating a file
// on disk for every input would make the disk, not the reader, the bottleneck.
inline const char* scratchFolder() { return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

// "<scratch folder>/<stem>.<process id><suffix>", removed again when the
// fuzzer ends normally. A target keeps one as a static of its entry point.
struct ScratchFile {
  std::string path;
  ScratchFile(const char* stem, const char* suffix)
      : path(std::string(scratchFolder()) + "/" + stem + "." + std::to_string(getpid()) + suffix) {}
  ~ScratchFile() { std::remove(path.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
};

// Replaces the file's content by the input; false when it cannot be created.
inline bool writeInputFile(const char* path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return true;
}
