/*
 * Runs the level's interface screen. The constructor makes five owned top-level elements.
 * Activation loads sprite sets, fonts, palettes and sounds, activates every element and places the
 * control panel along the view's bottom; deactivation releases them. Each frame updates through
 * InterfaceScreen, draws visible elements in list order, then queues the tooltip, the dragged icon
 * and centred captions into the in-game draw list. mFlushDrawList executes that list.
 */
#include "game/ui/in_game_interface.h"

#include <cstdio>

#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/sound/engine/sound_engine.h"
#include "game/ui/context_menu.h"
#include "game/ui/control_panel.h"
#include "game/ui/dialog_panel.h"
#include "game/ui/world_view.h"
#include "game/ui/robbery_panel.h"
#include "platform/dialogs.h"
#include "zadu/font.h"
#include "zadu/palette.h"
#include "zadu/sprite_builder.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

template <>
InGameInterface& XService<InGameInterface>::mDefault() {
  // One static instance serves the whole game.
  static InGameInterface interface;
  return interface;
}

namespace {

constexpr int32_t kSpriteCut = 35;  // outlined boxes on 8-bit sheets
constexpr int32_t kFontFormat = 1;
constexpr int32_t kSpriteFormat = 1;  // 8-bit frames: the state palettes tint them
// A tooltip shows once hovering has lasted this many ticks and stops at
// InterfaceScreen_MaxHoverTicks.
constexpr int32_t kTooltipFirstTick = 60;

constexpr const char* kSpriteFiles[4] = {
    "Graphics\\In Game Interface\\Control Panel.bmp",
    "Graphics\\In Game Interface\\Control Panel Elements.bmp",
    "Graphics\\In Game Interface\\Context Sensitive Menu.bmp",
    "Graphics\\In Game Interface\\Maps.bmp",
};
constexpr const char* kFontFiles[4] = {
    "Graphics\\In Game Interface\\Font A.bmp",
    "Graphics\\In Game Interface\\Font B.bmp",
    "Graphics\\In Game Interface\\Font C.bmp",
    "Graphics\\In Game Interface\\Font D.bmp",
};
constexpr const char* kPaletteFiles[4] = {
    "Graphics\\In Game Interface\\Palettes\\Unselectable.pal",
    "Graphics\\In Game Interface\\Palettes\\Unselected.pal",
    "Graphics\\In Game Interface\\Palettes\\Selected.pal",
    "Graphics\\In Game Interface\\Palettes\\Mouse over.pal",
};
constexpr const char* kSoundNames[4] = {"IG.Close.Window", "IG.Mouse.Click", "IG.New.Message",
                                        "IG.Next.Previous"};

// Each missing file is said once, not at every level's start.
void TraceMissing(uint32_t& traced, int32_t bit, const char* file, bool loaded) {
  // Each file owns one bit of the mask: sprite sets 0–3, fonts 4–7, palettes 8–11, sounds 12–15.
  // The mask survives reloads for the object's lifetime.
  if (loaded || (traced & (1u << bit))) return;
  traced |= 1u << bit;
  XTrace("Interface: \"%s\" did not load; what uses it draws nothing", file);
}

}  // namespace

InGameInterface::InGameInterface()
    : mpWorldView(std::make_unique<WorldView>(this)),
      mpZarboPanel(std::make_unique<ZarboPanel>(this)),
      mpControlPanel(std::make_unique<ControlPanel>(this)),
      mpContextMenu(std::make_unique<ContextMenu>(this)),
      mpDialogPanel(std::make_unique<DialogPanel>(this)) {}

// The display may be gone by now: what is still loaded is left to its pools,
// which free it when they close.
InGameInterface::~InGameInterface() {
  // With the loaded flag cleared, mDeactivate's mFreeResources only releases sounds and leaves
  // fonts, sprite sets and palettes to the display's pools.
  miLoaded = 0;
  mDeactivate();
  mpDialogPanel.reset();
  mpContextMenu.reset();
  mpControlPanel.reset();
  mpZarboPanel.reset();
  // Elements are freed in the reverse of their construction order.
  mpWorldView.reset();
}

// ---- resources ---------------------------------------------------------------------

int32_t InGameInterface::mLoadResources() {
  // Frees any earlier load first, so reactivating replaces resources instead of piling them up.
  mFreeResources();
  for (int32_t i = 0; i < 4; ++i) {
    const XDSPSpriteSource sources[2] = {{kSpriteFiles[i], kSpriteCut, 0, 0, nullptr}, {}};
    mapSpriteSets[i] = XDSPBuildSpriteSet(sources, kSpriteFormat);
    TraceMissing(muMissingTraced, i, kSpriteFiles[i], mapSpriteSets[i] != nullptr);
  }
  for (int32_t i = 0; i < 4; ++i) {
    mapFonts[i] = XDSPLoadFontEx(kFontFiles[i], kSpriteCut, 0, 0, kFontFormat);
    TraceMissing(muMissingTraced, 4 + i, kFontFiles[i], mapFonts[i] != nullptr);
  }
  for (int32_t i = 0; i < 4; ++i) {
    mapPalettes[i] = XDSPLoadJascPalette(kPaletteFiles[i]);
    TraceMissing(muMissingTraced, 8 + i, kPaletteFiles[i], mapPalettes[i] != nullptr);
  }
  // Without a running engine (sound off, or no sound device) no sound loads,
  // and no file is at fault.
  for (int32_t i = 0; i < 4; ++i) {
    const bool loaded = maoSounds[i].mLoad(kSoundNames[i]);
    // With no running sound engine, a sound that did not load is not traced as missing.
    TraceMissing(muMissingTraced, 12 + i, kSoundNames[i], loaded || !SoundEngineIsRunning());
  }
  // Set even when some files failed. Those entries stay null.
  miLoaded = 1;
  return 1;
}

// The display's pools own what is left when they close; only free what they
// still hold.
void InGameInterface::mFreeResources() {
  // Sounds are released even when nothing else is loaded.
  for (InterfaceSound& sound : maoSounds) sound.mRelease();
  if (!miLoaded) return;
  for (XDSPFont*& font : mapFonts) {
    // A font is destroyed only while text is started. Otherwise the pointer is just dropped.
    if (font && XDSPTextStarted()) XDSPDestroyFont(font);
    font = nullptr;
  }
  for (XDSPSpriteSet*& set : mapSpriteSets) {
    if (set && XDSPSpriteSetsStarted()) XDSPDestroySpriteSet(set);
    set = nullptr;
  }
  for (XDSPPalette*& palette : mapPalettes) {
    if (palette) XDSPDestroyPalette(palette);
    palette = nullptr;
  }
  miLoaded = 0;
}

// ---- the screen --------------------------------------------------------------------

int32_t InGameInterface::mActivate(XDSPSurface* view) {
  // Resources load before elements activate, so elements find them in place.
  mLoadResources();
  mpView = view;
  muFlags |= InterfaceScreen_Active;
  muInGameFlags &= ~InGameInterface_MapBlink;
  // Resets the trace so the level result is traced once per activation.
  miResultTraced = 0;
  for (InterfaceElement* e = mpHead; e; e = e->mpNext) e->mActivate();
  // Any close request left over from before is dropped.
  muFlags &= ~InterfaceScreen_CloseRequested;
  moMouse.mInit(view, this);
  XDSPSpriteSet* panel = mapSpriteSets[InterfaceSprites_ControlPanel];
  const int32_t frameHeight =
      panel && panel->frameCount > ControlPanel_Frame ? panel->frames[ControlPanel_Frame].height : 0;
  // For example, a 600-high view with a 120-high panel frame puts the panel at y 480. With no
  // panel frame the height is 0 and y is the view's full height.
  mPlaceControlPanel(0, (view ? view->height : 0) - frameHeight);
  return mIsActive() ? 1 : 0;
}

int32_t InGameInterface::mDeactivate() {
  for (InterfaceSound& sound : maoSounds) sound.mRelease();
  InterfaceScreen::mDeactivate();
  mFreeResources();
  return 1;
}

void InGameInterface::mResetElements() {
  // Does nothing while inactive.
  if (!mIsActive()) return;
  InterfaceScreen::mResetElements();
  muInGameFlags &= ~(InGameInterface_Dragging | InGameInterface_MapBlink);
  mpDraggedSlot = nullptr;
  miResultTraced = 0;
  moMouse.mpCaptured = nullptr;
  moMouse.mpElementHit = nullptr;
  mpHovered = nullptr;
  // Drag, capture and hover state are all cleared so none of them points at an element after the
  // reset.
  miHoverTicks = 0;
}

void InGameInterface::mStartLevel() {
  if (mIsActive()) mpControlPanel->moMiniMap.mActivate();
}

int32_t InGameInterface::mUpdate() {
  // The counter advances even while input is locked. In that case the elements are not updated and
  // the call returns 0.
  ++miUpdates;
  if (XGameApp().muFlags & GameAppFlag_InputLocked) return 0;
  InterfaceScreen::mUpdate();
  return 1;
}

int32_t InGameInterface::mDraw() {
  for (InterfaceElement* e = mpHead; e; e = e->mpNext)
    if (e->miVisible) e->mDraw();
  // The tooltip shows only while hover ticks are in [60, InterfaceScreen_MaxHoverTicks).
  if (mpHovered && miHoverTicks >= kTooltipFirstTick && miHoverTicks < InterfaceScreen_MaxHoverTicks)
    mpHovered->mDrawTooltip();
  if ((muInGameFlags & InGameInterface_Dragging) && mpDraggedSlot && mpDraggedSlot->mpFrame) {
    const XDSPSpriteFrame* icon = mpDraggedSlot->mpFrame;
    // The icon is centred on the mouse. A 32×32 icon with the mouse at (400, 300) is drawn at
    // (384, 284).
    XInGameInterfaceDrawList().mAdd<DrawItemSprite>(
        "InGameControlPanelEquipmentSkill Drag&Drop", mpView, mpDraggedSlot->mpFrame,
        mpDraggedSlot->mGetStatePalette(),
        DrawPoint{moMouse.miMouseX - icon->width / 2, moMouse.miMouseY - icon->height / 2}, -1);
  }
  const char* caption = nullptr;
  if (XGameApp().miPause) caption = "PAUSED";
  const World& world = XWorld();
  const char* result = nullptr;
  // The result shows from the moment the level starts ending, through the
  // end wait in which the world still runs, to its last frame.
  if (world.muFlags & WorldFlag_Ending) {
    if (world.miEndCode == WorldEnd_Complete) result = "LEVEL COMPLETE";
    if (world.miEndCode == WorldEnd_Failed) result = "LEVEL FAILED";
    if (result && !miResultTraced) XTrace("Interface: \"%s\" shown", result);
    // Once traced, the flag stays 1 until the next activation or reset.
    miResultTraced = result ? 1 : miResultTraced;
  }
  const GlobalData* data = XGameApp().mFindGlobalData();
  for (const char* name : {caption, result}) {
    if (!name) continue;
    // The caption is looked up in the misc strings by its name and falls back to the name itself.
    const char* text = data ? data->mGetMiscText(MiscStringIndex(name)) : nullptr;
    char buffer[DrawItemCentredText_MaxLength + 1];
    // Wraps the text between '?' and '@'. snprintf cuts it to the draw item's maximum length.
    std::snprintf(buffer, sizeof buffer, "?%s@", text ? text : name);
    XInGameInterfaceDrawList().mAdd<DrawItemCentredText>(mpView, buffer, mapFonts[3]);
  }
  return 1;
}

void InGameInterface::mFlushDrawList() {
  XInGameInterfaceDrawList().mExecute();
}

void InGameInterface::mPlaceControlPanel(int32_t x, int32_t y) {
  mpControlPanel->mPlace(x, y);
}

void InGameInterface::mPlaySound(int32_t sound) {
  // Sound ids outside the four loaded sounds are ignored.
  if (sound >= 0 && sound < int32_t(maoSounds.size())) maoSounds[sound].mPlay();
}

// ---- the top-level elements' own parts -------------------------------------------

int32_t WorldView::mActivate() {
  const XDSPSurface* view = mpOwner->mpView;
  miHitX = 0;
  miHitY = 0;
  miHitWidth = view ? view->width : 0;
  // For example, a 600-high view gives a hit height of 600 minus WorldView_BottomMargin.
  miHitHeight = view ? view->height - WorldView_BottomMargin : 0;  // above the control panel
  miDragging = 0;
  mShow();
  return 1;
}

}  // namespace zarbo
