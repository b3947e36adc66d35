#pragma once
// The fifty model pictures of the height meter: ten digit wheels, each turning
// from one digit to the next in five stages, rendered at loading time into
// picture slots 850 ... 899 (slot 850 + 5k + j: digits k and k + 1, stage j).
inline constexpr int kModelPictureFirstSlot = 850;

struct PictureBank;

// Lifts the dark pixels of a slot (channel sum below 80) to a sum of about 80,
// keeping their hue; black stays black and the alpha byte becomes 0.
void brightenDarkPixels(PictureBank& bank, int slot);

void renderModelPictures();
