// The crew's looks: for each look a crew type shows (types 0 to 5 their own,
// the later types borrowing these) the colours of its skin, hair, shirt and
// trousers. The people's sprite pages draw a crew member in them and the
// portraits (the panel's, the front end's, the head over a worked building)
// draw his face in them, so that a portrait looks like its man in the town.
#pragma once

#include <cstdint>

#include "content/image_files.h"

namespace zarbo {

constexpr int CrewLookCount = 6;

struct CrewLookColours {
  XTestRgb skin;
  XTestRgb hair;
  XTestRgb shirt;
  XTestRgb trousers;
};

enum class CrewLookPart : uint8_t { Skin, Hair, Shirt, Trousers };
constexpr int CrewLookPartCount = 4;

// The colours of look 0..CrewLookCount - 1 (others wrap round).
const CrewLookColours& CrewLook(int look);
// One of them.
XTestRgb CrewLookColour(int look, CrewLookPart part);

// The people's sprite page (1 to 6) a look's crew members walk in: the page
// the crew definitions of that type name.
uint8_t CrewLookSpritePage(int look);

// The action of the portrait pages that shows a look (the game's own table
// of crew looks and actions).
int CrewLookPortraitAction(int look);

// The index of a look's colour in the content's shared palette, which holds
// them after its named colours (the portraits are drawn in that palette).
constexpr int CrewLookPaletteFirst = 221;
uint8_t CrewLookPaletteIndex(int look, CrewLookPart part);

}  // namespace zarbo
