// A console reporter that also prints, after the run, the ratios the benchmarks exist for.
#pragma once

#include <benchmark/benchmark.h>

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
        seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios (real time, this run):\n");
    for (const auto& [measured, reference] : ratios_) {
      const auto m = seconds_.find(measured);
      const auto r = seconds_.find(reference);
      if (m == seconds_.end() || r == seconds_.end() || r->second == 0.0) continue;
      std::printf("  %-44s / %-36s = %6.2f\n", measured.c_str(), reference.c_str(),
                  m->second / r->second);
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> ratios_;
  std::map<std::string, double> seconds_;
};

}  // namespace bench
