// The level's events: switching them, their per-tick tests, the map's tick
// and the level-end test over the fail, required and optional lists.
#include <algorithm>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/world/world_link.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"

namespace zarbo {

namespace {

// Due-time value of a disarmed timer. An armed due time is (hour << 8) | minute, at most 0x173b
// for 23:59, so it never equals this.
constexpr uint16_t kTimerNotArmed = 0xffff;

void SetDueTime(Event& event, uint16_t due) {
  event.params[2] = static_cast<uint8_t>(due);
  event.params[3] = static_cast<uint8_t>(due >> 8);
}

// Whether a crew member lies within `cells` cells of the corner of cell
// (column, row): squared distances in 1/32 cell, in 64 bits.
bool CrewWithin(const Object& crew, int32_t column, int32_t row, int32_t cells) {
  // Raw values are 16.16 fixed, so shifting by 11 leaves 32 units a cell, and z is measured from
  // height 0. Example: crew x at 3.5 cells and column 2 give dx 48; with dy and dz 0 and cells 2,
  // r is 64 and 2304 <= 4096, so the crew member is within.
  const int64_t dx = (int64_t{crew.position.x.raw} - (int64_t{column} << 16)) >> 11;
  const int64_t dy = (int64_t{crew.position.y.raw} - (int64_t{row} << 16)) >> 11;
  const int64_t dz = int64_t{crew.position.z.raw} >> 11;
  const int64_t r = int64_t{cells} * 32;
  return dx * dx + dy * dy + dz * dz <= r * r;
}

template <class F>
void ForEachActiveCrew(F&& fn) {
  // Walks the world's crew objects through their type list and passes on only those with bit 0 of
  // muCrewFlags set.
  ObjectManager& objects = XWorld().moObjectManager;
  for (Object* o = objects.mGetFirstOfType(ObjectTypeCrew); o; o = o->mGetNextOfType()) {
    auto* crew = static_cast<Crew*>(o);
    if (crew->muCrewFlags & 1u) fn(*crew);
  }
}

}  // namespace

int32_t Event::mGetParam() const {
  return static_cast<int32_t>(XReadLE32(params));
}

void Event::mSet(int32_t on) {
  // An event marked once (0x10) that has already fired (0x20) cannot come on again; the call
  // switches it off instead.
  if (on && (flagsByte & 0x10) && (flagsByte & 0x20)) on = 0;
  typeByte = static_cast<uint8_t>(on ? (typeByte | 0x40) : (typeByte & ~0x40));
  // Switching on and switching off both restart the counter at 4. mUpdate counts it down one a
  // tick, so an auto-off event loses its on bit on the fifth mUpdate after this call.
  flagsByte = static_cast<uint8_t>((flagsByte & ~0x0e) | (4 << 1));
  if (!on) return;
  if (message >= 0) XWorldLink().mPostMessage(static_cast<uint16_t>(message), 0);
  if (flagsByte & 1) XTrace("Event %.16s (type %d) is on", name, mGetType());
  flagsByte |= 0x20;
}

void Event::mArmTimer(int32_t on) {
  typeByte = static_cast<uint8_t>(on ? (typeByte | 0x40) : (typeByte & ~0x40));
  const World& world = XWorld();
  // The due time is now plus params[0] hours and params[1] minutes, with minutes carried into
  // hours and hours wrapped at 24. Example: at 23:50 with 1 and 20, minutes 70 and hours 25 become
  // 01:10, stored as 0x010a.
  int32_t minutes = params[1] + world.miMinutes;
  int32_t hours = params[0] + world.miHours + minutes / 60;
  minutes %= 60;
  hours %= 24;
  SetDueTime(*this, static_cast<uint16_t>((hours << 8) | minutes));
}

void Event::mDisarmTimer() {
  // Only Timer events are touched, because other types keep their own data in params[2] and
  // params[3].
  if (mGetType() == EventType_Timer) SetDueTime(*this, kTimerNotArmed);
}

void Event::mResetAtStart() {
  mDisarmTimer();
  flagsByte &= static_cast<uint8_t>(~0x20);
}

void Event::mUpdate() {
  const int32_t type = mGetType();
  if (type == 0) return;
  // Auto-off drops the on bit only once the counter set by mSet has run down to 0. After that
  // check, a nonzero counter is decremented.
  if ((typeByte & 0x80) && mGetCounter() == 0) typeByte &= static_cast<uint8_t>(~0x40);
  if (mGetCounter() != 0) flagsByte = static_cast<uint8_t>((flagsByte & ~0x0e) | ((mGetCounter() - 1) << 1));

  const World& world = XWorld();
  // Carrying is the one type that follows its condition both ways. mSet is called only on a
  // change, because it restarts the counter and posts the message.
  if (type == EventType_Carrying) {
    bool found = false;
    ForEachActiveCrew([&](Crew& crew) {
      if (crew.mFindCarriedWithSlot(params[0], params[1])) found = true;
    });
    if (found != mIsOn()) mSet(found ? 1 : 0);
    return;
  }
  // Every other type latches: once on, it stays on until auto-off, a script or
  // mSwitchOffRepeatingWindows switches it off.
  if (mIsOn()) return;

  bool on = false;
  switch (type) {
    case EventType_Cash:
      on = world.moPlayer.miCash >= mGetParam();
      break;
    case EventType_TimeWindow: {
      // The start is params[1]:params[2] in minutes of the day, and params[3] is the length in
      // minutes, wrapping at 1440. Example: start 23:30 (1410) with length 60 gives end 30; the
      // window wraps, so it is on for 1410..1439 and 0..30.
      const int32_t start = params[1] * 60 + params[2];
      int32_t end = start + params[3];
      if (end >= 1440) end -= 1440;
      const int32_t now = world.miHours * 60 + world.miMinutes;
      // A zero-length window counts only on day params[0], and then only in its start minute.
      if (params[3] == 0 && world.miDayCounter != params[0]) break;
      on = end >= start ? (start <= now && now <= end) : (now >= start || now <= end);
      break;
    }
    case EventType_AllCrewNear: {
      // The test starts true, so the event comes on when no living active crew member exists. Crew
      // with hitPoints exactly 0 are left out.
      on = true;
      ForEachActiveCrew([&](Crew& crew) {
        if (crew.hitPoints != 0 && !CrewWithin(crew, params[0], params[1], params[2])) on = false;
      });
      break;
    }
    case EventType_CrewNear: {
      int32_t count = 0;
      ForEachActiveCrew([&](Crew& crew) {
        if (crew.hitPoints != 0 && CrewWithin(crew, params[0], params[1], params[2])) ++count;
      });
      on = count > 0 && count >= params[3];
      break;
    }
    case EventType_CrewDown: {
      int32_t count = 0;
      ForEachActiveCrew([&](Crew& crew) {
        if (crew.hitPoints <= 0) ++count;
      });
      on = count != 0 && count >= mGetParam();
      break;
    }
    case EventType_Timer: {
      const uint16_t due = mGetDueTime();
      on = due != kTimerNotArmed && world.miHours == (due >> 8) && world.miMinutes == (due & 0xff);
      break;
    }
    default:
      break;
  }
  if (on) mSet(1);
}

void Map::mUpdate() {
  ++moTickCalls.update;
  // A negative value means stopped. The event fires on the tick the value passes below 0: from 2
  // it fires on the third tick, then stays negative and never fires again.
  if (miCountdown >= 0 && --miCountdown < 0) {
    XTrace("Map: the level countdown has run out");
    mFireEventsOfType(EventType_Countdown);
  }
  mUpdateHeatSources();
  int32_t walked = 0;
  for (Junction* junction = usedJunctions.head; junction && walked < MAP_JUNCTIONS;
       junction = junction->next, ++walked)
    junction->mUpdateLights();
  for (Event& event : events) event.mUpdate();
}

void Map::mSwitchOffRepeatingWindows() {
  ++moTickCalls.switchOff;
  for (Event& event : events)
    if (event.mGetType() == EventType_TimeWindow && event.params[3] != 0) event.mSet(0);
}

void Map::mFireEventsOfType(int32_t type) {
  for (Event& event : events) {
    if (event.mGetType() != type) continue;
    // Timer events are armed from the current clock and left off; mUpdate switches them on when
    // the clock reaches the due time.
    if (type == EventType_Timer)
      event.mArmTimer(0);
    else
      event.mSet(1);
  }
}

void Map::mScriptSetEvent(int32_t index, int32_t on) {
  if (index < 0 || index >= MAP_EVENTS) return;
  Event& event = events[static_cast<std::size_t>(index)];
  if (event.mGetType() == EventType_Timer) {
    if (on) {
      event.mArmTimer(0);
    } else {
      event.mDisarmTimer();
      event.mSet(0);
    }
    return;
  }
  // Clearing the fired bit first lets a script switch a once event on again.
  event.flagsByte &= static_cast<uint8_t>(~0x20);
  event.mSet(on);
}

void Map::mSetObjectEvents(int32_t type, const Object* object, int32_t on) {
  const int32_t handle = object ? ObjectHandleOf(object) : ObjectHandle_None;
  for (Event& event : events) {
    if (event.mGetType() != type) continue;
    const int32_t param = event.mGetParam();
    if (param == handle || param == 0) event.mSet(on);
  }
}

void Map::mCheckLevelEnd() {
  ++moTickCalls.checkLevelEnd;
  // The fail list is checked first, so any of its events being on fails the level even when the
  // goals are met too.
  const int32_t failCount = std::clamp(miFailCount, 0, MAP_LIST_LENGTH);
  for (int32_t i = 0; i < failCount; ++i)
    if (events[failList[static_cast<std::size_t>(i)]].mIsOn()) {
      if (!miLevelEndTraced)
        XTrace("Map: event %d of the fail list is on; the level fails",
               failList[static_cast<std::size_t>(i)]);
      miLevelEndTraced = 1;
      XWorld().mEndLevel(WorldEnd_Failed, 1, "");
      return;
    }
  const int32_t required = std::clamp(miRequiredCount, 0, MAP_LIST_LENGTH);
  const int32_t optional = std::clamp(miOptionalCount, 0, MAP_LIST_LENGTH);
  // With both lists empty, the level never completes through this test.
  if (required == 0 && optional == 0) return;
  for (int32_t i = 0; i < required; ++i)
    if (!events[requiredList[static_cast<std::size_t>(i)]].mIsOn()) return;
  int32_t on = 0;
  for (int32_t i = 0; i < optional; ++i)
    on += events[optionalList[static_cast<std::size_t>(i)]].mIsOn() ? 1 : 0;
  // Every required event must be on, and at least miGoalCount optional ones. Example: with a goal
  // of 2 and 3 optional events of which 2 are on, the level completes.
  if (on < miGoalCount) return;
  if (!miLevelEndTraced) XTrace("Map: the level's goals are met");
  miLevelEndTraced = 1;
  XWorld().mEndLevel(WorldEnd_Complete, 15, "Graphics\\Fmv\\money.mpg");
}

}  // namespace zarbo
