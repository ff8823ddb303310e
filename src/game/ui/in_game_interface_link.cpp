/*
 * Passes each WorldLink call from the simulation to the installed InGameInterface service or to
 * the main view. Most methods forward with no change. Level reset and object release involve both
 * targets, and the scroll limits and scrolling switch write the main view's fields directly. The
 * one link object is built on the first call to XInGameInterfaceLink and lasts for the program's
 * run.
 */
#include "game/ui/in_game_interface_link.h"

#include "game/ui/crew_panels.h"
#include "game/ui/dialog_panel.h"
#include "game/ui/in_game_interface.h"
#include "game/view/main_view.h"

namespace zarbo {

// Arrays the world sizes by WorldLink_CrewPanels get their entries written by the control panel's
// crew list, so the two counts must stay equal or the build fails.
static_assert(WorldLink_CrewPanels == ControlPanel_CrewPanels);

InGameInterfaceLink& XInGameInterfaceLink() {
  // A function-local static, built on the first call and returning the same object on every later
  // call.
  static InGameInterfaceLink link;
  return link;
}

void InGameInterfaceLink::mPostMessage(uint16_t stringId, int32_t kind) {
  XInGameInterface().mPostMessage(stringId, kind);
}

void InGameInterfaceLink::mPostOffer(uint16_t stringId, Object* object, uint32_t price) {
  XInGameInterface().mPostOffer(stringId, object, price);
}

void InGameInterfaceLink::mPostQuestion(uint16_t stringId, Object* object) {
  XInGameInterface().mPostQuestion(stringId, object);
}

int32_t InGameInterfaceLink::mIsDialogPanelOpen() const {
  return XInGameInterface().mIsDialogPanelOpen();
}

void InGameInterfaceLink::mDialogPanelNext() {
  XInGameInterface().mDialogPanelNext();
}

// Purchase and service record the provider and are ignored while the panel is open in service
// mode. Recruit goes through the plain open with no provider.
void InGameInterfaceLink::mOpenPurchase(Object* shop, Object* provider) {
  XInGameInterface().mOpenDialogPanelFrom(DialogPanelMode_Purchase, shop, provider);
}

void InGameInterfaceLink::mOpenRecruit(Object* building) {
  XInGameInterface().mOpenDialogPanel(DialogPanelMode_Recruit, building);
}

void InGameInterfaceLink::mOpenService(Object* building, Object* provider) {
  XInGameInterface().mOpenDialogPanelFrom(DialogPanelMode_Service, building, provider);
}

void InGameInterfaceLink::mOpenZarboPanel(Object* target) {
  XInGameInterface().mOpenZarboPanel(target);
}

void InGameInterfaceLink::mCloseZarboPanel() {
  XInGameInterface().mCloseZarboPanel();
}

int32_t InGameInterfaceLink::mAddCrewMember(Crew* person) {
  return XInGameInterface().mAddCrewMember(person);
}

int32_t InGameInterfaceLink::mRemoveCrewMember(const Crew* person) {
  return XInGameInterface().mRemoveCrewMember(person);
}

int32_t InGameInterfaceLink::mGetCrewMembers(Crew** out) const {
  return XInGameInterface().mGetCrewMembers(out);
}

void InGameInterfaceLink::mGetSelectedCrewMembers(Crew** out) const {
  XInGameInterface().mGetSelectedCrewMembers(out);
}

int32_t InGameInterfaceLink::mGetCrewMembersInside(const Object* object, Crew** out) const {
  return XInGameInterface().mGetCrewMembersInside(object, out);
}

int32_t InGameInterfaceLink::mAddMiniMapMarker(Object* object, int32_t kind) {
  return XInGameInterface().mAddMiniMapMarker(object, kind);
}

int32_t InGameInterfaceLink::mRemoveMiniMapMarker(const Object* object) {
  return XInGameInterface().mRemoveMiniMapMarker(object);
}

// Reads the drag flag directly, so it reports a drag even when there is no dragged slot, whereas
// mGetDraggedItem then returns null.
int32_t InGameInterfaceLink::mIsDragging() const {
  return (XInGameInterface().muInGameFlags & InGameInterface_Dragging) ? 1 : 0;
}

Object* InGameInterfaceLink::mGetDraggedItem() const {
  return XInGameInterface().mGetDraggedItem();
}

int32_t InGameInterfaceLink::mGetCursorId() const {
  return XInGameInterface().mGetCursorId();
}

// The interface is laid out only while it is active; the main view is reset for the level in
// either case.
void InGameInterfaceLink::mLevelReset() {
  InGameInterface& interface = XInGameInterface();
  if (interface.mIsActive()) interface.mLayOut();
  XMainView().mResetForLevel();
}

// Both the interface and the main view must drop their pointers to the object, so neither keeps a
// reference to released memory.
void InGameInterfaceLink::mForgetObject(Object* freed) {
  XInGameInterface().mForgetObject(freed);
  XMainView().mForgetObject(freed);
}

void InGameInterfaceLink::mSetCameraTarget(const FixedVector3& target) {
  XMainView().mSetCameraTarget(target);
}

// Values are stored as given, with no check that the minimum is at most the maximum.
void InGameInterfaceLink::mSetScrollLimits(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
  MainView& view = XMainView();
  view.miViewMinX = minX;
  view.miViewMinY = minY;
  view.miViewMaxX = maxX;
  view.miViewMaxY = maxY;
}

// Only turns scrolling on; nothing in this link turns it off.
void InGameInterfaceLink::mEnableScrolling() {
  XMainView().miScrollingEnabled = 1;
}

void InGameInterfaceLink::mFreeMeshes() {
  XMainView().mFreeMeshes();
}

// A nonzero current selects moCamera and zero selects moSecondCamera. Volume and pan are both
// computed against that same camera.
void InGameInterfaceLink::mGetSoundPlace(const Object& object, int32_t current, int32_t& volume,
                                         int32_t& pan) const {
  const MainView& view = XMainView();
  const MainViewCamera& camera = current ? view.moCamera : view.moSecondCamera;
  volume = view.mGetSoundVolume(camera, object);
  pan = view.mGetSoundPan(camera, object);
}

}  // namespace zarbo
