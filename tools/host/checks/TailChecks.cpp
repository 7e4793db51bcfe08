/*
 * Checks the reported tail in two ways. First the number itself is compared with the expected one
 * for the default, shortest and longest decay, on one stereo instance prepared again at each
 * sample rate, with mismatches gathered into a single logged result. Then the sound is checked:
 * noise, silence as long as the reported tail, and a last stretch whose peak must stay under the
 * silence threshold. Each prepare is paired with a release before the instance is prepared again
 * or dropped.
 */
#include "tools/host/checks/BatteryRunner.h"

#include "tools/host/ExpectedPlugin.h"

#include <cmath>

namespace quenta::host::Battery
{
//==============================================================================
// 2. The tail: its length as reported, and silence after it.
void Runner::checkTail()
{
    const auto& stereo = stereoLayout();
    auto instance = createWithLayout (stereo, "tail");
    // Ends the whole check, the per-layout runs included. In the loop further down, a layout that
    // gives no instance is only skipped.
    if (instance == nullptr)
        return;

    const auto decayIndex = findParameterByName (*instance, "Decay");
    const auto& decay = Expected::getHostParameters()[(size_t) Expected::findHostParameter (Expected::decayParameterId)];

    Failures wrongTail;
    for (auto rate : sampleRates)
    {
        instance->prepare (rate, 512);
        settle (*instance);

        auto expectTail = [&] (double wanted, const juce::String& what) {
            const auto tail = instance->getTailSeconds();
            // Hosts get whole samples.
            if (std::abs (tail - wanted) > 1.5 / rate)
                wrongTail.add (juce::String ((int) rate) + " Hz, " + what, juce::String (tail, 4) + " s, not " + juce::String (wanted, 4));
        };

        expectTail (Expected::tailForDecay (decay.defaultValue), "default decay");
        // Without the parameter only the default is compared, and the check after the loop fails
        // on the negative index.
        if (decayIndex >= 0)
        {
            instance->setParameterValue (decayIndex, 0.0f);
            settle (*instance);
            expectTail (Expected::tailForDecay (decay.start), "shortest decay");
            instance->setParameterValue (decayIndex, 1.0f);
            settle (*instance);
            expectTail (Expected::tailForDecay (decay.end), "longest decay");
            // The instance is reused, so the default has to be back before the next rate's first
            // comparison and before the silence run below.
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
        // Index 2 is the plan's last part, the 0.2 s that follow the reported tail. Sound in the
        // noise or within the tail does not count.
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
        // The clamp bounds the length of the run: a reported tail of 60 s gives 10 s of silence, a
        // negative one gives none.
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
} // namespace quenta::host::Battery
