#pragma once

#include "editor/widgets/EqControlBase.h"

// The output filters: low cut, low shelf and high shelf, with a handle for each.
class OutputEqControl : public EqControlBase
{
public:
    explicit OutputEqControl (TzSurroundReverbAudioProcessor& processor);
    ~OutputEqControl() override;

    void resized() override;

    void updateCoefficients() override;

private:
    ppf::ParameterFloat* lowCutFreq;
    ppf::ParameterFloat* lowEqFreq;
    ppf::ParameterFloat* lowEqGain;
    ppf::ParameterFloat* highEqFreq;
    ppf::ParameterFloat* highEqGain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputEqControl)
};
