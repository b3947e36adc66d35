// Headless clock and metrics: a manual clock that moves only when read or
// when a timer tick is taken, and a screen of a size tests choose.
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform_internal.h"

namespace {

int32_t gNow = 0;
int32_t gStepPerRead = 1;
int gScreenWidth = 1024;
int gScreenHeight = 768;
bool gFailures[kHeadlessFailureCount] = {};
std::vector<int32_t> gSeedReadings;
size_t gSeedNext = 0;

}  // namespace

int32_t platClock() {
  int32_t now = gNow;
  // The clock wraps only after 24 days of manual time; stay non-negative.
  if (gNow <= INT32_MAX - gStepPerRead) gNow += gStepPerRead;
  return now;
}

int32_t platSeedClock() {
  int32_t reading = platClock();
  if (gSeedNext < gSeedReadings.size()) reading = gSeedReadings[gSeedNext++];
  platRecordSeed(reading);
  return reading;
}

void headlessSetSeedClockReadings(const int32_t* readings, int count) {
  gSeedReadings.clear();
  gSeedNext = 0;
  if (readings != nullptr && count > 0) gSeedReadings.assign(readings, readings + count);
}

int headlessSeedClockReadingsUsed() { return static_cast<int>(gSeedNext); }
int headlessSeedClockReadingsLeft() { return static_cast<int>(gSeedReadings.size() - gSeedNext); }

int32_t headlessClockNow() { return gNow; }

void headlessAdvanceClock(int32_t ms) {
  if (ms > 0 && gNow <= INT32_MAX - ms) gNow += ms;
}

void headlessSetClockStepPerRead(int32_t ms) { gStepPerRead = ms < 0 ? 0 : ms; }

void headlessResetClock() {
  gNow = 0;
  gStepPerRead = 1;
  gScreenWidth = 1024;
  gScreenHeight = 768;
  for (bool& f : gFailures) f = false;
  gSeedReadings.clear();
  gSeedNext = 0;
}

void headlessSetScreenSize(int width, int height) {
  if (width < 1 || height < 1 || width > kPlatMaxSide || height > kPlatMaxSide) return;
  gScreenWidth = width;
  gScreenHeight = height;
}

void headlessSetFailure(HeadlessFailure which, bool fail) {
  if (which >= 0 && which < kHeadlessFailureCount) gFailures[which] = fail;
}

bool headlessFailing(HeadlessFailure which) {
  return which >= 0 && which < kHeadlessFailureCount && gFailures[which];
}

int platGetSystemMetrics(int metric) {
  // In full screen the screen is the display mode that is set.
  bool modeSet = headlessWindowIsPopup() && headlessDisplayModeWidth() > 0;
  switch (metric) {
    case kSmCxScreen: return modeSet ? headlessDisplayModeWidth() : gScreenWidth;
    case kSmCyScreen: return modeSet ? headlessDisplayModeHeight() : gScreenHeight;
    case kSmCxFrame: return kPlatFrameWidth;
    case kSmCyFrame: return kPlatFrameHeight;
    case kSmCySmCaption: return kPlatSmallCaption;
    default: return 0;
  }
}

void headlessReset() {
  headlessResetClock();
  headlessResetWindow();
  headlessResetDisplay();
  headlessResetSound();
}
