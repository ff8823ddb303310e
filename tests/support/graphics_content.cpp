/*
 * Builds the sprite and alpha pages of the generated content set in memory and encodes them with
 * the page writer into files under Graphics/Sprites. Each page shares the same eight Warm
 * sub-palettes, and round Light frames serve as the pictures. Animations refer to frames by their
 * index in the page's frame list, so frames must be pushed before they are referenced.
 * WriteFirstLevelGraphicsList writes the level chunk that names these pages.
 */
#include "support/graphics_content.h"

#include <filesystem>

#include "support/graphics_page_writer.h"

namespace zarbo {

namespace {

// Passed as the last field of every animation frame entry written in this file.
constexpr uint32_t kColourKey = 0x10000;  // the drawing flags' colour-key operation

// A warm palette: index 0 the key colour, then ramps of red, orange and yellow.
PageSubPaletteSpec Warm(int shade) {
  PageSubPaletteSpec sub;
  for (int i = 1; i < 256; ++i) {
    // The shade darkens the ramp in eighths: at i = 255, shade 0 gives 255, and shade 4 gives 127,
    // so green is 95 and blue 31.
    const int v = i * (8 - shade) / 8;
    sub.colours[static_cast<size_t>(i)] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v * 3 / 4),
                                           static_cast<uint8_t>(v / 4), 0};
  }
  // Index 0 is set after the loop, which starts at 1, so the key colour is never overwritten.
  sub.colours[0] = {255, 0, 255, 0};
  return sub;
}

// A round light of the given radius: brighter toward the middle, key outside.
PageFrameSpec Light(int radius) {
  // The frame is a square of side 2 * radius, centred on (radius, radius).
  const int size = radius * 2;
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = x - radius, dy = y - radius;
      const int d2 = dx * dx + dy * dy;
      // Only pixels strictly inside the circle get a value; the rest stay 0. With radius 4, the
      // centre gets 255, and a pixel 3 to the side (d2 = 9) gets 255 - 2286 / 16 = 113.
      if (d2 < radius * radius)
        pixels[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(255 - d2 * 254 / (radius * radius));
    }
  return PageFrameSpec::Raw(static_cast<int16_t>(size), static_cast<int16_t>(size), pixels);
}

SpritePageSpec LightsPage() {
  SpritePageSpec page;
  page.pageId = 13;
  for (int s = 0; s < 8; ++s) page.groups[0][static_cast<size_t>(s)] = Warm(s);
  // Frames 0 to 3 are lights of side 8, 16, 24 and 32.
  for (int radius : {4, 8, 12, 16}) page.frames.push_back(Light(radius));
  // Animation 9 is the overlay: the lights growing and shrinking, in every direction.
  page.animations.resize(10);
  for (auto& direction : page.animations[9]) {
    direction.delay = 2;
    // Runs through the sizes up to the largest and back down, two ticks per step.
    for (int16_t frame : {0, 1, 2, 3, 2, 1}) direction.frames.push_back({frame, 0, 0, 0, kColourKey});
  }
  return page;
}

// The items lying on the ground: one small picture for every equipment
// subtype, each its own action.
SpritePageSpec EquipmentPage() {
  SpritePageSpec page;
  page.pageId = 20;
  for (int s = 0; s < 8; ++s) page.groups[0][static_cast<size_t>(s)] = Warm(s);
  page.frames.push_back(Light(4));
  // 77 actions, each using the single frame 0 in every direction.
  page.animations.resize(77);
  for (auto& action : page.animations)
    for (auto& direction : action) {
      direction.delay = 1;
      direction.frames.push_back({0, 0, 0, 0, kColourKey});
    }
  return page;
}

AlphaPageSpec AlphaPage() {
  AlphaPageSpec alpha;
  for (int g = 0; g < 3; ++g)
    for (int s = 0; s < 32; ++s)
      alpha.groups[static_cast<size_t>(g)][static_cast<size_t>(s)] = Warm((s * 8 / 32 + g) % 8);
  for (int radius : {4, 8, 12, 16}) alpha.frames.push_back(Light(radius));
  return alpha;
}

}  // namespace

SpritePageSpec CrewSpritePage(uint8_t pageId) {
  SpritePageSpec page;
  page.pageId = pageId;
  for (int s = 0; s < 8; ++s) page.groups[0][static_cast<size_t>(s)] = Warm(s);
  constexpr int kActions = 11, kFrames = 2;
  // Page 87 gets frame heights 11 and 12; every other page gets heights 1 and 2.
  const int heightBase = pageId == 87 ? 11 : 1;
  page.animations.resize(kActions);
  for (int a = 0; a < kActions; ++a)
    for (int k = 0; k < kFrames; ++k) {
      // Action a, frame k is (a + 1) wide and (k + heightBase) high, and its frame index is 2a +
      // k.
      const int16_t width = static_cast<int16_t>(a + 1), height = static_cast<int16_t>(k + heightBase);
      page.frames.push_back(
          PageFrameSpec::Raw(width, height, std::vector<uint8_t>(size_t(width) * height, 200)));
      // Only direction 0 of each action gets frames.
      PageDirectionSpec& direction = page.animations[static_cast<size_t>(a)][0];
      direction.delay = 1;
      // Refers to the frame just pushed.
      direction.frames.push_back({static_cast<int16_t>(page.frames.size() - 1), 0, 0, 0, kColourKey});
    }
  return page;
}

bool WriteGraphicsContent(const std::string& folder) {
  const std::filesystem::path sprites = std::filesystem::path(folder) / "Graphics" / "Sprites";
  std::error_code error;
  std::filesystem::create_directories(sprites, error);
  XWriteBytesToFile((sprites / "lights.spr").string(), XBuildSpritePage(LightsPage()));
  XWriteBytesToFile((sprites / "Alpha01.asp").string(), XBuildAlphaPage(AlphaPage()));
  XWriteBytesToFile((sprites / "equipment.spr").string(), XBuildSpritePage(EquipmentPage()));
  XWriteBytesToFile((sprites / "panel_portraits.spr").string(), XBuildSpritePage(CrewSpritePage(21)));
  XWriteBytesToFile((sprites / "frontend portraits.spr").string(), XBuildSpritePage(CrewSpritePage(87)));
  // The result depends only on lights.spr and Alpha01.asp existing.
  return std::filesystem::exists(sprites / "lights.spr") && std::filesystem::exists(sprites / "Alpha01.asp");
}

void WriteFirstLevelGraphicsList(ChunkBuilder& builder) {
  // Entries hold an id, a name and a number; the alpha page is named by a backslash path, and the
  // last three names are empty.
  XWriteGraphicsListChunked(builder, {{4097, "lights.spr", 0},
                                      {4099, "Graphics\\Sprites\\Alpha01.asp", 0},
                                      {4100, "", 0},
                                      {4101, "", 0},
                                      {4102, "", 0}});
}

}  // namespace zarbo
