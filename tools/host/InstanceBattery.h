#pragma once

#include "tools/host/CheckLog.h"
#include "tools/host/HostedPlugin.h"

#include <functional>

namespace quenta::host
{
// The checks that a host runs on instances of the plug-in, the same for every format: layouts,
// parameters, processing with the allocations and locks of the audio thread, tail, automation,
// state, programs, lifecycle and blocks longer than prepared.
//
// Every check runs on every layout the format can negotiate (every item on the layouts of
// getLayoutCases() that it is expected to accept). Processing and allocations run on the whole
// matrix of layouts x rates x block sizes. The checks that need long or repeated runs (silence
// after the tail, automation, restores while processing, programs, longer blocks) take one
// (rate, block size) pair per layout, in turns, so that over the layouts every rate, every block
// size and every pair of them is covered.
namespace Battery
{
inline constexpr double sampleRates[] { 44100.0, 48000.0, 96000.0 };
inline constexpr int blockSizes[] { 1, 64, 512, 4096 };

using InstanceFactory = std::function<std::unique_ptr<PluginInstance> (juce::String& error)>;

struct Options
{
    PluginFormat format = PluginFormat::vst3;
    InstanceFactory createInstance;
    // Instances of the null plug-in (tools/null-plugin) over the same format: the allocations and
    // locks that the format's wrapper and our host take themselves, per process call. Without it
    // the allowance is zero.
    InstanceFactory createBaselineInstance;
    // Which check groups run (all by default); names as in getGroupNames().
    juce::StringArray groups;
};

juce::StringArray getGroupNames();

void run (const Options& options, CheckLog& log);
} // namespace Battery
} // namespace quenta::host
