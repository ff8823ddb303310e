/*
 * Implements the graphics store: fixed arrays of frames, animation frames, blocks, sprite pages,
 * block pages and palettes, sized once in the constructor and addressed by 16-bit index, with 0
 * meaning none. Frames, animation frames and blocks are chained into doubly linked lists through
 * their GraphicsLink indices. mGet takes a record from its kind's free list and mRelease returns
 * it there, while a page or palette slot counts as free when its fields say so.
 * mPrepareLevelGraphics first creates display palettes from the palette records, then points each
 * page's header, which its frames draw through, at them. mPackAllFrames rewrites raw frames into
 * run-packed rows, and mFreeAll or mFreeAllTaken tears everything down between levels.
 */
#include "game/graphics/graphics_manager.h"

#include <algorithm>
#include <cstring>

#include "game/data/game_settings.h"
#include "game/world/world.h"
#include "game/graphics/level_block_graphics.h"
#include "game/graphics/sprite_page_table.h"
#include "platform/dialogs.h"
#include "sprite/blit.h"
#include "sprite/converted_frames.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "zadu/chunk.h"

namespace zarbo {

template <>
GraphicsManager& XService<GraphicsManager>::mDefault() {
  // Built on first use and kept until exit. The vectors inside are never resized after
  // construction, so pointers into them held by frames, players and the overlay stay valid until
  // the records are reset.
  static GraphicsManager manager;
  return manager;
}

namespace {

// The drawing's copies of the header's frames (converted rows, prepared
// blocks) name the frames by address: a page set up or freed drops them, so
// that a page loaded later into the same records never draws them.
void DropDrawCopies(XDSPSpriteSet& header) {
  XDSPDropConvertedFrames(&header);
  header.prepared.reset();
}

// The header every page's frames draw through: 8-bit indexed frames whose
// rows were checked for one-byte pixels when they were read.
void SetUpHeader(XDSPSpriteSet& header, XDSPPalette* palette, int32_t frameCount) {
  DropDrawCopies(header);
  // Every page kind uses this one layout; a null palette leaves the palette table null too.
  header.pixelFormat = 1;
  header.bytesPerPixel = 1;
  header.palette = palette;
  header.paletteTable = palette ? static_cast<uint16_t*>(palette->screen) : nullptr;
  header.frameCount = frameCount;
  header.validSourceSizes = 1u << 1;
}

void ClearHeader(XDSPSpriteSet& header) {
  // Zeroes every field SetUpHeader sets, so a freed page keeps no pointer to a display palette
  // that may be destroyed next.
  DropDrawCopies(header);
  header.frameCount = 0;
  header.pixelFormat = 0;
  header.bytesPerPixel = 0;
  header.palette = nullptr;
  header.paletteTable = nullptr;
  header.validSourceSizes = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

void GraphicsFrame::mClear() {
  // moFrame is reset before mpData frees the rows, so the frame never points at freed rows; zeroed
  // links mean a cleared frame is in no list.
  mu16Next = 0;
  mu16Prev = 0;
  moFrame = XDSPSpriteFrame{};
  mpData.reset();
  mu32DataBytes = 0;
}

bool GraphicsPalette::mIsEmpty() const {
  // Only the first eight sub-palettes, the ones page files store, are checked, and only R, G and
  // B. A record whose eight are all black counts as empty, and mGet and mFindPalette then hand it
  // out as free.
  for (int32_t s = 0; s < GraphicsPalette_PageSubPalettes; ++s)
    for (const auto& colour : maoSub[static_cast<size_t>(s)].mau8Colours)
      if (colour[0] | colour[1] | colour[2]) return false;
  return true;
}

uint8_t GraphicsPalette::mFindTransparent() const {
  for (int32_t i = 0; i < 256; ++i) {
    // Only sub-palette 0 is searched, and a match at entry 0 returns the same 0 as no match.
    const uint8_t* colour = maoSub[0].mau8Colours[i];
    if (colour[0] == 255 && colour[1] == 0 && colour[2] == 255) return static_cast<uint8_t>(i);
  }
  return 0;
}

void GraphicsPalette::mCreateDisplayPalette() {
  // An empty record gets no display palette, so pages grouped to it get null in mSetUp.
  if (mIsEmpty()) return;
  // Ten banks of 256 entries for the sub-palettes, plus one more bank that this method never
  // writes.
  if (!mpDisplay) mpDisplay = XDSPCreatePalette(256, GraphicsPalette_SubPalettes + 1);
  if (!mpDisplay) return;
  // Written every time: a record given new colours keeps its display palette,
  // which pages may already draw with.
  for (int32_t s = 0; s < GraphicsPalette_SubPalettes; ++s)
    XDSPSetPaletteEntries(mpDisplay, maoSub[static_cast<size_t>(s)].mau8Colours, s * 256, 256);
  // Recomputed on every call, since the colours may have changed.
  mu8Transparent = mFindTransparent();
}

void SpritePage::mSetUp() {
  // A slot with neither a group-0 palette nor frames is skipped, and its header stays as it was.
  if (!mInUse()) return;
  GraphicsManager& graphics = XGraphicsManager();
  mu8Groups = 0;
  // Each group maps its palette record index to that record's display palette; index 0 or one out
  // of range gives null and is not counted. Groups need not be contiguous: groups 0 and 2 set give
  // mu8Groups 2.
  for (int32_t g = 0; g < SpritePage_Groups; ++g) {
    GraphicsPalette* palette = graphics.mPalette(mau16Palettes[static_cast<size_t>(g)]);
    mapPalettes[static_cast<size_t>(g)] = palette ? palette->mpDisplay : nullptr;
    if (palette) ++mu8Groups;
  }
  // The header draws with group 0's palette, and every frame of the page is pointed at this header
  // inside the page record.
  SetUpHeader(moHeader, mapPalettes[0], mu16FrameCount);
  for (uint16_t i = mu16Frames; i; i = graphics.mFrame(i)->mu16Next)
    graphics.mFrame(i)->moFrame.set = &moHeader;
}

void AlphaPage::mSelectPalettes(int32_t dayPhase) {
  if (!mu16Frames) return;
  // Example: phase 4 selects group 1; phase 2 or 7 falls back to group 0.
  const int32_t group = (dayPhase >= 3 && dayPhase <= 5) ? dayPhase - 3 : 0;
  // The display palette is made once and rewritten on every call, so a change of day phase swaps
  // colours without touching the frames.
  if (!mpDisplay) mpDisplay = XDSPCreatePalette(256, AlphaPage_SubPalettes);
  if (mpDisplay) {
    for (int32_t s = 0; s < AlphaPage_SubPalettes; ++s)
      XDSPSetPaletteEntries(
          mpDisplay, maoGroups[static_cast<size_t>(group)][static_cast<size_t>(s)].mau8Colours, s * 256, 256);
  }
  GraphicsManager& graphics = XGraphicsManager();
  int32_t n = 0;
  // n counts every frame of the list; only the first 264 are kept as light maps, but the header's
  // frame count takes all of them.
  for (uint16_t i = mu16Frames; i; i = graphics.mFrame(i)->mu16Next, ++n) {
    graphics.mFrame(i)->moFrame.set = &moHeader;
    if (n < AlphaPage_LightMaps) mau16LightMaps[static_cast<size_t>(n)] = i;
  }
  SetUpHeader(moHeader, mpDisplay, n);
}

void AnimFrame::mDraw(XDSPSurface* surface, XDSPPalette* palette, int32_t x, int32_t y, uint32_t flagMask,
                      int32_t paletteBank) const {
  if (!mu16Frame) return;
  GraphicsManager& graphics = XGraphicsManager();
  GraphicsFrame* frame = graphics.mFrame(mu16Frame);
  if (!frame) return;
  XDSPBlitParams params{};
  params.palette = palette;
  // The frame's own flags are filtered by the caller's mask, and the palette flag is always added.
  // An alpha map wins over translucency, and only a frame with neither uses the caller's palette
  // bank.
  uint32_t flags = (mu32Flags & flagMask) | BlitFlag_Palette;
  if (flags & BlitOp_AlphaMap) {
    GraphicsFrame* map = graphics.mFrame(mu16Second);
    if (!map) return;  // a map that was never found draws nothing
    params.mapFrame = &map->moFrame;
    params.mapCount = 1;
  } else if (flags & BlitOp_Translucent) {
    // Only the low byte is the level: 0x0140 gives 64.
    params.level = static_cast<int16_t>(mu16Second & 0xff);
  } else {
    flags |= BlitOp_PaletteBank;
    params.bank = static_cast<int16_t>(paletteBank);
  }
  // The offsets are signed bytes, so they move the frame at most 128 pixels left or up and 127
  // right or down.
  XDSPDrawSprite(surface, &frame->moFrame, x + mi8X, y + mi8Y, flags, &params);
}

// ---------------------------------------------------------------------------
// Animation player

int32_t AnimPlayer::mStart(SpritePage* page, int32_t animation, int32_t direction) {
  // Only a player not yet started takes the page; once bit 0 is set, later calls change nothing. A
  // null page or an animation or direction out of range leaves it unstarted and returns 0.
  if (!(mu32Flags & 1) && page && animation >= 0 && animation < SpritePage_Animations && direction >= 0 &&
      direction < SpritePage_Directions) {
    mpPage = page;
    mpDirection = &page->maoAnims[animation][direction];
    mRestart(0);
    mu32Flags |= 1;
  }
  return static_cast<int32_t>(mu32Flags & 1);
}

int32_t AnimPlayer::mNextFrame() {
  // A player never started reports the end of its list at once.
  if (!mpDirection) return 1;
  GraphicsManager& graphics = XGraphicsManager();
  // With no current frame (an empty direction, or a fresh player) this goes straight to the wrap
  // below.
  AnimFrame* next = mpAnimFrame ? graphics.mAnimFrame(mpAnimFrame->mu16Next) : nullptr;
  if (next) {
    mpAnimFrame = next;
    mpFrame = graphics.mFrame(next->mu16Frame);
    ++miFrames;
    return 0;
  }
  // Wrap: back to the direction's head with count 0. For an empty direction both pointers become
  // null, and every call returns 1.
  mpAnimFrame = graphics.mAnimFrame(mpDirection->mu16First);
  mpFrame = mpAnimFrame ? graphics.mFrame(mpAnimFrame->mu16Frame) : nullptr;
  miFrames = 0;
  return 1;
}

void AnimPlayer::mRestart(int32_t n) {
  if (!mpDirection) return;
  GraphicsManager& graphics = XGraphicsManager();
  mpAnimFrame = graphics.mAnimFrame(mpDirection->mu16First);
  mpFrame = mpAnimFrame ? graphics.mFrame(mpAnimFrame->mu16Frame) : nullptr;
  miFrames = 0;
  // Steps pass through wraps: with 3 frames, n = 4 ends on the second frame with miFrames 1.
  for (int32_t i = 0; i < n; ++i) mNextFrame();
}

// ---------------------------------------------------------------------------
// The store

GraphicsManager::GraphicsManager()
    : maoFrames(GraphicsFrame_Amount),
      maoAnimFrames(AnimFrame_Amount),
      maoSpritePages(SpritePage_Amount),
      maoPalettes(GraphicsPalette_Amount),
      maoBlockPages(BlockPage_Amount),
      maoBlocks(GraphicsBlock_Amount),
      mpAlphaPage(std::make_unique<AlphaPage>()) {
  // Record 0 of each array is never handed out, since index 0 means none; mReset links records 1
  // to amount - 1 into the free lists.
  mReset();
}

// Display palettes belong to the display library's pool, which frees them
// when it closes; the records only drop their references here.
GraphicsManager::~GraphicsManager() = default;

// Each accessor treats 0 and any index past the array as none, so list links can be passed
// straight in.
GraphicsFrame* GraphicsManager::mFrame(uint32_t index) {
  return index && index < maoFrames.size() ? &maoFrames[index] : nullptr;
}
AnimFrame* GraphicsManager::mAnimFrame(uint32_t index) {
  return index && index < maoAnimFrames.size() ? &maoAnimFrames[index] : nullptr;
}
SpritePage* GraphicsManager::mSpritePage(uint32_t slot) {
  return slot && slot < maoSpritePages.size() ? &maoSpritePages[slot] : nullptr;
}
GraphicsPalette* GraphicsManager::mPalette(uint32_t index) {
  return index && index < maoPalettes.size() ? &maoPalettes[index] : nullptr;
}
BlockPage* GraphicsManager::mBlockPage(uint32_t slot) {
  return slot && slot < maoBlockPages.size() ? &maoBlockPages[slot] : nullptr;
}
GraphicsBlock* GraphicsManager::mBlock(uint32_t index) {
  return index && index < maoBlocks.size() ? &maoBlocks[index] : nullptr;
}

void* GraphicsManager::mItemAt(uint32_t index, int32_t kind) {
  switch (kind) {
    case GraphicsType_Frame:
      return mFrame(index);
    case GraphicsType_AnimFrame:
      return mAnimFrame(index);
    case GraphicsType_AlphaPage:
      // The alpha page is single, so only index 0 reaches it. For the alpha palette groups, unlike
      // the other kinds, index 0 is a valid group.
      return index == 0 ? mpAlphaPage.get() : nullptr;
    case GraphicsType_SpritePage:
      return mSpritePage(index);
    case GraphicsType_Palette:
      return mPalette(index);
    case GraphicsType_BlockPage:
      return mBlockPage(index);
    case GraphicsType_Block:
      return mBlock(index);
    case GraphicsType_AlphaPalettes:
      return index < AlphaPalettes_Amount ? &mpAlphaPage->maoGroups[index] : nullptr;
    default:
      return nullptr;
  }
}

namespace {
template <class T>
uint16_t IndexIn(const std::vector<T>& records, const void* record) {
  // A pointer outside the array returns 0, the same value record 0 would give; record 0 is never
  // handed out.
  if (records.empty() || !record) return 0;
  const T* at = static_cast<const T*>(record);
  if (at < records.data() || at >= records.data() + records.size()) return 0;
  return static_cast<uint16_t>(at - records.data());
}
}  // namespace

uint16_t GraphicsManager::mIndexOf(const void* record, int32_t kind) const {
  // The alpha page and its palette groups have no index here and give 0.
  switch (kind) {
    case GraphicsType_Frame:
      return IndexIn(maoFrames, record);
    case GraphicsType_AnimFrame:
      return IndexIn(maoAnimFrames, record);
    case GraphicsType_SpritePage:
      return IndexIn(maoSpritePages, record);
    case GraphicsType_Palette:
      return IndexIn(maoPalettes, record);
    case GraphicsType_BlockPage:
      return IndexIn(maoBlockPages, record);
    case GraphicsType_Block:
      return IndexIn(maoBlocks, record);
    default:
      return 0;
  }
}

GraphicsLink* GraphicsManager::mLinkAt(uint32_t index, int32_t kind) {
  // Only these three kinds chain records; any other kind gives null, so the list operations do
  // nothing for pages or palettes.
  switch (kind) {
    case GraphicsType_Frame:
      return mFrame(index);
    case GraphicsType_AnimFrame:
      return mAnimFrame(index);
    case GraphicsType_Block:
      return mBlock(index);
    default:
      return nullptr;
  }
}

// Nothing is unlinked first: the record must not already be in a list, or its old neighbours keep
// pointing at it.
void GraphicsManager::mPushFront(uint16_t& head, uint16_t index, int32_t kind) {
  GraphicsLink* link = mLinkAt(index, kind);
  if (!link) return;
  link->mu16Prev = 0;
  link->mu16Next = head;
  if (GraphicsLink* first = mLinkAt(head, kind)) first->mu16Prev = index;
  head = index;
}

// The record must be in the list whose head is passed; the head moves only when the record is
// first. Its own links are zeroed so it can be pushed again.
void GraphicsManager::mUnlink(uint16_t& head, uint16_t index, int32_t kind) {
  GraphicsLink* link = mLinkAt(index, kind);
  if (!link) return;
  if (GraphicsLink* prev = mLinkAt(link->mu16Prev, kind)) prev->mu16Next = link->mu16Next;
  if (GraphicsLink* next = mLinkAt(link->mu16Next, kind)) next->mu16Prev = link->mu16Prev;
  if (head == index) head = link->mu16Next;
  link->mu16Next = 0;
  link->mu16Prev = 0;
}

void GraphicsManager::mInsert(uint16_t& head, uint16_t index, int32_t kind, int32_t position) {
  GraphicsLink* link = mLinkAt(index, kind);
  if (!link) return;
  // An empty list or position 0 both make the record the new head.
  if (!head || position == 0) {
    mPushFront(head, index, kind);
    return;
  }
  // Walk to the element before which it goes; the last one when appending.
  uint16_t at = head;
  int32_t steps = 0;
  while (true) {
    GraphicsLink* current = mLinkAt(at, kind);
    // A negative position never matches, so the walk reaches the last element and appends.
    // Example: for list 5, 7, 9, position 2 stops at 9 and links 7, index, 9, while position 3 or
    // -1 appends after 9. The head never changes here, since position is at least 1.
    if (position >= 0 && steps == position) {
      link->mu16Prev = current->mu16Prev;
      link->mu16Next = at;
      if (GraphicsLink* prev = mLinkAt(current->mu16Prev, kind)) prev->mu16Next = index;
      current->mu16Prev = index;
      return;
    }
    if (!current->mu16Next) {
      current->mu16Next = index;
      link->mu16Prev = at;
      link->mu16Next = 0;
      return;
    }
    at = current->mu16Next;
    ++steps;
  }
}

GraphicsLink* GraphicsManager::mGetNth(uint16_t head, int32_t n, int32_t kind) {
  return mLinkAt(mGetNthIndex(head, n, kind), kind);
}

uint16_t GraphicsManager::mGetNthIndex(uint16_t head, int32_t n, int32_t kind) {
  // n 0 gives the head; a negative n, or one at or past the length, gives 0.
  if (n < 0) return 0;
  uint16_t at = head;
  for (int32_t i = 0; at && i < n; ++i) {
    GraphicsLink* link = mLinkAt(at, kind);
    at = link ? link->mu16Next : 0;
  }
  return at;
}

void GraphicsManager::mBuildFreeList(uint16_t& head, int32_t kind, int32_t amount, int32_t taken) {
  // Example, amount 5: head 1, records chained 1, 2, 3, 4 with 4's next 0. With taken 2, end is
  // min(5, 4) = 4, so only records 1 to 3 are rewritten and record 4 keeps the links an earlier
  // build gave it.
  head = 1;
  const int32_t end = taken < 0 ? amount : std::min(amount, taken + 2);
  for (int32_t i = 1; i < end; ++i) {
    GraphicsLink* link = mLinkAt(static_cast<uint32_t>(i), kind);
    link->mu16Prev = static_cast<uint16_t>(i - 1);
    link->mu16Next = i + 1 < amount ? static_cast<uint16_t>(i + 1) : 0;
  }
}

uint16_t GraphicsManager::mGet(int32_t kind) {
  // Takes the free list's head, or 0 when the list is empty.
  auto take = [&](uint16_t& freeHead) -> uint16_t {
    const uint16_t index = freeHead;
    if (!index) return 0;
    mUnlink(freeHead, index, kind);
    return index;
  };
  switch (kind) {
    case GraphicsType_Frame: {
      const uint16_t index = take(mu16FreeFrames);
      if (index) maoFrames[index].mClear();
      // The high-water mark mFreeAllTaken relies on; max with 0 leaves it unchanged when the list
      // was empty.
      mu16TakenFrames = std::max(mu16TakenFrames, index);
      return index;
    }
    case GraphicsType_AnimFrame: {
      const uint16_t index = take(mu16FreeAnimFrames);
      if (index) maoAnimFrames[index] = AnimFrame{};
      mu16TakenAnimFrames = std::max(mu16TakenAnimFrames, index);
      return index;
    }
    case GraphicsType_Block: {
      const uint16_t index = take(mu16FreeBlocks);
      if (index) maoBlocks[index] = GraphicsBlock{};
      mu16TakenBlocks = std::max(mu16TakenBlocks, index);
      return index;
    }
    case GraphicsType_SpritePage:
      // Page and palette slots have no free list: the first slot not in use is returned and stays
      // free until the caller fills it, so two calls with no fill in between return the same slot.
      for (uint16_t s = 1; s < SpritePage_Amount; ++s)
        if (!maoSpritePages[s].mInUse()) return s;
      return 0;
    case GraphicsType_Palette:
      for (uint16_t p = 1; p < GraphicsPalette_Amount; ++p)
        if (maoPalettes[p].mIsEmpty()) return p;
      return 0;
    case GraphicsType_BlockPage:
      for (uint16_t b = 1; b < BlockPage_Amount; ++b)
        if (!maoBlockPages[b].mInUse()) return b;
      return 0;
    default:
      return 0;
  }
}

void GraphicsManager::mRelease(uint16_t* head, uint16_t index, int32_t kind) {
  // Does nothing for an index with no record, 0 included.
  if (!mItemAt(index, kind)) return;
  // With a null head the record's neighbours are not updated, so null fits only a record that is
  // in no list.
  if (head) mUnlink(*head, index, kind);
  mFreeItem(index, kind);
  // Pages and palettes are pushed nowhere: mFreeItem clearing them is what makes their slots free.
  switch (kind) {
    case GraphicsType_Frame:
      mPushFront(mu16FreeFrames, index, kind);
      break;
    case GraphicsType_AnimFrame:
      mPushFront(mu16FreeAnimFrames, index, kind);
      break;
    case GraphicsType_Block:
      mPushFront(mu16FreeBlocks, index, kind);
      break;
    default:
      break;
  }
}

void GraphicsManager::mFreeItem(uint16_t index, int32_t kind) {
  // Releases every record of a list, head first.
  auto releaseList = [this](uint16_t& head, int32_t listKind) {
    while (head) mRelease(&head, head, listKind);
  };
  switch (kind) {
    case GraphicsType_Frame:
      if (GraphicsFrame* frame = mFrame(index)) frame->mClear();
      break;
    case GraphicsType_AnimFrame:
      if (AnimFrame* anim = mAnimFrame(index)) *anim = AnimFrame{};
      break;
    case GraphicsType_Block:
      if (GraphicsBlock* block = mBlock(index)) *block = GraphicsBlock{};
      break;
    case GraphicsType_SpritePage: {
      SpritePage* page = mSpritePage(index);
      if (!page) break;
      // Frames and the animation frames of every direction go back to their free lists. Afterwards
      // mInUse is false, since the frame head and mau16Palettes are both zero.
      releaseList(page->mu16Frames, GraphicsType_Frame);
      for (auto& animation : page->maoAnims)
        for (auto& direction : animation) {
          releaseList(direction.mu16First, GraphicsType_AnimFrame);
          direction.mu16Delay = 0;
        }
      // Otherwise the overlay pointer would lead to a cleared page.
      if (mpOverlayPage == page) mpOverlayPage = nullptr;
      page->mu16FrameCount = 0;
      page->mau16Palettes = {};
      page->mapPalettes = {};
      page->mu8PageId = 0;
      page->mu8Groups = 0;
      page->mu32Packed = 0;
      page->macPath[0] = '\0';
      ClearHeader(page->moHeader);
      break;
    }
    case GraphicsType_Palette: {
      GraphicsPalette* palette = mPalette(index);
      if (!palette) break;
      // Destroyed before the reset, which drops the only pointer this record holds to it.
      if (palette->mpDisplay) XDSPDestroyPalette(palette->mpDisplay);
      *palette = GraphicsPalette{};
      break;
    }
    case GraphicsType_BlockPage: {
      BlockPage* page = mBlockPage(index);
      if (!page) break;
      releaseList(page->mu16Frames, GraphicsType_Frame);
      releaseList(page->mu16Blocks, GraphicsType_Block);
      page->maoCells.clear();
      page->mu32CellCount = 0;
      page->mau16BlockTable = {};
      page->mu16Palette = 0;
      page->mu32Packed = 0;
      page->macPath[0] = '\0';
      // The shaded palettes that mBuildBlockPagePalettes made in mPrepareLevelGraphics are freed
      // here.
      LevelBlockGraphics::mFreeBlockPagePalettes(*page);
      ClearHeader(page->moHeader);
      break;
    }
    case GraphicsType_AlphaPage: {
      AlphaPage& alpha = *mpAlphaPage;
      releaseList(alpha.mu16Frames, GraphicsType_Frame);
      alpha.maoGroups = {};
      // The alpha page's display palette is destroyed here, and the null keeps the next
      // mSelectPalettes from reusing it.
      if (alpha.mpDisplay) XDSPDestroyPalette(alpha.mpDisplay);
      alpha.mpDisplay = nullptr;
      alpha.macName[0] = '\0';
      alpha.mau16LightMaps = {};
      ClearHeader(alpha.moHeader);
      break;
    }
    case GraphicsType_AlphaPalettes:
      if (index < AlphaPalettes_Amount) mpAlphaPage->maoGroups[index] = {};
      break;
    default:
      break;
  }
}

void GraphicsManager::mResetPages() {
  // Assigns default records, which drops display palette pointers without destroying them;
  // mFreeAll and mFreeAllTaken destroy the palettes first, and at construction there are none.
  for (auto& page : maoSpritePages) page = SpritePage{};
  for (auto& palette : maoPalettes) palette = GraphicsPalette{};
  for (auto& page : maoBlockPages) page = BlockPage{};
  *mpAlphaPage = AlphaPage{};
  mpOverlayPage = nullptr;
  miOverlayAnim = 0;
  miAlphaPhase = -1;
}

void GraphicsManager::mReset() {
  for (auto& frame : maoFrames) frame.mClear();
  std::fill(maoAnimFrames.begin(), maoAnimFrames.end(), AnimFrame{});
  std::fill(maoBlocks.begin(), maoBlocks.end(), GraphicsBlock{});
  mResetPages();
  mBuildFreeList(mu16FreeFrames, GraphicsType_Frame, GraphicsFrame_Amount);
  mBuildFreeList(mu16FreeAnimFrames, GraphicsType_AnimFrame, AnimFrame_Amount);
  mBuildFreeList(mu16FreeBlocks, GraphicsType_Block, GraphicsBlock_Amount);
  mu16TakenFrames = mu16TakenAnimFrames = mu16TakenBlocks = 0;
}

void GraphicsManager::mFreeAll() {
  // Pages go before palettes, so no page still holds a display palette when it is destroyed; slot
  // 0 of each kind is skipped, as it is never used.
  for (uint16_t s = 1; s < SpritePage_Amount; ++s) mFreeItem(s, GraphicsType_SpritePage);
  for (uint16_t b = 1; b < BlockPage_Amount; ++b) mFreeItem(b, GraphicsType_BlockPage);
  for (uint16_t p = 1; p < GraphicsPalette_Amount; ++p) mFreeItem(p, GraphicsType_Palette);
  mFreeItem(0, GraphicsType_AlphaPage);
  mReset();
}

void GraphicsManager::mFreeAllTaken() {
  // Pages not in use hold no records; what they and the palettes own outside
  // the store goes here, the records and fields with the reset below.
  for (uint16_t s = 1; s < SpritePage_Amount; ++s) {
    if (maoSpritePages[s].mInUse()) mFreeItem(s, GraphicsType_SpritePage);
    ClearHeader(maoSpritePages[s].moHeader);
  }
  for (uint16_t b = 1; b < BlockPage_Amount; ++b) {
    if (maoBlockPages[b].mInUse()) mFreeItem(b, GraphicsType_BlockPage);
    LevelBlockGraphics::mFreeBlockPagePalettes(maoBlockPages[b]);
    ClearHeader(maoBlockPages[b].moHeader);
  }
  for (auto& palette : maoPalettes)
    if (palette.mpDisplay) XDSPDestroyPalette(palette.mpDisplay);
  mFreeItem(0, GraphicsType_AlphaPage);
  // Record taken + 1 was the free list's head when the last one was taken,
  // which changed its link back; the ones after it were never written.
  for (int32_t i = 1; i <= mu16TakenFrames; ++i) maoFrames[size_t(i)].mClear();
  std::fill_n(maoAnimFrames.begin() + 1, mu16TakenAnimFrames, AnimFrame{});
  std::fill_n(maoBlocks.begin() + 1, mu16TakenBlocks, GraphicsBlock{});
  mResetPages();
  mBuildFreeList(mu16FreeFrames, GraphicsType_Frame, GraphicsFrame_Amount, mu16TakenFrames);
  mBuildFreeList(mu16FreeAnimFrames, GraphicsType_AnimFrame, AnimFrame_Amount, mu16TakenAnimFrames);
  mBuildFreeList(mu16FreeBlocks, GraphicsType_Block, GraphicsBlock_Amount, mu16TakenBlocks);
  mu16TakenFrames = mu16TakenAnimFrames = mu16TakenBlocks = 0;
}

SpritePage* GraphicsManager::mFindSpritePage(int32_t pageId) {
  // Ids outside the table's rows are refused before the scan.
  if (pageId < 1 || pageId >= SpritePageTable_Rows) return nullptr;
  for (size_t s = 1; s < maoSpritePages.size(); ++s) {
    SpritePage& page = maoSpritePages[s];
    if (page.mInUse() && page.mu8PageId == pageId) return &page;
  }
  return nullptr;
}

SpritePage* GraphicsManager::mGetSpritePage(int32_t pageId, int32_t load) {
  const SpritePageRow* row = SpritePageTableRow(pageId);
  if (!row) return nullptr;  // not in the table: nothing to load
  // A page already loaded is returned whatever load says.
  if (SpritePage* page = mFindSpritePage(pageId)) return page;
  if (!load) return nullptr;
  XGameSettings().mShowBusy();
  const uint16_t slot = mGet(GraphicsType_SpritePage);
  if (!slot) {
    XTrace("Cannot Find Sprite Page, file %s: no free page slot", row->file);
    return nullptr;
  }
  std::string path = std::string("Graphics\\Sprites\\") + row->file;
  if (!mLoadSpritePage(slot, nullptr, path.c_str(), 1)) {
    XTrace("Cannot Find Sprite Page, file %s", path.c_str());
    // A failed load may have filled part of the slot; freeing it releases whatever was taken, so
    // mGet sees the slot as free again.
    mFreeItem(slot, GraphicsType_SpritePage);
    return nullptr;
  }
  SpritePage& page = maoSpritePages[slot];
  // The id is set only after a successful load, so mFindSpritePage never finds a page that failed
  // to load.
  page.mu8PageId = static_cast<uint8_t>(pageId);
  return &page;
}

AnimFrame* GraphicsManager::mGetOverlayAnimFrame() {
  // Only direction 0 of the overlay animation is used; null when the overlay page is missing.
  if (!mpOverlayPage || miOverlayAnim < 0 || miOverlayAnim >= SpritePage_Animations) return nullptr;
  return mAnimFrame(mpOverlayPage->maoAnims[miOverlayAnim][0].mu16First);
}

uint16_t GraphicsManager::mFindPalette(const GraphicsPalette& record) {
  for (uint16_t p = 1; p < GraphicsPalette_Amount; ++p) {
    const GraphicsPalette& palette = maoPalettes[p];
    bool same = true;
    // Compares R, G and B of every entry in the first eight sub-palettes, ignoring the spare byte.
    // An all-black record never matches, since empty slots are skipped, so it falls through to the
    // first empty slot.
    for (int32_t s = 0; same && s < GraphicsPalette_PageSubPalettes; ++s)
      for (int32_t i = 0; same && i < 256; ++i)
        same = std::memcmp(palette.maoSub[static_cast<size_t>(s)].mau8Colours[i],
                           record.maoSub[static_cast<size_t>(s)].mau8Colours[i], 3) == 0;
    if (same && !palette.mIsEmpty()) return p;
  }
  for (uint16_t p = 1; p < GraphicsPalette_Amount; ++p)
    if (maoPalettes[p].mIsEmpty()) return p;
  return 0;
}

void GraphicsManager::mPrepareLevelGraphics() {
  // Display palettes come first, because mSetUp and the block-page headers read mpDisplay.
  for (uint16_t p = 1; p < GraphicsPalette_Amount; ++p)
    if (!maoPalettes[p].mIsEmpty()) maoPalettes[p].mCreateDisplayPalette();
  for (uint16_t s = 1; s < SpritePage_Amount; ++s) maoSpritePages[s].mSetUp();
  mSelectAlphaPalette(XWorld().miDayPhase);
  for (uint16_t b = 1; b < BlockPage_Amount; ++b) {
    BlockPage& page = maoBlockPages[b];
    if (!page.mInUse()) continue;
    GraphicsPalette* palette = mPalette(page.mu16Palette);
    // Block page headers get a frame count of 0.
    SetUpHeader(page.moHeader, palette ? palette->mpDisplay : nullptr, 0);
    LevelBlockGraphics::mBuildBlockPagePalettes(page, palette);
  }
  // The lights page is loaded here if missing. miOverlayAnim is set even when loading fails;
  // mGetOverlayAnimFrame then returns null through the null page.
  mpOverlayPage = mGetSpritePage(SpritePage_Lights, 1);
  miOverlayAnim = OverlayAnimation;
}

void GraphicsManager::mSelectAlphaPalette(int32_t dayPhase) {
  miAlphaPhase = dayPhase;
  mpAlphaPage->mSelectPalettes(dayPhase);
}

// ---------------------------------------------------------------------------
// Run packing

namespace {

// Packs raw rows (16-bit length, width indices; a 16-bit 0 after the last)
// into literal runs and transparent skips of at most 127 pixels. A row of
// alternating single pixels packs to half again its width, so the buffer is
// sized for that.
std::unique_ptr<uint8_t[]> PackRows(const XDSPSpriteFrame& frame, uint8_t transparent, uint32_t& bytes) {
  const size_t width = static_cast<size_t>(frame.width);
  const size_t height = static_cast<size_t>(frame.height);
  // Per row: 2 length bytes, 1 terminator, the pixels and at most one header per two pixels, plus
  // 2 closing bytes. Width 4 alternating opaque and clear packs to 2 + 1 + 2 + 1 = 6 bytes, so the
  // row is 2 + 6 + 1 = 9, and capacity gives 3 + 4 + 2 = 9.
  const size_t capacity = height * (3 + width + (width + 1) / 2) + 2;
  auto packed = std::make_unique<uint8_t[]>(capacity);
  size_t out = 0;
  const uint8_t* row = frame.data;
  // Each raw row starts width + 2 bytes after the last; its own length field is not read.
  for (size_t y = 0; y < height; ++y, row += width + 2) {
    const uint8_t* pixels = row + 2;
    const size_t start = out;
    out += 2;
    size_t x = 0;
    while (x < width) {
      const bool clear = pixels[x] == transparent;
      size_t run = 1;
      while (x + run < width && run < 127 && (pixels[x + run] == transparent) == clear) ++run;
      if (clear) {
        packed[out++] = static_cast<uint8_t>(-static_cast<int32_t>(run));
      } else {
        packed[out++] = static_cast<uint8_t>(run);
        std::memcpy(packed.get() + out, pixels + x, run);
        out += run;
      }
      x += run;
    }
    packed[out++] = 0;
    // The row length counts its own two bytes and the terminator: the width 4 example writes 9.
    XWriteLE16(packed.get() + start, static_cast<uint16_t>(out - start));
  }
  packed[out++] = 0;
  packed[out++] = 0;
  bytes = static_cast<uint32_t>(out);
  return packed;
}

void PackFrameList(GraphicsManager& graphics, uint16_t head, uint8_t transparent) {
  for (uint16_t i = head; i; i = graphics.mFrame(i)->mu16Next) {
    GraphicsFrame& frame = *graphics.mFrame(i);
    if (frame.moFrame.type != XDSPFrame_Raw || !frame.moFrame.data) continue;
    // The raw rows' size plus the closing 2 bytes: 128×128 gives 130×128 + 2 = 16642, over the
    // limit, so that frame stays raw.
    const uint64_t raw = (uint64_t(frame.moFrame.width) + 2) * uint64_t(frame.moFrame.height) + 2;
    if (raw > PackedFrame_RawLimit) continue;
    uint32_t bytes = 0;
    // PackRows reads the old rows before this assignment frees the buffer mpData held, and the
    // next line repoints data at the packed rows.
    frame.mpData = PackRows(frame.moFrame, transparent, bytes);
    frame.mu32DataBytes = bytes;
    frame.moFrame.data = frame.mpData.get();
    frame.moFrame.type = XDSPFrame_Runs;
  }
}

}  // namespace

void GraphicsManager::mPackPageFrames(SpritePage& page) {
  // Each page is packed once; the flag is set before packing and is cleared only when the page is
  // freed or reset.
  if (page.mu32Packed) return;
  page.mu32Packed = 1;
  GraphicsPalette* palette = mPalette(page.mau16Palettes[0]);
  // The transparent index comes from group 0's palette; with no palette, index 0 counts as
  // transparent.
  PackFrameList(*this, page.mu16Frames, palette ? palette->mFindTransparent() : 0);
}

void GraphicsManager::mPackPageFrames(BlockPage& page) {
  if (page.mu32Packed) return;
  page.mu32Packed = 1;
  GraphicsPalette* palette = mPalette(page.mu16Palette);
  PackFrameList(*this, page.mu16Frames, palette ? palette->mFindTransparent() : 0);
}

void GraphicsManager::mPackAllFrames() {
  // Pages not in use are skipped.
  for (uint16_t s = 1; s < SpritePage_Amount; ++s)
    if (maoSpritePages[s].mInUse()) mPackPageFrames(maoSpritePages[s]);
  for (uint16_t b = 1; b < BlockPage_Amount; ++b)
    if (maoBlockPages[b].mInUse()) mPackPageFrames(maoBlockPages[b]);
}

}  // namespace zarbo
