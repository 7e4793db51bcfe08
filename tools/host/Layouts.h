#pragma once

#include "tools/host/HostedPlugin.h"

#include <optional>

namespace quenta::host
{
// One of the plug-in's supported layouts under the name the host uses for it, and whether it can
// be negotiated (input = output) over each plug-in format.
struct NamedLayout
{
    const char* name;
    juce::AudioChannelSet set;
    bool overVst3, overVst2;
};

// The plug-in's supported layouts, in the order of its table.
const std::vector<NamedLayout>& getNamedLayouts();

// A layout from a name of the table above or from JUCE channel abbreviations ("L R C Lfe Ls Rs").
std::optional<juce::AudioChannelSet> parseLayout (const juce::String& text);

// The table name of a set, or its abbreviations.
juce::String getLayoutName (const juce::AudioChannelSet& set);

// One input/output pair that the battery asks for, with the answer expected over each format and
// from the processor itself.
struct LayoutCase
{
    juce::String name;
    juce::AudioChannelSet input, output;
    bool overVst3, overVst2, byProcessor;

    bool isExpectedAccepted (PluginFormat format) const
    {
        switch (format)
        {
            case PluginFormat::vst3: return overVst3;
            case PluginFormat::vst2: return overVst2;
            case PluginFormat::processor: return byProcessor;
        }
        return false;
    }
};

// Every supported layout in = out, stereo into larger outputs, and layouts that must be refused.
std::vector<LayoutCase> getLayoutCases();
} // namespace quenta::host
