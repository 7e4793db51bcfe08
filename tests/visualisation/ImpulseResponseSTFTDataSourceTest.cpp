/*
 * Follows an impulse response from renderer to listener: the rule that ends it, its division into
 * spectra, the render thread, and the source that starts renderings. FakeRenderer supplies blocks
 * of known level and can hold the thread at a chosen block, which turns races into fixed
 * sequences. Tests of the source call checkForChanges by hand and pump messages until the listener
 * has its results; the others run a bare render thread. The last group renders real parameters
 * through SurroundReverbIrRenderer and compares the responses.
 */
#include "ImpulseResponseTestSupport.h"
#include "foundation/ParameterDefinitions.h"
#include "foundation/Constants.h"
#include "tests/support/GuiTest.h"
#include "visualisation/impulse/SurroundReverbIrRenderer.h"

namespace
{
using namespace irtest;

// A 512-sample transform moves on by 128, so the first block gives one frame and each later block
// four: 76 blocks give 75 x 4 + 1 = 301. Needs at least one block.
int framesFor (int blocks)
{
    return (blocks * 512 - 512) / 128 + 1;
}

struct SourceTest : GuiTest
{
    // The source owns the renderer; the test keeps a pointer to steer it.
    void makeSource()
    {
        // The pointer is taken before ownership moves away. It is valid only while the source
        // lives, so fake must not be used after source.reset().
        auto owned = std::make_unique<FakeRenderer>();
        fake = owned.get();
        source = std::make_unique<Source> (std::move (owned), Source::Settings(), 0);
    }

    bool waitForDelivery (int count)
    {
        // The count alone is not enough: a check made while a rendering still runs starts nothing,
        // so the next step needs the thread to be done too.
        return pumpUntil ([&] { return listener.count >= count && ! source->isRendering(); }, 20000);
    }

    void TearDown() override
    {
        if (source != nullptr)
            source->removeListener (&listener);
        // The listener is declared last and would be destroyed first, so the source goes here,
        // while the listener still exists.
        source.reset();
        GuiTest::TearDown();
    }

    FakeRenderer* fake = nullptr;
    std::unique_ptr<Source> source;
    CountingListener listener;
};
} // namespace

TEST (ImpulseResponseEnd, EndsThreeTenthsOfASecondAfterTheTailStayedSilentOnceItHadStarted)
{
    struct Case
    {
        const char* name;
        bool impulse;
        std::function<float (int)> level;
        int expectedBlocks;
    };

    // 0.3 s is 13230 samples or 25.8 blocks, so 26 silent blocks end a response. Silent from 50:
    // blocks 50 to 75, 76 in all. A rise at 70 starts the count over: 71 to 96, 97 in all. A start
    // at 40: 41 to 66, 67 in all. With no end found, all 345 blocks run.
    const Case cases[] {
        { "never falls to -120 dB", true, [] (int) { return -60.0f; }, 345 },
        { "never reaches -80 dB", false, [] (int) { return -100.0f; }, 345 },
        { "silent from block 50", true, [] (int i) { return i < 50 ? -60.0f : -130.0f; }, 76 },
        { "a rise above -120 dB restarts the count", true, [] (int i) { return i < 50 ? -60.0f : (i == 70 ? -100.0f : -130.0f); }, 97 },
        { "silence before the start does not count", false, [] (int i) { return i < 40 ? -130.0f : (i == 40 ? -70.0f : -130.0f); }, 67 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeRenderer fake;
        // With the impulse cleared, the level sample alone decides whether the response has
        // started: -100 dB does not reach -80, -70 does.
        fake.passImpulse = c.impulse;
        fake.levelDb = c.level;

        const auto results = renderOnce (fake, Source::Settings());
        ASSERT_NE (results, nullptr);
        EXPECT_EQ (fake.blocksProcessed.load(), 9 + c.expectedBlocks);
        EXPECT_EQ ((int) results->frames.size(), framesFor (c.expectedBlocks));
    }
}

TEST (ImpulseResponseRender, AFullRenderingHas1377FramesOf256BinsAndNeverAnalysesThePreroll)
{
    FakeRenderer fake;
    const auto results = renderOnce (fake, Source::Settings());
    ASSERT_NE (results, nullptr);

    EXPECT_EQ (fake.blocksProcessed.load(), 9 + 345);
    ASSERT_EQ (results->frames.size(), 1377u);
    EXPECT_EQ (Source::RenderThread::expectedFrames (Source::Settings()), 1377);
    EXPECT_NEAR (results->frameDuration, 128.0f / 44100.0f, 1.0e-7f);
    ASSERT_EQ (results->frequencies.size(), 256u);
    EXPECT_FLOAT_EQ (results->frequencies[1], 44100.0f / 512.0f);
    EXPECT_FLOAT_EQ (results->frequencies[255], 44100.0f * 255.0f / 512.0f);

    // The pre-roll's marker would give magnitudes in the hundreds; the impulse gives the window's
    // first value (Hamming, normalised to sum 512: 0.08 x 512 / 276.5) in every bin.
    float largest = 0.0f;
    for (const auto& frame : results->frames)
    {
        EXPECT_EQ (frame.getNumChannels(), 1);
        EXPECT_EQ (frame.getNumSamples(), 256);
        largest = std::fmax (largest, frame.findMinMax (0, 0, 256).getEnd());
    }
    // A unit sample at the window's peak would give 512 / 276.48 = 1.85, so a limit of 2 has room
    // for the impulse but not for the marker.
    EXPECT_LT (largest, 2.0f);
    EXPECT_NEAR (results->getMagnitude (0, 100), 0.08f * 512.0f / 276.48f, 0.02f);

    EXPECT_EQ (results->getMagnitude (1377, 0), 0.0f);
    EXPECT_EQ (results->getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (results->getMagnitude (-1, 0), 0.0f);
}

TEST (ImpulseResponseRender, SettingsThatLeaveNoRoomInTheRingStillRenderToTheEnd)
{
    // A block as long as four transforms would fill a ring of 4N at once.
    Source::Settings settings;
    settings.blockSize = 2048;
    settings.fftOrder = 9;
    settings.lengthSeconds = 1.0f;

    // Its default level of -60 dB never counts as silence, so the length alone sets the number of
    // frames.
    FakeRenderer fake;
    fake.preroll = 1;
    const auto results = renderOnce (fake, settings);
    ASSERT_NE (results, nullptr);
    EXPECT_EQ ((int) results->frames.size(), Source::RenderThread::expectedFrames (settings));

    // Full overlap would never move the reader: it moves by at least one sample.
    settings.blockSize = 512;
    settings.lengthSeconds = 0.05f;
    settings.overlap = 1.0f;
    FakeRenderer still;
    still.preroll = 1;
    const auto overlapping = renderOnce (still, settings);
    ASSERT_NE (overlapping, nullptr);
    // 0.05 s is 2205 samples, 4.3 blocks, rounded up to 5. One frame per sample then gives 2560 -
    // 512 + 1 = 2049.
    EXPECT_EQ ((int) overlapping->frames.size(), 5 * 512 - 512 + 1);
}

TEST_F (SourceTest, RendersOnlyWithListenersAndHandsOverTheStateCapturedOnTheMessageThread)
{
    makeSource();
    source->checkForChanges();
    EXPECT_FALSE (source->isRendering());
    EXPECT_EQ (fake->prepares.load(), 0);

    fake->version = 5;
    source->addListener (&listener);
    source->checkForChanges();
    ASSERT_TRUE (waitForDelivery (1));
    EXPECT_EQ (fake->prepares.load(), 1);
    // The render thread learns the version from the captured XML state, so the 5 below shows that
    // the state made the crossing.
    EXPECT_TRUE (fake->capturedOnMessageThread.load());
    EXPECT_EQ (fake->receivedVersion.load(), 5);
    EXPECT_EQ (listener.last, source->getResults());
    EXPECT_EQ (listener.last->frames.size(), 1377u);

    // Same version: nothing new.
    source->checkForChanges();
    EXPECT_FALSE (source->isRendering());
    EXPECT_EQ (fake->prepares.load(), 1);
}

TEST_F (SourceTest, ChangesDuringARenderingGiveOneNewRenderingAtTheFirstCheckAfterItEnds)
{
    makeSource();
    source->addListener (&listener);
    // Set before the check, as the thread could otherwise run past block 100. The version is still
    // 0, and the first check renders all the same.
    fake->holdAtBlock = 100;
    source->checkForChanges();
    // The gate comes before the counter, so blocks -9 to 99 are counted when the thread waits at
    // 100: 109 in all.
    ASSERT_TRUE (pumpUntil ([&] { return fake->blocksProcessed.load() >= 100 + 9; }));

    fake->version = 1;
    source->checkForChanges();
    fake->version = 2;
    source->checkForChanges();
    EXPECT_EQ (fake->prepares.load(), 1) << "renderings never overlap";

    // No block has this index, so the gate opens.
    fake->holdAtBlock = -1000000;
    ASSERT_TRUE (waitForDelivery (1));
    EXPECT_EQ (fake->receivedVersion.load(), 0);

    // One check covers both changes: the version goes from 0 straight to 2, and 1 is never
    // rendered.
    source->checkForChanges();
    ASSERT_TRUE (waitForDelivery (2));
    EXPECT_EQ (fake->prepares.load(), 2);
    EXPECT_EQ (fake->receivedVersion.load(), 2);

    source->checkForChanges();
    pump (50);
    EXPECT_EQ (fake->prepares.load(), 2);
    EXPECT_EQ (listener.count, 2);
}

TEST_F (SourceTest, StoppingMidRenderingOrMidPrepareDeliversNothing)
{
    for (const auto inPrepare : { false, true })
    {
        SCOPED_TRACE (inPrepare ? "in the renderer's prepare" : "between blocks");
        makeSource();
        source->addListener (&listener);
        fake->holdInPrepare = inPrepare;
        fake->holdAtBlock = inPrepare ? -1000000 : 20;
        source->checkForChanges();
        // The stop has to find the thread at its gate. prepares goes up before the wait inside
        // prepare, so 1 is enough there; between blocks, 29 must have passed, -9 to 19.
        ASSERT_TRUE (pumpUntil ([&] { return fake->prepares.load() == 1 && (inPrepare || fake->blocksProcessed.load() >= 20 + 9); }));

        source->removeListener (&listener);
        source.reset(); // waits for the thread, which sees the request at once
        pump (50);
        EXPECT_EQ (listener.count, 0);
    }
}

TEST (ImpulseResponseRenderThread, AStopInTheMiddleNeverCallsBack)
{
    FakeRenderer fake;
    fake.holdAtBlock = 3;
    Source::RenderThread thread (fake, Source::Settings());
    // The callback runs on the render thread, so the count is atomic.
    std::atomic<int> calls { 0 };
    ASSERT_TRUE (thread.startRendering ([&calls] (std::shared_ptr<Results>) { ++calls; }, {}));
    EXPECT_FALSE (thread.startRendering ([&calls] (std::shared_ptr<Results>) { ++calls; }, {})) << "one rendering at a time";

    while (fake.blocksProcessed.load() < 3 + 9)
        juce::Thread::yield();

    // Returns once the thread has ended, which makes the count read below final.
    thread.stop();
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_EQ (calls.load(), 0);
    EXPECT_EQ (thread.getPriority(), juce::Thread::Priority::low);
}

//==============================================================================
namespace
{
struct RealRendererTest : ::testing::Test
{
    std::shared_ptr<Results> render (float mix, float decay)
    {
        processorBundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::mix)->setValue (mix);
        processorBundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay)->setValue (decay);
        // Created and captured on the calling thread after both values are set. renderOnce waits
        // for the end, so this local renderer outlives its use.
        SurroundReverbIrRenderer renderer (processorBundle);
        return renderOnce (renderer, Source::Settings(), renderer.captureState());
    }

    // The first frame, after the loudest, whose energy is 60 dB below the loudest.
    static int frameBelow60dB (const Results& results)
    {
        // The search starts at the loudest frame because a quiet build-up may already lie below
        // -60 dB. A response that never falls that far gives the frame count, one past the last
        // index.
        const auto levels = frameLevels (results);
        const auto loudest = (int) (std::max_element (levels.begin(), levels.end()) - levels.begin());
        for (int i = loudest; i < (int) levels.size(); ++i)
            if (levels[(size_t) i] < -60.0f)
                return i;
        return (int) levels.size();
    }

    ppf::Bundle processorBundle { createParameterDefinitions (true) };
};
} // namespace

TEST_F (RealRendererTest, TheResponseIsWetOnlyWhateverTheProcessorsMix)
{
    const auto dry = render (0.0f, 1.0f);
    EXPECT_EQ (processorBundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::mix)->getValue(), 0.0f)
        << "the processor's own bundle is left as it was";
    const auto wet = render (1.0f, 1.0f);
    ASSERT_NE (dry, nullptr);
    ASSERT_NE (wet, nullptr);

    ASSERT_EQ (dry->frames.size(), wet->frames.size());
    // Checks a grid of values; bins 0, 17 and so on up to 15 x 17 = 255 include both ends of the
    // spectrum.
    for (size_t i = 0; i < dry->frames.size(); i += 37)
        for (int b = 0; b < 256; b += 17)
            ASSERT_FLOAT_EQ (dry->getMagnitude ((int) i, b), wet->getMagnitude ((int) i, b)) << "frame " << i << " bin " << b;

    // A dry impulse would be all there is at mix 0; the reverb's tail is there instead.
    const auto levels = frameLevels (*dry);
    // 0.3 s is frame 103, long after the first 512 samples, the reach of a transform that could
    // still hold the impulse.
    EXPECT_GT (levels[(size_t) (0.3f / dry->frameDuration)], -40.0f);
}

TEST_F (RealRendererTest, ALongerDecayFallsBelowMinus60dBLater)
{
    const auto shortDecay = render (0.5f, 0.5f);
    const auto longDecay = render (0.5f, 2.0f);
    ASSERT_NE (shortDecay, nullptr);
    ASSERT_NE (longDecay, nullptr);

    const auto shortFrame = frameBelow60dB (*shortDecay);
    const auto longFrame = frameBelow60dB (*longDecay);
    EXPECT_LT (shortFrame, longFrame);
    // Half a second is 172 frames, a wide margin for decays 1.5 s apart.
    EXPECT_GT (longFrame - shortFrame, (int) (0.5f / longDecay->frameDuration)) << "frames " << shortFrame << ", " << longFrame;
    EXPECT_LE (shortDecay->frames.size(), longDecay->frames.size());
}

// Lines sized for the render rate only, at the largest size: the same picture as an engine
// sized for the plug-in's highest rate.
TEST_F (RealRendererTest, LinesSizedForTheRenderRateRenderAsTheFullSizedEngine)
{
    // The largest size asks for the longest delays, where a line too short for the render rate
    // would show.
    processorBundle.getParameter (ParameterIDs::size)->setNormalisedValue (1.0f);
    processorBundle.getParameter (ParameterIDs::diffusion)->setNormalisedValue (1.0f);
    SurroundReverbIrRenderer small (processorBundle);
    SurroundReverbIrRenderer full (processorBundle, 384000.0f);
    const auto a = renderOnce (small, Source::Settings(), small.captureState());
    const auto b = renderOnce (full, Source::Settings(), full.captureState());
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);

    // The comparison is exact: a line's capacity may not change a value even by rounding.
    ASSERT_EQ (a->frames.size(), b->frames.size());
    for (size_t f = 0; f < a->frames.size(); ++f)
        for (int bin = 0; bin < a->frames[f].getNumSamples(); ++bin)
            ASSERT_EQ (a->frames[f].getSample (0, bin), b->frames[f].getSample (0, bin)) << "frame " << f << " bin " << bin;
}
