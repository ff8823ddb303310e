// The in-game interface: the one screen drawn over the world while a level
// runs. It owns the world view, the robbery panel, the control panel, the
// context menu and the dialog panel (built in that order, so that is their
// drawing order), their sprites, fonts, palettes and sounds, and draws the
// pause and level-result captions. Game code reaches it only through the
// services below: messages, offers and questions, the panels, the crew shown
// in the control panel, crew orders and the mini map's markers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/sound/interface_sound.h"
#include "game/ui/control_panel.h"
#include "game/ui/interface_element.h"
#include "platform/service.h"

namespace zarbo {

class ContextMenu;
class Crew;
class DialogPanel;
class ControlPanelEquipmentSlot;
class Object;
class WorldView;
class ZarboPanel;
struct XDSPFont;
struct XDSPPalette;
struct XDSPSpriteSet;

enum InterfacePalette : int32_t {
  InterfacePalette_Unselectable = 0,
  InterfacePalette_Unselected = 1,
  InterfacePalette_Selected = 2,
  InterfacePalette_MouseOver = 3,
};

enum InterfaceSoundId : int32_t {
  InterfaceSound_CloseWindow = 0,
  InterfaceSound_MouseClick = 1,
  InterfaceSound_NewMessage = 2,
  InterfaceSound_NextPrevious = 3,
};

enum InterfaceSpriteSet : int32_t {
  InterfaceSprites_ControlPanel = 0,
  InterfaceSprites_ControlPanelElements = 1,
  InterfaceSprites_ContextMenu = 2,
  InterfaceSprites_Maps = 3,
};

enum : uint32_t {
  InGameInterface_Dragging = 1u << 2,  // an equipment slot is being dragged
  InGameInterface_MapBlink = 1u << 3,  // the mini map's blink phase
};

// The crew order codes the interface posts as group orders.
constexpr int32_t CrewOrder_Case = 4;
constexpr int32_t CrewOrder_Zarbo = 5;
constexpr int32_t CrewOrder_Purchase = 11;
constexpr int32_t CrewOrder_Recruit = 12;
constexpr int32_t CrewOrder_Heal = 14;

class InGameInterface : public InterfaceScreen {
 public:
  InGameInterface();
  ~InGameInterface() override;

  // ---- the screen ----
  using InterfaceScreen::mActivate;  // the plain one, without resources or a view
  // Loads the resources, binds the view, activates every element and places
  // the control panel along the view's bottom -> the active flag.
  int32_t mActivate(XDSPSurface* view);
  // Releases the sounds and deactivates every element -> 1.
  int32_t mDeactivate() override;
  // Every element's reset, and the screen's own state of a level: no drag,
  // no capture or hover, the mini map's blink and the result caption's trace
  // as at the interface's start.
  void mResetElements() override;
  // A level's start, the interface already active: the mini map takes the
  // level's picture, as at the interface's activation.
  void mStartLevel();
  // Hover, mouse events and ticks; nothing while input is locked -> 0.
  int32_t mUpdate() override;
  // Queues the elements' drawing, the dragged item's icon at the mouse and
  // the pause and level-result captions.
  int32_t mDraw() override;
  // Draws the interface list (after the main view's, so over the world).
  void mFlushDrawList();
  void mPlaceControlPanel(int32_t x, int32_t y);
  // The sprite sets, fonts, palettes and sounds from the interface folder;
  // files that do not load stay null (traced once each) -> 1.
  int32_t mLoadResources();
  void mFreeResources();

  // ---- messages ----
  // A text by string id (0xffff: nothing). A text naming a known objective
  // updates the objective; otherwise kind 0 and 2 go to the player's message
  // lists with the new-message sound, kind 1 to the dialog panel silently.
  void mPostMessage(uint16_t stringId, int32_t kind);
  // An offer at a price, and a yes/no question, answered through the object.
  void mPostOffer(uint16_t stringId, Object* object, uint32_t price);
  void mPostQuestion(uint16_t stringId, Object* object);

  // ---- panels ----
  void mOpenZarboPanel(Object* target);
  void mCloseZarboPanel();
  void mOpenDialogPanel(int32_t mode, Object* subject);
  // As mOpenDialogPanel, recording the provider; nothing while the panel is
  // open for a paid service.
  void mOpenDialogPanelFrom(int32_t mode, Object* subject, Object* provider);
  void mCloseDialogPanel();
  int32_t mIsDialogPanelOpen() const;
  void mDialogPanelNext();
  // Only for an object that has a robbery panel.
  void mOpenContextMenu(int32_t x, int32_t y, Object* object);
  void mCloseContextMenu();
  // The object is freed: the panels, the menu and the markers that name it
  // let go of it (a panel open on it closes).
  void mForgetObject(Object* freed);
  void mOpenEquipmentSection(int32_t panel);
  void mCloseEquipmentSection();

  // ---- crew in the control panel ----
  // The first free crew panel -> its number, -1 when none is free or the
  // person is null or shown already.
  int32_t mAddCrewMember(Crew* person);
  int32_t mRemoveCrewMember(const Crew* person);
  int32_t mCountSelectedCrewMembers() const;
  int32_t mCountSelectedHurtCrewMembers() const;
  Crew* mGetFirstSelectedCrewMember() const;
  // Zeroes all six entries, then the selected crew in panel order.
  void mGetSelectedCrewMembers(Crew** out) const;
  // Zeroes all five entries, then the shown crew -> their number.
  int32_t mGetCrewMembers(Crew** out) const;
  // The shown crew whose container is (or is not) the object, written to out
  // (room for five) when given -> their number; 0 for a null object.
  int32_t mGetCrewMembersInside(const Object* object, Crew** out) const;
  int32_t mGetCrewMembersOutside(const Object* object, Crew** out) const;
  int32_t mAreCrewPanelsSliding() const;

  // ---- orders (nothing when the player's queue is full) ----
  void mPostCrewOrder(int32_t targetType, int32_t targetIndex, int32_t singleClick, int32_t code);
  void mOrderCase(Object* target);
  void mOrderZarbo(Object* target);
  void mOrderTakeIntoCrew(Object* person);

  // ---- other queries ----
  int32_t mGetCursorId() const;
  const Object* mGetHoveredObject() const;
  Object* mGetDraggedItem() const;
  XDSPSpriteFrame* mGetLevelMapFrame() const;
  int32_t mAddMiniMapMarker(Object* object, int32_t kind);
  int32_t mRemoveMiniMapMarker(const Object* object);

  void mPlaySound(int32_t sound);

  uint32_t muInGameFlags = 0;
  // The level's result caption has been traced in this level.
  int32_t miResultTraced = 0;
  int32_t miUpdates = 0;
  std::unique_ptr<WorldView> mpWorldView;
  std::unique_ptr<ZarboPanel> mpZarboPanel;
  std::unique_ptr<ControlPanel> mpControlPanel;
  std::unique_ptr<ContextMenu> mpContextMenu;
  std::unique_ptr<DialogPanel> mpDialogPanel;
  ControlPanelEquipmentSlot* mpDraggedSlot = nullptr;
  std::array<XDSPFont*, 4> mapFonts{};  // A to D
  std::array<XDSPSpriteSet*, 4> mapSpriteSets{};
  std::array<XDSPPalette*, 4> mapPalettes{};
  std::array<InterfaceSound, 4> maoSounds{};
  int32_t miLoaded = 0;
  uint32_t muMissingTraced = 0;  // one bit per resource file already said to be missing
};

inline InGameInterface& XInGameInterface() {
  return XService<InGameInterface>::mGet();
}

}  // namespace zarbo
