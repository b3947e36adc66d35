#pragma once
// Load-time picture effects: they turn the plain colour pictures on black
// that the game ships into what it draws (soft transparent rims, tints, cut
// halves, splatter frames, thumbnails, glow, corner pieces, wave phases).
//
// Every effect works on bank slots through the bounds-testing accessors
// (pixel, setPixel): a read outside a picture gives 0 and a write outside is
// ignored, so empty or missing slots simply leave things as they are. "sum"
// below is red + green + blue of a pixel. Effects that read neighbours while
// they write work in place, row by row from the top, each row from the left.
#include <cstdint>

#include "game/random_source.h"
#include "pictures/picture_bank.h"

// The slot of the cut mask that maskedCopy reads.
inline constexpr int kCutMaskSlot = 136;
// Entries of the splatter's radial profile (angles 0 ... 360).
inline constexpr int kSplatterProfileSize = 361;

// Soft transparent rims: a pixel with dark neighbours (sum below 8) loses
// alpha by their number; a pixel with sum below 3 becomes transparent.
// Pixels on the picture border keep their alpha.
void featherEdges(PictureBank& bank, int slot);
// Dark rim pixels become transparent (mode 0 strict, other modes also bright
// pixels below sum 400 beside one dark neighbour).
void clearDarkRim(PictureBank& bank, int slot, int mode);
// Tile recolouring by mode 1 ... 4 (4 keeps the colour; other values act as
// 4) with rim alpha from the number of dark neighbours.
void tintByEdges(PictureBank& bank, int slot, int mode);
// Alpha from brightness bands: sum >> 3 below 401, sum >> 1 up to 600, 255 above.
void alphaFromBrightness(PictureBank& bank, int slot);
// Red, green and blue all become sum / 3.
void greyscale(PictureBank& bank, int slot);
// Each colour byte becomes min(255, (c * 350) >> 8).
void brighten(PictureBank& bank, int slot);

// Left and right halves of S's first frame into L and R (both h x h, h the
// height of S), each then magnified with the tolerant magnifier.
void splitHalves(PictureBank& bank, int s, int l, int r);
// A randomly deformed, mottled copy of S into T, then magnified. The radial
// profile (kSplatterProfileSize entries) is written to profile when it is
// not null. Draws from rs.
void splatterInto(PictureBank& bank, int s, int t, RandomSource& rs, int32_t* profile = nullptr);
// Point-sampled thumbnail of S into D (every third pixel when D is at most
// half as high as S, else every pixel).
void shrinkInto(PictureBank& bank, int d, int s);
// S mirrored left to right, into D.
void mirrorInto(PictureBank& bank, int d, int s);
// D(x, y) = S(x, y + 1300).
void copyLowerPart(PictureBank& bank, int d, int s);
// S gets a glow around its bright pixels; T is the work picture and must have
// S's size (otherwise nothing changes).
void glowInto(PictureBank& bank, int s, int t);
// S through the cut mask (slot kCutMaskSlot) into M; the four corner
// triangles of S into B (80 x 20, four 20 x 20 frames).
void maskedCopy(PictureBank& bank, int s, int m, int b);
// Quarter-size copy of S from row 160 on, into D, shifted 3 columns right,
// opaque.
void horizonStrip(PictureBank& bank, int d, int s);
// One phase (0 ... 5) of the wave displacement; other phases do nothing.
void waveDistort(PictureBank& bank, int slot, int phase);

// The whole square root of v, truncated, for 0 <= v < 65536 (255 above).
int32_t sqrtByte(int32_t v);
