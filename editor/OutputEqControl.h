#pragma once

#include "editor/EqControlBase.h"

// The output filters: low cut, low shelf and high shelf, with a handle for each.
class OutputEqControl : public EqControlBase
{
public:
    explicit OutputEqControl (TzSurroundReverbAudioProcessor& processor);
    ~OutputEqControl() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    float getCurveOffset (float x) override;

    // The three sections from the current parameter values.
    void updateCoefficients();

private:
    ppf::ParameterFloat* lowCutFreq;
    ppf::ParameterFloat* lowEqFreq;
    ppf::ParameterFloat* lowEqGain;
    ppf::ParameterFloat* highEqFreq;
    ppf::ParameterFloat* highEqGain;
    std::array<Section, 3> sections {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputEqControl)
};
