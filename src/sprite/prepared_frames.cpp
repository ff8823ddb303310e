#include "sprite/prepared_frames.h"

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sprite/blend.h"
#include "sprite/blend_ops.h"
#include "sprite/converted_frames.h"
#include "sprite/frame.h"

namespace zarbo {

#if defined(__SSE2__)

namespace {

// Eight pixels of one row: the source's part of the blend, the mask of the
// opaque ones, and where they start (row of the frame, byte offset in it).
struct Block {
  __m128i part;
  __m128i mask;
  int32_t row;
  int32_t offset;
};

struct PreparedFrame {
  // The record the blocks were made from.
  const uint8_t* data = nullptr;
  int16_t width = 0, height = 0, type = 0;
  bool made = false;  // laid out (or found unfit, when fit is false)
  bool fit = false;
  // The level and mask the parts were made for (33: none yet).
  uint32_t level = 33, mask = 0;
  std::vector<std::array<uint16_t, 8>> pixels;  // each block's source pixels
  std::vector<Block> blocks;
};

// A frame qualifies when its blocks pay: literal runs, at least one block
// wide, and small (larger frames' spans are long enough for the walker).
bool Qualifies(const XDSPSpriteFrame& frame) {
  return frame.type == XDSPFrame_Runs && frame.width >= 8 && frame.height > 0 &&
         int32_t(frame.width) * frame.height < XDSPConvertedFrameMinPixels;
}

void LayOut(PreparedFrame& f, const XDSPSpriteFrame& frame) {
  f = PreparedFrame{};
  f.data = frame.data;
  f.width = frame.width;
  f.height = frame.height;
  f.type = frame.type;
  f.made = true;
  if (!Qualifies(frame)) return;
  const int32_t w = frame.width;
  std::vector<uint16_t> row(static_cast<size_t>(w));
  std::vector<bool> opaque(static_cast<size_t>(w));
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t value = 0;
      opaque[size_t(x)] = XDSPGetRunFramePixel(&frame, x, y, &value, 0, 0) != 0;
      row[size_t(x)] = uint16_t(value);
    }
    // Blocks at 0, 8, 16 ...; the last one ends at the row's end.
    for (int32_t start = 0; start < w; start += 8) {
      const int32_t at = start + 8 <= w ? start : w - 8;
      std::array<uint16_t, 8> pixels{};
      alignas(16) uint16_t mask[8] = {};
      bool any = false;
      for (int32_t k = 0; k < 8; ++k) {
        const int32_t x = at + k;
        pixels[size_t(k)] = row[size_t(x)];
        if (x >= start && opaque[size_t(x)]) {
          mask[k] = 0xffff;
          any = true;
        }
      }
      if (!any) continue;
      f.pixels.push_back(pixels);
      f.blocks.push_back(
          {_mm_setzero_si128(), _mm_load_si128(reinterpret_cast<const __m128i*>(mask)), y, at * 2});
    }
  }
  f.fit = true;
}

void MakeParts(PreparedFrame& f, uint32_t level, uint32_t mask) {
  for (size_t i = 0; i < f.blocks.size(); ++i) {
    alignas(16) uint16_t part[8];
    for (size_t k = 0; k < 8; ++k) part[k] = uint16_t(XDSPWeightedHalves16(f.pixels[i][k], level, mask));
    f.blocks[i].part = _mm_load_si128(reinterpret_cast<const __m128i*>(part));
  }
  f.level = level;
  f.mask = mask;
}

// The destination's part at level L (the steps of its complement) added to
// the source's, kept where the mask is set.
template <uint32_t L>
void DrawBlocks(const PreparedFrame& f, uint8_t* origin, intptr_t pitch, uint32_t mask) {
  const __m128i laneMask = _mm_set1_epi16(int16_t(mask & 0x7fff));
  for (const Block& b : f.blocks) {
    __m128i* at = reinterpret_cast<__m128i*>(origin + intptr_t(b.row) * pitch + b.offset);
    const __m128i d = _mm_loadu_si128(at);
    const __m128i blended = blit::StepsOf<L ^ 31u>(d, laneMask, b.part);
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(b.mask, blended), _mm_andnot_si128(b.mask, d)));
  }
}

using DrawFn = void (*)(const PreparedFrame&, uint8_t*, intptr_t, uint32_t);
template <uint32_t... L>
constexpr std::array<DrawFn, 32> DrawsOf(std::integer_sequence<uint32_t, L...>) {
  return {&DrawBlocks<L>...};
}
constexpr std::array<DrawFn, 32> kDraws = DrawsOf(std::make_integer_sequence<uint32_t, 32>());

struct Table {
  std::vector<PreparedFrame> frames;
};

// The frame's entry in its set's table (made on first use); null when the
// record is not one of the set's.
PreparedFrame* EntryOf(const XDSPSpriteFrame* frame, bool make) {
  XDSPSpriteSet* set = frame->set;
  if (set == nullptr || set->frames == nullptr || set->frameCount <= 0) return nullptr;
  const auto first = reinterpret_cast<uintptr_t>(set->frames);
  const auto at = reinterpret_cast<uintptr_t>(frame);
  if (at < first || (at - first) % sizeof(XDSPSpriteFrame) != 0) return nullptr;
  const uintptr_t index = (at - first) / sizeof(XDSPSpriteFrame);
  if (index >= uintptr_t(set->frameCount)) return nullptr;
  auto* table = static_cast<Table*>(set->prepared.get());
  if (table == nullptr) {
    if (!make) return nullptr;
    auto made = std::make_shared<Table>();
    made->frames.resize(size_t(set->frameCount));
    table = made.get();
    set->prepared = std::move(made);
  }
  if (index >= table->frames.size()) return nullptr;
  return &table->frames[index];
}

}  // namespace

bool XDSPDrawPreparedFrame(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x, int32_t y,
                           const XDSPBlitChoice& choice, const XDSPBlitParams& params, uint32_t clip) {
  // Unclipped, unmirrored blends (a level of exactly 31 stores instead).
  if (clip != 0 || (choice.flags & (BlitFlag_FlipX | BlitFlag_FlipY)) != 0 || uint16_t(params.level) == 31 ||
      target.bytesPerPixel != 2 || frame->type != XDSPFrame_Runs ||
      (frame->set != nullptr && frame->set->pixelsRewritten))
    return false;
  PreparedFrame* f = EntryOf(frame, true);
  if (f == nullptr) return false;
  if (!f->made || f->data != frame->data || f->width != frame->width || f->height != frame->height ||
      f->type != frame->type)
    LayOut(*f, *frame);
  if (!f->fit) return false;
  const uint32_t level = uint16_t(params.level) & 31u;
  const uint32_t mask = params.halfMask & 0xffff;
  if (f->level != level || f->mask != mask) MakeParts(*f, level, mask);
  uint8_t* origin = target.pixels + intptr_t(y) * target.pitch + intptr_t(x) * 2;
  kDraws[level](*f, origin, target.pitch, mask);
  return true;
}

bool XDSPFrameIsPrepared(const XDSPSpriteFrame* frame) {
  if (frame == nullptr) return false;
  const PreparedFrame* f = EntryOf(frame, false);
  return f != nullptr && f->made && f->fit && f->data == frame->data;
}

#else

bool XDSPDrawPreparedFrame(const XDSPBlitTarget&, const XDSPSpriteFrame*, int32_t, int32_t,
                           const XDSPBlitChoice&, const XDSPBlitParams&, uint32_t) {
  return false;
}

bool XDSPFrameIsPrepared(const XDSPSpriteFrame*) {
  return false;
}

#endif

}  // namespace zarbo
