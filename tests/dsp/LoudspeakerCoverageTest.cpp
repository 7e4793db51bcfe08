#include "EngineTestSupport.h"

#include "dsp/SpeakerGeometry.h"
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

// Renders the input through a seeded engine with the default settings, in place.
void render (const CS& layout, juce::AudioBuffer<float>& audio)
{
    ReverbBundle b;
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
    const auto decibelsBetween = [&out] (int channel, double from, double to)
    {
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
    // is silent, play exactly what they did (and what stored sessions were mixed with). Noise on
    // the first ten inputs, 1 s at 48 kHz, default settings.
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
        { "L R C Lss Rss Lrs Rrs Tsl Tsr", 0x548cd07d0ca1065eull },
        { "L R C Lss Rss Tfl Tfr Trl Trr Lrs Rrs", 0xd91a21376ccdb425ull },
        { "L R Ls Rs", 0x9f6d323112125372ull },
        { "L R C Lrs Rrs", 0x5c00f23392b1e612ull },
        { "L R C Cs Lrs Rrs", 0x87666816b9c7f41dull },
        { "L R C Ls Rs Cs Wl Wr", 0x2c84329121200ae6ull },
        { "L R C Ls Rs Lrs Rrs Wl Wr", 0x5eaabd165d8f1492ull },
        { "L R Ls Rs Tfl Tfr Trl Trr", 0xe79e0d344d763257ull },
        { "L R C Ls Rs Tfl Tfr Trl Trr", 0x7e561bdfe90e02aaull },
        { "L R C Ls Rs Tm Tfl Tfr Trl Trr", 0xc3ab95c00058eceaull },
        { "L R C Ls Rs Tm Tfl Tfc Tfr Trl Trr", 0xe778a3cfebeb80dfull },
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
    // early and late. Early, only the loudspeakers at ear level: the room's image sources lie
    // mostly near the horizon, and triangle panning splits each mirror-symmetric quadrilateral
    // of the hull by one diagonal, so height loudspeakers get from 2 to 23 dB less early energy
    // than the mean, one of a mirrored pair more than the other.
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
            EXPECT_NEAR (w.late[(size_t) c], lateMean, 6.0) << where;

            if (SpeakerGeometry::getSpeakerDirection (c, layout).elevation == 0.0f)
                EXPECT_NEAR (w.early[(size_t) c], earlyMean, 6.0) << where;
        }
    }
}

TEST (SurroundReverbLoudspeakers, StereoIntoLargerLayoutsIsMirrorSymmetric)
{
    // What the processor does with a stereo input on a larger output: the same 100 ms of noise
    // on L and R, the other inputs silent. Mirrored loudspeakers get the same energy within 2 dB.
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

    int layoutsChecked = 0;

    for (const auto& layout : distinctEngineLayouts())
    {
        const auto left = layout.getChannelIndexForType (CS::left);
        const auto right = layout.getChannelIndexForType (CS::right);

        if (layout.size() < 3 || left < 0 || right < 0)
            continue;

        ++layoutsChecked;
        auto audio = silence (layout.size(), (int) (2.5 * rate));
        juce::Random random (11);

        for (int s = 0; s < 4800; ++s)
        {
            const auto v = random.nextFloat() - 0.5f;
            audio.setSample (left, s, v);
            audio.setSample (right, s, v);
        }

        render (layout, audio);
        const auto w = windowsOf (audio);

        for (const auto& [a, b] : mirrored)
        {
            const auto i = layout.getChannelIndexForType (a);
            const auto j = layout.getChannelIndexForType (b);

            if (i < 0 || j < 0)
                continue;

            const auto where = nameOf (layout) + ": " + speakerName (layout, i) + " / " + speakerName (layout, j);
            EXPECT_NEAR (w.early[(size_t) i], w.early[(size_t) j], 2.0) << where;
            EXPECT_NEAR (w.late[(size_t) i], w.late[(size_t) j], 2.0) << where;
        }
    }

    EXPECT_EQ (layoutsChecked, 18);
}
