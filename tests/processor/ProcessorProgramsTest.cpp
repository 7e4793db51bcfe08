// Host programs over the factory presets, the state-restore guard, and the modified mark.
#include "ProcessorTestSupport.h"

#include "foundation/Constants.h"

#include <thread>

namespace
{
using namespace proctest;

// Drives host program changes on a live processor and checks which preset loads, what the host is
// told and when a restored state is protected. The fixture joins the processor, a message recorder
// and a listener that counts program changes. Host notifications arrive through the message loop,
// so tests pump it before they read the count. Presets count from 1 and programs from 0, so
// program 8 is preset 9. A restore arms the guard, which drops a request for the saved program
// until audio runs or half a second has been counted.
struct Fixture
{
    Fixture() : messages (processor)
    {
        processor.addListener (&host);
        pumpPendingMessages();
    }

    // The body runs while all members are still alive. The listener is destroyed before the
    // processor, so it must be unregistered here or the processor would keep a dangling pointer.
    ~Fixture() { processor.removeListener (&host); }

    float decay() const { return processor.bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay)->getValue(); }

    // The state of this processor after it loaded preset number (with its saved program).
    juce::MemoryBlock stateAtPreset (int number)
    {
        // The number counts from 1: loading preset 6 gives a chunk whose saved program is 5.
        processor.presetBackend.loadPreset (number);
        pumpPendingMessages();
        return stateOf (processor);
    }

    void restore (const juce::MemoryBlock& chunk)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        pumpPendingMessages();
    }

    // Comes before the recorder, which is constructed from it and must be destroyed first.
    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages;
    HostDisplayRecorder host;
};

float presetDecay (int number)
{
    // A processor of its own supplies the reference value, so the one under test stays untouched.
    Fixture f;
    f.processor.presetBackend.loadPreset (number);
    return f.decay();
}
} // namespace

TEST (ProcessorPrograms, TheProgramListIsTheFactoryListWithoutCategories)
{
    Fixture f;

    // 40 factory presets; the three user presets are no programs.
    EXPECT_EQ (f.processor.presetBackend.getNumPresets(), numFactoryPresets + userPresetNames.size());
    EXPECT_EQ (f.processor.getNumPrograms(), numFactoryPresets);

    EXPECT_EQ (f.processor.getProgramName (0), "-- Default --");
    EXPECT_EQ (f.processor.getProgramName (8), "Big Hall Bright");
    EXPECT_EQ (f.processor.presetBackend.getPresetName (9), "Halls\\Big Hall Bright");
    EXPECT_EQ (f.processor.getProgramName (numFactoryPresets - 1), "Vox Male Big");
    EXPECT_EQ (f.processor.getProgramName (numFactoryPresets), "Warm Room"); // a user preset, past the list
    EXPECT_EQ (f.processor.getProgramName (-1), "");
    EXPECT_EQ (f.processor.getProgramName (1000), "");

    for (int i = 0; i < f.processor.getNumPrograms(); ++i)
    {
        EXPECT_FALSE (f.processor.getProgramName (i).contains ("\\")) << i;
        EXPECT_TRUE (f.processor.getProgramName (i).isNotEmpty()) << i;
    }

    // A new processor starts at the first program.
    EXPECT_EQ (f.processor.getCurrentProgram(), 0);
}

TEST (ProcessorPrograms, ProgramChangesLoadPresetsAndAreReportedOnce)
{
    const auto hallDecay = presetDecay (9);
    Fixture f;
    // Drops whatever the start-up reported, so the counts below belong to this test alone.
    f.host.programChanges = 0;

    f.processor.setCurrentProgram (8);
    pumpPendingMessages();
    EXPECT_EQ (f.processor.getCurrentProgram(), 8);
    EXPECT_EQ (f.processor.presetBackend.currentPresetName.get(), "Halls\\Big Hall Bright");
    EXPECT_EQ (f.decay(), hallDecay);
    EXPECT_EQ (f.host.programChanges, 1);
    EXPECT_EQ (f.processor.getStateRestoreGuard().getSavedProgramIdx(), 8);
    EXPECT_FALSE (f.processor.presetBackend.currentPresetModified.get());

    // The same program again: loaded, but the host is not told again.
    f.processor.setCurrentProgram (8);
    pumpPendingMessages();
    EXPECT_EQ (f.host.programChanges, 1);

    // From a host thread: loaded at once, announced on the message thread.
    std::thread hostThread ([&] { f.processor.setCurrentProgram (2); });
    hostThread.join();
    // Read before the loop is pumped, which shows that the load itself does not wait for the
    // message thread. Program 2 is preset 3; the host's count rises only after the pump.
    EXPECT_EQ (f.processor.presetBackend.currentPresetIndex.get(), 3);
    pumpPendingMessages();
    EXPECT_EQ (f.host.programChanges, 2);
    EXPECT_EQ (f.processor.getStateRestoreGuard().getSavedProgramIdx(), 2);

    // Out of range: nothing happens.
    f.processor.setCurrentProgram (5000);
    f.processor.setCurrentProgram (-1);
    pumpPendingMessages();
    EXPECT_EQ (f.processor.getCurrentProgram(), 2);
    EXPECT_EQ (f.host.programChanges, 2);
}

TEST (ProcessorPrograms, UserPresetsAndNoPresetAreNotReportedAsPrograms)
{
    Fixture f;
    f.host.programChanges = 0;

    // A user preset: no program, no saved program index.
    f.processor.presetBackend.loadPreset (numFactoryPresets + 1);
    pumpPendingMessages();
    // The first user preset is number 41, so the program reads 40, one past the last valid program
    // 39. The name lookup below still resolves it, but the host is not notified.
    EXPECT_EQ (f.processor.getCurrentProgram(), numFactoryPresets);
    EXPECT_EQ (f.processor.getStateRestoreGuard().getSavedProgramIdx(), -1);
    EXPECT_EQ (f.processor.getProgramName (f.processor.getCurrentProgram()), "Warm Room");
    EXPECT_EQ (f.host.programChanges, 0);

    // A restored name that matches no preset: no current preset, and the host hears nothing of it.
    f.processor.presetBackend.loadPreset (5);
    pumpPendingMessages();
    EXPECT_EQ (f.host.programChanges, 1);
    const auto chunk = chunkOf ("<PluginStateXml verMaj=\"1\" verMin=\"0\"><parameters><DEFAULT_PRESET/></parameters>"
                                "<discardable><lastPresetName value=\"Gone\\Preset\"/><lastPresetChanged value=\"0\"/>"
                                "<restoreGuardLastProgramIdx value=\"-1\"/></discardable></PluginStateXml>");
    f.restore (chunk);
    // No match leaves preset index 0, and the step from presets to programs turns that into -1.
    EXPECT_EQ (f.processor.getCurrentProgram(), -1);
    EXPECT_EQ (f.host.programChanges, 1);

    // Back to a factory preset: reported again.
    f.processor.getStateRestoreGuard().setProcessBlockCalled();
    f.processor.setCurrentProgram (4);
    pumpPendingMessages();
    EXPECT_EQ (f.host.programChanges, 2);
}

TEST (ProcessorPrograms, OnlyUserPresetsCanBeRenamed)
{
    Fixture f;
    const auto factoryName = f.processor.getProgramName (3);
    f.processor.changeProgramName (3, "Renamed");
    EXPECT_EQ (f.processor.getProgramName (3), factoryName);

    // Takes a program number: 40 + 2 is preset 43 in the backend's count, hence the + 3 in the
    // check.
    f.processor.changeProgramName (numFactoryPresets + 2, "Vocal Renamed");
    EXPECT_EQ (f.processor.presetBackend.getPresetName (numFactoryPresets + 3), "Vocal Renamed");
    f.processor.presetBackend.renamePreset (numFactoryPresets + 3, "Vocal Mine");
}

TEST (ProcessorPrograms, TheGuardKeepsARestoredStateFromTheHostsProgramChange)
{
    const auto preset8Decay = presetDecay (8);
    const auto preset6Decay = presetDecay (6);

    juce::MemoryBlock savedAtProgram5;
    {
        Fixture source;
        savedAtProgram5 = source.stateAtPreset (6);
        EXPECT_EQ (xmlOf (savedAtProgram5)->getChildByName ("discardable")->getChildByName ("restoreGuardLastProgramIdx")->getIntAttribute ("value"), 5);
    }

    const auto restoredWithChanges = [&] (Fixture& f) {
        f.processor.presetBackend.loadPreset (1);
        f.processor.bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay)->setValue (12.5f);
        pumpPendingMessages();
        // The restored state carries a modified preset 6 with decay 12.5.
        auto xml = xmlOf (savedAtProgram5);
        // The value differs from preset 6's own decay, so a reload of that preset would show up at
        // once.
        xml->getChildByName ("parameters")->getChildByName ("STATE")->getChildByName ("param_decay")->setAttribute ("val", 12.5);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        f.restore (chunk);
        EXPECT_TRUE (f.processor.getStateRestoreGuard().isHolding());
    };

    {
        // The saved program is dropped, another one is loaded.
        Fixture f;
        restoredWithChanges (f);
        // Program 5 is the one saved in the chunk, so the request is swallowed and the edited
        // decay survives. The index 6 comes from the restore, not from this call.
        f.processor.setCurrentProgram (5);
        EXPECT_EQ (f.decay(), 12.5f);
        EXPECT_EQ (f.processor.presetBackend.currentPresetIndex.get(), 6);

        // The guard is still holding, yet program 7 is not the saved one and therefore counts as a
        // real choice; it loads preset 8.
        f.processor.setCurrentProgram (7);
        EXPECT_EQ (f.decay(), preset8Decay);
        EXPECT_EQ (f.processor.presetBackend.currentPresetIndex.get(), 8);
    }

    {
        // After the first audio block the saved program loads.
        Fixture f;
        restoredWithChanges (f);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        f.processor.prepareToPlay (48000.0, 64);
        f.processor.processBlock (buffer, midi);
        f.processor.setCurrentProgram (5);
        EXPECT_EQ (f.decay(), preset6Decay);
    }

    {
        // After half a second (five ticks of the guard's timer) it loads as well.
        Fixture f;
        restoredWithChanges (f);
        auto& guard = f.processor.getStateRestoreGuard();

        for (int tick = 1; tick <= 4; ++tick)
        {
            // The ticks are made by hand and nothing in this loop pumps messages, so no real timer
            // tick adds to them. Each counts a tenth of a second: after four, 0.4 is still below
            // the limit; the fifth reaches 0.5 and ends the hold.
            guard.timerCallback();
            f.processor.setCurrentProgram (5);
            EXPECT_EQ (f.decay(), 12.5f) << tick;
        }

        guard.timerCallback();
        EXPECT_EQ (guard.getElapsed(), 0.5f);
        EXPECT_FALSE (guard.isHolding());
        // The hold ends one tick before the timer does: the fifth tick leaves it running and the
        // sixth stops it.
        EXPECT_TRUE (guard.isTimerRunning());
        guard.timerCallback();
        EXPECT_FALSE (guard.isTimerRunning());

        f.processor.setCurrentProgram (5);
        EXPECT_EQ (f.decay(), preset6Decay);
    }
}

TEST (ProcessorPrograms, AStateWithoutASavedProgramHoldsOffEveryProgramChange)
{
    Fixture f;
    auto* decay = f.processor.bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay);

    // A bare STATE has no place for a program index. The guard is armed without one and cannot
    // tell which request is the host's echo, so it drops all those tried below.
    f.restore (chunkOf ("<STATE verMajor=\"1\" verMinor=\"0\"><param_decay val=\"12.5\"/></STATE>"));
    ASSERT_TRUE (f.processor.getStateRestoreGuard().isHolding());
    EXPECT_FALSE (f.processor.getStateRestoreGuard().getHasSavedProgramIdx());

    for (const int program : { 0, 5, 7, 39 })
    {
        f.processor.setCurrentProgram (program);
        EXPECT_EQ (decay->getValue(), 12.5f) << program;
    }

    // Preset loads by the user are never held off, and never arm the guard.
    f.processor.presetBackend.loadPreset (8);
    EXPECT_NE (decay->getValue(), 12.5f);
}

TEST (ProcessorPrograms, ANewProcessorsGuardDoesNotHold)
{
    Fixture f;
    // The elapsed time starts at 1.0, beyond the 0.5 limit, so the first program change of a new
    // instance goes through without any audio block.
    EXPECT_EQ (f.processor.getStateRestoreGuard().getElapsed(), 1.0f);
    EXPECT_FALSE (f.processor.getStateRestoreGuard().isHolding());
    f.processor.setCurrentProgram (8);
    EXPECT_EQ (f.processor.getCurrentProgram(), 8);
}

TEST (ProcessorPrograms, AChangeByHandMarksThePresetModifiedOnce)
{
    Fixture f;
    f.processor.setCurrentProgram (8);
    // Delivers the notices of this load before the counter is registered, so that they are not
    // counted.
    pumpPendingMessages();

    struct Counter : PresetBackend::Listener
    {
        void presetListChanged (PresetBackend&) override {}
        void currentPresetChanged (PresetBackend&, const juce::String&, int, bool isModified) override
        {
            ++calls;
            modified = isModified;
        }
        int calls = 0;
        bool modified = false;
    } counter;
    f.processor.presetBackend.addListener (&counter);

    auto* size = hostParameter (f.processor, ParameterIDs::size);
    size->setValueNotifyingHost (0.1f);
    // The mark is set through the message loop some time after the parameter change, so the test
    // waits for the notice instead of reading straight away.
    ASSERT_TRUE (pumpUntil ([&] { return counter.calls > 0; }));
    EXPECT_EQ (counter.calls, 1);
    EXPECT_TRUE (counter.modified);

    size->setValueNotifyingHost (0.2f);
    pumpPendingMessages();
    pumpPendingMessages();
    // The preset is already marked, so a second edit sends no further notice. The double pump
    // gives a late one time to arrive.
    EXPECT_EQ (counter.calls, 1);

    // A preset load clears the mark, and its own parameter changes do not set it.
    f.processor.setCurrentProgram (3);
    pumpPendingMessages();
    pumpPendingMessages();
    EXPECT_FALSE (f.processor.presetBackend.currentPresetModified.get());
    EXPECT_EQ (counter.calls, 2);

    // So does a host restore.
    f.restore (stateOf (f.processor));
    pumpPendingMessages();
    EXPECT_FALSE (f.processor.presetBackend.currentPresetModified.get());

    // The counter is a local declared after the fixture and dies first, so it must be taken off
    // the backend here.
    f.processor.presetBackend.removeListener (&counter);
}
