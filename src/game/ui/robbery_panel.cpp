/*
 * Builds the in-game panel for a building or car being cased or robbed. It is a draggable panel
 * holding a crew bar of portraits, case, rob and leave buttons, a details area of stage buttons,
 * lock rows and key rows, and a close button. Every child keeps a pointer to the panel and
 * computes its position from its parent's in mPlace, so a parent must set its own position before
 * placing its children. Opening sets the target and, when the target is polygonal, the lockable
 * object that the details read. Ticks rebuild the portraits and details, draws queue sprites and
 * text on the interface draw list, and mForgetObject clears every pointer to a freed object.
 */
#include "game/ui/robbery_panel.h"

#include <algorithm>
#include <cstdio>

#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/object/lock_key.h"
#include "game/object/object.h"
#include "game/object/object_types.h"
#include "game/objects/crew.h"
#include "game/objects/equip_def.h"
#include "game/objects/polygonal_object.h"
#include "game/player/player.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/ui/crew_panels.h"
#include "game/ui/in_game_interface.h"
#include "zadu/font.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// The panel's starting position, applied in mActivate.
constexpr int32_t kStartX = 509;
constexpr int32_t kStartY = 74;
constexpr int32_t kFontA = 0;
constexpr int32_t kFontB = 1;
// Order type codes written into PlayerOrder::type by the portraits and the leave button.
constexpr uint8_t kOrderEnter = 21;
constexpr uint8_t kOrderLeaveContainer = 22;
constexpr uint8_t kOrderEmptyTarget = 25;
constexpr int32_t kCrewOrderEnter = 2;
// Left offsets of the five stage slots, 32 apart; mPlaceInRow clamps a slot number into this
// range.
constexpr int32_t kStageSlotX[ZarboPanel_StageSlots] = {16, 48, 80, 112, 144};
// At this stage the lock rows list carried equipment and money, the key rows stay empty, and the
// Countermeasures header is not drawn.
constexpr int32_t kLoadingStage = 4;
constexpr int32_t kBarX = 29;
constexpr int32_t kBarHeight = 12;
constexpr int32_t kLabelX = 184;
constexpr int32_t kHeaderMinWidth = 41;
// Indexed by stage and looked up by name as misc strings in ZarboPanelDetails::mDraw.
constexpr const char* kStageNames[Polygonal_Stages] = {"StageNamePersonnel", "StageNameSecurity",
                                                       "StageNameLocks", "StageNameVault", "StageNameLoading"};

// Returns 1 when the world's day phase is dark. Callers use the result as the casing mode, 0 for
// day and 1 for night.
int32_t IsNight() {
  return WorldPhaseIsDark(XWorld().miDayPhase) ? 1 : 0;
}

// Returns null for a missing interface or sprite set, or a frame number out of range. AddSprite
// then skips the draw.
XDSPSpriteFrame* PanelFrame(const InGameInterface* ui, int32_t n) {
  XDSPSpriteSet* set = ui ? ui->mapSpriteSets[InterfaceSprites_ControlPanel] : nullptr;
  return set && n >= 0 && n < set->frameCount ? &set->frames[n] : nullptr;
}

const char* MiscText(int32_t index) {
  const GlobalData* data = XGameApp().mFindGlobalData();
  return data ? data->mGetMiscText(index) : nullptr;
}

const char* MiscText(const char* name) {
  return MiscText(MiscStringIndex(name));
}

// A missing font or text counts as zero width, so the centring formulas fall back to their base
// offset.
int32_t TextWidth(XDSPFont* font, const char* text) {
  return font && text ? XDSPGetTextWidth(font, text) : 0;
}

// White text with the interface's usual second colour.
void AddText(InGameInterface* ui, const char* text, XDSPFont* font, int32_t x, int32_t y,
             int32_t r2 = 41, int32_t g2 = 49, int32_t b2 = 73) {
  // Null text is skipped, so callers can pass MiscText results straight in.
  if (!text) return;
  XInGameInterfaceDrawList().mAdd<DrawItemText>(ui->mpView, text, font, x, y, 2, 255, 255, 255, r2, g2, b2);
}

void AddSprite(InGameInterface* ui, const char* label, XDSPSpriteFrame* frame, XDSPPalette* palette, int32_t x,
               int32_t y, int32_t level = -1) {
  // A null frame is skipped, so callers can pass PanelFrame results straight in.
  if (!frame) return;
  XInGameInterfaceDrawList().mAdd<DrawItemSprite>(label, ui->mpView, frame, palette, DrawPoint{x, y}, level);
}

// Mode 0 tests the day cased flag and mode 1 the night one. Any other mode, including 2, counts as
// not cased.
int32_t CasedInMode(const PolygonalObject* target, int32_t mode) {
  if (!target) return 0;
  if (mode == 0) return (target->muLockFlags & PolygonalFlag_CasedDay) ? 1 : 0;
  if (mode == 1) return (target->muLockFlags & PolygonalFlag_CasedNight) ? 1 : 0;
  return 0;
}

// True while casing or a robbery is in progress.
int32_t IsWorking(const PolygonalObject* target) {
  return target && (target->miWorkState == PolygonalWork_Casing || target->miWorkState == PolygonalWork_Robbery);
}

}  // namespace

// Maps a type and subtype to the misc text index of the panel title. For example, building subtype
// 3 gives 59, building subtypes 46–51 all give 65, and car subtype 10 gives 346. Subtype 0 gives
// 0, and anything else gives -1.
int32_t ZarboPanelTitleEntry(int32_t type, int32_t subtype) {
  if (type == ObjectTypeBuilding) {
    if (subtype == 0) return 0;
    if (subtype >= 1 && subtype <= 45) return 56 + subtype;
    if (subtype >= 46 && subtype <= 51) return 65;
    return -1;
  }
  if (type == ObjectTypeCar) {
    if (subtype == 0) return 0;
    if (subtype >= 1 && subtype <= 63) return 336 + subtype;
    return -1;
  }
  return -1;
}

// ---- rows and buttons -------------------------------------------------------------

ZarboPanelDetailsRow::ZarboPanelDetailsRow(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner,
                                           int32_t x, int32_t y)
    : InGameInterfaceLCDElementBase(ui), mpPanel(panel), mpParent(owner), miRelX(x), miRelY(y) {}

// Rows start blank and hidden; they appear only through mShowAll or mPlaceInRow.
int32_t ZarboPanelDetailsRow::mActivate() {
  mSetFrame(ZarboPanel_BlankFrame);
  mHide();
  return 1;
}

// The absolute position is the parent's position plus the relative offset, so this is only right
// after the parent has been placed.
void ZarboPanelDetailsRow::mPlace() {
  miX = mpParent->miX + miRelX;
  miY = mpParent->miY + miRelY;
  miHitX = miX;
  miHitY = miY;
}

// The hit box follows the frame; a missing frame gives a 0 × 0 box that cannot be clicked.
void ZarboPanelDetailsRow::mSetFrame(int32_t n) {
  miFrame = n;
  mpFrame = ControlPanelElementFrame(mInterface(), n);
  mpHitSprite = mpFrame;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
}

// Null whenever the panel's target is not polygonal, and every row treats that as an empty row.
PolygonalObject* ZarboPanelDetailsRow::mTarget() const {
  return mpPanel->mpLockable;
}

// A portrait of someone inside issues a leave-container order for that person. A portrait of
// someone outside issues an enter order, but only when the target is a building. No order is sent
// when mNewOrder returns null.
void ZarboPanelCrewPortrait::mOnLeftDoubleClick() {
  if (!mpPerson) return;
  Object* target = mpPanel->mpTarget;
  if (miInside) {
    PlayerOrder* order = XPlayer().mNewOrder();
    if (!order) return;
    order->type = kOrderLeaveContainer;
    order->object = mpPerson;
    return;
  }
  if (!target || target->type != ObjectTypeBuilding) return;
  PlayerOrder* order = XPlayer().mNewOrder();
  if (!order) return;
  order->type = kOrderEnter;
  order->targetType = static_cast<uint8_t>(target->type);
  order->targetIndex = static_cast<uint16_t>(target->poolIndex);
  order->code = kCrewOrderEnter;
  order->clickFlag = 1;
  order->crewMember = mpPerson;
}

// All six portraits start at (0, 39) relative to the panel; mTick sets their x offsets.
ZarboPanelCrewBar::ZarboPanelCrewBar(InGameInterface* ui, ZarboPanel* panel)
    : InGameInterfaceLCDElementBase(ui),
      mpPanel(panel),
      maoPortraits{{{ui, panel, panel, 0, 39},
                    {ui, panel, panel, 0, 39},
                    {ui, panel, panel, 0, 39},
                    {ui, panel, panel, 0, 39},
                    {ui, panel, panel, 0, 39},
                    {ui, panel, panel, 0, 39}}} {}

int32_t ZarboPanelCrewBar::mActivate() {
  mHide();
  return 1;
}

void ZarboPanelCrewBar::mPlace() {
  miX = mpPanel->miX;
  miY = mpPanel->miY;
  for (ZarboPanelCrewPortrait& portrait : maoPortraits) portrait.mPlace();
}

// Clears every portrait, then fills crew inside from the left and crew outside from the right. For
// example, two inside get x 13 and 49, and one outside takes the last portrait at x 175. Portraits
// left without a person are hidden.
int32_t ZarboPanelCrewBar::mTick() {
  for (ZarboPanelCrewPortrait& portrait : maoPortraits) {
    portrait.mpPerson = nullptr;
    portrait.miInside = 0;
    portrait.miOutside = 0;
  }
  InGameInterface* ui = mInterface();
  Crew* inside[ControlPanel_CrewPanels + 1] = {};
  Crew* outside[ControlPanel_CrewPanels + 1] = {};
  // The inside count is taken first and capped at the portrait count. Outside crew then get only
  // the remaining portraits, so the two groups never share one.
  const int32_t in = std::min(ui->mGetCrewMembersInside(mpPanel->mpTarget, inside), ZarboPanel_Portraits);
  const int32_t out =
      std::min(ui->mGetCrewMembersOutside(mpPanel->mpTarget, outside), ZarboPanel_Portraits - in);
  for (int32_t n = 0; n < in; ++n) {
    ZarboPanelCrewPortrait& portrait = maoPortraits[static_cast<std::size_t>(n)];
    portrait.mpPerson = inside[n];
    portrait.miInside = n + 1;
    portrait.miRelX = (n + 1) * 36 - 23;
  }
  for (int32_t n = 0; n < out; ++n) {
    ZarboPanelCrewPortrait& portrait = maoPortraits[static_cast<std::size_t>(ZarboPanel_Portraits - 1 - n)];
    portrait.mpPerson = outside[n];
    portrait.miOutside = n + 1;
    portrait.miRelX = 211 - (n + 1) * 36;
  }
  for (ZarboPanelCrewPortrait& portrait : maoPortraits) {
    if (!portrait.mpPerson) {
      portrait.mHide();
      continue;
    }
    // The hit sprite follows the portrait frame, so each portrait's clickable area matches its
    // picture.
    portrait.mpFrame = CrewMemberPortraitFrame(portrait.mpPerson);
    portrait.mpHitSprite = portrait.mpFrame;
    portrait.mPlace();
    portrait.mShow();
  }
  return 0;
}

ZarboPanelButton::ZarboPanelButton(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner, int32_t x,
                                   int32_t y, int32_t frame)
    : ZarboPanelDetailsRow(ui, panel, owner, x, y), miButtonFrame(frame) {}

// The base call blanks and hides the button; the button's own frame is set afterwards, but the
// button stays hidden.
int32_t ZarboPanelButton::mActivate() {
  ZarboPanelDetailsRow::mActivate();
  mSetFrame(miButtonFrame);
  return 1;
}

// Disabled buttons ignore clicks silently.
void ZarboPanelButton::mOnLeftClick() {
  if (mIsEnabled()) mAct();
}

// Enabled only when the target can be cased in the current day or night, is not already cased for
// it, is not being cased, and at least one crew member is selected.
int32_t ZarboPanelCaseButton::mIsEnabled() {
  PolygonalObject* target = mTarget();
  if (!target) return 0;
  const int32_t night = IsNight();
  return target->mCanBeCased(night) && !mpPanel->mIsCasedNow() && target->miWorkState != PolygonalWork_Casing &&
         mInterface()->mCountSelectedCrewMembers() > 0;
}

void ZarboPanelCaseButton::mAct() {
  mInterface()->mOrderCase(mpPanel->mpTarget);
}

// Enabled only when the target can be robbed now, is not being robbed, is already cased for the
// current day or night, and crew are selected. Because the cased-now test is opposite to the case
// button's, the two buttons are never both enabled.
int32_t ZarboPanelZarboButton::mIsEnabled() {
  PolygonalObject* target = mTarget();
  if (!target) return 0;
  const int32_t night = IsNight();
  return target->mCanBeRobbed(night) && target->miWorkState != PolygonalWork_Robbery && mpPanel->mIsCasedNow() &&
         mInterface()->mCountSelectedCrewMembers() > 0;
}

void ZarboPanelZarboButton::mAct() {
  mInterface()->mOrderZarbo(mpPanel->mpTarget);
}

int32_t ZarboPanelLeaveButton::mIsEnabled() {
  if (!mTarget()) return 0;
  // Passes a null list, asking only for the count of crew inside the target.
  return mInterface()->mGetCrewMembersInside(mpPanel->mpTarget, nullptr) > 0 ? 1 : 0;
}

// The player empties the target of crew when it reads the order.
void ZarboPanelLeaveButton::mAct() {
  PlayerOrder* order = XPlayer().mNewOrder();
  if (!order) return;
  order->type = kOrderEmptyTarget;
  order->object = mpPanel->mpTarget;
}

// The offsets are relative to the panel: leave at 16, case at 144, rob at 176, all at y 105.
ZarboPanelButtonGroup::ZarboPanelButtonGroup(InGameInterface* ui, ZarboPanel* panel)
    : InGameInterfaceLCDElementBase(ui),
      mpPanel(panel),
      moCase(ui, panel, this, 144, 105, ZarboPanelElement_Case),
      moZarbo(ui, panel, this, 176, 105, ZarboPanelElement_Zarbo),
      moLeave(ui, panel, this, 16, 105, ZarboPanelElement_Leave) {}

// The group copies the panel's position before placing its buttons, because the buttons are placed
// relative to the group.
void ZarboPanelButtonGroup::mPlace() {
  miX = mpPanel->miX;
  miY = mpPanel->miY;
  moCase.mPlace();
  moZarbo.mPlace();
  moLeave.mPlace();
}

// The group and its three buttons are shown or hidden together; whether each button is enabled is
// decided separately.
void ZarboPanelButtonGroup::mShowAll(int32_t on) {
  for (InterfaceElement* e : {static_cast<InterfaceElement*>(this), static_cast<InterfaceElement*>(&moCase),
                              static_cast<InterfaceElement*>(&moZarbo), static_cast<InterfaceElement*>(&moLeave)})
    on ? e->mShow() : e->mHide();
}

// ---- lock mode and stages ---------------------------------------------------------

int32_t ZarboPanelLockModeButton::mIsEnabled() {
  // The lock mode cannot change while casing or a robbery is under way.
  return mTarget() && !IsWorking(mTarget()) ? 1 : 0;
}

void ZarboPanelLockModeButton::mOnLeftClick() {
  PolygonalObject* target = mTarget();
  if (!target || !mIsEnabled()) return;
  // Flips between modes 0 and 1; any other mode becomes 1. The frame is updated at once rather
  // than waiting for the next tick.
  target->mSetLockMode(target->mGetLockMode() == 0 ? 1 : 0);
  mUpdate();
}

void ZarboPanelLockModeButton::mUpdate() {
  const PolygonalObject* target = mTarget();
  // Any non-zero mode shows the night frame.
  mSetFrame(target && target->mGetLockMode() != 0 ? ZarboPanelElement_NightMode : ZarboPanelElement_DayMode);
}

ZarboPanelStageButton::ZarboPanelStageButton(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner,
                                             int32_t stage)
    : ZarboPanelDetailsRow(ui, panel, owner, kStageSlotX[0], 181), miStage(stage) {}

// The slot is clamped to 0–4. The button shows its stage frame only when the target has locks in
// that stage and that meter segment is lit; otherwise it is blanked and hidden.
void ZarboPanelStageButton::mPlaceInRow(int32_t slot, int32_t hasLocks) {
  miRelX = kStageSlotX[std::clamp(slot, 0, ZarboPanel_StageSlots - 1)];
  miHasLocks = 0;
  PolygonalObject* target = mTarget();
  if (target && hasLocks && target->mIsMeterSegmentLit(miStage)) {
    mSetFrame(ZarboPanelElement_FirstStage + miStage);
    miHasLocks = 1;
  } else {
    mSetFrame(ZarboPanel_BlankFrame);
  }
  mPlace();
  miFrame != ZarboPanel_BlankFrame ? mShow() : mHide();
}

int32_t ZarboPanelStageButton::mIsEnabled() {
  const PolygonalObject* target = mTarget();
  // Returns 0 only for a button marked as having locks whose stage no longer reports any; blank
  // buttons report enabled.
  return miHasLocks && !(target && target->mHasLocksInStage(miStage)) ? 0 : 1;
}

int32_t ZarboPanelStageButton::mIsSelected() {
  const PolygonalObject* target = mTarget();
  return target && target->mGetStage() == miStage ? 1 : 0;
}

void ZarboPanelStageButton::mOnLeftClick() {
  PolygonalObject* target = mTarget();
  // Selects the stage only if it has locks, without checking mIsEnabled.
  if (target && target->mHasLocksInStage(miStage)) target->mSetStage(miStage);
}

// ---- lock rows --------------------------------------------------------------------

ZarboPanelLockRow::ZarboPanelLockRow(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner, int32_t row)
    : ZarboPanelDetailsRow(ui, panel, owner, 16 + 32 * row, 233), miRow(row) {}

// Resets the row, then picks its content. At the loading stage the row shows carried equipment, or
// money on one row, but only when the target is cased in the current lock mode. At other stages it
// shows the listed lock for this row.
void ZarboPanelLockRow::mUpdate() {
  mpLock = nullptr;
  mpItem = nullptr;
  miMoney = 0;
  miProgress = 0;
  int32_t frame = ZarboPanel_BlankFrame;
  PolygonalObject* target = mTarget();
  ZarboPanelDetails& details = mpPanel->moDetails;
  if (!target) {
    mSetFrame(frame);
    return;
  }
  const int32_t mode = target->mGetLockMode();
  if (target->mGetStage() == kLoadingStage) {
    if (CasedInMode(target, mode)) {
      Object* item = target->mGetCarriedEquipment(miRow);
      const EquipDef* def = item ? GetEquipDef(item->subtype) : nullptr;
      if (def) {
        mpItem = item;
        frame = def->mGetInGameIcon();
      } else if (!details.miMoneyShown) {
        details.miMoneyShown = 1;
        if (target->money != 0) {
          frame = ZarboPanelElement_Money;
          miMoney = 1;
        }
      }
    }
    mSetFrame(frame);
    return;
  }
  mpLock = target->mGetListedLock(miRow);
  if (!mpLock) {
    mSetFrame(frame);
    return;
  }
  // Counted so row 0 can show "No Data Available" when no lock is listed; ZarboPanelDetails::mTick
  // resets this before the rows update.
  ++details.miListedLocks;
  const bool cased = (mpLock->state & LockState_BeingCased) != 0;
  if (mpLock->mIsDefeated(mode)) {
    frame = ZarboPanel_BlankFrame;
  } else if (mpLock->mIsRevealed(mode)) {
    // In mode 2 a lock counts as solved when it is solved in either day or night mode.
    const bool solved = mode == 2 ? (mpLock->mIsSolved(0) || mpLock->mIsSolved(1)) : mpLock->mIsSolved(mode);
    frame = solved ? mpLock->mGetFeatureIcon() : ZarboPanelElement_Unknown;
  } else if (cased) {
    frame = (mpLock->state & LockState_Beatable) ? mpLock->mGetFeatureIcon() : ZarboPanelElement_Unknown;
  }
  // Progress is kept only while the lock is being cased; mGetTranslucency reads it.
  if (cased) miProgress = target->mGetLockProgressPercent(mpLock);
  mSetFrame(frame);
}

// Empty rows, and defeated or unrevealed locks not being cased, give 0. Items, money and revealed
// locks not being worked give -1. Casing is checked first: 50% progress gives 16, 0% is raised to
// 1, and 100% is capped at 31.
int32_t ZarboPanelLockRow::mGetTranslucency() {
  if (!mpLock) return mpItem || miMoney ? -1 : 0;
  const PolygonalObject* target = mTarget();
  const int32_t mode = target ? target->mGetLockMode() : 0;
  if (mpLock->state & LockState_BeingCased) return std::clamp(miProgress * 32 / 100, 1, 31);
  if (mpLock->mIsDefeated(mode) || !mpLock->mIsRevealed(mode)) return 0;
  if (mpLock->state & LockState_BeingRobbed) {
    // A lock with no work time left to it counts as done; a counter past its
    // time is done too, and a fresh one still shows faintly.
    int32_t p = 100;
    // For example, progress 30 of workTime 60 gives p 50 and level 16; 25% done gives 24. The
    // level falls as the robbery proceeds.
    if (mpLock->workTime > 0) p = std::clamp(mpLock->progress * 100 / mpLock->workTime, 0, 100);
    return std::clamp((100 - p) * 32 / 100, 0, 31);
  }
  return -1;
}

int32_t ZarboPanelLockRow::mWantsHighlight() {
  const PolygonalObject* target = mTarget();
  return mpLock && target && mpLock->mIsRevealed(target->mGetLockMode()) ? 1 : 0;
}

int32_t ZarboPanelLockRow::mIsSelected() {
  const PolygonalObject* target = mTarget();
  return mpLock && target && target->mGetSelectedLock() == mpLock ? 1 : 0;
}

void ZarboPanelLockRow::mOnLeftClick() {
  PolygonalObject* target = mTarget();
  if (target && mpLock) target->mSelectLock(mpLock);
}

// Draws only rows with content. Row 0 also centres "No Data Available" in a 190-pixel width when
// the last tick listed no lock and the row holds no item or money.
void ZarboPanelLockRow::mDraw() {
  InGameInterface* ui = mInterface();
  if (mpLock || mpItem || miMoney)
    AddSprite(ui, "Zarbo Panel Details Lock", mpFrame, mGetStatePalette(), miX, miY, mGetTranslucency());
  if (mpPanel->moDetails.miListedLocks == 0 && miRow == 0 && !mpItem && !miMoney) {
    const char* text = MiscText("No Data Available");
    XDSPFont* font = ui->mapFonts[kFontA];
    AddText(ui, text, font, miX + (190 - TextWidth(font, text)) / 2, miY + 6);
  }
}

// ---- key rows ---------------------------------------------------------------------

ZarboPanelKeyRow::ZarboPanelKeyRow(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner, int32_t row)
    : ZarboPanelDetailsRow(ui, panel, owner, 16 + 32 * row, 285), miRow(row) {}

// Key rows stay empty at the loading stage. miCarried records whether the player's crew has the
// equipment for this key.
void ZarboPanelKeyRow::mUpdate() {
  mpKey = nullptr;
  miCarried = 0;
  int32_t frame = ZarboPanel_BlankFrame;
  PolygonalObject* target = mTarget();
  if (target && target->mGetStage() != kLoadingStage) {
    mpKey = target->mGetSelectedKey(miRow);
    if (mpKey) {
      frame = mpKey->mGetItemIcon();
      miCarried = XPlayer().mCrewHasEquipmentFor(mpKey);
    }
  }
  mSetFrame(frame);
}

// Key rows always use the unselected palette; selection is reported only through mIsSelected.
XDSPPalette* ZarboPanelKeyRow::mGetStatePalette() {
  return mInterface()->mapPalettes[InterfacePalette_Unselected];
}

int32_t ZarboPanelKeyRow::mIsSelected() {
  const PolygonalObject* target = mTarget();
  return mpKey && target && target->mpoSelectedKey == mpKey ? 1 : 0;
}

void ZarboPanelKeyRow::mOnLeftClick() {
  PolygonalObject* target = mTarget();
  // Selecting a key writes the target's selected key pointer directly.
  if (target && mpKey) target->mpoSelectedKey = mpKey;
}

void ZarboPanelKeyRow::mDraw() {
  if (!mpKey) return;
  InGameInterface* ui = mInterface();
  AddSprite(ui, "Zarbo Panel  Details Key", mpFrame, mGetStatePalette(), miX, miY);
  // The carried marker is drawn 2 pixels left of the key icon and 21 pixels below it.
  if (miCarried)
    AddSprite(ui, "Zarbo Panel  Details Key", ControlPanelElementFrame(ui, ZarboPanelElement_Carried),
              mGetStatePalette(), miX - 2, miY + 21);
}

// ---- the details ------------------------------------------------------------------

ZarboPanelDetails::ZarboPanelDetails(InGameInterface* ui, ZarboPanel* panel)
    : InGameInterfaceLCDElementBase(ui),
      mpPanel(panel),
      moLockMode(ui, panel, this, 176, 181),
      maoStages{{{ui, panel, this, 0}, {ui, panel, this, 1}, {ui, panel, this, 2}, {ui, panel, this, 3},
                 {ui, panel, this, 4}}},
      maoLocks{{{ui, panel, this, 0},
                {ui, panel, this, 1},
                {ui, panel, this, 2},
                {ui, panel, this, 3},
                {ui, panel, this, 4},
                {ui, panel, this, 5}}},
      maoKeys{{{ui, panel, this, 0},
               {ui, panel, this, 1},
               {ui, panel, this, 2},
               {ui, panel, this, 3},
               {ui, panel, this, 4},
               {ui, panel, this, 5}}} {}

int32_t ZarboPanelDetails::mActivate() {
  mHide();
  return 1;
}

// The details copy the panel's position first, because the lock mode button, stages and rows are
// placed relative to the details.
void ZarboPanelDetails::mPlace() {
  miX = mpPanel->miX;
  miY = mpPanel->miY;
  moLockMode.mPlace();
  for (ZarboPanelStageButton& b : maoStages) b.mPlace();
  for (ZarboPanelLockRow& r : maoLocks) r.mPlace();
  for (ZarboPanelKeyRow& r : maoKeys) r.mPlace();
}

// Shows or hides everything together; mPlaceInRow later hides blank stage buttons again.
void ZarboPanelDetails::mShowAll(int32_t on) {
  auto set = [on](InterfaceElement& e) { on ? e.mShow() : e.mHide(); };
  set(*this);
  set(moLockMode);
  for (ZarboPanelStageButton& b : maoStages) set(b);
  for (ZarboPanelLockRow& r : maoLocks) set(r);
  for (ZarboPanelKeyRow& r : maoKeys) set(r);
}

// Stages with locks are packed into slots from the left in stage order, and the others from the
// right. For example, with locks only in stages 1 and 3, stages 0 to 4 get slots 4, 0, 3, 1, 2.
int32_t ZarboPanelDetails::mTick() {
  PolygonalObject* target = mpPanel->mpLockable;
  moLockMode.mUpdate();
  int32_t left = 0, right = ZarboPanel_StageSlots - 1;
  for (ZarboPanelStageButton& button : maoStages) {
    const int32_t hasLocks = target && target->mHasLocksInStage(button.miStage) ? 1 : 0;
    button.mPlaceInRow(hasLocks ? left++ : right--, hasLocks);
  }
  // Reset before the rows update, because lock rows increment the listed-lock count and claim the
  // money flag as they go.
  miListedLocks = 0;
  miMoneyShown = 0;
  for (ZarboPanelLockRow& row : maoLocks) row.mUpdate();
  for (ZarboPanelKeyRow& row : maoKeys) row.mUpdate();
  return 0;
}

// When the text is wider than 41 pixels, the header background is extended with filler pieces from
// x + 70, then an end piece. For example, width 100 with 20-pixel fillers gives two fillers at 70
// and 90 and the end at 110. A zero filler width skips the extension, which also avoids dividing
// by zero.
void ZarboPanelDetails::mDrawHeader(const char* text, int32_t fillerY, int32_t textY) {
  InGameInterface* ui = mInterface();
  XDSPFont* font = ui->mapFonts[kFontB];
  const int32_t width = TextWidth(font, text);
  if (width > kHeaderMinWidth) {
    XDSPSpriteFrame* filler = PanelFrame(ui, ZarboPanelFrame_Filler);
    const int32_t w = filler ? filler->width : 0;
    if (w > 0) {
      int32_t x = miX + 70;
      for (int32_t n = (width - kHeaderMinWidth) / w; n > 0; --n, x += w)
        AddSprite(ui, "Locks filler", filler, nullptr, x, miY + fillerY);
      AddSprite(ui, "Locks filler", PanelFrame(ui, ZarboPanelFrame_FillerEnd), nullptr, x, miY + fillerY);
    }
  }
  AddText(ui, text, font, miX + 30, miY + textY);
}

void ZarboPanelDetails::mDrawBar(int32_t y, int32_t percent, int32_t r, int32_t g, int32_t b) {
  // The width is proportional to percent; 0 or a negative percent draws nothing.
  const int32_t width = percent * ZarboPanel_BarWidth / 100;
  if (width <= 0) return;
  XInGameInterfaceDrawList().mAdd<DrawItemRect>(mInterface()->mpView, miX + kBarX, miY + y, width, kBarHeight, r,
                                                g, b);
}

void ZarboPanelDetails::mDrawCentred(const char* text, int32_t y) {
  InGameInterface* ui = mInterface();
  XDSPFont* font = ui->mapFonts[kFontB];
  // Centres the text across the bar area, starting at kBarX.
  AddText(ui, text, font, miX + kBarX + (ZarboPanel_BarWidth - TextWidth(font, text)) / 2, miY + y);
}

// The stage header falls back to a single space when there is no target, the stage is out of
// range, or the string is missing.
void ZarboPanelDetails::mDraw() {
  PolygonalObject* target = mpPanel->mpLockable;
  InGameInterface* ui = mInterface();
  const int32_t stage = target ? target->mGetStage() : 0;
  const char* name = " ";
  if (target && stage >= 0 && stage < Polygonal_Stages) {
    const char* text = MiscText(kStageNames[stage]);
    if (text) name = text;
  }
  mDrawHeader(name, 211, 212);
  if (stage != kLoadingStage) {
    const char* text = MiscText("Countermeasures");
    if (text) mDrawHeader(text, 263, 264);
  }
  if (!target) return;
  // After casing has finished, or during a robbery, the alarm and rob bars are drawn. While casing
  // is under way, the casing and suspicion bars are drawn instead.
  if (target->miCasingFinished || target->miWorkState == PolygonalWork_Robbery) {
    // Mode 2 during a robbery, otherwise 1; lock times are recomputed for that mode before the
    // bars read them.
    const int32_t mode = target->miWorkState == PolygonalWork_Robbery ? 2 : 1;
    target->mComputeLockTimes(mode);
    // In casing mode with no crew selected, "Select Crew" replaces both bars.
    if (mode == 1 && ui->mCountSelectedCrewMembers() == 0) {
      const char* text = MiscText("Select Crew");
      mDrawCentred(text, 136);
      mDrawCentred(text, 158);
    } else {
      mDrawBar(138, target->mGetAlarmPercent(), 255, 50, 50);
      const int32_t lockMode = target->mGetLockMode();
      // The rob bar appears only in lock mode 2 or when the target is cased in its lock mode.
      if (lockMode == 2 || CasedInMode(target, lockMode))
        mDrawBar(160, target->mGetZarboPercent(), 50, 255, 50);
      else
        mDrawCentred(MiscText("No Data Available"), 158);
    }
    AddSprite(ui, "Zarbo Panel - Alarm", PanelFrame(ui, ZarboPanelFrame_AlarmLabel), nullptr, miX + kLabelX,
              miY + 135);
    AddSprite(ui, "Zarbo Panel - Zarbo", PanelFrame(ui, ZarboPanelFrame_ZarboLabel), nullptr, miX + kLabelX,
              miY + 157);
  } else if (target->miWorkState == PolygonalWork_Casing) {
    mDrawBar(138, target->mGetCasingPercent(), 50, 50, 255);
    mDrawBar(160, target->mGetSuspicionPercent(), 255, 255, 50);
    AddSprite(ui, "Zarbo Panel - Case", PanelFrame(ui, ZarboPanelFrame_CaseLabel), nullptr, miX + kLabelX,
              miY + 135);
    AddSprite(ui, "Zarbo Panel - Suspicion", PanelFrame(ui, ZarboPanelFrame_SuspicionLabel), nullptr,
              miX + kLabelX, miY + 157);
  }
}

// ---- the close button -------------------------------------------------------------

ZarboPanelCloseButton::ZarboPanelCloseButton(InGameInterface* ui, ZarboPanel* panel)
    : InGameInterfaceElement(ui), mpPanel(panel) {}

// Sits 193 pixels right of the panel's left edge. The hit box has the close frame's size even
// though the frame is drawn only while hovered.
void ZarboPanelCloseButton::mPlace() {
  miX = mpPanel->miX + 193;
  miY = mpPanel->miY;
  const XDSPSpriteFrame* frame = PanelFrame(mInterface(), ZarboPanelFrame_Close);
  miHitX = miX;
  miHitY = miY;
  miHitWidth = frame ? frame->width : 0;
  miHitHeight = frame ? frame->height : 0;
}

void ZarboPanelCloseButton::mDraw() {
  if (miHovered)
    AddSprite(mInterface(), "Zarbo Panel Manager State", PanelFrame(mInterface(), ZarboPanelFrame_Close), nullptr,
              miX, miY);
}

void ZarboPanelCloseButton::mOnLeftClick() {
  mInterface()->mCloseZarboPanel();
}

// ---- the panel --------------------------------------------------------------------

ZarboPanel::ZarboPanel(InGameInterface* ui)
    : InGameInterfaceLCDElementBase(ui), moCrewBar(ui, this), moButtons(ui, this), moDetails(ui, this),
      moClose(ui, this) {}

// Starts hidden at the starting position, with all state bits cleared, so it is neither open nor
// being dragged.
int32_t ZarboPanel::mActivate() {
  mpFrame = PanelFrame(mInterface(), ZarboPanelFrame_Full);
  mpHitSprite = mpFrame;
  mMoveTo(kStartX, kStartY);
  mHide();
  moClose.mHide();
  muState = 0;
  return 1;
}

int32_t ZarboPanel::mReset() {
  mClose();
  return 1;
}

int32_t ZarboPanel::mIsCasedNow() const {
  // Uses the current day or night. mIsCasedInMode below uses the target's selected lock mode
  // instead.
  return CasedInMode(mpLockable, IsNight());
}

int32_t ZarboPanel::mIsCasedInMode() const {
  return mpLockable ? CasedInMode(mpLockable, mpLockable->mGetLockMode()) : 0;
}

// The full background appears once the target is being worked, has locks done in mode 2, or is
// cased by day or night; otherwise the small one.
int32_t ZarboPanel::mGetBackgroundFrame() const {
  const PolygonalObject* t = mpLockable;
  if (t && (IsWorking(t) || t->mCountDoneLocks(2) > 0 || CasedInMode(t, 0) ||
            CasedInMode(t, 1)))
    return ZarboPanelFrame_Full;
  return ZarboPanelFrame_Small;
}

// Ignores null. The previous target's sound is stopped before switching, and a car gets a
// different flat sound from other targets. mpLockable is null for targets that are not polygonal.
void ZarboPanel::mOpen(Object* target) {
  if (!target) return;
  if (mpTarget) mpTarget->mStopSound();
  mpTarget = target;
  target->mPlayFlatSound(target->type == ObjectTypeCar ? 2 : 1);
  mpLockable = target->mIsPolygonal() ? static_cast<PolygonalObject*>(target) : nullptr;
  mShowParts();
}

// mMoveTo re-places all children at the current position. The details are shown only when the
// target is being worked or has locks done in mode 2.
void ZarboPanel::mShowParts() {
  mMoveTo(miX, miY);
  mShow();
  moCrewBar.mShow();
  for (ZarboPanelCrewPortrait& portrait : moCrewBar.maoPortraits) portrait.mShow();
  moButtons.mShowAll(1);
  const PolygonalObject* t = mpLockable;
  moDetails.mShowAll(t && (IsWorking(t) || t->mCountDoneLocks(2) > 0) ? 1 : 0);
  moClose.mShow();
  muState |= ZarboPanel_Open;
}

void ZarboPanel::mClose() {
  // Only cars and buildings have their sound stopped. mpTarget stays set after closing.
  if (mpTarget && (mpTarget->type == ObjectTypeCar || mpTarget->type == ObjectTypeBuilding)) mpTarget->mStopSound();
  mHide();
  moCrewBar.mHide();
  for (ZarboPanelCrewPortrait& portrait : moCrewBar.maoPortraits) portrait.mHide();
  moButtons.mShowAll(0);
  moDetails.mShowAll(0);
  moClose.mHide();
  muState &= ~ZarboPanel_Open;
}

void ZarboPanel::mForgetObject(Object* freed) {
  // If the target or the lockable was freed, the panel closes and drops both pointers. Item and
  // portrait pointers are cleared whatever the target is.
  if (mpTarget == freed || static_cast<Object*>(mpLockable) == freed) {
    if (mIsOpen()) mClose();
    mpTarget = nullptr;
    mpLockable = nullptr;
  }
  for (ZarboPanelLockRow& row : moDetails.maoLocks)
    if (row.mpItem == freed) row.mpItem = nullptr;
  for (ZarboPanelCrewPortrait& portrait : moCrewBar.maoPortraits)
    if (static_cast<Object*>(portrait.mpPerson) == freed) portrait.mpPerson = nullptr;
}

// Children are placed after the panel's own position is set. The hit box keeps a fixed size
// whichever background frame is drawn.
void ZarboPanel::mMoveTo(int32_t x, int32_t y) {
  miX = x;
  miY = y;
  moCrewBar.mPlace();
  moButtons.mPlace();
  moDetails.mPlace();
  moClose.mPlace();
  miHitX = x;
  miHitY = y;
  miHitWidth = ZarboPanel_Width;
  miHitHeight = ZarboPanel_Height;
}

int32_t ZarboPanel::mTick() {
  // Moves only while dragging. The panel follows the mouse minus the grab offset, clamped so its
  // frame stays inside the view. For example, with an 800-wide view and a 220-wide frame, maxX is
  // 580, so mouse 700 with grab 10 gives 690, clamped to 580.
  if (!(muState & ZarboPanel_Dragging)) return 0;
  const InGameInterface* ui = mInterface();
  const XDSPSpriteFrame* frame = PanelFrame(ui, mIsCasedNow() ? ZarboPanelFrame_Full : ZarboPanelFrame_Small);
  const int32_t viewWidth = ui->mpView ? ui->mpView->width : 0;
  const int32_t viewHeight = ui->mpView ? ui->mpView->height : 0;
  const int32_t maxX = std::max(0, viewWidth - (frame ? frame->width : 0));
  const int32_t maxY = std::max(0, viewHeight - (frame ? frame->height : 0));
  const InterfaceMouseState& mouse = mpOwner->moMouse;
  mMoveTo(std::clamp(mouse.miMouseX - miGrabX, 0, maxX), std::clamp(mouse.miMouseY - miGrabY, 0, maxY));
  return 0;
}

void ZarboPanel::mOnLeftButtonDown() {
  // The grab offset keeps the point under the cursor fixed while dragging. The mouse is captured
  // only if no other element holds it.
  InterfaceMouseState& mouse = mpOwner->moMouse;
  miGrabX = mouse.miMouseX - miX;
  miGrabY = mouse.miMouseY - miY;
  if (!mouse.mpCaptured) mouse.mpCaptured = this;
  muState |= ZarboPanel_Dragging;
}

void ZarboPanel::mOnLeftButtonUp() {
  InterfaceMouseState& mouse = mpOwner->moMouse;
  // Releases the capture only when this panel holds it, so another element's capture is not
  // cleared.
  if (mouse.mpCaptured == this) mouse.mpCaptured = nullptr;
  muState &= ~ZarboPanel_Dragging;
}

void ZarboPanel::mDraw() {
  InGameInterface* ui = mInterface();
  // The background frame and hit sprite are chosen on every draw, since the target's state can
  // change between draws.
  mpFrame = PanelFrame(ui, mGetBackgroundFrame());
  mpHitSprite = mpFrame;
  AddSprite(ui, "Zarbo Panel", mpFrame, nullptr, miX, miY);
  if (mpTarget) {
    const char* name = MiscText(ZarboPanelTitleEntry(mpTarget->type, mpTarget->subtype));
    if (name) {
      char title[DrawItemText_MaxLength + 1];
      // snprintf truncates a long name to fit the buffer, and the extra character is appended
      // after the name.
      std::snprintf(title, sizeof title, "%s%c", name, static_cast<char>(0xA3));
      AddText(ui, title, ui->mapFonts[kFontB], miX + 27, miY + 8);
    }
  }
  AddText(ui, MiscText("Inside"), ui->mapFonts[kFontA], miX + 14, miY + 25);
  const char* outside = MiscText("Outside");
  XDSPFont* font = ui->mapFonts[kFontA];
  // "Outside" is right-aligned to end at x + 204 and uses its own second colour.
  AddText(ui, outside, font, miX + 204 - TextWidth(font, outside), miY + 25, 48, 150, 216);
}

}  // namespace zarbo
