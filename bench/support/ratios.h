// The closing table of a benchmark program: each case set against its peer
// and its limit from the same run.
//
// A case names benchmarks of its program by their full names (with any
// arguments, "BM_Draw/64"): ours; the peer a user would reach for instead,
// checked once to do the same work, or else a floor (the same objects walked
// with nothing to do: the least ours could cost, not a rival); and the limit
// (memcpy or memset of the destination bytes), or a budget in place of the
// limit (a game tick's 50 ms frame, a movie's 40 ms). After the run the table prints, per
// case, the peer's or floor's CPU time divided by ours and the limit's or
// budget's divided by ours (above 1: ours is faster), each the median over
// the repetitions of the ratio within one repetition.
// Run with --benchmark_repetitions=N (and, on a busy machine,
// --benchmark_enable_random_interleaving=true, pinned to one core with
// taskset) for medians worth reading.
//
// A peer that fails calls Refuse(), which stops its benchmark with an error;
// the program then exits non-zero.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace zarbo::bench {

struct Comparison {
  std::string label;
  std::string ours;
  std::string peer;   // empty: no peer
  std::string limit;  // empty: no limit
  std::string floor;  // in place of a peer
  double budget = 0;  // seconds, in place of a limit
};

// The frame of 20 frames a second, the budget of a game tick.
constexpr double kFrameSeconds = 0.05;

// Adds a line to the closing table (call before main runs, e.g. from a
// static initialiser; see CASE below).
void AddComparison(Comparison comparison);

struct ComparisonLine {
  explicit ComparisonLine(Comparison comparison) { AddComparison(std::move(comparison)); }
};

// Stops the benchmark with an error (a peer that failed, pixels that differ).
void Refuse(benchmark::State& state, const std::string& why);

}  // namespace zarbo::bench

#define ZARBO_BENCH_CONCAT2(a, b) a##b
#define ZARBO_BENCH_CONCAT(a, b) ZARBO_BENCH_CONCAT2(a, b)
// ZARBO_COMPARE("label", BM_Ours, BM_Peer, BM_Limit): one line of the table.
#define ZARBO_COMPARE(label, ours, peer, limit)                   \
  static const ::zarbo::bench::ComparisonLine ZARBO_BENCH_CONCAT( \
      zarboComparison, __LINE__)(::zarbo::bench::Comparison{label, ours, peer, limit, "", 0})
// ZARBO_FLOOR("label", BM_Ours, BM_Floor, budget): a case against its floor
// and a budget in seconds (0: none; kFrameSeconds for a game tick).
#define ZARBO_FLOOR(label, ours, floor, budget)                   \
  static const ::zarbo::bench::ComparisonLine ZARBO_BENCH_CONCAT( \
      zarboComparison, __LINE__)(::zarbo::bench::Comparison{label, ours, "", "", floor, budget})
// ZARBO_TICK("label", BM_Ours, BM_Peer): a game tick against its peer (may
// be "") and the 50 ms frame.
#define ZARBO_TICK(label, ours, peer)                                                        \
  static const ::zarbo::bench::ComparisonLine ZARBO_BENCH_CONCAT(zarboComparison, __LINE__)( \
      ::zarbo::bench::Comparison{label, ours, peer, "", "", ::zarbo::bench::kFrameSeconds})
