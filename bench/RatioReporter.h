// A console reporter that also prints, after the run, the ratios the benchmarks exist for,
// each from the median of the benchmark's repetitions in this run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Each pair names the measured benchmark and the one it is compared against.
  explicit TRatioReporter(std::vector<std::pair<std::string, std::string>> ratios)
      : ConsoleReporter(OO_Tabular), ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds_[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios (real time, median of this run's repetitions):\n");
    for (const auto& [measured, reference] : ratios_) {
      const double m = Median(measured), r = Median(reference);
      if (m <= 0.0 || r <= 0.0) continue;
      std::printf("  %-44s / %-36s = %6.2f\n", measured.c_str(), reference.c_str(), m / r);
    }
  }

 private:
  double Median(const std::string& name) {
    auto found = seconds_.find(name);
    if (found == seconds_.end() || found->second.empty()) return 0.0;
    std::vector<double>& times = found->second;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }

  std::vector<std::pair<std::string, std::string>> ratios_;
  std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace bench
