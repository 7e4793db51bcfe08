/*
 * Runs a windowed FFT over the latest samples of each trace whenever the bridge delivers a block,
 * and hands the magnitudes to the listeners. The first listener to join registers the source with
 * the bridge and calls prepare(), which sizes the buffers that processBlock() needs. A block is
 * mixed down to traces, written to a ring buffer, unrolled in time order, transformed and scaled.
 * One lock keeps prepare() from resizing the buffers while a delivered block is being processed.
 */
#include "visualisation/spectrum/FftDisplayDataSource.h"

FftDisplayDataSource::FftDisplayDataSource (AudioBridge<float>& bridgeToUse) : bridge (&bridgeToUse)
{
    fillWindow();
}

FftDisplayDataSource::~FftDisplayDataSource() = default;

void FftDisplayDataSource::fillWindow()
{
    window.resize (fftSize);
    // Normalising gives the window a mean of 1, so it does not lower the level that processBlock()
    // reads. The last argument matters only to Kaiser windows.
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.getRawDataPointer(), (size_t) fftSize,
                                                              juce::dsp::WindowingFunction<float>::blackmanHarris, true, 0.0f);
}

void FftDisplayDataSource::audioBlockArrived (const AudioBridge<float>&, const juce::dsp::AudioBlock<const float>& block)
{
    const juce::ScopedLock sl (lock);
    processBlock (block);
}

// Silence produces no spectrum; FftDisplay lowers its traces by timer instead.
void FftDisplayDataSource::silenceArrived (const AudioBridge<float>&, int) {}

void FftDisplayDataSource::bridgeConfigurationChanged (const AudioBridge<float>&, double newSampleRate, int numChannels, int fifoSize,
                                                       const std::vector<AudioBridgeChannelInfo>& channels)
{
    channelInfos = channels;
    prepare (newSampleRate, numChannels, fifoSize);
}

void FftDisplayDataSource::addListener (Listener* listener)
{
    if (listener == nullptr || listeners.contains (listener))
        return;

    listeners.add (listener);

    // While unregistered the source heard of no configuration changes, so it reads the bridge's
    // current state before preparing.
    if (listeners.size() == 1)
    {
        bridge->addListener (this);
        channelInfos = bridge->getChannelInfos();
        prepare (bridge->getSampleRate(), bridge->getNumChannels(), bridge->getFifoSize());
    }
}

void FftDisplayDataSource::removeListener (Listener* listener)
{
    if (! listeners.contains (listener))
        return;

    listeners.removeFirstMatchingValue (listener);

    if (listeners.isEmpty())
        bridge->removeListener (this);
}

void FftDisplayDataSource::prepare (double newSampleRate, int numChannels, int fifoSize)
{
    const juce::ScopedLock sl (lock);

    sampleRate = newSampleRate;
    numTraces = getNumTraces (numChannels);

    traceBuffer.setSize (numTraces, juce::jmax (0, fifoSize), false, false, true);
    history.setSize (numTraces, fftSize);
    history.clear();
    // The frequency-only transform works in place and needs room for twice the FFT size.
    fftBuffer.setSize (numTraces, 2 * fftSize, false, false, true);
    fftBuffer.clear();

    fillWindow();
    fft = std::make_unique<juce::dsp::FFT> (fftOrder);

    // Bins are sampleRate / 256 apart, about 172.3 Hz at 44100 Hz. The list stops at bin 127, one
    // below half the sample rate.
    binFrequencies.resize ((size_t) fftSize / 2);
    for (size_t i = 0; i < binFrequencies.size(); ++i)
        binFrequencies[i] = (float) sampleRate * (float) i / (float) fftSize;
}

void FftDisplayDataSource::processBlock (const juce::dsp::AudioBlock<const float>& block)
{
    // A block longer than the prepared FIFO only brings its newest samples.
    const auto n = juce::jmin ((int) block.getNumSamples(), traceBuffer.getNumSamples());

    if (numTraces < 1 || n < 1 || fft == nullptr)
        return;

    const auto newest = block.getSubBlock (block.getNumSamples() - (size_t) n, (size_t) n);
    const juce::dsp::AudioBlock<float> traces (traceBuffer.getArrayOfWritePointers(), (size_t) numTraces, 0, (size_t) n);
    traces.clear();
    mixChannelsIntoTraces (newest, traces);
    history.write (traces, 0);

    const auto writePosition = history.getWritePosition();

    for (int c = 0; c < numTraces; ++c)
    {
        auto* work = fftBuffer.getWritePointer (c);
        const auto* ring = history.getReadPointer (c);

        // The write position marks the oldest sample. At 100, samples 100 to 255 go to the front
        // of the work buffer and 0 to 99 follow at 156, which puts them in time order.
        std::copy (ring + writePosition, ring + fftSize, work);
        std::copy (ring, ring + writePosition, work + (fftSize - writePosition));
        std::fill (work + fftSize, work + 2 * fftSize, 0.0f);
        juce::FloatVectorOperations::multiply (work, window.getRawDataPointer(), juce::jmin (window.size(), fftSize));
        fft->performFrequencyOnlyForwardTransform (work);
        // With the normalised window, a sine of amplitude 0.5 centred on a bin reads about 0.5.
        juce::FloatVectorOperations::multiply (work, 2.0f / (float) fftSize, fftSize / 2);
    }

    SpectrumData data { juce::dsp::AudioBlock<float> (fftBuffer.getArrayOfWritePointers(), (size_t) numTraces, 0, (size_t) fftSize / 2),
                        &binFrequencies };
    // Counts the whole block, including samples dropped above, so that the smoothing follows real
    // time: 512 samples at 44100 Hz are about 11.6 ms.
    const auto seconds = (float) ((double) block.getNumSamples() / sampleRate);

    // Going backwards and clamping the index lets listeners leave during the call. If three shrink
    // to one during the first call, the next index is min (2, 1) - 1 = 0.
    for (int i = listeners.size() - 1; i >= 0; i = juce::jmin (i, listeners.size()) - 1)
        listeners.getUnchecked (i)->spectrumArrived (*this, data, seconds);
}
