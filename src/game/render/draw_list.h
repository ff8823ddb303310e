// A draw list: a ring of items taken during one frame and drawn, in order, when
// the list runs in the next frame. This is the part the object core fills
// until the renderer builds the drawing itself.
#pragma once

#include <cstdint>
#include <vector>

namespace zarbo {

class Object;

struct MainViewCamera {
  int32_t viewX = 0;  // screen point of the view's top left corner
  int32_t viewY = 0;
};

enum DrawItemKind : int32_t {
  DrawItem_None = 0,
  DrawItem_MainViewCollectPass,
  DrawItem_MainViewSortPass,
  DrawItem_MainViewDrawPass,
  DrawItem_MainViewPostPass,
  DrawItem_SpriteScene,
};

struct DrawItem {
  int32_t kind = DrawItem_None;
  const Object* object = nullptr;
  MainViewCamera camera;
};

struct MainViewCollectPass : DrawItem {
  explicit MainViewCollectPass(const MainViewCamera& view)
      : DrawItem{DrawItem_MainViewCollectPass, nullptr, view} {}
};
struct MainViewSortPass : DrawItem {
  MainViewSortPass() : DrawItem{DrawItem_MainViewSortPass, nullptr, {}} {}
};
struct MainViewDrawPass : DrawItem {
  MainViewDrawPass() : DrawItem{DrawItem_MainViewDrawPass, nullptr, {}} {}
};
struct MainViewPostPass : DrawItem {
  MainViewPostPass() : DrawItem{DrawItem_MainViewPostPass, nullptr, {}} {}
};

class DrawList {
 public:
  explicit DrawList(int32_t capacity = 8192) : mItems(static_cast<std::size_t>(capacity)) {}

  void mBeginFrame();
  // The next item of the ring, zeroed; null when the frame has used the ring.
  // The size is not needed: every item has room for any kind.
  DrawItem* mAllocItem(int32_t size);
  void mEndFrame();

  // The items of the last closed frame, in order.
  int32_t miFrameItems = 0;
  int32_t miOpenItems = 0;
  int32_t miFramesEnded = 0;
  const DrawItem& mItem(int32_t i) const { return mItems[static_cast<std::size_t>(i)]; }

 private:
  std::vector<DrawItem> mItems;
};

}  // namespace zarbo
