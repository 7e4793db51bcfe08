// The factory presets rendered through the whole engine, against what their names promise.

#include "dsp/SurroundReverb.h"
#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"
#include "presets/XmlFactoryPresetDatabase.h"
#include "foundation/ParameterDefinitions.h"
#include "resources/FactoryPresetBank.h"
#include "tests/support/AudioMeasures.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace audio_measures;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;

//==============================================================================
// Loading

const XmlFactoryPresetDatabase& factoryDatabase()
{
    static const XmlFactoryPresetDatabase database (
        XmlFactoryPresetDatabase::parseXmlText (juce::String::fromUTF8 (factoryPresetBankData, factoryPresetBankSize)), {});
    return database;
}

juce::StringArray presetNames()
{
    juce::StringArray names;

    for (int i = 0; i < factoryDatabase().getNumPresets(); ++i)
        names.add (factoryDatabase().getPresetName (i));

    return names;
}

// Applies a preset block as the impulse-response renderer's bundle takes it, locked
// parameters included.
class RendererTarget : public PresetBackend::PresetTarget
{
public:
    explicit RendererTarget (ppf::Bundle& b) : bundle (b) {}

    void setPresetState (const void* data, int size) override
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (data, size);
        const juce::XmlElement* state = xml.get();

        if (state != nullptr && state->hasTagName ("PluginStateXml"))
            if (auto* parameters = state->getChildByName ("parameters"))
                state = parameters->getFirstChildElement();

        bundle.setState (state, 1);
        loaded = true;
    }

    ppf::Bundle& bundle;
    bool loaded = false;
};

// What the impulse-response display renders: the preset wet only, at unity wet level.
std::unique_ptr<ppf::Bundle> bundleFor (const juce::String& presetName,
                                        const std::map<juce::String, float>& changes = {})
{
    auto bundle = std::make_unique<ppf::Bundle> (createParameterDefinitions (true));
    RendererTarget target (*bundle);

    const auto index = presetNames().indexOf (presetName);
    EXPECT_GE (index, 0) << presetName;

    if (index < 0 || ! factoryDatabase().loadPreset (index, target) || ! target.loaded)
        return bundle;

    auto changed = changes;
    changed.emplace (ParameterIDs::mix, 1.0f);
    changed.emplace (ParameterIDs::wetLevel, 0.0f);

    for (const auto& [id, value] : changed)
        bundle->getParameterAs<ppf::ParameterFloat> (id)->setValue (value);

    return bundle;
}

float valueOf (const juce::String& presetName, const juce::String& id)
{
    return bundleFor (presetName)->getParameterAs<ppf::ParameterFloat> (id)->getValue();
}

//==============================================================================
// Rendering

struct Job
{
    juce::String preset;
    std::map<juce::String, float> changes;
    juce::AudioChannelSet layout = juce::AudioChannelSet::mono();
    double seconds = 1.0;
    float sineHz = 0.0f; // 0: a unit impulse on every channel, at the first sample

    juce::String key() const
    {
        auto k = preset + "|" + layout.getSpeakerArrangementAsString() + "|" + juce::String (seconds) + "|" + juce::String (sineHz);

        for (const auto& [id, value] : changes)
            k << "|" << id << "=" << value;

        return k;
    }
};

juce::AudioBuffer<float> renderJob (ppf::Bundle& bundle, const Job& job)
{
    juce::ScopedNoDenormals noDenormals;
    const auto channels = job.layout.size();
    const auto length = (int) std::ceil (job.seconds * rate);

    juce::AudioBuffer<float> audio (channels, length);
    audio.clear();

    for (int c = 0; c < channels; ++c)
    {
        if (job.sineHz > 0.0f)
            for (int s = 0; s < length; ++s)
                audio.setSample (c, s, 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * job.sineHz * s / rate));
        else
            audio.setSample (c, 0, 1.0f);
    }

    SurroundReverb<float> engine (bundle);
    engine.setRandomSeed (7);
    engine.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) channels }, job.layout);

    // As the impulse-response display renders: 0.1 s of silent blocks first. Right after prepare
    // the late reverb's lines still read at their full length until their first head switch
    // (within 0.07 s), so an impulse at the very first sample would hardly enter the loop.
    juce::AudioBuffer<float> preroll (channels, blockSize);

    for (auto blocks = (int) std::ceil (0.1 * rate / blockSize); --blocks >= 0;)
    {
        preroll.clear();
        juce::dsp::AudioBlock<float> silence (preroll);
        engine.process (silence);
    }

    juce::dsp::AudioBlock<float> block (audio);

    for (int start = 0; start < length; start += blockSize)
        engine.process (block.getSubBlock ((size_t) start, (size_t) juce::jmin (blockSize, length - start)));

    return audio;
}

// The responses rendered so far in this process, by job.
std::map<juce::String, juce::AudioBuffer<float>>& renderCache()
{
    static std::map<juce::String, juce::AudioBuffer<float>> cache;
    return cache;
}

// Renders every job not rendered yet, on several threads, into the cache. The bundles are made
// here, on the message thread; each worker builds and runs its own engines.
void renderAll (const std::vector<Job>& jobs)
{
    struct Work
    {
        const Job* job;
        std::unique_ptr<ppf::Bundle> bundle;
        juce::AudioBuffer<float> result;
    };

    std::vector<Work> work;

    for (const auto& job : jobs)
        if (renderCache().count (job.key()) == 0
            && std::none_of (work.begin(), work.end(), [&] (const Work& w) { return w.job->key() == job.key(); }))
            work.push_back ({ &job, bundleFor (job.preset, job.changes), {} });

    // Longest first, so the threads finish together.
    std::sort (work.begin(), work.end(), [] (const Work& a, const Work& b) { return a.job->seconds > b.job->seconds; });

    std::atomic<size_t> next { 0 };
    const auto numThreads = (size_t) juce::jlimit (1, 8, (int) std::thread::hardware_concurrency());
    std::vector<std::thread> threads;

    for (size_t t = 0; t < juce::jmin (numThreads, work.size()); ++t)
        threads.emplace_back ([&] {
            for (size_t i; (i = next++) < work.size();)
                work[i].result = renderJob (*work[i].bundle, *work[i].job);
        });

    for (auto& thread : threads)
        thread.join();

    for (auto& w : work)
        renderCache()[w.job->key()] = std::move (w.result);
}

const juce::AudioBuffer<float>& rendered (const Job& job)
{
    renderAll ({ job });
    return renderCache().at (job.key());
}

// Long enough for the decay curve to pass -35 dB with the truncated integral well below it
// (-25 dB for the longest presets).
double impulseSeconds (const juce::String& preset)
{
    return juce::jlimit (1.0, 10.0, 0.9 * valueOf (preset, ParameterIDs::decay) + 0.3);
}

Job impulseJob (const juce::String& preset, const juce::AudioChannelSet& layout = juce::AudioChannelSet::mono())
{
    Job job;
    job.preset = preset;
    job.layout = layout;
    job.seconds = impulseSeconds (preset);
    return job;
}

const juce::AudioBuffer<float>& impulseResponse (const juce::String& preset)
{
    return rendered (impulseJob (preset));
}

void renderImpulseResponses (const juce::StringArray& presets)
{
    std::vector<Job> jobs;

    for (const auto& preset : presets)
        jobs.push_back (impulseJob (preset));

    renderAll (jobs);
}

//==============================================================================
// Analysis

juce::StringArray presetsIn (const juce::String& category)
{
    juce::StringArray names;

    for (const auto& name : presetNames())
        if (name.startsWith (category + "\\"))
            names.add (name);

    return names;
}

juce::StringArray allPresetsButDefault()
{
    auto names = presetNames();
    names.removeString ("-- Default --");
    return names;
}

bool isFreeze (const juce::String& preset) { return preset.startsWith ("Special\\Freeze "); }
} // namespace

//==============================================================================
TEST (FactoryPresetSound, EveryPresetRingsOutFiniteAndBounded)
{
    const auto names = allPresetsButDefault();
    ASSERT_EQ (names.size(), 39);
    renderImpulseResponses (names);

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        const auto& response = impulseResponse (name);

        ASSERT_TRUE (allFinite (response));
        EXPECT_LT (response.getMagnitude (0, response.getNumSamples()), 1.0f);
        EXPECT_GT (energy (response, rate), 1.0e-3) << "a reverb you can hear";

        if (isFreeze (name))
            continue; // they hold, see below

        // It decays: the curve passes -25 dB well inside the render (which lasts about the
        // nominal decay, at most 10 s), and the last 100 ms are far below the loudest.
        EXPECT_GT (reverbTime (response, rate), 0.0);
        const auto end = response.getNumSamples() / rate;
        EXPECT_LT (decibels (energy (response, rate, end - 0.1, end) / loudestWindow (response, rate)), -30.0);
    }
}

TEST (FactoryPresetSound, CategoriesKeepTheirOrderOfLength)
{
    // A room's reverberation time is the one at mid frequencies (the 500 Hz to 2 kHz band here),
    // so a "Boomy" variant's long low band does not count as length. Small rooms and studios are
    // short, chambers (reverberant rooms built for it) longer, concert halls longer still, and
    // cathedrals longest. Plates and the Special presets make no claim of length by category.
    struct Category
    {
        explicit Category (const char* n) : name (n) {}

        juce::String name;
        double shortest = 1.0e9, longest = 0.0;
        juce::String shortestPreset, longestPreset;
    };

    std::vector<Category> order { Category ("Studios"), Category ("Rooms"), Category ("Chambers"), Category ("Halls"),
                                  Category ("Cathedrals") };
    juce::StringArray all;

    for (const auto& category : order)
        all.addArray (presetsIn (category.name));

    all.addArray (presetsIn ("Plates")); // for the words of size below
    renderImpulseResponses (all);

    for (auto& category : order)
    {
        ASSERT_FALSE (presetsIn (category.name).isEmpty()) << category.name;

        for (const auto& preset : presetsIn (category.name))
        {
            const auto time = reverbTime (midBand (impulseResponse (preset), rate), rate);
            ASSERT_GT (time, 0.0) << preset;

            if (time < category.shortest)
            {
                category.shortest = time;
                category.shortestPreset = preset;
            }

            if (time > category.longest)
            {
                category.longest = time;
                category.longestPreset = preset;
            }
        }
    }

    const auto describe = [] (const Category& c) {
        return c.name + ": " + c.shortestPreset + " " + juce::String (c.shortest, 2) + " s to " + c.longestPreset + " "
               + juce::String (c.longest, 2) + " s";
    };

    // Studios and rooms are both the short group; each longer category clears the one before by
    // 10 %, an audible step.
    const auto& studios = order[0];
    const auto& rooms = order[1];
    const auto& chambers = order[2];
    const auto& halls = order[3];
    const auto& cathedrals = order[4];

    EXPECT_LT (1.1 * juce::jmax (studios.longest, rooms.longest), chambers.shortest) << describe (studios) << "\n"
                                                                                     << describe (rooms) << "\n"
                                                                                     << describe (chambers);
    EXPECT_LT (1.1 * chambers.longest, halls.shortest) << describe (chambers) << "\n"
                                                       << describe (halls);
    EXPECT_LT (1.1 * halls.longest, cathedrals.shortest) << describe (halls) << "\n"
                                                         << describe (cathedrals);

    // And in seconds as a listener knows them.
    EXPECT_LT (juce::jmax (studios.longest, rooms.longest), 1.5) << describe (studios) << "\n"
                                                                 << describe (rooms);
    EXPECT_GT (halls.shortest, 2.0) << describe (halls);
    EXPECT_GT (cathedrals.shortest, 4.0) << describe (cathedrals);

    // Within a category the words of size keep their order too.
    const std::pair<const char*, const char*> shorterThan[] = { { "Studios\\Small Studio", "Studios\\Big Studio" },
                                                                { "Rooms\\Small Room", "Rooms\\Medium Room" },
                                                                { "Plates\\Medium Plate", "Plates\\Long Plate" } };

    for (const auto& [smaller, larger] : shorterThan)
    {
        const auto a = reverbTime (midBand (impulseResponse (smaller), rate), rate);
        const auto b = reverbTime (midBand (impulseResponse (larger), rate), rate);
        EXPECT_LT (1.2 * a, b) << smaller << " " << a << " s, " << larger << " " << b << " s";
    }
}

TEST (FactoryPresetSound, BrightAndDarkPresetsAgainstTheirBase)
{
    struct Case
    {
        const char* preset;
        const char* base;
        bool brighter;
    };

    // The variants against the preset they vary; the bright galaxy against the other galaxy, and
    // the warm freeze against the cold one.
    const Case cases[] = {
        { "Studios\\Big Studio Bright", "Studios\\Big Studio", true },
        { "Studios\\Big Studio Dark", "Studios\\Big Studio", false },
        { "Studios\\Small Studio Bright", "Studios\\Small Studio", true },
        { "Studios\\Small Studio Dark", "Studios\\Small Studio", false },
        { "Halls\\Big Hall Bright", "Halls\\Big Hall", true },
        { "Halls\\Big Hall Dark", "Halls\\Big Hall", false },
        { "Rooms\\Medium Room Bright", "Rooms\\Medium Room", true },
        { "Rooms\\Medium Room Dark", "Rooms\\Medium Room", false },
        { "Rooms\\Small Room Bright", "Rooms\\Small Room", true },
        { "Rooms\\Small Room Dark", "Rooms\\Small Room", false },
        { "Cathedrals\\Cathedral Dark", "Cathedrals\\Cathedral", false },
        { "Special\\Bright Magellanic Cloud", "Special\\Andromeda Galaxy", true },
        { "Special\\Freeze Warm", "Special\\Freeze Cold", false },
    };

    juce::StringArray needed;

    for (const auto& c : cases)
        needed.addArray ({ c.preset, c.base });

    needed.removeDuplicates (false);
    renderImpulseResponses (needed);

    // Every preset whose name says "Bright" or "Dark" is in the table.
    for (const auto& name : allPresetsButDefault())
    {
        if (name.contains ("Bright") || name.contains ("Dark"))
        {
            EXPECT_TRUE (std::any_of (std::begin (cases), std::end (cases), [&] (const Case& c) { return name == c.preset; })) << name;
        }
    }

    // The balance of highs (above 4 kHz) against lows (below 1 kHz) moves by 3 dB at least, a
    // step anyone hears.
    for (const auto& c : cases)
    {
        const auto variant = brightness (impulseResponse (c.preset), rate);
        const auto base = brightness (impulseResponse (c.base), rate);

        const auto step = c.brighter ? variant - base : base - variant;
        EXPECT_GT (step, 3.0) << c.preset << " " << variant << " dB against " << c.base << " " << base << " dB";
    }
}

TEST (FactoryPresetSound, BoomyPresetsHoldTheirLowsLonger)
{
    const std::pair<const char*, const char*> cases[] = { { "Halls\\Hall Boomy", "Halls\\Big Hall" },
                                                          { "Chambers\\Chamber Boomy", "Chambers\\Chamber" } };

    renderImpulseResponses ({ "Halls\\Hall Boomy", "Halls\\Big Hall", "Chambers\\Chamber Boomy", "Chambers\\Chamber" });

    for (const auto& [preset, base] : cases)
    {
        const auto low = reverbTime (lowBand (impulseResponse (preset), rate), rate);
        const auto mid = reverbTime (midBand (impulseResponse (preset), rate), rate);
        const auto baseLow = reverbTime (lowBand (impulseResponse (base), rate), rate);

        // Below 150 Hz the decay lasts half as long again as in the middle of the band, and half as
        // long again as the base preset's low band.
        EXPECT_GT (low, 1.5 * mid) << preset << ": low " << low << " s, mid " << mid << " s";
        EXPECT_GT (low, 1.5 * baseLow) << preset << ": low " << low << " s, " << base << " low " << baseLow << " s";
    }
}

TEST (FactoryPresetSound, FreezePresetsHoldNearTheLongestDecay)
{
    const auto names = allPresetsButDefault();
    renderImpulseResponses (names);

    double longestOther = 0.0;
    juce::String longestName;

    for (const auto& name : names)
    {
        if (isFreeze (name))
            continue;

        const auto time = reverbTime (impulseResponse (name), rate);

        if (time > longestOther)
        {
            longestOther = time;
            longestName = name;
        }
    }

    for (const auto* preset : { "Special\\Freeze Cold", "Special\\Freeze Warm" })
    {
        const auto& response = impulseResponse (preset);

        // From 0.5 s to 3 s the level falls by less than a 15 s decay would (10 dB); an endless
        // decay would hold it, but it would also pile up whatever is played into it.
        const auto drop = decibels (energy (response, rate, 0.4, 0.6) / energy (response, rate, 2.9, 3.1));
        EXPECT_LT (drop, 10.0) << preset;
        EXPECT_GT (drop, 0.0) << preset << " does not grow";

        // Over the whole 10 s render (T20, which the truncated integral can only shorten) it
        // outlasts every other preset.
        const auto time = decayTime (schroederDecay (response), rate, -5.0, -25.0);
        EXPECT_GT (time, 15.0) << preset;
        EXPECT_GT (time, 1.2 * longestOther) << preset << " " << time << " s against " << longestName << " " << longestOther << " s";
    }
}

TEST (FactoryPresetSound, PlatesAreDenseAndSmooth)
{
    const juce::StringArray plates = presetsIn ("Plates");
    ASSERT_EQ (plates.size(), 2);

    // The same plates made sparse (no diffusion, early reflections up front) show that the
    // measures tell the difference.
    const std::map<juce::String, float> sparse { { ParameterIDs::diffusion, 0.0f }, { ParameterIDs::earlyLateMix, 0.3f } };
    std::vector<Job> jobs;

    for (const auto& plate : plates)
    {
        jobs.push_back (impulseJob (plate));
        jobs.push_back (impulseJob (plate));
        jobs.back().changes = sparse;
    }

    renderAll (jobs);

    for (size_t i = 0; i < jobs.size(); i += 2)
    {
        const auto& plate = jobs[i].preset;
        const auto& response = rendered (jobs[i]);
        const auto& sparseResponse = rendered (jobs[i + 1]);

        // Dense: noise-like from 20 ms on (an echo density near 1), and fully so after 50 ms.
        const auto onset = echoDensity (response, rate, 0.02, 0.1);
        const auto body = echoDensity (response, rate, 0.05, 0.3);
        EXPECT_GT (onset, 0.75) << plate;
        EXPECT_GT (body, 0.9) << plate;
        EXPECT_LT (echoDensity (sparseResponse, rate, 0.02, 0.1), 0.5) << plate << " made sparse";

        // Smooth: the envelope follows its straight decay within about a decibel.
        EXPECT_LT (envelopeRoughness (response, rate), 1.2) << plate;
        EXPECT_GT (envelopeRoughness (sparseResponse, rate), 1.5) << plate << " made sparse";
    }
}

TEST (FactoryPresetSound, ChorusPresetsMoveClearly)
{
    // A steady 1 kHz tone through the reverb: a static reverb gives it back at 1 kHz, moving delay
    // lines spread it over the neighbouring frequencies. Against neutral presets of similar length,
    // and against the chorus presets themselves with the movement off.
    const juce::StringArray chorus { "Special\\Chorus Verb Warm", "Special\\Guitar Chorus" };
    const juce::StringArray neutral { "Chambers\\Chamber", "Halls\\Big Hall" };

    const auto sineJob = [] (const juce::String& preset, const std::map<juce::String, float>& changes = {}) {
        Job job;
        job.preset = preset;
        job.changes = changes;
        job.seconds = 2.2;
        job.sineHz = 1000.0f;
        return job;
    };

    std::vector<Job> jobs;

    for (const auto& preset : chorus)
    {
        jobs.push_back (sineJob (preset));
        jobs.push_back (sineJob (preset, { { ParameterIDs::movementAmt, 0.0f } }));
    }

    for (const auto& preset : neutral)
        jobs.push_back (sineJob (preset));

    renderAll (jobs);

    const auto spread = [&] (const Job& job) { return spectralSpread (rendered (job), rate, 1000.0f, 0.6); };

    double mostNeutral = -1.0e9;

    for (const auto& preset : neutral)
        mostNeutral = juce::jmax (mostNeutral, spread (sineJob (preset)));

    for (const auto& preset : chorus)
    {
        const auto moving = spread (sineJob (preset));
        const auto still = spread (sineJob (preset, { { ParameterIDs::movementAmt, 0.0f } }));

        // Most of the tone leaves its pitch (more than 40 % of the energy 2 Hz or more away), four
        // times the share of the neutral presets; without the movement almost nothing does.
        EXPECT_GT (moving, -4.0) << preset;
        EXPECT_GT (moving, mostNeutral + 6.0) << preset << " " << moving << " dB, neutral " << mostNeutral << " dB";
        EXPECT_LT (still, -20.0) << preset << " without movement";
    }
}

TEST (FactoryPresetSound, ChamberWideIsWiderThanChamber)
{
    // A centred source (the same impulse on left and right): the less alike the two reverb
    // channels, the wider the image. Correlation 1 is one mono signal on both sides.
    Job wide = impulseJob ("Chambers\\Chamber Wide", juce::AudioChannelSet::stereo());
    Job base = impulseJob ("Chambers\\Chamber", juce::AudioChannelSet::stereo());
    renderAll ({ wide, base });

    const auto wideCorrelation = channelCorrelation (rendered (wide));
    const auto baseCorrelation = channelCorrelation (rendered (base));

    EXPECT_LT (wideCorrelation, baseCorrelation - 0.1) << "Chamber Wide " << wideCorrelation << ", Chamber " << baseCorrelation;
    EXPECT_GT (wideCorrelation, -0.3) << "wide, not out of phase";
}
