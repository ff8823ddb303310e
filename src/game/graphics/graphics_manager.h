// The graphics store: every sprite frame, animation frame, sprite page, block
// page, palette and the alpha page of the game, in fixed arrays of records
// made once. Records are addressed by 16-bit indices (0 is none) and records
// of one kind are chained into lists by 16-bit next and previous indices.
// Pages load on demand or from the level's graphics list, are prepared at
// level start and are all released when the level ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/service.h"
#include "zadu/palette.h"
#include "zadu/sprite_set.h"

namespace zarbo {

class GraphicsPageReader;
class XChunk;
class XFile;
struct XDSPSurface;

enum GraphicsType : int32_t {
  GraphicsType_Frame = 0,
  GraphicsType_AnimFrame = 1,
  GraphicsType_AlphaPage = 2,
  GraphicsType_SpritePage = 3,
  GraphicsType_Palette = 4,
  GraphicsType_BlockPage = 5,
  GraphicsType_Block = 6,
  GraphicsType_AlphaPalettes = 8,
};

constexpr int32_t GraphicsFrame_Amount = 49152;
constexpr int32_t AnimFrame_Amount = 65534;
constexpr int32_t SpritePage_Amount = 48;
constexpr int32_t GraphicsPalette_Amount = 96;
constexpr int32_t BlockPage_Amount = 48;
constexpr int32_t GraphicsBlock_Amount = 16384;
constexpr int32_t AlphaPalettes_Amount = 3;

constexpr int32_t SpritePage_Groups = 4;
constexpr int32_t SpritePage_Animations = 102;
constexpr int32_t SpritePage_Directions = 8;
constexpr int32_t GraphicsPalette_SubPalettes = 10;
constexpr int32_t GraphicsPalette_PageSubPalettes = 8;  // stored per group in the page files
constexpr int32_t AlphaPage_SubPalettes = 32;
constexpr int32_t AlphaPage_LightMaps = 264;
constexpr int32_t BlockPage_Blocks = 256;
constexpr int32_t BlockPage_TableBytes = 256;
constexpr int32_t GraphicsPath_Size = 512;
constexpr uint32_t PackedFrame_RawLimit = 16640;  // raw frames larger than this stay raw

// The page whose animation 9 is the overlay animation.
constexpr int32_t SpritePage_Lights = 13;
constexpr int32_t OverlayAnimation = 9;

// Every list record starts with these.
struct GraphicsLink {
  uint16_t mu16Next = 0;
  uint16_t mu16Prev = 0;
};

// One sub-palette as the page files hold it: 256 {R, G, B, spare} and six
// 16-bit values kept as read.
struct GraphicsSubPalette {
  uint8_t mau8Colours[256][4] = {};
  uint16_t mau16Values[6] = {};
};

struct GraphicsFrame : GraphicsLink {
  XDSPSpriteFrame moFrame;            // its set is the owning page's header
  std::unique_ptr<uint8_t[]> mpData;  // the rows moFrame.data points into
  uint32_t mu32DataBytes = 0;

  // Reads one frame record of a page file at the reader's position. Returns 1,
  // or 0 when the record is cut short, a size is negative or the rows do not
  // hold together (the frame is then left empty).
  int32_t mRead(GraphicsPageReader& reader);
  void mClear();
};

struct AnimFrame : GraphicsLink {
  uint16_t mu16Frame = 0;   // the GraphicsFrame shown
  uint16_t mu16Second = 0;  // map frame index (BlitOp_AlphaMap) or translucency level (BlitOp_Translucent)
  int8_t mi8X = 0;
  int8_t mi8Y = 0;
  uint32_t mu32Flags = 0;

  // Draws the frame at (x, y) plus its offsets through the palette; the
  // frame's flags are masked by flagMask. Nothing for a frame index of 0 or an
  // alpha-map frame without its map.
  void mDraw(XDSPSurface* surface, XDSPPalette* palette, int32_t x, int32_t y, uint32_t flagMask,
             int32_t paletteBank) const;
};

struct AnimDirection {
  uint16_t mu16Delay = 0;
  uint16_t mu16First = 0;  // head of the direction's AnimFrame list
};

struct GraphicsPalette {
  std::array<GraphicsSubPalette, GraphicsPalette_SubPalettes> maoSub{};
  uint8_t mu8Transparent = 0;
  XDSPPalette* mpDisplay = nullptr;

  bool mIsEmpty() const;
  // The first entry of sub-palette 0 that is R 255, G 0, B 255; 0 when none.
  uint8_t mFindTransparent() const;
  void mCreateDisplayPalette();
};

struct SpritePage {
  XDSPSpriteSet moHeader;  // owner of the page's frames: the palette they draw with
  std::array<XDSPPalette*, SpritePage_Groups> mapPalettes{};
  std::array<uint16_t, SpritePage_Groups> mau16Palettes{};  // palette record per group
  AnimDirection maoAnims[SpritePage_Animations][SpritePage_Directions] = {};
  uint16_t mu16Frames = 0;  // frame list head
  uint16_t mu16FrameCount = 0;
  uint8_t mu8PageId = 0;
  uint8_t mu8Groups = 0;  // palette groups present, counted by mSetUp
  char macPath[GraphicsPath_Size] = {};
  uint32_t mu32Packed = 0;

  bool mInUse() const { return mau16Palettes[0] != 0 || mu16Frames != 0; }
  void mSetUp();
};

struct AlphaPage {
  XDSPSpriteSet moHeader;
  std::array<std::array<GraphicsSubPalette, AlphaPage_SubPalettes>, AlphaPalettes_Amount> maoGroups{};
  uint16_t mu16Frames = 0;
  char macName[GraphicsPath_Size] = {};
  XDSPPalette* mpDisplay = nullptr;
  std::array<uint16_t, AlphaPage_LightMaps> mau16LightMaps{};  // frame indices in list order

  // Group 0, 1, 2 for day phases 3, 4, 5; group 0 for the others.
  void mSelectPalettes(int32_t dayPhase);
};

struct GraphicsBlock : GraphicsLink {
  std::array<uint16_t, 8> mau16Frames{};
};

struct BlockCell {
  uint8_t mu8Width = 0;
  uint8_t mu8Height = 0;
  std::vector<uint8_t> mData;  // width × height × 16 bytes, the first half from the file
};

struct BlockPage {
  XDSPSpriteSet moHeader;
  uint16_t mu16Palette = 0;
  uint16_t mu16Frames = 0;
  uint16_t mu16Blocks = 0;
  std::vector<BlockCell> maoCells;
  uint32_t mu32CellCount = 0;
  std::array<uint8_t, BlockPage_TableBytes> mau8Table{};
  std::array<uint16_t, BlockPage_Blocks> mau16BlockTable{};  // block indices in list order
  char macPath[GraphicsPath_Size] = {};
  uint32_t mu32Packed = 0;
  // One palette per day phase, tinted with the level's colour percentages.
  std::array<XDSPPalette*, 8> mapShaded{};

  bool mInUse() const { return mu16Palette != 0 || mu16Frames != 0 || mu16Blocks != 0; }
};

// A cursor over one direction list of a sprite page, used by the front end.
class AnimPlayer {
 public:
  AnimPlayer() = default;
  // Unless started: takes the direction's first frame and sets started.
  // Returns the started bit.
  int32_t mStart(SpritePage* page, int32_t animation, int32_t direction);
  // Moves to the next frame and returns 0; at the end of the list wraps to the
  // first, resets the count and returns 1.
  int32_t mNextFrame();
  // Back to the first frame with count 0, then n steps.
  void mRestart(int32_t n);

  uint32_t mu32Flags = 0;  // bit 0 started
  int32_t miFrames = 0;
  SpritePage* mpPage = nullptr;
  AnimDirection* mpDirection = nullptr;
  AnimFrame* mpAnimFrame = nullptr;
  GraphicsFrame* mpFrame = nullptr;
};

class GraphicsManager {
 public:
  GraphicsManager();
  ~GraphicsManager();
  GraphicsManager(const GraphicsManager&) = delete;
  GraphicsManager& operator=(const GraphicsManager&) = delete;

  // A free record of the kind, 0 when none (and always for the alpha page and
  // the alpha palette groups). Frames, animation frames and blocks leave their
  // free list zeroed; page and palette slots are returned untouched.
  uint16_t mGet(int32_t kind);
  // Unlinks the record from the list (when a head is given), frees its
  // contents and, for listed kinds, pushes it on its free list.
  void mRelease(uint16_t* head, uint16_t index, int32_t kind);
  void mFreeItem(uint16_t index, int32_t kind);

  void mPushFront(uint16_t& head, uint16_t index, int32_t kind);
  void mUnlink(uint16_t& head, uint16_t index, int32_t kind);
  // Position -1 or past the end appends; n inserts before the element n steps from the head.
  void mInsert(uint16_t& head, uint16_t index, int32_t kind, int32_t position);
  GraphicsLink* mGetNth(uint16_t head, int32_t n, int32_t kind);
  uint16_t mGetNthIndex(uint16_t head, int32_t n, int32_t kind);
  // The record of a kind by index (null for 0 and out of range); its index.
  void* mItemAt(uint32_t index, int32_t kind);
  uint16_t mIndexOf(const void* record, int32_t kind) const;

  GraphicsFrame* mFrame(uint32_t index);
  AnimFrame* mAnimFrame(uint32_t index);
  SpritePage* mSpritePage(uint32_t slot);
  GraphicsPalette* mPalette(uint32_t index);
  BlockPage* mBlockPage(uint32_t slot);
  GraphicsBlock* mBlock(uint32_t index);
  AlphaPage& mAlphaPage() { return *mpAlphaPage; }

  // Zeroes the store and rebuilds the free lists.
  void mReset();
  // Frees every page, palette and the alpha page, then resets. Level end and exit.
  void mFreeAll();
  // The same for a store whose frames, animation frames and blocks were only
  // reached through mGet: those past the highest handed out since the last
  // reset are still as the reset left them, so only the ones up to it are
  // cleared and relinked. For loops that load and free many times over.
  void mFreeAllTaken();

  SpritePage* mFindSpritePage(int32_t pageId);
  // The loaded page with that id; else, with load set, loads its row of the
  // sprite page table into a free slot. Null for ids outside 1..113.
  SpritePage* mGetSpritePage(int32_t pageId, int32_t load);
  AnimFrame* mGetOverlayAnimFrame();
  // The first palette slot whose first eight sub-palettes match the record;
  // else the first empty slot; else 0.
  uint16_t mFindPalette(const GraphicsPalette& record);

  void mPrepareLevelGraphics();
  void mSelectAlphaPalette(int32_t dayPhase);
  int32_t miAlphaPhase = -1;  // the day phase last selected
  void mPackAllFrames();
  void mPackPageFrames(SpritePage& page);
  void mPackPageFrames(BlockPage& page);

  // Page files. palettes: four palette record indices, or null to find them.
  int32_t mLoadSpritePage(int32_t slot, const uint16_t* palettes, const char* path, int32_t prepare);
  int32_t mLoadAlphaPage(int32_t slot, const char* path, int32_t prepare);
  int32_t mLoadBlockPage(int32_t slot, uint16_t palette, const char* path, int32_t prepare);
  // The level's graphics list (level chunk 1027): the stream stands on the
  // block's payload; block bounds the reads. Returns 1.
  int32_t mReadGraphicsList(XFile& file, const XChunk& block);

  SpritePage* mpOverlayPage = nullptr;
  int32_t miOverlayAnim = 0;

 private:
  GraphicsLink* mLinkAt(uint32_t index, int32_t kind);
  // Links records 1 .. amount - 1 in order as the free list; with taken, only
  // records 1 .. taken + 1 are written, the rest being linked so already.
  void mBuildFreeList(uint16_t& head, int32_t kind, int32_t amount, int32_t taken = -1);
  // Everything but the listed records, as mReset leaves it.
  void mResetPages();
  int32_t mReadSpritePage(SpritePage& page, GraphicsPageReader& reader, const uint16_t* palettes,
                          const char* path, int32_t prepare);
  int32_t mReadBlockPage(BlockPage& page, GraphicsPageReader& reader, uint16_t palette, int32_t prepare);
  int32_t mReadFrameList(uint16_t& head, GraphicsPageReader& reader, uint32_t count, XDSPSpriteSet* owner,
                         std::vector<uint16_t>& indices, const char* path);
  void mReadFlatList(XChunk& cursor);
  void mReadChunkedList(XFile& file, const XChunk& block);

  std::vector<GraphicsFrame> maoFrames;
  std::vector<AnimFrame> maoAnimFrames;
  std::vector<SpritePage> maoSpritePages;
  std::vector<GraphicsPalette> maoPalettes;
  std::vector<BlockPage> maoBlockPages;
  std::vector<GraphicsBlock> maoBlocks;
  std::unique_ptr<AlphaPage> mpAlphaPage;
  uint16_t mu16FreeFrames = 0;
  uint16_t mu16FreeAnimFrames = 0;
  uint16_t mu16FreeBlocks = 0;
  // The highest index of each listed kind handed out since the last reset.
  uint16_t mu16TakenFrames = 0;
  uint16_t mu16TakenAnimFrames = 0;
  uint16_t mu16TakenBlocks = 0;
};

inline GraphicsManager& XGraphicsManager() {
  return XService<GraphicsManager>::mGet();
}

}  // namespace zarbo
