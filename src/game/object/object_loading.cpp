/*
 * Reads a level's keys, locks and objects from nested chunks, then links the objects to each
 * other. mLoadLevelObjects drives the order: the key and lock tables with their free entries come
 * first, then every object chunk. Each object chunk creates an object and reads its common and
 * kind chunks, collecting raw cross-references in an ObjectLoadLinks record. Those references are
 * resolved into containers, attachments and linked objects only after every object exists, because
 * a reference may name an object stored later in the file. Each handle packs a six-bit pool type
 * above a ten-bit index.
 */
#include "game/object/object_loading.h"

#include <unordered_map>
#include <vector>

#include "game/world/world.h"
#include "game/object/object_manager.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

namespace zarbo {

namespace {

// True only when all four bytes were read, so callers skip assignments from truncated chunks.
bool ReadS32(XChunk& chunk, int32_t& value) {
  return chunk.mReadS32(&value) == 4;
}

void TraceUnknown(uint16_t id) {
  XTrace("Unknown chunk type encountered %d", id);
}

// Begins the next chunk inside parent and warns when it is not the expected one.
uint16_t BeginExpected(XChunk& chunk, FILE* file, const XChunk* parent, uint16_t expected,
                       const char* message) {
  uint16_t id = chunk.mBeginRead(file, parent);
  // Only warns: the chunk is still returned, and the caller reads it as if it were the expected
  // one.
  if (id != expected) XContentProblem("%s", message);
  return id;
}

}  // namespace

// ---- keys and locks ----------------------------------------------------------

int32_t Key::mLoad(FILE* file, const XChunk& table, ObjectManager& manager) {
  // Cleared first, as a lock is: a record holding only its end chunk must not
  // keep the links of a previous level.
  *this = Key();
  // Reads sub-chunks until the end chunk. It returns 1 for a complete record and 0 otherwise, and
  // mLoadKeys adds these results into its count.
  for (;;) {
    XChunk sub;
    uint16_t id = sub.mBeginRead(file, &table);
    int32_t a, b;
    switch (id) {
      case 0:
        return 0;  // the table or the file ended inside the record
      case ObjectChunk_End:
        sub.mEndRead();
        return 1;
      case ObjectChunk_KeyLinks:
        // Both links are set only when both indices read in full; otherwise they stay null from
        // the reset.
        if (ReadS32(sub, a) && ReadS32(sub, b)) {
          links[0] = manager.mGetKey(a);
          links[1] = manager.mGetKey(b);
        }
        break;
      case ObjectChunk_KeySecond:
        sub.mReadU8(&secondByte);
        break;
      case ObjectChunk_KeyFirst:
        sub.mReadU8(&firstByte);
        break;
      case ObjectChunk_KeyValue:
        sub.mReadS16(&value);
        break;
      default:
        // The record is broken: it ends here, and the table goes on after
        // the stray chunk rather than reading the next record into this one.
        XTrace("Invalid chunkid found in keys! %d", id);
        sub.mEndRead();
        return 0;
    }
    sub.mEndRead();
  }
}

// Reset in the same way as a key, except that state keeps its bits outside LockState_PlayBits. No
// chunk below sets progress or workTime, so both stay zero.
int32_t Lock::mLoad(FILE* file, const XChunk& table, ObjectManager& manager) {
  progress = 0;
  links[0] = links[1] = nullptr;
  key = nullptr;
  workAmount = 0;
  workTime = 0;
  definition = 0;
  state &= ~static_cast<uint32_t>(LockState_PlayBits);
  for (;;) {
    XChunk sub;
    uint16_t id = sub.mBeginRead(file, &table);
    int32_t a, b;
    uint16_t u16;
    switch (id) {
      case 0:
        return 0;
      case ObjectChunk_End:
        sub.mEndRead();
        return 1;
      case ObjectChunk_LockLinks:
        if (ReadS32(sub, a) && ReadS32(sub, b)) {
          links[0] = manager.mGetLock(a);
          links[1] = manager.mGetLock(b);
        }
        break;
      case ObjectChunk_LockKey:
        if (ReadS32(sub, a)) key = manager.mGetKey(a);
        break;
      case ObjectChunk_LockWorkAmount:
        sub.mReadU8(&workAmount);
        break;
      case ObjectChunk_LockDefinition:
        // Stored unsigned in the file and reinterpreted as int16_t, so a read of 65535 becomes -1.
        // A short read keeps definition at 0.
        if (sub.mReadU16(&u16) == 2) definition = static_cast<int16_t>(u16);
        break;
      default:
        // As for a key: a stray chunk ends the record.
        TraceUnknown(id);
        sub.mEndRead();
        return 0;
    }
    sub.mEndRead();
  }
}

void ObjectManager::mLoadKeys(XFile& file, const XChunk* block) {
  freeKey = nullptr;  // a file without the free-key chunk has none
  XChunk table;
  BeginExpected(table, file.mpFile, block, ObjectChunk_Keys, "Key chunk not encountered where expected!");
  // Every record is read in index order, a broken one included: the next
  // goes on from where it stopped. Past the table's end each reads nothing.
  keysLoaded = 0;
  for (Key& key : keys) keysLoaded += key.mLoad(file.mpFile, table, *this);
  table.mEndRead();
  // Older files end after the key table; only files from ObjectLoad_FreeKeyVersion onward carry
  // the free-key index.
  if (file.mu32Version >= ObjectLoad_FreeKeyVersion) {
    XChunk chunk;
    BeginExpected(chunk, file.mpFile, block, ObjectChunk_FreeKeyOrIndex,
                  "Free key bit not found where expected!");
    // The value stays -1 if the read fails, and is passed to mGetKey unchanged.
    int32_t index = -1;
    chunk.mReadS32(&index);
    freeKey = mGetKey(index);
    chunk.mEndRead();
  }
}

void ObjectManager::mLoadLocks(XFile& file, const XChunk* block) {
  XChunk table;
  BeginExpected(table, file.mpFile, block, ObjectChunk_Locks, "Lock chunk not encountered where expected!");
  locksLoaded = 0;
  for (Lock& lock : locks) locksLoaded += lock.mLoad(file.mpFile, table, *this);
  table.mEndRead();
  XChunk chunk;
  // Unlike the free key, the free-lock chunk is expected in every file version.
  BeginExpected(chunk, file.mpFile, block, ObjectChunk_FreeLock, "Free lock chunk not found where expected!");
  int32_t index = -1;
  chunk.mReadS32(&index);
  freeLock = mGetLock(index);
  chunk.mEndRead();
}

// ---- objects -------------------------------------------------------------------

void Object::mChunkLoadCommon(XFile& file, const XChunk& parent, ObjectLoadLinks& links) {
  // Reads the object's property sub-chunks in any order until the end chunk. References to other
  // objects are only stored into links, since the objects they name may not exist yet.
  for (;;) {
    XChunk sub;
    uint16_t id = sub.mBeginRead(file.mpFile, &parent);
    if (id == 0) return;  // the object's chunk or the file ended before the end chunk
    if (id == ObjectChunk_End) {
      sub.mEndRead();
      return;
    }
    int32_t v;
    uint8_t u8;
    switch (id) {
      case ObjectChunk_Facing:
        if (sub.mReadU8(&u8) == 1) {
          // There are only eight facings. facingBit is the one-hot mask of the facing; for
          // example, facing 3 gives 0x08.
          if (u8 < 8) {
            facing = u8;
            facingBit = static_cast<uint8_t>(1u << u8);
          } else {
            XTrace("Facing %d out of range in level file, ignored", u8);
          }
        }
        break;
      case ObjectChunk_HitPoints:
        sub.mReadS16(&hitPoints);
        break;
      case ObjectChunk_Distance:
        sub.mReadS16(&mi16MoveValues[0]);
        sub.mReadS16(&mi16MoveValues[1]);
        sub.mReadS16(&distanceCounter);
        break;
      case ObjectChunk_Speeds:
        sub.mReadS16(&walkSpeed);
        sub.mReadS16(&runSpeed);
        sub.mReadS16(&speed);
        sub.mReadS16(&mi16SpeedValues[0]);
        sub.mReadS16(&mi16SpeedValues[1]);
        break;
      case ObjectChunk_Position:
      case ObjectChunk_Size: {
        FixedVector3& target = id == ObjectChunk_Position ? position : size;
        int32_t x, y, z;
        // All three coordinates must read in full. The raw integers are handed to XFixed
        // unchanged.
        if (ReadS32(sub, x) && ReadS32(sub, y) && ReadS32(sub, z))
          target = FixedVector3(XFixed(x), XFixed(y), XFixed(z));
        break;
      }
      case ObjectChunk_Nothing:
        break;
      case ObjectChunk_Script:
        // The script is started during loading, against the world map, before the later chunks of
        // this object are read.
        if (ReadS32(sub, v)) {
          script.mCallScript(XWorld().moMap, v);
          script.mSetRunning(1);
        }
        break;
      case ObjectChunk_LevelByte:
        sub.mReadU8(&levelByte);
        break;
      case ObjectChunk_Zone:
        sub.mReadU8(&zone);
        break;
      case ObjectChunk_Container:
        if (ReadS32(sub, v)) {
          uint32_t handle = static_cast<uint32_t>(v);
          // Handles from files older than ObjectLoad_NewHandleVersion are converted before they
          // are kept. A value of 0xffff after conversion means no container.
          if (file.mu32Version < ObjectLoad_NewHandleVersion) handle = ObjectLoadConvertOldHandle(handle);
          links.hasContainer = handle != 0xffff;
          links.container = handle;
        }
        break;
      case ObjectChunk_AttachedTo:
        // Kept raw. Zero means none, because mLoadLevelObjects skips zero.
        ReadS32(sub, links.attachedTo);
        break;
      case ObjectChunk_LinkedObject:
        ReadS32(sub, links.linkedObject);
        break;
      case ObjectChunk_LevelSoundValue:
        ReadS32(sub, miLevelSoundValue);
        break;
      default:
        TraceUnknown(id);
        break;
    }
    sub.mEndRead();
  }
}

// Reads the type and subtype, then a pool index when the file version has one, and creates the
// object. It then loads the common chunks and the optional kind chunk. It returns null when no
// object can be made; the caller then ends the whole object chunk and records nothing for it.
Object* ObjectManager::ChunkLoadObject(XFile& file, const XChunk& objectChunk, ObjectLoadLinks& links) {
  FILE* stream = file.mpFile;
  XChunk chunk;
  uint8_t type = 0, subtype = 0;
  BeginExpected(chunk, stream, &objectChunk, ObjectChunk_Type,
                "File format error! Type chunk not found at start!");
  chunk.mReadU8(&type);
  chunk.mEndRead();
  if (type == ObjectTypeSprite) XTrace("OBSOLETE object type ( Sprite ) in file! ");
  BeginExpected(chunk, stream, &objectChunk, ObjectChunk_SubType,
                "File format error! SubType chunk not found at start!");
  chunk.mReadU8(&subtype);
  chunk.mEndRead();
  int32_t index = -1;
  if (file.mu32Version >= ObjectLoad_PoolIndexVersion) {
    BeginExpected(chunk, stream, &objectChunk, ObjectChunk_FreeKeyOrIndex,
                  "File format error! Index chunk not found at start!");
    chunk.mReadS32(&index);
    chunk.mEndRead();
  }
  Object* object = nullptr;
  // With an index, the object is requested at that slot, so mGetObject can later find it by the
  // type and index a stored handle holds. Without an index, mCreateObject picks the slot.
  if (index != -1) {
    object = mGetFreeObject(type, subtype, FixedVector3(), index);
  } else {
    XTrace("Object index of -1 in ChunkLoadObject!\n");
    object = mCreateObject(type, subtype, FixedVector3());
  }
  if (!object) {
    XTrace("Couldn't create object of type %s (%d), subtype %s (%d)", ObjectTypeName(type), type,
           ObjectSubTypeName(type, subtype), subtype);
    return nullptr;
  }
  object->mChunkLoadCommon(file, objectChunk, links);
  // The kind chunk is optional and, when present, comes after the end chunk of the common
  // properties.
  if (chunk.mBeginRead(stream, &objectChunk) == ObjectChunk_Kind) {
    object->mReadKindChunk(&chunk);
    chunk.mEndRead();
  }
  if (type == ObjectTypeEmitter)
    XTrace(
        "Emmiter type on this level!  i recommend you remove it as it is effectively obsolete and will slow "
        "your level down loads!\nIt appears to be at: %d, %d.\n",
        object->position.x.mInteger(), object->position.y.mInteger());
  return object;
}

namespace {

// The object a stored reference names when it is a loaded object other than
// `self`; null otherwise.
Object* ResolveLoaded(ObjectManager& manager, uint32_t handle, const Object* self) {
  // 0xffff is the empty handle, and larger values do not fit the sixteen-bit layout. For example,
  // 0x0805 splits into type 2 and index 5.
  if (handle > 0xffff || handle == 0xffff) return nullptr;
  int32_t type = static_cast<int32_t>((handle >> 10) & 0x3f);
  int32_t index = static_cast<int32_t>(handle & 0x3ff);
  Object* object = manager.mGetObject(type, index);
  ObjectPool* pool = manager.mGetPool(type);
  // A slot that is free in its pool is not a loaded object, and an object is never resolved to
  // itself.
  if (!object || !pool || pool->mIsFree(object) || object == self) return nullptr;
  return object;
}

// Walks up the chain from the proposed container. Finding the object on that chain means accepting
// the container would close a containment cycle.
bool WouldContainItself(const Object* object, const Object* container) {
  for (const Object* at = container; at; at = at->container)
    if (at == object) return true;
  return false;
}

}  // namespace

int32_t ObjectManager::mLoadLevelObjects(XFile& file, const XChunk* block) {
  mLoadKeys(file, block);
  mLoadLocks(file, block);

  // Raw references for each created object, kept until every object exists.
  std::unordered_map<Object*, ObjectLoadLinks> loaded;
  for (;;) {
    XChunk chunk;
    // Any other chunk id, including 0 at the end of the block, ends the object list.
    if (chunk.mBeginRead(file.mpFile, block) != ObjectChunk_Object) break;
    ObjectLoadLinks links;
    if (Object* object = ChunkLoadObject(file, chunk, links)) loaded[object] = links;
    chunk.mEndRead();
  }

  mCreateSharedWeapons();

  // First pass: each active object is placed either inside its container or in its map cell.
  // Active objects that have no entry in loaded go straight to their cell.
  for (Object* object = active.mGetFirst(); object; object = object->mGetNextActive()) {
    auto found = loaded.find(object);
    if (found == loaded.end()) {
      object->mLinkToMapCell();
      continue;
    }
    const ObjectLoadLinks& links = found->second;
    Object* container = nullptr;
    if (links.hasContainer) {
      uint32_t h = links.container;
      // The index part must be below the capacity ObjectHandleCapacity gives for this handle,
      // checked before any pool lookup.
      bool inRange =
          h <= 0xffff && static_cast<int32_t>(h & 0x3ff) < ObjectHandleCapacity(static_cast<int32_t>(h));
      container = inRange ? ResolveLoaded(*this, h, object) : nullptr;
      if (!inRange)
        XTrace("Attempting to put object %s %s (at %d,%d) inside out of range object",
               ObjectTypeName(object->type), ObjectSubTypeName(object->type, object->subtype),
               object->position.x.mInteger(), object->position.y.mInteger());
      else if (!container)
        XTrace("Container 0x%04x of object %s %s is not a loaded object, ignored", h,
               ObjectTypeName(object->type), ObjectSubTypeName(object->type, object->subtype));
      // Containers are assigned during this walk, so a cycle is caught at its second member. If A
      // names B and B names A, A first goes into B; then B's chain reaches A, and B is placed in
      // its map cell instead.
      if (container && WouldContainItself(object, container)) {
        XTrace("Container 0x%04x of object %s %s would contain itself, ignored", h,
               ObjectTypeName(object->type), ObjectSubTypeName(object->type, object->subtype));
        container = nullptr;
      }
    }
    if (container) {
      object->container = container;
      // Inserted at the head, so children end up in the reverse of the active list's order.
      container->children.mInsertOnList(&object->siblingLink);
    } else {
      object->mLinkToMapCell();
    }
  }
  // Second pass, after all containment is set, for attachments and object links; a zero reference
  // means none.
  for (Object* object = active.mGetFirst(); object; object = object->mGetNextActive()) {
    auto found = loaded.find(object);
    if (found == loaded.end()) continue;
    const ObjectLoadLinks& links = found->second;
    if (links.attachedTo != 0) {
      if (Object* parent = ResolveLoaded(*this, static_cast<uint32_t>(links.attachedTo), object))
        parent->mAttach(object);
    }
    if (links.linkedObject != 0)
      object->linkedObject = ResolveLoaded(*this, static_cast<uint32_t>(links.linkedObject), object);
  }
  // Always reports success; broken records and references are only traced.
  return 1;
}

}  // namespace zarbo
