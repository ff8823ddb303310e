// The in-game interface's mini map: the level map with markers on objects.
// Its drawing is filled in with the control panel; the marker table is here.
#pragma once

#include <array>
#include <cstdint>

namespace zarbo {

class Object;

constexpr int32_t MiniMap_Markers = 100;

struct MiniMapMarker {
  Object* object = nullptr;  // null: a free entry
  int32_t kind = 0;
};

class MiniMap {
 public:
  // Draws the map, its markers and the view's frame on the interface surface.
  void mDrawMap() { ++miDrawn; }

  // Marks the object (a marked one takes the new kind) -> 1, or 0 when the
  // table is full or the object is null.
  int32_t mAddMarker(Object* object, int32_t kind);
  // -> 1 when the object was marked.
  int32_t mRemoveMarker(const Object* object);
  const MiniMapMarker* mFindMarker(const Object* object) const;
  void mClearMarkers() { maoMarkers.fill(MiniMapMarker{}); }

  std::array<MiniMapMarker, MiniMap_Markers> maoMarkers{};
  int32_t miDrawn = 0;
};

}  // namespace zarbo
