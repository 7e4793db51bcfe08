#pragma once

#include "visualisation/waveform/SegmentedWaveformDataSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Draws traces over a waveform source's segments, newest at the right edge. Listens to the
// source only while visible and repaints from its timer after a change.
class WaveformDisplayComponent : public juce::Component, public juce::Timer, public SegmentedWaveformDataSource::Listener
{
public:
    // Walks the segments of a time window from the oldest to the newest; only while the
    // source's read lock is held.
    class SegmentIterator
    {
    public:
        SegmentIterator (const SegmentedWaveformDataSource& source, float windowSeconds);

        // Steps to the next segment; false when the walk is over.
        bool next();

        // The segment's channels, or null for a missing entry.
        const juce::Array<juce::Range<float>>* getSegment() const;
        // Horizontal position as a fraction of the width: 0 for the oldest, 1 for the newest.
        float getPosition() const noexcept { return position; }
        int getNumSteps() const noexcept { return numSteps; }

    private:
        const SegmentedWaveformDataSource& source;
        float windowSeconds;
        int oldestAge = 0;
        int age = 0;
        int visited = 0;
        int numSteps = 0;
        float position = 0.0f;
    };

    class Trace
    {
    public:
        virtual ~Trace() = default;
        virtual void draw (SegmentIterator& segments, juce::Graphics& g, juce::Rectangle<float> bounds) = 0;
        virtual bool needsRedraw() const = 0;
    };

    // An envelope of a channel range on a logarithmic amplitude scale: the floor level at the
    // centre line, the top level at the edges.
    class ScalableLogAudioTrace : public Trace, public juce::Value::Listener
    {
    public:
        ScalableLogAudioTrace (juce::Colour lineColourToUse, juce::Colour fillColourToUse, float lineThicknessToUse, float floorLevelDb,
                               float topLevelDb);
        ~ScalableLogAudioTrace() override;

        void draw (SegmentIterator& segments, juce::Graphics& g, juce::Rectangle<float> bounds) override;
        bool needsRedraw() const override { return dirty; }
        void valueChanged (juce::Value&) override;

        // Height in the bounds of a sample value.
        float valueToY (float value, float height) const noexcept;

        int firstChannel = 0, lastChannel = 0; // last inclusive
        juce::Value floorDb, topDb;

    protected:
        bool dirty = true;

    private:
        float floorDbCached = 0.0f, topDbCached = 0.0f, rangeDb = 0.0f;
        juce::Colour lineColour, fillColour;
        float lineThickness;
    };

    WaveformDisplayComponent (SegmentedWaveformDataSource* sourceToUse, const juce::Array<Trace*>& tracesToOwn);
    ~WaveformDisplayComponent() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;
    void segmentsChanged (SegmentedWaveformDataSource& source) override;

    // Seconds back from now that the picture covers.
    float getWindowSeconds() const noexcept;

    int getNumTraces() const noexcept { return traces.size(); }
    Trace* getTrace (int index) const noexcept { return traces[index]; }
    bool needsRepainting() const noexcept { return needsRepaint; }

private:
    SegmentedWaveformDataSource* source;
    int framesPerSecond = 30;
    juce::OwnedArray<Trace> traces;
    bool needsRepaint = false;
};
