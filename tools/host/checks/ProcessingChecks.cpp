/*
 * Runs each layout through all sample rates and block sizes and judges sound, allocations and
 * locks. When counting is possible, checkCounter first proves that the counter can be relied on,
 * and a null plug-in, if one is given, is measured to learn what the host and wrapper use
 * themselves. The plug-in's runs are then held against those allowances. Failures are gathered per
 * layout and logged once for the whole set of configurations, so one bad configuration does not
 * hide the others.
 */
#include "tools/host/checks/BatteryRunner.h"

#include "tests/support/AudioThreadCounter.h"

#include <atomic>
#include <map>
#include <thread>

namespace quenta::host::Battery
{
//==============================================================================
// 2 and 3. Processing and allocations over the whole matrix.
void Runner::checkProcessingMatrix()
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

        // Keyed by the text of the configuration, which the main loop builds in the same way to
        // find its limit again. The map is made anew for each layout, since an allowance holds for
        // one layout only.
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

        // Each list takes the failing configurations of one property, and a check passes when its
        // list stays empty. `most` keeps the highest counts, so that a passing check can still
        // report them.
        Failures unsafe, notSilent, noImpulseResponse, noTail, lfe, allocations, locks;
        Allowance most;

        for (auto rate : sampleRates)
        {
            for (auto block : blockSizes)
            {
                const Config config { rate, block };
                const auto where = config.describe();

                // Prepared and released around each run, so each configuration has a first block
                // of its own, and that block is held to the same limits as the rest.
                instance->prepare (rate, block);
                RunSettings settings;
                settings.blockSize = block;
                settings.countAllocationsAndLocks = counting;
                // 48000 Hz with blocks of 512 gives seed 48512, so a configuration gets the same
                // seed in every layout and every run.
                settings.seed = (juce::int64) rate + block;
                const auto run = runOnAudioThread (*instance, matrixPlan (rate, block), settings, layout);
                instance->release();

                if (! run.finite || ! run.denormalFree)
                    unsafe.add (where, run.firstProblem);

                // The loudest channel decides here, because a single channel that is not exactly
                // zero breaks the rule. The two checks below take the quietest, because there each
                // channel has to sound.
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
                    // Without a measured baseline the default Allowance applies. The limit is per
                    // process call, not per run: with 2 allowed, a call with 2 allocations passes
                    // and one with 3 fails, however many calls there are.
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

        // The numbers in this text are written out, so a change to sampleRates or blockSizes needs
        // a change here too.
        const auto prefix = layout.name + ", 3 rates x 4 block sizes: ";
        log.check (prefix + "output finite, without denormals", unsafe.none(), unsafe.describe());
        log.check (prefix + "silence in gives silence out", notSilent.none(), notSilent.describe());
        log.check (prefix + "impulse response on every loudspeaker channel", noImpulseResponse.none(), noImpulseResponse.describe());
        log.check (prefix + "reverb tail after noise on every loudspeaker channel", noTail.none(), noTail.describe());

        const auto lfePositions = lfeChannels (layout.output);
        // A layout without an LFE channel gets no line at all. With equal input and output the
        // channel has a source to pass on, otherwise it must stay silent.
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
void Runner::checkCounter()
{
    // Storing through a volatile pointer keeps the compiler from dropping an allocation that is
    // freed at once.
    static void* volatile sink = nullptr;
    juce::CriticalSection section;
    std::atomic<bool> counting { false }, otherDone { false };
    // Starts at -1, so the check cannot pass on a peek that never took place.
    AudioThreadCounter::Counts seenFromOther { -1, -1 }, counted;

    auto work = [&] {
        std::free (sink = std::malloc (64));
        ::operator delete (sink = ::operator new (64));
        const juce::ScopedLock lock (section);
    };

    // The two threads take turns through the flags: the audio thread starts counting and waits,
    // the message thread does the work once, and only then does the audio thread look at its
    // counts and do the same work. As the work never overlaps, `sink` and `section` can be shared.
    audioThread.run ([&] (const std::atomic<bool>&) {
                         AudioThreadCounter::start();
                         counting.store (true);
                         // Yields instead of waiting on a lock or an event, which could itself
                         // show up in the counts.
                         while (! otherDone.load())
                             std::this_thread::yield();
                         seenFromOther = AudioThreadCounter::peek();
                         work();
                         counted = AudioThreadCounter::stop(); },
                     [&] {
        // Returning true asks to be called again. Work done before counting has started would
        // prove nothing about the other thread.
        if (! counting.load())
            return true;
        if (! otherDone.load())
        {
            work();
            otherDone.store (true);
        }
        return false;
    });

    // One malloc and one operator new make 2 allocations, and the frees must add none. The lock
    // counts once.
    log.check ("audio-thread counter sees the audio thread's malloc, operator new and lock, and none of another thread",
               seenFromOther.allocations == 0 && seenFromOther.locks == 0 && counted.allocations == 2 && counted.locks == 1,
               juce::String (counted.allocations) + " allocations and " + juce::String (counted.locks) + " locks counted, "
                   + juce::String (seenFromOther.allocations + seenFromOther.locks) + " from the other thread");
}
} // namespace quenta::host::Battery
