#pragma once

#include "visualisation/spectrum/FftDisplayDataSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// Shows the spectra of a source as smoothed traces. Listens to the source only while visible;
// timer 0 repaints after new data, timer 1 holds the traces for a second after the last
// spectrum and then lets them fall.
class FftDisplay : public juce::Component, public FftDisplayDataSource::Listener, public juce::MultiTimer
{
public:
    // Frequency and level mappings shared by a display and its grid and label layers.
    class ScalingFunctions
    {
    public:
        class Listener
        {
        public:
            virtual ~Listener() = default;
            virtual void scalingChanged (ScalingFunctions& scaling) = 0;
        };

        // frequencyScale 1 is logarithmic, anything else linear.
        ScalingFunctions (float minFrequency, float maxFrequency, int frequencyScale, float minLevelDb, float maxLevelDb);

        float mapX (float frequency) const { return xMapping (frequency); }
        float mapY (float levelDb) const { return yMapping (levelDb); }

        void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
        void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

        std::function<float (float)> xMapping;
        std::function<float (float)> yMapping;

    private:
        juce::Array<Listener*> listeners;
    };

    class Trace
    {
    public:
        virtual ~Trace() = default;
        virtual void draw (juce::Graphics& g, juce::Point<int> size, const FftDisplayDataSource::SpectrumData& data,
                           const ScalingFunctions& scaling) = 0;

        // Sums `count` data channels from `first`, scaled by 1 / count; returns max(count, 1).
        int setChannels (int first, int count);
        void setBallistics (float attack, float release);
        void update (const FftDisplayDataSource::SpectrumData& data, float seconds);

        int firstChannel = 0, endChannel = 0;
        float gain = 1.0f;
        float attackSeconds = 0.2f, releaseSeconds = 0.2f;
        juce::AudioBuffer<float> values; // no channel until the first spectrum
        std::vector<float> frequencies;
    };

    static constexpr int repaintTimer = 0;
    static constexpr int decayTimer = 1;
    static constexpr int decayIntervalMs = 20;
    static constexpr int holdMs = 1000;

    FftDisplay (FftDisplayDataSource& sourceToUse, std::shared_ptr<ScalingFunctions> scalingToUse, juce::OwnedArray<Trace> tracesToUse);
    ~FftDisplay() override;

    void addTrace (Trace* trace) { traces.add (trace); }
    int getNumTraces() const noexcept { return traces.size(); }
    Trace& getTrace (int index) const { return *traces.getUnchecked (index); }
    const std::shared_ptr<ScalingFunctions>& getScaling() const noexcept { return scaling; }
    bool isListening() const noexcept { return listening; }
    bool needsRepainting() const noexcept { return needsRepaint; }

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void spectrumArrived (FftDisplayDataSource& source, const FftDisplayDataSource::SpectrumData& data, float secondsElapsed) override;
    void timerCallback (int timerID) override;

protected:
    virtual void paintBackground (juce::Graphics&) {}
    virtual void paintForeground (juce::Graphics&) {}
    virtual void numChannelsChanged (int numDataChannels);

    int repaintIntervalMs = 33;

private:
    int msSinceLastSpectrum = 0;
    int lastNumDataChannels = 0;
    FftDisplayDataSource& source;
    std::shared_ptr<ScalingFunctions> scaling;
    juce::OwnedArray<Trace> traces;
    bool listening = false;
    bool needsRepaint = false;
};
