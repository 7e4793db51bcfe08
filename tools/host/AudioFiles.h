#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace quenta::host
{
// Generated signals: "demo" (four plucked notes, then silence), "impulse", "noise", "burst"
// (50 ms of noise, then silence), "sine" (440 Hz) and "silence". Deterministic: the noise comes
// from a fixed seed.
juce::StringArray getSignalNames();
std::optional<juce::AudioBuffer<float>> generateSignal (const juce::String& name, int numChannels, int numSamples,
                                                        double sampleRate);

// The most samples (all channels together, 1 GiB of floats) a file or a render may hold.
inline constexpr juce::int64 maxTotalSamples = juce::int64 (1) << 28;

// True when every sample is finite.
bool isFinite (const juce::AudioBuffer<float>& buffer, int numChannels);

struct WavContents
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    juce::AudioChannelSet layout;
};

std::optional<WavContents> readWav (const juce::File& file, juce::String& error);

// Writes 32-bit float samples; the channel layout goes into the file where WAV can describe it.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, int numChannels, double sampleRate,
               const juce::AudioChannelSet& layout, juce::String& error);
} // namespace quenta::host
