// The table-driven maths against the standard library on the same inputs.
#include <benchmark/benchmark.h>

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

const std::vector<float>& positives() {
  static const std::vector<float> values = [] {
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> d(0.01f, 10000.0f);
    std::vector<float> v(kCount);
    for (auto& f : v) f = d(gen);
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
void BM_StdSin(benchmark::State& state) {
  run(state, angles(), [](int32_t a) { return std::sin(a * (2.0f * 3.14159265f / 65536.0f)); });
}
void BM_XMathAtan2(benchmark::State& state) {
  run(state, vectors(), [](const std::pair<int32_t, int32_t>& v) { return XMathAtan2(v.first, v.second); });
}
void BM_StdAtan2(benchmark::State& state) {
  run(state, vectors(), [](const std::pair<int32_t, int32_t>& v) {
    return std::atan2(static_cast<float>(v.second), static_cast<float>(v.first));
  });
}
void BM_XMathISqrt(benchmark::State& state) {
  run(state, naturals(), [](int32_t n) { return XMathISqrt(n); });
}
void BM_StdISqrt(benchmark::State& state) {
  run(state, naturals(), [](int32_t n) { return static_cast<int32_t>(std::sqrt(static_cast<double>(n))); });
}
void BM_XMathRand(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(XMathRand());
  state.SetItemsProcessed(state.iterations());
}
void BM_StdMinstdRand(benchmark::State& state) {
  std::minstd_rand gen(1);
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

ZARBO_COMPARE("XMathSin / std::sin", "BM_XMathSin", "BM_StdSin", "");
ZARBO_COMPARE("XMathAtan2 / std::atan2", "BM_XMathAtan2", "BM_StdAtan2", "");
ZARBO_COMPARE("XMathISqrt / std::sqrt", "BM_XMathISqrt", "BM_StdISqrt", "");
ZARBO_COMPARE("XMathRand / std::minstd_rand", "BM_XMathRand", "BM_StdMinstdRand", "");
