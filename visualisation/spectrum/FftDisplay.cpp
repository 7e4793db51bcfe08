/*
 * Smooths the spectra of a source into traces and draws them. spectrumArrived() feeds each
 * spectrum to the traces but only sets a flag; timerCallback() turns that flag into a repaint and
 * lowers the traces once spectra stop coming. Showing the component starts the listening and both
 * timers, and hiding it ends them.
 */
#include "visualisation/spectrum/FftDisplay.h"

#include <cmath>

FftDisplay::ScalingFunctions::ScalingFunctions (float minFrequency, float maxFrequency, int frequencyScale, float minLevelDb,
                                                float maxLevelDb)
{
    if (frequencyScale == 1)
    {
        // On a scale of 40 to 20000 Hz, 200 Hz maps to log10 (5) / log10 (500), about 0.26.
        // Anything below the minimum, 0 Hz included, is clamped to 0, while frequencies above the
        // maximum go past 1. The minimum must be above zero.
        const auto k = 1.0f / std::log10 (maxFrequency / minFrequency);
        xMapping = [minFrequency, k] (float f) { return juce::jmax (0.0f, std::log10 (juce::jmax (f, 0.0f) / minFrequency) * k); };
    }
    else
    {
        xMapping = [minFrequency, maxFrequency] (float f) { return (f - minFrequency) / (maxFrequency - minFrequency); };
    }

    // With -72 to -12 dB, -42 dB maps to 0.5. Only the lower end is clamped: 0 dB gives 1.2.
    yMapping = [minLevelDb, maxLevelDb] (float level) { return (juce::jmax (level, minLevelDb) - minLevelDb) / (maxLevelDb - minLevelDb); };
}

int FftDisplay::Trace::setChannels (int first, int count)
{
    firstChannel = first;
    endChannel = first + count;
    // A count of 0 leaves an empty range, and the floor of 1 keeps the gain finite.
    const auto n = juce::jmax (count, 1);
    gain = 1.0f / (float) n;
    return n;
}

void FftDisplay::Trace::setBallistics (float attack, float release)
{
    attackSeconds = attack;
    releaseSeconds = release;
}

void FftDisplay::Trace::update (const FftDisplayDataSource::SpectrumData& data, float seconds)
{
    const auto t = juce::jlimit (0.0f, 10.0f, seconds);
    // The share of the distance to the target that is left after t. With an attack of 0.2 s and t
    // = 0.2 s it is exp (-2.2), about 0.11.
    const auto a = std::exp (-2.2f * t / attackSeconds);
    const auto r = std::exp (-2.2f * t / releaseSeconds);
    const auto numBins = data.frequencies != nullptr ? (int) data.frequencies->size() : 0;

    if (values.getNumChannels() != 1 || values.getNumSamples() != numBins)
    {
        values.setSize (1, numBins);
        values.clear();
    }

    // The source spaces its bins evenly from 0 Hz, so a new sample rate shows in the last bin, and
    // the list is copied only then.
    if (data.frequencies != nullptr && (frequencies.empty() || (numBins > 0 && frequencies.back() != data.frequencies->back())))
        frequencies = *data.frequencies;

    // The negated test also returns on NaN. The buffers above are already sized by then, so
    // paint() has matching values and frequencies.
    if (! (seconds > 0.0f))
        return;

    auto* v = values.getWritePointer (0);
    const auto dataChannels = (int) data.magnitudes.getNumChannels();
    const auto dataBins = (int) data.magnitudes.getNumSamples();

    for (int i = 0; i < numBins; ++i)
    {
        auto sum = 0.0f;

        for (int c = firstChannel; c < endChannel; ++c)
            if (c >= 0 && c < dataChannels && i < dataBins)
                sum += data.magnitudes.getSample (c, i);

        // Rising bins use the attack and falling ones the release. From 0 towards 0.5 with a =
        // 0.11, the value moves to about 0.445.
        const auto d = gain * sum - v[i];
        v[i] += (1.0f - (d >= 0.0f ? a : r)) * d;
    }
}

FftDisplay::FftDisplay (FftDisplayDataSource& sourceToUse, std::shared_ptr<ScalingFunctions> scalingToUse,
                        juce::OwnedArray<Trace> tracesToUse)
    : source (sourceToUse), scaling (std::move (scalingToUse)), traces (std::move (tracesToUse))
{
    setBufferedToImage (true);
}

FftDisplay::~FftDisplay()
{
    // Leaving the source comes first, so that no spectrum reaches traces that are already deleted.
    if (listening)
        source.removeListener (this);

    traces.clear();
    scaling.reset();
    stopTimer (decayTimer);
    stopTimer (repaintTimer);
}

void FftDisplay::visibilityChanged()
{
    if (isVisible())
    {
        listening = true;
        source.addListener (this);
        startTimer (repaintTimer, repaintIntervalMs);
        startTimer (decayTimer, decayIntervalMs);
    }
    else
    {
        listening = false;
        source.removeListener (this);
        stopTimer (decayTimer);
        stopTimer (repaintTimer);
    }
}

void FftDisplay::numChannelsChanged (int numDataChannels)
{
    // A single trace averages all data channels. With several traces the ranges stay as they were
    // set, unless a subclass overrides this.
    if (traces.size() == 1)
        traces.getUnchecked (0)->setChannels (0, numDataChannels);
}

void FftDisplay::spectrumArrived (FftDisplayDataSource&, const FftDisplayDataSource::SpectrumData& data, float secondsElapsed)
{
    msSinceLastSpectrum = 0;

    const auto numChannels = (int) data.magnitudes.getNumChannels();

    // Runs before the update below, so that the traces already use their new ranges for this
    // spectrum.
    if (numChannels != lastNumDataChannels)
    {
        lastNumDataChannels = numChannels;
        numChannelsChanged (numChannels);
    }

    for (auto* trace : traces)
        trace->update (data, secondsElapsed);

    needsRepaint = true;
}

void FftDisplay::timerCallback (int timerID)
{
    if (timerID == repaintTimer)
    {
        if (needsRepaint)
        {
            repaint();
            needsRepaint = false;
        }
    }
    else if (timerID == decayTimer)
    {
        msSinceLastSpectrum += decayIntervalMs;

        // At 20 ms a tick, the 51st tick without a spectrum is the first past the hold, at 1020
        // ms. That makes t 0.02 s, and a release of 0.2 s scales the trace by about 0.80.
        if (msSinceLastSpectrum > holdMs)
        {
            const auto t = (float) (msSinceLastSpectrum - holdMs) / 1000.0f;

            for (auto* trace : traces)
            {
                if (! (t > 0.0f) || trace->values.getNumChannels() < 1)
                    continue;

                trace->values.applyGain (std::exp (-2.2f * t / trace->releaseSeconds));
            }

            // Going back to the end of the hold makes the next tick decay by its own 20 ms only,
            // not by the whole time since the hold ended.
            msSinceLastSpectrum = holdMs;
            needsRepaint = true;
        }
    }
}

void FftDisplay::paint (juce::Graphics& g)
{
    paintBackground (g);

    for (auto* trace : traces)
    {
        if (trace->values.getNumChannels() < 1)
            continue;

        // Wraps the smoothed values in the form the source uses. The block only points at them, so
        // drawing copies no samples.
        const FftDisplayDataSource::SpectrumData data {
            juce::dsp::AudioBlock<float> (trace->values.getArrayOfWritePointers(), 1, (size_t) trace->values.getNumSamples()),
            &trace->frequencies
        };
        trace->draw (g, { getWidth(), getHeight() }, data, *scaling);
    }

    paintForeground (g);
}
