#pragma once
// Counts every allocation of the test program that includes it, so that a
// frame's or a step's work can be shown to allocate nothing: compare
// gAllocations before and after. Include it in one file of a program only;
// it replaces the global operator new and delete.
#include <cstddef>
#include <cstdlib>
#include <new>

// g++ sees the pair's malloc and free inlined into callers of new and delete
// and takes them for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
inline long gAllocations = 0;
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
