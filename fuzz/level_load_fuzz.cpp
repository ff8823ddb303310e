// The level loader over a memory stream: the storage header, the format
// marker and the top-level chunks, with the objects block and the map read
// into a world whose pools were built once and are emptied before every
// input; the map is then set up as at level start. Every lockable object then
// answers the robbery panel's queries, runs its lock operations and a casing
// and a robbery tick, and sounds its alarm, on whatever chains the lock and
// key tables hold.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/world/level_file.h"
#include "game/world/world_level_readers.h"
#include "game/data/global_data.h"
#include "game/objects/object_kinds.h"
#include "support/game_world.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

using namespace zarbo;

namespace {

// GlobalLocks of every class (7 is outside the stages), some negative base
// times and name indices past the global strings; key bonuses by subtype.
void FillGlobals(GlobalData& data) {
  for (int32_t i = 0; i < GlobalLock_Amount; ++i) {
    GlobalLock& global = data.maoLocks[i];
    global.miClass = i % 8;
    global.mu8RequiredLevel = static_cast<uint8_t>(i * 7);
    global.mu16Value = static_cast<uint16_t>(i * 13 - 200);
    global.mi16Name = static_cast<int16_t>((i * 37) % 2100 - 50);
  }
  std::snprintf(data.macGlobalStrings[0], GlobalString_RecordSize, "mortlock");
  for (int32_t i = 0; i < ObjectSubType_EquipmentEnd; ++i)
    data.maoKeyDefs[i].mu16Value = static_cast<uint16_t>(i * 50);
}

void Trap(bool failed) {
  if (failed) __builtin_trap();
}

void WorkOn(PolygonalObject& target, Crew* crew) {
  for (int32_t mode = 0; mode < 3; ++mode) {
    target.mSetLockMode(mode);
    for (int32_t stage = 0; stage < 6; ++stage) {
      target.mSetStage(stage);
      target.mHasLocksInStage(stage);
      for (int32_t n = 0; n < 3; ++n) target.mSelectLock(target.mGetListedLock(n));
      for (int32_t n = 0; n < 3; ++n) target.mGetSelectedKey(n);
    }
    target.mCountDoneLocks(mode);
  }
  target.mSetLockMode(0);
  for (int32_t kind = 0; kind < 3; ++kind) target.mComputeLockTimes(kind);
  target.mGetSuspicionPercent();
  target.mGetCasingPercent();
  target.mGetAlarmPercent();
  target.mGetZarboPercent();
  target.mHasContents();
  const int32_t index = crew ? crew->poolIndex : 0;
  // A casing tick and a robbery tick, forced when the object refuses workers.
  for (int32_t kind : {PolygonalWork_Casing, PolygonalWork_Robbery}) {
    target.mAddWorker(index, kind);
    if (target.miWorkState != kind) {
      target.miWorkState = kind;
      if (kind == PolygonalWork_Casing)
        target.mStartCasing();
      else
        target.mResetRobbery(1);
    }
    target.mComputeLockTimes(2);
    target.PolygonalObject::mUpdate();
    target.mGetLockProgressPercent(target.mpoWorkLock);
    target.mRemoveWorker(index);
    target.miWorkState = PolygonalWork_Idle;
  }
  target.mSetFeatureLocksDisabled(1, 14, 3);
  target.mRemoveClassLocks(2, 1);
  target.mSetLocksDisabled(0, 3);
  target.mRaiseAlarm();
  target.mUpdateAlarm();
  target.mCureAlarm(2);
  int32_t links = 0;
  for (Lock* lock = target.mpoFirstLock; lock && links < LockChain_MaxLinks; lock = lock->mGetNext(), ++links)
    Trap(lock->workTime < 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<GameWorldScope> scope = [] {
    auto made = std::make_unique<GameWorldScope>();
    FillGlobals(made->app.mGlobalData());
    return made;
  }();
  if (size < XFileHeaderSize || XReadLE32(data) != XFileMagic) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  ObjectManager& objects = scope->objects();
  objects.mFreeAllObjects();
  Map& map = scope->map();
  map.mResetPools();
  XFile file;
  file.mpFile = stream;
  file.mu8Flags = XFileFlag_Open;
  file.mu32Version = XReadLE32(data + 4);
  std::fseek(stream, XFileHeaderSize, SEEK_SET);
  XChunk marker;
  if (marker.mBeginRead(stream) == ChunkFormatMarker) {
    file.mChunked = 1;
    marker.mEndRead();
  } else {
    marker.mRewind();
  }
  WorldLevelReaders readers(objects, map, nullptr);
  LevelFileReadChunks(file, nullptr, readers);
  map.mBuild();
  // The piece lists end and every cell names an existing piece.
  int32_t used = 0, free = 0;
  for (MapPiece* p = map.usedPieces.head; p; p = p->next)
    if (++used >= MAP_PIECES) __builtin_trap();
  for (MapPiece* p = map.freePieces.head; p; p = p->next)
    if (++free >= MAP_PIECES) __builtin_trap();
  for (const MapCell& cell : map.cells)
    if (cell.pieceIndex < 0 || cell.pieceIndex >= MAP_PIECES) __builtin_trap();
  // Every loaded container chain ends.
  for (Object* object = objects.mGetFirstActive(); object; object = object->mGetNextActive()) {
    int depth = 0;
    for (Object* at = object->container; at; at = at->container)
      if (++depth > 4096) __builtin_trap();
  }
  // The lockables, on the chain that starts at their pool index (the kinds'
  // own blocks name the first lock once they are read).
  std::vector<PolygonalObject*> lockables;
  for (Object* object = objects.mGetFirstActive(); object; object = object->mGetNextActive())
    if (object->mIsPolygonal()) lockables.push_back(static_cast<PolygonalObject*>(object));
  auto* crew = static_cast<Crew*>(objects.mCreateObject(ObjectTypeCrew, 1, FixedVector3()));
  if (crew) {
    crew->moProfile.mau8Data[0] = crew->moProfile.mau8Data[2] = crew->moProfile.mau8Data[4] = 60;
    crew->muCrewFlags = CrewFlagBit_InPlay;
  }
  for (PolygonalObject* target : lockables) {
    if (!target->mpoFirstLock)
      target->mpoFirstLock = objects.mGetLock(target->poolIndex % OBJECT_MANAGER_LOCKS);
    WorkOn(*target, crew);
  }
  return 0;  // the file closes the stream
}
