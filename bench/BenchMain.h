#pragma once

// The main of every benchmark program: five repetitions unless the command line asks otherwise
// (this machine's timings are noisy), then the registered benchmarks through the given reporter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench
{
// beforeRuns is called once the arguments are read; a null reporter is Google Benchmark's own.
inline int runWithReporter (int argc, char** argv, const std::function<void()>& beforeRuns,
                            benchmark::BenchmarkReporter* reporter)
{
    std::vector<char*> arguments (argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";

    if (std::none_of (argv + 1, argv + argc, [] (const char* a) { return std::strncmp (a, "--benchmark_repetitions", 23) == 0; }))
        arguments.insert (arguments.begin() + 1, repetitions.data());

    argc = (int) arguments.size();
    argv = arguments.data();
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    if (beforeRuns)
        beforeRuns();

    if (reporter != nullptr)
        benchmark::RunSpecifiedBenchmarks (reporter);
    else
        benchmark::RunSpecifiedBenchmarks();

    benchmark::Shutdown();
    return 0;
}
} // namespace bench
