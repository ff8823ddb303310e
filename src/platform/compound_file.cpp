/*
 * Reads streams out of a compound file without loading it whole. mOpen or mAdopt runs mLoad, which
 * checks the header, gathers the allocation table from the header's slots and the index sectors,
 * then reads the directory, the mini stream's sector chain and the mini allocation table; any
 * check that fails closes the file again. mOpenStream finds a stream under the root by case-folded
 * name and resolves its whole sector chain up front. A CompoundStream then reads through its
 * owner's mReadAt, which maps each byte position to a sector, going through the mini stream for
 * small streams.
 */
#include "platform/compound_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dialogs.h"
#include "platform/files.h"

namespace zarbo {

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Sector numbers above this are reserved markers, so a file needing more sectors is refused.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
// Only these bytes of the header are read; in a version 4 file the rest of the 4096-byte first
// sector is skipped because sectors are counted from one sector size in.
constexpr uint32_t kHeaderBytes = 512;
// The number of allocation table locations the header holds itself, from offset 76.
constexpr uint32_t kHeaderFatSlots = 109;
constexpr uint32_t kMiniSectorSize = 64;
// Streams shorter than this live in the mini stream in 64-byte units; mLoad refuses a file
// declaring any other cutoff.
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kEntryBytes = 128;

// Any other type byte in a directory entry is read as empty.
enum : uint8_t { kTypeEmpty = 0, kTypeStorage = 1, kTypeStream = 2, kTypeRoot = 5 };

uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t le64(const uint8_t* p) {
  return static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}

// Rounds up: 5000 bytes in 512-byte units gives 10.
uint64_t unitsFor(uint64_t bytes, uint32_t unit) {
  return (bytes + unit - 1) / unit;
}

// Only ASCII a to z are folded; every other character must match exactly.
char16_t foldCase(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

// Traces the reason and returns false so callers can return its result directly.
bool refuse(const char* why) {
  XTrace("Compound file: %s; not openable", why);
  return false;
}

}  // namespace

// ---- stream -------------------------------------------------------------

uint32_t CompoundStream::mRead(void* buffer, uint32_t count) {
  // A stream that was never opened, or a position at or past the end, reads 0 bytes.
  if (!mpOwner || !buffer || mu64Position >= mu64Size) return 0;
  uint64_t left = mu64Size - mu64Position;
  uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(count, left));
  // The position advances only by what was actually read, so a short read can be resumed.
  uint32_t got = mpOwner->mReadAt(*this, mu64Position, static_cast<uint8_t*>(buffer), wanted);
  mu64Position += got;
  return got;
}

bool CompoundStream::mSeek(int64_t offset, Origin origin) {
  if (!mpOwner) return false;
  int64_t base = 0;
  // Begin keeps a base of 0; an unknown origin fails without moving.
  if (origin == Current)
    base = static_cast<int64_t>(mu64Position);
  else if (origin == End)
    base = static_cast<int64_t>(mu64Size);
  else if (origin != Begin)
    return false;
  int64_t target;
  // A target past the end is allowed and later reads return 0; only overflow or a negative target
  // fails.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return false;
  mu64Position = static_cast<uint64_t>(target);
  return true;
}

// ---- file ---------------------------------------------------------------

CompoundFile::~CompoundFile() {
  mClose();
}

// Every field is reset, so a failed or repeated open keeps nothing from before.
void CompoundFile::mClose() {
  if (mpFile) std::fclose(mpFile);
  mpFile = nullptr;
  mu64FileSize = 0;
  mu32SectorSize = 0;
  mu32SectorCount = 0;
  mu32MajorVersion = 0;
  mFat.clear();
  mMiniFat.clear();
  mEntries.clear();
  mMiniStream.clear();
  mu64MiniStreamSize = 0;
}

bool CompoundFile::mOpen(std::string_view gamePath) {
  mClose();
  FILE* file = XOpenFile(gamePath, "rb");
  if (!file) return false;
  return mAdopt(file);
}

// Takes ownership of the handle: it is closed here if loading fails, otherwise by mClose or the
// destructor.
bool CompoundFile::mAdopt(FILE* file) {
  mClose();
  if (!file) return false;
  mpFile = file;
  if (!mLoad()) {
    mClose();
    return false;
  }
  return true;
}

bool CompoundFile::mReadSector(uint32_t sector, uint32_t offset, void* buffer, uint32_t count) const {
  // The size check is written as a subtraction so offset plus count cannot overflow.
  if (sector >= mu32SectorCount || offset > mu32SectorSize || count > mu32SectorSize - offset) return false;
  // Sector n starts one sector in, after the header: with 512-byte sectors, sector 2 at offset 10
  // is byte 1546.
  uint64_t at = (static_cast<uint64_t>(sector) + 1) * mu32SectorSize + offset;
  if (std::fseek(mpFile, static_cast<long>(at), SEEK_SET) != 0) return false;
  size_t got = std::fread(buffer, 1, count, mpFile);
  // The last sector of a file may be cut short: what is missing reads as zeros.
  if (got < count) std::memset(static_cast<uint8_t*>(buffer) + got, 0, count - got);
  return true;
}

bool CompoundFile::mChain(uint32_t first, const std::vector<uint32_t>& table, uint32_t limit, uint64_t needed,
                          std::vector<uint32_t>& chain, const char* what) const {
  // needed: the number of sectors the chain must give (0: follow it to its end).
  chain.clear();
  // The walk is bounded by both the limit and the table size, so every table index read below is
  // in range.
  uint64_t bound = std::min<uint64_t>(limit, table.size());
  if (needed > bound) {
    XTrace("Compound file: %s needs %llu sectors of %llu", what, static_cast<unsigned long long>(needed),
           static_cast<unsigned long long>(bound));
    return refuse("a chain is longer than the file");
  }
  std::vector<bool> seen(bound, false);
  uint32_t sector = first;
  // With needed 0 the walk ends at the end-of-chain marker; otherwise it ends after exactly needed
  // sectors and ignores where the last one links.
  while (needed == 0 ? sector != kEndOfChain : chain.size() < needed) {
    if (sector >= bound) {
      XTrace("Compound file: %s: sector %u out of range", what, sector);
      return refuse("a chain leaves the table");
    }
    // A sector seen twice means a cycle, which would otherwise never end.
    if (seen[sector]) {
      XTrace("Compound file: %s: sector %u met twice", what, sector);
      return refuse("a chain loops");
    }
    seen[sector] = true;
    chain.push_back(sector);
    sector = table[sector];
  }
  return true;
}

bool CompoundFile::mReadChainBytes(const std::vector<uint32_t>& chain, std::vector<uint8_t>& bytes) const {
  // The buffer is zeroed and sized to whole sectors, filled in chain order.
  bytes.assign(static_cast<size_t>(chain.size()) * mu32SectorSize, 0);
  for (size_t i = 0; i < chain.size(); ++i)
    if (!mReadSector(chain[i], 0, bytes.data() + i * mu32SectorSize, mu32SectorSize)) return false;
  return true;
}

bool CompoundFile::mLoad() {
  // The file size comes from seeking to the end; sectors past it cannot exist.
  if (std::fseek(mpFile, 0, SEEK_END) != 0) return refuse("cannot seek");
  long size = std::ftell(mpFile);
  if (size < static_cast<long>(kHeaderBytes)) return refuse("shorter than its header");
  mu64FileSize = static_cast<uint64_t>(size);

  uint8_t h[kHeaderBytes];
  if (std::fseek(mpFile, 0, SEEK_SET) != 0 || std::fread(h, 1, sizeof h, mpFile) != sizeof h)
    return refuse("header unreadable");
  if (std::memcmp(h, kSignature, sizeof kSignature) != 0) return refuse("no signature");
  if (le16(h + 28) != 0xFFFE) return refuse("wrong byte order mark");
  mu32MajorVersion = le16(h + 26);
  uint32_t shift = le16(h + 30);
  // Version 3 needs 512-byte sectors and version 4 needs 4096-byte ones; any other pairing is
  // refused.
  if (!((mu32MajorVersion == 3 && shift == 9) || (mu32MajorVersion == 4 && shift == 12)))
    return refuse("unknown version or sector size");
  // A mini sector shift of 6 gives the 64 bytes that kMiniSectorSize assumes.
  if (le16(h + 32) != 6) return refuse("mini sectors are not 64 bytes");
  if (le32(h + 56) != kMiniStreamCutoff) return refuse("unexpected mini stream cutoff");
  mu32SectorSize = 1u << shift;
  if (mu64FileSize < mu32SectorSize) return refuse("shorter than its header sector");
  // The header takes the first sector-sized block: a 5000-byte file with 512-byte sectors has
  // ceil(4488 / 512) = 9 sectors.
  uint64_t sectors = unitsFor(mu64FileSize - mu32SectorSize, mu32SectorSize);
  if (sectors > kMaxRegularSector) return refuse("too large");
  mu32SectorCount = static_cast<uint32_t>(sectors);

  uint32_t fatSectors = le32(h + 44);
  uint32_t firstDirectory = le32(h + 48);
  uint32_t firstMiniFat = le32(h + 60);
  uint32_t firstDifat = le32(h + 68);
  uint32_t difatSectors = le32(h + 72);
  if (fatSectors == 0 || fatSectors > mu32SectorCount) return refuse("allocation table size out of range");
  if (difatSectors > mu32SectorCount) return refuse("too many allocation index sectors");

  // Where the allocation table lies: the header's slots, then the index sectors.
  std::vector<uint32_t> fatAt;
  // Up to 109 locations come from the header; only as many as fatSectors are taken.
  for (uint32_t i = 0; i < kHeaderFatSlots && fatAt.size() < fatSectors; ++i)
    fatAt.push_back(le32(h + 76 + 4 * i));
  {
    // Each index sector holds this many locations and, in its last four bytes, the number of the
    // next index sector: 127 with 512-byte sectors.
    const uint32_t perSector = mu32SectorSize / 4 - 1;
    std::vector<bool> seen(mu32SectorCount, false);
    std::vector<uint8_t> buffer(mu32SectorSize);
    uint32_t sector = firstDifat;
    // The walk stops once enough locations are gathered, even if the header counts more index
    // sectors.
    for (uint32_t n = 0; n < difatSectors && fatAt.size() < fatSectors; ++n) {
      if (sector >= mu32SectorCount) return refuse("allocation index sector out of range");
      if (seen[sector]) return refuse("allocation index chain loops");
      seen[sector] = true;
      if (!mReadSector(sector, 0, buffer.data(), mu32SectorSize))
        return refuse("allocation index unreadable");
      for (uint32_t i = 0; i < perSector && fatAt.size() < fatSectors; ++i)
        fatAt.push_back(le32(&buffer[4 * i]));
      sector = le32(&buffer[4 * perSector]);
    }
  }
  if (fatAt.size() < fatSectors) return refuse("allocation index too short");

  const uint32_t perSector = mu32SectorSize / 4;
  // Each table sector gives sectorSize / 4 entries, 128 for 512-byte sectors.
  mFat.assign(static_cast<size_t>(fatSectors) * perSector, 0);
  {
    std::vector<uint8_t> buffer(mu32SectorSize);
    for (uint32_t i = 0; i < fatSectors; ++i) {
      if (fatAt[i] >= mu32SectorCount) return refuse("allocation table sector out of range");
      if (!mReadSector(fatAt[i], 0, buffer.data(), mu32SectorSize))
        return refuse("allocation table unreadable");
      for (uint32_t j = 0; j < perSector; ++j)
        mFat[static_cast<size_t>(i) * perSector + j] = le32(&buffer[4 * j]);
    }
  }

  // The directory.
  std::vector<uint32_t> chain;
  // The directory's length is not stored, so its chain is followed to its end.
  if (!mChain(firstDirectory, mFat, mu32SectorCount, 0, chain, "directory")) return false;
  std::vector<uint8_t> bytes;
  if (!mReadChainBytes(chain, bytes)) return refuse("directory unreadable");
  size_t entryCount = bytes.size() / kEntryBytes;
  if (entryCount == 0) return refuse("no directory");
  mEntries.resize(entryCount);
  for (size_t i = 0; i < entryCount; ++i) {
    const uint8_t* e = &bytes[i * kEntryBytes];
    Entry& entry = mEntries[i];
    // The stored byte length is halved and capped at 32 characters, and a zero character ends the
    // name early.
    uint32_t nameChars = std::min<uint32_t>(le16(e + 64) / 2, 32);
    for (uint32_t c = 0; c < nameChars; ++c) {
      char16_t ch = static_cast<char16_t>(le16(e + 2 * c));
      if (ch == 0) break;
      entry.name.push_back(ch);
    }
    entry.type = e[66];
    if (entry.type != kTypeStorage && entry.type != kTypeStream && entry.type != kTypeRoot)
      entry.type = kTypeEmpty;
    entry.left = le32(e + 68);
    entry.right = le32(e + 72);
    entry.child = le32(e + 76);
    entry.startSector = le32(e + 116);
    entry.size = le64(e + 120);
    // Version 3 files may carry anything in the high half.
    if (mu32MajorVersion == 3) entry.size &= 0xFFFFFFFFull;
  }
  const Entry& root = mEntries[0];
  if (root.type != kTypeRoot) return refuse("first directory entry is not the root");

  // The mini stream and its allocation table.
  if (root.size > mu64FileSize) return refuse("mini stream larger than the file");
  mu64MiniStreamSize = root.size;
  // The mini stream is an ordinary chain; only the sectors its size needs are taken.
  if (root.size > 0 && !mChain(root.startSector, mFat, mu32SectorCount, unitsFor(root.size, mu32SectorSize),
                               mMiniStream, "mini stream"))
    return false;
  // Without a mini allocation table mMiniFat stays empty, and any non-empty small stream then
  // fails its chain lookup.
  if (firstMiniFat != kEndOfChain) {
    if (!mChain(firstMiniFat, mFat, mu32SectorCount, 0, chain, "mini allocation table")) return false;
    if (!mReadChainBytes(chain, bytes)) return refuse("mini allocation table unreadable");
    mMiniFat.resize(bytes.size() / 4);
    for (size_t i = 0; i < mMiniFat.size(); ++i) mMiniFat[i] = le32(&bytes[4 * i]);
  }
  return true;
}

bool CompoundFile::mOpenStream(std::u16string_view name, CompoundStream& stream) const {
  // The output is reset first, so on any failure it is left unopened.
  stream = CompoundStream();
  if (!mpFile || mEntries.empty()) return false;
  // Walk the root's children (a tree linked by left and right siblings); any
  // order is fine for a lookup, but every link is checked.
  std::vector<bool> seen(mEntries.size(), false);
  std::vector<uint32_t> pending;
  if (mEntries[0].child != kNoEntry) pending.push_back(mEntries[0].child);
  const Entry* found = nullptr;
  while (!pending.empty() && !found) {
    uint32_t id = pending.back();
    pending.pop_back();
    if (id >= mEntries.size()) return refuse("directory link out of range");
    // A repeated entry, or a link back to the root, fails the whole lookup; the walk stops at the
    // first match, so links past it are not checked.
    if (seen[id] || id == 0) return refuse("directory links loop");
    seen[id] = true;
    const Entry& entry = mEntries[id];
    // Only left and right siblings are followed, never a storage's children, so only streams
    // directly under the root are found.
    if (entry.type == kTypeStream && sameName(entry.name, name)) found = &entry;
    if (entry.left != kNoEntry) pending.push_back(entry.left);
    if (entry.right != kNoEntry) pending.push_back(entry.right);
  }
  if (!found) {
    XTrace("Compound file: no stream of that name");
    return false;
  }
  CompoundStream result;
  result.mu64Size = found->size;
  // Streams under the cutoff are chained through the mini table in 64-byte units within the mini
  // stream.
  if (found->size < kMiniStreamCutoff) {
    result.mMini = true;
    if (found->size > mu64MiniStreamSize) return refuse("small stream larger than the mini stream");
    // The mini chain may only name mini sectors inside the mini stream: a 1000-byte mini stream
    // allows 16.
    uint64_t miniSectors = unitsFor(mu64MiniStreamSize, kMiniSectorSize);
    if (!mChain(found->startSector, mMiniFat,
                static_cast<uint32_t>(std::min<uint64_t>(miniSectors, kMaxRegularSector)),
                unitsFor(found->size, kMiniSectorSize), result.mSectors, "small stream"))
      return false;
  } else {
    if (found->size > mu64FileSize) return refuse("stream larger than the file");
    if (!mChain(found->startSector, mFat, mu32SectorCount, unitsFor(found->size, mu32SectorSize),
                result.mSectors, "stream"))
      return false;
  }
  result.mpOwner = this;
  stream = std::move(result);
  return true;
}

uint32_t CompoundFile::mReadAt(const CompoundStream& stream, uint64_t position, uint8_t* buffer,
                               uint32_t count) const {
  const uint32_t unit = stream.mMini ? kMiniSectorSize : mu32SectorSize;
  uint32_t done = 0;
  while (done < count) {
    // A stream position splits into chain index and offset: position 130 in a mini stream is index
    // 2, offset 2.
    uint64_t index = position / unit;
    uint32_t offset = static_cast<uint32_t>(position % unit);
    if (index >= stream.mSectors.size()) break;
    // A piece never crosses its unit, and 64 divides either sector size, so a mini piece never
    // crosses a regular sector.
    uint32_t n = std::min<uint32_t>(unit - offset, count - done);
    uint32_t sector = stream.mSectors[index];
    uint32_t inSector = offset;
    if (stream.mMini) {
      // A mini sector's byte in the mini stream maps to the regular sector holding it: with
      // 512-byte sectors, mini sector 9 offset 5 is byte 581, chain entry 1 at 69.
      uint64_t at = static_cast<uint64_t>(sector) * kMiniSectorSize + offset;
      uint64_t regular = at / mu32SectorSize;
      if (regular >= mMiniStream.size()) break;
      sector = mMiniStream[regular];
      inSector = static_cast<uint32_t>(at % mu32SectorSize);
    }
    // A gap in the chain or a failed read ends early; the caller gets the count read so far.
    if (!mReadSector(sector, inSector, buffer + done, n)) break;
    done += n;
    position += n;
  }
  return done;
}

}  // namespace zarbo
