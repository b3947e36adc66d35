#pragma once
// The fifty model pictures of the height meter: ten digit wheels, each turning
// from one digit to the next in five stages, rendered at loading time into
// picture slots 850 ... 899 (slot 850 + 5k + j: digits k and k + 1, stage j).
inline constexpr int kModelPictureFirstSlot = 850;

void renderModelPictures();
