#pragma once

#include "dsp/MultichannelRingBuffer.h"
#include "visualisation/impulse/ImpulseResponseRenderer.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

// Renders the impulse response whenever the renderer's version changed and someone listens, on
// its own thread, and hands a short-time Fourier analysis of it to the listeners on the message
// thread. One rendering at a time; a change during one is picked up by a later check.
class ImpulseResponseSTFTDataSource : private juce::Timer,
                                      private juce::AsyncUpdater
{
public:
    struct Settings
    {
        double sampleRate = 44100.0;
        int numChannels = 1;
        int blockSize = 512;
        float lengthSeconds = 4.0f;
        int fftOrder = 9;
        float overlap = 0.75f;
        int windowType = 3; // juce::dsp::WindowingFunction method: Hamming
    };

    struct STFTResults
    {
        // In time order; numChannels channels of N / 2 linear magnitudes each.
        std::vector<juce::AudioBuffer<float>> frames;
        std::vector<float> frequencies;
        float frameDuration = 0.0f;
        double sampleRate = 44100.0;
        int fftOrder = 9;
        float overlap = 0.75f;
        int windowType = 3;

        // Channel 0's magnitude, 0 for a frame or bin that does not exist.
        float getMagnitude (int frame, int bin) const noexcept;
        size_t getMemoryBytes() const noexcept;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void resultsArrived (ImpulseResponseSTFTDataSource& source, std::shared_ptr<STFTResults> results) = 0;
    };

    class RenderThread : public juce::Thread
    {
    public:
        using ResultCallback = std::function<void (std::shared_ptr<STFTResults>)>;

        RenderThread (ImpulseResponseRenderer& rendererToUse, const Settings& settings);
        ~RenderThread() override;

        // Both do nothing while a rendering runs; startRendering returns whether it started one.
        void setSettings (const Settings& settings);
        bool startRendering (ResultCallback callback, std::unique_ptr<juce::XmlElement> state);

        // Asks the thread to end and waits for it without a time-out: JUCE kills a thread that
        // outlives the time-out, maybe inside the allocator. Every step checks the request.
        void stop();

        // Frames a full rendering of these settings yields.
        static int expectedFrames (const Settings& settings);
        size_t getMemoryBytes() const;
        using juce::Thread::getPriority;

    private:
        void run() override;
        bool prepareRun();
        void renderBlocks();
        void analyseFrames();
        void deliver();

        juce::CriticalSection settingsLock;
        Settings requestedSettings;
        juce::CriticalSection runLock;
        ImpulseResponseRenderer& renderer;

        Settings activeSettings;
        bool prepared = false;
        int fftSize = 0;
        int prerollBlocks = 0, blockIndex = 0, totalBlocks = 0, overlapSamples = 0;
        bool lastBlockFinished = false;

        ResultCallback resultCallback;
        std::unique_ptr<juce::XmlElement> pendingState;
        std::vector<juce::AudioBuffer<float>> frames;
        juce::AudioBuffer<float> renderBuffer;
        juce::AudioBuffer<float> analysisBuffer;
        std::vector<float> binFrequencies;
        std::vector<float> window;
        std::unique_ptr<juce::dsp::FFT> fft;
        MultichannelRingBuffer responseBuffer;
        MultichannelRingBufferReader responseReader { responseBuffer };

        JUCE_DECLARE_NON_COPYABLE (RenderThread)
    };

    // timerIntervalMs 0 leaves the checks to checkForChanges.
    ImpulseResponseSTFTDataSource (std::unique_ptr<ImpulseResponseRenderer> rendererToUse, const Settings& settings,
                                   int timerIntervalMs = 500);
    ~ImpulseResponseSTFTDataSource() override;

    // Message thread.
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Message thread: starts a rendering when the version changed, someone listens and none runs.
    void checkForChanges();

    bool isRendering() const { return renderThread.isThreadRunning(); }
    std::shared_ptr<STFTResults> getResults() const;
    ImpulseResponseRenderer& getRenderer() noexcept { return *renderer; }
    const RenderThread& getRenderThread() const noexcept { return renderThread; }

private:
    void timerCallback() override { checkForChanges(); }
    void handleAsyncUpdate() override;

    std::unique_ptr<ImpulseResponseRenderer> renderer;
    juce::int64 lastRenderedVersion = -1;
    RenderThread renderThread;
    juce::CriticalSection lock;
    std::shared_ptr<STFTResults> results;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (ImpulseResponseSTFTDataSource)
};
