#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The channel layouts the plug-in accepts on its main buses and the engine can place, in a
// fixed order, from mono and stereo up to immersive layouts with height channels.
extern const std::vector<juce::AudioChannelSet> supportedChannelLayouts;

// True when the set equals an entry of the table.
bool isSupportedChannelLayout (const juce::AudioChannelSet& set);

// The set without its Lfe and LFE2 channels.
juce::AudioChannelSet withoutLfeChannels (const juce::AudioChannelSet& set);

// The first entry that equals `speakers` once the entry's LFE channels are removed, or -1.
int findSupportedLayoutWithoutLfe (const juce::AudioChannelSet& speakers);
