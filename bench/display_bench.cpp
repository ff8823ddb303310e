// The display library's software fills and copies against the plain memory
// operations on the same bytes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "zadu/palette.h"
#include "zadu/primitives.h"
#include "zadu/rect_copy.h"
#include "zadu/surface.h"

using namespace zarbo;

namespace {

constexpr int kW = 800, kH = 600;
constexpr int64_t kBytes = int64_t{kW} * kH * 2;

void BM_FillRect(benchmark::State& state) {
  XDSPSurface* s = XDSPCreateSurface(kW, kH, 16, XDSPCreate_PlainMemory);
  XDSPRect all{0, 0, kW, kH};
  for (auto _ : state) {
    XDSPFillRect(s, &all, 0x1234, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  XDSPDestroySurface(s);
}

void BM_FillRectHalfBlend(benchmark::State& state) {
  XDSPSurface* s = XDSPCreateSurface(kW, kH, 16, XDSPCreate_PlainMemory);
  XDSPRect all{0, 0, kW, kH};
  for (auto _ : state) {
    XDSPFillRect(s, &all, 0x1234, XDSPDraw_Half);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  XDSPDestroySurface(s);
}

void BM_Memset(benchmark::State& state) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kBytes));
  for (auto _ : state) {
    std::memset(bytes.data(), 0x34, bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_CopyRect(benchmark::State& state) {
  XDSPSurface* src = XDSPCreateSurface(kW, kH, 16, XDSPCreate_PlainMemory);
  XDSPSurface* dst = XDSPCreateSurface(kW, kH, 16, XDSPCreate_PlainMemory);
  for (auto _ : state) {
    XDSPCopyRect(dst, nullptr, src, nullptr, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  XDSPDestroySurface(src);
  XDSPDestroySurface(dst);
}

void BM_CopyRectKeyed(benchmark::State& state) {
  XDSPSurface* src = XDSPCreateSurface(kW, kH, 16, XDSPCreate_PlainMemory);
  XDSPSurface* dst = XDSPCreateSurface(kW, kH, 16, XDSPCreate_PlainMemory);
  for (auto _ : state) {
    XDSPCopyRect(dst, nullptr, src, nullptr, XDSPCopy_Key);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  XDSPDestroySurface(src);
  XDSPDestroySurface(dst);
}

void BM_CopyRectPalettised(benchmark::State& state) {
  XDSPSurface* src = XDSPCreateSurface(kW, kH, 8, XDSPCreate_PlainMemory);
  XDSPSurface* dst = XDSPCreateSurface(kW, kH, 16, XDSPCreate_PlainMemory);
  std::array<uint16_t, 256> screen{};
  XDSPPalette palette;
  palette.entries = 256;
  palette.banks = 1;
  palette.screen = screen.data();
  src->palette = &palette;
  for (auto _ : state) {
    XDSPCopyRect(dst, nullptr, src, nullptr, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  src->palette = nullptr;
  XDSPDestroySurface(src);
  XDSPDestroySurface(dst);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(kBytes)), to(static_cast<size_t>(kBytes));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

}  // namespace

BENCHMARK(BM_FillRect);
BENCHMARK(BM_FillRectHalfBlend);
BENCHMARK(BM_Memset);
BENCHMARK(BM_CopyRect);
BENCHMARK(BM_CopyRectKeyed);
BENCHMARK(BM_CopyRectPalettised);
BENCHMARK(BM_Memcpy);
