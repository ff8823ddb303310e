// The front end: the full-screen screens the player works in between levels
// (title, briefing, team selection, equipment, debriefing). FrontEndInterface
// is its manager. A front-end "screen" is only an id: every element decides
// on each screen change whether it shows itself on the new one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/sound/interface_sound.h"
#include "game/ui/interface_element.h"
#include "platform/service.h"

namespace zarbo {

struct XDSPFont;
struct XDSPPalette;
struct XDSPSpriteFrame;
struct XDSPSpriteSet;
struct XDSPSurface;

enum FrontEndScreenId : int32_t {
  FrontEndScreen_None = 0,
  FrontEndScreen_Title = 1,
  FrontEndScreen_Options = 2,
  FrontEndScreen_LoadSave = 3,
  FrontEndScreen_Briefing = 6,
  FrontEndScreen_Confirm = 7,
  FrontEndScreen_TeamSelection = 8,
  FrontEndScreen_TeamSelectionPage2 = 9,
  FrontEndScreen_Equipment = 10,
  FrontEndScreen_Credits = 11,
  FrontEndScreen_Debriefing = 14,
  FrontEndScreen_Count = 15,
};

enum FrontEndSoundId : int32_t {
  FrontEndSound_Deselect = 0,
  FrontEndSound_Drop = 1,
  FrontEndSound_MouseClick = 2,
  FrontEndSound_Select = 3,
};

enum FrontEndSpriteSetId : int32_t {
  FrontEndSprites_EquipmentIcons = 0,
  FrontEndSprites_BriefingMap = 1,
  FrontEndSprites_EquipmentElements = 2,
};

enum FrontEndPaletteId : int32_t {
  FrontEndPalette_PortraitUnselected = 0,
  FrontEndPalette_PortraitMouseOverSelected = 1,
  FrontEndPalette_PortraitUnselectable = 2,
  FrontEndPalette_PortraitUnselectableMouseOver = 3,
  FrontEndPalette_EquipmentIconStatic = 4,
  FrontEndPalette_EquipmentIconMouseOver = 5,
};

enum FrontEndFontId : int32_t {
  FrontEndFont_Default = 0,
  FrontEndFont_A = 1,
  FrontEndFont_B = 2,
  FrontEndFont_C = 3,
};

constexpr int32_t FrontEndPointer_Normal = 1;
constexpr int32_t FrontEndPointer_Active = 18;
constexpr int32_t FrontEndPointer_DropRefused = 20;
constexpr int32_t FrontEnd_Width = 800;
constexpr int32_t FrontEnd_Height = 600;

class FrontEndInterface;

// Every front-end element belongs to the manager and is appended to its list
// when built, so build order is drawing order.
class FrontEndElement : public InterfaceElement {
 public:
  explicit FrontEndElement(FrontEndInterface* owner);

  // Draws the tooltip while hovered; every element's own drawing ends with it.
  void mDraw() override;

  virtual void mOnScreenChanged(int32_t /*old*/, int32_t /*now*/) {}
  virtual int32_t mCompare(const FrontEndElement*) const { return 0; }
  virtual int32_t mCanAcceptDrop(FrontEndElement* /*source*/) { return 0; }
  virtual void mAcceptDrop(FrontEndElement* /*source*/) {}
  virtual void mOnDragResult(int32_t /*taken*/) {}
  // The pointer while this element is being dragged.
  virtual int32_t mGetCursorId() { return FrontEndPointer_Normal; }

  FrontEndInterface* mFrontEnd() const;

  const char* mpTooltip = "Tooltip";

 protected:
  // A screen's text box over the front end's view: made when missing while
  // the front end is open, freed when it closes.
  void mMakeTextView(XDSPSurface*& view, int32_t x, int32_t y, int32_t width, int32_t height);
  static void mFreeTextView(XDSPSurface*& view);
};

class FrontEndInterface : public InterfaceScreen {
 public:
  FrontEndInterface() = default;
  ~FrontEndInterface() override;

  using InterfaceScreen::mActivate;
  // Loads what the front end needs (sprite sets, fonts and palettes once, the
  // sounds every time), makes the back surface once and activates every
  // element -> the active flag.
  int32_t mActivate(XDSPSurface* view);
  // Releases the sounds and deactivates every element -> 1.
  int32_t mDeactivate() override;
  // 1 while the front end goes on, 0 once it must be left.
  int32_t mUpdate() override;
  // One frame onto the view, only while active -> the active flag.
  int32_t mDraw() override;

  // Tells every element (tail to head), then moves to the new screen; the
  // second team page is remembered as the first.
  void mSetScreen(int32_t screen);
  // Loads a bitmap into the back surface.
  void mLoadBackground(const char* path);
  // The sprite sets, fonts and palettes; missing files stay null.
  void mLoadResources();
  void mPlaySound(int32_t sound);
  // Builds the front end's elements once, in their drawing order: title,
  // options header, blank screen, navigation bar with its buttons, briefing,
  // team selection, equipment, debriefing.
  void mBuildElements();

  // Drag and drop: the source starts a drag with its frame; on release the
  // hovered element takes the drop, or the source hears it was not taken.
  void mStartDrag(FrontEndElement* source, XDSPSpriteFrame* frame);
  void mEndDrag();
  void mDrop();

  XDSPFont* mFont(int32_t id) const { return mapFonts[size_t(id)]; }
  XDSPSpriteSet* mSpriteSet(int32_t id) const { return mapSpriteSets[size_t(id)]; }
  XDSPPalette* mPalette(int32_t id) const { return mapPalettes[size_t(id)]; }
  // Frame n of a sprite set; null when the set is missing or has fewer frames.
  XDSPSpriteFrame* mSpriteFrame(int32_t set, int32_t n) const;
  // Every screen puts the tooltips at (20, 550) when it becomes current.
  void mPlaceTooltip() {
    miTooltipX = 20;
    miTooltipY = 550;
  }

  std::array<XDSPFont*, 4> mapFonts{};  // default, A, B, C
  std::array<XDSPSpriteSet*, 3> mapSpriteSets{};
  std::array<XDSPPalette*, 6> mapPalettes{};
  std::array<InterfaceSound, 4> maoSounds{};
  int32_t miLoaded = 0;
  const char* mpHeader = nullptr;
  int32_t miLeaveRequested = 0;
  int32_t miScreen = FrontEndScreen_None;
  int32_t miPreviousScreen = FrontEndScreen_None;
  FrontEndElement* mpDragSource = nullptr;
  XDSPSpriteFrame* mpDragFrame = nullptr;
  XDSPSurface* mpBackSurface = nullptr;
  int32_t miTooltipX = 20;
  int32_t miTooltipY = 550;
  int32_t miPointer = FrontEndPointer_Normal;                 // the last pointer asked for
  std::vector<std::unique_ptr<FrontEndElement>> mapElements;  // built by mBuildElements
};

// The MiscStrings text of that name; "" when there is none.
const char* FrontEndMiscText(const char* name);

// The game's one front end, its elements built with it.
inline FrontEndInterface& XFrontEndInterface() {
  return XService<FrontEndInterface>::mGet();
}

}  // namespace zarbo
