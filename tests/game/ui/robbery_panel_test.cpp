// The robbery panel over lockables built in memory: stage buttons, lock and
// key rows, the command buttons by day and night, the crew bar and its orders,
// the bars, the title and dragging. The interface's draw list is read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "control_panel_rig.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/objects/polygonal_object.h"
#include "game/ui/robbery_panel.h"
#include "zadu/font.h"
#include "zadu/palette.h"

namespace zarbo {
namespace {

// High bits ORed into each test lock's definition, above the global lock number held in the low
// bits.
constexpr uint16_t kBothModes = 0x1800;

// A lockable whose case and rob answers the test sets.
class TestTarget : public PolygonalObject {
 public:
  // Both answers ignore the argument and return whatever the test last set, so the command-button
  // table can switch them case by case.
  int32_t mCanBeCased(int32_t) override { return canCase; }
  int32_t mCanBeRobbed(int32_t) override { return canRob; }
  int32_t canCase = 1;
  int32_t canRob = 1;
};

class RobberyPanelTest : public ControlPanelRig {
 protected:
  void SetUp() override {
    ControlPanelRig::SetUp();
    // 17 panel frames: 0 is full width and 160 high, 1 is full width and ZarboPanel_Height high,
    // 15 is the 10-wide header filler, and the rest are 20 x 20.
    for (int32_t i = 0; i < 17; ++i) {
      const int32_t w = i == 0 || i == 1 ? ZarboPanel_Width : i == 15 ? 10 : 20;
      const int32_t h = i == 0 ? 160 : i == 1 ? ZarboPanel_Height : 20;
      bigPanel.mAdd(SpriteImage(w, h, 5), 1);
    }
    // 120 element frames, so the icon frame numbers the panel picks resolve to real frames.
    for (int32_t i = 0; i < 120; ++i) bigElements.mAdd(SpriteImage(20, 20, 5), 1);
    ASSERT_EQ(XDSPValidateSpriteSet(bigPanel.mFinish()), 0);
    ASSERT_EQ(XDSPValidateSpriteSet(bigElements.mFinish()), 0);
    // The larger sets replace the rig's before the interface is activated.
    ui.mapSpriteSets[InterfaceSprites_ControlPanel] = bigPanel.mSet();
    ui.mapSpriteSets[InterfaceSprites_ControlPanelElements] = bigElements.mSet();
    ui.mActivate();
    // Pool index 3 is what the orders below carry as targetIndex, and subtype 1 selects title
    // entry 57.
    target.type = ObjectTypeBuilding;
    target.subtype = 1;
    target.poolIndex = 3;
  }

  GlobalData& data() { return scope.app.mGlobalData(); }
  ZarboPanel& zp() { return *ui.mpZarboPanel; }
  ZarboPanelDetails& details() { return zp().moDetails; }

  void mMisc(const char* name, const char* text) {
    // Overrides a misc string by name, cut to STRING_TEXT_SIZE bytes.
    std::snprintf(data().maoMiscEntries[MiscStringIndex(name)].macText, STRING_TEXT_SIZE, "%s", text);
  }
  // Locks of the given classes, chained on the target in order.
  void mLocks(std::initializer_list<int32_t> classes) {
    // Every lock shares global string 100 as its name.
    std::snprintf(data().macGlobalStrings[100], GlobalString_RecordSize, "%s", "CCTV");
    int32_t i = 0;
    Lock* previous = nullptr;
    for (int32_t cls : classes) {
      // Lock i uses global lock record 1 + i, and its definition's low bits name that record.
      GlobalLock& global = data().maoLocks[static_cast<std::size_t>(1 + i)];
      global.miClass = cls;
      global.mi16Name = 100;
      Lock& lock = scope.objects().locks[static_cast<std::size_t>(i)];
      lock = Lock();
      lock.definition = static_cast<int16_t>(kBothModes | (1 + i));
      // Each new lock hangs off the previous one's links[0], and the first becomes the target's
      // first lock, so the order of classes is the chain order.
      if (previous) previous->links[0] = &lock;
      else target.mpoFirstLock = &lock;
      previous = &lock;
      ++i;
    }
  }
  Lock& mLock(int32_t i) { return scope.objects().locks[static_cast<std::size_t>(i)]; }
  // Night is day phase 4 and day is phase 0 in these tests.
  void mNight(bool night) { scope.world->miDayPhase = night ? 4 : 0; }
  // Returns one copy per drawn text equal to text, so the size counts how often it was drawn.
  std::vector<std::string> mTextsHas(const char* text) {
    std::vector<std::string> found;
    for (const std::string& t : mDrawnTexts())
      if (t == text) found.push_back(t);
    return found;
  }

  TestSpriteSet bigPanel{1};
  TestSpriteSet bigElements{1};
  TestTarget target;
};

TEST_F(RobberyPanelTest, StageButtonsTakeSlotsByLocksAndShowWhileTheirSegmentIsLit) {
  mLocks({1, 3});
  zp().mOpen(&target);
  target.miSurveyCountdown = Polygonal_SurveyTicks - 120;  // segments 0 to 3 lit
  details().mTick();
  // The loading stage always counts as having locks.
  const int32_t slotX[5] = {16, 48, 80, 112, 144};
  struct Case {
    int32_t stage, slot, shown;
  } cases[] = {{1, 0, 1}, {3, 1, 1}, {4, 2, 0}, {2, 3, 0}, {0, 4, 0}};
  // Stages with locks (1 and 3) and the loading stage 4 take the first slots in that order, then
  // stages 2 and 0 without locks; slot x grows by 32 from 16. At this countdown only stages 1 and
  // 3 are shown.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    const ZarboPanelStageButton& b = details().maoStages[static_cast<std::size_t>(c.stage)];
    EXPECT_EQ(b.miRelX, slotX[c.slot]);
    EXPECT_EQ(b.miVisible, c.shown);
    EXPECT_EQ(b.miFrame, c.shown ? ZarboPanelElement_FirstStage + c.stage : ZarboPanel_BlankFrame);
  }
  // At -60 stage 3 goes dark while stage 1 stays lit, so visibility follows the countdown.
  target.miSurveyCountdown = Polygonal_SurveyTicks - 60;  // segments 0 and 1 lit
  details().mTick();
  EXPECT_EQ(details().maoStages[1].miVisible, 1);
  EXPECT_EQ(details().maoStages[3].miVisible, 0);

  details().maoStages[1].mOnLeftClick();
  // Clicking a stage with locks selects it on the target and marks its button selected.
  EXPECT_EQ(target.mGetStage(), 1);
  EXPECT_EQ(details().maoStages[1].mIsSelected(), 1);
  details().maoStages[2].mOnLeftClick();  // no locks there
  EXPECT_EQ(target.mGetStage(), 1);
}

TEST_F(RobberyPanelTest, LockRowsListLocksContentsAndSayWhenNothingIsKnown) {
  mMisc("No Data Available", "nichts");
  mLocks({0, 0});
  // Casing with no revealed lock lists nothing and draws the No Data text once.
  target.miWorkState = PolygonalWork_Casing;
  zp().mOpen(&target);
  details().mTick();
  EXPECT_EQ(details().miListedLocks, 0);
  EXPECT_EQ(mTextsHas("nichts").size(), 1u);

  mLock(0).state = LockState_Revealed | LockState_Solved;  // day mode, solved
  mLock(1).state = LockState_Revealed;
  details().mTick();
  EXPECT_EQ(details().miListedLocks, 2);
  ASSERT_NE(mLock(0).mGetFeatureIcon(), ZarboPanel_BlankFrame);
  // A solved lock shows its feature icon, while a revealed but unsolved one shows the unknown
  // icon.
  EXPECT_EQ(details().maoLocks[0].miFrame, mLock(0).mGetFeatureIcon());
  EXPECT_EQ(details().maoLocks[1].miFrame, ZarboPanelElement_Unknown);
  EXPECT_TRUE(mTextsHas("nichts").empty());

  // The loading stage: contents only when cased in the lock mode; the money
  // goes to the first row without an item.
  target.miShownStage = 4;
  // 500 money at loading stage 4, with the target not yet cased in its lock mode.
  target.money = 500;
  details().mTick();
  EXPECT_EQ(details().maoLocks[0].miMoney, 0);
  EXPECT_EQ(details().maoLocks[0].miFrame, ZarboPanel_BlankFrame);
  // The lock mode is still 0 (day), so the cased-day flag unlocks the contents.
  target.muLockFlags |= PolygonalFlag_CasedDay;
  details().mTick();
  EXPECT_EQ(details().maoLocks[0].miMoney, 1);
  EXPECT_EQ(details().maoLocks[0].miFrame, ZarboPanelElement_Money);
  EXPECT_EQ(details().maoLocks[1].miMoney, 0);
  // The money row draws with translucency -1, the empty row with 0.
  EXPECT_EQ(details().maoLocks[0].mGetTranslucency(), -1);
  EXPECT_EQ(details().maoLocks[1].mGetTranslucency(), 0);
  target.mSetLockMode(1);  // not cased at night
  details().mTick();
  EXPECT_EQ(details().maoLocks[0].miMoney, 0);
}

TEST_F(RobberyPanelTest, KeyRowsListTheSolvedSelectedLocksKeysAndMarkTheCarriedOnes) {
  mLocks({0});
  Key& first = scope.objects().keys[0];
  Key& second = scope.objects().keys[1];
  first = Key();
  second = Key();
  first.firstByte = 6;
  second.firstByte = 7;
  first.links[0] = &second;
  mLock(0).key = &first;
  mLock(0).state = LockState_Revealed | LockState_Solved;
  target.mSelectLock(&mLock(0));
  mGive(mCrew(), 0, 6);
  zp().mOpen(&target);
  details().mTick();
  const auto& keys = details().maoKeys;
  EXPECT_EQ(keys[0].mpKey, &first);
  EXPECT_EQ(keys[0].miFrame, first.mGetItemIcon());
  EXPECT_EQ(keys[0].miCarried, 1);
  EXPECT_EQ(keys[1].mpKey, &second);
  EXPECT_EQ(keys[1].miCarried, 0);
  EXPECT_EQ(keys[2].mpKey, nullptr);
  EXPECT_EQ(keys[2].miFrame, ZarboPanel_BlankFrame);
  details().maoKeys[1].mOnLeftClick();
  EXPECT_EQ(target.mpoSelectedKey, &second);
  EXPECT_EQ(details().maoKeys[1].mIsSelected(), 1);
  EXPECT_EQ(details().maoKeys[0].mIsSelected(), 0);
  mLock(0).state = LockState_Revealed;  // unsolved: its keys are not known
  details().mTick();
  EXPECT_EQ(keys[0].mpKey, nullptr);
}

TEST_F(RobberyPanelTest, LockRowTranslucencyFadesCasedLocksInAndRobbedLocksOut) {
  zp().mOpen(&target);
  ZarboPanelLockRow& row = details().maoLocks[0];
  // A lock of its own, not in any chain, read through row.mpLock.
  Lock lock;
  row.mpLock = &lock;
  struct Case {
    uint32_t state;
    int32_t progress, counter, time, level;
  } cases[] = {
      {LockState_BeingCased, 0, 0, 0, 1},
      {LockState_BeingCased, 50, 0, 0, 16},
      {LockState_BeingCased, 100, 0, 0, 31},
      {LockState_Revealed | LockState_BeingRobbed, 0, 0, 100, 31},
      {LockState_Revealed | LockState_BeingRobbed, 0, 50, 100, 16},
      {LockState_Revealed | LockState_BeingRobbed, 0, 100, 100, 0},
      {LockState_Revealed | LockState_BeingRobbed, 0, 120, 100, 0},
      {LockState_Revealed | LockState_BeingRobbed, 0, 5, 0, 0},
      {LockState_Revealed | LockState_Defeated | LockState_BeingRobbed, 0, 0, 100, 0},
      {LockState_Revealed, 0, 0, 0, -1},
      {0, 0, 0, 0, 0},
  };
  // The cases fit casing levels of 1 + progress * 30 / 100 (0 gives 1, 50 gives 16, 100 gives 31).
  // Robbing levels fall from 31 toward 0 as the counter nears workTime (50 of 100 gives 16), and
  // are 0 at or past it or when workTime is 0. A defeated lock gives 0, a revealed lock at rest
  // -1, and no state 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.progress << " " << c.counter << "/" << c.time);
    lock.state = c.state;
    // lock.progress takes the counter column, while the row's own miProgress takes the progress
    // column.
    lock.progress = static_cast<int16_t>(c.counter);
    lock.workTime = static_cast<int16_t>(c.time);
    row.miProgress = c.progress;
    EXPECT_EQ(row.mGetTranslucency(), c.level);
  }
}

// The stage and countermeasures headers run a filler (panel frame 15) and its
// end (frame 16) under text wider than 41 pixels; with no filler frame there
// is no filler, and icons beyond the elements set draw nothing.
TEST_F(RobberyPanelTest, HeaderFillersNeedTheirFrameAndMissingIconsDrawNothing) {
  TestSpriteSet glyphs{1};
  // 128 glyphs of 4 x 6 give the header text a known width over 41 pixels.
  for (int32_t c = 0; c < 128; ++c) glyphs.mAdd(SpriteImage(4, 6, 7), 1);
  ASSERT_EQ(XDSPValidateSpriteSet(glyphs.mFinish()), 0);
  ui.mapFonts[1] = XDSPCreateFont(glyphs.mSet());
  mMisc("Countermeasures", "Countermeasures of the house");
  mLocks({0});
  target.miWorkState = PolygonalWork_Casing;
  zp().mOpen(&target);
  ASSERT_EQ(details().miVisible, 1);
  // Fillers of 10 pixels from x + 70 for each 10 of the text's width past 41, then the end.
  const int32_t fillers = (XDSPGetTextWidth(ui.mapFonts[1], "Countermeasures of the house") - 41) / 10;
  ASSERT_GE(fillers, 1);
  // The filler sample sits one pixel into the first filler, and the end sample at the first pixel
  // past the last filler.
  const int32_t fillerX = details().miX + 71, endX = fillerX + fillers * 10, y = details().miY + 264;

  // Panel sets with frame 15 (colour 9) and 16 (colour 11), and without them,
  // over a palette of greys.
  XDSPPalette* greys = XDSPCreatePalette(256, 1);
  ASSERT_NE(greys, nullptr);
  uint8_t records[256][4];
  // Entry i is grey i * 20 cut to a byte, so colours 5, 9 and 11 give 100, 180 and 220, three
  // distinct greys.
  for (int32_t i = 0; i < 256; ++i)
    for (int32_t c = 0; c < 3; ++c) records[i][c] = static_cast<uint8_t>(i * 20);
  ASSERT_EQ(XDSPSetPaletteEntries(greys, records, 0, 256), 0);
  XDSPConvertPalette(greys);
  TestSpriteSet withFiller{1, greys}, withoutFiller{1, greys};
  for (int32_t i = 0; i < 17; ++i) {
    const int32_t w = i == 0 || i == 1 ? ZarboPanel_Width : i == 15 ? 10 : 20;
    const int32_t h = i == 0 ? 160 : i == 1 ? ZarboPanel_Height : 20;
    const uint8_t colour = i == 15 ? 9 : i == 16 ? 11 : 5;
    withFiller.mAdd(SpriteImage(w, h, colour), 1);
    if (i < 15) withoutFiller.mAdd(SpriteImage(w, h, colour), 1);
  }
  ASSERT_EQ(XDSPValidateSpriteSet(withFiller.mFinish()), 0);
  ASSERT_EQ(XDSPValidateSpriteSet(withoutFiller.mFinish()), 0);
  ui.mapSpriteSets[InterfaceSprites_ControlPanel] = withFiller.mSet();
  // The same two points are sampled with frames 15 and 16 present and then without them.
  mDrawFrame();
  const uint16_t filler = mPixel(fillerX, y), end = mPixel(endX, y);
  ui.mapSpriteSets[InterfaceSprites_ControlPanel] = withoutFiller.mSet();
  mDrawFrame();
  const uint16_t plain = mPixel(fillerX, y);
  EXPECT_NE(filler, end);
  EXPECT_NE(filler, plain);
  // Without those frames the end point shows the same plain background as the filler point.
  EXPECT_EQ(mPixel(endX, y), plain);
  // Restores the usual panel set and frees the palette made above.
  ui.mapSpriteSets[InterfaceSprites_ControlPanel] = bigPanel.mSet();
  XDSPDestroyPalette(greys);

  // An elements set too small for the lock's feature icon: the row keeps its
  // frame number and draws nothing.
  TestSpriteSet fewElements{1};
  for (int32_t i = 0; i < 3; ++i) fewElements.mAdd(SpriteImage(20, 20, 5), 1);
  ASSERT_EQ(XDSPValidateSpriteSet(fewElements.mFinish()), 0);
  ui.mapSpriteSets[InterfaceSprites_ControlPanelElements] = fewElements.mSet();
  mLock(0).state = LockState_Revealed | LockState_Solved;
  details().mTick();
  // The feature icon's frame number is 3 or more, past the three frames loaded, so no frame
  // resolves; drawing still runs with the row's frame pointer null.
  ASSERT_GE(details().maoLocks[0].miFrame, 3);
  EXPECT_EQ(details().maoLocks[0].mpFrame, nullptr);
  mDrawFrame();
  // Puts back the full elements set for later tests in the fixture.
  ui.mapSpriteSets[InterfaceSprites_ControlPanelElements] = bigElements.mSet();
}

TEST_F(RobberyPanelTest, DetailsFollowTheStateAtOpeningWhileTheBackgroundFollowsWork) {
  mLocks({0});
  zp().mOpen(&target);
  EXPECT_EQ(zp().mIsOpen(), 1);
  // Opened while idle with nothing solved: the panel is open but its details are hidden over the
  // small background.
  EXPECT_EQ(details().miVisible, 0);
  EXPECT_EQ(details().maoLocks[0].miVisible, 0);
  EXPECT_EQ(zp().mGetBackgroundFrame(), ZarboPanelFrame_Small);
  target.miWorkState = PolygonalWork_Casing;
  // The background follows the work state at once, while the details keep the state seen at
  // opening until mOpen runs again.
  EXPECT_EQ(zp().mGetBackgroundFrame(), ZarboPanelFrame_Full);
  ui.mUpdate();
  EXPECT_EQ(details().miVisible, 0);
  zp().mOpen(&target);
  EXPECT_EQ(details().miVisible, 1);
  EXPECT_EQ(details().maoKeys[5].miVisible, 1);
  // Idle again but with a solved lock: still shown.
  target.miWorkState = PolygonalWork_Idle;
  mLock(0).state = LockState_Solved << 1;
  zp().mOpen(&target);
  EXPECT_EQ(details().miVisible, 1);
  // Clicking close hides the details and the close button too.
  zp().moClose.mOnLeftClick();
  EXPECT_EQ(zp().mIsOpen(), 0);
  EXPECT_EQ(details().miVisible, 0);
  EXPECT_EQ(zp().moClose.miVisible, 0);
}

// The free path asks the interface to let go of a freed object: the panel on
// it closes and keeps no pointer; a panel on something else stays open.
TEST_F(RobberyPanelTest, FreeingItsTargetClosesThePanelAndLetsGoOfIt) {
  mLocks({0});
  zp().mOpen(&target);
  ASSERT_EQ(zp().mIsOpen(), 1);
  TestTarget other;
  other.type = ObjectTypeBuilding;
  // Forgetting an object the panel does not show leaves its target and open state alone.
  ui.mForgetObject(&other);
  EXPECT_EQ(zp().mIsOpen(), 1);
  EXPECT_EQ(zp().mpTarget, &target);
  ui.mForgetObject(&target);
  EXPECT_EQ(zp().mIsOpen(), 0);
  EXPECT_EQ(zp().mpTarget, nullptr);
  EXPECT_EQ(zp().mpLockable, nullptr);
  // An update afterwards runs with both pointers cleared and the panel stays closed.
  ui.mUpdate();  // nothing left to read
  EXPECT_EQ(zp().mIsOpen(), 0);
}

TEST_F(RobberyPanelTest, CommandButtonsByDayAndNight) {
  Crew* crew = mCrew();
  mShow(crew);
  zp().mOpen(&target);
  ZarboPanelButtonGroup& b = zp().moButtons;
  struct Case {
    bool night, selected;
    int32_t canCase, canRob;
    uint32_t cased;
    int32_t work;
    int32_t caseOn, zarboOn;
  } cases[] = {
      {false, true, 1, 1, 0, PolygonalWork_Idle, 1, 0},
      {false, false, 1, 1, 0, PolygonalWork_Idle, 0, 0},
      {false, true, 0, 1, 0, PolygonalWork_Idle, 0, 0},
      {false, true, 1, 1, 0, PolygonalWork_Casing, 0, 0},
      {false, true, 1, 1, PolygonalFlag_CasedDay, PolygonalWork_Idle, 0, 1},
      {false, true, 1, 0, PolygonalFlag_CasedDay, PolygonalWork_Idle, 0, 0},
      {false, true, 1, 1, PolygonalFlag_CasedDay, PolygonalWork_Robbery, 0, 0},
      {false, true, 1, 1, PolygonalFlag_CasedNight, PolygonalWork_Idle, 1, 0},
      {true, true, 1, 1, PolygonalFlag_CasedDay, PolygonalWork_Idle, 1, 0},
      {true, true, 1, 1, PolygonalFlag_CasedNight, PolygonalWork_Idle, 0, 1},
      {true, false, 1, 1, PolygonalFlag_CasedNight, PolygonalWork_Idle, 0, 0},
  };
  // The table shows Case needs a selected crew, an idle target, canCase and no cased flag for the
  // current phase (CasedDay by day, CasedNight at night). Zarbo needs a selected crew, an idle
  // target, canRob and that phase's cased flag.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.night << c.selected << c.canCase << c.canRob << c.cased << c.work);
    mNight(c.night);
    // InPlay is always set; only Selected varies.
    crew->muCrewFlags = CrewFlagBit_InPlay | (c.selected ? static_cast<uint32_t>(CrewFlagBit_Selected) : 0u);
    target.canCase = c.canCase;
    target.canRob = c.canRob;
    target.muLockFlags = c.cased;
    target.miWorkState = c.work;
    EXPECT_EQ(b.moCase.mIsEnabled(), c.caseOn);
    EXPECT_EQ(b.moZarbo.mIsEnabled(), c.zarboOn);
  }
  // Case posts the code-4 group order, leave the type-25 order.
  mNight(false);
  crew->muCrewFlags = CrewFlagBit_InPlay | CrewFlagBit_Selected;
  target.muLockFlags = 0;
  target.miWorkState = PolygonalWork_Idle;
  b.moCase.mOnLeftClick();
  ASSERT_EQ(player().mu8PendingOrders, 1);
  EXPECT_EQ(player().maoOrders[0].code, CrewOrder_Case);
  EXPECT_EQ(player().maoOrders[0].targetIndex, 3);
  // Leave stays disabled until a crew member is inside the target, and clicking it meanwhile posts
  // nothing.
  EXPECT_EQ(b.moLeave.mIsEnabled(), 0);
  b.moLeave.mOnLeftClick();
  EXPECT_EQ(player().mu8PendingOrders, 1);
  crew->container = &target;
  EXPECT_EQ(b.moLeave.mIsEnabled(), 1);
  // With the crew inside, leave posts a type-25 order naming the target.
  b.moLeave.mOnLeftClick();
  ASSERT_EQ(player().mu8PendingOrders, 2);
  EXPECT_EQ(player().maoOrders[1].type, 25);
  EXPECT_EQ(player().maoOrders[1].object, &target);
  // Clears the container so later checks see the crew outside again.
  crew->container = nullptr;

  // The lock mode toggles while idle only.
  ZarboPanelLockModeButton& mode = details().moLockMode;
  // While idle each click toggles the lock mode, and night mode shows its own frame.
  mode.mOnLeftClick();
  EXPECT_EQ(target.mGetLockMode(), 1);
  EXPECT_EQ(mode.miFrame, ZarboPanelElement_NightMode);
  mode.mOnLeftClick();
  EXPECT_EQ(target.mGetLockMode(), 0);
  // During a robbery the mode button is disabled and clicks leave the mode alone.
  target.miWorkState = PolygonalWork_Robbery;
  EXPECT_EQ(mode.mIsEnabled(), 0);
  mode.mOnLeftClick();
  EXPECT_EQ(target.mGetLockMode(), 0);
}

TEST_F(RobberyPanelTest, CrewBarFillsFromBothEndsAndPostsEnterAndLeave) {
  Crew* crews[5];
  for (Crew*& c : crews) {
    c = mCrew();
    mShow(c);
  }
  // Crews 1 and 3 are inside the target; 0, 2 and 4 are outside.
  crews[1]->container = &target;
  crews[3]->container = &target;
  zp().mOpen(&target);
  zp().moCrewBar.mTick();
  const auto& p = zp().moCrewBar.maoPortraits;
  // Inside crews fill from the left in order, outside crews from the right (0, 2 and 4 at 5, 4 and
  // 3), and the unused middle slot is hidden.
  EXPECT_EQ(p[0].mpPerson, crews[1]);
  EXPECT_EQ(p[1].mpPerson, crews[3]);
  EXPECT_EQ(p[2].mpPerson, nullptr);
  EXPECT_EQ(p[2].miVisible, 0);
  EXPECT_EQ(p[5].mpPerson, crews[0]);
  EXPECT_EQ(p[4].mpPerson, crews[2]);
  EXPECT_EQ(p[3].mpPerson, crews[4]);
  // Inside slot k counted from 1 sits at miX + 36k - 23, so slot 1 is at miX + 49; outside slot k
  // counted from the right sits at miX + 211 - 36k with miOutside k, so p[3] is at miX + 103.
  EXPECT_EQ(p[1].miX, zp().miX + 2 * 36 - 23);
  EXPECT_EQ(p[3].miX, zp().miX + 211 - 3 * 36);
  EXPECT_EQ(p[3].miOutside, 3);

  // A double click on an inside portrait posts a type-22 order naming that crew.
  zp().moCrewBar.maoPortraits[0].mOnLeftDoubleClick();
  ASSERT_EQ(player().mu8PendingOrders, 1);
  EXPECT_EQ(player().maoOrders[0].type, 22);
  EXPECT_EQ(player().maoOrders[0].object, crews[1]);
  zp().moCrewBar.maoPortraits[5].mOnLeftDoubleClick();
  ASSERT_EQ(player().mu8PendingOrders, 2);
  // On an outside portrait it posts a type-21 enter order with code 2, click flag 1 and the
  // target's type and pool index.
  const PlayerOrder& enter = player().maoOrders[1];
  EXPECT_EQ(enter.type, 21);
  EXPECT_EQ(enter.code, 2);
  EXPECT_EQ(enter.clickFlag, 1);
  EXPECT_EQ(enter.targetType, ObjectTypeBuilding);
  EXPECT_EQ(enter.targetIndex, 3);
  EXPECT_EQ(enter.crewMember, crews[0]);
  // With a car as the target no enter order is posted.
  target.type = ObjectTypeCar;
  zp().moCrewBar.maoPortraits[5].mOnLeftDoubleClick();
  EXPECT_EQ(player().mu8PendingOrders, 2);
  target.type = ObjectTypeBuilding;
  // Three more clicks would make five orders; the queue holds four, so the last is dropped.
  zp().moCrewBar.maoPortraits[0].mOnLeftDoubleClick();
  zp().moCrewBar.maoPortraits[0].mOnLeftDoubleClick();
  zp().moCrewBar.maoPortraits[0].mOnLeftDoubleClick();  // the queue of four is full
  EXPECT_EQ(player().mu8PendingOrders, 4);
}

TEST_F(RobberyPanelTest, BarsShowCasingOrRobberyOrAskForCrew) {
  mMisc("Select Crew", "Crew!");
  mMisc("No Data Available", "nichts");
  Crew* crew = mCrew();
  mShow(crew);
  target.miWorkState = PolygonalWork_Casing;
  zp().mOpen(&target);
  // The bars start 29 pixels in and 138 down; rows are 22 apart and sampled 5 pixels below their
  // top.
  const int32_t x = zp().miX + 29, y = zp().miY + 138;
  auto barEnd = [&](int32_t row) {
    // The last pixel of the bar on the row: 0 when the bar's first is not filled.
    mDrawFrame();
    const uint16_t red = mColour(255, 50, 50), blue = mColour(50, 50, 255), green = mColour(50, 255, 50),
                   yellow = mColour(255, 255, 50);
    const uint16_t c = mPixel(x, y + row * 22 + 5);
    // Returns -1 when the first pixel is none of the four bar colours, otherwise the run of that
    // colour, capped at 200.
    if (c != red && c != blue && c != green && c != yellow) return -1;
    int32_t w = 0;
    while (w < 200 && mPixel(x + w, y + row * 22 + 5) == c) ++w;
    return w;
  };
  target.miCasingTotal = 200;
  target.miCasingProgress = 100;
  ASSERT_EQ(target.mGetCasingPercent(), 50);
  // 100 of 200 is 50 percent, and a full bar is 138 pixels, so the blue bar runs 50 * 138 / 100 =
  // 69 pixels.
  EXPECT_EQ(barEnd(0), 50 * 138 / 100);
  EXPECT_EQ(mPixel(x, y + 5), mColour(50, 50, 255));

  // Casing finished, nothing robbed yet, nobody selected: ask for crew twice.
  target.miWorkState = PolygonalWork_Idle;
  target.miCasingFinished = 1;
  // With casing finished, the target idle and nobody selected, both rows ask for crew and neither
  // draws a bar colour.
  EXPECT_EQ(mTextsHas("Crew!").size(), 2u);
  EXPECT_EQ(barEnd(0), -1);
  crew->muCrewFlags |= CrewFlagBit_Selected;
  // Selecting a crew member removes the request.
  EXPECT_TRUE(mTextsHas("Crew!").empty());
  EXPECT_EQ(mTextsHas("nichts").size(), 2u);  // the lower bar and the empty lock row
  target.muLockFlags = PolygonalFlag_CasedDay;
  // Once the target is cased by day, one of the two No Data texts goes.
  EXPECT_EQ(mTextsHas("nichts").size(), 1u);

  // Idle without casing finished: no bars.
  target.miCasingFinished = 0;
  EXPECT_EQ(barEnd(0), -1);
  EXPECT_EQ(barEnd(1), -1);
}

TEST_F(RobberyPanelTest, TitlesComeFromTheKindTables) {
  struct Case {
    int32_t type, subtype, entry;
  } cases[] = {{ObjectTypeBuilding, 0, 0},  {ObjectTypeBuilding, 1, 57},  {ObjectTypeBuilding, 45, 101},
               {ObjectTypeBuilding, 46, 65}, {ObjectTypeBuilding, 51, 65}, {ObjectTypeBuilding, 52, -1},
               {ObjectTypeBuilding, 60, -1}, {ObjectTypeBuilding, -1, -1}, {ObjectTypeCar, 1, 337},
               {ObjectTypeCar, 63, 399},     {ObjectTypeCar, 64, -1},      {ObjectTypeCrew, 1, -1}};
  // Building subtype 0 gives 0, 1 gives 57, 45 gives 101, 46 to 51 give 65, and 52 up or negative
  // give -1; car subtypes 1 and 63 give 337 and 399, 64 gives -1; crew has no title.
  for (const Case& c : cases) EXPECT_EQ(ZarboPanelTitleEntry(c.type, c.subtype), c.entry) << c.type << "/" << c.subtype;
  EXPECT_EQ(MiscStringIndex("Bank"), 57);
  EXPECT_EQ(MiscStringIndex("CarBMW"), 337);

  mMisc("Bank", "Bank");
  zp().mOpen(&target);
  // The title draws the Bank text with the byte \xA3 after it.
  EXPECT_EQ(mTextsHas("Bank\xA3").size(), 1u);
  target.subtype = 60;
  // Subtype 60 has no title entry, so no drawn text carries that byte.
  for (const std::string& t : mDrawnTexts()) EXPECT_EQ(t.find('\xA3'), std::string::npos) << t;
}

TEST_F(RobberyPanelTest, DraggingKeepsThePanelInsideTheView) {
  zp().mOpen(&target);
  const int32_t grabX = zp().miX + 5, grabY = zp().miY + 5;
  mPush(0, MouseEvent_ButtonDown, grabX, grabY);
  // Pressing five pixels inside the corner starts dragging and keeps that offset, so mouse x 100
  // puts the panel at 95 and mouse y 50 at 45.
  mUpdateAt(grabX, grabY);
  ASSERT_TRUE(zp().muState & ZarboPanel_Dragging);
  // x is clamped to 0 and 800 - ZarboPanel_Width, y to 0 and 600 less the panel's height: 160 for
  // an uncased target, ZarboPanel_Height once cased by day.
  struct Case {
    int32_t mouseX, mouseY;
    uint32_t cased;
    int32_t x, y;
  } cases[] = {
      {-100, 50, 0, 0, 45},
      {100, -300, 0, 95, 0},
      {2000, 50, 0, 800 - ZarboPanel_Width, 45},
      {100, 2000, 0, 95, 600 - 160},
      {100, 2000, PolygonalFlag_CasedDay, 95, 600 - ZarboPanel_Height},
  };
  for (const Case& c : cases) {
    target.muLockFlags = c.cased;
    mUpdateAt(c.mouseX, c.mouseY);
    EXPECT_EQ(zp().miX, c.x) << c.mouseX << "," << c.mouseY;
    EXPECT_EQ(zp().miY, c.y) << c.mouseX << "," << c.mouseY;
    // The close button and the key rows move with the panel.
    EXPECT_EQ(zp().moClose.miX, zp().miX + 193);
    EXPECT_EQ(details().maoKeys[0].miY, zp().miY + 285);
  }
  mPush(0, MouseEvent_ButtonUp, 100, 100);
  mUpdateAt(100, 100);
  EXPECT_FALSE(zp().muState & ZarboPanel_Dragging);
  // After the button comes up, moving the mouse no longer moves the panel.
  mUpdateAt(300, 300);
  EXPECT_EQ(zp().miX, 95);
}

}  // namespace
}  // namespace zarbo
