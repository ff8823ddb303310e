#include "sprite/converted_frames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "sprite/blit_families.h"
#include "sprite/walker.h"

namespace zarbo {

namespace {

// Moves 16 bytes (in one load and one store where the machine has them).
inline void Move16(uint8_t* to, const uint8_t* from) {
#if defined(__SSE2__)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
  std::memcpy(to, from, 16);
#endif
}

// The library's copy, called (not expanded in line: the compiler's own
// expansion of a copy of unknown length is a string move, slow to start).
[[gnu::noinline]] void LibraryCopy(uint8_t* __restrict to, const uint8_t* __restrict src, size_t bytes) {
  std::memcpy(to, src, bytes);
}

// Copies a span of pixels: inline 16-byte moves (the last may overlap the one
// before), as the spans are mostly short; long ones through the library.
inline void CopyBytes(uint8_t* __restrict to, const uint8_t* __restrict src, size_t bytes) {
  if (bytes > 1024) {
    LibraryCopy(to, src, bytes);
  } else if (bytes > 64) {
    // 64 bytes a turn, then the last 64 (which may overlap the turn before).
    for (size_t i = 0; i + 64 < bytes; i += 64) {
      Move16(to + i, src + i);
      Move16(to + i + 16, src + i + 16);
      Move16(to + i + 32, src + i + 32);
      Move16(to + i + 48, src + i + 48);
#if defined(__GNUC__)
      // Keeps the compiler from turning the loop back into a library call.
      __asm__("" : "+r"(i));
#endif
    }
    for (size_t i : {size_t{64}, size_t{48}, size_t{32}, size_t{16}}) Move16(to + bytes - i, src + bytes - i);
  } else if (bytes > 32) {
    // No loop here: the compiler would make a loop of moves a library call.
    Move16(to, src);
    Move16(to + 16, src + 16);
    Move16(to + bytes - 32, src + bytes - 32);
    Move16(to + bytes - 16, src + bytes - 16);
  } else if (bytes >= 16) {
    Move16(to, src);
    Move16(to + bytes - 16, src + bytes - 16);
  } else if (bytes >= 8) {
    uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + bytes - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + bytes - 8, &b, 8);
  } else if (bytes >= 4) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + bytes - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + bytes - 4, &b, 4);
  } else {
    std::memcpy(to, src, 2);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ZARBO_ROWS_WIDE 1
// Rows of 32 bytes or more go in 32-byte moves on machines that have them
// (chosen once, at start-up).
const bool kRowsWide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// h rows of bytes (32 or more) each, from rows rowStride apart to lines step
// apart; the last move of a row ends at its end and may overlap the one
// before.
[[gnu::target("avx2")]] void CopyRowsWide(uint8_t* line, intptr_t step, const uint8_t* row, size_t rowStride,
                                          size_t bytes, int32_t h) {
  for (int32_t j = 0; j < h; ++j, line += step, row += rowStride) {
    size_t i = 0;
    for (; i + 32 < bytes; i += 32)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + bytes - 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + bytes - 32)));
  }
}

// Moves 32 bytes in one load and one store.
[[gnu::target("avx2"), gnu::always_inline]] inline void Move32(uint8_t* to, const uint8_t* from) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
}

// Copies a span as CopyBytes does, in 32-byte moves from 32 bytes on.
[[gnu::target("avx2"), gnu::always_inline]] inline void CopyBytesWide(uint8_t* __restrict to,
                                                                      const uint8_t* __restrict src,
                                                                      size_t bytes) {
  if (bytes > 1024) {
    LibraryCopy(to, src, bytes);
  } else if (bytes >= 64) {
    for (size_t i = 0; i + 64 < bytes; i += 64) {
      Move32(to + i, src + i);
      Move32(to + i + 32, src + i + 32);
      __asm__("" : "+r"(i));
    }
    Move32(to + bytes - 64, src + bytes - 64);
    Move32(to + bytes - 32, src + bytes - 32);
  } else if (bytes >= 32) {
    Move32(to, src);
    Move32(to + bytes - 32, src + bytes - 32);
  } else {
    CopyBytes(to, src, bytes);
  }
}

// The literal-run rows of DrawUnclipped, in 32-byte moves.
[[gnu::target("avx2")]] void CopyRunRowsWide(uint8_t* line, intptr_t step, const uint8_t* row, int32_t h) {
  for (int32_t j = 0; j < h; ++j, line += step) {
    const uint8_t* p = row + 2;
    row += XDSPRowLength(row);
    uint8_t* d = line;
    for (;;) {
      const intptr_t count = int8_t(*p++);
      if (count > 0) {
        CopyBytesWide(d, p, size_t(count) * 2);
        p += count * 2;
        d += count * 2;
      } else if (count < 0) {
        d -= count * 2;
      } else {
        break;
      }
    }
  }
}
#endif

// A whole converted frame at (x, y), not mirrored in X (mirrored frames are
// stored mirrored): raw rows are copied whole; literal-run rows, which end
// with their end mark and never pass the width, token by token.
void DrawUnclipped(const XDSPBlitTarget& target, const XDSPSpriteFrame& frame, int32_t x, int32_t y,
                   bool flipY) {
  const int32_t w = frame.width, h = frame.height;
  const intptr_t step = flipY ? -intptr_t(target.pitch) : intptr_t(target.pitch);
  uint8_t* line = target.pixels + intptr_t(flipY ? y + h - 1 : y) * target.pitch + intptr_t(x) * 2;
  const uint8_t* row = frame.data;
  if (frame.type == XDSPFrame_Raw) {
    // Converted raw rows are all one length (the field and w pixels): no
    // chain of length loads between them.
    const size_t bytes = size_t(w) * 2;
#if defined(ZARBO_ROWS_WIDE)
    if (bytes >= 32 && bytes <= 512 && kRowsWide)
      return CopyRowsWide(line, step, row + 2, bytes + 2, bytes, h);
#endif
    for (int32_t j = 0; j < h; ++j, line += step, row += bytes + 2) CopyBytes(line, row + 2, bytes);
    return;
  }
#if defined(ZARBO_ROWS_WIDE)
  if (kRowsWide) return CopyRunRowsWide(line, step, row, h);
#endif
  for (int32_t j = 0; j < h; ++j, line += step) {
    const uint8_t* p = row + 2;
    row += XDSPRowLength(row);
    uint8_t* d = line;
    for (;;) {
      const intptr_t count = int8_t(*p++);
      if (count > 0) {
        CopyBytes(d, p, size_t(count) * 2);
        p += count * 2;
        d += count * 2;
      } else if (count < 0) {
        d -= count * 2;
      } else {
        break;
      }
    }
  }
}

// Copies 16-bit source pixels as they are.
template <typename D, int S>
struct ConvertedOp {
  using Pixel = uint16_t;

  ConvertedOp(const XDSPBlitTarget&, const XDSPBlitParams&, uint32_t) {}

  template <bool FlipX>
  void span(uint16_t* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    if constexpr (!FlipX) {
      CopyBytes(reinterpret_cast<uint8_t*>(dst), src, size_t(n) * 2);
    } else {
      // Four pixels at a time, their order reversed within a 64-bit word.
      int32_t i = 0;
      for (; i + 4 <= n; i += 4) {
        uint64_t v;
        std::memcpy(&v, src + 2 * i, 8);
        v = (v >> 32) | (v << 32);
        v = ((v >> 16) & 0x0000FFFF0000FFFFull) | ((v & 0x0000FFFF0000FFFFull) << 16);
        std::memcpy(dst - i - 3, &v, 8);
      }
      for (; i < n; ++i) std::memcpy(dst - i, src + 2 * i, 2);
    }
  }

  void run(uint16_t* left, const uint8_t* src, int32_t n) {
    uint16_t v;
    std::memcpy(&v, src, 2);
    blit::FillPixels(left, v, n);
  }
};

template <int Enc>
constexpr XDSPBlitRoutine kRoutines[4] = {
    blit::RoutineAt<ConvertedOp, uint16_t, 2, Enc, 0>(), blit::RoutineAt<ConvertedOp, uint16_t, 2, Enc, 1>(),
    blit::RoutineAt<ConvertedOp, uint16_t, 2, Enc, 2>(), blit::RoutineAt<ConvertedOp, uint16_t, 2, Enc, 3>()};

XDSPBlitRoutine RoutineFor(int encoding, int mirror) {
  switch (encoding) {
    case XDSPFrame_Raw:
      return kRoutines<XDSPFrame_Raw>[mirror];
    case XDSPFrame_Runs:
      return kRoutines<XDSPFrame_Runs>[mirror];
    default:
      return kRoutines<XDSPFrame_ColourRuns>[mirror];
  }
}

// The rows of a converted frame, in one of the frame encodings with 2-byte
// pixels.
struct Converted {
  int16_t encoding = 0;
  std::vector<uint8_t> rows;
};

struct Key {
  const XDSPSpriteFrame* frame;
  const uint16_t* table;
  int32_t keyIndex;  // -1: no key
  bool mirrored;     // rows stored right to left, for unclipped draws mirrored in X

  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    const size_t a = reinterpret_cast<uintptr_t>(k.frame), b = reinterpret_cast<uintptr_t>(k.table);
    return (a * 0x9E3779B97F4A7C15ull) ^ (b >> 3) ^ size_t(k.keyIndex + 1) * 0xC2B2AE3D27D4EB4Full ^
           size_t(k.mirrored);
  }
};

struct Entry {
  // What the frame was when converted: any change makes the entry stale.
  const XDSPSpriteSet* set;
  const uint8_t* data;
  int16_t width, height, type;
  std::array<uint16_t, 256> colours;
  std::unique_ptr<const Converted> converted;  // null: the frame cannot be converted
  std::list<Key>::iterator age;
};

struct Cache {
  using Map = std::unordered_map<Key, Entry, KeyHash>;
  std::mutex lock;
  Map entries;
  std::list<Key> ages;  // most recently drawn first
  size_t bytes = 0;
  // The entry drawn last (null: none), found again without hashing when the
  // same frame is drawn again, as tiles are. Elements stay where they are
  // while they are in the map.
  Map::value_type* last = nullptr;

  static size_t BytesOf(const Entry& e) {
    return sizeof(Entry) + (e.converted ? e.converted->rows.size() : 0);
  }
  // The entry of key; null when there is none.
  Map::value_type* mFind(const Key& key) {
    if (last != nullptr && last->first == key) return last;
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &*it;
  }
  void mErase(Map::iterator it) {
    if (&*it == last) last = nullptr;
    bytes -= BytesOf(it->second);
    ages.erase(it->second.age);
    entries.erase(it);
  }
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// The row's pixels as drawn: -1 where nothing is drawn, else the screen
// value (the walk of the drawing routines: tokens until the width is covered
// or the end mark).
void ExpandRow(const uint8_t* body, int encoding, int32_t width, const uint16_t* table, int32_t keyIndex,
               std::vector<int32_t>& out) {
  out.assign(size_t(width), -1);
  auto put = [&](int32_t k, uint8_t index) {
    if (int32_t(index) != keyIndex) out[size_t(k)] = table[index];
  };
  if (encoding == XDSPFrame_Raw) {
    for (int32_t k = 0; k < width; ++k) put(k, body[k]);
    return;
  }
  int32_t k = 0;
  const uint8_t* p = body;
  while (k < width) {
    const int32_t count = int8_t(*p++);
    if (count == 0) return;
    if (count < 0) {
      k += -count;
      continue;
    }
    for (int32_t i = 0; i < count && k < width; ++i, ++k) put(k, encoding == XDSPFrame_Runs ? p[i] : p[0]);
    p += encoding == XDSPFrame_Runs ? count : 1;
  }
}

// The same for a frame stored in the screen's own 16-bit format: pixel values
// equal to key (-1: none) are left out, the others kept as they are.
void ExpandRow16(const uint8_t* body, int encoding, int32_t width, int32_t key, std::vector<int32_t>& out) {
  out.assign(size_t(width), -1);
  auto value = [](const uint8_t* p) { return int32_t(p[0] | p[1] << 8); };
  auto put = [&](int32_t k, int32_t v) {
    if (v != key) out[size_t(k)] = v;
  };
  if (encoding == XDSPFrame_Raw) {
    for (int32_t k = 0; k < width; ++k) put(k, value(body + 2 * k));
    return;
  }
  int32_t k = 0;
  const uint8_t* p = body;
  while (k < width) {
    const int32_t count = int8_t(*p++);
    if (count == 0) return;
    if (count < 0) {
      k += -count;
      continue;
    }
    for (int32_t i = 0; i < count && k < width; ++i, ++k)
      put(k, value(encoding == XDSPFrame_Runs ? p + 2 * i : p));
    p += encoding == XDSPFrame_Runs ? 2 * count : 2;
  }
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// Encodes one expanded row (after its length field) as raw rows, literal
// runs or colour runs of 2-byte pixels.
void EncodeRow(const std::vector<int32_t>& row, int encoding, std::vector<uint8_t>& out) {
  const size_t n = row.size();
  if (encoding == XDSPFrame_Raw) {
    for (int32_t v : row) Put16(out, uint16_t(v));
    return;
  }
  // Pixels from end on are left out: the end mark says so, with no token for
  // them (one token fewer for each draw to read).
  size_t end = n;
  while (end > 0 && row[end - 1] < 0) --end;
  size_t i = 0;
  while (i < end) {
    size_t j = i;
    if (row[i] < 0) {
      while (j < n && row[j] < 0 && j - i < 128) ++j;
      out.push_back(uint8_t(int8_t(-int32_t(j - i))));
    } else if (encoding == XDSPFrame_Runs) {
      while (j < n && row[j] >= 0 && j - i < 127) ++j;
      out.push_back(uint8_t(j - i));
      for (size_t m = i; m < j; ++m) Put16(out, uint16_t(row[m]));
    } else {
      while (j < n && row[j] == row[i] && j - i < 127) ++j;
      out.push_back(uint8_t(j - i));
      Put16(out, uint16_t(row[i]));
    }
    i = j;
  }
  out.push_back(0);
}

// Converts the frame (table null: a frame in the screen's format, keyIndex
// then the 16-bit key); null when a converted row would not fit its length
// field.
std::unique_ptr<const Converted> Convert(const XDSPSpriteFrame* frame, const uint16_t* table,
                                         int32_t keyIndex, bool mirrored) {
  auto converted = std::make_unique<Converted>();
  // Raw rows when every pixel is drawn (whatever the frame's encoding),
  // literal runs otherwise: both are copied without a token per colour.
  std::vector<std::vector<int32_t>> expanded(size_t(frame->height));
  bool opaque = true;
  const uint8_t* row = frame->data;
  for (int32_t j = 0; j < frame->height; ++j) {
    if (j > 0) row += XDSPRowLength(row);
    if (table != nullptr) {
      ExpandRow(row + 2, frame->type, frame->width, table, keyIndex, expanded[size_t(j)]);
    } else {
      ExpandRow16(row + 2, frame->type, frame->width, keyIndex, expanded[size_t(j)]);
    }
    if (mirrored) std::reverse(expanded[size_t(j)].begin(), expanded[size_t(j)].end());
    for (int32_t v : expanded[size_t(j)]) opaque = opaque && v >= 0;
  }
  converted->encoding = opaque ? XDSPFrame_Raw : XDSPFrame_Runs;
  std::vector<uint8_t>& rows = converted->rows;
  for (int32_t j = 0; j < frame->height; ++j) {
    const size_t start = rows.size();
    rows.push_back(0);
    rows.push_back(0);
    EncodeRow(expanded[size_t(j)], converted->encoding, rows);
    const size_t length = rows.size() - start;
    if (length > 0xFFFF) return nullptr;
    rows[start] = uint8_t(length);
    rows[start + 1] = uint8_t(length >> 8);
  }
  rows.shrink_to_fit();
  return converted;
}

// The blends of one level over the draw: translucency (block 4), its even
// mix (block 5) and palette bank translucency (block 16).
bool Blends(int block) {
  return block == 4 || block == 5 || block == 16;
}

// Copies and keys of every encoding; blends of raw and literal-run frames
// (a colour run's blend already looks its colour up once per run).
bool Serves(const XDSPBlitChoice& choice, int16_t encoding) {
  // Frames in the screen's format: the colour key, whose key pixels the
  // converted rows leave out (the copy copies its rows as they are).
  if (choice.table == XDSPBlitTable16) return choice.block == 1 || choice.block == 17;
  if (choice.table != XDSPBlitTable8On16) return false;
  if (Blends(choice.block)) return encoding == XDSPFrame_Raw || encoding == XDSPFrame_Runs;
  return choice.block == 0 || choice.block == 1 || choice.block == 13 || choice.block == 17;
}

}  // namespace

bool XDSPDrawConvertedFrameNow(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x,
                               int32_t y, const XDSPBlitChoice& choice, XDSPBlitParams& params,
                               uint32_t clip) {
  const bool sixteen = choice.table == XDSPBlitTable16;
  if ((frame->set != nullptr && frame->set->pixelsRewritten) || !Serves(choice, frame->type) ||
      frame->type < XDSPFrame_Raw || frame->type > XDSPFrame_ColourRuns ||
      int32_t(frame->width) * frame->height < XDSPConvertedFrameMinPixels ||
      // A frame that would take a large part of the cache is drawn as it is
      // (it would push out the others, or be converted again at every draw).
      int64_t(frame->width) * frame->height * 2 > int64_t(XDSPConvertedFrameBudget / 4) ||
      (!sixteen && (params.lookup == nullptr || params.activePalette == nullptr))) {
    return false;
  }
  // The table the operation reads (its bank for the bank operations; the
  // entry has checked that 256 values lie there; none for frames in the
  // screen's format) and the key it leaves out (an index, or a 16-bit value
  // for frames in the screen's format).
  const bool bank = choice.block == 13 || choice.block == 16 || choice.block == 17;
  const uint16_t* table = sixteen ? nullptr
                          : bank  ? params.lookup + int32_t(params.bank) * params.activePalette->entries
                                  : params.lookup;
  const int32_t keyIndex = sixteen                                     ? int32_t(params.key)
                           : (choice.block == 1 || choice.block == 17) ? int32_t(params.key & 0xff)
                                                                       : -1;
  // An unclipped draw mirrored in X copies rows stored right to left.
  const bool mirrored = (choice.flags & BlitFlag_FlipX) != 0 && clip == 0;
  const Key key{frame, table, keyIndex, mirrored};

  // The lock is held through the draw: the rows stay while they are read.
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  Cache::Map::value_type* it = cache.mFind(key);
  if (it != nullptr) {
    const Entry& e = it->second;
    if (e.set != frame->set || e.data != frame->data || e.width != frame->width ||
        e.height != frame->height || e.type != frame->type ||
        (table != nullptr && std::memcmp(e.colours.data(), table, sizeof(e.colours)) != 0)) {
      cache.mErase(cache.entries.find(key));
      it = nullptr;
    }
  }
  if (it == nullptr) {
    Entry e{frame->set, frame->data, frame->width, frame->height, frame->type, {}, nullptr, {}};
    if (table != nullptr) std::memcpy(e.colours.data(), table, sizeof(e.colours));
    e.converted = Convert(frame, table, keyIndex, mirrored);
    const size_t size = Cache::BytesOf(e);
    while (!cache.ages.empty() && cache.bytes + size > XDSPConvertedFrameBudget)
      cache.mErase(cache.entries.find(cache.ages.back()));
    if (size > XDSPConvertedFrameBudget) return false;
    cache.ages.push_front(key);
    e.age = cache.ages.begin();
    cache.bytes += size;
    it = &*cache.entries.emplace(key, std::move(e)).first;
  } else if (it->second.age != cache.ages.begin()) {
    cache.ages.splice(cache.ages.begin(), cache.ages, it->second.age);
  }
  cache.last = it;
  const Converted* converted = it->second.converted.get();
  if (converted == nullptr) return false;
  XDSPSpriteFrame view = *frame;
  view.type = converted->encoding;
  view.data = const_cast<uint8_t*>(converted->rows.data());
  const uint32_t flags = mirrored ? choice.flags & ~BlitFlag_FlipX : choice.flags;
  if (Blends(choice.block)) {
    // The converted rows hold the colours the blend reads: the same blend of
    // frames stored in the screen's format draws them (block 16's bank is in
    // the colours already).
    static const XDSPBlitTables& tables = XDSPGetBlitTables();
    const int block = choice.block == 5 ? 5 : 4;
    const XDSPBlitRoutine routine =
        tables.blocks[XDSPBlitTable16][block].slots[(flags >> 24) & 3][converted->encoding].routine;
    if (routine == nullptr) return false;
    routine(target, &view, x, y, flags, &params, clip);
    return true;
  }
  if (clip == 0 && (flags & BlitFlag_FlipX) == 0 && converted->encoding != XDSPFrame_ColourRuns) {
    DrawUnclipped(target, view, x, y, (flags & BlitFlag_FlipY) != 0);
    return true;
  }
  RoutineFor(converted->encoding, int((flags >> 24) & 3))(target, &view, x, y, flags, &params, clip);
  return true;
}

void XDSPDropConvertedFrames(const XDSPSpriteSet* set) {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  for (auto it = cache.entries.begin(); it != cache.entries.end();) {
    auto next = std::next(it);
    if (it->second.set == set) cache.mErase(it);
    it = next;
  }
}

size_t XDSPConvertedFrameCount() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  return cache.entries.size();
}

size_t XDSPConvertedFrameBytes() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  return cache.bytes;
}

}  // namespace zarbo
