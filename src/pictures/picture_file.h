#pragma once
// Picture files: Windows bitmaps (24 and 32 bits), the raw .kt1 format and
// numbered palette pictures (three-digit extension, colours from
// "data/pal_c.000"). The format is chosen by the last three characters of the
// path: "bmp"/"BMP", "kt1"/"KT1", three digits; anything else reads nothing.
#include <cstdint>

struct PictureBank;

// Bytes a reader allocates for a w x h picture: the slack beyond the pixels
// is relied on by later operations on the slot.
inline constexpr int64_t pictureBlockBytes(int32_t w, int32_t h) {
  return 4 * (int64_t(w) + 1) * (int64_t(h) + 1) + 10;
}

// The palette file of the numbered pictures.
inline constexpr const char* kPaletteFile = "data/pal_c.000";

// Reads a picture. Returns 4 and hands over a pixel block (allocated with
// std::malloc, pictureBlockBytes in size; the caller frees it with std::free)
// with its width and height; returns 0 and leaves the outputs untouched when
// nothing could be read, the format is unknown or the picture is beyond the
// picture bound (kMaxPictureSide, kMaxPicturePixels).
int ktReadPic(const char* path, uint32_t** pixels, int32_t* width, int32_t* height);

// Writes a bank slot as a 32-bit bitmap ("bmp"/"BMP") or a .kt1 ("kt1"/"KT1").
// Returns true when a file was written; other extensions, an empty slot or a
// file that cannot be created write nothing and return false.
bool ktWritePic(const PictureBank& bank, const char* path, int slot);
