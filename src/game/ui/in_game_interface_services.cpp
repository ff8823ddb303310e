// What game code asks of the in-game interface: messages, offers and
// questions, the panels, the crew shown in the control panel, crew orders and
// the mini map's markers.
#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/object/object.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/player/player.h"
#include "game/view/main_view.h"
#include "game/view/scene_item.h"
#include "game/ui/context_menu.h"
#include "game/ui/control_panel.h"
#include "game/ui/dialog_panel.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/player_messages.h"
#include "game/ui/robbery_panel.h"
#include "game/ui/world_view.h"
#include "platform/dialogs.h"
#include "zadu/sprite_set.h"

namespace zarbo {

namespace {

// String id meaning "no text": each post method returns at once on it.
constexpr uint16_t kNoString = 0xffff;
// Value of PlayerOrder::type for group orders, whose action comes from a CrewOrder_* code.
constexpr uint8_t kOrderGroup = 1;
// Order type for taking a person into the crew; it carries the object pointer instead of a type
// and index.
constexpr uint8_t kOrderTakeIntoCrew = 25;
// Levels outside 0..9, or beyond the map sprite set's frame count, fall back to frame 0.
constexpr int32_t kLevelMaps = 10;

}  // namespace

// ---- messages ----------------------------------------------------------------------

void InGameInterface::mPostMessage(uint16_t stringId, int32_t kind) {
  if (stringId == kNoString) return;
  XTrace("Interface: message %u (kind %d) posted", static_cast<unsigned>(stringId), kind);
  // When there is no global data or no text for the id, the objective check is skipped and the
  // kind alone decides.
  const GlobalData* data = XGameApp().mFindGlobalData();
  const char* text = data ? data->mGetStringText(stringId) : nullptr;
  Player& player = XPlayer();
  if (text) {
    // An objective match wins over the kind. It plays the new-message sound through mPlaySound and
    // returns, even for kind 1 or a kind out of range.
    if (Objective* objective = player.mFindObjectiveForText(text)) {
      // The objective's own message takes the text (briefing objectives have
      // none: then only the objective changes).
      player.mTrackObjectiveMessage(text, objective->message);
      mPlaySound(InterfaceSound_NewMessage);
      return;
    }
  }
  // With no objective match, kinds outside 0..2 are dropped before any message is allocated.
  if (kind < 0 || kind > 2) return;
  auto* message = new PlayerTextMessage(stringId);
  switch (kind) {
    case 0:
      player.mAddMessageKind0(message);
      break;
    case 1:
      // Kind 1 returns before the sound, so dialog messages queue silently.
      mpDialogPanel->mQueueMessage(message);
      return;
    default:
      player.mAddMessageKind2(message);
      break;
  }
  // This path starts the sound only when it is not already playing, so a burst of messages plays
  // it once.
  InterfaceSound& sound = maoSounds[InterfaceSound_NewMessage];
  if (!sound.mIsPlaying()) sound.mPlay();
}

void InGameInterface::mPostOffer(uint16_t stringId, Object* object, uint32_t price) {
  if (stringId == kNoString) return;
  XTrace("Interface: offer %u at %u posted", static_cast<unsigned>(stringId), static_cast<unsigned>(price));
  // Offers and questions always go to the dialog panel queue, with no objective check and no
  // sound.
  mpDialogPanel->mQueueMessage(new PlayerOfferMessage(stringId, object, price));
}

void InGameInterface::mPostQuestion(uint16_t stringId, Object* object) {
  if (stringId == kNoString) return;
  XTrace("Interface: question %u posted", static_cast<unsigned>(stringId));
  mpDialogPanel->mQueueMessage(new PlayerQuestionMessage(stringId, object));
}

// ---- panels ------------------------------------------------------------------------

void InGameInterface::mOpenZarboPanel(Object* target) {
  // Only the trace needs a target; a null target is still passed to mOpen.
  if (target) XTrace("Interface: robbery panel opened on object %d/%d", target->type, target->poolIndex);
  mpZarboPanel->mOpen(target);
}

void InGameInterface::mCloseZarboPanel() {
  // The close sound plays whether or not the panel was open.
  mpZarboPanel->mClose();
  mPlaySound(InterfaceSound_CloseWindow);
}

void InGameInterface::mOpenDialogPanel(int32_t mode, Object* subject) {
  mpDialogPanel->mOpen(mode, subject);
}

void InGameInterface::mOpenDialogPanelFrom(int32_t mode, Object* subject, Object* provider) {
  DialogPanel& panel = *mpDialogPanel;
  // An open service dialog is never replaced. Any other open mode is replaced, and the provider is
  // stored before mOpen so the panel has it while opening.
  if (panel.mIsOpen() && panel.mGetMode() == DialogPanelMode_Service) return;
  panel.mpProvider = provider;
  panel.mOpen(mode, subject);
}

void InGameInterface::mCloseDialogPanel() {
  mpDialogPanel->mClose();
  mPlaySound(InterfaceSound_CloseWindow);
}

int32_t InGameInterface::mIsDialogPanelOpen() const {
  return mpDialogPanel->mIsOpen();
}

void InGameInterface::mDialogPanelNext() {
  mpDialogPanel->mNext();
}

void InGameInterface::mOpenContextMenu(int32_t x, int32_t y, Object* object) {
  // Buildings and cars, the objects with a robbery panel, answer mHasInterior.
  if (!object || !object->mHasInterior()) return;
  XTrace("Interface: context menu opened on object %d/%d", object->type, object->poolIndex);
  mpContextMenu->mOpen(x, y, object);
}

void InGameInterface::mCloseContextMenu() {
  mpContextMenu->mClose();
}

// Each owned element is checked for null, so this does nothing for an element that has not been
// built.
void InGameInterface::mForgetObject(Object* freed) {
  if (!freed) return;
  if (mpDialogPanel) mpDialogPanel->mForgetObject(freed);
  if (mpZarboPanel) mpZarboPanel->mForgetObject(freed);
  // The menu is closed and its target cleared only when the menu points at the freed object.
  if (mpContextMenu && mpContextMenu->mpTarget == freed) {
    mpContextMenu->mClose();
    mpContextMenu->mpTarget = nullptr;
  }
  // Compared as Object pointers, so a dropped crew member that matches the freed object is
  // cleared.
  if (mpWorldView && static_cast<Object*>(mpWorldView->mpDroppedCrew) == freed) mpWorldView->mpDroppedCrew = nullptr;
  if (mpControlPanel) {
    // Only crew objects can be shown in a crew panel, so only they are removed there. Mini map
    // markers are removed for an object of any type.
    if (freed->type == ObjectTypeCrew) mpControlPanel->moCrewList.mRemoveCrewMember(static_cast<Crew*>(freed));
    mpControlPanel->moMiniMap.mRemoveMarker(freed);
  }
}

void InGameInterface::mOpenEquipmentSection(int32_t panel) {
  mpControlPanel->mOpenEquipmentSection(panel);
}

void InGameInterface::mCloseEquipmentSection() {
  mpControlPanel->mCloseEquipmentSection();
}

// ---- crew in the control panel -------------------------------------------------------

int32_t InGameInterface::mAddCrewMember(Crew* person) {
  return mpControlPanel->moCrewList.mAddCrewMember(person);
}

int32_t InGameInterface::mRemoveCrewMember(const Crew* person) {
  return mpControlPanel->moCrewList.mRemoveCrewMember(person);
}

int32_t InGameInterface::mCountSelectedCrewMembers() const {
  int32_t n = 0;
  // Adds each panel's mIsSelected value, which counts one per selected panel when it returns 0 or
  // 1.
  for (ControlPanelCrewMember& panel : mpControlPanel->moCrewList.maoPanels) n += panel.mIsSelected();
  return n;
}

int32_t InGameInterface::mCountSelectedHurtCrewMembers() const {
  int32_t n = 0;
  for (ControlPanelCrewMember& panel : mpControlPanel->moCrewList.maoPanels)
    if (panel.mIsSelected() && panel.mpPerson->hitPoints < panel.mpPerson->maxHitPoints) ++n;
  return n;
}

Crew* InGameInterface::mGetFirstSelectedCrewMember() const {
  for (ControlPanelCrewMember& panel : mpControlPanel->moCrewList.maoPanels)
    if (panel.mIsSelected()) return panel.mpPerson;
  return nullptr;
}

// The buffer needs ControlPanel_CrewPanels + 1 entries, and all are zeroed first. Selected persons
// are then packed from index 0 in panel order. Example: with panels 1 and 3 selected, out[0] is
// panel 1's person, out[1] is panel 3's, and the rest stay null.
void InGameInterface::mGetSelectedCrewMembers(Crew** out) const {
  if (!out) return;
  for (int32_t i = 0; i <= ControlPanel_CrewPanels; ++i) out[i] = nullptr;
  int32_t n = 0;
  for (ControlPanelCrewMember& panel : mpControlPanel->moCrewList.maoPanels)
    if (panel.mIsSelected()) out[n++] = panel.mpPerson;
}

// out is optional; with null, only the count of shown crew is returned. Empty panels are skipped,
// so the written entries are packed from 0.
int32_t InGameInterface::mGetCrewMembers(Crew** out) const {
  if (out)
    for (int32_t i = 0; i < ControlPanel_CrewPanels; ++i) out[i] = nullptr;
  int32_t n = 0;
  for (const ControlPanelCrewMember& panel : mpControlPanel->moCrewList.maoPanels)
    if (panel.mpPerson) {
      if (out) out[n] = panel.mpPerson;
      ++n;
    }
  return n;
}

// Matches by container pointer equality. out needs room for every shown panel, since the count is
// not otherwise bounded.
int32_t InGameInterface::mGetCrewMembersInside(const Object* object, Crew** out) const {
  if (!object) return 0;
  int32_t n = 0;
  for (const ControlPanelCrewMember& panel : mpControlPanel->moCrewList.maoPanels)
    if (panel.mpPerson && panel.mpPerson->container == object) {
      if (out) out[n] = panel.mpPerson;
      ++n;
    }
  return n;
}

int32_t InGameInterface::mGetCrewMembersOutside(const Object* object, Crew** out) const {
  if (!object) return 0;
  int32_t n = 0;
  for (const ControlPanelCrewMember& panel : mpControlPanel->moCrewList.maoPanels)
    if (panel.mpPerson && panel.mpPerson->container != object) {
      if (out) out[n] = panel.mpPerson;
      ++n;
    }
  return n;
}

int32_t InGameInterface::mAreCrewPanelsSliding() const {
  return mpControlPanel->mAreCrewPanelsSliding();
}

// ---- orders ------------------------------------------------------------------------

void InGameInterface::mPostCrewOrder(int32_t targetType, int32_t targetIndex, int32_t singleClick,
                                     int32_t code) {
  // An index outside the pool is reported and posted all the same: the order
  // then finds no target and the player does nothing with it.
  const int32_t capacity = XWorld().moObjectManager.mGetPoolCapacity(targetType);
  // The range check only traces. Posting continues, and the index is then cut to 16 bits, so for
  // example -1 is stored as 65535.
  if (targetIndex < 0 || targetIndex >= capacity)
    XTrace("FATAL: Thing Index out of range ( %d ) in file \"%s\", line %d.", targetIndex, __FILE__,
           __LINE__);
  PlayerOrder* order = XPlayer().mNewOrder();
  // A full queue returns no order, and nothing is posted or traced.
  if (!order) return;
  order->type = kOrderGroup;
  order->clickFlag = singleClick;
  // Type and index are narrowed to the order's 8-bit and 16-bit fields.
  order->targetType = static_cast<uint8_t>(targetType);
  order->targetIndex = static_cast<uint16_t>(targetIndex);
  order->code = code;
  XTrace("Interface: order %d posted on object %d/%d (code %d)", order->type, targetType, targetIndex, code);
}

void InGameInterface::mOrderCase(Object* target) {
  // Case and Zarbo orders are always posted as a single click; a null target posts nothing.
  if (target) mPostCrewOrder(target->type, target->poolIndex, 1, CrewOrder_Case);
}

void InGameInterface::mOrderZarbo(Object* target) {
  if (target) mPostCrewOrder(target->type, target->poolIndex, 1, CrewOrder_Zarbo);
}

void InGameInterface::mOrderTakeIntoCrew(Object* person) {
  if (!person) return;
  // No pool range check here, since the order carries the pointer itself.
  PlayerOrder* order = XPlayer().mNewOrder();
  if (!order) return;
  order->type = kOrderTakeIntoCrew;
  order->object = person;
}

// ---- other queries -----------------------------------------------------------------

int32_t InGameInterface::mGetCursorId() const {
  // mpHovered may be a plain InterfaceElement without the in-game pointer hook. Such an element,
  // or no hovered element at all, gives the normal pointer.
  auto* hovered = dynamic_cast<InGameInterfaceElement*>(mpHovered);
  return hovered ? hovered->mGetCursorId() : InterfacePointer_Normal;
}

const Object* InGameInterface::mGetHoveredObject() const {
  return XMainView().mGetHoveredObject();
}

Object* InGameInterface::mGetDraggedItem() const {
  // Both the drag flag and a slot are required; otherwise the result is null.
  if (!(muInGameFlags & InGameInterface_Dragging) || !mpDraggedSlot) return nullptr;
  return mpDraggedSlot->mGetItem();
}

XDSPSpriteFrame* InGameInterface::mGetLevelMapFrame() const {
  XDSPSpriteSet* maps = mapSpriteSets[InterfaceSprites_Maps];
  if (!maps || maps->frameCount <= 0) return nullptr;
  const int32_t level = XPlayer().miLevelIndex;
  // Example: level 12 gives frame 0, and level 3 with only two map frames also gives frame 0.
  const int32_t n = level >= 0 && level < kLevelMaps && level < maps->frameCount ? level : 0;
  return &maps->frames[n];
}

int32_t InGameInterface::mAddMiniMapMarker(Object* object, int32_t kind) {
  return mpControlPanel->moMiniMap.mAddMarker(object, kind);
}

int32_t InGameInterface::mRemoveMiniMapMarker(const Object* object) {
  return mpControlPanel->moMiniMap.mRemoveMarker(object);
}

}  // namespace zarbo
