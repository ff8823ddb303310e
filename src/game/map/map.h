// The level map, as far as the object core needs it until the map is built in
// full: the 128 x 128 cells with their object lists, the map pieces under them,
// the scripts and events of the level, and the pooled heat sources and routes.
// The records have the real fields; only the operations the object core calls
// are here, with the behaviour the object core relies on.
#pragma once

#include <array>
#include <cstdint>

#include "game/object/object_list.h"
#include "zadu/fixed.h"

namespace zarbo {

class Object;
class Car;
class Building;

constexpr int32_t MAP_SIZE = 128;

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
  uint8_t pieceFlags = 0;
  void* record = nullptr;

  bool mIsBlocking() const { return type == 5 || type == 7; }
  // Road lanes and junctions (type 3) and road items (type 4).
  bool mIsRoad() const { return type == 3 || type == 4; }
};

class Map;

struct MapCell {
  uint8_t flags = 0;  // bit 0 gate, bit 1 blocked, bit 2 legal path
  uint8_t carCount = 0;
  int16_t pieceIndex = 0;
  ObjectList objects;
  Car* cars[2] = {nullptr, nullptr};
  Building* building = nullptr;
  Map* mpMap = nullptr;  // the map the cell belongs to (to reach its pieces)

  MapPiece* mGetPiece() const;
};

constexpr int32_t SCRIPT_MAX_COMMANDS = 64;
constexpr int32_t SCRIPT_OPERAND_BYTES = 384;

struct Script {
  char name[32] = {};
  uint8_t commands[SCRIPT_MAX_COMMANDS] = {};
  uint8_t operands[SCRIPT_OPERAND_BYTES] = {};
  uint8_t count = 0;

  void mClear();
  // The command code at position i; 0 outside 0..count-1.
  int32_t mGetCommand(int32_t i) const;
  // The operand size of the command at position i; 0 outside the script.
  int32_t mGetOperandSize(int32_t i) const;
};

// The operand bytes of each script command code 0..108 (0 for other codes).
int32_t ScriptOperandSize(int32_t code);

struct Event {
  char name[16] = {};
  uint8_t typeByte = 0;   // bits 0-5 type, bit 6 on, bit 7 auto-off
  uint8_t flagsByte = 0;  // bit 0 trace, bits 1-3 counter, bit 4 once, bit 5 fired
  int16_t message = -1;
  uint8_t params[4] = {};

  int32_t mGetType() const { return typeByte & 0x3f; }
  bool mIsOn() const { return (typeByte & 0x40) != 0; }
  int32_t mGetParam() const;  // p0..p3 as one little-endian 32-bit value
  void mSet(int32_t on);
};

constexpr int32_t MAP_EVENTS = 256;
constexpr int32_t MAP_SCRIPTS = 128;
constexpr int32_t MAP_HEAT_SOURCES = 256;
constexpr int32_t MAP_PATHS = 2048;
constexpr int32_t MAP_PIECES = 4096;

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
};

// A route: the object core only hands it back or moves it to its end.
struct Path {
  int32_t count = 0;     // waypoints
  int32_t position = 0;  // the next waypoint
  bool inUse = false;

  void mMoveToEnd() { position = count; }
};

class Map {
 public:
  Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // Empties the cells' object lists (detaching their nodes), the pools and
  // the level's tables.
  void mResetPools();

  // The cell of column (x >> 16) & 127 and row (y >> 16) & 127; never null.
  MapCell* mGetCellAt(const FixedVector3& position);
  MapCell* mGetCell(int32_t column, int32_t row);
  MapPiece* mGetPiece(int32_t index);
  // Covers the cells of a rectangle with a piece; the piece's index.
  int32_t mAddPiece(uint8_t type, uint8_t subtype, uint8_t x, uint8_t y, uint8_t width, uint8_t height,
                    uint8_t zone);

  // 1 when no blocked cell lies on the straight line between the two points.
  int32_t mHasLineOfSight(const FixedVector3& from, const FixedVector3& to);

  Script* mGetScript(int32_t n);
  Event& mGetEvent(int32_t n) { return events[static_cast<std::size_t>(n & 0xff)]; }
  // Event::mSet (on) for every event of that type whose parameter is the
  // object's handle (a handle of 0 matches every event of the type).
  void mSetObjectEvents(int32_t type, const Object* object, int32_t on);

  HeatSource* mCreateHeatSource(Object* owner, const FixedVector3& position, uint16_t level, int32_t flag);
  HeatSource* mCreateHeatSourceEx(Object* owner, const FixedVector3& position, uint16_t level, int32_t flag,
                                  uint8_t zone);
  void mFreeHeatSource(HeatSource* heat);
  int32_t mUsedHeatSources() const;

  Path* mAllocPath();
  void mFreePath(Path* path);
  int32_t mUsedPaths() const;

  std::array<MapCell, MAP_SIZE * MAP_SIZE> cells;
  std::array<HeatSource, MAP_HEAT_SOURCES> heatSources;
  std::array<Path, MAP_PATHS> paths;
  std::array<MapPiece, MAP_PIECES> pieces;
  std::array<Script, MAP_SCRIPTS> scripts;
  std::array<Event, MAP_EVENTS> events;

 private:
  int32_t miPieceCount = 1;  // entry 0 is the empty piece
};

}  // namespace zarbo
