// The graphics page files (sprite pages ".spr", the alpha page ".asp", block
// pages ".bpj") and the level's graphics list. Page files come from outside:
// every count and size is bounded by what the file still holds, frames are
// checked by the sprite core before anything may draw them, and a page that
// does not hold together is refused.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/data/game_settings.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/level_block_graphics.h"
#include "platform/dialogs.h"
#include "sprite/blit.h"
#include "sprite/frame.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

namespace zarbo {

// Reads a page file through its storage file with little-endian fields,
// keeping count of the bytes left so that no size from the file is trusted.
class GraphicsPageReader {
 public:
  // Measures the bytes from the current position to the end of the file. For a FILE it seeks to
  // the end and back; for a stream it subtracts the position from the size. A negative position,
  // an end before the position, or neither source leaves zero, so any read of one byte or more
  // then fails.
  explicit GraphicsPageReader(XFile& file) : mFile(file) {
    if (file.mpFile) {
      const long at = std::ftell(file.mpFile);
      std::fseek(file.mpFile, 0, SEEK_END);
      const long end = std::ftell(file.mpFile);
      std::fseek(file.mpFile, at, SEEK_SET);
      mu64Left = (at >= 0 && end >= at) ? uint64_t(end - at) : 0;
    } else if (file.mpStream) {
      const uint64_t size = file.mpStream->mSize();
      const uint64_t at = file.mpStream->mPosition();
      mu64Left = size > at ? size - at : 0;
    }
  }

  uint64_t mLeft() const { return mu64Left; }
  uint32_t mVersion() const { return mFile.mu32Version; }

  // A count larger than what is left is refused before the file is touched, so no size taken from
  // the file can start an over-long read. Any failure sets the count left to zero, so every later
  // read of bytes fails as well. For example, with 10 bytes left, asking for 12 returns false and
  // leaves 0.
  bool mBytes(void* buffer, uint64_t count) {
    if (count > mu64Left) {
      mu64Left = 0;
      return false;
    }
    if (count && !mFile.mRead(buffer, static_cast<uint32_t>(count))) {
      mu64Left = 0;
      return false;
    }
    mu64Left -= count;
    return true;
  }
  // Skips by reading through a 256-byte scratch buffer in parts. For example, 600 bytes are read
  // as 256, 256 and then 88; it stops at the first part that fails.
  bool mSkip(uint64_t count) {
    uint8_t scratch[256];
    while (count) {
      const uint64_t part = std::min<uint64_t>(count, sizeof scratch);
      if (!mBytes(scratch, part)) return false;
      count -= part;
    }
    return true;
  }
  bool mU8(uint8_t& value) { return mBytes(&value, 1); }
  // Every multi-byte value is assembled from raw bytes by the little-endian helpers; the signed
  // readers below only reinterpret the unsigned result.
  bool mU16(uint16_t& value) {
    uint8_t raw[2];
    if (!mBytes(raw, 2)) return false;
    value = XReadLE16(raw);
    return true;
  }
  bool mS16(int16_t& value) {
    uint16_t raw = 0;
    if (!mU16(raw)) return false;
    value = static_cast<int16_t>(raw);
    return true;
  }
  bool mU32(uint32_t& value) {
    uint8_t raw[4];
    if (!mBytes(raw, 4)) return false;
    value = XReadLE32(raw);
    return true;
  }
  bool mS32(int32_t& value) {
    uint32_t raw = 0;
    if (!mU32(raw)) return false;
    value = static_cast<int32_t>(raw);
    return true;
  }

  // One sub-palette: 256 colours, then 4 skipped bytes (version 0) or six
  // 16-bit values (version 1, and any other version, which is said).
  bool mSubPalette(GraphicsSubPalette& sub) {
    // 256 colours of 4 bytes each make 1024 bytes, read as one block.
    uint8_t colours[1024];
    if (!mBytes(colours, sizeof colours)) return false;
    std::memcpy(sub.mau8Colours, colours, sizeof colours);  // plain bytes, no layout involved
    // A version 0 record is 1028 bytes (1024 + 4 skipped). Any other version reads the 16-bit
    // values in place of the padding; with six values that is 1024 + 12 = 1036 bytes.
    if (mVersion() == 0) return mSkip(4);
    for (auto& value : sub.mau16Values)
      if (!mU16(value)) return false;
    return true;
  }

 private:
  XFile& mFile;
  uint64_t mu64Left = 0;
};

namespace {

// A null name, an empty name, "Empty" or "Imported" each mean no page; the list readers skip these
// entries without trying to load them.
bool IsNoPage(const char* name) {
  return !name || !name[0] || std::strcmp(name, "Empty") == 0 || std::strcmp(name, "Imported") == 0;
}

// Names from level files stay inside the content folder: no absolute path, no
// drive and no ".." component.
bool IsContentName(const char* name) {
  // Refuses a leading slash or backslash, and a ':' anywhere in the name, which also covers a
  // drive letter.
  if (!name || name[0] == '\\' || name[0] == '/' || std::strchr(name, ':')) return false;
  const char* part = name;
  while (true) {
    // Walks the components split at either separator, and only a component that is exactly ".."
    // fails. For example, "gfx/../x" fails at its second part, while "gfx/a..b.spr" passes when it
    // reaches the terminator.
    const size_t length = std::strcspn(part, "\\/");
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    if (!part[length]) return true;
    part += length + 1;
  }
}

// Copies the name with its terminator only when it is shorter than GraphicsPath_Size; a name that
// is too long leaves out untouched and returns false.
bool CopyName(char* out, const char* in) {
  const size_t length = std::strlen(in);
  if (length >= GraphicsPath_Size) return false;
  std::memcpy(out, in, length + 1);
  return true;
}

// A 512-byte name field as stored (it may lack its terminator): false when it
// does not fit with one.
bool ReadNameField(XChunk& cursor, char* name) {
  char raw[GraphicsPath_Size];
  // The name is cleared first, so every false return leaves an empty string.
  name[0] = '\0';
  if (cursor.mRead(raw, 1, sizeof raw) != static_cast<int32_t>(sizeof raw)) return false;
  // The field must hold a zero byte; everything up to and including the first zero is copied.
  const void* end = std::memchr(raw, 0, sizeof raw);
  if (!end) return false;
  std::memcpy(name, raw, static_cast<size_t>(static_cast<const char*>(end) - raw) + 1);
  return true;
}

// A page file's version is 0 or 1. Another is said against the file, and the
// page is read on with version 1's palette records; when that was the file's
// only problem, its line says so as the page's account closes.
class PageVersion {
 public:
  // Versions 0 and 1 pass silently. A higher version is reported and flagged. The loaders declare
  // this object after their XContentFile, so it is destroyed first, and its destructor can still
  // amend that account.
  PageVersion(const XFile& file, XContentFile& account) : mAccount(account) {
    if (file.mu32Version <= 1) return;
    XContentProblem("its version is %u, not 0 or 1", file.mu32Version);
    mbOther = true;
  }
  ~PageVersion() {
    // The "read as a version 1 page" wording is used only when the version problem is the single
    // one on the account.
    if (mbOther && mAccount.mProblems() == 1) mAccount.mSetInstead("it is read as a version 1 page");
  }
  PageVersion(const PageVersion&) = delete;
  PageVersion& operator=(const PageVersion&) = delete;

 private:
  XContentFile& mAccount;
  bool mbOther = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// Frames

int32_t GraphicsFrame::mRead(GraphicsPageReader& reader) {
  int16_t width = 0, height = 0, type = 0;
  // A short read of the three words returns 0 before moFrame is changed.
  if (!reader.mS16(width) || !reader.mS16(height) || !reader.mS16(type)) return 0;
  if (width < 0 || height < 0) {
    XContentProblem("a frame of %d x %d refused", width, height);
    return 0;
  }
  moFrame.width = width;
  moFrame.height = height;
  moFrame.type = type;
  // A raw frame is stored as height rows of width+2 bytes. The first two bytes of each row are
  // overwritten with the row length, and a zero word ends the data. For example, width 10 and
  // height 3 give rowBytes 12 and bytes 36, in a 38-byte buffer; offsets 0, 12 and 24 get 12, and
  // offset 36 gets 0.
  if (type == XDSPFrame_Raw) {
    const uint64_t rowBytes = uint64_t(width) + 2;
    const uint64_t bytes = rowBytes * uint64_t(height);
    // The size is checked against what is left before allocating, so a large header cannot cause a
    // large allocation.
    if (bytes > reader.mLeft()) return 0;
    // The two extra bytes hold the closing zero word, which is written after the rows.
    mu32DataBytes = static_cast<uint32_t>(bytes + 2);
    mpData = std::make_unique<uint8_t[]>(mu32DataBytes);
    if (!reader.mBytes(mpData.get(), bytes)) return 0;
    for (uint64_t y = 0; y < uint64_t(height); ++y)
      XWriteLE16(mpData.get() + y * rowBytes, static_cast<uint16_t>(rowBytes));
    XWriteLE16(mpData.get() + bytes, 0);
  } else if (type == XDSPFrame_Runs || type == XDSPFrame_ColourRuns) {
    uint32_t size = 0;
    // A run frame has a 32-bit byte count followed by that many bytes; the count is bounded by
    // what is left.
    if (!reader.mU32(size) || size > reader.mLeft()) return 0;
    mu32DataBytes = size;
    // At least one byte is allocated, so the data pointer is not null even for a zero size.
    mpData = std::make_unique<uint8_t[]>(size ? size : 1);
    if (!reader.mBytes(mpData.get(), size)) return 0;
  } else {
    // No data follows; the drawing entry draws nothing for such a frame.
    return 1;
  }
  // The pointer is set before validation because XDSPValidateFrame is given moFrame itself. A
  // frame that fails is cleared and then refused with 0.
  moFrame.data = mpData.get();
  if (!XDSPValidateFrame(moFrame, mpData.get(), mu32DataBytes, 1)) {
    XContentProblem("a frame's rows do not hold together");
    mClear();
    return 0;
  }
  return 1;
}

// Takes frame records from the manager's pool and links them into a doubly linked list headed by
// head, in file order. It also fills indices with their pool indices, so later records can name a
// frame by its position. It returns 1 when all frames are read, 0 when the pool has no free
// record, and -1 when the content is refused. A count of zero leaves head untouched and returns 1.
int32_t GraphicsManager::mReadFrameList(uint16_t& head, GraphicsPageReader& reader, uint32_t count,
                                        XDSPSpriteSet* owner, std::vector<uint16_t>& indices,
                                        const char* path) {
  (void)path;  // the problems below are said against the file being read
  indices.clear();
  // Every frame record holds at least its three words.
  if (uint64_t(count) * 6 > reader.mLeft()) {
    XContentProblem("%u frames do not fit what is left of the file", count);
    return -1;
  }
  indices.reserve(count);
  uint16_t last = 0;
  for (uint32_t n = 0; n < count; ++n) {
    const uint16_t index = mGet(GraphicsType_Frame);
    if (!index) {
      XTrace("Error calling mGet( GraphicsType_Frame )");
      return 0;
    }
    GraphicsFrame& frame = maoFrames[index];
    // Appended at the end, the list kept in file order.
    frame.mu16Prev = last;
    frame.mu16Next = 0;
    if (last) {
      maoFrames[last].mu16Next = index;
    } else {
      head = index;
    }
    last = index;
    indices.push_back(index);
    if (!frame.mRead(reader)) {
      XContentProblem("frame %u refused", n);
      return -1;
    }
    // The owning sprite set is recorded only after the frame has read and validated.
    frame.moFrame.set = owner;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Sprite pages

int32_t GraphicsManager::mLoadSpritePage(int32_t slot, const uint16_t* palettes, const char* path,
                                         int32_t prepare) {
  // A slot that does not map to a page gives 0. A page already in use is freed first, so a reload
  // replaces its contents.
  SpritePage* page = mSpritePage(static_cast<uint32_t>(slot));
  if (!page || !path) return 0;
  if (page->mInUse()) mFreeItem(static_cast<uint16_t>(slot), GraphicsType_SpritePage);
  XFile file;
  XContentFile account(path, "its sprites are not shown");
  if (!file.mOpen(path, XFileMode_Read, 0)) {
    // The warning is given only while the account holds no problem yet.
    if (account.mProblems() == 0) XWarn(path, "cannot be opened; its sprites are not shown");
    return 0;
  }
  // Declared after account and before the reader: it is destroyed before account, which its
  // destructor writes to.
  PageVersion version(file, account);
  GraphicsPageReader reader(file);
  const int32_t result = mReadSpritePage(*page, reader, palettes, path, prepare);
  // A refused page is freed entirely. A result of 0 is passed on and keeps what was read so far.
  if (result < 0) {
    // Unsound content: nothing of it may stay where it could be drawn.
    XContentProblem("its frames or animations are cut short or do not hold together");
    mFreeItem(static_cast<uint16_t>(slot), GraphicsType_SpritePage);
    return 0;
  }
  return result;
}

// 1 loaded; 0 stopped as the format says (black first group, no free record);
// -1 refused as unsound.
int32_t GraphicsManager::mReadSpritePage(SpritePage& page, GraphicsPageReader& reader,
                                         const uint16_t* palettes, const char* path, int32_t prepare) {
  auto work = std::make_unique<GraphicsPalette>();
  for (int32_t g = 0; g < SpritePage_Groups; ++g) {
    *work = GraphicsPalette{};
    for (int32_t s = 0; s < GraphicsPalette_PageSubPalettes; ++s)
      if (!reader.mSubPalette(work->maoSub[static_cast<size_t>(s)])) {
        if (g == 0) XContentProblem("it ends inside its first palette group");
        // Running out inside the first group counts as a stop (0); running out in any later group
        // refuses the page (-1).
        return g == 0 ? 0 : -1;
      }
    uint16_t index = 0;
    // An empty group gets index 0. Otherwise a given index within 1 to GraphicsPalette_Amount-1 is
    // used, and anything else (for example 0, or no palettes array) falls back to mFindPalette.
    if (!work->mIsEmpty()) {
      const uint16_t given = palettes ? palettes[g] : 0;
      index = (given >= 1 && given < GraphicsPalette_Amount) ? given : mFindPalette(*work);
    }
    page.mau16Palettes[static_cast<size_t>(g)] = index;
    if (index) {
      GraphicsPalette& record = maoPalettes[index];
      record.maoSub = work->maoSub;
      // The record takes this group's colours. Its display palette is rebuilt when preparing, or
      // whenever one already exists, so an existing display palette matches the new colours.
      if (prepare || record.mpDisplay) record.mCreateDisplayPalette();
    }
  }
  if (!page.mau16Palettes[0]) {
    XTrace("Graphics page: its first palette group is black");
    return 0;
  }
  // The result is ignored; a path too long for the field leaves macPath as it was.
  CopyName(page.macPath, path);
  uint8_t pageId = 0;
  uint16_t frameCount = 0;
  if (!reader.mU8(pageId) || !reader.mU16(frameCount)) return -1;
  page.mu8PageId = pageId;
  std::vector<uint16_t> frames;
  const int32_t read =
      mReadFrameList(page.mu16Frames, reader, frameCount, &page.moHeader, frames, page.macPath);
  // The count is taken from the records actually linked, even on failure. For example, a refusal
  // at the 5th of 10 frames leaves 4, matching the list.
  page.mu16FrameCount = static_cast<uint16_t>(frames.size());
  if (read <= 0) return read;

  int32_t animations = 0;
  if (!reader.mS32(animations)) return -1;
  if (animations < 0 || animations > SpritePage_Animations) {
    XContentProblem("%d animations (at most %d)", animations, SpritePage_Animations);
    return -1;
  }
  // Each animation has SpritePage_Directions direction records. Each direction holds a count and a
  // delay, then count entries of 10 bytes: two 16-bit values, two bytes and a 32-bit flags word.
  for (int32_t a = 0; a < animations; ++a) {
    for (int32_t d = 0; d < SpritePage_Directions; ++d) {
      AnimDirection& direction = page.maoAnims[a][d];
      int32_t count = 0;
      uint32_t delay = 0;
      if (!reader.mS32(count) || !reader.mU32(delay)) return -1;
      // With 50 bytes left, at most 5 entries can follow; a negative count is refused as well.
      if (count < 0 || uint64_t(count) * 10 > reader.mLeft()) {
        XContentProblem("animation %d has %d frames", a, count);
        return -1;
      }
      // Only the low byte of the delay is kept; for example, 0x1234 becomes 0x34.
      direction.mu16Delay = static_cast<uint16_t>(delay & 0xff);
      uint16_t last = 0;
      for (int32_t n = 0; n < count; ++n) {
        const uint16_t index = mGet(GraphicsType_AnimFrame);
        if (!index) {
          XTrace("Error calling mGet( GraphicsType_Frame )");
          return 0;
        }
        AnimFrame& anim = maoAnimFrames[index];
        anim.mu16Prev = last;
        if (last) {
          maoAnimFrames[last].mu16Next = index;
        } else {
          direction.mu16First = index;
        }
        last = index;
        int16_t number = 0, extra = 0;
        uint8_t x = 0, y = 0;
        uint32_t flags = 0;
        if (!reader.mS16(number) || !reader.mS16(extra) || !reader.mU8(x) || !reader.mU8(y) ||
            !reader.mU32(flags))
          return -1;
        // Animation entries name frames by their zero-based position in this page's list. A
        // position outside the list gives 0, meaning no frame.
        auto frameAt = [&frames](int32_t k) -> uint16_t {
          return k >= 0 && static_cast<size_t>(k) < frames.size() ? frames[static_cast<size_t>(k)] : 0;
        };
        anim.mu16Frame = frameAt(number);
        // The offset bytes are reinterpreted as signed, so 0xFF becomes -1.
        anim.mi8X = static_cast<int8_t>(x);
        anim.mi8Y = static_cast<int8_t>(y);
        // Only the operation and the mirroring come from the file.
        anim.mu32Flags = flags & (BlitOp_Mask | BlitFlag_FlipX | BlitFlag_FlipY);
        // The alpha-map bit is tested first, so when both bits are set the extra value is taken as
        // a frame position.
        if (anim.mu32Flags & BlitOp_AlphaMap) {
          anim.mu16Second = frameAt(extra);
        } else if (anim.mu32Flags & BlitOp_Translucent) {
          anim.mu16Second = static_cast<uint16_t>(extra & 0xff);
        } else {
          anim.mu16Second = static_cast<uint16_t>(extra);
        }
      }
    }
  }
  if (prepare) page.mSetUp();
  // The listed page ids are marked packed without calling mPackPageFrames; every other id has its
  // frames packed.
  switch (page.mu8PageId) {
    case 13:
    case 19:
    case 27:
    case 82:
    case 107:
    case 109:
    case 111:
    case 112:
      page.mu32Packed = 1;
      break;
    default:
      mPackPageFrames(page);
      break;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// The alpha page

int32_t GraphicsManager::mLoadAlphaPage(int32_t slot, const char* path, int32_t prepare) {
  (void)prepare;
  // Only slot 0 exists for the alpha page; prepare is not used.
  if (slot != 0 || !path) return 0;
  AlphaPage& alpha = *mpAlphaPage;
  XFile file;
  XContentFile account(path, "the frames after the damage are not shown");
  if (!file.mOpen(path, XFileMode_Read, 0)) {
    if (account.mProblems() == 0) XWarn(path, "cannot be opened; its light maps and frames are not shown");
    return 0;
  }
  PageVersion version(file, account);
  char name[GraphicsPath_Size];
  // The path is copied before anything is freed, so a path too long for the name field stops the
  // load with the current page untouched.
  if (!CopyName(name, path)) return 0;
  mFreeItem(0, GraphicsType_AlphaPage);
  CopyName(alpha.macName, name);
  GraphicsPageReader reader(file);
  // Every sub-palette of every group is read. A short read keeps what was read, reports it, and
  // still returns 1.
  for (auto& group : alpha.maoGroups)
    for (auto& sub : group)
      if (!reader.mSubPalette(sub)) {
        XContentProblem("its palettes are cut short");
        return 1;
      }
  uint16_t count = 0;
  if (!reader.mU16(count)) {
    XContentProblem("it ends before its frame count");
    return 1;
  }
  std::vector<uint16_t> frames;
  // Only a refusal (-1) frees the page, and its name is then restored so the entry stays named. A
  // result of 0 keeps the frames linked so far.
  if (mReadFrameList(alpha.mu16Frames, reader, count, &alpha.moHeader, frames, path) < 0) {
    XContentProblem("its frames are cut short or do not hold together");
    account.mSetInstead("none of its frames are shown");
    mFreeItem(0, GraphicsType_AlphaPage);
    CopyName(alpha.macName, name);
  }
  // Frames past the light-map table are kept in the list but not indexed.
  return 1;
}

// ---------------------------------------------------------------------------
// Block pages

int32_t GraphicsManager::mLoadBlockPage(int32_t slot, uint16_t palette, const char* path, int32_t prepare) {
  BlockPage* page = mBlockPage(static_cast<uint32_t>(slot));
  if (!page || !path) return 0;
  if (page->mInUse()) mFreeItem(static_cast<uint16_t>(slot), GraphicsType_BlockPage);
  // Lower case, and the file name's extension becomes ".bpj" (a '.' in a
  // folder name is left alone).
  std::string name = path;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t base = name.find_last_of("\\/");
  const size_t dot = name.find('.', base == std::string::npos ? 0 : base + 1);
  if (dot != std::string::npos) name.erase(dot);
  name += ".bpj";
  // The derived name must leave room for its terminator in macPath.
  if (name.size() >= GraphicsPath_Size) return 0;
  XFile file;
  XContentFile account(name, "its tiles are not shown");
  if (!file.mOpen(name.c_str(), XFileMode_Read, 0)) {
    if (account.mProblems() == 0) XWarn(name, "cannot be opened; its tiles are not shown");
    return 0;
  }
  PageVersion version(file, account);
  GraphicsPageReader reader(file);
  const int32_t result = mReadBlockPage(*page, reader, palette, prepare);
  if (result < 0) {
    XContentProblem("its frames or blocks are cut short or do not hold together");
    mFreeItem(static_cast<uint16_t>(slot), GraphicsType_BlockPage);
    return 0;
  }
  if (result > 0) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only a full load stores the path, in upper case; for example, "pages.d/cave.bpj" is stored
    // as "PAGES.D/CAVE.BPJ".
    CopyName(page->macPath, name.c_str());
  }
  return result;
}

int32_t GraphicsManager::mReadBlockPage(BlockPage& page, GraphicsPageReader& reader, uint16_t palette,
                                        int32_t prepare) {
  (void)palette;  // a given index only says that the page has a palette: the set itself decides
  auto work = std::make_unique<GraphicsPalette>();
  for (int32_t s = 0; s < GraphicsPalette_PageSubPalettes; ++s)
    if (!reader.mSubPalette(work->maoSub[static_cast<size_t>(s)])) return -1;
  // The palette index comes from the file's colours through mFindPalette; when it gives 0, the
  // load stops with 0. An existing record with colours keeps them, and only an empty record takes
  // the file's colours.
  const uint16_t index = mFindPalette(*work);
  if (!index) return 0;
  GraphicsPalette& record = maoPalettes[index];
  if (record.mIsEmpty()) record.maoSub = work->maoSub;
  page.mu16Palette = index;
  if (prepare) record.mCreateDisplayPalette();

  uint16_t frameCount = 0, blockCount = 0;
  if (!reader.mU16(frameCount) || !reader.mU16(blockCount)) return -1;
  std::vector<uint16_t> frames;
  const int32_t read =
      mReadFrameList(page.mu16Frames, reader, frameCount, &page.moHeader, frames, "(block page)");
  if (read <= 0) return read;

  // Each block record holds at least 16 bytes. For example, with 160 bytes left, more than 10
  // blocks are refused.
  if (uint64_t(blockCount) * 16 > reader.mLeft()) return -1;
  uint16_t last = 0;
  for (uint32_t n = 0; n < blockCount; ++n) {
    const uint16_t blockIndex = mGet(GraphicsType_Block);
    if (!blockIndex) {
      XTrace("Error calling mGet( GraphicsType_Block )");
      return 0;
    }
    GraphicsBlock& block = maoBlocks[blockIndex];
    block.mu16Prev = last;
    if (last) {
      maoBlocks[last].mu16Next = blockIndex;
    } else {
      page.mu16Blocks = blockIndex;
    }
    last = blockIndex;
    // Blocks past the page's table are loaded but not indexed.
    if (n < static_cast<uint32_t>(BlockPage_Blocks)) page.mau16BlockTable[n] = blockIndex;
    for (auto& frame : block.mau16Frames) {
      int16_t number = 0;
      if (!reader.mS16(number)) return -1;
      // Block records number frames from 1. With 4 frames, number 1 gives frames[0], while 0 or 5
      // give 0, meaning no frame.
      frame = (number >= 1 && static_cast<size_t>(number) <= frames.size())
                  ? frames[static_cast<size_t>(number - 1)]
                  : 0;
    }
  }

  uint32_t cells = 0;
  if (!reader.mU32(cells)) return -1;
  // The count is stored in 32 bits but only the low 16 are used; for example, 0x00010003 gives 3
  // cells. Each cell needs at least its two size bytes.
  cells &= 0xffff;
  if (uint64_t(cells) * 2 > reader.mLeft()) return -1;
  page.maoCells.reserve(cells);
  for (uint32_t n = 0; n < cells; ++n) {
    BlockCell cell;
    if (!reader.mU8(cell.mu8Width) || !reader.mU8(cell.mu8Height)) return -1;
    const size_t area = size_t(cell.mu8Width) * cell.mu8Height;
    if (uint64_t(area) * 8 > reader.mLeft()) return -1;
    // The buffer holds 16 bytes per unit of area, but only 8 are read from the file, and the rest
    // stay 0xff. For example, a 2 x 3 cell reads 48 bytes into a 96-byte buffer.
    cell.mData.assign(area * 16, 0xff);
    if (!reader.mBytes(cell.mData.data(), area * 8)) return -1;
    page.maoCells.push_back(std::move(cell));
  }
  page.mu32CellCount = cells;
  // The fixed-size table comes last; its length is the container's own size.
  if (!reader.mBytes(page.mau8Table.data(), page.mau8Table.size())) return -1;
  if (prepare) {
    XDSPSpriteSet& header = page.moHeader;
    // The header is set for one byte per pixel, using the record's display palette. Only source
    // size bit 1 (value 2) is marked valid.
    header.pixelFormat = 1;
    header.bytesPerPixel = 1;
    header.palette = record.mpDisplay;
    header.paletteTable = header.palette ? static_cast<uint16_t*>(header.palette->screen) : nullptr;
    header.validSourceSizes = 1u << 1;
    LevelBlockGraphics::mBuildBlockPagePalettes(page, &record);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// The level's graphics list

namespace {
// Sub-chunk ids of the chunked graphics list: one each for a sprite page, block page and alpha
// page entry, three ids for plain 32-bit values, and one for an entry's name.
enum GraphicsListChunk : uint16_t {
  GraphicsList_SpritePage = 4097,
  GraphicsList_BlockPage = 4098,
  GraphicsList_AlphaPage = 4099,
  GraphicsList_Value1 = 4100,
  GraphicsList_Value2 = 4101,
  GraphicsList_Value3 = 4102,
  GraphicsList_Name = 4103,
};

// The name of an entry: its sub-chunk 4103, up to the end chunk.
void ReadEntryName(FILE* stream, const XChunk& entry, char* name) {
  name[0] = '\0';
  XChunk part;
  // Walks the entry's sub-chunks until mBeginRead gives 0 or the end-of-list chunk is reached. A
  // later name chunk overwrites an earlier one, and a failed string read leaves an empty name.
  while (const uint16_t id = part.mBeginRead(stream, &entry)) {
    if (id == GraphicsList_Name) {
      if (part.mReadString(name, GraphicsPath_Size) <= 0) name[0] = '\0';
    }
    part.mEndRead();
    if (id == ChunkEndOfList) break;
  }
}
}  // namespace

int32_t GraphicsManager::mReadGraphicsList(XFile& file, const XChunk& block) {
  // Both forms are handled the same way on return: the list always reports 1.
  if (file.mChunked) {
    mReadChunkedList(file, block);
  } else {
    // The flat reader advances its cursor, so a copy keeps the caller's block unchanged.
    XChunk cursor = block;
    mReadFlatList(cursor);
  }
  return 1;
}

void GraphicsManager::mReadChunkedList(XFile& file, const XChunk& block) {
  int32_t spriteEntries = 0;
  int32_t alphaEntries = 0;
  XChunk entry;
  while (const uint16_t id = entry.mBeginRead(file.mpFile, &block)) {
    char name[GraphicsPath_Size];
    switch (id) {
      case GraphicsList_SpritePage:
        // Sprite pages load on demand by id: the entry's name is only read.
        if (++spriteEntries >= SpritePage_Amount) {
          XMessageBox("Overflow iNoSpritePages > SpritePage_Amount", "Warning", XBoxIcon_Warning,
                      XBoxButtons_Ok);
          break;
        }
        ReadEntryName(file.mpFile, entry, name);
        break;
      case GraphicsList_AlphaPage:
        // Only the first alpha entry is used; each later one only warns.
        if (++alphaEntries > 1) {
          XMessageBox("Overflow iNoAlphaPages > AlphaSpritePage_Amount", "Warning", XBoxIcon_Warning,
                      XBoxButtons_Ok);
          break;
        }
        ReadEntryName(file.mpFile, entry, name);
        // The name is recorded even when it means no page, or when it fails to load; a successful
        // load writes the name again itself.
        CopyName(mpAlphaPage->macName, name);
        if (!IsNoPage(name)) {
          if (!IsContentName(name) || !mLoadAlphaPage(0, name, 0))
            XTrace("Cannot Find Alpha Page, file %s", name);
        }
        break;
      case GraphicsList_Value1:
      case GraphicsList_Value2:
      case GraphicsList_Value3: {
        uint32_t value = 0;
        // These values are read and not kept.
        entry.mReadU32(&value);
        break;
      }
      default:
        break;
    }
    // Every entry is closed here, including the overflow cases, so the next entry starts at the
    // right place.
    entry.mEndRead();
  }
}

// The flat list holds three 32-bit counts (sprite pages, block pages, alpha page), followed by the
// records of each section in that order. If a count cannot be read, the list is left unread.
void GraphicsManager::mReadFlatList(XChunk& cursor) {
  int32_t counts[3] = {};
  for (int32_t& count : counts)
    if (cursor.mReadS32(&count) != 4) return;
  GameSettings& app = XGameSettings();
  char name[GraphicsPath_Size];

  // Slot 0 is never filled. A count of 4 reads slots 1, 2 and 3, and the loop stays below
  // SpritePage_Amount.
  for (int32_t slot = 1; slot < counts[0] && slot < SpritePage_Amount; ++slot) {
    uint16_t palettes[SpritePage_Groups] = {};
    // The whole record (the 512-byte name, then one 16-bit palette per group) is read before any
    // skip, so the cursor stays on record boundaries. Only a short palette read ends the list.
    const bool whole = ReadNameField(cursor, name);
    for (uint16_t& palette : palettes)
      if (cursor.mReadU16(&palette) != 2) return;
    if (!whole) {
      XTrace("Graphics list: sprite page %d has no usable name", slot);
      continue;
    }
    // A page whose first palette group is 0 is skipped, since the reader stops on a black first
    // group anyway.
    if (IsNoPage(name) || !palettes[0]) continue;
    if (!IsContentName(name) || !mLoadSpritePage(slot, palettes, name, 0)) {
      XTrace("Cannot Find Sprite Page, file %s", name);
      continue;
    }
  }
  // Each of the three sections advances the loading progress by 7, even when it loads nothing.
  app.miLoadingProgress += 7;

  for (int32_t slot = 1; slot < counts[1] && slot < BlockPage_Amount; ++slot) {
    uint16_t palette = 0;
    const bool whole = ReadNameField(cursor, name);
    if (cursor.mReadU16(&palette) != 2) return;
    if (!whole || IsNoPage(name) || !palette) continue;
    // A name starting with 'R' gets 'G' in front of it; for example, "ROCK.BPG" becomes
    // "GROCK.BPG".
    if (name[0] == 'R') {
      // "G" goes in front; the name must still fit.
      const size_t length = std::strlen(name);
      // Both the added letter and the terminator must fit; a name of 511 characters is refused.
      if (length + 1 >= GraphicsPath_Size) {
        XTrace("Cannot Find Block Page, file %s: the name is too long", name);
        continue;
      }
      std::memmove(name + 1, name, length + 1);
      name[0] = 'G';
    }
    if (!IsContentName(name) || !mLoadBlockPage(slot, palette, name, 0))
      XTrace("Cannot Find Block Page, file %s", name);
  }
  app.miLoadingProgress += 7;

  // A positive count reads exactly one alpha name; the alpha page goes only in slot 0.
  if (counts[2] > 0) {
    if (ReadNameField(cursor, name) && !IsNoPage(name)) {
      if (!IsContentName(name) || !mLoadAlphaPage(0, name, 0))
        XTrace("Cannot Find Alpha Page, file %s", name);
    }
  }
  app.miLoadingProgress += 7;
}

}  // namespace zarbo
