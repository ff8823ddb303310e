/*
 * Keeps every sprite set in one pool list and loads sets from chunked files. XDSPInitSpriteSets
 * must run first, since creating and loading return null until it has. A set owns its frame array,
 * pixel data, cell values and palette; XDSPDestroySpriteSet frees them all and also drops the
 * frames converted from the set. Loading reads every chunk into memory first, then checks sizes
 * and offsets against each other before building frames, and refuses the whole set on any
 * mismatch.
 */
#include "zadu/sprite_set.h"

#include <cstdio>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "sprite/converted_frames.h"
#include "sprite/frame.h"
#include "zadu/chunk.h"
#include "zadu/memory.h"
#include "zadu/palette.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// The list holds every live set; `started` is set once by XDSPInitSpriteSets and gates creation.
struct SpriteSetPool {
  XList list{};
  bool started = false;
};

SpriteSetPool& Pool() {
  static SpriteSetPool pool;
  return pool;
}

// Bounds of what a set may hold; far above the game's largest sets.
constexpr int32_t kMaxFrames = 65536;
constexpr int32_t kMaxPixelBytes = 64 << 20;

// Each record is a 16-bit width, height and type, then a 32-bit offset into the pixel data, all
// little-endian.
constexpr size_t kFrameRecordBytes = 10;  // width, height, type, offset in the file

// One chunk's payload as read from the file; `present` tells whether it came.
struct Payload {
  // A chunk whose bytes cannot all be read stays present but empty, so the size checks in
  // XDSPLoadSpriteSet refuse it wherever a length is needed.
  bool present = false;
  std::vector<uint8_t> bytes;
};

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void ReadPayload(XChunkReader& reader, Payload& payload) {
  payload.present = true;
  // The chunk length counts its header, so a length no larger than the header gives an empty
  // payload.
  payload.bytes.assign(reader.mu32Length > ChunkHeaderSize ? reader.mu32Length - ChunkHeaderSize : 0, 0);
  if (!payload.bytes.empty() &&
      XChunkReaderRead(&reader, payload.bytes.data(), 1, uint32_t(payload.bytes.size())) != int32_t(payload.bytes.size()))
    payload.bytes.clear();
}

}  // namespace

// The 0x7e0 bits are ignored, so 0x7e2 and 2 both give 2 bytes. Any unlisted code gives 0, which
// XDSPBuildSpriteSet treats as a format it cannot build.
int32_t XDSPBytesPerPixelOfFormat(int32_t pixelFormat) {
  switch (pixelFormat & ~0x7e0) {
    case 1:
      return 1;
    case 2:
    case 4:
      return 2;
    case 8:
      return 3;
    case 16:
      return 4;
    default:
      return 0;
  }
}

int32_t XDSPInitSpriteSets() {
  SpriteSetPool& pool = Pool();
  // A second start returns 6 and leaves the pool as it is.
  if (pool.started) return 6;
  XListInit(&pool.list, int32_t(sizeof(XDSPSpriteSet)));
  pool.started = true;
  return 0;
}

void XDSPShutdownSpriteSets() {
  SpriteSetPool& pool = Pool();
  // Each destroy unlinks its set from the list, so taking the first set until none is left empties
  // the pool.
  if (!pool.started) return;
  while (pool.list.first) XDSPDestroySpriteSet(static_cast<XDSPSpriteSet*>(pool.list.first));
}

bool XDSPSpriteSetsStarted() { return Pool().started; }

XDSPSpriteSet* XDSPCreateSpriteSet(int32_t frameCapacity, int32_t pixelBytes, int32_t reserveBytes) {
  SpriteSetPool& pool = Pool();
  if (!pool.started) return nullptr;
  // The limits match the builder's; negative sizes are refused too.
  if (frameCapacity < 0 || frameCapacity > kMaxFrames || pixelBytes < 0 || pixelBytes > kMaxPixelBytes) {
    XTrace("XDSPCreateSpriteSet: %d frames and %d bytes refused\n", frameCapacity, pixelBytes);
    return nullptr;
  }
  XDSPSpriteSet* set = XListNewObject<XDSPSpriteSet>(&pool.list);
  if (!set) return nullptr;
  set->frameCount = frameCapacity;
  set->frameTableBytes = frameCapacity * int32_t(sizeof(XDSPSpriteFrame));
  set->pixelDataBytes = pixelBytes;
  set->reserveBytes = reserveBytes;
  if (frameCapacity > 0) {
    set->frames = static_cast<XDSPSpriteFrame*>(XMemAlloc(uint32_t(frameCapacity) * sizeof(XDSPSpriteFrame)));
    // Frames are constructed in place in the allocated memory.
    for (int32_t i = 0; i < frameCapacity; ++i) new (&set->frames[i]) XDSPSpriteFrame();
  }
  if (pixelBytes > 0) set->pixelData = static_cast<uint8_t*>(XMemAlloc(uint32_t(pixelBytes)));
  return set;
}

void XDSPDestroySpriteSet(XDSPSpriteSet* set) {
  if (!set) return;
  // Its converted frames go with it: a set made later at the same address
  // must not find them.
  XDSPDropConvertedFrames(set);
  XMemFree(set->frames);
  XMemFree(set->pixelData);
  XMemFree(set->cellValues);
  XDSPDestroyPalette(set->palette);  // does nothing once the palette pool is closed
  XListDeleteObject(set);
}

XDSPSpriteSet* XDSPLoadSpriteSet(std::string_view path, XDSPPalette* palette) {
  // The palette passed in belongs to the set from here on: each early failure destroys it, and a
  // refused set takes it down with itself.
  FILE* file = XOpenFile(path, "rb");
  if (!file) {
    XTrace("XDSPLoadSpriteSet: cannot open \"%.*s\"\n", int(path.size()), path.data());
    XDSPDestroyPalette(palette);
    return nullptr;
  }
  XDSPSpriteSet* set = XDSPCreateSpriteSet(0, 0, 0);
  if (!set) {
    std::fclose(file);
    XDSPDestroyPalette(palette);
    return nullptr;
  }
  set->palette = palette;
  // A chunk refused while the file is read leaves out what follows it.
  XContentFile account(std::string(path), "the sprites after the damage are not shown");

  // Every chunk is read first; a chunk that comes again replaces the earlier
  // one, except the palette: once the set has one, further palettes are skipped.
  Payload count, format, dataSize, table, data, colours, extras;
  XChunkReader reader;
  uint16_t id = XChunkReaderBegin(&reader, file);
  // Reading stops at end of file or at a chunk id of 0.
  while (!std::feof(file) && id != 0) {
    switch (id) {
      case 1:
        break;  // header: not interpreted
      case 2:
        ReadPayload(reader, count);
        break;
      case 3:
        ReadPayload(reader, format);
        break;
      case 4:
        ReadPayload(reader, dataSize);
        break;
      case 6:
        ReadPayload(reader, table);
        break;
      case 7:
        ReadPayload(reader, data);
        break;
      case 8:
        if (!palette && !colours.present) ReadPayload(reader, colours);  // the first palette stays
        break;
      case 9:
        ReadPayload(reader, extras);
        break;
      default:
        XTrace("Unrecognised Chunk - %d\n", id);
        break;
    }
    XChunkReaderEnd(&reader);
    id = XChunkReaderBegin(&reader, file);
  }
  std::fclose(file);

  auto refuse = [&](const char* why) -> XDSPSpriteSet* {
    XWarn(std::string(path), "sprite set refused (%s); its sprites are not shown", why);
    XDSPDestroySpriteSet(set);
    return nullptr;
  };
  // A missing or short count, format or size chunk leaves the frame count and pixel size at 0 and
  // the format as created.
  const int32_t frames = count.bytes.size() >= 2 ? Le16(count.bytes.data()) : 0;
  if (format.bytes.size() >= 4) set->pixelFormat = int32_t(Le32(format.bytes.data())) & ~0x7e0;
  const uint32_t pixelBytes = dataSize.bytes.size() >= 4 ? Le32(dataSize.bytes.data()) : 0;
  // Example: 3 frames need a frame table of at least 30 bytes and, when extra words came, at least
  // 6 bytes of them; surplus bytes are ignored.
  if (frames > 0 && !table.present) return refuse("frames without a frame table");
  if (table.bytes.size() < size_t(frames) * kFrameRecordBytes) return refuse("frame table shorter than the frame count");
  if (extras.present && extras.bytes.size() < size_t(frames) * 2) return refuse("extra words shorter than the frame count");
  if (pixelBytes > uint32_t(kMaxPixelBytes)) return refuse("pixel data too large");
  // Pixel data longer than its stated size is accepted, and only the stated bytes are copied.
  if (pixelBytes > 0 && data.bytes.size() < pixelBytes) return refuse("pixel data shorter than its stated size");

  if (frames > 0) {
    set->frames = static_cast<XDSPSpriteFrame*>(XMemAlloc(uint32_t(frames) * sizeof(XDSPSpriteFrame)));
    for (int32_t i = 0; i < frames; ++i) new (&set->frames[i]) XDSPSpriteFrame();
    set->frameCount = frames;
    set->frameTableBytes = frames * int32_t(sizeof(XDSPSpriteFrame));
  }
  if (pixelBytes > 0) {
    set->pixelData = static_cast<uint8_t*>(XMemAlloc(pixelBytes));
    std::copy(data.bytes.begin(), data.bytes.begin() + pixelBytes, set->pixelData);
    set->pixelDataBytes = int32_t(pixelBytes);
  }
  for (int32_t i = 0; i < frames; ++i) {
    const uint8_t* record = table.bytes.data() + size_t(i) * kFrameRecordBytes;
    XDSPSpriteFrame& frame = set->frames[i];
    frame.width = int16_t(Le16(record));
    frame.height = int16_t(Le16(record + 2));
    frame.type = int16_t(Le16(record + 4));
    const uint32_t offset = Le32(record + 6);
    // Type 0 frames have no data; any other type needs an offset inside the pixel data, so with no
    // pixel data every such frame is refused.
    if (frame.type != 0 && offset >= pixelBytes) return refuse("a frame's rows start outside the pixel data");
    frame.data = frame.type != 0 ? set->pixelData + offset : nullptr;
    frame.set = set;
    if (extras.present) frame.extra = int16_t(Le16(extras.bytes.data() + size_t(i) * 2));
  }
  if (!set->palette && colours.present) {
    set->palette = XDSPCreatePalette(256, 1);
    if (set->palette) {
      uint8_t entries[256][4] = {};
      // Colours come as RGB triples, and a short chunk fills only whole triples: 96 bytes fill
      // entries 0 to 31, and the rest stay zero, fourth byte included.
      for (size_t i = 0; i < 256 && i * 3 + 2 < colours.bytes.size(); ++i) {
        entries[i][0] = colours.bytes[i * 3];
        entries[i][1] = colours.bytes[i * 3 + 1];
        entries[i][2] = colours.bytes[i * 3 + 2];
      }
      XDSPSetPaletteEntries(set->palette, entries, 0, 256);
    }
  }
  // This applies to a palette the caller passed in as well as to one read from the file.
  if (set->palette && set->palette->screenBytes == 2) set->paletteTable = static_cast<uint16_t*>(set->palette->screen);
  set->bytesPerPixel = XDSPBytesPerPixelOfFormat(set->pixelFormat);
  if (XDSPValidateSpriteSet(set) != 0) return refuse("a frame's rows are unsound");
  return set;
}

}  // namespace zarbo
