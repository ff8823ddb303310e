#include "game/ui/mini_map.h"

namespace zarbo {

int32_t MiniMap::mAddMarker(Object* object, int32_t kind) {
  if (!object) return 0;
  MiniMapMarker* free = nullptr;
  for (MiniMapMarker& marker : maoMarkers) {
    if (marker.object == object) {
      marker.kind = kind;
      return 1;
    }
    if (!marker.object && !free) free = &marker;
  }
  if (!free) return 0;
  *free = {object, kind};
  return 1;
}

int32_t MiniMap::mRemoveMarker(const Object* object) {
  if (!object) return 0;
  for (MiniMapMarker& marker : maoMarkers)
    if (marker.object == object) {
      marker = MiniMapMarker{};
      return 1;
    }
  return 0;
}

const MiniMapMarker* MiniMap::mFindMarker(const Object* object) const {
  if (!object) return nullptr;
  for (const MiniMapMarker& marker : maoMarkers)
    if (marker.object == object) return &marker;
  return nullptr;
}

}  // namespace zarbo
