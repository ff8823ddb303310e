// The object manager's per-tick walk with every pool full (against its floor,
// one virtual call per object), the object appends of a level load, and
// appends to a container's children (against their floor, inserting at the
// head). Times are also given as a share of the 50 ms frame of 20 frames a
// second ("frame_percent": 100 = the whole frame; the table's budget column).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/objects/object_kinds.h"
#include "support/game_world.h"
#include "support/ratios.h"

using namespace zarbo;

namespace {

constexpr int32_t kTypes[] = {ObjectTypeBuilding,  ObjectTypeCivilian, ObjectTypeCar,    ObjectTypeCrew,
                              ObjectTypeEquipment, ObjectTypeLaw,      ObjectTypeEffect, ObjectTypeGuard,
                              ObjectTypeGate,      ObjectTypeEmitter,  ObjectTypeDecor,  ObjectTypeDog,
                              ObjectTypeWeapon,    ObjectTypeCriminal};

// Time per iteration as a percentage of 50 ms.
benchmark::Counter FramePercent() {
  return benchmark::Counter(0.0005,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every pool full of objects spread over the map, placed in their cells.
int32_t FillEveryPool(GameWorldScope& scope) {
  int32_t n = 0;
  for (int32_t type : kTypes) {
    while (Object* o =
               scope.objects().mCreateObject(type, 1, CellPoint(n % 128, (n / 128) % 128, 0x8000, 0x8000))) {
      o->hitPoints = 10;
      o->mActivate();
      o->mPlace(n & 7, 1);
      ++n;
    }
  }
  return n;
}

void BM_UpdateAllEveryPoolFull(benchmark::State& state) {
  GameWorldScope scope;
  const int32_t objects = FillEveryPool(scope);
  for (auto _ : state) scope.objects().mUpdateAll();
  state.SetItemsProcessed(state.iterations() * objects);
  state.counters["objects"] = objects;
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_UpdateAllEveryPoolFull);

// Floor: the least a walk can cost: one virtual call per object, in list order.
void BM_PlainVirtualWalk(benchmark::State& state) {
  GameWorldScope scope;
  const int32_t objects = FillEveryPool(scope);
  for (auto _ : state) {
    for (Object* o = scope.objects().mGetFirstActive(); o; o = o->mGetNextActive()) o->mUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * objects);
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_PlainVirtualWalk);

// A level load: every object taken at its pool index, placed, and the
// equipment appended to the buildings' children (the appends that used to walk
// the list); then the level reset.
void BM_LevelLoadAndReset(benchmark::State& state) {
  GameWorldScope scope;
  ObjectManager& manager = scope.objects();
  int32_t objects = 0;
  for (auto _ : state) {
    objects = 0;
    std::vector<Object*> buildings;
    for (int32_t type : kTypes) {
      for (int32_t i = 0; i < manager.mGetPoolCapacity(type); ++i) {
        Object* o = manager.mGetFreeObject(type, 1, CellPoint(objects % 128, (objects / 128) % 128), i);
        if (type == ObjectTypeBuilding) buildings.push_back(o);
        if (type == ObjectTypeEquipment)
          buildings[static_cast<std::size_t>(i) % 4]->mPutInside(nullptr, o);
        else
          o->mPlace(0, 1);
        ++objects;
      }
    }
    manager.mCreateSharedWeapons();
    manager.mActivateAll();
    manager.mFreeAllObjects();
  }
  state.SetItemsProcessed(state.iterations() * objects);
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_LevelLoadAndReset);

// Appending n children to one container, against inserting them at the head.
void AppendOrInsert(benchmark::State& state, bool append) {
  GameWorldScope scope;
  ObjectManager& manager = scope.objects();
  Object* building = manager.mCreateObject(ObjectTypeBuilding, 1, FixedVector3());
  std::vector<Object*> items;
  for (int i = 0; i < 500; ++i)
    items.push_back(manager.mCreateObject(ObjectTypeEquipment, 1, FixedVector3()));
  for (auto _ : state) {
    for (Object* item : items) {
      if (append)
        building->children.mAddToList(&item->siblingLink);
      else
        building->children.mInsertOnList(&item->siblingLink);
    }
    building->children.mClear();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items.size()));
}
void BM_Append500Children(benchmark::State& state) {
  AppendOrInsert(state, true);
}
void BM_Insert500ChildrenAtHead(benchmark::State& state) {
  AppendOrInsert(state, false);
}
BENCHMARK(BM_Append500Children);
BENCHMARK(BM_Insert500ChildrenAtHead);

ZARBO_FLOOR("every pool full, one update walk", "BM_UpdateAllEveryPoolFull", "BM_PlainVirtualWalk",
            bench::kFrameSeconds);
ZARBO_TICK("level load of every pool, and reset", "BM_LevelLoadAndReset", "");
ZARBO_FLOOR("500 children appended", "BM_Append500Children", "BM_Insert500ChildrenAtHead", 0);

}  // namespace
