/*
 * Runs the selected check groups one after another on a single Runner, which is built from the
 * options and the log and lives for one run() call. Each group is a member function looked up by
 * name in a local table, and its duration and processed frames end up in one closing note.
 */
#include "tools/host/InstanceBattery.h"

#include "tools/host/checks/BatteryRunner.h"

namespace quenta::host::Battery
{
void Runner::runAll()
{
    // The table order is the running order. getGroupNames() repeats these names by hand, so a
    // group added here has to be added there too.
    const std::pair<const char*, void (Runner::*)()> groups[] = {
        { "layouts", &Runner::checkLayoutNegotiation },
        { "parameters", &Runner::checkParameters },
        { "processing", &Runner::checkProcessingMatrix },
        { "tail", &Runner::checkTail },
        { "automation", &Runner::checkAutomation },
        { "state", &Runner::checkState },
        { "programs", &Runner::checkPrograms },
        { "lifecycle", &Runner::checkLifecycle },
        { "larger-blocks", &Runner::checkLargerBlocks },
        { "reproducible", &Runner::checkReproducibleRenders },
    };

    juce::StringArray times;
    for (const auto& [name, check] : groups)
    {
        // An empty selection means all groups; a selected name that matches no entry starts
        // nothing and is not reported.
        if (! options.groups.isEmpty() && ! options.groups.contains (name))
            continue;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        // The frame counter keeps running across groups, so the difference is taken: from
        // 3,500,000 to 5,000,000 prints as "1.50M frames".
        const auto framesBefore = getFramesProcessed();
        (this->*check)();
        times.add (juce::String (name) + " " + juce::String ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, 1) + " s ("
                   + juce::String ((double) (getFramesProcessed() - framesBefore) / 1.0e6, 2) + "M frames)");
    }
    log.note ("time per group: " + times.joinIntoString (", "));
}

juce::StringArray getGroupNames()
{
    return { "layouts", "parameters", "processing", "tail", "automation", "state", "programs", "lifecycle", "larger-blocks",
             "reproducible" };
}

void run (const Options& options, CheckLog& log)
{
    Runner runner (options, log);
    runner.runAll();
}
} // namespace quenta::host::Battery
