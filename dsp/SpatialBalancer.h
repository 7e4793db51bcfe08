#pragma once

#include "foundation/ppf/ParameterFloat.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace ppf
{
class Bundle;
} // namespace ppf

// Tilts the wet signal's energy front/back, left/right and up/down over the loudspeakers of the
// layout by "spatialBalanceFrontBack", "spatialBalanceLeftRight" and "spatialBalanceUpDown"
// (-1 .. 1). The gains are normalised to a mean of 1 over the layout's channels.
//
// Parameter callbacks may come on any thread: they only store targets in atomics, which the
// processing thread takes up at the start of each block.
template <typename SampleType>
class SpatialBalancer : private ppf::ParameterFloat::Listener
{
public:
    static constexpr int maxChannels = 11;

    // The bundle must hold the three balance parameters and outlive the balancer. The balance
    // starts at 0 and follows later changes of the parameters only.
    explicit SpatialBalancer (ppf::Bundle& bundle);
    ~SpatialBalancer() override;

    // Takes the loudspeaker layout (no LFE), sets 50 ms ramps with none running and computes the gains.
    void prepare (const juce::AudioChannelSet& newLayout, double sampleRate);

    // Applies the gains in place; while a balance ramps, fresh gains every sample.
    void process (const juce::dsp::AudioBlock<SampleType>& wet) noexcept;

    // Gains from the layout and the smoothers' current values.
    void computeGains() noexcept;

    const std::array<float, maxChannels>& getGains() const noexcept { return gains; }
    const juce::AudioChannelSet& getLayout() const noexcept { return layout; }

private:
    void parameterChanged (juce::StringRef paramID, float value) override;
    // On the processing thread: the targets the parameter callbacks stored become the smoothers'
    // targets.
    void applyParameterTargets() noexcept;

    juce::AudioChannelSet layout;
    std::array<float, maxChannels> gains {};
    juce::LinearSmoothedValue<float> frontBack, leftRight, upDown;

    ppf::ParameterFloat* frontBackParameter = nullptr;
    ppf::ParameterFloat* leftRightParameter = nullptr;
    ppf::ParameterFloat* upDownParameter = nullptr;

    // Per channel the shaping tanh (5 u) of its position on each axis, u in [-1, 1] over the
    // layout's extent; they depend on the layout only.
    int numSpeakers = 0;
    std::array<float, maxChannels> shapeX {}, shapeY {}, shapeZ {};

    struct Targets
    {
        std::atomic<float> frontBack { 0.0f }, leftRight { 0.0f }, upDown { 0.0f };
    };

    Targets targets;

    // Which parameter sets which target: looked up, listened to and dispatched on from this one
    // table, in its order.
    struct ParameterRow
    {
        const juce::String& id;
        ppf::ParameterFloat* SpatialBalancer::*parameter;
        std::atomic<float> Targets::*target;
    };

    static const std::array<ParameterRow, 3> parameterRows;

    JUCE_DECLARE_NON_COPYABLE (SpatialBalancer)
};

extern template class SpatialBalancer<float>;
