// The closing table of a benchmark program: each case set against its peer
// and its limit from the same run.
//
// A case names three benchmarks of its program: ours, the peer a user would
// reach for instead, and the limit (memcpy or memset of the destination
// bytes). After the run the table prints, per case, the peer's CPU time
// divided by ours and the limit's divided by ours (above 1: ours is faster),
// each the median over the repetitions of the ratio within one repetition.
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
  std::string peer;   // empty: no peer, the limit only
  std::string limit;  // empty: no limit
};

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
      zarboComparison, __LINE__)(::zarbo::bench::Comparison{label, ours, peer, limit})
