// The in-game interface's pictures of the generated content set.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/game_content_pictures.h"
#include "content/image_files.h"
#include "content/interface_icons.h"
#include "content/level_data_content.h"
#include "content/sprite_set_file.h"

namespace zarbo {

namespace {

// A raised panel with a black rim.
ContentPicture Panel(int width, int height) {
  ContentPicture panel(width, height, ContentPanel);
  panel.mOutline(0, 0, width, height, ContentBlack);
  panel.mBevel(1, 1, width - 2, height - 2, ContentPanel);
  return panel;
}

// A sunk well across the robbery panel from row top, height rows high.
void Well(ContentPicture& panel, int top, int height) {
  panel.mBevel(6, top, 207, height, ContentPanelDark, true);
}

// A raised header strip that the filler frames (15 and 16) carry on under a
// longer text, at row y.
void HeaderStrip(ContentPicture& panel, int y) {
  panel.mFill(26, y, 44, 13, ContentFace);
  panel.mFill(26, y, 44, 1, ContentHighlight);
  panel.mFill(26, y + 12, 44, 1, ContentShadow);
}

// A panel's close box at column x of its top row; the close button's lit
// frame covers it under the mouse.
void PutCloseBox(ContentPicture& panel, int x) {
  const ContentPicture close = ContentCloseBox(ContentDarkRed, ContentLightGrey);
  for (int y = 0; y < close.height; ++y)
    for (int i = 0; i < close.width; ++i) panel.mSet(x + i, y, close.mAt(i, y));
}

// The robbery panel, laid out as the panel places its parts: the title strip
// (title at (27, 8)) and the close box at (193, 0), the crew well (labels at row 25, portraits at 39), the
// command well (buttons at row 105, the bars at 138 and 160 from column 29,
// 138 wide, their labels at column 184), and in the full frame the stage
// buttons (row 181), the stage header (211), the lock rows (233), the
// countermeasures header (263) and the key rows (285), each row of icons in
// a well of its own. The small frame (no work begun) ends below the
// buttons.
ContentPicture RobberyPanel(bool full) {
  ContentPicture panel = Panel(219, full ? 315 : 140);
  panel.mFill(4, 4, 186, 14, ContentPanelDark);
  PutCloseBox(panel, 193);
  Well(panel, 21, 80);
  Well(panel, 102, full ? 77 : 35);
  if (!full) return panel;
  // The bars' tracks.
  for (int y : {138, 160}) panel.mBevel(28, y - 1, 140, 14, ContentShadow, true);
  Well(panel, 179, 33);
  Well(panel, 226, 36);
  Well(panel, 278, 36);
  HeaderStrip(panel, 211);
  HeaderStrip(panel, 263);
  return panel;
}

// The control panel along the screen's bottom, 120 rows: its first 16 rows
// stand over the main view's last ones. The clock and cash strip, then the
// crew panels' well on the left (the crew list stands at row 26 and its
// panels are 94 rows high), the message well and the mini map's frame.
ContentPicture ControlPanelPicture() {
  ContentPicture panel = Panel(800, ControlPanelPictureHeight);
  panel.mFill(4, 4, 792, 18, ContentPanelDark);
  // A clock face before the time and a banknote before the cash, so that
  // the strip reads the same in every language.
  for (int y = -6; y <= 6; ++y)
    for (int x = -6; x <= 6; ++x) {
      const int d = x * x + y * y;
      if (d <= 36) panel.mSet(148 + x, 13 + y, d > 20 ? uint8_t(ContentLightGrey) : uint8_t(ContentWhite));
    }
  panel.mFill(148, 9, 1, 5, ContentBlack);
  panel.mFill(148, 13, 4, 1, ContentBlack);
  panel.mFill(284, 8, 18, 11, ContentGreen);
  panel.mOutline(284, 8, 18, 11, ContentDarkGreen);
  panel.mText(291, 10, "$", ContentDarkGreen);
  // One sunk well holds the crew panels and the message log; the log's black
  // face starts on the crew panels' top row (26), so that the panels an
  // opened equipment section pushes over the log hide it whole.
  panel.mBevel(9, 24, 580, 94, ContentPanelDark, true);
  panel.mFill(363, 26, 225, 91, ContentBlack);
  panel.mBevel(671, 22, 116, 96, ContentBlack, true);
  return panel;
}

// The robbery panel's bar labels (frames 8 to 11), drawn at column 184 right
// of their bars, inside the panel's 219 pixels: a money bag for the robbery's
// progress, an eye for suspicion, a bell for the alarm and a magnifier for
// casing, each 26 x 16 on a dark plate in the colour of its bar.
ContentPicture BarLabel(int kind) {
  static constexpr uint8_t kInk[4] = {ContentGreen, ContentYellow, ContentRed, ContentBlue};
  const uint8_t ink = kInk[kind];
  ContentPicture label(26, 16, ContentPanelDark);
  label.mOutline(0, 0, 26, 16, ink);
  auto disc = [&label](int cx, int cy, int r, uint8_t colour) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) label.mSet(x, y, colour);
  };
  switch (kind) {
    case 0:  // robbery: a money bag with a dollar sign
      disc(13, 9, 5, ink);
      label.mFill(11, 2, 5, 3, ink);
      label.mFill(12, 7, 2, 5, ContentBlack);
      label.mFill(11, 8, 4, 1, ContentBlack);
      label.mFill(11, 10, 4, 1, ContentBlack);
      break;
    case 1:  // suspicion: an open eye
      for (int x = 4; x < 22; ++x) {
        const int half = 5 - std::abs(x - 13) * 5 / 9;
        label.mFill(x, 8 - half, 1, 2 * half + 1, ContentWhite);
      }
      disc(13, 8, 3, ink);
      disc(13, 8, 1, ContentBlack);
      break;
    case 2:  // alarm: a bell
      label.mFill(12, 2, 3, 2, ink);
      for (int y = 4; y < 12; ++y) label.mFill(13 - (y - 4) / 2 - 2, y, 2 * ((y - 4) / 2 + 2) + 1, 1, ink);
      label.mFill(7, 12, 13, 1, ContentWhite);
      disc(13, 14, 1, ink);
      break;
    default:  // casing: a magnifier
      for (int y = 2; y < 13; ++y)
        for (int x = 6; x < 17; ++x) {
          const int d = (x - 11) * (x - 11) + (y - 7) * (y - 7);
          if (d <= 25) label.mSet(x, y, d > 9 ? ink : uint8_t(ContentLightGrey));
        }
      for (int k = 0; k < 4; ++k) label.mFill(15 + k, 11 + k, 2, 2, ContentWhite);
      break;
  }
  return label;
}

// The dialog panel, laid out as the panel places its parts: the title strip
// (title at (27, 8)) and the close box at (399, 0) (the close button's lit
// frame covers it under the mouse), the well of the text
// (the text at (10, 25), 405 x 63; the purchase and recruit pages at
// (50, 25), 364 x 69, their icon or portrait at column 14), and below it,
// right, the row of the five page buttons at (246, 99), 33 apart, each
// InterfaceIconSize square.
ContentPicture DialogPanelPicture() {
  ContentPicture panel = Panel(424, 133);
  panel.mFill(4, 4, 392, 16, ContentPanelDark);
  panel.mBevel(7, 22, 411, 74, ContentPanelDark, true);
  panel.mBevel(243, 97, 167, 32, ContentShadow, true);
  PutCloseBox(panel, 399);
  return panel;
}

std::vector<ContentPicture> ControlPanelFrames() {
  std::vector<ContentPicture> frames;
  frames.push_back(RobberyPanel(false));    // 0: the robbery panel, small
  frames.push_back(RobberyPanel(true));     // 1: and full
  frames.push_back(DialogPanelPicture());  // 2: the dialog panel
  frames.push_back(ControlPanelPicture());         // 3
  ContentPicture separator(4, 78, ContentShadow);  // 4: between crew panels
  separator.mFill(2, 0, 2, 78, ContentHighlight);
  frames.push_back(separator);
  frames.push_back(ContentButton(24, 24, "?"));        // 5
  ContentPicture crewPanel(70, 94, ContentPanelDark);  // 6: a crew member's panel
  crewPanel.mBevel(0, 0, 70, 94, ContentPanelDark, true);
  crewPanel.mOutline(2, 1, 36, 62, ContentShadow);
  frames.push_back(crewPanel);
  // 7: the equipment section, drawn a row above the slots: four blocks of
  // 2 x 2 slots 66 apart (slots 29 x 28 apart), each with its skill bar's
  // track 80 rows below its first slot; it ends on the panel's last row.
  ContentPicture section(266, 95, ContentPanelDark);
  section.mBevel(0, 0, 266, 95, ContentPanelDark, true);
  for (int block = 0; block < 4; ++block) {
    const int x = 6 + 66 * block;
    for (int slot = 0; slot < 4; ++slot)
      section.mOutline(x - 1 + (slot % 2) * 29, (slot / 2) * 28, 30, 30, ContentShadow);
    section.mBevel(x - 4, 80, 65, 10, ContentShadow, true);
  }
  frames.push_back(section);
  for (int kind = 0; kind < 4; ++kind) frames.push_back(BarLabel(kind));  // 8 to 11
  frames.push_back(ContentCloseBox(ContentRed, ContentWhite));            // 12: close, lit
  frames.push_back(ContentButton(20, 20, "-"));                           // 13
  frames.push_back(ContentButton(20, 20, "+"));                           // 14
  // 15: the headers' filler, two columns wide, so that the panel's copies of
  // it under a text wider than the strip reach within a column of its end.
  ContentPicture filler(2, 13, ContentFace);
  filler.mFill(0, 0, 2, 1, ContentHighlight);
  filler.mFill(0, 12, 2, 1, ContentShadow);
  frames.push_back(filler);
  ContentPicture end(4, 13, ContentFace);  // 16: and its end piece
  end.mFill(3, 0, 1, 13, ContentShadow);
  frames.push_back(end);
  return frames;
}

// The messages list's button: a white envelope with its flap on a raised
// face.
ContentPicture EnvelopeButton(int width, int height) {
  ContentPicture button(width, height, ContentFace);
  button.mOutline(0, 0, width, height, ContentBlack);
  button.mBevel(1, 1, width - 2, height - 2, ContentFace);
  const int w = width - 8, h = height - 6, x = 4, y = 3;
  button.mFill(x, y, w, h, ContentWhite);
  button.mOutline(x, y, w, h, ContentShadow);
  for (int k = 0; k <= w / 2; ++k) {
    const int row = y + k * (h - 2) / (w / 2);
    button.mSet(x + k, row, ContentShadow);
    button.mSet(x + w - 1 - k, row, ContentShadow);
  }
  return button;
}

// Frames 0 to 118: the message arrows and list buttons, the skill icons, the
// equipment button, the blank frame 70 (an empty slot: it only has a size)
// and the icons (interface_icons.h). The list buttons (7 and 8) stand at rows
// 32 and 76 of the 120-row control panel with their lists' counts drawn
// under them: 16 rows high, each count stays above the next button and
// inside the panel.
std::vector<ContentPicture> ElementFrames() {
  // The buttons before the icons show symbols, no words: the message
  // arrows and the new-message mark, the skills (a pistol, an electronic
  // box, a padlock), the equipment (a crate) and the lists of messages (an
  // envelope) and objectives (a tick).
  struct Button {
    int width, height;
    const char* label;  // a sign of the font, or null for the icon's symbol
    int icon;
    uint8_t face;
  };
  static constexpr Button kButtons[9] = {
      {16, 14, "<", 0, ContentFace},      {16, 14, ">", 0, ContentFace},      {16, 14, "!", 0, ContentFace},
      {30, 12, nullptr, 11, ContentDarkRed}, {30, 12, nullptr, 36, ContentDarkRed}, {30, 12, nullptr, 98, ContentDarkRed},
      {28, 28, nullptr, 63, ContentFace}, {24, 16, nullptr, 0, ContentFace}, {24, 16, nullptr, 80, ContentFace},
  };
  std::vector<ContentPicture> frames;
  for (int n = 0; n <= 118; ++n) {
    if (n < 9) {
      const Button& b = kButtons[n];
      if (b.label)
        frames.push_back(ContentButton(b.width, b.height, b.label, b.face, ContentWhite));
      else if (b.icon == 0)
        frames.push_back(EnvelopeButton(b.width, b.height));
      else
        frames.push_back(InterfaceSymbolButton(b.width, b.height, b.icon, b.face));
    } else if (n == 70) {
      frames.emplace_back(32, 30, ContentClear);
    } else {
      frames.push_back(InterfaceIcon(n));
    }
  }
  return frames;
}

// The context menu's option icons, 32 x 32: the interface's icons on a
// raised plate in the option's colour: 1 buy (a cash register), 2 recruit
// (two people), 3 case (a magnifier), 4 rob (a money bag), 5 heal (first
// aid), 6 the robbery panel (a safe); 0 a question mark.
std::vector<ContentPicture> ContextMenuFrames() {
  std::vector<ContentPicture> frames;
  static constexpr int kIcons[7] = {113, 108, 65, 74, 75, 59, 68};
  static constexpr uint8_t kFaces[7] = {ContentFace, ContentGreen, ContentBlue, ContentOrange,
                                        ContentRed,  ContentGreen, ContentFace};
  for (int n = 0; n < 7; ++n) {
    ContentPicture option(32, 32, kFaces[n]);
    option.mOutline(0, 0, 32, 32, ContentBlack);
    option.mBevel(1, 1, 30, 30, kFaces[n]);
    const ContentPicture icon = InterfaceIcon(kIcons[n]);
    for (int y = 0; y < icon.height; ++y)
      for (int x = 0; x < icon.width; ++x) option.mSet(2 + x, 2 + y, icon.mAt(x, y));
    frames.push_back(option);
  }
  return frames;
}

// The misc sprites: sixteen 5 x 5 corner marks in 16-bit 5-6-5 (raw rows:
// each row its length in bytes, the last row's length 0), white, green,
// yellow and red, four of each.
std::vector<uint8_t> MiscSprites() {
  SpriteSetFileContent content;
  content.pixelFormat = 0x42;
  static constexpr uint16_t kColours[4] = {0xffff, 0x07e0, 0xffe0, 0xf800};
  constexpr int kSize = 5;
  for (int n = 0; n < 16; ++n) {
    content.frames.push_back({kSize, kSize, 1, static_cast<uint32_t>(content.data.size())});
    for (int y = 0; y < kSize; ++y) {
      const uint16_t length = y + 1 < kSize ? uint16_t(2 + 2 * kSize) : 0;
      content.data.push_back(static_cast<uint8_t>(length));
      content.data.push_back(static_cast<uint8_t>(length >> 8));
      for (int x = 0; x < kSize; ++x) {
        content.data.push_back(static_cast<uint8_t>(kColours[n / 4]));
        content.data.push_back(static_cast<uint8_t>(kColours[n / 4] >> 8));
      }
    }
  }
  return XTestSpriteSetFile(content);
}

}  // namespace

int MiniMapTownPlanKind(int x, int y) {
  // Cells are halved, then turned a quarter about the map's corner: (x, y)
  // on the frame shows the cells (gx, gy) with gx - gy = 2 (x + ox - 64) and
  // gx + gy = 2 (y + oy).
  const int gx = x + y + MiniMapOffsetX + MiniMapOffsetY - 64;
  const int gy = y - x + MiniMapOffsetY - MiniMapOffsetX + 64;
  int kind = -1;  // sand
  for (const TownPlanArea& area : FirstLevelTownPlan())
    if (gx >= area.x && gx < area.x + area.width && gy >= area.y && gy < area.y + area.height)
      kind = static_cast<int>(area.kind);
  return kind;
}

bool WriteMiniMapSheet(const std::filesystem::path& path) {
  std::vector<XTestRgb> palette = ContentPalette();
  // The colours of the plan, in the entries after the named ones (the crew
  // looks' entries, which no map uses): sand, then the plan's kinds in order.
  static_assert(std::size(MiniMapColours) == 6);
  for (size_t i = 0; i < std::size(MiniMapColours); ++i) palette[ContentColourEnd + i] = MiniMapColours[i];
  std::vector<ContentPicture> frames;
  for (int level = 0; level < 10; ++level) {
    ContentPicture map(MiniMapWidth, MiniMapHeight, ContentColourEnd);
    if (level == 0)
      for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
          map.mSet(x, y, static_cast<uint8_t>(ContentColourEnd + 1 + MiniMapTownPlanKind(x, y)));
    // The blocks (the wall, the bank and the buildings) are edged dark on
    // the sand round them, so that the small ones stand out.
    const ContentPicture plan = map;
    auto block = [&plan](int x, int y) {
      const int kind = plan.mAt(x, y) - ContentColourEnd - 1;
      return kind >= static_cast<int>(TownPlanKind::Wall) && kind <= static_cast<int>(TownPlanKind::Building);
    };
    if (level == 0)
      for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
          if (plan.mAt(x, y) == ContentColourEnd && (block(x - 1, y) || block(x + 1, y) || block(x, y - 1) || block(x, y + 1)))
            map.mSet(x, y, ContentShadow);
    map.mOutline(0, 0, map.width, map.height, ContentBlack);
    frames.push_back(map);
  }
  return WriteFrameSheet(path, frames, 5 * (MiniMapWidth + 1) + 1, palette);
}

bool WriteInGameInterfaceContent(const std::string& folder) {
  const std::filesystem::path inGame = std::filesystem::path(folder) / "Graphics" / "In Game Interface";
  std::error_code error;
  std::filesystem::create_directories(inGame / "Palettes", error);
  bool ok = WriteFrameSheet(inGame / "Control Panel.bmp", ControlPanelFrames(), 820);
  ok &= WriteFrameSheet(inGame / "Control Panel Elements.bmp", ElementFrames(), 400);
  ok &= WriteFrameSheet(inGame / "Context Sensitive Menu.bmp", ContextMenuFrames(), 400);
  for (const char* font : {"Font A.bmp", "Font B.bmp", "Font C.bmp"}) ok &= WriteFontSheet(inGame / font);
  ok &= WriteFontSheet(inGame / "Font D.bmp", FontSheetKind::Caption);
  ok &= WriteContentJascPalette(inGame / "Palettes" / "Unselectable.pal", 60, true);
  ok &= WriteContentJascPalette(inGame / "Palettes" / "Unselected.pal", 100, false);
  // Selected elements (a crew member's portrait among them) take a
  // sea-green tint, hovered ones only brighten: the two never look alike.
  ok &= WriteContentJascPalette(inGame / "Palettes" / "Selected.pal", 110, false, 45, XTestRgb{0, 255, 200});
  ok &= WriteContentJascPalette(inGame / "Palettes" / "Mouse over.pal", 150, false);
  ok &= XTestWriteFile((inGame / "Misc In Game Sprites.bmp").string(), MiscSprites());
  return ok;
}

}  // namespace zarbo
