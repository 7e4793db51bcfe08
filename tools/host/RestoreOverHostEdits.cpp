#include "tools/host/RestoreOverHostEdits.h"

#include <cmath>
#include <thread>

namespace quenta::host::Battery
{
namespace
{
struct EditWay
{
    const char* name;
    // Sets one parameter to a value as a host does; the audio thread is at hand.
    std::function<void (int index, float value)> edit;
};

std::vector<float> readValues (PluginInstance& instance, const std::vector<int>& indices)
{
    std::vector<float> values;
    for (auto i : indices)
        values.push_back (instance.getParameterValue (i));
    return values;
}

// The first parameter that reads otherwise, or an empty text.
juce::String firstDifference (PluginInstance& instance, const std::vector<int>& indices,
                              const std::vector<float>& expected, const std::vector<float>& actual)
{
    for (size_t n = 0; n < indices.size(); ++n)
        if (std::abs (expected[n] - actual[n]) > 1.0e-6f)
            return instance.getParameterName (indices[n]) + ": expected " + juce::String (expected[n], 6)
                   + ", read " + juce::String (actual[n], 6);
    return {};
}

// Lets the message loop turn for about `ms` milliseconds: long enough for the plug-in's and the
// host's timers to run once.
void runMessages (PluginInstance& instance, int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    do
        instance.idle();
    while (juce::Time::getMillisecondCounterHiRes() < end);
}
} // namespace

void checkRestoreOverHostEdits (PluginInstance& instance, AudioThread& audioThread, CheckLog& log, int rounds)
{
    std::vector<int> indices;
    for (int i = 0; i < instance.getNumParameters(); ++i)
        if (! instance.getParameterInfo (i).isProgramChange)
            indices.push_back (i);

    juce::AudioBuffer<float> buffer (juce::jmax (instance.getNumInputChannels(), instance.getNumOutputChannels(), 1), 64);

    // One process call on the audio thread, with the message loop turning meanwhile.
    auto processOnAudioThread = [&] (const std::function<void()>& before) {
        audioThread.run ([&] (const std::atomic<bool>&) {
            if (before)
                before();
            buffer.clear();
            instance.process (buffer);
        });
    };

    std::vector<EditWay> ways;
    if (instance.getFormat() == PluginFormat::vst3)
    {
        // On the message thread JUCE's host hands the edit to the edit controller at once; the
        // processor gets it from there, and the next process call carries it too.
        ways.push_back ({ "through the edit controller", [&] (int index, float value) { instance.setParameterValue (index, value); } });
        // Set on the audio thread, the edit reaches the processor as a parameter change of that
        // process call; the edit controller gets it from the host's queue later.
        ways.push_back ({ "through a process call's parameter changes", [&] (int index, float value) { processOnAudioThread ([&] { instance.setParameterValue (index, value); }); } });
    }
    else
    {
        ways.push_back ({ "from another thread", [&] (int index, float value) { std::thread ([&] { instance.setParameterValue (index, value); }).join(); } });
        ways.push_back ({ "on the message thread", [&] (int index, float value) { instance.setParameterValue (index, value); } });
    }

    juce::Random random (1313);

    for (const auto& way : ways)
    {
        int restores = 0, failedAtOnce = 0, failedLater = 0;
        juce::String firstAtOnce, firstLater;

        for (int round = 0; round < rounds; ++round)
        {
            for (size_t n = 0; n < indices.size(); ++n)
            {
                const auto chunk = instance.getState();
                const auto saved = readValues (instance, indices);

                way.edit (indices[n], random.nextFloat());
                instance.setState (chunk);
                ++restores;

                const auto difference = firstDifference (instance, indices, saved, readValues (instance, indices));
                if (difference.isNotEmpty() && failedAtOnce++ == 0)
                    firstAtOnce = difference;

                runMessages (instance, 12);
                processOnAudioThread (nullptr);
                runMessages (instance, 12);

                const auto later = firstDifference (instance, indices, saved, readValues (instance, indices));
                if (later.isNotEmpty() && failedLater++ == 0)
                    firstLater = later;
            }
        }

        const auto what = juce::String (restores) + " restores right after a host edit " + way.name;
        log.check (what + ": every parameter reads the restored value at once", failedAtOnce == 0,
                   failedAtOnce == 0 ? juce::String() : juce::String (failedAtOnce) + " failed, first: " + firstAtOnce);
        log.check (what + ": and still after the message loop and a process call ran", failedLater == 0,
                   failedLater == 0 ? juce::String() : juce::String (failedLater) + " failed, first: " + firstLater);
    }
}
} // namespace quenta::host::Battery
