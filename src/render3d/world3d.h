#pragma once
// The 3D scene: model objects, their patches, one shared vertex store, 99
// texture slots and one shared texel store. Everything is allocated once by
// startWorld3D and handed out again from index 0 after every reset3D; nothing
// is freed while the program runs.
//
// Coordinates are model units (one eighth of a file unit). A vertex has three
// coordinates: the first runs down the picture, the second across it and the
// third is depth, growing away from the viewer.
#include <cstdint>
#include <vector>

struct VoxelRenderer;

// ---------------------------------------------------------------- capacities
inline constexpr int kMaxObjects = 4990;        // usable records 0 ... 4989
inline constexpr int kObjectRecords = 4991;     // record 4990 catches overflow
inline constexpr int kMaxPatchIndex = 19999;
inline constexpr int kMaxVertexIndex = 800000;  // store entries beyond are dropped
inline constexpr int kVertexStoreSize = 800000 + 10;
inline constexpr int kTextureSlots = 99;        // slots 0 ... 98
inline constexpr int kMaxTexelIndex = 1350000;
inline constexpr int kTexelStoreSize = 1350000 + 1;
inline constexpr int kMaxFileHeaders = 6001;
inline constexpr int kMaxFileVertices = 32767;
inline constexpr int kWorkPicturePixels = 480000;
inline constexpr int kPlaneSize = 100001;
// The magnifier refuses pictures for which (144 w + 288) (h + 1) passes this.
inline constexpr int64_t kMagnifierCapacity = 44467488;
// Output block of the magnifier for the largest picture it accepts:
// 4 (w + 1) (h + 1) pixels with (w + 2) (h + 1) <= capacity / 144.
inline constexpr int kMagnifiedPixels = 4 * (44467488 / 144) + 16;

// ---------------------------------------------------------------- records
// ModelObject words.
enum ObjectWord : int {
  kObjFirstPatch = 0,
  kObjLastPatch = 1,    // first > last: no patches
  kObjPosSecond = 4,    // added to the second coordinate (across)
  kObjPosThird = 5,     // added to the third coordinate (depth)
  kObjPosFirst = 6,     // added to the first coordinate (down)
  kObjScale = 8,
  kObjVisible = 10,     // 0 hidden, anything else drawn
  kObjShade = 12,       // mode 0 ... 10 plus 100 * variant
};
struct ModelObject {
  int32_t word[26];
};

// Patch words: 0 texture slot, 1 first vertex in the store, 2 side - 2.
enum PatchWord : int { kPatchTexture = 0, kPatchFirstVertex = 1, kPatchSideMinus2 = 2 };
struct Patch {
  int32_t word[8];
};

// TextureRecord words: 0 first texel, 1 width, 2 height, 3 second flag,
// 4 size argument of the load.
enum TextureWord : int {
  kTexFirst = 0,
  kTexWidth = 1,
  kTexHeight = 2,
  kTexFlag = 3,
  kTexSize = 4,
};
struct TextureRecord {
  int32_t word[8];
};

// One texel: red, green, blue, each 0 ... 127.
struct Texel {
  uint8_t red, green, blue;
};

struct World3D {
  ModelObject objects[kObjectRecords];
  int32_t objectCount = -1;  // last used object index
  Patch patches[kMaxPatchIndex + 1];
  int32_t patchCount = -1;   // last used patch index
  // Vertex store: first, second and third coordinate.
  std::vector<int32_t> vertexFirst, vertexSecond, vertexThird;
  TextureRecord textures[kTextureSlots];
  std::vector<Texel> texels;  // the TexelStore
  int32_t texelCount = -1;    // last used texel index

  // File scratch of one model: headers (slot, first vertex, side - 2, unused)
  // and the converted vertices of the file.
  std::vector<int16_t> headers;
  std::vector<int32_t> fileFirst, fileSecond, fileThird;
  // Texture scratch: the working picture (red in byte 0, green 1, blue 2), its
  // magnified copy and the three byte planes.
  std::vector<uint32_t> workPicture;
  std::vector<uint32_t> magnified;
  std::vector<uint8_t> planeRed, planeGreen, planeBlue;

  int32_t paletteDirty = -1;  // -1 while the colour palette must be rebuilt
  int32_t qualityLevel = 2;   // magnification only above 1
  int32_t view[16] = {};      // view state; nothing in the program turns it
  bool started = false;
};

// The engine's scene.
extern World3D gWorld3D;

// Start-up, once with the engine: allocates the stores, empties the scene and
// starts the renderer.
void startWorld3D(World3D& world, VoxelRenderer& renderer);

// Empties the scene: textures zeroed, texel, object and patch counters -1.
void reset3D(World3D& world);
// Loads a model file into the next object (position 0) and returns its index.
// A file that cannot be opened gives an object without patches.
int loadModel(World3D& world, const char* path);
// Loads a texture file into slot 0 ... 98, optionally magnified. size is
// clamped to 100 ... 1000 and becomes 1000 unless it is 100, 300, 500, 700 or
// 900.
void loadMaterial(World3D& world, const char* path, int slot, int magnify, int secondFlag,
                  int size);
// Visibility word of an object 0 ... 4990.
void setObjectVisible(World3D& world, int object, int value);
// Shade mode (0 ... 10) and variant (0, 1) of an object; a non-zero mark makes
// it the renderer's marked object, a zero mark clears the mark if it is this
// object.
void setObjectShade(World3D& world, VoxelRenderer& renderer, int object, int mode, int variant,
                    int mark);
// Moves an object: axis 0 across (second coordinate), 1 in depth, any other
// the first coordinate.
void moveObject(World3D& world, int object, int axis, int amount);
// Destination becomes source A, then steps (at most 20) blends toward B.
void blendObject(World3D& world, int destination, int sourceA, int sourceB, int steps);

// The numbered world commands the program issues: 15 resets the view, 120,
// 121 and 122 move an object along the second, third or first coordinate by
// amount, 150 blends object toward secondObject with factor amount.
void worldCommand(World3D& world, int code, int amount, int object, int secondObject);

// Texel read for a texture slot, with the slot's rows flipped: the texel that
// index designates, or texel 0 of the store for an empty slot.
int32_t flippedTexelIndex(const World3D& world, int slot, int32_t index);
