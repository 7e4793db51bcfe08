#include "tools/host/Battery.h"

#include "foundation/ChannelLayouts.h"
#include "tools/host/AudioFiles.h"
#include "tools/host/Layouts.h"
#include "tools/host/Vst2Host.h"
#include "tools/host/Vst3Host.h"

#include <cmath>
#include <cstring>

namespace quenta::host
{
namespace
{
constexpr double testSampleRate = 48000.0;
constexpr int testBlockSize = 512;

void checkVst3Class (const Vst3ClassInfo& c, const juce::String& what, CheckLog& log)
{
    log.expectEqual (what + " name", c.name, Expected::productName);
    log.expectEqual (what + " vendor", c.vendor, Expected::vendor);
    log.expectEqual (what + " version", c.version, Expected::version);
    log.expectEqual (what + " SDK version", c.sdkVersion, Expected::vst3SdkVersion);

    // JUCE's class IDs carry the manufacturer code, then the plug-in code, in their last 8 bytes.
    const auto codes = juce::String (Expected::manufacturerCode) + Expected::pluginCode;
    log.check (what + " ID embeds " + Expected::manufacturerCode + " and " + Expected::pluginCode,
               std::memcmp (c.cid + 8, codes.toRawUTF8(), 8) == 0,
               c.getCidAsHex() + " \"" + c.getCidAsText() + "\"");

    if (c.hasUnicodeInfo)
        log.expectEqual (what + " unicode name", c.unicodeName, Expected::productName);
}

void checkVst3Identity (const Vst3Module& module, CheckLog& log)
{
    const auto& data = module.getFactoryData();
    if (! log.check ("VST3 factory read", data.read, data.error))
        return;

    log.expectEqual ("factory vendor", data.vendor, Expected::vendor);
    log.check ("factory offers IPluginFactory2", data.hasFactory2);
    log.check ("factory offers IPluginFactory3", data.hasFactory3);
    log.expectEqual ("factory class count", (juce::int64) data.classes.size(), 2);

    auto findClass = [&data] (const char* category) -> const Vst3ClassInfo*
    {
        for (const auto& c : data.classes)
            if (c.category == category)
                return &c;
        return nullptr;
    };

    const auto* audio = findClass (Expected::audioClassCategory);
    if (log.check ("audio effect class (\"" + juce::String (Expected::audioClassCategory) + "\") present", audio != nullptr))
    {
        checkVst3Class (*audio, "audio effect class", log);
        log.expectEqual ("audio effect class sub-categories", audio->subCategories, Expected::subCategories);
    }

    const auto* controller = findClass (Expected::controllerClassCategory);
    if (log.check ("controller class (\"" + juce::String (Expected::controllerClassCategory) + "\") present", controller != nullptr))
        checkVst3Class (*controller, "controller class", log);

    const auto& description = module.getDescription();
    log.expectEqual ("JUCE host sees name", description.name, Expected::productName);
    log.expectEqual ("JUCE host sees manufacturer", description.manufacturerName, Expected::vendor);
    log.expectEqual ("JUCE host sees version", description.version, Expected::version);
    log.check ("JUCE host sees an effect, not an instrument", ! description.isInstrument);
}

void checkVst2Identity (const Vst2Module& module, CheckLog& log)
{
    const auto& data = module.getEffectData();
    if (! log.check ("VST2 effect created", data.read, data.error))
        return;

    log.expectEqual ("effect name", data.effectName, Expected::productName);
    log.expectEqual ("vendor", data.vendor, Expected::vendor);
    log.expectEqual ("product", data.product, Expected::productName);
    log.check ("vendor version 0x1031C", data.vendorVersion == Expected::versionCode,
               "0x" + juce::String::toHexString (data.vendorVersion).toUpperCase());
    log.check ("effect version 0x1031C", data.version == Expected::versionCode,
               "0x" + juce::String::toHexString (data.version).toUpperCase());
    log.expectEqual ("unique ID", Vst2EffectData::fourCharCode (data.uniqueId), Expected::pluginCode);
    log.expectEqual ("category (surround effect)", data.category, Expected::vst2SurroundCategory);
    log.check ("has an editor", data.hasEditor);
    log.check ("can replacing", data.canReplacing);
    log.check ("stores program chunks", data.programChunks);
    log.check ("is not a synth", ! data.isSynth);
    log.check ("takes no MIDI", data.canDoReceiveMidi != 1, "canDo receiveVstMidiEvent = " + juce::String (data.canDoReceiveMidi));
    log.expectEqual ("VST version", data.vstVersion, 2400);
}

struct BlockRun
{
    bool finite = true, audible = false;
    int channels = 0;
};

bool isAudible (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    for (int ch = 0; ch < juce::jmin (numChannels, buffer.getNumChannels()); ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (data[i] != 0.0f)
                return true;
    }
    return false;
}

// Noise through the instance at its current layout, in blocks of at most `blockSize`.
BlockRun processNoise (PluginInstance& instance, int numSamples, int blockSize)
{
    const auto numIn = instance.getNumInputChannels();
    const auto numOut = instance.getNumOutputChannels();
    const auto numChannels = juce::jmax (numIn, numOut, 1);

    auto buffer = *generateSignal ("noise", numChannels, numSamples, testSampleRate);
    for (int ch = numIn; ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto count = juce::jmin (blockSize, numSamples - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, start, count);
        instance.process (block);
    }

    return { isFinite (buffer, numOut), isAudible (buffer, numOut), numOut };
}
} // namespace

void checkEntryPoints (PluginModule& module, CheckLog& log)
{
    juce::StringArray names;
    if (module.getFormat() == PluginFormat::vst3)
    {
        names.add ("GetPluginFactory");
       #if JUCE_WINDOWS
        names.addArray ({ "InitDll", "ExitDll" });
       #elif JUCE_LINUX || JUCE_BSD
        names.addArray ({ "ModuleEntry", "ModuleExit" });
       #endif
    }
    else
    {
        names.add ("VSTPluginMain");
    }

    for (const auto& name : names)
        log.check ("exports " + name, module.exportsSymbol (name.toRawUTF8()));
}

void checkIdentity (PluginModule& module, CheckLog& log)
{
    if (auto* vst3 = dynamic_cast<Vst3Module*> (&module))
        checkVst3Identity (*vst3, log);
    else if (auto* vst2 = dynamic_cast<Vst2Module*> (&module))
        checkVst2Identity (*vst2, log);
}

void checkLayoutTable (CheckLog& log)
{
    const auto& named = getNamedLayouts();
    bool same = named.size() == supportedChannelLayouts.size();
    juce::String detail = juce::String ((int) supportedChannelLayouts.size()) + " entries";

    for (size_t i = 0; same && i < named.size(); ++i)
    {
        if (named[i].set != supportedChannelLayouts[i])
        {
            same = false;
            detail = "entry " + juce::String ((int) i) + " is " + supportedChannelLayouts[i].getSpeakerArrangementAsString()
                     + ", the host calls " + named[i].name + " " + named[i].set.getSpeakerArrangementAsString();
        }
    }

    log.expectEqual ("supported layout table has 26 entries", (juce::int64) supportedChannelLayouts.size(), 26);
    log.check ("host layout names follow the plug-in's table", same, detail);
}

void checkLayoutsAndProcessing (PluginModule& module, CheckLog& log)
{
    juce::String error;
    auto instance = module.createInstance (error);
    if (! log.check ("instance created for the layout checks", instance != nullptr, error))
        return;

    const auto format = module.getFormat();
    for (const auto& c : getLayoutCases())
    {
        const auto expected = c.isExpectedAccepted (format);
        const auto accepted = instance->setLayout (c.input, c.output);

        log.check (getFormatName (format) + " layout " + c.name + (expected ? ": accepted" : ": refused"),
                   accepted == expected,
                   juce::String (accepted ? "accepted" : "refused") + ", plug-in reports "
                       + juce::String (instance->getNumInputChannels()) + " in, "
                       + juce::String (instance->getNumOutputChannels()) + " out");

        if (! accepted)
            continue;

        instance->prepare (testSampleRate, testBlockSize);
        const auto run = processNoise (*instance, 5 * testBlockSize + 17, testBlockSize);
        instance->release();

        log.check ("noise through " + c.name + ": finite, not silent, on " + juce::String (c.output.size())
                       + " output channels",
                   run.finite && run.audible && run.channels == c.output.size(),
                   juce::String (run.channels) + " output channels" + (run.finite ? "" : ", non-finite samples")
                       + (run.audible ? "" : ", silent"));
    }
}

void checkStateRoundTrip (PluginModule& module, CheckLog& log)
{
    juce::String error;
    auto first = module.createInstance (error);
    if (! log.check ("first instance created", first != nullptr, error))
        return;

    // Every parameter at the end of its range away from its current value (an end is legal for
    // every kind of parameter), so a restore that loses a value shows. Over VST3 the changes reach
    // the plug-in's processor with the next blocks.
    const auto numParameters = first->getNumParameters();
    for (int i = 0; i < numParameters; ++i)
        first->setParameterValue (i, first->getParameterValue (i) < 0.5f ? 1.0f : 0.0f);

    first->prepare (testSampleRate, testBlockSize);
    processNoise (*first, 4 * testBlockSize, testBlockSize);
    first->release();
    first->idle();

    const auto saved = first->getState();
    log.check ("state saved", true, juce::String ((int) saved.getSize()) + " bytes, "
                                        + juce::String (numParameters) + " parameters");

    auto second = module.createInstance (error);
    if (! log.check ("second instance created", second != nullptr, error))
        return;

    log.check ("state restored into the second instance", second->setState (saved));
    second->idle();
    const auto savedAgain = second->getState();
    const auto same = savedAgain.getSize() == saved.getSize()
                      && (saved.isEmpty() || std::memcmp (savedAgain.getData(), saved.getData(), saved.getSize()) == 0);
    log.check ("second instance saves the same state", same,
               juce::String ((int) savedAgain.getSize()) + " bytes against " + juce::String ((int) saved.getSize()));

    bool parametersMatch = second->getNumParameters() == numParameters;
    juce::String detail;
    for (int i = 0; parametersMatch && i < numParameters; ++i)
    {
        const auto a = first->getParameterValue (i), b = second->getParameterValue (i);
        if (std::abs (a - b) > 1.0e-6f)
        {
            parametersMatch = false;
            detail = first->getParameterName (i) + ": " + juce::String (a) + " against " + juce::String (b);
        }
    }
    log.check ("second instance has the first one's parameter values", parametersMatch, detail);

    second->prepare (testSampleRate, testBlockSize);
    const auto run = processNoise (*second, 4 * testBlockSize, testBlockSize);
    log.check ("restored instance processes noise into finite output", run.finite);
}

void runValidation (PluginModule& module, CheckLog& log)
{
    checkEntryPoints (module, log);
    checkIdentity (module, log);
    checkLayoutTable (log);
    checkLayoutsAndProcessing (module, log);
    checkStateRoundTrip (module, log);
}
} // namespace quenta::host
