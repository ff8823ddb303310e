// Sprite sheets drawn as text for builder and font tests: one character per
// pixel, rows top to bottom, written as 24-bit BMP files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/image_files.h"

namespace zarbo {

// '.' magenta (the builder's transparent colour), '#' cyan (its delimiter);
// other characters come from `colours`.
inline std::vector<uint8_t> XTestSheet(const std::vector<std::string>& rows,
                                       const std::map<char, XTestRgb>& colours = {}) {
  const int w = int(rows.empty() ? 0 : rows[0].size()), h = int(rows.size());
  std::vector<XTestRgb> pixels;
  for (const std::string& row : rows)
    for (char c : row) {
      if (c == '.')
        pixels.push_back({255, 0, 255});
      else if (c == '#')
        pixels.push_back({0, 255, 255});
      else if (auto it = colours.find(c); it != colours.end())
        pixels.push_back(it->second);
      else
        pixels.push_back({uint8_t(c * 3), uint8_t(255 - c), uint8_t(c)});
    }
  return XTestBmp24(w, h, pixels);
}

}  // namespace zarbo
