// The display: colour table, the choice of presentation path, each path's
// placement and what it rewrites, the border, and ktscrHtoSCREEN on the
// headless device (locking, countdowns, the windowed copy, the log trace).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/present.h"
#include "pictures/picture_bank.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/engine_log.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

constexpr uint32_t kMarker = 0xDEADBEEFu;

// A screen of the given size filled with the marker, with extra pitch so that
// width/pitch mix-ups show.
struct Screen {
  int width, height, pitch;
  std::vector<uint32_t> pixels;
  Screen(int w, int h) : width(w), height(h), pitch(w + 7), pixels(size_t(pitch) * h, kMarker) {}
  ScreenTarget target() { return {pixels.data(), width, height, pitch}; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * pitch + x]; }
  void fill(uint32_t v) { std::fill(pixels.begin(), pixels.end(), v); }
  int countMarkers(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += at(x, y) == kMarker;
    return n;
  }
};

uint32_t& framePixel(int x, int y) { return gFrameBuffer[y * kFrameWidth + x]; }

void fillFrame(uint32_t v) { std::fill(gFrameBuffer, gFrameBuffer + kFramePixelCount, v); }

// Each test starts from a freshly initialised display for the resolution.
class DisplayTest : public ::testing::Test {
 protected:
  void setResolution(int x, int y, int windowed = 0) {
    gSettings.resolutionX = x;
    gSettings.resolutionY = y;
    gSettings.windowed = windowed;
    gEngineLog.flag = 0;
    ktscrHini(gDisplay);
    SetBorderPicture(gDisplay, -1);
    gDisplay.smoothing = 0;
  }
};

int channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

TEST_F(DisplayTest, ColourTableValues) {
  setResolution(800, 600);
  struct Case {
    int brightness, contrast, index, value;
  } cases[] = {
      {8, 300, 127, 135}, {8, 300, 255, 255}, {8, 300, 0, 0},   {-255, 256, 255, 0},
      {-255, 256, 0, 0},  {0, 256, 200, 200}, {40, 256, 240, 255}, {0, 128, 255, 191},
  };
  for (const Case& c : cases) {
    SetColourTable(gDisplay, c.brightness, c.contrast);
    EXPECT_EQ(gDisplay.colourTable[c.index], c.value)
        << "b " << c.brightness << " c " << c.contrast << " i " << c.index;
  }
}

TEST_F(DisplayTest, ColourAdjustFlagOnlyOffForTheIdentityPair) {
  setResolution(800, 600);
  struct Case {
    int brightness, contrast, flag;
  } cases[] = {{0, 256, 0}, {8, 300, -1}, {0, 257, -1}, {1, 256, -1}, {0, 256, 0}};
  for (const Case& c : cases) {
    SetColourAdjust(gDisplay, c.brightness, c.contrast);
    EXPECT_EQ(gDisplay.colourAdjust, c.flag) << c.brightness << "," << c.contrast;
  }
}

TEST_F(DisplayTest, ApplyColourTableMapsChannelsAndDropsAlpha) {
  setResolution(800, 600);
  fillFrame(0xFF102030u);
  SetColourTable(gDisplay, 10, 256);
  ApplyColourTable(gDisplay, 1);  // other modes do nothing
  EXPECT_EQ(framePixel(5, 5), 0xFF102030u);
  ApplyColourTable(gDisplay, 0);
  EXPECT_EQ(framePixel(5, 5), 0x001A2A3Au);
  EXPECT_EQ(framePixel(799, 599), 0x001A2A3Au);
}

TEST(PresentPath, ChosenByResolutionAndWindowedFlag) {
  struct Case {
    int x, y, windowed;
    PresentPath path;
  } cases[] = {
      {800, 600, 0, kPathOriginal},      {640, 480, 0, kPathLowerOrMixed},
      {1024, 500, 0, kPathLowerOrMixed}, {500, 768, 0, kPathLowerOrMixed},
      {1024, 600, 0, kPathHigher},       {1024, 768, 0, kPathHigher},
      {1600, 1200, 0, kPathHigher},      {1024, 768, -1, kPathWindowed},
      {800, 600, -1, kPathWindowed},     {640, 480, 1, kPathWindowed},
      {10000, 599, 0, kPathNone},        {100000, 100000, 0, kPathHigher},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choosePresentPath(c.x, c.y, c.windowed), c.path) << c.x << "x" << c.y;
  }
}

TEST_F(DisplayTest, OriginalCopiesOrMapsWithoutTouchingTheFrame) {
  setResolution(800, 600);
  Screen s(800, 600);
  fillFrame(0x00808080u);
  framePixel(799, 599) = 0x00FF0000u;
  presentOriginal(gDisplay, s.target());
  EXPECT_EQ(s.at(0, 0), 0x00808080u);
  EXPECT_EQ(s.at(799, 599), 0x00FF0000u);
  EXPECT_EQ(s.pixels[800], kMarker);  // the pitch padding is left alone

  // Without row padding the copy is one block: the same picture.
  std::vector<uint32_t> packed(800 * 600, kMarker);
  presentOriginal(gDisplay, {packed.data(), 800, 600, 800});
  EXPECT_EQ(packed[0], 0x00808080u);
  EXPECT_EQ(packed[800 * 600 - 1], 0x00FF0000u);

  SetColourAdjust(gDisplay, -255, 256);
  presentOriginal(gDisplay, s.target());
  EXPECT_EQ(s.at(0, 0), 0u);
  EXPECT_EQ(s.at(799, 599), 0u);
  EXPECT_EQ(framePixel(0, 0), 0x00808080u);
  EXPECT_EQ(framePixel(799, 599), 0x00FF0000u);
}

// 640 x 480: a uniform frame reduces to the same colour everywhere; an
// unchanged frame rewrites only the columns near the edges, a changed pixel
// only its neighbourhood; countdown 390 refreshes everything again.
TEST_F(DisplayTest, ReductionRewritesOnlyWhatChanged) {
  setResolution(640, 480);
  Screen s(640, 480);
  fillFrame(0x00646464u);
  presentLowerOrMixed(gDisplay, s.target(), 640, 480);
  EXPECT_EQ(s.countMarkers(0, 0, 639, 479), 0);
  for (int y = 0; y < 480; y += 37) {
    for (int x = 0; x < 640; x += 41) {
      const uint32_t p = s.at(x, y);
      EXPECT_NEAR(channel(p, 0), 100, 3) << x << "," << y;
      EXPECT_NEAR(channel(p, 8), 100, 3) << x << "," << y;
      EXPECT_NEAR(channel(p, 16), 100, 3) << x << "," << y;
    }
  }
  EXPECT_EQ(s.pitch, 647);
  EXPECT_EQ(s.pixels[640], kMarker);

  // Unchanged frame, countdown neither 0 nor 390.
  gDisplay.refreshCountdown = 200;
  s.fill(kMarker);
  presentLowerOrMixed(gDisplay, s.target(), 640, 480);
  EXPECT_EQ(s.countMarkers(40, 0, 600, 479), 561 * 480);

  // One changed pixel: rewritten around its place (320, 240), nowhere far.
  framePixel(400, 300) = 0x00FFFFFFu;
  s.fill(kMarker);
  presentLowerOrMixed(gDisplay, s.target(), 640, 480);
  EXPECT_NE(s.at(320, 239), kMarker);
  EXPECT_EQ(s.countMarkers(40, 0, 300, 479), 261 * 480);
  EXPECT_EQ(s.countMarkers(40, 0, 600, 230), 561 * 231);

  gDisplay.refreshCountdown = 390;
  s.fill(kMarker);
  presentLowerOrMixed(gDisplay, s.target(), 640, 480);
  EXPECT_EQ(s.countMarkers(0, 0, 639, 479), 0);
}

// 1024 x 500: reduced vertically, centred horizontally at 112 with black
// bands while the border countdown is 0.
TEST_F(DisplayTest, MixedResolutionCentresHorizontallyWithBands) {
  setResolution(1024, 500);
  Screen s(1024, 500);
  fillFrame(0x00C8C8C8u);
  presentLowerOrMixed(gDisplay, s.target(), 1024, 500);
  for (int y : {0, 250, 499}) {
    EXPECT_EQ(s.at(0, y), 0u);
    EXPECT_EQ(s.at(111, y), 0u);
    EXPECT_EQ(s.at(912, y), 0u);
    EXPECT_EQ(s.at(1023, y), 0u);
    EXPECT_NEAR(channel(s.at(112, y), 8), 200, 3);
    EXPECT_NEAR(channel(s.at(911, y), 8), 200, 3);
  }
  EXPECT_EQ(s.countMarkers(0, 0, 1023, 499), 0);
}

struct CentredCase {
  int x, y, factor, ox, oy;
};

class CentredTest : public DisplayTest, public ::testing::WithParamInterface<CentredCase> {};

TEST_P(CentredTest, FramePlacedAtItsOffsetWithBlackBands) {
  const CentredCase c = GetParam();
  setResolution(c.x, c.y);
  Screen s(c.x, c.y);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) framePixel(x, y) = uint32_t(0x00010000u * (x & 0xFF) + y % 251 + 1);
  presentHigherDirect(gDisplay, s.target(), c.x, c.y);
  const int w = 800 * c.factor, h = 600 * c.factor;
  EXPECT_EQ(s.at(c.ox, c.oy), framePixel(0, 0));
  EXPECT_EQ(s.at(c.ox + w - 1, c.oy + h - 1), framePixel(799, 599));
  EXPECT_EQ(s.at(c.ox + 2 * c.factor + c.factor - 1, c.oy + 3 * c.factor), framePixel(2, 3));
  if (c.ox > 0) {
    EXPECT_EQ(s.at(c.ox - 1, c.oy), 0u);
    EXPECT_EQ(s.at(c.ox + w, c.oy + h - 1), 0u);
  }
  if (c.oy > 0) {
    EXPECT_EQ(s.at(c.ox, c.oy - 1), 0u);
    EXPECT_EQ(s.at(c.ox + w - 1, c.oy + h), 0u);
  }
  // Nothing is left unpainted, except what a frame at (0, 0) does not reach.
  const int uncovered = (c.ox == 0 && c.oy == 0) ? c.x * c.y - w * h : 0;
  EXPECT_EQ(s.countMarkers(0, 0, c.x - 1, c.y - 1), uncovered);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, CentredTest,
                         ::testing::Values(CentredCase{1024, 768, 1, 112, 84},
                                           CentredCase{1024, 600, 1, 112, 0},
                                           CentredCase{1600, 1200, 2, 0, 0},
                                           CentredCase{1920, 1200, 2, 160, 0},
                                           CentredCase{801, 601, 1, 0, 0}));

// The border picture tiles the screen behind the frame, halved per channel;
// a picture smaller than the screen covers 2 x 2 screen pixels per pixel.
TEST_F(DisplayTest, BorderPictureTilesDarkened) {
  setResolution(1024, 768);
  const int slot = 1090;
  createBlank(gBank, slot, 4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) setPixel(gBank, slot, x, y, 0xFF000000u | uint32_t(x * 40 + 1) << 16 | uint32_t(y * 60 + 3));
  SetBorderPicture(gDisplay, slot);
  Screen s(1024, 768);
  fillFrame(0);
  presentHigherDirect(gDisplay, s.target(), 1024, 768);
  auto expected = [&](int sx, int sy) {
    // shift 2: u and v count 0 ... 2 * (size - 1), the picture pixel is half.
    const int u = sx % 7, v = sy % 5;
    const uint32_t p = pixel(gBank, slot, u / 2, v / 2);
    return ((p >> 1) & 0x7F00u) + ((p & 0xFFu) >> 1) + ((p >> 1) & 0x7F0000u);
  };
  for (int sy : {0, 1, 4, 5, 83, 700}) {
    for (int sx : {0, 1, 2, 6, 7, 111, 1000}) {
      EXPECT_EQ(s.at(sx, sy), expected(sx, sy)) << sx << "," << sy;
    }
  }
  EXPECT_EQ(s.at(512, 384), 0u);  // inside: the frame
}

// Smoothing at 1920 x 1080: a uniform frame gives its colour everywhere but
// the black right and bottom edges; an unchanged frame rewrites nothing in
// the middle; a changed pixel rewrites its neighbourhood only.
TEST_F(DisplayTest, SmoothingEnlargesAndSkipsUnchangedAreas) {
  setResolution(1920, 1080);
  gDisplay.smoothing = -1;
  Screen s(1920, 1080);
  fillFrame(0x00506070u);
  presentSmoothing(gDisplay, s.target(), 1920, 1080);
  EXPECT_EQ(s.at(1919, 500), 0u);
  EXPECT_EQ(s.at(500, 1079), 0u);
  for (int y = 0; y < 1070; y += 97) {
    for (int x = 0; x < 1910; x += 89) {
      const uint32_t p = s.at(x, y);
      EXPECT_NEAR(channel(p, 0), 0x70, 3) << x << "," << y;
      EXPECT_NEAR(channel(p, 8), 0x60, 3) << x << "," << y;
      EXPECT_NEAR(channel(p, 16), 0x50, 3) << x << "," << y;
    }
  }

  gDisplay.refreshCountdown = 200;
  s.fill(kMarker);
  presentSmoothing(gDisplay, s.target(), 1920, 1080);
  EXPECT_EQ(s.countMarkers(0, 0, 1900, 1060), 1901 * 1061);

  framePixel(400, 300) = 0x00FFFFFFu;
  s.fill(kMarker);
  presentSmoothing(gDisplay, s.target(), 1920, 1080);
  // Frame (400, 300) lands near screen (958, 538) (the enlargement is one
  // frame pixel up and left of the window it comes from).
  int rewritten = 0, far = 0;
  for (int y = 0; y <= 1060; ++y)
    for (int x = 0; x <= 1900; ++x) {
      if (s.at(x, y) == kMarker) continue;
      ++rewritten;
      if (std::abs(x - 958) > 12 || std::abs(y - 538) > 12) ++far;
    }
  EXPECT_GT(rewritten, 0);
  EXPECT_EQ(far, 0);
  EXPECT_NE(s.at(956, 536), kMarker);
}

// ------------------------------------------------------------------ the device

// ktscrHtoSCREEN on the headless device: a window, the device and its surface.
class DeviceTest : public DisplayTest {
 protected:
  PlatWindow* window = nullptr;

  void SetUp() override { headlessReset(); }
  void TearDown() override {
    ktreleaseDDonly(gDisplay);
    gEngineLog.flag = 0;
  }

  void open(int x, int y, int windowed, int screenW = 1920, int screenH = 1200) {
    headlessSetScreenSize(screenW, screenH);
    headlessSetSurfacePadding(3);
    setResolution(x, y, windowed);
    platRegisterClass(kWindowClass, platDefWindowProc);
    // Windowed, the outer size holds the 800 x 600 client area and the frame.
    const int outerW = windowed ? 800 + platGetSystemMetrics(kSmCxFrame) : x;
    const int outerH = windowed ? 600 + platGetSystemMetrics(kSmCyFrame) +
                                      platGetSystemMetrics(kSmCySmCaption)
                                : y;
    window = platCreateWindow(kWindowClass, kWindowClass,
                              windowed ? kPlatWsOverlapped : kPlatWsPopup, 0, 0, outerW, outerH);
    gShell.window = window;
    ASSERT_EQ(ktDDrawINI(gDisplay, window), 0);
  }
  HeadlessSurfaceView surface() { return headlessPrimarySurface(); }
};

TEST_F(DeviceTest, BorderRepaintedEvery301Presentations) {
  open(1024, 768, 0);
  fillFrame(0x00FFFFFFu);
  auto band = [&] { return surface().pixels[5 * surface().pitchPixels + 5]; };
  int painted = 0;
  for (int i = 0; i < 603; ++i) {
    const int before = gDisplay.borderCountdown;
    const_cast<uint32_t*>(surface().pixels)[5 * surface().pitchPixels + 5] = kMarker;
    ktscrHtoSCREEN(gDisplay, window);
    if (band() == 0) {
      ++painted;
      EXPECT_EQ(before, 0) << i;
      EXPECT_TRUE(i == 0 || i == 301 || i == 602) << i;
    }
  }
  EXPECT_EQ(painted, 3);
  EXPECT_EQ(surface().pixels[84 * surface().pitchPixels + 112], 0x00FFFFFFu);
}

TEST_F(DeviceTest, RefreshCountdownCyclesThrough400) {
  open(800, 600, 0);
  struct Step {
    int before, after;
  } steps[] = {{0, 400}, {400, 399}, {1, 0}, {-5, 400}};
  for (const Step& st : steps) {
    gDisplay.refreshCountdown = st.before;
    ktscrHtoSCREEN(gDisplay, window);
    EXPECT_EQ(gDisplay.refreshCountdown, st.after);
  }
}

TEST_F(DeviceTest, FailedLockSkipsDrawingButCountdownsAdvance) {
  open(800, 600, 0);
  fillFrame(0x00123456u);
  headlessSetLockStillDrawing(3);
  ktscrHtoSCREEN(gDisplay, window);
  EXPECT_EQ(surface().pixels[0], 0x00123456u) << "still-drawing is retried";
  fillFrame(0x00654321u);
  headlessSetFailure(kFailSurfaceLock, true);
  const int unlocks = headlessSurfaceUnlocks();
  const int countdown = gDisplay.borderCountdown;
  ktscrHtoSCREEN(gDisplay, window);
  headlessSetFailure(kFailSurfaceLock, false);
  EXPECT_EQ(surface().pixels[0], 0x00123456u);
  EXPECT_EQ(headlessSurfaceUnlocks(), unlocks);
  EXPECT_EQ(gDisplay.borderCountdown, countdown - 1);
}

TEST_F(DeviceTest, ReleasedDeviceDrawsNothingAndReleaseTwiceIsHarmless) {
  open(800, 600, 0);
  ktreleaseDDonly(gDisplay);
  ktreleaseDDonly(gDisplay);
  EXPECT_EQ(gDisplay.device, nullptr);
  EXPECT_EQ(gDisplay.surface, nullptr);
  ktscrHtoSCREEN(gDisplay, window);  // no surface: nothing to lock
  EXPECT_EQ(gDisplay.refreshCountdown, 400);
}

struct WindowedCase {
  int x, y;         // resolution in the settings
  int left, top;    // window origin (client area)
  bool presented;
  int screenW = 0, screenH = 0;  // the desktop; 0: the resolution's size
};

class WindowedTest : public DeviceTest, public ::testing::WithParamInterface<WindowedCase> {};

TEST_P(WindowedTest, CopiesIntoTheClientAreaOnlyWhenFullyOnScreen) {
  const WindowedCase c = GetParam();
  open(c.x, c.y, -1, c.screenW > 0 ? c.screenW : c.x, c.screenH > 0 ? c.screenH : c.y);
  gShell.originX = c.left;
  gShell.originY = c.top;
  fillFrame(0x00336699u);
  ktscrHtoSCREEN(gDisplay, window);
  const HeadlessSurfaceView client = headlessWindowClient();
  ASSERT_NE(client.pixels, nullptr);
  ASSERT_GE(client.width, 800);
  ASSERT_GE(client.height, 600);
  EXPECT_EQ(client.pixels[0] == 0x00336699u, c.presented);
  EXPECT_EQ(client.pixels[599 * client.pitchPixels + 799] == 0x00336699u, c.presented);
}

INSTANTIATE_TEST_SUITE_P(Origins, WindowedTest,
                         ::testing::Values(WindowedCase{1024, 768, 112, 84, true},
                                           WindowedCase{800, 600, 0, 0, true},
                                           WindowedCase{1024, 768, -3, 84, false},
                                           WindowedCase{1024, 768, 112, -1, false},
                                           WindowedCase{1024, 768, 226, 84, false},
                                           WindowedCase{1024, 768, 225, 169, true},
                                           WindowedCase{1024, 768, 225, 170, false},
                                           // The desktop decides, not the settings:
                                           // a window on a larger desktop is drawn
                                           // whatever resolution was written by hand.
                                           WindowedCase{800, 600, 100, 80, true, 1920, 1200},
                                           WindowedCase{1024, 768, 900, 80, true, 1920, 1200},
                                           WindowedCase{1920, 1200, 300, 80, false, 1024, 768}));

TEST_F(DeviceTest, DeviceStepsReportTheFailingStep) {
  struct Case {
    HeadlessFailure failure;
    int status;
  } cases[] = {{kFailDisplayCreate, 1},
               {kFailDisplayCooperative, 2},
               {kFailDisplayMode, 3},
               {kFailDisplaySurface, 4}};
  headlessSetScreenSize(1024, 768);
  setResolution(800, 600);
  platRegisterClass(kWindowClass, platDefWindowProc);
  window = platCreateWindow(kWindowClass, kWindowClass, kPlatWsPopup, 0, 0, 800, 600);
  for (const Case& c : cases) {
    headlessSetFailure(c.failure, true);
    EXPECT_EQ(ktDDrawINI(gDisplay, window), c.status);
    EXPECT_EQ(gDisplay.device, nullptr);
    EXPECT_EQ(gDisplay.surface, nullptr);
    headlessSetFailure(c.failure, false);
  }
}

// A fade over a still frame (the fade state's steps of 15) darkens it by the
// colour table alone in every resolution and mode: no path rewrites the
// frame, so the table is never applied on top of an earlier presentation.
TEST_F(DeviceTest, FadeEndsAtTheSamePictureInEveryMode) {
  struct Case {
    int x, y, windowed, smoothing;
  } cases[] = {{800, 600, 0, 0},   {640, 480, 0, 0},    {1024, 500, 0, 0}, {1024, 768, 0, 0},
               {1600, 1200, 0, 0}, {1024, 768, 0, -1},  {1024, 768, -1, 0}};
  for (const Case& c : cases) {
    headlessReset();
    open(c.x, c.y, c.windowed);
    gDisplay.smoothing = c.smoothing;
    gShell.originX = 100;
    gShell.originY = 80;
    fillFrame(0x7FC8C8C8u);  // 200 in each channel; the alpha byte must survive too
    for (int value = 255; value >= 0; value -= 15) {
      SetColourAdjust(gDisplay, value - 255, 256);
      ktscrHtoSCREEN(gDisplay, window);
      const HeadlessSurfaceView v = c.windowed ? headlessWindowClient() : surface();
      const int cx = c.windowed ? 400 : c.x / 2, cy = c.windowed ? 300 : c.y / 2;
      const uint32_t shown = v.pixels[cy * v.pitchPixels + cx];
      const int want = std::max(0, 200 + value - 255);
      ASSERT_NEAR(channel(shown, 8), want, 3) << c.x << "x" << c.y << " windowed " << c.windowed
                                              << " smoothing " << c.smoothing << " at " << value;
      ASSERT_EQ(framePixel(400, 300), 0x7FC8C8C8u) << c.x << "x" << c.y;
    }
    SetColourAdjust(gDisplay, 0, 256);
    ktreleaseDDonly(gDisplay);
  }
}

// The first presentation's trace, once, with the log on.
TEST_F(DeviceTest, OnePresentationTraceInTheLog) {
  std::remove("present_log.txt");
  gEngineLog.out.open("present_log.txt");
  open(1024, 768, 0);
  gEngineLog.flag = 1;
  gDisplay.firstCallLog = 1;
  ktscrHtoSCREEN(gDisplay, window);
  ktscrHtoSCREEN(gDisplay, window);
  gEngineLog.flag = 0;
  gEngineLog.out.close();
  std::ifstream in("present_log.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "ktscrHtoSCREEN start\n"
            "ktscrHtoSCREEN mem locked. real x:1027\n"
            "ktscrHtoSCREEN higher_res pass\n"
            "ktscrHtoSCREEN fin\n");
}

}  // namespace
