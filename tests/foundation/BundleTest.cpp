/*
 * Tests a ppf::Bundle on a bare test processor: how it builds its parameters, when it tells its
 * listeners about changes, and how it saves and restores its state as XML. Changes come in by
 * three ways: a parameter's own setter, the host's side of the parameter, and setState(). The
 * listeners hear of them later, from the message loop, through one call whose flag says whether a
 * restore was the cause. Most tests therefore make their changes first and then call settle(),
 * which runs the loop and hands back the flags heard since the last time.
 */
#include "PpfTestSupport.h"

#include "foundation/Constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>

using namespace ppftest;

namespace
{
// The 26 parameter IDs in alphabetical, case-sensitive order. The bundle must list them and write
// them in this order, whatever the order of the definitions.
const juce::StringArray mapOrder {
    "analyzerMode", "bellDampFreqInHz", "bellDampGainInDecibels", "bellDampQ", "bypass", "decay", "density",
    "diffusion", "earlyLateMix", "highDampFreqInHz", "highEQFreqInHz", "highEQGainInDecibels", "lowCutFreqInHz",
    "lowDampFreqInHz", "lowEQFreqInHz", "lowEQGainInDecibels", "lowFreqDecay", "lowFreqDecayCrossoverFreq", "mix",
    "movementAmt", "movementSpeedInHz", "size", "spatialBalanceFrontBack", "spatialBalanceLeftRight",
    "spatialBalanceUpDown", "wetLevel"
};

// A bundle with its processor and one listener that records. The members' order matters: the
// bundle is built on the processor, so the processor comes first and is destroyed last.
struct PluginBundle
{
    PluginBundle() { bundle.addChangeListener (&changes); }
    // The recorder is the last member and so the first to be destroyed; it has to leave the
    // bundle's list before that.
    ~PluginBundle() { bundle.removeChangeListener (&changes); }

    ppf::ParameterFloat& floatParameter (const juce::String& id) { return *bundle.getParameterAs<ppf::ParameterFloat> (id); }
    // The host's side of a parameter, which takes normalised values from 0 to 1. Throws for an ID
    // the host doesn't have, such as analyzerMode. Every host parameter must carry an ID, since
    // the cast isn't checked.
    juce::AudioProcessorParameter& host (const juce::String& id)
    {
        for (auto* p : processor.getParameters())
            if (dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->getParameterID() == id)
                return *p;

        throw std::runtime_error ("no host parameter");
    }

    // Lets every pending notification through, then returns what the listener heard.
    std::vector<bool> settle()
    {
        // Nothing reaches the listener until the message loop runs, so without this the list would
        // still be empty.
        pumpMessages (30);
        auto calls = changes.get();
        // Emptied after copying, so each call returns just the notifications that are new since
        // the previous one.
        changes.calls.clear();
        return calls;
    }

    TestProcessor processor;
    ppf::Bundle bundle { processor, pluginLikeDefinitions (false) };
    BundleRecorder changes;
};

// Gives null if the text doesn't parse.
std::unique_ptr<juce::XmlElement> xml (const char* text) { return juce::parseXML (juce::String (text)); }

// The float's bit pattern, for a stricter test than ==, which would take 0.0 and -0.0 as equal.
uint32_t bitsOf (float f)
{
    uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}
} // namespace

TEST (Bundle, BuildsTheParametersAndHandsHostParametersOverInDefinitionOrder)
{
    PluginBundle b;
    EXPECT_EQ (b.bundle.getParameterIDs(), mapOrder);

    const auto& hostParameters = b.processor.getParameters();
    // All 26 but analyzerMode, which the host doesn't get.
    ASSERT_EQ (hostParameters.size(), 25);

    const auto definitions = pluginLikeDefinitions (false);
    int hostIndex = 0;

    for (const auto& node : definitions)
    {
        // Skipped without advancing hostIndex, so from here on the place in the definitions runs
        // one ahead of the host's index.
        if (node.definition->paramID == ParameterIDs::analyzerMode)
            continue;

        auto* host = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParameters[hostIndex]);
        EXPECT_EQ (host->getParameterID(), node.definition->paramID);
        EXPECT_EQ (host->getParameterIndex(), hostIndex);
        EXPECT_EQ (host->getVersionHint(), 1);
        ++hostIndex;
    }

    EXPECT_NE (b.bundle.getParameterAs<ppf::ParameterFloat> ("mix"), nullptr);
    // Asking for the wrong type gives null, and so do an unknown ID and one in the wrong case.
    EXPECT_EQ (b.bundle.getParameterAs<ppf::ParameterBool> ("mix"), nullptr);
    EXPECT_NE (b.bundle.getParameterAs<ppf::ParameterChoice> ("analyzerMode"), nullptr);
    EXPECT_EQ (b.bundle.getParameter ("nothing"), nullptr);
    EXPECT_EQ (b.bundle.getParameter ("MIX"), nullptr);

    // These three are locked from the start; the preset tests further down count on it.
    for (const auto& id : { "mix", "analyzerMode", "bypass" })
        EXPECT_TRUE (b.bundle.getParameter (id)->isLocked()) << id;

    EXPECT_FALSE (b.bundle.getParameter ("size")->isLocked());
}

TEST (Bundle, WithoutAProcessorAndWithBadDefinitions)
{
    // A bundle can live without a processor. This set of definitions has 24 parameters, bypass not
    // among them, and decay is of the non-automatable kind.
    const ppf::Bundle renderer (pluginLikeDefinitions (true));
    EXPECT_EQ (renderer.getParameterIDs().size(), 24);
    EXPECT_NE (dynamic_cast<ppf::ParameterFloatNonAutomatable*> (renderer.getParameter ("decay")), nullptr);
    EXPECT_EQ (renderer.getParameter ("bypass"), nullptr);

    juce::Array<ppf::ParameterDefNode> unfinalized;
    ppf::appendParameterDefs (unfinalized, ppf::ParameterFloatDef ("x", "X").withRange (0, 1));

    // Caught by hand because the message is checked as well as the type.
    try
    {
        ppf::Bundle bad (unfinalized);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "ParameterDef is not finalized.");
    }
}

//==============================================================================
TEST (BundleChangeTracking, ManyHostChangesInOneTurnGiveOneNotification)
{
    PluginBundle b;
    BundleRecorder second;
    b.bundle.addChangeListener (&second);
    // Added twice on purpose: the second listener must still be called once.
    b.bundle.addChangeListener (&second);

    // The ten changes, 0.05 to 0.5, come from another thread, as a host's may. The thread is
    // joined before the message loop runs, so all of them are pending when settle() starts and
    // must melt into one call.
    std::thread audio ([&] {
        int i = 0;
        for (const auto& id : { "size", "decay", "diffusion", "mix", "wetLevel", "bypass", "density",
                                "lowCutFreqInHz", "movementAmt", "earlyLateMix" })
            b.host (id).setValueNotifyingHost ((float) (++i) / 20.0f);
    });
    audio.join();

    EXPECT_EQ (b.settle(), std::vector<bool> ({ false }));
    EXPECT_EQ (second.get(), std::vector<bool> ({ false }));
    b.bundle.removeChangeListener (&second);
    b.bundle.removeChangeListener (nullptr);
}

TEST (BundleChangeTracking, ADragNotifiesOnceAfterItEnds)
{
    PluginBundle b;
    auto& mix = b.floatParameter ("mix");

    mix.beginChangeGesture();
    // Fifty changes from 0.01 to 0.5 inside one gesture. The listener hears none of them while the
    // gesture is open, even though settle() runs the loop.
    for (int i = 1; i <= 50; ++i)
        mix.setValue ((float) i / 100.0f);

    EXPECT_TRUE (b.settle().empty());

    // Another parameter changed by the host is held back too.
    b.host ("decay").setValueNotifyingHost (0.2f);
    EXPECT_TRUE (b.settle().empty());

    mix.endChangeGesture();
    // A single call covers both the drag and the host's change of decay that was held back.
    EXPECT_EQ (b.settle(), std::vector<bool> ({ false }));

    // A gesture without a change still notifies at its end.
    mix.beginChangeGesture();
    mix.endChangeGesture();
    EXPECT_EQ (b.settle(), std::vector<bool> ({ false }));
}

TEST (BundleChangeTracking, RestoreFlagAndLaterUserChanges)
{
    PluginBundle b;
    ppf::WarningsAndErrors w;
    auto state = b.bundle.getState (w);
    state->getChildByName ("param_size")->setAttribute ("val", 0.1);

    EXPECT_TRUE (b.bundle.setState (state.get(), 1).hasEntries() == false);
    // The restore is over when setState() returns, yet its notification is still to come. The flag
    // delivered later therefore can't be read from isRestoring() at that time; it has to be
    // remembered.
    EXPECT_FALSE (b.bundle.isRestoring());
    EXPECT_EQ (b.settle(), std::vector<bool> ({ true }));

    // A user change before the notification is delivered turns the flag to false.
    state->getChildByName ("param_size")->setAttribute ("val", 0.2);
    b.bundle.setState (state.get(), 1);
    b.floatParameter ("decay").setValue (3.0f);
    EXPECT_EQ (b.settle(), std::vector<bool> ({ false }));
}

TEST (BundleChangeTracking, ARestoreDuringTheWalkIsReportedAsARestore)
{
    PluginBundle b;
    ppf::WarningsAndErrors w;
    auto state = b.bundle.getState (w);
    state->getChildByName ("param_size")->setAttribute ("val", 0.1);

    // Starts a restore from inside its own notification, while the bundle is still walking its
    // listeners.
    struct RestoringListener : ppf::Bundle::ChangeListener
    {
        void bundleChanged (bool fromStateRestore) override
        {
            calls.push_back (fromStateRestore);

            // Only the first call restores; otherwise each restore could set off the next.
            if (calls.size() == 1)
                restore();
        }

        std::vector<bool> calls;
        std::function<void()> restore;
    } listener;

    listener.restore = [&] { b.bundle.setState (state.get(), 1); };
    b.bundle.addChangeListener (&listener);

    b.floatParameter ("decay").setValue (3.0f);
    pumpMessages (50);

    // The first call is for the user's change of decay. The restore made during it must get a call
    // of its own, with its own flag, and must not be lost or reported as false.
    EXPECT_EQ (listener.calls, std::vector<bool> ({ false, true }));
    b.bundle.removeChangeListener (&listener);
}

TEST (BundleChangeTracking, OverlappingRestoresLeaveNoRestoringFlag)
{
    PluginBundle b;
    ppf::WarningsAndErrors w;
    auto stateA = b.bundle.getState (w);
    auto stateB = b.bundle.getState (w);
    // Both states set size to the same value. When B gets to size, A's 0.1 is already there, so
    // decay is the one change that calls back in B and its single wait for aDone is enough.
    stateA->getChildByName ("param_size")->setAttribute ("val", 0.1);
    stateB->getChildByName ("param_size")->setAttribute ("val", 0.1);
    stateB->getChildByName ("param_decay")->setAttribute ("val", 3.0);

    // Restore A starts (and waits in its change of "size"), restore B starts inside it (and waits
    // in its change of "decay", which comes before "size"), A ends, then B ends.
    juce::WaitableEvent aInside, bInside, aDone;
    // Set by thread A before its restore begins. The callback runs on the thread that restores and
    // tells A from B by this ID.
    std::atomic<std::thread::id> threadA {};
    std::atomic<bool> aWaited { false }, bWaited { false };

    struct Interleaver : ppf::ParameterFloat::Listener
    {
        void parameterChanged (juce::StringRef, float) override { onChange(); }
        std::function<void()> onChange;
    } interleaver;

    interleaver.onChange = [&] {
        if (std::this_thread::get_id() == threadA.load())
        {
            aInside.signal();
            // wait() returns false after five seconds, so a restore that never overlaps shows up
            // as a failed expectation below and not as a test that hangs.
            aWaited = bInside.wait (5000);
        }
        else
        {
            bInside.signal();
            bWaited = aDone.wait (5000);
        }
    };

    b.floatParameter ("size").addListener (&interleaver, true);
    b.floatParameter ("decay").addListener (&interleaver, true);

    std::thread a ([&] {
        threadA = std::this_thread::get_id();
        b.bundle.setState (stateA.get(), 1);
        aDone.signal();
    });
    // B may start only when A is inside its restore, or the two wouldn't overlap.
    ASSERT_TRUE (aInside.wait (5000));
    std::thread second ([&] { b.bundle.setState (stateB.get(), 1); });

    a.join();
    second.join();
    b.floatParameter ("size").removeListener (&interleaver);
    b.floatParameter ("decay").removeListener (&interleaver);

    // Both waits must have been answered; only then did the restores really overlap and do the
    // next checks mean anything.
    EXPECT_TRUE (aWaited.load() && bWaited.load());
    EXPECT_FALSE (b.bundle.isRestoring());
    EXPECT_FLOAT_EQ (b.floatParameter ("decay").getValue(), 3.0f);
    // Clears away the notifications of the two restores, so the next settle() reports the user's
    // change alone.
    b.settle();

    // Had one of the restores left its mark behind, this plain change would be reported as a
    // restore.
    b.floatParameter ("size").setValue (0.5f);
    EXPECT_EQ (b.settle(), std::vector<bool> ({ false }));
}

TEST (BundleChangeTracking, ListenersAreCalledLastToFirstAndMayRemoveThemselves)
{
    PluginBundle b;
    std::vector<int> order;

    // Notes its number at each call and, if asked, takes itself off the list in the middle of the
    // walk.
    struct Listener : ppf::Bundle::ChangeListener
    {
        Listener (int n, std::vector<int>& o, ppf::Bundle& b) : number (n), order (o), bundle (b) {}
        void bundleChanged (bool) override
        {
            order.push_back (number);
            if (removeSelf)
                bundle.removeChangeListener (this);
        }
        int number;
        std::vector<int>& order;
        ppf::Bundle& bundle;
        bool removeSelf = false;
    };

    Listener one (1, order, b.bundle), two (2, order, b.bundle), three (3, order, b.bundle);
    b.bundle.addChangeListener (&one);
    b.bundle.addChangeListener (&two);
    b.bundle.addChangeListener (&three);
    two.removeSelf = true;

    b.floatParameter ("decay").setValue (2.0f);
    b.settle();
    // A different value from the one before, so that there is a change to report.
    b.floatParameter ("decay").setValue (2.5f);
    b.settle();

    // The first walk gives 3, 2, 1: listener 2 leaves during it and 1 is still reached. The second
    // walk gives 3, 1.
    EXPECT_EQ (order, std::vector<int> ({ 3, 2, 1, 3, 1 }));
    b.bundle.removeChangeListener (&one);
    b.bundle.removeChangeListener (&three);
}

//==============================================================================
TEST (BundleState, GetStateWritesEveryParameterInMapOrder)
{
    PluginBundle b;
    ppf::WarningsAndErrors w;
    const auto state = b.bundle.getState (w);

    EXPECT_FALSE (w.hasEntries());
    EXPECT_EQ (state->getTagName(), "STATE");
    ASSERT_EQ (state->getNumAttributes(), 2);
    EXPECT_EQ (state->getAttributeName (0), "verMajor");
    EXPECT_EQ (state->getAttributeValue (0), "1");
    EXPECT_EQ (state->getAttributeName (1), "verMinor");
    EXPECT_EQ (state->getAttributeValue (1), "0");

    // Collects the child names without their prefix, so that they can be compared with the ID
    // list, order included.
    juce::StringArray children;
    for (auto* child : state->getChildIterator())
        children.add (child->getTagName().fromFirstOccurrenceOf ("param_", false, false));

    EXPECT_EQ (children, mapOrder);
    // A bool is written as a word, a choice as its index.
    EXPECT_EQ (state->getChildByName ("param_bypass")->getStringAttribute ("val"), "false");
    EXPECT_EQ (state->getChildByName ("param_analyzerMode")->getStringAttribute ("val"), "0");
}

TEST (BundleState, IncompatibleElementsChangeNothing)
{
    // Each text breaks one condition: the tag's case, a newer minor version, no major version, a
    // newer major version, and a different root element. All but the last carry a size of 0.1,
    // which must not get through.
    const char* const refused[] = {
        "<state verMajor=\"1\" verMinor=\"0\"><param_size val=\"0.1\"/></state>",
        "<STATE verMajor=\"1\" verMinor=\"1\"><param_size val=\"0.1\"/></STATE>",
        "<STATE verMinor=\"0\"><param_size val=\"0.1\"/></STATE>",
        "<STATE verMajor=\"2\" verMinor=\"0\"><param_size val=\"0.1\"/></STATE>",
        "<PRESET/>",
    };

    PluginBundle b;
    // A refused state gives exactly one entry, tied to no parameter, and leaves size at its
    // default of 0.7.
    const auto check = [&] (const juce::XmlElement* state, const char* what) {
        const auto result = b.bundle.setState (state, 1);
        ASSERT_EQ (result.getNumEntries(), 1) << what;
        const auto entry = result.getEntry (0);
        EXPECT_EQ (entry.kind, ppf::WarningsAndErrors::incompatibleFormat) << what;
        EXPECT_EQ (entry.parameterName, juce::String()) << what;
        EXPECT_EQ (entry.parameterID, juce::String()) << what;
        EXPECT_EQ (entry.message, "Data has an incompatible format.") << what;
        EXPECT_FLOAT_EQ (b.floatParameter ("size").getValue(), 0.7f) << what;
    };

    check (nullptr, "null");

    for (const auto* text : refused)
        check (xml (text).get(), text);

    // A refused restore isn't a change, so nobody is notified.
    EXPECT_TRUE (b.settle().empty());

    const auto accepted = xml ("<STATE verMajor=\"1.5\" verMinor=\"0\"><param_size val=\"0.1\"/></STATE>");
    // Only errors are counted: the element holds size alone, and the values missing for the other
    // parameters are reported as entries of another kind. A major version of 1.5 is accepted where
    // 2 was refused.
    EXPECT_EQ (b.bundle.setState (accepted.get(), 1).getErrors().getNumEntries(), 0);
    EXPECT_FLOAT_EQ (b.floatParameter ("size").getValue(), 0.1f);
}

TEST (BundleState, DefaultPresetResetsWhatTheModeAllows)
{
    // Mode 0 loads a preset and leaves locked parameters alone; mode 1 restores everything.
    for (const int mode : { 0, 1 })
    {
        PluginBundle b;
        b.floatParameter ("size").setValue (0.2f);
        b.floatParameter ("mix").setValue (0.3f);
        b.bundle.getParameterAs<ppf::ParameterChoice> ("analyzerMode")->setIndex (2);

        // The child element is there to be ignored: this root means defaults, so size becomes 0.7
        // and not 0.5.
        const auto result = b.bundle.setState (xml ("<DEFAULT_PRESET><param_size val=\"0.5\"/></DEFAULT_PRESET>").get(), mode);

        EXPECT_FALSE (result.hasEntries());
        EXPECT_FLOAT_EQ (b.floatParameter ("size").getValue(), 0.7f);
        // mix is locked: a preset load keeps the user's 0.3, a full restore brings back the
        // default of 1. analyzerMode behaves the same way.
        EXPECT_FLOAT_EQ (b.floatParameter ("mix").getValue(), mode == 1 ? 1.0f : 0.3f);
        EXPECT_EQ (b.bundle.getParameterAs<ppf::ParameterChoice> ("analyzerMode")->getIndex(), mode == 1 ? 0 : 2);
        // The user's changes came before the restore and were still pending. The restore came
        // last, so the one call is flagged as a restore; with the order turned round the flag
        // would be false.
        EXPECT_EQ (b.settle(), std::vector<bool> ({ true }));
    }
}

TEST (BundleState, LockedParametersAndMissingChildren)
{
    for (const int mode : { 0, 1 })
    {
        PluginBundle b;
        b.floatParameter ("size").setValue (0.2f);
        b.floatParameter ("mix").setValue (0.3f);

        const auto result = b.bundle.setState (xml ("<STATE verMajor=\"1\" verMinor=\"0\"><unknown val=\"1\"/></STATE>").get(), mode);

        // Every restored parameter reports its missing element; locked ones are skipped by a preset load.
        EXPECT_EQ (result.getNumEntries(), mode == 1 ? 26 : 23);
        // All entries are of the missing-value kind, so the unknown child isn't reported. The
        // counts are all 26 parameters, or 23 without the three locked ones.
        EXPECT_EQ (result.getValueMissingEntries().getNumEntries(), result.getNumEntries());
        // With nothing but missing values to report, the text is this hint alone and the intro
        // passed in doesn't appear.
        EXPECT_EQ (result.getReportText ("intro"), "Please resave the current plugin state to include new or updated parameters!");
        // A missing value means the default: size goes from 0.2 to 0.7 and doesn't keep what the
        // user had set.
        EXPECT_FLOAT_EQ (b.floatParameter ("size").getValue(), 0.7f);
        EXPECT_FLOAT_EQ (b.floatParameter ("mix").getValue(), mode == 1 ? 1.0f : 0.3f);
    }

    PluginBundle b;
    // The lock can be written through this reference. Once it is off, a preset load, mode 0,
    // reaches mix as well.
    b.bundle.getParameter ("mix")->getLockValue() = false;
    EXPECT_FALSE (b.bundle.getParameter ("mix")->isLocked());
    b.bundle.setState (xml ("<STATE verMajor=\"1\" verMinor=\"0\"><param_mix val=\"0.25\"/></STATE>").get(), 0);
    EXPECT_FLOAT_EQ (b.floatParameter ("mix").getValue(), 0.25f);
}

TEST (BundleState, RoundTripIsBitExact)
{
    // Values as the user types them and as a host sends them (normalised): a save, a restore into
    // a new bundle and a second save give back every value and the same document.
    for (const bool fromHost : { false, true })
    {
        SCOPED_TRACE (fromHost ? "host values" : "typed values");
        // A fixed seed gives the same values in each run, so a failure can be repeated.
        std::mt19937 random (1234);
        // The source lives through all 40 rounds, while each round restores into a new target that
        // starts from the defaults.
        PluginBundle source;

        for (int round = 0; round < 40; ++round)
        {
            for (const auto& id : mapOrder)
            {
                if (auto* f = source.bundle.getParameterAs<ppf::ParameterFloat> (id))
                {
                    const auto& def = f->getDefinition();

                    if (fromHost)
                    {
                        std::uniform_real_distribution<float> normalised (0.0f, 1.0f);
                        // Only automatable parameters have a host side; for the others host()
                        // would throw, so they take the normalised value directly.
                        if (def.mode.get() == ppf::ParameterMode::automatable)
                            source.host (id).setValueNotifyingHost (normalised (random));
                        else
                            f->setNormalisedValue (normalised (random));
                    }
                    else
                    {
                        // Typed values are drawn in the parameter's own units, between the ends of
                        // its range.
                        std::uniform_real_distribution<float> inRange (def.rangeStart.get(), def.rangeEnd.get());
                        f->setValue (inRange (random));
                    }
                }
            }

            // Adds the awkward cases once: 0.3 has no exact binary form, and -1.0e-7 is tiny and
            // negative. The loop above sets floats only, so the bool and the choice are changed
            // here and keep these values in the later rounds.
            if (round == 0)
            {
                source.floatParameter ("wetLevel").setValue (0.3f);
                source.floatParameter ("bellDampGainInDecibels").setValue (-1.0e-7f);
                source.bundle.getParameterAs<ppf::ParameterBool> ("density")->setValue (false);
                source.bundle.getParameterAs<ppf::ParameterChoice> ("analyzerMode")->setIndex (1);
            }

            ppf::WarningsAndErrors w;
            const auto text = source.bundle.getState (w)->toString();
            const auto parsed = juce::parseXML (text);

            PluginBundle target;
            // No entries at all: every parameter was found in the text and read without a warning.
            ASSERT_FALSE (target.bundle.setState (parsed.get(), 1).hasEntries());

            for (const auto& id : mapOrder)
            {
                auto* from = source.bundle.getParameter (id);
                auto* to = target.bundle.getParameter (id);

                // Floats are compared bit by bit, as a rounding in the text could otherwise pass
                // unseen; the bool and choice parameters are compared by normalised value.
                if (auto* f = dynamic_cast<ppf::ParameterFloat*> (from))
                    ASSERT_EQ (bitsOf (f->getValue()), bitsOf (dynamic_cast<ppf::ParameterFloat*> (to)->getValue())) << id;
                else
                    ASSERT_EQ (from->getNormalisedValue(), to->getNormalisedValue()) << id;
            }

            ppf::WarningsAndErrors again;
            // The second save must equal the first character for character, which also covers the
            // order of the children and the version attributes.
            ASSERT_EQ (target.bundle.getState (again)->toString(), text);
        }
    }
}
