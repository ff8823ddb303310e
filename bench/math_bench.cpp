// The table-driven maths against the standard library on the same inputs.
// Each peer is checked once, before timing, over all its inputs: the sine
// within 16 raw of 65536 × sin (the table's 256 steps a turn, interpolated),
// the direction within 48 of the 0x10000-a-turn angle (the slope is cut to
// 1/256 before the table), the square root equal. The random generators
// draw other sequences (ours additive lagged Fibonacci, the peer a
// multiplicative congruence); both are checked to draw evenly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/ratios.h"
#include "zadu/math.h"

using namespace zarbo;

namespace {

constexpr size_t kCount = 4096;

const std::vector<int32_t>& angles() {
  static const std::vector<int32_t> values = [] {
    std::mt19937 gen(1);
    std::vector<int32_t> v(kCount);
    for (auto& a : v) a = static_cast<int32_t>(gen() & 0xFFFF);
    return v;
  }();
  return values;
}

const std::vector<std::pair<int32_t, int32_t>>& vectors() {
  static const std::vector<std::pair<int32_t, int32_t>> values = [] {
    std::mt19937 gen(2);
    std::uniform_int_distribution<int32_t> d(-1000000, 1000000);
    std::vector<std::pair<int32_t, int32_t>> v(kCount);
    for (auto& p : v) p = {d(gen), d(gen)};
    return v;
  }();
  return values;
}

const std::vector<int32_t>& naturals() {
  static const std::vector<int32_t> values = [] {
    std::mt19937 gen(4);
    std::uniform_int_distribution<int32_t> d(0, 0x7FFFFFFF);
    std::vector<int32_t> v(kCount);
    for (auto& n : v) n = d(gen);
    return v;
  }();
  return values;
}

constexpr double kTurn = 65536.0;
constexpr double kPi = 3.14159265358979323846;

// The largest gap between ours and the peer over the inputs, each in ours' units.
template <typename Inputs, typename Ours, typename Peer>
double LargestGap(const Inputs& inputs, Ours ours, Peer peer) {
  double gap = 0;
  for (const auto& in : inputs) gap = std::max(gap, std::fabs(static_cast<double>(ours(in)) - peer(in)));
  return gap;
}

// The peer's angle (radians) in ours' units, the whole turns between it and
// ours taken away.
double AngleNear(double radians, int32_t ours) {
  double gap = radians * kTurn / (2 * kPi) - ours;
  gap -= kTurn * std::round(gap / kTurn);
  return ours + gap;
}

// Whether a generator's draws (scaled to [0, 1) by `unit`) average 0.5 within
// 0.01 and fill every tenth of the range within 10 % of its share.
template <typename Draw>
bool DrawsEvenly(Draw draw, double unit) {
  constexpr int kDraws = 100000;
  int tenths[10] = {};
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double u = static_cast<double>(draw()) * unit;
    sum += u;
    ++tenths[std::min(9, static_cast<int>(u * 10))];
  }
  if (std::fabs(sum / kDraws - 0.5) > 0.01) return false;
  for (int t : tenths)
    if (std::abs(t - kDraws / 10) > kDraws / 100) return false;
  return true;
}

template <typename Inputs, typename Fn>
void run(benchmark::State& state, const Inputs& inputs, Fn fn) {
  for (auto _ : state) {
    for (const auto& in : inputs) benchmark::DoNotOptimize(fn(in));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * inputs.size()));
}

void BM_XMathSin(benchmark::State& state) {
  run(state, angles(), [](int32_t a) { return XMathSin(a).raw; });
}
float StdSin(int32_t a) {
  return std::sin(static_cast<float>(a) * (2.0f * 3.14159265f / 65536.0f));
}
void BM_StdSin(benchmark::State& state) {
  const double gap = LargestGap(
      angles(), [](int32_t a) { return XMathSin(a).raw; }, [](int32_t a) { return 65536.0 * StdSin(a); });
  if (gap > 16) return bench::Refuse(state, "std::sin differs from XMathSin by more than 16 raw");
  run(state, angles(), StdSin);
  state.counters["largest_gap_raw"] = gap;
}
void BM_XMathAtan2(benchmark::State& state) {
  run(state, vectors(), [](const std::pair<int32_t, int32_t>& v) { return XMathAtan2(v.first, v.second); });
}
float StdAtan2(const std::pair<int32_t, int32_t>& v) {
  return std::atan2(static_cast<float>(v.second), static_cast<float>(v.first));
}
void BM_StdAtan2(benchmark::State& state) {
  const double gap = LargestGap(
      vectors(), [](const std::pair<int32_t, int32_t>& v) { return XMathAtan2(v.first, v.second); },
      [](const std::pair<int32_t, int32_t>& v) {
        return AngleNear(StdAtan2(v), XMathAtan2(v.first, v.second));
      });
  if (gap > 48)
    return bench::Refuse(state, "std::atan2 differs from XMathAtan2 by more than 48 of a turn's 65536");
  run(state, vectors(), StdAtan2);
  state.counters["largest_gap"] = gap;
}
void BM_XMathISqrt(benchmark::State& state) {
  run(state, naturals(), [](int32_t n) { return XMathISqrt(n); });
}
int32_t StdISqrt(int32_t n) {
  return static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
}
void BM_StdISqrt(benchmark::State& state) {
  for (int32_t n : naturals())
    if (StdISqrt(n) != XMathISqrt(n)) return bench::Refuse(state, "std::sqrt gives another root");
  run(state, naturals(), StdISqrt);
}
void BM_XMathRand(benchmark::State& state) {
  XMathRandReset();
  if (!DrawsEvenly(XMathRand, 0x1p-32)) return bench::Refuse(state, "XMathRand draws unevenly");
  for (auto _ : state) benchmark::DoNotOptimize(XMathRand());
  state.SetItemsProcessed(state.iterations());
}
void BM_StdMinstdRand(benchmark::State& state) {
  std::minstd_rand gen(1);
  if (!DrawsEvenly(gen, 1.0 / std::minstd_rand::max()))
    return bench::Refuse(state, "std::minstd_rand draws unevenly");
  for (auto _ : state) benchmark::DoNotOptimize(gen());
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_XMathSin);
BENCHMARK(BM_StdSin);
BENCHMARK(BM_XMathAtan2);
BENCHMARK(BM_StdAtan2);
BENCHMARK(BM_XMathISqrt);
BENCHMARK(BM_StdISqrt);
BENCHMARK(BM_XMathRand);
BENCHMARK(BM_StdMinstdRand);

ZARBO_COMPARE("XMathSin / std::sin (within 16 raw)", "BM_XMathSin", "BM_StdSin", "");
ZARBO_COMPARE("XMathAtan2 / std::atan2 (within 48 of 65536)", "BM_XMathAtan2", "BM_StdAtan2", "");
ZARBO_COMPARE("XMathISqrt / std::sqrt (same roots; ours a call)", "BM_XMathISqrt", "BM_StdISqrt", "");
ZARBO_COMPARE("XMathRand / std::minstd_rand (other sequence)", "BM_XMathRand", "BM_StdMinstdRand", "");
