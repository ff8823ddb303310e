/*
 * Keeps one process-wide text library and draws printf-formatted text with bitmap fonts, where
 * frame n of a font's sprite set is the glyph of byte n. The library holds the font list, the
 * default font, the format buffer, the colours, the alignment and a single drawing state.
 * XDSPInitText must allocate the buffer before any print can succeed. Each print formats into that
 * buffer, resets the shared state from the library settings and the surface size, and then does
 * one of two things: it walks the bytes as one run, where codes below 32 change colours, flags and
 * the pen, or it wraps words into lines and places each line by the alignment mode. The first font
 * created becomes the default, and a font flagged as owning its sprite set destroys that set with
 * it.
 */
#include "zadu/font.h"

#include <cstdarg>
#include <cstdio>

#include "platform/dialogs.h"
#include "sprite/draw_sprite.h"
#include "zadu/display_state.h"
#include "zadu/memory.h"
#include "zadu/sprite_builder.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// Upper bound for XDSPInitText's request, so the byte size kilobytes * 1024 stays far inside
// int32_t.
constexpr int32_t kMaxBufferKilobytes = 1024;

// All text settings live in this one record, reached through Text(). fontsLive says whether the
// font list has been initialised, and started is set only after a buffer of bufferSize bytes has
// been allocated.
struct TextLibrary {
  XList fonts{};
  bool fontsLive = false;
  XDSPFont* defaultFont = nullptr;
  char* buffer = nullptr;
  int32_t bufferSize = 0;
  uint32_t defaultFlags = 0;
  uint32_t colour = 0;
  uint32_t colour2 = 0;
  int32_t alignment = 0;
  bool started = false;
  XDSPSurface* systemSurface = nullptr;
  XDSPTextState state;
};

// Function-local static, so the library exists on first use whatever the order of static
// initialisation.
TextLibrary& Text() {
  static TextLibrary library;
  return library;
}

// Initialises the font list with the XDSPFont element size on the first call. Font access goes
// through here or checks fontsLive first.
XList* Fonts() {
  TextLibrary& t = Text();
  if (!t.fontsLive) {
    XListInit(&t.fonts, int32_t(sizeof(XDSPFont)));
    t.fontsLive = true;
  }
  return &t.fonts;
}

// The glyph of byte c is frame c of the set. The result is null when the font, its frames or its
// set is missing, or when c is at or beyond the frame count: a set of 128 frames has no glyphs for
// bytes 128 to 255.
const XDSPSpriteFrame* Glyph(const XDSPFont* font, uint8_t c) {
  if (!font || !font->frames || !font->spriteSet || c >= font->spriteSet->frameCount) return nullptr;
  return &font->frames[c];
}

// Mirror flags become flips. Tint picks an operation from the bits under 0x12: 0x10 gives
// intensity alpha, 0x12 gives intensity mix, anything else a plain fill, with both colours cut to
// 16 bits. Translucent adds a fixed level of 15. Parameters are passed only when one of these set
// them, and the glyph lands at the pen offset from the box corner.
void BlitGlyph(XDSPTextState& s, XDSPSpriteFrame* frame) {
  uint32_t flags = 0;
  if (s.flags & XDSPText_MirrorX) flags |= BlitFlag_FlipX;
  if (s.flags & XDSPText_MirrorY) flags |= BlitFlag_FlipY;
  XDSPBlitParams params;
  bool useParams = false;
  if (s.flags & XDSPText_Tint) {
    const uint32_t intensity = s.flags & 0x12;
    flags |= intensity == 0x10   ? BlitOp_IntensityAlpha
             : intensity == 0x12 ? BlitOp_IntensityMix
                                 : BlitOp_Fill;
    params.colour = uint16_t(s.colour);
    params.colour2 = uint16_t(s.colour2);
    useParams = true;
  }
  if (s.flags & XDSPText_Translucent) {
    params.level = 15;
    flags |= BlitOp_Translucent;
    useParams = true;
  }
  XDSPDrawSprite(s.surface, frame, s.boxLeft + s.penX, s.boxTop + s.penY, flags,
                 useParams ? &params : nullptr);
}

// The advance width is recorded before drawing, so callers step by lastWidth even when the byte
// has no glyph; it is then 8 wide and nothing is drawn.
void DrawGlyph(XDSPTextState& s, uint8_t c) {
  const XDSPSpriteFrame* glyph = Glyph(s.font, c);
  s.lastWidth = int16_t(XDSPGetCharWidth(s.font, c));
  if (glyph) BlitGlyph(s, const_cast<XDSPSpriteFrame*>(glyph));
}

int32_t SpaceWidth(XDSPTextState& s) {
  return XDSPGetCharWidth(s.font, ' ');
}

// Reads the operand after a control code; never steps past the terminator.
bool Operand(XDSPTextState& s, uint8_t& value) {
  if (*s.cursor == 0) return false;
  value = *s.cursor++;
  return true;
}

// Applies the control code c; the cursor stands after it and moves past its operands.
void ControlCode(XDSPTextState& s, uint8_t c) {
  auto setFlag = [&](uint32_t f) { s.flags |= f; };
  auto toggle = [&](uint32_t f) { s.flags ^= f; };
  // Codes 16 to 22 set, and codes 24 to 30 toggle, these seven flags in order; for example, codes
  // 18 and 26 both act on 0x10.
  static const uint32_t kFlagCodes[7] = {4, 8, 0x10, 0x20, 0x40, 0x80, 0x100};
  switch (c) {
    // Codes 1 and 2 read red, green and blue bytes and set the first or second colour in the
    // surface's format. If the text ends before all three, the colour is left unchanged.
    case 1:
    case 2: {
      uint8_t rgb[3];
      for (int i = 0; i < 3; ++i)
        if (!Operand(s, rgb[i])) return;
      const uint32_t value = XDSPMakeColour(s.surface, rgb[0], rgb[1], rgb[2]);
      (c == 1 ? s.colour : s.colour2) = value;
      break;
    }
    // In line mode the new alignment governs the following lines, and a value outside 1 to 7 makes
    // AlignTextLine pass them undrawn. Run mode was chosen once in Print and carries on.
    case 3: {
      uint8_t a;
      if (Operand(s, a)) s.alignment = a;
      break;
    }
    case 4:
      setFlag(1);
      break;
    case 5:
      s.flags &= ~1u;
      break;
    case 6:
      setFlag(2);
      break;
    // Moves to the next multiple of tabStep and always advances: with step 32, penX 40 becomes 64
    // and 64 becomes 96. A non-positive step counts as 1 so the modulo never divides by zero.
    case 9: {
      const int32_t step = s.font->tabStep > 0 ? s.font->tabStep : 1;
      s.penX = int16_t(s.penX + step - (s.penX % step));
      break;
    }
    case 10:
      s.penX = 0;
      s.penY = int16_t(s.penY + XDSPGetFontHeight(s.font));
      break;
    // The same stepping as code 9, applied to penY.
    case 11: {
      const int32_t step = s.font->tabStep > 0 ? s.font->tabStep : 1;
      s.penY = int16_t(s.penY + step - (s.penY % step));
      break;
    }
    case 15:
      setFlag(0x800);
      break;
    case 23:
      toggle(0x800);
      break;
    case 31:
      s.endMark = 1;
      break;
    default:
      if (c >= 16 && c <= 22) setFlag(kFlagCodes[c - 16]);
      if (c >= 24 && c <= 30) toggle(kFlagCodes[c - 24]);
      break;
  }
}

// Run mode: each byte from 32 up is drawn and advances the pen by its width plus the letter
// spacing (-1 by default). The pen never wraps at the box edge.
void DrawTextRun(XDSPTextState& s) {
  while (*s.cursor) {
    const uint8_t c = *s.cursor++;
    if (c >= 32) {
      DrawGlyph(s, c);
      s.penX = int16_t(s.penX + s.font->letterSpacing + s.lastWidth);
    } else {
      ControlCode(s, c);
    }
  }
}

// Other control codes count as part of a word.
bool WordEnds(uint8_t c) {
  return c == 0 || c == 9 || c == 10 || c == 11 || c == 13 || c == 32;
}

// Fills the state with the next line without drawing. Bytes below 33 are skipped, except that two
// line feeds in a row end the paragraph. Whole words are then added while the width stays below
// boxWidth, each word after the first adding SpaceWidth - 2. With boxWidth 100, space width 6 and
// words 30 wide, advances of 30, 34 and 34 reach 98 and fit; a fourth would reach 132, so
// breakKind becomes 2.
void MeasureTextLine(XDSPTextState& s) {
  s.wordCount = 0;
  s.lineWidth = 0;
  s.wordWidthSum = 0;
  s.lineStart = s.cursor;
  s.lineEnd = s.cursor;
  const int32_t space = SpaceWidth(s) - 1;
  const uint8_t* p = s.cursor;
  const uint8_t* unfitEnd = nullptr;
  int32_t lineWidth = 0;
  for (;;) {
    while (*p && *p < 33) {
      if (p[0] == 10 && p[1] == 10) break;
      ++p;
    }
    if (*p == 0) {
      s.breakKind = 0;
      break;
    }
    if (*p == 10) {
      s.breakKind = 1;
      break;
    }
    const uint8_t* end = nullptr;
    const int32_t width = XDSPGetWordWidth(s.font, p, &end);
    const int32_t advance = s.wordCount == 0 ? width : width + space - 1;
    if (lineWidth + advance < s.boxWidth) {
      s.wordWidthSum = int16_t(s.wordWidthSum + width);
      ++s.wordCount;
      s.lineEnd = end;
      lineWidth += advance;
      p = end;
      continue;
    }
    s.breakKind = 2;
    unfitEnd = end;
    break;
  }
  s.lineWidth = int16_t(lineWidth);
  // With no fitting word, an over-wide word is still taken whole and overflows. At a paragraph
  // break or at the end of the text the line is empty instead.
  if (s.wordCount == 0) s.lineEnd = unfitEnd ? unfitEnd : s.lineStart;
}

// Steps the cursor past the line's end, but never past the terminator.
void PassLineEnd(XDSPTextState& s) {
  s.cursor = *s.lineEnd ? s.lineEnd + 1 : s.lineEnd;
}

// Whitespace before the first glyph is dropped, and each run of whitespace between glyphs becomes
// one gap: a space glyph, or when justified, gap pixels plus one while extra lasts. Other codes go
// through ControlCode with the cursor placed after them; drawing resumes after their operands,
// never past lineEnd.
void DrawLineGlyphs(XDSPTextState& s, bool justified, int32_t gap, int32_t extra) {
  bool drawn = false, pending = false;
  const uint8_t* p = s.lineStart;
  while (p < s.lineEnd && *p) {
    const uint8_t c = *p++;
    if (c == 9 || c == 10 || c == 32) {
      if (drawn) pending = true;
    } else if (c >= 33) {
      if (pending) {
        if (justified) {
          s.penX = int16_t(s.penX + gap + (extra > 0 ? 1 : 0));
          if (extra > 0) --extra;
        } else {
          DrawGlyph(s, ' ');
          s.penX = int16_t(s.penX + SpaceWidth(s) + s.font->letterSpacing);
        }
        pending = false;
      }
      DrawGlyph(s, c);
      s.penX = int16_t(s.penX + s.font->letterSpacing + s.lastWidth);
      drawn = true;
    } else {
      s.cursor = p;
      ControlCode(s, c);
      p = s.cursor < s.lineEnd ? s.cursor : s.lineEnd;
    }
  }
}

// Box modes place the line from the box edges and pen modes from the current pen: RightBox with
// boxWidth 320 and lineWidth 98 starts at 222, and CentrePen at pen 160 starts at 111. Every case
// then passes the line end.
void AlignTextLine(XDSPTextState& s) {
  switch (s.alignment) {
    case XDSPAlign_LeftBox:
      s.penX = 0;
      break;
    case XDSPAlign_LeftPen:
      break;
    case XDSPAlign_RightBox:
      s.penX = int16_t(s.boxWidth - s.lineWidth);
      break;
    case XDSPAlign_RightPen:
      s.penX = int16_t(s.penX - s.lineWidth);
      break;
    case XDSPAlign_CentreBox:
      s.penX = int16_t((s.boxWidth - s.lineWidth) / 2);
      break;
    case XDSPAlign_CentrePen:
      s.penX = int16_t(s.penX - s.lineWidth / 2);
      break;
    // Spreads the box width left over by the words across the k - 1 gaps. With diff 11 and three
    // words, gap is (11 + 2) / 2 = 6 and extra is 1, so the gaps are 7 and 6. The line that ends
    // the text keeps gaps of one space width.
    case XDSPAlign_Justify: {
      const int32_t k = s.wordCount;
      const int32_t diff = s.boxWidth - s.wordWidthSum;
      int32_t gap = diff, extra = 0;
      if (k >= 2) {
        gap = (diff + k - 1) / (k - 1);
        extra = diff % (k - 1);
      }
      if (s.breakKind == 0) {
        gap = SpaceWidth(s);
        extra = 0;
      }
      s.penX = 0;
      DrawLineGlyphs(s, true, gap, extra);
      PassLineEnd(s);
      return;
    }
    // Alignment 0 and values above 7, which only control code 3 brings here, pass the line without
    // drawing it.
    default:
      PassLineEnd(s);
      return;
  }
  DrawLineGlyphs(s, false, 0, 0);
  PassLineEnd(s);
}

// The line that reaches the end of the text is aligned once, after the loop, and the pen does not
// move down after it.
void DrawTextLines(XDSPTextState& s) {
  for (;;) {
    MeasureTextLine(s);
    if (s.breakKind == 0) break;
    AlignTextLine(s);
    s.penY = int16_t(s.penY + XDSPGetFontHeight(s.font));
  }
  AlignTextLine(s);
}

// Refusals come in this order: no buffer, failed or overlong output (the buffer is then emptied),
// empty output when emptyIsError, no font even after the default, no surface. The box is then the
// whole surface with the pen at x, y.
int32_t Print(XDSPSurface* surface, XDSPFont* font, int32_t x, int32_t y, uint32_t flags, bool emptyIsError,
              const char* format, va_list args) {
  TextLibrary& t = Text();
  if (!t.started || !t.buffer) return XDSPText_NoMemory;
  const int written = std::vsnprintf(t.buffer, size_t(t.bufferSize), format ? format : "", args);
  // vsnprintf returns the length it wanted, so a value of bufferSize or more means the text was
  // cut; it is refused rather than drawn truncated.
  if (written < 0 || written >= t.bufferSize) {
    t.buffer[0] = 0;
    return XDSPText_TooLong;
  }
  if (emptyIsError && written == 0) return XDSPText_Empty;
  if (!font) font = t.defaultFont;
  if (!font) return XDSPText_NoFont;
  if (!surface) return XDSPText_NoSurface;
  XDSPTextState& s = t.state;
  s = XDSPTextState{};
  s.font = font;
  s.cursor = reinterpret_cast<const uint8_t*>(t.buffer);
  s.surface = surface;
  s.flags = flags;
  s.colour = t.colour;
  s.colour2 = t.colour2;
  s.alignment = t.alignment;
  s.penX = int16_t(x);
  s.penY = int16_t(y);
  s.boxWidth = int16_t(surface->width);
  s.boxHeight = int16_t(surface->height);
  if (s.alignment == XDSPAlign_Run)
    DrawTextRun(s);
  else
    DrawTextLines(s);
  return 0;
}

}  // namespace

// A restart shuts the text down first, destroying every font. A request of 0 means 4 KB. A
// negative one, or one over 1024 KB, returns NoMemory with started false, so every print then
// fails the same way.
int32_t XDSPInitText(int32_t kilobytes) {
  TextLibrary& t = Text();
  if (t.started) XDSPShutdownText();
  Fonts();
  t.defaultFont = nullptr;
  if (kilobytes == 0) kilobytes = 4;
  t.defaultFlags = 0;
  t.colour = t.colour2 = 0;
  t.alignment = 0;
  t.started = false;
  if (kilobytes < 0 || kilobytes > kMaxBufferKilobytes) return XDSPText_NoMemory;
  t.bufferSize = kilobytes * 1024;
  t.buffer = static_cast<char*>(XMemAlloc(uint32_t(t.bufferSize)));
  t.started = true;
  return 0;
}

namespace {

// Frees the text buffer and forgets the default font and system surface: the
// text system is stopped.
void StopText(TextLibrary& t) {
  XMemFree(t.buffer);
  t.buffer = nullptr;
  t.bufferSize = 0;
  t.defaultFont = nullptr;
  t.systemSurface = nullptr;
  t.started = false;
}

}  // namespace

// Each destroy unlinks the font at the head of the list, so the loop runs until the list is empty;
// owned sets go with their fonts.
void XDSPShutdownText() {
  TextLibrary& t = Text();
  if (!t.started) return;
  while (Fonts()->first) XDSPDestroyFont(static_cast<XDSPFont*>(Fonts()->first));
  StopText(t);
}

void XDSPResetText() {
  TextLibrary& t = Text();
  // The sprite sets under the fonts belong to the sprite-set pool, which the
  // display library empties when it shuts down: they may be gone already, so
  // only the fonts' own records go here.
  if (t.fontsLive)
    while (t.fonts.first) XListDeleteObject(static_cast<XDSPFont*>(t.fonts.first));
  StopText(t);
}

bool XDSPTextStarted() {
  return Text().started;
}

// The font points at the set's frames directly. A null set gives a font with no glyphs, whose
// characters measure 8 wide and draw nothing.
XDSPFont* XDSPCreateFont(XDSPSpriteSet* set) {
  XDSPFont* font = XListNewObject<XDSPFont>(Fonts());
  if (!font) return nullptr;
  font->spriteSet = set;
  font->frames = set ? set->frames : nullptr;
  if (!Text().defaultFont) Text().defaultFont = font;
  return font;
}

// Removing the default font leaves no default; the next font created takes the place, not one
// already in the list.
void XDSPDestroyFont(XDSPFont* font) {
  if (!font) return;
  if (font->flags & XDSPFont_OwnsSet) XDSPDestroySpriteSet(font->spriteSet);
  if (Text().defaultFont == font) Text().defaultFont = nullptr;
  XListDeleteObject(font);
}

XDSPFont* XDSPGetDefaultFont() {
  return Text().defaultFont;
}

// If the font cannot be made, the set is destroyed here; otherwise the font owns it and destroys
// it along with itself.
XDSPFont* XDSPLoadFontEx(const char* file, int32_t kind, int32_t cellWidth, int32_t cellHeight,
                         int32_t format) {
  XDSPSpriteSource sources[2] = {{file, kind, cellWidth, cellHeight, nullptr}, {}};
  XDSPSpriteSet* set = XDSPBuildSpriteSet(sources, format);
  if (!set) return nullptr;
  XDSPFont* font = XDSPCreateFont(set);
  if (!font) {
    XDSPDestroySpriteSet(set);
    return nullptr;
  }
  font->flags |= XDSPFont_OwnsSet;
  return font;
}

XDSPFont* XDSPLoadFont(const char* file, int32_t kind, int32_t cellWidth, int32_t cellHeight) {
  return XDSPLoadFontEx(file, kind, cellWidth, cellHeight, 0);
}

// Records the surface even when starting fails, and starts the text system with 100 KB if needed.
// Returns 1 when a font was made; it becomes the default only if none was set.
int32_t XDSPLoadSystemFont(std::string_view file, XDSPSurface* surface) {
  TextLibrary& t = Text();
  t.systemSurface = surface;
  if (!t.started && XDSPInitText(100) != 0) return 0;
  const std::string name(file);
  return XDSPLoadFont(name.c_str(), SpriteCut_MarkedRows, 0, 0) ? 1 : 0;
}

// Takes explicit flags and accepts text that formats to nothing. XDSPPrintText uses the default
// flags and reports empty output as XDSPText_Empty.
int32_t XDSPPrintTextEx(XDSPSurface* surface, XDSPFont* font, int32_t x, int32_t y, uint32_t flags,
                        const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t result = Print(surface, font, x, y, flags, false, format, args);
  va_end(args);
  return result;
}

int32_t XDSPPrintText(XDSPSurface* surface, XDSPFont* font, int32_t x, int32_t y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t result = Print(surface, font, x, y, Text().defaultFlags, true, format, args);
  va_end(args);
  return result;
}

int32_t XDSPSetTextAlign(int32_t mode) {
  if (mode < 0 || mode > 7) return XDSPText_BadAlignment;
  Text().alignment = mode;
  return 0;
}

void XDSPSetTextColour(uint32_t value) {
  Text().colour = value;
}
void XDSPSetTextBackColour(uint32_t value) {
  Text().colour2 = value;
}
void XDSPSetDefaultTextFlags(uint32_t flags) {
  Text().defaultFlags = flags;
}

// No font at all gives 0; a font without a glyph for the character gives 8.
int32_t XDSPGetCharWidth(XDSPFont* font, uint8_t character) {
  if (!font) font = Text().defaultFont;
  if (!font) return 0;
  const XDSPSpriteFrame* glyph = Glyph(font, character);
  return glyph ? glyph->width : 8;
}

// Counts every byte as its width less one, whatever the font's spacing: two 8-wide glyphs give 14.
// A null text gives 0.
int16_t XDSPGetTextWidth(XDSPFont* font, const char* text) {
  int32_t width = 0;
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); p && *p; ++p)
    width += XDSPGetCharWidth(font, *p) - 1;
  return int16_t(width);
}

// The height of the '!' glyph stands for the whole font.
int32_t XDSPGetFontHeight(XDSPFont* font) {
  if (!font) font = Text().defaultFont;
  const XDSPSpriteFrame* glyph = Glyph(font, '!');
  return glyph ? glyph->height : 0;
}

// Adds width plus spacing for each byte, then removes the last spacing. With spacing -1, two
// 8-wide glyphs give 8 - 1 + 8 = 15. end receives the byte that stopped the word.
int32_t XDSPGetWordWidth(XDSPFont* font, const uint8_t* position, const uint8_t** end) {
  if (!font) font = Text().defaultFont;
  const int32_t spacing = font ? font->letterSpacing : -1;
  int32_t width = 0;
  const uint8_t* p = position;
  for (; p && !WordEnds(*p); ++p) width += XDSPGetCharWidth(font, *p) + spacing;
  if (end) *end = p;
  return width - spacing;
}

XDSPTextState& XDSPTextStateOf() {
  return Text().state;
}

}  // namespace zarbo
