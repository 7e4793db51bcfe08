/*
 * Compares what the plug-in shows a host as its parameters with the table in Expected, then proves
 * on audio that bypass leaves the signal alone. One instance serves the whole run: count, names
 * and order are compared first, then each table entry in checkParameter, and
 * checkBypassPassesAudio comes last on that same instance. checkParameter moves the parameter it
 * looks at, so it puts the default back for the steps that follow. A parameter that is missing
 * fails its own check in the log and the others still run.
 */
#include "tools/host/checks/BatteryRunner.h"

#include "tools/host/ExpectedPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quenta::host::Battery
{
//==============================================================================
// 1. Identity and parameters.
void Runner::checkParameters()
{
    auto instance = create ("parameters");
    if (instance == nullptr)
        return;

    const auto& expected = Expected::getHostParameters();
    // The plug-in's own parameters only. The difference from the host's full count is what the
    // VST3 check below looks at.
    const auto indices = pluginParameters (*instance);
    const auto numAll = instance->getNumParameters();

    log.expectEqual ("exactly " + juce::String ((int) expected.size()) + " host parameters", (juce::int64) indices.size(),
                     (juce::int64) expected.size());

    if (options.format == PluginFormat::vst3)
    {
        // JUCE's VST3 wrapper adds one program-change parameter behind the plug-in's own
        // when there is more than one program.
        const auto numProgramParameters = numAll - (int) indices.size();
        // With 12 own parameters and 8 programs the host must list 13, and index 12 must be the
        // program change. With a single program it must list exactly 12.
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

    // The arrays are equal only with the same names in the same order, so a swapped pair fails
    // here although the count is right.
    log.check ("host parameter names in definition order", names == wantedNames,
               names == wantedNames ? juce::String() : "host lists \"" + names.joinIntoString ("\", \"") + "\"");
    log.check ("\"" + juce::String (Expected::absentParameterName) + "\" is not a host parameter",
               ! names.contains (Expected::absentParameterName));

    for (size_t e = 0; e < expected.size(); ++e)
        checkParameter (*instance, expected[e], (int) e);

    // The bypass parameter.
    const auto bypassIndex = findParameterByName (*instance, "Bypass");
    const auto reported = instance->findBypassParameter();
    // Both lookups can come back negative. Without the first condition, a plug-in with no bypass
    // at all would pass because -1 equals -1.
    log.check ("bypass reported to the host as the plug-in's \"Bypass\" parameter",
               reported >= 0 && reported == bypassIndex,
               reported < 0 ? juce::String ("no bypass parameter reported")
                            : "reported parameter " + juce::String (reported) + " \"" + instance->getParameterName (reported) + "\"");

    checkBypassPassesAudio (*instance, bypassIndex);
}

// Gathers every deviation of one parameter in `problems` and logs a single check for it.
// expectedPosition counts from 0, while the message counts from 1.
void Runner::checkParameter (PluginInstance& instance, const Expected::Parameter& p, int expectedPosition)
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

    // A format may be unable to tell these properties, so each is compared only when its knows
    // flag is set. An on/off parameter must report 2 steps and a continuous one 0.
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

    // Moves the parameter and leaves it there. The start value and the first default text must
    // therefore be read before the first call.
    auto textAt = [&] (float v) {
        instance.setParameterValue (index, v);
        return instance.getParameterText (index);
    };
    auto expectText = [&] (const juce::String& where, const juce::String& actual, const char* wanted) {
        if (actual != wanted)
            problems.add (where + " \"" + actual + "\", not \"" + wanted + "\"");
    };

    expectText ("default", instance.getParameterText (index), p.textAtDefault);
    expectText ("start", textAt (0.0f), p.textAtStart);
    expectText ("end", textAt (1.0f), p.textAtEnd);
    expectText ("halfway", textAt (0.5f), p.textHalfway);
    // The call before left the parameter at 0.5, so this shows that the default gives its text
    // when a host sets it too, not just in a fresh instance.
    expectText ("default set again", textAt (defaultNormalised), p.textAtDefault);

    // Typed text, from a value away from the one it must give.
    const auto wanted = p.toNormalised (p.typedValue);
    // Starts at least 0.5 away from the goal: a wanted 0.3 starts from 1.0, a wanted 0.5 from 0.0.
    // Text input that reports success but changes nothing then misses the 0.001 tolerance.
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

    // Later parameters and the bypass audio check use this same instance and expect it at its
    // defaults.
    instance.setParameterValue (index, defaultNormalised);

    log.check (name + ": range, default and texts", problems.isEmpty(),
               problems.isEmpty() ? juce::String (p.textAtStart) + " .. " + p.textAtEnd + ", default " + p.textAtDefault
                                  : problems.joinIntoString ("; "));
}

// Runs in two stages: equal stereo input and output compared bit for bit, then each layout whose
// output differs from its input, where only the surplus outputs are judged. Each stage sets the
// layout before it prepares, and turns bypass off before it releases.
void Runner::checkBypassPassesAudio (PluginInstance& instance, int bypassIndex)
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
    // The fixed seed repeats the same noise in each run, with samples from -0.25 up to just below
    // 0.25.
    juce::Random random (7);
    bool same = true;
    for (int block = 0; block < 16; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, (random.nextFloat() - 0.5f) * 0.5f);
        original.makeCopyOf (buffer);
        instance.process (buffer);
        // Compares bytes, not values with a tolerance, so even a change in the last bit of a
        // sample fails. 16 blocks of 512 make 8192 samples per channel.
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

        // Output channels are counted from the input's size: 2 inputs and 6 outputs make channels
        // 2 to 5 the ones to judge, over the noise and the silence segment alike.
        float beyond = 0.0f;
        for (size_t ch = (size_t) larger.input.size(); ch < (size_t) run.numOutputs; ++ch)
            for (const auto& segment : run.peaks)
                beyond = juce::jmax (beyond, segment[ch]);

        // The peak must be exactly zero. The finite condition is needed besides, because a NaN
        // peak would lose its comparison in jmax and leave `beyond` at 0.
        log.check ("with \"Bypass\" on, " + larger.name + ": the outputs beyond the inputs are silent", run.finite && beyond == 0.0f,
                   run.finite ? "peak " + decibels (beyond) : run.firstProblem);
    }
}
} // namespace quenta::host::Battery
