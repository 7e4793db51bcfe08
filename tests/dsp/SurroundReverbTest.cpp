#include "EngineTestSupport.h"

#include "dsp/DecayCorrection.h"
#include "dsp/SurroundReverb.h"
#include "foundation/ChannelLayouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace engine_test;

namespace
{
using CS = juce::AudioChannelSet;

// Every table layout as the engine sees it: without LFE.
std::vector<CS> engineLayouts()
{
    std::vector<CS> layouts;

    for (const auto& set : supportedChannelLayouts)
        layouts.push_back (withoutLfeChannels (set));

    return layouts;
}

juce::String nameOf (const CS& layout) { return layout.getSpeakerArrangementAsString(); }

juce::AudioBuffer<float> silence (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    return buffer;
}

juce::AudioBuffer<float> noise (int channels, int samples, juce::int64 seed = 3)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (seed);

    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < samples; ++s)
            buffer.setSample (c, s, (random.nextFloat() - 0.5f) * 0.5f);

    return buffer;
}

// An engine on a bundle, prepared and seeded.
struct Engine
{
    Engine (ReverbBundle& b, const CS& layout, double rate, int maxBlock = 512)
        : engine (std::make_unique<SurroundReverb<float>> (b.bundle))
    {
        engine->setRandomSeed (1);
        engine->prepare (specFor (rate, maxBlock, layout.size()), layout);
    }

    // Processes the audio in place, cycling through the block sizes.
    void run (juce::AudioBuffer<float>& audio, const std::vector<int>& blocks = { 512 })
    {
        juce::ScopedNoDenormals noDenormals;
        juce::dsp::AudioBlock<float> block (audio);
        size_t next = 0;

        for (int start = 0; start < audio.getNumSamples();)
        {
            const auto length = juce::jmin (blocks[next++ % blocks.size()], audio.getNumSamples() - start);
            engine->process (block.getSubBlock ((size_t) start, (size_t) length));
            start += length;
        }
    }

    std::unique_ptr<SurroundReverb<float>> engine;
};

juce::AudioBuffer<float> render (ReverbBundle& b, const CS& layout, double rate, juce::AudioBuffer<float> audio,
                                 const std::vector<int>& blocks = { 512 }, int maxBlock = 512)
{
    Engine engine (b, layout, rate, maxBlock);
    engine.run (audio, blocks);
    return audio;
}

// A neutral output stage and no damping, so the reverb itself shows.
void flatOutput (ReverbBundle& b)
{
    b.set (ParameterIDs::lowEQGainInDecibels, 0.0f);
    b.set (ParameterIDs::highEQGainInDecibels, 0.0f);
    b.set (ParameterIDs::lowCutFreqInHz, 10.0f);
    b.set (ParameterIDs::lowDampFreqInHz, 20.0f);
    b.set (ParameterIDs::highDampFreqInHz, 22000.0f);
    b.set (ParameterIDs::bellDampGainInDecibels, 0.0f);
}

float peakOf (const juce::AudioBuffer<float>& buffer) { return buffer.getMagnitude (0, buffer.getNumSamples()); }
} // namespace

//==============================================================================
TEST (SurroundReverbLayouts, FiniteInGivesFiniteOutAtEveryExtreme)
{
    struct Setting
    {
        const char* name;
        std::function<void (ReverbBundle&)> apply;
    };

    const auto allAt = [] (float normalised) {
        return [normalised] (ReverbBundle& b) {
            for (const auto& id : b.bundle.getParameterIDs())
                if (auto* p = b.bundle.getParameter (id))
                    p->setNormalisedValue (normalised);
        };
    };

    const Setting settings[] = {
        { "every parameter at its minimum", allAt (0.0f) },
        { "every parameter at its maximum", allAt (1.0f) },
        { "endless decay, low band x4, undamped, full movement",
          [] (ReverbBundle& b) {
        flatOutput (b);
        b.set (ParameterIDs::decay, 30.0f);
        b.set (ParameterIDs::lowFreqDecay, 4.0f);
        b.set (ParameterIDs::size, 1.0f);
        b.set (ParameterIDs::diffusion, 1.0f);
        b.set (ParameterIDs::movementAmt, 1.0f);
        b.set (ParameterIDs::movementSpeedInHz, 0.1f);
         } },
        { "smallest room, shortest decay, no diffusion",
          [] (ReverbBundle& b) {
        b.set (ParameterIDs::size, 0.0f);
        b.set (ParameterIDs::decay, 0.1f);
        b.set (ParameterIDs::diffusion, 0.0f);
        b.set (ParameterIDs::earlyLateMix, 0.0f);
         } },
                  { "loudest output EQ and wet level", [] (ReverbBundle& b) {
                       b.set (ParameterIDs::lowEQGainInDecibels, 12.0f);
                       b.set (ParameterIDs::lowEQFreqInHz, 20.0f);
                       b.set (ParameterIDs::highEQGainInDecibels, 12.0f);
                       b.set (ParameterIDs::highEQFreqInHz, 22000.0f);
                       b.set (ParameterIDs::lowCutFreqInHz, 400.0f);
                       b.set (ParameterIDs::wetLevel, 24.0f);
                   } },
                  { "balance at the corners", [] (ReverbBundle& b) {
                       b.set (ParameterIDs::spatialBalanceFrontBack, 1.0f);
                       b.set (ParameterIDs::spatialBalanceLeftRight, -1.0f);
                       b.set (ParameterIDs::spatialBalanceUpDown, 1.0f);
                   } },
                  };

    // One engine per layout and rate, prepared again for each setting (after the others went
    // back to their defaults).
    for (const auto& layout : engineLayouts())
    {
        // The highest rates on the smallest and the largest layout.
        for (const auto rate : { 48000.0, 192000.0, 384000.0 })
        {
            if (rate > 48000.0 && layout.size() != 1 && layout.size() != 11)
                continue;

            ReverbBundle b;
            Engine engine (b, layout, rate);

            for (const auto& setting : settings)
            {
                for (const auto& id : b.bundle.getParameterIDs())
                    b.bundle.getParameter (id)->resetToDefault();

                setting.apply (b);
                engine.engine->prepare (specFor (rate, 512, layout.size()), layout);

                auto audio = noise (layout.size(), (int) (rate * 0.15));
                engine.run (audio);
                EXPECT_TRUE (allFiniteAndNormal (audio)) << setting.name << ", " << nameOf (layout) << " at " << rate;
            }
        }
    }
}

TEST (SurroundReverbLayouts, SilenceGivesExactlyZero)
{
    for (const auto& layout : engineLayouts())
    {
        ReverbBundle b;
        const auto out = render (b, layout, 48000.0, silence (layout.size(), 12000));
        EXPECT_EQ (peakOf (out), 0.0f) << nameOf (layout);
    }
}

TEST (SurroundReverbLayouts, BlockSizeDoesNotChangeTheOutput)
{
    juce::Random random (42);
    std::vector<int> partition;

    for (int total = 0; total < 9600; total += partition.back())
        partition.push_back (1 + random.nextInt (4096));

    const std::vector<std::vector<int>> partitions { { 1 }, { 7 }, { 64 }, { 4096 }, partition };

    for (const auto& layout : engineLayouts())
    {
        ReverbBundle b;
        const auto input = noise (layout.size(), 9600);
        const auto reference = render (b, layout, 48000.0, input, { 512 }, 4096);

        for (const auto& blocks : partitions)
            EXPECT_TRUE (identical (render (b, layout, 48000.0, input, blocks, 4096), reference))
                << nameOf (layout) << ", blocks of " << blocks.front() << (blocks.size() > 1 ? " and more" : "");
    }
}

TEST (SurroundReverbLayouts, MixZeroReturnsTheInput)
{
    for (const auto& layout : engineLayouts())
    {
        ReverbBundle b;
        b.set (ParameterIDs::mix, 0.0f);
        const auto input = noise (layout.size(), 9600);
        const auto out = render (b, layout, 48000.0, input);

        for (int c = 0; c < layout.size(); ++c)
            for (int s = 0; s < input.getNumSamples(); ++s)
                ASSERT_EQ (out.getSample (c, s), input.getSample (c, s)) << nameOf (layout) << " channel " << c << " sample " << s;
    }
}

TEST (SurroundReverbLayouts, MixAndWetLevelLaws)
{
    // out = (1 - mix) dry + 4 mix g wet, g = 10^(wetLevel / 20): against the fully wet output at
    // 0 dB, which is 4 x the equalised wet signal. Set before the engine exists, the values hold
    // from the first sample.
    struct Law
    {
        float mix, wetLevel;
    };

    for (const auto& layout : engineLayouts())
    {
        const auto input = noise (layout.size(), 9600);
        ReverbBundle wetOnly;
        const auto wet = render (wetOnly, layout, 48000.0, input);
        ASSERT_GT (peakOf (wet), 0.01f);

        for (const auto& law : { Law { 0.25f, -6.0f }, Law { 0.5f, 0.0f }, Law { 0.8f, 24.0f }, Law { 1.0f, -24.0f } })
        {
            ReverbBundle b;
            b.set (ParameterIDs::mix, law.mix);
            b.set (ParameterIDs::wetLevel, law.wetLevel);
            const auto out = render (b, layout, 48000.0, input);
            const auto g = std::pow (10.0, law.wetLevel / 20.0);
            double worst = 0.0;

            for (int c = 0; c < layout.size(); ++c)
                for (int s = 0; s < input.getNumSamples(); ++s)
                    worst = juce::jmax (worst, std::abs (out.getSample (c, s) - ((1.0 - law.mix) * input.getSample (c, s) + law.mix * g * wet.getSample (c, s))));

            EXPECT_LT (worst, 2.0e-5 * juce::jmax (1.0, g * peakOf (wet))) << nameOf (layout) << " mix " << law.mix << " wet " << law.wetLevel;
        }
    }
}

TEST (SurroundReverbLayouts, LfeChannelsAreNotPartOfTheEngine)
{
    for (const auto& set : supportedChannelLayouts)
    {
        const auto speakers = withoutLfeChannels (set);
        ReverbBundle b;
        SurroundReverb<float> engine (b.bundle);

        // Handed the whole set, the engine still takes only its loudspeakers.
        engine.prepare (specFor (48000.0, 512, speakers.size()), set);

        EXPECT_EQ (engine.getLayout(), speakers) << nameOf (set);
        EXPECT_LT (engine.getLayout().getChannelIndexForType (CS::LFE), 0);
        EXPECT_LE (engine.getLayout().size(), 11);
        EXPECT_EQ (engine.getWetBuffer().getNumChannels(), speakers.size());
        EXPECT_EQ (engine.getEarlyReflections().getFirstOrderImages().count, 6 * speakers.size());
        EXPECT_EQ (engine.getEarlyReflections().getSecondOrderImages().count, 18 * speakers.size());
        EXPECT_EQ (engine.getEarlyReflections().getGeometry().getSpeakers(), speakers);
        EXPECT_EQ (engine.getSpatialBalancer().getLayout(), speakers);
    }
}

TEST (SurroundReverbLayouts, AnEmptyBlockOnlyTakesUpThePerBlockSettings)
{
    ReverbBundle b;
    Engine engine (b, CS::stereo(), 48000.0);
    auto first = noise (2, 512);
    engine.run (first);
    ASSERT_FALSE (engine.engine->getEarlyReflections().getFirstOrderBank().isPendingReady());

    // A new "size" is noticed by a block without samples: new lists wait for their crossfade.
    b.set (ParameterIDs::size, 0.4f);
    juce::AudioBuffer<float> none (2, 0);
    engine.engine->process (juce::dsp::AudioBlock<float> (none));
    EXPECT_TRUE (engine.engine->getEarlyReflections().getFirstOrderBank().isPendingReady());
    EXPECT_TRUE (engine.engine->getEarlyReflections().getSecondOrderBank().isPendingReady());
}

//==============================================================================
TEST (SurroundReverbBalance, EachChannelScaledByItsGain)
{
    // Wet only (mix 1): the output EQ is linear, so channel c comes out scaled by the balancer's
    // gain c, which its own test checks against the formula.
    for (const auto& layout : engineLayouts())
    {
        const auto input = noise (layout.size(), 9600);
        ReverbBundle plain;
        const auto reference = render (plain, layout, 48000.0, input);

        // The balancer follows changes made after it exists.
        ReverbBundle b;
        SurroundReverb<float> engine (b.bundle);
        engine.setRandomSeed (1);
        b.set (ParameterIDs::spatialBalanceFrontBack, 0.6f);
        b.set (ParameterIDs::spatialBalanceLeftRight, -0.4f);
        b.set (ParameterIDs::spatialBalanceUpDown, 0.8f);
        engine.prepare (specFor (48000.0, 512, layout.size()), layout);
        const auto gains = engine.getSpatialBalancer().getGains();

        auto out = input;
        juce::dsp::AudioBlock<float> block (out);

        for (size_t start = 0; start < block.getNumSamples(); start += 512)
            engine.process (block.getSubBlock (start, juce::jmin ((size_t) 512, block.getNumSamples() - start)));

        for (int c = 0; c < layout.size(); ++c)
        {
            const auto ratio = out.getRMSLevel (c, 0, out.getNumSamples()) / reference.getRMSLevel (c, 0, out.getNumSamples());
            EXPECT_NEAR (ratio, gains[(size_t) c], 1.0e-4 * gains[(size_t) c]) << nameOf (layout) << " channel " << c;
        }
    }
}

TEST (SurroundReverbBalance, AnAxisWithoutExtentLeavesTheOutputAlone)
{
    // Mono has no extent on any axis, stereo none front/back or up/down, horizontal layouts none
    // up/down: moving such a balance, even while processing, changes no bit.
    int tried = 0;

    for (const auto& layout : engineLayouts())
    {
        // The axes along which all loudspeakers share one coordinate.
        float lowest[3] = { 1.0f, 1.0f, 1.0f }, highest[3] = { -1.0f, -1.0f, -1.0f };

        for (int i = 0; i < layout.size(); ++i)
        {
            const auto v = getSpeakerUnitVector (SpeakerGeometry::getSpeakerDirection (i, layout));
            const float coordinate[3] = { v.x, v.y, v.z };

            for (int axis = 0; axis < 3; ++axis)
            {
                lowest[axis] = juce::jmin (lowest[axis], coordinate[axis]);
                highest[axis] = juce::jmax (highest[axis], coordinate[axis]);
            }
        }

        const juce::String ids[3] = { ParameterIDs::spatialBalanceLeftRight, ParameterIDs::spatialBalanceFrontBack,
                                      ParameterIDs::spatialBalanceUpDown };
        std::vector<juce::String> axes;

        for (int axis = 0; axis < 3; ++axis)
            if (! (highest[axis] > lowest[axis]))
                axes.push_back (ids[axis]);

        const auto input = noise (layout.size(), 9600);
        ReverbBundle plain;
        const auto reference = render (plain, layout, 48000.0, input);

        for (const auto& axis : axes)
        {
            ReverbBundle b;
            Engine engine (b, layout, 48000.0);
            auto out = input;
            auto first = juce::AudioBuffer<float> (out.getArrayOfWritePointers(), out.getNumChannels(), 0, 4800);
            auto second = juce::AudioBuffer<float> (out.getArrayOfWritePointers(), out.getNumChannels(), 4800, 4800);
            b.set (axis, 0.9f);
            engine.run (first);
            b.set (axis, -0.7f); // ramps across the next block
            engine.run (second);

            EXPECT_TRUE (identical (out, reference)) << nameOf (layout) << " " << axis;
            ++tried;
        }
    }

    EXPECT_GE (tried, 20);
}

//==============================================================================
namespace
{
struct ImageSource
{
    double x, y, z;
    bool fx, fy, fz;
};

// The room's images, written out here once more to check the stage against.
const ImageSource firstOrder[] = {
    { 75, 0, 0, 1, 0, 0 },
    { 0, 100, 0, 0, 1, 0 },
    { -75, 0, 0, 1, 0, 0 },
    { 0, -100, 0, 0, 1, 0 },
    { 0, 0, 50, 0, 0, 1 },
    { 0, 0, -50, 0, 0, 1 },
};

const ImageSource secondOrder[] = {
    { 75, -100, 0, 1, 1, 0 },
    { 150, 0, 0, 0, 0, 0 },
    { 75, 100, 0, 1, 1, 0 },
    { 0, 200, 0, 0, 0, 0 },
    { -75, 100, 0, 1, 1, 0 },
    { -150, 0, 0, 0, 0, 0 },
    { -75, -100, 0, 1, 1, 0 },
    { 0, -200, 0, 0, 0, 0 },
    { 0, -100, 50, 0, 1, 1 },
    { 75, 0, 50, 1, 0, 1 },
    { 0, 100, 50, 0, 1, 1 },
    { -75, 0, 50, 1, 0, 1 },
    { 0, -100, -50, 0, 1, 1 },
    { 75, 0, -50, 1, 0, 1 },
    { 0, 100, -50, 0, 1, 1 },
    { -75, 0, -50, 1, 0, 1 },
    { 0, 0, 100, 0, 0, 0 },
    { 0, 0, -100, 0, 0, 0 },
};

struct Arrival
{
    int time;
    double amplitude;
    int bank;
};

// Where the impulse of the centre loudspeaker reappears through each bank (diffusion 0): the
// image's delay scaled by size, less the allpass chain's delay (at least 1 sample), then through
// the chain (each of its lines one sample longer than its delay).
std::vector<Arrival> monoArrivals (double rate, float size, float decay)
{
    const auto s = std::pow ((double) size, 4.0) * 0.9 + 0.1;
    const int primes[] = { 59, 61, 67, 71, 79, 83, 89, 97 };
    std::vector<Arrival> arrivals;

    for (int bank = 0; bank < 2; ++bank)
    {
        const auto stages = bank == 0 ? 4 : 8;
        int chain = 0;

        for (int k = 0; k < stages; ++k)
            chain += (int) std::nearbyint (std::pow ((double) primes[k], 0.5666 + 0.7334 * size) * rate / 44100.0);

        const auto count = bank == 0 ? 6 : 18;

        for (int m = 0; m < count; ++m)
        {
            const auto& image = bank == 0 ? firstOrder[m] : secondOrder[m];
            const auto vy = (image.fy ? -28.125 : 28.125) + image.y;
            const auto r = std::sqrt (image.x * image.x + vy * vy + image.z * image.z) - 28.125;
            const auto delay = std::nearbyint (std::nearbyint (r / 343.0 * rate) * s);
            const auto played = juce::jmax (1, (int) delay - chain);
            const auto gain = 4.0 * 0.125 * (1.0 - 28.125 / r) * (bank == 1 ? decayCorrection (size, decay) : 1.0);
            arrivals.push_back ({ played + chain + stages, gain, bank });
        }
    }

    return arrivals;
}
} // namespace

TEST (SurroundReverbEarly, PeaksAtTheImageSourceTimes)
{
    const auto rate = 48000.0;
    const int preroll = 4800; // the first lists fade in over 0.1 s

    for (const auto size : { 1.0f, 0.5f })
    {
        ReverbBundle b;
        flatOutput (b);
        b.set (ParameterIDs::size, size);
        b.set (ParameterIDs::diffusion, 0.0f);
        b.set (ParameterIDs::earlyLateMix, 0.0f);

        auto audio = silence (1, preroll + 32000);
        audio.setSample (0, preroll, 1.0f);
        const auto out = render (b, CS::mono(), rate, audio);

        auto arrivals = monoArrivals (rate, size, b[ParameterIDs::decay].getValue());
        std::sort (arrivals.begin(), arrivals.end(), [] (const Arrival& x, const Arrival& y) { return x.time < y.time; });

        // Nothing before the earliest reflection.
        for (int t = 0; t < preroll + arrivals.front().time; ++t)
            ASSERT_EQ (out.getSample (0, t), 0.0f) << "size " << size << " sample " << t;

        EXPECT_NE (out.getSample (0, preroll + arrivals.front().time), 0.0f) << size;

        // Every reflection clear of the others peaks where it should, at its level relative to the
        // others of its bank (the two banks' damping filters differ).
        double scale[2] = {};
        int checked = 0;

        for (size_t i = 0; i < arrivals.size(); ++i)
        {
            const auto& a = arrivals[i];
            double level = a.amplitude;
            auto isolated = true;

            for (size_t j = 0; j < arrivals.size(); ++j)
            {
                if (j == i)
                    continue;

                if (arrivals[j].time == a.time && arrivals[j].bank == a.bank)
                    level += j > i ? arrivals[j].amplitude : 0.0; // coinciding images add up
                else if (std::abs (arrivals[j].time - a.time) < 8)
                    isolated = false;
            }

            if (! isolated || (i > 0 && arrivals[i - 1].time == a.time) || std::abs (level) < 0.02)
                continue;

            auto peak = preroll + a.time - 3;

            for (int t = peak; t <= preroll + a.time + 3; ++t)
                if (std::abs (out.getSample (0, t)) > std::abs (out.getSample (0, peak)))
                    peak = t;

            EXPECT_EQ (peak, preroll + a.time) << "size " << size << " bank " << a.bank;

            const auto ratio = out.getSample (0, peak) / level;

            if (scale[a.bank] == 0.0)
                scale[a.bank] = ratio;

            EXPECT_NEAR (ratio, scale[a.bank], 0.03 * std::abs (scale[a.bank])) << "size " << size << " at " << a.time;
            ++checked;
        }

        EXPECT_GE (checked, 8) << size;
    }
}

TEST (SurroundReverbEarly, StereoReflectionsAreMirrorImages)
{
    // An impulse on L and one on R give mirrored early reflections.
    ReverbBundle b;
    b.set (ParameterIDs::earlyLateMix, 0.0f);

    const auto reflections = [&b] (int channel) {
        auto audio = silence (2, 4800 + 36000);
        audio.setSample (channel, 4800, 1.0f);
        return render (b, CS::stereo(), 48000.0, audio);
    };

    const auto left = reflections (0), right = reflections (1);
    ASSERT_GT (peakOf (left), 0.01f);

    // The same up to rounding, which the damping high-pass at 30 Hz (poles close to 1 in direct
    // form II) magnifies: measured 67 dB below the reflections, 90 dB with the high-pass at 300 Hz.
    // A wrong pan or delay shows at -20 dB or more.
    double difference = 0.0, signal = 0.0;

    for (int s = 0; s < left.getNumSamples(); ++s)
    {
        difference += juce::square ((double) left.getSample (0, s) - right.getSample (1, s))
                      + juce::square ((double) left.getSample (1, s) - right.getSample (0, s));
        signal += juce::square ((double) left.getSample (0, s)) + juce::square ((double) left.getSample (1, s));
    }

    EXPECT_LT (10.0 * std::log10 (difference / signal), -60.0);

    // Not trivially so: the loudspeaker's own side gets more than the other.
    EXPECT_GT (left.getRMSLevel (0, 0, left.getNumSamples()), left.getRMSLevel (1, 0, left.getNumSamples()));
}

//==============================================================================
TEST (SurroundReverbDecay, T30TracksDecay)
{
    const double rate = 44100.0;

    for (const auto& layout : { CS::mono(), withoutLfeChannels (CS::create7point1point4()) })
    {
        double previous = 0.0;

        for (const auto decay : { 1.5f, 4.0f })
        {
            ReverbBundle b;
            flatOutput (b);
            b.set (ParameterIDs::decay, decay);

            auto audio = silence (layout.size(), (int) (rate * (0.1 + 1.2 * decay + 0.3)));

            for (int c = 0; c < layout.size(); ++c)
                audio.setSample (c, 4410, 1.0f);

            auto response = render (b, layout, rate, audio);
            const auto measured = t30 (schroederDecay (response), rate);

            EXPECT_NEAR (measured, decay, 0.15 * decay) << nameOf (layout) << " decay " << decay;
            EXPECT_GT (measured, previous);
            previous = measured;
        }
    }
}

TEST (SurroundReverbDecay, RatesBelow44100StretchTheDecay)
{
    // Below 44.1 kHz every length and coefficient keeps its 44.1 kHz value in samples, so the decay
    // is longer by 44100 / rate (sessions made at those rates rely on it); from 44.1 kHz up the
    // decay is the same at every rate. Default settings, stereo; the fit varies by about 1 % from
    // one rate to another, a rate that scaled like the others would be off by 27 % or more.
    const auto t30At = [] (double rate, double expectedSeconds) {
        ReverbBundle b;
        auto audio = silence (2, (int) (rate * (0.1 + 1.3 * expectedSeconds + 0.5)));
        audio.setSample (0, (int) (0.1 * rate), 1.0f);
        audio.setSample (1, (int) (0.1 * rate), 1.0f);
        return t30 (schroederDecay (render (b, CS::stereo(), rate, audio)), rate);
    };

    const auto reference = t30At (44100.0, 4.0);
    ASSERT_GT (reference, 1.0);

    for (const auto rate : { 22050.0, 32000.0, 48000.0, 96000.0 })
    {
        const auto factor = juce::jmax (1.0, 44100.0 / rate);
        EXPECT_NEAR (t30At (rate, factor * reference) / reference, factor, 0.05 * factor) << rate;
    }
}

//==============================================================================
TEST (SurroundReverbMends, LongBlocksEqualShorterOnes)
{
    // Longer than the 0.45 s the input delay leaves room for beside the longest reflection.
    for (const auto& [layout, rate, length] : { std::tuple { withoutLfeChannels (CS::create7point1point4()), 48000.0, 48000 },
                                                std::tuple { CS::mono(), 44100.0, 96000 } })
    {
        ReverbBundle b;
        const auto input = noise (layout.size(), length);
        const auto reference = render (b, layout, rate, input, { 512 }, 512);
        const auto whole = render (b, layout, rate, input, { length }, length);

        EXPECT_TRUE (identical (whole, reference)) << nameOf (layout);
    }
}

TEST (SurroundReverbMends, NonFiniteInputIsForgottenAtTheNextBlock)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (const auto& layout : { CS::stereo(), withoutLfeChannels (CS::create7point1point4()) })
    {
        for (const auto bad : { nan, inf, -inf })
        {
            ReverbBundle b;
            Engine engine (b, layout, 48000.0);
            auto before = noise (layout.size(), 9600);
            engine.run (before);

            auto poisoned = noise (layout.size(), 512);
            poisoned.setSample (0, 100, bad);
            engine.run (poisoned);

            // The state is cleared after the block: silence gives silence again at once ...
            auto after = silence (layout.size(), 24000);
            engine.run (after);
            EXPECT_EQ (peakOf (after), 0.0f) << nameOf (layout) << " " << bad;

            // ... and sound is finite.
            auto later = noise (layout.size(), 9600, 9);
            engine.run (later);
            EXPECT_TRUE (allFiniteAndNormal (later)) << nameOf (layout) << " " << bad;
            EXPECT_GT (peakOf (later), 0.0f);
        }
    }
}

TEST (SurroundReverbMends, APrepareStartsFromSilence)
{
    // A host re-prepares on a new rate or block size, or when the transport starts again.
    for (const auto& layout : { CS::stereo(), withoutLfeChannels (CS::create7point1point4()) })
    {
        ReverbBundle b;
        Engine engine (b, layout, 48000.0);
        auto before = noise (layout.size(), 24000);
        engine.run (before);

        for (const auto rate : { 48000.0, 96000.0 })
        {
            engine.engine->prepare (specFor (rate, 512, layout.size()), layout);
            auto after = silence (layout.size(), 4800);
            engine.run (after);
            EXPECT_EQ (peakOf (after), 0.0f) << nameOf (layout) << " " << rate;
        }
    }
}

TEST (SurroundReverbMends, EarlyReflectionsEndWithinTheirTail)
{
    // The shortest decay and the largest room: what is left is the early reflections.
    for (const auto& layout : { CS::mono(), CS::stereo(), withoutLfeChannels (CS::create7point1point4()) })
    {
        ReverbBundle b;
        b.bundle.getParameter (ParameterIDs::size)->setNormalisedValue (1.0f);
        b.bundle.getParameter (ParameterIDs::decay)->setNormalisedValue (0.0f);
        Engine engine (b, layout, 48000.0);
        auto input = noise (layout.size(), 2400);
        engine.run (input);

        const auto reach = (int) (SurroundReverb<float>::earlyReflectionsTailSeconds * 48000.0);
        auto within = silence (layout.size(), reach);
        engine.run (within);
        auto after = silence (layout.size(), 24000);
        engine.run (after);

        EXPECT_GT (peakOf (within), 0.01f) << nameOf (layout);
        EXPECT_LT (peakOf (after), 1.0e-5f) << nameOf (layout);
    }
}

TEST (SurroundReverbMends, TheSameSettingsAndInputGiveTheSameOutput)
{
    // Bouncing a project twice, or one engine against a fresh one: bit for bit the same, whatever
    // the engine played before its prepare. Movement on and "size" automated during the render,
    // so that the heads, the modulation and the lines' random periods all matter.
    const auto settle = [] (ReverbBundle& b) {
        b.set (ParameterIDs::size, 0.6f);
        b.set (ParameterIDs::movementAmt, 0.8f);
    };

    for (const auto& layout : { CS::stereo(), withoutLfeChannels (CS::create7point1point4()) })
    {
        for (const auto rate : { 48000.0, 96000.0 })
        {
            const auto spec = specFor (rate, 512, layout.size());
            const auto input = noise (layout.size(), (int) (rate * 0.4), 5);

            const auto renderAfterPrepare = [&] (ReverbBundle& b, SurroundReverb<float>& engine) {
                engine.prepare (spec, layout);
                auto audio = input;
                juce::ScopedNoDenormals noDenormals;
                juce::dsp::AudioBlock<float> block (audio);

                for (int start = 0; start < audio.getNumSamples(); start += 512)
                {
                    if (start == 512 * 20)
                        b.set (ParameterIDs::size, 0.3f);

                    engine.process (block.getSubBlock ((size_t) start, (size_t) juce::jmin (512, audio.getNumSamples() - start)));
                }

                settle (b);
                return audio;
            };

            ReverbBundle first;
            settle (first);
            SurroundReverb<float> one (first.bundle);
            const auto reference = renderAfterPrepare (first, one);

            // Other settings, another rate and other input in between.
            first.set (ParameterIDs::size, 0.1f);
            first.set (ParameterIDs::movementAmt, 0.2f);
            one.prepare (specFor (44100.0, 256, layout.size()), layout);
            auto between = noise (layout.size(), 7000, 6);
            juce::dsp::AudioBlock<float> betweenBlock (between);
            for (int start = 0; start < 7000; start += 256)
                one.process (betweenBlock.getSubBlock ((size_t) start, (size_t) juce::jmin (256, 7000 - start)));
            settle (first);

            ReverbBundle second;
            settle (second);
            SurroundReverb<float> other (second.bundle);

            const auto again = renderAfterPrepare (first, one);
            const auto fresh = renderAfterPrepare (second, other);

            for (int c = 0; c < layout.size(); ++c)
            {
                const auto bytes = (size_t) input.getNumSamples() * sizeof (float);
                EXPECT_EQ (std::memcmp (again.getReadPointer (c), reference.getReadPointer (c), bytes), 0)
                    << "prepared again, " << nameOf (layout) << " at " << rate << ", channel " << c;
                EXPECT_EQ (std::memcmp (fresh.getReadPointer (c), reference.getReadPointer (c), bytes), 0)
                    << "another engine, " << nameOf (layout) << " at " << rate << ", channel " << c;
            }
        }
    }
}
