#pragma once
// The one pseudo-random source of the program.
//
// Its whole state is one x87 extended-precision number (long double on
// x86-64 Linux) pushed through a fractional-part map at every draw. The
// sequence depends on every constant below and on the exact precision and
// order of each step, so nothing here may be rewritten "equivalently".
#include <cstdint>

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the random source needs x87 80-bit long double");

// The modulus: the ceiling of the state and the divisor of the range mapping,
// exactly 7906538955656953 / 2^41 (3595.47764476563 to 15 digits).
constexpr long double kRandomModulus = 7906538955656953.0L / 2199023255552.0L;
// Seeds above this are brought down by square roots.
constexpr long double kRandomSeedThreshold = 3595.0L;
// The two constants of the map, double precision.
constexpr double kRandomMapA = 2786.45665445654;
constexpr double kRandomMapB = 18.03467678544576;
// At most this many square roots while seeding.
constexpr int kRandomMaxRoots = 301;

// The fixed seed of the line-reveal sparkles: 1314.18 as a double, the value
// a seed written as the number 1314.18 receives.
constexpr long double kSeedLineReveal = 1314.18;
// The fixed seed of the drawing effect that ends the resource loading.
constexpr long double kSeedLoadingEffect = 135.8756;

struct RandomSource {
  long double state = 1.0L;
};

extern RandomSource gRandom;

// Sets the state to value; while it is above 3595, at most 301 times, it
// becomes the square root of the state rounded to double.
void Seed(RandomSource& rs, long double value);
// A whole number in the closed range [lo, hi]; the caller passes lo <= hi.
int32_t Range(RandomSource& rs, int32_t lo, int32_t hi);

// The clock reseeds of the play screens: from the clock alone (dialog step and
// end screen, on a roll above 50), and from the clock and the mouse
// (encyclopedia and squad step, on two rolls above 90). Each makes its rolls
// and reseeds when they pass.
void ReseedFromClock(RandomSource& rs);
void ReseedFromClockAndMouse(RandomSource& rs, int mouseX, int mouseY);
