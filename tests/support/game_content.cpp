#include "support/game_content.h"

#include <filesystem>
#include <vector>

#include "support/image_files.h"
#include "support/level_data_content.h"

namespace zarbo {

namespace {

constexpr XTestRgb kKey = {255, 0, 255};        // the sprite builder's transparent colour
constexpr XTestRgb kDelimiter = {0, 255, 255};  // its row marker

// A sheet for the marked-rows cut: bands of cells, each band between two rows
// whose first pixel is the marker; every cell a solid block of its own colour,
// one key column between cells. Frames come out in reading order, so a font's
// frame n is the glyph of character code n.
struct MarkedSheet {
  int width = 0;
  int height = 0;
  std::vector<int> cells;  // palette index per pixel, top-down

  MarkedSheet(int count, int perBand, int cellWidth, int cellHeight) {
    const int bands = (count + perBand - 1) / perBand;
    width = perBand * (cellWidth + 1) + 1;
    height = bands * (cellHeight + 1) + 1;
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int band = 0; band <= bands; ++band) mSet(0, band * (cellHeight + 1), 1);
    for (int n = 0; n < count; ++n) {
      const int left = 1 + (n % perBand) * (cellWidth + 1);
      const int top = 1 + (n / perBand) * (cellHeight + 1);
      for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x)
          mSet(left + x, top + y, 2 + n % 200);  // colour GameContentCellColour(n)
    }
  }
  void mSet(int x, int y, int index) {
    cells[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = index;
  }
};

// Index 0 key, 1 marker, then 200 colours.
std::vector<XTestRgb> SheetPalette() {
  std::vector<XTestRgb> table = {kKey, kDelimiter};
  for (int i = 0; i < 200; ++i) table.push_back(GameContentCellColour(i));
  return table;
}

bool WriteSheet(const std::filesystem::path& path, const MarkedSheet& sheet, bool indexed) {
  const std::vector<XTestRgb> table = SheetPalette();
  if (indexed) {
    std::vector<uint8_t> indices(sheet.cells.begin(), sheet.cells.end());
    return XTestWriteFile(path.string(), XTestBmpIndexed(8, sheet.width, sheet.height, table, indices));
  }
  std::vector<XTestRgb> pixels;
  pixels.reserve(sheet.cells.size());
  for (int index : sheet.cells) pixels.push_back(table[static_cast<size_t>(index)]);
  return XTestWriteFile(path.string(), XTestBmp24(sheet.width, sheet.height, pixels));
}

// A picture of horizontal bands, one colour per band.
bool WritePicture(const std::filesystem::path& path, int width, int height, int bands) {
  std::vector<XTestRgb> pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int band = y * bands / height;
    const auto level = static_cast<uint8_t>(40 + 200 * band / (bands > 1 ? bands - 1 : 1));
    const XTestRgb colour = {level, static_cast<uint8_t>(level / 2), static_cast<uint8_t>(255 - level)};
    for (int x = 0; x < width; ++x) pixels.push_back(colour);
  }
  return XTestWriteFile(path.string(), XTestBmp24(width, height, pixels));
}

}  // namespace

XTestRgb GameContentCellColour(int n) {
  return {static_cast<uint8_t>((n % 32) * 8), static_cast<uint8_t>((n / 32) * 32 + 16), 128};
}

bool WritePointerSheet(const std::string& folder, int frames) {
  const std::filesystem::path pictures = std::filesystem::path(folder) / "Graphics" / "Front End Interface";
  std::error_code error;
  std::filesystem::create_directories(pictures, error);
  return WriteSheet(pictures / "Mouse Pointers.bmp", MarkedSheet(frames, 8, 16, 16), true);
}

bool WriteGameContent(const std::string& folder) {
  bool ok = WriteLevelDataContent(folder);
  const std::filesystem::path pictures = std::filesystem::path(folder) / "Graphics" / "Front End Interface";
  std::error_code error;
  std::filesystem::create_directories(pictures / "Loading Screens", error);
  // Fonts: one glyph of 6 x 8 for each character code 0..127.
  ok &= WriteSheet(pictures / "Font.bmp", MarkedSheet(128, 16, 6, 8), false);
  ok &= WriteSheet(pictures / "Font A.bmp", MarkedSheet(128, 16, 6, 8), true);
  // 48 pointer frames of 16 x 16, on an 8-bit sheet.
  ok &= WritePointerSheet(folder, 48);
  ok &= WritePicture(pictures / "Loading Screens" / "1.bmp", 800, 600, 8);
  // The in-game interface: the control panel is frame 3 of its sheet, as wide
  // as the screen and 104 rows high; Font D draws the captions.
  const std::filesystem::path inGame = std::filesystem::path(folder) / "Graphics" / "In Game Interface";
  std::filesystem::create_directories(inGame, error);
  ok &= WriteSheet(inGame / "Control Panel.bmp", MarkedSheet(4, 1, 800, 104), true);
  ok &= WriteSheet(inGame / "Font D.bmp", MarkedSheet(128, 16, 6, 8), true);
  // The mini map's pictures: one of 110 x 72 for each of the ten levels.
  ok &= WriteSheet(inGame / "Maps.bmp", MarkedSheet(10, 5, 110, 72), true);
  return ok;
}

}  // namespace zarbo
