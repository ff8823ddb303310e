/*
 * Renders textured triangle meshes into 8-bit off-screen slot buffers and blits them with a colour
 * key and a shade palette. mInit sizes the buffers from the screen and builds a fixed camera
 * looking down the map's diagonal. mSetAngles and mPlaceInstance project an instance's points,
 * special points and screen box whenever it turns. mDrawInstance picks a slot and renders into it
 * by a painter's sort and scanline texturing, then blits it. Slot 0 takes tilted instances and is
 * re-rendered every time; slots 1 onward cache renders for right-angle headings, handed out in
 * rotation. Retired instances are kept alive across one draw frame, and mBeginFrame and mEndFrame
 * bracket texture locking.
 */
#include "game/graphics/mesh_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/dialogs.h"
#include "platform/service.h"
#include "sprite/blit.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "zadu/palette.h"
#include "zadu/surface.h"

namespace zarbo {

template <>
MeshRenderer& XService<MeshRenderer>::mDefault() {
  // Constructed on first use.
  static MeshRenderer renderer;
  return renderer;
}

MeshRenderer& XMeshRenderer() { return XService<MeshRenderer>::mGet(); }

namespace {

// The settings' single-precision constants, as stored.
constexpr float kBufferWidthFactor = 0.0015625f;
constexpr float kBufferHeightFactor = 0.0020833334f;
constexpr float kHorizontalFactor = 0.0020833281f;
constexpr float kVerticalFactor = 0.0020833334f;
// Each assert pins a constant's exact bit pattern, so an edited literal fails to compile.
static_assert(std::bit_cast<uint32_t>(kBufferWidthFactor) == 0x3acccccdu);
static_assert(std::bit_cast<uint32_t>(kBufferHeightFactor) == 0x3b088889u);
static_assert(std::bit_cast<uint32_t>(kHorizontalFactor) == 0x3b088872u);
static_assert(std::bit_cast<uint32_t>(kVerticalFactor) == 0x3b088889u);
constexpr double kFocalFactor = 10.6;
constexpr float kBufferSpan = 220.0f;
// The eye sits at the target minus this offset: up in z and across the x/y diagonal.
constexpr MeshPoint kCameraOffset{-16.9706f, 16.9706f, -13.78f};
constexpr uint8_t kGuardByte = 0xa5;
// Slot 0 never enters the cache rotation.
constexpr int32_t kCacheSlots = MESH_RENDER_BUFFERS - 1;

// Truncation of a float that may be anything a hostile file makes of it.
int32_t TruncInt(float v) {
  // NaN fails both comparisons and lands on the low bound, so NaN gives −10000000.
  if (!(v > -1.0e7f)) return -10000000;
  if (!(v < 1.0e7f)) return 10000000;
  return static_cast<int32_t>(v);
}

int64_t TruncFixed(float v) {
  if (!(v > -1.0e13f)) return -10000000000000;
  if (!(v < 1.0e13f)) return 10000000000000;
  return static_cast<int64_t>(v);
}

float Dot(const MeshPoint& a, const MeshPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

MeshPoint Unit(MeshPoint v) {
  const float length = std::sqrt(Dot(v, v));
  // A zero, NaN or infinite length gives the zero vector rather than dividing.
  if (!(length > 0.0f) || !std::isfinite(length)) return {};
  return {v.x / length, v.y / length, v.z / length};
}

bool RightAngle(float heading) {
  // Only exact values match, and 360 is a separate cache key from 0.
  return heading == 0.0f || heading == 90.0f || heading == 180.0f || heading == 270.0f || heading == 360.0f;
}

// One vertex of a triangle being scan-converted.
struct ScanVertex {
  int32_t x = 0;
  int32_t y = 0;
  float u = 0.0f;
  float v = 0.0f;
};

// A triangle edge walked row by row.
struct ScanEdge {
  float x = 0.0f, u = 0.0f, v = 0.0f;
  float dx = 0.0f, du = 0.0f, dv = 0.0f;

  // Per-row increments: from (0, 0) to (10, 5) gives dx = 2; a flat or inverted edge gets zero
  // increments.
  void mStart(const ScanVertex& from, const ScanVertex& to) {
    const float rows = float(to.y - from.y);
    x = float(from.x);
    u = from.u;
    v = from.v;
    if (rows > 0.0f) {
      dx = float(to.x - from.x) / rows;
      du = (to.u - from.u) / rows;
      dv = (to.v - from.v) / rows;
    } else {
      dx = du = dv = 0.0f;
    }
  }
  void mStep() {
    x += dx;
    u += du;
    v += dv;
  }
  // Advances many rows at once, as walk needs for rows above the buffer.
  void mSkip(int32_t rows) {
    x += dx * float(rows);
    u += du * float(rows);
    v += dv * float(rows);
  }
  void mLimitTexture() {
    // Only the lower bound is enforced; reads past the image's far edge are handled by the clamped
    // span loop.
    if (u < 0.0f) u = 0.0f;
    if (v < 0.0f) v = 0.0f;
  }
};

}  // namespace

MeshRenderer::MeshRenderer() { moStore.mpoRenderer = this; }

MeshRenderer::~MeshRenderer() = default;

int32_t MeshRenderer::mInit(XDSPSurface* target) {
  // A second call only retargets the surfaces and keeps the first sizes.
  if (miInitialised) {
    if (target) mpoSizeSurface = mpoDrawSurface = target;
    return miInitialised;
  }
  if (!target || target->width <= 0 || target->height <= 0) return 0;
  mpoSizeSurface = mpoDrawSurface = target;
  miWidth = target->width;
  miHeight = target->height;
  miHalfWidth = miWidth / 2;
  miHalfHeight = miHeight / 2;

  // The formula's buffers shrink on larger screens while renders keep their
  // size in pixels; the buffers never go below their 800 x 600 size.
  miNominalBufferWidth = int32_t(double(kBufferSpan) / (miWidth * double(kBufferWidthFactor)));
  miNominalBufferHeight = int32_t(double(kBufferSpan) / (miHeight * double(kBufferHeightFactor)));
  miBufferWidth = std::clamp(miNominalBufferWidth, MESH_MIN_BUFFER_SIDE, MESH_MAX_BUFFER_SIDE);
  miBufferHeight = std::clamp(miNominalBufferHeight, MESH_MIN_BUFFER_SIDE, MESH_MAX_BUFFER_SIDE);
  mfHorizontal = float(miWidth * double(kHorizontalFactor));
  mfVertical = float(miHeight * double(kVerticalFactor));
  // The width cancels: mfScaleX is 1 / (factor × 10.6), about 45.3 screen pixels per unit at any
  // resolution, and mfScaleY likewise.
  mfScaleX = float(miWidth / (double(mfHorizontal) * kFocalFactor));
  mfScaleY = float(miHeight / (double(mfVertical) * kFocalFactor));

  const size_t bytes = size_t(miBufferWidth) * size_t(miBufferHeight);
  for (MeshRenderSlot& slot : moSlots) {
    // Guard bytes on both sides of the pixel area let mGuardsIntact detect writes past the buffer.
    slot.moStorage.assign(bytes + 2 * MESH_BUFFER_GUARD, kGuardByte);
    slot.mpuBuffer = slot.moStorage.data() + MESH_BUFFER_GUARD;
    std::memset(slot.mpuBuffer, MESH_TRANSPARENT, bytes);
    for (int32_t row = 0; row < miBufferHeight; ++row) {
      uint8_t* at = slot.mpuBuffer + size_t(row) * size_t(miBufferWidth);
      // Each row's first two bytes hold the buffer width in little-endian order; pixels start
      // after them, so the frame is two pixels narrower.
      at[0] = uint8_t(miBufferWidth & 0xff);
      at[1] = uint8_t(miBufferWidth >> 8);
    }
    slot.mpoModel = nullptr;
    slot.mpoImage = nullptr;
    slot.moFrame = {};
    slot.moFrame.width = int16_t(miBufferWidth - 2);
    slot.moFrame.height = int16_t(miBufferHeight);
    slot.moFrame.type = 1;
    slot.moFrame.data = slot.mpuBuffer;
    slot.moFrame.set = &slot.moSet;
    slot.moSet.frameCount = 1;
    slot.moSet.pixelFormat = 1;
    slot.moSet.bytesPerPixel = 1;
    slot.moSet.frames = &slot.moFrame;
    slot.moSet.pixelData = slot.mpuBuffer;
    slot.moSet.pixelDataBytes = int32_t(bytes);
    // A render rewrites the pixels in place, so the set is flagged as rewritten.
    slot.moSet.pixelsRewritten = true;  // every render rewrites the buffer
    if (XDSPValidateSpriteSet(&slot.moSet) != 0) XTrace("MeshRenderer: render buffer refused\n");
  }
  miNextSlot = 1;

  // The camera looks at the origin of the renderer's space from above the
  // map's diagonal.
  moTarget = {0.0f - float(MESH_ORIGIN_GRID / 2), float(MESH_ORIGIN_GRID / 2) - 0.0f, 0.0f};
  // Since the view is target minus eye, it equals the offset direction, which points down in z.
  moEye = {moTarget.x - kCameraOffset.x, moTarget.y - kCameraOffset.y, moTarget.z - kCameraOffset.z};
  moView = Unit({moTarget.x - moEye.x, moTarget.y - moEye.y, moTarget.z - moEye.z});
  const MeshPoint up{0.0f, 0.0f, 1.0f};
  const float along = Dot(up, moView);
  // Removing up's component along the view leaves the camera's up axis, and the right axis is view
  // × up.
  const MeshPoint u = Unit({up.x - along * moView.x, up.y - along * moView.y, up.z - along * moView.z});
  const MeshPoint r{moView.y * u.z - moView.z * u.y, moView.z * u.x - moView.x * u.z,
                    moView.x * u.y - moView.y * u.x};
  moViewMatrix.mIdentity();
  const MeshPoint columns[3] = {r, u, moView};
  for (int c = 0; c < 3; ++c) {
    moViewMatrix.m[0][size_t(c)] = columns[c].x;
    moViewMatrix.m[1][size_t(c)] = columns[c].y;
    moViewMatrix.m[2][size_t(c)] = columns[c].z;
    // A point p maps to (r·(p−eye), u·(p−eye), view·(p−eye)), so the third component is depth
    // along the view.
    moViewMatrix.m[3][size_t(c)] = -Dot(columns[c], moEye);
  }
  miInitialised = 1;
  return miInitialised;
}

void MeshRenderer::mSetTargets(XDSPSurface* sizeSurface, XDSPSurface* drawSurface) {
  mpoSizeSurface = sizeSurface;
  mpoDrawSurface = drawSurface;
}

void MeshRenderer::mBeginFrame() { moStore.mLockTextures(); }

void MeshRenderer::mEndFrame() { moStore.mUnlockTextures(); }

int32_t MeshRenderer::mShutdown(int32_t keepMeshes) {
  // With keepMeshes nonzero the loaded meshes survive shutdown.
  if (!keepMeshes) mFreeMeshes();
  return 1;
}

void MeshRenderer::mFreeMeshes() {
  moRetiring.clear();
  moRetired.clear();
  moStore.mFreeAll();
}

void MeshRenderer::mRetireInstance(std::unique_ptr<MeshInstance> instance) {
  // Retired during frame N, an instance moves to moRetired at the next mDrawFrameBegun and is
  // destroyed at the mDrawFrameClosed after it.
  if (instance) moRetiring.push_back(std::move(instance));
}

void MeshRenderer::mDrawFrameBegun() {
  for (auto& instance : moRetiring) moRetired.push_back(std::move(instance));
  moRetiring.clear();
}

void MeshRenderer::mDrawFrameClosed() { moRetired.clear(); }

int32_t MeshRenderer::mLoadModel(MeshInstance& instance, std::string_view model, std::string_view texture) {
  return moStore.mLoadInstance(instance, model, texture, 0);
}

int32_t MeshRenderer::mLoadModelCentred(MeshInstance& instance, std::string_view model, std::string_view texture,
                                        int32_t centre) {
  return moStore.mLoadInstance(instance, model, texture, centre);
}

void MeshRenderer::mSetInstanceAngles(MeshInstance& instance, float x, float y, float z) {
  instance.mSetAngles(x, y, z);
}

void MeshInstance::mSetAngles(float x, float y, float z) {
  mfAngleX = x;
  mfAngleY = y;
  mfAngleZ = z;
  // mRotation keeps row 3, so the translation set by mPlaceInstance survives; moRotation is used
  // only for directions.
  moTransform.mRotation(x, y, z);
  moRotation.mRotation(x, y, z);
  (mpoRenderer ? *mpoRenderer : XMeshRenderer()).mProjectInstance(*this);
}

void MeshRenderer::mPlaceInstance(MeshInstance& instance) {
  instance.mpoRenderer = this;
  // The placement point is the camera target, so it projects to the screen centre.
  instance.moTransform.m[3] = {0.0f - float(MESH_ORIGIN_GRID / 2), float(MESH_ORIGIN_GRID / 2) - 0.0f, 0.0f, 1.0f};
  instance.mSetAngles(0.0f, 0.0f, 0.0f);
}

void MeshRenderer::mProjectInstance(MeshInstance& instance) {
  // With no points the box stays inverted: right − left is negative, and mDrawSlot returns 7.
  int32_t left = 10000, top = 10000, right = -10000, bottom = -10000;
  instance.mfLowest = 10000.0f;
  const MeshModel* model = instance.mpoModel;
  const size_t points = model ? std::min(model->moPoints.size(), instance.moPoints.size()) : 0;
  auto project = [&](const MeshPoint& p, MeshScreenPoint& out, bool lowest) {
    float qx, qy, qz, ex, ey, ez;
    instance.moTransform.mTransformPoint(p.x, p.y, p.z, qx, qy, qz);
    // mfLowest is the lowest world z over the model's points; special points are left out.
    if (lowest && qz < instance.mfLowest) instance.mfLowest = qz;
    moViewMatrix.mTransformPoint(qx, qy, qz, ex, ey, ez);
    out.x = mfScaleX * ex + float(miHalfWidth);
    // Screen y grows downward, so view-space y is negated.
    out.y = float(miHalfHeight) - mfScaleY * ey;
    out.depth = ez;
  };
  for (size_t i = 0; i < points; ++i) {
    MeshScreenPoint& out = instance.moPoints[i];
    project(model->moPoints[i], out, true);
    const int32_t sx = TruncInt(out.x), sy = TruncInt(out.y);
    left = std::min(left, sx);
    right = std::max(right, sx);
    top = std::min(top, sy);
    bottom = std::max(bottom, sy);
  }
  const size_t specials = model ? std::min(model->moSpecials.size(), instance.moSpecials.size()) : 0;
  for (size_t i = 0; i < specials; ++i) {
    const MeshSpecialPoint& special = model->moSpecials[i];
    MeshScreenSpecial& out = instance.moSpecials[i];
    MeshScreenPoint at;
    project(special.moPosition, at, false);
    MeshPoint direction;
    instance.moRotation.mTransformDirection(special.moDirection.x, special.moDirection.y, special.moDirection.z,
                                            direction.x, direction.y, direction.z);
    direction = Unit(direction);
    out.x = at.x - float(miHalfWidth);
    out.y = at.y - float(miHalfHeight);
    out.depth = at.depth;
    // A direction pointing against the view, toward the eye, counts as facing.
    out.miFacing = Dot(direction, moView) < 0.0f ? 1 : 0;
  }
  // The box is made relative to the screen centre, with right and bottom one less than the extreme
  // pixel.
  instance.miLeft = left - miHalfWidth;
  instance.miTop = top - miHalfHeight;
  instance.miRight = right - miHalfWidth - 1;
  instance.miBottom = bottom - miHalfHeight - 1;
}

void MeshRenderer::mClearCache() {
  for (MeshRenderSlot& slot : moSlots) {
    slot.mfHeading = 0.0f;
    // A null model never equals a drawn instance's model, so no old render is matched.
    slot.mpoModel = nullptr;
    slot.mpoImage = nullptr;
    slot.miWidth = slot.miHeight = 0;
  }
  miNextSlot = 1;
}

bool MeshRenderer::mGuardsIntact() const {
  for (const MeshRenderSlot& slot : moSlots) {
    // Slots not yet sized by mInit have no guards to check.
    if (slot.moStorage.empty()) continue;
    const size_t end = slot.moStorage.size();
    for (size_t i = 0; i < size_t(MESH_BUFFER_GUARD); ++i)
      if (slot.moStorage[i] != kGuardByte || slot.moStorage[end - 1 - i] != kGuardByte) return false;
  }
  return true;
}

int32_t MeshRenderer::mDrawInstance(SceneItem* item, MeshInstance* instance, int32_t x, int32_t y) {
  // 7 signals that nothing was drawn, as mDrawSlot also returns.
  if (!miInitialised || !instance || !instance->mpoModel) return 7;
  MeshRenderSlot* slot = nullptr;
  bool render = true;
  // Tilted instances always use the uncached slot 0 and are re-rendered each time.
  if (instance->mfAngleX != 0.0f || instance->mfAngleY != 0.0f) {
    slot = &moSlots[0];
  } else {
    const XDSPSurface* image = instance->mpoTexture ? instance->mpoTexture->mpoImage : nullptr;
    // Only right-angle headings are looked up; other headings claim a slot whose key never matches
    // again.
    if (RightAngle(instance->mfAngleZ)) {
      for (int32_t i = 1; i <= kCacheSlots; ++i) {
        MeshRenderSlot& cached = moSlots[size_t(i)];
        if (cached.mpoModel == instance->mpoModel && cached.mpoImage == image &&
            cached.mfHeading == instance->mfAngleZ) {
          slot = &cached;
          render = false;
          break;
        }
      }
    }
    if (!slot) {
      slot = &moSlots[size_t(miNextSlot)];
      // Rotation runs 1, 2 … kCacheSlots, then back to 1, overwriting the oldest render.
      miNextSlot = miNextSlot == kCacheSlots ? 1 : miNextSlot + 1;
      slot->mfHeading = instance->mfAngleZ;
      slot->mpoModel = instance->mpoModel;
      slot->mpoImage = image;
    }
  }
  if (render) mRenderInto(*instance, *slot);
  // The hooks run around the blit even when a cached render is reused.
  if (mpPreDraw) mpPreDraw(item, instance, x, y);
  const int32_t result = mDrawSlot(*instance, *slot, x, y);
  if (mpPostDraw) mpPostDraw(item, instance, x, y);
  return result;
}

void MeshRenderer::mRenderInto(MeshInstance& instance, MeshRenderSlot& slot) {
  ++miRenders;
  // The slot records the box size at render time; mDrawSlot uses it when the slot is reused.
  slot.miWidth = instance.miRight - instance.miLeft;
  slot.miHeight = instance.miBottom - instance.miTop;
  // The clear also wipes the row headers; mDrawSlot rewrites them.
  std::memset(slot.mpuBuffer, MESH_TRANSPARENT, size_t(miBufferWidth) * size_t(miBufferHeight));
  MeshModel* model = instance.mpoModel;
  if (!model || model->moPolygons.empty() || instance.moPoints.size() < model->moPoints.size()) return;

  const size_t polygons = model->moPolygons.size();
  // Scratch arrays only grow, and they are reused across renders.
  if (moNormals.size() < polygons) moNormals.resize(polygons);
  if (moDrawList.capacity() < polygons) moDrawList.reserve(polygons);
  if (moDepths.size() < polygons) moDepths.resize(polygons);
  moDrawList.clear();
  for (size_t i = 0; i < polygons; ++i) {
    MeshPolygon& polygon = model->moPolygons[i];
    MeshPoint n;
    instance.moRotation.mTransformDirection(polygon.moNormal.x, polygon.moNormal.y, polygon.moNormal.z, n.x, n.y,
                                            n.z);
    moNormals[i] = Unit(n);
    // miIndex is the polygon's position, the key into moDepths and the sort's tie-break.
    polygon.miIndex = int32_t(i);
    // A normal pointing along the view, away from the eye, clears Back and is drawn only with
    // DrawBack; one facing the eye sets Back and needs DrawFront.
    if (Dot(moNormals[i], moView) >= 0.0f) {
      polygon.muFlags &= ~MeshPolygon_Back;
      if (polygon.muFlags & MeshPolygon_DrawBack) moDrawList.push_back(&polygon);
    } else {
      polygon.muFlags |= MeshPolygon_Back;
      if (polygon.muFlags & MeshPolygon_DrawFront) moDrawList.push_back(&polygon);
    }
  }
  for (MeshPolygon* polygon : moDrawList) {
    // A polygon sorts by its deepest vertex.
    float deepest = instance.moPoints[size_t(polygon->maiPoint[0])].depth;
    for (size_t k = 1; k < 3; ++k) deepest = std::max(deepest, instance.moPoints[size_t(polygon->maiPoint[k])].depth);
    // A depth that is no number (a hostile file's) sorts as the nearest.
    moDepths[size_t(polygon->miIndex)] = std::isnan(deepest) ? -INFINITY : deepest;
  }
  // Farthest first; polygons of equal depth keep their order (the list is in
  // index order), so equal models render alike every time.
  std::sort(moDrawList.begin(), moDrawList.end(), [this](const MeshPolygon* a, const MeshPolygon* b) {
    const float da = moDepths[size_t(a->miIndex)], db = moDepths[size_t(b->miIndex)];
    return da > db || (da == db && a->miIndex < b->miIndex);
  });
  for (MeshPolygon* polygon : moDrawList) {
    polygon->muFlags &= ~MeshPolygon_Drawn;
    mScanTriangle(instance, *polygon, slot);
  }
}

void MeshRenderer::mScanTriangle(MeshInstance& instance, MeshPolygon& polygon, MeshRenderSlot& slot) {
  const MeshTexture* texture = instance.mpoTexture;
  const XDSPSurface* image = texture ? texture->mpoImage : nullptr;
  // Without a texture image nothing is drawn, and the buffer stays transparent.
  if (!image || !image->pixels || image->width <= 0 || image->height <= 0) return;

  std::array<int32_t, 3> order = polygon.maiPoint;
  const bool awayUsingBack = (polygon.muFlags & MeshPolygon_DrawBack) && !(polygon.muFlags & MeshPolygon_Back);
  // Swapping the first and third points reverses the winding; the texture pairs stay in their
  // positions.
  if (awayUsingBack) std::swap(order[0], order[2]);
  const bool set1 = (polygon.muFlags & (MeshPolygon_Back | MeshPolygon_BackSet1)) != 0;
  const std::array<int32_t, 6>& uv = set1 ? polygon.maiTexture1 : polygon.maiTexture2;

  // Points relative to the render's box corner.
  const float shiftX = float(instance.miLeft + miHalfWidth);
  const float shiftY = float(instance.miTop + miHalfHeight);
  ScanVertex v[3];
  for (size_t k = 0; k < 3; ++k) {
    const MeshScreenPoint& p = instance.moPoints[size_t(order[k])];
    v[k].x = TruncInt(p.x - shiftX);
    v[k].y = TruncInt(p.y - shiftY);
    v[k].u = float(uv[2 * k]);
    v[k].v = float(uv[2 * k + 1]);
  }
  // These three swaps sort the vertices by y, top first.
  if (v[1].y < v[0].y) std::swap(v[0], v[1]);
  if (v[2].y < v[1].y) std::swap(v[1], v[2]);
  if (v[1].y < v[0].y) std::swap(v[0], v[1]);
  // Triangles covering at most one row are dropped: ys 4, 5, 5 draw nothing.
  if (v[2].y - v[0].y <= 1) return;

  const int32_t bufferWidth = miBufferWidth;
  const int32_t drawnWidth = miBufferWidth - 2;  // pixels of a row inside its own row
  const int32_t imageWidth = image->width, imageHeight = image->height, pitch = image->pitch;
  const uint8_t* texels = image->pixels;
  // u and v are stepped in 16.16 fixed point; these limits bound them to the image.
  const int64_t uLimit = int64_t(imageWidth) << 16, vLimit = int64_t(imageHeight) << 16;
  uint8_t* buffer = slot.mpuBuffer;

  ScanEdge longEdge, shortEdge;
  // The long edge spans the whole triangle; the short edge is restarted at v[1].
  longEdge.mStart(v[0], v[2]);
  // Walks rows [from, to) between two edges; rows above the buffer are
  // stepped over at once, rows below it end the walk.
  auto walk = [&](int32_t from, int32_t to, ScanEdge& a, ScanEdge& b) {
    int32_t row = from;
    if (row < 0) {
      // From −5 to 3 this skips 5 rows to row 0; from −5 to −2 it skips to −2 and draws nothing.
      const int32_t skip = std::min(0, to) - row;
      a.mSkip(skip);
      b.mSkip(skip);
      row += skip;
    }
    const int32_t last = std::min(to, miBufferHeight);
    for (; row < last; ++row) {
      ScanEdge* left = &a;
      ScanEdge* right = &b;
      // The edges can cross, so the left one is chosen per row.
      if (b.x < a.x) std::swap(left, right);
      left->mLimitTexture();
      float leftX = left->x;
      const float rightX = right->x;
      // A row reaching past the buffer's right side is skipped whole, not clipped.
      bool skipRow = rightX >= float(bufferWidth);
      if (leftX < 0.0f) {
        // A left edge less than 0.9 pixels left of the buffer snaps to 0; further left skips the
        // row.
        if (leftX > -0.9f) {
          leftX = 0.0f;
        } else {
          skipRow = true;
        }
      }
      if (!skipRow) {
        const int32_t x0 = TruncInt(leftX);
        // The 0.1 bias lets a right edge at 9.95 end at 10.
        const int32_t full = TruncInt(rightX + 0.1f) - x0;
        const int32_t n = std::min(full, drawnWidth - x0);
        if (n > 0 && x0 >= 0) {
          ++miSpans;
          int64_t u = TruncFixed(left->u * 65536.0f);
          int64_t tv = TruncFixed(left->v * 65536.0f);
          // The step is taken over the full span, so a cropped span keeps its texture rate; u
          // going from 0 to 32 over 16 pixels gives du = 131072 (2.0).
          const int64_t du = TruncFixed((right->u - left->u) / float(full) * 65536.0f);
          const int64_t dv = TruncFixed((right->v - left->v) / float(full) * 65536.0f);
          uint8_t* out = buffer + size_t(row) * size_t(bufferWidth) + 2 + size_t(x0);
          const int64_t uEnd = u + du * (n - 1), vEnd = tv + dv * (n - 1);
          // Linear steps are monotone, so checking both ends covers the whole span.
          if (std::min(u, uEnd) >= 0 && std::max(u, uEnd) < uLimit && std::min(tv, vEnd) >= 0 &&
              std::max(tv, vEnd) < vLimit) {
            // The whole span reads inside the image (the usual case).
            for (int32_t i = 0; i < n; ++i) {
              const uint8_t texel = texels[size_t(tv >> 16) * size_t(pitch) + size_t(u >> 16)];
              // Transparent texels keep the farther polygons already drawn beneath.
              if (texel != MESH_TRANSPARENT) out[i] = texel;
              u += du;
              tv += dv;
            }
          } else {
            for (int32_t i = 0; i < n; ++i) {
              // Every texel read stays inside the image, whatever the file said.
              const int64_t ty = std::clamp<int64_t>(tv >> 16, 0, imageHeight - 1);
              const int64_t tx = std::clamp<int64_t>(u >> 16, 0, imageWidth - 1);
              const uint8_t texel = texels[size_t(ty) * size_t(pitch) + size_t(tx)];
              if (texel != MESH_TRANSPARENT) out[i] = texel;
              u += du;
              tv += dv;
            }
          }
        }
      }
      // Edges step on skipped rows too, so later rows stay aligned.
      a.mStep();
      b.mStep();
    }
  };
  if (v[1].y > v[0].y) {
    shortEdge.mStart(v[0], v[1]);
    walk(v[0].y, v[1].y, longEdge, shortEdge);
    if (v[1].y > miBufferHeight) return;  // the rest lies below the buffer
  }
  if (v[2].y > v[1].y) {
    shortEdge.mStart(v[1], v[2]);
    walk(v[1].y, v[2].y, longEdge, shortEdge);
  }
}

int32_t MeshRenderer::mDrawSlot(MeshInstance& instance, MeshRenderSlot& slot, int32_t x, int32_t y) {
  // A render larger than its buffer is cropped to it.
  const int32_t width = std::min(slot.miWidth, miBufferWidth - 2);
  const int32_t height = std::min(slot.miHeight, miBufferHeight);
  if (width <= 0 || height <= 0 || !mpoDrawSurface) return 7;
  // Headers are restored only for the rows the blit uses.
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* at = slot.mpuBuffer + size_t(row) * size_t(miBufferWidth);
    at[0] = uint8_t(miBufferWidth & 0xff);
    at[1] = uint8_t(miBufferWidth >> 8);
  }
  slot.moFrame.width = int16_t(width);
  slot.moFrame.height = int16_t(height);
  XDSPBlitParams params;
  params.key = MESH_TRANSPARENT;
  const MeshTexture* texture = instance.mpoTexture;
  if (texture) {
    // The shade is clamped to the palettes, and palette 0 stands in when the shade's own is
    // missing.
    const int32_t shade = std::clamp(miShade, 0, MESH_SHADES - 1);
    params.palette = texture->mapoPalettes[size_t(shade)] ? texture->mapoPalettes[size_t(shade)]
                                                          : texture->mapoPalettes[0];
  }
  if (!params.palette) return 7;
  // The box is relative to the screen centre, so (x, y) is where the instance's placement point
  // lands.
  return XDSPDrawSprite(mpoDrawSurface, &slot.moFrame, x + instance.miLeft, y + instance.miTop,
                        BlitOp_ColourKey | BlitFlag_Palette, &params);
}

}  // namespace zarbo
