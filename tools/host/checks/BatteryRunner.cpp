#include "tools/host/checks/BatteryRunner.h"

#include "tools/host/ExpectedPlugin.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace quenta::host::Battery
{
bool hasDisplay()
{
#if JUCE_LINUX || JUCE_BSD
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
#else
    return true;
#endif
}

std::unique_ptr<PluginInstance> Runner::create (const juce::String& what)
{
    juce::String error;
    auto instance = options.createInstance (error);
    if (instance == nullptr)
        log.check (what + ": instance created", false, error);
    return instance;
}

std::unique_ptr<PluginInstance> Runner::createWithLayout (const LayoutCase& layout, const juce::String& what)
{
    auto instance = create (what);
    if (instance != nullptr && ! instance->setLayout (layout.input, layout.output))
    {
        log.check (what + ": layout " + layout.name + " accepted", false,
                   "plug-in reports " + juce::String (instance->getNumInputChannels()) + " in, "
                       + juce::String (instance->getNumOutputChannels()) + " out");
        return nullptr;
    }
    return instance;
}

const LayoutCase& Runner::stereoLayout() const
{
    for (const auto& c : layouts)
        if (c.input == juce::AudioChannelSet::stereo() && c.output == c.input)
            return c;
    return layouts.front();
}

RunResult Runner::runOnAudioThread (PluginInstance& instance, const Plan& plan, RunSettings settings, const LayoutCase& layout)
{
    RunResult result;
    audioThread.run ([&] (const std::atomic<bool>& stop) {
        settings.stop = &stop;
        result = runPlan (instance, plan, settings, layout.input, layout.output);
    });
    return result;
}

// Lets the instance's messages run until `condition` holds or two seconds passed.
bool Runner::waitFor (PluginInstance& instance, const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        instance.idle();
    }
    return true;
}

// The host parameters of the plug-in itself, without a parameter the format adds for
// program changes.
std::vector<int> Runner::pluginParameters (PluginInstance& instance)
{
    std::vector<int> indices;
    for (int i = 0; i < instance.getNumParameters(); ++i)
        if (! instance.getParameterInfo (i).isProgramChange)
            indices.push_back (i);
    return indices;
}

int Runner::findParameterByName (PluginInstance& instance, const juce::String& name)
{
    for (int i = 0; i < instance.getNumParameters(); ++i)
        if (instance.getParameterName (i) == name)
            return i;
    return -1;
}

std::vector<float> Runner::parameterValues (PluginInstance& instance)
{
    std::vector<float> values;
    for (auto i : pluginParameters (instance))
        values.push_back (instance.getParameterValue (i));
    return values;
}

juce::String Runner::compareValues (PluginInstance& instance, const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return juce::String ((int) a.size()) + " against " + juce::String ((int) b.size()) + " parameters";

    const auto indices = pluginParameters (instance);
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i] - b[i]) > 1.0e-6f)
            return instance.getParameterName (indices[i]) + ": " + juce::String (a[i], 6) + " against " + juce::String (b[i], 6);
    return {};
}

// A process call that hands parameter changes to the plug-in (VST3 delivers them with the
// next block) and lets its messages run.
void Runner::settle (PluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (juce::jmax (instance.getNumInputChannels(), instance.getNumOutputChannels(), 1), 32);
    buffer.clear();
    instance.process (buffer);
    instance.idle();
}

// The processing matrix's plan; the larger-block check runs it too.
Plan Runner::matrixPlan (double sampleRate, int blockSize) const
{
    // Each part at least a block long.
    auto length = [&] (double seconds) { return juce::jmax (blockSize, samplesFor (seconds, sampleRate)); };
    return { { Part::silence, length (0.02) },
             { Part::impulse, 1 },
             // With stereo into a larger layout, some loudspeakers are first reached by the
             // late reverb, more than 0.1 s after the impulse.
             { Part::silence, length (0.2) },
             { Part::noise, length (0.05) },
             { Part::silence, length (0.05) } };
}

// The null plug-in run through the same plan as the plug-in; nothing allowed without it.
// With automateInProcessCalls its parameters (JUCE's own bypass) are set before every call,
// as the automation check sets the plug-in's: the wrapper's parameter-change path then runs
// for it too, with what that path costs on a thread's first pass (glibc allocates a module's
// thread-local block on the thread's first use of it, and the wrapper keeps a thread_local).
Runner::Allowance Runner::measureAllowance (const LayoutCase& layout, const Config& config, const Plan& plan, RunSettings settings,
                                            bool automateInProcessCalls)
{
    Allowance allowance;
    if (! options.createBaselineInstance)
        return allowance;

    juce::String error;
    auto baseline = options.createBaselineInstance (error);
    if (baseline == nullptr || ! baseline->setLayout (layout.input, layout.output))
    {
        log.check ("null plug-in instance for the allowance, " + layout.name, false, baseline == nullptr ? error : "layout refused");
        return allowance;
    }

    baseline->prepare (config.sampleRate, config.blockSize);
    const auto indices = pluginParameters (*baseline);
    if (automateInProcessCalls && indices.empty())
    {
        log.check ("null plug-in has a parameter to automate for the allowance, " + layout.name, false);
        return allowance;
    }

    // Values that differ from the last call's and from a switch's 0 or 1, so that every call
    // carries a change the wrapper passes on.
    bool high = false;
    settings.countAllocationsAndLocks = true;
    settings.beforeCall = nullptr;
    if (automateInProcessCalls)
        settings.beforeCall = [&] {
            high = ! high;
            for (auto i : indices)
                baseline->setParameterValue (i, high ? 0.75f : 0.25f);
        };
    settings.loopUntilStopped = false;
    settings.stop = nullptr;
    const auto run = runOnAudioThread (*baseline, plan, settings, layout);
    baseline->release();
    return { run.mostAllocations, run.mostLocks, true, run.mostPosts };
}

// Every parameter away from its default, by a pattern that differs per parameter.
void Runner::setDistinctValues (PluginInstance& instance, float offset)
{
    // Switches get 0 or 1 (VST2 reports no steps: the expected list tells them).
    const auto indices = pluginParameters (instance);
    for (size_t n = 0; n < indices.size(); ++n)
    {
        const auto info = instance.getParameterInfo (indices[n]);
        bool isSwitch = info.numSteps == 2;
        for (const auto& p : Expected::getHostParameters())
            if (info.name == p.name)
                isSwitch = p.isBool;

        const auto v = std::fmod (0.137f * (float) (n + 1) + offset, 1.0f);
        instance.setParameterValue (indices[n], isSwitch ? (v < 0.5f ? 0.0f : 1.0f) : v);
    }
    settle (instance);
}
} // namespace quenta::host::Battery
