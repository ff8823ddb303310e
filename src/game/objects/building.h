// Buildings: shops, banks and homes, with their recruits.
#pragma once

#include <array>

#include "game/objects/polygonal_object.h"

namespace zarbo {

class Building : public PolygonalObject {
 public:
  int32_t mCanBeHitBy(Object*) override { return 1; }
  int32_t mIsBuilding() override { return 1; }
  int32_t mHasInterior() override { return 1; }
  int32_t mIsHospital() override { return subtype == 22 ? 1 : 0; }
  int32_t mIsUndergroundEntrance() override { return subtype == 44 || subtype == 45 ? 1 : 0; }
  int32_t mGetRequiredItem() override { return miRequiredItem; }
  int32_t mIsShop() override;
  int32_t mIsWorkable() override { return flags & ObjectFlag_NotInCells ? 0 : 1; }
  // The alarm strength of the subtype: the heat a sounding alarm gives the
  // workers and, divided by 4, the radius it calls officers from.
  int32_t mAlarmValue() override;
  // The lockable base's tick, then the script (the schedules and the
  // blackout come with the buildings' own update).
  void mUpdate() override {
    PolygonalObject::mUpdate();
    mProcessScript();
  }

  // The persons the building offers for hire; the current one is 1-based, 0
  // for none.
  int32_t mHasRecruits() override { return miRecruitCount > 0 ? 1 : 0; }
  Object* mFirstRecruit() override;
  Object* mNextRecruit() override;
  Object* mPreviousRecruit() override;
  int32_t mHasNextRecruit() override {
    return miRecruitCount > 0 && miCurrentRecruit != miRecruitCount ? 1 : 0;
  }
  int32_t mHasPreviousRecruit() override { return miRecruitCount > 0 && miCurrentRecruit > 1 ? 1 : 0; }
  void mSelectRecruit(int32_t n) override;
  Object* mGetCurrentRecruit() override;
  // A power station's blackout bar while its countdown runs.
  void mSubmitDraw() override;
  // The item leaves its map cell and joins the items waiting for the next
  // crew member who leaves the building (Equipment only).
  void mAddWaitingItem(Object* item);

  int32_t miRequiredItem = 0;  // the equipment subtype that lets crew choose the exit
  std::array<Object*, 8> recruits{};
  int32_t miRecruitCount = 0;
  int32_t miCurrentRecruit = 0;
  // A power station's blackout: its length and the ticks still to run.
  int32_t miBlackoutLength = 0;
  int32_t miBlackoutRemaining = 0;
  ObjectList moWaitingItems;  // through Equipment::moItemLink
};

}  // namespace zarbo
