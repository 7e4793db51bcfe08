#pragma once

#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "foundation/gui/attachments/AttachedToggleButtonGroup.h"
#include "visualisation/impulse/ImpulseResponseDisplay.h"
#include "visualisation/spectrum/ReverbFftDisplayComponent.h"
#include "visualisation/waveform/ReverbWaveformDisplayComponent.h"

// The analyzer's three views, one visible at a time, and the row of mode buttons above them. The
// mode is the "analyzerMode" parameter's value, shared with the buttons, so presets and state
// restores switch the view too.
class MultiAnalyzerComponent : public juce::Component,
                               private juce::Value::Listener
{
public:
    enum Mode
    {
        impulseResponse = 0,
        spectrum = 1,
        waveform = 2
    };

    // Text in the mode's colour, a separator on connected edges and a glow under the mouse; the
    // background only as a focus line, which these buttons never show since they take no focus.
    class ModeSwitchButtonLookAndFeel : public SurroundReverbLookAndFeel
    {
    public:
        ModeSwitchButtonLookAndFeel();

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;
    };

    MultiAnalyzerComponent (ppf::Bundle& bundle, AudioBridge<float>& bridge, FftDisplayDataSource& spectrumSource,
                            SegmentedWaveformDataSource& waveformSource);
    ~MultiAnalyzerComponent() override;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override { lookAndFeelChanged(); }

    int getMode() const noexcept { return mode; }
    ReverbFftDisplayComponent& getSpectrumView() noexcept { return spectrumView; }
    ReverbWaveformDisplayComponent& getWaveformView() noexcept { return waveformView; }
    ImpulseResponseDisplay& getImpulseResponseView() noexcept { return impulseResponseView; }
    ToggleButtonGroup& getModeButtons() noexcept { return modeButtons; }

private:
    void valueChanged (juce::Value&) override;

    juce::Value modeValue;
    int mode = impulseResponse;
    ReverbFftDisplayComponent spectrumView;
    ReverbWaveformDisplayComponent waveformView;
    ImpulseResponseDisplay impulseResponseView;
    ModeSwitchButtonLookAndFeel modeButtonLook;
    ppf::AttachedToggleButtonGroup<ToggleButtonGroup> modeButtons;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE (MultiAnalyzerComponent)
};
