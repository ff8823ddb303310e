/*
 * Loads vehicle models from ".zqv" files and their textures from ".bmp" files, and keeps each one
 * in the first free slot of the store's arrays, found again by a case-insensitive name.
 * mReadModelFrom reads the header counts, the points, the triangle records and the named special
 * points, and checks each count against the file's length. It then scales the model to model
 * units, optionally centres it in x and y, and recomputes normals and bounds. mLoadTexture keeps
 * the image's own palette as shade 0 and builds darkened palettes for the other shades.
 * mLoadInstance binds an instance to a model and a texture, and mFreeAll releases all of them and
 * clears the renderer's cache.
 */
#include "game/graphics/mesh_store.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "game/graphics/mesh_renderer.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "zadu/chunk.h"
#include "zadu/image_surface.h"
#include "zadu/palette.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// Pairs a special point's name with the direction its light faces by default.
struct SpecialName {
  const char* name;
  MeshPoint direction;
};

// Kinds 1 to 23, in kind order.
constexpr SpecialName kSpecialNames[] = {
    {"SirenRed1", {0, 0, 1}},       {"SirenRed2", {0, 0, 1}},       {"SirenBlue1", {0, 0, 1}},
    {"SirenBlue2", {0, 0, 1}},      {"HeadlightLeft", {0, 1, 0}},   {"HeadlightRight", {0, 1, 0}},
    {"HFPLeft", {0, 1, 0}},         {"HFPRight", {0, 1, 0}},        {"HFPLeftF", {0, 1, 0}},
    {"HFPRightF", {0, 1, 0}},       {"RearLightLeft", {0, -1, 0}},  {"RearLightRight", {0, -1, 0}},
    {"EngineEffectPoint", {0, 0, 1}}, {"IndicatorFL", {0, 1, 0}},   {"IndicatorFR", {0, 1, 0}},
    {"IndicatorRL", {0, -1, 0}},    {"IndicatorRR", {0, -1, 0}},    {"BrakeL", {0, -1, 0}},
    {"BrakeR", {0, -1, 0}},         {"ReverseL", {0, -1, 0}},       {"ReverseR", {0, -1, 0}},
    {"OnOff", {0, 0, 1}},           {"Spotlight", {0, 1, 0}},
};
// MeshSpecialKindOf returns the table index plus one, so the table must hold exactly one name for
// each kind from 1 up; adding a kind without a name stops the build.
static_assert(std::size(kSpecialNames) == MeshSpecial_Amount - 1);

// Shading percentages of palettes 1 to 7.
constexpr int32_t kShades[MESH_SHADES - 1] = {-15, -30, -45, -60, -45, -30, -15};

// Characters are cast to unsigned char before tolower, so bytes above 127 are valid arguments;
// strings of different lengths never match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// Seeks to an absolute offset and needs the whole count; a short read counts as failure.
bool ReadAt(FILE* file, int64_t offset, void* bytes, size_t count) {
  if (std::fseek(file, long(offset), SEEK_SET) != 0) return false;
  return std::fread(bytes, 1, count, file) == count;
}

// Reinterprets a little-endian 32-bit word as an IEEE float, without converting it numerically.
float FloatAt(const uint8_t* p) { return std::bit_cast<float>(XReadLE32(p)); }
int32_t IntAt(const uint8_t* p) { return static_cast<int32_t>(XReadLE32(p)); }

// A zero, NaN or infinite length leaves a zero vector rather than dividing, so degenerate normals
// and directions stay finite.
void Normalise(MeshPoint& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(length > 0.0f) || !std::isfinite(length)) {
    v = {};  // a degenerate vector stays zero
    return;
  }
  v.x /= length;
  v.y /= length;
  v.z /= length;
}

// Record layout: three point indices at 0, a normal at 12, flags at 24, two sets of six texture
// ints at 28 and 52, and the index at 84; bytes 76 to 83 are not read. mReadModelFrom later
// overwrites the normal.
void ParsePolygon(const uint8_t* p, MeshPolygon& polygon) {
  for (int i = 0; i < 3; ++i) polygon.maiPoint[size_t(i)] = IntAt(p + 4 * i);
  polygon.moNormal = {FloatAt(p + 12), FloatAt(p + 16), FloatAt(p + 20)};
  polygon.muFlags = XReadLE32(p + 24);
  for (int i = 0; i < 6; ++i) polygon.maiTexture1[size_t(i)] = IntAt(p + 28 + 4 * i);
  for (int i = 0; i < 6; ++i) polygon.maiTexture2[size_t(i)] = IntAt(p + 52 + 4 * i);
  polygon.miIndex = IntAt(p + 84);
}

// Empties the counts and lists, so a read that stops early leaves a model with no geometry instead
// of stale data.
void ClearGeometry(MeshModel& model) {
  model.miPointCount = model.miPolygonCount = model.miSpecialCount = 0;
  model.moPoints.clear();
  model.moPolygons.clear();
  model.moSpecials.clear();
}

// The image's own palette also sits in mapoPalettes[0]; it is taken before the surface goes,
// skipped in the loop and destroyed once at the end, so it is never destroyed twice.
void FreeTexture(MeshTexture& texture) {
  XDSPPalette* own = texture.mpoImage ? texture.mpoImage->palette : nullptr;
  if (texture.mpoImage) XDSPDestroySurface(texture.mpoImage);
  texture.mpoImage = nullptr;
  for (XDSPPalette*& palette : texture.mapoPalettes) {
    if (palette && palette != own) XDSPDestroyPalette(palette);
    palette = nullptr;
  }
  if (own) XDSPDestroyPalette(own);
}

}  // namespace

// The name field may fill all MESH_SPECIAL_NAME_BYTES with no terminator, so strnlen bounds it.
// For example "headlightleft" matches the fifth entry, giving kind 5 and direction (0,1,0). A name
// that matches nothing gives MeshSpecial_Unknown, facing +y.
int32_t MeshSpecialKindOf(const uint8_t* name, MeshPoint& direction) {
  const size_t length = strnlen(reinterpret_cast<const char*>(name), MESH_SPECIAL_NAME_BYTES);
  const std::string_view given(reinterpret_cast<const char*>(name), length);
  for (size_t i = 0; i < std::size(kSpecialNames); ++i) {
    if (SameIgnoringCase(given, kSpecialNames[i].name)) {
      direction = kSpecialNames[i].direction;
      return int32_t(i) + 1;
    }
  }
  direction = {0.0f, 1.0f, 0.0f};
  return MeshSpecial_Unknown;
}

MeshStore::MeshStore() = default;

// The display library owns the surfaces and palettes and frees them when it
// shuts down; only mFreeAll gives them back earlier.
MeshStore::~MeshStore() = default;

// File layout: an int32 point count, an int32 polygon count, the points from offset 8, the polygon
// records, an int32 special count, then special records (name, then a 12-byte position). The
// counts are held in 64 bits, so the size arithmetic cannot overflow.
void MeshStore::mReadModelFrom(FILE* file, MeshModel& model, int32_t centre) {
  // Taken before ClearGeometry, which leaves msName alone, and used only in messages.
  const char* name = model.msName.c_str();
  ClearGeometry(model);
  // The size comes from seeking to the end; if that fails the model stays empty.
  if (std::fseek(file, 0, SEEK_END) != 0) return;
  const int64_t size = std::ftell(file);
  if (size < 0) return;

  uint8_t word[4];
  int64_t points = 0, polygons = 0, specials = 0;
  // A count that cannot be read stays 0, so the zero-header test below catches a file shorter than
  // 8 bytes.
  if (ReadAt(file, 0, word, 4)) {
    points = IntAt(word);
  } else {
    XContentProblem("Error reading number of points in mesh \"%s\"\n", name);
  }
  if (ReadAt(file, 4, word, 4)) {
    polygons = IntAt(word);
  } else {
    XContentProblem("Error reading number of polygons in mesh \"%s\"\n", name);
  }
  // A header of neither points nor polygons gives no model (a file of zeros
  // reads so, however long it is): said, and nothing more is read. Points
  // without polygons are a model: it draws no body, but its special points
  // are read and its lights shown.
  if (points == 0 && polygons == 0) {
    XContentProblem("Mesh \"%s\": its header gives no model (0 points, no polygons)", name);
    // The note is attached only while a content account is open, as mReadModel opens one.
    if (XContentFile* account = XContentFile::mCurrent()) account->mSetInstead("the model is not drawn");
    return;
  }
  // Both counts must fit the file; otherwise every later offset is meaningless.
  if (points < 0 || polygons < 0 || 8 + points * MESH_POINT_BYTES > size ||
      8 + points * MESH_POINT_BYTES + polygons * MESH_POLYGON_BYTES > size) {
    if (points != 0 || polygons != 0)
      XContentProblem("Mesh \"%s\": %lld points and %lld polygons do not fit its %lld bytes\n", name,
             static_cast<long long>(points), static_cast<long long>(polygons), static_cast<long long>(size));
    return;
  }
  // The offset of the special count, right after the last polygon record.
  const int64_t specialsAt = 8 + points * MESH_POINT_BYTES + polygons * MESH_POLYGON_BYTES;
  // A file that ends exactly at specialsAt only traces and reads as having no specials; one that
  // ends partway into the count is reported as cut.
  if (std::fseek(file, long(specialsAt), SEEK_SET) == 0) {
    if (std::fread(word, 1, 4, file) == 4) {
      specials = IntAt(word);
    } else if (size > specialsAt) {
      // A file may end where its polygons end; one that ends inside the
      // count is cut.
      XContentProblem("Mesh \"%s\": the file ends inside the count of its special points (%lld of 4 bytes)",
                      name, static_cast<long long>(size - specialsAt));
    } else {
      XTrace(
          "Error reading special points in mesh \"%s\".  Mesh may have no special points, or there was not "
          "the expected number of points.\n",
          name);
    }
  }
  // Every record but a cut-off last one holds its name and position; the last
  // counts as long as its name is there.
  const int64_t specialBytes = std::max<int64_t>(0, size - (specialsAt + 4));
  // The last record counts if its name is present. With B = MESH_SPECIAL_BYTES and N = name bytes,
  // 2B+N trailing bytes give (2B+N+B-N)/B = 3 records.
  const int64_t specialRoom =
      (specialBytes + MESH_SPECIAL_BYTES - MESH_SPECIAL_NAME_BYTES) / MESH_SPECIAL_BYTES;
  bool overrun = false;
  if (specials < 0 || specials > specialRoom) {
    XContentProblem("Mesh \"%s\": %lld special points do not fit the file\n", name, static_cast<long long>(specials));
    // A negative count becomes 0; a count that is too large is cut to what fits.
    specials = std::clamp<int64_t>(specials, 0, specialRoom);
  } else if (size > specialsAt + 4) {
    // The header's counts give the file's whole length: bytes past it are
    // no part of the model.
    const int64_t end = specialsAt + 4 + specials * MESH_SPECIAL_BYTES;
    // Extra bytes are ignored, but are remembered so the note at the end can explain how the model
    // is drawn.
    if (size > end) {
      XContentProblem("Mesh \"%s\": its header gives %lld bytes (%lld points, %lld polygons, %lld special "
                      "points) and %lld more follow",
                      name, static_cast<long long>(end), static_cast<long long>(points),
                      static_cast<long long>(polygons), static_cast<long long>(specials),
                      static_cast<long long>(size - end));
      overrun = true;
    } else if (size < end) {
      // Only the last record's position can be missing here: its name
      // still counts.
      XContentProblem("Mesh \"%s\": its header gives %lld bytes (%lld points, %lld polygons, %lld special "
                      "points) and the file holds %lld: the last special point has no position",
                      name, static_cast<long long>(end), static_cast<long long>(points),
                      static_cast<long long>(polygons), static_cast<long long>(specials),
                      static_cast<long long>(size));
    }
  }

  // The points are sized before the read; if the block read fails they stay zero while the count
  // is kept, so polygon indices remain in range.
  model.moPoints.resize(size_t(points));
  std::vector<uint8_t> bytes(size_t(points) * MESH_POINT_BYTES);
  // All points come in one block read from offset 8.
  if (points > 0 && !ReadAt(file, 8, bytes.data(), bytes.size())) {
    XContentProblem("Error loading points from mesh file \"%s\"\n", name);
  } else {
    for (int64_t i = 0; i < points; ++i) {
      const uint8_t* p = bytes.data() + i * MESH_POINT_BYTES;
      model.moPoints[size_t(i)] = {FloatAt(p), FloatAt(p + 4), FloatAt(p + 8)};
    }
  }
  model.miPointCount = int32_t(points);

  model.moPolygons.reserve(size_t(polygons));
  uint8_t record[MESH_POLYGON_BYTES];
  // If the seek to the polygons fails, none are read, rather than reading from the wrong place.
  if (polygons > 0 && std::fseek(file, long(8 + points * MESH_POINT_BYTES), SEEK_SET) != 0) polygons = 0;
  for (int64_t i = 0; i < polygons; ++i) {
    // A short record ends the loop; the polygons already accepted are kept.
    if (std::fread(record, 1, sizeof record, file) != sizeof record) {
      XContentProblem("Error loading faces from mesh file \"%s\"\n", name);
      break;
    }
    MeshPolygon polygon;
    ParsePolygon(record, polygon);
    if (std::any_of(polygon.maiTexture1.begin(), polygon.maiTexture1.end(), [](int32_t c) { return c < 0; }))
      XTrace("Texture coordinate is negative! File \"%s\"\n", name);
    // Dropping polygons with an index outside 0..points-1 keeps the normal computation below, and
    // later drawing, inside moPoints; miPolygonCount counts only the kept ones.
    if (std::any_of(polygon.maiPoint.begin(), polygon.maiPoint.end(),
                    [points](int32_t v) { return v < 0 || v >= points; })) {
      XContentProblem("Mesh \"%s\": polygon %lld names a point outside 0..%lld; dropped\n", name,
             static_cast<long long>(i), static_cast<long long>(points - 1));
      continue;
    }
    model.moPolygons.push_back(polygon);
  }
  model.miPolygonCount = int32_t(model.moPolygons.size());

  // moSpecials takes the clamped count and miSpecialCount keeps it even if the loop stops early;
  // records not reached keep their default values.
  if (specials > 0 && std::fseek(file, long(specialsAt + 4), SEEK_SET) == 0) {
    model.moSpecials.resize(size_t(specials));
    uint8_t nameBytes[MESH_SPECIAL_NAME_BYTES];
    for (MeshSpecialPoint& special : model.moSpecials) {
      // A short name ends the reading; this and later records stay at their defaults.
      if (std::fread(nameBytes, 1, sizeof nameBytes, file) != sizeof nameBytes) break;
      const int32_t kind = MeshSpecialKindOf(nameBytes, special.moDirection);
      // The position follows every name; an unknown point's is passed over.
      uint8_t position[12];
      // For a cut last record, the direction goes back to +y and no kind or position is stored.
      if (std::fread(position, 1, sizeof position, file) != sizeof position) {
        special.moDirection = {0.0f, 1.0f, 0.0f};
        break;
      }
      // An unknown name keeps the default kind and position; MeshSpecialKindOf has already set its
      // direction to +y.
      if (kind == MeshSpecial_Unknown) continue;
      special.miKind = kind;
      special.moPosition = {FloatAt(position), FloatAt(position + 4), FloatAt(position + 8)};
    }
    model.miSpecialCount = int32_t(specials);
  }

  // Scale to model units and find the centre of x and y.
  float minX = 99999.0f, minY = 99999.0f, maxX = 0.0f, maxY = 0.0f;
  // Divides every coordinate by MESH_MODEL_SCALE and tracks the x and y range in model units.
  for (MeshPoint& p : model.moPoints) {
    p.x /= MESH_MODEL_SCALE;
    p.y /= MESH_MODEL_SCALE;
    p.z /= MESH_MODEL_SCALE;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  // The midpoint of each range. For example x from -2 to 6 gives a centre of 2, so centring moves
  // the points to -4..4.
  const float centreX = minX + (maxX - minX) * 0.5f;
  const float centreY = minY + (maxY - minY) * 0.5f;
  // Only x and y are shifted; z keeps its height above the model's base.
  if (centre && !model.moPoints.empty()) {
    for (MeshPoint& p : model.moPoints) {
      p.x -= centreX;
      p.y -= centreY;
    }
  }
  // Special points are scaled and shifted the same way as the body, so the lights stay attached to
  // it; the directions are made unit length.
  for (MeshSpecialPoint& special : model.moSpecials) {
    special.moPosition.x /= MESH_MODEL_SCALE;
    special.moPosition.y /= MESH_MODEL_SCALE;
    special.moPosition.z /= MESH_MODEL_SCALE;
    if (centre && !model.moPoints.empty()) {
      special.moPosition.x -= centreX;
      special.moPosition.y -= centreY;
    }
    Normalise(special.moDirection);
  }

  // Normals are recomputed as (b-a)×(c-b), replacing the file's values. For a=(0,0,0), b=(1,0,0),
  // c=(1,1,0): e=(1,0,0), f=(0,1,0), normal (0,0,1). A collinear triangle gets a zero normal.
  for (MeshPolygon& polygon : model.moPolygons) {
    const MeshPoint& a = model.moPoints[size_t(polygon.maiPoint[0])];
    const MeshPoint& b = model.moPoints[size_t(polygon.maiPoint[1])];
    const MeshPoint& c = model.moPoints[size_t(polygon.maiPoint[2])];
    const MeshPoint e{b.x - a.x, b.y - a.y, b.z - a.z};
    const MeshPoint f{c.x - b.x, c.y - b.y, c.z - b.z};
    polygon.moNormal = {e.y * f.z - e.z * f.y, e.z * f.x - e.x * f.z, e.x * f.y - e.y * f.x};
    Normalise(polygon.moNormal);
  }

  // The explanation is set only when the overrun was the only problem recorded for this file.
  if (overrun)
    if (XContentFile* account = XContentFile::mCurrent(); account && account->mProblems() == 1)
      account->mSetInstead("the model is drawn from what its header gives, the rest is not read");

  // Extents add the absolute maximum and minimum on each axis; for x from -3 to 5 this gives 8,
  // the true span whenever the box straddles zero.
  if (!model.moPoints.empty()) {
    for (const MeshPoint& p : model.moPoints) {
      model.moMin = {std::min(model.moMin.x, p.x), std::min(model.moMin.y, p.y), std::min(model.moMin.z, p.z)};
      model.moMax = {std::max(model.moMax.x, p.x), std::max(model.moMax.y, p.y), std::max(model.moMax.z, p.z)};
    }
    model.moExtents = {std::fabs(model.moMax.x) + std::fabs(model.moMin.x),
                       std::fabs(model.moMax.y) + std::fabs(model.moMin.y),
                       std::fabs(model.moMax.z) + std::fabs(model.moMin.z)};
  }
}

// The slot is filled and counted before the file is opened, so a missing file still leaves an
// empty, named model that later finds return without trying to read it again. Returns null only
// for a name that is too long or when no slot is free.
MeshModel* MeshStore::mReadModel(std::string_view name, int32_t centre) {
  if (name.size() > size_t(MAX_MESH_MODEL_NAME)) {
    XTrace("Mesh name \"%.*s\" is longer than %d characters\n", int(name.size()), name.data(),
           MAX_MESH_MODEL_NAME);
    return nullptr;
  }
  auto slot = std::find(mapoModels.begin(), mapoModels.end(), nullptr);
  if (slot == mapoModels.end()) return nullptr;
  *slot = std::make_unique<MeshModel>();
  MeshModel& model = **slot;
  ++miModels;
  model.msName = std::string(name);
  const std::string path = "Vehicles\\" + model.msName + ".zqv";
  FILE* file = XOpenFile(path, "rb");
  if (!file) {
    XWarn(path, "cannot be opened; the model is not drawn");
    return &model;
  }
  {
    // The account lives exactly as long as the read, so every problem reported inside it is tied
    // to this path.
    XContentFile account(path, "what does not fit is left out of the model");
    mReadModelFrom(file, model, centre);
  }
  std::fclose(file);
  return &model;
}

// Only the first read applies centre: a later find with a different centre returns the model as
// first loaded.
MeshModel* MeshStore::mFindModel(std::string_view name, int32_t centre) {
  if (name.size() > size_t(MAX_MESH_MODEL_NAME)) {
    XTrace("Mesh name \"%.*s\" is longer than %d characters\n", int(name.size()), name.data(),
           MAX_MESH_MODEL_NAME);
    return nullptr;
  }
  for (const auto& model : mapoModels)
    if (model && SameIgnoringCase(model->msName, name)) return model.get();
  return mReadModel(name, centre);
}

// The key joins the model name and the texture name, so the same texture file under two models
// loads twice; a null model gives null.
MeshTexture* MeshStore::mFindTexture(const MeshModel* model, std::string_view texture) {
  if (!model) return nullptr;
  const std::string key = model->msName + "\\" + std::string(texture);
  if (key.size() > size_t(MAX_MESH_TEXTURE_KEY)) {
    XTrace("Mesh texture \"%s\" is longer than %d characters\n", key.c_str(), MAX_MESH_TEXTURE_KEY);
    return nullptr;
  }
  for (const auto& loaded : mapoTextures)
    if (loaded && SameIgnoringCase(loaded->msKey, key)) return loaded.get();
  return mLoadTexture(key);
}

// As with models, the slot is taken first, so a missing or unusable image leaves a cached texture
// with no image that is never reloaded.
MeshTexture* MeshStore::mLoadTexture(std::string_view key) {
  if (key.size() > size_t(MAX_MESH_TEXTURE_KEY)) return nullptr;
  auto slot = std::find(mapoTextures.begin(), mapoTextures.end(), nullptr);
  if (slot == mapoTextures.end()) return nullptr;
  *slot = std::make_unique<MeshTexture>();
  MeshTexture& texture = **slot;
  ++miTextures;
  texture.msKey = std::string(key);
  const std::string path = "Vehicles\\" + texture.msKey + ".bmp";
  // Opened and closed only to test that the file exists before the image loader is called.
  FILE* file = XOpenFile(path, "rb");
  if (!file) return &texture;
  std::fclose(file);
  XDSPSurface* image = XDSPLoadImage(nullptr, path, XDSPImage_Palettised);
  if (!image) return &texture;
  // Shading needs an 8-bit image whose palette holds at least 256 entries, since entries 0..254
  // are read below.
  if (image->bitsPerPixel != 8 || !image->palette || !image->palette->rgba ||
      image->palette->entries * image->palette->banks < 256) {
    XWarn(path, "is not an 8-bit image with a palette; the model is drawn without it");
    // The palette pointer is read before the surface is destroyed, then destroyed on its own.
    XDSPPalette* palette = image->palette;
    XDSPDestroySurface(image);
    if (palette) XDSPDestroyPalette(palette);
    return &texture;
  }
  texture.mpoImage = image;
  XDSPPalette* own = image->palette;
  texture.mapoPalettes[0] = own;
  // Each shade scales entries 0..254 by (1 + p/100), truncated and clamped: 200 under -15 gives
  // 170, and under -60 gives 80. Entry 255, the render's colour key, is not written, and alpha
  // stays 0. A palette that cannot be created leaves that shade null.
  for (int32_t shade = 1; shade < MESH_SHADES; ++shade) {
    XDSPPalette* palette = XDSPCreatePalette(256, 1);
    if (!palette) continue;
    uint8_t records[255][4] = {};
    const double p = kShades[shade - 1];
    for (int32_t i = 0; i < 255; ++i) {
      for (int32_t c = 0; c < 3; ++c) {
        const int32_t v = own->rgba[i * 4 + c];
        const double shaded = std::trunc(v + v * 0.01 * p);
        records[i][c] = uint8_t(std::clamp(shaded, 0.0, 255.0));
      }
    }
    XDSPSetPaletteEntries(palette, records, 0, 255);
    texture.mapoPalettes[size_t(shade)] = palette;
  }
  return &texture;
}

// Resets the matrices, finds or loads the model and texture, sizes the per-instance point and
// special arrays to the model, and lets the store's renderer, or the game's if none is set, place
// it. The instance is placed even when loading fails; 1 means both the model and the texture were
// found.
int32_t MeshStore::mLoadInstance(MeshInstance& instance, std::string_view model, std::string_view texture,
                                 int32_t centre) {
  instance.moTransform.mIdentity();
  instance.moRotation.mClearRotation();
  instance.mpoModel = mFindModel(model, centre);
  instance.mpoTexture = mFindTexture(instance.mpoModel, texture);
  instance.moPoints.assign(instance.mpoModel ? instance.mpoModel->moPoints.size() : 0, {});
  instance.moSpecials.assign(instance.mpoModel ? instance.mpoModel->moSpecials.size() : 0, {});
  instance.mpoRenderer = mpoRenderer ? mpoRenderer : &XMeshRenderer();
  instance.mpoRenderer->mPlaceInstance(instance);
  return instance.mpoModel && instance.mpoTexture ? 1 : 0;
}

// Textures without an image are skipped in both locking and unlocking.
void MeshStore::mLockTextures() {
  for (const auto& texture : mapoTextures)
    if (texture && texture->mpoImage) XDSPLockSurface(texture->mpoImage);
}

void MeshStore::mUnlockTextures() {
  for (const auto& texture : mapoTextures)
    if (texture && texture->mpoImage) XDSPUnlockSurface(texture->mpoImage);
}

// FreeTexture releases each texture's surface and palettes before its slot is emptied; the models
// are then dropped and both counts reset.
void MeshStore::mFreeAll() {
  for (auto& texture : mapoTextures) {
    if (!texture) continue;
    FreeTexture(*texture);
    texture.reset();
  }
  for (auto& model : mapoModels) model.reset();
  miModels = 0;
  miTextures = 0;
  // Cached renders name models and textures by address: a new model at a
  // reused address must not find an old render.
  if (mpoRenderer) mpoRenderer->mClearCache();
}

}  // namespace zarbo
