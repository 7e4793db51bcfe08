/*
 * Loads a VST2 library and drives its effects through the dispatcher and the function pointers of
 * AEffect. Vst2Module::open creates one short-lived instance to copy the effect's description, and
 * createInstance makes further ones for the caller. Calls back from an effect arrive in
 * hostCallback, which finds the instance through the effect's resvd1 field. An instance must be
 * prepared before it processes, and a layout change ends that state until the next prepare.
 */
#include "tools/host/Vst2Host.h"

#include <cstddef>
#include <cstring>
#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

// The system's VST2 header (Debian's fst-dev), in the namespace JUCE's speaker table expects.
#define FST_DONT_DEPRECATE_UNKNOWN 1
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wpedantic", "-Wzero-as-null-pointer-constant")
namespace Vst2
{
#include <pluginterfaces/fst/aeffectx.h>
}
// JUCE's table between channel sets and VST2 arrangement types: the same table the plug-in's
// wrapper decodes with, so the host sends what that wrapper can understand.
#include <juce_audio_processors/format_types/juce_VSTCommon.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace quenta::host
{
namespace
{
using MainFunction = Vst2::AEffect* (*) (Vst2::audioMasterCallback);

// Sent to a new effect by create and also answered by hostCallback before the effect is tagged, so
// both ways give the same numbers until the first prepare.
constexpr double defaultSampleRate = 44100.0;
constexpr int defaultBlockSize = 512;

class Vst2Instance;

// Declared ahead because create hands it to the library's main function, while its body needs the
// complete class.
Vst2::VstIntPtr hostCallback (Vst2::AEffect* effect, int opcode, int index, Vst2::VstIntPtr value, void* ptr, float opt);

// A speaker arrangement with room for every speaker of the set.
class Arrangement
{
public:
    explicit Arrangement (const juce::AudioChannelSet& set)
    {
        const auto speakers = (size_t) juce::jmax (1, set.size());
        // The structure ends in an array of speakers, so its size is the offset of that array plus
        // one entry for each speaker; a 5.1 set gets six. An empty set still gets one. The memory
        // starts zeroed.
        memory.calloc (offsetof (Vst2::VstSpeakerArrangement, speakers) + speakers * sizeof (Vst2::VstSpeakerProperties));
        juce::SpeakerMappings::channelSetToVstArrangement (set, *get());
    }

    // Points into this object's memory, so it must not be used after the Arrangement is gone.
    Vst2::VstSpeakerArrangement* get() const noexcept { return reinterpret_cast<Vst2::VstSpeakerArrangement*> (memory.get()); }

private:
    juce::HeapBlock<char> memory;
};

juce::String readString (Vst2::AEffect* effect, int opcode, int index = 0)
{
    // Wrappers write up to 65 bytes into name buffers; leave plenty of room.
    char text[512] = {};
    // The buffer starts zeroed, so an effect that writes nothing gives an empty string. The last
    // byte is set to zero afterwards in case the effect filled the buffer to its end.
    effect->dispatcher (effect, opcode, index, 0, text, 0.0f);
    text[sizeof (text) - 1] = 0;
    return juce::String::fromUTF8 (text);
}

// A plain window on the desktop into which an effect opens its editor.
class EditorParent : public juce::Component
{
public:
    EditorParent (int width, int height)
    {
        setOpaque (true);
        // An effect may report an empty rectangle; the window is then 16 by 16 and not zero-sized.
        setSize (juce::jmax (width, 16), juce::jmax (height, 16));
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// One open effect with the buffers and settings the host keeps for it. Its address is stored in
// the effect, so the object must stay where it was created; create therefore returns it by pointer
// and the constructor is private. Between prepareAgain and release, active is true and the pointer
// lists match the current channel counts.
class Vst2Instance : public PluginInstance
{
public:
    static std::unique_ptr<Vst2Instance> create (MainFunction main, juce::String& error)
    {
        std::unique_ptr<Vst2Instance> instance (new Vst2Instance());

        auto* effect = main (hostCallback);
        if (effect == nullptr)
        {
            error = "VSTPluginMain returned null";
            return nullptr;
        }

        if (effect->magic != Vst2::kEffectMagic)
        {
            error = "VSTPluginMain returned an effect without the 'VstP' magic";
            return nullptr;
        }

        // Until this assignment the destructor returns at once, so the failures above send nothing
        // to the effect.
        instance->effect = effect;
        // Set before effOpen, so questions the effect asks while it opens already reach
        // handleCallback.
        effect->resvd1 = (Vst2::VstIntPtr) instance.get();

        instance->dispatch (Vst2::effOpen);
        instance->dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, (float) defaultSampleRate);
        instance->dispatch (Vst2::effSetBlockSize, 0, defaultBlockSize);
        instance->readChannelCounts();
        return instance;
    }

    ~Vst2Instance() override
    {
        if (effect == nullptr)
            return;

        // The order matters: the editor goes first, then processing stops, and effClose comes last
        // because it ends the effect. No dispatcher call may follow it.
        closeEditor();
        release();
        dispatch (Vst2::effClose);
        effect = nullptr;
    }

    // Does not test effect: create hands out an instance only after setting it.
    Vst2::VstIntPtr dispatch (int opcode, int index = 0, Vst2::VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    Vst2::AEffect* getEffect() const noexcept { return effect; }

    PluginFormat getFormat() const override { return PluginFormat::vst2; }

    bool setLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output) override
    {
        // The layout is changed while the effect is suspended. Afterwards process does nothing
        // until the instance is prepared again, which also sizes the buffers for the new counts.
        release();

        const Arrangement in (input), out (output);
        const auto result = dispatch (Vst2::effSetSpeakerArrangement, 0, (Vst2::VstIntPtr) in.get(), out.get());
        readChannelCounts();

        // The effect's own yes is not enough: the arrangement read back must have the requested
        // channel counts and types. If six channels were asked for and two are reported, the
        // result is false, and the counts stay at what the effect reported.
        return result == 1
               && numInputs == input.size() && numOutputs == output.size()
               && inputType == in.get()->type && outputType == out.get()->type;
    }

    int getNumInputChannels() const override { return numInputs; }
    int getNumOutputChannels() const override { return numOutputs; }

    bool prepare (double newSampleRate, int maximumBlockSize) override
    {
        // Suspends an active effect first, which is the difference from prepareAgain; on an
        // inactive one this does nothing.
        release();
        return prepareAgain (newSampleRate, maximumBlockSize);
    }

    // Without a suspend first, the next resume prepares the effect for the new settings.
    bool prepareAgain (double newSampleRate, int maximumBlockSize) override
    {
        // Both settings are stored before the calls below, so an effect that asks for them through
        // the callback meanwhile hears the new values.
        sampleRate = newSampleRate;
        // At least 1, because process advances by twice this value and would loop forever with 0.
        blockSize = juce::jmax (1, maximumBlockSize);

        dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
        dispatch (Vst2::effSetBlockSize, 0, blockSize);

        // Pointers for every channel the effect announced, and at least for the current layout;
        // room for blocks of twice the announced size.
        const auto numInputPointers = juce::jmax (effect->numInputs, numInputs, 1);
        const auto numOutputPointers = juce::jmax (effect->numOutputs, numOutputs, 1);
        inputs.setSize (numInputPointers, 2 * blockSize);
        outputs.setSize (numOutputPointers, 2 * blockSize);
        // setSize can move the samples, so the pointers are collected anew after it. Pointers kept
        // from an earlier prepare could refer to freed memory.
        inputPointers.assign (inputs.getArrayOfWritePointers(), inputs.getArrayOfWritePointers() + numInputPointers);
        outputPointers.assign (outputs.getArrayOfWritePointers(), outputs.getArrayOfWritePointers() + numOutputPointers);

        dispatch (Vst2::effMainsChanged, 0, 1);
        // A second prepare while active sends effMainsChanged again but no second effStartProcess,
        // so the one effStopProcess in release still matches.
        if (! active)
            dispatch (Vst2::effStartProcess);
        active = true;
        return true;
    }

    void release() override
    {
        if (! active)
            return;

        // The reverse of prepareAgain: processing stops before the effect is suspended.
        dispatch (Vst2::effStopProcess);
        dispatch (Vst2::effMainsChanged, 0, 0);
        active = false;
    }

    // Copies the input into the host's own buffers, lets the effect write to separate ones and
    // copies the result back over the input. Larger blocks are cut into pieces: prepared for 512,
    // the capacity is 1024, and 2500 samples go through as 1024, 1024 and 452. The effect can thus
    // get up to twice the size it was told. When inactive or without processReplacing, the buffer
    // stays unchanged.
    void process (juce::AudioBuffer<float>& buffer) override
    {
        jassert (active);
        if (! active || effect->processReplacing == nullptr)
            return;

        const auto capacity = 2 * blockSize;
        const auto total = buffer.getNumSamples();
        for (int start = 0; start < total; start += capacity)
        {
            const auto count = juce::jmin (capacity, total - start);

            // Raw copies: the effect writes behind the buffers' backs, so their "is clear" flags
            // must not decide what is copied.
            using FVO = juce::FloatVectorOperations;
            for (size_t ch = 0; ch < inputPointers.size(); ++ch)
            {
                // Pointers beyond the current layout or beyond the caller's channels get silence,
                // so the effect never reads samples left from an earlier piece.
                if ((int) ch < numInputs && (int) ch < buffer.getNumChannels())
                    FVO::copy (inputPointers[ch], buffer.getReadPointer ((int) ch, start), count);
                else
                    FVO::clear (inputPointers[ch], count);
            }
            // Cleared before the call, so a channel the effect does not write comes out silent and
            // does not repeat the previous piece.
            for (auto* channel : outputPointers)
                FVO::clear (channel, count);

            effect->processReplacing (effect, inputPointers.data(), outputPointers.data(), count);

            // Caller's channels beyond the effect's outputs keep what they held. Indexing by
            // numOutputs stays in range because the counts change only in setLayout once the
            // instance exists, and that forces a new prepare.
            for (int ch = 0; ch < numOutputs && ch < buffer.getNumChannels(); ++ch)
                FVO::copy (buffer.getWritePointer (ch, start), outputPointers[(size_t) ch], count);
        }
    }

    bool acceptsBlocksLargerThanPrepared() const override { return true; }

    juce::MemoryBlock getState() override
    {
        void* data = nullptr;
        // Index 0 asks for the whole bank and not for one program; setState uses the same index.
        // The memory belongs to the effect, so its bytes are copied into the returned block. No
        // data or a size of zero or less gives an empty block.
        const auto size = dispatch (Vst2::effGetChunk, 0, 0, &data);
        if (size <= 0 || data == nullptr)
            return {};
        return juce::MemoryBlock (data, (size_t) size);
    }

    void setState (const juce::MemoryBlock& state) override
    {
        // The effect may keep the pointer until the call returns only; a copy of our own keeps
        // the caller's block untouched.
        juce::MemoryBlock copy (state);
        dispatch (Vst2::effSetChunk, 0, (Vst2::VstIntPtr) copy.getSize(), copy.getData());
    }

    int getNumPrograms() override { return effect->numPrograms; }
    int getCurrentProgram() override { return (int) dispatch (Vst2::effGetProgram); }
    void setCurrentProgram (int index) override { dispatch (Vst2::effSetProgram, 0, index); }
    juce::String getProgramName (int index) override { return readString (effect, Vst2::effGetProgramNameIndexed, index); }

    int getNumParameters() override { return effect->numParams; }

    HostParameterInfo getParameterInfo (int index) override
    {
        HostParameterInfo info;
        info.name = readString (effect, Vst2::effGetParamName, index);
        info.label = readString (effect, Vst2::effGetParamLabel, index);
        // The index is the only handle VST2 gives a parameter, so it also serves as the
        // identifier.
        info.identifier = juce::String (index);
        info.knowsAutomatable = true;
        info.automatable = dispatch (Vst2::effCanBeAutomated, index) != 0;
        return info;
    }

    juce::String getParameterText (int index) override
    {
        // Value and unit come from separate calls: "-6.0" and "dB" become "-6.0 dB". Without a
        // unit no trailing space is added.
        const auto display = readString (effect, Vst2::effGetParamDisplay, index).trim();
        const auto label = readString (effect, Vst2::effGetParamLabel, index).trim();
        return label.isEmpty() ? display : display + " " + label;
    }

    float getParameterValue (int index) override
    {
        // A missing function pointer reads as 0, and setParameterValue then does nothing.
        return effect->getParameter != nullptr ? effect->getParameter (effect, index) : 0.0f;
    }

    void setParameterValue (int index, float normalisedValue) override
    {
        if (effect->setParameter != nullptr)
            effect->setParameter (effect, index, normalisedValue);
    }

    bool setParameterFromText (int index, const juce::String& text) override
    {
        // The dispatcher takes a pointer to non-const characters, so it gets a copy, with one byte
        // more for the closing zero.
        juce::HeapBlock<char> copy (text.getNumBytesAsUTF8() + 1, true);
        text.copyToUTF8 (copy.get(), text.getNumBytesAsUTF8() + 1);
        return dispatch (Vst2::effString2Parameter, index, 0, copy.get()) != 0;
    }

    // VST2 has no bypass flag on parameters: the bypass parameter is the one that follows the
    // host's bypass switch.
    int findBypassParameter() override
    {
        // Only a clear yes, 1, counts; for other answers the bypass switch is not touched.
        if (dispatch (Vst2::effCanDo, 0, 0, const_cast<char*> ("bypass")) != 1)
            return -1;

        const auto numParameters = getNumParameters();
        std::vector<float> before;
        for (int i = 0; i < numParameters; ++i)
            before.push_back (getParameterValue (i));

        // Compares the values before and after switching bypass on and takes the first parameter
        // that rises from below 0.5 to 0.5 or more. One that was already at 1 cannot be found this
        // way.
        dispatch (Vst2::effSetBypass, 0, 1);
        int found = -1;
        for (int i = 0; i < numParameters && found < 0; ++i)
            if (before[(size_t) i] < 0.5f && getParameterValue (i) >= 0.5f)
                found = i;
        dispatch (Vst2::effSetBypass, 0, 0);

        // The candidate must also fall back once bypass is off: 0, 1, 0 is accepted, while 0, 1, 1
        // gives -1. The host's bypass ends up off in both cases.
        if (found >= 0 && getParameterValue (found) >= 0.5f)
            return -1;
        return found;
    }

    double getTailSeconds() override
    {
        const auto samples = dispatch (Vst2::effGetTailSize);
        // Uses the rate of the latest prepare, or the default before one: 88200 samples at 44100
        // Hz are 2 seconds.
        return sampleRate > 0.0 ? (double) samples / sampleRate : 0.0;
    }

    bool openEditor() override
    {
        // Replacing editorParent with an editor still open would destroy the window that editor
        // lives in.
        closeEditor();

        Vst2::ERect* rect = nullptr;
        dispatch (Vst2::effEditGetRect, 0, 0, &rect);
        // The rectangle gives edges, not a size, so width and height are differences. An effect
        // that reports none gets 400 by 300.
        const auto width = rect != nullptr ? rect->right - rect->left : 400;
        const auto height = rect != nullptr ? rect->bottom - rect->top : 300;

        editorParent = std::make_unique<EditorParent> (width, height);
        // Without a native window there is nothing to open the editor in, so effEditOpen is not
        // sent and editorOpen stays false.
        if (editorParent->getWindowHandle() == nullptr)
        {
            editorParent = nullptr;
            return false;
        }

        dispatch (Vst2::effEditOpen, 0, 0, editorParent->getWindowHandle());
        editorOpen = true;
        idle();
        return true;
    }

    void closeEditor() override
    {
        // The effect closes its editor while the parent window still exists; only then is the
        // window destroyed. With no editor open nothing is sent, so repeated calls do no harm.
        if (editorOpen)
            dispatch (Vst2::effEditClose);
        editorOpen = false;
        editorParent = nullptr;
    }

    juce::Component* getEditorWindow() override { return editorParent.get(); }

    // Gives the effect its idle call, also without an editor, then runs JUCE's message loop for
    // about a millisecond. Must be called on the message thread.
    void idle() override
    {
        dispatch (Vst2::effEditIdle);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // Answers of the host callback.
    Vst2::VstIntPtr handleCallback (int opcode, int, Vst2::VstIntPtr, void*, float)
    {
        switch (opcode)
        {
            case Vst2::audioMasterGetSampleRate: return (Vst2::VstIntPtr) sampleRate;
            case Vst2::audioMasterGetBlockSize: return blockSize;
            default: return 0;
        }
    }

private:
    Vst2Instance() = default;

    // Asks the effect for its current arrangement; the two pointers it returns refer to its own
    // memory and are read at once. If it has no answer, the counts come from AEffect and the types
    // become user-defined, so setLayout then succeeds only for sets that map to that type.
    void readChannelCounts()
    {
        Vst2::VstSpeakerArrangement* in = nullptr;
        Vst2::VstSpeakerArrangement* out = nullptr;

        if (dispatch (Vst2::effGetSpeakerArrangement, 0, (Vst2::VstIntPtr) &in, &out) != 0 && in != nullptr && out != nullptr)
        {
            numInputs = in->numChannels;
            numOutputs = out->numChannels;
            inputType = in->type;
            outputType = out->type;
        }
        else
        {
            numInputs = effect->numInputs;
            numOutputs = effect->numOutputs;
            inputType = outputType = Vst2::kSpeakerArrUserDefined;
        }
    }

    // Null only until create has accepted the effect and after effClose.
    Vst2::AEffect* effect = nullptr;
    double sampleRate = defaultSampleRate;
    int blockSize = defaultBlockSize;
    bool active = false;
    // Channels of the current layout, which can be fewer than the counts in AEffect; process goes
    // by these.
    int numInputs = 0, numOutputs = 0;
    int inputType = 0, outputType = 0;
    // The samples belong to these buffers; the lists below merely point into them.
    juce::AudioBuffer<float> inputs, outputs;
    std::vector<float*> inputPointers, outputPointers;
    std::unique_ptr<EditorParent> editorParent;
    bool editorOpen = false;
};

void copyText (void* destination, const char* text)
{
    // strncpy fills exactly 63 bytes, padding with zeros, so the destination needs that much room.
    // The text must be shorter than 63 characters to end in a zero, as both names passed here are.
    if (destination != nullptr)
        std::strncpy (static_cast<char*> (destination), text, 63);
}

// Answers in two stages: first what is the same for all effects, then sample rate and block size,
// which depend on the instance. The effect pointer can be null, since effects may call from inside
// their main function.
Vst2::VstIntPtr hostCallback (Vst2::AEffect* effect, int opcode, int index, Vst2::VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case Vst2::audioMasterVersion: return 2400;
        case Vst2::audioMasterGetVendorString: copyText (ptr, "Quenta"); return 1;
        case Vst2::audioMasterGetProductString: copyText (ptr, "quenta-host"); return 1;
        case Vst2::audioMasterGetVendorVersion: return 1;
        // Reported on whatever thread the effect asks.
        case Vst2::audioMasterGetCurrentProcessLevel: return Vst2::kVstProcessLevelRealtime;
        case Vst2::audioMasterUpdateDisplay: return 1;
        // Accepted without reading the channel counts again; they are refreshed in create and
        // setLayout.
        case Vst2::audioMasterIOChanged: return 1;
        default: break;
    }

    // Calls made while the effect is being created come before we could tag it.
    if (effect != nullptr && effect->resvd1 != 0)
        return reinterpret_cast<Vst2Instance*> (effect->resvd1)->handleCallback (opcode, index, value, ptr, opt);

    // The same values create sends once the effect exists.
    switch (opcode)
    {
        case Vst2::audioMasterGetSampleRate: return (Vst2::VstIntPtr) defaultSampleRate;
        case Vst2::audioMasterGetBlockSize: return defaultBlockSize;
        default: return 0;
    }
}
} // namespace

// Reads the number from its highest byte down: 0x56737450 gives "VstP". Bytes outside printable
// ASCII become dots, so the text is always four characters long.
juce::String Vst2EffectData::fourCharCode (int code)
{
    juce::String text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = (char) ((code >> shift) & 0xff);
        text += juce::String::charToString (c >= 0x20 && c < 0x7f ? (juce::juce_wchar) c : '.');
    }
    return text;
}

int Vst2Module::getArrangementType (const juce::AudioChannelSet& set)
{
    // The type is copied out before the temporary Arrangement and its memory go away.
    return Arrangement (set).get()->type;
}

std::unique_ptr<Vst2Module> Vst2Module::open (const juce::File& file, juce::String& error)
{
    std::unique_ptr<Vst2Module> module (new Vst2Module());
    module->file = file;

    if (! file.existsAsFile())
    {
        error = "no module at " + file.getFullPathName();
        return nullptr;
    }

    if (! module->library.open (file, error))
        return nullptr;

    // Checked here because readEffectData and createInstance call this symbol without testing it.
    if (module->library.findSymbol ("VSTPluginMain") == nullptr)
    {
        error = "VSTPluginMain is not exported";
        return nullptr;
    }

    // A failure in here does not make open fail: the module is returned with effectData.read false
    // and the reason in effectData.error.
    module->readEffectData();
    return module;
}

Vst2Module::~Vst2Module() = default;

bool Vst2Module::exportsSymbol (const char* name) const
{
    return library.findSymbol (name) != nullptr;
}

void Vst2Module::readEffectData()
{
    auto& data = effectData;
    juce::String error;
    // This instance is closed when the function returns, so everything needed later is copied into
    // effectData and no pointer to the effect is kept.
    auto instance = Vst2Instance::create (library.findFunction<MainFunction> ("VSTPluginMain"), error);
    if (instance == nullptr)
    {
        data.error = error;
        return;
    }

    auto* effect = instance->getEffect();
    data.magic = effect->magic;
    data.effectName = readString (effect, Vst2::effGetEffectName);
    data.vendor = readString (effect, Vst2::effGetVendorString);
    data.product = readString (effect, Vst2::effGetProductString);
    data.vendorVersion = instance->dispatch (Vst2::effGetVendorVersion);
    data.version = effect->version;
    data.uniqueId = effect->uniqueID;
    data.category = instance->dispatch (Vst2::effGetPlugCategory);
    data.flags = effect->flags;
    data.hasEditor = (data.flags & Vst2::effFlagsHasEditor) != 0;
    data.canReplacing = (data.flags & Vst2::effFlagsCanReplacing) != 0;
    data.canDoubleReplacing = (data.flags & Vst2::effFlagsCanDoubleReplacing) != 0;
    data.programChunks = (data.flags & Vst2::effFlagsProgramChunks) != 0;
    data.isSynth = (data.flags & Vst2::effFlagsIsSynth) != 0;
    data.numPrograms = effect->numPrograms;
    data.numParams = effect->numParams;
    data.numInputs = effect->numInputs;
    data.numOutputs = effect->numOutputs;
    data.vstVersion = instance->dispatch (Vst2::effGetVstVersion);
    // Kept as the number the effect answered, since VST2 distinguishes yes, no and unknown.
    data.canDoReceiveMidi = instance->dispatch (Vst2::effCanDo, 0, 0, const_cast<char*> ("receiveVstMidiEvent"));
    data.canDoSendMidi = instance->dispatch (Vst2::effCanDo, 0, 0, const_cast<char*> ("sendVstMidiEvent"));
    // Set last, so describe trusts the other fields only after a complete read.
    data.read = true;
}

// Works from the values copied by readEffectData and creates no effect. If that read failed, the
// list ends with the reason.
std::vector<InfoLine> Vst2Module::describe()
{
    std::vector<InfoLine> lines;
    auto add = [&lines] (const juce::String& key, const juce::String& value) { lines.push_back ({ key, value }); };
    auto hex = [] (juce::int64 v) { return "0x" + juce::String::toHexString (v).toUpperCase(); };
    auto yesNo = [] (bool b) { return juce::String (b ? "yes" : "no"); };

    add ("format", "VST2");
    add ("library", file.getFullPathName());

    juce::StringArray exported;
    // Lists whichever of these entry points exist, though open insists on VSTPluginMain alone.
    for (auto* name : { "VSTPluginMain", "main", "main_plugin" })
        if (exportsSymbol (name))
            exported.add (name);
    add ("exports", exported.joinIntoString (", "));

    const auto& data = effectData;
    if (! data.read)
    {
        add ("effect", "not created: " + data.error);
        return lines;
    }

    add ("magic", hex (data.magic) + " \"" + Vst2EffectData::fourCharCode (data.magic) + "\"");
    add ("effect name", data.effectName);
    add ("vendor", data.vendor);
    add ("product", data.product);
    add ("vendor version", hex (data.vendorVersion));
    add ("effect version", hex (data.version));
    // The cast keeps a negative id at 32 bits: -1 prints as 0xFFFFFFFF and not with 16 digits.
    add ("unique id", hex ((juce::uint32) data.uniqueId) + " \"" + Vst2EffectData::fourCharCode (data.uniqueId) + "\"");
    add ("category", juce::String (data.category) + (data.category == Vst2::kPlugSurroundFx ? " (surround effect)" : ""));
    add ("flags", hex (data.flags));
    add ("has editor", yesNo (data.hasEditor));
    add ("can replacing", yesNo (data.canReplacing));
    add ("can double replacing", yesNo (data.canDoubleReplacing));
    add ("program chunks", yesNo (data.programChunks));
    add ("is synth", yesNo (data.isSynth));
    add ("receives MIDI", juce::String (data.canDoReceiveMidi));
    add ("sends MIDI", juce::String (data.canDoSendMidi));
    add ("VST version", juce::String (data.vstVersion));
    add ("programs", juce::String (data.numPrograms));
    add ("parameters", juce::String (data.numParams));
    add ("channels", juce::String (data.numInputs) + " in, " + juce::String (data.numOutputs) + " out (most)");
    return lines;
}

std::unique_ptr<PluginInstance> Vst2Module::createInstance (juce::String& error)
{
    // The instance runs the library's code, so the library must stay loaded for as long as the
    // instance lives. On failure the result is null and error says why.
    return Vst2Instance::create (library.findFunction<MainFunction> ("VSTPluginMain"), error);
}
} // namespace quenta::host
