/*
 * Runs the front end: loads its fonts, sprite sets and palettes once, loads sounds on each
 * activation and releases them on deactivation and destruction. mUpdate tracks the hover, polls
 * the mouse, ticks the elements and chooses the pointer. mDraw lays down the background, then the
 * visible elements head to tail, the delayed tooltip, the header, the post draw list and the drag
 * frame on top. A drag is held as a source and a frame from mStartDrag until mDrop settles it and
 * mEndDrag clears both. mSetScreen tells every element of a screen change.
 */
#include "game/ui/front_end.h"

#include <iterator>

#include "game/app/game_app.h"
#include "game/app/game_display.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/graphics/draw_list.h"
#include "platform/dialogs.h"
#include "sprite/draw_sprite.h"
#include "zadu/font.h"
#include "zadu/image_surface.h"
#include "zadu/palette.h"
#include "zadu/rect_copy.h"
#include "zadu/sprite_builder.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

constexpr int32_t kCut = 35;
constexpr int32_t kFontFormat = 1;
constexpr int32_t kSpriteFormat = 1;
constexpr int32_t kTooltipFirstTick = 60;

#define FRONT_END_DIR "Graphics\\Front End Interface\\"
constexpr const char* kFontFiles[4] = {
    FRONT_END_DIR "Font.bmp",
    FRONT_END_DIR "Font A.bmp",
    FRONT_END_DIR "Font B.bmp",
    FRONT_END_DIR "Font C.bmp",
};
constexpr const char* kSpriteFiles[3] = {
    FRONT_END_DIR "Equip Screen\\Frontend Equipment Icons.bmp",
    FRONT_END_DIR "Level Briefing\\Map Sprite.bmp",
    FRONT_END_DIR "Equip Screen\\Equipment Elements.bmp",
};
constexpr const char* kPaletteFiles[6] = {
    FRONT_END_DIR "Generic\\Portrait unselected.pal",
    FRONT_END_DIR "Generic\\Portrait mouse over selected.pal",
    FRONT_END_DIR "Generic\\portrait unselectable.pal",
    FRONT_END_DIR "Generic\\Portrait unselectable mouse over.pal",
    FRONT_END_DIR "Generic\\frontend equipment icon static.pal",
    FRONT_END_DIR "Generic\\frontend equipment icon mouse over.pal",
};
#undef FRONT_END_DIR
constexpr const char* kSoundNames[4] = {"FE.Deselect", "FE.Drop", "FE.Mouse.Click", "FE.Select"};

}  // namespace

const char* FrontEndMiscText(const char* name) {
  const GlobalData* data = XGameApp().mFindGlobalData();
  const char* text = data ? data->mGetMiscText(MiscStringIndex(name)) : nullptr;
  // Missing global data or a missing string yields an empty string, so callers never get null.
  return text ? text : "";
}

// ---- the element base ----------------------------------------------------------------

FrontEndElement::FrontEndElement(FrontEndInterface* owner) : InterfaceElement(owner) {}

FrontEndInterface* FrontEndElement::mFrontEnd() const {
  return static_cast<FrontEndInterface*>(mpOwner);
}

void FrontEndElement::mMakeTextView(XDSPSurface*& view, int32_t x, int32_t y, int32_t width, int32_t height) {
  XDSPSurface* screen = mFrontEnd()->mpView;
  // A view that already exists is kept, so a second call makes no new one.
  if (!view && screen) view = XDSPCreateView(screen, x, y, width, height, 0);
}

void FrontEndElement::mFreeTextView(XDSPSurface*& view) {
  if (view) XDSPDestroySurface(view);
  view = nullptr;
}

void FrontEndElement::mDraw() {
  FrontEndInterface* frontEnd = mFrontEnd();
  // Base drawing prints the tooltip of a hovered element in font C at the front end's tooltip
  // position.
  if (!miHovered || !mpTooltip || !frontEnd || !frontEnd->mpView) return;
  XDSPFont* font = frontEnd->mFont(FrontEndFont_C);
  if (!font) return;
  XDSPSetTextColour(XDSPMakeColour(frontEnd->mpView, 255, 202, 0));
  XDSPPrintText(frontEnd->mpView, font, frontEnd->miTooltipX, frontEnd->miTooltipY, "%s", mpTooltip);
}

// ---- the manager ---------------------------------------------------------------------

// The display's pools free what is left when they close.
FrontEndInterface::~FrontEndInterface() {
  for (InterfaceSound& sound : maoSounds) sound.mRelease();
}

void FrontEndInterface::mLoadResources() {
  for (size_t i = 0; i < std::size(kSpriteFiles); ++i) {
    // Each set is built from one file entry followed by an empty entry.
    const XDSPSpriteSource sources[2] = {{kSpriteFiles[i], kCut, 0, 0, nullptr}, {}};
    mapSpriteSets[i] = XDSPBuildSpriteSet(sources, kSpriteFormat);
  }
  for (size_t i = 0; i < mapFonts.size(); ++i)
    mapFonts[i] = XDSPLoadFontEx(kFontFiles[i], kCut, 0, 0, kFontFormat);
  for (size_t i = 0; i < mapPalettes.size(); ++i) mapPalettes[i] = XDSPLoadJascPalette(kPaletteFiles[i]);
}

int32_t FrontEndInterface::mActivate(XDSPSurface* view) {
  // Resources are loaded only on the first activation and kept afterwards.
  if (!miLoaded) {
    mLoadResources();
    miLoaded = 1;
  }
  for (size_t i = 0; i < maoSounds.size(); ++i) maoSounds[i].mLoad(kSoundNames[i]);
  muFlags |= InterfaceScreen_Active;
  miLeaveRequested = 0;
  mpView = view;
  XPostDrawList().mSetTarget(view);
  XPostDrawList().mSetFont(mapFonts[FrontEndFont_Default]);
  if (!mpBackSurface) {
    const int32_t bits = view ? view->bitsPerPixel : 16;
    // The back surface is made once, at the view's bit depth, or 16 bits without a view.
    mpBackSurface = XDSPCreateSurface(FrontEnd_Width, FrontEnd_Height, bits, XDSPCreate_SystemMemory);
  }
  // Elements activate head to tail after the view is set, so mMakeTextView in their mActivate sees
  // mpView.
  for (InterfaceElement* e = mpHead; e; e = e->mpNext) e->mActivate();
  muFlags &= ~InterfaceScreen_CloseRequested;
  muFlags |= InterfaceScreen_Active;
  moMouse.mInit(view, this);
  // Returns 1 only when the screen reports itself active.
  return mIsActive() ? 1 : 0;
}

int32_t FrontEndInterface::mDeactivate() {
  for (InterfaceSound& sound : maoSounds) sound.mRelease();
  InterfaceScreen::mDeactivate();
  return 1;
}

void FrontEndInterface::mSetScreen(int32_t screen) {
  XTrace("FrontEnd: screen %d -> %d", miScreen, screen);
  // Elements are told tail to head while miScreen still holds the old screen.
  for (InterfaceElement* e = mpTail; e; e = e->mpPrevious)
    static_cast<FrontEndElement*>(e)->mOnScreenChanged(miScreen, screen);
  // Page 2 of team selection is remembered as team selection.
  miPreviousScreen = miScreen == FrontEndScreen_TeamSelectionPage2 ? FrontEndScreen_TeamSelection : miScreen;
  miScreen = screen;
}

void FrontEndInterface::mLoadBackground(const char* path) {
  if (mpBackSurface) XDSPLoadImage(mpBackSurface, path, 0);
}

XDSPSpriteFrame* FrontEndInterface::mSpriteFrame(int32_t set, int32_t n) const {
  if (set < 0 || set >= int32_t(mapSpriteSets.size())) return nullptr;
  XDSPSpriteSet* sprites = mapSpriteSets[size_t(set)];
  // Null for an unknown set, an unloaded set or a frame number outside the set.
  if (!sprites || !sprites->frames || n < 0 || n >= sprites->frameCount) return nullptr;
  return &sprites->frames[n];
}

void FrontEndInterface::mPlaySound(int32_t sound) {
  if (sound >= 0 && sound < int32_t(maoSounds.size())) maoSounds[size_t(sound)].mPlay();
}

int32_t FrontEndInterface::mUpdate() {
  XPostDrawList().mBeginFrame();
  mTrackHover();
  mPollMouse();
  mTickElements();
  int32_t pointer = FrontEndPointer_Normal;
  // During a drag the source picks the pointer; otherwise an active hovered element gets the
  // active pointer, else the normal one.
  if (mpDragFrame && mpDragSource)
    pointer = mpDragSource->mGetCursorId();
  else if (mpHovered && mpHovered->miActive)
    pointer = FrontEndPointer_Active;
  miPointer = pointer;
  XGameApp().mDisplay().mSetMousePointer(pointer);
  XPostDrawList().mEndFrame();
  // A leave request switches to no screen and returns 0.
  if (miLeaveRequested) {
    mSetScreen(FrontEndScreen_None);
    return 0;
  }
  return 1;
}

int32_t FrontEndInterface::mDraw() {
  if (!mIsActive()) return 0;
  if (mpView && mpBackSurface) XDSPCopyRect(mpView, nullptr, mpBackSurface, nullptr, 0);
  for (InterfaceElement* e = mpHead; e; e = e->mpNext)
    if (e->miVisible) e->mDraw();
  // The tooltip appears once the hover has lasted 60 ticks and stops at
  // InterfaceScreen_MaxHoverTicks.
  if (mpHovered && miHoverTicks >= kTooltipFirstTick && miHoverTicks < InterfaceScreen_MaxHoverTicks)
    mpHovered->mDrawTooltip();
  if (mpHeader && mpView && mapFonts[FrontEndFont_A]) {
    XDSPSetTextColour(XDSPMakeColour(mpView, 255, 255, 255));
    XDSPPrintText(mpView, mapFonts[FrontEndFont_A], 6, 53, "%s", mpHeader);
  }
  XPostDrawList().mExecute();
  // The drag frame is centred on the mouse, e.g. a 32 by 32 frame at (400, 300) is drawn at (384,
  // 284).
  if (mpDragFrame && mpView)
    XDSPDrawSprite(mpView, mpDragFrame, moMouse.miMouseX - mpDragFrame->width / 2,
                   moMouse.miMouseY - mpDragFrame->height / 2, 0, nullptr);
  return 1;
}

void FrontEndInterface::mStartDrag(FrontEndElement* source, XDSPSpriteFrame* frame) {
  mpDragSource = source;
  mpDragFrame = frame;
}

void FrontEndInterface::mEndDrag() {
  mpDragSource = nullptr;
  mpDragFrame = nullptr;
}

// A release over an element that does not take the drop ends the drag as well.
void FrontEndInterface::mDrop() {
  FrontEndElement* source = mpDragSource;
  if (!source) return;
  auto* target = static_cast<FrontEndElement*>(mpHovered);
  // An accepted drop reports to the source through the target's mAcceptDrop; any other release
  // reports 0 to the source itself.
  if (target && target != source && target->mCanAcceptDrop(source)) {
    target->mAcceptDrop(source);
  } else {
    source->mOnDragResult(0);
  }
  mEndDrag();
}

}  // namespace zarbo
