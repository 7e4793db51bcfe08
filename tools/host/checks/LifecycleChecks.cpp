/*
 * Takes instances through the changes a host makes over their life: preparing again with and
 * without release, switching layouts, creation and destruction in a row, and two instances side by
 * side. The first three groups collect the failures of their steps into one result, so that one
 * bad step does not hide the later ones. Audio runs on the runner's audio thread; preparing,
 * releasing and layout changes happen on the calling thread between the runs.
 */
#include "tools/host/checks/BatteryRunner.h"

#include "tools/host/StateChunks.h"

#include <atomic>
#include <cmath>

namespace quenta::host::Battery
{
//==============================================================================
// 7. Lifecycle.
void Runner::checkLifecycle()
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
        // The steps without release go from blocks of 64 up to 4096, so that buffers sized for the
        // step before are too short, and then down to single samples.
        const Step steps[] = { { { 44100.0, 512 }, true }, { { 96000.0, 64 }, true }, { { 48000.0, 4096 }, false }, { { 44100.0, 1 }, false }, { { 96000.0, 512 }, true } };

        Failures failures;
        juce::StringArray done;
        for (const auto& step : steps)
        {
            // On the first step this releases an instance that was never prepared.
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
            // With 14 layouts the order is 0, 11, 8, 5, 2, 13 and so on; with a count divisible by
            // 11 some layouts would never come up.
            const auto& layout = layouts[(n * 11) % layouts.size()];
            const auto config = configInTurn ((int) n, 4);

            // The processor takes a new layout between two blocks; hosts of a format stop
            // and prepare again around it.
            const bool hot = options.format == PluginFormat::processor && prepared;
            // A refusal leaves the prepared flag and block size as they were, so the first layout
            // that is accepted still gets its prepare.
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
            // Without a new prepare the block size of the first one still holds; config then only
            // sets the lengths of the plan's parts.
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
            // Called directly instead of through create(), so that a failure joins the one result
            // below. Each instance is destroyed before the next is made.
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

void Runner::checkTwoInstances()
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
    // One run of the audio thread holds all 20 rounds, which keeps the two instances' calls
    // interleaved. The 512 samples of a round are one block for `a` and eight for `b`.
    audioThread.run ([&] (const std::atomic<bool>&) {
        RunSettings settingsA, settingsB;
        settingsA.blockSize = 512;
        settingsB.blockSize = 64;
        const Plan noise { { Part::noise, 512 } }, quiet { { Part::silence, 512 } };
        RunResult ra, rb;
        // The results are overwritten in each round, so these flags carry a failure in an early
        // round to the end.
        bool finiteA = true, silentB = true;
        for (int i = 0; i < 20; ++i)
        {
            ra = runPlan (*a, noise, settingsA, stereo.input, stereo.output);
            rb = runPlan (*b, quiet, settingsB, stereo.input, stereo.output);
            finiteA = finiteA && ra.finite;
            // Exact zero is asked for: `b` is never fed anything but silence, so the smallest leak
            // counts.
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
    // The index found in `a` serves for `b` too, as both are instances of one plug-in. Without the
    // parameter the check fails and says why.
    bool independent = decayA >= 0;
    if (decayA >= 0)
    {
        const auto before = b->getParameterValue (decayA);
        // At least 0.4 away from the value `b` holds, so that a shared parameter would show: 0.3
        // leads to 0.9, and 0.5 to 0.1.
        a->setParameterValue (decayA, before < 0.5f ? 0.9f : 0.1f);
        // The process call in settle delivers the change where the format sends it with the next
        // block; without it `b` could look untouched only because nothing had happened yet.
        settle (*a);
        b->idle();
        independent = std::abs (b->getParameterValue (decayA) - before) < 1.0e-6f;

        // Taken before `a` is filled with other values and restored from its own state; if either
        // step reached `b`, the bytes would differ.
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
} // namespace quenta::host::Battery
