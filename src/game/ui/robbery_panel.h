// The robbery panel: the draggable window about one lockable target (a
// building or a car) while the crew cases it and breaks into it. It shows the
// target's name, the crew inside and outside it, the case, Zarbo and leave
// buttons, two progress bars (casing and suspicion while casing; alarm and
// robbery otherwise), the robbery stages as a row of buttons, the lock mode,
// the listed locks of the current stage with their keys, and in the loading
// stage the target's contents. It changes the target only through the lock
// mode, the stage, the selected lock and key, and the orders it posts.
//
// Every part is an element of the interface's list, built right after the
// panel in this order: the crew bar and its six portraits, the button group
// and its three buttons, the details (lock-mode button, five stage buttons,
// six lock rows, six key rows) and the close button.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/in_game_interface_element.h"

namespace zarbo {

class Crew;
class Object;
class PolygonalObject;
class ZarboPanel;
struct Key;
struct Lock;

constexpr int32_t ZarboPanel_Width = 219;
constexpr int32_t ZarboPanel_Height = 315;
constexpr int32_t ZarboPanel_Portraits = 6;
constexpr int32_t ZarboPanel_Rows = 6;
constexpr int32_t ZarboPanel_StageSlots = 5;
constexpr int32_t ZarboPanel_BarWidth = 138;
constexpr int32_t ZarboPanel_BlankFrame = 70;  // Elements frame that draws nothing

// Control Panel frames of the panel.
enum ZarboPanelFrame : int32_t {
  ZarboPanelFrame_Small = 0,
  ZarboPanelFrame_Full = 1,
  ZarboPanelFrame_ZarboLabel = 8,
  ZarboPanelFrame_SuspicionLabel = 9,
  ZarboPanelFrame_AlarmLabel = 10,
  ZarboPanelFrame_CaseLabel = 11,
  ZarboPanelFrame_Close = 12,
  ZarboPanelFrame_Filler = 15,
  ZarboPanelFrame_FillerEnd = 16,
};

// Elements frames of the panel.
enum ZarboPanelElementFrame : int32_t {
  ZarboPanelElement_Carried = 2,
  ZarboPanelElement_FirstStage = 65,
  ZarboPanelElement_Case = 74,
  ZarboPanelElement_Zarbo = 75,
  ZarboPanelElement_Leave = 81,
  ZarboPanelElement_DayMode = 82,
  ZarboPanelElement_NightMode = 83,
  ZarboPanelElement_Unknown = 113,
  ZarboPanelElement_Money = 118,
};

enum : uint32_t {
  ZarboPanel_Open = 1u << 0,
  ZarboPanel_Dragging = 1u << 1,
};

// The MiscStrings entry naming a target kind: buildings (object type 6) and
// cars (type 1) by subtype; -1 for other types and subtypes outside the tables.
int32_t ZarboPanelTitleEntry(int32_t type, int32_t subtype);

// An element placed relative to another (its owner) of the panel.
class ZarboPanelDetailsRow : public InGameInterfaceLCDElementBase {
 public:
  ZarboPanelDetailsRow(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner, int32_t x, int32_t y);

  // Hidden with the blank frame.
  int32_t mActivate() override;
  // Position := owner position + relative position; the hit sprite is the frame.
  virtual void mPlace();
  virtual void mHook() {}

  // The frame by its Elements number; a number outside the set gives none.
  void mSetFrame(int32_t n);
  PolygonalObject* mTarget() const;

  ZarboPanel* mpPanel = nullptr;
  InterfaceElement* mpParent = nullptr;
  int32_t miRelX = 0;
  int32_t miRelY = 0;
  int32_t miFrame = ZarboPanel_BlankFrame;
};

class ZarboPanelCrewPortrait : public ZarboPanelDetailsRow {
 public:
  using ZarboPanelDetailsRow::ZarboPanelDetailsRow;
  int32_t mWantsHighlight() override { return 1; }
  // Inside: leave the target; outside, for a building: enter it.
  void mOnLeftDoubleClick() override;

  Crew* mpPerson = nullptr;
  int32_t miInside = 0;
  int32_t miOutside = 0;
};

class ZarboPanelCrewBar : public InGameInterfaceLCDElementBase {
 public:
  ZarboPanelCrewBar(InGameInterface* ui, ZarboPanel* panel);
  int32_t mActivate() override;
  int32_t mTick() override;
  void mPlace();

  ZarboPanel* mpPanel;
  std::array<ZarboPanelCrewPortrait, ZarboPanel_Portraits> maoPortraits;
};

class ZarboPanelButton : public ZarboPanelDetailsRow {
 public:
  ZarboPanelButton(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner, int32_t x, int32_t y,
                   int32_t frame);
  int32_t mActivate() override;
  int32_t mWantsHighlight() override { return 1; }
  void mOnLeftClick() override;
  virtual void mAct() {}

  int32_t miButtonFrame;
};

class ZarboPanelCaseButton : public ZarboPanelButton {
 public:
  using ZarboPanelButton::ZarboPanelButton;
  int32_t mIsEnabled() override;
  void mAct() override;
};

class ZarboPanelZarboButton : public ZarboPanelButton {
 public:
  using ZarboPanelButton::ZarboPanelButton;
  int32_t mIsEnabled() override;
  void mAct() override;
};

class ZarboPanelLeaveButton : public ZarboPanelButton {
 public:
  using ZarboPanelButton::ZarboPanelButton;
  int32_t mIsEnabled() override;
  void mAct() override;
};

class ZarboPanelButtonGroup : public InGameInterfaceLCDElementBase {
 public:
  ZarboPanelButtonGroup(InGameInterface* ui, ZarboPanel* panel);
  void mPlace();
  void mShowAll(int32_t on);

  ZarboPanel* mpPanel;
  ZarboPanelCaseButton moCase;
  ZarboPanelZarboButton moZarbo;
  ZarboPanelLeaveButton moLeave;
};

class ZarboPanelLockModeButton : public ZarboPanelDetailsRow {
 public:
  using ZarboPanelDetailsRow::ZarboPanelDetailsRow;
  int32_t mWantsHighlight() override { return 1; }
  int32_t mIsEnabled() override;
  void mOnLeftClick() override;
  void mUpdate();
};

class ZarboPanelStageButton : public ZarboPanelDetailsRow {
 public:
  ZarboPanelStageButton(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner, int32_t stage);
  int32_t mWantsHighlight() override { return 1; }
  int32_t mIsEnabled() override;
  int32_t mIsSelected() override;
  void mOnLeftClick() override;
  // Into a slot of the row; shown with its stage's frame only while the
  // stage has locks and its meter segment is lit.
  virtual void mPlaceInRow(int32_t slot, int32_t hasLocks);

  int32_t miStage;
  int32_t miHasLocks = 0;
};

class ZarboPanelLockRow : public ZarboPanelDetailsRow {
 public:
  ZarboPanelLockRow(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner, int32_t row);
  int32_t mWantsHighlight() override;
  int32_t mIsSelected() override;
  void mOnLeftClick() override;
  void mDraw() override;
  // The sprite's translucency level: 1..31 faded, 0 invisible, -1 plain.
  virtual int32_t mGetTranslucency();
  // From the target: its contents in the loading stage, else the row-th
  // listed lock of the current stage.
  void mUpdate();

  int32_t miRow;
  Lock* mpLock = nullptr;
  Object* mpItem = nullptr;
  int32_t miMoney = 0;
  int32_t miProgress = 0;
};

class ZarboPanelKeyRow : public ZarboPanelDetailsRow {
 public:
  ZarboPanelKeyRow(InGameInterface* ui, ZarboPanel* panel, InterfaceElement* owner, int32_t row);
  XDSPPalette* mGetStatePalette() override;
  int32_t mIsSelected() override;
  void mOnLeftClick() override;
  void mDraw() override;
  void mUpdate();

  int32_t miRow;
  Key* mpKey = nullptr;
  int32_t miCarried = 0;
};

class ZarboPanelDetails : public InGameInterfaceLCDElementBase {
 public:
  ZarboPanelDetails(InGameInterface* ui, ZarboPanel* panel);
  int32_t mActivate() override;
  // Stage buttons, lock rows, key rows.
  int32_t mTick() override;
  // Stage header, countermeasures header, bars.
  void mDraw() override;
  void mPlace();
  void mShowAll(int32_t on);

  ZarboPanel* mpPanel;
  ZarboPanelLockModeButton moLockMode;
  std::array<ZarboPanelStageButton, ZarboPanel_StageSlots> maoStages;
  std::array<ZarboPanelLockRow, ZarboPanel_Rows> maoLocks;
  std::array<ZarboPanelKeyRow, ZarboPanel_Rows> maoKeys;
  int32_t miListedLocks = 0;
  int32_t miMoneyShown = 0;  // a row showed the money this tick

 private:
  void mDrawHeader(const char* text, int32_t fillerY, int32_t textY);
  void mDrawBar(int32_t y, int32_t percent, int32_t r, int32_t g, int32_t b);
  void mDrawCentred(const char* text, int32_t y);
};

class ZarboPanelCloseButton : public InGameInterfaceElement {
 public:
  ZarboPanelCloseButton(InGameInterface* ui, ZarboPanel* panel);
  void mDraw() override;
  void mOnLeftClick() override;
  void mPlace();

  ZarboPanel* mpPanel;
};

class ZarboPanel : public InGameInterfaceLCDElementBase {
 public:
  explicit ZarboPanel(InGameInterface* ui);

  // At (509, 74), full frame, hidden.
  int32_t mActivate() override;
  int32_t mReset() override;
  int32_t mTick() override;
  void mDraw() override;
  void mOnLeftButtonDown() override;
  void mOnLeftButtonUp() override;

  void mOpen(Object* target);
  void mShowParts();
  void mClose();
  // The object is freed: whatever here names it lets go of it.
  void mForgetObject(Object* freed);
  void mMoveTo(int32_t x, int32_t y);

  int32_t mIsOpen() const { return (muState & ZarboPanel_Open) ? 1 : 0; }
  // Cased by day or at night as the lighting now is.
  int32_t mIsCasedNow() const;
  // Cased for the target's lock mode (mode 2: never).
  int32_t mIsCasedInMode() const;
  // The frame the panel draws with: full once work has started or anything
  // is known, else small.
  int32_t mGetBackgroundFrame() const;

  Object* mpTarget = nullptr;
  PolygonalObject* mpLockable = nullptr;
  int32_t miGrabX = 0;
  int32_t miGrabY = 0;
  uint32_t muState = 0;
  ZarboPanelCrewBar moCrewBar;
  ZarboPanelButtonGroup moButtons;
  ZarboPanelDetails moDetails;
  ZarboPanelCloseButton moClose;
};

}  // namespace zarbo
