// Benchmarks of the scaling pass and the settings loader, each beside a baseline that makes the
// same host or system calls with none of the plug-in's logic, reported as ratios from the same
// run; with heap allocations and native calls counted per operation.
//
//   scripts/bench.sh        (or build the `bench` preset and run build/bench/bench/dwindler_bench)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/null_host.h"
#include "host/natives.h"
#include "host/script_host.h"
#include "ped_scaling.h"
#include "scale_text.h"
#include "settings.h"
#include "windows_api.h"

namespace {

// Any enabled record will do: the pass's work does not depend on the values.
constexpr Settings kBenchSettings = kFallbackSettings;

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

// The five lookups of one load, and nothing else.
void baselineLoad() {
    char enabled[kEnabledBufferSize];
    GetPrivateProfileStringA(kSettingsSection, kEnabledKey, "TRUE", enabled, sizeof enabled,
                             kSettingsPath);
    benchmark::DoNotOptimize(enabled);
    for (const ScaleKey& scale : kScaleKeys) {
        char text[kScaleBufferSize];
        GetPrivateProfileStringA(kSettingsSection, scale.key, "", text, sizeof text, kSettingsPath);
        benchmark::DoNotOptimize(text);
    }
}

void BM_LoadBaseline(benchmark::State& state) {
    const SettingsFolder folder;
    const auto allocations = allocation_counter::count();
    for (auto _ : state) baselineLoad();
    reportPerIteration(state, allocations, null_host::nativeCalls());
}

// A load of a 100 MB settings file whose settings come last: the lookup streams the whole file
// once for each of the five keys. The hostile-file tests check that such a load ends right; how
// fast it is belongs here (about 3 s on a quiet two-core machine of 2026).
void BM_LoadHundredMegabyteFile(benchmark::State& state) {
    const SettingsFolder folder;
    {
        std::ofstream file("Dwindler.ini", std::ios::binary);
        std::string chunk;
        while (chunk.size() < (1u << 20))
            chunk += "; filler line of a very large settings file\r\n";
        for (std::size_t written = 0; written < (100u << 20); written += chunk.size())
            file << chunk;
        file << "[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.25\r\nPedScaleFemale=0.7\r\n"
                "PedScaleAnimals=0.6\r\nPlayerScale=1.2\r\n";
    }
    for (auto _ : state) loadSettings();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (100 << 20));
}

// The conversion of a scale's text, against the strtof-based one it replaced (whose decimal
// point followed the process's locale), over the texts of the example file and a few harder ones.
const std::string kScaleTexts[] = {"0.8",   "0.7",          "1.5",   "1.0", "  0.25 ; comment",
                                   "1e-40", "3.4028235e38", "0x1p-2"};

float strtofScale(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const float value = std::strtof(begin, &end);
    const bool rangeError = errno == ERANGE;
    errno = savedErrno;
    if (end == begin) throw std::invalid_argument("no number");
    if (rangeError && (std::isinf(value) || value == 0.0f)) throw std::out_of_range("range");
    return value;
}

void BM_ScaleFromText(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : kScaleTexts) benchmark::DoNotOptimize(convertScale(text));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(kScaleTexts));
}

void BM_ScaleStrtofBaseline(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : kScaleTexts) benchmark::DoNotOptimize(strtofScale(text));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(kScaleTexts));
}

BENCHMARK(BM_ScaleFromText);
BENCHMARK(BM_ScaleStrtofBaseline);
BENCHMARK(BM_Pass);
BENCHMARK(BM_PassBaseline);
BENCHMARK(BM_LoadSettings);
BENCHMARK(BM_LoadBaseline);
BENCHMARK(BM_LoadHundredMegabyteFile)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    // NaN for a benchmark that did not run (--benchmark_filter).
    double ratio(const std::string& measured, const std::string& baseline) const {
        return valueOf(times_, measured) / valueOf(times_, baseline);
    }
    double nativesPerOp(const std::string& name) const { return valueOf(nativesPerOp_, name); }

  private:
    static double valueOf(const std::map<std::string, double>& values, const std::string& name) {
        const auto found = values.find(name);
        return found == values.end() ? std::nan("") : found->second;
    }

    std::map<std::string, double> times_;
    std::map<std::string, double> nativesPerOp_;
};

// The pass against its baseline measured in turns, in one process: each round times a batch of
// passes and then a batch of baseline passes, so that both see the same state of the machine.
// Whatever else the machine does only ever adds time to a batch, so the fastest batch of each
// is the figure that repeats: the ratio is that of the two fastest batches. The spread shown is
// the 10th to 90th percentile of the rounds' own ratios.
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

template <typename Work, typename Baseline>
InterleavedRatio interleavedRatio(Work work, Baseline baselineWork, int rounds, int batch) {
    double fastestWork = HUGE_VAL;
    double fastestBaseline = HUGE_VAL;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const double measured = secondsFor(work, batch);
        const double baseline = secondsFor(baselineWork, batch);
        fastestWork = std::min(fastestWork, measured);
        fastestBaseline = std::min(fastestBaseline, baseline);
        ratios.push_back(measured / baseline);
    }
    std::sort(ratios.begin(), ratios.end());
    return {fastestWork / fastestBaseline, ratios[ratios.size() / 10],
            ratios[ratios.size() * 9 / 10]};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\npass / baseline (same host calls):          %.3f  (goal: at most 1.1)\n",
                reporter.ratio("BM_Pass", "BM_PassBaseline"));
    settings = kBenchSettings;
    const InterleavedRatio pass = interleavedRatio(updatePedScales, baselinePass, 2000, 50);
    std::printf(
        "pass / baseline, in turns, fastest batches:  %.3f  (goal: at most 1.1; the rounds' "
        "own ratios, 10th to 90th percentile: %.3f to %.3f)\n",
        pass.ratio, pass.low, pass.high);
    {
        const SettingsFolder folder;
        const InterleavedRatio load = interleavedRatio(loadSettings, baselineLoad, 500, 20);
        std::printf(
            "loadSettings / lookups, in turns, fastest:   %.3f  (the rounds' own ratios, "
            "10th to 90th percentile: %.3f to %.3f)\n",
            load.ratio, load.low, load.high);
    }
    std::printf("loadSettings / five lookups of the file:     %.3f\n",
                reporter.ratio("BM_LoadSettings", "BM_LoadBaseline"));
    std::printf("scale conversion / the strtof one it replaced: %.3f\n",
                reporter.ratio("BM_ScaleFromText", "BM_ScaleStrtofBaseline"));
    std::printf("native calls per pass: %.0f, minimum %llu (1024 peds: 820 human, 204 animals)\n",
                reporter.nativesPerOp("BM_Pass"),
                static_cast<unsigned long long>(minimumNativeCalls()));
    benchmark::Shutdown();
    return 0;
}
