// A fresh graphics store for one test: a headless screen with the palette
// pool, a content folder, recorded message boxes, and the application object,
// world and graphics manager installed for the scope.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/graphics/graphics_manager.h"
#include "platform/dialogs.h"
#include "content/chunk_builder.h"
#include "content/graphics_page_writer.h"
#include "support/screen_scope.h"
#include "support/temp_dir.h"

namespace zarbo {

class GraphicsTestScope {
 public:
  GraphicsTestScope() { std::filesystem::create_directories(dir.mPath() / "Graphics" / "Sprites"); }

  // Writes bytes under the content folder (game path with '/').
  void mWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path full = dir.mPath() / path;
    std::filesystem::create_directories(full.parent_path());
    XWriteBytesToFile(full.string(), bytes);
  }
  void mWriteSprite(const std::string& file, const SpritePageSpec& page) {
    mWrite("Graphics/Sprites/" + file, XBuildSpritePage(page));
  }

  ScreenScope screen;
  TempDir dir;
  ContentRootScope content{dir.mPath().string()};
  HeadlessDialogs dialogs;
  std::unique_ptr<GameApp> app = std::make_unique<GameApp>();
  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<GraphicsManager> graphics = std::make_unique<GraphicsManager>();

 private:
  XServiceScope<Dialogs> mDialogsScope{&dialogs};
  XServiceScope<GameApp> mAppScope{app.get()};
  XServiceScope<GameSettings> mSettingsScope{app.get()};
  XServiceScope<World> mWorldScope{world.get()};
  XServiceScope<GraphicsManager> mGraphicsScope{graphics.get()};
};

// A sprite page with palette group 0 of greys and the given frames.
inline SpritePageSpec GreyPage(uint8_t pageId, std::vector<PageFrameSpec> frames = {}) {
  SpritePageSpec page;
  page.pageId = pageId;
  page.groups[0] = PageGroup(PageGreys());
  page.frames = std::move(frames);
  return page;
}

}  // namespace zarbo
