#pragma once

#include "dsp/EarlyReflectionBank.h"
#include "dsp/MultichannelRingBuffer.h"
#include "dsp/SpeakerGeometry.h"
#include "dsp/Vector3.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace ppf
{
class Bundle;
class ParameterFloat;
} // namespace ppf

// Early reflections of a shoebox room of 75 x 100 x 50 units around the listener. Every
// loudspeaker of the layout stands as a source at its own direction, 28.125 units away; its
// mirror images in the walls (6 of first order, 18 of second order) become taps that delay its
// input by the image's extra path at 343 units per second and pan it towards the image's
// direction. "size" shortens the delays (down to 10 %), "decay" scales the second-order taps.
class EarlyReflectionStage
{
public:
    struct Image
    {
        Vector3 position;
        bool flipX, flipY, flipZ; // mirror the loudspeaker's position on the axis
    };

    static constexpr float speakerRadius = 28.125f;
    static constexpr float speedOfSound = 343.0f;
    static const std::array<Image, 6> firstOrderImageSources;
    static const std::array<Image, 18> secondOrderImageSources;

    // Samples of input kept per channel at a (limited) rate: 355 units of path.
    static int inputDelayLength (float rate) noexcept;

    // The bundle must hold "size", "decay", "diffusion" and the damping frequencies and outlive
    // the stage.
    // The banks' lines are sized for rates up to highestRate.
    explicit EarlyReflectionStage (ppf::Bundle& bundle, float highestRate = engineRate::defaultHighest);

    // Input delay (cleared), banks, geometry and image taps for the rate (limited to
    // [44100, highest rate]) and the loudspeaker layout (no LFE); hands both banks fresh lists.
    void prepare (const juce::dsp::ProcessSpec& spec, const juce::AudioChannelSet& layout);

    // Once per block: new lists when "size" or "decay" differ from the values last used.
    void updateIfChanged();

    // Derives both banks' next lists from the full-size taps.
    void update (float size, float decay);

    // Writes the dry block into the input delay and adds both banks' output into the wet block.
    // Longer blocks than the banks take are split.
    void process (const juce::dsp::AudioBlock<float>& dry, const juce::dsp::AudioBlock<float>& wet) noexcept;

    // Zeroes the input delay and the banks' diffusers; lists and crossfades stay.
    void clearState() noexcept;

    const ImageTapList& getFirstOrderImages() const noexcept { return firstOrderImages; }
    const ImageTapList& getSecondOrderImages() const noexcept { return secondOrderImages; }
    const EarlyReflectionBank& getFirstOrderBank() const noexcept { return firstOrderBank; }
    const EarlyReflectionBank& getSecondOrderBank() const noexcept { return secondOrderBank; }
    const MultichannelRingBuffer& getInputDelay() const noexcept { return inputDelay; }
    const SpeakerGeometry& getGeometry() const noexcept { return geometry; }
    const juce::AudioChannelSet& getLayout() const noexcept { return layout; }
    float getSampleRate() const noexcept { return sampleRate; }

private:
    void computeImageTaps();
    void appendTaps (const Image* images, int numImages, ImageTapList& list);

    SpeakerGeometry geometry;
    float highestSampleRate;
    MultichannelRingBuffer inputDelay;
    EarlyReflectionBank firstOrderBank;
    EarlyReflectionBank secondOrderBank;
    ImageTapList firstOrderImages { 66 };
    ImageTapList secondOrderImages { 198 };
    juce::AudioChannelSet layout;
    float sampleRate = 44100.0f;
    float lastSize = -1.0f, lastDecay = -1.0f;
    ppf::ParameterFloat* sizeParameter = nullptr;
    ppf::ParameterFloat* decayParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (EarlyReflectionStage)
};
