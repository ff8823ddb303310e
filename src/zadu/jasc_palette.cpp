/*
 * Parses JASC-PAL palette text into an array of four-byte colours and records how the text matched
 * its declared layout. TextCursor walks the bytes, skipping lines in bounded steps and reading
 * decimal numbers across white space, so colour triples need not sit one per line.
 * XDSPParseJascPalette fills an XDSPJascPaletteRead account, which XDSPJascPaletteProblem turns
 * into a message.
 */
#include "zadu/jasc_palette.h"

#include <cstring>

#include "platform/dialogs.h"

namespace zarbo {

namespace {

struct TextCursor {
  const uint8_t* text;
  size_t size;
  size_t at = 0;

  bool mEnd() const { return at >= size; }

  // Skips one line of at most 255 characters, as a 256-byte line read does.
  void mSkipLine() {
    // A line longer than 255 bytes is only partly skipped; the next skip resumes inside it.
    for (size_t n = 0; n < 255 && !mEnd(); ++n)
      if (text[at++] == '\n') return;
  }

  static bool mSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

  // A decimal number with optional sign after white space; wraps rather than
  // overflowing. False (nothing consumed but the spaces) when there is none.
  bool mNumber(uint32_t& value, int64_t* clamped = nullptr) {
    while (!mEnd() && mSpace(text[at])) ++at;
    // Works on a copy of the position, so a sign without digits consumes nothing past the spaces.
    size_t p = at;
    bool negative = false;
    if (p < size && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    if (p >= size || text[p] < '0' || text[p] > '9') return false;
    uint32_t v = 0;
    int64_t whole = 0;  // held below 2^40, enough to compare with any count
    while (p < size && text[p] >= '0' && text[p] <= '9') {
      v = v * 10u + uint32_t(text[p] - '0');
      whole = whole * 10 + (text[p] - '0');
      // Clamped so a very long digit run cannot overflow; 2^40 is still far above any count of
      // 256.
      if (whole > (int64_t(1) << 40)) whole = int64_t(1) << 40;
      ++p;
    }
    at = p;
    // Negative numbers wrap in unsigned arithmetic: "-1" gives 0xFFFFFFFF, whose low byte is 255;
    // "300" becomes 44 once cut to 8 bits.
    value = negative ? 0u - v : v;
    if (clamped) *clamped = negative ? -whole : whole;
    return true;
  }
};

}  // namespace

int32_t XDSPParseJascPalette(const uint8_t* text, size_t size, uint8_t (*colours)[4], XDSPJascPaletteRead* read) {
  XDSPJascPaletteRead local;
  XDSPJascPaletteRead& account = read ? *read : local;
  account = XDSPJascPaletteRead{};
  static constexpr char kTag[] = "JASC-PAL";
  constexpr size_t kTagLength = sizeof kTag - 1;
  // The tag must be followed by the end of the text, CR or LF; "JASC-PALX" is not tagged.
  account.tagged = size >= kTagLength && std::memcmp(text, kTag, kTagLength) == 0 &&
                   (size == kTagLength || text[kTagLength] == '\r' || text[kTagLength] == '\n');
  TextCursor cursor{text, size};
  cursor.mSkipLine();  // "JASC-PAL"
  cursor.mSkipLine();  // version
  // The count is the third line's leading number; a line without one counts 0.
  size_t lineEnd = cursor.at;
  while (lineEnd < size && text[lineEnd] != '\n') ++lineEnd;
  // This cursor ends at the line's newline, so a count is never taken from the following line.
  TextCursor countLine{text, lineEnd, cursor.at};
  uint32_t raw = 0;
  int64_t count = 0;
  account.counted = countLine.mNumber(raw, &count);
  if (!account.counted) count = 0;
  account.declared = count;
  cursor.mSkipLine();
  if (count < 0) count = 0;
  if (count > XDSPJascMaxColours) {
    XTrace("JASC-PAL: %lld colours, only %d are kept\n", (long long)count, XDSPJascMaxColours);
    count = XDSPJascMaxColours;
  }
  uint32_t rgb[3] = {0, 0, 0};
  bool stuck = false;
  // After the first unreadable number no more are read, so later colours copy rgb as it stands:
  // black when nothing was read, else the last values. A colour cut short mixes its new channels
  // with the previous ones. colours must have room for count entries, up to 256.
  for (int32_t i = 0; i < count; ++i) {
    for (int c = 0; c < 3 && !stuck; ++c)
      if (!cursor.mNumber(rgb[c])) stuck = true;
    if (!stuck) ++account.complete;
    colours[i][0] = uint8_t(rgb[0]);
    colours[i][1] = uint8_t(rgb[1]);
    colours[i][2] = uint8_t(rgb[2]);
    colours[i][3] = 0;
  }
  account.count = int32_t(count);
  return int32_t(count);
}

std::string XDSPJascPaletteProblem(const XDSPJascPaletteRead& read) {
  std::string wrong;
  std::string used;
  // Joins parts with ", " so each list reads as one clause.
  auto add = [](std::string& list, const std::string& part) { list += (list.empty() ? "" : ", ") + part; };
  if (!read.tagged) add(wrong, "its first line is not \"JASC-PAL\"");
  if (!read.counted) {
    add(wrong, "its third line holds no colour count");
  } else if (read.declared < 0) {
    add(wrong, "it declares " + std::to_string(read.declared) + " colours");
  } else if (read.declared > XDSPJascMaxColours) {
    add(wrong, "it declares " + std::to_string(read.declared) + " colours, more than the " +
                   std::to_string(XDSPJascMaxColours) + " a palette holds");
    // Example: 300 declared and 256 read gives "it declares 300 colours, more than the 256 a
    // palette holds; the first 256 are used".
    add(used, "the first " + std::to_string(read.count) + " are used");
  }
  if (read.complete < read.count) {
    add(wrong, "it holds " + std::to_string(read.complete) + " of its " + std::to_string(read.count) + " colours");
    add(used, read.complete == 0 ? "the missing colours are black"
                                 : "the missing colours repeat the last one read");
  }
  if (wrong.empty()) return "";
  // A missing or negative count leaves count 0, so no colour was set.
  if (read.count == 0) return wrong + "; the palette stays black";
  if (used.empty()) used = "its colours are used as read";
  return wrong + "; " + used;
}

}  // namespace zarbo
