/*
 * Selects each program as a host would and checks that it becomes current, plays, leaves a tail
 * and sets the values listed in Expected. One stereo instance goes through all programs, prepared
 * anew each time at a configuration that changes with the program number. Selection and settings
 * may take effect late, so both are polled with waitFor before they count as failures.
 */
#include "tools/host/checks/BatteryRunner.h"

#include "tools/host/ExpectedPlugin.h"
#include "tools/host/StateChunks.h"

#include <cmath>

namespace quenta::host::Battery
{
//==============================================================================
// 6. Programs.
void Runner::checkPrograms()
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
    // The result of the wait is not used; the comparison below reads the program again and reports
    // what it finds.
    waitFor (*instance, [&] { return instance->getCurrentProgram() == 0; });
    log.expectEqual ("current program of a fresh instance", instance->getCurrentProgram(), 0);

    const auto& stereo = stereoLayout();
    instance->setLayout (stereo.input, stereo.output);

    Failures notSelected, unsafe, noTail, wrongSettings;
    // Runs at least once, so a plug-in that reports no programs still gets a selection and a
    // render.
    for (int i = 0; i < juce::jmax (numPrograms, 1); ++i)
    {
        const auto config = configInTurn (i, 3);
        instance->prepare (config.sampleRate, config.blockSize);
        // The program changes after prepare, so the render below plays an instance that was
        // switched while ready to process.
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
        // Segment 1 is the silence after the noise, counted from 0. Sound on every channel there
        // has to come from the tail.
        if (levelsOf (run, 1, stereo.output).quietest < audible)
            noTail.add (where);

        // What the program set, as the plug-in saves it (JUCE's VST3 host on Linux learns of
        // values that the plug-in changes itself only later, so its own copies are no guide).
        auto settingsProblem = [&] {
            // `state` owns the XML tree and must outlive the pointers taken from it. If a level is
            // missing, they become null and the first setting expected of this program is reported
            // as absent.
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
                // The tolerance grows with the value but not below 0.00001: a setting of 5000 may
                // be off by 0.05, one of 0.3 by 0.00001.
                if (std::abs (value - setting.value) > 1.0e-5 * juce::jmax (1.0, std::abs ((double) setting.value)))
                    return juce::String (setting.parameterId) + " " + juce::String (value, 6) + ", not " + juce::String (setting.value, 6);
            }
            return juce::String();
        };
        // Each poll saves and parses the state again. A program without listed settings passes at
        // the first one.
        if (! waitFor (*instance, [&] { return settingsProblem().isEmpty(); }))
            wrongSettings.add (where, settingsProblem());
    }

    log.check ("every program selected by the host becomes the current one", notSelected.none(), notSelected.describe());
    log.check ("every program processes: output finite, without denormals", unsafe.none(), unsafe.describe());
    log.check ("every program gives a reverb tail", noTail.none(), noTail.describe());
    // Settings of a program that the plug-in doesn't have are never compared and leave no failure,
    // so at least 8 programs are required as well.
    log.check ("programs set their parameters, as saved in the state (\"Mix\" stays: it starts locked)", wrongSettings.none() && numPrograms > 7,
               wrongSettings.describe());
}
} // namespace quenta::host::Battery
