#pragma once

#include "foundation/ppf/Bundle.h"
#include "visualisation/impulse/ImpulseResponseSTFTDataSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A time-frequency picture of the reverb's impulse response: 0 to 4 s across, 20 Hz to 20 kHz up
// on a logarithmic axis, level as a colour from the background to the accent. Each analysis is
// computed once into an image and cross-faded in over the previous one.
class ImpulseResponseDisplay : public juce::Component,
                               public ImpulseResponseSTFTDataSource::Listener,
                               private juce::Timer
{
public:
    static constexpr float lengthSeconds = 4.0f;
    static constexpr float lowestFrequency = 20.0f;
    static constexpr int marginLeft = 37, marginRight = 37, marginTop = 3, marginBottom = 19;
    static constexpr float floorLevel = -156.0f, levelRange = 120.0f; // 20 ln (magnitude)
    static constexpr float fadeStep = 1.0f / 30.0f;

    // Renders the processor's parameters with a private engine.
    explicit ImpulseResponseDisplay (ppf::Bundle& processorBundle);
    // Any renderer; sourceTimerMs 0 leaves the source's checks to its checkForChanges.
    ImpulseResponseDisplay (std::unique_ptr<ImpulseResponseRenderer> renderer, int sourceTimerMs);
    ~ImpulseResponseDisplay() override;

    static ImpulseResponseSTFTDataSource::Settings analysisSettings();

    void resultsArrived (ImpulseResponseSTFTDataSource& source, std::shared_ptr<ImpulseResponseSTFTDataSource::STFTResults> results) override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override { lookAndFeelChanged(); }

    // One 16 ms step of the cross-fade, as the timer makes it.
    void advanceFade();

    // Opacity of the new picture at a fade position: ease in, ease out.
    static float crossFadeOpacity (float fade) noexcept;
    static juce::String frequencyLabel (float hertz);
    static juce::String timeLabel (float seconds);
    // The picture's colour for a magnitude.
    static juce::Colour colourFor (float magnitude) noexcept;

    ImpulseResponseSTFTDataSource& getSource() noexcept { return *source; }
    juce::Rectangle<int> getPlotBounds() const noexcept { return plotBounds; }
    float getFade() const noexcept { return fade; }
    bool isFading() const noexcept { return isTimerRunning(); }
    const juce::Image& getFrontImage() const noexcept { return *frontImage; }
    const juce::Image& getBackImage() const noexcept { return *backImage; }
    std::shared_ptr<ImpulseResponseSTFTDataSource::STFTResults> getResults() const { return results; }
    const juce::Font& getLabelFont() const noexcept { return labelFont; }

private:
    void timerCallback() override { advanceFade(); }
    void rebuildImage();
    void drawPicture (juce::Image& image) const;

    const float frequencyDecades = 3.0f; // log10 (20000 / 20)
    std::unique_ptr<ImpulseResponseSTFTDataSource> source;
    std::shared_ptr<ImpulseResponseSTFTDataSource::STFTResults> results;
    juce::Image imageA, imageB;
    juce::Image* frontImage = &imageA;
    juce::Image* backImage = &imageB;
    juce::Rectangle<int> plotBounds;
    float fade = 0.0f;
    juce::Font labelFont;

    JUCE_DECLARE_NON_COPYABLE (ImpulseResponseDisplay)
};
