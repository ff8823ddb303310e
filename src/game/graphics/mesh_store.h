// Vehicle meshes: the ".zqv" model files, their textures with the shaded
// palettes, the store that loads each model and texture once and shares it,
// and the per-object instance the renderer draws.
//
// A ".zqv" file is little-endian and read by offset:
//   0             int32 point count P
//   4             int32 polygon count F
//   8             P points of three float32 (x, y, z)
//   8 + 12P       F polygon records of 88 bytes (below)
//   8 + 12P + 88F int32 special-point count S
//   then          S special points: a 32-byte name, and for a known name
//                 three float32 (x, y, z)
// Polygon record: int32 V1, V2, V3; float32 normal x, y, z; int32 flags;
// texture set 1 as three int32 (u, v) pairs; texture set 2 likewise; two
// reserved int32; an int32 working field.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/graphics/matrix4.h"

namespace zarbo {

struct XDSPSurface;
struct XDSPPalette;
class MeshRenderer;

constexpr int32_t MAX_MESH_MODELS = 128;
constexpr int32_t MAX_MESH_TEXTURES = 512;
constexpr int32_t MAX_MESH_MODEL_NAME = 63;     // characters of a model name
constexpr int32_t MAX_MESH_TEXTURE_KEY = 127;   // characters of "model\texture"
constexpr int32_t MESH_SPECIAL_NAME_BYTES = 32;
constexpr int32_t MESH_POLYGON_BYTES = 88;
constexpr int32_t MESH_POINT_BYTES = 12;
constexpr int32_t MESH_SPECIAL_BYTES = 44;
constexpr int32_t MESH_SHADES = 8;
constexpr float MESH_MODEL_SCALE = 3.8f;  // file units per model unit

// Polygon flag bits.
enum : uint32_t {
  MeshPolygon_DrawBack = 0x1,    // drawn when the normal points away from the viewer
  MeshPolygon_BackSet1 = 0x2,    // drawn away from the viewer with texture set 1
  MeshPolygon_Back = 0x4,        // working: the normal points towards the viewer this render
  MeshPolygon_Drawn = 0x8,       // working: cleared before the polygon is scan-converted
  MeshPolygon_DrawFront = 0x10,  // drawn when the normal points towards the viewer
};

// Special-point kinds (0: a name the game does not know).
enum MeshSpecialKind : int32_t {
  MeshSpecial_Unknown = 0,
  MeshSpecial_SirenRed1 = 1,
  MeshSpecial_HeadlightLeft = 5,
  MeshSpecial_RearLightLeft = 11,
  MeshSpecial_EngineEffectPoint = 13,
  MeshSpecial_OnOff = 22,
  MeshSpecial_Spotlight = 23,
  MeshSpecial_Amount = 24,
};

struct MeshPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct MeshPolygon {
  std::array<int32_t, 3> maiPoint{};     // V1, V2, V3
  MeshPoint moNormal;                    // computed at load
  uint32_t muFlags = 0;
  std::array<int32_t, 6> maiTexture1{};  // (u, v) for V1, V2, V3
  std::array<int32_t, 6> maiTexture2{};
  int32_t miIndex = 0;                   // working field: the polygon's index while drawn
};

struct MeshSpecialPoint {
  MeshPoint moPosition;
  MeshPoint moDirection;  // unit length
  int32_t miKind = 0;
};

struct MeshModel {
  std::string msName;
  int32_t miPointCount = 0;
  int32_t miPolygonCount = 0;
  int32_t miSpecialCount = 0;
  std::vector<MeshPoint> moPoints;
  std::vector<MeshPolygon> moPolygons;
  std::vector<MeshSpecialPoint> moSpecials;  // empty when S is 0
  MeshPoint moExtents;                       // |max| + |min| per axis
  MeshPoint moMin{1000.0f, 1000.0f, 1000.0f};
  MeshPoint moMax{-1000.0f, -1000.0f, -1000.0f};
};

struct MeshTexture {
  std::string msKey;                  // "model\texture"
  XDSPSurface* mpoImage = nullptr;    // 8-bit image; none when the file was missing
  std::array<XDSPPalette*, MESH_SHADES> mapoPalettes{};  // 0: the image's own, 1-7 shaded
};

// A projected point: screen position and depth.
struct MeshScreenPoint {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
};

struct MeshScreenSpecial {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
  int32_t miFacing = 0;  // 1: the point's direction faces the viewer
};

// One drawn object's view of a model: owned by that object.
class MeshInstance {
 public:
  // Stores the angles (degrees about x, y, z), sets both matrices to their
  // rotation and transforms and projects the instance.
  void mSetAngles(float x, float y, float z);

  MeshModel* mpoModel = nullptr;
  MeshTexture* mpoTexture = nullptr;
  std::vector<MeshScreenPoint> moPoints;     // one per model point
  std::vector<MeshScreenSpecial> moSpecials; // one per special point
  float mfAngleX = 0.0f;
  float mfAngleY = 0.0f;
  float mfAngleZ = 0.0f;
  // The projected box relative to the instance's origin on screen.
  int32_t miLeft = 0;
  int32_t miTop = 0;
  int32_t miRight = 0;
  int32_t miBottom = 0;
  float mfLowest = 0.0f;  // the lowest height of the placed points
  Matrix4 moTransform;    // rotation and placement of the points
  Matrix4 moRotation;     // rotation of normals and directions
  MeshRenderer* mpoRenderer = nullptr;  // the renderer that bound it
};

// The special-point kind and direction of a name (compared within 32 bytes,
// without regard to case). Unknown names give kind 0 and (0, 1, 0).
int32_t MeshSpecialKindOf(const uint8_t* name, MeshPoint& direction);

class MeshStore {
 public:
  MeshStore();
  ~MeshStore();
  MeshStore(const MeshStore&) = delete;
  MeshStore& operator=(const MeshStore&) = delete;

  // Binds an instance to a model and texture (centring the model on its first
  // read when centre is set). Returns 1 when both were found or made.
  int32_t mLoadInstance(MeshInstance& instance, std::string_view model, std::string_view texture,
                        int32_t centre);
  MeshModel* mFindModel(std::string_view name, int32_t centre);
  MeshModel* mReadModel(std::string_view name, int32_t centre);
  MeshTexture* mFindTexture(const MeshModel* model, std::string_view texture);
  MeshTexture* mLoadTexture(std::string_view key);
  void mLockTextures();
  void mUnlockTextures();
  void mFreeAll();

  // Reads a model's geometry from an open file into a model record that has
  // its name; the file's reading position is undefined afterwards.
  static void mReadModelFrom(FILE* file, MeshModel& model, int32_t centre);

  MeshRenderer* mpoRenderer = nullptr;  // the renderer the store belongs to
  int32_t miModels = 0;
  int32_t miTextures = 0;
  std::array<std::unique_ptr<MeshModel>, MAX_MESH_MODELS> mapoModels;
  std::array<std::unique_ptr<MeshTexture>, MAX_MESH_TEXTURES> mapoTextures;
};

}  // namespace zarbo
