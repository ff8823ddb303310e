// What game code asks of the in-game interface: messages and their sound,
// offers and questions and their answers, crew orders, the crew shown in the
// control panel and the level map frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/map/path.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/player/player.h"
#include "game/ui/control_panel.h"
#include "game/ui/dialog_panel.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/player_messages.h"
#include "platform/dialogs.h"
#include "sprite/frame.h"
#include "support/game_world.h"
#include "support/sound_engine_scope.h"
#include "content/sprite_encoder.h"
#include "support/temp_dir.h"

namespace zarbo {
namespace {

// Each test gets a temporary content root holding one new-message wave, a running sound engine and
// a game world whose interface the tests drive.
class InGameInterfaceServices : public testing::Test {
 protected:
  // The SFX folder has to exist before the pattern wave is written into it. The sound is then
  // loaded into the interface's new-message slot, and the ASSERT ends the test if the load fails,
  // since the voice checks need it.
  void SetUp() override {
    std::filesystem::create_directories(dir.mPath() / "Data" / "SFX");
    XTestWritePatternWave(dir.mFile("Data/SFX/IG.New.Message.wav"), 22050, 1, 16, 22050);
    ASSERT_TRUE(newMessage().mLoad("IG.New.Message"));
  }
  // Releases the loaded sound while the engine and world members still exist, because members are
  // destroyed only after TearDown returns.
  void TearDown() override { newMessage().mRelease(); }

  InterfaceSound& newMessage() { return ui.maoSounds[InterfaceSound_NewMessage]; }
  Player& player() { return scope.world->moPlayer; }
  // Makes a crew object of the given subtype at the origin with its crew flags set to 1. Tests
  // then OR in bit 4 to mark it selected.
  Crew* mCrew(int32_t subtype) {
    auto* crew = static_cast<Crew*>(scope.objects().mCreateObject(ObjectTypeCrew, subtype, FixedVector3()));
    crew->muCrewFlags = 1;
    return crew;
  }

  // Members are built in declaration order, so dir must come before root, which takes its path,
  // and the world scope comes last.
  TempDir dir;
  ContentRootScope root{dir.mPath().string()};
  SoundEngineScope engine;
  GameWorldScope scope;
  InGameInterface& ui = scope.interface;
};

// The id 0xffff adds no kind-0 message and starts no sound; a voice of 0 is what the tests read as
// silence.
TEST_F(InGameInterfaceServices, MessagesByKindAndTheNewMessageSound) {
  ui.mPostMessage(0xffff, 0);
  EXPECT_EQ(player().mCountMessagesKind0(), 0);
  EXPECT_EQ(newMessage().voice, 0u);

  // An id without text still makes a message, and touches no objective.
  ui.mPostMessage(0x0123, 0);
  ASSERT_EQ(player().mCountMessagesKind0(), 1);
  EXPECT_EQ(player().mGetFirstMessageKind0()->mGetStringId(), 0x0123);
  EXPECT_EQ(player().mGetFirstObjective(), nullptr);
  // The voice is kept so the next post can show that the playing sound is left alone rather than
  // restarted.
  const uint32_t voice = newMessage().voice;
  ASSERT_NE(voice, 0u);
  ui.mPostMessage(0x0124, 2);  // the same frame: the sound is playing and is not restarted
  EXPECT_EQ(player().mCountMessagesKind2(), 1);
  EXPECT_EQ(newMessage().voice, voice);

  // Stopping first lets the dialogue line show that it makes no sound on its own.
  newMessage().mStop();
  ui.mPostMessage(0x0125, 1);  // a dialogue line: queued and silent
  EXPECT_EQ(newMessage().voice, 0u);
  EXPECT_EQ(ui.mpDialogPanel->moQueue.count, 1);
  EXPECT_TRUE(ui.mIsDialogPanelOpen());
  // Kind 3 adds nothing. The total stays at 3: one kind-0 message, one kind-2 message and one
  // queued dialogue line.
  ui.mPostMessage(0x0126, 3);  // no such kind
  EXPECT_EQ(player().mCountMessagesKind0() + player().mCountMessagesKind2() + ui.mpDialogPanel->moQueue.count,
            3);
}

TEST_F(InGameInterfaceServices, OffersAndQuestionsReportTheirReplyKindsAndPassTheAnswerOn) {
  struct Case {
    bool offer;
    bool accept;
    int32_t kind;
  };
  // Offers report reply kind 1 and questions report 3 until answered, then 0. Only an offer
  // carries its price of 500. Either answer marks the asker answered, and only accepting sets its
  // yes flag.
  for (const Case c :
       {Case{true, true, 1}, Case{true, false, 1}, Case{false, true, 3}, Case{false, false, 3}}) {
    SCOPED_TRACE(testing::Message() << c.offer << c.accept);
    // The reset empties the panel, so mpCurrent is the message this pass just posted.
    ui.mpDialogPanel->mReset();
    Object* asker = scope.objects().mCreateObject(ObjectTypeCrew, 0, FixedVector3());
    if (c.offer)
      ui.mPostOffer(0x0201, asker, 500);
    else
      ui.mPostQuestion(0x0201, asker);
    PlayerMessageBase* message = ui.mpDialogPanel->mpCurrent;
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->mGetReplyKind(), c.kind);
    EXPECT_EQ(message->mIsAnswered(), 0);
    EXPECT_EQ(message->mGetPrice(), c.offer ? 500 : 0);
    c.accept ? message->mAccept() : message->mDecline();
    EXPECT_EQ(message->mGetReplyKind(), 0);
    EXPECT_EQ(message->mIsAnswered(), 1);
    EXPECT_TRUE(asker->flags & ObjectFlag_Answered);
    EXPECT_EQ((asker->flags & ObjectFlag_AnswerYes) != 0, c.accept);
  }
  ui.mpDialogPanel->mReset();
  // An unknown id with no asker queues nothing and leaves the panel closed.
  ui.mPostQuestion(0xffff, nullptr);
  EXPECT_EQ(ui.mpDialogPanel->moQueue.count, 0);
  EXPECT_FALSE(ui.mIsDialogPanelOpen());
}

TEST_F(InGameInterfaceServices, ABadTargetIndexIsTracedAndPostedAndDoesNothing) {
  XTraceCapture trace;
  Crew* crew = mCrew(0);
  crew->muCrewFlags |= 4u;  // selected
  crew->hitPoints = 100;
  // The pool's capacity is one past its last valid index, so passing it as the index is out of
  // range by exactly one.
  const int32_t capacity = scope.objects().mGetPoolCapacity(ObjectTypeCar);
  ui.mPostCrewOrder(ObjectTypeCar, capacity, 1, CrewOrder_Case);
  EXPECT_TRUE(trace.mContains("FATAL: Thing Index out of range ( " + std::to_string(capacity) + " )"));
  // Despite the trace, the order is still queued with type 1 and the case code.
  ASSERT_EQ(player().mu8PendingOrders, 1);
  EXPECT_EQ(player().maoOrders[0].type, 1);
  EXPECT_EQ(player().maoOrders[0].code, CrewOrder_Case);
  // The crew is selected and has hit points, so its unchanged order code and empty route show that
  // the order reached no one.
  player().mApplyOrders();
  EXPECT_EQ(player().mu8PendingOrders, 0);
  EXPECT_EQ(crew->miOrderCode, 0);  // nobody is sent after nothing
  EXPECT_EQ(crew->route, nullptr);
}

TEST_F(InGameInterfaceServices, OrdersOnTargetsAndAFullQueue) {
  Object* car = scope.objects().mCreateObject(ObjectTypeCar, 1, FixedVector3());
  // A null target queues no order.
  ui.mOrderCase(nullptr);
  EXPECT_EQ(player().mu8PendingOrders, 0);
  ui.mOrderZarbo(car);
  ui.mOrderTakeIntoCrew(car);
  ASSERT_EQ(player().mu8PendingOrders, 2);
  const PlayerOrder& zarbo = player().maoOrders[0];
  EXPECT_EQ(zarbo.type, 1);
  EXPECT_EQ(zarbo.clickFlag, 1);
  EXPECT_EQ(zarbo.targetType, ObjectTypeCar);
  EXPECT_EQ(zarbo.targetIndex, car->poolIndex);
  EXPECT_EQ(zarbo.code, CrewOrder_Zarbo);
  // The take-into-crew order is type 25 and holds the object pointer itself rather than a type and
  // index.
  EXPECT_EQ(player().maoOrders[1].type, 25);
  EXPECT_EQ(player().maoOrders[1].object, car);
  ui.mOrderCase(car);
  ui.mOrderCase(car);
  // Two more case orders fill the queue to four. The copy of the last one shows that a fifth order
  // is dropped and does not overwrite it.
  const PlayerOrder last = player().maoOrders[3];
  ui.mOrderZarbo(car);  // the queue of four is full
  EXPECT_EQ(player().mu8PendingOrders, 4);
  EXPECT_EQ(player().maoOrders[3].code, last.code);
}

TEST_F(InGameInterfaceServices, TheControlPanelShowsFiveCrewMembers) {
  Crew* crew[6];
  for (int32_t i = 0; i < 6; ++i) crew[i] = mCrew(i);
  // Each added member gets the next panel index, 0 to 4.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(ui.mAddCrewMember(crew[i]), i);
  EXPECT_EQ(ui.mAddCrewMember(crew[5]), -1);  // all five panels taken
  // With all five panels taken, re-adding a member that is already shown also returns -1.
  EXPECT_EQ(ui.mAddCrewMember(crew[0]), -1);
  for (Crew* c : crew) c->muCrewFlags |= 4u;  // all six selected
  crew[1]->hitPoints = 5;
  crew[1]->maxHitPoints = 10;
  Crew* selected[6];
  // Filling the array with crew[5] shows that the call writes a null after the five members it
  // reports.
  for (Crew*& c : selected) c = crew[5];
  ui.mGetSelectedCrewMembers(selected);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(selected[i], crew[i]);
  EXPECT_EQ(selected[5], nullptr);
  // All six are selected, but only the five with panels are counted.
  EXPECT_EQ(ui.mCountSelectedCrewMembers(), 5);
  // Only crew[1], at 5 of 10 hit points, counts as hurt.
  EXPECT_EQ(ui.mCountSelectedHurtCrewMembers(), 1);

  EXPECT_EQ(ui.mRemoveCrewMember(crew[0]), 1);
  EXPECT_EQ(ui.mRemoveCrewMember(crew[0]), 0);
  crew[1]->muCrewFlags &= ~4u;
  // crew[0] has been removed and crew[1] deselected, so crew[2] comes first.
  EXPECT_EQ(ui.mGetFirstSelectedCrewMember(), crew[2]);
  Object* car = scope.objects().mCreateObject(ObjectTypeCar, 1, FixedVector3());
  crew[3]->container = car;
  Crew* found[5] = {};
  EXPECT_EQ(ui.mGetCrewMembersInside(car, found), 1);
  EXPECT_EQ(found[0], crew[3]);
  // Of the four members still shown (1 to 4), only crew[3] is inside the car, leaving 3 outside.
  EXPECT_EQ(ui.mGetCrewMembersOutside(car, found), 3);
  EXPECT_EQ(ui.mGetCrewMembersInside(nullptr, nullptr), 0);
  EXPECT_EQ(ui.mGetCrewMembers(found), 4);
  // The listing starts at crew[1] now that crew[0]'s panel is empty.
  EXPECT_EQ(found[0], crew[1]);
  crew[3]->container = nullptr;
}

TEST_F(InGameInterfaceServices, TheLevelMapFrameIsFrameZeroOutsideTheTenLevels) {
  TestSpriteSet maps(1);
  // Frame widths of 1 to 10 make each of the ten frames distinct.
  for (int32_t i = 0; i < 10; ++i) maps.mAdd(SpriteImage(1 + i, 1, 3), 1);
  ASSERT_EQ(XDSPValidateSpriteSet(maps.mFinish()), 0);
  ui.mapSpriteSets[InterfaceSprites_Maps] = maps.mSet();
  struct Case {
    int32_t level, frame;
  };
  // Levels 0 to 9 pick the frame of the same index, while 10 and -1 fall back to frame 0.
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{9, 9}, Case{10, 0}, Case{-1, 0}}) {
    player().miLevelIndex = c.level;
    EXPECT_EQ(ui.mGetLevelMapFrame(), maps.mFrame(c.frame)) << c.level;
  }
  ui.mapSpriteSets[InterfaceSprites_Maps] = nullptr;
  // With no maps sprite set the frame is null.
  EXPECT_EQ(ui.mGetLevelMapFrame(), nullptr);
}

TEST_F(InGameInterfaceServices, ADialogFromAProviderWaitsWhileAPaidServiceIsOpen) {
  Object* a = scope.objects().mCreateObject(ObjectTypeCrew, 0, FixedVector3());
  Object* b = scope.objects().mCreateObject(ObjectTypeCrew, 1, FixedVector3());
  ui.mOpenDialogPanelFrom(DialogPanelMode_Service, a, a);
  // A purchase dialog from b is ignored while a's service dialog is open. Once that dialog is
  // closed, b's purchase opens with b as its subject.
  ui.mOpenDialogPanelFrom(DialogPanelMode_Purchase, b, b);
  EXPECT_EQ(ui.mpDialogPanel->mGetMode(), DialogPanelMode_Service);
  EXPECT_EQ(ui.mpDialogPanel->mpProvider, a);
  ui.mCloseDialogPanel();
  EXPECT_FALSE(ui.mIsDialogPanelOpen());
  ui.mOpenDialogPanelFrom(DialogPanelMode_Purchase, b, b);
  EXPECT_EQ(ui.mpDialogPanel->mpSubject, b);
}

}  // namespace
}  // namespace zarbo
