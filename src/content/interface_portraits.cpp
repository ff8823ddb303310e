#include "content/interface_portraits.h"

#include <vector>

#include "content/crew_looks.h"

namespace zarbo {

namespace {

enum class Hair : uint8_t { Short, Long, Bald, Cap, Spiky };

struct Look {
  uint8_t skin;
  uint8_t hair;
  Hair style;
  bool glasses;
  bool beard;
  uint8_t shirt;
};

uint8_t CrewColour(int look, CrewLookPart part) {
  return CrewLookPaletteIndex(look, part);
}

// Eleven looks, each different from the others in more than one feature.
// The first six are the crew's, in the colours their sprites walk in; the
// rest are spare faces of the portrait pages that no crew type shows.
Look FaceLook(int n) {
  static constexpr struct {
    Hair style;
    bool glasses, beard;
  } kCrewStyles[CrewLookCount] = {
      {Hair::Short, false, false},  // the gang
      {Hair::Spiky, true, false},   // the hacker
      {Hair::Bald, false, true},    // the veteran
      {Hair::Long, false, false},   // the lady
      {Hair::Short, true, true},    // the wise guy
      {Hair::Long, true, false},    // the spare
  };
  static constexpr Look kSpare[5] = {
      {ContentHair, ContentBlack, Hair::Bald, false, false, ContentGrey},
      {ContentSkin, ContentGrey, Hair::Short, false, true, ContentDarkRed},
      {ContentOrange, ContentBlack, Hair::Spiky, false, false, ContentYellow},
      {ContentSkin, ContentHair, Hair::Cap, false, true, ContentBlue},
      {ContentHair, ContentYellow, Hair::Short, true, true, ContentGreen},
  };
  const int look = static_cast<int>(static_cast<unsigned>(n) % 11);
  if (look >= CrewLookCount) return kSpare[look - CrewLookCount];
  const auto& style = kCrewStyles[look];
  return {CrewColour(look, CrewLookPart::Skin),  CrewColour(look, CrewLookPart::Hair), style.style,
          style.glasses, style.beard, CrewColour(look, CrewLookPart::Shirt)};
}

}  // namespace

ContentPicture CrewFace(int lookNumber, int width, int height, bool figure, bool blink) {
  const Look look = FaceLook(lookNumber);
  ContentPicture face(width, height, ContentPanelDark);
  // The head's size follows the picture: a third of a figure's height, most
  // of a bust's.
  const int head = figure ? width * 11 / 24 : height * 3 / 5;
  const int left = (width - head) / 2;
  const int top = figure ? height / 8 : height / 5;
  const int neck = top + head;
  // Shoulders and shirt, a collar in the shirt's colour darker.
  const int shoulders = left - head / 3;
  face.mFill(shoulders, neck + 1, width - 2 * shoulders, height - neck - 1, look.shirt);
  face.mFill(left + head / 3, neck, head - 2 * (head / 3), 3, look.skin);
  face.mFill(width / 2, neck + 2, 1, height - neck - 2, ContentBlack);
  if (look.style == Hair::Long) face.mFill(left - 2, top + 1, head + 4, head * 3 / 4, look.hair);
  face.mFill(left, top, head, head, look.skin);
  face.mOutline(left - 1, top, head + 2, head, ContentBlack);
  switch (look.style) {
    case Hair::Short:
      face.mFill(left - 1, top - 2, head + 2, 4, look.hair);
      break;
    case Hair::Long:
      face.mFill(left - 2, top - 2, head + 4, 4, look.hair);
      break;
    case Hair::Bald:
      face.mFill(left - 1, top + 2, 2, head / 3, look.hair);
      face.mFill(left + head - 1, top + 2, 2, head / 3, look.hair);
      break;
    case Hair::Cap:
      face.mFill(left - 1, top - 3, head + 2, 5, look.shirt);
      face.mFill(left + head / 2, top + 1, head / 2 + 3, 2, look.shirt);
      break;
    case Hair::Spiky:
      for (int x = left - 1; x < left + head + 1; ++x)
        face.mFill(x, top - 3 + (x % 3), 1, 5 - (x % 3), look.hair);
      break;
  }
  // Eyes, open or closed, glasses round them; a nose; a mouth or a beard.
  const int eyeY = top + head * 2 / 5;
  const int eyeL = left + head / 4 - 1, eyeR = left + head * 3 / 4 - 1;
  for (int x : {eyeL, eyeR}) {
    if (blink)
      face.mFill(x - 1, eyeY + 1, 4, 1, ContentBlack);
    else {
      face.mFill(x, eyeY, 2, 2, ContentWhite);
      face.mSet(x + 1, eyeY + 1, ContentBlack);
    }
    if (look.glasses) face.mOutline(x - 2, eyeY - 2, 6, 6, ContentBlack);
  }
  if (look.glasses) face.mFill(eyeL + 4, eyeY, eyeR - eyeL - 4, 1, ContentBlack);
  face.mFill(left + head / 2 - 1, eyeY + 3, 2, head / 6 + 1, ContentShadow);
  const int mouthY = top + head * 3 / 4;
  if (look.beard) {
    face.mFill(left, mouthY - 1, head, head - (mouthY - 1 - top), look.hair);
    face.mFill(left + head / 3, mouthY, head / 3, 1, ContentDarkRed);
  } else {
    face.mFill(left + head / 3, mouthY, head / 3, 1, ContentDarkRed);
  }
  return face;
}

int PortraitActionLook(int action) {
  for (int look = 0; look < CrewLookCount; ++look)
    if (CrewLookPortraitAction(look) == action) return look;
  return action;
}

SpritePageSpec CrewPortraitPage(uint8_t pageId) {
  SpritePageSpec page;
  page.pageId = pageId;
  const bool figure = pageId == 87;
  const int w = figure ? 48 : 32, h = figure ? 54 : 30;
  PageSubPaletteSpec sub;
  const std::vector<XTestRgb> table = ContentPalette();
  for (size_t i = 0; i < 256; ++i) sub.colours[i] = {table[i][0], table[i][1], table[i][2], 0};
  page.groups[0] = PageGroup(sub);
  constexpr int kTypes = 11;
  // The in-game page's third frame is the small head stacked over a building
  // or car that the crew member works on.
  constexpr int kSmallWidth = 19, kSmallHeight = 28;
  const int frames = figure ? 2 : 3;
  page.animations.resize(kTypes);
  for (int t = 0; t < kTypes; ++t)
    for (int k = 0; k < frames; ++k) {
      const int fw = k == 2 ? kSmallWidth : w, fh = k == 2 ? kSmallHeight : h;
      const ContentPicture face = CrewFace(PortraitActionLook(t), fw, fh, figure, k == 1);
      page.frames.push_back(
          PageFrameSpec::Raw(static_cast<int16_t>(fw), static_cast<int16_t>(fh), face.pixels));
      PageDirectionSpec& direction = page.animations[static_cast<size_t>(t)][0];
      direction.delay = 1;
      direction.frames.push_back({static_cast<int16_t>(page.frames.size() - 1), 0, 0, 0, 0});
    }
  return page;
}

}  // namespace zarbo
