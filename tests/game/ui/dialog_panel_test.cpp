// The dialog panel on the headless screen: the message queue and its
// voice-overs, offers and questions, buying, recruiting, paid healing and
// dragging, through scripted clicks and the interface's draw list.
#include "game/ui/dialog_panel.h"

#include <algorithm>
#include <cstdio>

#include "control_panel_rig.h"
#include "game/app/game_app.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/objects/building.h"
#include "game/objects/equip_def.h"
#include "game/ui/mini_map.h"
#include "game/ui/player_messages.h"

namespace zarbo {
namespace {

// A text message that counts its voice-over starts and stops.
class VoicedMessage : public PlayerTextMessage {
 public:
  // The counters belong to the test, not to the message, so they must stay alive for as long as
  // the panel can start or stop this message's voice; the tests read them after closing and after
  // reopening.
  VoicedMessage(uint16_t id, int32_t* plays, int32_t* stops)
      : PlayerTextMessage(id), mpPlays(plays), mpStops(stops) {}
  // Each start bumps the test's counter, so a message's count is how often it became the one
  // shown. For example, message 2 reaches 2 after Next, Next and then Previous.
  void mPlayVoice() override { ++*mpPlays; }
  void mStopVoice() override { ++*mpStops; }
  int32_t* mpPlays;
  int32_t* mpStops;
};

// A shop, recruiting office or hospital standing in for a building: hires
// the recruit it shows and counts its alarms.
class Provider : public Object {
 public:
  // Answering 1 makes the panel treat this object as a building without a real building behind it.
  int32_t mIsBuilding() override { return 1; }
  // Returns the recruit at miCurrent rather than at index 0, so "first" here means the one now
  // shown. It returns nullptr when the list is empty.
  Object* mFirstRecruit() override {
    return miCurrent < int32_t(recruits.size()) ? recruits[size_t(miCurrent)] : nullptr;
  }
  Object* mGetCurrentRecruit() override { return mFirstRecruit(); }
  // Stops on the last recruit: with two recruits miCurrent goes from 0 to 1 and then stays at 1,
  // so Next past the end keeps showing the same recruit.
  Object* mNextRecruit() override {
    if (miCurrent + 1 < int32_t(recruits.size())) ++miCurrent;
    return mGetCurrentRecruit();
  }
  int32_t mHasNextRecruit() override { return miCurrent + 1 < int32_t(recruits.size()) ? 1 : 0; }
  // Only records who was hired; the recruit stays in the list, so tests check the hire through
  // hired and not through recruits.
  void mHireCurrentRecruit() override { hired.push_back(mGetCurrentRecruit()); }
  void mRaiseAlarm() override { ++miAlarms; }

  // recruits is filled by the test, and hired grows once for each hire made through the panel.
  std::vector<Object*> recruits, hired;
  int32_t miCurrent = 0;
  int32_t miAlarms = 0;
};

// A hospital: a real building that counts its alarms.
class Hospital : public Building {
 public:
  // Sets the type a building would have, so the panel reads this object as a building.
  Hospital() { type = ObjectTypeBuilding; }
  void mRaiseAlarm() override { ++miAlarms; }
  int32_t miAlarms = 0;
};

class DialogPanelTest : public ControlPanelRig {
 protected:
  // Size of dialog sprite 2. The drag test expects the panel to stop at 800 - kWidth and 600 -
  // kHeight, so this size bounds the panel.
  static constexpr int32_t kWidth = 430, kHeight = 120;

  void SetUp() override {
    ControlPanelRig::SetUp();
    // Thirteen dialog sprites: index 2 is kWidth x kHeight, index 3 is 800 x 200, and every other
    // one is 16 x 16.
    for (int32_t i = 0; i < 13; ++i)
      dialogSprites.mAdd(SpriteImage(i == 2   ? kWidth
                                     : i == 3 ? 800
                                              : 16,
                                     i == 2   ? kHeight
                                     : i == 3 ? 200
                                              : 16,
                                     5),
                         1);
    ASSERT_EQ(XDSPValidateSpriteSet(dialogSprites.mFinish()), 0);
    // Button sprites 0 to 80 inclusive, 81 in all, each 20 x 20.
    for (int32_t i = 0; i <= 80; ++i) buttonSprites.mAdd(SpriteImage(20, 20, 5), 1);
    ASSERT_EQ(XDSPValidateSpriteSet(buttonSprites.mFinish()), 0);
    ui.mapSpriteSets[InterfaceSprites_ControlPanel] = dialogSprites.mSet();
    ui.mapSpriteSets[InterfaceSprites_ControlPanelElements] = buttonSprites.mSet();
    // The level's language texts: each misc entry says its own name.
    GlobalData& data = scope.app.mGlobalData();
    // Because each entry holds its own name, drawn titles can be compared with plain strings such
    // as "Dialog - Message 1 of 3".
    for (const char* name : {"Purchase", "Recruit", "Dialog", "Payment Request", "Message", "of", "Heal",
                             "Cost", "OUT OF STOCK", "PAUSED"})
      std::snprintf(data.maoMiscEntries[MiscStringIndex(name)].macText, STRING_TEXT_SIZE, "%s", name);
    // Every test starts with the panel active, the game unpaused and no cash, so enabling Pay
    // depends only on the cash a test sets.
    dialog().mActivate();
    XGameApp().miPause = 0;
    player().miCash = 0;
  }
  void TearDown() override {
    // The panel is reset before the pause is cleared, and every object the test put in a container
    // is detached. The shop is a member of the test, so nothing should still point at it once the
    // rig tears down.
    dialog().mReset();
    XGameApp().miPause = 0;
    for (Object* o : inside) o->mSetContainer(nullptr);
    ControlPanelRig::TearDown();
  }

  DialogPanel& dialog() { return *ui.mpDialogPanel; }
  DialogPanelButton& button(int32_t i) { return *dialog().mapButtons[size_t(i)]; }
  bool enabled(int32_t i) { return button(i).mIsEnabled() != 0; }
  void press(int32_t i) { mClick(button(i)); }
  void mClose() { mClick(*dialog().mpCloseButton); }

  // Matches whole drawn strings only, so a partial line never counts.
  bool mDrawn(const std::string& text) {
    const std::vector<std::string> texts = mDrawnTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Draws one frame and looks for centred text equal to the PAUSED entry as the draw list holds
  // it, with its surrounding marks. Other kinds of draw item are skipped.
  bool mPausedDrawn() {
    InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
    list.mBeginFrame();
    ui.mDraw();
    list.mEndFrame();
    for (int32_t i = 0; i < list.mRunCount(); ++i)
      if (auto* text = dynamic_cast<DrawItemCentredText*>(list.mRunItem(i));
          text && text->mText() == std::string("?PAUSED@"))
        return true;
    return false;
  }
  // The title is the last text drawn in a frame, so the final entry is taken. When nothing is
  // drawn the result is an empty string.
  std::string mTitle() {
    const std::vector<std::string> texts = mDrawnTexts();
    return texts.empty() ? "" : texts.back();
  }

  // withDef = false leaves the item with no definition, which the panel shows as an error line.
  // Every item is recorded in inside so that TearDown detaches it.
  Equipment* mForSale(Object* shop, int32_t subtype, bool withDef = true) {
    auto* item = static_cast<Equipment*>(scope.objects().mCreateObject(ObjectTypeEquipment, subtype, {}));
    item->mpoDef = withDef ? GetEquipDef(subtype) : nullptr;
    item->miForSale = 1;
    item->mSetContainer(shop);
    inside.push_back(item);
    return item;
  }
  // The crew is marked as joined with 100 maximum hit points; hitPoints is its current health, so
  // 40 leaves it 60 short.
  Crew* mInside(Object* building, int32_t hitPoints) {
    Crew* crew = mCrew();
    crew->muCrewFlags |= CrewFlagBit_Joined;
    crew->maxHitPoints = 100;
    crew->hitPoints = static_cast<int16_t>(hitPoints);
    crew->mSetContainer(building);
    inside.push_back(crew);
    return crew;
  }

  TestSpriteSet dialogSprites{1};
  TestSpriteSet buttonSprites{1};
  // The shop that most tests buy from or recruit through; it lives as long as the test.
  Provider shop;
  std::vector<Object*> inside;
};

// Every title the panel draws ends with this byte, so expected titles add it.
constexpr char kEnd = static_cast<char>(0xA3);

TEST_F(DialogPanelTest, QueuedMessagesAreReadInOrderWithTheirVoiceOvers) {
  // One play counter and one stop counter per message, indexed in queue order.
  int32_t plays[3] = {}, stops[3] = {};
  for (int32_t i = 0; i < 3; ++i)
    dialog().mQueueMessage(new VoicedMessage(uint16_t(0x10 + i), &plays[i], &stops[i]));
  // Queuing a message is enough to open the panel.
  ASSERT_TRUE(ui.mIsDialogPanelOpen());
  EXPECT_EQ(dialog().mGetMode(), DialogPanelMode_Message);
  EXPECT_EQ(XGameApp().miPause, 0);  // messages do not pause
  EXPECT_EQ(dialog().mpCurrent->mGetStringId(), 0x10);
  EXPECT_EQ(mTitle(), std::string("Dialog - Message 1 of 3") + kEnd);
  EXPECT_EQ(plays[0], 1);
  EXPECT_FALSE(enabled(DialogPanelButton_Previous));
  // Close stays disabled until the last message in the queue has been shown.
  EXPECT_FALSE(dialog().mIsCloseEnabled());

  // Next stops the voice of the message it leaves before starting the voice of the next one.
  press(DialogPanelButton_Next);
  EXPECT_EQ(stops[0], 1);
  EXPECT_EQ(plays[1], 1);
  EXPECT_FALSE(dialog().mIsCloseEnabled());
  press(DialogPanelButton_Next);
  EXPECT_EQ(dialog().mpCurrent->mGetStringId(), 0x12);
  EXPECT_EQ(mTitle(), std::string("Dialog - Message 3 of 3") + kEnd);
  EXPECT_FALSE(enabled(DialogPanelButton_Next));
  EXPECT_TRUE(dialog().mIsCloseEnabled());
  // Going back to message 2 starts its voice again, so its play count becomes 2.
  press(DialogPanelButton_Previous);
  EXPECT_EQ(dialog().mpCurrent->mGetStringId(), 0x11);
  EXPECT_EQ(plays[1], 2);

  // Game code closes: the queue stays and the next message shows the oldest.
  ui.mCloseDialogPanel();
  EXPECT_FALSE(ui.mIsDialogPanelOpen());
  // stops[1] is 2: once when Next left message 2 for message 3, and once when closing stopped
  // message 2 after Previous.
  EXPECT_EQ(stops[1], 2);
  EXPECT_EQ(dialog().moQueue.count, 3);
  int32_t p4 = 0, s4 = 0;
  // A new message reopens the panel at the oldest message in the queue, not at the new one, and
  // the count grows to 4.
  dialog().mQueueMessage(new VoicedMessage(0x13, &p4, &s4));
  EXPECT_EQ(dialog().mpCurrent->mGetStringId(), 0x10);
  EXPECT_EQ(plays[0], 2);
  EXPECT_EQ(mTitle(), std::string("Dialog - Message 1 of 4") + kEnd);
}

TEST_F(DialogPanelTest, TheCloseButtonShowsUnderTheMouseAndEmptiesTheQueue) {
  dialog().mQueueMessage(new PlayerTextMessage(0x10));
  const DialogPanelCloseButton& close = *dialog().mpCloseButton;
  EXPECT_EQ(close.miX, DialogPanel_StartX + DialogPanel_CloseX);
  // Counts the sprite items in one drawn frame; the close button's highlight is the only
  // difference expected.
  auto sprites = [&] {
    InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
    list.mBeginFrame();
    ui.mDraw();
    list.mEndFrame();
    int32_t n = 0;
    for (int32_t i = 0; i < list.mRunCount(); ++i)
      n += dynamic_cast<DrawItemSprite*>(list.mRunItem(i)) != nullptr;
    return n;
  };
  mUpdateAt(0, 0);
  const int32_t away = sprites();
  // Putting the mouse one pixel inside the close button adds exactly one sprite.
  mUpdateAt(close.miX + 1, close.miY + 1);
  EXPECT_EQ(sprites(), away + 1);
  // Closing through the button, unlike closing from game code, also empties the queue and clears
  // the current message.
  mClose();
  EXPECT_FALSE(ui.mIsDialogPanelOpen());
  EXPECT_EQ(dialog().moQueue.count, 0);
  EXPECT_EQ(dialog().mpCurrent, nullptr);
}

TEST_F(DialogPanelTest, OffersAndQuestionsMustBeAnswered) {
  Object* asker = scope.objects().mCreateObject(ObjectTypeCrew, 0, {});
  // The offer asks for 500.
  ui.mPostOffer(0x0201, asker, 500);
  // The offer shows only after an update.
  ui.mUpdate();
  EXPECT_EQ(dialog().mGetMode(), DialogPanelMode_Offer);
  EXPECT_EQ(mTitle(), std::string("Dialog - Payment Request - Message 1 of 1") + kEnd);
  EXPECT_FALSE(dialog().mIsCloseEnabled());
  // An offer cannot be closed before it is answered: the click leaves the panel open.
  mClose();
  EXPECT_TRUE(ui.mIsDialogPanelOpen());
  // Pay is enabled only once cash reaches the price: 499 is not enough and 700 is.
  player().miCash = 499;
  EXPECT_FALSE(enabled(DialogPanelButton_Pay));
  player().miCash = 700;
  EXPECT_TRUE(enabled(DialogPanelButton_Pay));
  // An offer answers with Pay or No; Yes is for questions.
  EXPECT_FALSE(enabled(DialogPanelButton_Yes));
  EXPECT_TRUE(enabled(DialogPanelButton_No));
  // Paying takes the price, 700 - 500 = 200, and sets the asker's AnswerYes flag.
  press(DialogPanelButton_Pay);
  EXPECT_EQ(player().miCash, 200);
  EXPECT_TRUE(asker->flags & ObjectFlag_AnswerYes);
  // After the answer, the next update puts the panel back in message mode, which can be closed.
  ui.mUpdate();
  EXPECT_EQ(dialog().mGetMode(), DialogPanelMode_Message);
  mClose();
  EXPECT_FALSE(ui.mIsDialogPanelOpen());

  for (const bool yes : {true, false}) {
    // Both answer flags are cleared so that each round starts unanswered.
    asker->flags &= ~(ObjectFlag_Answered | ObjectFlag_AnswerYes);
    ui.mPostQuestion(0x0202, asker);
    ui.mUpdate();
    EXPECT_EQ(dialog().mGetMode(), DialogPanelMode_Question);
    EXPECT_FALSE(enabled(DialogPanelButton_Pay));
    press(yes ? DialogPanelButton_Yes : DialogPanelButton_No);
    EXPECT_TRUE(asker->flags & ObjectFlag_Answered);
    EXPECT_EQ((asker->flags & ObjectFlag_AnswerYes) != 0, yes);
    // A question costs nothing, so cash stays at what was left after the offer.
    EXPECT_EQ(player().miCash, 200);
    ui.mUpdate();
    mClose();
    EXPECT_FALSE(ui.mIsDialogPanelOpen());
  }
}

TEST_F(DialogPanelTest, BuyingPausesChargesAndEndsOutOfStock) {
  Crew* buyer = mCrew();
  Equipment* pistol = mForSale(&shop, 1);
  Equipment* smg = mForSale(&shop, 3);
  // Prices come from the equipment definitions, so the test holds whatever values they carry.
  const int32_t pistolPrice = GetEquipDef(1)->miPrice, smgPrice = GetEquipDef(3)->miPrice;
  GlobalData& data = scope.app.mGlobalData();
  // Only the pistol gets a name and a description; the test checks its lines.
  std::snprintf(data.maoMiscEntries[GetEquipDef(1)->mGetNameText()].macText, STRING_TEXT_SIZE, "Pistol");
  std::snprintf(data.maoMiscEntries[GetEquipDef(1)->mGetDescriptionText()].macText, STRING_TEXT_SIZE,
                "Small.");
  // Opening with a buyer pauses the game, and the first item for sale is shown.
  ui.mOpenDialogPanelFrom(DialogPanelMode_Purchase, &shop, buyer);
  EXPECT_EQ(XGameApp().miPause, 1);
  EXPECT_TRUE(mPausedDrawn());
  EXPECT_EQ(dialog().mpCurrentItem, pistol);
  EXPECT_EQ(mTitle(), std::string("Purchase") + kEnd);
  // The item line reads "name, Cost: $price".
  EXPECT_TRUE(mDrawn("Pistol, Cost: $" + std::to_string(pistolPrice)));
  EXPECT_TRUE(mDrawn("Small."));
  EXPECT_FALSE(enabled(DialogPanelButton_Pay));  // no cash
  // Exactly enough cash for both items, so the second purchase ends at 0.
  player().miCash = pistolPrice + smgPrice;
  EXPECT_TRUE(enabled(DialogPanelButton_Next));
  EXPECT_FALSE(enabled(DialogPanelButton_Previous));

  // Paying takes the price, moves the pistol to the buyer's slot and shows the next item.
  press(DialogPanelButton_Pay);
  EXPECT_EQ(player().miCash, smgPrice);
  EXPECT_EQ(pistol->container, buyer);
  EXPECT_TRUE(buyer->mHoldsInSlot(pistol));
  EXPECT_EQ(dialog().mpCurrentItem, smg);
  // Once the last item is sold there is nothing to show: Pay is disabled, "OUT OF STOCK" is drawn
  // and the shop holds nothing.
  press(DialogPanelButton_Pay);
  EXPECT_EQ(player().miCash, 0);
  EXPECT_EQ(dialog().mpCurrentItem, nullptr);
  EXPECT_TRUE(mDrawn("OUT OF STOCK"));
  EXPECT_FALSE(enabled(DialogPanelButton_Pay));
  EXPECT_EQ(shop.children.mGetFirst(), nullptr);

  // Closing lifts the pause that opening the purchase set.
  mClose();
  EXPECT_EQ(XGameApp().miPause, 0);
  EXPECT_FALSE(mPausedDrawn());
}

TEST_F(DialogPanelTest, FreeingTheProviderOrTheItemShownLetsThePanelGoOfIt) {
  Crew* buyer = mCrew();
  Equipment* pistol = mForSale(&shop, 1);
  ui.mOpenDialogPanelFrom(DialogPanelMode_Purchase, &shop, buyer);
  ASSERT_EQ(dialog().mpCurrentItem, pistol);
  // Taken out of inside first, so that TearDown never touches the freed object.
  inside.erase(std::remove(inside.begin(), inside.end(), pistol), inside.end());
  // Freeing the item on show clears the panel's pointer to it, but the panel stays open.
  scope.objects().mFreeObject(pistol);
  EXPECT_EQ(dialog().mpCurrentItem, nullptr);
  EXPECT_TRUE(dialog().mIsOpen());
  // The buyer goes: the panel closes and the game runs on.
  scope.objects().mFreeObject(buyer);
  EXPECT_FALSE(dialog().mIsOpen());
  EXPECT_EQ(dialog().mpProvider, nullptr);
  EXPECT_EQ(XGameApp().miPause, 0);
}

// A police scanner bought in a shop and used from its equipment slot: the
// police and the guards show on the map for a game hour (60 game minutes of
// 30 ticks), then go again. The scanner button under the mini map, whose
// place is below the screen, stays hidden.
TEST_F(DialogPanelTest, ABoughtScannerShowsThePoliceAndGuardsForAGameHour) {
  Crew* buyer = mCrew();
  // Cash equal to the scanner's price, so the purchase leaves exactly 0.
  Equipment* item = mForSale(&shop, Equipment_PoliceScanner);
  player().miCash = GetEquipDef(Equipment_PoliceScanner)->miPrice;
  ui.mOpenDialogPanelFrom(DialogPanelMode_Purchase, &shop, buyer);
  press(DialogPanelButton_Pay);
  mClose();
  EXPECT_EQ(player().miCash, 0);
  MiniMap& map = panel().moMiniMap;
  MiniMapScannerButton& scanner = map.moScannerButton;
  // The scanner button under the mini map is hidden, but it is enabled and unselected before use.
  EXPECT_EQ(scanner.miVisible, 0);
  EXPECT_EQ(scanner.mIsEnabled(), 1);
  EXPECT_EQ(scanner.mIsSelected(), 0);

  std::vector<Object*> officers;
  for (int32_t type : {ObjectTypeLaw, ObjectTypeGuard}) {
    // A law officer at cell (80, 40) and a guard at (90, 40), both placed in the world.
    Object* officer = scope.objects().mCreateObject(type, 1, CellPoint(type == ObjectTypeLaw ? 80 : 90, 40));
    officer->mPlace(0, 1);
    officers.push_back(officer);
  }
  // The officers drawn where they are now, and those on the map: they walk
  // about while the clock runs, and may leave it.
  auto shown = [&] {
    mDrawFrame();
    int32_t n = 0;
    for (Object* officer : officers) {
      const XDSPPoint at = map.mProject(officer->position);
      n += mPixel(at.x, at.y) == mColour(0, 0, 255) ? 1 : 0;
    }
    return n;
  };
  auto onMap = [&] {
    int32_t n = 0;
    for (Object* officer : officers) n += static_cast<Person*>(officer)->mIsOnMap();
    return n;
  };
  // Before the scanner is used, no officer shows on the map.
  EXPECT_EQ(shown(), 0);
  // The buyer's equipment section opened, the scanner's slot clicked.
  const int32_t n = ui.mAddCrewMember(buyer);
  ASSERT_GE(n, 0);
  ui.mOpenEquipmentSection(n);
  // Up to ten updates, so the section can bind to the member before its slots are read.
  for (int32_t i = 0; i < 10 && panel().moEquipmentSection.mpBound != &member(n); ++i) ui.mUpdate();
  ControlPanelEquipmentSlot* held = nullptr;
  for (int32_t s = 0; s < ControlPanel_EquipmentSlots; ++s)
    if (slot(s).mGetItem() == item) held = &slot(s);
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(held->miVisible, 1);
  mClick(*held);
  // 60 game minutes x 30 ticks = 1800 ticks of scanner time.
  EXPECT_EQ(player().miPoliceScannerTime, 1800);
  EXPECT_EQ(scanner.mIsSelected(), 1);
  EXPECT_TRUE(buyer->mHoldsInSlot(item));  // a scanner is not used up
  EXPECT_EQ(shown(), 2);
  // 1799 ticks leave one tick of scanner time. Officers who walked off the map are not expected to
  // show, so the count is compared with onMap rather than with 2.
  for (int32_t tick = 0; tick < 1799; ++tick) scope.world->mTick();
  EXPECT_EQ(player().miPoliceScannerTime, 1);
  // At least one officer must still be on the map, or the checks that follow would prove nothing.
  ASSERT_GT(onMap(), 0);
  EXPECT_EQ(shown(), onMap());
  // The last tick ends the scanner time: officers on the map are no longer drawn blue, and the
  // button is deselected.
  scope.world->mTick();
  EXPECT_EQ(player().miPoliceScannerTime, 0);
  ASSERT_GT(onMap(), 0);
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(scanner.mIsSelected(), 0);
}

TEST_F(DialogPanelTest, WhatCannotBePaidFor) {
  Crew* buyer = mCrew();
  // All 16 slots are filled, so a stored purchase has nowhere to go.
  for (int32_t slot = 0; slot < 16; ++slot) mGive(buyer, slot, 1);
  Equipment* pistol = mForSale(&shop, 1);
  Equipment* cure = mForSale(&shop, Equipment_HeatCure);
  Equipment* broken = mForSale(&shop, 3, false);
  player().miCash = 1000000;
  ui.mOpenDialogPanelFrom(DialogPanelMode_Purchase, &shop, buyer);
  EXPECT_EQ(dialog().mpCurrentItem, pistol);
  EXPECT_FALSE(enabled(DialogPanelButton_Pay));  // the inventory is full
  press(DialogPanelButton_Next);
  EXPECT_EQ(dialog().mpCurrentItem, cure);
  EXPECT_TRUE(enabled(DialogPanelButton_Pay));  // a Heat Cure is never stored
  press(DialogPanelButton_Next);
  EXPECT_EQ(dialog().mpCurrentItem, broken);
  // An item without a definition shows this error line, and Pay stays disabled.
  EXPECT_TRUE(mDrawn("EquipDef pointer is NULL!"));
  EXPECT_FALSE(enabled(DialogPanelButton_Pay));
  ui.mCloseDialogPanel();

  // Without a provider nobody could take the goods.
  ui.mOpenDialogPanel(DialogPanelMode_Purchase, &shop);
  EXPECT_EQ(dialog().mpCurrentItem, pistol);
  EXPECT_FALSE(enabled(DialogPanelButton_Pay));
}

TEST_F(DialogPanelTest, RecruitNameLines) {
  struct Case {
    std::string first, nick, sur, line;
  };
  // a and b are 200 characters each and c is 106. The first three parts add up to 506, which gives
  // "Name too long!", while 505 (c without one character) still gives the joined line.
  const std::string a(200, 'a'), b(200, 'b'), c(106, 'c');
  for (const Case& t : {Case{"Jo", "", "Smith", "Jo Smith"}, Case{"Jo", "Ace", "Smith", "Jo \"Ace\" Smith"},
                        Case{"Jo", "Ace", "", "Jo \"Ace\""}, Case{a, b, c, "Name too long!"},
                        Case{a, b, c.substr(1), a + " \"" + b + "\" " + c.substr(1)}})
    EXPECT_EQ(DialogRecruitNameLine(t.first, t.nick, t.sur), t.line)
        << t.first.size() + t.nick.size() + t.sur.size();
}

TEST_F(DialogPanelTest, RecruitingShowsSkillsAndHiresThroughTheSubject) {
  Crew* recruit = mCrew(1);
  recruit->miHirePrice = 800;
  // Byte 0 is the weapons value and byte 1 is its limit.
  recruit->moProfile.mau8Data[0] = 80;   // weapons
  recruit->moProfile.mau8Data[1] = 100;  // its limit
  shop.recruits = {recruit, mCrew(2)};
  ui.mOpenDialogPanel(DialogPanelMode_Recruit, &shop);
  EXPECT_EQ(XGameApp().miPause, 1);
  EXPECT_EQ(dialog().mpCurrentRecruit, recruit);
  EXPECT_TRUE(mDrawn("Cost: $800"));
  // The weapons row's two bars, the limit's under the value's, each byte x
  // 95 / 100 wide: 76 and 95 pixels from the content's x + 34.
  mDrawFrame();
  // The bars start at the content x + 34, and the weapons row lies 16 + 5 pixels below the
  // content's top.
  const int32_t barX = DialogPanel_StartX + 50 + 34, barY = DialogPanel_StartY + 25 + 16 + 5;
  // The value bar is 80 x 95 / 100 = 76 pixels wide, so it covers pixels 0 to 75 and pixel 76
  // already shows the limit bar.
  EXPECT_EQ(mPixel(barX + 75, barY), mColour(209, 209, 176));
  EXPECT_EQ(mPixel(barX + 76, barY), mColour(188, 172, 149));
  // The limit bar is 100 x 95 / 100 = 95 pixels wide, so its last pixel is 94.
  EXPECT_EQ(mPixel(barX + 94, barY), mColour(188, 172, 149));
  EXPECT_NE(mPixel(barX + 95, barY), mColour(188, 172, 149));
  // The hire price is 800 and cash is still 0.
  EXPECT_FALSE(enabled(DialogPanelButton_Pay));
  player().miCash = 800;
  // Paying hires through the provider, which records the recruit shown.
  press(DialogPanelButton_Pay);
  ASSERT_EQ(shop.hired.size(), 1u);
  EXPECT_EQ(shop.hired[0], recruit);
  // Next moves the provider to its second recruit, and the panel shows that one.
  press(DialogPanelButton_Next);
  EXPECT_EQ(dialog().mpCurrentRecruit, shop.recruits[1]);
  mClose();
  EXPECT_EQ(XGameApp().miPause, 0);
}

TEST_F(DialogPanelTest, PaidHealingStates) {
  struct Case {
    bool healedBefore;
    bool accept;
    // answered is the service state right after the button; after is the state once two frames
    // have been drawn.
    int32_t answered, after;
  };
  for (const Case& t :
       {Case{false, true, 1, 3}, Case{true, true, 5, 7}, Case{false, false, 2, 2}, Case{true, false, 6, 6}}) {
    SCOPED_TRACE(testing::Message() << t.healedBefore << t.accept);
    Hospital hospital;
    Crew* hurt = mInside(&hospital, 40);
    Crew* other = mInside(&hospital, 60);
    mInside(&hospital, 100);
    // Setting crew flag 1 on another occupant makes the service start in state 4 instead of 0.
    if (t.healedBefore) other->mSetCrewFlag(1);
    player().miCash = 1000;
    ui.mOpenDialogPanelFrom(DialogPanelMode_Service, &hospital, hurt);
    EXPECT_EQ(dialog().mGetServiceState(), t.healedBefore ? 4 : 0);
    // The three occupants are at 40, 60 and 100 hit points, and the price shown is 100.
    EXPECT_EQ(dialog().mGetServicePrice(), 100);
    EXPECT_TRUE(mDrawn("Cost: $100"));
    press(t.accept ? DialogPanelButton_Pay : DialogPanelButton_No);
    EXPECT_EQ(dialog().mGetServiceState(), t.answered);
    // miHealAccepted records the answer: 1 for accepted, 2 for declined.
    EXPECT_EQ(hurt->miHealAccepted, t.accept ? 1 : 2);
    // Only accepting charges: 1000 - 100 = 900.
    EXPECT_EQ(player().miCash, t.accept ? 900 : 1000);
    EXPECT_FALSE(enabled(DialogPanelButton_Pay));
    EXPECT_FALSE(enabled(DialogPanelButton_No));
    // Nobody is being healed: the paid states move on when drawn.
    mDrawnTexts();
    mDrawnTexts();
    EXPECT_EQ(dialog().mGetServiceState(), t.after);
    // The hospital's alarm is raised twice, and only in the case that reaches state 7.
    EXPECT_EQ(hospital.miAlarms, t.after == 7 ? 2 : 0);
    ui.mCloseDialogPanel();
    // The hospital is local to this loop pass, so its occupants are detached before it goes out of
    // scope.
    for (Object* o : inside) o->mSetContainer(nullptr);
    inside.clear();
  }

  // A plain open has no provider: state 0 at price 0.
  ui.mOpenDialogPanel(DialogPanelMode_Service, &shop);
  EXPECT_EQ(dialog().mGetServiceState(), 0);
  EXPECT_EQ(dialog().mGetServicePrice(), 0);
  // With a price of 0, Pay moves the state to 1 and takes nothing from the cash.
  press(DialogPanelButton_Pay);
  EXPECT_EQ(dialog().mGetServiceState(), 1);
  EXPECT_EQ(player().miCash, 1000);
}

TEST_F(DialogPanelTest, DraggingStaysInsideTheView) {
  dialog().mQueueMessage(new PlayerTextMessage(0x10));
  // The grab point is 5 pixels inside the panel's top left corner.
  const int32_t x = dialog().miX + 5, y = dialog().miY + 5;
  XInputSetMousePos(x, y);
  // The drag starts only when the button-down event is handled by an update.
  mPush(0, MouseEvent_ButtonDown, x, y);
  mUpdateAt(x, y);
  ASSERT_TRUE(dialog().mIsDragging());
  // The panel moves by the same offset as the mouse, counted from its starting place.
  mUpdateAt(x + 100, y + 50);
  EXPECT_EQ(dialog().miX, DialogPanel_StartX + 100);
  EXPECT_EQ(dialog().miY, DialogPanel_StartY + 50);
  // The buttons move with the panel: Pay stays 279 pixels from its left edge.
  EXPECT_EQ(button(DialogPanelButton_Pay).miX, DialogPanel_StartX + 100 + 279);
  // The panel is clamped so that it stays fully on the 800 x 600 view: 800 - 430 = 370 and 600 -
  // 120 = 480. Its hit area follows.
  mUpdateAt(2000, 2000);
  EXPECT_EQ(dialog().miX, 800 - kWidth);
  EXPECT_EQ(dialog().miY, 600 - kHeight);
  EXPECT_EQ(dialog().miHitX, 800 - kWidth);
  // Negative positions are clamped to 0.
  mUpdateAt(-500, -500);
  EXPECT_EQ(dialog().miX, 0);
  EXPECT_EQ(dialog().miY, 0);
  // Releasing the button ends the drag.
  mPush(0, MouseEvent_ButtonUp, 0, 0);
  mUpdateAt(0, 0);
  EXPECT_FALSE(dialog().mIsDragging());
}

}  // namespace
}  // namespace zarbo
