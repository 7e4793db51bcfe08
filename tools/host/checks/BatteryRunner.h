#pragma once

// The instance battery's runner: its state and shared helpers here and in BatteryRunner.cpp, each
// group of checks in a file of its own next to it.

#include "tools/host/BatteryRun.h"
#include "tools/host/ExpectedPlugin.h"
#include "tools/host/InstanceBattery.h"
#include "tools/host/Layouts.h"

#include <functional>
#include <memory>
#include <vector>

namespace quenta::host::Battery
{
struct Config
{
    double sampleRate;
    int blockSize;

    juce::String describe() const { return juce::String ((int) sampleRate) + " Hz/" + juce::String (blockSize); }
};

// The (rate, block size) pair that layout number `index` takes in a check that runs once per
// layout; `offset` shifts the turns from one check to the next. Over 12 consecutive layouts every
// pair comes once.
inline Config configInTurn (int index, int offset)
{
    const auto turn = index + offset;
    return { sampleRates[turn % 3], blockSizes[(turn / 3) % 4] };
}

// Collects the configurations where one aspect of a check failed.
class Failures
{
public:
    void add (const juce::String& where, const juce::String& what = {})
    {
        ++count;
        if (items.size() < 4)
            items.add (what.isEmpty() ? where : where + ": " + what);
    }

    bool none() const { return count == 0; }

    juce::String describe (const juce::String& whenNone = {}) const
    {
        if (count == 0)
            return whenNone;
        auto text = items.joinIntoString ("; ");
        if (count > items.size())
            text += "; and " + juce::String (count - items.size()) + " more";
        return text;
    }

private:
    int count = 0;
    juce::StringArray items;
};

// Whether an editor can be opened: on Linux and BSD only with a display.
bool hasDisplay();

//==============================================================================
class Runner
{
public:
    Runner (const Options& o, CheckLog& l) : options (o), log (l)
    {
        for (const auto& c : getLayoutCases())
            if (c.isExpectedAccepted (options.format))
                layouts.push_back (c);
    }

    void runAll();

private:
    // Indices of matrixPlan()'s parts.
    static constexpr size_t leadingSilence = 0, impulseResponse = 2, noiseTail = 4;

    // What the null plug-in does per process call through the same host.
    struct Allowance
    {
        juce::int64 allocations = 0, locks = 0;
        bool measured = false;
        juce::int64 posts = 0;
    };

    // Shared helpers (BatteryRunner.cpp).
    std::unique_ptr<PluginInstance> create (const juce::String& what);
    std::unique_ptr<PluginInstance> createWithLayout (const LayoutCase& layout, const juce::String& what);
    const LayoutCase& stereoLayout() const;
    RunResult runOnAudioThread (PluginInstance& instance, const Plan& plan, RunSettings settings, const LayoutCase& layout);
    static bool waitFor (PluginInstance& instance, const std::function<bool()>& condition);
    static std::vector<int> pluginParameters (PluginInstance& instance);
    static int findParameterByName (PluginInstance& instance, const juce::String& name);
    static std::vector<float> parameterValues (PluginInstance& instance);
    static juce::String compareValues (PluginInstance& instance, const std::vector<float>& a, const std::vector<float>& b);
    static void settle (PluginInstance& instance);
    Plan matrixPlan (double sampleRate, int blockSize) const;
    Allowance measureAllowance (const LayoutCase& layout, const Config& config, const Plan& plan, RunSettings settings,
                                bool automateInProcessCalls = false);
    static void setDistinctValues (PluginInstance& instance, float offset);

    // Layouts (LayoutChecks.cpp).
    void checkLayoutNegotiation();

    // Parameters and bypass (ParameterChecks.cpp).
    void checkParameters();
    void checkParameter (PluginInstance& instance, const Expected::Parameter& p, int expectedPosition);
    void checkBypassPassesAudio (PluginInstance& instance, int bypassIndex);

    // Processing matrix and the counter (ProcessingChecks.cpp).
    void checkProcessingMatrix();
    void checkCounter();

    // Tail (TailChecks.cpp).
    void checkTail();

    // Automation (AutomationChecks.cpp).
    void checkAutomation();

    // State (StateChecks.cpp).
    void checkState();
    static juce::StringArray stateDocumentProblems (const juce::MemoryBlock& pluginPart);
    void checkRestoresWhileProcessing (const juce::MemoryBlock& a, const juce::MemoryBlock& b);
    void checkRestoreWithEditor (const juce::MemoryBlock& a, const juce::MemoryBlock& b);
    struct Corruption;
    static std::vector<Corruption> getCorruptions();
    void checkCorruptedChunks (const juce::MemoryBlock& good);

    // Programs (ProgramChecks.cpp).
    void checkPrograms();

    // Lifecycle (LifecycleChecks.cpp).
    void checkLifecycle();
    void checkTwoInstances();

    // Blocks longer than prepared (LargerBlockChecks.cpp).
    void checkLargerBlocks();

    // Reproducible renders (ReproducibleChecks.cpp).
    void checkReproducibleRenders();

    const Options& options;
    CheckLog& log;
    std::vector<LayoutCase> layouts;
    AudioThread audioThread;
};
} // namespace quenta::host::Battery
