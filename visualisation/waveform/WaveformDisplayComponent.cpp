/*
 * Paints min/max envelopes by walking a time window of the source's segments once per trace.
 * Becoming visible registers with the source and starts the timer; hiding or destruction undoes
 * both. The source's callback merely sets a flag, and the timer turns that flag, or a trace whose
 * levels changed, into a repaint. During painting the source's read lock is held around both the
 * iterator and the trace that uses it, because they read its segments and write position directly.
 */
#include "visualisation/waveform/WaveformDisplayComponent.h"

#include <cmath>

WaveformDisplayComponent::SegmentIterator::SegmentIterator (const SegmentedWaveformDataSource& sourceToWalk, float window)
    : source (sourceToWalk), windowSeconds (window)
{
    // In single precision: 2.99 s / 0.01 s is 299 segments back, which double precision would
    // round up to 300.
    const auto ratio = window > 0.0f ? std::ceil (window / source.getSegmentSeconds()) : 0.0f;
    // An age is the number of segments back from the newest, which has age 0. The source keeps one
    // entry more than getNumSegments, so ages up to that number refer to different entries. age
    // starts one too high because next() decrements before use.
    oldestAge = juce::jlimit (0, source.getNumSegments(), (int) ratio);
    numSteps = oldestAge + 1;
    age = oldestAge + 1;
}

bool WaveformDisplayComponent::SegmentIterator::next()
{
    if (visited >= numSteps || (visited > 0 && position >= 1.0f))
        return false;

    --age;
    ++visited;
    // Age 0 gives 1, the right edge. A window that isn't a whole number of segments starts left of
    // the view: 1 s in segments of 0.3 s begins at age 4 and position -0.2, so the curve still
    // reaches the left edge. An empty window yields a single step at 1.
    position = windowSeconds > 0.0f ? 1.0f - ((float) age * source.getSegmentSeconds()) / windowSeconds : 1.0f;
    return true;
}

const juce::Array<juce::Range<float>>* WaveformDisplayComponent::SegmentIterator::getSegment() const
{
    const auto& segments = source.getSegments();
    const auto count = segments.size();

    if (count < 1)
        return nullptr;

    // The source's current segment is the next to be written, hence the extra 1. The remainder can
    // be negative in C++: with 301 entries, current segment 0 and age 0 it is -1, which becomes
    // 300.
    auto index = (source.getCurrentSegment() - age - 1) % count;

    if (index < 0)
        index += count;

    return &segments.getReference (index);
}

WaveformDisplayComponent::ScalableLogAudioTrace::ScalableLogAudioTrace (juce::Colour lineColourToUse, juce::Colour fillColourToUse,
                                                                        float lineThicknessToUse, float floorLevelDb, float topLevelDb)
    : floorDb ((double) floorLevelDb), topDb ((double) topLevelDb), lineColour (lineColourToUse), fillColour (fillColourToUse),
      lineThickness (lineThicknessToUse)
{
    floorDb.addListener (this);
    topDb.addListener (this);
    // Adding a listener doesn't report the present values, so the cached levels are filled by a
    // direct call.
    valueChanged (floorDb);
}

WaveformDisplayComponent::ScalableLogAudioTrace::~ScalableLogAudioTrace()
{
    floorDb.removeListener (this);
    topDb.removeListener (this);
}

// Keeps plain floats for valueToY, which runs twice per segment while drawing, and marks the trace
// so that the display's timer repaints it.
void WaveformDisplayComponent::ScalableLogAudioTrace::valueChanged (juce::Value&)
{
    dirty = true;
    floorDbCached = (float) (double) floorDb.getValue();
    topDbCached = (float) (double) topDb.getValue();
    rangeDb = topDbCached - floorDbCached;
}

// With a floor of -65 dB, a top of 6 dB and a height of 100, a value of 0.1 is -20 dB, 45/71 of
// the way up, so y is about 18.3. The checks are written as negations because comparisons with NaN
// are false; they also catch a range of zero, which would otherwise be a divisor.
float WaveformDisplayComponent::ScalableLogAudioTrace::valueToY (float value, float height) const noexcept
{
    const auto centre = height * 0.5f;

    // Zero and NaN sit on the centre line.
    if (! (std::abs (value) > 0.0f) || ! (rangeDb > 0.0f))
        return centre;

    const auto sign = value > 0.0f ? 1.0f : -1.0f;
    return centre - sign * juce::jmax (0.0f, (20.0f * std::log10 (std::abs (value)) - floorDbCached) / rangeDb) * centre;
}

void WaveformDisplayComponent::ScalableLogAudioTrace::draw (SegmentIterator& segments, juce::Graphics& g, juce::Rectangle<float> bounds)
{
    dirty = false;

    const auto w = bounds.getWidth(), h = bounds.getHeight();
    const auto wantFill = fillColour.getAlpha() != 0;
    juce::Path upper, lower;
    juce::Array<juce::Point<float>> tops, bottoms;
    bool first = true;

    while (segments.next())
    {
        // These zeros remain for a missing or unfilled segment, so a history that is still filling
        // shows a flat centre line instead of a gap.
        auto minimum = 0.0f, maximum = 0.0f;

        if (const auto* entry = segments.getSegment(); entry != nullptr && ! entry->isEmpty())
        {
            // One NaN channel rejects the whole entry, even if this trace doesn't cover that
            // channel.
            const auto filled = std::none_of (entry->begin(), entry->end(), [] (const juce::Range<float>& r) { return std::isnan (r.getStart()) || std::isnan (r.getEnd()); });

            // A trace over no channels stays on the centre line.
            if (filled && lastChannel >= firstChannel)
            {
                const auto nan = std::numeric_limits<float>::quiet_NaN();
                // A first channel beyond the entry gives NaN, which valueToY puts on the centre
                // line.
                auto range = juce::isPositiveAndBelow (firstChannel, entry->size()) ? entry->getUnchecked (firstChannel)
                                                                                    : juce::Range<float> (nan, nan);
                auto low = range.getStart(), high = range.getEnd();

                for (int c = firstChannel + 1; c <= lastChannel && c < entry->size(); ++c)
                {
                    const auto other = entry->getUnchecked (c);
                    low = juce::jmin (low, other.getStart());
                    high = juce::jmax (high, other.getEnd(), low);
                }

                minimum = low;
                maximum = high;
            }
        }

        const auto x = w * segments.getPosition() + bounds.getX();
        const auto yMax = valueToY (maximum, h) + bounds.getY();
        const auto yMin = valueToY (minimum, h) + bounds.getY();

        if (first)
        {
            upper.startNewSubPath (x, yMax);
            lower.startNewSubPath (x, yMin);
            first = false;
        }
        else
        {
            upper.lineTo (x, yMax);
            lower.lineTo (x, yMin);
        }

        if (wantFill)
        {
            tops.add ({ x, yMax });
            bottoms.add ({ x, yMin });
        }
    }

    if (first)
        return;

    if (wantFill && ! tops.isEmpty())
    {
        // The outline runs along the tops from left to right and returns along the bottoms,
        // enclosing the band between them. It is filled before the strokes so that the lines stay
        // on top.
        juce::Path area;
        area.startNewSubPath (tops.getFirst());

        for (int i = 1; i < tops.size(); ++i)
            area.lineTo (tops.getUnchecked (i));

        for (int i = bottoms.size(); --i >= 0;)
            area.lineTo (bottoms.getUnchecked (i));

        area.closeSubPath();
        g.setColour (fillColour);
        g.fillPath (area);
    }

    const juce::PathStrokeType stroke (lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (lineColour);
    g.strokePath (upper, stroke);
    g.strokePath (lower, stroke);
}

// Takes ownership of the traces; their order is the painting order.
WaveformDisplayComponent::WaveformDisplayComponent (SegmentedWaveformDataSource* sourceToUse, const juce::Array<Trace*>& tracesToOwn)
    : source (sourceToUse)
{
    for (auto* trace : tracesToOwn)
        traces.add (trace);
}

// The source must still exist here. Removing a listener that isn't registered does nothing, so a
// display that was hidden or never shown needs no special case.
WaveformDisplayComponent::~WaveformDisplayComponent()
{
    source->removeListener (this);
    traces.clear();
    stopTimer();
}

// At most one segment short of the full count: 300 segments of 0.01 s with 3 s of history give
// 2.99 s. The walk then visits 300 of the 301 entries and leaves out the oldest, which is the next
// to be overwritten.
float WaveformDisplayComponent::getWindowSeconds() const noexcept
{
    return juce::jmin (source->getHistorySeconds(), (float) (source->getNumSegments() - 1) * source->getSegmentSeconds());
}

void WaveformDisplayComponent::visibilityChanged()
{
    if (isVisible())
    {
        // If this is the source's first listener, the call resets the source and reports back at
        // once, so needsRepaint is already set for the first timer tick.
        source->addListener (this);

        if (framesPerSecond > 0)
            startTimer (1000 / framesPerSecond);
        else
            stopTimer();
    }
    else
    {
        source->removeListener (this);
        stopTimer();
    }
}

// Leaves the painting to the timer, so segments of 0.01 s don't cause a hundred repaints a second.
void WaveformDisplayComponent::segmentsChanged (SegmentedWaveformDataSource&)
{
    needsRepaint = true;
}

void WaveformDisplayComponent::timerCallback()
{
    if (source->getNumChannels() < 1)
        return;

    if (needsRepaint)
    {
        // Cleared before repaint, so a change reported afterwards leads to another one on a later
        // tick. A trace's own dirty mark is cleared by its draw.
        needsRepaint = false;
        repaint();
    }
    else if (std::any_of (traces.begin(), traces.end(), [] (const Trace* t) { return t->needsRedraw(); }))
    {
        repaint();
    }
}

void WaveformDisplayComponent::paint (juce::Graphics& g)
{
    const auto window = getWindowSeconds();
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) getHeight());

    for (auto* trace : traces)
    {
        // Taken anew for each trace, which lets the source store segments between two traces. The
        // iterator is also new each time, as a finished walk can't be restarted.
        const juce::ScopedReadLock readLock (source->getLock());
        SegmentIterator segments (*source, window);
        trace->draw (segments, g, bounds);
    }
}
