#pragma once

// What the engine benchmarks share: the run settings, a bundle of the reverb's parameters, and
// a reporter that sets every case against juce::dsp::Reverb on stereo measured in the same run.

#include "foundation/ppf/Bundle.h"
#include "foundation/ParameterDefinitions.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The name of the baseline case each benchmark program registers.
inline const char* const baselineName = "JuceReverbStereo";

// The reverb's parameters, none automatable.
struct Bundle
{
    Bundle() : bundle (createParameterDefinitions (true)) {}

    ppf::ParameterFloat& operator[] (const juce::String& id) { return *bundle.getParameterAs<ppf::ParameterFloat> (id); }

    ppf::Bundle bundle;
};

// Prints the usual table, then per frame (fastest and median repetition), per channel (a case's
// "channels" counter, else 1), against the baseline and as a share of one core at 48 kHz, the
// last three from the fastest repetitions.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;

            const auto name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const auto found = run.counters.find ("channels");
            const auto channels = found != run.counters.end() ? (double) found->second : 1.0;
            auto [it, added] = figures.emplace (name, Figures { {}, channels });
            it->second.perFrame.push_back (run.GetAdjustedCPUTime() / blockSize);

            if (added)
                order.push_back (name);
        }

        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();

        const auto baseline = figures.find (baselineName);

        if (baseline == figures.end())
            return;

        const auto baselineFastest = baseline->second.fastest();
        std::printf ("\nAt 48 kHz in 512-sample blocks, against juce::dsp::Reverb on stereo (fastest and median\n");
        std::printf ("repetition per frame; the other columns from the fastest):\n");
        std::printf ("  %-36s %12s %12s %14s %10s %14s\n", "case", "ns/frame", "median", "ns/ch/frame", "ratio", "% of a core");

        for (const auto& name : order)
        {
            const auto& f = figures[name];
            const auto fastest = f.fastest();
            std::printf ("  %-36s %12.1f %12.1f %14.1f %9.2fx %13.2f%%\n", name.c_str(), fastest, f.median(),
                         fastest / f.channels, fastest / baselineFastest, fastest * sampleRate * 1.0e-9 * 100.0);
        }
    }

private:
    struct Figures
    {
        std::vector<double> perFrame;
        double channels;

        double fastest() const { return *std::min_element (perFrame.begin(), perFrame.end()); }

        double median() const
        {
            auto sorted = perFrame;
            std::sort (sorted.begin(), sorted.end());
            const auto n = sorted.size();
            return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
        }
    };

    std::map<std::string, Figures> figures;
    std::vector<std::string> order;
};

// Runs the registered benchmarks through the RatioReporter (see runWithReporter).
inline int runBenchmarks (int argc, char** argv, const std::function<void()>& beforeRuns = {})
{
    RatioReporter reporter;
    return runWithReporter (argc, argv, beforeRuns, &reporter);
}
} // namespace bench
