// The alarm of a lockable object: raising it (icon, siren, heat for the
// workers, a scream), its per-tick step, the call on the guards and police
// around it and their curing of it.
#include <algorithm>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/objects/decor.h"
#include "game/objects/guard.h"
#include "game/objects/polygonal_object.h"

namespace zarbo {

namespace {

// An icon counts while it is an active Decor of its subtype that names the
// object as its owner: the alarm icon can be shot away and its slot reused.
Decor* LiveIcon(Decor*& icon, int32_t subtype, const PolygonalObject* owner) {
  if (icon && (icon->type != ObjectTypeDecor || icon->subtype != subtype || !icon->activeLink.list ||
               icon->mGetIconOwner() != owner))
    icon = nullptr;
  return icon;
}

}  // namespace

Decor* PolygonalObject::mGetAlarmIcon() {
  return LiveIcon(mpoAlarmIcon, Polygonal_AlarmIconSubtype, this);
}

Decor* PolygonalObject::mGetCaseIcon() {
  return LiveIcon(mpoCaseIcon, Polygonal_CaseIconSubtype, this);
}

int32_t PolygonalObject::mGetAlarmStrength() {
  return mIsBuilding() ? mAlarmValue() : 50;
}

int32_t PolygonalObject::mComputeAlarmRadius() {
  if (mIsBuilding()) return mGetAlarmStrength() / 4;
  return 2 * (size.x.mInteger() + size.y.mInteger());
}

void PolygonalObject::mRaiseAlarm() {
  // While the icon shows a raise changes nothing. An alarm that sounds
  // without one (no Decor was free) is raised again in full.
  if (mGetAlarmIcon()) return;
  World& world = XWorld();
  miAlarmTimer = Polygonal_AlarmTicks;
  miAlarmRadius = mComputeAlarmRadius();
  miScanColumn = -1;
  FixedVector3 at;
  mGetPosition(&at);
  if (Object* icon = CreatePlacedObject(ObjectTypeDecor, Polygonal_AlarmIconSubtype, at, 0, 1)) {
    icon->mActivate();
    mpoAlarmIcon = static_cast<Decor*>(icon);
    mpoAlarmIcon->mSetIconOwner(this, 1);
    icon->mPlayFlatSoundEx(2 + static_cast<int32_t>(world.mRandom(1)), 1);
  }
  const int32_t strength = mGetAlarmStrength();
  for (int32_t i = 0; i < muWorkers; ++i) {
    const PolygonalWorker& worker = maoWorkers[static_cast<std::size_t>(i)];
    if (!worker.active) continue;
    if (Crew* crew = mGetWorkerCrew(worker))
      crew->Object::mGenerateHeat(static_cast<uint16_t>(strength), 0, 0);
  }
  // The n-th crew member inside screams; there may be none (a script can
  // raise the alarm of an empty object).
  int32_t n = static_cast<int32_t>(world.mRandom(muActiveWorkers));
  int32_t seen = 0;
  for (Object* child = children.mGetFirst(); child && seen < children.count;
       child = child->mGetNextSibling(), ++seen) {
    if (child->type != ObjectTypeCrew || !static_cast<Crew*>(child)->mIsCrewMember()) continue;
    if (n-- == 0) {
      child->mPlaySound(68 + static_cast<int32_t>(world.mRandom(3)));
      break;
    }
  }
}

void PolygonalObject::mUpdateAlarm() {
  if (miAlarmTimer <= 0) return;
  if (!mIsWorked()) --miAlarmTimer;
  if (miAlarmRadius > 0) mAlertOfficers();
  if (miAlarmTimer == 0) {
    if (Decor* icon = mGetAlarmIcon()) {
      icon->mMarkForFree();
      icon->mStopSound();
    }
    mpoAlarmIcon = nullptr;
  }
}

void PolygonalObject::mAlertOfficers() {
  if (miAlarmTimer <= 0 || mCountCuringResponders() >= Polygonal_MaxCuringResponders) return;
  Map& map = XWorld().moMap;
  if (miScanColumn == -1) {
    // Cells outside the map are skipped: the window keeps to it.
    const int32_t r = miAlarmRadius;
    const int32_t cx = position.x.mCell(), cy = position.y.mCell();
    miScanFirstColumn = std::max(cx - r, 0);
    miScanLastColumn = std::min(cx + r, MAP_SIZE - 1);
    miScanFirstRow = std::max(cy - r, 0);
    miScanLastRow = std::min(cy + r, MAP_SIZE - 1);
    miScanColumn = miScanFirstColumn;
    miScanRow = miScanFirstRow;
  }
  for (int32_t looked = 0; looked < Polygonal_ScanCellsPerTick; ++looked) {
    if (MapCell* cell = map.mGetCell(miScanColumn, miScanRow)) {
      int32_t seen = 0;
      const int32_t count = cell->objects.count;
      for (Object* object = cell->objects.mGetFirst(); object && seen < count; ++seen) {
        Object* next = object->mGetNextInCell();
        if (object->type == ObjectTypeGuard || object->type == ObjectTypeLaw) Guard::mRespond(object, this);
        object = next;
      }
    }
    if (++miScanColumn > miScanLastColumn) {
      miScanColumn = miScanFirstColumn;
      if (++miScanRow > miScanLastRow) {
        miScanColumn = -1;  // a new pass next tick
        return;
      }
    }
  }
}

void PolygonalObject::mCureAlarm(int32_t ticks) {
  if (mIsWorked()) return;
  miAlarmTimer -= ticks;
  if (miAlarmTimer < 0) {
    miAlarmTimer = 1;  // the icon goes at the next alarm step
    mReleaseResponders();
  }
}

int32_t PolygonalObject::mCountCuringResponders() const {
  int32_t n = 0, seen = 0;
  for (Object* officer = moResponders.mGetFirst(); officer && seen < moResponders.count; ++seen) {
    if (officer->command == PersonCommand_LawStopAndCureAlarm) ++n;
    const ObjectListNode* node = static_cast<Law*>(officer)->responderLink.next;
    officer = node ? node->owner : nullptr;
  }
  return n;
}

void PolygonalObject::mReleaseResponders() {
  for (int32_t left = moResponders.count; left > 0; --left) {
    Object* officer = moResponders.mGetFirst();
    if (!officer) break;
    Guard::mRelease(officer);
    // Whatever the officer did, it is no responder of this object any more.
    moResponders.mRemoveFromList(&static_cast<Law*>(officer)->responderLink);
  }
}

}  // namespace zarbo
