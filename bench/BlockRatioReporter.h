/*
 * Gathers the wall-clock times of a Google Benchmark run by argument text and function name, then
 * compares the cases that share the same arguments. The library calls ReportRuns as results come
 * in and Finalize once at the end, so the table is built only from what the map holds by then.
 * Times stay in each case's own unit, so cases have to be registered in microseconds for the
 * heading to hold.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench
{
// Prints the usual table, then one row per argument set: the fastest and median repetition of
// each named case, and each case against the baseline case of the same arguments, measured in
// the same run (the fastest repetitions set against each other).
class BlockRatioReporter : public benchmark::ConsoleReporter
{
public:
    BlockRatioReporter (std::string baselineCase, std::vector<std::string> comparedCases)
        : baseline (std::move (baselineCase)), compared (std::move (comparedCases))
    {
    }

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            // Aggregates of the repetitions are left out, since fastest and median are worked out
            // here.
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;

            const auto& args = run.run_name.args;
            auto& times = figures[args][run.run_name.function_name];
            times.push_back (run.GetAdjustedRealTime());

            // The map sorts its keys as text, "n:10" before "n:2", so first appearance is
            // remembered separately.
            if (std::find (order.begin(), order.end(), args) == order.end())
                order.push_back (args);
        }

        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();

        std::printf ("\nPer block, in microseconds (fastest / median repetition), and against %s (fastest):\n", baseline.c_str());
        std::printf ("  %-28s %20s", "arguments", baseline.c_str());

        for (const auto& name : compared)
            std::printf (" %20s %9s", name.c_str(), "ratio");

        std::printf ("\n");

        for (const auto& args : order)
        {
            auto& cases = figures[args];

            // Without a baseline there is no ratio, and fastest needs a non-empty list.
            if (cases.count (baseline) == 0)
                continue;

            const auto base = fastest (cases[baseline]);
            std::printf ("  %-28s %9.1f / %8.1f", args.c_str(), base, median (cases[baseline]));

            for (const auto& name : compared)
            {
                if (cases.count (name) == 0)
                {
                    std::printf (" %20s %9s", "-", "-");
                    continue;
                }

                const auto f = fastest (cases[name]);
                // A case at 30 against a baseline of 20 prints 1.50x; above 1 is slower.
                std::printf (" %9.1f / %8.1f %8.2fx", f, median (cases[name]), f / base);
            }

            std::printf ("\n");
        }
    }

private:
    static double fastest (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); }

    // Takes a copy, so sorting leaves the stored times alone. An even count averages the middle
    // two: 1, 2, 3, 4 gives 2.5.
    static double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        const auto n = v.size();
        return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }

    std::string baseline;
    std::vector<std::string> compared;
    std::map<std::string, std::map<std::string, std::vector<double>>> figures;
    std::vector<std::string> order;
};
} // namespace bench
