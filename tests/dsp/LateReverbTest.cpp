#include "EngineTestSupport.h"

#include "dsp/FdnLateReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <set>
#include <thread>

using namespace engine_test;

namespace
{
// Runs a late reverb over the whole input in blocks; the wet buffer starts as given. Like the
// impulse-response renderer it first runs silence (4800 samples, 0.1 s at 48 kHz): until each
// line's first head switch after construction its heads sit at the write position (a full buffer
// of delay).
juce::AudioBuffer<float> runLate (ReverbBundle& b, double rate, juce::AudioBuffer<float> input, int blockSize,
                                  juce::AudioBuffer<float> wet, juce::int64 seed = 1)
{
    juce::ScopedNoDenormals noDenormals;
    FdnLateReverb<float> late (b.bundle);
    late.setRandomSeed (seed);
    late.prepare (specFor (rate, blockSize, input.getNumChannels()));

    juce::AudioBuffer<float> silence (input.getNumChannels(), blockSize), silentWet (input.getNumChannels(), blockSize);
    silence.clear();
    juce::dsp::AudioBlock<float> silenceBlock (silence), silentWetBlock (silentWet);

    for (int done = 0; done < 4800; done += blockSize)
    {
        const auto length = (size_t) juce::jmin (blockSize, 4800 - done);
        silentWetBlock.clear();
        late.process (silenceBlock.getSubBlock (0, length), silentWetBlock.getSubBlock (0, length));
    }

    juce::dsp::AudioBlock<float> in (input), out (wet);

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto length = (size_t) juce::jmin (blockSize, input.getNumSamples() - start);
        late.process (in.getSubBlock ((size_t) start, length), out.getSubBlock ((size_t) start, length));
    }

    return wet;
}

juce::AudioBuffer<float> zeros (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    return buffer;
}

juce::AudioBuffer<float> impulse (int channels, int samples)
{
    auto buffer = zeros (channels, samples);
    buffer.setSample (0, 0, 1.0f);
    return buffer;
}

juce::AudioBuffer<float> noiseBurst (int channels, int samples, int burstLength, juce::int64 seed)
{
    auto buffer = zeros (channels, samples);
    juce::Random random (seed);

    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < juce::jmin (burstLength, samples); ++s)
            buffer.setSample (c, s, random.nextFloat() - 0.5f);

    return buffer;
}

// The late reverb alone: no early reflections in the wet block, all of the late reverb out.
void lateOnly (ReverbBundle& b) { b.set (ParameterIDs::earlyLateMix, 1.0f); }

// Flat damping, so the loop gain alone sets the decay.
void flatDamping (ReverbBundle& b)
{
    b.set (ParameterIDs::lowDampFreqInHz, 20.0f);
    b.set (ParameterIDs::highDampFreqInHz, 22000.0f);
    b.set (ParameterIDs::bellDampGainInDecibels, 0.0f);
}
} // namespace

TEST (FdnLateReverbStructure, LinesAndTheirRandomPeriods)
{
    ReverbBundle b;
    FdnLateReverb<float> late (b.bundle);

    // Room for p^2 samples at 384 kHz with 50 % to spare, plus the taps' guard of 3.
    EXPECT_EQ (late.getLine (0).capacity, 45470);   // 59
    EXPECT_EQ (late.getLine (8).capacity, 122897);  // 97
    EXPECT_EQ (late.getLine (15).capacity, 224147); // 131
    EXPECT_EQ (FdnLateReverb<float>::primes,
               (std::array<int, 16> { 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127, 131 }));

    const auto periodsFor = [&] (juce::int64 seed, double rate) {
        late.setRandomSeed (seed);
        late.prepare (specFor (rate, 512, 2));
        std::vector<std::pair<int, int>> periods;

        for (int i = 0; i < 16; ++i)
            periods.emplace_back (late.getLine (i).period, late.getLine (i).switchPoint);

        return periods;
    };

    const auto periods = periodsFor (3, 48000.0);
    std::set<int> distinct;

    for (const auto& [period, switchPoint] : periods)
    {
        // A head switch every r x 0.1 s with a crossfade of r x 0.038 s, r in [0.8, 1.2).
        EXPECT_GE (period, 3840);
        EXPECT_LE (period, 5760);
        EXPECT_NEAR ((double) (period - switchPoint) / period, 0.38, 0.001);
        distinct.insert (period);
    }

    EXPECT_GT (distinct.size(), 12u);
    EXPECT_EQ (periodsFor (3, 48000.0), periods);
    EXPECT_NE (periodsFor (4, 48000.0), periods);

    // The internal rate stays within 44.1 to 384 kHz.
    late.prepare (specFor (22050.0, 512, 2));
    EXPECT_EQ (late.getInternalSampleRate(), 44100.0f);
    late.prepare (specFor (500000.0, 512, 2));
    EXPECT_EQ (late.getInternalSampleRate(), 384000.0f);
}

TEST (FdnLateReverb, SilenceInGivesExactlyZeroOut)
{
    for (const auto channels : { 1, 2, 6, 10, 11 })
    {
        ReverbBundle b;
        b.set (ParameterIDs::earlyLateMix, 0.3f);
        const auto out = runLate (b, 48000.0, zeros (channels, 24000), 512, zeros (channels, 24000));

        for (int c = 0; c < channels; ++c)
            for (int s = 0; s < out.getNumSamples(); ++s)
                ASSERT_EQ (out.getSample (c, s), 0.0f) << channels << " " << c << " " << s;

        // Early reflections already in the wet block are only scaled by 1 - "earlyLateMix", on every
        // channel.
        juce::AudioBuffer<float> early (channels, 4800);

        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (early.getWritePointer (c), 0.5f, 4800);

        const auto scaled = runLate (b, 48000.0, zeros (channels, 4800), 512, early);

        for (int c = 0; c < channels; ++c)
            EXPECT_EQ (scaled.getSample (c, 4000), (1.0f - 0.3f) * 0.5f + 0.3f * 0.0f) << channels << " " << c;
    }
}

TEST (FdnLateReverb, EveryChannelOfElevenFeedsAndHearsTheNetwork)
{
    ReverbBundle b;
    lateOnly (b);

    const auto energy = [] (const juce::AudioBuffer<float>& buffer, int channel) {
        double sum = 0.0;

        for (int s = 0; s < buffer.getNumSamples(); ++s)
            sum += (double) buffer.getSample (channel, s) * buffer.getSample (channel, s);

        return sum;
    };

    // An impulse on the first or on the eleventh channel reaches all eleven outputs.
    for (const auto fed : { 0, 10 })
    {
        auto in = zeros (11, 48000);
        in.setSample (fed, 0, 1.0f);
        const auto out = runLate (b, 48000.0, in, 512, zeros (11, 48000));

        for (int c = 0; c < 11; ++c)
            EXPECT_GT (energy (out, c), 1.0e-8) << fed << " " << c;
    }

    // The eleventh channel has a line and an input of its own: while it is silent the first ten
    // play exactly what ten channels do.
    const auto ten = noiseBurst (10, 24000, 4800, 5);
    auto eleven = zeros (11, 24000);

    for (int c = 0; c < 10; ++c)
        eleven.copyFrom (c, 0, ten, c, 0, ten.getNumSamples());

    const auto outTen = runLate (b, 48000.0, ten, 512, zeros (10, 24000));
    const auto outEleven = runLate (b, 48000.0, eleven, 512, zeros (11, 24000));

    for (int c = 0; c < 10; ++c)
        EXPECT_EQ (std::memcmp (outTen.getReadPointer (c), outEleven.getReadPointer (c), sizeof (float) * 24000), 0) << c;

    // A twelfth channel is none of the network's: it keeps what it had.
    auto early = zeros (12, 24000);
    juce::FloatVectorOperations::fill (early.getWritePointer (11), 0.25f, 24000);
    auto twelve = zeros (12, 24000);
    twelve.setSample (11, 0, 1.0f);
    const auto fromTwelfth = runLate (b, 48000.0, twelve, 512, early);

    for (int c = 0; c < 11; ++c)
        EXPECT_EQ (energy (fromTwelfth, c), 0.0) << c;

    EXPECT_EQ (energy (fromTwelfth, 11), 0.0625 * 24000);

    // Mono: the one channel feeds every line and hears line 5.
    const auto mono = runLate (b, 48000.0, impulse (1, 48000), 512, zeros (1, 48000));
    EXPECT_GT (energy (mono, 0), 1.0e-8);
}

TEST (FdnLateReverbDecay, T30FollowsDecayOverTheSizeRange)
{
    // The loop gain comes from a fit per tenth of the size range, interpolated in between. Over
    // this grid the measured T30 runs 7 to 10 % below "decay" at every size (with flat damping, the
    // late reverb alone; the fit's own bias and the spread of the modulated, diffused modes). 15 %
    // keeps that margin and still catches a loop gain computed for the wrong size or decay, which
    // is off by a factor of two or more.
    const double rate = 44100.0;

    for (const auto size : { 0.0f, 0.5f, 1.0f })
    {
        double previous = 0.0;

        for (const auto decay : { 2.0f, 5.0f, 10.0f })
        {
            ReverbBundle b;
            lateOnly (b);
            flatDamping (b);
            b.set (ParameterIDs::decay, decay);
            b.set (ParameterIDs::size, size);

            // Long enough to reach -35 dB with the truncation of the integral well below it.
            const auto length = (int) (rate * (0.8 * decay + 0.3));
            const auto response = runLate (b, rate, impulse (1, length), 512, zeros (1, length));
            const auto measured = t30 (schroederDecay (response), rate);

            EXPECT_NEAR (measured, decay, 0.15 * decay) << "size " << size << " decay " << decay;
            EXPECT_GT (measured, previous);
            previous = measured;
        }
    }
}

TEST (FdnLateReverbDecay, LowBandFollowsLowFreqDecay)
{
    const double rate = 44100.0;
    // Bands well clear of the first-order crossover (at its top, 500 Hz): below 50 Hz and 4 to 8 kHz.
    const auto lowBand = juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, 50.0f);
    const auto highPass = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, 4000.0f);
    const auto highLowPass = juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, 8000.0f);

    const auto bandDecays = [&] (float ratio) {
        ReverbBundle b;
        lateOnly (b);
        flatDamping (b);
        b.set (ParameterIDs::decay, 3.0f);
        b.set (ParameterIDs::size, 0.5f);
        b.set (ParameterIDs::lowFreqDecayCrossoverFreq, 500.0f);
        b.set (ParameterIDs::lowFreqDecay, ratio);

        const auto length = (int) (rate * (0.8 * 3.0 * juce::jmax (1.0f, ratio) + 0.3));
        const auto response = runLate (b, rate, impulse (1, length), 512, zeros (1, length));
        const auto low = t30 (schroederDecay (filtered (response, { lowBand, lowBand })), rate);
        const auto high = t30 (schroederDecay (filtered (response, { highPass, highPass, highLowPass, highLowPass })), rate);
        return std::pair { low, high };
    };

    // Against the bands' decays at ratio 1, the low band's T30 scales by the ratio while the band
    // above the crossover keeps its own. Measured: 0.49 for 0.5 and 1.76 for 2 (the low-damping
    // high-pass on two lines shortens the longest low decays a little); a low band that ignored
    // the ratio would give 1.
    const auto [lowAtOne, highAtOne] = bandDecays (1.0f);

    for (const auto ratio : { 0.5f, 2.0f })
    {
        const auto [low, high] = bandDecays (ratio);
        EXPECT_NEAR ((low / high) / (lowAtOne / highAtOne), ratio, 0.15 * ratio) << ratio << ": low " << low << " s, high " << high << " s";
        EXPECT_NEAR (high, highAtOne, 0.1 * highAtOne) << ratio;
    }
}

TEST (FdnLateReverb, MaximumDecayStaysBoundedAndFiniteForAMinute)
{
    const double rate = 44100.0;
    ReverbBundle b;
    lateOnly (b);
    b.set (ParameterIDs::decay, 30.0f); // loop gain 1
    b.set (ParameterIDs::lowFreqDecay, 4.0f);
    b.set (ParameterIDs::size, 1.0f);
    b.set (ParameterIDs::movementAmt, 1.0f);
    b.set (ParameterIDs::movementSpeedInHz, 0.1f); // the deepest modulation

    juce::ScopedNoDenormals noDenormals;
    FdnLateReverb<float> late (b.bundle);
    late.setRandomSeed (9);
    late.prepare (specFor (rate, 1024, 2));

    auto input = noiseBurst (2, 1024, 1024, 5);
    juce::AudioBuffer<float> wet (2, 1024);
    juce::dsp::AudioBlock<float> inputBlock (input), wetBlock (wet);
    const auto seconds = 60;
    const auto blocksPerSecond = (int) rate / 1024;
    std::vector<float> peaks;
    bool finite = true;

    for (int second = 0; second < seconds; ++second)
    {
        // Both feedback matrices: "High" for the first half, "Normal" for the second.
        b.setDensity (second < seconds / 2);
        float peak = 0.0f;

        for (int block = 0; block < blocksPerSecond; ++block)
        {
            wetBlock.clear();
            late.process (inputBlock, wetBlock);

            if (second == 0 && block == 0)
                inputBlock.clear();

            finite = finite && allFiniteAndNormal (wet);
            peak = juce::jmax (peak, wet.getMagnitude (0, 1024), wet.getMagnitude (1, 0, 1024));
        }

        peaks.push_back (peak);
    }

    EXPECT_TRUE (finite);
    const auto earlyPeak = *std::max_element (peaks.begin() + 1, peaks.begin() + 10);
    const auto latePeak = *std::max_element (peaks.end() - 10, peaks.end());
    EXPECT_GT (latePeak, 0.0f);             // still ringing
    EXPECT_LT (latePeak, 2.0f * earlyPeak); // and not growing
}

TEST (FdnLateReverb, BlockSizesGiveBitIdenticalOutput)
{
    ReverbBundle b;
    b.set (ParameterIDs::movementAmt, 0.7f);
    const auto input = noiseBurst (2, 72000, 9600, 3);
    const auto reference = runLate (b, 48000.0, input, 512, zeros (2, 72000), 11);

    for (const auto blockSize : { 1, 7, 64, 4096 })
        EXPECT_TRUE (identical (runLate (b, 48000.0, input, blockSize, zeros (2, 72000), 11), reference)) << blockSize;

    // Every prepare places the heads at the delays of the current size, so while "size" stays
    // the lines' periods only time switches between equal positions: the seed changes nothing.
    EXPECT_TRUE (identical (runLate (b, 48000.0, input, 512, zeros (2, 72000), 12), reference));
}

TEST (FdnLateReverb, RatesOutsideTheRangeRunAsItsEnds)
{
    ReverbBundle b;
    const auto input = noiseBurst (2, 20000, 2000, 4);

    EXPECT_TRUE (identical (runLate (b, 22050.0, input, 512, zeros (2, 20000)),
                            runLate (b, 44100.0, input, 512, zeros (2, 20000))));
    EXPECT_TRUE (identical (runLate (b, 768000.0, input, 512, zeros (2, 20000)),
                            runLate (b, 384000.0, input, 512, zeros (2, 20000))));
}

TEST (FdnLateReverb, ParameterChangesFromAnyThreadReachTheNextBlocks)
{
    ReverbBundle b;
    lateOnly (b);
    std::atomic<bool> stop { false };

    // Another thread moves parameters while the audio thread processes.
    std::thread automation ([&] {
        juce::Random random (1);

        while (! stop.load())
        {
            b.set (ParameterIDs::size, random.nextFloat());
            b.set (ParameterIDs::decay, 0.1f + 29.9f * random.nextFloat());
            b.set (ParameterIDs::movementSpeedInHz, 0.1f + 4.9f * random.nextFloat());
            b.set (ParameterIDs::highDampFreqInHz, 100.0f + 21000.0f * random.nextFloat());
            b.set (ParameterIDs::earlyLateMix, random.nextFloat());
            std::this_thread::yield();
        }
    });

    const auto out = runLate (b, 48000.0, noiseBurst (2, 96000, 96000, 6), 256, zeros (2, 96000));
    stop.store (true);
    automation.join();

    EXPECT_TRUE (allFiniteAndNormal (out));

    // A change made between blocks is used from the next block on.
    ReverbBundle quiet;
    quiet.set (ParameterIDs::earlyLateMix, 0.0f);
    FdnLateReverb<float> late (quiet.bundle);
    late.prepare (specFor (48000.0, 512, 1));
    auto in = noiseBurst (1, 512, 512, 2);
    auto wet = zeros (1, 512);
    juce::dsp::AudioBlock<float> inBlock (in), wetBlock (wet);
    float peak = 0.0f;

    // The lines sound from their first head switch on, within 0.1 s.
    for (int block = 0; block < 20; ++block)
    {
        late.process (inBlock, wetBlock);
        peak = juce::jmax (peak, wet.getMagnitude (0, 512));
    }

    EXPECT_EQ (peak, 0.0f); // all early (none here), no late

    quiet.set (ParameterIDs::earlyLateMix, 1.0f);
    late.process (inBlock, wetBlock);
    EXPECT_GT (wet.getMagnitude (0, 512), 0.0f);
}

namespace
{
// One line as its record, read and written line by line with a juce::LinearSmoothedValue as
// its crossfade: what FdnDelayLines must do for each of its lines.
struct ReferenceLine
{
    explicit ReferenceLine (int prime)
        : capacity (FdnDelayLine::capacityForPrime (prime)), buffer ((size_t) capacity, 0.0f)
    {
        setDelay ((float) (capacity - 3));
    }

    void setDelay (float samples)
    {
        const auto highest = (float) (capacity - 3);
        delay = (int) (samples > 1.0f ? (samples < highest ? samples : highest) : 1.0f);
    }

    float at (int i) const { return buffer[(size_t) ((i % capacity + capacity) % capacity)]; }

    float tap (int head, int offset, const float* w) const
    {
        const auto a = head + offset;
        return w[0] * at (a - 1) + w[1] * at (a) + w[2] * at (a + 1) + w[3] * at (a + 2);
    }

    float read (int offset, const float* w)
    {
        const auto yA = tap (readIndexA, offset, w);
        const auto differ = readIndexB != readIndexA;
        const auto yB = differ ? tap (readIndexB, offset, w) : yA;
        readIndexA = (readIndexA + 1) % capacity;
        readIndexB = (readIndexB + 1) % capacity;
        ++counter;
        const auto x = crossfade.getNextValue();
        const auto output = differ ? (1.0f - x) * yA + x * yB : yA;

        if (counter >= period)
        {
            counter = 0;
        }
        else if (counter == switchPoint)
        {
            const auto fadeToB = crossfade.getTargetValue() == 0.0f;
            crossfade.setTargetValue (fadeToB ? 1.0f : 0.0f);
            (fadeToB ? readIndexB : readIndexA) = (writeIndex - delay + capacity) % capacity;
        }

        return output;
    }

    void write (float v)
    {
        buffer[(size_t) writeIndex] = v;
        writeIndex = (writeIndex + 1) % capacity;
    }

    int capacity;
    std::vector<float> buffer;
    int writeIndex = 1, readIndexA = 1, readIndexB = 1, counter = 0, delay = 0, switchPoint = 1000, period = 1100;
    juce::LinearSmoothedValue<float> crossfade;
};
} // namespace

TEST (FdnDelayLines, RunEveryLineAsItsRecord)
{
    // Short periods and frequent delay changes, so heads switch, crossfade and differ often;
    // more steps than the three shortest lines hold, so write positions and heads pass the
    // buffers' ends; modulation offsets of both signs and whole-sample reads now and then.
    const auto& primes = FdnLateReverb<float>::primes;
    FdnDelayLines lines (primes);
    std::vector<ReferenceLine> references;
    juce::Random random (21);

    for (int i = 0; i < 16; ++i)
    {
        references.emplace_back (primes[(size_t) i]);

        // The first line keeps its construction timing for a while (no ramp: heads jump).
        if (i > 0)
        {
            const auto period = 300 + random.nextInt (400);
            const auto periodB = 50 + random.nextInt (200);
            lines.setPeriods (i, period, periodB);
            references.back().period = period;
            references.back().switchPoint = period - periodB;
            references.back().crossfade.reset (periodB);
        }
    }

    bool same = true;

    for (int step = 0; step < 60000 && same; ++step)
    {
        if (step % 700 == 0)
        {
            for (int i = 0; i < 16; ++i)
            {
                // Short enough for the heads of the first lines to pass their buffers' ends too;
                // now and then out of range at either end.
                const auto capacity = references[(size_t) i].capacity;
                const auto pick = random.nextInt (10);
                const auto samples = pick == 0 ? -5.0f : (pick == 1 ? (float) capacity + 7.0f : (float) random.nextInt (3000));
                lines.setDelay (i, samples);
                references[(size_t) i].setDelay (samples);
            }
        }

        alignas (16) int offsets[16];
        alignas (16) float w0[16], w1[16], w2[16], w3[16];

        for (int i = 0; i < 16; ++i)
        {
            const auto modulation = step % 97 == 0 ? (float) (random.nextInt (41) - 20)
                                                   : (random.nextFloat() - 0.5f) * 600.0f;
            const auto whole = std::floor (modulation);
            offsets[i] = (int) whole;
            float w[4];
            FdnDelayLine::interpolationWeights (modulation - whole, w);
            w0[i] = w[0];
            w1[i] = w[1];
            w2[i] = w[2];
            w3[i] = w[3];
        }

        alignas (16) float out[16], values[16];
        lines.read (offsets, w0, w1, w2, w3, out);

        for (int i = 0; i < 16 && same; ++i)
        {
            const float w[4] = { w0[i], w1[i], w2[i], w3[i] };
            const auto expected = references[(size_t) i].read (offsets[i], w);
            same = out[i] == expected;
            EXPECT_EQ (out[i], expected) << "step " << step << " line " << i;
        }

        for (int i = 0; i < 16; ++i)
        {
            values[i] = random.nextFloat() - 0.5f;
            references[(size_t) i].write (values[i]);
        }

        lines.write (values);
    }

    for (int i = 0; i < 16; ++i)
    {
        const auto line = lines.getLine (i);
        const auto& reference = references[(size_t) i];
        EXPECT_EQ (line.writeIndex, reference.writeIndex) << i;
        EXPECT_EQ (line.readIndexA, reference.readIndexA) << i;
        EXPECT_EQ (line.readIndexB, reference.readIndexB) << i;
        EXPECT_EQ (line.counter, reference.counter) << i;
        EXPECT_EQ (line.delay, reference.delay) << i;
        EXPECT_EQ (line.crossfade, reference.crossfade.getCurrentValue()) << i;
    }
}
