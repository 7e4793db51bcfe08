#pragma once

#include "visualisation/impulse/ImpulseResponseEndDetector.h"
#include "visualisation/impulse/ImpulseResponseSTFTDataSource.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

namespace irtest
{
using Source = ImpulseResponseSTFTDataSource;
using Results = Source::STFTResults;

// A renderer whose blocks are made up: pre-roll blocks hold a marker that must never reach the
// analysis, later blocks keep the impulse and add one sample at levelDb (index) so that the real
// end rule decides when the response has died away. It can hold a rendering at a gate.
struct FakeRenderer : ImpulseResponseRenderer
{
    static constexpr float prerollMarker = 1000.0f;

    juce::int64 getVersion() const override { return version.load(); }

    std::unique_ptr<juce::XmlElement> captureState() override
    {
        capturedOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        auto state = std::make_unique<juce::XmlElement> ("STATE");
        state->setAttribute ("version", (int) version.load());
        return state;
    }

    int prepare (const juce::dsp::ProcessSpec& spec, const juce::XmlElement* state, const ShouldExit& shouldExit) override
    {
        ++prepares;
        receivedVersion = state != nullptr ? state->getIntAttribute ("version", -1) : -1;

        while (holdInPrepare.load() && ! shouldExit())
            juce::Thread::sleep (1);

        detector.reset (spec.sampleRate);
        index = -preroll;
        return preroll;
    }

    bool processBlock (const juce::dsp::AudioBlock<float>& block) override
    {
        while (holdAtBlock.load() == index && ! juce::Thread::currentThreadShouldExit())
            juce::Thread::sleep (1);

        ++blocksProcessed;
        const auto current = index++;

        if (current < 0)
        {
            block.fill (prerollMarker);
            return false;
        }

        if (! passImpulse)
            block.clear();

        const auto db = levelDb ? levelDb (current) : -60.0f;
        block.setSample (0, 1, juce::Decibels::decibelsToGain (db, -1000.0f));
        return detector.update (block);
    }

    std::atomic<juce::int64> version { 0 };
    std::atomic<bool> holdInPrepare { false };
    std::atomic<int> holdAtBlock { -1000000 };
    std::atomic<int> prepares { 0 }, blocksProcessed { 0 }, receivedVersion { -2 };
    std::atomic<bool> capturedOnMessageThread { false };
    int preroll = 9;
    bool passImpulse = true;
    std::function<float (int)> levelDb;
    int index = 0;
    ImpulseResponseEndDetector detector;
};

struct CountingListener : Source::Listener
{
    void resultsArrived (Source&, std::shared_ptr<Results> r) override
    {
        ++count;
        last = std::move (r);
    }

    int count = 0;
    std::shared_ptr<Results> last;
};

// Runs one rendering on a bare render thread and waits for its end; null when nothing came.
inline std::shared_ptr<Results> renderOnce (ImpulseResponseRenderer& renderer, const Source::Settings& settings,
                                            std::unique_ptr<juce::XmlElement> state = {})
{
    Source::RenderThread thread (renderer, settings);
    std::shared_ptr<Results> results;
    thread.startRendering ([&results] (std::shared_ptr<Results> r) { results = std::move (r); }, std::move (state));
    thread.waitForThreadToExit (-1);
    return results;
}

// Energy of each frame in decibels relative to the loudest frame.
inline std::vector<float> frameLevels (const Results& results)
{
    std::vector<float> levels;
    float loudest = 0.0f;

    for (const auto& frame : results.frames)
    {
        double sum = 0.0;
        for (int b = 0; b < frame.getNumSamples(); ++b)
            sum += (double) frame.getSample (0, b) * frame.getSample (0, b);
        levels.push_back ((float) sum);
        loudest = std::fmax (loudest, (float) sum);
    }

    for (auto& level : levels)
        level = 10.0f * std::log10 (std::fmax (level / loudest, 1.0e-30f));

    return levels;
}
} // namespace irtest
