/*
 * Writes a file through a temporary file beside it: atomicBegin opens "<target>.tmp", atomicWrite
 * appends while the stream is good, and atomicCommit flushes, closes and renames it over the
 * target, removing it on any failure. The active flag ties the calls together: commit and abort
 * act only while it is set, and begin first aborts any unfinished write.
 */
#include "datafiles/atomic_file.h"

#include <cstdio>

bool atomicBegin(AtomicFile& f, const char* path) {
  if (f.active) atomicAbort(f);
  f.target = path;
  f.temp = f.target + ".tmp";
  f.out.clear();
  f.out.open(f.temp, std::ios::out | std::ios::binary | std::ios::trunc);
  f.active = f.out.is_open();
  if (!f.active) f.out.setstate(std::ios::failbit);
  return f.active;
}

void atomicWrite(AtomicFile& f, std::string_view bytes) {
  if (!f.active || !f.out) return;
  f.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool atomicCommit(AtomicFile& f) {
  if (!f.active) return false;
  // Cleared before the checks, so a commit that fails cannot later be committed or aborted a
  // second time.
  f.active = false;
  f.out.flush();
  bool ok = static_cast<bool>(f.out);
  f.out.close();  // a failed final write or close sets failbit
  ok = ok && !f.out.fail();
  if (ok && std::rename(f.temp.c_str(), f.target.c_str()) == 0) return true;
  std::remove(f.temp.c_str());
  return false;
}

void atomicAbort(AtomicFile& f) {
  if (f.out.is_open()) f.out.close();
  if (f.active) std::remove(f.temp.c_str());
  f.active = false;
}

bool writeWholeFile(const char* path, std::string_view bytes) {
  AtomicFile f;
  if (!atomicBegin(f, path)) return false;
  atomicWrite(f, bytes);
  return atomicCommit(f);
}
