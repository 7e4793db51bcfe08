/*
 * Changes the plug-in's parameters from a second thread while the audio thread processes, once per
 * layout in whole blocks and once in 32-sample calls. A run fails when its output is not finite or
 * holds denormals, or, where the counter is available, when a call costs more than the null
 * plug-in's does. The two threads share the instance and three atomic counters, which also decide
 * when the audio starts and when it may end. The automating thread is joined before the instance
 * is released, and only then is the allowance measured.
 */
#include "tools/host/checks/BatteryRunner.h"

#include "tests/support/AudioThreadCounter.h"

#include <atomic>
#include <thread>

namespace quenta::host::Battery
{
//==============================================================================
// 4. Automation from a second thread while audio runs.
void Runner::checkAutomation()
{
    // Over VST3 the changes reach the plug-in on the audio thread, as parameter changes of
    // the process call (the audio thread also sets every parameter before each call, so that
    // every block carries changes), and the parameters' listeners run there: their
    // listener-list locks are allowed, so only allocations and message posts are judged.
    // Over VST2 the changes stay on the automating thread and locks are judged too.
    const bool countAllocations = AudioThreadCounter::isAvailable();
    const bool judgeCounts = countAllocations;
    const bool judgeLocks = judgeCounts && options.format != PluginFormat::vst3;
    const bool changesInProcessCalls = options.format == PluginFormat::vst3;
    // Maxima over the runs, for the note at the end only; each run is judged by its own counts.
    // Locks are gathered here even where they are not judged.
    juce::int64 mostAllocations = 0, mostLocks = 0, mostPosts = 0;
    juce::String mostWhere;

    for (size_t k = 0; k < layouts.size(); ++k)
    {
        const auto& layout = layouts[k];
        for (const bool subBlocks : { false, true })
        {
            auto instance = createWithLayout (layout, "automation " + layout.name);
            if (instance == nullptr)
                continue;

            // Sub-blocks of 32 samples need host blocks longer than that.
            auto config = configInTurn ((int) k, subBlocks ? 5 : 1);
            if (subBlocks && config.blockSize < 64)
                config.blockSize = 512;

            instance->prepare (config.sampleRate, config.blockSize);
            const auto indices = pluginParameters (*instance);

            std::atomic<bool> automating { true };
            std::atomic<int> changes { 0 }, passes { 0 }, calls { 0 };
            std::thread automation ([&] {
                // The seed fixes the values per layout, not how the two threads interleave, so a
                // failure need not come back on the next run.
                juce::Random random ((juce::int64) k + 99);
                while (automating.load())
                {
                    for (auto i : indices)
                        instance->setParameterValue (i, random.nextFloat());
                    changes.fetch_add ((int) indices.size());
                    passes.fetch_add (1);
                    std::this_thread::yield();
                }
            });

            // The audio starts once every parameter was set once, and goes on (the plan
            // again and again) until the plan ran through and the parameters were set 10
            // times while it ran.
            const Plan plan { { Part::noise, samplesFor (0.1, config.sampleRate) },
                              { Part::silence, samplesFor (0.05, config.sampleRate) } };
            const auto callSize = subBlocks ? 32 : config.blockSize;
            // Rounded up, so that a last partial call counts: a plan of 7200 samples takes 225
            // calls of 32, and 15 of 512 (14 full ones hold 7168).
            const auto callsPerPlan = (totalSamples (plan) + callSize - 1) / callSize;
            RunSettings settings;
            settings.blockSize = config.blockSize;
            settings.callSize = subBlocks ? 32 : 0;
            settings.countAllocationsAndLocks = countAllocations;
            settings.seed = (juce::int64) k;
            settings.loopUntilStopped = true;
            juce::Random audioThreadRandom ((juce::int64) k + 7);
            // Holds the first call back until the automating thread has finished a pass; an
            // instance without parameters does not wait. The number of passes never falls, so
            // later calls go straight through.
            settings.beforeCall = [&] {
                while (passes.load() == 0 && ! indices.empty())
                    std::this_thread::yield();
                if (changesInProcessCalls)
                {
                    for (auto i : indices)
                        instance->setParameterValue (i, audioThreadRandom.nextFloat());
                    changes.fetch_add ((int) indices.size());
                }
                calls.fetch_add (1);
            };

            // -1 until the first call was counted: passes made before the audio started must not
            // count towards the 10.
            int passesAtStart = -1;
            RunResult run;
            audioThread.run ([&] (const std::atomic<bool>& stop) {
                                 settings.stop = &stop;
                                 run = runPlan (*instance, plan, settings, layout.input, layout.output); },
                             [&] {
                // The returned true keeps the audio running. If the first call was seen at 3
                // passes, the run goes on until there are 13 and the calls cover the plan once.
                if (passesAtStart < 0 && calls.load() > 0)
                    passesAtStart = passes.load();
                return passesAtStart < 0 || calls.load() < callsPerPlan || passes.load() - passesAtStart < 10;
            });

            // The order matters: the thread uses the instance and this scope's locals, so it must
            // have ended before the release, and a std::thread destroyed while still joinable
            // terminates the process.
            automating.store (false);
            automation.join();
            instance->release();

            if (run.mostAllocations > mostAllocations)
            {
                mostAllocations = run.mostAllocations;
                mostWhere = layout.name + ", " + config.describe();
            }
            mostLocks = juce::jmax (mostLocks, run.mostLocks);
            mostPosts = juce::jmax (mostPosts, run.mostPosts);

            // One problem is reported per run, bad output first. A plug-in without parameters
            // fails too, since nothing would have been automated.
            juce::String problem;
            if (! run.finite || ! run.denormalFree)
                problem = run.firstProblem;
            else if (changes.load() == 0)
                problem = "no parameters";
            else if (judgeCounts)
            {
                // The settings still hold this run's stop flag and beforeCall; measureAllowance
                // works on a copy, replaces both and runs the plan once instead of looping. With 2
                // allocations allowed, a call with 2 passes and one with 3 fails.
                const auto allowed = measureAllowance (layout, config, plan, settings, changesInProcessCalls);
                if (run.mostAllocations > allowed.allocations || run.mostPosts > allowed.posts
                    || (judgeLocks && run.mostLocks > allowed.locks))
                    problem = juce::String (run.mostAllocations) + " allocations, " + juce::String (run.mostPosts) + " posts and "
                              + juce::String (run.mostLocks) + " locks in one call (" + juce::String (run.totalAllocations)
                              + " allocations and " + juce::String (run.totalPosts) + " posts in " + juce::String (run.numCalls)
                              + " calls), allowed " + juce::String (allowed.allocations) + ", " + juce::String (allowed.posts)
                              + (judgeLocks ? " and " + juce::String (allowed.locks) : juce::String (" (locks not judged)"));
            }

            log.check (layout.name + ", " + config.describe() + (subBlocks ? " in 32-sample calls" : "")
                           + ": every parameter automated " + (changesInProcessCalls ? "through every process call's parameter changes and " : "")
                           + "from another thread, output finite, without denormals"
                           + (judgeCounts ? (judgeLocks ? ", no allocation, message post or lock beyond the host's own"
                                                        : ", no allocation or message post beyond the host's own")
                                          : ""),
                       problem.isEmpty(),
                       problem.isEmpty() ? juce::String (changes.load()) + " changes over " + juce::String (run.numCalls) + " calls" : problem);
        }
    }

    // The three maxima may come from different runs; the configuration named belongs to the
    // allocations and is the first that reached that number.
    if (countAllocations)
        log.note ("most allocations in one process call while automated: " + juce::String (mostAllocations)
                  + (mostWhere.isNotEmpty() ? " (" + mostWhere + ")" : juce::String()) + "; most message posts: "
                  + juce::String (mostPosts) + "; most locks: " + juce::String (mostLocks));
}
} // namespace quenta::host::Battery
