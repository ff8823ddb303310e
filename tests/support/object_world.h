// The object test world: a fresh world (GameWorldScope) with a graphics store
// of its own, a content folder, levels loaded from the level builder, and
// sprite pages made up in the store with the actions, directions, delays,
// frame sizes and palette groups a test needs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/world/level_file.h"
#include "game/world/world_level_readers.h"
#include "game/graphics/graphics_manager.h"
#include "support/game_world.h"
#include "content/level_builder.h"
#include "support/temp_dir.h"

namespace zarbo {

struct FakeFrame {
  int16_t width = 0, height = 0;
  int8_t x = 0, y = 0;
};

// One action of a fake page: its frames in every direction, or only in one.
struct FakeAnim {
  int32_t action = 0;
  uint16_t delay = 0;
  std::vector<FakeFrame> frames;
  int32_t direction = -1;  // -1: all eight
};

class ObjectWorld : public GameWorldScope {
 public:
  ObjectWorld() = default;

  // Writes the level under the content folder and loads its objects (and map,
  // when it has one). Returns the loader's result.
  int32_t mLoadLevel(const LevelBuilder& level) {
    XWriteBytesToFile(dir.mFile("level.lvl"), level.mBuild());
    WorldLevelReaders readers(objects(), map(), nullptr);
    return LevelFileLoad("level.lvl", nullptr, nullptr, readers);
  }

  // A sprite page in the next free slot, with the page id, the number of
  // palette groups (each with a palette object of its own) and the actions.
  SpritePage* mFakePage(uint8_t pageId, int32_t groups, const std::vector<FakeAnim>& anims) {
    GraphicsManager& store = *graphics;
    SpritePage* page = store.mSpritePage(static_cast<uint32_t>(++miPages));
    if (!page) return nullptr;
    page->mu8PageId = pageId;
    page->mu8Groups = static_cast<uint8_t>(groups);
    for (int32_t g = 0; g < groups && g < SpritePage_Groups; ++g) {
      palettes.push_back(std::make_unique<XDSPPalette>());
      page->mapPalettes[static_cast<std::size_t>(g)] = palettes.back().get();
      page->mau16Palettes[static_cast<std::size_t>(g)] = static_cast<uint16_t>(g + 1);
    }
    for (const FakeAnim& anim : anims)
      for (int32_t d = 0; d < SpritePage_Directions; ++d) {
        if (anim.direction >= 0 && anim.direction != d) continue;
        AnimDirection& entry = page->maoAnims[anim.action][d];
        entry.mu16Delay = anim.delay;
        entry.mu16First = 0;
        uint16_t previous = 0;
        for (const FakeFrame& shape : anim.frames) {
          const uint16_t frameIndex = store.mGet(GraphicsType_Frame);
          store.mFrame(frameIndex)->moFrame.width = shape.width;
          store.mFrame(frameIndex)->moFrame.height = shape.height;
          const uint16_t index = store.mGet(GraphicsType_AnimFrame);
          AnimFrame* frame = store.mAnimFrame(index);
          frame->mu16Frame = frameIndex;
          frame->mi8X = shape.x;
          frame->mi8Y = shape.y;
          frame->mu16Prev = previous;
          if (previous)
            store.mAnimFrame(previous)->mu16Next = index;
          else
            entry.mu16First = index;
          previous = index;
        }
      }
    return page;
  }

  TempDir dir;
  ContentRootScope root{dir.mPath().string()};
  std::unique_ptr<GraphicsManager> graphics = std::make_unique<GraphicsManager>();
  std::vector<std::unique_ptr<XDSPPalette>> palettes;

 private:
  XServiceScope<GraphicsManager> graphicsScope{graphics.get()};
  int32_t miPages = 0;
};

}  // namespace zarbo
