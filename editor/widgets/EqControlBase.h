#pragma once

#include "editor/widgets/CurveSampler.h"
#include "foundation/gui/XYPadComponent.h"
#include "foundation/ppf/ParameterFloat.h"

#include <array>

class TzSurroundReverbAudioProcessor;

// An XY pad that shows a filter's magnitude response over a log frequency axis with a grid and
// dB labels; the derived controls supply the filter and the handles.
class EqControlBase : public XYPadComponent, private ppf::ParameterFloat::Listener
{
public:
    // Ids to look colours up by (setColour, findColour), not colours: the values are fixed.
    enum ColourIds
    {
        curveColourId = (int) 0xFFFFFF00,
        minorGridColourId = (int) 0xFF808080,
    };

    explicit EqControlBase (TzSurroundReverbAudioProcessor& processor);
    ~EqControlBase() override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;

    // Height of the curve above the 0 dB line, in pixels, at pixel column x.
    virtual float getCurveOffset (float x);
    // Central difference of the curve over 1 % of the width; flat without a width.
    float getCurveSlope (float x);

    const juce::Path& getCurvePath() const noexcept { return curvePath; }
    bool needsCurveUpdate() const noexcept { return curveNeedsUpdate; }
    // y of the 0 dB line from the top.
    float getZeroDbY() const;

    // The three sections from the current parameter values.
    virtual void updateCoefficients() = 0;

    static constexpr float sampleRate = 44100.0f;

    // One biquad (first-order sections leave a2 and b2 at 0); level in dB at frequency f, at least -100.
    struct Section
    {
        float a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
        float levelDb (float frequency) const;
    };
    static float tanSeries (float frequency);
    static Section highPass (float frequency);
    static Section lowPass (float frequency);
    static Section lowShelf (float frequency, float gainDb);
    static Section highShelf (float frequency, float gainDb);
    static Section bell (float frequency, float gainDb, float q);

    static juce::NormalisableRange<float> logRange (float start, float end);

protected:
    ppf::ParameterFloat* floatParameter (const juce::String& id) const;
    // Listens on the asynchronous lists of the given parameters until destroyed.
    void listenTo (std::initializer_list<ppf::ParameterFloat*> parameters);
    // Rebuilds the curve when a parameter or the size changed; the coefficients are current.
    void updateCurveIfNeeded();
    float offsetFor (float x, const std::array<Section, 3>& shape) const;
    void markCurveDirty() noexcept { curveNeedsUpdate = true; }

    TzSurroundReverbAudioProcessor& processor;
    std::array<Section, 3> sections {};

private:
    void parameterChanged (juce::StringRef, float) override;

    CurveSampler curveSampler;
    bool curveNeedsUpdate = true;
    juce::Path curvePath;
    juce::Font labelFont;
    juce::Array<ppf::ParameterFloat*> listenedTo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqControlBase)
};
