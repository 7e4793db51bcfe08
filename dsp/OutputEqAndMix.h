#pragma once

#include "dsp/MultiChannelFilter.h"

#include "foundation/ppf/ParameterFloat.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace ppf
{
class Bundle;
} // namespace ppf

// The reverb's last stage: the wet signal of each channel passes a low cut, a low shelf and a
// high shelf, then out = (1 - mix) * dry + 4 * mix * wetGain * wet.
//
// Parameter callbacks may come on any thread: they only store targets in atomics, which the
// processing thread takes up at the start of each block.
class OutputEqAndMix : private ppf::ParameterFloat::Listener
{
public:
    static constexpr int maxChannels = 11;

    // The bundle must hold the seven output parameters and outlive this stage.
    explicit OutputEqAndMix (ppf::Bundle& bundle);
    ~OutputEqAndMix() override;

    // Ramps of 0.1 s at this rate, 11 zeroed filter states and coefficients computed at once.
    void prepare (double newSampleRate);

    // Recomputes a filter when forced or while one of its smoothers ramps, advancing those
    // smoothers by one step.
    void updateCoefficients (bool force) noexcept;

    // Writes the mix of the dry samples in io and the equalised wet block over io, in place.
    // Both blocks carry the same channels (at most 11) and at least io's sample count.
    void process (const juce::dsp::AudioBlock<float>& io, const juce::dsp::AudioBlock<const float>& wet) noexcept;

    // Zeroes the filter states; coefficients and smoothers stay.
    void clearFilterStates() noexcept;

    const MultiChannelFilter& getLowCutFilter() const noexcept { return lowCutFilter; }
    const MultiChannelFilter& getLowShelfFilter() const noexcept { return lowShelfFilter; }
    const MultiChannelFilter& getHighShelfFilter() const noexcept { return highShelfFilter; }

private:
    void parameterChanged (juce::StringRef paramID, float value) override;
    // On the processing thread: the targets the parameter callbacks stored become the smoothers'
    // targets.
    void applyParameterTargets() noexcept;

    float sampleRate = 44100.0f;
    MultiChannelFilter lowCutFilter, lowShelfFilter, highShelfFilter;
    juce::LinearSmoothedValue<float> lowEqGain, lowEqFreq, highEqGain, highEqFreq, lowCutFreq, wetGain, mixAmount;

    ppf::ParameterFloat* lowEqGainParameter = nullptr;
    ppf::ParameterFloat* lowEqFreqParameter = nullptr;
    ppf::ParameterFloat* highEqGainParameter = nullptr;
    ppf::ParameterFloat* highEqFreqParameter = nullptr;
    ppf::ParameterFloat* lowCutFreqParameter = nullptr;
    ppf::ParameterFloat* wetLevelParameter = nullptr;
    ppf::ParameterFloat* mixParameter = nullptr;

    struct Targets
    {
        std::atomic<float> lowEqGain { 0.0f }, lowEqFreq { 0.0f }, highEqGain { 0.0f }, highEqFreq { 0.0f };
        std::atomic<float> lowCutFreq { 0.0f }, wetGain { 0.0f }, mixAmount { 0.0f };
    };

    Targets targets;

    // Which parameter sets which target: looked up, listened to and dispatched on from this one
    // table, in its order. toTarget turns the parameter's value into the target (none: as is).
    struct ParameterRow
    {
        const juce::String& id;
        ppf::ParameterFloat* OutputEqAndMix::*parameter;
        std::atomic<float> Targets::*target;
        float (*toTarget) (float value) noexcept;
    };

    static const std::array<ParameterRow, 7> parameterRows;

    JUCE_DECLARE_NON_COPYABLE (OutputEqAndMix)
};
