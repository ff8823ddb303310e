#include "content/crew_looks.h"

#include <cstddef>

namespace zarbo {

namespace {

// The crew walk in shirts of greens (a crew member is told from a passer-by
// by his colour); the looks part by the shade, the hair and the skin.
constexpr CrewLookColours kLooks[CrewLookCount] = {
    {{232, 184, 144}, {60, 40, 20}, {50, 160, 60}, {40, 48, 40}},     // the gang: brown hair
    {{232, 184, 144}, {24, 22, 26}, {90, 180, 60}, {40, 48, 40}},     // the hacker: black hair
    {{214, 160, 118}, {176, 176, 170}, {110, 190, 60}, {40, 48, 40}},  // the veteran: grey hair
    {{240, 196, 160}, {150, 52, 28}, {130, 200, 60}, {40, 48, 40}},    // the lady: red hair
    {{176, 120, 80}, {24, 22, 26}, {150, 210, 60}, {40, 48, 40}},      // the wise guy: dark skin
    {{232, 184, 144}, {222, 190, 104}, {70, 170, 60}, {40, 48, 40}},   // the spare: fair hair
};

// The crew definitions' sprite pages by look: the gang, the hacker, the
// veteran, Nikita, the wise guy and the spare crew page.
constexpr uint8_t kPages[CrewLookCount] = {1, 3, 4, 5, 6, 2};

// The portrait pages' action of each look.
constexpr int kActions[CrewLookCount] = {3, 0, 1, 4, 2, 5};

size_t Wrapped(int look) {
  return static_cast<size_t>(((look % CrewLookCount) + CrewLookCount) % CrewLookCount);
}

}  // namespace

const CrewLookColours& CrewLook(int look) {
  return kLooks[Wrapped(look)];
}

XTestRgb CrewLookColour(int look, CrewLookPart part) {
  const CrewLookColours& c = CrewLook(look);
  switch (part) {
    case CrewLookPart::Skin:
      return c.skin;
    case CrewLookPart::Hair:
      return c.hair;
    case CrewLookPart::Shirt:
      return c.shirt;
    case CrewLookPart::Trousers:
      break;
  }
  return c.trousers;
}

uint8_t CrewLookSpritePage(int look) {
  return kPages[Wrapped(look)];
}

int CrewLookPortraitAction(int look) {
  return kActions[Wrapped(look)];
}

uint8_t CrewLookPaletteIndex(int look, CrewLookPart part) {
  return static_cast<uint8_t>(CrewLookPaletteFirst + static_cast<int>(Wrapped(look)) * CrewLookPartCount +
                              static_cast<int>(part));
}

}  // namespace zarbo
