// The RIFF reader: chunks of a file or of a block of memory. Every size read
// from the input is cut to what the enclosing chunk and the input really hold,
// and every read stays inside the chunk descended into last.
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr int kMaxDepth = 16;
constexpr uint32_t kIdRiff = platFourCC('R', 'I', 'F', 'F');
constexpr uint32_t kIdList = platFourCC('L', 'I', 'S', 'T');

uint32_t readLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

struct PlatRiff {
  int fd;                 // -1 when reading memory
  const uint8_t* memory;  // null when reading a file
  uint64_t size;          // bytes of input
  uint64_t pos;           // current position
  int depth;              // chunks descended into and not yet left
  uint64_t chunkStart[kMaxDepth];
  uint64_t chunkEnd[kMaxDepth];
};

namespace {

// Reads exactly at `at`, at most `count` bytes; returns the bytes read.
uint64_t readAt(PlatRiff* riff, uint64_t at, void* buffer, uint64_t count) {
  if (at >= riff->size) return 0;
  if (count > riff->size - at) count = riff->size - at;
  if (count == 0) return 0;
  if (riff->memory != nullptr) {
    std::memcpy(buffer, riff->memory + at, count);
    return count;
  }
  if (platSeek(riff->fd, static_cast<int64_t>(at), kPlatSeekSet) < 0) return 0;
  uint64_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    uint64_t want = count - done;
    if (want > 0x40000000u) want = 0x40000000u;
    int n = platRead(riff->fd, out + done, static_cast<int>(want));
    if (n <= 0) break;
    done += static_cast<uint64_t>(n);
  }
  return done;
}

bool isForm(uint32_t id) { return id == kIdRiff || id == kIdList; }

}  // namespace

PlatRiff* platRiffOpen(const char* path) {
  int fd = platOpen(path, kPlatRead);
  if (fd < 0) return nullptr;
  int64_t end = platSeek(fd, 0, kPlatSeekEnd);
  if (end < 0) {
    platClose(fd);
    return nullptr;
  }
  auto* riff = new PlatRiff{};
  riff->fd = fd;
  // Offsets in a RIFF file are 32-bit: anything past 4 GB is not part of it.
  riff->size = static_cast<uint64_t>(end) > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint64_t>(end);
  return riff;
}

PlatRiff* platRiffOpenMemory(const void* data, size_t size) {
  if (data == nullptr && size > 0) return nullptr;
  auto* riff = new PlatRiff{};
  riff->fd = -1;
  riff->memory = static_cast<const uint8_t*>(data);
  riff->size = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size;
  return riff;
}

bool platRiffDescend(PlatRiff* riff, PlatRiffChunk* chunk, const PlatRiffChunk* parent, int mode) {
  if (riff == nullptr || chunk == nullptr) return false;
  if (riff->depth >= kMaxDepth) return false;
  uint64_t limit = riff->size;
  if (parent != nullptr) {
    uint64_t parentEnd = static_cast<uint64_t>(parent->dataOffset) + parent->size;
    if (parentEnd < limit) limit = parentEnd;
  }
  const uint32_t wantId = chunk->id;
  const uint32_t wantForm = chunk->formType;
  uint64_t pos = riff->pos;
  // Every turn moves at least 8 bytes forward, so the search ends.
  while (pos + 8 <= limit) {
    uint8_t header[12];
    if (readAt(riff, pos, header, 8) != 8) return false;
    uint32_t id = readLe32(header);
    uint32_t declared = readLe32(header + 4);
    uint64_t dataStart = pos + 8;
    uint64_t size = declared;
    if (size > limit - dataStart) size = limit - dataStart;
    uint32_t formType = 0;
    if (isForm(id) && size >= 4) {
      if (readAt(riff, dataStart, header + 8, 4) != 4) return false;
      formType = readLe32(header + 8);
    }
    bool match = false;
    switch (mode) {
      case kPlatRiffNext: match = true; break;
      case kPlatRiffFindChunk: match = id == wantId; break;
      case kPlatRiffFindRiff: match = id == kIdRiff && size >= 4 && formType == wantForm; break;
      case kPlatRiffFindList: match = id == kIdList && size >= 4 && formType == wantForm; break;
      default: return false;
    }
    if (match) {
      chunk->id = id;
      chunk->size = static_cast<uint32_t>(size);
      chunk->formType = formType;
      chunk->dataOffset = static_cast<uint32_t>(dataStart);
      riff->pos = dataStart + (isForm(id) && size >= 4 ? 4 : 0);
      riff->chunkStart[riff->depth] = dataStart;
      riff->chunkEnd[riff->depth] = dataStart + size;
      riff->depth++;
      return true;
    }
    // Skip the chunk and its pad byte as declared.
    pos = dataStart + static_cast<uint64_t>(declared) + (declared & 1u);
  }
  return false;
}

int32_t platRiffRead(PlatRiff* riff, void* buffer, int32_t count) {
  if (riff == nullptr || count < 0 || (buffer == nullptr && count > 0)) return -1;
  uint64_t end = riff->depth > 0 ? riff->chunkEnd[riff->depth - 1] : riff->size;
  if (riff->pos >= end) return 0;
  uint64_t want = static_cast<uint64_t>(count);
  if (want > end - riff->pos) want = end - riff->pos;
  uint64_t got = readAt(riff, riff->pos, buffer, want);
  riff->pos += got;
  return static_cast<int32_t>(got);
}

bool platRiffAscend(PlatRiff* riff, const PlatRiffChunk* chunk) {
  if (riff == nullptr || chunk == nullptr) return false;
  uint64_t start = chunk->dataOffset;
  // Leave this chunk and any chunk inside it that was not left.
  int d = riff->depth;
  while (d > 0 && riff->chunkStart[d - 1] >= start) d--;
  if (d == riff->depth) return false;  // not a chunk we are in
  riff->depth = d;
  uint64_t end = start + chunk->size;
  if ((chunk->size & 1u) != 0 && end < riff->size) end++;
  riff->pos = end;
  return true;
}

void platRiffClose(PlatRiff* riff) {
  if (riff == nullptr) return;
  if (riff->fd >= 0) platClose(riff->fd);
  delete riff;
}
