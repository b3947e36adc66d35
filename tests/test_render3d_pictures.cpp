// The fifty model pictures rendered from the generated data set, the way the
// loader renders them. Also leaves a contact sheet of slots 850 ... 899
// ("model_pictures.bmp", ten wheels across, five stages down) in the test's
// working folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/frame_buffer.h"
#include "pictures/draw.h"
#include "pictures/magnifier.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"
#include "render3d/model_pictures.h"
#include "render3d/voxel_renderer.h"
#include "render3d/world3d.h"

namespace {

constexpr int kSheetSlot = 1000;
constexpr int kCell = 32;

int differingPixels(int a, int b) {
  int n = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) n += pixel(gBank, a, x, y) != pixel(gBank, b, x, y);
  }
  return n;
}

int litPixels(int slot) {
  int n = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) n += (pixel(gBank, slot, x, y) & 0xFFFFFF) != 0;
  }
  return n;
}

TEST(ModelPictures, FiftyWheelPicturesFromTheDataSet) {
  const std::filesystem::path work = std::filesystem::current_path();
  const std::filesystem::path runtime = RU_RUNTIME_DIR;
  if (!std::filesystem::exists(runtime / "data/numi/3dktw88f.b26")) {
    GTEST_SKIP() << "no generated data set in " << runtime;
  }
  // The digit textures are magnified: without the magnifier's patterns they
  // come out black.
  if (!std::filesystem::exists(runtime / "data/sys/hrm.000")) {
    GTEST_SKIP() << "no magnifier patterns in " << runtime;
  }
  std::filesystem::current_path(runtime);
  AllocateFrameBuffer();
  initPictureBank(gBank);
  loadB(gMagnifier, "data/sys/hrm.000");
  startWorld3D(gWorld3D, gVoxelRenderer);
  renderModelPictures();
  std::filesystem::current_path(work);

  for (int slot = kModelPictureFirstSlot; slot < kModelPictureFirstSlot + 50; ++slot) {
    ASSERT_EQ(width(gBank, slot), 30) << slot;
    ASSERT_EQ(height(gBank, slot), 30) << slot;
    EXPECT_GT(litPixels(slot), 100) << slot;
  }
  for (int k = 0; k < 10; ++k) {
    const int first = kModelPictureFirstSlot + 5 * k;
    // The wheel turns: every stage differs from the one before.
    for (int j = 1; j < 5; ++j) EXPECT_GT(differingPixels(first + j - 1, first + j), 20) << k;
    // Each wheel starts on its own digit.
    if (k > 0) {
      EXPECT_GT(differingPixels(first - 5, first), 20) << k;
    }
  }

  // The contact sheet.
  createBlank(gBank, kSheetSlot, 10 * kCell, 5 * kCell);
  for (int k = 0; k < 10; ++k) {
    for (int j = 0; j < 5; ++j) {
      for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
          setPixel(gBank, kSheetSlot, k * kCell + 1 + x, j * kCell + 1 + y,
                   pixel(gBank, kModelPictureFirstSlot + 5 * k + j, x, y) | 0xFF000000u);
        }
      }
    }
  }
  EXPECT_TRUE(ktWritePic(gBank, "model_pictures.bmp", kSheetSlot));
  // The same as a portable pixmap, which every image viewer reads.
  std::ofstream ppm("model_pictures.ppm", std::ios::binary | std::ios::trunc);
  ppm << "P6\n" << 10 * kCell << " " << 5 * kCell << "\n255\n";
  for (int y = 0; y < 5 * kCell; ++y) {
    for (int x = 0; x < 10 * kCell; ++x) {
      const uint32_t p = pixel(gBank, kSheetSlot, x, y);
      const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
      ppm.write(rgb, 3);
    }
  }
}

}  // namespace
