/*
 * Renders the height meter's digit pictures with the voxel renderer, using the screen as the work
 * area. For each digit k it loads five models and the material files for digits k and k + 1. For
 * five blend stages it renders two 60 × 60 passes with different light settings into scratch slots
 * 500 and 501. It draws them over each other, grabs part of the result into 502, and keeps a 30 ×
 * 30 copy in the final slot.
 */
#include "render3d/model_pictures.h"

#include <string>

#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "render3d/voxel_renderer.h"
#include "render3d/world3d.h"

// The +1 keeps the divisor above 0 and makes s <= 79 mean a channel sum of at most 78. For
// example, b, g, r = 10, 20, 30 give s = 61 and become 13, 26, 39.
void brightenDarkPixels(PictureBank& bank, int slot) {
  const int w = width(bank, slot), h = height(bank, slot);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixel(bank, slot, x, y);
      const int b = int(p & 255), g = int((p >> 8) & 255), r = int((p >> 16) & 255);
      const int s = b + g + r + 1;
      if (s <= 79) {
        setPixel(bank, slot, x, y,
                 uint32_t(80 * b / s) | uint32_t(80 * g / s) << 8 | uint32_t(80 * r / s) << 16);
      }
    }
  }
}

void renderModelPictures() {
  PictureBank& bank = gBank;
  World3D& world = gWorld3D;
  VoxelRenderer& r = gVoxelRenderer;
  // Scratch slots, created once and reused for every digit and stage.
  createBlank(bank, 500, 60, 60);
  createBlank(bank, 501, 60, 60);
  createBlank(bank, 502, 51, 56);
  for (int k = 0; k < 10; ++k) {
    for (int j = 0; j < 5; ++j) createBlank(bank, kModelPictureFirstSlot + 5 * k + j, 30, 30);
    clearScreen(0);
    reset3D(world);
    setObjectVisible(world, loadModel(world, "data/numi/3dktw88f.b26"), -1);
    setObjectVisible(world, loadModel(world, "data/numi/3dktw88f.b26"), 0);
    setObjectVisible(world, loadModel(world, "data/numi/3dktw88f.b27"), 0);
    setObjectVisible(world, loadModel(world, "data/numi/3dktw88f.b32"), -1);
    setObjectVisible(world, loadModel(world, "data/numi/3dktw88f.b31"), -1);
    // With k = 9 the pair is mat9 and mat0, so the last wheel turns from 9 back to 0.
    const std::string first = "data/numi/mat" + std::to_string(k) + ".kt1";
    const std::string second = "data/numi/mat" + std::to_string((k + 1) % 10) + ".kt1";
    loadMaterial(world, first.c_str(), 0, 1, 1, 1000);
    loadMaterial(world, second.c_str(), 1, 1, 1, 1000);
    loadMaterial(world, "data/numi/met00.kt1", 2, 0, 0, 1000);
    for (int i = 0; i < 5; ++i) moveObject(world, i, 1, 1800);
    for (int j = 0; j < 5; ++j) {
      const int t = int((20.1 / 4) * j);  // 0, 5, 10, 15, 20
      blendObject(world, 0, 1, 2, t);

      setObjectVisible(world, 4, -1);
      setRenderParams(r, 18, 0, 2, 60, 113, 30, 31, 30, 31, 31, 31);
      setObjectShade(world, r, 0, 1, 0, 0);
      setObjectShade(world, r, 3, 10, 0, -1);
      // Each pass starts from a black 61 × 61 area, so nothing from the previous render shows
      // through.
      fillRect(0, 0, 61, 61, 0);
      renderToFrame(r, world, 0, 0, 60);
      grabScreen(bank, 500, 0, 0);

      setObjectVisible(world, 4, 0);
      setRenderParams(r, 7, 0, 1, 60, 113, 30, -5, 15, 31, 31, 31);
      setObjectShade(world, r, 0, 9, 0, 0);
      setObjectShade(world, r, 3, 10, 0, 0);
      fillRect(0, 0, 61, 61, 0);
      renderToFrame(r, world, 0, 0, 60);
      grabScreen(bank, 501, 0, 0);
      // Only the second pass is brightened before the two are drawn together.
      brightenDarkPixels(bank, 501);

      setBlend(bank, -2);
      draw(bank, 500, 0, 0);
      setBlend(bank, -1);
      draw(bank, 501, 0, 0);
      resetBlend(bank);
      // The 51 × 56 grab at (4, 2) trims the composed frame before it is shrunk.
      grabScreen(bank, 502, 4, 2);

      fillRect(0, 0, 61, 61, 0);
      // Draws slot 502 as a quad onto the 30 × 30 square at the origin, which the grab below then
      // takes.
      drawQuad(bank, 502, 0, 0, 30, 0, 0, 30, 30, 30, -1);
      grabScreen(bank, kModelPictureFirstSlot + 5 * k + j, 0, 0);
    }
  }
  clearScreen(0);
}
