#pragma once

#include "foundation/gui/attachments/AttachedHandle.h"

class TzSurroundReverbAudioProcessor;

// The horizontal spatial balance as an XY pad: left/right on x, front at the top. A press anywhere
// on the pad moves the handle there and the drag goes on from that point.
class SpatialBalanceControl : public XYPadComponent, private ppf::ParameterFloat::Listener
{
public:
    // Ids to look colours up by (setColour, findColour), not colours: the values are fixed.
    enum ColourIds
    {
        balanceColourId = (int) 0xFFFFFF00,
        crossColourId = (int) 0xFF808080,
    };

    class MainHandle : public ppf::AttachedHandle
    {
    public:
        using ppf::AttachedHandle::AttachedHandle;
        void paint (juce::Graphics&) override;

        bool draggedFromPad = false;
    };

    explicit SpatialBalanceControl (TzSurroundReverbAudioProcessor& processor);
    ~SpatialBalanceControl() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    MainHandle& getMainHandle() const noexcept { return *mainHandle; }

private:
    void parameterChanged (juce::StringRef, float) override;
    void endPadDrag();

    ppf::ParameterFloat* frontBack;
    ppf::ParameterFloat* leftRight;
    MainHandle* mainHandle = nullptr;
    juce::Point<int> dragOffset;
    juce::Font labelFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpatialBalanceControl)
};
