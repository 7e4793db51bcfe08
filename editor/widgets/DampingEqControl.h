#pragma once

#include "editor/widgets/EqControlBase.h"
#include "foundation/gui/attachments/AttachedHandle.h"

// The room's damping: low and high damping and a bell whose Q follows the mouse wheel.
class DampingEqControl : public EqControlBase
{
public:
    // The bell's handle: the wheel steps its Q.
    class AttachedHandleWithMouseWheel : public ppf::AttachedHandle
    {
    public:
        AttachedHandleWithMouseWheel (XYPadComponent& pad, ppf::ParameterFloat* x, ppf::ParameterFloat* y,
                                      ppf::ParameterFloat* q);
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    private:
        ppf::ParameterFloat* qParameter;
    };

    explicit DampingEqControl (TzSurroundReverbAudioProcessor& processor);
    ~DampingEqControl() override;

    void resized() override;

    void updateCoefficients() override;

private:
    ppf::ParameterFloat* lowDampFreq;
    ppf::ParameterFloat* bellFreq;
    ppf::ParameterFloat* bellGain;
    ppf::ParameterFloat* bellQ;
    ppf::ParameterFloat* highDampFreq;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DampingEqControl)
};
