#include "tools/host/InstanceBattery.h"

#include "tests/support/AudioThreadCounter.h"
#include "tools/host/BatteryRun.h"
#include "tools/host/ExpectedPlugin.h"
#include "tools/host/Layouts.h"
#include "tools/host/RestoreOverHostEdits.h"
#include "tools/host/StateChunks.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

namespace quenta::host::Battery
{
namespace
{
//==============================================================================
struct Config
{
    double sampleRate;
    int blockSize;

    juce::String describe() const { return juce::String ((int) sampleRate) + " Hz/" + juce::String (blockSize); }
};

// The (rate, block size) pair that layout number `index` takes in a check that runs once per
// layout; `offset` shifts the turns from one check to the next. Over 12 consecutive layouts every
// pair comes once.
Config configInTurn (int index, int offset)
{
    const auto turn = index + offset;
    return { sampleRates[turn % 3], blockSizes[(turn / 3) % 4] };
}

// Collects the configurations where one aspect of a check failed.
class Failures
{
public:
    void add (const juce::String& where, const juce::String& what = {})
    {
        ++count;
        if (items.size() < 4)
            items.add (what.isEmpty() ? where : where + ": " + what);
    }

    bool none() const { return count == 0; }

    juce::String describe (const juce::String& whenNone = {}) const
    {
        if (count == 0)
            return whenNone;
        auto text = items.joinIntoString ("; ");
        if (count > items.size())
            text += "; and " + juce::String (count - items.size()) + " more";
        return text;
    }

private:
    int count = 0;
    juce::StringArray items;
};

bool hasDisplay()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
   #else
    return true;
   #endif
}

//==============================================================================
class Runner
{
public:
    Runner (const Options& o, CheckLog& l) : options (o), log (l)
    {
        for (const auto& c : getLayoutCases())
            if (c.isExpectedAccepted (options.format))
                layouts.push_back (c);
    }

    void runAll()
    {
        const std::pair<const char*, void (Runner::*)()> groups[] = {
            { "layouts", &Runner::checkLayoutNegotiation },
            { "parameters", &Runner::checkParameters },
            { "processing", &Runner::checkProcessingMatrix },
            { "tail", &Runner::checkTail },
            { "automation", &Runner::checkAutomation },
            { "state", &Runner::checkState },
            { "programs", &Runner::checkPrograms },
            { "lifecycle", &Runner::checkLifecycle },
            { "larger-blocks", &Runner::checkLargerBlocks },
            { "reproducible", &Runner::checkReproducibleRenders },
        };

        juce::StringArray times;
        for (const auto& [name, check] : groups)
        {
            if (! options.groups.isEmpty() && ! options.groups.contains (name))
                continue;

            const auto start = juce::Time::getMillisecondCounterHiRes();
            const auto framesBefore = getFramesProcessed();
            (this->*check)();
            times.add (juce::String (name) + " " + juce::String ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, 1) + " s ("
                       + juce::String ((double) (getFramesProcessed() - framesBefore) / 1.0e6, 2) + "M frames)");
        }
        log.note ("time per group: " + times.joinIntoString (", "));
    }

private:
    //==============================================================================
    std::unique_ptr<PluginInstance> create (const juce::String& what)
    {
        juce::String error;
        auto instance = options.createInstance (error);
        if (instance == nullptr)
            log.check (what + ": instance created", false, error);
        return instance;
    }

    std::unique_ptr<PluginInstance> createWithLayout (const LayoutCase& layout, const juce::String& what)
    {
        auto instance = create (what);
        if (instance != nullptr && ! instance->setLayout (layout.input, layout.output))
        {
            log.check (what + ": layout " + layout.name + " accepted", false,
                       "plug-in reports " + juce::String (instance->getNumInputChannels()) + " in, "
                           + juce::String (instance->getNumOutputChannels()) + " out");
            return nullptr;
        }
        return instance;
    }

    const LayoutCase& stereoLayout() const
    {
        for (const auto& c : layouts)
            if (c.input == juce::AudioChannelSet::stereo() && c.output == c.input)
                return c;
        return layouts.front();
    }

    RunResult runOnAudioThread (PluginInstance& instance, const Plan& plan, RunSettings settings, const LayoutCase& layout)
    {
        RunResult result;
        audioThread.run ([&] (const std::atomic<bool>& stop)
                         {
                             settings.stop = &stop;
                             result = runPlan (instance, plan, settings, layout.input, layout.output);
                         });
        return result;
    }

    // Lets the instance's messages run until `condition` holds or two seconds passed.
    static bool waitFor (PluginInstance& instance, const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 2000;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return condition();
            instance.idle();
        }
        return true;
    }

    // The host parameters of the plug-in itself, without a parameter the format adds for
    // program changes.
    static std::vector<int> pluginParameters (PluginInstance& instance)
    {
        std::vector<int> indices;
        for (int i = 0; i < instance.getNumParameters(); ++i)
            if (! instance.getParameterInfo (i).isProgramChange)
                indices.push_back (i);
        return indices;
    }

    static int findParameterByName (PluginInstance& instance, const juce::String& name)
    {
        for (int i = 0; i < instance.getNumParameters(); ++i)
            if (instance.getParameterName (i) == name)
                return i;
        return -1;
    }

    static std::vector<float> parameterValues (PluginInstance& instance)
    {
        std::vector<float> values;
        for (auto i : pluginParameters (instance))
            values.push_back (instance.getParameterValue (i));
        return values;
    }

    static juce::String compareValues (PluginInstance& instance, const std::vector<float>& a, const std::vector<float>& b)
    {
        if (a.size() != b.size())
            return juce::String ((int) a.size()) + " against " + juce::String ((int) b.size()) + " parameters";

        const auto indices = pluginParameters (instance);
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs (a[i] - b[i]) > 1.0e-6f)
                return instance.getParameterName (indices[i]) + ": " + juce::String (a[i], 6) + " against " + juce::String (b[i], 6);
        return {};
    }

    // A process call that hands parameter changes to the plug-in (VST3 delivers them with the
    // next block) and lets its messages run.
    static void settle (PluginInstance& instance)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (instance.getNumInputChannels(), instance.getNumOutputChannels(), 1), 32);
        buffer.clear();
        instance.process (buffer);
        instance.idle();
    }

    //==============================================================================
    // Every layout case negotiated as the format allows it.
    void checkLayoutNegotiation()
    {
        auto instance = create ("layouts");
        if (instance == nullptr)
            return;

        for (const auto& c : getLayoutCases())
        {
            const auto expected = c.isExpectedAccepted (options.format);
            const auto accepted = instance->setLayout (c.input, c.output);

            log.check (getFormatName (options.format) + " layout " + c.name + (expected ? ": accepted" : ": refused"),
                       accepted == expected,
                       juce::String (accepted ? "accepted" : "refused") + ", plug-in reports "
                           + juce::String (instance->getNumInputChannels()) + " in, "
                           + juce::String (instance->getNumOutputChannels()) + " out");
        }
    }

    //==============================================================================
    // 1. Identity and parameters.
    void checkParameters()
    {
        auto instance = create ("parameters");
        if (instance == nullptr)
            return;

        const auto& expected = Expected::getHostParameters();
        const auto indices = pluginParameters (*instance);
        const auto numAll = instance->getNumParameters();

        log.expectEqual ("exactly " + juce::String ((int) expected.size()) + " host parameters", (juce::int64) indices.size(),
                         (juce::int64) expected.size());

        if (options.format == PluginFormat::vst3)
        {
            // JUCE's VST3 wrapper adds one program-change parameter behind the plug-in's own
            // when there is more than one program.
            const auto numProgramParameters = numAll - (int) indices.size();
            const auto wanted = instance->getNumPrograms() > 1 ? 1 : 0;
            log.check ("VST3 program-change parameter: " + juce::String (wanted) + ", after the plug-in's own",
                       numProgramParameters == wanted
                           && (wanted == 0 || instance->getParameterInfo (numAll - 1).isProgramChange),
                       juce::String (numProgramParameters) + " for " + juce::String (instance->getNumPrograms()) + " programs");
        }

        juce::StringArray names, wantedNames;
        for (auto i : indices)
            names.add (instance->getParameterName (i));
        for (const auto& p : expected)
            wantedNames.add (p.name);

        log.check ("host parameter names in definition order", names == wantedNames,
                   names == wantedNames ? juce::String() : "host lists \"" + names.joinIntoString ("\", \"") + "\"");
        log.check ("\"" + juce::String (Expected::absentParameterName) + "\" is not a host parameter",
                   ! names.contains (Expected::absentParameterName));

        for (size_t e = 0; e < expected.size(); ++e)
            checkParameter (*instance, expected[e], (int) e);

        // The bypass parameter.
        const auto bypassIndex = findParameterByName (*instance, "Bypass");
        const auto reported = instance->findBypassParameter();
        log.check ("bypass reported to the host as the plug-in's \"Bypass\" parameter",
                   reported >= 0 && reported == bypassIndex,
                   reported < 0 ? juce::String ("no bypass parameter reported")
                                : "reported parameter " + juce::String (reported) + " \"" + instance->getParameterName (reported) + "\"");

        checkBypassPassesAudio (*instance, bypassIndex);
    }

    void checkParameter (PluginInstance& instance, const Expected::Parameter& p, int expectedPosition)
    {
        const auto name = juce::String ("parameter \"") + p.name + "\"";
        const auto index = findParameterByName (instance, p.name);
        if (index < 0)
        {
            log.check (name + ": range, default and texts", false, "no such host parameter");
            return;
        }

        juce::StringArray problems;
        const auto indices = pluginParameters (instance);
        const auto position = (int) (std::find (indices.begin(), indices.end(), index) - indices.begin());
        if (position != expectedPosition)
            problems.add ("at position " + juce::String (position + 1) + ", not " + juce::String (expectedPosition + 1));

        const auto info = instance.getParameterInfo (index);
        const auto defaultNormalised = p.toNormalised (p.defaultValue);

        if (info.knowsAutomatable && ! info.automatable)
            problems.add ("not automatable");
        if (info.knowsSteps && info.numSteps != (p.isBool ? 2 : 0))
            problems.add (juce::String (info.numSteps) + " steps");
        if (info.knowsDefault && std::abs (info.defaultValue - defaultNormalised) > 1.0e-4f)
            problems.add ("default " + juce::String (info.defaultValue, 5) + ", not " + juce::String (defaultNormalised, 5));

        // A fresh instance stands at the default.
        const auto value = instance.getParameterValue (index);
        if (std::abs (value - defaultNormalised) > 1.0e-4f)
            problems.add ("starts at " + juce::String (value, 5) + ", not " + juce::String (defaultNormalised, 5));

        auto textAt = [&] (float v)
        {
            instance.setParameterValue (index, v);
            return instance.getParameterText (index);
        };
        auto expectText = [&] (const juce::String& where, const juce::String& actual, const char* wanted)
        {
            if (actual != wanted)
                problems.add (where + " \"" + actual + "\", not \"" + wanted + "\"");
        };

        expectText ("default", instance.getParameterText (index), p.textAtDefault);
        expectText ("start", textAt (0.0f), p.textAtStart);
        expectText ("end", textAt (1.0f), p.textAtEnd);
        expectText ("halfway", textAt (0.5f), p.textHalfway);
        expectText ("default set again", textAt (defaultNormalised), p.textAtDefault);

        // Typed text, from a value away from the one it must give.
        const auto wanted = p.toNormalised (p.typedValue);
        instance.setParameterValue (index, wanted < 0.5f ? 1.0f : 0.0f);
        if (instance.setParameterFromText (index, p.typed))
        {
            const auto typedValue = instance.getParameterValue (index);
            if (std::abs (typedValue - wanted) > 1.0e-3f)
                problems.add ("typed \"" + juce::String (p.typed) + "\" gives " + juce::String (typedValue, 4) + ", not "
                              + juce::String (wanted, 4));
        }
        else
        {
            problems.add ("no text input");
        }

        instance.setParameterValue (index, defaultNormalised);

        log.check (name + ": range, default and texts", problems.isEmpty(),
                   problems.isEmpty() ? juce::String (p.textAtStart) + " .. " + p.textAtEnd + ", default " + p.textAtDefault
                                      : problems.joinIntoString ("; "));
    }

    void checkBypassPassesAudio (PluginInstance& instance, int bypassIndex)
    {
        if (bypassIndex < 0)
        {
            log.check ("with \"Bypass\" on, audio passes unchanged", false, "no \"Bypass\" parameter");
            return;
        }

        const auto& layout = stereoLayout();
        instance.setLayout (layout.input, layout.output);
        instance.prepare (48000.0, 512);
        instance.setParameterValue (bypassIndex, 1.0f);
        settle (instance);

        juce::AudioBuffer<float> buffer (2, 512), original (2, 512);
        juce::Random random (7);
        bool same = true;
        for (int block = 0; block < 16; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, (random.nextFloat() - 0.5f) * 0.5f);
            original.makeCopyOf (buffer);
            instance.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                same = same && std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), 512 * sizeof (float)) == 0;
        }

        instance.setParameterValue (bypassIndex, 0.0f);
        settle (instance);
        instance.release();
        log.check ("with \"Bypass\" on, audio passes unchanged", same);

        // Stereo into a larger layout: the outputs beyond the inputs must not carry what the
        // host's buffers held before (JUCE 7.0.5's VST3 wrapper hands them over uncleared).
        for (const auto& larger : layouts)
        {
            if (larger.input == larger.output)
                continue;

            instance.setLayout (larger.input, larger.output);
            instance.prepare (48000.0, 512);
            instance.setParameterValue (bypassIndex, 1.0f);
            settle (instance);

            const Plan plan { { Part::noise, 4096 }, { Part::silence, 1024 } };
            RunSettings settings;
            settings.blockSize = 512;
            const auto run = runOnAudioThread (instance, plan, settings, larger);
            instance.setParameterValue (bypassIndex, 0.0f);
            settle (instance);
            instance.release();

            float beyond = 0.0f;
            for (size_t ch = (size_t) larger.input.size(); ch < (size_t) run.numOutputs; ++ch)
                for (const auto& segment : run.peaks)
                    beyond = juce::jmax (beyond, segment[ch]);

            log.check ("with \"Bypass\" on, " + larger.name + ": the outputs beyond the inputs are silent", run.finite && beyond == 0.0f,
                       run.finite ? "peak " + decibels (beyond) : run.firstProblem);
        }
    }

    //==============================================================================
    // 2 and 3. Processing and allocations over the whole matrix.
    Plan matrixPlan (double sampleRate, int blockSize) const
    {
        // Each part at least a block long.
        auto length = [&] (double seconds) { return juce::jmax (blockSize, samplesFor (seconds, sampleRate)); };
        return { { Part::silence, length (0.02) },
                 { Part::impulse, 1 },
                 // With stereo into a larger layout, some loudspeakers are first reached by the
                 // late reverb, more than 0.1 s after the impulse.
                 { Part::silence, length (0.2) },
                 { Part::noise, length (0.05) },
                 { Part::silence, length (0.05) } };
    }

    static constexpr size_t leadingSilence = 0, impulseResponse = 2, noiseTail = 4;

    // What the null plug-in does per process call through the same host.
    struct Allowance
    {
        juce::int64 allocations = 0, locks = 0;
        bool measured = false;
        juce::int64 posts = 0;
    };

    // The null plug-in run through the same plan as the plug-in; nothing allowed without it.
    // With automateInProcessCalls its parameters (JUCE's own bypass) are set before every call,
    // as the automation check sets the plug-in's: the wrapper's parameter-change path then runs
    // for it too, with what that path costs on a thread's first pass (glibc allocates a module's
    // thread-local block on the thread's first use of it, and the wrapper keeps a thread_local).
    Allowance measureAllowance (const LayoutCase& layout, const Config& config, const Plan& plan, RunSettings settings,
                                bool automateInProcessCalls = false)
    {
        Allowance allowance;
        if (! options.createBaselineInstance)
            return allowance;

        juce::String error;
        auto baseline = options.createBaselineInstance (error);
        if (baseline == nullptr || ! baseline->setLayout (layout.input, layout.output))
        {
            log.check ("null plug-in instance for the allowance, " + layout.name, false, baseline == nullptr ? error : "layout refused");
            return allowance;
        }

        baseline->prepare (config.sampleRate, config.blockSize);
        const auto indices = pluginParameters (*baseline);
        if (automateInProcessCalls && indices.empty())
        {
            log.check ("null plug-in has a parameter to automate for the allowance, " + layout.name, false);
            return allowance;
        }

        // Values that differ from the last call's and from a switch's 0 or 1, so that every call
        // carries a change the wrapper passes on.
        bool high = false;
        settings.countAllocationsAndLocks = true;
        settings.beforeCall = nullptr;
        if (automateInProcessCalls)
            settings.beforeCall = [&]
            {
                high = ! high;
                for (auto i : indices)
                    baseline->setParameterValue (i, high ? 0.75f : 0.25f);
            };
        settings.loopUntilStopped = false;
        settings.stop = nullptr;
        const auto run = runOnAudioThread (*baseline, plan, settings, layout);
        baseline->release();
        return { run.mostAllocations, run.mostLocks, true, run.mostPosts };
    }

    void checkProcessingMatrix()
    {
        const bool counting = AudioThreadCounter::isAvailable();
        if (! counting)
            log.note ("allocations and locks not counted: this build has its own allocator (sanitizer)");
        else
            checkCounter();
        if (counting && options.format != PluginFormat::processor && ! options.createBaselineInstance)
            log.note ("no null plug-in given (--baseline): the host's and the wrapper's own allocations and locks count against the plug-in");

        juce::StringArray baselineSeen;

        for (const auto& layout : layouts)
        {
            auto instance = createWithLayout (layout, "processing " + layout.name);
            if (instance == nullptr)
                continue;

            std::map<juce::String, Allowance> allowances;
            if (counting && options.createBaselineInstance)
            {
                for (auto rate : sampleRates)
                {
                    for (auto block : blockSizes)
                    {
                        RunSettings settings;
                        settings.blockSize = block;
                        const Config config { rate, block };
                        const auto allowance = measureAllowance (layout, config, matrixPlan (rate, block), settings);
                        allowances[config.describe()] = allowance;
                        if (allowance.measured)
                            baselineSeen.addIfNotAlreadyThere (juce::String (allowance.allocations) + " allocation(s) and "
                                                               + juce::String (allowance.locks) + " lock(s)");
                    }
                }
            }

            Failures unsafe, notSilent, noImpulseResponse, noTail, lfe, allocations, locks;
            Allowance most;

            for (auto rate : sampleRates)
            {
                for (auto block : blockSizes)
                {
                    const Config config { rate, block };
                    const auto where = config.describe();

                    instance->prepare (rate, block);
                    RunSettings settings;
                    settings.blockSize = block;
                    settings.countAllocationsAndLocks = counting;
                    settings.seed = (juce::int64) rate + block;
                    const auto run = runOnAudioThread (*instance, matrixPlan (rate, block), settings, layout);
                    instance->release();

                    if (! run.finite || ! run.denormalFree)
                        unsafe.add (where, run.firstProblem);

                    const auto silence = levelsOf (run, leadingSilence, layout.output);
                    if (silence.loudest != 0.0f)
                        notSilent.add (where, "peak " + decibels (silence.loudest));

                    const auto impulse = levelsOf (run, impulseResponse, layout.output);
                    if (impulse.quietest < audible)
                        noImpulseResponse.add (where, "quietest channel " + decibels (impulse.quietest));

                    const auto tail = levelsOf (run, noiseTail, layout.output);
                    if (tail.quietest < audible)
                        noTail.add (where, "quietest channel " + decibels (tail.quietest));

                    if (! run.lfeAsExpected)
                        lfe.add (where);

                    if (counting)
                    {
                        const auto allowed = allowances.count (where) != 0 ? allowances[where] : Allowance();
                        if (run.mostAllocations > allowed.allocations)
                            allocations.add (where, juce::String (run.mostAllocations) + " in call " + juce::String (run.callWithMostAllocations)
                                                        + ", allowed " + juce::String (allowed.allocations));
                        if (run.mostLocks > allowed.locks)
                            locks.add (where, juce::String (run.mostLocks) + " in call " + juce::String (run.callWithMostLocks)
                                                  + ", allowed " + juce::String (allowed.locks));
                        most.allocations = juce::jmax (most.allocations, run.mostAllocations);
                        most.locks = juce::jmax (most.locks, run.mostLocks);
                    }
                }
            }

            const auto prefix = layout.name + ", 3 rates x 4 block sizes: ";
            log.check (prefix + "output finite, without denormals", unsafe.none(), unsafe.describe());
            log.check (prefix + "silence in gives silence out", notSilent.none(), notSilent.describe());
            log.check (prefix + "impulse response on every loudspeaker channel", noImpulseResponse.none(), noImpulseResponse.describe());
            log.check (prefix + "reverb tail after noise on every loudspeaker channel", noTail.none(), noTail.describe());

            const auto lfePositions = lfeChannels (layout.output);
            if (! lfePositions.isEmpty())
                log.check (prefix + (layout.input == layout.output ? "LFE passes unchanged" : "LFE stays silent"), lfe.none(), lfe.describe());

            if (counting)
            {
                log.check (prefix + "no allocation in any block, the first included, beyond the host's own", allocations.none(),
                           allocations.describe ("at most " + juce::String (most.allocations) + " per call"));
                log.check (prefix + "no lock in any block, the first included, beyond the host's own", locks.none(),
                           locks.describe ("at most " + juce::String (most.locks) + " per call"));
            }
        }

        if (counting && options.createBaselineInstance)
            log.note ("the null plug-in through this host, per process call: " + baselineSeen.joinIntoString (", "));
    }

    // The counter itself: it sees a malloc, an operator new and a critical section of the audio
    // thread, and nothing of the message thread meanwhile.
    void checkCounter()
    {
        static void* volatile sink = nullptr;
        juce::CriticalSection section;
        std::atomic<bool> counting { false }, otherDone { false };
        AudioThreadCounter::Counts seenFromOther { -1, -1 }, counted;

        auto work = [&]
        {
            std::free (sink = std::malloc (64));
            ::operator delete (sink = ::operator new (64));
            const juce::ScopedLock lock (section);
        };

        audioThread.run ([&] (const std::atomic<bool>&)
                         {
                             AudioThreadCounter::start();
                             counting.store (true);
                             while (! otherDone.load())
                                 std::this_thread::yield();
                             seenFromOther = AudioThreadCounter::peek();
                             work();
                             counted = AudioThreadCounter::stop();
                         },
                         [&]
                         {
                             if (! counting.load())
                                 return true;
                             if (! otherDone.load())
                             {
                                 work();
                                 otherDone.store (true);
                             }
                             return false;
                         });

        log.check ("audio-thread counter sees the audio thread's malloc, operator new and lock, and none of another thread",
                   seenFromOther.allocations == 0 && seenFromOther.locks == 0 && counted.allocations == 2 && counted.locks == 1,
                   juce::String (counted.allocations) + " allocations and " + juce::String (counted.locks) + " locks counted, "
                       + juce::String (seenFromOther.allocations + seenFromOther.locks) + " from the other thread");
    }

    //==============================================================================
    // 2. The tail: its length as reported, and silence after it.
    void checkTail()
    {
        const auto& stereo = stereoLayout();
        auto instance = createWithLayout (stereo, "tail");
        if (instance == nullptr)
            return;

        const auto decayIndex = findParameterByName (*instance, "Decay");
        const auto& decay = Expected::getHostParameters()[(size_t) Expected::findHostParameter (Expected::decayParameterId)];

        Failures wrongTail;
        for (auto rate : sampleRates)
        {
            instance->prepare (rate, 512);
            settle (*instance);

            auto expectTail = [&] (double wanted, const juce::String& what)
            {
                const auto tail = instance->getTailSeconds();
                // Hosts get whole samples.
                if (std::abs (tail - wanted) > 1.5 / rate)
                    wrongTail.add (juce::String ((int) rate) + " Hz, " + what, juce::String (tail, 4) + " s, not " + juce::String (wanted, 4));
            };

            expectTail (Expected::tailForDecay (decay.defaultValue), "default decay");
            if (decayIndex >= 0)
            {
                instance->setParameterValue (decayIndex, 0.0f);
                settle (*instance);
                expectTail (Expected::tailForDecay (decay.start), "shortest decay");
                instance->setParameterValue (decayIndex, 1.0f);
                settle (*instance);
                expectTail (Expected::tailForDecay (decay.end), "longest decay");
                instance->setParameterValue (decayIndex, decay.toNormalised (decay.defaultValue));
                settle (*instance);
            }
            instance->release();
        }
        log.check ("tail reported as 2 x \"Decay\", at least 1 s (" + juce::String (Expected::tailForDecay (decay.defaultValue)) + " s at the default, "
                       + juce::String (Expected::tailForDecay (decay.start)) + " s and " + juce::String (Expected::tailForDecay (decay.end))
                       + " s at the ends) at every rate",
                   decayIndex >= 0 && wrongTail.none(), decayIndex < 0 ? juce::String ("no \"Decay\" parameter") : wrongTail.describe());

        // Silence after the default tail, once.
        {
            instance->prepare (48000.0, 512);
            const auto tail = instance->getTailSeconds();
            const Plan plan { { Part::noise, samplesFor (0.1, 48000.0) },
                              { Part::silence, samplesFor (tail, 48000.0) },
                              { Part::silence, samplesFor (0.2, 48000.0) } };
            RunSettings settings;
            const auto run = runOnAudioThread (*instance, plan, settings, stereo);
            instance->release();
            const auto after = levelsOf (run, 2, stereo.output);
            log.check (stereo.name + ", 48000 Hz/512, default decay: silent (below " + decibels (silenceThreshold) + ") after the reported tail of "
                           + juce::String (tail, 2) + " s",
                       run.finite && after.loudest < silenceThreshold, "peak " + decibels (after.loudest));
        }

        // Silence after the shortest tail, on every layout in turns.
        for (size_t k = 0; k < layouts.size(); ++k)
        {
            const auto& layout = layouts[k];
            auto shortTail = createWithLayout (layout, "tail " + layout.name);
            if (shortTail == nullptr)
                continue;

            const auto config = configInTurn ((int) k, 0);
            shortTail->prepare (config.sampleRate, config.blockSize);
            const auto index = findParameterByName (*shortTail, "Decay");
            if (index >= 0)
            {
                shortTail->setParameterValue (index, 0.0f);
                settle (*shortTail);
            }

            const auto tail = shortTail->getTailSeconds();
            const Plan plan { { Part::noise, samplesFor (0.05, config.sampleRate) },
                              { Part::silence, samplesFor (juce::jlimit (0.0, 10.0, tail), config.sampleRate) },
                              { Part::silence, samplesFor (0.1, config.sampleRate) } };
            RunSettings settings;
            settings.blockSize = config.blockSize;
            const auto run = runOnAudioThread (*shortTail, plan, settings, layout);
            shortTail->release();

            const auto after = levelsOf (run, 2, layout.output);
            log.check (layout.name + ", " + config.describe() + ", shortest decay: silent after the reported tail of " + juce::String (tail, 3) + " s",
                       index >= 0 && run.finite && run.denormalFree && after.loudest < silenceThreshold,
                       index < 0 ? juce::String ("no \"Decay\" parameter") : (run.finite ? "peak " + decibels (after.loudest) : run.firstProblem));
        }
    }

    //==============================================================================
    // 4. Automation from a second thread while audio runs.
    void checkAutomation()
    {
        // Over VST3 the changes reach the plug-in on the audio thread, as parameter changes of
        // the process call (the audio thread also sets every parameter before each call, so that
        // every block carries changes), and the parameters' listeners run there: their
        // listener-list locks are allowed, so only allocations and message posts are judged.
        // Over VST2 the changes stay on the automating thread and locks are judged too.
        const bool countAllocations = AudioThreadCounter::isAvailable();
        const bool judgeCounts = countAllocations;
        const bool judgeLocks = judgeCounts && options.format != PluginFormat::vst3;
        const bool changesInProcessCalls = options.format == PluginFormat::vst3;
        juce::int64 mostAllocations = 0, mostLocks = 0, mostPosts = 0;
        juce::String mostWhere;

        for (size_t k = 0; k < layouts.size(); ++k)
        {
            const auto& layout = layouts[k];
            for (const bool subBlocks : { false, true })
            {
                auto instance = createWithLayout (layout, "automation " + layout.name);
                if (instance == nullptr)
                    continue;

                // Sub-blocks of 32 samples need host blocks longer than that.
                auto config = configInTurn ((int) k, subBlocks ? 5 : 1);
                if (subBlocks && config.blockSize < 64)
                    config.blockSize = 512;

                instance->prepare (config.sampleRate, config.blockSize);
                const auto indices = pluginParameters (*instance);

                std::atomic<bool> automating { true };
                std::atomic<int> changes { 0 }, passes { 0 }, calls { 0 };
                std::thread automation ([&]
                                        {
                                            juce::Random random ((juce::int64) k + 99);
                                            while (automating.load())
                                            {
                                                for (auto i : indices)
                                                    instance->setParameterValue (i, random.nextFloat());
                                                changes.fetch_add ((int) indices.size());
                                                passes.fetch_add (1);
                                                std::this_thread::yield();
                                            }
                                        });

                // The audio starts once every parameter was set once, and goes on (the plan
                // again and again) until the plan ran through and the parameters were set 10
                // times while it ran.
                const Plan plan { { Part::noise, samplesFor (0.1, config.sampleRate) },
                                  { Part::silence, samplesFor (0.05, config.sampleRate) } };
                const auto callSize = subBlocks ? 32 : config.blockSize;
                const auto callsPerPlan = (totalSamples (plan) + callSize - 1) / callSize;
                RunSettings settings;
                settings.blockSize = config.blockSize;
                settings.callSize = subBlocks ? 32 : 0;
                settings.countAllocationsAndLocks = countAllocations;
                settings.seed = (juce::int64) k;
                settings.loopUntilStopped = true;
                juce::Random audioThreadRandom ((juce::int64) k + 7);
                settings.beforeCall = [&]
                {
                    while (passes.load() == 0 && ! indices.empty())
                        std::this_thread::yield();
                    if (changesInProcessCalls)
                    {
                        for (auto i : indices)
                            instance->setParameterValue (i, audioThreadRandom.nextFloat());
                        changes.fetch_add ((int) indices.size());
                    }
                    calls.fetch_add (1);
                };

                int passesAtStart = -1;
                RunResult run;
                audioThread.run ([&] (const std::atomic<bool>& stop)
                                 {
                                     settings.stop = &stop;
                                     run = runPlan (*instance, plan, settings, layout.input, layout.output);
                                 },
                                 [&]
                                 {
                                     if (passesAtStart < 0 && calls.load() > 0)
                                         passesAtStart = passes.load();
                                     return passesAtStart < 0 || calls.load() < callsPerPlan || passes.load() - passesAtStart < 10;
                                 });

                automating.store (false);
                automation.join();
                instance->release();

                if (run.mostAllocations > mostAllocations)
                {
                    mostAllocations = run.mostAllocations;
                    mostWhere = layout.name + ", " + config.describe();
                }
                mostLocks = juce::jmax (mostLocks, run.mostLocks);
                mostPosts = juce::jmax (mostPosts, run.mostPosts);

                juce::String problem;
                if (! run.finite || ! run.denormalFree)
                    problem = run.firstProblem;
                else if (changes.load() == 0)
                    problem = "no parameters";
                else if (judgeCounts)
                {
                    const auto allowed = measureAllowance (layout, config, plan, settings, changesInProcessCalls);
                    if (run.mostAllocations > allowed.allocations || run.mostPosts > allowed.posts
                        || (judgeLocks && run.mostLocks > allowed.locks))
                        problem = juce::String (run.mostAllocations) + " allocations, " + juce::String (run.mostPosts) + " posts and "
                                  + juce::String (run.mostLocks) + " locks in one call (" + juce::String (run.totalAllocations)
                                  + " allocations and " + juce::String (run.totalPosts) + " posts in " + juce::String (run.numCalls)
                                  + " calls), allowed " + juce::String (allowed.allocations) + ", " + juce::String (allowed.posts)
                                  + (judgeLocks ? " and " + juce::String (allowed.locks) : juce::String (" (locks not judged)"));
                }

                log.check (layout.name + ", " + config.describe() + (subBlocks ? " in 32-sample calls" : "")
                               + ": every parameter automated " + (changesInProcessCalls ? "through every process call's parameter changes and " : "")
                               + "from another thread, output finite, without denormals"
                               + (judgeCounts ? (judgeLocks ? ", no allocation, message post or lock beyond the host's own"
                                                            : ", no allocation or message post beyond the host's own") : ""),
                           problem.isEmpty(),
                           problem.isEmpty() ? juce::String (changes.load()) + " changes over " + juce::String (run.numCalls) + " calls" : problem);
            }
        }

        if (countAllocations)
            log.note ("most allocations in one process call while automated: " + juce::String (mostAllocations)
                      + (mostWhere.isNotEmpty() ? " (" + mostWhere + ")" : juce::String()) + "; most message posts: "
                      + juce::String (mostPosts) + "; most locks: " + juce::String (mostLocks));
    }

    //==============================================================================
    // 5. State.
    // Every parameter away from its default, by a pattern that differs per parameter.
    static void setDistinctValues (PluginInstance& instance, float offset)
    {
        // Switches get 0 or 1 (VST2 reports no steps: the expected list tells them).
        const auto indices = pluginParameters (instance);
        for (size_t n = 0; n < indices.size(); ++n)
        {
            const auto info = instance.getParameterInfo (indices[n]);
            bool isSwitch = info.numSteps == 2;
            for (const auto& p : Expected::getHostParameters())
                if (info.name == p.name)
                    isSwitch = p.isBool;

            const auto v = std::fmod (0.137f * (float) (n + 1) + offset, 1.0f);
            instance.setParameterValue (indices[n], isSwitch ? (v < 0.5f ? 0.0f : 1.0f) : v);
        }
        settle (instance);
    }

    void checkState()
    {
        const auto& stereo = stereoLayout();

        // The chunk of a fresh instance: the plug-in's own document.
        juce::MemoryBlock freshChunk;
        {
            auto fresh = create ("state");
            if (fresh == nullptr)
                return;

            // A JUCE plug-in on Linux may run its own message thread: what the constructor left
            // to it (the first preset's notification) comes a moment later.
            juce::StringArray problems;
            waitFor (*fresh, [&]
                     {
                         freshChunk = fresh->getState();
                         problems = stateDocumentProblems (splitChunk (freshChunk, options.format).pluginPart);
                         return problems.isEmpty();
                     });
            log.check ("state chunk of a fresh instance: JUCE binary XML, <PluginStateXml verMaj=\"1\" verMin=\"0\"> with every parameter and preset \""
                           + Expected::getProgramNames()[0] + "\"",
                       problems.isEmpty(), problems.joinIntoString ("; "));
        }

        // Save, restore into a new instance, save again.
        juce::MemoryBlock changedChunk;
        std::vector<float> changedValues;
        {
            auto first = createWithLayout (stereo, "state");
            if (first == nullptr)
                return;
            first->prepare (48000.0, 512);
            setDistinctValues (*first, 0.05f);
            first->release();
            changedChunk = first->getState();
            changedValues = parameterValues (*first);

            auto second = create ("state, second instance");
            if (second == nullptr)
                return;
            second->setState (changedChunk);
            second->idle();
            const auto again = second->getState();

            log.check ("state saved, restored into a new instance and saved again: equal byte for byte",
                       ! changedChunk.isEmpty() && sameBytes (changedChunk, again),
                       sameBytes (changedChunk, again) ? juce::String ((int) again.getSize()) + " bytes" : describeDifference (changedChunk, again));
            const auto difference = compareValues (*second, parameterValues (*second), changedValues);
            log.check ("restored instance has every parameter value of the saved one",
                       difference.isEmpty() && ! changedValues.empty(),
                       changedValues.empty() ? juce::String ("no parameters") : difference);
            log.check ("saved state differs from a fresh instance's", ! sameBytes (changedChunk, freshChunk));
        }

        checkRestoresWhileProcessing (freshChunk, changedChunk);
        checkRestoreWithEditor (freshChunk, changedChunk);
        checkCorruptedChunks (changedChunk);

        if (auto edited = createWithLayout (stereo, "state, restores after host edits"))
        {
            edited->prepare (48000.0, 512);
            checkRestoreOverHostEdits (*edited, audioThread, log, 3);
            edited->release();
        }
    }

    static juce::StringArray stateDocumentProblems (const juce::MemoryBlock& pluginPart)
    {
        const auto xml = parseBinaryXml (pluginPart);
        juce::StringArray problems;

        if (xml == nullptr)
        {
            problems.add ("not JUCE binary XML (" + juce::String ((int) pluginPart.getSize()) + " bytes)");
        }
        else
        {
            if (! xml->hasTagName ("PluginStateXml"))
                problems.add ("root <" + xml->getTagName() + ">");
            if (xml->getStringAttribute ("verMaj") != "1" || xml->getStringAttribute ("verMin") != "0")
                problems.add ("version " + xml->getStringAttribute ("verMaj") + "." + xml->getStringAttribute ("verMin"));

            const auto* parameters = xml->getChildByName ("parameters");
            const auto* state = parameters != nullptr ? parameters->getChildByName ("STATE") : nullptr;
            if (state == nullptr)
            {
                problems.add ("no parameters/STATE");
            }
            else
            {
                juce::StringArray ids;
                for (const auto& p : Expected::getHostParameters())
                    ids.add (p.id);
                ids.add ("analyzerMode");
                for (const auto& id : ids)
                    if (state->getChildByName ("param_" + id) == nullptr)
                        problems.add ("no param_" + id);
            }

            const auto* discardable = xml->getChildByName ("discardable");
            auto value = [discardable] (const char* tag)
            {
                const auto* e = discardable != nullptr ? discardable->getChildByName (tag) : nullptr;
                return e != nullptr ? e->getStringAttribute ("value") : juce::String ("(none)");
            };
            if (value ("lastPresetName") != Expected::getProgramNames()[0])
                problems.add ("lastPresetName " + value ("lastPresetName"));
            if (value ("lastPresetChanged") != "0")
                problems.add ("lastPresetChanged " + value ("lastPresetChanged"));
            if (value ("restoreGuardLastProgramIdx") != "0")
                problems.add ("restoreGuardLastProgramIdx " + value ("restoreGuardLastProgramIdx"));
        }

        return problems;
    }

    // Restores while another thread processes: over VST3 from the message thread (the format asks
    // for it), otherwise from a thread of their own as well.
    void checkRestoresWhileProcessing (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        const size_t picks[] = { 1, 6, layouts.size() - 1 };
        for (size_t n = 0; n < 3; ++n)
        {
            const auto k = juce::jmin (picks[n], layouts.size() - 1);
            const auto& layout = layouts[k];
            auto instance = createWithLayout (layout, "restore while processing " + layout.name);
            if (instance == nullptr)
                continue;

            const auto config = configInTurn ((int) k, 2);
            instance->prepare (config.sampleRate, config.blockSize);

            const Plan plan { { Part::noise, samplesFor (0.05, config.sampleRate) }, { Part::silence, samplesFor (0.05, config.sampleRate) } };
            RunSettings settings;
            settings.blockSize = config.blockSize;
            settings.loopUntilStopped = true;

            // Halfway through, another thread restores four times while the message thread
            // keeps its loop turning (a restore may need it), then the message thread goes on.
            constexpr int numRestores = 12;
            int restores = 0;
            const bool fromOtherThread = options.format != PluginFormat::vst3;
            std::thread restorer;
            std::atomic<bool> otherThreadDone { ! fromOtherThread };

            RunResult run;
            audioThread.run ([&] (const std::atomic<bool>& stop)
                             {
                                 settings.stop = &stop;
                                 run = runPlan (*instance, plan, settings, layout.input, layout.output);
                             },
                             [&]
                             {
                                 if (restores == numRestores / 2 && fromOtherThread && ! restorer.joinable())
                                     restorer = std::thread ([&]
                                                             {
                                                                 for (int i = 0; i < 4; ++i)
                                                                     instance->setState ((i & 1) != 0 ? a : b);
                                                                 otherThreadDone.store (true);
                                                             });
                                 if (restores >= numRestores / 2 && ! otherThreadDone.load())
                                     return true;
                                 if (restores >= numRestores)
                                     return false;
                                 instance->setState ((restores & 1) != 0 ? a : b);
                                 ++restores;
                                 return true;
                             });
            if (restorer.joinable())
                restorer.join();
            instance->release();
            instance->idle();

            // The last restore was of `a` (restores is even at the end).
            const auto lastValues = parameterValues (*instance);
            auto reference = create ("restore reference");
            if (reference == nullptr)
                continue;
            reference->setState (a);
            reference->idle();
            const auto difference = compareValues (*instance, lastValues, parameterValues (*reference));

            log.check (layout.name + ", " + config.describe() + ": " + juce::String (numRestores) + " restores"
                           + (fromOtherThread ? " (4 more from another thread)" : "") + " while processing; output finite, last one kept",
                       run.finite && run.denormalFree && difference.isEmpty(),
                       ! run.finite || ! run.denormalFree ? run.firstProblem : difference.isEmpty() ? juce::String (run.numCalls) + " calls" : difference);
        }
    }

    void checkRestoreWithEditor (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        if (! hasDisplay())
        {
            log.note ("no display: restores with the editor open not checked");
            return;
        }

        auto instance = createWithLayout (stereoLayout(), "restore with the editor open");
        if (instance == nullptr)
            return;

        instance->prepare (48000.0, 512);
        if (! log.check ("editor opens", instance->openEditor()))
            return;

        for (int i = 0; i < 6; ++i)
        {
            instance->setState ((i & 1) != 0 ? a : b);
            settle (*instance);
        }
        instance->setState (juce::MemoryBlock ("not a state", 11));
        settle (*instance);
        for (int i = 0; i < 20; ++i)
            instance->idle();

        const auto values = parameterValues (*instance);
        instance->closeEditor();
        instance->release();

        // The last valid restore was of `a`.
        auto reference = create ("restore reference");
        if (reference == nullptr)
            return;
        reference->setState (a);
        reference->idle();
        const auto difference = compareValues (*instance, values, parameterValues (*reference));
        log.check ("restores with the editor open: the last valid one kept, a bad one ignored", difference.isEmpty() && ! values.empty(),
                   values.empty() ? juce::String ("no parameters") : difference);
    }

    struct Corruption
    {
        const char* name;
        // Sane: a well-formed state with bad values; parameters must end finite and in range.
        // Otherwise the restore must change nothing.
        bool sane;
        std::function<juce::MemoryBlock (const juce::MemoryBlock& part)> make;
    };

    static std::vector<Corruption> getCorruptions()
    {
        auto cut = [] (size_t n)
        {
            return [n] (const juce::MemoryBlock& part) { return juce::MemoryBlock (part.getData(), juce::jmin (n, part.getSize())); };
        };
        auto edited = [] (std::function<juce::String (juce::String)> edit)
        {
            return [edit] (const juce::MemoryBlock& part) { return makeBinaryXml (edit (binaryXmlText (part))); };
        };
        auto nestedInParameters = [] (int levels)
        {
            return [levels] (juce::String t)
            {
                const auto start = t.indexOf ("<parameters>");
                const auto end = t.indexOf ("</parameters>");
                if (start < 0 || end < 0)
                    return t;
                return t.substring (0, start) + "<parameters>" + juce::String::repeatedString ("<n>", levels)
                       + juce::String::repeatedString ("</n>", levels) + t.substring (end);
            };
        };
        auto withValues = [] (const juce::String& value)
        {
            return [value] (const juce::MemoryBlock& part)
            {
                auto text = binaryXmlText (part);
                juce::String result;
                for (int pos = 0;;)
                {
                    const auto found = text.indexOf (pos, "val=\"");
                    if (found < 0)
                    {
                        result += text.substring (pos);
                        break;
                    }
                    const auto end = text.indexOf (found + 5, "\"");
                    result += text.substring (pos, found + 5) + value;
                    pos = end;
                }
                return makeBinaryXml (result);
            };
        };

        return {
            { "empty", false, cut (0) },
            { "magic only", false, cut (4) },
            { "header only", false, cut (8) },
            { "cut in half", false, [] (const juce::MemoryBlock& p) { return juce::MemoryBlock (p.getData(), p.getSize() / 2); } },
            { "wrong magic", false, [] (const juce::MemoryBlock& p) { auto c = p; if (c.getSize() > 0) c[0] = (char) (c[0] ^ 0x5a); return c; } },
            { "length field 0", false, [] (const juce::MemoryBlock& p) { auto c = p; if (c.getSize() >= 8) std::memset ((char*) c.getData() + 4, 0, 4); return c; } },
            { "length field past the end", false, [] (const juce::MemoryBlock& p) { auto c = p; if (c.getSize() >= 8) std::memset ((char*) c.getData() + 4, 0xff, 4); return c; } },
            { "all zero bytes", false, [] (const juce::MemoryBlock& p) { juce::MemoryBlock c (p.getSize(), true); return c; } },
            { "random bytes", false, [] (const juce::MemoryBlock& p)
              {
                  juce::MemoryBlock c (p.getSize());
                  juce::Random random (1234);
                  for (size_t i = 0; i < c.getSize(); ++i)
                      c[i] = (char) random.nextInt (256);
                  return c;
              } },
            { "random bytes after a valid header", false, [] (const juce::MemoryBlock& p)
              {
                  auto c = p;
                  juce::Random random (4321);
                  for (size_t i = 8; i < c.getSize(); ++i)
                      c[i] = (char) random.nextInt (256);
                  return c;
              } },
            { "XML without its closing tags", false, edited ([] (juce::String t) { return t.substring (0, t.lastIndexOf ("</")); }) },
            { "other root element", false, edited ([] (juce::String t) { return t.replace ("PluginStateXml", "PluginStateXmX"); }) },
            { "version 2.0", false, edited ([] (juce::String t) { return t.replace ("verMaj=\"1\"", "verMaj=\"2\""); }) },
            { "a preset value in both sections", false, edited ([] (juce::String t)
              {
                  return t.replace ("<discardable>", "<persistent><lastPresetName value=\"x\"/></persistent><discardable>");
              }) },
            { "parameters holding 2000 nested elements", false, edited (nestedInParameters (2000)) },
            { "parameters holding 100000 nested elements", false, edited (nestedInParameters (100000)) },
            { "an instruction then text in the root", false, edited ([] (juce::String t)
              {
                  return t.replace ("<parameters>", "<?x?>text<parameters>");
              }) },
            { "an instruction, whitespace and text two levels down", false, edited ([] (juce::String t)
              {
                  return t.replace ("<parameters>", "<parameters><n><?x?> \r\n text</n>");
              }) },
            { "every value not a number", true, withValues ("nan") },
            { "every value 1e30", true, withValues ("1e30") },
            { "every value -1e30", true, withValues ("-1e30") },
            { "every value text", true, withValues ("\xc3\xa9t\xc3\xa9") },
            { "bytes that are not UTF-8 in the values", true, [withValues] (const juce::MemoryBlock& p)
              {
                  auto c = withValues ("#####") (p);
                  auto* bytes = static_cast<char*> (c.getData());
                  for (size_t i = 0; i < c.getSize(); ++i)
                      if (bytes[i] == '#')
                          bytes[i] = (char) 0xff;
                  return c;
              } },
        };
    }

    void checkCorruptedChunks (const juce::MemoryBlock& good)
    {
        const auto parts = splitChunk (good, options.format);
        if (options.format == PluginFormat::vst3)
            log.note ("VST3 chunk: " + juce::String ((int) parts.pluginPart.getSize()) + " bytes of the plug-in, "
                      + juce::String ((int) parts.wrapperPart.getSize())
                      + " bytes appended by JUCE's wrapper (kept as they are; the wrapper trusts the size field in them)");

        auto instance = createWithLayout (stereoLayout(), "corrupted chunks");
        if (instance == nullptr)
            return;
        instance->prepare (44100.0, 64);

        for (const auto& corruption : getCorruptions())
        {
            instance->setState (good);
            settle (*instance);
            const auto before = parameterValues (*instance);
            const auto programBefore = instance->getCurrentProgram();

            instance->setState (joinChunk (corruption.make (parts.pluginPart), parts.wrapperPart));
            settle (*instance);

            // It still processes.
            const Plan plan { { Part::noise, 2048 }, { Part::silence, 2048 } };
            RunSettings settings;
            settings.blockSize = 64;
            const auto run = runOnAudioThread (*instance, plan, settings, stereoLayout());

            const auto after = parameterValues (*instance);
            juce::String problem;
            if (! run.finite || ! run.denormalFree)
                problem = run.firstProblem;
            else if (corruption.sane)
            {
                for (size_t i = 0; i < after.size() && problem.isEmpty(); ++i)
                    if (! std::isfinite (after[i]) || after[i] < 0.0f || after[i] > 1.0f)
                        problem = "parameter " + juce::String ((int) i + 1) + " at " + juce::String (after[i]);
            }
            else
            {
                problem = compareValues (*instance, after, before);
                if (problem.isEmpty() && instance->getCurrentProgram() != programBefore)
                    problem = "program " + juce::String (instance->getCurrentProgram()) + ", was " + juce::String (programBefore);
            }

            log.check (juce::String ("corrupted chunk (") + corruption.name + "): "
                           + (corruption.sane ? "parameters stay finite and in range" : "changes nothing") + ", no crash",
                       problem.isEmpty() && ! before.empty(), before.empty() ? juce::String ("no parameters") : problem);
        }
        instance->release();
    }

    //==============================================================================
    // 6. Programs.
    void checkPrograms()
    {
        const auto& names = Expected::getProgramNames();
        auto instance = create ("programs");
        if (instance == nullptr)
            return;

        const auto numPrograms = instance->getNumPrograms();
        log.expectEqual ("program count (the factory presets)", numPrograms, names.size());

        juce::StringArray seen;
        for (int i = 0; i < numPrograms; ++i)
            seen.add (instance->getProgramName (i));
        log.check ("program names without their category, in order", seen == names,
                   seen == names ? juce::String() : "host sees \"" + seen.joinIntoString ("\", \"") + "\"");
        waitFor (*instance, [&] { return instance->getCurrentProgram() == 0; });
        log.expectEqual ("current program of a fresh instance", instance->getCurrentProgram(), 0);

        const auto& stereo = stereoLayout();
        instance->setLayout (stereo.input, stereo.output);

        Failures notSelected, unsafe, noTail, wrongSettings;
        for (int i = 0; i < juce::jmax (numPrograms, 1); ++i)
        {
            const auto config = configInTurn (i, 3);
            instance->prepare (config.sampleRate, config.blockSize);
            instance->setCurrentProgram (i);
            const auto selected = waitFor (*instance, [&] { return instance->getCurrentProgram() == i; });
            if (! selected)
                notSelected.add (juce::String (i), "current program " + juce::String (instance->getCurrentProgram()));

            const Plan plan { { Part::noise, samplesFor (0.1, config.sampleRate) }, { Part::silence, samplesFor (0.1, config.sampleRate) } };
            RunSettings settings;
            settings.blockSize = config.blockSize;
            const auto run = runOnAudioThread (*instance, plan, settings, stereo);
            instance->release();

            const auto where = juce::String (i) + " \"" + instance->getProgramName (i) + "\" at " + config.describe();
            if (! run.finite || ! run.denormalFree)
                unsafe.add (where, run.firstProblem);
            if (levelsOf (run, 1, stereo.output).quietest < audible)
                noTail.add (where);

            // What the program set, as the plug-in saves it (JUCE's VST3 host on Linux learns of
            // values that the plug-in changes itself only later, so its own copies are no guide).
            auto settingsProblem = [&]
            {
                const auto state = parseBinaryXml (splitChunk (instance->getState(), options.format).pluginPart);
                const auto* parameters = state != nullptr ? state->getChildByName ("parameters") : nullptr;
                const auto* values = parameters != nullptr ? parameters->getChildByName ("STATE") : nullptr;
                for (const auto& setting : Expected::getProgramSettings())
                {
                    if (setting.program != i)
                        continue;
                    const auto* element = values != nullptr ? values->getChildByName (juce::String ("param_") + setting.parameterId) : nullptr;
                    if (element == nullptr)
                        return juce::String ("no param_") + setting.parameterId + " in the state";
                    const auto value = element->getDoubleAttribute ("val");
                    if (std::abs (value - setting.value) > 1.0e-5 * juce::jmax (1.0, std::abs ((double) setting.value)))
                        return juce::String (setting.parameterId) + " " + juce::String (value, 6) + ", not " + juce::String (setting.value, 6);
                }
                return juce::String();
            };
            if (! waitFor (*instance, [&] { return settingsProblem().isEmpty(); }))
                wrongSettings.add (where, settingsProblem());
        }

        log.check ("every program selected by the host becomes the current one", notSelected.none(), notSelected.describe());
        log.check ("every program processes: output finite, without denormals", unsafe.none(), unsafe.describe());
        log.check ("every program gives a reverb tail", noTail.none(), noTail.describe());
        log.check ("programs set their parameters, as saved in the state (\"Mix\" stays: it starts locked)", wrongSettings.none() && numPrograms > 7,
                   wrongSettings.describe());
    }

    //==============================================================================
    // 7. Lifecycle.
    void checkLifecycle()
    {
        const auto& stereo = stereoLayout();

        // Prepare, release, prepare at another rate and block size, and again without release.
        {
            auto instance = createWithLayout (stereo, "lifecycle");
            if (instance == nullptr)
                return;

            struct Step
            {
                Config config;
                bool release;
            };
            const Step steps[] = { { { 44100.0, 512 }, true }, { { 96000.0, 64 }, true }, { { 48000.0, 4096 }, false }, { { 44100.0, 1 }, false }, { { 96000.0, 512 }, true } };

            Failures failures;
            juce::StringArray done;
            for (const auto& step : steps)
            {
                if (step.release)
                {
                    instance->release();
                    instance->prepare (step.config.sampleRate, step.config.blockSize);
                }
                else
                {
                    instance->prepareAgain (step.config.sampleRate, step.config.blockSize);
                }

                const Plan plan { { Part::noise, samplesFor (0.1, step.config.sampleRate) }, { Part::silence, samplesFor (0.1, step.config.sampleRate) } };
                RunSettings settings;
                settings.blockSize = step.config.blockSize;
                const auto run = runOnAudioThread (*instance, plan, settings, stereo);
                const auto where = step.config.describe() + (step.release ? "" : " without release");
                done.add (where);
                if (! run.finite || ! run.denormalFree)
                    failures.add (where, run.firstProblem);
                else if (levelsOf (run, 1, stereo.output).quietest < audible)
                    failures.add (where, "no reverb tail");
            }
            instance->release();
            log.check ("prepare, release, prepare at other rates and block sizes, with and without release: " + done.joinIntoString (", "),
                       failures.none(), failures.describe());
        }

        // Layout changes between blocks.
        {
            auto instance = create ("layout changes");
            if (instance == nullptr)
                return;

            // Every layout once, in a scrambled order (11 is prime to every count of layouts).
            Failures failures;
            juce::StringArray order;
            bool prepared = false;
            int preparedBlockSize = 0;
            for (size_t n = 0; n < layouts.size(); ++n)
            {
                const auto& layout = layouts[(n * 11) % layouts.size()];
                const auto config = configInTurn ((int) n, 4);

                // The processor takes a new layout between two blocks; hosts of a format stop
                // and prepare again around it.
                const bool hot = options.format == PluginFormat::processor && prepared;
                if (! instance->setLayout (layout.input, layout.output))
                {
                    failures.add (layout.name, "refused");
                    continue;
                }
                if (! hot)
                {
                    instance->prepare (config.sampleRate, config.blockSize);
                    preparedBlockSize = config.blockSize;
                }
                prepared = true;
                order.add (layout.name);

                const Plan plan { { Part::noise, samplesFor (0.1, config.sampleRate) }, { Part::silence, samplesFor (0.1, config.sampleRate) } };
                RunSettings settings;
                settings.blockSize = hot ? preparedBlockSize : config.blockSize;
                const auto run = runOnAudioThread (*instance, plan, settings, layout);
                if (run.numOutputs != layout.output.size())
                    failures.add (layout.name, juce::String (run.numOutputs) + " outputs");
                else if (! run.finite || ! run.denormalFree)
                    failures.add (layout.name, run.firstProblem);
                else if (levelsOf (run, 1, layout.output).quietest < audible)
                    failures.add (layout.name, "no reverb tail");
            }
            instance->release();
            log.check (juce::String ("layout changes between blocks, every layout once")
                           + (options.format == PluginFormat::processor ? " (no prepare between them)" : ""),
                       failures.none(), failures.describe (order.joinIntoString (" -> ")));
        }

        // Twenty instances in a row.
        {
            Failures failures;
            for (int i = 0; i < 20; ++i)
            {
                juce::String error;
                auto instance = options.createInstance (error);
                if (instance == nullptr)
                {
                    failures.add (juce::String (i), error);
                    continue;
                }
                instance->setLayout (stereo.input, stereo.output);
                instance->prepare (48000.0, 256);
                const Plan plan { { Part::noise, 1024 }, { Part::silence, 1024 } };
                RunSettings settings;
                settings.blockSize = 256;
                const auto run = runOnAudioThread (*instance, plan, settings, stereo);
                if (! run.finite)
                    failures.add (juce::String (i), run.firstProblem);
                instance->release();
            }
            log.check ("20 instances created, run and destroyed in a row", failures.none(), failures.describe());
        }

        checkTwoInstances();
    }

    void checkTwoInstances()
    {
        const auto& stereo = stereoLayout();
        auto a = createWithLayout (stereo, "two instances");
        auto b = createWithLayout (stereo, "two instances");
        if (a == nullptr || b == nullptr)
            return;

        a->prepare (48000.0, 512);
        b->prepare (44100.0, 64);

        // `a` gets noise, `b` silence, block by block in turns, on one audio thread.
        RunResult runA, runB;
        audioThread.run ([&] (const std::atomic<bool>&)
                         {
                             RunSettings settingsA, settingsB;
                             settingsA.blockSize = 512;
                             settingsB.blockSize = 64;
                             const Plan noise { { Part::noise, 512 } }, quiet { { Part::silence, 512 } };
                             RunResult ra, rb;
                             bool finiteA = true, silentB = true;
                             for (int i = 0; i < 20; ++i)
                             {
                                 ra = runPlan (*a, noise, settingsA, stereo.input, stereo.output);
                                 rb = runPlan (*b, quiet, settingsB, stereo.input, stereo.output);
                                 finiteA = finiteA && ra.finite;
                                 silentB = silentB && rb.finite && levelsOf (rb, 0, stereo.output).loudest == 0.0f;
                             }
                             runA = ra;
                             runA.finite = finiteA;
                             runB = rb;
                             runB.finite = silentB;
                         });

        log.check ("two instances in one process: one processing noise, the other silence, in turns: the other stays silent",
                   runA.finite && runB.finite);

        // Parameters and state of one do not reach the other.
        const auto decayA = findParameterByName (*a, "Decay");
        bool independent = decayA >= 0;
        if (decayA >= 0)
        {
            const auto before = b->getParameterValue (decayA);
            a->setParameterValue (decayA, before < 0.5f ? 0.9f : 0.1f);
            settle (*a);
            b->idle();
            independent = std::abs (b->getParameterValue (decayA) - before) < 1.0e-6f;

            const auto stateB = b->getState();
            setDistinctValues (*a, 0.3f);
            a->setState (a->getState());
            b->idle();
            independent = independent && sameBytes (b->getState(), stateB);
        }
        log.check ("two instances in one process: a parameter change and a restore of one leave the other alone", independent,
                   decayA < 0 ? juce::String ("no \"Decay\" parameter") : juce::String());
        a->release();
        b->release();
    }

    //==============================================================================
    // 8. Blocks twice as long as prepared.
    void checkLargerBlocks()
    {
        if (! options.createInstance)
            return;

        {
            juce::String error;
            auto probe = options.createInstance (error);
            if (probe != nullptr && ! probe->acceptsBlocksLargerThanPrepared())
            {
                log.note (getFormatName (options.format) + " forbids blocks longer than prepared (JUCE's VST3 wrapper would overrun its own "
                          "buffers before the plug-in saw them): checked on VST2 and on the processor itself");
                return;
            }
        }

        const bool countAllocations = AudioThreadCounter::isAvailable();
        for (size_t k = 0; k < layouts.size(); ++k)
        {
            const auto& layout = layouts[k];
            auto instance = createWithLayout (layout, "larger blocks " + layout.name);
            if (instance == nullptr)
                continue;

            const auto config = configInTurn ((int) k, 6);
            instance->prepare (config.sampleRate, config.blockSize);

            const auto longBlock = 2 * config.blockSize;
            auto plan = matrixPlan (config.sampleRate, longBlock);
            RunSettings settings;
            settings.blockSize = longBlock;
            settings.countAllocationsAndLocks = countAllocations;
            const auto run = runOnAudioThread (*instance, plan, settings, layout);
            instance->release();

            const auto allowed = countAllocations ? measureAllowance (layout, config, plan, settings) : Allowance();

            juce::String problem;
            if (! run.finite || ! run.denormalFree)
                problem = run.firstProblem;
            else if (levelsOf (run, noiseTail, layout.output).quietest < audible)
                problem = "no reverb tail";
            else if (levelsOf (run, leadingSilence, layout.output).loudest != 0.0f)
                problem = "silence in, sound out";
            else if (run.mostAllocations > allowed.allocations)
                problem = juce::String (run.mostAllocations) + " allocations in one call, allowed " + juce::String (allowed.allocations);
            else if (run.mostLocks > allowed.locks)
                problem = juce::String (run.mostLocks) + " locks in one call, allowed " + juce::String (allowed.locks);

            log.check (layout.name + ", " + config.describe() + ": blocks of " + juce::String (longBlock) + " samples processed safely",
                       problem.isEmpty(), problem);
        }
    }

    //==============================================================================
    // 9. The same state and input give the same output, bit for bit: in two instances, one with
    // another history before it took the other's state, and in one instance prepared again. A
    // bounce done twice, or a frozen track bounced again, must give the same file.
    void checkReproducibleRenders()
    {
        std::vector<const LayoutCase*> cases { &stereoLayout() };
        const auto largest = std::max_element (layouts.begin(), layouts.end(),
                                               [] (const LayoutCase& x, const LayoutCase& y) { return x.output.size() < y.output.size(); });
        if (largest != layouts.end() && largest->output.size() > cases.front()->output.size())
            cases.push_back (&*largest);

        // Settings away from the defaults, with movement, as host edits.
        const std::pair<const char*, float> settings[] = { { "Size", 0.35f }, { "Decay", 0.45f }, { "Movement", 0.8f },
                                                           { "Diffusion", 0.8f }, { "Mix", 0.6f } };
        const auto apply = [&] (PluginInstance& instance, float offset)
        {
            for (const auto& [name, value] : settings)
                if (const auto index = findParameterByName (instance, name); index >= 0)
                    instance.setParameterValue (index, std::fmod (value + offset, 1.0f));
            settle (instance);
        };

        const Config config { 48000.0, 512 };
        const Plan plan { { Part::noise, samplesFor (1.0, config.sampleRate) }, { Part::silence, samplesFor (0.5, config.sampleRate) } };
        RunSettings runSettings;
        runSettings.blockSize = config.blockSize;
        runSettings.seed = 5;

        for (const auto* layout : cases)
        {
            auto a = createWithLayout (*layout, "reproducible renders");
            auto b = createWithLayout (*layout, "reproducible renders");
            if (a == nullptr || b == nullptr)
                continue;

            // `b` plays at another rate and block size with other settings first.
            b->prepare (44100.0, 64);
            apply (*b, 0.3f);
            RunSettings other;
            other.blockSize = 64;
            other.seed = 9;
            runOnAudioThread (*b, { { Part::noise, 20000 } }, other, *layout);
            b->release();

            a->prepare (config.sampleRate, config.blockSize);
            apply (*a, 0.0f);
            a->release();

            const auto state = a->getState();
            b->setState (state);
            b->idle();
            const auto sameState = sameBytes (b->getState(), state);

            a->prepare (config.sampleRate, config.blockSize);
            const auto first = runOnAudioThread (*a, plan, runSettings, *layout);
            a->release();

            b->prepare (config.sampleRate, config.blockSize);
            const auto fromOther = runOnAudioThread (*b, plan, runSettings, *layout);
            b->release();

            a->prepare (config.sampleRate, config.blockSize);
            const auto again = runOnAudioThread (*a, plan, runSettings, *layout);
            a->release();

            const auto prefix = layout->name + ", " + config.describe() + ", 1 s of noise: ";
            const auto playing = first.finite && levelsOf (first, 1, layout->output).quietest >= audible;
            log.check (prefix + "two instances with byte-identical state give bit-identical output",
                       sameState && playing && fromOther.outputHash == first.outputHash,
                       ! sameState ? juce::String ("the states differ after the restore")
                                   : (! playing ? juce::String ("no reverb tail to compare") : juce::String()));
            log.check (prefix + "one instance prepared again gives bit-identical output", playing && again.outputHash == first.outputHash);
        }
    }

    const Options& options;
    CheckLog& log;
    std::vector<LayoutCase> layouts;
    AudioThread audioThread;
};
} // namespace

juce::StringArray getGroupNames()
{
    return { "layouts", "parameters", "processing", "tail", "automation", "state", "programs", "lifecycle", "larger-blocks",
             "reproducible" };
}

void run (const Options& options, CheckLog& log)
{
    Runner runner (options, log);
    runner.runAll();
}
} // namespace quenta::host::Battery
