// What every parameter kind and variant does alike, and where they differ on purpose.
#include "ManualGestureClock.h"
#include "PpfTestSupport.h"

#include "foundation/ppf/EditGesture.h"

#include <gtest/gtest.h>

using namespace ppftest;
using ppf::ParameterMode;

namespace
{
// One restore: xml is the whole state element, expected the resulting value as a double, and kind
// and message describe the single warning. For kind 0 the message is not looked at.
struct RestoreCase
{
    const char* what;
    const char* xml;
    double expected;
    int kind; // 0: no entry
    const char* message;
};

constexpr auto valueMissing = ppf::WarningsAndErrors::valueMissing;
constexpr auto valueAdjusted = ppf::WarningsAndErrors::valueAdjusted;

// Traits for the typed tests. The kinds offer the same member names and exchange values as double,
// so one test body serves float, bool and choice. A new kind needs the full set or the tests that
// use it do not compile.
template <ParameterMode variant>
struct FloatKind
{
    using Parameter = ppf::ParameterFloat;
    using Recorder = FloatRecorder;
    static constexpr auto mode = variant;
    static constexpr const char* id = "mix";
    static constexpr const char* name = "mix";
    // False because a float drops a write that equals its current value.
    static constexpr bool notifiesUnchangedSets = false;
    // Must stay below EditGesture::closeDelayMs, otherwise the gesture would close between two
    // view writes and the writes would no longer form one.
    static constexpr int writeGapMs = 200;

    static ppf::ParameterFloatDef definition() { return floatDef (id, 0.0f, 1.0f, 1.0f, mode); }
    static double get (const Parameter& p) { return p.getValue(); }
    static void set (Parameter& p, double v) { p.setValue ((float) v); }
    // Differs from every expected value in restoreCases(), so a restore that did nothing would be
    // noticed.
    static double valueBeforeRestore (double) { return 0.3; }

    static constexpr double savedValue = 0.3;
    // The float nearest to 0.3, widened to double and written with 15 significant digits. The text
    // has to match exactly.
    static constexpr const char* savedText = "0.300000011920929";

    // Entry i of viewWrites() must give entry i of viewValues(), and each write must change the
    // value, because the gesture test counts one changed event per entry.
    static std::vector<juce::var> viewWrites() { return { 0.5, 0.7 }; }
    static std::vector<double> viewValues() { return { 0.5, 0.7 }; }
    // Must differ from the default, so that setting it on a new parameter is a change.
    static constexpr double otherValue = 0.1;

    static std::vector<RestoreCase> restoreCases()
    {
        // Text that reads as NaN counts as missing data and gives the default, while "abc" reads
        // as 0 without a warning. A number outside the range is clamped and reported: 2 becomes 1,
        // and -1000000 becomes 0. The tag is found whatever its case.
        return {
            { "missing element", "<STATE/>", 1.0, valueMissing, "No data for this parameter. It was reset to its default value of '1'." },
            { "no val", "<STATE><param_mix/></STATE>", 1.0, valueMissing, "Incompatible data for this parameter. It was reset to its default value of '1'." },
            { "val nan", "<STATE><param_mix val=\"nan\"/></STATE>", 1.0, valueMissing, "Incompatible data for this parameter. It was reset to its default value of '1'." },
            { "val abc", "<STATE><param_mix val=\"abc\"/></STATE>", 0.0, 0, "" },
            { "val 2", "<STATE><param_mix val=\"2\"/></STATE>", 1.0, valueAdjusted, "The new value is out of range and has been clipped to a legal value ('2' -> '1')." },
            { "val -1000000", "<STATE><param_mix val=\"-1000000\"/></STATE>", 0.0, valueAdjusted, "The new value is out of range and has been clipped to a legal value ('-1e+06' -> '0')." },
            { "val 0.5", "<STATE><param_mix val=\"0.5\"/></STATE>", 0.5, 0, "" },
            { "tag in other case", "<STATE><PARAM_MIX val=\"0.25\"/></STATE>", 0.25, 0, "" },
        };
    }
};

template <ParameterMode variant>
struct BoolKind
{
    using Parameter = ppf::ParameterBool;
    using Recorder = BoolRecorder;
    static constexpr auto mode = variant;
    static constexpr const char* id = "density";
    static constexpr const char* name = "density";
    // Without a host parameter every set notifies; with one only changes of the host value do.
    static constexpr bool notifiesUnchangedSets = variant == ParameterMode::nonAutomatable;
    static constexpr int writeGapMs = 300;

    static ppf::ParameterBoolDef definition() { return boolDef (id, true, mode); }
    static double get (const Parameter& p) { return p.getValue() ? 1.0 : 0.0; }
    static void set (Parameter& p, double v) { p.setValue (v != 0.0); }
    // The opposite of the expected value, so the restore has to flip the parameter to pass.
    static double valueBeforeRestore (double expected) { return 1.0 - expected; }

    static constexpr double savedValue = 0.0;
    static constexpr const char* savedText = "false";

    // Starting from the default true, 0 switches it off and the non-zero integer 2 switches it on,
    // so both writes are changes.
    static std::vector<juce::var> viewWrites() { return { 0, (juce::int64) 2 }; }
    static std::vector<double> viewValues() { return { 0.0, 1.0 }; }
    static constexpr double otherValue = 0.0;

    static std::vector<RestoreCase> restoreCases()
    {
        // Only the exact lower-case words count, with blanks around them allowed. "True" and "1"
        // are incompatible and end at true only because that is the default, which the warning
        // tells apart from a real read.
        return {
            { "true with blanks", "<STATE><param_density val=\" true \"/></STATE>", 1.0, 0, "" },
            { "false", "<STATE><param_density val=\"false\"/></STATE>", 0.0, 0, "" },
            { "True", "<STATE><param_density val=\"True\"/></STATE>", 1.0, valueMissing, "Incompatible data for this parameter. It was reset to its default value of 'true'." },
            { "1", "<STATE><param_density val=\"1\"/></STATE>", 1.0, valueMissing, "Incompatible data for this parameter. It was reset to its default value of 'true'." },
            { "no val", "<STATE><param_density/></STATE>", 1.0, valueMissing, "Incompatible data for this parameter. It was reset to its default value of 'true'." },
            { "missing element", "<STATE/>", 1.0, valueMissing, "No data for this parameter. It was reset to its default value of 'true'." },
        };
    }
};

// Not a template like the other two, since the choice is tested in the non-automatable mode only.
// Values are indices carried as double.
struct ChoiceKind
{
    using Parameter = ppf::ParameterChoice;
    using Recorder = ChoiceRecorder;
    static constexpr auto mode = ParameterMode::nonAutomatable;
    static constexpr const char* id = "analyzerMode";
    static constexpr const char* name = "Analyzer Mode";
    static constexpr bool notifiesUnchangedSets = true;
    static constexpr int writeGapMs = 200;

    static ppf::ParameterChoiceDef definition() { return analyzerModeDef(); }
    static double get (const Parameter& p) { return p.getIndex(); }
    static void set (Parameter& p, double v) { p.setIndex ((int) v); }
    // Index 1 is no case's expected result, so an untouched parameter would fail.
    static double valueBeforeRestore (double) { return 1.0; }

    static constexpr double savedValue = 2.0;
    static constexpr const char* savedText = "2";

    // Three clicks on different buttons of a toggle group.
    static std::vector<juce::var> viewWrites() { return { 1, 2, 0 }; }
    static std::vector<double> viewValues() { return { 1.0, 2.0, 0.0 }; }
    static constexpr double otherValue = 2.0;

    static std::vector<RestoreCase> restoreCases()
    {
        // Both "7" and "-1" end at the default index 0 but are reported differently: 7 is an
        // adjusted value, -1 is incompatible data. Text without a number reads as index 0 and
        // gives no warning.
        return {
            { "2", "<STATE><param_analyzerMode val=\"2\"/></STATE>", 2.0, 0, "" },
            { "Spectrum reads as 0", "<STATE><param_analyzerMode val=\"Spectrum\"/></STATE>", 0.0, 0, "" },
            { "7", "<STATE><param_analyzerMode val=\"7\"/></STATE>", 0.0, valueAdjusted, "The new value was out of range and set to the default value ('7' -> '0')." },
            { "-1", "<STATE><param_analyzerMode val=\"-1\"/></STATE>", 0.0, valueMissing, "Incompatible data for this parameter. It was reset to its default value of '0'." },
            { "no val", "<STATE><param_analyzerMode/></STATE>", 0.0, valueMissing, "Incompatible data for this parameter. It was reset to its default value of '0'." },
            { "missing element", "<STATE/>", 0.0, valueMissing, "No data for this parameter. It was reset to its default value of '0'." },
        };
    }
};

// One parameter of the kind; an automatable one belongs to a real processor.
template <typename Kind>
struct KindFixture
{
    // The table starts empty, so its first entry is the parameter just created. The table keeps
    // ownership.
    KindFixture()
    {
        Kind::definition().createParameter (table, processor.sink());
        parameter = dynamic_cast<typename Kind::Parameter*> (table.begin()->second.get());
    }

    typename Kind::Parameter& p() { return *parameter; }

    TestProcessor processor;
    ppf::ParameterMap table;
    typename Kind::Parameter* parameter = nullptr;
};

// Empty on purpose: the parameter lives in KindFixture, because some tests need a fresh one per
// case or two side by side.
template <typename Kind>
class ParameterKinds : public ::testing::Test
{
};

using Kinds = ::testing::Types<FloatKind<ParameterMode::nonAutomatable>, FloatKind<ParameterMode::automatable>,
                               BoolKind<ParameterMode::nonAutomatable>, BoolKind<ParameterMode::automatable>,
                               ChoiceKind>;

// googletest calls GetName for each type in the list. Without it the suites would be told apart by
// index only.
struct KindNames
{
    template <typename Kind>
    static std::string GetName (int)
    {
        // BoolKind in automatable mode, for example, gives "BoolAutomatable". Any parameter type
        // that is neither float nor bool is named "Choice".
        const std::string kind = std::is_same_v<typename Kind::Parameter, ppf::ParameterFloat>  ? "Float"
                                 : std::is_same_v<typename Kind::Parameter, ppf::ParameterBool> ? "Bool"
                                                                                                : "Choice";
        return kind + (Kind::mode == ParameterMode::automatable ? "Automatable" : "NonAutomatable");
    }
};

TYPED_TEST_SUITE (ParameterKinds, Kinds, KindNames);
} // namespace

TYPED_TEST (ParameterKinds, SettingTheCurrentValueAgain)
{
    KindFixture<TypeParam> f;
    typename TypeParam::Recorder sync, async;
    f.p().addListener (&sync, true);
    f.p().addAsyncListener (&async, true);

    const auto current = TypeParam::get (f.p());
    TypeParam::set (f.p(), current);
    TypeParam::set (f.p(), current);

    // The round brackets matter: they give two copies of current, where braces would give the two
    // elements 2 and current. Kinds that drop unchanged sets expect an empty list.
    const auto expected = TypeParam::notifiesUnchangedSets ? std::vector<double> (2, current) : std::vector<double>();
    EXPECT_EQ (sync.values(), expected);
    ASSERT_TRUE (pumpUntil ([&] { return async.size() == expected.size(); }));
    // Holds for every kind, also for those that notify their own listeners of unchanged sets.
    EXPECT_EQ (f.processor.hostValueChanges.load(), 0);

    f.p().removeListener (&sync);
    f.p().removeAsyncListener (&async);
}

TYPED_TEST (ParameterKinds, RestoreFromItsElement)
{
    for (const auto& c : TypeParam::restoreCases())
    {
        // A new parameter per case, so no value or gesture carries over from the case before.
        KindFixture<TypeParam> f;
        TypeParam::set (f.p(), TypeParam::valueBeforeRestore (c.expected));

        ppf::WarningsAndErrors warnings;
        // The parsed element is a temporary that lives until restore() returns. The parameter gets
        // the whole state and finds its own child in it.
        f.p().restore (*juce::parseXML (c.xml), warnings);
        EXPECT_FLOAT_EQ ((float) TypeParam::get (f.p()), (float) c.expected) << c.what;

        if (c.kind == 0)
        {
            EXPECT_FALSE (warnings.hasEntries()) << c.what;
            continue;
        }

        // Stops the test unless there is exactly one entry, so getEntry (0) below has something to
        // return.
        ASSERT_EQ (warnings.getNumEntries(), 1) << c.what;
        const auto entry = warnings.getEntry (0);
        EXPECT_EQ (entry.kind, c.kind) << c.what;
        EXPECT_EQ (entry.parameterName, TypeParam::name);
        EXPECT_EQ (entry.parameterID, TypeParam::id);
        EXPECT_EQ (entry.message, c.message) << c.what;
    }
}

TYPED_TEST (ParameterKinds, CreateXmlWritesTheValueThatRestoreReads)
{
    KindFixture<TypeParam> f;
    // The saved value is not the default, so the second parameter can only reach it by reading the
    // element.
    TypeParam::set (f.p(), TypeParam::savedValue);

    ppf::WarningsAndErrors warnings;
    const auto element = f.p().createXml (warnings);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), juce::String ("param_") + TypeParam::id);
    EXPECT_EQ (element->getNumAttributes(), 1);
    EXPECT_EQ (element->getStringAttribute ("val"), TypeParam::savedText);
    EXPECT_FALSE (warnings.hasEntries());

    KindFixture<TypeParam> restored;
    juce::XmlElement state ("STATE");
    // addChildElement takes ownership of what it is given, so it gets a copy, and element keeps
    // its own.
    state.addChildElement (new juce::XmlElement (*element));
    restored.p().restore (state, warnings);
    EXPECT_EQ (TypeParam::get (restored.p()), TypeParam::get (f.p()));
    EXPECT_FALSE (warnings.hasEntries());
}

TYPED_TEST (ParameterKinds, ValueViewWritesFormOneGesture)
{
    // Declared first, so that it outlives the view and the gesture whose countdown it drives.
    ManualGestureClock clock;
    KindFixture<TypeParam> f;
    typename TypeParam::Recorder sync;
    f.p().addListener (&sync, true);
    auto view = f.p().getAsValue();
    EXPECT_EQ ((double) view.getValue(), TypeParam::get (f.p()));

    const auto writes = TypeParam::viewWrites();

    for (size_t i = 0; i < writes.size(); ++i)
    {
        // No wait before the first write, which opens the gesture. Each later write that changes
        // the value starts the countdown afresh.
        if (i > 0)
            clock.advance (TypeParam::writeGapMs);

        view = writes[i];
        EXPECT_FLOAT_EQ ((float) TypeParam::get (f.p()), (float) TypeParam::viewValues()[i]);
    }

    // Writing the current value again changes nothing and does not restart the countdown.
    clock.advance (200);
    view = writes.back();
    // Counted from the last real change, this reaches closeDelayMs - 1, where the gesture is still
    // open, and the next millisecond closes it. Had the repeated write restarted the countdown,
    // the gesture would stay open 200 ms longer.
    clock.advance (ppf::EditGesture::closeDelayMs - 200 - 1);
    EXPECT_TRUE (f.p().isChangeGestureActive());
    clock.advance (1);
    EXPECT_FALSE (f.p().isChangeGestureActive());

    const auto events = sync.get();
    const auto values = TypeParam::viewValues();
    // One began, one changed per write and one ended: four events for float and bool, five for the
    // choice.
    ASSERT_EQ (events.size(), values.size() + 2);
    EXPECT_EQ (events.front().type, Event::began);
    EXPECT_EQ (events.back().type, Event::ended);

    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ (events[i + 1].type, Event::changed);
        EXPECT_FLOAT_EQ ((float) events[i + 1].value, (float) values[i]);
    }

    f.p().removeListener (&sync);
}

TYPED_TEST (ParameterKinds, ParameterChangesReachTheViewsListenersOnTheMessageThread)
{
    KindFixture<TypeParam> f;
    auto view = f.p().getAsValue();

    struct ValueListener : juce::Value::Listener
    {
        void valueChanged (juce::Value&) override { ++calls; }
        int calls = 0;
    } valueListener;
    view.addListener (&valueListener);

    TypeParam::set (f.p(), TypeParam::otherValue);
    // The view tells its listeners from the message loop, not inside the set, so nothing has
    // arrived yet.
    EXPECT_EQ (valueListener.calls, 0);
    ASSERT_TRUE (pumpUntil ([&] { return valueListener.calls == 1; }));
    EXPECT_FLOAT_EQ ((float) (double) view.getValue(), (float) TypeParam::otherValue);
    // A change coming from the parameter must not be taken for an edit made through the view,
    // which would open a gesture.
    EXPECT_FALSE (f.p().isChangeGestureActive());

    view.removeListener (&valueListener);
}

TYPED_TEST (ParameterKinds, DestroyingAViewClosesItsGesture)
{
    ManualGestureClock clock;
    KindFixture<TypeParam> f;
    {
        auto view = f.p().getAsValue();
        view = TypeParam::viewWrites().front();
        EXPECT_TRUE (f.p().isChangeGestureActive());
    }
    // The clock has not moved since the write, so only the view's destruction can have closed the
    // gesture.
    EXPECT_FALSE (f.p().isChangeGestureActive());

    // The view's countdown went with it.
    clock.advance (ppf::EditGesture::closeDelayMs);
    EXPECT_FALSE (f.p().isChangeGestureActive());
}

// Without a clock of the test's, the gesture closes on juce::Timer, on the message thread.
TEST (ValueViewGesture, ClosesOnTheMessageThreadTimer)
{
    KindFixture<FloatKind<ParameterMode::nonAutomatable>> f;
    auto view = f.p().getAsValue();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    view = 0.5;
    EXPECT_TRUE (f.p().isChangeGestureActive());
    ASSERT_TRUE (pumpUntil ([&] { return ! f.p().isChangeGestureActive(); }));
    // Only a lower bound, with 20 ms allowed for timer inaccuracy. A busy machine may close the
    // gesture later, so no upper bound is checked here.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, ppf::EditGesture::closeDelayMs - 20);
}
