#pragma once
// Shared pieces of the data generator: an in-memory picture to draw into, a
// few drawing helpers with a glowing look, and the writers for the file
// formats the program reads (.kt1 pictures, numbered palette pictures, keyed
// text records).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gen {

// A picture being drawn: 0xAARRGGBB pixels, rows top to bottom.
struct Img {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> px;
};

Img makeImg(int w, int h);
uint32_t rgb(int r, int g, int b);
int red(uint32_t c);
int green(uint32_t c);
int blue(uint32_t c);

// Pixel access that ignores anything outside the picture.
uint32_t get(const Img& im, int x, int y);
void put(Img& im, int x, int y, uint32_t c);
// Adds light to a pixel, channel by channel, saturating at 255.
void addLight(Img& im, int x, int y, int r, int g, int b);
// Adds light scaled by a weight 0..256.
void addLightW(Img& im, int x, int y, uint32_t c, int weight);
void fillRect(Img& im, int x1, int y1, int x2, int y2, uint32_t c);  // x2, y2 exclusive
// A soft round glow: full colour at the centre fading to nothing at radius.
void glowDot(Img& im, int cx, int cy, int radius, uint32_t c);
// A line of light with a soft halo of halo pixels.
void glowLine(Img& im, int x1, int y1, int x2, int y2, uint32_t c, int halo);
// A hard one-pixel line.
void line(Img& im, int x1, int y1, int x2, int y2, uint32_t c);
// Outline of a circle (ring) of light.
void glowRing(Img& im, int cx, int cy, int radius, uint32_t c, int halo);
// Copies src into dst at (x, y), skipping black pixels.
void blitKeyed(Img& dst, const Img& src, int x, int y);

// Small deterministic noise source (the generator's output must never vary).
struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  uint32_t next();
  int range(int lo, int hi);  // closed range
};
// Smooth value noise in 0..255 at (x, y) with the given cell size.
int valueNoise(uint32_t seed, int x, int y, int cell);

// Joins the runtime folder and a relative path.
std::string join(const std::string& dir, const std::string& rel);

// ---- writers; each returns false (after printing why) on failure
// A .kt1 picture (24-bit, bottom row first).
bool writeKt1(const std::string& path, const Img& im);
// A numbered palette picture: a strip of square frames of side s holding
// palette indices (one byte per pixel, index = brightness 0..255 by the
// generator's grey palette).
bool writeNumbered(const std::string& path, const std::vector<uint8_t>& indices, int frames, int side);
// The grey palette "pal_c.000": index c has every channel c / 4 (0..63).
bool writePalette(const std::string& path);

// One record of a keyed text file.
struct Record {
  int32_t number = 0;
  std::string text1 = " ";
  std::string text2 = " ";
  int32_t values[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};
// Writes the records, the end record and an empty line. Texts must not hold a
// comma or a line feed; such a record is refused.
bool writeKeyed(const std::string& path, const std::vector<Record>& records);

// Runs fn with the working directory set to dir (the program's own writers
// and the palette reader take paths relative to the runtime folder), then
// returns to where it was. False when the folder cannot be entered or left,
// or when fn fails.
bool inDir(const std::string& dir, const std::function<bool()>& fn);

// Reads every record back with the program's keyed-file reader and compares.
bool verifyKeyed(const std::string& path, const std::vector<Record>& records);

// Reads a whole file into a string; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);
bool writeFile(const std::string& path, const std::string& data);
bool fileExists(const std::string& path);

}  // namespace gen
