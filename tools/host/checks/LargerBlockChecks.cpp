/*
 * Prepares each accepted layout for one block size, then hands it blocks of twice that length and
 * judges the output, and the cost per call against the null plug-in run the same way. A first
 * instance is asked whether the format permits this at all; if not, a note is logged and no layout
 * is run.
 */
#include "tools/host/checks/BatteryRunner.h"

#include "tests/support/AudioThreadCounter.h"

namespace quenta::host::Battery
{
//==============================================================================
// 8. Blocks twice as long as prepared.
void Runner::checkLargerBlocks()
{
    if (! options.createInstance)
        return;

    {
        juce::String error;
        auto probe = options.createInstance (error);
        // A probe that could not be created does not end the check: the loop below then logs the
        // failure per layout.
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
        // Built for the long block, so that each part but the one-sample impulse fills at least
        // one: with 1024-sample blocks at 48000 Hz, the 0.02 s of silence (960 samples) become
        // 1024.
        auto plan = matrixPlan (config.sampleRate, longBlock);
        RunSettings settings;
        settings.blockSize = longBlock;
        settings.countAllocationsAndLocks = countAllocations;
        const auto run = runOnAudioThread (*instance, plan, settings, layout);
        instance->release();

        const auto allowed = countAllocations ? measureAllowance (layout, config, plan, settings) : Allowance();

        juce::String problem;
        // Even the quietest level after the noise must be audible, while the silence before the
        // impulse must come out as exact zero.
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
} // namespace quenta::host::Battery
