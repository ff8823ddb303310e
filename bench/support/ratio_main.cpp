// The main of every benchmark program: runs the benchmarks with the console
// reporter, then prints the comparison table (see ratios.h).
#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "support/ratios.h"

namespace zarbo::bench {

namespace {

// The list lives in a function-local static, so ZARBO_COMPARE's static initialisers in any file
// can append to it before main, whatever order the files are initialised in.
std::vector<Comparison>& Comparisons() {
  static std::vector<Comparison> list;
  return list;
}

// Keeps every repetition's CPU time per iteration, by the benchmark's full
// name (its arguments too: cases of one function stay apart).
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Runs that stopped with an error set mFailed and are left out of the table; aggregate rows
  // (mean, median and the like) are skipped too, so only each repetition's own time is kept.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        mFailed = true;
        continue;
      }
      if (run.run_type != Run::RT_Iteration) continue;
      // A run without repetitions reports a negative index and is filed as repetition 0.
      const int64_t rep = run.repetition_index < 0 ? 0 : run.repetition_index;
      // In seconds, whatever unit the case prints in.
      mTimes[run.run_name.str()][rep] =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    // The runs are still passed to the console reporter, so the usual output prints as well.
    ConsoleReporter::ReportRuns(runs);
  }

  bool mFailed = false;
  std::map<std::string, std::map<int64_t, double>> mTimes;
};

// Takes the vector by value so sorting leaves the caller's copy alone; for an even count it
// averages the two middle values, e.g. {1, 2, 3, 4} gives 2.5. Callers never pass an empty vector.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median over the repetitions both ran of other's time / ours; 0 when
// they share none.
double MedianRatio(const std::map<int64_t, double>& ours, const std::map<int64_t, double>& other) {
  std::vector<double> ratios;
  // Only repetitions with the same index are paired, and a zero time is skipped to avoid dividing
  // by it.
  for (const auto& [rep, t] : ours) {
    auto it = other.find(rep);
    if (it != other.end() && t > 0) ratios.push_back(it->second / t);
  }
  return ratios.empty() ? 0 : Median(ratios);
}

void PrintTable(const CollectingReporter& reporter) {
  if (Comparisons().empty()) return;
  std::printf("\n%-58s %-36s %8s  %-24s %8s\n", "case (ours)", "peer (or floor)", "x/us", "limit (or budget)",
              "x/us");
  for (const Comparison& c : Comparisons()) {
    auto ours = reporter.mTimes.find(c.ours);
    if (ours == reporter.mTimes.end()) continue;  // filtered out
    auto column = [&](const std::string& name, char* text, size_t size) {
      // An empty name, or a benchmark that did not run, prints "-" in place of a ratio.
      auto other = name.empty() ? reporter.mTimes.end() : reporter.mTimes.find(name);
      if (other == reporter.mTimes.end()) {
        std::snprintf(text, size, "%8s", "-");
      } else {
        std::snprintf(text, size, "%8.2f", MedianRatio(ours->second, other->second));
      }
    };
    char peer[32], limit[32];
    // A floor, when set, takes the peer's column.
    const std::string peerName = c.floor.empty() ? c.peer : c.floor;
    column(peerName, peer, sizeof(peer));
    std::string limitName = c.limit;
    // With a budget, the limit column is the budget divided by each repetition's time, e.g. 0.05 s
    // over 0.01 s gives 5.00.
    if (c.budget > 0) {
      std::vector<double> shares;
      for (const auto& [rep, t] : ours->second)
        if (t > 0) shares.push_back(c.budget / t);
      std::snprintf(limit, sizeof(limit), "%8.2f", shares.empty() ? 0.0 : Median(shares));
      char budget[32];
      // The label shows the budget in milliseconds: 0.05 prints as "budget: 50 ms frame".
      std::snprintf(budget, sizeof(budget), "budget: %g ms frame", c.budget * 1000);
      limitName = budget;
    } else {
      column(c.limit, limit, sizeof(limit));
    }
    const std::string peerText = peerName.empty() ? "-" : c.floor.empty() ? peerName : "floor: " + peerName;
    std::printf("%-58s %-36s %s  %-24s %s\n", c.label.c_str(), peerText.c_str(), peer,
                limitName.empty() ? "-" : limitName.c_str(), limit);
  }
  std::printf(
      "(CPU time per iteration; median over repetitions of the ratio within one repetition;"
      " above 1: ours faster)\n");
}

}  // namespace

void AddComparison(Comparison comparison) {
  Comparisons().push_back(std::move(comparison));
}

// The error message marks the run as failed, which CollectingReporter records through mFailed.
void Refuse(benchmark::State& state, const std::string& why) {
  state.SkipWithError(why.c_str());
}

}  // namespace zarbo::bench

// The table prints after Shutdown, below the console output; any benchmark that stopped with an
// error makes the program exit with 1.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zarbo::bench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  zarbo::bench::PrintTable(reporter);
  if (reporter.mFailed) {
    std::fprintf(stderr, "a benchmark stopped with an error (a failing peer or differing pixels)\n");
    return 1;
  }
  return 0;
}
