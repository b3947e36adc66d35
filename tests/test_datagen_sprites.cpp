// The generator's sprites and sounds, read back through the program itself:
// the sprites go through the real resource loading (transparency, rims,
// halves, thumbnails) and are checked against how the game draws them; the
// sounds are loaded into sound slots by the program's WAV reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "../tools/datagen/datagen.h"
#include "../tools/datagen/sounds_table.h"
#include "../tools/datagen/sprites_table.h"
#include "display/display.h"
#include "game/game.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "shell/engine_log.h"
#include "shell/shell.h"
#include "sound/sound_bank.h"

namespace {

int Alpha(uint32_t p) { return int(p >> 24); }
int Sum(uint32_t p) { return int(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)); }
// A pixel the player sees: mostly opaque and not near black.
bool Visible(uint32_t p) { return Alpha(p) >= 128 && Sum(p) >= 60; }

// Visible pixels of a slot within columns x0..x1-1 (all rows).
int VisibleIn(int slot, int x0, int x1) {
  int n = 0;
  for (int y = 0; y < height(gBank, slot); ++y)
    for (int x = x0; x < x1; ++x) n += Visible(pixel(gBank, slot, x, y));
  return n;
}

// Writes the sprites into the scratch folder and runs the program's resource
// loading over them once; the other writers' files are absent, so only the
// slots made from these sprites (and the loader's own blanks) fill.
class LoadedSprites : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* d : {"data", "data/sys", "data/numi", "ini"}) mkdir(d, 0755);
    written_ = WriteSprites(".");
    ktscrHini(gDisplay);
    EngineStartup();
    game_ = new Game();
    loadResources(*game_);
  }
  static void TearDownTestSuite() {
    delete game_;
    game_ = nullptr;
  }
  static bool written_;
  static Game* game_;
};
bool LoadedSprites::written_ = false;
Game* LoadedSprites::game_ = nullptr;

TEST_F(LoadedSprites, EveryFileReadsBackWithItsSizeAndFrames) {
  ASSERT_TRUE(written_);
  std::map<std::string, int> files;
  for (const SpriteSpec& s : SpriteTable()) {
    SCOPED_TRACE(s.file);
    EXPECT_EQ(++files[s.file], 1) << "written twice";
    uint32_t* px = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(ktReadPic((std::string("data/") + s.file + ".kt1").c_str(), &px, &w, &h), 4);
    std::free(px);
    EXPECT_EQ(w, s.width);
    EXPECT_EQ(h, s.height);
    if (s.frames > 1) {
      EXPECT_EQ(frameCount(gBank, s.slot), s.frames);
    }
    EXPECT_EQ(width(gBank, s.slot), s.width) << "the loader did not fill slot " << s.slot;
  }
}

// After black became transparent and the rims were softened, every frame of
// every picture still shows a body of some size.
TEST_F(LoadedSprites, EveryFrameKeepsAVisibleBodyAfterTreatment) {
  for (const SpriteSpec& s : SpriteTable()) {
    const int side = s.frames > 1 ? s.height : s.width;
    for (int f = 0; f < s.frames; ++f) {
      int n = VisibleIn(s.slot, f * side, (f + 1) * side);
      EXPECT_GE(n * 100, 3 * side * s.height) << s.file << " frame " << f << ": " << n << " visible pixels";
    }
  }
}

// The map editor shows each object marker as the loader's thumbnail of its
// sprite: top-left crop below 100 pixels, every third pixel from 100 up.
TEST_F(LoadedSprites, EditorMarkersShowTheirCreature) {
  const std::pair<int, int> thumbs[] = {{617, 200}, {616, 208}, {615, 216}, {614, 220}, {613, 224}, {612, 228},
                                        {611, 229}, {610, 233}, {609, 235}, {608, 250}, {607, 236}, {606, 256},
                                        {605, 258}, {604, 260}, {603, 261}, {602, 262}, {600, 271}, {599, 280},
                                        {598, 285}, {597, 292}, {596, 252}, {595, 297}, {594, 298}, {593, 299},
                                        {592, 300}};
  for (auto [thumb, slot] : thumbs) {
    ASSERT_EQ(width(gBank, thumb), 50) << thumb;
    int n = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x) n += Alpha(pixel(gBank, thumb, x, y)) > 0 && Sum(pixel(gBank, thumb, x, y)) >= 60;
    EXPECT_GE(n, 250) << "thumbnail " << thumb << " of slot " << slot << " shows only " << n << " pixels";
  }
}

// Creatures that land stop where their feet meet the tile: the lowest
// visible row of their first frame is the frame's centre plus the foot.
TEST_F(LoadedSprites, LandingCreaturesStandOnTheirFeet) {
  for (const SpriteSpec& s : SpriteTable()) {
    if (s.foot == 0) continue;
    int lowest = -1;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.height; ++x)
        if (Visible(pixel(gBank, s.slot, x, y))) lowest = y;
    EXPECT_NEAR(lowest, s.height / 2 + s.foot, 3) << s.file;
  }
}

// A hit creature falls apart in the halves the loader cut from its first
// frame: each half must hold a piece of it.
TEST_F(LoadedSprites, CutSpritesGiveTwoHalvesAndASplatter) {
  for (int s : {200, 208, 216, 220, 224, 229, 236, 281, 292}) {
    const int h = height(gBank, s);
    EXPECT_GT(VisibleIn(s + 1, 0, h / 2) * 100, h * h / 2) << "left half of " << s;
    EXPECT_GT(VisibleIn(s + 2, h / 2, h) * 100, h * h / 2) << "right half of " << s;
    EXPECT_EQ(width(gBank, s == 200 ? 204 : s + 3), h) << "splatter of " << s;  // 203 is the gnat's glow
  }
}

// The weapon panel (picture 19 at (5, 505), 200 x 92) shows the current
// weapon at a fixed place; the picture must stay inside the panel.
TEST_F(LoadedSprites, WeaponsFitTheWeaponPanel) {
  const struct {
    int slot, x, y;
  } places[] = {{252, 55, 526}, {250, 12, 519}, {286, 30, 530}, {254, 45, 528}, {259, 70, 532}, {260, 25, 528}};
  for (const auto& p : places) {
    EXPECT_LE(p.x + width(gBank, p.slot), 205) << p.slot;
    EXPECT_LE(p.y + height(gBank, p.slot), 597) << p.slot;
  }
}

// Shapes the drawing rules depend on: the gun fires from its right edge, the
// press's shaft stands on the middle of its jaw, the whirling blade cuts with
// the outer third beyond its hub (100 pixels from its left end).
TEST_F(LoadedSprites, ShapesTheDrawingRulesLeanOn) {
  const int gw = width(gBank, 252);
  EXPECT_GT(VisibleIn(252, gw - 4, gw), 0) << "nothing at the gun's muzzle";
  EXPECT_EQ(width(gBank, 233), 2 * 42 + width(gBank, 234)) << "the shaft is drawn 42 pixels in";
  const int bw = width(gBank, 263);
  EXPECT_GT(bw, 150);
  EXPECT_GT(VisibleIn(263, bw * 2 / 3, bw) * 100, 20 * (bw / 3) * height(gBank, 263)) << "the blade's cutting third";
}

TEST(SpritesAndSounds, DrawnTheSameEveryTime) {
  for (const SpriteSpec& s : SpriteTable()) EXPECT_EQ(DrawSprite(s).px, DrawSprite(s).px) << s.file;
  for (const SoundSpec& s : SoundTable()) EXPECT_EQ(SynthesizeSound(s), SynthesizeSound(s)) << s.file;
}

// ---------------------------------------------------------------- sounds

class GeneratedSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    headlessReset();
    gEngineLog.flag = 0;
    bank = SoundBank{};
    for (const char* d : {"data"}) mkdir(d, 0755);
    ASSERT_TRUE(WriteSounds("."));
    ASSERT_EQ(ktInitDirectSound(bank, nullptr), kSoundInitOk);
  }
  void TearDown() override { releaseSoundDevice(bank); }
  SoundBank bank;
};

// Each file loads into its slot as 22050 Hz 16-bit mono PCM, is loud enough to
// hear without clipping, and a one-shot sound starts and ends near silence so
// it does not pop; the music's end runs into its start without a jump.
TEST_F(GeneratedSounds, LoadIntoTheirSlotsAndPlayCleanly) {
  for (const SoundSpec& s : SoundTable()) {
    SCOPED_TRACE(s.file);
    ASSERT_EQ(LoadWav(bank, &bank.slots[s.slot], (std::string("data/") + s.file).c_str()), kWavOk);
    PlatWaveFormat fmt = headlessSoundBufferFormat(bank.slots[s.slot]);
    EXPECT_EQ(fmt.formatTag, kPlatWaveFormatPcm);
    EXPECT_EQ(fmt.channels, 1);
    EXPECT_EQ(fmt.samplesPerSec, uint32_t(kSoundRate));
    EXPECT_EQ(fmt.bitsPerSample, 16);
    uint32_t bytes = 0;
    const uint8_t* data = headlessSoundBufferData(bank.slots[s.slot], &bytes);
    ASSERT_NE(data, nullptr);
    const size_t n = bytes / 2;
    ASSERT_GT(n, size_t(kSoundRate / 50)) << "shorter than 20 ms";
    EXPECT_LT(n, size_t(kSoundRate * 10)) << "longer than 10 s";
    std::vector<int> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int16_t(uint16_t(data[2 * i] | (data[2 * i + 1] << 8)));
    int peak = 0, maxStep = 0;
    for (size_t i = 0; i < n; ++i) {
      peak = std::max(peak, std::abs(v[i]));
      if (i > 0) maxStep = std::max(maxStep, std::abs(v[i] - v[i - 1]));
    }
    EXPECT_GT(peak, 32767 * 3 / 10);
    EXPECT_LT(peak, 32767);
    if (s.loops) {
      EXPECT_LE(std::abs(v[n - 1] - v[0]), maxStep) << "the loop jumps where it wraps";
    } else {
      EXPECT_LT(std::abs(v[0]), 32767 / 33) << "starts with a click";
      EXPECT_LT(std::abs(v[n - 1]), 32767 / 33) << "cut off while still sounding";
    }
  }
  // The loader's own path: the music slot plays looping from the start.
  LoadSound(bank, "data/1313.wav", 1);
  PlaySlot(bank, 1, 1);
  EXPECT_TRUE(headlessSoundBufferLooping(bank.slots[1]));
}

}  // namespace
