// 8-bit frames onto 8-bit surfaces: the colour key (block 1), the palette
// bank key (block 17), the solid fill (block 2) and the keyed fill (block
// 18). Only the low byte of the colour is painted.
#include "sprite/blit_families.h"
#include "sprite/dest8_ops.h"

namespace zarbo {

namespace {

template <typename D, int S>
struct Fill8Op {
  using Pixel = D;
  uint8_t colour;

  Fill8Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : colour(uint8_t(p.colour)) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t*, int32_t n) {
    std::memset(FlipX ? dst - (n - 1) : dst, colour, size_t(n));
  }

  void run(D* left, const uint8_t*, int32_t n) { std::memset(left, colour, size_t(n)); }
};

template <typename D, int S>
struct KeyedFill8Op {
  using Pixel = D;
  uint8_t colour;
  uint8_t key;

  KeyedFill8Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : colour(uint8_t(p.colour)), key(uint8_t(p.key)) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      if (src[i] != key) dst[FlipX ? -i : i] = colour;
    }
  }

  void run(D* left, const uint8_t* src, int32_t n) {
    if (src[0] != key) std::memset(left, colour, size_t(n));
  }
};

// The bank's first index, in 8 bits: the low byte of the palette's entries
// per bank times the low byte of the bank. A set without a palette has no
// banks: the offset is 0 and the routine is the plain key.
uint8_t BankOffset8(const XDSPBlitParams& p) {
  if (p.activePalette == nullptr) return 0;
  return uint8_t(uint8_t(p.activePalette->entries) * uint8_t(p.bank));
}

// Colour runs keyed on their own value, then moved into the bank.
template <typename D, int S>
struct BankKey8Op : blit::Key8Op<D, S> {
  uint8_t offset;

  BankKey8Op(const XDSPBlitTarget& t, const XDSPBlitParams& p, uint32_t f)
      : blit::Key8Op<D, S>(t, p, f), offset(BankOffset8(p)) {}

  void run(D* left, const uint8_t* src, int32_t n) {
    if (src[0] != this->key) std::memset(left, uint8_t(src[0] + offset), size_t(n));
  }
};

template <template <typename, int> class Op, int Enc, int Mirror>
XDSPBlitRoutine At() {
  return blit::RoutineAt<Op, uint8_t, 1, Enc, Mirror>();
}

}  // namespace

void XDSPRegisterDest8KeyFillFamilies(XDSPBlitRegistry& registry) {
  constexpr int t = XDSPBlitTable8On8;
  blit::RegisterBlock<blit::Key8Op, uint8_t, 1>(registry, t, 1, XDSPBlitBehaviour::ColourKey);
  blit::RegisterBlock<Fill8Op, uint8_t, 1>(registry, t, 2, XDSPBlitBehaviour::Fill);
  blit::RegisterBlock<KeyedFill8Op, uint8_t, 1>(registry, t, 18, XDSPBlitBehaviour::KeyedFill);
  // Raw and literal-run slots of the bank key hold the colour key's routines.
  blit::RegisterBlock<blit::Key8Op, uint8_t, 1>(registry, t, 17, XDSPBlitBehaviour::PaletteBankColourKey);
  registry.mSet(t, 17, 0, 3, At<BankKey8Op, 3, 0>(), XDSPBlitBehaviour::PaletteBankColourKey);
  registry.mSet(t, 17, 1, 3, At<BankKey8Op, 3, 1>(), XDSPBlitBehaviour::PaletteBankColourKey);
  registry.mSet(t, 17, 2, 3, At<BankKey8Op, 3, 2>(), XDSPBlitBehaviour::PaletteBankColourKey);
  registry.mSet(t, 17, 3, 3, At<BankKey8Op, 3, 3>(), XDSPBlitBehaviour::PaletteBankColourKey);
}

}  // namespace zarbo
