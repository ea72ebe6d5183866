#pragma once

// The console report with a summary after it: for every benchmark named
// "Vanelle_<work>…" that has an "OpenCV_<work>…" beside it (same work, same
// arguments, same aggregate; or one of the older pairs below), the two
// times and their ratio, wall and CPU.
// With --benchmark_repetitions the medians are compared. Run pairs with
// --benchmark_enable_random_interleaving=true as well: the repetitions of
// both sides then alternate, so that a shared machine's slow spells (its
// memory bandwidth varies by up to 2x over seconds) fall on both alike
// rather than on whichever ran second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class PairedRatios : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.benchmark_name();
            for (const Pair& pair : kPairs) {
                for (const bool engine : {true, false}) {
                    const std::string prefix = engine ? pair.vanelle : pair.opencv;
                    if (name.compare(0, prefix.size(), prefix) != 0) continue;
                    Times& t = times_[pair.work + name.substr(prefix.size())];
                    (engine ? t.vanelle : t.opencv) = {run.GetAdjustedRealTime(),
                                                       run.GetAdjustedCPUTime()};
                    t.unit = benchmark::GetTimeUnitString(run.time_unit);
                }
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [work, t] : times_) {
            if (t.vanelle.first <= 0 || t.opencv.first <= 0) continue;
            if (!header) {
                std::printf("\n%-52s %12s %12s %8s %8s\n", "work (median)", "Vanelle", "OpenCV",
                            "wall", "cpu");
                header = true;
            }
            std::printf("%-52s %9.1f %-2s %9.1f %-2s %8.2f %8.2f\n", work.c_str(), t.vanelle.first,
                        t.unit.c_str(), t.opencv.first, t.unit.c_str(),
                        t.vanelle.first / t.opencv.first, t.vanelle.second / t.opencv.second);
        }
        std::fflush(stdout);
    }

  private:
    // Benchmarks named <vanelle>… and <opencv>… with the same rest do the
    // same work, summed up as <work>…; the mesh benchmarks predate the
    // Vanelle_ / OpenCV_ names.
    struct Pair {
        const char* vanelle;
        const char* opencv;
        const char* work;
    };
    static constexpr Pair kPairs[] = {
        {"Vanelle_", "OpenCV_", ""},
        {"BM_EngineMesh", "BM_CvRemapMesh", "Mesh"},
        {"BM_HairMeshOnDesignScreen", "BM_HairCvRemapBaseline", "HairMesh (design screen)"},
    };
    struct Times {
        std::pair<double, double> vanelle{0, 0}, opencv{0, 0};  // wall, CPU
        std::string unit;
    };
    std::map<std::string, Times> times_;
};

}  // namespace bench
