// The context menu and its six options: where each icon stands, when it
// applies and what releasing the right button over it does.
#include "game/ui/context_menu.h"

#include "game/world/world.h"
#include "game/object/object.h"
#include "game/objects/polygonal_object.h"
#include "game/ui/in_game_interface.h"
#include "zadu/keyboard.h"
#include "zadu/sprite_set.h"

namespace zarbo {

namespace {

constexpr int32_t kScanLeftControl = 0x1d;
constexpr int32_t kScanRightControl = 0x80 | 0x1d;

int32_t IsNight() {
  // Returns 1 while the world's day phase counts as dark, else 0. The options pass this to the
  // target's casing and robbery checks.
  return WorldPhaseIsDark(XWorld().miDayPhase) ? 1 : 0;
}

// The lockable object the menu was opened for; null for any other object.
PolygonalObject* Lockable(Object* target) {
  return target && target->mIsPolygonal() ? static_cast<PolygonalObject*>(target) : nullptr;
}

bool CasedForTimeOfDay(const PolygonalObject& target, int32_t night) {
  // Tests the cased-at-night flag at night and the cased-by-day flag otherwise, so casing done in
  // one phase does not count for the other.
  return (target.muLockFlags & (night ? PolygonalFlag_CasedNight : PolygonalFlag_CasedDay)) != 0;
}

bool CrewSelected(const InGameInterface& ui) {
  return ui.mCountSelectedCrewMembers() > 0;
}

}  // namespace

// ---- options ----------------------------------------------------------------------------

ContextMenuOption::ContextMenuOption(InGameInterface* owner, ContextMenu* menu, int32_t icon)
    : InGameInterfaceLCDElementBase(owner), mpMenu(menu), miIcon(icon) {}

int32_t ContextMenuOption::mActivate() {
  XDSPSpriteSet* set = mInterface()->mapSpriteSets[InterfaceSprites_ContextMenu];
  // The frame is taken only when miIcon is below the set's frame count. With no frame, the offset
  // is computed from a 0 by 0 size. Options start hidden and are shown by ContextMenu::mOpen.
  mpFrame = set && miIcon < set->frameCount ? &set->frames[miIcon] : nullptr;
  mpHitSprite = mpFrame;
  mComputeOffset(mpFrame ? mpFrame->width : 0, mpFrame ? mpFrame->height : 0);
  mHide();
  return 1;
}

void ContextMenuOption::mPlaceAt(int32_t x, int32_t y) {
  // Draw position and hit rectangle share the same corner and the frame's size, so the icon is
  // clickable exactly where it is drawn.
  miX = miHitX = x + miOffsetX;
  miY = miHitY = y + miOffsetY;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
}

Object* ContextMenuOption::mTarget() const {
  return mpMenu->mpTarget;
}

int32_t ContextMenuOption::mSingleClickFlag() {
  // A key counts as held when the high bit of its state byte is set; either Control key makes the
  // flag 0.
  const bool control =
      (XInputKeyState[kScanLeftControl] & 0x80) || (XInputKeyState[kScanRightControl] & 0x80);
  return control ? 0 : 1;
}

// Posts a group order with the code on the menu's target.
static void PostOrder(const ContextMenuOption& option, int32_t code) {
  // With no target nothing is posted. Otherwise the order names the target by its type and pool
  // index.
  if (Object* target = option.mTarget())
    option.mInterface()->mPostCrewOrder(target->type, target->poolIndex,
                                        ContextMenuOption::mSingleClickFlag(), code);
}

void ContextMenuCaseOption::mComputeOffset(int32_t w, int32_t h) {
  // For a 32 by 24 icon the offset is (-48, -12): the icon spans x -48 to -16 and y -12 to 12,
  // left of the pressed point.
  miOffsetX = -3 * (w >> 1);
  miOffsetY = -(h >> 1);
}

int32_t ContextMenuCaseOption::mIsEnabled() {
  PolygonalObject* target = Lockable(mTarget());
  if (!target) return 0;
  const int32_t night = IsNight();
  // Enabled only for a lockable target that both its own mCanBeCased and PolygonalObject's version
  // accept, with crew selected, no casing under way and no casing yet for the current day or
  // night.
  return target->mCanBeCased(night) && target->PolygonalObject::mCanBeCased(night) &&
                 CrewSelected(*mInterface()) && target->miWorkState != PolygonalWork_Casing &&
                 !CasedForTimeOfDay(*target, night)
             ? 1
             : 0;
}

void ContextMenuCaseOption::mOnRightButtonUp() {
  // The menu closes on any release over this option; the order is posted only when the option
  // applied.
  const int32_t enabled = mIsEnabled();
  mpMenu->mClose();
  if (enabled) PostOrder(*this, CrewOrder_Case);
}

void ContextMenuZarboOption::mComputeOffset(int32_t w, int32_t h) {
  // For a 32 by 24 icon the offset is (16, -12), which mirrors the case option to the right of the
  // point.
  miOffsetX = w >> 1;
  miOffsetY = -(h >> 1);
}

int32_t ContextMenuZarboOption::mIsEnabled() {
  PolygonalObject* target = Lockable(mTarget());
  if (!target) return 0;
  const int32_t night = IsNight();
  // Unlike casing, robbing needs the target already cased for the current day or night, some
  // contents, no robbery under way and bit 2 of muLockFlags clear.
  return target->mCanBeRobbed(night) && target->PolygonalObject::mCanBeCased(night) &&
                 target->mHasContents() && CrewSelected(*mInterface()) &&
                 target->miWorkState != PolygonalWork_Robbery && CasedForTimeOfDay(*target, night) &&
                 !(target->muLockFlags & (1u << 2))
             ? 1
             : 0;
}

void ContextMenuZarboOption::mOnRightButtonUp() {
  const int32_t enabled = mIsEnabled();
  mpMenu->mClose();
  if (enabled) PostOrder(*this, CrewOrder_Zarbo);
}

void ContextMenuZarboPanelOption::mComputeOffset(int32_t w, int32_t h) {
  // Centred horizontally and one and a half heights up: for height 24, y runs from -36 to -12,
  // above the point.
  miOffsetX = -(w >> 1);
  miOffsetY = -3 * (h >> 1);
}

int32_t ContextMenuZarboPanelOption::mIsEnabled() {
  Object* target = mTarget();
  return target && target->mHasInterior() ? 1 : 0;
}

// Not applicable: nothing happens and the menu stays open.
void ContextMenuZarboPanelOption::mOnRightButtonUp() {
  if (!mIsEnabled()) return;
  Object* target = mTarget();
  mpMenu->mClose();
  mInterface()->mOpenZarboPanel(target);
}

void ContextMenuPurchaseOption::mComputeOffset(int32_t w, int32_t h) {
  // Just below the point: for height 24, y runs from 12 to 36.
  miOffsetX = -(w >> 1);
  miOffsetY = h >> 1;
}

int32_t ContextMenuPurchaseOption::mIsEnabled() {
  Object* target = mTarget();
  return target && target->mIsShop() ? 1 : 0;
}

// Posted whether or not the option applies; the player gives it to whoever
// is selected.
void ContextMenuPurchaseOption::mOnRightButtonUp() {
  mpMenu->mClose();
  PostOrder(*this, CrewOrder_Purchase);
}

void ContextMenuRecruitOption::mComputeOffset(int32_t w, int32_t h) {
  // Below the purchase icon: for height 24, y runs from 36 to 60.
  miOffsetX = -(w >> 1);
  miOffsetY = 3 * (h >> 1);
}

int32_t ContextMenuRecruitOption::mIsEnabled() {
  Object* target = mTarget();
  return target && target->mHasRecruits() ? 1 : 0;
}

void ContextMenuRecruitOption::mOnRightButtonUp() {
  mpMenu->mClose();
  PostOrder(*this, CrewOrder_Recruit);
}

void ContextMenuHealOption::mComputeOffset(int32_t w, int32_t h) {
  // Above the panel icon: for height 24, y runs from -60 to -36.
  miOffsetX = -(w >> 1);
  miOffsetY = -5 * (h >> 1);
}

int32_t ContextMenuHealOption::mIsEnabled() {
  Object* target = mTarget();
  return target && target->mIsHospital() && mInterface()->mCountSelectedHurtCrewMembers() > 0 ? 1 : 0;
}

void ContextMenuHealOption::mOnRightButtonUp() {
  mpMenu->mClose();
  PostOrder(*this, CrewOrder_Heal);
}

// ---- the menu -----------------------------------------------------------------------------

ContextMenu::ContextMenu(InGameInterface* owner)
    : InGameInterfaceElement(owner),
      moCase(owner, this),
      moZarbo(owner, this),
      moZarboPanel(owner, this),
      moPurchase(owner, this),
      moRecruit(owner, this),
      moHeal(owner, this) {}

void ContextMenu::mOpen(int32_t x, int32_t y, Object* target) {
  // Ignored while the menu is open, so a second press cannot move it or change its target until it
  // closes.
  if (mIsOpen()) return;
  mpTarget = target;
  miX = x;
  miY = y;
  miOpen = 1;
  for (ContextMenuOption* option : mOptions()) {
    option->mPlaceAt(x, y);
    option->mShow();
  }
}

void ContextMenu::mClose() {
  if (!mIsOpen()) return;
  miOpen = 0;
  for (ContextMenuOption* option : mOptions()) option->mHide();
}

int32_t ContextMenu::mReset() {
  // With mpTarget cleared, every option's mIsEnabled reports 0 until the next mOpen.
  mClose();
  mpTarget = nullptr;
  return 1;
}

}  // namespace zarbo
