// Fonts for tests that tell the letters a screen drew by their colours: the
// content's font sheets drawn again with each character's glyph in a colour
// of its own (near white, each of the codes 0..255 its own in the 16-bit
// 5-6-5 format).
#pragma once

#include <filesystem>

#include "content/game_content_pictures.h"

namespace zarbo {

inline XTestRgb TintedGlyphColour(int code) {
  return {static_cast<uint8_t>(255 - ((code / 16) % 8) * 8), static_cast<uint8_t>(255 - (code % 16) * 4),
          static_cast<uint8_t>(code < 128 ? 232 : 224)};
}

// Writes the front end's four fonts of a content folder over with the
// tinted glyphs; true when all were written.
inline bool WriteTintedFrontEndFonts(const std::filesystem::path& folder) {
  const std::filesystem::path pictures = folder / "Graphics" / "Front End Interface";
  bool ok = WriteFontSheet(pictures / "Font.bmp", FontSheetKind::Outlined, TintedGlyphColour);
  for (const char* font : {"Font A.bmp", "Font B.bmp", "Font C.bmp"})
    ok &= WriteFontSheet(pictures / font, FontSheetKind::Plain, TintedGlyphColour);
  return ok;
}

}  // namespace zarbo
