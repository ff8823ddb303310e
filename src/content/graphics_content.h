// The graphics pages of the generated content set: the lights page (sprite
// page 13, with the overlay animation), the equipment page, the crew portrait
// and figure pages (21 and 87) and the first level's alpha page, and the level
// graphics list that names them; the people's pages the objects load by id.
#pragma once

#include <string>

#include "content/chunk_builder.h"
#include "content/graphics_page_writer.h"

namespace zarbo {

// A crew page (portraits 21 or figures 87): actions 0 to 10, two frames in
// direction 0. Frame k of action a is a + 1 pixels wide and k + 1 high on the
// portrait page, k + 11 high on the figure page.
SpritePageSpec CrewSpritePage(uint8_t pageId);

// The pages of the people: the crew (1 to 6), the law and guards (7, 8, 9,
// 85, 94), the civilians' looks, the guard dog (64), the chalk outline (19)
// and the character states (30). true when every page was written.
bool WritePeoplePages(const std::string& folder);
// The size of an item's picture on the ground (page 20).
constexpr int EquipmentItemSize = 16;
// How far above its point the casing and alarm marks (page 29) end: over
// the head of a person standing there.
constexpr int InfoIconLift = 28;
// true when every page was written under the folder.
bool WriteGraphicsContent(const std::string& folder);
// The payload of the first level's chunk 1027.
void WriteFirstLevelGraphicsList(ChunkBuilder& builder);

}  // namespace zarbo
