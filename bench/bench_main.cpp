// Benchmarks of the scaling pass and the settings loader, each beside a baseline that makes the
// same host or system calls with none of the plug-in's logic, reported as ratios from the same
// run; with heap allocations and native calls counted per operation.
//
//   scripts/bench.sh        (or build the `bench` preset and run build/bench/bench/dwindler_bench)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/null_host.h"
#include "host/natives.h"
#include "host/script_host.h"
#include "ped_scaling.h"
#include "windows_api.h"
#include "settings.h"

namespace {

constexpr Settings kBenchSettings{true, 0.8f, 0.7f, 1.5f, 1.0f};

// The fewest native calls a pass over the null host's world can make: the player's ped, then
// isPedHuman, isPedMale and setPedScale for each human, isPedHuman and setPedScale for each
// animal, and the player's scale. (worldGetAllPeds is not a native call.)
std::uint64_t minimumNativeCalls() {
    std::uint64_t humans = 0;
    std::uint64_t animals = 0;
    for (int i = 0; i < null_host::kPeds; ++i) ((100 + i) % 5 < 4 ? humans : animals)++;
    return 1 + 3 * humans + 2 * animals + 1;
}

HostSlot callNative(HostSlot hash) {
    nativeInit(hash);
    return *nativeCall();
}

HostSlot callNative(HostSlot hash, HostSlot argument) {
    nativeInit(hash);
    nativePush64(argument);
    return *nativeCall();
}

// The host calls of one pass, written out with no settings, slots or classification of ours.
void baselinePass() {
    const HostSlot player = callNative(natives::getPlayerPed) & 0xFFFFFFFFu;
    int peds[kPedListCapacity];
    const int count = worldGetAllPeds(peds, kPedListCapacity);
    for (int i = 0; i < count; ++i) {
        const HostSlot ped = static_cast<std::uint32_t>(peds[i]);
        if (ped == player) continue;
        if (callNative(natives::isPedHuman, ped) & 0xFFFFFFFFu) {
            callNative(natives::isPedMale, ped);
        }
        nativeInit(natives::setPedScale);
        nativePush64(ped);
        nativePush64(0x3F800000u);
        nativeCall();
    }
    nativeInit(natives::setPedScale);
    nativePush64(player);
    nativePush64(0x3F800000u);
    nativeCall();
}

void reportPerIteration(benchmark::State& state, std::uint64_t allocationsBefore,
                        std::uint64_t nativeCallsBefore) {
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["allocs/op"] =
        static_cast<double>(allocation_counter::count() - allocationsBefore) / iterations;
    state.counters["natives/op"] =
        static_cast<double>(null_host::nativeCalls() - nativeCallsBefore) / iterations;
}

void BM_Pass(benchmark::State& state) {
    settings = kBenchSettings;
    const auto allocations = allocation_counter::count();
    const auto calls = null_host::nativeCalls();
    for (auto _ : state) updatePedScales();
    reportPerIteration(state, allocations, calls);
    state.counters["minimum natives/op"] = static_cast<double>(minimumNativeCalls());
}

void BM_PassBaseline(benchmark::State& state) {
    const auto allocations = allocation_counter::count();
    const auto calls = null_host::nativeCalls();
    for (auto _ : state) baselinePass();
    reportPerIteration(state, allocations, calls);
}

// The settings benchmarks read the example settings file from a folder of their own.
class SettingsFolder {
  public:
    SettingsFolder() {
        folder_ = std::filesystem::temp_directory_path() / "dwindler-bench";
        std::filesystem::create_directories(folder_);
        std::ifstream example(DWINDLER_EXAMPLE_INI, std::ios::binary);
        std::ofstream(folder_ / "Dwindler.ini", std::ios::binary)
            << std::string(std::istreambuf_iterator<char>(example), {});
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    ~SettingsFolder() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

  private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

void BM_LoadSettings(benchmark::State& state) {
    const SettingsFolder folder;
    const auto allocations = allocation_counter::count();
    for (auto _ : state) loadSettings();
    reportPerIteration(state, allocations, null_host::nativeCalls());
}

void BM_LoadBaseline(benchmark::State& state) {
    const SettingsFolder folder;
    const auto allocations = allocation_counter::count();
    for (auto _ : state) {
        char enabled[kEnabledBufferSize];
        GetPrivateProfileStringA(kSettingsSection, kEnabledKey, "TRUE", enabled, sizeof enabled,
                                 kSettingsPath);
        benchmark::DoNotOptimize(enabled);
        for (const ScaleKey& scale : kScaleKeys) {
            char text[kScaleBufferSize];
            GetPrivateProfileStringA(kSettingsSection, scale.key, "", text, sizeof text,
                                     kSettingsPath);
            benchmark::DoNotOptimize(text);
        }
    }
    reportPerIteration(state, allocations, null_host::nativeCalls());
}

BENCHMARK(BM_Pass);
BENCHMARK(BM_PassBaseline);
BENCHMARK(BM_LoadSettings);
BENCHMARK(BM_LoadBaseline);

// Prints as usual and keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // One time per benchmark: the median when runs are repeated, else the single run.
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            const auto natives = run.counters.find("natives/op");
            if (natives != run.counters.end()) {
                nativesPerOp_[run.run_name.function_name] = natives->second.value;
            }
        }
    }
    double ratio(const std::string& measured, const std::string& baseline) const {
        return times_.at(measured) / times_.at(baseline);
    }
    double nativesPerOp(const std::string& name) const { return nativesPerOp_.at(name); }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, double> nativesPerOp_;
};

// The pass against its baseline measured in turns, in one process: each round times a batch of
// passes and then a batch of baseline passes, so that both see the same state of the machine
// (frequency, caches, the other core's load). The ratio is that of the two medians; its spread is
// the range of the per-round ratios between their 10th and 90th percentiles.
struct InterleavedRatio {
    double ratio;
    double low;
    double high;
};

template <typename Work>
double secondsFor(Work work, int times) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

InterleavedRatio interleavedPassRatio(int rounds, int batch) {
    settings = kBenchSettings;
    std::vector<double> pass;
    std::vector<double> baseline;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        pass.push_back(secondsFor(updatePedScales, batch));
        baseline.push_back(secondsFor(baselinePass, batch));
        ratios.push_back(pass.back() / baseline.back());
    }
    std::sort(ratios.begin(), ratios.end());
    return {median(pass) / median(baseline), ratios[ratios.size() / 10],
            ratios[ratios.size() * 9 / 10]};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\npass / baseline (same host calls):          %.3f  (goal: at most 1.1)\n",
                reporter.ratio("BM_Pass", "BM_PassBaseline"));
    const InterleavedRatio interleaved = interleavedPassRatio(/*rounds=*/2000, /*batch=*/50);
    std::printf("pass / baseline, in turns (2000 rounds):     %.3f  (10th to 90th percentile of the "
                "rounds: %.3f to %.3f)\n",
                interleaved.ratio, interleaved.low, interleaved.high);
    std::printf("loadSettings / five lookups of the file:     %.3f\n",
                reporter.ratio("BM_LoadSettings", "BM_LoadBaseline"));
    std::printf("native calls per pass: %.0f, minimum %llu (1024 peds: 820 human, 204 animals)\n",
                reporter.nativesPerOp("BM_Pass"),
                static_cast<unsigned long long>(minimumNativeCalls()));
    benchmark::Shutdown();
    return 0;
}
