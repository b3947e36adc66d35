// The one-shot loading of every picture, sound and game table, in its fixed
// order. Slot numbers are the names by which the game knows its pictures.
#include "resources/resources.h"

#include <cmath>
#include <cstring>
#include <string>

#include "datafiles/keyed_file.h"
#include "display/display.h"
#include "game/game.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/effects.h"
#include "pictures/picture_bank.h"
#include "render3d/model_pictures.h"
#include "shell/settings.h"
#include "sound/sound_bank.h"

namespace {

// The splatter frames keep their radial profile in the game object.
int32_t* gSplatterProfile = nullptr;

// Builds the path "data/" + name + ".kt1", so "star01" loads "data/star01.kt1" into the slot.
void Load(const char* name, int slot) {
  std::string path = "data/";
  path += name;
  path += ".kt1";
  loadPicture(gBank, path.c_str(), slot);
}

// Thin wrappers that fix the bank to gBank. Thumb takes the thumbnail slot first and the source
// slot second, the reverse of the other helpers.
void Alpha(int slot, int mode) { setAlphaFromColour(gBank, slot, mode); }
void Thumb(int thumb, int slot) { shrinkInto(gBank, thumb, slot); }
void Feather(int slot) { featherEdges(gBank, slot); }

// Alpha 1 and soft rims: the treatment most sprites get.
void AlphaFeather(int slot) {
  Alpha(slot, 1);
  Feather(slot);
}

// A sprite loaded with that treatment, then shrunk into its thumbnail slot
// when it has one.
void LoadFeathered(const char* name, int slot, int thumb = -1) {
  Load(name, slot);
  AlphaFeather(slot);
  // Only positive thumbnail slots are filled; the default -1 skips the shrink.
  if (thumb > 0) Thumb(thumb, slot);
}

// One row of a table of such sprites.
struct FeatheredSprite {
  const char* name;
  int slot, thumb;
};

// Recipe B: black transparent, dark rim cleared, soft rims.
void RecipeB(int slot) {
  // The order is fixed: alpha first, then the dark-rim clear, then the soft rims.
  Alpha(slot, 1);
  clearDarkRim(gBank, slot, 0);
  Feather(slot);
}

enum Cleaning { kNoCleaning, kCleanB, kFeatherOnly };

// Recipe A: a sprite that can be cut: two halves, a splatter frame and a
// thumbnail.
void RecipeA(int s, int left, int right, int splat, int thumb, int alphaMode, Cleaning cleaning,
             bool magnifyFirst = false) {
  // All three targets are square blanks of the sprite's height, so a 64-pixel-high sprite gives
  // three 64 x 64 pictures. They are sized before any magnification.
  const int h = height(gBank, s);
  createBlank(gBank, left, h, h);
  createBlank(gBank, right, h, h);
  createBlank(gBank, splat, h, h);
  Alpha(s, alphaMode);
  if (cleaning == kCleanB) {
    clearDarkRim(gBank, s, 0);
    Feather(s);
  } else if (cleaning == kFeatherOnly) {
    Feather(s);
  }
  // Magnification comes after the alpha and cleaning but before the split, so the halves and the
  // splatter are cut from the magnified picture.
  if (magnifyFirst) magnifyExact(gBank, s);
  splitHalves(gBank, s, left, right);
  // This reads gSplatterProfile, which loadResources sets before any sprite is treated.
  splatterInto(gBank, s, splat, gRandom, gSplatterProfile);
  // The thumbnail is taken last, from the fully treated sprite.
  if (thumb > 0) Thumb(thumb, s);
}

void Blank(int slot, int w, int h) { createBlank(gBank, slot, w, h); }

// ---------------------------------------------------------------- steps

void BuildSqrtTable(Game& game) {
  // root only grows with i, so each entry is floor(sqrt(i)) in amortised constant time. For
  // example, entry 10 is 3 and entry 65535 is 255, which still fits a byte.
  int root = 0;
  for (int i = 0; i < 65536; ++i) {
    while ((root + 1) * (root + 1) <= i) ++root;
    game.sqrtTable[i] = static_cast<uint8_t>(root);
  }
}

void LoadBackground() {
  // Slot 13 also becomes the border picture. Its width sizes slots 130 ... 135 here and slots 138
  // and 139 in LoadSprites.
  loadPicture(gBank, "data/back.kt1", 13);
  SetBorderPicture(gDisplay, 13);
  const int w = width(gBank, 13);
  Blank(130, w, 1100);
  copyLowerPart(gBank, 130, 13);
  // Slots 131 ... 135 are copied from 130 before the distort loop, because 130 is distorted too
  // (with k = 0).
  for (int k = 1; k <= 5; ++k) {
    Blank(130 + k, w, 1100);
    copyPixels(gBank, 130 + k, 130);
  }
  for (int k = 0; k <= 5; ++k) waveDistort(gBank, 130 + k, k);
}

void LoadTiles(Game& game) {
  constexpr const char* kList = "data/files2d.txt";
  // Key 0 holds the tile count in values[0]. Tile i is read from key 19 + i.
  Lookup(gKeyedFile, 0, kList);
  int count = gKeyedFile.values[0];
  // Tile pictures own slots 520 ... 618; a longer list would run into the
  // slots of the masked copies, so it is cut at 99.
  if (count > 99) count = 99;
  for (int i = 1; i <= count; ++i) {
    Lookup(gKeyedFile, 19 + i, kList);
    const int32_t* v = gKeyedFile.values;
    TileKind kind{};
    kind.solid = static_cast<int8_t>(v[0]);
    kind.blended = static_cast<uint8_t>(v[1]);
    kind.kind = static_cast<uint8_t>(v[4]);
    game.tileKinds[i] = kind;
    // Each tile kind is also stored 100 entries up, at i + 100.
    game.tileKinds[i + 100] = kind;
    const int mode = v[2], glow = v[3], lights = v[5];
    // Tile i goes to slot 519 + i, so tiles 1 ... 99 fill slots 520 ... 618.
    const int slot = 519 + i;
    loadPicture(gBank, gKeyedFile.text1.c_str(), slot);
    Alpha(slot, 1);
    // Slot 10 is made once, after tile 1, with the size of slot 520. Each later glowing tile glows
    // into it.
    if (i == 1) Blank(10, width(gBank, 520), height(gBank, 520));
    if (mode != 0) tintByEdges(gBank, slot, mode);
    else Feather(slot);
    if (glow != 0) glowInto(gBank, slot, 10);
    // Each tile gets a masked copy in 619 + i and an 80 x 20 picture in 719 + i.
    Blank(619 + i, width(gBank, slot), height(gBank, slot));
    Blank(719 + i, 80, 20);
    maskedCopy(gBank, slot, 619 + i, 719 + i);
    // The lights table is indexed by the tile number itself (1 ... 100), the
    // number the world drawing reads it by; entry 0 stays unused.
    if (lights != 0) FindLightPoints(game, slot, i);
  }
}

// Clears a 55 x 70 area and draws slot 264 as a 48 x 63 quad. It then grabs the result into 273 at
// (1, 1), greys it and ends with the blend reset. Slot 264 must already be loaded.
void GreyPortrait() {
  Blank(273, 50, 65);
  setBlend(gBank, -2);
  fillRect(0, 0, 55, 70, 0);
  drawQuad(gBank, 264, 0, 0, 48, 0, 0, 63, 48, 63, -1);
  grabScreen(gBank, 273, 1, 1);
  clearDarkRim(gBank, 273, 1);
  Feather(273);
  greyscale(gBank, 273);
  resetBlend(gBank);
}

// Draws slot 286 at blend 100 over a black rectangle of its own size and grabs the result into
// 291. Slot 286 must already be loaded.
void DimmedCopy() {
  const int w = width(gBank, 286), h = height(gBank, 286);
  Blank(291, w, h);
  fillRect(0, 0, w, h, 0);
  setBlend(gBank, 100);
  draw(gBank, 286, 0, 0);
  resetBlend(gBank);
  grabScreen(gBank, 291, 0, 0);
}

void LoadSprites() {
  Load("curs3", 15);
  // The cursor uses alpha mode 3, unlike the mode 1 most sprites get.
  Alpha(15, 3);
  clearDarkRim(gBank, 15, 0);
  Feather(15);

  Load("wnds1", 16);
  Load("wndw", 19);
  Load("bonwnd", 20);
  for (int s : {16, 19, 20}) AlphaFeather(s);

  Load("star01", 200);
  RecipeA(200, 201, 202, 204, 617, 1, kNoCleaning);
  // RecipeA gave the star alpha mode 1; here it is switched to mode 0 before its glow picture 203
  // is made.
  Alpha(200, 0);
  Blank(203, width(gBank, 200), height(gBank, 200));
  glowInto(gBank, 200, 203);

  Load("dhole2", 208);
  RecipeA(208, 209, 210, 211, 616, 3, kNoCleaning);

  Load("mushr2", 216);
  RecipeA(216, 217, 218, 219, 615, 1, kCleanB);
  Load("sam", 220);
  RecipeA(220, 221, 222, 223, 614, 1, kCleanB);
  Load("lamp1", 224);
  RecipeA(224, 225, 226, 227, 613, 1, kCleanB, true);

  Load("tentep", 228);
  Alpha(228, 1);
  Thumb(612, 228);

  Load("sh1", 229);
  RecipeA(229, 230, 231, 232, 611, 1, kCleanB);

  Load("press1", 233);
  Load("pressc1", 234);
  Alpha(233, 1);
  Alpha(234, 1);
  Thumb(610, 233);
  Feather(233);
  Feather(234);

  Load("bomb1", 235);
  Alpha(235, 1);
  Thumb(609, 235);
  Feather(235);

  Load("eye1", 236);
  RecipeA(236, 237, 238, 239, 607, 1, kFeatherOnly);

  Load("katana1", 250);
  Alpha(250, 1);
  magnifySmooth(gBank, 250);
  Thumb(608, 250);
  Blank(17, 800, 600);
  Blank(18, 600, 600);

  Load("mentat1", 11);
  RecipeB(11);

  const char* mouths[4] = {"ma1", "ma2", "ma3", "ma4"};
  for (int k = 0; k < 4; ++k) {
    Load(mouths[k], 115 + k);
    RecipeB(115 + k);
  }
  // Slots 120 ... 127 are 500 pixels wide and 13 high, except 126, which is 30 high.
  for (int s = 120; s <= 127; ++s) Blank(s, 500, s == 126 ? 30 : 13);

  LoadFeathered("gun1", 252, 596);

  Load("cloudb", 1);
  Load("cloudm", 21);
  Load("clouds", 22);
  for (int s : {1, 21, 22}) RecipeB(s);
  // The width follows the background: an 800-pixel background gives 800 / 4 + 6 = 206.
  Blank(138, width(gBank, 13) / 4 + 6, 170);
  Blank(139, width(gBank, 13) / 4 + 6, 170);
  horizonStrip(gBank, 138, 13);

  Load("sky800", 63);

  Load("sw03", 254);
  Alpha(254, 1);
  magnifySmooth(gBank, 254);

  const struct { const char* name; int slot; } plain[] = {
      {"bullet2", 255}, {"arr", 257}, {"aleb", 263}, {"gm", 270}};
  for (const auto& p : plain) LoadFeathered(p.name, p.slot);

  Load("stone1", 256);
  AlphaFeather(256);
  magnifySmooth(gBank, 256);
  Thumb(606, 256);

  const FeatheredSprite thumbed[] = {
      {"sisil", 258, 605}, {"bontr", 261, 603}, {"mushrb", 271, 600}, {"bonmag", 280, 599}};
  for (const auto& p : thumbed) LoadFeathered(p.name, p.slot, p.thumb);

  Load("harpoonw", 259);
  Alpha(259, 1);

  Load("hammer1", 260);
  Alpha(260, 1);
  magnifySmooth(gBank, 260);
  Thumb(604, 260);

  Load("bonen", 262);
  Alpha(262, 1);
  Thumb(602, 262);

  Load("mentatf", 264);
  Load("mentatf1", 265);
  Load("mentatf2", 266);
  for (int s : {264, 265, 266}) AlphaFeather(s);
  // The thumbnail is taken from 264 before its three mirrored copies go into 267 ... 269.
  Thumb(601, 264);
  for (int k = 0; k < 3; ++k) {
    Blank(267 + k, width(gBank, 264 + k), height(gBank, 264 + k));
    mirrorInto(gBank, 267 + k, 264 + k);
  }

  LoadFeathered("bull3", 272);
  // Runs after slot 264 is loaded, and its slot 273 lies just below the "mushrb1" ... "mushrb6"
  // slots 274 ... 279.
  GreyPortrait();

  for (int k = 1; k <= 6; ++k) {
    const std::string name = "mushrb" + std::to_string(k);
    LoadFeathered(name.c_str(), 273 + k);
  }

  Load("mushr1", 281);
  RecipeA(281, 282, 283, 284, -1, 1, kCleanB);  // no thumbnail
  // These 60 blanks of 200 x 200 cover slots 140 ... 199. The sparkle animation grabs its 59
  // frames into 140 ... 198.
  for (int i = 0; i <= 59; ++i) Blank(140 + i, 200, 200);

  Load("fogene", 285);
  Thumb(598, 285);

  Load("boltwp", 286);
  Alpha(286, 2);
  Feather(286);

  LoadFeathered("enbord", 287);

  Load("enhaz", 288);
  Alpha(288, 2);

  Load("encom", 289);

  LoadFeathered("enback", 290);
  DimmedCopy();

  Load("wood1", 292);
  RecipeA(292, 293, 294, 295, 597, 1, kFeatherOnly);

  Load("bullet4", 296);

  const FeatheredSprite portraits[] = {
      {"mushr1p", 297, 595}, {"mushr2p", 298, 594}, {"sh1p", 299, 593}, {"samboss2", 300, 592}};
  for (const auto& p : portraits) LoadFeathered(p.name, p.slot, p.thumb);

  Load("sambp1", 301);
  Load("sambp2", 302);
  AlphaFeather(301);
  AlphaFeather(302);
}

// The squad, the cleared map and the empty object tables, before the first
// new game reads the map.
void SetUpWorld(Game& game) {
  // No actors exist before AddActor, so the squad's first actor is placed at (900, 19300) near the
  // camera at (500, 19000).
  game.lastActor = -1;
  game.cameraX = 500;
  game.cameraY = 19000;
  AddActor(game, 900, 19300);
  ClearMap(game);
  ResetTentacles(game);
  std::memset(game.objects, 0, sizeof game.objects);
  std::memset(game.objectInUse, 0, sizeof game.objectInUse);
  for (FloatingMarker& m : game.markers) m = FloatingMarker{};
  SetPlayShafts(game);
}

void LoadSounds() {
  const struct { const char* file; int slot; } sounds[] = {
      {"data/click1.wav", 13}, {"data/tuk2.wav", 14}, {"data/bolt1.wav", 20},
      {"data/kat4.wav", 21},   {"data/bolt2.wav", 22}, {"data/alert.wav", 50},
      {"data/1313.wav", 1},
  };
  // Each file goes to its fixed sound slot; the slot numbers are not contiguous.
  for (const auto& s : sounds) soundLoad(gSoundBank, s.file, s.slot);
}

void LoadTexts(Game& game) {
  const char* files[2] = {"data/text1.txt", "data/text2.txt"};
  for (int lang = 0; lang < 2; ++lang) {
    // Keys 20 and 21 of each language file become the two title texts of that language.
    for (int k = 0; k < 2; ++k) {
      Lookup(gKeyedFile, 20 + k, files[lang]);
      CopyText(game.titleText[lang][k], gKeyedFile.text1.c_str());
    }
  }
}

// Clamps only from above; callers keep their values non-negative where needed.
int Min255(int v) { return v > 255 ? 255 : v; }

void MakeGlowPictures() {
  for (int s = 980; s <= 982; ++s) Blank(s, 13, 13);
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 13; ++x) {
      const double d = std::sqrt(static_cast<double>((x - 6) * (x - 6) + (y - 6) * (y - 6)));
      // At the centre d is 0, so e is 77. In a corner d is about 8.49, so e goes negative and is
      // raised to 0.
      int e = static_cast<int>((7.0 - d) * 11.0);  // truncated toward zero
      if (e < 0) e = 0;
      // At the centre, blue is 77 * 200 / 600 + 1 = 26, green is 20 and alpha is 6. At the rim
      // only the +1 survives.
      const uint32_t blue = Min255(e * 200 / 600 + 1);
      const uint32_t green = Min255(e * 150 / 600 + 1);
      const uint32_t alpha = Min255(e * 255 / 3000);
      // Green fills bytes 2 and 1, blue fills byte 0. Slot 982 gets the same colour without the
      // alpha byte.
      const uint32_t colour = (green << 16) | (green << 8) | blue;
      setPixel(gBank, 980, x, y, colour | (alpha << 24));
      setPixel(gBank, 981, x, y, colour | (alpha << 24));
      setPixel(gBank, 982, x, y, colour);
    }
  }
}

void MakeSparkle() {
  Blank(137, 15, 15);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      // m is the Manhattan distance from the centre (7, 7), from 0 to 14.
      const int m = (x > 7 ? x - 7 : 7 - x) + (y > 7 ? y - 7 : 7 - y);
      // At the centre, v is 76800, which saturates every channel to 255 and makes alpha 255. At a
      // corner, v is 5120, giving red 20, green 21, blue 23 and alpha 5.
      const int v = ((15 - m) * 75 * 1024) / 15;
      const int red = Min255(v / 256 < 0 ? 0 : v / 256);
      const int green = Min255(v / 240 < 0 ? 0 : v / 240);
      const int blue = Min255(v / 220 < 0 ? 0 : v / 220);
      const int alpha = red == 255 ? 255 : red / 4;
      setPixel(gBank, 137, x, y,
               (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(red) << 16) |
                   (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue));
    }
  }
}

// The 59-frame sparkle animation in slots 140 ... 198: a star that flares up
// and dies away while its motes drift outward. Each frame is drawn into the
// frame's corner and grabbed; the fixed seed makes it the same every run.
void MakeSparkleAnimation() {
  constexpr int kFrames = 59;
  constexpr int kMotes = 28;
  int moteAngle[kMotes], moteSpeed[kMotes], moteSize[kMotes];
  for (int k = 0; k < kMotes; ++k) {
    // The 28 motes are spread evenly with ±6 degrees of jitter. The +360 keeps the modulo
    // non-negative: mote 0 with jitter -6 gets 354.
    moteAngle[k] = (k * 360 / kMotes + Range(gRandom, -6, 6) + 360) % 360;
    moteSpeed[k] = Range(gRandom, 40, 160);  // 1/100 pixel per frame
    moteSize[k] = Range(gRandom, 0, 2);
  }
  for (int f = 0; f < kFrames; ++f) {
    fillRect(0, 0, 199, 199, 0);
    // Rise over the first third, fall over the rest, 0 ... 256.
    const int env = f < 20 ? f * 256 / 20 : (kFrames - 1 - f) * 256 / (kFrames - 21);
    // The rays range from 12 to 82 pixels long.
    const int ray = 12 + 70 * env / 256;
    const uint32_t g = static_cast<uint32_t>(Min255(40 + 200 * env / 256));
    const uint32_t rayColour = (g << 16) | (Min255(g * 9 / 8) << 8) | Min255(g * 5 / 4);
    for (int a = 0; a < 360; a += 45) {
      // There are eight rays 45 degrees apart. Axis rays get the full length and diagonal rays
      // half.
      int32_t ex = 100, ey = 100 - (a % 90 == 0 ? ray : ray / 2);
      rotatePoint(gBank, ex, ey, a, 100, 100);
      drawGlowLine(100, 100, ex, ey, rayColour, 1, 0x44);
    }
    setBlend(gBank, -1);
    for (int k = 0; k < kMotes; ++k) {
      // The fastest mote (160) reaches 160 * 58 / 100 = 92 pixels out by the last frame.
      const int dist = moteSpeed[k] * f / 100;
      int32_t mx = 100, my = 100 - dist;
      rotatePoint(gBank, mx, my, moteAngle[k], 100, 100);
      // Once env is 20 or below, every third mote (by f + k) is skipped, so the fading motes
      // flicker. Size 2 motes use the sparkle picture, the others the glow picture.
      if (env > 20 || (f + k) % 3 != 0) draw(gBank, moteSize[k] == 2 ? 137 : 980, mx - 7, my - 7);
    }
    const int core = 3 + 6 * env / 256;
    // The core glow picture is stacked 1 + env / 64 times, which is 1 to 5 times.
    for (int c = 0; c < 1 + env / 64; ++c) draw(gBank, 980, 100 - 6, 100 - 6);
    resetBlend(gBank);
    DrawGlow(100, 100, 8, core / 2, core, 2 * core / 3, 2 * core);
    // Frame f goes to slot 140 + f.
    grabScreen(gBank, 140 + f, 0, 0);
    setAlphaFromColour(gBank, 140 + f, 2);
  }
}

}  // namespace

void loadResources(Game& game) {
  // This must come before LoadSprites, whose RecipeA calls read the profile pointer.
  gSplatterProfile = game.splatterProfile;
  // 1.
  BuildSqrtTable(game);
  // 2.
  LoadBackground();
  // 3.
  loadPicture(gBank, "data/gampic5.kt1", 2);
  alphaFromBrightness(gBank, 101);
  brighten(gBank, 103);
  alphaFromBrightness(gBank, 103);
  // 4.
  loadPicture(gBank, "data/cutmask.kt1", 136);
  Alpha(136, 1);
  // Slots 574 ... 617 start as 50 x 50 blanks before the tiles load. The thumbnail slots 591 ...
  // 617 lie in this range.
  for (int i = 55; i <= 98; ++i) Blank(519 + i, 50, 50);
  ResetLights(game);
  // 5.
  LoadTiles(game);
  // 6.
  LoadSprites();
  // 7.
  Thumb(591, 15);
  SetUpWorld(game);
  // 8, 9.
  LoadSounds();
  // soundOn is -1 when the flag is set and 0 otherwise.
  game.soundOn = readSoundFlag() != 0 ? -1 : 0;
  // 10.
  renderModelPictures();
  // 11.
  LoadTexts(game);
  // 12.
  MakeGlowPictures();
  // 13.
  BuildWorldTables(game);
  game.thickness = 57;
  MakeSparkle();
  // 14. The paths take the running sequence; the fixed seed comes right
  // before the sparkle animation, so that it alone is the same every run.
  BuildRandomPaths(game);
  Lookup(gKeyedFile, 3, "data/text1.txt");
  CopyText(game.loadedText, gKeyedFile.text1.c_str());
  // Seeding here, after BuildRandomPaths, leaves the paths on the running sequence and makes only
  // the sparkle animation repeat exactly.
  Seed(gRandom, kSeedLoadingEffect);
  MakeSparkleAnimation();
}
