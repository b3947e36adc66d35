#include "game/random_source.h"

#include <cmath>

#include "platform/platform.h"

RandomSource gRandom;

void Seed(RandomSource& rs, long double value) {
  rs.state = value;
  // A NaN compares unordered and stops the loop at once.
  for (int i = 0; i < kRandomMaxRoots && rs.state > kRandomSeedThreshold; ++i) {
    rs.state = std::sqrt(static_cast<double>(rs.state));
  }
}

int32_t Range(RandomSource& rs, int32_t lo, int32_t hi) {
  const long double a = kRandomMapA;
  const long double b = kRandomMapB;

  long double x = rs.state;
  if (x > kRandomModulus) x = kRandomModulus;
  // Written as "not at least 1" so that a NaN state (from a NaN seed) is
  // treated like a state below 1 instead of poisoning every later draw.
  if (!(x >= 1.0L)) x = 1.0L;

  long double y = b / (x / a);
  // floor of y rounded to double, subtracted from the unrounded y.
  long double f = y - static_cast<long double>(std::floor(static_cast<double>(y)));
  long double state = f * kRandomModulus;
  if (state > kRandomModulus) state = kRandomModulus;
  if (!(state >= 1.0L)) state = 1.0L;
  rs.state = state;

  // The count in 64 bits: hi - lo + 1 overflows 32 bits for the widest ranges.
  const long double count = static_cast<long double>(int64_t{hi} - int64_t{lo} + 1);
  long double r = static_cast<long double>(lo) + state * count / kRandomModulus;
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return static_cast<int32_t>(r);
}

// The seed values are computed in double, as the whole numbers and the
// quotients they are made of.
void ReseedFromClock(RandomSource& rs) {
  if (Range(rs, 0, 100) > 50) Seed(rs, static_cast<double>(platSeedClock()) / 1.34676);
}

void ReseedFromClockAndMouse(RandomSource& rs, int mouseX, int mouseY) {
  if (Range(rs, 0, 100) > 90 && Range(rs, 0, 100) > 90) {
    Seed(rs, static_cast<double>(platSeedClock()) + mouseX / 1.356 + mouseY / 2.9761);
  }
}
