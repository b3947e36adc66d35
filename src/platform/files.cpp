// File services shared by every backend on a POSIX system: delete, copy and
// the low-level binary calls. Handles are file descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

bool platDeleteFile(const char* path) {
  if (path == nullptr) return false;
  return ::unlink(path) == 0;
}

namespace {

// Writes all of a buffer, going on after interrupted or short writes.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool platCopyFile(const char* from, const char* to, bool failIfExists) {
  if (from == nullptr || to == nullptr) return false;
  int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat inStat {};
  if (::fstat(in, &inStat) != 0 || !S_ISREG(inStat.st_mode)) {
    ::close(in);
    return false;
  }
  // The copy goes to a temporary name first and replaces the target only when
  // complete, so a failed copy never leaves a cut-off file behind.
  struct stat toStat {};
  if (::stat(to, &toStat) == 0) {
    if (failIfExists) {
      ::close(in);
      return false;
    }
    if (toStat.st_dev == inStat.st_dev && toStat.st_ino == inStat.st_ino) {
      ::close(in);
      return true;  // copying a file onto itself leaves it as it is
    }
  }
  char temp[4200];
  int len = std::snprintf(temp, sizeof temp, "%s.copy-tmp", to);
  if (len < 0 || len >= static_cast<int>(sizeof temp)) {
    ::close(in);
    return false;
  }
  int out = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!writeAll(out, buf, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (ok && failIfExists) {
    // Do not replace a target that appeared meanwhile. A file system without
    // hard links gets the plain check instead.
    if (::link(temp, to) == 0) {
      ::unlink(temp);
      return true;
    }
    if (errno == EEXIST || ::access(to, F_OK) == 0) {
      ::unlink(temp);
      return false;
    }
    ok = ::rename(temp, to) == 0;
    if (!ok) ::unlink(temp);
    return ok;
  }
  if (ok) ok = ::rename(temp, to) == 0;
  if (!ok) ::unlink(temp);
  return ok;
}

int platOpen(const char* path, int flags) {
  if (path == nullptr) return -1;
  int mode = 0;
  bool r = (flags & kPlatRead) != 0;
  bool w = (flags & kPlatWrite) != 0;
  if (r && w) {
    mode = O_RDWR;
  } else if (w) {
    mode = O_WRONLY;
  } else if (r) {
    mode = O_RDONLY;
  } else {
    return -1;
  }
  if (flags & kPlatCreate) mode |= O_CREAT;
  if (flags & kPlatTruncate) mode |= O_TRUNC;
  int fd = ::open(path, mode | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int64_t platSeek(int handle, int64_t offset, int from) {
  int whence = SEEK_SET;
  switch (from) {
    case kPlatSeekSet: whence = SEEK_SET; break;
    case kPlatSeekCur: whence = SEEK_CUR; break;
    case kPlatSeekEnd: whence = SEEK_END; break;
    default: return -1;
  }
  off_t r = ::lseek(handle, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

int platRead(int handle, void* buffer, int count) {
  if (count < 0 || (buffer == nullptr && count > 0)) return -1;
  for (;;) {
    ssize_t n = ::read(handle, buffer, static_cast<size_t>(count));
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? -1 : static_cast<int>(n);
  }
}

int platWrite(int handle, const void* buffer, int count) {
  if (count < 0 || (buffer == nullptr && count > 0)) return -1;
  for (;;) {
    ssize_t n = ::write(handle, buffer, static_cast<size_t>(count));
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? -1 : static_cast<int>(n);
  }
}

int platClose(int handle) { return ::close(handle) == 0 ? 0 : -1; }
