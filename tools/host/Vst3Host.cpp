/*
 * Reads a VST3 module's factory directly through the SDK interfaces, but creates and runs its
 * instances through JUCE's VST3 host. Vst3Module::open finds and loads the library, reads the
 * factory, then has JUCE scan the same plug-in; describe lists the findings of both, and
 * createInstance wraps a JUCE instance in Vst3Instance. The wrapper remembers the prepared block
 * size and whether the plug-in is active, so a prepare call has to come before process. A failed
 * factory read does not make open fail: its reason is kept in the factory data and shown by
 * describe.
 */
#include "tools/host/Vst3Host.h"

// The SDK header sets off these warnings by itself; they are silenced around this include alone,
// so they still apply to the code below.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wzero-as-null-pointer-constant", "-Wextra-semi")
#include <pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace quenta::host
{
namespace
{
using GetFactoryFunction = Steinberg::IPluginFactory*(PLUGIN_API*) ();
using ModuleEntryFunction = bool (*) (void*);
using ModuleExitFunction = bool (*)();
using InitDllFunction = bool (*)();

// The SDK's text fields are fixed arrays that may be filled to the last byte, with no terminator.
// strnlen stops at the array's size, so a full char[64] gives 64 bytes instead of reading on into
// the next field.
template <size_t size>
juce::String fromFixed (const char (&text)[size])
{
    return juce::String::fromUTF8 (text, (int) strnlen (text, size));
}

// The UTF-16 counterpart of fromFixed, with the same bound: the text ends at the first zero or at
// the end of the array.
template <size_t size>
juce::String fromFixed16 (const Steinberg::char16 (&text)[size])
{
    size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;

    juce::String result;
    // The step through uint16 keeps a unit such as 0xFF21 from being sign-extended where char16 is
    // a signed type.
    for (size_t i = 0; i < length; ++i)
        result += juce::String::charToString ((juce::juce_wchar) (juce::uint16) text[i]);
    return result;
}

// Releases a COM-style interface when it goes out of scope.
template <typename Interface>
struct Released
{
    // Owns one reference. Null is allowed, so an object can be declared empty and filled later
    // through its address, as queryInterface does in readFactory.
    Interface* object = nullptr;
    ~Released()
    {
        if (object != nullptr)
            object->release();
    }
};

// JUCE's VST3 wrapper gives its own parameters these IDs: the program list's parameter, and the
// bypass parameter it adds when the plug-in has none.
constexpr juce::uint32 juceProgramParameterId = 0x70727374;   // 'prst'
constexpr juce::uint32 juceOwnBypassParameterId = 0x62797073; // 'byps'

// A window for a hosted editor.
class EditorWindow : public juce::DocumentWindow
{
public:
    // The window owns the editor, so destroying the window deletes it too. Passing true to
    // setContentOwned makes the window fit the editor's size, and this happens before the window
    // is shown.
    explicit EditorWindow (juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow ("quenta-host editor", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editor, true);
        setVisible (true);
    }
};

// Adapts a juce::AudioPluginInstance to the PluginInstance interface. Methods that take a
// parameter index go through parameter(), so an index out of range gives a neutral result instead
// of a bad access.
class Vst3Instance : public PluginInstance
{
public:
    explicit Vst3Instance (std::unique_ptr<juce::AudioPluginInstance> p) : plugin (std::move (p)) {}

    ~Vst3Instance() override
    {
        // The order matters: a JUCE editor must be deleted before its processor, and the plug-in
        // is deactivated before it is destroyed.
        closeEditor();
        release();
        plugin = nullptr;
    }

    PluginFormat getFormat() const override { return PluginFormat::vst3; }

    // Changes the main input and output bus only; further buses keep their current layout. The
    // plug-in is released first, because a bus layout may not change while it is active, so the
    // caller has to prepare again afterwards.
    bool setLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output) override
    {
        release();

        auto layout = plugin->getBusesLayout();
        // Bus 0 is replaced on both sides below, so a plug-in without an input bus, such as many
        // instruments, is turned down here.
        if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
            return false;

        layout.inputBuses.getReference (0) = input;
        layout.outputBuses.getReference (0) = output;

        if (! plugin->setBusesLayout (layout))
            return false;

        // Acceptance alone is not enough: the layout is read back. The totals cover all buses, so
        // an active side-chain makes this false: stereo in with a stereo side-chain gives 4 input
        // channels, not 2.
        return plugin->getChannelLayoutOfBus (true, 0) == input
               && plugin->getChannelLayoutOfBus (false, 0) == output
               && plugin->getTotalNumInputChannels() == input.size()
               && plugin->getTotalNumOutputChannels() == output.size();
    }

    int getNumInputChannels() const override { return plugin->getTotalNumInputChannels(); }
    int getNumOutputChannels() const override { return plugin->getTotalNumOutputChannels(); }

    // A full restart: the plug-in is deactivated first, then set up. prepareAgain leaves out the
    // deactivation, so it can change the settings of a plug-in that is still active.
    bool prepare (double sampleRate, int maximumBlockSize) override
    {
        release();
        return prepareAgain (sampleRate, maximumBlockSize);
    }

    bool prepareAgain (double sampleRate, int maximumBlockSize) override
    {
        // JUCE's host deactivates the plug-in itself when the settings change while it is active.
        // It takes them as unchanged when its own rate and block size already match, so they are
        // left for prepareToPlay to set.
        plugin->prepareToPlay (sampleRate, maximumBlockSize);
        // process cuts its buffers by this size, so it has to match what prepareToPlay was given.
        preparedBlockSize = maximumBlockSize;
        prepared = true;
        return true;
    }

    // Can be called repeatedly: the flag lets releaseResources through only after a prepare.
    // setLayout, prepare and the destructor rely on this and call it without checking.
    void release() override
    {
        if (prepared)
            plugin->releaseResources();
        prepared = false;
    }

    void process (juce::AudioBuffer<float>& buffer) override
    {
        // VST3 forbids blocks longer than the prepared maximum: hand such a buffer over in pieces.
        const auto total = buffer.getNumSamples();
        if (total <= preparedBlockSize)
        {
            // A plug-in may leave its own MIDI output in this buffer. Without the clear, those
            // events would go back in as input on the next call.
            midi.clear();
            plugin->processBlock (buffer, midi);
            return;
        }

        // With 512 prepared and 1200 samples given, the pieces start at 0, 512 and 1024 and hold
        // 512, 512 and 176 samples. The step is the prepared size, so it must be above zero here.
        for (int start = 0; start < total; start += preparedBlockSize)
        {
            // Refers to the caller's channel data from `start` on and copies nothing, so the
            // plug-in's output lands directly in the caller's buffer.
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                           juce::jmin (preparedBlockSize, total - start));
            midi.clear();
            plugin->processBlock (part, midi);
        }
    }

    bool acceptsBlocksLargerThanPrepared() const override { return false; }

    // JUCE's host keeps the component's and the controller's streams in an XML document; the
    // plug-in's chunk is the component's.
    juce::MemoryBlock getState() override
    {
        juce::MemoryBlock hostState, componentState;
        plugin->getStateInformation (hostState);

        // If the data is not such a document, or has no IComponent element, the result is an empty
        // block. The text is in MemoryBlock's own base64 form, which begins with the size, so it
        // needs MemoryBlock's decoder.
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                componentState.fromBase64Encoding (component->getAllSubText());

        return componentState;
    }

    // The reverse of getState: wraps the component's chunk in the document that JUCE's host
    // expects. Only the component's stream is written, so controller-only state is not restored
    // from it.
    void setState (const juce::MemoryBlock& state) override
    {
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());

        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (xml, hostState);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
    }

    int getNumPrograms() override { return plugin->getNumPrograms(); }
    int getCurrentProgram() override { return plugin->getCurrentProgram(); }
    void setCurrentProgram (int index) override { plugin->setCurrentProgram (index); }
    juce::String getProgramName (int index) override { return plugin->getProgramName (index); }

    int getNumParameters() override { return plugin->getParameters().size(); }

    // For an index out of range this returns a default HostParameterInfo, with its `knows` fields
    // left as they start. For a real parameter they are set, since JUCE can answer each of these
    // questions.
    HostParameterInfo getParameterInfo (int index) override
    {
        HostParameterInfo info;
        auto* p = parameter (index);
        if (p == nullptr)
            return info;

        info.name = p->getName (1024);
        info.label = p->getLabel();
        // Only hosted parameters carry an ID; for others the identifier stays empty, and the
        // program check below then fails as it should.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            info.identifier = hosted->getParameterID();
        info.knowsAutomatable = true;
        info.automatable = p->isAutomatable();
        info.knowsDefault = true;
        info.defaultValue = p->getDefaultValue();
        info.knowsSteps = true;
        // JUCE reports a parameter without steps as having its very large default step count. That
        // is turned into 0 here, so 0 means continuous and other values are real step counts.
        info.numSteps = p->getNumSteps() == juce::AudioProcessor::getDefaultNumParameterSteps() ? 0 : p->getNumSteps();
        // The identifier is the numeric ID written in decimal, so the constant is converted the
        // same way: 0x70727374 is compared as "1886548852".
        info.isProgramChange = info.identifier == juce::String (juceProgramParameterId);
        return info;
    }

    juce::String getParameterText (int index) override
    {
        auto* p = parameter (index);
        return p != nullptr ? p->getCurrentValueAsText() : juce::String();
    }

    float getParameterValue (int index) override
    {
        auto* p = parameter (index);
        return p != nullptr ? p->getValue() : 0.0f;
    }

    // The value is normalised, 0 to 1. An index out of range is ignored without a report.
    void setParameterValue (int index, float normalisedValue) override
    {
        if (auto* p = parameter (index))
            p->setValueNotifyingHost (normalisedValue);
    }

    // The plug-in itself turns the text into a normalised value. True means that the parameter
    // exists, not that the plug-in understood the text.
    bool setParameterFromText (int index, const juce::String& text) override
    {
        auto* p = parameter (index);
        if (p == nullptr)
            return false;

        p->setValueNotifyingHost (p->getValueForText (text));
        return true;
    }

    // Returns an index that the other parameter methods accept, or -1. A bypass that JUCE's
    // wrapper added counts as none, so the result tells whether the plug-in brought its own.
    int findBypassParameter() override
    {
        auto* bypass = plugin->getBypassParameter();
        if (bypass == nullptr)
            return -1;

        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (bypass))
            if (hosted->getParameterID() == juce::String (juceOwnBypassParameterId))
                return -1;

        return plugin->getParameters().indexOf (bypass);
    }

    double getTailSeconds() override { return plugin->getTailLengthSeconds(); }

    bool openEditor() override
    {
        // createEditorIfNeeded hands back an editor that is still open, and that one belongs to
        // the old window. Closing first makes sure the new window gets an editor of its own.
        closeEditor();
        auto* editor = plugin->createEditorIfNeeded();
        if (editor == nullptr)
            return false;

        window = std::make_unique<EditorWindow> (editor);
        // Native windows appear through messages, so the loop has to run before isShowing is
        // asked.
        idle();
        return window->isShowing();
    }

    void closeEditor() override
    {
        window = nullptr;
    }

    juce::Component* getEditorWindow() override { return window.get(); }

    // Resizes the content and gives the plug-in a chance to react. False means there is no open
    // editor, or the content ended up at another size, for example after the plug-in put its own
    // size back.
    bool setEditorSize (int width, int height) override
    {
        if (window == nullptr)
            return false;

        window->setContentComponentSize (width, height);
        idle();
        // Our window's content; the plug-in's view follows it only when the view can resize.
        const auto* content = window->getContentComponent();
        return content != nullptr && content->getWidth() == width && content->getHeight() == height;
    }

    // Runs the message loop for about a millisecond, so it must be called on the message thread.
    // Longer waits need repeated calls.
    void idle() override
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

private:
    juce::AudioProcessorParameter* parameter (int index) const
    {
        const auto& parameters = plugin->getParameters();
        return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    // Declared after `plugin`, so even the implicit destruction order removes the editor first.
    std::unique_ptr<EditorWindow> window;
    juce::MidiBuffer midi;
    int preparedBlockSize = 0;
    bool prepared = false;
};
} // namespace

// The group size 0 leaves out the spaces, so the 16 bytes become 32 digits.
juce::String Vst3ClassInfo::getCidAsHex() const
{
    return juce::String::toHexString (cid, (int) sizeof (cid), 0).toUpperCase();
}

juce::String Vst3ClassInfo::getCidAsText() const
{
    juce::String text;
    // Printable ASCII runs from 0x20 to 0x7e: the bytes 41 62 00 31 are shown as "Ab.1".
    for (auto byte : cid)
        text += juce::String::charToString (byte >= 0x20 && byte < 0x7f ? (juce::juce_wchar) byte : '.');
    return text;
}

juce::File Vst3Module::findLibraryInBundle (const juce::File& bundle)
{
    if (! bundle.isDirectory())
        return bundle;

    const auto name = bundle.getFileNameWithoutExtension();

#if JUCE_WINDOWS
    const auto expected = bundle.getChildFile ("Contents/x86_64-win").getChildFile (name + ".vst3");
#elif JUCE_LINUX || JUCE_BSD
#if defined(__aarch64__)
    const auto expected = bundle.getChildFile ("Contents/aarch64-linux").getChildFile (name + ".so");
#else
    const auto expected = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (name + ".so");
#endif
#else
    const auto expected = bundle.getChildFile ("Contents/MacOS").getChildFile (name);
#endif

    return expected;
}

// Returns null with `error` filled in if the library is missing, cannot be loaded or holds nothing
// JUCE can host.
std::unique_ptr<Vst3Module> Vst3Module::open (const juce::File& path, juce::String& error)
{
    std::unique_ptr<Vst3Module> module (new Vst3Module());

    // Either the bundle, or a library two folders below it (Contents/<arch>/<file>).
    auto bundle = path;
    if (! path.isDirectory())
    {
        // From Foo.vst3/Contents/x86_64-linux/Foo.so, the three steps up lead to Foo.vst3. If that
        // is not a folder with this extension, the file is treated as a module without a bundle.
        const auto candidate = path.getParentDirectory().getParentDirectory().getParentDirectory();
        if (candidate.hasFileExtension ("vst3") && candidate.isDirectory())
            bundle = candidate;
    }

    module->bundle = bundle;
    module->libraryFile = bundle.isDirectory() ? findLibraryInBundle (bundle) : bundle;

    if (! module->libraryFile.existsAsFile())
    {
        error = "no module library at " + module->libraryFile.getFullPathName();
        return nullptr;
    }

    if (! module->library.open (module->libraryFile, error))
        return nullptr;

    // Needs the loaded library. Its outcome is not checked, so a module with an unreadable factory
    // can still be opened if JUCE finds a plug-in in it.
    module->readFactory();

    // JUCE's host wants the bundle on Linux and the library inside it on Windows.
#if JUCE_WINDOWS
    const auto juceTarget = module->libraryFile;
#else
    const auto juceTarget = module->bundle;
#endif

    juce::OwnedArray<juce::PluginDescription> types;
    module->format.findAllTypesForFile (types, juceTarget.getFullPathName());
    if (types.isEmpty())
    {
        error = "JUCE's VST3 host found no plug-in in " + juceTarget.getFullPathName();
        return nullptr;
    }

    // A module may hold several plug-ins; this first one is what createInstance creates.
    module->description = *types.getFirst();
    return module;
}

Vst3Module::~Vst3Module() = default;

bool Vst3Module::exportsSymbol (const char* name) const
{
    return library.findSymbol (name) != nullptr;
}

// Fills factoryData. `read` becomes true only after the class loop has ended; on the early ways
// out it stays false and `error` tells why.
void Vst3Module::readFactory()
{
    auto& data = factoryData;

    auto getFactory = library.findFunction<GetFactoryFunction> ("GetPluginFactory");
    if (getFactory == nullptr)
    {
        data.error = "GetPluginFactory is not exported";
        return;
    }

    // The module's own start and stop calls, around the factory queries, as a host makes them.
#if JUCE_WINDOWS
    auto initDll = library.findFunction<InitDllFunction> ("InitDll");
    // Both calls are optional: a module that does not export them is read without them. If InitDll
    // fails, ExitDll is not called.
    auto exitDll = library.findFunction<InitDllFunction> ("ExitDll");
    if (initDll != nullptr && ! initDll())
    {
        data.error = "InitDll returned false";
        return;
    }
#elif JUCE_LINUX || JUCE_BSD
    auto moduleEntry = library.findFunction<ModuleEntryFunction> ("ModuleEntry");
    auto moduleExit = library.findFunction<ModuleExitFunction> ("ModuleExit");
    // The entry call takes the handle of the loaded library. A missing export is accepted, but a
    // false result ends the read, and then ModuleExit is not called.
    if (moduleEntry != nullptr && ! moduleEntry (library.getNativeHandle()))
    {
        data.error = "ModuleEntry returned false";
        return;
    }
#endif

    {
        // The enclosing block ends before the module's exit call, so the factory references are
        // released while the module is still initialised. Releasing them after it would call into
        // a module that has already shut down.
        Released<Steinberg::IPluginFactory> factory { getFactory() };

        if (factory.object == nullptr)
        {
            data.error = "GetPluginFactory returned null";
        }
        else
        {
            Steinberg::PFactoryInfo info;
            if (factory.object->getFactoryInfo (&info) == Steinberg::kResultOk)
            {
                data.vendor = fromFixed (info.vendor);
                data.url = fromFixed (info.url);
                data.email = fromFixed (info.email);
                data.flags = info.flags;
            }

            Released<Steinberg::IPluginFactory2> factory2;
            Released<Steinberg::IPluginFactory3> factory3;
            // queryInterface adds a reference on success, which the Released objects give back.
            // Both the result code and the pointer are checked, since the calls below use the
            // pointer on the strength of this flag alone.
            data.hasFactory2 = factory.object->queryInterface (Steinberg::IPluginFactory2_iid, (void**) &factory2.object)
                                   == Steinberg::kResultOk
                               && factory2.object != nullptr;
            data.hasFactory3 = factory.object->queryInterface (Steinberg::IPluginFactory3_iid, (void**) &factory3.object)
                                   == Steinberg::kResultOk
                               && factory3.object != nullptr;

            const auto numClasses = factory.object->countClasses();
            for (Steinberg::int32 i = 0; i < numClasses; ++i)
            {
                Vst3ClassInfo entry;

                // The newer interface adds sub-categories, vendor, versions and flags for each
                // class. Without it, those fields keep their defaults.
                if (data.hasFactory2)
                {
                    Steinberg::PClassInfo2 info2;
                    if (factory2.object->getClassInfo2 (i, &info2) == Steinberg::kResultOk)
                    {
                        memcpy (entry.cid, info2.cid, sizeof (entry.cid));
                        entry.cardinality = info2.cardinality;
                        entry.category = fromFixed (info2.category);
                        entry.name = fromFixed (info2.name);
                        entry.classFlags = info2.classFlags;
                        entry.subCategories = fromFixed (info2.subCategories);
                        entry.vendor = fromFixed (info2.vendor);
                        entry.version = fromFixed (info2.version);
                        entry.sdkVersion = fromFixed (info2.sdkVersion);
                    }
                }
                else
                {
                    Steinberg::PClassInfo info1;
                    if (factory.object->getClassInfo (i, &info1) == Steinberg::kResultOk)
                    {
                        memcpy (entry.cid, info1.cid, sizeof (entry.cid));
                        entry.cardinality = info1.cardinality;
                        entry.category = fromFixed (info1.category);
                        entry.name = fromFixed (info1.name);
                    }
                }

                if (data.hasFactory3)
                {
                    Steinberg::PClassInfoW infoW;
                    if (factory3.object->getClassInfoUnicode (i, &infoW) == Steinberg::kResultOk)
                    {
                        entry.hasUnicodeInfo = true;
                        entry.unicodeName = fromFixed16 (infoW.name);
                        entry.unicodeVendor = fromFixed16 (infoW.vendor);
                        entry.unicodeVersion = fromFixed16 (infoW.version);
                        entry.unicodeSdkVersion = fromFixed16 (infoW.sdkVersion);
                    }
                }

                // Added even if the queries for it failed, so an entry's position stays equal to
                // the factory's class index.
                data.classes.push_back (entry);
            }

            data.read = true;
        }
    }

#if JUCE_WINDOWS
    if (exitDll != nullptr)
        exitDll();
#elif JUCE_LINUX || JUCE_BSD
    if (moduleExit != nullptr)
        moduleExit();
#endif
}

// Uses only what open has stored, apart from the export lookups, so it creates no instance and
// does not start the module again.
std::vector<InfoLine> Vst3Module::describe()
{
    std::vector<InfoLine> lines;
    auto add = [&lines] (const juce::String& key, const juce::String& value) { lines.push_back ({ key, value }); };

    add ("format", "VST3");
    add ("bundle", bundle.getFullPathName());
    add ("library", libraryFile.getFullPathName());

    juce::StringArray exported;
    // The names for all platforms are looked up; only those present in this library are listed.
    for (auto* name : { "GetPluginFactory", "ModuleEntry", "ModuleExit", "InitDll", "ExitDll", "bundleEntry", "bundleExit" })
        if (exportsSymbol (name))
            exported.add (name);
    add ("exports", exported.joinIntoString (", "));

    const auto& data = factoryData;
    if (! data.read)
    {
        add ("factory", "not read: " + data.error);
    }
    else
    {
        add ("factory vendor", data.vendor);
        add ("factory url", data.url);
        add ("factory email", data.email);
        add ("factory flags", "0x" + juce::String::toHexString (data.flags));
        add ("factory interfaces", juce::String ("IPluginFactory") + (data.hasFactory2 ? ", IPluginFactory2" : "")
                                       + (data.hasFactory3 ? ", IPluginFactory3" : ""));
        add ("classes", juce::String ((int) data.classes.size()));

        for (size_t i = 0; i < data.classes.size(); ++i)
        {
            const auto& c = data.classes[i];
            const auto prefix = "class " + juce::String ((int) i) + " ";
            add (prefix + "name", c.name);
            add (prefix + "category", c.category);
            add (prefix + "sub-categories", c.subCategories);
            add (prefix + "vendor", c.vendor);
            add (prefix + "version", c.version);
            add (prefix + "sdk version", c.sdkVersion);
            add (prefix + "cardinality", juce::String (c.cardinality));
            add (prefix + "class flags", "0x" + juce::String::toHexString ((int) c.classFlags));
            add (prefix + "id", c.getCidAsHex() + " \"" + c.getCidAsText() + "\"");
            if (c.hasUnicodeInfo)
                add (prefix + "unicode name", c.unicodeName);
        }
    }

    add ("JUCE name", description.name);
    add ("JUCE descriptive name", description.descriptiveName);
    add ("JUCE manufacturer", description.manufacturerName);
    add ("JUCE version", description.version);
    add ("JUCE category", description.category);
    add ("JUCE is instrument", description.isInstrument ? "yes" : "no");
    add ("JUCE channels", juce::String (description.numInputChannels) + " in, "
                              + juce::String (description.numOutputChannels) + " out");
    add ("JUCE unique id", "0x" + juce::String::toHexString (description.uniqueId));
    add ("JUCE identifier", description.createIdentifierString());
    return lines;
}

// The rate and block size here are just starting values; the instance is not prepared until the
// caller does so.
std::unique_ptr<PluginInstance> Vst3Module::createInstance (juce::String& error)
{
    auto plugin = format.createInstanceFromDescription (description, 44100.0, 512, error);
    if (plugin == nullptr)
    {
        if (error.isEmpty())
            error = "JUCE's VST3 host could not create an instance";
        return nullptr;
    }

    return std::make_unique<Vst3Instance> (std::move (plugin));
}
} // namespace quenta::host
