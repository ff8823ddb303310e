// An object's per-kind block (chunk 2100 of a level file's object): the first
// byte picks the kind, the second its subtype, the rest is the block's
// payload. For a car (kind 1) the 24 bytes after the subtype are first taken
// as the bounds of its mesh model (six little-endian floats: lowest x, y, z,
// highest x, y, z), as a vehicle file would give them. The object is created
// in a world whose pools were built once, reads the block, is activated,
// placed and run for a few ticks (a car is wrecked half way), and is freed
// again.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "game/objects/car.h"
#include "game/objects/kind_chunk.h"
#include "game/objects/object_kinds.h"
#include "game/objects/vehicle_type.h"
#include "game/graphics/mesh_renderer.h"
#include "support/game_world.h"
#include "zadu/chunk.h"

using namespace zarbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<GameWorldScope> scope = std::make_unique<GameWorldScope>();
  if (size < 2 || size > (1u << 20)) return 0;
  const int32_t type = data[0];
  const int32_t subtype = data[1];
  data += 2;
  size -= 2;
  if (type == ObjectTypeCar) {
    float bounds[6] = {};
    for (int32_t i = 0; i < 6 && size >= 4; ++i, data += 4, size -= 4) {
      const uint32_t bits = XReadLE32(data);
      std::memcpy(&bounds[i], &bits, sizeof bits);
    }
    for (int32_t row = 0; row < VehicleType_Amount; ++row) {
      MeshModel* model = XMeshRenderer().moStore.mFindModel(GetVehicleType(row)->mpcModel, 1);
      if (!model) continue;
      model->moMin = {bounds[0], bounds[1], bounds[2]};
      model->moMax = {bounds[3], bounds[4], bounds[5]};
      model->moExtents = {std::fabs(bounds[3]) + std::fabs(bounds[0]),
                          std::fabs(bounds[4]) + std::fabs(bounds[1]),
                          std::fabs(bounds[5]) + std::fabs(bounds[2])};
    }
  }
  std::vector<uint8_t> block(ChunkHeaderSize + size);
  XWriteLE16(block.data(), KindChunk_Block);
  XWriteLE32(block.data() + 2, static_cast<uint32_t>(block.size()));
  std::copy(data, data + size, block.begin() + ChunkHeaderSize);

  ObjectManager& objects = scope->objects();
  objects.mFreeAllObjects();
  Object* object = objects.mCreateObject(type, subtype, CellPoint(10, 10, 0x8000, 0x8000));
  if (!object) return 0;
  FILE* stream = fmemopen(block.data(), block.size(), "rb");
  if (!stream) return 0;
  XChunk chunk;
  if (chunk.mBeginRead(stream) == KindChunk_Block) {
    object->mReadKindChunk(&chunk);
    chunk.mEndRead();
  }
  std::fclose(stream);
  object->mActivate();
  object->mPlace(object->facing, 1);
  for (int tick = 0; tick < 4; ++tick) {
    if (tick == 2 && object->type == ObjectTypeCar && object->activeLink.list)
      object->mTakeDamage(1000, nullptr);
    objects.mUpdateAll();
  }
  objects.mFreeAllObjects();
  return 0;
}
