#include "EngineTestSupport.h"

#include "dsp/SurroundReverb.h"
#include "foundation/ChannelLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

using namespace engine_test;

namespace
{
using CS = juce::AudioChannelSet;

constexpr double rate = 48000.0;

// The distinct loudspeaker layouts of the table, as the engine sees them (without LFE).
std::vector<CS> distinctEngineLayouts()
{
    std::vector<CS> layouts;

    for (const auto& set : supportedChannelLayouts)
    {
        const auto layout = withoutLfeChannels (set);

        if (std::find (layouts.begin(), layouts.end(), layout) == layouts.end())
            layouts.push_back (layout);
    }

    return layouts;
}

juce::String nameOf (const CS& layout) { return layout.getSpeakerArrangementAsString(); }

juce::String speakerName (const CS& layout, int channel)
{
    return CS::getAbbreviatedChannelTypeName (layout.getTypeOfChannel (channel));
}

// Renders the input through a seeded engine with the default settings but those given, in place.
void render (const CS& layout, juce::AudioBuffer<float>& audio, const std::map<juce::String, float>& settings = {})
{
    ReverbBundle b;

    for (const auto& [id, value] : settings)
        b.set (id, value);

    SurroundReverb<float> engine (b.bundle);
    engine.setRandomSeed (1);
    engine.prepare (specFor (rate, 512, layout.size()), layout);

    juce::ScopedNoDenormals noDenormals;
    juce::dsp::AudioBlock<float> block (audio);

    for (int start = 0; start < audio.getNumSamples(); start += 512)
        engine.process (block.getSubBlock ((size_t) start, (size_t) juce::jmin (512, audio.getNumSamples() - start)));
}

// Energy per loudspeaker from 5 to 300 ms (early reflections and the onset of the late reverb) and
// from 0.6 to 2.5 s (the late reverb), in dB.
struct Windows
{
    std::vector<double> early, late;
};

Windows windowsOf (const juce::AudioBuffer<float>& out)
{
    const auto decibelsBetween = [&out] (int channel, double from, double to) {
        double sum = 1.0e-30;

        for (int s = (int) (from * rate); s < juce::jmin (out.getNumSamples(), (int) (to * rate)); ++s)
            sum += juce::square ((double) out.getSample (channel, s));

        return 10.0 * std::log10 (sum);
    };

    Windows w;

    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        w.early.push_back (decibelsBetween (c, 0.005, 0.3));
        w.late.push_back (decibelsBetween (c, 0.6, 2.5));
    }

    return w;
}

// The level of the layout's mean energy, in dB.
double meanLevel (const std::vector<double>& levels)
{
    double sum = 0.0;

    for (auto level : levels)
        sum += std::pow (10.0, level / 10.0);

    return 10.0 * std::log10 (sum / (double) levels.size());
}

juce::AudioBuffer<float> silence (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    return buffer;
}

// FNV-1a over the bits of the samples of the first `channels` channels.
std::uint64_t checksumOf (const juce::AudioBuffer<float>& buffer, int channels)
{
    std::uint64_t hash = 14695981039346656037ull;

    for (int c = 0; c < channels; ++c)
    {
        for (int s = 0; s < buffer.getNumSamples(); ++s)
        {
            std::uint32_t bits;
            const auto value = buffer.getSample (c, s);
            std::memcpy (&bits, &value, sizeof (bits));

            for (int k = 0; k < 4; ++k)
            {
                hash ^= (bits >> (8 * k)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    }

    return hash;
}
} // namespace

//==============================================================================
TEST (SurroundReverbLoudspeakers, LayoutsOfUpToTenSoundAsBefore)
{
    // Recorded from the engine with reproducible prepares but before the eleventh loudspeaker had
    // a line of the late reverb: the first ten channels keep their input columns and lines, so
    // every layout of up to ten loudspeakers, and the first ten of eleven while the eleventh input
    // is silent, play exactly what they did (and what stored sessions were mixed with). The six
    // layouts with height loudspeakers were recorded again once their early reflections panned
    // over both diagonals of the hull's four-sided faces (their late reverb is as before). Noise on the first ten inputs, 1 s at 48 kHz, default settings.
    const std::map<juce::String, std::uint64_t> expected {
        { "C", 0x1aa54f925ec647afull },
        { "L R", 0x929e5221fb1f2060ull },
        { "L R C", 0x0baeb763a26d6c7cull },
        { "L R Cs", 0x967e471eceb46de5ull },
        { "L R C Cs", 0x3fb01d0dbda8871eull },
        { "L R C Ls Rs", 0xd829d1945ab15958ull },
        { "L R C Ls Rs Cs", 0xde903e14affffa73ull },
        { "L R C Lss Rss Lrs Rrs", 0x3e8b6a0a67c9b63eull },
        { "L R C Ls Rs Lc Rc", 0x6c5f89b535a28d00ull },
        { "L R C Lss Rss Lrs Rrs Tsl Tsr", 0xf7fc1052e205f94eull },
        { "L R C Lss Rss Tfl Tfr Trl Trr Lrs Rrs", 0xe0833dcea8eaceb3ull },
        { "L R Ls Rs", 0x9f6d323112125372ull },
        { "L R C Lrs Rrs", 0x5c00f23392b1e612ull },
        { "L R C Cs Lrs Rrs", 0x87666816b9c7f41dull },
        { "L R C Ls Rs Cs Wl Wr", 0x2c84329121200ae6ull },
        { "L R C Ls Rs Lrs Rrs Wl Wr", 0x5eaabd165d8f1492ull },
        { "L R Ls Rs Tfl Tfr Trl Trr", 0xff95bc897dc25a68ull },
        { "L R C Ls Rs Tfl Tfr Trl Trr", 0xad1e8613e0ea1209ull },
        { "L R C Ls Rs Tm Tfl Tfr Trl Trr", 0xdb73e27d0ff396ddull },
        { "L R C Ls Rs Tm Tfl Tfc Tfr Trl Trr", 0x0f99018b0b49657dull },
    };

    const auto layouts = distinctEngineLayouts();
    ASSERT_EQ (layouts.size(), expected.size());

    for (const auto& layout : layouts)
    {
        const auto fed = juce::jmin (10, layout.size());
        auto audio = silence (layout.size(), (int) rate);
        juce::Random random (7);

        for (int c = 0; c < fed; ++c)
            for (int s = 0; s < 12000; ++s)
                audio.setSample (c, s, (random.nextFloat() - 0.5f) * 0.5f);

        render (layout, audio);

        const auto entry = expected.find (nameOf (layout));
        ASSERT_NE (entry, expected.end()) << nameOf (layout);
        EXPECT_EQ (checksumOf (audio, fed), entry->second) << nameOf (layout);
    }
}

TEST (SurroundReverbLoudspeakers, EveryLoudspeakerGetsItsShareOfTheReverb)
{
    // An impulse on every input: each loudspeaker's energy lies within 6 dB of the layout's mean,
    // early and late.
    for (const auto& layout : distinctEngineLayouts())
    {
        auto audio = silence (layout.size(), (int) (2.5 * rate));

        for (int c = 0; c < layout.size(); ++c)
            audio.setSample (c, 0, 1.0f);

        render (layout, audio);
        ASSERT_TRUE (allFiniteAndNormal (audio)) << nameOf (layout);

        const auto w = windowsOf (audio);
        const auto earlyMean = meanLevel (w.early);
        const auto lateMean = meanLevel (w.late);

        for (int c = 0; c < layout.size(); ++c)
        {
            const auto where = nameOf (layout) + ": " + speakerName (layout, c);
            EXPECT_NEAR (w.early[(size_t) c], earlyMean, 6.0) << where;
            EXPECT_NEAR (w.late[(size_t) c], lateMean, 6.0) << where;
        }
    }
}

TEST (SurroundReverbLoudspeakers, StereoIntoLargerLayoutsIsMirrorSymmetric)
{
    // What the processor does with a stereo input on a larger output: the same signal on L and R
    // (100 ms of noise, or an impulse), the other inputs silent. Mirrored loudspeakers get the
    // same energy within 2 dB, early and late; the early reflections alone (a mirror-symmetric
    // room and layout) the same early energy within 0.05 dB.
    const std::pair<CS::ChannelType, CS::ChannelType> mirrored[] = {
        { CS::left, CS::right },
        { CS::leftCentre, CS::rightCentre },
        { CS::leftSurround, CS::rightSurround },
        { CS::leftSurroundSide, CS::rightSurroundSide },
        { CS::leftSurroundRear, CS::rightSurroundRear },
        { CS::wideLeft, CS::wideRight },
        { CS::topFrontLeft, CS::topFrontRight },
        { CS::topRearLeft, CS::topRearRight },
        { CS::topSideLeft, CS::topSideRight },
    };

    // The late reverb's build-up is not mirror-symmetric: loudspeaker c hears line 5 + c, and in
    // this layout the top rear right's line first sounds 36 ms after the top rear left's, so
    // over 5 to 300 ms of the noise it has 2.2 dB less (1.1 dB of the impulse); the early
    // reflections alone are symmetric. Evening it out would change the late reverb of every layout.
    const juce::String buildUpLayout = "L R C Ls Rs Tm Tfl Tfr Trl Trr";
    constexpr double buildUpTolerance = 2.5;

    int layoutsChecked = 0;

    for (const auto& layout : distinctEngineLayouts())
    {
        const auto left = layout.getChannelIndexForType (CS::left);
        const auto right = layout.getChannelIndexForType (CS::right);

        if (layout.size() < 3 || left < 0 || right < 0)
            continue;

        ++layoutsChecked;

        for (const bool impulse : { false, true })
        {
            auto input = silence (layout.size(), (int) (2.5 * rate));
            juce::Random random (11);

            for (int s = 0; s < (impulse ? 1 : 4800); ++s)
            {
                const auto v = impulse ? 1.0f : random.nextFloat() - 0.5f;
                input.setSample (left, s, v);
                input.setSample (right, s, v);
            }

            auto audio = input;
            render (layout, audio);
            const auto w = windowsOf (audio);

            auto reflections = input;
            render (layout, reflections, { { ParameterIDs::earlyLateMix, 0.0f } });
            const auto r = windowsOf (reflections).early;

            for (const auto& [a, b] : mirrored)
            {
                const auto i = (size_t) layout.getChannelIndexForType (a);
                const auto j = (size_t) layout.getChannelIndexForType (b);

                if (layout.getChannelIndexForType (a) < 0 || layout.getChannelIndexForType (b) < 0)
                    continue;

                const auto where = nameOf (layout) + ": " + speakerName (layout, (int) i) + " / "
                                   + speakerName (layout, (int) j) + (impulse ? ", impulse" : ", noise");
                const auto buildUp = nameOf (layout) == buildUpLayout && a == CS::topRearLeft && ! impulse;

                EXPECT_NEAR (w.early[i], w.early[j], buildUp ? buildUpTolerance : 2.0) << where;
                EXPECT_NEAR (w.late[i], w.late[j], 2.0) << where;
                EXPECT_NEAR (r[i], r[j], 0.05) << where << ", early reflections alone";
            }
        }
    }

    EXPECT_EQ (layoutsChecked, 18);
}
