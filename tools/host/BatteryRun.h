#pragma once

#include "tools/host/HostedPlugin.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quenta::host::Battery
{
// Peaks below this count as silence after the tail (-100 dBFS); peaks above `audible` as sound.
inline constexpr float silenceThreshold = 1.0e-5f;
inline constexpr float audible = 1.0e-4f;

//==============================================================================
// The host's audio thread. A job runs there while the calling thread, the message thread, keeps
// its message loop turning and may do work of its own between turns (a state restore, say).
class AudioThread
{
public:
    AudioThread() : thread ([this] { loop(); }) {}

    ~AudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }
        wake.notify_one();
        thread.join();
    }

    // `job` runs on the audio thread until it returns; it should end soon after `stop` is set.
    // `messageThreadStep` is called between message-loop turns until it returns false; then
    // `stop` is set. Without it, the job ends by itself.
    void run (std::function<void (const std::atomic<bool>& stop)> job, std::function<bool()> messageThreadStep = {})
    {
        stop.store (false);
        done.store (false);
        {
            const std::lock_guard<std::mutex> lock (mutex);
            pending = std::move (job);
        }
        wake.notify_one();

        bool stepping = messageThreadStep != nullptr;
        while (! done.load())
        {
            if (stepping && ! messageThreadStep())
            {
                stepping = false;
                stop.store (true);
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
    }

private:
    void loop()
    {
        for (;;)
        {
            std::function<void (const std::atomic<bool>&)> job;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [this] { return quit || pending != nullptr; });
                if (quit)
                    return;
                job = std::move (pending);
                pending = nullptr;
            }

            job (stop);
            done.store (true);
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void (const std::atomic<bool>&)> pending;
    bool quit = false;
    std::atomic<bool> stop { false }, done { true };
    std::thread thread;
};

//==============================================================================
enum class Part
{
    silence,
    impulse,
    noise
};

struct Segment
{
    Part part;
    int numSamples;
};

using Plan = std::vector<Segment>;

// The length of a part in samples, at least one.
int samplesFor (double seconds, double sampleRate);
int totalSamples (const Plan& plan);

struct RunSettings
{
    int blockSize = 512;
    // When > 0, every host block goes to the plug-in in calls of at most this many samples.
    int callSize = 0;
    // Count the allocations and locks of every process call of the run, the first included.
    bool countAllocationsAndLocks = false;
    juce::int64 seed = 1;
    // Called on the audio thread before every call to process().
    std::function<void()> beforeCall;
    // Ends the run early when set.
    const std::atomic<bool>* stop = nullptr;
    // Repeats the plan until `stop` is set.
    bool loopUntilStopped = false;
};

struct RunResult
{
    int numInputs = 0, numOutputs = 0;
    bool finite = true, denormalFree = true;
    juce::String firstProblem;
    // Peak of every output channel in every segment of the plan.
    std::vector<std::vector<float>> peaks;
    // LFE outputs of a layout whose input has them too: equal to the input throughout. LFE
    // outputs beyond the input channels: silent throughout.
    bool lfeAsExpected = true;
    // The most allocations, and the most locks, in one process call.
    juce::int64 mostAllocations = 0, mostLocks = 0;
    int callWithMostAllocations = -1, callWithMostLocks = -1;
    // Message posts (and other writes) in one call, and the sums over the counted calls.
    juce::int64 mostPosts = 0, totalAllocations = 0, totalPosts = 0;
    int callWithMostPosts = -1;
    int numCalls = 0;
    // FNV-1a over the bits of every output sample: equal for bit-identical outputs.
    std::uint64_t outputHash = 14695981039346656037ull;
};

// The LFE positions of a layout.
juce::Array<int> lfeChannels (const juce::AudioChannelSet& set);

// Runs a plan of input signals through a prepared instance, block by block, and analyses what
// comes out. Everything it needs is allocated before the first block; the allocations and locks
// of the process calls are counted when the settings ask for it.
RunResult runPlan (PluginInstance& instance, const Plan& plan, const RunSettings& settings,
                   const juce::AudioChannelSet& inputLayout, const juce::AudioChannelSet& outputLayout);

// The largest and the quietest peak of a segment over the output channels but LFE.
struct SegmentLevels
{
    float loudest = 0.0f, quietest = 0.0f;
};

SegmentLevels levelsOf (const RunResult& run, size_t segment, const juce::AudioChannelSet& outputLayout);

// A peak in dBFS, or "silence".
juce::String decibels (float peak);

// Sample frames that runPlan has handed to plug-ins so far (every channel of a frame together).
juce::int64 getFramesProcessed();
} // namespace quenta::host::Battery
