#include "dsp/AudioBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

// Runs the bridge's timer callback without a message loop.
struct AudioBridgeTestAccess
{
    static void tick (AudioBridge<float>& bridge) { bridge.timerCallback(); }
};

namespace
{
using Bridge = AudioBridge<float>;
using Info = AudioBridgeChannelInfo;

struct Event
{
    enum Kind
    {
        audio,
        silence,
        configuration
    };

    Kind kind = audio;
    int numSamples = 0; // frames of a block, samples of a silence
    double sampleRate = 0.0;
    int numChannels = 0, fifoSize = 0;
    std::vector<Info> channels;
    std::vector<std::vector<float>> data;
};

struct RecordingListener : Bridge::Listener
{
    explicit RecordingListener (std::vector<std::pair<RecordingListener*, Event>>* sharedLog = nullptr) : log (sharedLog) {}

    void audioBlockArrived (const Bridge&, const juce::dsp::AudioBlock<const float>& block) override
    {
        Event e;
        e.kind = Event::audio;
        e.numSamples = (int) block.getNumSamples();
        e.numChannels = (int) block.getNumChannels();

        for (size_t c = 0; c < block.getNumChannels(); ++c)
            e.data.emplace_back (block.getChannelPointer (c), block.getChannelPointer (c) + block.getNumSamples());

        record (std::move (e));
    }

    void silenceArrived (const Bridge&, int numSamples) override
    {
        Event e;
        e.kind = Event::silence;
        e.numSamples = numSamples;
        record (std::move (e));
    }

    void bridgeConfigurationChanged (const Bridge&, double rate, int numChannels, int fifoSize, const std::vector<Info>& channels) override
    {
        Event e;
        e.kind = Event::configuration;
        e.sampleRate = rate;
        e.numChannels = numChannels;
        e.fifoSize = fifoSize;
        e.channels = channels;
        record (std::move (e));
    }

    void record (Event e)
    {
        if (log != nullptr)
            log->emplace_back (this, e);

        events.push_back (std::move (e));

        if (onEvent)
            onEvent();
    }

    std::vector<Event> take() { return std::exchange (events, {}); }

    std::vector<Event> events;
    std::vector<std::pair<RecordingListener*, Event>>* log;
    std::function<void()> onEvent;
};

struct FakeClock
{
    juce::uint32 now = 1000;
    Bridge::Clock function()
    {
        return [this] { return now; };
    }
};

std::vector<Info> stereoInfos() { return { { "L", Info::input }, { "R", Info::input }, { "L", Info::output }, { "R", Info::output } }; }

// One host block: dry input (value = frame index + 0.5) and output (frame index + 0.25) on one
// input and one output channel.
void pushBlock (Bridge& bridge, int& frame, int numSamples)
{
    juce::AudioBuffer<float> dry (1, numSamples), out (1, numSamples);

    for (int s = 0; s < numSamples; ++s)
    {
        dry.setSample (0, s, (float) (frame + s) + 0.5f);
        out.setSample (0, s, (float) (frame + s) + 0.25f);
    }

    bridge.pushInput (juce::dsp::AudioBlock<float> (dry));
    bridge.pushOutput (juce::dsp::AudioBlock<float> (out), 1);
    frame += numSamples;
}

void prepareMono (Bridge& bridge, double rate) { bridge.prepare (rate, 2, { { "C", Info::input }, { "C", Info::output } }); }
} // namespace

TEST (AudioBridgeFillController, KeepsTheFifoNearTwentyMilliseconds)
{
    const auto t = 1.0 / 48000.0;

    // 20 ms of fill with a zero integral: real-time speed.
    AudioBridgeFillController atTarget;
    EXPECT_EQ (atTarget.update (960, 512, t), 1.0f);
    EXPECT_EQ (atTarget.integrator, 0.0f);

    // Far too full: the speed is capped at 10; far too empty: it stays at 0.5.
    AudioBridgeFillController full, empty;
    EXPECT_EQ (full.update (48000, 512, t), 10.0f);
    EXPECT_NEAR (empty.update (0, 512, t), 1.0f - 0.2f - 2.0f * 0.02f * 512.0f / 48000.0f, 1.0e-6f);

    for (int i = 0; i < 2000; ++i)
        empty.update (0, 512, t);

    EXPECT_EQ (empty.update (0, 512, t), 0.5f);

    // A little too full: above 1, and the integrator keeps pushing while the error lasts.
    AudioBridgeFillController slightlyFull;
    const auto first = slightlyFull.update (1440, 480, t);
    EXPECT_NEAR (first, 1.0f + 10.0f * 0.01f + 2.0f * 0.0001f, 1.0e-6f);
    EXPECT_GT (slightlyFull.update (1440, 480, t), first);

    // The integrator is bounded by +-10 however long the error lasts.
    AudioBridgeFillController saturated;

    for (int i = 0; i < 100000; ++i)
        saturated.update (96000, 4096, t);

    EXPECT_EQ (saturated.integrator, 10.0f);

    for (int i = 0; i < 100000; ++i)
        saturated.update (0, 4096, t);

    EXPECT_EQ (saturated.integrator, -10.0f);
}

TEST (AudioBridge, PushesDoNothingWithoutListenersOrSamples)
{
    FakeClock clock;
    Bridge bridge (clock.function());
    prepareMono (bridge, 48000.0);
    EXPECT_FALSE (bridge.isActive());

    int frame = 0;
    pushBlock (bridge, frame, 480);

    RecordingListener listener;
    bridge.addListener (&listener);
    EXPECT_TRUE (bridge.isActive());

    clock.now += 20;
    AudioBridgeTestAccess::tick (bridge);
    auto events = listener.take();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind, Event::configuration); // the prepare, but no audio

    // An empty block neither lands in the ring nor moves the controller.
    pushBlock (bridge, frame, 0);
    EXPECT_EQ (bridge.getRateRatio(), 1.0f);
    clock.now += 20;
    AudioBridgeTestAccess::tick (bridge);
    EXPECT_TRUE (listener.take().empty());

    bridge.removeListener (&listener);
    EXPECT_FALSE (bridge.isActive());
}

TEST (AudioBridge, ConfigurationEventsFollowWhatPrepareChanged)
{
    FakeClock clock;
    Bridge bridge (clock.function());
    RecordingListener listener;
    bridge.addListener (&listener);

    const auto configurationAfter = [&] (auto&& prepareCall) -> std::optional<Event> {
        prepareCall();
        clock.now += 20;
        AudioBridgeTestAccess::tick (bridge);

        for (auto& e : listener.take())
            if (e.kind == Event::configuration)
                return e;

        return std::nullopt;
    };

    const auto first = configurationAfter ([&] { bridge.prepare (48000.0, 4, stereoInfos()); });
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (first->sampleRate, 48000.0);
    EXPECT_EQ (first->numChannels, 4);
    EXPECT_EQ (first->fifoSize, 144000);
    EXPECT_EQ (first->channels, stereoInfos());
    EXPECT_EQ (bridge.getFifoSize(), 144000);
    EXPECT_EQ (bridge.getNumChannels(), 4);

    EXPECT_FALSE (configurationAfter ([&] { bridge.prepare (48000.0, 4, stereoInfos()); }).has_value());

    auto renamed = stereoInfos();
    renamed[3].name = "Rs";
    EXPECT_TRUE (configurationAfter ([&] { bridge.prepare (48000.0, 4, std::vector<Info> (renamed)); }).has_value());

    auto redirected = renamed;
    redirected[1].direction = Info::output;
    EXPECT_TRUE (configurationAfter ([&] { bridge.prepare (48000.0, 4, std::vector<Info> (redirected)); }).has_value());

    const auto newRate = configurationAfter ([&] { bridge.prepare (44100.0, 4, std::vector<Info> (redirected)); });
    ASSERT_TRUE (newRate.has_value());
    EXPECT_EQ (newRate->fifoSize, 132300);

    // A list of the wrong length keeps the stored entries and makes up the missing ones.
    const auto grown = configurationAfter ([&] { bridge.prepare (44100.0, 6, { { "X", Info::input } }); });
    ASSERT_TRUE (grown.has_value());
    ASSERT_EQ (grown->channels.size(), 6u);
    EXPECT_EQ (grown->channels[3], redirected[3]);
    EXPECT_EQ (grown->channels[4], (Info { "4", Info::madeUp }));
    EXPECT_EQ (grown->channels[5], (Info { "5", Info::madeUp }));

    const auto shrunk = configurationAfter ([&] { bridge.prepare (44100.0, 2, {}); });
    ASSERT_TRUE (shrunk.has_value());
    EXPECT_EQ (shrunk->channels, (std::vector<Info> { redirected[0], redirected[1] }));

    // A rate that is not a positive number is refused.
    EXPECT_FALSE (configurationAfter ([&] { bridge.prepare (0.0, 2, {}); }).has_value());
    EXPECT_EQ (bridge.getSampleRate(), 44100.0);

    bridge.removeListener (&listener);
}

TEST (AudioBridge, TicksDrainAtTheControlledRateAndKeepFramesTogether)
{
    FakeClock clock;
    Bridge bridge (clock.function());
    RecordingListener listener;
    prepareMono (bridge, 48000.0);
    bridge.addListener (&listener);

    int pushed = 0;
    int received = 0;
    bool framesIntact = true;

    for (int block = 0; block < 200; ++block)
    {
        pushBlock (bridge, pushed, 256);

        if (block % 3 == 2)
        {
            const auto ratio = bridge.getRateRatio();
            const auto ready = pushed - received;
            clock.now += 16;
            AudioBridgeTestAccess::tick (bridge);

            const auto expected = juce::jmin (ready, (int) std::ceil (16.0 * 48000.0 * 0.001 * (double) ratio));

            for (auto& e : listener.take())
            {
                if (e.kind != Event::audio)
                    continue;

                EXPECT_EQ (e.numSamples, expected);
                ASSERT_EQ (e.numChannels, 2);

                for (int s = 0; s < e.numSamples; ++s, ++received)
                    framesIntact = framesIntact && e.data[0][(size_t) s] == (float) received + 0.5f
                                   && e.data[1][(size_t) s] == (float) received + 0.25f;
            }
        }
    }

    EXPECT_TRUE (framesIntact);
    // 256 frames every 5.33 ms arrive, 16 ms ticks take them: the controller settles the fill
    // near 20 ms (960 frames) instead of letting it grow.
    EXPECT_NEAR (pushed - received, 960, 400);
    EXPECT_GE (bridge.getRateRatio(), 0.5f);
    EXPECT_LE (bridge.getRateRatio(), 10.0f);

    bridge.removeListener (&listener);
}

TEST (AudioBridge, SilenceIsReportedAfterTheTimeout)
{
    FakeClock clock;
    Bridge bridge (clock.function());
    RecordingListener listener;

    // Before any prepare: an empty ring and the initial rate of 44100 Hz.
    bridge.addListener (&listener);
    std::vector<int> silences;

    for (int tick = 0; tick < 16; ++tick)
    {
        clock.now += 20;
        AudioBridgeTestAccess::tick (bridge);

        for (auto& e : listener.take())
        {
            ASSERT_EQ (e.kind, Event::silence);
            silences.push_back (e.numSamples);
        }
    }

    // Ticks 1..12 cover 240 ms; tick 13 (260 ms) reports all of it, later ticks their own 20 ms.
    ASSERT_EQ (silences.size(), 4u);
    EXPECT_EQ (silences[0], (int) std::round (260.0f * 0.001f * 44100.0f));
    EXPECT_EQ (silences[1], 882);
    EXPECT_EQ (silences[3], 882);

    // Audio ends the silence; the count starts again when it stops.
    prepareMono (bridge, 48000.0);
    int frame = 0;
    pushBlock (bridge, frame, 4800);
    clock.now += 20;
    AudioBridgeTestAccess::tick (bridge);
    auto events = listener.take();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].kind, Event::configuration);
    EXPECT_EQ (events[1].kind, Event::audio);

    int silenceTicks = 0;

    for (int tick = 0; tick < 40 && silenceTicks == 0; ++tick)
    {
        clock.now += 20;
        AudioBridgeTestAccess::tick (bridge);

        for (auto& e : listener.take())
            if (e.kind == Event::silence)
                ++silenceTicks;
    }

    EXPECT_EQ (silenceTicks, 1);

    bridge.removeListener (&listener);
}

TEST (AudioBridge, ALongStallNeitherOverflowsTheFrameCountNorTheSilence)
{
    FakeClock clock;
    Bridge bridge (clock.function());
    RecordingListener listener;
    prepareMono (bridge, 384000.0);
    bridge.addListener (&listener);

    int frame = 0;

    for (int i = 0; i < 20; ++i)
        pushBlock (bridge, frame, 4096);

    // Hours without a tick (the machine slept with the editor open): only what is there.
    clock.now += 0xF0000000u;
    AudioBridgeTestAccess::tick (bridge);
    auto events = listener.take();
    ASSERT_EQ (events.back().kind, Event::audio);
    EXPECT_EQ (events.back().numSamples, frame);
    EXPECT_EQ (events.back().data[0].back(), (float) (frame - 1) + 0.5f);

    // Then silence for as long: one event, positive and no longer than the FIFO.
    clock.now += 0xF0000000u;
    AudioBridgeTestAccess::tick (bridge);
    events = listener.take();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind, Event::silence);
    EXPECT_GT (events[0].numSamples, 0);
    EXPECT_LE (events[0].numSamples, bridge.getFifoSize());

    // The millisecond clock wrapping around 2^32 is an ordinary 20 ms step.
    clock.now = 0xFFFFFFF0u;
    AudioBridgeTestAccess::tick (bridge);
    listener.take();
    pushBlock (bridge, frame, 4096);
    clock.now = 4;
    AudioBridgeTestAccess::tick (bridge);
    events = listener.take();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].numSamples, juce::jmin (4096, (int) std::ceil (20.0 * 384.0 * (double) bridge.getRateRatio())));

    bridge.removeListener (&listener);
}

TEST (AudioBridge, ListenersMayComeAndGoWhileItRuns)
{
    FakeClock clock;
    Bridge bridge (clock.function());
    std::vector<std::pair<RecordingListener*, Event>> log;
    RecordingListener first (&log), second (&log), third (&log);
    prepareMono (bridge, 48000.0);

    bridge.addListener (&first);
    bridge.addListener (&second);
    bridge.addListener (&third);
    bridge.addListener (&second); // once only
    bridge.addListener (nullptr);

    // The last registered is called first; one that removes itself does not disturb the others.
    third.onEvent = [&] { bridge.removeListener (&third); };

    int frame = 0;
    pushBlock (bridge, frame, 2048);
    clock.now += 20;
    AudioBridgeTestAccess::tick (bridge);

    // Configuration to all three (third leaves during it), then the audio to second and first.
    ASSERT_EQ (log.size(), 5u);
    EXPECT_EQ (log[0].first, &third);
    EXPECT_EQ (log[1].first, &second);
    EXPECT_EQ (log[2].first, &first);
    EXPECT_EQ (log[3].first, &second);
    EXPECT_EQ (log[4].first, &first);
    EXPECT_EQ (log[3].second.kind, Event::audio);

    // A listener joining later measures its first tick from its registration.
    log.clear();
    clock.now += 5000;
    bridge.addListener (&third);
    third.onEvent = nullptr;
    const auto ratio = bridge.getRateRatio();
    clock.now += 10;
    AudioBridgeTestAccess::tick (bridge);
    ASSERT_EQ (log.size(), 3u);
    EXPECT_EQ (log[0].first, &third);
    EXPECT_EQ (log[0].second.numSamples, (int) std::ceil (10.0 * 48.0 * (double) ratio));

    // With the last listener gone the bridge stops taking audio.
    bridge.removeListener (&first);
    bridge.removeListener (&second);
    bridge.removeListener (&third);
    bridge.removeListener (&third);
    EXPECT_FALSE (bridge.isActive());
}

TEST (AudioBridge, PushesOnTheAudioThreadReachListenersIntact)
{
    FakeClock clock;
    Bridge bridge (clock.function());
    RecordingListener listener;
    prepareMono (bridge, 48000.0);
    bridge.addListener (&listener);

    // A second of audio, well inside the 3 s FIFO, so however the two threads are scheduled
    // nothing is overwritten before it is drained.
    constexpr int totalFrames = 48000;
    std::atomic<bool> writerDone { false };

    std::thread audio ([&] {
        for (int frame = 0; frame < totalFrames;)
        {
            pushBlock (bridge, frame, 64);
            std::this_thread::yield();
        }

        writerDone.store (true);
    });

    int received = 0;
    bool intact = true;
    bool drained = false;
    // Until the writer has finished and a tick finds nothing left; the deadline only ends a hung run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);

    while (! drained && std::chrono::steady_clock::now() < deadline)
    {
        // Read before the tick, so every push it covers is visible to the tick.
        const auto finished = writerDone.load();
        clock.now += 20;
        AudioBridgeTestAccess::tick (bridge);
        drained = finished;

        for (auto& e : listener.take())
        {
            if (e.kind != Event::audio)
                continue;

            drained = false;

            for (int s = 0; s < e.numSamples; ++s, ++received)
                intact = intact && e.data[0][(size_t) s] == (float) received + 0.5f
                         && e.data[1][(size_t) s] == (float) received + 0.25f;
        }

        std::this_thread::yield();
    }

    audio.join();

    EXPECT_TRUE (intact);
    EXPECT_EQ (received, totalFrames);
    bridge.removeListener (&listener);
}
