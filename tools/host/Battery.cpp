/*
 * Checks a loaded plug-in module from the outside in and records the results in the CheckLog
 * passed along. runValidation sets the order: exported symbols, reported identity, layout table,
 * and finally the instance checks, which Battery::run performs through callbacks that create
 * instances. A failed check doesn't end the validation; a factory or effect that couldn't be read
 * only cuts short its own identity checks.
 */
#include "tools/host/Battery.h"

#include "foundation/ChannelLayouts.h"
#include "tests/support/AudioThreadCounter.h"
#include "tools/host/InstanceBattery.h"
#include "tools/host/Layouts.h"
#include "tools/host/Vst2Host.h"
#include "tools/host/Vst3Host.h"

#include <cmath>
#include <cstring>

namespace quenta::host
{
namespace
{
void checkVst3Class (const Vst3ClassInfo& c, const juce::String& what, CheckLog& log)
{
    log.expectEqual (what + " name", c.name, Expected::productName);
    log.expectEqual (what + " vendor", c.vendor, Expected::vendor);
    log.expectEqual (what + " version", c.version, Expected::version);
    log.expectEqual (what + " SDK version", c.sdkVersion, Expected::vst3SdkVersion);

    // JUCE's class IDs carry the manufacturer code, then the plug-in code, in their last 8 bytes.
    const auto codes = juce::String (Expected::manufacturerCode) + Expected::pluginCode;
    // Compares the raw bytes 8 to 15 of the ID, which have to read OVRNQVR7. The length of 8
    // relies on both codes having four characters.
    log.check (what + " ID embeds " + Expected::manufacturerCode + " and " + Expected::pluginCode,
               std::memcmp (c.cid + 8, codes.toRawUTF8(), 8) == 0,
               c.getCidAsHex() + " \"" + c.getCidAsText() + "\"");

    if (c.hasUnicodeInfo)
        log.expectEqual (what + " unicode name", c.unicodeName, Expected::productName);
}

void checkVst3Identity (const Vst3Module& module, CheckLog& log)
{
    const auto& data = module.getFactoryData();
    // The result of the check also steers the flow: without factory data the comparisons below
    // would only add failures that follow from this one.
    if (! log.check ("VST3 factory read", data.read, data.error))
        return;

    log.expectEqual ("factory vendor", data.vendor, Expected::vendor);
    log.check ("factory offers IPluginFactory2", data.hasFactory2);
    log.check ("factory offers IPluginFactory3", data.hasFactory3);
    log.expectEqual ("factory class count", (juce::int64) data.classes.size(), 2);

    // Gives the first class of that category, or null. The pointer leads into the module's own
    // factory data, so it is good only while that data stays unchanged.
    auto findClass = [&data] (const char* category) -> const Vst3ClassInfo* {
        for (const auto& c : data.classes)
            if (c.category == category)
                return &c;
        return nullptr;
    };

    const auto* audio = findClass (Expected::audioClassCategory);
    // A missing class is logged as one failure, and its details are skipped because there is
    // nothing to dereference.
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
    // Hexadecimal is for the log only; the comparisons below are between integers. A code of 66051
    // would appear as 0x10203, with toUpperCase applied to the digits and not to the prefix.
    const auto versionCode = "0x" + juce::String::toHexString (Expected::versionCode).toUpperCase();
    log.check ("vendor version " + versionCode, data.vendorVersion == Expected::versionCode,
               "0x" + juce::String::toHexString (data.vendorVersion).toUpperCase());
    log.check ("effect version " + versionCode, data.version == Expected::versionCode,
               "0x" + juce::String::toHexString (data.version).toUpperCase());
    log.expectEqual ("unique ID", Vst2EffectData::fourCharCode (data.uniqueId), Expected::pluginCode);
    log.expectEqual ("category (surround effect)", data.category, Expected::vst2SurroundCategory);
    log.check ("has an editor", data.hasEditor);
    log.check ("can replacing", data.canReplacing);
    log.check ("stores program chunks", data.programChunks);
    log.check ("is not a synth", ! data.isSynth);
    // A canDo answer of 1 means yes, 0 don't know and -1 no, so both of the latter pass.
    log.check ("takes no MIDI", data.canDoReceiveMidi != 1, "canDo receiveVstMidiEvent = " + juce::String (data.canDoReceiveMidi));
    log.expectEqual ("VST version", data.vstVersion, 2400);
}

} // namespace

// The format is chosen at run time but the platform's extra VST3 symbols at compile time. On a
// system that is neither Windows, Linux nor BSD, a VST3 module is checked for GetPluginFactory
// alone.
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

// The module's dynamic type selects the checks, since the identity data is reached through the
// format's own class. A module of neither type logs nothing here.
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
    // Equal sizes are required first, which also keeps the index below valid for both tables. If
    // the sizes differ the loop is skipped and the detail just gives the number of entries.
    bool same = named.size() == supportedChannelLayouts.size();
    juce::String detail = juce::String ((int) supportedChannelLayouts.size()) + " entries";

    for (size_t i = 0; same && i < named.size(); ++i)
    {
        // Order matters as well as content: the same layouts in another order fail. The first
        // difference ends the loop, so the detail names that entry, counted from 0.
        if (named[i].set != supportedChannelLayouts[i])
        {
            same = false;
            detail = "entry " + juce::String ((int) i) + " is " + supportedChannelLayouts[i].getSpeakerArrangementAsString()
                     + ", the host calls " + named[i].name + " " + named[i].set.getSpeakerArrangementAsString();
        }
    }

    // Pins the size on its own, because the comparison would still pass if both tables gained or
    // lost the same entry. Adding a layout means changing this number too.
    log.expectEqual ("supported layout table has 26 entries", (juce::int64) supportedChannelLayouts.size(), 26);
    log.check ("host layout names follow the plug-in's table", same, detail);
}

void runValidation (PluginModule& module, PluginModule* baseline, const juce::StringArray& groups, CheckLog& log)
{
    checkEntryPoints (module, log);
    checkIdentity (module, log);
    checkLayoutTable (log);

    // Both modules are registered before Battery::run starts, so that counts taken during the
    // instance checks can include calls made from inside them.
    AudioThreadCounter::watchModule (module.getNativeHandle());
    if (baseline != nullptr)
        AudioThreadCounter::watchModule (baseline->getNativeHandle());

    Battery::Options options;
    options.format = module.getFormat();
    // The callback holds a reference, not ownership: the module has to stay loaded for as long as
    // the battery creates or uses instances.
    options.createInstance = [&module] (juce::String& error) { return module.createInstance (error); };
    // Without a baseline the callback stays unset, and no allocations are then put down to the
    // host or wrapper.
    if (baseline != nullptr)
        options.createBaselineInstance = [baseline] (juce::String& error) { return baseline->createInstance (error); };
    options.groups = groups;
    Battery::run (options, log);
}
} // namespace quenta::host
