/*
 * Turns audio blocks into three figures for a meter: a falling level, a held peak and a maximum.
 * prepare picks the channels by mask and sizes the buffers, and has to run with a valid rate
 * before a block can measure anything above 0. Each block is then reduced to a single peak over
 * its channels, which drives the maximum, the level and the hold before the listeners are told
 * once. Silence makes the level and the hold fall without measuring.
 */
#include "visualisation/meters/PeakMeterDataSource.h"

#include "visualisation/meters/PeakMeterDataSourceListener.h"

#include <cmath>

PeakMeterDataSource::PeakMeterDataSource (AudioBridge<float>* bridgeToUse, Settings settingsToUse, int oversamplingOrderToUse)
    : MeterDataSourceBase (bridgeToUse), settings (settingsToUse), oversamplingOrder (oversamplingOrderToUse)
{
}

PeakMeterDataSource::~PeakMeterDataSource() = default;

// After exactly the release time about 11 % of the distance is left, exp (-2.2). The coefficients
// of two successive stretches multiply to that of the whole, so a fall toward a steady target does
// not depend on the block size.
float PeakMeterDataSource::releaseCoefficient (float seconds, float releaseMs) noexcept
{
    return std::exp (-2.2f * seconds * 1000.0f / releaseMs);
}

juce::BigInteger PeakMeterDataSource::getActiveChannels (const std::vector<AudioBridgeChannelInfo>& channelList) const
{
    juce::BigInteger bits;

    if (! channelList.empty())
        bits.setRange (0, (int) channelList.size(), true);

    return bits;
}

void PeakMeterDataSource::prepare (const std::vector<AudioBridgeChannelInfo>& channelList, double newSampleRate, int maxBlock)
{
    // A rate of 0, below 0 or NaN leaves the previous setup in place.
    if (! (newSampleRate > 0.0))
        return;

    ballisticsRate = (float) newSampleRate;
    mask = getActiveChannels (channelList);

    selectedChannels.clear();
    for (int bit = mask.findNextSetBit (0); bit >= 0; bit = mask.findNextSetBit (bit + 1))
    {
        if (bit >= (int) channelList.size())
            break;

        selectedChannels.push_back (channelList[(size_t) bit]);
    }

    const auto numBits = juce::jmax (1, mask.countNumberOfSetBits());
    channelPointers.assign ((size_t) numBits, nullptr);

    if (oversamplingOrder >= 1)
    {
        // Sized for the largest block the bridge can deliver; a bigger one is measured in pieces.
        oversamplerBlock = juce::jmax (1, maxBlock);
        oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
            (size_t) numBits, (size_t) oversamplingOrder, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false);
        oversampler->initProcessing ((size_t) oversamplerBlock);
    }

    // Counted in samples at the bridge's rate, not the oversampled one: 1000 ms at 44100 Hz is
    // 44100.
    holdLength = (int) std::round (settings.holdMs * newSampleRate / 1000.0);
    resetMaxLevel();
}

float PeakMeterDataSource::measurePeak (const juce::dsp::AudioBlock<const float>& block)
{
    const auto blockChannels = (int) block.getNumChannels();
    size_t numCollected = 0;

    for (int bit = mask.findNextSetBit (0); bit >= 0 && numCollected < channelPointers.size(); bit = mask.findNextSetBit (bit + 1))
    {
        if (bit >= blockChannels)
            break;

        channelPointers[numCollected++] = block.getChannelPointer ((size_t) bit);
    }

    const auto numSamples = block.getNumSamples();

    if (numCollected == 0 || numSamples == 0)
        return 0.0f;

    auto lowest = 0.0f, highest = 0.0f;
    bool first = true;

    const auto join = [&] (const float* data, size_t length) {
        const auto range = juce::FloatVectorOperations::findMinAndMax (data, (int) length);
        lowest = first ? range.getStart() : juce::jmin (lowest, range.getStart());
        highest = first ? range.getEnd() : juce::jmax (highest, range.getEnd());
        first = false;
    };

    if (oversampler == nullptr)
    {
        for (size_t c = 0; c < numCollected; ++c)
            join (channelPointers[c], numSamples);
    }
    else
    {
        // With room for 512, a block of 1200 samples goes through as 512, 512 and 176, in order,
        // since the filters carry their state from piece to piece.
        for (size_t start = 0; start < numSamples; start += (size_t) oversamplerBlock)
        {
            const auto length = juce::jmin ((size_t) oversamplerBlock, numSamples - start);
            const juce::dsp::AudioBlock<const float> piece (channelPointers.data(), numCollected, start, length);
            const auto up = oversampler->processSamplesUp (piece);

            for (size_t c = 0; c < numCollected; ++c)
                join (up.getChannelPointer (c), up.getNumSamples());
        }
    }

    // The largest magnitude: a range from -0.8 to 0.5 gives 0.8.
    return juce::jmax (highest, -lowest);
}

// Keeps the held peak for holdLength samples, then lets it fall toward the current peak. With 100
// samples of hold left, a lower block of 512 makes it fall for 412. A peak equal to the held one
// restarts the hold.
void PeakMeterDataSource::advanceHold (float peak, int numSamples)
{
    if (peak >= levels.hold)
    {
        levels.hold = peak;
        holdCounter = holdLength;
    }
    else if (holdCounter >= numSamples)
    {
        holdCounter -= numSamples;
    }
    else
    {
        // Only the samples after the end of the hold time count for the fall.
        const auto samples = holdCounter > 0 ? numSamples - holdCounter : numSamples;
        holdCounter = 0;
        levels.hold += (peak - levels.hold) * (1.0f - releaseCoefficient ((float) samples / ballisticsRate, settings.holdReleaseMs));
    }
}

void PeakMeterDataSource::processBlock (const juce::dsp::AudioBlock<const float>& block)
{
    const auto peak = measurePeak (block);
    const auto numSamples = (int) block.getNumSamples();

    if (peak >= levels.maxLevel)
        levels.maxLevel = peak;

    // Up at once, down by a fraction: at 44100 Hz and 300 ms a block of 512 keeps 0.918 of the
    // distance, so a level of 1.0 over a peak of 0.2 falls to 0.935.
    if (peak >= levels.level)
        levels.level = peak;
    else
        levels.level += (peak - levels.level) * (1.0f - releaseCoefficient ((float) numSamples / ballisticsRate, settings.releaseMs));

    advanceHold (peak, numSamples);
    notify();
}

// A held value of 0 skips advanceHold, where a peak of 0 would count as reaching it and restart
// the hold time. The maximum is left alone.
void PeakMeterDataSource::processSilence (int numSamples)
{
    levels.level *= releaseCoefficient ((float) numSamples / ballisticsRate, settings.releaseMs);

    // Silence falls toward 0, which the hold step does when given a peak of 0.
    if (levels.hold <= 0.0f)
        holdCounter = juce::jmax (0, holdCounter - numSamples);
    else
        advanceHold (0.0f, numSamples);

    notify();
}

void PeakMeterDataSource::resetMaxLevel()
{
    levels.maxLevel = 0.0f;
    notify();
}

void PeakMeterDataSource::notify()
{
    callListeners ([this] (PeakMeterDataSourceListener& l) { l.levelsChanged (*this, levels); });
}
