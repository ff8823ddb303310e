#include "content/game_content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/bitmap_font.h"
#include "content/game_content_pictures.h"
#include "content/graphics_page_writer.h"
#include "content/image_files.h"
#include "content/interface_icons.h"
#include "content/interface_portraits.h"
#include "content/level_data_content.h"
#include "content/mouse_pointers.h"

namespace zarbo {

namespace {

// The top left pixel of frame n in GameContentCellColour(n), so that the
// frame a screen drew can be told by that pixel.
void MarkCorners(std::vector<ContentPicture>& frames) {
  for (size_t n = 0; n < frames.size(); ++n) frames[n].mSet(0, 0, static_cast<uint8_t>(2 + n % 200));
}

// Picture p shrunk (or grown) to size x size by taking the nearest pixel.
ContentPicture Resized(const ContentPicture& p, int size) {
  ContentPicture out(size, size, ContentClear);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out.mSet(x, y, p.mAt(x * p.width / size, y * p.height / size));
  return out;
}

// The front end's equipment icons, at the sizes the screens draw them:
// 0 to 3 the skills (a pistol for weapons, an electronic box, a padlock, a
// mask for stealth) at 16 x 16 above their bars, 4 the skill bar's sunk
// track of 88 x 10, 5 and 6 the objective marks (a green tick for done, a red
// cross for not done) at 14 x 12 before an objective's line, 7 to 55 the
// items at 30 x 30 (the in-game icon of each item, whose number is two above
// the front end's) for the cells of 32 pixels, and 56 to 60 the crew types'
// faces at 32 x 32 for the team slots (63 pixels apart).
bool WriteEquipmentIcons(const std::filesystem::path& path) {
  constexpr int kCount = 64;
  std::vector<ContentPicture> cells;
  for (int n = 0; n < kCount; ++n) {
    if (n <= 2) {
      cells.push_back(Resized(InterfaceIcon(n == 0 ? 11 : n == 1 ? 36 : 98), 16));
    } else if (n == 3) {
      ContentPicture mask(16, 16, ContentFace);
      mask.mBevel(0, 0, 16, 16, ContentFace);
      mask.mFill(2, 5, 12, 6, ContentBlack);
      mask.mFill(4, 7, 3, 2, ContentWhite);
      mask.mFill(9, 7, 3, 2, ContentWhite);
      cells.push_back(mask);
    } else if (n == 4) {
      ContentPicture track(88, 10, ContentPanelDark);
      track.mBevel(0, 0, 88, 10, ContentPanelDark, true);
      cells.push_back(track);
    } else if (n == 5 || n == 6) {
      ContentPicture mark(14, 12, n == 5 ? ContentGreen : ContentRed);
      mark.mOutline(0, 0, 14, 12, ContentBlack);
      if (n == 5) {
        for (int k = 0; k < 3; ++k) mark.mFill(3 + k, 5 + k, 2, 2, ContentWhite);
        for (int k = 0; k < 6; ++k) mark.mFill(6 + k, 7 - k, 2, 2, ContentWhite);
      } else {
        for (int k = 0; k < 7; ++k) {
          mark.mFill(3 + k, 2 + k, 2, 2, ContentWhite);
          mark.mFill(9 - k, 2 + k, 2, 2, ContentWhite);
        }
      }
      cells.push_back(mark);
    } else if (n <= 55) {
      cells.push_back(InterfaceIcon(n + 2));
    } else if (n <= 60) {
      // The team screen's crew-type icons: frame 60 crew type 0, 58 type 1,
      // 57 type 2, 59 type 3 and 56 type 4 (its table of crew types).
      static constexpr int kType[5] = {4, 2, 1, 3, 0};
      ContentPicture face = CrewFace(kType[n - 56], 32, 32, false);
      face.mOutline(0, 0, 32, 32, ContentBlack);
      cells.push_back(face);
    } else {
      ContentPicture cell(12, 12, ContentFace);
      cell.mBevel(0, 0, 12, 12, ContentFace);
      cells.push_back(cell);
    }
  }
  MarkCorners(cells);
  return WriteFrameSheet(path, cells, 8 * 33 + 1);
}

// The category tabs' pictures (weapons, electronics, locks, general): a
// plate of 22 x 20 with the category's icon, rimmed in yellow when lit.
ContentPicture CategoryTab(int category, bool lit) {
  static constexpr int kIcon[4] = {11, 36, 98, 57};
  ContentPicture tab(22, 20, lit ? ContentPanelLight : ContentFace);
  tab.mBevel(0, 0, 22, 20, lit ? ContentPanelLight : ContentFace);
  const ContentPicture icon = Resized(InterfaceIcon(kIcon[category]), 16);
  for (int y = 1; y < 15; ++y)
    for (int x = 1; x < 15; ++x) tab.mSet(x + 3, y + 2, icon.mAt(x, y));
  if (lit) {
    tab.mOutline(0, 0, 22, 20, ContentYellow);
    tab.mOutline(1, 1, 20, 18, ContentYellow);
  }
  return tab;
}

// The equipment screen's elements: 0 to 3 the lit category tabs (drawn over
// the background's plain ones at (695 + 23 k, 93)), 4 to 6 the skills shown
// in a crew row's strip (weapons, electronics, locks) at 12 x 12, 8 that strip
// (134 x 14, drawn at a portrait's (132, 0), with the skill at its column 10
// and the bar's sunk track from column 34), 9 the well of the row's four
// item cells (134 x 38 at the portrait's (132, 16); the cells sit at its
// (3, 3)); 7, 10 and 11 small plates.
bool WriteEquipmentElements(const std::filesystem::path& path) {
  std::vector<ContentPicture> frames;
  for (int k = 0; k < 4; ++k) frames.push_back(CategoryTab(k, true));
  for (int icon : {11, 36, 98}) frames.push_back(Resized(InterfaceIcon(icon), 12));
  ContentPicture plate(12, 12, ContentFace);
  plate.mBevel(0, 0, 12, 12, ContentFace);
  frames.push_back(plate);  // 7
  ContentPicture strip(134, 14, ContentPanelDark);
  strip.mOutline(0, 0, 134, 14, ContentPanel);
  strip.mBevel(33, 0, 97, 12, ContentShadow, true);
  frames.push_back(strip);  // 8
  ContentPicture well(134, 38, ContentPanelDark);
  well.mBevel(0, 0, 134, 38, ContentPanelDark, true);
  for (int j = 0; j < 4; ++j) well.mOutline(2 + 32 * j, 2, 34, 34, ContentShadow);
  frames.push_back(well);  // 9
  frames.push_back(plate);
  frames.push_back(plate);
  MarkCorners(frames);
  return WriteFrameSheet(path, frames, 400);
}

// A box on a front-end screen's background: a dark one carries white text, a
// light one the black texts (the level's name, a recruit's name and the
// recommended team) that the screens draw over it.
struct ScreenBox {
  int x, y, width, height;
  bool light;
};

// A picture in the shared palette placed on a background.
struct ScreenPicture {
  int x, y;
  ContentPicture picture;
};

// A picture of horizontal bands, one colour per band; `green` sets the green
// of every band apart from the loading screen's, and `dim` (percent) darkens
// the bands of a screen with small white text on it. The caption is written
// in white with a black shadow at (40, top), each font pixel a square of
// scale pixels; the boxes come over the bands, each in a rim of the panel's
// light blue. 8-bit: the bands, black, white and the boxes' colours make its
// palette.
bool WritePicture(const std::filesystem::path& path, int width, int height, int bands, int green = -1,
                  const std::string& caption = "", int scale = 4, int top = 24, int dim = 100,
                  const std::vector<ScreenBox>& boxes = {}, const std::vector<ScreenPicture>& pictures = {}) {
  std::vector<XTestRgb> table;
  for (int band = 0; band < bands; ++band) {
    const int level = 40 + 200 * band / (bands > 1 ? bands - 1 : 1);
    const int g = green < 0 ? level / 2 : green;
    table.push_back({static_cast<uint8_t>(level * dim / 100), static_cast<uint8_t>(g * dim / 100),
                     static_cast<uint8_t>((255 - level) * dim / 100)});
  }
  const auto black = static_cast<uint8_t>(table.size());
  table.push_back({0, 0, 0});
  table.push_back({255, 255, 255});
  const auto dark = static_cast<uint8_t>(table.size());
  table.push_back({16, 20, 34});     // a dark box
  table.push_back({222, 214, 188});  // a light box
  table.push_back({112, 132, 180});  // their rims
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    pixels.insert(pixels.end(), static_cast<size_t>(width), uint8_t(y * bands / height));
  auto fill = [&](int left, int topRow, int w, int h, uint8_t colour) {
    for (int y = std::max(topRow, 0); y < std::min(topRow + h, height); ++y)
      for (int x = std::max(left, 0); x < std::min(left + w, width); ++x)
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
  };
  for (const ScreenBox& box : boxes) {
    fill(box.x - 1, box.y - 1, box.width + 2, box.height + 2, static_cast<uint8_t>(dark + 2));
    fill(box.x, box.y, box.width, box.height, static_cast<uint8_t>(dark + (box.light ? 1 : 0)));
  }
  // The pictures' colours join the palette as they are met.
  const std::vector<XTestRgb> shared = ContentPalette();
  std::vector<int> entry(shared.size(), -1);
  for (const ScreenPicture& placed : pictures)
    for (int y = 0; y < placed.picture.height; ++y)
      for (int x = 0; x < placed.picture.width; ++x) {
        const uint8_t index = placed.picture.mAt(x, y);
        if (index == ContentKey || index == ContentClear) continue;
        if (entry[index] < 0 && table.size() < 256) {
          entry[index] = static_cast<int>(table.size());
          table.push_back(shared[index]);
        }
        if (entry[index] >= 0) fill(placed.x + x, placed.y + y, 1, 1, static_cast<uint8_t>(entry[index]));
      }
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? scale : 0;
    for (size_t n = 0; n < caption.size(); ++n)
      for (int gy = 0; gy < BitmapFontRows; ++gy)
        for (int gx = 0; gx < BitmapFontWidth; ++gx) {
          if (!BitmapFontPixel(caption[n], gx, gy)) continue;
          fill(40 + shift + (static_cast<int>(n) * (BitmapFontWidth + 1) + gx) * scale,
               top + shift + gy * scale, scale, scale, static_cast<uint8_t>(black + pass));
        }
  }
  return XTestWriteFile(path.string(), XTestBmpIndexed(8, width, height, table, pixels));
}

// The front end's navigation buttons (sprite page 86): each animation a still
// picture (the size frame, direction 0, and the still frame, direction 7) and
// a two-frame hover animation (direction 6), all of GameContentButtonWidth x
// GameContentButtonHeight: a raised grey-blue face with the button's symbol,
// lit up and rimmed in yellow while hovered.
SpritePageSpec ButtonPage() {
  SpritePageSpec page;
  PageSubPaletteSpec sub;
  const std::vector<XTestRgb> table = ContentPalette();
  for (size_t i = 0; i < 256; ++i) sub.colours[i] = {table[i][0], table[i][1], table[i][2], 0};
  page.groups[0] = PageGroup(sub);
  page.pageId = 86;
  for (int a = 0; a < 14; ++a)
    for (int shade = 0; shade < 3; ++shade) {
      const ContentPicture button = InterfaceSymbolButton(
          GameContentButtonWidth, GameContentButtonHeight, GameContentButtonSymbols[a],
          shade == 0 ? ContentFace : ContentPanelLight, shade == 2 ? ContentYellow : ContentKey);
      page.frames.push_back(
          PageFrameSpec::Raw(GameContentButtonWidth, GameContentButtonHeight, button.pixels));
    }
  page.animations.resize(14);
  for (int16_t a = 0; a < 14; ++a) {
    page.animations[size_t(a)][0].frames.push_back({int16_t(a * 3), 0, 0, 0, 0});
    page.animations[size_t(a)][7].frames.push_back({int16_t(a * 3), 0, 0, 0, 0});
    for (int16_t f : {1, 2}) page.animations[size_t(a)][6].frames.push_back({int16_t(a * 3 + f), 0, 0, 0, 0});
  }
  return page;
}

// A bank's sign, 13 x 11: a roof over three columns on a step.
void DrawBankSign(ContentPicture& p, int x, int y, uint8_t colour) {
  for (int k = 0; k < 3; ++k) p.mFill(x + 6 - 2 * k, y + k, 1 + 4 * k, 1, colour);
  p.mFill(x, y + 3, 13, 1, colour);
  for (int c = 0; c < 3; ++c) p.mFill(x + 1 + 4 * c, y + 4, 3, 5, colour);
  p.mFill(x, y + 9, 13, 2, colour);
}

// A house's sign, 13 x 11: a pointed roof over a wall with a door.
void DrawHouseSign(ContentPicture& p, int x, int y, uint8_t colour) {
  for (int k = 0; k < 5; ++k) p.mFill(x + 6 - k - 1, y + k, 2 * k + 3, 1, colour);
  p.mFill(x + 2, y + 5, 9, 6, colour);
  p.mFill(x + 5, y + 7, 3, 4, ContentBlack);
}

// The briefing map set: frame 1 a plan of the desert town for the briefing,
// 3 the same for the debriefing, 7 and 0 their markers (a ring, drawn at
// (13, 16) from the map's corner, round the bank), the rest small cells. The
// plan shows the level's cells 24 to 69 and 26 to 75, four pixels a cell; the
// markers have room round their ring and draw nothing there.
bool WriteBriefingMapSheet(const std::filesystem::path& path) {
  enum : uint8_t { Desert = 221, Sand, Pavement, Road, Wall, Bank, House };
  std::vector<XTestRgb> palette = ContentPalette();
  const XTestRgb colours[] = {{150, 122, 78}, {214, 184, 120}, {168, 168, 160}, {72, 72, 80},
                              {120, 84, 48},  {176, 48, 40},   {64, 104, 160}};
  for (size_t i = 0; i < std::size(colours); ++i) palette[Desert + i] = colours[i];
  struct Area {
    int x, y, width, height;
    uint8_t colour;
  };
  // The town's ground and roofs in cells, later ones over earlier ones.
  static constexpr Area kTown[] = {
      {20, 20, 40, 28, Sand}, {20, 48, 40, 2, Pavement}, {20, 50, 42, 2, Road}, {20, 52, 40, 2, Pavement},
      {60, 20, 2, 30, Wall},  {60, 52, 2, 20, Road},     {38, 38, 4, 3, Bank},  {26, 38, 3, 3, House},
  };
  constexpr int kLeft = 24, kTop = 26, kScale = 4;
  ContentPicture plan(184, 200, Desert);
  for (const Area& a : kTown)
    plan.mFill((a.x - kLeft) * kScale, (a.y - kTop) * kScale, a.width * kScale, a.height * kScale, a.colour);
  for (int x = 20; x < 60; x += 2)
    plan.mFill((x - kLeft) * kScale, (51 - kTop) * kScale - 1, kScale, 2, ContentWhite);
  for (int y = 52; y < 72; y += 2)
    plan.mFill((61 - kLeft) * kScale - 1, (y - kTop) * kScale, 2, kScale, ContentWhite);
  // No words: the bank is told by its columns above it, the house by a
  // house under it.
  DrawBankSign(plan, 58, 29, ContentWhite);
  DrawHouseSign(plan, 8, 63, ContentWhite);
  plan.mOutline(0, 0, plan.width, plan.height, ContentBlack);
  // The ring's centre lies on the bank's: (64, 54) on the plan.
  auto marker = [](uint8_t colour) {
    ContentPicture ring(64, 52, ContentClear);
    for (int y = 0; y < ring.height; ++y)
      for (int x = 0; x < ring.width; ++x) {
        const int dx = x - 51, dy = y - 38, d = dx * dx + dy * dy;
        if (d >= 9 * 9 && d <= 12 * 12) ring.mSet(x, y, colour);
      }
    return ring;
  };
  std::vector<ContentPicture> frames;
  for (int n = 0; n < 8; ++n) {
    if (n == 1 || n == 3) {
      frames.push_back(plan);
    } else if (n == 7 || n == 0) {
      // The debriefing's ring is drawn alike for a level won or lost.
      frames.push_back(marker(n == 7 ? ContentYellow : ContentWhite));
    } else {
      frames.emplace_back(8, 8, static_cast<uint8_t>(2 + n));
    }
  }
  return WriteFrameSheet(path, frames, 4 * 185 + 1, palette);
}

// An hourglass of 48 x 64: sand running from the upper bulb to the lower.
ContentPicture Hourglass() {
  ContentPicture glass(48, 64, ContentClear);
  glass.mFill(0, 0, 48, 4, ContentHair);
  glass.mFill(0, 60, 48, 4, ContentHair);
  for (int y = 4; y < 60; ++y) {
    const int half = 2 + std::abs(y - 32) * 19 / 28;  // narrowest in the middle
    glass.mFill(24 - half - 1, y, 2 * half + 2, 1, ContentBlack);
    glass.mFill(24 - half, y, 2 * half, 1, ContentLightGrey);
    const bool sand = (y > 18 && y < 32) || y > 48 || (y >= 32 && std::abs(y - 40) < 9 && half < 4);
    if (sand) glass.mFill(24 - half, y, 2 * half, 1, ContentYellow);
  }
  return glass;
}

// The front end: its four fonts, sprite sets and palettes, its screens'
// backgrounds and the buttons.
bool WriteFrontEndContent(const std::filesystem::path& folder) {
  const std::filesystem::path pictures = folder / "Graphics" / "Front End Interface";
  std::error_code error;
  for (const char* screen :
       {"Title Screen", "Level Briefing", "Debrief", "Team Selection", "Equip Screen", "Generic"})
    std::filesystem::create_directories(pictures / screen, error);
  // Equipment icons (WriteEquipmentIcons), the briefing map's sprites and the equipment screen's elements (0
  // to 3 the tabs, 4 to 6 the skills, 8 and 9 a crew member's decorations).
  bool ok = WriteEquipmentIcons(pictures / "Equip Screen" / "Frontend Equipment Icons.bmp");
  ok &= WriteBriefingMapSheet(pictures / "Level Briefing" / "Map Sprite.bmp");
  ok &= WriteEquipmentElements(pictures / "Equip Screen" / "Equipment Elements.bmp");
  // The state palettes: as drawn, lit up, greyed out, greyed and lit.
  ok &= WriteContentJascPalette(pictures / "Generic" / "Portrait unselected.pal", 100, false);
  ok &= WriteContentJascPalette(pictures / "Generic" / "Portrait mouse over selected.pal", 140, false);
  ok &= WriteContentJascPalette(pictures / "Generic" / "portrait unselectable.pal", 60, true);
  ok &= WriteContentJascPalette(pictures / "Generic" / "Portrait unselectable mouse over.pal", 90, true);
  ok &= WriteContentJascPalette(pictures / "Generic" / "frontend equipment icon static.pal", 100, false);
  ok &= WriteContentJascPalette(pictures / "Generic" / "frontend equipment icon mouse over.pal", 140, false);
  std::filesystem::create_directories(folder / "Graphics" / "Sprites", error);
  // Fonts: the 5 x 7 glyphs (and their descenders) in 7 x 9 cells, on 8-bit
  // sheets as the front end cuts them (the display builds Font.bmp in the
  // screen's format too). Font.bmp is the main view's, whose speech over the
  // people's heads stands on sand, walls and roads alike: it is outlined.
  ok &= WriteFontSheet(pictures / "Font.bmp", FontSheetKind::Outlined);
  for (const char* font : {"Font A.bmp", "Font B.bmp", "Font C.bmp"}) ok &= WriteFontSheet(pictures / font);
  ok &= WritePicture(pictures / "Title Screen" / "Background.bmp", 800, 600, 6, 0, "ZARBO", 10);
  // The other screens draw small white text (and a few black lines) on
  // their backgrounds: dim bands, the caption above the screen's header
  // line (6, 53), a dark box under each block of white text and a light strip
  // under each black line.
  const std::vector<ScreenBox> briefingBoxes = {
      {230, 95, 556, 16, true},     // the level's name, black, at (236, 100)
      {230, 120, 556, 360, false},  // the briefing text (236, 128) and the objectives from (236, 364)
      {11, 164, 192, 208, false},   // round the level's map at (15, 168)
  };
  ok &= WritePicture(pictures / "Level Briefing" / "Background.bmp", 800, 600, 4, 96, "", 4, 8, 45,
                     briefingBoxes);
  ok &= WritePicture(pictures / "Debrief" / "Background.bmp", 800, 600, 3, 24, "", 4, 8, 45,
                     briefingBoxes);
  // The team: the recruits' entries at (35, 102 ...), and one box for the
  // hovered recruit's name at (469, 92), the biography at (469, 113), the
  // recommended team at (471, 384) and the team slots at (470, 406) (the two
  // texts the screen asks for in black come in the font's own colours).
  ok &= WritePicture(pictures / "Team Selection" / "Background.bmp", 800, 600, 5, 64, "", 4, 8, 45,
                     {{24, 92, 424, 376, false}, {463, 88, 328, 356, false}});
  // The equipment: the crew's rows from (36, 102), the stock along y 448, the
  // shop from (562, 115), the tabs at (695, 93) (the plain ones here, the lit
  // one drawn over them), the details from (556, 217) and the money line at
  // (556, 414).
  ok &= WritePicture(pictures / "Equip Screen" / "Background.bmp", 800, 600, 2, 160, "", 4, 8, 45,
                     {{24, 92, 304, 344, false},
                      {550, 88, 244, 124, false},
                      {550, 212, 244, 216, false},
                      {20, 442, 776, 42, false}},
                     {{695, 93, CategoryTab(0, false)},
                      {718, 93, CategoryTab(1, false)},
                      {741, 93, CategoryTab(2, false)},
                      {764, 93, CategoryTab(3, false)}});
  const std::filesystem::path buttons = folder / "Graphics" / "Sprites" / "frontend icon.spr";
  XWriteBytesToFile(buttons.string(), XBuildSpritePage(ButtonPage()));
  return ok && std::filesystem::exists(buttons);
}

}  // namespace

bool WritePointerSheet(const std::string& folder, int frames) {
  const std::filesystem::path pictures = std::filesystem::path(folder) / "Graphics" / "Front End Interface";
  std::error_code error;
  std::filesystem::create_directories(pictures, error);
  return WriteMousePointerSheet(pictures / "Mouse Pointers.bmp", frames);
}

bool WriteGameContent(const std::string& folder, LevelStartTime start, int32_t countdown) {
  bool ok = WriteLevelDataContent(folder, start, countdown);
  const std::filesystem::path pictures = std::filesystem::path(folder) / "Graphics" / "Front End Interface";
  std::error_code error;
  std::filesystem::create_directories(pictures / "Loading Screens", error);
  ok &= WriteFrontEndContent(folder);
  // 48 pointer frames of 32 x 32, on an 8-bit sheet.
  ok &= WritePointerSheet(folder, 48);
  // The loading screen shows no word: an hourglass in its middle.
  ok &= WritePicture(pictures / "Loading Screens" / "1.bmp", 800, 600, 8, -1, "", 4, 24, 100, {},
                     {{376, 268, Hourglass()}});
  ok &= WriteInGameInterfaceContent(folder);
  ok &= WriteMiniMapSheet(std::filesystem::path(folder) / "Graphics" / "In Game Interface" / "Maps.bmp");
  return ok;
}

}  // namespace zarbo
