// A fixed amount of work for instruction counts and profiles (valgrind --tool=callgrind, perf),
// where the timed benchmarks' varying iteration counts get in the way:
//
//   profile_run <case> <blocks> [output file]
//
// Cases: late2, late10, late2auto (the late reverb on 2 or 10 channels, static or with "size"
// and "decay" moved every block), lateextremes (a table of settings at their extremes), diffusion, engine11, engine11auto, engine2. Every case runs
// the given number of 512-sample blocks of noise at 48 kHz with a fixed seed. With an output
// file it writes every output block there as raw floats, so two builds can be compared bit for
// bit.

#include "dsp/DiffusionNetwork.h"
#include "dsp/FdnLateReverb.h"
#include "dsp/SurroundReverb.h"
#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"
#include "foundation/ParameterDefinitions.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Bundle
{
    Bundle() : bundle (createParameterDefinitions (true)) {}

    ppf::ParameterFloat& operator[] (const juce::String& id) { return *bundle.getParameterAs<ppf::ParameterFloat> (id); }

    ppf::Bundle bundle;
};

juce::AudioChannelSet layoutFor (int channels)
{
    if (channels == 2)
        return juce::AudioChannelSet::stereo();

    auto set = juce::AudioChannelSet::create7point1point4();
    set.removeChannel (juce::AudioChannelSet::LFE);
    return set;
}

// Noise blocks from a seeded source, a new block each call.
struct Noise
{
    explicit Noise (int channels) : buffer (channels, blockSize) {}

    juce::AudioBuffer<float>& next()
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int s = 0; s < blockSize; ++s)
                buffer.setSample (c, s, (random.nextFloat() - 0.5f) * 0.1f);

        return buffer;
    }

    juce::AudioBuffer<float> buffer;
    juce::Random random { 7 };
};

// Moves "size", "decay", a damping frequency and the spatial balance every block.
void automate (Bundle& b, int block)
{
    const auto phase = (float) (block % 100) * 0.01f;
    b[ParameterIDs::size].setValue (0.2f + 0.6f * phase);
    b[ParameterIDs::decay].setValue (1.0f + 8.0f * phase);
    b[ParameterIDs::highDampFreqInHz].setValue (4000.0f + 8000.0f * phase);
    b[ParameterIDs::spatialBalanceFrontBack].setValue (-0.8f + 1.6f * phase);
}

struct Output
{
    explicit Output (const char* path) : file (path != nullptr ? std::fopen (path, "wb") : nullptr) {}
    ~Output()
    {
        if (file != nullptr)
            std::fclose (file);
    }

    void write (const float* data, size_t count)
    {
        if (file != nullptr)
            std::fwrite (data, sizeof (float), count, file);
    }

    void write (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            write (buffer.getReadPointer (c), (size_t) buffer.getNumSamples());
    }

    FILE* file;
};

void runLate (int channels, bool automated, int blocks, Output& out)
{
    Bundle b;
    b[ParameterIDs::movementAmt].setValue (0.5f);
    FdnLateReverb<float> late (b.bundle);
    late.setRandomSeed (1);
    late.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
    Noise noise (channels);
    juce::AudioBuffer<float> wet (channels, blockSize);

    for (int block = 0; block < blocks; ++block)
    {
        if (automated)
            automate (b, block);

        // "density" switches now and then: both matrices run.
        b.bundle.getParameterAs<ppf::ParameterBool> (ParameterIDs::density)->setValue ((block / 50) % 2 == 0);

        juce::dsp::AudioBlock<float> in (noise.next()), wetBlock (wet);
        wetBlock.fill (0.25f);
        late.process (in, wetBlock);
        out.write (wet);
    }
}

// The late reverb over a table of settings at their extremes (rates, sizes, modulation,
// diffusion, block lengths, automation), for comparisons between builds.
void runLateExtremes (int blocks, Output& out)
{
    struct Setting
    {
        double rate;
        float size, movement, speed, diffusion;
        int channels, blockLength;
        bool automated;
    };

    const Setting settings[] = {
        { 44100.0, 0.0f, 1.0f, 0.1f, 0.0f, 1, 333, false },
        { 44100.0, 1.0f, 0.0f, 1.0f, 1.0f, 2, 7, false },
        { 96000.0, 0.0f, 0.5f, 2.0f, 0.5f, 10, 512, true },
        { 192000.0, 1.0f, 1.0f, 0.1f, 1.0f, 2, 1, false },
        { 48000.0, 0.3f, 1.0f, 5.0f, 0.2f, 6, 4096, true },
        { 22050.0, 0.6f, 0.25f, 0.5f, 0.7f, 2, 64, true },
    };

    for (const auto& setting : settings)
    {
        Bundle b;
        b[ParameterIDs::size].setValue (setting.size);
        b[ParameterIDs::movementAmt].setValue (setting.movement);
        b[ParameterIDs::movementSpeedInHz].setValue (setting.speed);
        b[ParameterIDs::diffusion].setValue (setting.diffusion);
        b[ParameterIDs::earlyLateMix].setValue (0.8f);
        FdnLateReverb<float> late (b.bundle);
        late.setRandomSeed (3);
        late.prepare ({ setting.rate, (juce::uint32) setting.blockLength, (juce::uint32) setting.channels });
        juce::AudioBuffer<float> input (setting.channels, setting.blockLength), wet (setting.channels, setting.blockLength);
        juce::Random random (11);
        const auto total = blocks * blockSize;

        for (int done = 0, block = 0; done < total; done += setting.blockLength, ++block)
        {
            if (setting.automated && block % 3 == 0)
                automate (b, block / 3);

            for (int c = 0; c < setting.channels; ++c)
                for (int s = 0; s < setting.blockLength; ++s)
                    input.setSample (c, s, done < total / 4 ? random.nextFloat() - 0.5f : 0.0f);

            juce::dsp::AudioBlock<float> in (input), wetBlock (wet);
            wetBlock.fill (0.1f);
            late.process (in, wetBlock);
            out.write (wet);
        }
    }
}

void runDiffusion (int blocks, Output& out)
{
    Bundle b;
    DiffusionNetwork network (b.bundle);
    network.prepare ((float) sampleRate);
    Noise noise (DiffusionNetwork::numLines);
    float frame[DiffusionNetwork::numLines];

    for (int block = 0; block < blocks; ++block)
    {
        b[ParameterIDs::diffusion].setValue ((float) (block % 10) * 0.1f);
        network.updateAllpassGainTarget();
        network.updateDelays (false);
        const auto& input = noise.next();

        for (int s = 0; s < blockSize; ++s)
        {
            network.updateAllpassGains();
            network.updateDamping (false);

            for (int j = 0; j < DiffusionNetwork::numLines; ++j)
                frame[j] = input.getSample (j, s);

            network.process (frame, frame);
            out.write (frame, DiffusionNetwork::numLines);
        }
    }
}

void runEngine (int channels, bool automated, int blocks, Output& out)
{
    Bundle b;
    auto engine = std::make_unique<SurroundReverb<float>> (b.bundle);
    engine->setRandomSeed (1);
    engine->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels }, layoutFor (channels));
    Noise noise (channels);

    for (int block = 0; block < blocks; ++block)
    {
        if (automated)
            automate (b, block);

        auto& buffer = noise.next();
        juce::dsp::AudioBlock<float> audio (buffer);
        engine->process (audio);
        out.write (buffer);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s late2|late10|late2auto|lateextremes|diffusion|engine11|engine11auto|engine2 <blocks> [output file]\n", argv[0]);
        return 2;
    }

    juce::ScopedNoDenormals noDenormals;
    const std::string which = argv[1];
    const auto blocks = std::atoi (argv[2]);
    Output out (argc > 3 ? argv[3] : nullptr);

    if (which == "late2")
        runLate (2, false, blocks, out);
    else if (which == "late10")
        runLate (10, false, blocks, out);
    else if (which == "late2auto")
        runLate (2, true, blocks, out);
    else if (which == "lateextremes")
        runLateExtremes (blocks, out);
    else if (which == "diffusion")
        runDiffusion (blocks, out);
    else if (which == "engine11")
        runEngine (11, false, blocks, out);
    else if (which == "engine11auto")
        runEngine (11, true, blocks, out);
    else if (which == "engine2")
        runEngine (2, false, blocks, out);
    else
    {
        std::fprintf (stderr, "unknown case %s\n", which.c_str());
        return 2;
    }

    return 0;
}
