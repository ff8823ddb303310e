// Heat sources: disturbances that frighten civilians and call policemen and
// guards until they are worked off, their owner dies or they burn out.
#include <algorithm>

#include "game/world/world_math_tables.h"
#include "game/world/kill_statistics.h"
#include "game/world/world.h"
#include "game/map/map.h"
#include "game/objects/object_kinds.h"

namespace zarbo {

namespace {

// Bit 0 (Unwatched) comes from bit 0 of the caller's flag in mCreateHeatSource, and Active is
// always set there. When Unwatched is set, mUpdate skips the watcher and timer steps, and
// mUpdateWithResponder no longer needs a watcher to do work.
constexpr int32_t HeatFlag_Unwatched = 1;
constexpr int32_t HeatFlag_OwnerFlag = 2;
constexpr int32_t HeatFlag_Raised = 4;
constexpr int32_t HeatFlag_Alert = 8;
constexpr int32_t HeatFlag_Active = 0x10;
constexpr int32_t HeatFlag_LawNear = 0x20;
constexpr int32_t WatcherCells = 8;
constexpr int32_t PanicSpreadCells = 3;
constexpr int32_t WaitEventCommand = 12;
// The starting best squared distance in mFindResponder: a candidate at this distance or farther is
// never picked.
constexpr int64_t NoResponderDistance = 0x1000000;
// A cap on every list walk in this file, so a damaged list cannot loop forever.
constexpr int32_t MaxListWalk = 1 << 16;

bool IsResponderType(const Object* o) {
  return o->type == ObjectTypeLaw || o->type == ObjectTypeGuard;
}

Law* AsResponder(Object* o) {
  return o && IsResponderType(o) ? static_cast<Law*>(o) : nullptr;
}

Civilian* AsCivilian(Object* o) {
  return o && o->type == ObjectTypeCivilian ? static_cast<Civilian*>(o) : nullptr;
}

// The whole part of a 16.16 fixed value: raw 0x00053000 gives cell 5.
int32_t CellOf(XFixed v) {
  return v.raw >> 16;
}

bool IgnoredCivilianSubtype(int32_t subtype) {
  return subtype == 9 || subtype == 12 || subtype == 13 || subtype == 19;
}

}  // namespace

// next is read before the update because mFreeHeatSource moves a finished source onto the free
// list, which rewrites its link. The walk stops after MAP_HEAT_SOURCES entries.
void Map::mUpdateHeatSources() {
  int32_t walked = 0;
  for (HeatSource* heat = usedHeatSources.head; heat && walked < MAP_HEAT_SOURCES; ++walked) {
    HeatSource* next = heat->next;
    if (heat->mUpdate()) mFreeHeatSource(heat);
    heat = next;
  }
}

// Returns 1 when the source is finished and the caller must free it, and 0 otherwise. The order of
// steps is: follow the owner, end on the owner's death or on progress reaching level, recruit,
// track a watcher, spread, then end when the timer runs out.
int32_t HeatSource::mUpdate() {
  if (owner) {
    position = owner->position;
    if (owner->hitPoints <= 0) {
      mReleaseAll();
      return 1;
    }
  }
  if (progress >= level) {
    mReleaseAll();
    return 1;
  }
  // At most one responder is recruited per update, and only while the owner is out of play. It is
  // taken off its old source first, so it sits on only one responders list.
  if (responderStrength < level && owner && !owner->mIsInPlay()) {
    if (Object* found = mFindResponder()) {
      if (HeatSource* old = found->heatSource) {
        old->mRemoveResponder(found);
        found->heatSource = nullptr;
      }
      mAddResponder(found);
    }
  }
  if (!(flags & HeatFlag_Unwatched)) {
    // A move is a change of cell between position and lastSeen, not any change of position.
    const bool moved = CellOf(position.x) != CellOf(lastSeen.x) || CellOf(position.y) != CellOf(lastSeen.y);
    if (watcher && moved && !watcher->mCanSeeWithinCells(position.x, position.y, position.z, WatcherCells))
      watcher = nullptr;
    if (!watcher && moved) {
      int32_t walked = 0;
      for (Object* o = responders.mGetFirst(); o && walked < MaxListWalk; o = o->mGetNextInHeat(), ++walked)
        if (o->mCanSeeWithinCells(position.x, position.y, position.z, WatcherCells)) {
          watcher = o;
          break;
        }
    }
    if (watcher) {
      if (moved) {
        lastSeen = position;
        int32_t walked = 0;
        for (Object* o = responders.mGetFirst(); o && walked < MaxListWalk; o = o->mGetNextInHeat(), ++walked)
          o->mRespondToHeat(this);
      }
    } else if ((flags & HeatFlag_Active) && !(owner && owner->type == ObjectTypeCrew)) {
      --timer;
    }
  }
  mSpread();
  if (timer <= 0) {
    mReleaseAll();
    return 1;
  }
  return 0;
}

void HeatSource::mReleaseAll() {
  // The count is read once because mRemoveResponder shrinks the list. The loop stops early if the
  // list empties first.
  const int32_t count = responders.count;
  for (int32_t i = 0; i < count; ++i) {
    Object* o = responders.mGetFirst();
    if (!o) break;
    mRemoveResponder(o);
    if (o->heatSource == this) o->heatSource = nullptr;
    o->mHeatEnded();
  }
  int32_t walked = 0;
  // Each pass must take the first object off the list: civilians leave through mLeaveHeatSource,
  // and other objects are unlinked here. MaxListWalk ends the loop otherwise.
  while (Object* o = fleeing.mGetFirst()) {
    if (++walked > MaxListWalk) break;
    if (Civilian* civilian = AsCivilian(o))
      civilian->mLeaveHeatSource();
    else
      fleeing.mRemoveFromList(&o->heatLink);
    if (o->heatSource == this) o->heatSource = nullptr;
    o->mHeatEnded();
  }
  watcher = nullptr;
  if (owner) owner->mHeatEnded();
}

int32_t HeatSource::mCanRespond(Object* object) const {
  Law* law = AsResponder(object);
  if (!law) return 0;
  if (law->hitPoints <= 0 || law->mi16Incapacitated != 0 || law->mHasTarget()) return 0;
  // A busy responder can be taken by a stronger source only; an equal level does not count.
  return !law->heatSource || law->heatSource->level < level ? 1 : 0;
}

// Finds the nearest eligible object of each type by squared distance. A line-of-sight check within
// range is needed until LawNear is set, and the first pick sets it, so later candidates skip the
// check. On equal distances law wins: law at 100 and guard at 100 gives law, while guard at 99
// gives guard.
Object* HeatSource::mFindResponder() {
  ObjectManager& objects = XWorld().moObjectManager;
  Object* best[2] = {nullptr, nullptr};
  int64_t bestDistance[2] = {NoResponderDistance, NoResponderDistance};
  const int32_t types[2] = {ObjectTypeLaw, ObjectTypeGuard};
  for (int32_t t = 0; t < 2; ++t) {
    int32_t walked = 0;
    for (Object* o = objects.mGetFirstOfType(types[t]); o && walked < MaxListWalk;
         o = o->mGetNextOfType(), ++walked) {
      if (!mCanRespond(o)) continue;
      const int64_t d = SquaredDistance32(position, o->position);
      if (d >= bestDistance[t]) continue;
      if (!(flags & HeatFlag_LawNear) && !o->mCanSeeWithinCells(position.x, position.y, position.z, range))
        continue;
      best[t] = o;
      bestDistance[t] = d;
      flags |= HeatFlag_LawNear;
    }
  }
  if (best[0] && !(best[1] && bestDistance[1] < bestDistance[0])) return best[0];
  return best[1];
}

void HeatSource::mAddResponder(Object* object) {
  Law* law = AsResponder(object);
  if (!law) return;
  // responderStrength is 16 bits, so the sum wraps modulo 65536.
  responderStrength = static_cast<uint16_t>(responderStrength + law->mi16ResponderStrength);
  responders.mInsertOnList(&law->heatLink);
  law->mAssignHeat(this);
}

void HeatSource::mRemoveResponder(Object* object) {
  Law* law = AsResponder(object);
  // Nothing happens unless the object is linked on this list, so strength is never subtracted
  // twice.
  if (!law || law->heatLink.list != &responders) return;
  responders.mRemoveFromList(&law->heatLink);
  responderStrength = static_cast<uint16_t>(responderStrength - law->mi16ResponderStrength);
}

// Returns 1 only when the civilian joined this source's fleeing list. The owner's buddy group, the
// listed subtypes, civilians already afraid and civilians already fleeing here are all skipped.
int32_t HeatSource::mFrighten(Object* object, uint16_t panicLevel) {
  Civilian* civilian = AsCivilian(object);
  if (!civilian) return 0;
  if (owner && BuddyGroupOf(owner) == civilian->mu8BuddyGroup) return 0;
  if (IgnoredCivilianSubtype(civilian->subtype) || civilian->subtype == 21) return 0;
  if (civilian->mi16FearLevel != 0 || civilian->mGetHeatSource() == this) return 0;
  if (HeatSource* other = civilian->mGetHeatSource()) other->mRemoveFleeing(civilian);
  fleeing.mInsertOnList(&civilian->heatLink);
  civilian->mFleeHeat(this, panicLevel);
  return 1;
}

void HeatSource::mRemoveFleeing(Object* object) {
  if (Civilian* civilian = AsCivilian(object)) civilian->mLeaveHeatSource();
}

// Level only ever rises. A zero countdown lets mUpdateWithResponder work off progress again on its
// next call.
void HeatSource::mRaiseLevel(uint16_t newLevel) {
  countdown = 0;
  flags |= HeatFlag_Raised | HeatFlag_Alert;
  level = std::max(level, newLevel);
}

void HeatSource::mUpdateWithResponder(Object* responder) {
  Law* law = AsResponder(responder);
  if (!law) return;
  if (!(flags & HeatFlag_Unwatched) && !watcher) return;
  // While a countdown runs, no progress is made. When it reaches zero, Alert stays set only if
  // OwnerFlag or Raised is set.
  if (countdown != 0) {
    if (--countdown == 0) {
      flags &= ~HeatFlag_Alert;
      if (flags & (HeatFlag_OwnerFlag | HeatFlag_Raised)) flags |= HeatFlag_Alert;
    }
    return;
  }
  // Each unit of the law's unused share adds one to progress: strength 5 with share 2 adds 3.
  while ((flags & HeatFlag_Active) && law->mi16ResponderShare < law->mi16ResponderStrength) {
    if (owner && owner->type == ObjectTypeCrew) {
      // A crew member's heat is never worked off below 25 of its level.
      const int32_t floor = std::max(0, static_cast<int32_t>(level) - 25);
      if (progress >= floor) {
        progress = static_cast<uint16_t>(floor);
        return;
      }
    }
    ++law->mi16ResponderShare;
    ++progress;
  }
}

// Drops every reference this source holds to the object. A fleeing object is unlinked directly,
// without mLeaveHeatSource.
void HeatSource::mForget(Object* object) {
  if (!object) return;
  if (owner == object) owner = nullptr;
  if (watcher == object) watcher = nullptr;
  mRemoveResponder(object);
  if (object->heatLink.list == &fleeing) fleeing.mRemoveFromList(&object->heatLink);
}

void HeatSource::mSpread() {
  // Only the source's own scan updates lastSeen.
  mScan(owner, position, range, 1, level);
  int32_t walked = 0;
  // next is saved first because mRemoveFleeing and mFrighten can relink the object. A civilian
  // still afraid spreads panic 3 cells at its own fear level, and one no longer afraid leaves.
  // Objects that are not civilians stay on the list.
  for (Object* o = fleeing.mGetFirst(); o && walked < MaxListWalk; ++walked) {
    Object* next = o->mGetNextInHeat();
    Civilian* civilian = AsCivilian(o);
    if (civilian && civilian->mi16FearLevel != 0)
      mScan(civilian, civilian->position, PanicSpreadCells, 0, static_cast<uint16_t>(civilian->mi16FearLevel));
    else if (civilian)
      mRemoveFleeing(civilian);
    o = next;
  }
}

void HeatSource::mScan(Object* source, const FixedVector3& centre, int32_t radius, int32_t updateLastSeen,
                       uint16_t scanLevel) {
  // The box is clamped to the map, and the scan returns when the box lies wholly outside it.
  // Centre cell 2 with radius 3 scans columns 0 to 5. The 64-bit centre keeps cx + radius from
  // overflowing.
  if (radius < 0) return;
  Map& map = XWorld().moMap;
  const int64_t cx = CellOf(centre.x);
  const int64_t cy = CellOf(centre.y);
  const int32_t x0 = static_cast<int32_t>(std::clamp<int64_t>(cx - radius, 0, MAP_SIZE - 1));
  const int32_t x1 = static_cast<int32_t>(std::clamp<int64_t>(cx + radius, 0, MAP_SIZE - 1));
  const int32_t y0 = static_cast<int32_t>(std::clamp<int64_t>(cy - radius, 0, MAP_SIZE - 1));
  const int32_t y1 = static_cast<int32_t>(std::clamp<int64_t>(cy + radius, 0, MAP_SIZE - 1));
  if (cx + radius < 0 || cy + radius < 0 || cx - radius >= MAP_SIZE || cy - radius >= MAP_SIZE) return;
  const uint8_t sourceGroup = BuddyGroupOf(source);
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      MapCell* cell = map.mGetCell(x, y);
      if (!cell) continue;
      int32_t walked = 0;
      for (Object* o = cell->objects.mGetFirst(); o && walked < MaxListWalk;
           o = o->mGetNextInCell(), ++walked) {
        if (Civilian* civilian = AsCivilian(o)) {
          if (civilian == source || civilian->hitPoints <= 0 || civilian->mi16Incapacitated > 0) continue;
          if (source && civilian->mu8BuddyGroup == sourceGroup) continue;
          if (IgnoredCivilianSubtype(civilian->subtype)) continue;
          if (civilian->mGetHeatSource() == this) continue;
          // Below level 50, civilians whose running script is on a wait-event command are left
          // alone.
          if (level < 50 && civilian->script.mHasScript() && civilian->script.runningFlag &&
              civilian->script.mGetCommand() == WaitEventCommand)
            continue;
          // Sight is tested from the civilian to the heat source's own position, not to the scan
          // centre.
          if (!civilian->mCanSeeWithinCells(position.x, position.y, position.z, radius)) continue;
          mFrighten(civilian, scanLevel);
          if (updateLastSeen) lastSeen = centre;
        } else if (IsResponderType(o)) {
          // A law or guard object in range sets LawNear, which lets mFindResponder skip its sight
          // test.
          flags |= HeatFlag_LawNear;
          if (source && source == owner) lastSeen = owner->position;
        }
      }
    }
}

}  // namespace zarbo
