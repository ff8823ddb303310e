#include "game/objects/gate.h"

#include "game/graphics/mesh_renderer.h"
#include "game/map/map.h"
#include "game/objects/kind_chunk.h"
#include "zadu/chunk.h"

namespace zarbo {

namespace {

constexpr int32_t kScriptOpenGate = 64;
constexpr int32_t kScriptCloseGate = 65;

}  // namespace

void Gate::mOnFree() { XMeshRenderer().mRetireInstance(std::move(mpoMeshInstance)); }

void Gate::mInit() {
  mpoMeshInstance.reset();
  mu8State = 0;
  SpriteObject::mInit();
}

void Gate::mPlace(int32_t newFacing, int32_t /*link*/) {
  // Always linked to its cell; a gate off the map has none (the cell lookup
  // would wrap it into a cell it does not stand in).
  SpriteObject::mPlace(newFacing, Map::mIsOffMap(position) ? 0 : 1);
  const GateDef& def = GetGateDef(subtype);
  hitPoints = maxHitPoints = static_cast<int16_t>(def.miHitPoints);
  // Out of any container, off its list too, so that no list keeps a gate
  // that no longer names it.
  if (container) mSetContainer(nullptr);
  mpoMeshInstance.reset();
}

void Gate::mWriteKindChunk(XChunk* file) {
  WriteKindBlock(file, [this](FILE* stream) {
    XChunk state;
    state.mBeginWrite(GateChunk_State, stream);
    state.mWriteU8(mu8State);
    state.mEndWrite();
  });
}

void Gate::mReadKindChunk(XChunk* file) {
  mu8State = 0;
  ReadKindChunks(file, [this](uint16_t id, XChunk& chunk) {
    if (id != GateChunk_State) return false;
    chunk.mReadU8(&mu8State);
    return true;
  });
}

void Gate::mScriptStart(int32_t code) {
  // The gate's own operations, then the root's handling, which completes the
  // command.
  if (code == kScriptOpenGate) mOpen();
  if (code == kScriptCloseGate) mClose(0);
  SpriteObject::mScriptStart(code);
}

}  // namespace zarbo
