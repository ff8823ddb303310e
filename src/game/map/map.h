// The level map: the 128 x 128 cells with their object lists, the map pieces
// the level editor laid over them (areas, roads, road items, building
// footprints, blockers), the level's scripts, events and level-end lists, the
// crew start positions and start time, and the pooled records of routes, heat
// sources and the road network. Everything is a fixed array inside the Map;
// pooled records live on a free list and a used list.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "game/map/path.h"
#include "game/map/roads.h"
#include "game/object/object_list.h"
#include "zadu/fixed.h"

namespace zarbo {

class Object;
class Car;
class Building;
class XChunk;
class XFile;
class Map;

constexpr int32_t MAP_SIZE = 128;
constexpr int32_t MAP_PIECES = 4096;
constexpr int32_t MAP_HEAT_SOURCES = 256;
constexpr int32_t MAP_NAMED_RECORDS = 32;
constexpr int32_t MAP_PATHS = 2048;
constexpr int32_t MAP_ROAD_ITEMS = 48;
constexpr int32_t MAP_SPAWN_AREAS = 128;
constexpr int32_t MAP_JUNCTIONS = 128;
constexpr int32_t MAP_LANES = 1024;
constexpr int32_t MAP_ENTRY_LANES = 128;
constexpr int32_t MAP_SCRIPTS = 128;
constexpr int32_t MAP_EVENTS = 256;
constexpr int32_t MAP_LIST_LENGTH = 256;
constexpr int32_t MAP_TEXT_LENGTH = 1024;
constexpr int32_t MAP_CREW_START_SLOTS = 16;
constexpr int32_t MAP_START_POSITIONS = 8;

// Direction bits of pieces and lanes.
enum MapDirection : uint8_t {
  MapDirection_North = 1,   // towards y - 1
  MapDirection_West = 4,    // towards x - 1
  MapDirection_South = 16,  // towards y + 1
  MapDirection_East = 64,   // towards x + 1
};

enum MapCellFlag : uint8_t {
  MapCellFlag_Gate = 1,       // passability decided by the gate standing in the cell
  MapCellFlag_Blocked = 2,    // building footprint or blocker
  MapCellFlag_LegalPath = 4,  // people may walk here without breaking the law
};

enum MapPieceType : uint8_t {
  MapPieceType_None = 0,
  MapPieceType_Area = 1,
  MapPieceType_Area2 = 2,
  MapPieceType_Road = 3,
  MapPieceType_RoadItem = 4,
  MapPieceType_Building = 5,
  MapPieceType_Blocker = 7,
};

struct MapPiece {
  MapPiece* previous = nullptr;
  MapPiece* next = nullptr;
  uint16_t id = 0;
  uint8_t editorByte = 0;
  uint8_t type = 0;
  uint8_t subtype = 0;
  uint8_t exitDirections = 0;
  uint8_t laneDirection = 0;
  uint8_t editorByte2 = 0;
  uint8_t sideMask = 0;
  uint8_t x = 0, y = 0, width = 0, height = 0;
  uint8_t zone = 0;
  uint8_t pieceFlags = 0;  // bit 0 junction, bit 1 directions, bit 2 long strip, bit 3 restricted lane
  void* record = nullptr;  // the piece's Lane, Junction, RoadItem, Building or Gate

  bool mIsBlocking() const { return type == MapPieceType_Building || type == MapPieceType_Blocker; }
  bool mIsArea() const { return type == MapPieceType_Area || type == MapPieceType_Area2; }
  // Road lanes and junctions (type 3) and road items (type 4).
  bool mIsRoad() const { return type == MapPieceType_Road || type == MapPieceType_RoadItem; }
  // Type, subtype and both direction bytes to 0, no record; the cells stay.
  void mClearKind();
  bool mOverlaps(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;  // x1, y1 exclusive
};

struct MapCell {
  uint8_t flags = 0;  // MapCellFlag bits
  uint8_t carCount = 0;
  int16_t pieceIndex = 0;
  ObjectList objects;
  Car* cars[2] = {nullptr, nullptr};
  Building* building = nullptr;
  Map* mpMap = nullptr;  // the map the cell belongs to (to reach its pieces)

  MapPiece* mGetPiece() const;
  bool mIsOnSpawnArea() const;
  // Whether a mover may not enter: a car in the cell, a gate that keeps the
  // movers out, or the blocked flag of a cell without a gate.
  bool mIsBlocked(Object* first, Object* second) const {
    if (carCount != 0) return true;
    if (flags & MapCellFlag_Gate) return !mGatesLetThrough(first, second);
    return (flags & MapCellFlag_Blocked) != 0;
  }
  bool mIsOnLegalPath(Object* first, Object* second) const {
    if (flags & MapCellFlag_Gate) return mGatesLetThrough(first, second);
    return (flags & MapCellFlag_LegalPath) != 0;
  }
  // True without the gate flag; else the first gate in the cell (skipping
  // `first`) decides; true when the cell holds no gate.
  bool mGatesLetThrough(Object* first, Object* second) const;
  // The building of the cell's footprint piece, else a "Man Hole" standing in it.
  Building* mGetBuilding() const;
  // The cars standing on the cell (at most 2).
  int32_t mFindCar(const Car* car) const;  // slot 0 or 1, or -1
  int32_t mAddCar(Car* car);               // 1 when registered
  void mRemoveCar(const Car* car);
};

constexpr int32_t SCRIPT_MAX_COMMANDS = 64;
constexpr int32_t SCRIPT_OPERAND_BYTES = 384;

struct Script {
  char name[32] = {};
  uint8_t commands[SCRIPT_MAX_COMMANDS] = {};
  uint8_t operands[SCRIPT_OPERAND_BYTES] = {};
  uint8_t count = 0;  // 0..64

  void mClear();
  // The command code at position i; 0 outside 0..count-1.
  int32_t mGetCommand(int32_t i) const;
  // The operand size of the command at position i; 0 outside the script.
  int32_t mGetOperandSize(int32_t i) const;
  // The sum of the operand sizes of positions 0..i-1.
  int32_t mGetOperandOffset(int32_t i) const;
  // Operand byte k; 0 outside 0..383.
  int32_t mGetOperandByte(int32_t k) const;
};

// The operand bytes of each script command code 0..108 (0 for other codes).
int32_t ScriptOperandSize(int32_t code);

enum EventType : int32_t {
  EventType_Cash = 6,
  EventType_Carrying = 7,
  EventType_TimeWindow = 8,
  EventType_AllCrewNear = 9,
  EventType_CrewNear = 10,
  EventType_CrewDown = 11,
  EventType_EnterObject = 13,
  EventType_Countdown = 14,
  EventType_Timer = 23,
};

struct Event {
  char name[16] = {};
  uint8_t typeByte = 0;   // bits 0-5 type, bit 6 on, bit 7 auto-off
  uint8_t flagsByte = 0;  // bit 0 trace, bits 1-3 counter, bit 4 once, bit 5 fired
  int16_t message = 0;    // string id posted when the event switches on; negative: none
  uint8_t params[4] = {};

  int32_t mGetType() const { return typeByte & 0x3f; }
  bool mIsOn() const { return (typeByte & 0x40) != 0; }
  int32_t mGetCounter() const { return (flagsByte >> 1) & 7; }
  int32_t mGetParam() const;  // p0..p3 as one little-endian 32-bit value
  uint16_t mGetDueTime() const { return static_cast<uint16_t>(params[2] | (params[3] << 8)); }

  void mSet(int32_t on);
  void mUpdate();
  void mArmTimer(int32_t on);
  void mDisarmTimer();
  void mResetAtStart();
};

struct MapNamedRecord {
  char name[32] = {};
  uint8_t bytes[4] = {};
  uint16_t flags = 0;  // bits 0-10
  char text[128] = {};
};

struct HeatSource {
  HeatSource* next = nullptr;
  HeatSource* previous = nullptr;
  Object* owner = nullptr;
  Object* watcher = nullptr;
  ObjectList fleeing;
  ObjectList responders;
  FixedVector3 position;
  FixedVector3 lastSeen;
  int32_t flags = 0;
  int32_t range = 0;
  uint8_t zone = 0;
  int32_t countdown = 0;
  uint16_t level = 0;
  uint16_t progress = 0;
  uint16_t responderStrength = 0;
  int32_t timer = 0;
  bool inUse = false;

  // One tick; 1 when the heat has ended (its owner died, the responders
  // worked it off, or its timer ran out).
  int32_t mUpdate();
  // Tells every responder, fleeing civilian and the owner that it ended.
  void mReleaseAll();
  Object* mFindResponder();
  int32_t mCanRespond(Object* object) const;
  void mAddResponder(Object* object);
  void mRemoveResponder(Object* object);
  int32_t mFrighten(Object* civilian, uint16_t panicLevel);
  void mRemoveFleeing(Object* civilian);
  void mRaiseLevel(uint16_t newLevel);
  void mSetCountdown(int32_t ticks) { countdown = ticks; }
  void mUpdateWithResponder(Object* responder);
  // Forgets an object that goes back to its pool (owner, watcher, lists).
  void mForget(Object* object);
  void mSpread();
  void mScan(Object* source, const FixedVector3& centre, int32_t radius, int32_t updateLastSeen,
             uint16_t scanLevel);
};

// A list of pooled records linked through their own next and previous fields.
template <class T>
struct MapRecordList {
  T* head = nullptr;

  void mPush(T* record) {
    record->previous = nullptr;
    record->next = head;
    if (head) head->previous = record;
    head = record;
  }
  void mRemove(T* record) {
    if (record->previous) record->previous->next = record->next;
    if (record->next) record->next->previous = record->previous;
    if (head == record) head = record->next;
    record->next = record->previous = nullptr;
  }
  T* mPop() {
    T* record = head;
    if (record) mRemove(record);
    return record;
  }
};

class Map {
 public:
  Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // ---- lifetime ----
  int32_t mInit();  // sets the initialised flag and resets the pools; the flag
  int32_t mIsInitialised() const { return miFlags & 1; }
  // Empties the map and rebuilds every free list (the first allocation takes
  // the highest entry); only once initialised.
  void mResetPools();
  // Every record back to its empty value; the cells' object lists are
  // detached from their objects.
  void mClear();
  // Reads the map block of a level file (chunked or flat, by the file's flag;
  // fix-ups by its version). Returns 1.
  int32_t mLoad(XFile& file, const XChunk& block);
  void mLinkBuildingsToCells();
  // The set-up at level start, once the level's objects exist.
  void mBuild();

  // ---- cells ----
  // The cell of column (x >> 16) & 127 and row (y >> 16) & 127; never null.
  MapCell* mGetCellAt(const FixedVector3& position);
  // A position outside cells 0..127 on either axis (which mGetCellAt would
  // wrap into the grid).
  static bool mIsOffMap(const FixedVector3& position) {
    return position.x.mInteger() < 0 || position.x.mInteger() >= MAP_SIZE || position.y.mInteger() < 0 ||
           position.y.mInteger() >= MAP_SIZE;
  }
  // Null outside 0..0x7fffff.
  MapCell* mGetCellAtFixed(XFixed x, XFixed y);
  MapCell* mGetCell(int32_t column, int32_t row);
  // The cell one step towards a direction bit; null for other values or off the grid.
  MapCell* mGetNeighbourCell(const FixedVector3& position, int32_t direction);
  bool mIsOnSpawnAreaAt(const FixedVector3& position);

  // ---- pieces and pooled records ----
  MapPiece* mGetPiece(int32_t index);
  int32_t mPieceIndex(const MapPiece* piece) const;
  MapPiece* mAllocPiece();
  void mFreePiece(MapPiece* piece);
  // Covers x0..x1-1, y0..y1-1 with a new piece (cells' piece index and the
  // piece flags; the cell flags wait for mSetCellFlags). Null when none is free.
  MapPiece* mAddPiece(uint8_t type, uint8_t subtype, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      uint8_t laneDirection, uint8_t exitDirections);
  // A new piece over a rectangle, splitting the pieces it overlaps so that
  // their cells outside it stay covered. Null for a rectangle off the grid or
  // when the pool cannot hold the split.
  MapPiece* mAddPieceSplitting(uint8_t type, uint8_t subtype, int32_t x, int32_t y, int32_t width,
                               int32_t height, uint8_t laneDirection, uint8_t exitDirections);
  MapPiece* mCopyPiece(const MapPiece& piece, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void mResetRoads();
  void mBuildRoads();
  void mBuildGates();
  void mBuildBuildingPieces();
  void mStampPieces();
  void mSetCellFlags();
  RoadItem* mAllocRoadItem();
  Junction* mAllocJunction();
  Lane* mAllocLane();
  int32_t mCountFreePieces(int32_t atMost) const;

  // ---- scripts and events ----
  Script* mGetScript(int32_t n);
  Event& mGetEvent(int32_t n) { return events[static_cast<std::size_t>(n & 0xff)]; }
  void mUpdate();
  void mUpdateHeatSources();
  void mSwitchOffRepeatingWindows();
  void mFireEventsOfType(int32_t type);
  void mScriptSetEvent(int32_t index, int32_t on);
  // Event::mSet (on) for every event of that type whose parameter is the
  // object's handle (an event parameter of 0 matches every object).
  void mSetObjectEvents(int32_t type, const Object* object, int32_t on);
  void mTriggerObjectEvents(int32_t type, const Object* object) { mSetObjectEvents(type, object, 1); }
  void mTriggerType13Events() { mTriggerObjectEvents(EventType_EnterObject, nullptr); }
  void mCheckLevelEnd();

  // ---- crew starts ----
  // Start position 0 is where the first crew member stands and the view looks.
  const FixedVector3& mGetStartPosition(int32_t n) const;
  // The start position of crew slot i: its slot entry when that names one of
  // the level's positions, else position 0.
  const FixedVector3& mGetCrewStartPosition(int32_t crewSlot) const;

  // ---- queries ----
  int32_t mHasLineOfSight(const FixedVector3& from, const FixedVector3& to);
  int32_t mGetObjectsInRadius(const FixedVector3& centre, XFixed range, Object** objects, int32_t* distances,
                              int32_t capacity);
  int32_t mGetObjectsOfTypeInRadius(const FixedVector3& centre, XFixed range, Object** objects,
                                    int32_t* distances, int32_t capacity, int32_t type);
  int32_t mFindBuildingsInRadius(const FixedVector3& centre, XFixed range, Building** buildings,
                                 int32_t* distances, int32_t capacity);
  FixedVector3 mFindNearestSpawnAreaPos(const FixedVector3& position);
  // The same search for a legal-path cell: the position itself on one, else
  // the first found in rings of growing distance; the position when none.
  FixedVector3 mFindNearestPathPos(const FixedVector3& position);
  // For a lane piece, the lane's junction on the point's side of the piece's
  // middle; null for other pieces, a lane without that junction or without a
  // direction.
  Junction* mGetLaneJunctionNear(const MapPiece* piece, int32_t column, int32_t row);
  Object* mSpawnObject(int32_t type, int32_t subtype, const FixedVector3& position, int32_t facing,
                       int32_t link);

  // ---- heat sources and routes (their own work comes later) ----
  HeatSource* mCreateHeatSource(Object* owner, const FixedVector3& position, uint16_t level, int32_t flag);
  HeatSource* mCreateHeatSourceEx(Object* owner, const FixedVector3& position, uint16_t level, int32_t flag,
                                  uint8_t zone);
  void mFreeHeatSource(HeatSource* heat);
  int32_t mUsedHeatSources() const;
  Path* mAllocPath();
  void mFreePath(Path* path);
  int32_t mUsedPaths() const;
  // The path scheduler: the searching routes' slices in three priority
  // passes, about 480 expansions a frame.
  void mUpdatePathSearches();
  int32_t mLaneIndex(const Lane* lane) const;
  int32_t mJunctionIndex(const Junction* junction) const;

  // ---- the records ----
  std::array<MapCell, MAP_SIZE * MAP_SIZE> cells;
  std::array<HeatSource, MAP_HEAT_SOURCES> heatSources;
  MapRecordList<HeatSource> freeHeatSources, usedHeatSources;
  std::array<MapNamedRecord, MAP_NAMED_RECORDS> namedRecords;
  std::array<Path, MAP_PATHS> paths;
  MapRecordList<Path> freePaths, usedPaths;
  std::array<MapPiece, MAP_PIECES> pieces;
  MapRecordList<MapPiece> freePieces, usedPieces;
  std::array<RoadItem, MAP_ROAD_ITEMS> roadItems;
  MapRecordList<RoadItem> freeRoadItems, usedRoadItems;
  std::array<MapPiece*, MAP_SPAWN_AREAS> spawnAreas{};
  int32_t miSpawnAreaCount = 0;
  std::array<Junction, MAP_JUNCTIONS> junctions;
  MapRecordList<Junction> freeJunctions, usedJunctions;
  std::array<Lane, MAP_LANES> lanes;
  std::array<Lane*, MAP_ENTRY_LANES> entryLanes{};
  int32_t miEntryLaneCount = 0;
  MapRecordList<Lane> freeLanes, usedLanes;
  std::array<Script, MAP_SCRIPTS> scripts;
  std::array<Event, MAP_EVENTS> events;
  std::array<uint8_t, MAP_LIST_LENGTH> requiredList{}, optionalList{}, failList{};
  int32_t miRequiredCount = 0, miOptionalCount = 0, miFailCount = 0, miGoalCount = 0;
  std::array<char, MAP_TEXT_LENGTH> text1{}, text2{};
  std::array<int32_t, MAP_CREW_START_SLOTS> crewStartSlots{};
  std::array<FixedVector3, MAP_START_POSITIONS> startPositions{};
  int32_t miFlags = 0;  // bit 0 initialised
  int32_t miStartPositionCount = 0;
  int32_t miStoredHandle = 0;
  int32_t miCountdown = 0;  // ticks; negative: not running
  int32_t miStartHour = 0;
  int32_t miStartMinute = 0;
  int32_t miKept1 = 0, miKept2 = 0;
  int32_t miLevelEndTraced = 0;  // the level-end test has traced its verdict

  // How often the world's calls reached the map, so that its tick order can be seen.
  struct TickCalls {
    int32_t build = 0, update = 0, switchOff = 0, checkLevelEnd = 0, pathSearches = 0;
  } moTickCalls;

 private:
  void mLoadChunked(FILE* stream, uint32_t version, const XChunk& block);
  void mLoadFlat(FILE* stream, uint32_t version, const XChunk& block);
  void mCheckPieceLists(int32_t loadedPieces);
  void mClipLoadedPiece(MapPiece& piece);
  void mFixScript(Script& script, uint32_t version);
  int32_t mScanRadius(const FixedVector3& centre, XFixed range, Object** objects, int32_t* distances,
                      int32_t capacity, int32_t type);
};

// Creates an object and places it (facing, cell link); null when its pool is empty.
Object* CreatePlacedObject(int32_t type, int32_t subtype, const FixedVector3& position, int32_t facing,
                           int32_t link);

}  // namespace zarbo
