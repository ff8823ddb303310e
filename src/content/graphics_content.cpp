#include "content/graphics_content.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include "content/game_content_pictures.h"
#include "content/graphics_page_writer.h"
#include "content/image_files.h"
#include "content/crew_looks.h"
#include "content/interface_icons.h"
#include "content/interface_portraits.h"
#include "content/level_data_content.h"

namespace zarbo {

namespace {

constexpr uint32_t kColourKey = 0x10000;  // the drawing flags' colour-key operation

// Brightness of the eight shades: the main view draws by day with banks 7,
// 0 and 1, at dusk and dawn with 2, 3, 5 and 6, and at night with bank 4.
constexpr int kShadePercent[8] = {100, 95, 80, 60, 40, 60, 80, 100};

// A warm palette: index 0 the key colour, then ramps of red, orange and yellow.
PageSubPaletteSpec Warm(int shade) {
  PageSubPaletteSpec sub;
  for (int i = 1; i < 256; ++i) {
    const int v = i * (8 - shade) / 8;
    sub.colours[static_cast<size_t>(i)] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v * 3 / 4),
                                           static_cast<uint8_t>(v / 4), 0};
  }
  sub.colours[0] = {255, 0, 255, 0};
  return sub;
}

// A round light of the given radius: brighter toward the middle, key outside.
PageFrameSpec Light(int radius) {
  const int size = radius * 2;
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = x - radius, dy = y - radius;
      const int d2 = dx * dx + dy * dy;
      if (d2 < radius * radius)
        pixels[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(255 - d2 * 254 / (radius * radius));
    }
  return PageFrameSpec::Raw(static_cast<int16_t>(size), static_cast<int16_t>(size), pixels);
}

// A flat dark ellipse of the width, three rows high: the ground shadow at a
// person's feet.
PageFrameSpec Shadow(int width) {
  const int height = 3;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int dx = 2 * x + 1 - width, dy = 2 * y + 1 - height;
      if (dx * dx * height * height + dy * dy * width * width < width * width * height * height)
        pixels[static_cast<size_t>(y) * width + x] = 120;
    }
  return PageFrameSpec::Raw(static_cast<int16_t>(width), static_cast<int16_t>(height), pixels);
}

// The lights: round lights of four sizes (frames 0 to 3) for the main view's
// lamps and sirens (animations 0, 1, 7, 8 and 10), and animation 9, the
// overlay every person draws, a ground shadow breathing between two widths.
SpritePageSpec LightsPage() {
  SpritePageSpec page;
  page.pageId = 13;
  for (int s = 0; s < 8; ++s) page.groups[0][static_cast<size_t>(s)] = Warm(s);
  for (int radius : {4, 8, 12, 16}) page.frames.push_back(Light(radius));
  for (int width : {10, 12}) page.frames.push_back(Shadow(width));
  page.animations.resize(11);
  auto light = [&page](int animation, std::initializer_list<int16_t> frames, uint32_t delay) {
    for (auto& direction : page.animations[static_cast<size_t>(animation)]) {
      direction.delay = delay;
      for (int16_t frame : frames) {
        const auto radius = static_cast<int8_t>(4 * (frame + 1));  // centred on the position
        direction.frames.push_back(
            {frame, 0, static_cast<int8_t>(-radius), static_cast<int8_t>(-radius), kColourKey});
      }
    }
  };
  light(0, {0, 1, 2, 3}, 2);
  light(1, {1, 2, 1, 2}, 3);
  light(7, {1, 2}, 4);
  light(8, {3}, 1);
  light(10, {0, 1, 2}, 2);
  for (auto& direction : page.animations[9]) {
    direction.delay = 8;
    direction.frames.push_back({4, 0, -5, -1, kColourKey});
    direction.frames.push_back({5, 0, -6, -1, kColourKey});
  }
  return page;
}

// The in-game icon of each equipment subtype (0 for the ones without one):
// the item's picture on the ground is its icon's symbol.
constexpr int kItemIcons[77] = {
    0,  13, 0,  16, 23, 9,  39, 40, 41,  59, 43, 0,  49, 114, 114, 119, 55, 0,   0,  24, 0,  48, 56, 38, 0,  46,
    0,  44, 26, 58, 28, 29, 33, 36, 37,  50, 54, 109, 52, 50, 38, 0,  26, 50,  11, 20, 10, 0,  27, 22, 42, 62,
    0,  25, 34, 0,  45, 47, 0,  60, 41,  63, 64, 116, 0,  32, 0,  15, 35, 57,  0,  117, 114, 118, 30, 31, 120};

// The items lying on the ground (page 20): for every equipment subtype, its
// own action, a small picture of the item (its icon's symbol, a crate for an
// item without one) rimmed dark so that it stands out on any ground,
// standing on its point, in every direction. The page's colours are the
// shared palette's, darkened by the shade of each sub-palette.
SpritePageSpec EquipmentPage() {
  constexpr int kSubtypes = 77;
  SpritePageSpec page;
  page.pageId = 20;
  std::vector<XTestRgb> table = ContentPalette();
  table[ContentBlack] = {12, 12, 14};  // black draws as a near black: an item is never a hole in the view
  for (int s = 0; s < 8; ++s) {
    PageSubPaletteSpec& sub = page.groups[0][static_cast<size_t>(s)];
    for (size_t i = 1; i < 256; ++i)
      for (size_t c = 0; c < 3; ++c) sub.colours[i][c] = static_cast<uint8_t>(table[i][c] * kShadePercent[s] / 100);
    sub.colours[0] = {255, 0, 255, 0};
  }
  page.animations.resize(kSubtypes);
  for (int t = 0; t < kSubtypes; ++t) {
    ContentPicture symbol = InterfaceSymbol(kItemIcons[t], EquipmentItemSize - 2, EquipmentItemSize - 2);
    if (std::all_of(symbol.pixels.begin(), symbol.pixels.end(), [](uint8_t p) { return p == ContentClear; }))
      symbol = InterfaceSymbol(63, EquipmentItemSize - 2, EquipmentItemSize - 2);
    ContentPicture item(EquipmentItemSize, EquipmentItemSize, ContentKey);
    for (int y = 0; y < symbol.height; ++y)
      for (int x = 0; x < symbol.width; ++x)
        if (symbol.mAt(x, y) != ContentClear) item.mSet(x + 1, y + 1, symbol.mAt(x, y));
    const ContentPicture inside = item;
    for (int y = 0; y < item.height; ++y)
      for (int x = 0; x < item.width; ++x) {
        if (inside.mAt(x, y) != ContentKey) continue;
        bool near = false;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
          near |= x + dx >= 0 && y + dy >= 0 && x + dx < item.width && y + dy < item.height &&
                  inside.mAt(x + dx, y + dy) != ContentKey;
        if (near) item.mSet(x, y, ContentShadow);
      }
    page.frames.push_back(PageFrameSpec::Raw(EquipmentItemSize, EquipmentItemSize, item.pixels));
    for (auto& direction : page.animations[static_cast<size_t>(t)]) {
      direction.delay = 1;
      direction.frames.push_back({static_cast<int16_t>(t), 0, -EquipmentItemSize / 2,
                                  static_cast<int8_t>(-EquipmentItemSize + 2), kColourKey});
    }
  }
  return page;
}

// A light map of the given size: the palette bank of each pixel, 24 in the
// middle falling to 0 at the edge of the ellipse and outside it.
PageFrameSpec LightMap(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double dx = (2.0 * x + 1 - width) / width, dy = (2.0 * y + 1 - height) / height;
      const double d2 = dx * dx + dy * dy;
      if (d2 < 1.0)
        pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(24.0 * (1.0 - d2) + 0.5);
    }
  return PageFrameSpec::Raw(static_cast<int16_t>(width), static_cast<int16_t>(height), pixels);
}

// The alpha page lights the level's ground at night. Group g serves day
// phase 3 + g; its bank b holds the tile palette lit to level b: bank 0 is
// the tiles' own night shade (the level's colour offsets of -45, -60 and
// -45 per cent for those phases), bank 31 a little brighter than by day and
// warmer. Light maps: kind k is frame k, of the size the view gives kind k.
AlphaPageSpec AlphaPage() {
  constexpr int kNightPercent[3] = {-45, -60, -45};
  const std::array<std::array<uint8_t, 3>, 256> tiles = FirstLevelTilePalette();
  AlphaPageSpec alpha;
  for (int g = 0; g < 3; ++g)
    for (int b = 0; b < 32; ++b) {
      PageSubPaletteSpec& sub = alpha.groups[static_cast<size_t>(g)][static_cast<size_t>(b)];
      for (size_t i = 0; i < 256; ++i)
        for (size_t c = 0; c < 3; ++c) {
          const int v = tiles[i][c];
          // As the view shades the tiles' palette: v + percent x (v x 0.01f), truncated.
          const int shade = static_cast<int>(double(v) + kNightPercent[g] * (double(v) * double(0.01f)));
          const int warm[3] = {115, 110, 90};  // per cent of the day colour at bank 31
          const int lit = v * warm[c] / 100;
          sub.colours[i][c] = static_cast<uint8_t>(std::min(255, shade + (lit - shade) * b / 31));
        }
    }
  alpha.frames.push_back(LightMap(16, 8));  // kind 0 is no light
  alpha.frames.push_back(LightMap(240, 113));
  alpha.frames.push_back(LightMap(152, 73));
  alpha.frames.push_back(LightMap(108, 52));
  alpha.frames.push_back(LightMap(240, 113));
  return alpha;
}

}  // namespace

SpritePageSpec CrewSpritePage(uint8_t pageId) {
  SpritePageSpec page;
  page.pageId = pageId;
  for (int s = 0; s < 8; ++s) page.groups[0][static_cast<size_t>(s)] = Warm(s);
  constexpr int kActions = 11, kFrames = 2;
  const int heightBase = pageId == 87 ? 11 : 1;
  page.animations.resize(kActions);
  for (int a = 0; a < kActions; ++a)
    for (int k = 0; k < kFrames; ++k) {
      const int16_t width = static_cast<int16_t>(a + 1), height = static_cast<int16_t>(k + heightBase);
      page.frames.push_back(
          PageFrameSpec::Raw(width, height, std::vector<uint8_t>(size_t(width) * height, 200)));
      PageDirectionSpec& direction = page.animations[static_cast<size_t>(a)][0];
      direction.delay = 1;
      direction.frames.push_back({static_cast<int16_t>(page.frames.size() - 1), 0, 0, 0, kColourKey});
    }
  return page;
}

namespace {

// ---- people ------------------------------------------------------------------------

// Palette indices of the figures.
enum : uint8_t {
  kSkin = 1,
  kShirt,
  kTrousers,
  kHair,
  kShoes,
  kInk,
  kHat,
  kEyes,
  kPeopleColours,
};

using Rgb = std::array<uint8_t, 3>;

// What a kind of person wears: a shirt per palette group, trousers and hat.
struct PersonLook {
  std::array<Rgb, 4> shirts;
  Rgb trousers;
  Rgb hair;
  Rgb hat;
  bool cap = false;
  Rgb skin = {232, 184, 144};
};

PageSubPaletteSpec PeopleShade(const PersonLook& look, int group, int shade) {
  PageSubPaletteSpec sub;
  sub.colours[0] = {255, 0, 255, 0};
  const Rgb colours[kPeopleColours] = {
      {255, 0, 255}, look.skin,       look.shirts[static_cast<size_t>(group)],
      look.trousers, look.hair,       {40, 32, 24},
      {16, 16, 16},  look.hat,        {250, 250, 250}};
  for (int i = 1; i < kPeopleColours; ++i)
    for (int c = 0; c < 3; ++c)
      sub.colours[static_cast<size_t>(i)][static_cast<size_t>(c)] =
          static_cast<uint8_t>(colours[i][static_cast<size_t>(c)] * kShadePercent[shade] / 100);
  return sub;
}

// A standing or stepping figure of 12 x 24 facing one of the eight
// directions: 0 toward the viewer, 4 away, 2 and 6 to the sides.
constexpr int kFigureWidth = 12, kFigureHeight = 24;

std::vector<uint8_t> DrawFigure(int direction, int step, bool cap) {
  static constexpr int kSide[8] = {0, 1, 1, 1, 0, -1, -1, -1};  // where the face looks
  const bool front = direction == 0 || direction == 1 || direction == 7;
  const bool back = direction >= 3 && direction <= 5;
  ContentPicture f(kFigureWidth, kFigureHeight, 0);
  // Head: hair on top, the face below, the eyes on the side it faces.
  f.mFill(3, 1, 6, 6, kSkin);
  f.mFill(3, 0, 6, 2, cap ? kHat : kHair);
  if (cap) f.mFill(kSide[direction] >= 0 ? 3 : 1, 2, 8, 1, kHat);
  if (back) f.mFill(3, 2, 6, 4, kHair);
  if (!back) {
    const int side = kSide[direction];
    if (front || side == 0) {
      f.mFill(4 + side, 3, 1, 1, kInk);
      f.mFill(7 + side, 3, 1, 1, kInk);
    } else {
      f.mFill(side > 0 ? 7 : 4, 3, 1, 1, kInk);
      f.mFill(side > 0 ? 9 : 2, 4, 1, 1, kSkin);  // the nose
    }
  }
  // Body and arms; the arms swing with the step.
  f.mFill(2, 7, 8, 8, kShirt);
  const int swing = step == 1 ? 1 : step == 2 ? -1 : 0;
  f.mFill(1, 8 + swing, 1, 6, kShirt);
  f.mFill(10, 8 - swing, 1, 6, kShirt);
  f.mFill(1, 14 + swing, 1, 1, kSkin);
  f.mFill(10, 14 - swing, 1, 1, kSkin);
  // Legs: together when standing, apart while stepping.
  const int spread = step == 0 ? 0 : 1;
  f.mFill(3 - spread, 15, 3, 7, kTrousers);
  f.mFill(6 + spread, 15, 3, 7, kTrousers);
  f.mFill(3 - spread, 22, 3, 2, kShoes);
  f.mFill(6 + spread, 22, 3, 2, kShoes);
  return f.pixels;
}

// The figure lying on its back, 24 x 10.
std::vector<uint8_t> DrawLyingFigure() {
  ContentPicture f(24, 10, 0);
  f.mFill(0, 2, 6, 6, kSkin);
  f.mFill(0, 2, 2, 6, kHair);
  f.mFill(6, 1, 8, 8, kShirt);
  f.mFill(14, 2, 8, 3, kTrousers);
  f.mFill(14, 5, 8, 3, kTrousers);
  f.mFill(22, 2, 2, 6, kShoes);
  return f.pixels;
}

// The file names the game's page table gives these pages.
const char* PeoplePageFile(int pageId) {
  static constexpr std::pair<int, const char*> kFiles[] = {
      {1, "gang.spr"},
      {2, "OBSOLETE_CrewSpare.spr"},
      {3, "hacker.spr"},
      {4, "vet.spr"},
      {5, "nikita.spr"},
      {6, "wiseguy.spr"},
      {7, "cop.spr"},
      {8, "PoliceSwat.spr"},
      {9, "fbiagent.spr"},
      {10, "civ_female.spr"},
      {11, "civ_male.spr"},
      {19, "chalk.spr"},
      {30, "char_states.spr"},
      {31, "biker.spr"},
      {34, "prisoner.spr"},
      {35, "desertcontactperson1.spr"},
      {36, "laprojectscont1.spr"},
      {42, "desertcontactno3.spr"},
      {51, "hooker.spr"},
      {54, "tvcrew.spr"},
      {62, "constructionworker.spr"},
      {63, "miamicont7.spr"},
      {64, "guarddog.spr"},
      {85, "cop2.spr"},
      {93, "BikiniWoman.spr"},
      {94, "BodyGuard.spr"},
      {96, "DowntownMale.spr"},
      {97, "DockWorker.spr"},
      {98, "Hick.spr"},
      {99, "LabTechnician.spr"},
      {100, "Pimp.spr"},
      {101, "ProjectMale.spr"},
      {102, "ProjectFemale.spr"},
  };
  for (const auto& [id, file] : kFiles)
    if (id == pageId) return file;
  return nullptr;
}

bool IsWalkingAction(int action) {
  return action >= 42 && action < 75;
}
// The dying and fallen actions (75 to 86); 87 to 89 are a hand tool's
// standing, hurt and striking, on foot.
bool IsLyingAction(int action) {
  return action >= 75 && action < 87;
}

// A person's page: every action in all eight directions. Walking and running
// actions step through two stepping pictures, the dying ones lie down, every
// other action stands. Frame offsets put the feet on the person's position.
SpritePageSpec PersonPage(uint8_t pageId, const PersonLook& look) {
  constexpr int kActions = 90;
  SpritePageSpec page;
  page.pageId = pageId;
  for (int g = 0; g < 4; ++g)
    for (int s = 0; s < 8; ++s)
      page.groups[static_cast<size_t>(g)][static_cast<size_t>(s)] = PeopleShade(look, g, s);
  for (int d = 0; d < 8; ++d)
    for (int step = 0; step < 3; ++step)
      page.frames.push_back(PageFrameSpec::Raw(kFigureWidth, kFigureHeight, DrawFigure(d, step, look.cap)));
  const auto lying = static_cast<int16_t>(page.frames.size());
  page.frames.push_back(PageFrameSpec::Raw(24, 10, DrawLyingFigure()));
  page.animations.resize(kActions);
  for (int a = 0; a < kActions; ++a)
    for (int d = 0; d < 8; ++d) {
      PageDirectionSpec& direction = page.animations[static_cast<size_t>(a)][static_cast<size_t>(d)];
      const auto first = static_cast<int16_t>(d * 3);
      if (IsLyingAction(a)) {
        direction.frames.push_back({lying, 0, -12, -9, kColourKey});
      } else if (IsWalkingAction(a)) {
        direction.delay = a >= 52 ? 2 : 4;
        for (int16_t step : {1, 0, 2, 0})
          direction.frames.push_back({static_cast<int16_t>(first + step), 0, -6, -23, kColourKey});
      } else {
        direction.delay = 8;
        direction.frames.push_back({first, 0, -6, -23, kColourKey});
      }
    }
  return page;
}

// The crew page's look: the colours of the crew look that walks in it.
PersonLook CrewPageLook(uint8_t pageId) {
  int look = 0;
  while (look < CrewLookCount - 1 && CrewLookSpritePage(look) != pageId) ++look;
  const CrewLookColours& c = CrewLook(look);
  return {{c.shirt, c.shirt, c.shirt, c.shirt}, c.trousers, c.hair, {30, 70, 30}, false, c.skin};
}

PersonLook CivilianLook(int n) {
  static constexpr Rgb kShirts[8] = {{220, 200, 60}, {230, 110, 150}, {240, 240, 230}, {170, 100, 50},
                                     {200, 80, 40},  {160, 120, 200}, {90, 180, 200},  {230, 150, 60}};
  PersonLook look;
  for (size_t g = 0; g < 4; ++g) look.shirts[g] = kShirts[(static_cast<size_t>(n) + g * 3) % 8];
  look.trousers = n % 2 ? Rgb{70, 80, 140} : Rgb{120, 100, 80};
  look.hair = n % 3 ? Rgb{70, 45, 20} : Rgb{220, 190, 100};
  look.hat = look.hair;
  return look;
}

PersonLook GuardLook(bool police) {
  PersonLook look;
  const Rgb uniform = police ? Rgb{30, 50, 140} : Rgb{90, 90, 100};
  look.shirts = {uniform, Rgb{uniform[0], uniform[1], static_cast<uint8_t>(uniform[2] - 20)}, uniform,
                 Rgb{static_cast<uint8_t>(uniform[0] + 20), uniform[1], uniform[2]}};
  look.trousers = {20, 24, 50};
  look.hair = {40, 30, 20};
  look.hat = police ? Rgb{20, 30, 90} : Rgb{50, 50, 60};
  look.cap = true;
  return look;
}

// The guard dog: a brown body on four legs, in every direction; lies down
// when it dies.
SpritePageSpec DogPage() {
  SpritePageSpec page;
  page.pageId = 64;
  PersonLook look{{Rgb{130, 80, 40}, Rgb{130, 80, 40}, Rgb{90, 60, 30}, Rgb{160, 110, 60}},
                  {60, 40, 20},
                  {60, 40, 20},
                  {60, 40, 20},
                  false};
  for (int g = 0; g < 4; ++g)
    for (int s = 0; s < 8; ++s)
      page.groups[static_cast<size_t>(g)][static_cast<size_t>(s)] = PeopleShade(look, g, s);
  for (int step = 0; step < 2; ++step) {
    ContentPicture dog(14, 9, 0);
    dog.mFill(1, 2, 10, 4, kShirt);
    dog.mFill(10, 0, 4, 4, kShirt);
    dog.mFill(12, 1, 1, 1, kInk);
    dog.mFill(0, 1, 1, 2, kShirt);
    for (int leg : {2, 4, 7, 9}) dog.mFill(leg + (step && leg % 2 ? 1 : 0), 6, 1, 3, kTrousers);
    page.frames.push_back(PageFrameSpec::Raw(14, 9, dog.pixels));
  }
  page.animations.resize(90);
  for (int a = 0; a < 90; ++a)
    for (auto& direction : page.animations[static_cast<size_t>(a)]) {
      direction.delay = 3;
      for (int16_t f : {0, 1}) direction.frames.push_back({f, 0, -7, -8, kColourKey});
    }
  return page;
}

// The palm tree (page 83, "Tree Type 4", drawn by decor subtype 100): a
// curved trunk of rings under a crown of drooping fronds, 48 x 64 with its
// foot on the position, in every direction alike.
// A page's first palette group: colour 0 the key, colours 1 on as given, each
// of the eight sub-palettes darkened by its shade.
void ShadeColours(SpritePageSpec& page, const std::array<std::array<uint8_t, 3>, 6>& colours) {
  for (int s = 0; s < 8; ++s) {
    PageSubPaletteSpec& sub = page.groups[0][static_cast<size_t>(s)];
    sub.colours[0] = {255, 0, 255, 0};
    for (size_t i = 1; i < colours.size(); ++i)
      for (size_t c = 0; c < 3; ++c) sub.colours[i][c] = static_cast<uint8_t>(colours[i][c] * kShadePercent[s] / 100);
  }
}

// The effects' pages: each action a ball that swells over eight frames and
// breaks up as it goes, drawn in a five-colour ramp from its heart out (fire
// for the explosions and flames, greys for smoke). Action a is a third
// larger than action a - 1.
SpritePageSpec EffectPage(uint8_t pageId, int actions, int smallest, bool smoke) {
  constexpr std::array<std::array<uint8_t, 3>, 6> kFire = {
      {{0, 0, 0}, {255, 250, 210}, {255, 220, 80}, {250, 150, 30}, {210, 70, 20}, {110, 40, 24}}};
  constexpr std::array<std::array<uint8_t, 3>, 6> kSmoke = {
      {{0, 0, 0}, {210, 210, 206}, {180, 180, 176}, {150, 150, 148}, {120, 120, 120}, {90, 90, 92}}};
  const auto& colours = smoke ? kSmoke : kFire;
  SpritePageSpec page;
  page.pageId = pageId;
  ShadeColours(page, colours);
  constexpr int kFrames = 8;
  page.animations.resize(static_cast<size_t>(actions));
  for (int a = 0; a < actions; ++a) {
    const int largest = smallest * (3 + a) / 3;
    const int size = 2 * largest + 1;
    for (int f = 0; f < kFrames; ++f) {
      const int radius = std::max(2, largest * (f + 2) / (kFrames + 1));
      ContentPicture ball(size, size, 0);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const int dx = x - largest, dy = y - largest, d2 = dx * dx + dy * dy;
          if (d2 > radius * radius) continue;
          // Late frames lose pixels in a fixed pattern as the ball thins out.
          if (f >= kFrames / 2 && (x * 7 + y * 13 + f * 5) % kFrames < f - kFrames / 2 + 1) continue;
          const int ring = d2 * 25 / (radius * radius);  // 0 at the heart, 25 at the rim
          const int fade = f * 2 / kFrames;               // the heart cools as the ball grows
          ball.mSet(x, y, static_cast<uint8_t>(std::min(5, 1 + ring / 6 + fade)));
        }
      page.frames.push_back(PageFrameSpec::Raw(static_cast<int16_t>(size), static_cast<int16_t>(size), ball.pixels));
    }
    for (auto& direction : page.animations[static_cast<size_t>(a)]) {
      direction.delay = 1;
      for (int f = 0; f < kFrames; ++f)
        direction.frames.push_back({static_cast<int16_t>(a * kFrames + f), 0, static_cast<int8_t>(-largest),
                                    static_cast<int8_t>(-largest - largest / 2), kColourKey});
    }
  }
  return page;
}

SpritePageSpec PalmPage() {
  enum : uint8_t { kBark = 1, kBarkDark, kLeaf, kLeafDark, kLeafLight };
  constexpr int kWidth = 48, kHeight = 64;
  constexpr std::array<std::array<uint8_t, 3>, 6> kColours = {
      {{0, 0, 0}, {150, 112, 70}, {104, 76, 46}, {64, 140, 60}, {36, 96, 40}, {120, 186, 90}}};
  SpritePageSpec page;
  page.pageId = 83;
  ShadeColours(page, kColours);
  ContentPicture tree(kWidth, kHeight, 0);
  // The trunk leans a little to the right as it rises.
  for (int y = 18; y < kHeight; ++y) {
    const int lean = (kHeight - y) * (kHeight - y) / 260;
    const int x = kWidth / 2 - 2 + lean;
    tree.mFill(x, y, 4, 1, y % 4 == 0 ? kBarkDark : kBark);
    tree.mSet(x + 3, y, kBarkDark);
  }
  // Seven fronds from the crown at (27, 16), each a drooping arc.
  const int cx = 27, cy = 16;
  constexpr int kFronds[7][2] = {{-20, 6}, {-14, 12}, {-6, 14}, {6, 14}, {14, 11}, {20, 6}, {2, -10}};
  for (const auto& f : kFronds)
    for (int k = 0; k <= 24; ++k) {
      const float t = float(k) / 24.0f;
      const int x = cx + int(float(f[0]) * t);
      const int y = cy + int(float(f[1]) * t * t) - int(6.0f * t * (1.0f - t) * (f[1] > 0 ? 1.0f : -1.0f));
      const int thick = k < 20 ? 2 : 1;
      tree.mFill(x, y, 1, thick, (k % 5 == 0) ? kLeafLight : kLeaf);
      tree.mSet(x, y + thick, kLeafDark);
    }
  tree.mFill(cx - 2, cy - 1, 4, 3, kLeafDark);
  page.frames.push_back(PageFrameSpec::Raw(kWidth, kHeight, tree.pixels));
  page.animations.resize(1);
  for (auto& direction : page.animations[0]) {
    direction.delay = 1;
    direction.frames.push_back({0, 0, -kWidth / 2, -(kHeight - 2), kColourKey});
  }
  return page;
}

// The character states above people's heads (page 30): small marks in
// every direction, each action its own colour.
SpritePageSpec CharacterStatesPage() {
  SpritePageSpec page;
  page.pageId = 30;
  page.groups[0] = PageGroup(PageGreys());
  for (int a = 0; a < 8; ++a) {
    std::vector<uint8_t> pixels(8 * 8, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int dx = 2 * x - 7, dy = 2 * y - 7;
        if (dx * dx + dy * dy < 64)
          pixels[static_cast<size_t>(y * 8 + x)] = static_cast<uint8_t>(60 + 24 * a);
      }
    page.frames.push_back(PageFrameSpec::Raw(8, 8, pixels));
  }
  page.animations.resize(8);
  for (int16_t a = 0; a < 8; ++a)
    for (auto& direction : page.animations[static_cast<size_t>(a)]) {
      direction.delay = 1;
      direction.frames.push_back({a, 0, 0, 0, kColourKey});
    }
  return page;
}

// A weapon held at the ready (the overlay pages 14 to 18: pistol, rifle,
// submachine gun, bazooka, shotgun; 104 the cosh, 113 the camera): a dark barrel of the weapon's length with
// a lighter grip, drawn over the holder in every action, pointing the way the
// holder faces.
SpritePageSpec WeaponOverlayPage(uint8_t pageId, int length) {
  SpritePageSpec page;
  page.pageId = pageId;
  page.groups[0] = PageGroup(PageGreys());
  // Directions 0 to 7 turn clockwise from facing the viewer; the barrel lies
  // across the body and reaches out on the side the holder faces.
  constexpr int kReach[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  for (int d = 0; d < 8; ++d) {
    const int width = kReach[d] ? length : 3, height = kReach[d] ? 3 : length / 2 + 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height), 36);
    for (int x = 0; x < std::min(width, 3); ++x) pixels[static_cast<size_t>((height - 1) * width + x)] = 110;
    page.frames.push_back(
        PageFrameSpec::Raw(static_cast<int16_t>(width), static_cast<int16_t>(height), pixels));
  }
  page.animations.resize(90);
  for (auto& action : page.animations)
    for (int d = 0; d < 8; ++d) {
      const int width = kReach[d] ? length : 3;
      const int x = kReach[d] < 0 ? -width - 1 : (kReach[d] > 0 ? 1 : -1);
      action[static_cast<size_t>(d)].frames.push_back(
          {static_cast<int16_t>(d), 0, static_cast<int8_t>(x), -12, kColourKey});
    }
  return page;
}

// The two marks over a target (page 29), each drawn InfoIconLift pixels
// above its point, over the heads of the people standing there: in
// direction 0 the casing mark over a cased building or car, a white disc
// with a black "i" and a dark rim; in direction 7 the alarm's, a yellow bell
// with a red clapper; the other directions show the casing mark.
SpritePageSpec InfoIconPage() {
  enum : uint8_t { kWhite = 1, kDark, kBell, kBellShade, kClapper };
  constexpr std::array<std::array<uint8_t, 3>, 6> kColours = {
      {{0, 0, 0}, {250, 250, 250}, {24, 20, 16}, {255, 204, 40}, {200, 140, 20}, {220, 40, 32}}};
  SpritePageSpec page;
  page.pageId = 29;
  ShadeColours(page, kColours);
  constexpr int kSize = 15;
  ContentPicture info(kSize, kSize, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int dx = 2 * x - (kSize - 1), dy = 2 * y - (kSize - 1);
      const int d2 = dx * dx + dy * dy;
      if (d2 < kSize * kSize) info.mSet(x, y, d2 < (kSize - 3) * (kSize - 3) ? kWhite : kDark);
    }
  info.mFill(7, 3, 1, 1, kDark);
  info.mFill(6, 6, 2, 1, kDark);
  info.mFill(7, 7, 1, 5, kDark);
  info.mFill(5, 11, 5, 1, kDark);
  // The bell: a dome widening to its lip, the clapper under it, rimmed dark.
  ContentPicture bell(kSize, kSize, 0);
  for (int y = 2; y <= 10; ++y) {
    const int half = y < 4 ? 2 + (y - 2) : 4 + (y - 4) / 3;
    for (int x = 7 - half; x <= 7 + half; ++x) bell.mSet(x, y, x > 7 + half / 2 ? kBellShade : kBell);
  }
  bell.mFill(1, 11, 13, 1, kBell);
  bell.mFill(6, 12, 3, 2, kClapper);
  const ContentPicture fill = bell;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (fill.mAt(x, y) != 0) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near |= nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && fill.mAt(nx, ny) != 0;
        }
      if (near) bell.mSet(x, y, kDark);
    }
  page.frames.push_back(PageFrameSpec::Raw(kSize, kSize, info.pixels));
  page.frames.push_back(PageFrameSpec::Raw(kSize, kSize, bell.pixels));
  page.animations.resize(2);
  for (auto& action : page.animations)
    for (size_t d = 0; d < action.size(); ++d) {
      action[d].delay = 1;
      action[d].frames.push_back(
          {int16_t(d == 7 ? 1 : 0), 0, -kSize / 2, static_cast<int8_t>(-kSize - InfoIconLift), kColourKey});
    }
  return page;
}

// The chalk outline a body leaves (page 19).
SpritePageSpec ChalkPage() {
  SpritePageSpec page;
  page.pageId = 19;
  page.groups[0] = PageGroup(PageGreys());
  std::vector<uint8_t> pixels = DrawLyingFigure();
  for (uint8_t& p : pixels) p = p ? 250 : 0;
  page.frames.push_back(PageFrameSpec::Raw(24, 10, pixels));
  page.animations.resize(90);
  for (auto& action : page.animations)
    for (auto& direction : action) direction.frames.push_back({0, 0, -12, -9, kColourKey});
  return page;
}

}  // namespace

bool WritePeoplePages(const std::string& folder) {
  const std::filesystem::path sprites = std::filesystem::path(folder) / "Graphics" / "Sprites";
  std::error_code error;
  std::filesystem::create_directories(sprites, error);
  bool ok = true;
  auto write = [&](const SpritePageSpec& page) {
    const char* file = PeoplePageFile(page.pageId);
    ok &= file && XTestWriteFile((sprites / file).string(), XBuildSpritePage(page));
  };
  // The crew (pages 1 to 6, the crew definitions' pages), in their looks.
  for (uint8_t id = 1; id <= 6; ++id) write(PersonPage(id, CrewPageLook(id)));
  // The law in blue and the guards (85, and 94 below) in grey, both with caps.
  for (uint8_t id : {7, 8, 9, 85}) write(PersonPage(id, GuardLook(id != 85)));
  // The civilians' pages in bright everyday colours (page 94 dresses guards
  // as well as civilians).
  int n = 0;
  for (uint8_t id : {10, 11, 31, 34, 35, 36, 42, 51, 54, 62, 63, 93, 94, 96, 97, 98, 99, 100, 101, 102})
    write(PersonPage(id, id == 94 ? GuardLook(false) : CivilianLook(n++)));
  write(DogPage());
  write(ChalkPage());
  write(CharacterStatesPage());
  return ok;
}

bool WriteGraphicsContent(const std::string& folder) {
  const std::filesystem::path sprites = std::filesystem::path(folder) / "Graphics" / "Sprites";
  std::error_code error;
  std::filesystem::create_directories(sprites, error);
  XWriteBytesToFile((sprites / "lights.spr").string(), XBuildSpritePage(LightsPage()));
  XWriteBytesToFile((sprites / "Alpha01.asp").string(), XBuildAlphaPage(AlphaPage()));
  XWriteBytesToFile((sprites / "equipment.spr").string(), XBuildSpritePage(EquipmentPage()));
  XWriteBytesToFile((sprites / "panel_portraits.spr").string(), XBuildSpritePage(CrewPortraitPage(21)));
  XWriteBytesToFile((sprites / "frontend portraits.spr").string(), XBuildSpritePage(CrewPortraitPage(87)));
  XWriteBytesToFile((sprites / "Infoicon.spr").string(), XBuildSpritePage(InfoIconPage()));
  XWriteBytesToFile((sprites / "treetyp4.spr").string(), XBuildSpritePage(PalmPage()));
  // Smoke (page 27: four sizes), the explosions (page 82: a grenade's and a
  // bigger blast; page 112: the largest) and flames (page 107).
  XWriteBytesToFile((sprites / "smoke.spr").string(), XBuildSpritePage(EffectPage(27, 4, 10, true)));
  XWriteBytesToFile((sprites / "explosion.spr").string(), XBuildSpritePage(EffectPage(82, 2, 16, false)));
  XWriteBytesToFile((sprites / "fire.spr").string(), XBuildSpritePage(EffectPage(107, 2, 8, false)));
  XWriteBytesToFile((sprites / "large_explosion.spr").string(), XBuildSpritePage(EffectPage(112, 1, 26, false)));
  // The weapons' overlays, each its own length.
  static constexpr std::pair<const char*, int> kOverlays[5] = {
      {"pistol.spr", 6}, {"rifle.spr", 13}, {"smg.spr", 9}, {"bazooka.spr", 15}, {"shotgun.spr", 11}};
  for (uint8_t n = 0; n < 5; ++n)
    XWriteBytesToFile((sprites / kOverlays[n].first).string(),
                      XBuildSpritePage(WeaponOverlayPage(static_cast<uint8_t>(14 + n), kOverlays[n].second)));
  // The short ones held in the hand: the cosh's (page 104, also the crowbar's
  // and the wirecutters') and the camera's (page 113).
  XWriteBytesToFile((sprites / "cosh.spr").string(), XBuildSpritePage(WeaponOverlayPage(104, 5)));
  XWriteBytesToFile((sprites / "blank.spr").string(), XBuildSpritePage(WeaponOverlayPage(113, 4)));
  const bool people = WritePeoplePages(folder);
  return people && std::filesystem::exists(sprites / "lights.spr") &&
         std::filesystem::exists(sprites / "Alpha01.asp");
}

void WriteFirstLevelGraphicsList(ChunkBuilder& builder) {
  XWriteGraphicsListChunked(builder, {{4097, "lights.spr", 0},
                                      {4099, "Graphics\\Sprites\\Alpha01.asp", 0},
                                      {4100, "", 0},
                                      {4101, "", 0},
                                      {4102, "", 0}});
}

}  // namespace zarbo
