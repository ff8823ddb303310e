// A generated font sheet for the outlined-boxes cut: one box per character
// code from 0 up, in a row, with a transparent column between boxes. Each
// glyph is a solid block (character 'r' of XTestSheet) filling its box, the
// space is empty; the frames come out one column wider and one row taller
// than the box's inside.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zarbo {

inline std::vector<std::string> XTestFontSheet(int codes, int insideHeight, const std::map<int, int>& widths,
                                               int defaultWidth = 1) {
  std::vector<std::string> rows(size_t(insideHeight) + 2);
  for (int c = 0; c < codes; ++c) {
    const auto it = widths.find(c);
    const int w = it != widths.end() ? it->second : defaultWidth;
    for (int y = 0; y < insideHeight + 2; ++y) {
      const bool edge = y == 0 || y == insideHeight + 1;
      rows[size_t(y)] += '#';
      rows[size_t(y)] += std::string(size_t(w), edge ? '#' : (c == ' ' ? '.' : 'r'));
      rows[size_t(y)] += "#.";
    }
  }
  return rows;
}

}  // namespace zarbo
