/*
 * Builds the front-end navigation bar: a hidden bar element that owns one button per fixed record.
 * Each button is placed for each screen from a layout table built at compile time. When the screen
 * changes, a button looks up its record's layout column for the new screen. It hides itself if
 * that cell is not shown; otherwise it takes the cell's position, a tooltip from the global misc
 * text, and a hit size from its size cursor. mActivate starts the cursors, so it must run before
 * the hit sizes mean anything. A left click acts according to the record's click kind.
 */
#include "game/ui/navigation_bar.h"

#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/player/player.h"
#include "platform/dialogs.h"
#include "sprite/draw_sprite.h"

namespace zarbo {

// Entry i builds mapButtons[i]. The x and y here are only a starting position: the first screen
// change replaces them with the layout cell chosen by the record's layout field.
const std::array<NavBarButtonRecord, NavigationBar_Buttons> gNavBarButtons = {{
    {0, 490, 8, 0, FrontEndScreen_Briefing, 14, NavBarClick_GoTo},
    {0, 490, 10, 1, FrontEndScreen_TeamSelection, 15, NavBarClick_GoTo},
    {0, 490, 4, 2, FrontEndScreen_Equipment, 16, NavBarClick_GoTo},
    {0, 490, 3, 3, FrontEndScreen_Credits, 105, NavBarClick_GoTo},
    {82, 490, 13, 4, FrontEndScreen_LoadSave, 104, NavBarClick_Inactive},
    {0, 490, 9, 5, FrontEndScreen_Options, 106, NavBarClick_GoTo},
    {25, 490, 11, 6, FrontEndScreen_Briefing, 107, NavBarClick_NewGame},
    {194, 490, 12, 7, FrontEndScreen_TeamSelectionPage2, 108, NavBarClick_GoTo},
    {0, 490, 0, 8, FrontEndScreen_Confirm, 109, NavBarClick_Back},
    {0, 490, 1, 9, FrontEndScreen_Confirm, 110, NavBarClick_GoTo},
    {0, 490, 2, 10, FrontEndScreen_Confirm, 111, NavBarClick_GoTo},
    {281, 490, 7, 11, 12, 112, NavBarClick_Launch},
    {695, 490, 9, 12, FrontEndScreen_Confirm, 113, NavBarClick_Quit},
}};

namespace {

// (screen, button, x, y) of every shown cell; all others are hidden.
struct ShownCell {
  // A screen id, a layout column, and the position used on that screen.
  int32_t screen, button, x, y;
};
// Any pair not listed keeps shown == 0 and stays hidden. For example, {6, 1, 20, 490} shows layout
// column 1 on screen 6 at (20, 490). If a pair were listed twice, the later entry would win.
constexpr ShownCell kShown[] = {
    {0, 12, 733, 16},   {1, 4, 82, 490},    {1, 6, 25, 490},    {1, 12, 695, 490},  {2, 12, 733, 16},
    {3, 6, 82, 490},    {3, 8, 26, 490},    {3, 12, 695, 490},  {4, 12, 695, 490},  {5, 12, 695, 490},
    {7, 12, 695, 490},  {11, 12, 695, 490}, {12, 12, 695, 490}, {13, 12, 695, 490}, {6, 1, 20, 490},
    {6, 2, 80, 489},    {6, 4, 137, 489},   {6, 11, 224, 490},  {6, 12, 695, 490},  {8, 0, 79, 490},
    {8, 2, 23, 489},    {8, 4, 137, 489},   {8, 7, 194, 489},   {8, 11, 281, 490},  {8, 12, 695, 490},
    {9, 0, 79, 490},    {9, 2, 23, 489},    {9, 4, 137, 489},   {9, 7, 194, 489},   {9, 11, 281, 490},
    {9, 12, 695, 490},  {10, 0, 22, 490},   {10, 1, 78, 490},   {10, 4, 138, 489},  {10, 11, 224, 490},
    {10, 12, 695, 490}, {14, 0, 23, 490},   {14, 4, 81, 489},   {14, 12, 695, 490},
};

struct Layout {
  // Zero-initialised, so every cell starts hidden at (0, 0) until MakeLayout marks it.
  NavBarLayoutCell cells[FrontEndScreen_Count][NavigationBar_Buttons] = {};
};
// Runs in constant evaluation, so an out-of-range screen or button in kShown stops the build
// instead of writing out of bounds.
constexpr Layout MakeLayout() {
  Layout layout;
  for (const ShownCell& c : kShown) layout.cells[c.screen][c.button] = {c.x, c.y, 1};
  return layout;
}
constexpr Layout kLayout = MakeLayout();

// Null until the cursor has started on a frame; callers turn null into a zero hit size or skip
// drawing.
XDSPSpriteFrame* CurrentFrame(const AnimPlayer& player) {
  return player.mpFrame ? &player.mpFrame->moFrame : nullptr;
}

}  // namespace

// Checks both indices so callers can pass any screen id. Anything outside the table gets a
// value-initialised cell, which is hidden.
NavBarLayoutCell NavBarLayout(int32_t screen, int32_t button) {
  if (screen < 0 || screen >= FrontEndScreen_Count || button < 0 || button >= NavigationBar_Buttons)
    return {};
  return kLayout.cells[screen][button];
}

// ---- the buttons ---------------------------------------------------------------------

FrontEndButton::FrontEndButton(FrontEndInterface* owner, NavigationBar* bar, const NavBarButtonRecord& record)
    : FrontEndElement(owner), mpBar(bar), mpRecord(&record) {
  // This position holds only until the first mOnScreenChanged.
  miX = miHitX = record.x;
  miY = miHitY = record.y;
  // A placeholder tooltip, kept until a misc text is found.
  mpTooltip = ".";
}

// Starts three cursors on the record's animation in directions 0, 7 and 6. The first gives only
// the hit size, the second the still picture, the third the hover animation. They are reset first,
// so reactivating a button begins playback afresh. The hit size is 0 × 0 when no frame is
// available.
int32_t FrontEndButton::mActivate() {
  SpritePage* page = XGraphicsManager().mGetSpritePage(NavigationBar_SpritePage, 1);
  moSize = AnimPlayer{};
  moStill = AnimPlayer{};
  moHover = AnimPlayer{};
  moSize.mStart(page, mpRecord->animation, 0);
  moStill.mStart(page, mpRecord->animation, 7);
  moHover.mStart(page, mpRecord->animation, 6);
  const XDSPSpriteFrame* size = CurrentFrame(moSize);
  miHitWidth = size ? size->width : 0;
  miHitHeight = size ? size->height : 0;
  return 1;
}

// Only the new screen matters. The lookup uses the record's layout column, not the button's place
// in the bar.
void FrontEndButton::mOnScreenChanged(int32_t, int32_t now) {
  const NavBarLayoutCell cell = NavBarLayout(now, mpRecord->layout);
  if (!cell.shown) {
    mHide();
    return;
  }
  mShow();
  // The tooltip falls back to "." when the global data or the string is missing.
  const GlobalData* data = XGameApp().mFindGlobalData();
  const char* text = data ? data->mGetMiscText(mpRecord->tooltip) : nullptr;
  mpTooltip = text ? text : ".";
  miX = miHitX = cell.x;
  miY = miHitY = cell.y;
  // The hit size is taken again on each screen change, from the size cursor started in mActivate.
  const XDSPSpriteFrame* size = CurrentFrame(moSize);
  miHitWidth = size ? size->width : 0;
  miHitHeight = size ? size->height : 0;
}

int32_t FrontEndButton::mIsTargetCurrent() const {
  // Because && binds tighter than ?:, this returns 1 only when a front end exists and its current
  // screen equals the record's target.
  return mFrontEnd() && mFrontEnd()->miScreen == mpRecord->target ? 1 : 0;
}

// Changes state as it reads: each call while hovered advances the hover cursor one frame. Once the
// pointer leaves, the cursor is rewound to frame 0, so the next hover starts from the beginning.
XDSPSpriteFrame* FrontEndButton::mGetCurrentFrame() {
  if (!miAnimated) return CurrentFrame(moStill);
  if (miHovered)
    moHover.mNextFrame();
  else
    moHover.mRestart(0);
  return CurrentFrame(moHover);
}

void FrontEndButton::mDraw() {
  XDSPSpriteFrame* frame = mGetCurrentFrame();
  FrontEndInterface* frontEnd = mFrontEnd();
  // The sprite is skipped when the frame, front end or view is missing, but the base element still
  // draws.
  if (frame && frontEnd && frontEnd->mpView) XDSPDrawSprite(frontEnd->mpView, frame, miX, miY, 0, nullptr);
  FrontEndElement::mDraw();
}

// Clicks do nothing without a front end. Every click kind except Inactive and a refused Launch
// plays the click sound.
void FrontEndButton::mOnLeftClick() {
  FrontEndInterface* frontEnd = mFrontEnd();
  if (!frontEnd) return;
  switch (mpRecord->click) {
    case NavBarClick_GoTo:
      frontEnd->mPlaySound(FrontEndSound_MouseClick);
      frontEnd->mSetScreen(mpRecord->target);
      break;
    case NavBarClick_Inactive:
      frontEnd->mPlaySound(FrontEndSound_Deselect);
      break;
    case NavBarClick_NewGame:
      frontEnd->mPlaySound(FrontEndSound_MouseClick);
      XPlayer().mResetAll();
      frontEnd->mSetScreen(mpRecord->target);
      break;
    case NavBarClick_Back:
      frontEnd->mPlaySound(FrontEndSound_MouseClick);
      frontEnd->mSetScreen(frontEnd->miPreviousScreen);
      break;
    case NavBarClick_Launch: {
      Player& player = XPlayer();
      // Launch is refused with the deselect sound while no recruit is selected.
      if (player.mi8SelectedRecruits < 1) {
        frontEnd->mPlaySound(FrontEndSound_Deselect);
        break;
      }
      // The objectives are cleared and the recruit skills reloaded before the leave request is
      // raised.
      player.mClearObjectives();
      player.mReloadRecruitSkills();
      frontEnd->miLeaveRequested = 1;
      frontEnd->mPlaySound(FrontEndSound_MouseClick);
      // The index is taken modulo the list size, so it stays in range whatever mRandom returns. No
      // voice plays when the global data is missing.
      const uint32_t pick = XWorld().mRandom(uint32_t(NavBarLaunchVoices.size()));
      if (GlobalData* data = XGameApp().mFindGlobalData())
        data->mPlayStringVoice(0x2000u + uint32_t(NavBarLaunchVoices[pick % NavBarLaunchVoices.size()]));
      break;
    }
    case NavBarClick_Quit:
      frontEnd->mPlaySound(FrontEndSound_MouseClick);
      XTrace("Front end: quit on screen %d", frontEnd->miScreen);
      // Sets only bit 0 and leaves the other exit flags as they are.
      XGameApp().muExitFlags |= 1u;
      break;
  }
}

// ---- the bar -------------------------------------------------------------------------

NavigationBar::NavigationBar(FrontEndInterface* owner) : FrontEndElement(owner) {
  // The bar itself stays hidden. Buttons are built in gNavBarButtons order, each holding a pointer
  // to its global record, which lasts for the whole program.
  mHide();
  for (size_t i = 0; i < mapButtons.size(); ++i)
    mapButtons[i] = std::make_unique<FrontEndButton>(owner, this, gNavBarButtons[i]);
}

// Defined here, where FrontEndButton is complete, so the unique_ptr array can destroy the buttons.
NavigationBar::~NavigationBar() = default;

}  // namespace zarbo
