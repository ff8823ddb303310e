/*
 * Writes levels built with LevelBuilder into a temporary directory, reads them back through
 * LevelFileLoad with world readers, and checks the keys, locks and pooled objects that land in the
 * fixture's ObjectManager. Each test builds a level, calls Load (which writes the bytes and then
 * reads them), and inspects the results through Get and Loaded. A test that loads more than once
 * calls mFreeAllObjects in between, so the pool slots taken by the earlier load are free again.
 * The trace capture collects the loader's diagnostic lines, which tests search for warnings about
 * unknown chunks, skipped objects and bad records.
 */
#include "game/object/object_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/world_level_readers.h"
#include "platform/dialogs.h"
#include "support/game_world.h"
#include "content/level_builder.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

// Puts the index in the low ten bits under the type. For example, type 2 with index 10 gives 2 <<
// 10 | 10 = 0x80A.
constexpr int32_t Handle(int32_t type, int32_t index) {
  return (type << 10) | index;
}

// Members are built in declaration order, so the temp directory exists before ContentRootScope is
// given its path, and the world scope and trace capture come after both.
class ObjectLoadingTest : public ::testing::Test {
 protected:
  int32_t Load(const LevelBuilder& level) { return LoadBytes(level.mBuild()); }
  // The level is always written as level.lvl and loaded by that relative name. Every test expects
  // the result 1, even for cut-short files.
  int32_t LoadBytes(const std::vector<uint8_t>& bytes) {
    XWriteBytesToFile(dir.mFile("level.lvl"), bytes);
    // The readers are bound to this world's object manager and map, so loaded records land in the
    // objects that Get and objects() read.
    WorldLevelReaders readers(objects(), scope.map(), nullptr);
    return LevelFileLoad("level.lvl", nullptr, nullptr, readers);
  }
  ObjectManager& objects() { return scope.objects(); }
  Object* Get(int32_t type, int32_t index) { return objects().mGetObject(type, index); }
  // A slot counts as loaded only when the pool hands back an object and does not mark it free,
  // which tells a loaded object from an empty slot.
  bool Loaded(int32_t type, int32_t index) {
    Object* object = Get(type, index);
    return object && !objects().mGetPool(type)->mIsFree(object);
  }
  // True when the cell under the object's position lists the object. A contained object has no
  // cell, so it is not expected to pass.
  bool InItsCell(Object* object) {
    return scope.map().mGetCellAt(object->position)->objects.mContains(object);
  }

  TempDir dir;
  ContentRootScope root{dir.mPath().string()};
  GameWorldScope scope;
  XTraceCapture trace;
};

}  // namespace

TEST_F(ObjectLoadingTest, KeysLocksAndObjectsOfACurrentFile) {
  LevelBuilder level(106);
  level.mKey(0) = LevelKey(1, 4000, 4, 5, -300);
  // Lock 2 is preset with leftovers that the load must clear: progress and work time go back to 0,
  // and state keeps only its bits above 0x1fff, so 0xffffffff becomes 0xffffe000.
  level.mLock(2) = LevelLock(-1, 3, 0, 20, 0x0803);
  // 2047 is the last key index and still resolves to a key.
  level.mLock(3).key = 2047;
  level.freeKey = 7;
  // 512 lies past the lock table, whose last index used here is 511, so the free lock loads as
  // null.
  level.freeLock = 512;
  objects().locks[2].state = 0xffffffffu;
  objects().locks[2].progress = 9;
  objects().locks[2].workTime = 9;

  // Positions are 16.16 fixed point, so 20 << 16 is 20.0. Facing 3 gives facingBit 1 << 3 = 8.
  level.mObject(ObjectTypeCar, 2).mPoolIndex(10).mPosition(20 << 16, 30 << 16, 0).mFacing(3).mHitPoints(250);
  LevelObjectSpec& crew =
      level.mObject(ObjectTypeCrew, 1).mPoolIndex(4).mContainer(Handle(ObjectTypeCar, 10));
  crew.size = {{1 << 16, 2 << 16, 3 << 16}};
  crew.levelByte = 7;
  crew.zone = 2;
  // Chunk 2054's first, third and fifth values land in walkSpeed, speed and the second speed
  // value, and 2053's third value lands in distanceCounter. Chunk 2061 is not known to the object
  // reader and is only traced.
  crew.common = [](ChunkBuilder& b) {
    b.mBegin(2054).mU16(10).mU16(20).mU16(30).mU16(40).mU16(50).mEnd();
    b.mBegin(2053).mU16(1).mU16(2).mU16(3).mEnd();
    b.mBegin(2065).mS32(-77).mEnd();
    b.mBegin(2061).mU32(5).mEnd();
    b.mEmpty(2057);
  };
  // The equipment sits one unit east of the car, hangs on it through attachedTo, and points at the
  // crew member through linkedObject.
  level.mObject(ObjectTypeEquipment, 3)
      .mPoolIndex(7)
      .mPosition(21 << 16, 30 << 16, 0)
      .mAttachedTo(Handle(ObjectTypeCar, 10))
      .mLinkedObject(Handle(ObjectTypeCrew, 4))
      .mKind([](ChunkBuilder& b) { b.mEmpty(2999).mEmpty(2048).mBegin(2101).mU32(1).mEnd(); });
  level.mObject(ObjectTypeDecor, 0).mPoolIndex(1).mPosition(5 << 16, 5 << 16, 0);
  EXPECT_EQ(Load(level), 1);

  const Key& key = objects().keys[0];
  EXPECT_EQ(key.links[0], objects().mGetKey(1));
  EXPECT_EQ(key.links[1], nullptr);
  EXPECT_EQ(key.firstByte, 4);
  EXPECT_EQ(key.secondByte, 5);
  EXPECT_EQ(key.value, -300);
  const Lock& lock = objects().locks[2];
  EXPECT_EQ(lock.links[0], nullptr);
  EXPECT_EQ(lock.links[1], objects().mGetLock(3));
  EXPECT_EQ(lock.key, objects().mGetKey(0));
  EXPECT_EQ(lock.workAmount, 20);
  EXPECT_EQ(lock.definition, 0x0803);
  EXPECT_EQ(lock.progress, 0);
  EXPECT_EQ(lock.workTime, 0);
  EXPECT_EQ(lock.state, 0xffffffffu & ~0x1fffu);
  EXPECT_EQ(objects().locks[3].key, objects().mGetKey(2047));
  EXPECT_EQ(objects().freeKey, objects().mGetKey(7));
  EXPECT_EQ(objects().freeLock, nullptr);

  Object* car = Get(ObjectTypeCar, 10);
  Object* member = Get(ObjectTypeCrew, 4);
  Object* item = Get(ObjectTypeEquipment, 7);
  ASSERT_TRUE(Loaded(ObjectTypeCar, 10) && Loaded(ObjectTypeCrew, 4) && Loaded(ObjectTypeEquipment, 7));
  EXPECT_TRUE(Loaded(ObjectTypeDecor, 1));
  EXPECT_EQ(car->subtype, 2);
  EXPECT_EQ(car->facing, 3);
  EXPECT_EQ(car->facingBit, 8);
  EXPECT_EQ(car->hitPoints, 250);
  EXPECT_EQ(car->position.y.raw, 30 << 16);
  EXPECT_EQ(member->size.z.raw, 3 << 16);
  EXPECT_EQ(member->levelByte, 7);
  EXPECT_EQ(member->zone, 2);
  EXPECT_EQ(member->walkSpeed, 10);
  EXPECT_EQ(member->speed, 30);
  EXPECT_EQ(member->mi16SpeedValues[1], 50);
  EXPECT_EQ(member->distanceCounter, 3);
  EXPECT_EQ(member->miLevelSoundValue, -77);
  EXPECT_TRUE(trace.mContains("Unknown chunk type encountered 2061"));

  // Contained objects are the container's children and in no cell; the others are in their cells.
  EXPECT_EQ(member->container, car);
  EXPECT_TRUE(car->children.mContains(member));
  EXPECT_EQ(member->cell, nullptr);
  EXPECT_TRUE(InItsCell(car));
  EXPECT_TRUE(InItsCell(item));
  EXPECT_EQ(item->attachedTo, car);
  EXPECT_TRUE(car->attached.mContains(item));
  EXPECT_EQ(item->linkedObject, member);
  EXPECT_EQ(car->attachedTo, nullptr);
  EXPECT_EQ(car->linkedObject, nullptr);
  // The shared equipment objects are made after the level's objects.
  EXPECT_NE(objects().mGetSharedWeapon(0), nullptr);
}

TEST_F(ObjectLoadingTest, OlderVersions) {
  // 100: no pool indexes; objects come from the top of their pools.
  LevelBuilder v100(100);
  // Without pool indexes the loader reports index -1 and takes slots from the top of the pool: the
  // first object gets 15, the next gets 14.
  v100.mObject(ObjectTypeCrew, 0);
  v100.mObject(ObjectTypeCrew, 1);
  EXPECT_EQ(Load(v100), 1);
  EXPECT_TRUE(Loaded(ObjectTypeCrew, 15));
  EXPECT_TRUE(Loaded(ObjectTypeCrew, 14));
  EXPECT_EQ(Get(ObjectTypeCrew, 14)->subtype, 1);
  EXPECT_TRUE(trace.mContains("Object index of -1 in ChunkLoadObject!"));

  objects().mFreeAllObjects();
  // 101: pool indexes but no free key, which is reset rather than kept from the last level.
  objects().freeKey = objects().mGetKey(3);
  LevelBuilder v101(101);
  v101.freeKey = 9;  // not written
  v101.mKey(1).value = 11;
  v101.freeLock = 5;
  v101.mObject(ObjectTypeCrew, 0).mPoolIndex(6);
  EXPECT_EQ(Load(v101), 1);
  EXPECT_EQ(objects().freeKey, nullptr);
  EXPECT_EQ(objects().keys[1].value, 11);
  EXPECT_EQ(objects().freeLock, objects().mGetLock(5));
  EXPECT_TRUE(Loaded(ObjectTypeCrew, 6));

  // 103: the container handle is in the old form (type << 8) | index.
  objects().mFreeAllObjects();
  LevelBuilder v103(103);
  v103.mObject(ObjectTypeCrew, 0).mPoolIndex(5);
  v103.mObject(ObjectTypeEquipment, 1).mPoolIndex(2).mContainer((ObjectTypeCrew << 8) | 5);
  // 0x0205 is type 2, index 5 in the 8-bit form. Converting shifts the type to the 10-bit form: 2
  // << 10 | 5 = 0x0805.
  EXPECT_EQ(ObjectLoadConvertOldHandle(0x0205), 0x0805u);
  EXPECT_EQ(Load(v103), 1);
  EXPECT_EQ(Get(ObjectTypeEquipment, 2)->container, Get(ObjectTypeCrew, 5));

  // 104: 0xffff is no container.
  objects().mFreeAllObjects();
  LevelBuilder v104(104);
  v104.mObject(ObjectTypeEquipment, 1).mPoolIndex(2).mContainer(0xffff).mPosition(9 << 16, 9 << 16, 0);
  EXPECT_EQ(Load(v104), 1);
  EXPECT_EQ(Get(ObjectTypeEquipment, 2)->container, nullptr);
  EXPECT_TRUE(InItsCell(Get(ObjectTypeEquipment, 2)));
}

TEST_F(ObjectLoadingTest, ObjectsThatCannotBeHadAreSkipped) {
  LevelBuilder level(106);
  // The first object to claim index 3 keeps it, so hit points 10 and subtype 0 are expected, not
  // the later 20.
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(3).mHitPoints(10);
  level.mObject(ObjectTypeCrew, 1).mPoolIndex(3).mHitPoints(20);  // the same index again
  level.mObject(ObjectTypeCrew, 2).mPoolIndex(16);                // past the pool
  level.mObject(ObjectTypeSprite, 0).mPoolIndex(0);               // no pool
  level.mObject(99, 0).mPoolIndex(0);
  level.mObject(ObjectTypeDog, 0).mPoolIndex(2).mFacing(9);
  EXPECT_EQ(Load(level), 1);
  EXPECT_EQ(Get(ObjectTypeCrew, 3)->hitPoints, 10);
  EXPECT_EQ(Get(ObjectTypeCrew, 3)->subtype, 0);
  EXPECT_TRUE(trace.mContains("OBSOLETE object type ( Sprite ) in file!"));
  int skipped = 0;
  for (const std::string& line : trace.mLines())
    skipped += line.find("Couldn't create object") != std::string::npos;
  // The four failed creations are the repeated index 3, index 16, the Sprite and type 99. The dog
  // is still made.
  EXPECT_EQ(skipped, 4);
  // A facing outside the eight directions is not taken.
  EXPECT_TRUE(Loaded(ObjectTypeDog, 2));
  EXPECT_EQ(Get(ObjectTypeDog, 2)->facing, 0);
  EXPECT_EQ(Get(ObjectTypeDog, 2)->facingBit, 0);
}

TEST_F(ObjectLoadingTest, BadContainersAreTreatedAsNone) {
  LevelBuilder level(106);
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(1).mContainer(Handle(ObjectTypeCrew, 1));  // itself
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(2).mContainer(Handle(ObjectTypeCrew, 3));  // a cycle of two
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(3).mContainer(Handle(ObjectTypeCrew, 2));
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(4).mContainer(Handle(ObjectTypeCar, 8));     // never loaded
  // Index 900 is far past the crew pool, so the handle names no object and is traced as out of
  // range.
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(5).mContainer(Handle(ObjectTypeCrew, 900));  // out of range
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(6).mContainer(0x12345);
  level.mObject(ObjectTypeCrew, 0)
      .mPoolIndex(7)
      .mAttachedTo(Handle(ObjectTypeCrew, 7))
      .mLinkedObject(Handle(ObjectTypeCar, 8));
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(8).mAttachedTo(Handle(ObjectTypeGuard, 49));
  EXPECT_EQ(Load(level), 1);
  int contained = 0;
  // Every object left without a container must still be placed in the cell under its position.
  for (int i = 1; i <= 8; ++i) {
    Object* object = Get(ObjectTypeCrew, i);
    ASSERT_TRUE(Loaded(ObjectTypeCrew, i)) << i;
    contained += object->container != nullptr;
    if (!object->container) {
      EXPECT_TRUE(InItsCell(object)) << i;
    }
  }
  EXPECT_EQ(contained, 1);  // one of the two in the cycle keeps its container
  EXPECT_EQ(Get(ObjectTypeCrew, 1)->container, nullptr);
  EXPECT_EQ(Get(ObjectTypeCrew, 7)->attachedTo, nullptr);
  EXPECT_EQ(Get(ObjectTypeCrew, 7)->linkedObject, nullptr);
  EXPECT_EQ(Get(ObjectTypeCrew, 8)->attachedTo, nullptr);
  EXPECT_TRUE(trace.mContains("inside out of range object"));
}

TEST_F(ObjectLoadingTest, AStrayChunkEndsItsKeyOrLockRecord) {
  // Records 0 have a stray chunk where their end should be: each stops there,
  // and records 1 are read from their own chunks, not into records 0.
  LevelBuilder level(106);
  level.mKey(0).value = 7;
  // Chunk 2400 stands where key 0's end chunk belongs. The key reader traces it and stops key 0
  // there, keeping the value 7 already read.
  level.mKey(0).extra = [](ChunkBuilder& b) { b.mBegin(2400).mU16(2999).mU32(6).mEnd(); };
  level.mKey(0).noEnd = true;
  level.mKey(1).value = 42;
  level.mLock(0).workAmount = 3;
  level.mLock(0).extra = [](ChunkBuilder& b) { b.mBegin(2301).mU32(0).mEnd(); };
  level.mLock(0).noEnd = true;
  level.mLock(1).workAmount = 4;
  level.mLock(1).definition = 5;
  level.freeLock = 2;
  EXPECT_EQ(Load(level), 1);
  EXPECT_EQ(objects().keys[0].value, 7);
  EXPECT_EQ(objects().keys[1].value, 42);
  EXPECT_EQ(objects().locks[0].workAmount, 3);
  EXPECT_EQ(objects().locks[0].definition, 0);
  EXPECT_EQ(objects().locks[1].workAmount, 4);
  EXPECT_EQ(objects().locks[1].definition, 5);
  EXPECT_EQ(objects().freeLock, objects().mGetLock(2));
  EXPECT_TRUE(trace.mContains("Invalid chunkid found in keys! 2400"));
  // After the stray chunks, each table's loaded count is one below its size.
  EXPECT_EQ(objects().keysLoaded, OBJECT_MANAGER_KEYS - 1);
  EXPECT_EQ(objects().locksLoaded, OBJECT_MANAGER_LOCKS - 1);
}

TEST_F(ObjectLoadingTest, RecordsStopAtTheirParent) {
  LevelBuilder level(106);
  level.mKey(1).value = 42;
  level.mLock(0).workAmount = 3;
  level.mLock(1).workAmount = 4;
  // Crew 1 has no end chunk, yet it keeps hit points 5, and crew 2 is still read as its own
  // record.
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(1).mHitPoints(5).noEnd =
      true;  // no end chunk: the parent ends it
  level.mObject(ObjectTypeCrew, 0).mPoolIndex(2).mHitPoints(6);
  EXPECT_EQ(Load(level), 1);
  EXPECT_EQ(objects().keys[1].value, 42);
  EXPECT_EQ(objects().locks[0].workAmount, 3);
  EXPECT_EQ(objects().locks[1].workAmount, 4);
  EXPECT_EQ(Get(ObjectTypeCrew, 1)->hitPoints, 5);
  EXPECT_EQ(Get(ObjectTypeCrew, 2)->hitPoints, 6);

  // A key table without end chunks stops at the table's end; the lock table is still read.
  objects().mFreeAllObjects();
  LevelBuilder open(106);
  // The last key and the last lock both lack an end chunk, so each table is ended by its parent.
  // The free lock after them must still be read.
  open.mKey(2047).noEnd = true;
  open.mKey(2047).value = 8;
  open.mLock(511).workAmount = 9;
  open.mLock(511).noEnd = true;
  open.freeLock = 1;
  EXPECT_EQ(Load(open), 1);
  EXPECT_EQ(objects().keys[2047].value, 8);
  EXPECT_EQ(objects().locks[511].workAmount, 9);
  EXPECT_EQ(objects().freeLock, objects().mGetLock(1));
}

TEST_F(ObjectLoadingTest, TruncatedFilesEnd) {
  LevelBuilder level(106);
  level.mKey(3).value = 1;
  level.mLock(3).workAmount = 1;
  for (int i = 0; i < 4; ++i)
    level.mObject(ObjectTypeCivilian, 0).mPoolIndex(i).mPosition(i << 16, 0, 0).mKind([](ChunkBuilder& b) {
      b.mBegin(2101).mU32(1).mEnd();
    });
  std::vector<uint8_t> bytes = level.mBuild();
  // Cuts start at 8 bytes and step by about a 37th of the file, so about 37 prefixes are tried.
  // Each must still return 1.
  for (std::size_t cut = 8; cut < bytes.size(); cut += bytes.size() / 37 + 1) {
    objects().mFreeAllObjects();
    EXPECT_EQ(LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)), 1) << cut;
  }

  // A block whose tables end early: what is there is read, the rest keeps its reset values.
  objects().mFreeAllObjects();
  LevelBuilder early(106);
  // The builder's items are dropped, so the file holds only the raw block 1025 added next.
  early.mItems.clear();
  // Four 2355 records are followed by 2350's end. The first three carry 100 + i followed by a 2999
  // chunk, and the fourth carries 7 with no 2999, so values reach keys 0 through 3 and no lock
  // table follows.
  early.mAddChunk(1025, [](ChunkBuilder& b) {
    b.mBegin(2350);
    for (int i = 0; i < 3; ++i) b.mBegin(2355).mU16(static_cast<uint16_t>(100 + i)).mEnd().mEmpty(2999);
    b.mBegin(2355).mU16(7).mEnd();
    b.mEnd();
  });
  // Cleared so that the 7 expected afterwards can only come from the file.
  objects().keys[3].value = 0;
  EXPECT_EQ(Load(early), 1);
  EXPECT_EQ(objects().keys[2].value, 102);
  EXPECT_EQ(objects().keys[3].value, 7);
  // Neither free record appears in the file, so both are reset to null.
  EXPECT_EQ(objects().freeKey, nullptr);
  EXPECT_EQ(objects().freeLock, nullptr);
  EXPECT_TRUE(trace.mContains("Lock chunk not encountered where expected!"));
}
