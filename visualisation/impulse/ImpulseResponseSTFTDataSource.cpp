/*
 * Turns a changed renderer version into a finished analysis in two thread hops. checkForChanges
 * captures the state and starts the render thread, which alternates between rendering blocks into
 * a ring buffer and transforming overlapping frames out of it. deliver then calls back on that
 * thread, the callback stores the results under lock and posts an async update, and
 * handleAsyncUpdate tells the listeners on the message thread. The thread's working members belong
 * to the run in progress, so settings, state and callback are replaced only while none runs.
 */
#include "visualisation/impulse/ImpulseResponseSTFTDataSource.h"

#include <cmath>

//==============================================================================
float ImpulseResponseSTFTDataSource::STFTResults::getMagnitude (int frame, int bin) const noexcept
{
    if (frame < 0 || (size_t) frame >= frames.size())
        return 0.0f;

    const auto& buffer = frames[(size_t) frame];

    if (buffer.getNumChannels() < 1 || bin < 0 || bin >= buffer.getNumSamples())
        return 0.0f;

    return buffer.getSample (0, bin);
}

size_t ImpulseResponseSTFTDataSource::STFTResults::getMemoryBytes() const noexcept
{
    auto bytes = sizeof (*this) + frames.capacity() * sizeof (juce::AudioBuffer<float>) + frequencies.capacity() * sizeof (float);

    for (const auto& frame : frames)
        bytes += (size_t) frame.getNumChannels() * ((size_t) frame.getNumSamples() * sizeof (float) + sizeof (float*));

    return bytes;
}

//==============================================================================
ImpulseResponseSTFTDataSource::RenderThread::RenderThread (ImpulseResponseRenderer& rendererToUse, const Settings& settings)
    : juce::Thread ("ImpulseResponseSTFTDataSource::RenderThread"),
      requestedSettings (settings),
      renderer (rendererToUse)
{
}

ImpulseResponseSTFTDataSource::RenderThread::~RenderThread()
{
    stop();
}

void ImpulseResponseSTFTDataSource::RenderThread::stop()
{
    stopThread (-1);
}

void ImpulseResponseSTFTDataSource::RenderThread::setSettings (const Settings& settings)
{
    if (isThreadRunning())
        return;

    const juce::ScopedLock sl (settingsLock);
    requestedSettings = settings;
}

bool ImpulseResponseSTFTDataSource::RenderThread::startRendering (ResultCallback callback, std::unique_ptr<juce::XmlElement> state)
{
    if (isThreadRunning())
        return false;

    // run holds this lock to its end, so the callback and state are replaced only after an earlier
    // run has let go of them, and the new thread waits until this method returns.
    const juce::ScopedLock sl (runLock);
    resultCallback = std::move (callback);
    pendingState = std::move (state);

    // JUCE 7's scale: low is below normal; the integer 1 of older versions would mean high.
    return startThread (juce::Thread::Priority::low);
}

int ImpulseResponseSTFTDataSource::RenderThread::expectedFrames (const Settings& settings)
{
    // For 512 points, overlap 0.75 and 4 s at 44100 Hz in blocks of 512: hop 128, 345 blocks,
    // 176640 samples, (176640 - 512) / 128 + 1 = 1377 frames. Fewer samples than one transform
    // give 0.
    const auto n = 1 << settings.fftOrder;
    const auto hop = n - juce::jlimit (0, n - 1, juce::roundToInt ((float) n * settings.overlap));
    const auto blocks = (int) std::ceil (settings.lengthSeconds * settings.sampleRate / settings.blockSize);
    const auto samples = blocks * settings.blockSize;
    return samples < n ? 0 : (samples - n) / hop + 1;
}

size_t ImpulseResponseSTFTDataSource::RenderThread::getMemoryBytes() const
{
    const auto bufferBytes = [] (const juce::AudioBuffer<float>& b) { return (size_t) b.getNumChannels() * (size_t) b.getNumSamples() * sizeof (float); };
    return bufferBytes (renderBuffer) + bufferBytes (analysisBuffer) + binFrequencies.capacity() * sizeof (float)
           + window.capacity() * sizeof (float) + frames.capacity() * sizeof (juce::AudioBuffer<float>)
           + (size_t) responseBuffer.getNumChannels() * (size_t) responseBuffer.getNumSamples() * sizeof (float)
           + (fft != nullptr ? (size_t) fftSize * 2 * sizeof (std::complex<float>) : 0);
}

void ImpulseResponseSTFTDataSource::RenderThread::run()
{
    const juce::ScopedLock runScope (runLock);

    {
        const juce::ScopedLock settingsScope (settingsLock);

        if (! prepareRun())
            return;
    }

    while (! threadShouldExit())
    {
        renderBlocks();
        analyseFrames();

        // Tested after analyseFrames so that the frames of the last blocks are still taken.
        if (blockIndex >= totalBlocks)
            break;
    }

    // Asked to exit before the end: nothing is delivered.
    if (threadShouldExit() || blockIndex < totalBlocks)
        return;

    deliver();
}

bool ImpulseResponseSTFTDataSource::RenderThread::prepareRun()
{
    // Kept for comparison: tables and buffers are rebuilt only when a setting they depend on
    // changed. The comparison uses the clamped values on both sides.
    const auto previous = activeSettings;
    const auto first = ! prepared;
    activeSettings = requestedSettings;
    activeSettings.numChannels = juce::jmax (1, activeSettings.numChannels);
    activeSettings.blockSize = juce::jmax (1, activeSettings.blockSize);
    activeSettings.fftOrder = juce::jlimit (1, 16, activeSettings.fftOrder);

    const auto& s = activeSettings;
    const auto orderChanged = first || s.fftOrder != previous.fftOrder;
    const auto channelsChanged = first || s.numChannels != previous.numChannels;
    const auto blockChanged = first || s.blockSize != previous.blockSize;
    fftSize = 1 << s.fftOrder;
    const auto n = fftSize;

    if (orderChanged || s.sampleRate != previous.sampleRate)
    {
        // n / 2 bins leave out the one at half the sample rate; 512 points at 44100 Hz give 256
        // bins 86.1 Hz apart.
        binFrequencies.resize ((size_t) (n / 2));

        for (int i = 0; i < n / 2; ++i)
            binFrequencies[(size_t) i] = (float) s.sampleRate * (float) i / (float) n;
    }

    frames.clear();

    if (channelsChanged || blockChanged)
        renderBuffer.setSize (s.numChannels, s.blockSize);

    // At least a block more than one transform, so that a full ring always holds a frame to
    // analyse and the loop never stalls.
    if (orderChanged || channelsChanged || blockChanged)
    {
        responseBuffer.setSize (s.numChannels, juce::jmax (4 * n, s.blockSize + n));
        // The in-place transform needs room for 2 * n floats per channel.
        analysisBuffer.setSize (s.numChannels, 2 * n);
    }

    responseBuffer.clear();

    if (threadShouldExit())
        return false;

    if (fft == nullptr || orderChanged)
        fft = std::make_unique<juce::dsp::FFT> (s.fftOrder);

    if (orderChanged || first || s.windowType != previous.windowType)
    {
        using Window = juce::dsp::WindowingFunction<float>;
        window.resize ((size_t) n);
        const auto method = (Window::WindowingMethod) juce::jlimit ((int) Window::rectangular, (int) Window::kaiser, s.windowType);
        // The last argument scales the table to a mean of 1, so levels stay comparable between
        // window types.
        Window::fillWindowingTables (window.data(), (size_t) n, method, true);
    }

    prepared = true;

    if (threadShouldExit())
        return false;

    const juce::dsp::ProcessSpec spec { s.sampleRate, (juce::uint32) s.blockSize, (juce::uint32) s.numChannels };
    prerollBlocks = renderer.prepare (spec, pendingState.get(), [this] { return threadShouldExit(); });
    pendingState.reset();

    if (threadShouldExit())
        return false;

    // Negative indices count the pre-roll: with 3 blocks it runs from -3 to -1 and the impulse
    // falls in block 0.
    blockIndex = -prerollBlocks;
    lastBlockFinished = false;
    // A hop of at least one sample, whatever the overlap.
    overlapSamples = juce::jlimit (0, n - 1, juce::roundToInt ((float) n * s.overlap));
    totalBlocks = (int) std::ceil (s.lengthSeconds * s.sampleRate / s.blockSize);
    frames.reserve ((size_t) juce::jmax (0, expectedFrames (s)));
    // Starting at the write position makes the ring read as empty, whatever an earlier run left
    // unread.
    responseReader.setReadPosition (responseBuffer.getWritePosition());
    return true;
}

void ImpulseResponseSTFTDataSource::RenderThread::renderBlocks()
{
    const auto ringLength = responseBuffer.getNumSamples();
    const auto blockSize = activeSettings.blockSize;

    // Stopping at ringLength - blockSize leaves room for a whole block, so unread samples are not
    // overwritten. With a ring of 2048 and blocks of 512 the first pass renders 3 blocks, 1536
    // samples, enough for 9 frames.
    while (! threadShouldExit() && blockIndex < totalBlocks && responseReader.getNumReady() < ringLength - blockSize)
    {
        const juce::dsp::AudioBlock<float> block (renderBuffer);
        // processBlock works in place, so the buffer still holds the last output and must be
        // silenced before each block.
        block.clear();

        if (blockIndex == 0)
            for (int c = 0; c < renderBuffer.getNumChannels(); ++c)
                renderBuffer.setSample (c, 0, 1.0f);

        lastBlockFinished = renderer.processBlock (block);

        // Pre-roll blocks only let the engine settle.
        if (blockIndex >= 0)
        {
            responseBuffer.write (block, 0);

            // Ends the loop after this block, which is already in the ring and still gets
            // analysed. A finish reported during pre-roll is ignored.
            if (lastBlockFinished)
                totalBlocks = blockIndex + 1;
        }

        ++blockIndex;
    }
}

void ImpulseResponseSTFTDataSource::RenderThread::analyseFrames()
{
    const auto n = fftSize;
    const auto ringLength = responseBuffer.getNumSamples();
    const auto numChannels = analysisBuffer.getNumChannels();
    const auto windowLength = juce::jmin ((int) window.size(), n);

    // Leftover samples shorter than one transform get no frame, so a rendering shorter than n
    // yields none at all.
    while (! threadShouldExit() && responseReader.getNumReady() >= n)
    {
        const auto start = responseReader.getReadPosition();
        responseReader.read (juce::dsp::AudioBlock<float> (analysisBuffer).getSubBlock (0, (size_t) n));
        // Steps back by the overlap so that the next frame begins one hop on: 512 - 384 = 128
        // samples after start.
        responseReader.setReadPosition ((start + n - overlapSamples) % ringLength);

        juce::AudioBuffer<float> frame (numChannels, n / 2);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* data = analysisBuffer.getWritePointer (c);
            // The transform works in all 2 * n floats and leaves its output there; read refills
            // only the first n.
            juce::FloatVectorOperations::clear (data + n, n);
            juce::FloatVectorOperations::multiply (data, window.data(), windowLength);
            fft->performFrequencyOnlyForwardTransform (data);
            frame.copyFrom (c, 0, data, n / 2);
        }

        frames.push_back (std::move (frame));
    }
}

void ImpulseResponseSTFTDataSource::RenderThread::deliver()
{
    const auto& s = activeSettings;
    auto finished = std::make_shared<STFTResults>();
    finished->frames = std::move (frames);
    frames = {};
    finished->frequencies = binFrequencies;
    finished->frameDuration = (float) ((1.0 - (double) s.overlap) * fftSize / s.sampleRate);
    finished->sampleRate = s.sampleRate;
    finished->fftOrder = s.fftOrder;
    finished->overlap = s.overlap;
    finished->windowType = s.windowType;

    if (resultCallback != nullptr)
        resultCallback (std::move (finished));
}

//==============================================================================
ImpulseResponseSTFTDataSource::ImpulseResponseSTFTDataSource (std::unique_ptr<ImpulseResponseRenderer> rendererToUse,
                                                              const Settings& settings, int timerIntervalMs)
    : renderer (std::move (rendererToUse)),
      renderThread (*renderer, settings)
{
    if (timerIntervalMs > 0)
        startTimer (timerIntervalMs);
}

ImpulseResponseSTFTDataSource::~ImpulseResponseSTFTDataSource()
{
    // Order matters: without the timer no new run starts, and once the thread has ended it cannot
    // post another update, so the cancel is final. The other way round, a finishing run could post
    // one after the cancel.
    stopTimer();
    renderThread.stop();
    cancelPendingUpdate();

    const juce::ScopedLock sl (lock);
    listeners.clear();
    results.reset();
}

void ImpulseResponseSTFTDataSource::addListener (Listener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.addIfNotAlreadyThere (listener);
}

void ImpulseResponseSTFTDataSource::removeListener (Listener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.removeAllInstancesOf (listener);
}

void ImpulseResponseSTFTDataSource::checkForChanges()
{
    // Recorded only if a rendering starts, so a change met while one runs or while nobody listens
    // stays pending for a later check.
    const auto version = renderer->getVersion();

    if (version == lastRenderedVersion || renderThread.isThreadRunning())
        return;

    {
        const juce::ScopedLock sl (lock);

        if (listeners.isEmpty())
            return;
    }

    // Called on the render thread, so it only stores the results and posts an update. Updates not
    // yet handled merge into one, and the listeners then get the newest results.
    auto onFinished = [this] (std::shared_ptr<STFTResults> finished) {
        {
            const juce::ScopedLock sl (lock);
            results = std::move (finished);
        }
        triggerAsyncUpdate();
    };

    // The state is read here, on the message thread; the render thread only sees this copy.
    if (renderThread.startRendering (std::move (onFinished), renderer->captureState()))
        lastRenderedVersion = version;
}

std::shared_ptr<ImpulseResponseSTFTDataSource::STFTResults> ImpulseResponseSTFTDataSource::getResults() const
{
    const juce::ScopedLock sl (lock);
    return results;
}

void ImpulseResponseSTFTDataSource::handleAsyncUpdate()
{
    // The lock is re-entrant, so removeListener from a callback does not deadlock. Going
    // backwards, a listener that removes itself shifts only entries already visited, and an index
    // past the end reads as null.
    const juce::ScopedLock sl (lock);

    // A listener may leave from its callback.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->resultsArrived (*this, results);
}
