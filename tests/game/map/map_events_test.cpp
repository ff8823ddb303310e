// Events: switching, their per-tick tests against the clock, the crew and the
// player, the map's tick, and the level-end test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/objects/crew.h"
#include "game/player/player.h"
#include "platform/dialogs.h"
#include "support/game_world.h"

namespace zarbo {
namespace {

class MapEventsTest : public ::testing::Test {
 public:
  Map& map() { return scope.map(); }
  World& world() { return *scope.world; }
  Event& mEvent(int32_t n, uint8_t type, std::array<uint8_t, 4> params = {}) {
    Event& event = map().events[static_cast<size_t>(n)];
    event = Event{};
    event.typeByte = type;
    event.message = -1;
    std::copy(params.begin(), params.end(), event.params);
    return event;
  }
  void mClock(int32_t day, int32_t hours, int32_t minutes) {
    world().miDayCounter = day;
    world().miHours = hours;
    world().miMinutes = minutes;
  }
  Crew* mCrew(int32_t x, int32_t y, int16_t hitPoints = 100) {
    auto* crew = static_cast<Crew*>(scope.objects().mCreateObject(ObjectTypeCrew, 0, CellPoint(x, y)));
    crew->muCrewFlags = 1;
    crew->hitPoints = hitPoints;
    return crew;
  }

  GameWorldScope scope;
  XTraceCapture trace;
};

TEST_F(MapEventsTest, SettingAnEvent) {
  Event& event = mEvent(0, EventType_Cash);
  event.flagsByte = 0x10 | 0x01;  // once, trace
  event.message = 0x3002;
  event.mSet(1);
  EXPECT_TRUE(event.mIsOn());
  EXPECT_EQ(event.mGetCounter(), 4);
  EXPECT_TRUE(event.flagsByte & 0x20);
  const Player& player = scope.world->moPlayer;
  ASSERT_EQ(player.mCountMessagesKind0(), 1);  // kind 0: the message log
  EXPECT_EQ(player.mGetFirstMessageKind0()->mGetStringId(), 0x3002);
  EXPECT_TRUE(trace.mContains("is on"));
  event.mSet(0);
  event.mSet(1);  // once, and it has fired
  EXPECT_FALSE(event.mIsOn());
  map().mScriptSetEvent(0, 1);  // a script clears the fired bit first
  EXPECT_TRUE(event.mIsOn());
  Event& silent = mEvent(1, 13);
  silent.mSet(1);
  EXPECT_EQ(player.mCountMessagesKind0(), 2);  // the script's set posted; no message: none
}

// Each case prepares events and the world, runs, and names what it expects.
struct EventCase {
  const char* name;
  std::function<void(MapEventsTest&)> run;
};

TEST_F(MapEventsTest, PerTickTests) {
  const std::vector<EventCase> cases = {
      {"auto-off: four updates on, off at the fifth",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         Event& event = self.mEvent(0, 13 | 0x80);
         event.mSet(1);
         for (int i = 0; i < 4; ++i) {
           event.mUpdate();
           EXPECT_TRUE(event.mIsOn()) << i;
         }
         event.mUpdate();
         EXPECT_FALSE(event.mIsOn());
       }},
      {"a window across midnight: 23:30 for 60 minutes",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         const struct {
           int32_t h, m;
           bool on;
         } times[] = {{23, 29, false}, {23, 30, true}, {0, 0, true},
                      {0, 30, true},   {0, 31, false}, {12, 0, false}};
         for (const auto& at : times) {
           Event& event = self.mEvent(0, EventType_TimeWindow, {0, 23, 30, 60});
           self.mClock(0, at.h, at.m);
           event.mUpdate();
           EXPECT_EQ(event.mIsOn(), at.on) << at.h << ":" << at.m;
         }
       }},
      {"duration 0 applies on its day only",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         const struct {
           int32_t day, m;
           bool on;
         } times[] = {{1, 15, false}, {2, 14, false}, {2, 15, true}, {2, 16, false}, {3, 15, false}};
         for (const auto& at : times) {
           Event& event = self.mEvent(0, EventType_TimeWindow, {2, 10, 15, 0});
           self.mClock(at.day, 10, at.m);
           event.mUpdate();
           EXPECT_EQ(event.mIsOn(), at.on) << at.day << " 10:" << at.m;
         }
       }},
      {"repeating windows switch off at midnight, one-day windows do not",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         self.mEvent(0, EventType_TimeWindow | 0x40, {0, 23, 0, 30});
         self.mEvent(1, EventType_TimeWindow | 0x40, {0, 23, 0, 0});
         self.map().mSwitchOffRepeatingWindows();
         EXPECT_FALSE(self.map().events[0].mIsOn());
         EXPECT_TRUE(self.map().events[1].mIsOn());
       }},
      {"type 9: all living crew near a cell, also with none",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         Event& event = self.mEvent(0, EventType_AllCrewNear, {10, 10, 3, 0});
         event.mUpdate();
         EXPECT_TRUE(event.mIsOn());
         Crew* far = self.mCrew(20, 20);
         self.mCrew(11, 11);
         self.mEvent(0, EventType_AllCrewNear, {10, 10, 3, 0});
         event.mUpdate();
         EXPECT_FALSE(event.mIsOn());
         far->hitPoints = 0;  // a dead crew member does not count
         event.mUpdate();
         EXPECT_TRUE(event.mIsOn());
       }},
      {"type 10: a number of crew near a cell",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         Event& none = self.mEvent(1, EventType_CrewNear, {10, 10, 3, 0});
         none.mUpdate();
         EXPECT_FALSE(none.mIsOn());  // never with no such member
         self.mCrew(11, 11);
         Event& two = self.mEvent(0, EventType_CrewNear, {10, 10, 3, 2});
         two.mUpdate();
         EXPECT_FALSE(two.mIsOn());
         none.mUpdate();
         EXPECT_TRUE(none.mIsOn());  // p3 = 0: at the first one
         self.mCrew(12, 10);
         two.mUpdate();
         EXPECT_TRUE(two.mIsOn());
       }},
      {"type 11: crew down, never with none down",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         Crew* crew = self.mCrew(5, 5);
         Event& any = self.mEvent(0, EventType_CrewDown, {0, 0, 0, 0});
         Event& two = self.mEvent(1, EventType_CrewDown, {2, 0, 0, 0});
         any.mUpdate();
         EXPECT_FALSE(any.mIsOn());
         crew->mTakeDamage(1000, nullptr);  // killed: it stays in play, down
         ASSERT_EQ(crew->hitPoints, 0);
         any.mUpdate();
         two.mUpdate();
         EXPECT_TRUE(any.mIsOn());
         EXPECT_FALSE(two.mIsOn());
       }},
      {"type 7: carrying switches on and off",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         Crew* crew = self.mCrew(5, 5);
         Object* item = t.scope.objects().mCreateObject(ObjectTypeEquipment, 4, CellPoint(5, 5));
         Event& event = self.mEvent(0, EventType_Carrying, {ObjectTypeEquipment, 4, 0, 0});
         ASSERT_EQ(crew->mPutInSlot(3, item), 1);
         event.mUpdate();
         EXPECT_TRUE(event.mIsOn());
         crew->mForgetItem(item);
         event.mUpdate();
         EXPECT_FALSE(event.mIsOn());
       }},
      {"type 6: cash",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         Event& event = self.mEvent(0, EventType_Cash, {0x10, 0x27, 0, 0});  // 10000
         self.world().moPlayer.miCash = 9999;
         event.mUpdate();
         EXPECT_FALSE(event.mIsOn());
         self.world().moPlayer.miCash = 10000;
         event.mUpdate();
         EXPECT_TRUE(event.mIsOn());
       }},
      {"a timer armed at 23:50 with 0:20 is due at 00:10",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         Event& event = self.mEvent(0, EventType_Timer, {0, 20, 0xff, 0xff});
         self.mClock(0, 23, 50);
         self.map().mFireEventsOfType(EventType_Timer);
         EXPECT_EQ(event.mGetDueTime(), 0x000a);
         EXPECT_FALSE(event.mIsOn());
         self.mClock(1, 0, 9);
         event.mUpdate();
         EXPECT_FALSE(event.mIsOn());
         self.mClock(1, 0, 10);
         event.mUpdate();
         EXPECT_TRUE(event.mIsOn());
         self.map().mScriptSetEvent(0, 0);
         EXPECT_FALSE(event.mIsOn());
         EXPECT_EQ(event.mGetDueTime(), 0xffff);
         // Delays beyond an hour carry every whole hour.
         event.params[0] = 1;
         event.params[1] = 130;
         self.mClock(0, 22, 0);
         event.mArmTimer(0);
         EXPECT_EQ(event.mGetDueTime(), (1 << 8) | 10);
       }},
      {"countdown 0 fires at the first tick, a negative one never",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         Event& event = self.mEvent(0, EventType_Countdown);
         self.map().miCountdown = -1;
         self.map().mUpdate();
         EXPECT_FALSE(event.mIsOn());
         self.map().miCountdown = 0;
         self.map().mUpdate();
         EXPECT_TRUE(event.mIsOn());
         EXPECT_EQ(self.map().miCountdown, -1);
       }},
      {"the set-up disarms timers and clears the fired bits",
       [](MapEventsTest& t) {
         MapEventsTest& self = t;
         Event& timer = self.mEvent(0, EventType_Timer, {0, 0, 5, 1});
         Event& cash = self.mEvent(1, EventType_Cash);
         timer.flagsByte = cash.flagsByte = 0x20;
         self.map().mBuild();
         EXPECT_EQ(timer.mGetDueTime(), 0xffff);
         EXPECT_EQ(timer.flagsByte & 0x20, 0);
         EXPECT_EQ(cash.flagsByte & 0x20, 0);
       }},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    world().mReset();
    c.run(*this);
  }
}

TEST_F(MapEventsTest, ObjectEventsMatchTheHandle) {
  Object* guard = scope.objects().mCreateObject(ObjectTypeGuard, 0, CellPoint(1, 1));
  const int32_t handle = ObjectHandleOf(guard);
  Event& mine = mEvent(0, 17, {static_cast<uint8_t>(handle), static_cast<uint8_t>(handle >> 8), 0, 0});
  Event& other = mEvent(1, 17, {0x05, 0x04, 0, 0});
  Event& any = mEvent(2, 17);
  Event& entered = mEvent(3, EventType_EnterObject, {0xff, 0xff, 0, 0});
  map().mTriggerObjectEvents(17, guard);
  EXPECT_TRUE(mine.mIsOn());
  EXPECT_FALSE(other.mIsOn());
  EXPECT_TRUE(any.mIsOn());
  map().mSetObjectEvents(17, guard, 0);
  EXPECT_FALSE(mine.mIsOn());
  map().mTriggerType13Events();
  EXPECT_TRUE(entered.mIsOn());
}

TEST_F(MapEventsTest, LevelEnd) {
  struct Case {
    const char* name;
    std::vector<int> on;
    int32_t required, optional, fail, goal;
    int32_t endCode;
  } cases[] = {
      {"no goal never completes", {0, 1, 2, 3}, 0, 0, 0, 0, 0},
      {"required all on", {0, 1}, 2, 0, 0, 0, WorldEnd_Complete},
      {"required one off", {0}, 2, 0, 0, 0, 0},
      {"optional below the goal count", {2}, 0, 2, 0, 2, 0},
      {"optional at the goal count", {2, 3}, 0, 2, 0, 2, WorldEnd_Complete},
      {"fail beats success in the same tick", {0, 1, 4}, 2, 0, 1, 0, WorldEnd_Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world().mReset();
    world().miEndCode = 0;
    for (int n = 0; n < 5; ++n) mEvent(n, EventType_EnterObject);
    for (int n : c.on) map().events[static_cast<size_t>(n)].mSet(1);
    map().requiredList[0] = 0;
    map().requiredList[1] = 1;
    map().optionalList[0] = 2;
    map().optionalList[1] = 3;
    map().failList[0] = 4;
    map().miRequiredCount = c.required;
    map().miOptionalCount = c.optional;
    map().miFailCount = c.fail;
    map().miGoalCount = c.goal;
    map().mCheckLevelEnd();
    EXPECT_EQ(world().miEndCode, c.endCode);
    if (c.endCode == WorldEnd_Complete) {
      EXPECT_EQ(world().msEndMovie, "Graphics\\Fmv\\money.mpg");
    }
  }
}

}  // namespace
}  // namespace zarbo
