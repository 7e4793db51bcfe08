#include "EngineTestSupport.h"

#include "dsp/DecayCorrection.h"
#include "dsp/EarlyReflectionBank.h"
#include "dsp/EarlyReflectionStage.h"
#include "foundation/ChannelLayouts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine_test;

namespace
{
using CS = juce::AudioChannelSet;

CS engineLayout (const char* abbreviations) { return withoutLfeChannels (CS::fromAbbreviatedString (abbreviations)); }

void prepareStage (EarlyReflectionStage& stage, double rate, const CS& layout, int blockSize = 512)
{
    stage.prepare (specFor (rate, blockSize, layout.size()), layout);
}

// Runs the stage over the input in blocks, as the engine does: update check, then the banks.
juce::AudioBuffer<float> runStage (EarlyReflectionStage& stage, juce::AudioBuffer<float> input, int blockSize)
{
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> wet (input.getNumChannels(), input.getNumSamples());
    wet.clear();
    juce::dsp::AudioBlock<float> in (input), out (wet);

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto length = (size_t) juce::jmin (blockSize, input.getNumSamples() - start);
        stage.updateIfChanged();
        stage.process (in.getSubBlock ((size_t) start, length), out.getSubBlock ((size_t) start, length));
    }

    return wet;
}

// A standalone bank over a ring of the stage's length at the rate.
struct LoneBank
{
    LoneBank (EarlyReflectionBank::Order order, float rate, int channels = 1)
        : bank (b.bundle, ring, order)
    {
        ring.setSize (channels, EarlyReflectionStage::inputDelayLength (rate));
        bank.prepare (rate);
    }

    void hand (std::initializer_list<int> delays)
    {
        auto& pending = bank.getPendingTaps();
        pending.count = 0;

        for (const auto delay : delays)
        {
            auto& tap = pending.taps[(size_t) pending.count++];
            tap = ImageTap {};
            tap.delay = delay;
            SpeakerGeometry::Gains gains {};
            gains[0] = 1.0f;
            tap.setGains (gains);
        }

        bank.markPendingReady();
    }

    // n samples of silence through the ring and the bank.
    void run (int n)
    {
        juce::AudioBuffer<float> dry (ring.getNumChannels(), n), wet (ring.getNumChannels(), n);
        dry.clear();
        wet.clear();
        ring.write (juce::dsp::AudioBlock<float> (dry), 0);
        bank.process (juce::dsp::AudioBlock<float> (wet));
    }

    ReverbBundle b;
    MultichannelRingBuffer ring;
    EarlyReflectionBank bank;
};
} // namespace

TEST (EarlyReflectionStage, InputDelayHolds355UnitsOfPathAtTheLimitedRate)
{
    EXPECT_EQ (EarlyReflectionStage::inputDelayLength (44100.0f), 45643);
    EXPECT_EQ (EarlyReflectionStage::inputDelayLength (48000.0f), 49680);
    EXPECT_EQ (EarlyReflectionStage::inputDelayLength (96000.0f), 99359);
    EXPECT_EQ (EarlyReflectionStage::inputDelayLength (384000.0f), 397435);

    ReverbBundle b;
    EarlyReflectionStage stage (b.bundle);

    for (const auto& [rate, limited] : { std::pair { 22050.0, 44100.0f }, std::pair { 500000.0, 384000.0f } })
    {
        prepareStage (stage, rate, CS::stereo());
        EXPECT_EQ (stage.getSampleRate(), limited);
        EXPECT_EQ (stage.getInputDelay().getNumSamples(), EarlyReflectionStage::inputDelayLength (limited));
        EXPECT_EQ (stage.getInputDelay().getNumChannels(), 2);
        EXPECT_EQ (stage.getFirstOrderBank().getSampleRate(), limited);
    }
}

TEST (EarlyReflectionStage, ImageTapsOfStereoAndMono)
{
    ReverbBundle b;
    EarlyReflectionStage stage (b.bundle);

    // Stereo at 48 kHz, L (30 degrees) in the wall at x = 37.5: V = (89.0625, 24.357, 0), r = 64.208.
    prepareStage (stage, 48000.0, CS::stereo());
    ASSERT_EQ (stage.getFirstOrderImages().count, 12);
    ASSERT_EQ (stage.getSecondOrderImages().count, 36);

    const auto& tap = stage.getFirstOrderImages().taps[0];
    EXPECT_EQ (tap.channel, 0);
    EXPECT_EQ (tap.delay, 8985);
    EXPECT_NEAR (tap.getGain (0), 0.0837f, 0.0005f);
    EXPECT_NEAR (tap.getGain (1), 0.4782f, 0.0005f);
    EXPECT_NEAR (tap.getGain (0) + tap.getGain (1), 0.56197f, 0.0005f); // a, over pan gains summing to 1

    // Grouped by image, loudspeakers inner.
    EXPECT_EQ (stage.getFirstOrderImages().taps[1].channel, 1);
    EXPECT_EQ (stage.getFirstOrderImages().taps[2].channel, 0);

    // Mono: every tap reads and writes channel 0 with gain a = 1 - 28.125 / r.
    prepareStage (stage, 48000.0, CS::mono());
    ASSERT_EQ (stage.getFirstOrderImages().count, 6);
    ASSERT_EQ (stage.getSecondOrderImages().count, 18);

    for (const auto* list : { &stage.getFirstOrderImages(), &stage.getSecondOrderImages() })
    {
        for (int t = 0; t < list->count; ++t)
        {
            const auto& mono = list->taps[(size_t) t];
            const auto path = (float) mono.delay / 48000.0f * 343.0f;
            EXPECT_EQ (mono.channel, 0);
            EXPECT_EQ (mono.numOutputs, 1);
            EXPECT_EQ (mono.outputs[0], 0);
            EXPECT_NEAR (mono.gains[0], 1.0f - 28.125f / path, 0.001f);
        }
    }

    // The wall at x = 37.5 for the centre loudspeaker: V = (75, 28.125, 0), r = 51.975.
    EXPECT_EQ (stage.getFirstOrderImages().taps[0].delay, (int) std::lround (51.975 / 343.0 * 48000.0));

    // No loudspeakers, no images.
    stage.prepare (specFor (48000.0, 512, 0), CS());
    EXPECT_EQ (stage.getFirstOrderImages().count, 0);
    EXPECT_EQ (stage.getSecondOrderImages().count, 0);
}

TEST (EarlyReflectionStage, ImagesCloserThanTheLoudspeakersKeepTheirValues)
{
    ReverbBundle b;
    EarlyReflectionStage stage (b.bundle);

    // The ceiling image of the top-middle loudspeaker: V = (0, 0, 21.875), r = -6.25.
    const auto layout = engineLayout ("L R C Lfe Ls Rs Tm Tfl Tfr Trl Trr");
    ASSERT_EQ (layout.getTypeOfChannel (5), CS::topMiddle);
    prepareStage (stage, 44100.0, layout);

    const auto& tap = stage.getFirstOrderImages().taps[(size_t) (4 * layout.size() + 5)];
    EXPECT_EQ (tap.channel, 5);
    EXPECT_EQ (tap.delay, -804);
    EXPECT_NEAR (tap.getGain (5), 5.5f, 0.001f);

    // The bank limits it to one sample when it takes the list over.
    juce::AudioBuffer<float> input (layout.size(), 1);
    input.clear();
    runStage (stage, input, 1);

    const auto& playing = stage.getFirstOrderBank().getPlayingTaps (1);
    ASSERT_EQ (playing.count, 6 * layout.size());
    EXPECT_EQ (playing.taps[(size_t) (4 * layout.size() + 5)].delay, 1);
}

TEST (EarlyReflectionStage, UpdateScalesDelaysBySizeAndSecondOrderGainsByDecay)
{
    ReverbBundle b;
    b.set (ParameterIDs::size, 1.0f);
    b.set (ParameterIDs::decay, 2.0f);
    EarlyReflectionStage stage (b.bundle);
    prepareStage (stage, 48000.0, CS::stereo());

    struct Case
    {
        float size, decay, scale;
    };

    for (const auto& c : { Case { 1.0f, 2.0f, 1.0f }, Case { 0.0f, 2.0f, 0.1f }, Case { 0.5f, 7.0f, 0.15625f } })
    {
        stage.update (c.size, c.decay);
        const auto correction = decayCorrection (c.size, c.decay);

        const auto& first = stage.getFirstOrderBank();
        const auto& second = stage.getSecondOrderBank();
        ASSERT_TRUE (first.isPendingReady() && second.isPendingReady());

        // The pending lists are the playing ones' successors, written from the full-size taps.
        auto& firstPending = const_cast<EarlyReflectionBank&> (first).getPendingTaps();
        auto& secondPending = const_cast<EarlyReflectionBank&> (second).getPendingTaps();

        for (int t = 0; t < firstPending.count; ++t)
        {
            const auto& image = stage.getFirstOrderImages().taps[(size_t) t];
            const auto& pending = firstPending.taps[(size_t) t];
            EXPECT_EQ (pending.delay, (int) std::nearbyint ((float) image.delay * c.scale)) << c.size;
            EXPECT_FLOAT_EQ (pending.getGain (1), image.getGain (1) * 0.125f);
        }

        for (int t = 0; t < secondPending.count; ++t)
        {
            const auto& image = stage.getSecondOrderImages().taps[(size_t) t];
            const auto& pending = secondPending.taps[(size_t) t];
            EXPECT_EQ (pending.delay, (int) std::nearbyint ((float) image.delay * c.scale)) << c.size;
            EXPECT_FLOAT_EQ (pending.getGain (0), image.getGain (0) * correction * 0.125f);
        }
    }

    // Equal values do nothing; a change of "decay" alone hands both banks a list.
    prepareStage (stage, 48000.0, CS::stereo());
    juce::AudioBuffer<float> input (2, 1);
    input.clear();
    runStage (stage, input, 1); // takes the lists of the prepare over
    ASSERT_FALSE (stage.getFirstOrderBank().isPendingReady());

    stage.updateIfChanged();
    EXPECT_FALSE (stage.getFirstOrderBank().isPendingReady());
    EXPECT_FALSE (stage.getSecondOrderBank().isPendingReady());

    b.set (ParameterIDs::decay, 3.0f);
    stage.updateIfChanged();
    EXPECT_TRUE (stage.getFirstOrderBank().isPendingReady());
    EXPECT_TRUE (stage.getSecondOrderBank().isPendingReady());
}

TEST (EarlyReflectionDiffuser, StagesCapacitiesAndDelays)
{
    const int capacities[] = { 1834, 1915, 2163, 2332, 2680, 2857, 3129, 3499 };

    for (int k = 0; k < EarlyReflectionDiffuser::maxStages; ++k)
        EXPECT_EQ (EarlyReflectionDiffuser::stageCapacity (k), capacities[k]);

    LoneBank first (EarlyReflectionBank::Order::first, 48000.0f), second (EarlyReflectionBank::Order::second, 48000.0f);

    // Only the stages a bank uses exist.
    ASSERT_EQ (first.bank.getDiffuser().getNumStages(), 4);
    ASSERT_EQ (second.bank.getDiffuser().getNumStages(), 8);

    // At 48 kHz and size 0.7.
    first.b.set (ParameterIDs::size, 0.7f);
    second.b.set (ParameterIDs::size, 0.7f);
    first.bank.prepare (48000.0f);
    second.bank.prepare (48000.0f);

    const int delays[] = { 89, 92, 102, 109, 122, 129, 139, 152 };

    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (second.bank.getDiffuser().getDelay (k), delays[k]);
        EXPECT_EQ (second.bank.getDiffuser().getCapacity (k), capacities[k]);

        if (k < 4)
        {
            EXPECT_EQ (first.bank.getDiffuser().getDelay (k), delays[k]);
        }
    }

    EXPECT_EQ (first.bank.getDiffuser().totalDelay (0.7f), 392);
    EXPECT_EQ (second.bank.getDiffuser().totalDelay (0.7f), 934);

    // The compensation: a 300-sample tap of the second-order list becomes 1, a 1000-sample tap 66.
    second.hand ({ 300, 1000 });
    second.run (1);
    const auto& playing = second.bank.getPlayingTaps (1);
    ASSERT_EQ (playing.count, 2);
    EXPECT_EQ (playing.taps[0].delay, 1);
    EXPECT_EQ (playing.taps[1].delay, 66);
}

TEST (EarlyReflectionDiffuser, DampingAndGainStartAtTheCurrentSettings)
{
    for (const auto order : { EarlyReflectionBank::Order::first, EarlyReflectionBank::Order::second })
    {
        LoneBank lone (order, 48000.0f);
        lone.b.set (ParameterIDs::highDampFreqInHz, 5000.0f);
        lone.b.set (ParameterIDs::lowDampFreqInHz, 200.0f);
        lone.b.set (ParameterIDs::diffusion, 0.8f);
        lone.bank.prepare (48000.0f);

        // Not a ramp up from 0 Hz: the filters stand at the parameters' frequencies at once.
        MultiChannelFilter lowPass, highPass;
        const auto kHigh = FilterDesign::prewarp (5000.0f, 48000.0f);
        const auto kLow = FilterDesign::prewarp (200.0f, 48000.0f);

        if (order == EarlyReflectionBank::Order::first)
        {
            FilterDesign::setFirstOrderLowPass (lowPass, kHigh);
            FilterDesign::setFirstOrderHighPass (highPass, kLow);
        }
        else
        {
            FilterDesign::setSecondOrderLowPass (lowPass, kHigh);
            FilterDesign::setSecondOrderHighPass (highPass, kLow);
        }

        const auto& diffuser = lone.bank.getDiffuser();
        EXPECT_EQ (diffuser.getHighDampFilter().b0, lowPass.b0);
        EXPECT_EQ (diffuser.getHighDampFilter().a1, lowPass.a1);
        EXPECT_EQ (diffuser.getLowDampFilter().b0, highPass.b0);
        EXPECT_EQ (diffuser.getLowDampFilter().a2, highPass.a2);
        EXPECT_FLOAT_EQ (diffuser.getGain(), 0.4f);

        // "diffusion" follows with a 50 ms ramp: half-way after 1200 samples.
        lone.b.set (ParameterIDs::diffusion, 0.0f);
        lone.run (1200);
        EXPECT_NEAR (diffuser.getGain(), 0.2f, 1.0e-4f);
        lone.run (1200);
        EXPECT_EQ (diffuser.getGain(), 0.0f);
    }
}

TEST (EarlyReflectionDiffuser, SecondOrderDampingStaysStableAtHighRates)
{
    // Butterworth designs at 20 Hz (high-pass) and 100 Hz (low-pass) at 384 kHz: rounding in
    // single precision would put a pole on the unit circle.
    for (const auto& [frequency, lowPass] : { std::pair { 20.0f, false }, std::pair { 100.0f, true }, std::pair { 22000.0f, true } })
    {
        for (const auto rate : { 44100.0f, 192000.0f, 384000.0f })
        {
            MultiChannelFilter filter;
            const auto k = FilterDesign::prewarp (frequency, rate);

            if (lowPass)
                FilterDesign::setSecondOrderLowPass (filter, k);
            else
                FilterDesign::setSecondOrderHighPass (filter, k);

            EXPECT_LT (std::abs (filter.a2), 1.0f);
            EXPECT_GT (1.0 + (double) filter.a1 + (double) filter.a2, 0.0) << frequency << " Hz at " << rate;
            EXPECT_GT (1.0 - (double) filter.a1 + (double) filter.a2, 0.0) << frequency << " Hz at " << rate;
        }
    }
}

TEST (EarlyReflectionBank, CrossfadesBetweenSlotsAndQueuesOneList)
{
    const auto rate = 48000.0f;
    LoneBank lone (EarlyReflectionBank::Order::first, rate);
    auto& bank = lone.bank;

    const auto distinct = [&bank] {
        const auto* pending = &bank.getPendingTaps();
        return pending != &bank.getPlayingTaps (0) && pending != &bank.getPlayingTaps (1)
               && &bank.getPlayingTaps (0) != &bank.getPlayingTaps (1);
    };

    // The first list fades in from the first sample over 0.1 s into slot 1.
    lone.hand ({ 1000 });
    lone.run (1);
    EXPECT_EQ (bank.getCrossfadeTarget(), 1.0f);
    EXPECT_FLOAT_EQ (bank.getCrossfade(), 1.0f / 4800.0f);
    EXPECT_EQ (bank.getPlayingTaps (1).count, 1);
    EXPECT_TRUE (distinct());

    // Two more lists within the crossfade: the newest waits, overwriting the one before.
    lone.hand ({ 2000 });
    lone.run (100);
    lone.hand ({ 3000, 3001 });
    lone.run (4600);
    EXPECT_TRUE (bank.isPendingReady());
    EXPECT_EQ (bank.getPlayingTaps (1).count, 1);

    // ... and is taken over as soon as the first crossfade ends, into slot 0 (1 to 0).
    lone.run (99);
    EXPECT_TRUE (bank.isPendingReady());
    EXPECT_EQ (bank.getCrossfade(), 1.0f);
    lone.run (1);
    EXPECT_FALSE (bank.isPendingReady());
    EXPECT_EQ (bank.getCrossfadeTarget(), 0.0f);
    EXPECT_EQ (bank.getPlayingTaps (0).count, 2);
    EXPECT_EQ (bank.getPlayingTaps (1).count, 1);
    EXPECT_TRUE (distinct());
}

TEST (EarlyReflectionBank, PrepareAtALowerRateEmptiesTheLists)
{
    // A list made at 96 kHz plays taps up to 0.58 s = 56000 samples: beyond a 48 kHz input delay
    // (49680 samples). None may survive a prepare, playing or pending.
    ReverbBundle b;
    b.set (ParameterIDs::size, 1.0f);
    EarlyReflectionStage stage (b.bundle);
    const auto layout = CS::create7point0();
    prepareStage (stage, 96000.0, layout);

    juce::AudioBuffer<float> input (layout.size(), 2048);
    input.clear();
    runStage (stage, input, 512);

    // A crossfade running and a list waiting.
    b.set (ParameterIDs::size, 0.99f);
    runStage (stage, input, 512);
    b.set (ParameterIDs::size, 1.0f);
    stage.updateIfChanged();
    ASSERT_TRUE (stage.getSecondOrderBank().isCrossfading());
    ASSERT_TRUE (stage.getSecondOrderBank().isPendingReady());

    int longest = 0;

    for (int t = 0; t < stage.getSecondOrderBank().getPlayingTaps (1).count; ++t)
        longest = juce::jmax (longest, stage.getSecondOrderBank().getPlayingTaps (1).taps[(size_t) t].delay);

    ASSERT_GT (longest, EarlyReflectionStage::inputDelayLength (48000.0f));

    prepareStage (stage, 48000.0, layout);

    for (const auto* bank : { &stage.getFirstOrderBank(), &stage.getSecondOrderBank() })
    {
        EXPECT_EQ (bank->getPlayingTaps (0).count, 0);
        EXPECT_EQ (bank->getPlayingTaps (1).count, 0);
        EXPECT_FALSE (bank->isCrossfading());
    }

    // Whatever plays from now on stays inside the new input delay.
    const auto ringLength = stage.getInputDelay().getNumSamples();
    b.set (ParameterIDs::size, 0.9f);
    runStage (stage, input, 512);

    for (const auto* bank : { &stage.getFirstOrderBank(), &stage.getSecondOrderBank() })
        for (int slot = 0; slot < 2; ++slot)
            for (int t = 0; t < bank->getPlayingTaps (slot).count; ++t)
                EXPECT_LE (bank->getPlayingTaps (slot).taps[(size_t) t].delay + EarlyReflectionBank::maxBlockLength, ringLength);
}

TEST (EarlyReflectionBank, WithoutDiffusionEachStageIsAPlainDelay)
{
    // One tap of 5000 samples at 48 kHz, size 0.7, diffusion 0, damping wide open: the impulse comes
    // out once, after the tap's delay and one extra sample per allpass line (the compensation
    // takes the lines' own delays off the tap).
    for (const auto order : { EarlyReflectionBank::Order::first, EarlyReflectionBank::Order::second })
    {
        LoneBank lone (order, 48000.0f);
        lone.b.set (ParameterIDs::size, 0.7f);
        lone.b.set (ParameterIDs::diffusion, 0.0f);
        lone.b.set (ParameterIDs::lowDampFreqInHz, 20.0f);
        lone.b.set (ParameterIDs::highDampFreqInHz, 22000.0f);
        lone.bank.prepare (48000.0f);
        lone.hand ({ 5000 });
        lone.run (6000); // crossfade done, heads placed

        juce::AudioBuffer<float> dry (1, 8192), wet (1, 8192);
        dry.clear();
        wet.clear();
        dry.setSample (0, 0, 1.0f);
        lone.ring.write (juce::dsp::AudioBlock<float> (dry), 0);
        lone.bank.process (juce::dsp::AudioBlock<float> (wet));

        const auto stages = lone.bank.getDiffuser().getNumStages();
        const auto arrival = 5000 + stages;
        int peak = 0;

        for (int s = 0; s < wet.getNumSamples(); ++s)
            if (std::abs (wet.getSample (0, s)) > std::abs (wet.getSample (0, peak)))
                peak = s;

        EXPECT_EQ (peak, arrival) << stages;

        for (int s = 0; s < arrival; ++s)
            ASSERT_EQ (wet.getSample (0, s), 0.0f) << s;
    }
}
