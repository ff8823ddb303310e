/*
 * Implements the display library's image, sprite-set, text and pointer entry points on the real
 * surfaces, recording what each call saw in one shared XDSPStandIn object. Fonts and sprite sets
 * are owned by a file-local list, so the raw pointers handed out live until they are destroyed or
 * the state is reset. Every file read goes through OpenBmp, which opens the file and checks its
 * 54-byte BMP header before any size from it is used. Image loading then copies uncompressed
 * 24-bit pixels, while sprite sets and fonts need only a valid header. Sprites and text are drawn
 * as filled rectangles, and starting the pointer may also start the mouse and a timer callback,
 * which XDSPShutdownPointer stops again.
 */
#include "zadu/display_stand_in.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "zadu/app_shell.h"
#include "zadu/mouse.h"
#include "zadu/primitives.h"
#include "zadu/timer.h"

namespace zarbo {

struct XDSPFont {
  std::string path;
};

namespace {

constexpr int32_t kCell = 32;  // sprite-set cells of the stand-in
// Largest width or height accepted from a header; ReadBmpHeader rejects zero or larger sides,
// which keeps row buffers and pixel loops bounded.
constexpr int32_t kMaxImageSide = 4096;

// Owns every font and sprite set handed out; their raw pointers stay valid until the matching
// destroy call or XDSPResetStandIn erases the entry.
struct Owned {
  std::vector<std::unique_ptr<XDSPFont>> fonts;
  std::vector<std::unique_ptr<XDSPSpriteSet>> sets;
};

XDSPStandIn gState;
Owned gOwned;
// Set only when XDSPInitPointer actually started the timer callback and the mouse, so shutdown
// stops just what was started.
XTimerCallback* gPointerTick = nullptr;
int32_t gMouseStarted = 0;

// The pointer's redraw on the timer also updates the mouse buttons.
int32_t PointerTick(XTimerCallback*) {
  XInputUpdateMouseButtons();
  return 0;
}

// Assembles n little-endian bytes, highest address first: the bytes 0x36 0x00 0x00 0x00 give 54.
uint32_t ReadLE(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Inverse of ReadLE: stores the low n bytes of v, least significant first, so WriteLE(p, 54, 4)
// writes 0x36 0 0 0.
void WriteLE(uint8_t* p, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct BmpInfo {
  int32_t width = 0, height = 0;  // height > 0: rows bottom-up
  int32_t bits = 0;
  // Byte offset from the start of the file to the first pixel row.
  uint32_t offset = 0;
  uint32_t compression = 0;
};

// Reads and checks a BMP header; false (traced) when the file is missing or
// the header is not one we can use.
bool ReadBmpHeader(FILE* file, const std::string& path, BmpInfo& info) {
  // The 14-byte file header plus the 40-byte info header; a shorter file fails the read check.
  uint8_t h[54];
  if (std::fread(h, 1, sizeof h, file) != sizeof h || h[0] != 'B' || h[1] != 'M') {
    XTrace("display: %s is not a BMP file", path.c_str());
    return false;
  }
  info.offset = ReadLE(h + 10, 4);
  info.width = static_cast<int32_t>(ReadLE(h + 18, 4));
  info.height = static_cast<int32_t>(ReadLE(h + 22, 4));
  info.bits = static_cast<int32_t>(ReadLE(h + 28, 2));
  info.compression = ReadLE(h + 30, 4);
  // A negative height marks top-down rows; the negation is done in 64 bits so INT32_MIN cannot
  // overflow.
  const int64_t absHeight = info.height < 0 ? -static_cast<int64_t>(info.height) : info.height;
  if (info.width <= 0 || info.width > kMaxImageSide || absHeight == 0 || absHeight > kMaxImageSide) {
    XTrace("display: %s has a size of %d x %d", path.c_str(), info.width, info.height);
    return false;
  }
  return true;
}

FILE* OpenBmp(const std::string& path, BmpInfo& info) {
  FILE* file = XOpenFile(path, "rb");
  if (!file) {
    XTrace("display: cannot open %s", path.c_str());
    return nullptr;
  }
  if (!ReadBmpHeader(file, path, info)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

// Fills a rectangle of a surface, cut to it.
void Fill(XDSPSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  // Clips to the surface: x = -10 and width 30 fill columns 0 to 19; a rectangle wholly outside
  // returns before any fill.
  const int32_t x0 = std::max(0, x), y0 = std::max(0, y);
  const int32_t x1 = std::min(surface->width, x + width), y1 = std::min(surface->height, y + height);
  if (x1 <= x0 || y1 <= y0) return;
  XDSPRect rect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0),
                static_cast<int16_t>(y1 - y0)};
  XDSPFillRect(surface, &rect, colour, 0);
}

// Writes one pixel value of the surface's format into a locked surface.
void Put(XDSPSurface* surface, int32_t bytesPerPixel, int32_t x, int32_t y, uint32_t value) {
  // No bounds check, so callers keep x and y inside a locked surface; the value goes in least
  // significant byte first, so a 3-byte format gets the low 24 bits.
  uint8_t* p = surface->pixels + static_cast<ptrdiff_t>(y) * surface->pitch +
               static_cast<ptrdiff_t>(x) * bytesPerPixel;
  for (int32_t i = 0; i < bytesPerPixel; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

XDSPStandIn& XDSPGetStandIn() {
  return gState;
}

void XDSPResetStandIn() {
  // The pointer is shut down first so its timer callback and mouse stop before the record saying
  // they were started is wiped.
  if (gState.pointerStarted) XDSPShutdownPointer();
  // Dropping the owner frees every font and sprite set, so pointers handed out earlier must no
  // longer be used.
  gOwned = Owned();
  gState = XDSPStandIn();
}

XDSPSurface* XDSPLoadImage(XDSPSurface* target, std::string_view pathView, uint32_t) {
  if (!target) return nullptr;
  const std::string path(pathView);
  BmpInfo info;
  FILE* file = OpenBmp(path, info);
  if (!file) return nullptr;
  const int32_t rows = info.height < 0 ? -info.height : info.height;
  if (info.bits != 24 || info.compression != 0) {
    // Other depths: the picture's place is marked in grey.
    Fill(target, 0, 0, info.width, rows, XDSPMakeColour(target, 128, 128, 128));
    std::fclose(file);
    return target;
  }
  const int32_t bytesPerPixel = XDSPGetBytesPerPixel(target);
  // Put writes up to four bytes of a 32-bit value, so only 1 to 4 bytes per pixel are accepted;
  // the grey path above needs no lock.
  if (bytesPerPixel < 1 || bytesPerPixel > 4 || XDSPLockSurface(target) != 0 || !target->pixels) {
    XTrace("display: cannot write the pixels of %s", path.c_str());
    std::fclose(file);
    return nullptr;
  }
  // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  const size_t stride = (static_cast<size_t>(info.width) * 3 + 3) & ~static_cast<size_t>(3);
  std::vector<uint8_t> row(stride);
  bool ok = std::fseek(file, static_cast<long>(info.offset), SEEK_SET) == 0;
  for (int32_t r = 0; r < rows && ok; ++r) {
    if (std::fread(row.data(), 1, stride, file) != stride) {
      XTrace("display: %s ends inside its pixels", path.c_str());
      ok = false;
      break;
    }
    // A bottom-up file stores the last screen row first: with 4 rows, file row 0 lands at y = 3.
    const int32_t y = info.height > 0 ? rows - 1 - r : r;
    // Rows and columns beyond the target are still read, so the file position stays on the next
    // row.
    if (y >= target->height) continue;
    for (int32_t x = 0; x < info.width && x < target->width; ++x) {
      const uint8_t* p = row.data() + static_cast<size_t>(x) * 3;
      // BMP stores blue, green, red, while XDSPMakeColour takes red, green, blue.
      Put(target, bytesPerPixel, x, y, XDSPMakeColour(target, p[2], p[1], p[0]));
    }
  }
  XDSPUnlockSurface(target);
  std::fclose(file);
  // A file that ends early keeps the rows already drawn in the target but reports null.
  return ok ? target : nullptr;
}

int32_t XDSPSaveImage(XDSPSurface* surface, std::string_view pathView, const XDisplayRect*, int32_t) {
  // Returns 3 for no surface, 7 when the file cannot be opened, written or closed, and 0 on
  // success.
  if (!surface) return 3;
  const std::string path(pathView);
  const size_t stride = (static_cast<size_t>(surface->width) * 3 + 3) & ~static_cast<size_t>(3);
  const size_t size = stride * static_cast<size_t>(surface->height);
  std::vector<uint8_t> bytes(54 + size, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  // File size, pixel offset 54, info-header size 40, one plane, 24 bits and the pixel data size;
  // the compression field stays 0 from the zeroed buffer.
  WriteLE(&bytes[2], static_cast<uint32_t>(bytes.size()), 4);
  WriteLE(&bytes[10], 54, 4);
  WriteLE(&bytes[14], 40, 4);
  WriteLE(&bytes[18], static_cast<uint32_t>(surface->width), 4);
  WriteLE(&bytes[22], static_cast<uint32_t>(surface->height), 4);
  WriteLE(&bytes[26], 1, 2);
  WriteLE(&bytes[28], 24, 2);
  WriteLE(&bytes[34], static_cast<uint32_t>(size), 4);
  for (int32_t y = 0; y < surface->height; ++y) {
    // Rows are stored bottom-up, so screen row y goes to buffer row height - 1 - y.
    uint8_t* row = &bytes[54 + stride * static_cast<size_t>(surface->height - 1 - y)];
    for (int32_t x = 0; x < surface->width; ++x) {
      uint32_t value = 0;
      XDSPGetPixel(surface, x, y, &value);
      XDSPGetColourRGB(surface, value, &row[x * 3 + 2], &row[x * 3 + 1], &row[x * 3 + 0]);
    }
  }
  FILE* file = XOpenFile(path, "wb");
  if (!file) return 7;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!ok || !closed) return 7;
  // Only a file that was fully written and closed is added to saved.
  gState.saved.push_back(path);
  return 0;
}

XDSPSpriteSet* XDSPBuildSpriteSet(const XDSPSpriteSource* sources, int32_t) {
  if (!sources) return nullptr;
  auto set = std::make_unique<XDSPSpriteSet>();
  // Walks the sources until the first entry with a null file name.
  for (const XDSPSpriteSource* source = sources; source->fileName; ++source) {
    BmpInfo info;
    FILE* file = OpenBmp(source->fileName, info);
    // One unreadable sheet fails the whole set, and the unique_ptr frees the frames built so far.
    if (!file) return nullptr;
    std::fclose(file);
    const int32_t rows = info.height < 0 ? -info.height : info.height;
    // Only whole 32-pixel cells count: a 100 x 70 sheet gives 3 x 2 = 6 frames, and the remainders
    // are dropped.
    const int32_t cells = (info.width / kCell) * (rows / kCell);
    for (int32_t i = 0; i < cells; ++i) {
      XDSPSpriteFrame frame;
      frame.width = kCell;
      frame.height = kCell;
      frame.type = 1;
      frame.extra = static_cast<int16_t>(set->standInFrames.size());  // the frame's index
      set->standInFrames.push_back(frame);
    }
  }
  set->frameCount = static_cast<int32_t>(set->standInFrames.size());
  // frames is taken only after every push_back, so later growth of the vector cannot move it.
  set->frames = set->standInFrames.data();
  // Back-pointers are set last for the same reason; moving the unique_ptr into the owner keeps the
  // set's address.
  for (XDSPSpriteFrame& frame : set->standInFrames) frame.set = set.get();
  gOwned.sets.push_back(std::move(set));
  return gOwned.sets.back().get();
}

void XDSPDestroySpriteSet(XDSPSpriteSet* set) {
  // Erasing the owning pointer frees the set and its frames; null or an unknown pointer leaves the
  // list unchanged.
  std::erase_if(gOwned.sets, [set](const auto& s) { return s.get() == set; });
}

int32_t XDSPDrawSprite(XDSPSurface* surface, XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t,
                       XDSPBlitParams*) {
  if (!surface || !frame) return 7;
  gState.drawnFrames.push_back(frame->extra);
  // The frame index picks a green shade: index 3 gives 40 + 15 = 55, so the colour is (55, 255,
  // 55); shades repeat every 40 indices.
  const auto level = static_cast<uint8_t>(40 + 5 * (frame->extra % 40));
  Fill(surface, x, y, frame->width, frame->height, XDSPMakeColour(surface, level, 255, level));
  return 0;
}

int32_t XDSPInitText(int32_t) {
  gState.textStarted = 1;
  return 0;
}

void XDSPShutdownText() {
  gState.textStarted = 0;
}

int32_t XDSPLoadSystemFont(std::string_view file, XDSPSurface*) {
  BmpInfo info;
  FILE* opened = OpenBmp(std::string(file), info);
  // Succeeds only when the file has an acceptable BMP header; otherwise it returns 7.
  if (!opened) return 7;
  std::fclose(opened);
  return 0;
}

XDSPFont* XDSPLoadFont(const char* file, int32_t, int32_t, int32_t) {
  if (!file) return nullptr;
  BmpInfo info;
  FILE* opened = OpenBmp(file, info);
  if (!opened) return nullptr;
  std::fclose(opened);
  gOwned.fonts.push_back(std::make_unique<XDSPFont>());
  gOwned.fonts.back()->path = file;
  ++gState.liveFonts;
  return gOwned.fonts.back().get();
}

XDSPFont* XDSPLoadFontEx(const char* file, int32_t kind, int32_t cellWidth, int32_t cellHeight, int32_t) {
  return XDSPLoadFont(file, kind, cellWidth, cellHeight);
}

void XDSPDestroyFont(XDSPFont* font) {
  const size_t before = gOwned.fonts.size();
  std::erase_if(gOwned.fonts, [font](const auto& f) { return f.get() == font; });
  // The count drops only when the font was really owned, so destroying null or the same font twice
  // leaves liveFonts alone.
  if (gOwned.fonts.size() != before) --gState.liveFonts;
}

void XDSPSetTextColour(uint32_t value) {
  gState.textColour = value;
}

int16_t XDSPGetTextWidth(XDSPFont* font, const char* text) {
  if (!font || !text) return 0;
  // 8 pixels per character, capped to the int16 range: "abc" measures 24.
  return static_cast<int16_t>(std::min<size_t>(std::strlen(text) * 8, 32767));
}

int32_t XDSPPrintTextEx(XDSPSurface* surface, XDSPFont* font, int32_t x, int32_t y, uint32_t,
                        const char* format, ...) {
  if (!surface || !format) return 3;
  // A missing surface or format gives 3; a missing font gives the distinct code 1003.
  if (!font) return 1003;
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf truncates longer texts to 1023 characters.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  gState.printed.push_back(text);
  // Draws an 8-pixel-high bar as wide as the text, in the last colour set by XDSPSetTextColour.
  Fill(surface, x, y, XDSPGetTextWidth(font, text), 8, gState.textColour);
  return 0;
}

int32_t XDSPInitPointer(int32_t, int32_t, uint32_t) {
  if (gState.failPointer) return 7;
  gState.pointerStarted = 1;
  // The mouse, its two button events and the timer callback start only with a main window and a
  // mouse start that returns 0; the pointer counts as started either way.
  if (XApp().mainWindow && XInputStartMouse(0) == 0) {
    gMouseStarted = 1;
    XInputEnableMouseButtonEvents(0, 1);
    XInputEnableMouseButtonEvents(1, 1);
    gPointerTick = XTimerAddCallback(PointerTick, 1, 0);
  }
  return 0;
}

int32_t XDSPShutdownPointer() {
  gState.pointerStarted = 0;
  gState.pointerImage = nullptr;
  // Each step checks its own flag, so a second shutdown, or one without a start, stops nothing
  // more.
  if (gPointerTick) XTimerRemoveCallback(gPointerTick);
  gPointerTick = nullptr;
  if (gMouseStarted) XInputStopMouse();
  gMouseStarted = 0;
  return 0;
}

int32_t XDSPSetPointerImage(XDSPSurface* image, uint32_t) {
  gState.pointerImage = image;
  return 0;
}

void XDSPSetPointerHotSpot(int32_t x, int32_t y) {
  gState.hotX = x;
  gState.hotY = y;
}

void XDSPSetMousePos(XDSPSurface*, int32_t x, int32_t y) {
  gState.mouseX = x;
  gState.mouseY = y;
}

void XDSPGetMousePos(XDSPSurface*, XDSPPoint* position) {
  // A null position is ignored.
  if (!position) return;
  position->x = gState.mouseX;
  position->y = gState.mouseY;
}

}  // namespace zarbo
