/*
 * Builds an in-memory compound file from named streams. It first counts mini and regular sectors,
 * then sizes the allocation table and its index sectors together. Sectors are laid out in a fixed
 * order, and both allocation tables and the stream data are filled in before the header and
 * directory are written. Sector n of a CompoundImage starts at (n + 1) * sectorSize, because the
 * header takes the first sector-sized block. The patch methods overwrite bytes once the image is
 * built.
 */
#include "content/compound_writer.h"

#include <algorithm>

namespace zarbo {

namespace {

// kFree and kNone share a value; kFree marks table slots and kNone marks missing directory links.
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFatMark = 0xFFFFFFFD;
constexpr uint32_t kDifatMark = 0xFFFFFFFC;
constexpr uint32_t kNone = 0xFFFFFFFF;
// Streams shorter than this many bytes go to the mini stream; the same value is stored in the
// header.
constexpr uint32_t kCutoff = 4096;
constexpr uint32_t kMini = 64;
// The header itself holds this many allocation-table locations.
constexpr uint32_t kHeaderSlots = 109;

// Rounds up, so 100 bytes in 64-byte units gives 2, and 0 bytes gives 0.
uint32_t unitsFor(size_t bytes, uint32_t unit) {
  return static_cast<uint32_t>((bytes + unit - 1) / unit);
}

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void CompoundImage::mPatch16(size_t offset, uint16_t value) {
  put16(bytes, offset, value);
}
void CompoundImage::mPatch32(size_t offset, uint32_t value) {
  put32(bytes, offset, value);
}

CompoundImage XBuildCompoundFile(const std::vector<CompoundStreamData>& streams,
                                 const CompoundOptions& options) {
  CompoundImage image;
  // Any major version other than 4 produces 512-byte sectors.
  const bool v4 = options.majorVersion == 4;
  const uint32_t S = v4 ? 4096 : 512;
  const uint32_t perSector = S / 4;
  image.sectorSize = S;

  // Mini stream: small streams, each rounded up to whole mini sectors.
  uint32_t miniSectors = 0;
  // Each stream's first mini sector; empty and large streams keep kEnd.
  std::vector<uint32_t> miniFirst(streams.size(), kEnd);
  uint32_t bigSectors = 0;
  for (size_t i = 0; i < streams.size(); ++i) {
    size_t n = streams[i].data.size();
    if (n == 0) continue;
    if (n < kCutoff) {
      miniFirst[i] = miniSectors;
      miniSectors += unitsFor(n, kMini);
    } else {
      bigSectors += unitsFor(n, S);
    }
  }
  // With 512-byte sectors, 10 mini sectors (640 bytes) need 2 sectors.
  const uint32_t miniStreamSectors = unitsFor(static_cast<size_t>(miniSectors) * kMini, S);
  const uint32_t miniFatSectors = unitsFor(static_cast<size_t>(miniSectors) * 4, S);
  // The extra entry is the root. Three streams need 4 × 128 = 512 bytes, which is one sector in
  // version 3.
  const uint32_t dirSectors = unitsFor((streams.size() + 1) * 128, S);
  const uint32_t others = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;

  // Iterates to a fixed point, because adding table sectors can add index sectors, and the table
  // must cover itself too. For example, with others = 200 and 128 entries a sector, fat goes 1 → 2
  // and then stops, since 202 entries fit in 2 sectors.
  uint32_t fat = 1, difat = 0;
  for (;;) {
    uint32_t extra = fat > kHeaderSlots ? fat - kHeaderSlots : 0;
    // Each index sector holds perSector - 1 locations, because its last slot links to the next
    // one.
    difat = unitsFor(extra, perSector - 1);
    uint32_t need = unitsFor(static_cast<size_t>(fat) + difat + others, perSector);
    if (need <= fat) break;
    fat = need;
  }
  image.fatSector = 0;
  image.fatSectors = fat;
  image.difatSector = fat;
  image.difatSectors = difat;
  image.directorySector = fat + difat;
  image.miniFatSector = image.directorySector + dirSectors;
  const uint32_t miniStreamStart = image.miniFatSector + miniFatSectors;
  uint32_t next = miniStreamStart + miniStreamSectors;
  const uint32_t total = next + bigSectors;

  // Entries past the last used sector stay kFree.
  std::vector<uint32_t> table(static_cast<size_t>(fat) * perSector, kFree);
  for (uint32_t i = 0; i < fat; ++i) table[i] = kFatMark;
  for (uint32_t i = 0; i < difat; ++i) table[fat + i] = kDifatMark;
  // Links count consecutive sectors, each pointing to the next and the last to kEnd; a count of 0
  // writes nothing.
  auto chain = [&](uint32_t first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) table[first + i] = (i + 1 == count) ? kEnd : first + i + 1;
  };
  chain(image.directorySector, dirSectors);
  chain(image.miniFatSector, miniFatSectors);
  chain(miniStreamStart, miniStreamSectors);

  // One more sector-sized block for the header.
  image.bytes.assign(static_cast<size_t>(total + 1) * S, 0);
  auto& b = image.bytes;
  image.streamSector.assign(streams.size(), kEnd);
  std::vector<uint32_t> miniTable(static_cast<size_t>(miniFatSectors) * perSector, kFree);
  for (size_t i = 0; i < streams.size(); ++i) {
    const auto& data = streams[i].data;
    if (data.empty()) continue;
    if (data.size() < kCutoff) {
      uint32_t count = unitsFor(data.size(), kMini);
      image.streamSector[i] = miniFirst[i];
      for (uint32_t k = 0; k < count; ++k)
        miniTable[miniFirst[i] + k] = (k + 1 == count) ? kEnd : miniFirst[i] + k + 1;
      // A mini sector k sits k × 64 bytes into the mini stream's consecutive sectors.
      size_t at = image.mSectorOffset(miniStreamStart) + static_cast<size_t>(miniFirst[i]) * kMini;
      std::copy(data.begin(), data.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      uint32_t count = unitsFor(data.size(), S);
      image.streamSector[i] = next;
      chain(next, count);
      std::copy(data.begin(), data.end(), b.begin() + static_cast<std::ptrdiff_t>(image.mSectorOffset(next)));
      next += count;
    }
  }

  // Header.
  const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(signature, signature + 8, b.begin());
  put16(b, 24, 0x003E);
  put16(b, 26, v4 ? 4 : 3);
  put16(b, 28, 0xFFFE);
  // The sector shift gives 2^12 = 4096 or 2^9 = 512; the mini shift 6 gives 64.
  put16(b, 30, v4 ? 12 : 9);
  put16(b, 32, 6);
  // Only version 4 stores a directory sector count.
  put32(b, 40, v4 ? dirSectors : 0);
  put32(b, 44, fat);
  put32(b, 48, image.directorySector);
  put32(b, 56, kCutoff);
  put32(b, 60, miniFatSectors ? image.miniFatSector : kEnd);
  put32(b, 64, miniFatSectors);
  put32(b, 68, difat ? image.difatSector : kEnd);
  put32(b, 72, difat);
  // The table starts at sector 0, so header slot i simply names sector i.
  for (uint32_t i = 0; i < 109; ++i) put32(b, 76 + 4 * i, i < fat && i < kHeaderSlots ? i : kFree);
  // Index sectors: the remaining table locations, each sector linking to the next.
  uint32_t location = std::min(fat, kHeaderSlots);
  for (uint32_t d = 0; d < difat; ++d) {
    size_t at = image.mSectorOffset(image.difatSector + d);
    // Locations beyond the header's 109 continue here; leftover slots are kFree.
    for (uint32_t k = 0; k < perSector - 1; ++k) put32(b, at + 4 * k, location < fat ? location++ : kFree);
    put32(b, at + 4 * (perSector - 1), d + 1 < difat ? image.difatSector + d + 1 : kEnd);
  }
  // The table sectors are consecutive from 0, so the table is written as one run.
  for (size_t i = 0; i < table.size(); ++i) put32(b, image.mSectorOffset(0) + 4 * i, table[i]);
  for (size_t i = 0; i < miniTable.size(); ++i)
    put32(b, image.mSectorOffset(image.miniFatSector) + 4 * i, miniTable[i]);

  // Directory: the root, then every stream linked as a chain of right siblings.
  auto entry = [&](uint32_t id, const std::u16string& name, uint8_t type, uint32_t right, uint32_t child,
                   uint32_t start, uint64_t size) {
    size_t at = image.mEntryOffset(id);
    for (size_t c = 0; c < name.size() && c < 31; ++c) put16(b, at + 2 * c, name[c]);
    // Length in bytes including the terminator, with names capped at 31 characters; "Root Entry"
    // gives 22.
    put16(b, at + 64, static_cast<uint16_t>(name.empty() ? 0 : (std::min<size_t>(name.size(), 31) + 1) * 2));
    b[at + 66] = type;
    b[at + 67] = 1;
    put32(b, at + 68, kNone);
    put32(b, at + 72, right);
    put32(b, at + 76, child);
    put32(b, at + 116, start);
    put32(b, at + 120, static_cast<uint32_t>(size));
    put32(b, at + 124, static_cast<uint32_t>(size >> 32));
  };
  uint32_t slots = dirSectors * (S / 128);
  // Every slot is blanked first, so unused entries carry kNone links.
  for (uint32_t id = 0; id < slots; ++id) entry(id, u"", 0, kNone, kNone, 0, 0);
  // The root's start and size describe the mini stream.
  entry(0, u"Root Entry", 5, kNone, streams.empty() ? kNone : 1, miniStreamSectors ? miniStreamStart : kEnd,
        static_cast<uint64_t>(miniSectors) * kMini);
  for (size_t i = 0; i < streams.size(); ++i) {
    uint32_t id = static_cast<uint32_t>(i + 1);
    // Each stream's right sibling is the next id and the last one has kNone, so the root's child 1
    // reaches them all.
    entry(id, streams[i].name, 2, i + 1 < streams.size() ? id + 1 : kNone, kNone, image.streamSector[i],
          streams[i].data.size());
  }
  return image;
}

}  // namespace zarbo
