// The plain families of frames stored in the screen's own 16-bit format:
// copy (block 0), colour key (blocks 1 and 17), solid fill (block 2), keyed
// fill (block 18) and the debug pattern (block 3). Pixel values follow their
// count bytes with no gap, so every source read goes through byte loads or
// memcpy, never a 16-bit load from a possibly odd address.
#include <bit>
#include <cstring>

#include "sprite/blit_families.h"

namespace zarbo {

namespace {

using blit::SourcePixel;

template <typename D, int S>
struct Copy16Op {
  using Pixel = D;

  Copy16Op(const XDSPBlitTarget&, const XDSPBlitParams&, uint32_t) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    blit::CopySource16<FlipX>(dst, src, n);
  }

  void run(D* left, const uint8_t* src, int32_t n) { blit::FillPixels(left, D(SourcePixel<S>(src)), n); }
};

// Pixels equal to the low 16 bits of the key are left out; a colour run is
// tested once.
template <typename D, int S>
struct ColourKey16Op {
  using Pixel = D;
  uint32_t key;

  using Lanes = uint16_t __attribute__((vector_size(16)));
  Lanes key8;  // the key in every lane

  ColourKey16Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : key(p.key & 0xffff) {
    for (int k = 0; k < 8; ++k) key8[k] = uint16_t(key);
  }

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    int32_t i = 0;
    if constexpr (!FlipX && sizeof(D) == 2 && std::endian::native == std::endian::little) {
      if (n >= 8) i = mEights(dst, src, n);
    }
    for (; i < n; ++i) {
      const uint32_t v = SourcePixel<S>(src + i * S);
      if (v != key) dst[FlipX ? -i : i] = D(v);
    }
  }

  // The whole groups of eight pixels of an unmirrored span; returns how many
  // pixels they took. A group without the key is stored as it is; in one
  // with the key, key pixels take back the value they had.
  int32_t mEights(D* dst, const uint8_t* src, int32_t n) const {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      Lanes s, d;
      std::memcpy(&s, src + i * S, 16);
      const auto hit = s == key8;
      uint64_t halves[2];
      std::memcpy(halves, &hit, 16);
      if ((halves[0] | halves[1]) == 0) {
        std::memcpy(dst + i, &s, 16);
        continue;
      }
      std::memcpy(&d, dst + i, 16);
      d = hit ? d : s;
      std::memcpy(dst + i, &d, 16);
    }
    return i;
  }

  void run(D* left, const uint8_t* src, int32_t n) {
    const uint32_t v = SourcePixel<S>(src);
    if (v != key) blit::FillPixels(left, D(v), n);
  }
};

// Every drawn pixel becomes the low 16 bits of colour; no source value read.
template <typename D, int S>
struct Fill16Op {
  using Pixel = D;
  D colour;

  Fill16Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : colour(D(p.colour)) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t*, int32_t n) {
    blit::FillPixels(FlipX ? dst - (n - 1) : dst, colour, n);
  }

  void run(D* left, const uint8_t*, int32_t n) { blit::FillPixels(left, colour, n); }
};

// As the fill, but drawn pixels whose stored value is the key stay.
template <typename D, int S>
struct KeyedFill16Op {
  using Pixel = D;
  D colour;
  uint32_t key;

  KeyedFill16Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : colour(D(p.colour)), key(p.key & 0xffff) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      if (SourcePixel<S>(src + i * S) != key) dst[FlipX ? -i : i] = colour;
    }
  }

  void run(D* left, const uint8_t* src, int32_t n) {
    if (SourcePixel<S>(src) != key) blit::FillPixels(left, colour, n);
  }
};

// The debug pattern: each painted pixel takes the counter of its encoding,
// which then moves on by 0x1111. Raw and literal-run frames share one
// counter, colour-run frames have their own. Registered unmirrored in every
// mirror slot, so it never mirrors.
template <std::atomic<uint16_t>& (*Counter)()>
struct Debug16 {
  template <typename D, int S>
  struct Op {
    using Pixel = D;
    uint16_t counter;

    Op(const XDSPBlitTarget&, const XDSPBlitParams&, uint32_t)
        : counter(Counter().load(std::memory_order_relaxed)) {}
    ~Op() { Counter().store(counter, std::memory_order_relaxed); }
    Op(const Op&) = delete;
    Op& operator=(const Op&) = delete;

    template <bool FlipX>
    void span(D* dst, const uint8_t*, int32_t n) {
      for (int32_t i = 0; i < n; ++i) {
        dst[FlipX ? -i : i] = D(counter);
        counter = uint16_t(counter + 0x1111);
      }
    }

    void run(D* left, const uint8_t*, int32_t n) {
      for (int32_t i = 0; i < n; ++i) {
        left[i] = D(counter);
        counter = uint16_t(counter + 0x1111);
      }
    }
  };
};

template <typename D, int S>
using DebugPixels = Debug16<XDSPDebugPattern16Counter>::Op<D, S>;
template <typename D, int S>
using DebugRuns = Debug16<XDSPDebugPattern16RunCounter>::Op<D, S>;

}  // namespace

std::atomic<uint16_t>& XDSPDebugPattern16Counter() {
  static std::atomic<uint16_t> counter{0};
  return counter;
}

std::atomic<uint16_t>& XDSPDebugPattern16RunCounter() {
  static std::atomic<uint16_t> counter{0};
  return counter;
}

void XDSPRegisterSource16PlainFamilies(XDSPBlitRegistry& registry) {
  using blit::RegisterBlock;
  constexpr int t = XDSPBlitTable16;
  RegisterBlock<Copy16Op, uint16_t, 2>(registry, t, 0, XDSPBlitBehaviour::Copy);
  RegisterBlock<ColourKey16Op, uint16_t, 2>(registry, t, 1, XDSPBlitBehaviour::ColourKey);
  RegisterBlock<Fill16Op, uint16_t, 2>(registry, t, 2, XDSPBlitBehaviour::Fill);
  // The palette bank plays no part for frames in the screen's format.
  RegisterBlock<ColourKey16Op, uint16_t, 2>(registry, t, 17, XDSPBlitBehaviour::PaletteBankColourKey);
  RegisterBlock<KeyedFill16Op, uint16_t, 2>(registry, t, 18, XDSPBlitBehaviour::KeyedFill);
  for (int m = 0; m < 4; ++m) {
    registry.mSet(t, 3, m, 1, blit::RoutineAt<DebugPixels, uint16_t, 2, 1, 0>(), XDSPBlitBehaviour::Debug);
    registry.mSet(t, 3, m, 2, blit::RoutineAt<DebugPixels, uint16_t, 2, 2, 0>(), XDSPBlitBehaviour::Debug);
    registry.mSet(t, 3, m, 3, blit::RoutineAt<DebugRuns, uint16_t, 2, 3, 0>(), XDSPBlitBehaviour::Debug);
  }
}

}  // namespace zarbo
