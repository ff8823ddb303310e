// The isometric main view of the city: the camera and its scrolling, the
// ring surface that keeps the drawn level between frames (only cells under
// moving items, lit cells and cells uncovered by scrolling are drawn again),
// the cell grid, the frame's scene items, the light slots and the animated
// light frames, the mouse pick, and the stereo position of sounds.
//
// Coordinates: world points are 16.16 cells. The iso-plane pixels of a world
// point are X = ((x - y) >> 11) + 4096, Y = (x + y) >> 12 (a map cell is a
// diamond 64 pixels wide and 32 high). The scroll position is the iso-plane
// pixel at the view's top left, kept as an aligned part (X down to 32, Y down
// to 16) and a remainder; view pixels are iso-plane pixels less the aligned
// part, screen pixels are view pixels less the remainder.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/graphics/cell_grid.h"
#include "game/graphics/cell_steps.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/level_block_view.h"
#include "platform/service.h"
#include "zadu/fixed.h"

namespace zarbo {

class Map;
struct MapCell;
class Object;
class SceneItem;
class GraphicsManager;
struct AnimFrame;
struct SpritePage;
struct XDSPFont;
struct XDSPSpriteSet;
struct XDSPSurface;

constexpr int32_t MainView_SceneItems = 256;
constexpr int32_t MainView_LightSlots = 500;
constexpr int32_t MainView_LightsPerFrame = 100;
constexpr int32_t MainView_MaxSide = 8192;  // screens beyond are taken as this size
constexpr int32_t MainView_PointerLocked = 19;
constexpr int32_t MainView_PointerNormal = 1;
inline constexpr const char* MainViewMiscSpritesPath =
    "Graphics\\In Game Interface\\Misc In Game Sprites.bmp";
inline constexpr const char* MainViewFontPath = "Graphics\\Front End Interface\\Font.bmp";

// Value >> bits rounded toward minus infinity, for positions that may be negative.
constexpr int64_t FloorShift(int64_t value, int bits) {
  return value >> bits;
}

// Iso-plane pixels of a world point.
struct IsoPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend constexpr bool operator==(const IsoPoint&, const IsoPoint&) = default;
};
IsoPoint IsoPlanePoint(const FixedVector3& point);
// The world offset of a view-pixel offset (z 0).
FixedVector3 MainViewScreenToWorldOffset(int32_t dx, int32_t dy);
// point + offset, each coordinate wrapping as 32-bit.
FixedVector3 MainViewAddPoint(const FixedVector3& point, const FixedVector3& offset);

struct MainViewCamera {
  FixedVector3 centre;       // the world point at the view's middle
  FixedVector3 topLeft;      // the world point at the view's top-left cell
  int32_t topLeftState = 0;  // 1 when top-left is on whole cells, 3 on half cells
  CellStepPosition ground;   // ground origin of the cell grid
  CellStepPosition climbed;  // the ground origin climbed to state 0 or 1
  int32_t remainderX = 0;    // the scroll position less its aligned part
  int32_t remainderY = 0;
  int32_t alignedX = 0;  // the scroll position down to 32 × 16 pixels
  int32_t alignedY = 0;
};

// Set-up record of the view: the display's surface and three values kept
// for callers.
struct MainViewSetup {
  XDSPSurface* screen = nullptr;
  Map* map = nullptr;
  int32_t reserved = 0;
  GraphicsManager* graphics = nullptr;
};

struct MainViewLight {
  uint32_t kind = 0;  // 0 free
  FixedVector3 point;
};

// A scene item's cell rectangle, kept so that next frame's collect step can
// reset the cells it covered (the item's slot is reused by then).
struct MainViewCellRect {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The light frames of sprite page 13 the view animates.
enum MainViewLightFrame : int32_t {
  LightFrame_Siren1,
  LightFrame_Siren2,
  LightFrame_Siren3,
  LightFrame_Siren4,
  LightFrame_Indicator,
  LightFrame_Brake,
  LightFrame_Reverse,
  LightFrame_Headlight,
  LightFrame_RearLight,
  LightFrame_Spotlight,
  LightFrame_LampOff,
  LightFrame_Amount
};

class MainView : public OverlayView {
 public:
  MainView();
  ~MainView();
  MainView(const MainView&) = delete;
  MainView& operator=(const MainView&) = delete;

  // Starts the view for a screen of width × height: ring surface, cell grid,
  // light slots, sprites and font, renderer targets. Returns the initialised bit.
  int32_t mInit(int32_t width, int32_t height, const MainViewSetup& setup);
  // 1 when no longer initialised.
  int32_t mShutdown(int32_t keepMeshes);
  // Frees the renderer's models and textures (level end); 0 when not initialised.
  int32_t mFreeMeshes();

  // Camera.
  void mSetCameraTarget(const FixedVector3& target);
  // Applies a pending camera target to the live camera.
  void mUpdateCamera();
  // Edge flags from the mouse position on the screen, then one scroll step.
  void mEdgeScroll(int32_t mouseX, int32_t mouseY);
  void mScrollStep();
  // A level's end: edge scrolling at rest and the view limits at their
  // defaults, so that the next level starts as the first did.
  void mResetForLevel();
  // Recomputes the live camera's world points and origins from its scroll position.
  void mSetScrollPosition(int32_t x, int32_t y);

  // The frame's steps, run by the passes of the Main View Draw List.
  void mCollect(const MainViewCamera& camera);
  void mScrollBackground(int32_t dx, int32_t dy);
  void mSortPass();
  void mDrawPass();
  void mPostPass();
  void mBlitBackground();
  void mUpdateMouse();
  int32_t mExecuteDrawList();
  int32_t mFrameReady() const { return static_cast<int32_t>(muFrameFlags & 1u); }

  // Once per frame from the interface pass.
  void mTickAnims();
  void mInitMarkerAnims();
  // The world's day phase changed.
  void mSetDayPhase(int32_t phase);

  // Positional sound of an object seen through a camera record.
  int32_t mGetSoundPan(const MainViewCamera& camera, const Object& object) const;
  int32_t mGetSoundVolume(const MainViewCamera& camera, const Object& object) const;

  // A point relative to the live aligned scroll position → world point.
  FixedVector3 mScreenToWorld(int32_t x, int32_t y) const;
  static int32_t mScreenToGrid(int32_t x, int32_t y, int32_t& column, int32_t& row);
  int32_t mAddSceneItem(SceneItem* item);
  // World points of the grid's first, first-row last, last-row first and last cells.
  void mGetViewCorners(std::array<FixedVector3, 4>& corners) const;
  int32_t mAddLight(const FixedVector3& point, uint32_t kind);
  int32_t mRemoveLight(int32_t slot);

  // What lies under the mouse and what a click on the map would do
  // (main_view_hover.cpp).
  // The pointer: busy while input is locked, else the command mode's.
  int32_t mGetPointerId() const;
  // The hovered scene item's object, else the picked object.
  Object* mGetHoveredObject() const;
  // The hover kind (0-7) and the command mode (0-17) from the hovered item,
  // the picked object, the selected crew and the interface's drag; run by
  // the sort step, on the item the previous frame's draw step found.
  void mComputeCommandMode();
  // Keeps the hovered item's object and flags: the item's slot is reused by
  // the next frame's items before the interface and the sort step read them.
  void mKeepHovered();

  // The level's tiles (drawn on the ring view while the draw step has it locked).
  void mDrawBlocksUpTo(CellRecord& cell, int32_t limit, int32_t x, int32_t y);
  void mDrawBlockColumn(CellRecord& cell, int32_t x, int32_t y);
  void mDrawBlocksUnder(const SceneItem& item);
  void mFinishCells();
  void mPickAtMouse();
  void mPlaceLight(const MainViewLight& light);

  // What the overlay items draw with.
  XDSPSpriteSet* mGetMiscSprites() const override { return mpMiscSprites; }
  XDSPFont* mGetFont() const override { return mpFont; }
  // The scroll remainder of the camera record the frame draws with.
  void mGetScrollRemainder(int32_t& x, int32_t& y) const override {
    x = moSecondCamera.remainderX;
    y = moSecondCamera.remainderY;
  }
  AnimFrame* mGetLightFrame(MainViewLightFrame which) const { return mapLightFrames[which]; }
  int32_t mIndicatorsShow() const { return (miBlink & 16) != 0; }

  // Scene list.
  std::array<SceneItem*, MainView_SceneItems> mapSceneItems{};
  int32_t miSceneItems = 0;
  // The object is freed: the picks and the hover that name it are dropped.
  void mForgetObject(const Object* freed);
  SceneItem* mpHoveredItem = nullptr;  // compared, never read after its frame
  Object* mpPickedObject = nullptr;
  Object* mpHoveredObject = nullptr;  // the hovered item's object
  uint32_t muHoveredFlags = 0;        // and its flags
  int32_t miHoverKind = 0;
  int32_t miCommandMode = 0;  // WorldCommandMode
  std::array<MainViewCellRect, MainView_SceneItems> maoLastItemCells{};
  int32_t miLastItemCells = 0;

  // View limits in cells: the whole map unless a script sets others.
  static constexpr int32_t kViewLastCell = 127;
  int32_t miViewMinX = 0, miViewMinY = 0, miViewMaxX = kViewLastCell, miViewMaxY = kViewLastCell;

  uint32_t muFrameFlags = 0;  // bit 0: a frame is ready to present
  uint32_t muPhaseFlags = 0;  // bit 1: the day phase changed
  uint32_t muNightFlags = 0;  // bit 0: night
  int32_t miDayPhase = 0;     // the light index L (0-7)
  int32_t miTargetPending = 0;
  FixedVector3 moTarget;
  XDSPFont* mpFont = nullptr;

  std::array<FixedVector3, MainView_LightsPerFrame> maoDrawnLights{};
  int32_t miDrawnLights = 0;

  // Edge scrolling.
  int32_t miScrollingEnabled = 0;
  int32_t miEdgeLeft = 0, miEdgeRight = 0, miEdgeUp = 0, miEdgeDown = 0;
  int32_t miSpeedLeft = 0, miSpeedRight = 0, miSpeedUp = 0, miSpeedDown = 0;
  int32_t miEdgeTraced = 0;  // the pointer's stay at an edge was traced

  MainViewCamera moCamera;        // the live camera (scrolled by the interface pass)
  MainViewCamera moSecondCamera;  // the current camera, taken by the collect step

  std::unique_ptr<MainViewLight[]> mpLights;
  int32_t miLightsUsed = 0;

  // Under the mouse.
  FixedVector3 moMouseGround;
  IsoPoint moMouseIso;
  MapCell* mpMouseCell = nullptr;
  FixedVector3 moPickPoint;
  MapCell* mpPickCell = nullptr;
  int32_t miPickClimb = 0;

  int32_t miShiftX = 0, miShiftY = 0;  // pending grid shift in cells
  int32_t miMouseX = 0, miMouseY = 0;  // on the screen, clamped
  int32_t miMouseViewX = 0, miMouseViewY = 0;

  int32_t miInitialised = 0;
  int32_t miFullRedraw = 0;

  CellGrid moGrid;
  LevelBlockView moBlocks;  // draws the grid's tiles on the ring view
  XDSPSurface* mpRing = nullptr;
  XDSPSurface* mpRingView = nullptr;
  MainViewSetup moSetup;
  int32_t miRingWidth = 0, miRingHeight = 0;  // W' and H'
  int32_t miWidth = 0, miHeight = 0;          // W and H
  XDSPSpriteSet* mpMiscSprites = nullptr;

  // Light frames of page 13.
  SpritePage* mpLightsPage = nullptr;
  std::array<AnimFrame*, LightFrame_Amount> mapLightFrames{};
  std::array<int32_t, 4> maiSirenCounters{};
  int32_t miBlink = 0;

  // Debug lights (application debug flag).
  std::array<int32_t, 5> maiDebugLights{};
  int32_t miDebugAngle = 0;

  int32_t miPicturesDrawn = 0;

 private:
  void mSetCameraFromTopLeft(MainViewCamera& camera, FixedVector3 topLeft) const;
  void mPrepareBlocks();
  CellGridOrigin mOrigin() const { return {moSecondCamera.ground, moSecondCamera.climbed}; }
  void mResetItemCells();
  void mPlaceLights();
  void mAddDebugLights();
};

// The main view's passes in its draw list: each runs one step of the view.
class MainViewCollectPass : public DrawItem {
 public:
  // Applies a pending camera target, then keeps a copy of the live camera.
  explicit MainViewCollectPass(MainView& view);
  void mDraw() override;
  MainViewCamera moCamera;
};
class MainViewSortPass : public DrawItem {
 public:
  void mDraw() override;
};
class MainViewDrawPass : public DrawItem {
 public:
  void mDraw() override;
};
class MainViewPostPass : public DrawItem {
 public:
  void mDraw() override;
};

inline MainView& XMainView() {
  return XService<MainView>::mGet();
}

}  // namespace zarbo
