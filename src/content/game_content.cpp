#include "content/game_content.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/bitmap_font.h"
#include "content/game_content_pictures.h"
#include "content/graphics_page_writer.h"
#include "content/image_files.h"
#include "content/interface_icons.h"
#include "content/level_data_content.h"

namespace zarbo {

namespace {

// How the cells of a sheet are drawn.
enum class CellStyle {
  Block,    // solid in the cell's colour
  Icon,     // in the cell's colour with a shadowed lower and right edge and a white mark
  Pointer,  // an arrow in the cell's colour pointing at the top left corner
};

// A sheet for the marked-rows cut: bands of perBand cells, cell n drawn in
// GameContentCellColour(n) (its top left pixel always in that colour).
// Frames come out in reading order.
bool WriteSheet(const std::filesystem::path& path, int count, int perBand, int cellWidth, int cellHeight,
                CellStyle style) {
  std::vector<ContentPicture> cells;
  for (int n = 0; n < count; ++n) {
    const auto colour = static_cast<uint8_t>(2 + n % 200);
    ContentPicture cell(cellWidth, cellHeight, style == CellStyle::Pointer ? uint8_t(ContentClear) : colour);
    if (style == CellStyle::Icon) {
      cell.mFill(cellWidth - 1, 1, 1, cellHeight - 1, ContentShadow);
      cell.mFill(1, cellHeight - 1, cellWidth - 1, 1, ContentShadow);
      cell.mFill(cellWidth - 4, cellHeight - 4, 2, 2, ContentWhite);
    } else if (style == CellStyle::Pointer) {
      // A triangle along the left edge and the diagonal, outlined in black
      // but for its tip, and a short tail.
      const int size = std::min(cellWidth, cellHeight) * 3 / 4;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x <= y && x < size - y / 2; ++x)
          cell.mSet(x, y, (x == y || x == size - y / 2 - 1) && y > 0 ? uint8_t(ContentBlack) : colour);
      for (int k = 0; k < cellHeight / 4; ++k) cell.mFill(size / 3 + k, size / 2 + k + 2, 2, 2, ContentBlack);
      cell.mSet(cellWidth - 1, cellHeight - 1, ContentClear);
    }
    cells.push_back(cell);
  }
  return WriteFrameSheet(path, cells, perBand * (cellWidth + 1) + 1);
}

// The front end's equipment icons: the in-game icon of each item (whose
// number is two above the front end's) shrunk to 12 x 12 by taking every
// 2.5th pixel; the skills, objective marks and crew types as WriteSheet
// draws them. The top left pixel of every cell stays in the cell's colour.
bool WriteEquipmentIcons(const std::filesystem::path& path) {
  constexpr int kCell = 12, kCount = 64;
  std::vector<ContentPicture> cells;
  for (int n = 0; n < kCount; ++n) {
    const auto colour = static_cast<uint8_t>(2 + n % 200);
    ContentPicture cell(kCell, kCell, colour);
    if (n >= 7 && n <= 55) {
      const ContentPicture icon = InterfaceIcon(n + 2);
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
          cell.mSet(x, y, icon.mAt(x * icon.width / kCell, y * icon.height / kCell));
      cell.mSet(0, 0, colour);
    } else {
      cell.mFill(kCell - 1, 1, 1, kCell - 1, ContentShadow);
      cell.mFill(1, kCell - 1, kCell - 1, 1, ContentShadow);
      cell.mFill(kCell - 4, kCell - 4, 2, 2, ContentWhite);
    }
    cells.push_back(cell);
  }
  return WriteFrameSheet(path, cells, 8 * (kCell + 1) + 1);
}

// A picture of horizontal bands, one colour per band; `green` sets the green
// of every band apart from the loading screen's. The caption is written in
// white with a black shadow at (40, 24), each font pixel a square of scale
// pixels. 8-bit: the bands, black and white make its palette.
bool WritePicture(const std::filesystem::path& path, int width, int height, int bands, int green = -1,
                  const std::string& caption = "", int scale = 4) {
  std::vector<XTestRgb> table;
  for (int band = 0; band < bands; ++band) {
    const auto level = static_cast<uint8_t>(40 + 200 * band / (bands > 1 ? bands - 1 : 1));
    const auto g = static_cast<uint8_t>(green < 0 ? level / 2 : green);
    table.push_back({level, g, static_cast<uint8_t>(255 - level)});
  }
  const auto black = static_cast<uint8_t>(table.size());
  table.push_back({0, 0, 0});
  table.push_back({255, 255, 255});
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    pixels.insert(pixels.end(), static_cast<size_t>(width), uint8_t(y * bands / height));
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? scale : 0;
    for (size_t n = 0; n < caption.size(); ++n)
      for (int gy = 0; gy < BitmapFontHeight; ++gy)
        for (int gx = 0; gx < BitmapFontWidth; ++gx) {
          if (!BitmapFontPixel(caption[n], gx, gy)) continue;
          const int left = 40 + shift + (static_cast<int>(n) * (BitmapFontWidth + 1) + gx) * scale;
          const int top = 24 + shift + gy * scale;
          for (int y = top; y < top + scale && y < height; ++y)
            for (int x = left; x < left + scale && x < width; ++x)
              pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                  static_cast<uint8_t>(black + pass);
        }
  }
  return XTestWriteFile(path.string(), XTestBmpIndexed(8, width, height, table, pixels));
}

// The front end's navigation buttons (sprite page 86): each animation a still
// picture (the size frame, direction 0, and the still frame, direction 7) and
// a two-frame hover animation (direction 6), all of GameContentButtonWidth x
// GameContentButtonHeight: a raised grey-blue face with the button's label,
// lit up and in yellow while hovered.
SpritePageSpec ButtonPage() {
  static constexpr const char* kLabels[14] = {"BACK", "YES",      "NO",     "CREDITS", "EQUIP",
                                              "OK",   "MORE",     "LAUNCH", "BRIEF",   "QUIT",
                                              "TEAM", "NEW GAME", "PAGE 2", "LOAD"};
  SpritePageSpec page;
  PageSubPaletteSpec sub;
  const std::vector<XTestRgb> table = ContentPalette();
  for (size_t i = 0; i < 256; ++i) sub.colours[i] = {table[i][0], table[i][1], table[i][2], 0};
  page.groups[0] = PageGroup(sub);
  page.pageId = 86;
  for (int a = 0; a < 14; ++a)
    for (int shade = 0; shade < 3; ++shade) {
      const ContentPicture button = ContentButton(GameContentButtonWidth, GameContentButtonHeight, kLabels[a],
                                                  shade == 0 ? ContentFace : ContentPanelLight,
                                                  shade == 2 ? ContentYellow : ContentWhite);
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
  plan.mText(52, 38, "BANK", ContentWhite);
  plan.mText(2, 64, "HOUSE", ContentWhite);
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
      frames.push_back(marker(n == 7 ? ContentYellow : ContentGreen));
    } else {
      frames.emplace_back(8, 8, static_cast<uint8_t>(2 + n));
    }
  }
  return WriteFrameSheet(path, frames, 4 * 185 + 1, palette);
}

// The front end: its four fonts, sprite sets and palettes, its screens'
// backgrounds and the buttons.
bool WriteFrontEndContent(const std::filesystem::path& folder) {
  const std::filesystem::path pictures = folder / "Graphics" / "Front End Interface";
  std::error_code error;
  for (const char* screen :
       {"Title Screen", "Level Briefing", "Debrief", "Team Selection", "Equip Screen", "Generic"})
    std::filesystem::create_directories(pictures / screen, error);
  // Equipment icons (frames 5 and 6 mark objectives done and not done, 0 to
  // 4 the skills and their bar, 7 to 55 the items, 56 to 60 the crew types),
  // the briefing map's sprites and the equipment screen's elements (0 to 3
  // the tabs, 4 to 6 the skills, 8 and 9 a crew member's decorations).
  bool ok = WriteEquipmentIcons(pictures / "Equip Screen" / "Frontend Equipment Icons.bmp");
  ok &= WriteBriefingMapSheet(pictures / "Level Briefing" / "Map Sprite.bmp");
  ok &= WriteSheet(pictures / "Equip Screen" / "Equipment Elements.bmp", 12, 4, 20, 20, CellStyle::Icon);
  // The state palettes: as drawn, lit up, greyed out, greyed and lit.
  ok &= WriteContentJascPalette(pictures / "Generic" / "Portrait unselected.pal", 100, false);
  ok &= WriteContentJascPalette(pictures / "Generic" / "Portrait mouse over selected.pal", 140, false);
  ok &= WriteContentJascPalette(pictures / "Generic" / "portrait unselectable.pal", 60, true);
  ok &= WriteContentJascPalette(pictures / "Generic" / "Portrait unselectable mouse over.pal", 90, true);
  ok &= WriteContentJascPalette(pictures / "Generic" / "frontend equipment icon static.pal", 100, false);
  ok &= WriteContentJascPalette(pictures / "Generic" / "frontend equipment icon mouse over.pal", 140, false);
  std::filesystem::create_directories(folder / "Graphics" / "Sprites", error);
  // Fonts: the 5 x 7 glyphs in 6 x 8 cells, on 8-bit sheets as the front
  // end cuts them (the display builds Font.bmp in the screen's format too).
  for (const char* font : {"Font.bmp", "Font A.bmp", "Font B.bmp", "Font C.bmp"})
    ok &= WriteFontSheet(pictures / font);
  ok &= WritePicture(pictures / "Title Screen" / "Background.bmp", 800, 600, 6, 0, "ZARBO", 10);
  ok &= WritePicture(pictures / "Level Briefing" / "Background.bmp", 800, 600, 4, 96, "BRIEFING");
  // Dark bands, so that the debriefing's white texts stand out.
  ok &= WritePicture(pictures / "Debrief" / "Background.bmp", 800, 600, 3, 24, "DEBRIEFING");
  ok &= WritePicture(pictures / "Team Selection" / "Background.bmp", 800, 600, 5, 64, "THE TEAM");
  ok &= WritePicture(pictures / "Equip Screen" / "Background.bmp", 800, 600, 2, 160, "EQUIPMENT");
  // The crews' biographies: group t + 1 tells of crew type t.
  const std::string biographies =
      "[StringGroup] 1\n[StringText] Eddie learnt his trade on the docks.\n"
      "[StringGroup] 1\n[StringText] He never carries a gun he cannot hide.\n"
      "[StringGroup] 2\n[StringText] Rita can open any alarm box.\n"
      "[StringGroup] 3\n[StringText] Sam was never seen twice.\n";
  ok &= XTestWriteFile((folder / "charbiogs.txt").string(),
                       std::vector<uint8_t>(biographies.begin(), biographies.end()));
  const std::filesystem::path buttons = folder / "Graphics" / "Sprites" / "frontend icon.spr";
  XWriteBytesToFile(buttons.string(), XBuildSpritePage(ButtonPage()));
  return ok && std::filesystem::exists(buttons);
}

}  // namespace

bool WritePointerSheet(const std::string& folder, int frames) {
  const std::filesystem::path pictures = std::filesystem::path(folder) / "Graphics" / "Front End Interface";
  std::error_code error;
  std::filesystem::create_directories(pictures, error);
  return WriteSheet(pictures / "Mouse Pointers.bmp", frames, 8, 16, 16, CellStyle::Pointer);
}

bool WriteGameContent(const std::string& folder, LevelStartTime start, int32_t countdown) {
  bool ok = WriteLevelDataContent(folder, start, countdown);
  const std::filesystem::path pictures = std::filesystem::path(folder) / "Graphics" / "Front End Interface";
  std::error_code error;
  std::filesystem::create_directories(pictures / "Loading Screens", error);
  ok &= WriteFrontEndContent(folder);
  // 48 pointer frames of 16 x 16, on an 8-bit sheet.
  ok &= WritePointerSheet(folder, 48);
  ok &= WritePicture(pictures / "Loading Screens" / "1.bmp", 800, 600, 8, -1, "LOADING...");
  ok &= WriteInGameInterfaceContent(folder);
  // The mini map's pictures: one of 110 x 72 for each of the ten levels.
  ok &= WriteSheet(std::filesystem::path(folder) / "Graphics" / "In Game Interface" / "Maps.bmp", 10, 5, 110,
                   72, CellStyle::Block);
  return ok;
}

}  // namespace zarbo
