// The random source must reproduce its sequence bit for bit: every draw of the
// game depends on it. The pinned tables were computed once by the plain
// implementation below (and checked against an exact-arithmetic emulation of
// the 80-bit unit), so they catch any change of precision, order or constant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "game/random_source.h"

namespace {

// ---------------------------------------------------------------- reference
// A deliberately plain second implementation: one statement per step, every
// intermediate named with its precision.
struct PlainRandom {
  long double state = 1.0L;

  void seed(long double value) {
    state = value;
    int roots = 0;
    while (roots < 301 && state > 3595.0L) {
      double rounded = (double)state;
      double root = std::sqrt(rounded);
      state = root;
      roots = roots + 1;
    }
  }

  int range(int lo, int hi) {
    const long double m = 7906538955656953.0L / 2199023255552.0L;
    const double a = 2786.45665445654;
    const double b = 18.03467678544576;
    long double x = state;
    if (x > m) x = m;
    if (x < 1.0L) x = 1.0L;
    long double quotient = x / (long double)a;
    long double y = (long double)b / quotient;
    double yRounded = (double)y;
    double whole = std::floor(yRounded);
    long double f = y - (long double)whole;
    state = f * m;
    if (state > m) state = m;
    if (state < 1.0L) state = 1.0L;
    long double count = (long double)(hi - lo + 1);
    long double scaled = state * count;
    long double r = (long double)lo + scaled / m;
    if (r < lo) r = lo;
    if (r > hi) r = hi;
    return (int)r;
  }
};

std::vector<int> readTable(const std::string& name) {
  std::ifstream in(std::string(RU_SOURCE_DIR) + "/tests/data/" + name);
  std::vector<int> values;
  int v;
  while (in >> v) values.push_back(v);
  return values;
}

// The 80-bit layout: 64-bit mantissa, then 16 bits of sign and exponent.
void bitsOf(long double v, uint64_t* mantissa, uint16_t* signExponent) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &v, sizeof v);
  std::memcpy(mantissa, bytes, 8);
  std::memcpy(signExponent, bytes + 8, 2);
}

}  // namespace

TEST(RandomSource, ConstantsHoldTheirExactValues) {
  EXPECT_EQ(kRandomModulus * 2199023255552.0L, 7906538955656953.0L);
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.15Lg", kRandomModulus);
  EXPECT_STREQ(printed, "3595.47764476563");

  // The two fixed seeds are the doubles of their numbers, as a seed written
  // as that number receives them: 1314.18 is the double nearest to it
  // (mantissa 0xA445C28F5C28F800), neither a truncated pattern nor the
  // nearer 80-bit value.
  uint64_t mantissa = 0;
  uint16_t exponent = 0;
  bitsOf(kSeedLineReveal, &mantissa, &exponent);
  EXPECT_EQ(mantissa, 0xA445C28F5C28F800ull);
  EXPECT_EQ(exponent, 16393);
  EXPECT_EQ(kSeedLineReveal, static_cast<long double>(1314.18));
  EXPECT_NE(kSeedLineReveal, 1314.18L);
  EXPECT_EQ(kSeedLoadingEffect, static_cast<long double>(135.8756));
}

TEST(RandomSource, SeedTakesSquareRootsOfTheStateRoundedToDouble) {
  struct Case {
    long double seed;
    long double expected;
  } cases[] = {
      {3595.0L, 3595.0L},  // at the threshold: kept
      {3596.0L, static_cast<long double>(std::sqrt(3596.0))},
      {20000000.0L, static_cast<long double>(std::sqrt(std::sqrt(20000000.0)))},
      {0.0L, 0.0L},
      {-7.5L, -7.5L},
      {0.25L, 0.25L},
      // The root is taken of the double nearest the state, not of the state.
      {4096.0L + 0x1p-60L, 64.0L},
  };
  for (const Case& c : cases) {
    RandomSource rs;
    Seed(rs, c.seed);
    EXPECT_EQ(rs.state, c.expected) << static_cast<double>(c.seed);
  }
  RandomSource rs;
  Seed(rs, 3596.0L);
  EXPECT_NEAR(static_cast<double>(rs.state), 59.97, 0.005);
  Seed(rs, 20000000.0L);
  EXPECT_NEAR(static_cast<double>(rs.state), 66.87, 0.005);
  // Seeds beyond double range round to infinity and stay there (the root
  // limit ends the loop); the next draw treats them as the modulus.
  for (long double huge : {std::numeric_limits<long double>::infinity(),
                           std::numeric_limits<long double>::max()}) {
    Seed(rs, huge);
    EXPECT_TRUE(std::isinf(rs.state));
    RandomSource atModulus;
    atModulus.state = kRandomModulus;
    EXPECT_EQ(Range(rs, 0, 100), Range(atModulus, 0, 100));
  }
}

TEST(RandomSource, FirstThousandDrawsArePinned) {
  struct Case {
    long double seed;
    const char* table;
  } cases[] = {
      {1318.0L, "random_seed1318.txt"},
      {20000000.0L, "random_seed20000000.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::vector<int> table = readTable(c.table);
    ASSERT_EQ(table.size(), 1000u);
    RandomSource rs;
    PlainRandom plain;
    Seed(rs, c.seed);
    plain.seed(c.seed);
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(Range(rs, 0, 100), table[i]) << "draw " << i;
      ASSERT_EQ(plain.range(0, 100), table[i]) << "reference draw " << i;
      ASSERT_EQ(rs.state, plain.state) << "state after draw " << i;
    }
  }
}

TEST(RandomSource, DoublePrecisionDrawsDepartFromThePinnedTable) {
  // The tables must be sensitive to the precision: the same map in double
  // gives a different sequence within the thousand draws.
  std::vector<int> table = readTable("random_seed1318.txt");
  ASSERT_EQ(table.size(), 1000u);
  const double m = 7906538955656953.0 / 2199023255552.0;
  double state = 1318.0;
  int firstDifference = -1;
  for (int i = 0; i < 1000 && firstDifference < 0; ++i) {
    double y = kRandomMapB / (state / kRandomMapA);
    state = (y - std::floor(y)) * m;
    if (state < 1.0) state = 1.0;
    int r = static_cast<int>(state * 101.0 / m);
    if (r != table[i]) firstDifference = i;
  }
  EXPECT_GE(firstDifference, 0);
}

TEST(RandomSource, RangeStaysInsideItsBounds) {
  struct Case {
    int32_t lo, hi;
  } cases[] = {{5, 5}, {0, 1}, {-1, 1}, {-100, -90}, {0, 100}, {INT32_MIN, INT32_MAX}};
  for (const Case& c : cases) {
    RandomSource rs;
    Seed(rs, kSeedLineReveal);
    for (int i = 0; i < 20000; ++i) {
      int32_t r = Range(rs, c.lo, c.hi);
      ASSERT_GE(r, c.lo);
      ASSERT_LE(r, c.hi);
      ASSERT_GE(rs.state, 1.0L);
      ASSERT_LE(rs.state, kRandomModulus);
    }
  }
}

TEST(RandomSource, StateAtTheModulusStillMapsBelowTheUpperBound) {
  // The clamps of the range mapping: a state at the ceiling must not produce
  // hi + 1, whatever the map does next.
  for (long double start : {kRandomModulus, kRandomModulus * 2, 1e30L}) {
    RandomSource rs;
    rs.state = start;
    PlainRandom plain;
    plain.state = start;
    int32_t r = Range(rs, 0, 1);
    EXPECT_TRUE(r == 0 || r == 1);
    EXPECT_EQ(r, plain.range(0, 1));
  }
}

TEST(RandomSource, NegativeLowerBoundTruncatesTowardZero) {
  RandomSource rs;
  Seed(rs, 1318.0L);
  int counts[3] = {};
  for (int i = 0; i < 30000; ++i) ++counts[Range(rs, -1, 1) + 1];
  EXPECT_EQ(counts[0], 0);
  // 0 covers (-1, 1), 1 covers [1, 2): about twice as often.
  double ratio = static_cast<double>(counts[1]) / counts[2];
  EXPECT_GT(ratio, 1.8);
  EXPECT_LT(ratio, 2.2);
}

TEST(RandomSource, StatesBelowOneDrawLikeOne) {
  RandomSource one;
  Seed(one, 1.0L);
  std::vector<int32_t> expected;
  for (int i = 0; i < 50; ++i) expected.push_back(Range(one, 0, 1000));
  for (long double seed : {0.0L, -3.0L, 0.5L, std::numeric_limits<long double>::quiet_NaN()}) {
    RandomSource rs;
    Seed(rs, seed);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Range(rs, 0, 1000), expected[i]) << (double)seed;
  }
}

// Writes the pinned tables from the plain implementation. Run once, by hand:
//   test_random_source --gtest_also_run_disabled_tests --gtest_filter=*WriteTables
TEST(RandomSource, DISABLED_WriteTables) {
  for (long double seed : {1318.0L, 20000000.0L}) {
    PlainRandom plain;
    plain.seed(seed);
    std::ofstream out(std::string(RU_SOURCE_DIR) + "/tests/data/random_seed" +
                      std::to_string(static_cast<long long>(seed)) + ".txt");
    for (int i = 0; i < 1000; ++i) out << plain.range(0, 100) << ((i % 25 == 24) ? "\n" : " ");
  }
}
