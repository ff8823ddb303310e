// Bitmap fonts and printf-style text on surfaces. A font is a sprite set
// whose frame n is the glyph of character code n. Text is formatted into one
// shared buffer and drawn glyph by glyph, as one run with embedded control
// codes or broken into lines aligned left, right, centred or justified.
#pragma once

#include <cstdint>
#include <string_view>

#include "zadu/list.h"
#include "zadu/sprite_set.h"

namespace zarbo {

struct XDSPSurface;

struct XDSPFont : XListNode {
  XDSPSpriteSet* spriteSet = nullptr;
  XDSPSpriteFrame* frames = nullptr;
  uint32_t flags = 0;  // XDSPFont_OwnsSet
  int16_t tabStep = 32;
  int16_t letterSpacing = -1;
};

constexpr uint32_t XDSPFont_OwnsSet = 4;

// Text flags.
enum : uint32_t {
  XDSPText_Tint = 1,
  XDSPText_Intensity = 0x10,      // with Tint: the glyph's intensity is the coverage of the text colour
  XDSPText_IntensityMix = 0x12,   // with Tint: the intensity mixes the text colour with the second colour
  XDSPText_MirrorX = 0x20,
  XDSPText_MirrorY = 0x40,
  XDSPText_Translucent = 0x100,
};

// Alignment modes.
enum : int32_t {
  XDSPAlign_Run = 0,
  XDSPAlign_LeftBox = 1,
  XDSPAlign_LeftPen = 2,
  XDSPAlign_RightBox = 3,
  XDSPAlign_RightPen = 4,
  XDSPAlign_CentreBox = 5,
  XDSPAlign_CentrePen = 6,
  XDSPAlign_Justify = 7,
};

// Result codes of the text functions.
enum : int32_t {
  XDSPText_BadAlignment = 1002,
  XDSPText_Empty = 1003,
  XDSPText_NoMemory = 1004,
  XDSPText_TooLong = 1005,
  XDSPText_NoFont = 1006,
  XDSPText_NoSurface = 1007,
};

// The text being drawn; one shared instance.
struct XDSPTextState {
  XDSPFont* font = nullptr;
  const uint8_t* cursor = nullptr;
  XDSPSurface* surface = nullptr;
  uint32_t flags = 0;
  uint32_t colour = 0;
  uint32_t colour2 = 0;
  const uint8_t* lineStart = nullptr;
  const uint8_t* lineEnd = nullptr;
  int16_t boxLeft = 0;
  int16_t boxTop = 0;
  int16_t boxWidth = 0;
  int16_t boxHeight = 0;
  int16_t penX = 0;
  int16_t penY = 0;
  int16_t lineWidth = 0;
  int16_t wordWidthSum = 0;
  int16_t lastWidth = 0;
  int32_t wordCount = 0;
  int32_t alignment = 0;
  int32_t breakKind = 0;  // 0 end of text, 1 paragraph break, 2 wrapped
  int32_t endMark = 0;
};

int32_t XDSPInitText(int32_t bufferKilobytes);
inline int32_t XDSPInitTextAlias(int32_t bufferKilobytes) { return XDSPInitText(bufferKilobytes); }
void XDSPShutdownText();
// The display library's start: text left over from an earlier display stops.
// Its fonts are forgotten without touching their sprite sets, which belonged
// to that display; the format buffer is freed.
void XDSPResetText();
bool XDSPTextStarted();

int32_t XDSPLoadSystemFont(std::string_view file, XDSPSurface* surface);
XDSPFont* XDSPLoadFont(const char* file, int32_t kind, int32_t cellWidth, int32_t cellHeight);
XDSPFont* XDSPLoadFontEx(const char* file, int32_t kind, int32_t cellWidth, int32_t cellHeight, int32_t format);
XDSPFont* XDSPCreateFont(XDSPSpriteSet* set);
void XDSPDestroyFont(XDSPFont* font);
XDSPFont* XDSPGetDefaultFont();

int32_t XDSPPrintTextEx(XDSPSurface* surface, XDSPFont* font, int32_t x, int32_t y, uint32_t flags, const char* format,
                        ...) __attribute__((format(printf, 6, 7)));
int32_t XDSPPrintText(XDSPSurface* surface, XDSPFont* font, int32_t x, int32_t y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int32_t XDSPSetTextAlign(int32_t mode);
void XDSPSetTextColour(uint32_t value);
void XDSPSetTextBackColour(uint32_t value);
void XDSPSetDefaultTextFlags(uint32_t flags);

int32_t XDSPGetCharWidth(XDSPFont* font, uint8_t character);
int16_t XDSPGetTextWidth(XDSPFont* font, const char* text);
int32_t XDSPGetFontHeight(XDSPFont* font);
int32_t XDSPGetWordWidth(XDSPFont* font, const uint8_t* position, const uint8_t** end);

// The shared text state (tests read it).
XDSPTextState& XDSPTextStateOf();

}  // namespace zarbo
