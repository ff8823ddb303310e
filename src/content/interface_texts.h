// The interface texts of the generated game ("MiscStrings.txt"): a short
// English and German text for every name the game looks up, written so that
// it fits where it is drawn and never reads as its name.
#pragma once

#include <string>
#include <string_view>

namespace zarbo {

// The string tables' texts are 8-bit, in the Windows Western code page (the
// fonts index their glyphs by that byte: 0xE4 is "ä", 0xDF "ß"). The content
// writers keep their texts in UTF-8; this gives the table's bytes: ASCII as
// it stands, U+00A0 to U+00FF as their one byte, anything else as "?".
std::string ContentCodePage(std::string_view utf8);

// The whole file in UTF-8 (ContentCodePage gives its bytes): an English
// part, then a German one, each with one entry for every misc string name.
std::string MiscStringsText();

}  // namespace zarbo
