/*
 * Covers parameter definitions from construction to the creation of live parameters. Setters build
 * a definition by returning changed copies, finalize marks a complete one as ready, and
 * createParameter turns it into an entry of a map, handing the host part to a sink when the mode
 * is automatable. The tests also pin the range mappings, the default text conversions and the
 * exact error messages raised when a step is skipped or a setting is absent.
 */
#include "PpfTestSupport.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

using ppf::ParameterBoolDef;
using ppf::ParameterChoiceDef;
using ppf::ParameterFloatDef;
using ppf::ParameterMode;
using RangeType = ppf::ParameterFloatDef::RangeType;

namespace
{
// Compared character by character, so rewording the container's message breaks the tests that use
// it.
const char* const neverSet = "ForceSetContainer: Value was never set!";

// Returns the message of a std::runtime_error, or an empty string if nothing was thrown, so
// comparing with a non-empty message also proves the throw. Other exception types pass through and
// fail the test.
template <typename Fn>
std::string runtimeErrorOf (Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }

    return {};
}

// A definition with all required settings. Tests override one or two of them, so a refusal can be
// traced to that change.
ParameterFloatDef completeFloat()
{
    return ParameterFloatDef ("x", "X").withRange (0.0f, 1.0f).withDefaultValue (0.5f).withMode (ParameterMode::nonAutomatable);
}
} // namespace

TEST (ForceSetContainer, ThrowsUntilSet)
{
    ForceSetContainer<int> c;
    EXPECT_FALSE (c.isValueSet());
    EXPECT_EQ (runtimeErrorOf ([&] { (void) c.get(); }), neverSet);
    c = 3;
    EXPECT_TRUE (c.isValueSet());
    EXPECT_EQ (c.get(), 3);
}

TEST (ParameterDef, ConstructorSanitisesTheIdAndKeepsTheName)
{
    const ParameterFloatDef def ("wet level!", " Wet level! ");
    // The blank and the exclamation mark are dropped from the ID, while the name keeps even its
    // outer blanks.
    EXPECT_EQ (def.paramID, "wetlevel");
    EXPECT_EQ (def.name, " Wet level! ");
    // This is an array holding one empty string, not an empty array, which is why the description
    // size is 1 in the next test.
    EXPECT_EQ (def.description, juce::StringArray (juce::String()));
    EXPECT_FALSE (def.finalized);
    EXPECT_FALSE (def.mode.isValueSet());
    EXPECT_FALSE (def.persistence.isValueSet());
    EXPECT_FALSE (def.lockedByDefault);
}

TEST (ParameterDef, SettersReturnCopiesAndLeaveTheReceiver)
{
    const ParameterFloatDef base ("x", "X");
    // Each call works on the copy returned by the one before it. A call whose result is discarded
    // would have no effect.
    const auto changed = base.withRange (1.0f, 2.0f)
                             .withDefaultValue (1.5f)
                             .withDescription ({ "a", "b" })
                             .withLockedByDefault()
                             .withMode (ParameterMode::automatable);

    EXPECT_FALSE (base.rangeStart.isValueSet());
    EXPECT_FALSE (base.defaultValue.isValueSet());
    EXPECT_FALSE (base.mode.isValueSet());
    EXPECT_FALSE (base.lockedByDefault);
    EXPECT_EQ (base.description.size(), 1);

    EXPECT_EQ (changed.rangeStart.get(), 1.0f);
    EXPECT_EQ (changed.rangeEnd.get(), 2.0f);
    EXPECT_EQ (changed.getDefaultValue(), 1.5f);
    EXPECT_EQ (changed.description, juce::StringArray ({ "a", "b" }));
    EXPECT_TRUE (changed.lockedByDefault);
    EXPECT_EQ (changed.mode.get(), ParameterMode::automatable);
    // The persistence is set by now although no call in the chain names it; on a new definition it
    // is unset.
    EXPECT_EQ (changed.persistence.get(), 0);

    // Finalizing also returns a copy, so the result has to be kept; the receiver stays
    // unfinalized.
    const auto finalized = changed.finalize();
    EXPECT_TRUE (finalized.finalized);
    EXPECT_FALSE (changed.finalized);
}

TEST (ParameterDef, Completeness)
{
    struct Case
    {
        const char* what;
        bool complete;
        std::function<bool()> test;
    };

    // Reversed bounds are accepted for a linear range but refused for a logarithmic one. A
    // logarithmic range is also refused when it starts at 0, which is why completeFloat with its 0
    // to 1 range fails once its type is log10.
    const Case cases[] = {
        { "complete linear float", true, [] { return completeFloat().isComplete(); } },
        { "linear float with start >= end", true, [] { return completeFloat().withRange (5.0f, 1.0f).isComplete(); } },
        { "no default", false, [] { return ParameterFloatDef ("x", "X").withRange (0, 1).withMode (ParameterMode::automatable).isComplete(); } },
        { "no range", false, [] { return ParameterFloatDef ("x", "X").withDefaultValue (0).withMode (ParameterMode::automatable).isComplete(); } },
        { "no mode", false, [] { return ParameterFloatDef ("x", "X").withRange (0, 1).withDefaultValue (0).isComplete(); } },
        { "log10 starting at 0", false, [] { return completeFloat().withRangeType (RangeType::log10).isComplete(); } },
        { "log2 with start >= end", false, [] { return completeFloat().withRange (4.0f, 2.0f).withRangeType (RangeType::log2).isComplete(); } },
        { "log10 20..20000", true, [] { return completeFloat().withRange (20.0f, 20000.0f).withRangeType (RangeType::log10).isComplete(); } },
        { "ID of foreign characters only", false, [] { return ParameterBoolDef (juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc"), "A").withDefaultValue (true).withMode (ParameterMode::automatable).isComplete(); } },
        { "blank name", false, [] { return ParameterBoolDef ("a", "   ").withDefaultValue (true).withMode (ParameterMode::automatable).isComplete(); } },
        { "bool without default", false, [] { return ParameterBoolDef ("a", "A").withMode (ParameterMode::automatable).isComplete(); } },
        { "choice with one choice", false, [] { return ParameterChoiceDef ("c", "C").withChoices ({ "one" }).withDefaultIndex (0).withMode (ParameterMode::nonAutomatable).isComplete(); } },
        { "choice without default", false, [] { return ParameterChoiceDef ("c", "C").withChoices ({ "a", "b" }).withMode (ParameterMode::nonAutomatable).isComplete(); } },
        { "choice complete", true, [] { return ParameterChoiceDef ("c", "C").withChoices ({ "a", "b" }).withDefaultIndex (0).withMode (ParameterMode::nonAutomatable).isComplete(); } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.test(), c.complete) << c.what;

    // Finalizing an incomplete definition does not throw. It returns a copy whose flag is still
    // false, and createParameter later refuses that copy.
    EXPECT_FALSE (completeFloat().withRangeType (RangeType::log10).finalize().finalized);
}

TEST (ParameterDef, GettersOfUnsetDefaultsThrow)
{
    EXPECT_EQ (runtimeErrorOf ([] { (void) ParameterFloatDef ("x", "X").getDefaultValue(); }), neverSet);
    EXPECT_EQ (runtimeErrorOf ([] { (void) ParameterBoolDef ("x", "X").getDefaultValue(); }), neverSet);
    EXPECT_EQ (runtimeErrorOf ([] { (void) ParameterChoiceDef ("x", "X").getDefaultIndex(); }), neverSet);
    // The default is set here, so the exception comes from the absent range.
    EXPECT_EQ (runtimeErrorOf ([] { (void) ParameterFloatDef ("x", "X").withDefaultValue (1).getNormalisableRange(); }), neverSet);
}

TEST (ParameterDef, LogMappings)
{
    const auto log2 = ParameterFloatDef::getRangeMapping (RangeType::log2);
    EXPECT_FLOAT_EQ (log2.convertTo0To1 (20, 20000, 20), 0.0f);
    EXPECT_FLOAT_EQ (log2.convertTo0To1 (20, 20000, 20000), 1.0f);
    // Values outside the range are clamped to its ends: 5 maps to 0 and 50000 maps to 1.
    EXPECT_FLOAT_EQ (log2.convertTo0To1 (20, 20000, 5), 0.0f);
    EXPECT_FLOAT_EQ (log2.convertTo0To1 (20, 20000, 50000), 1.0f);
    // Halfway on a logarithmic scale is the geometric mean: sqrt (20 * 20000) = sqrt (400000),
    // about 632.46. The base of the logarithm cancels out, so log10 gives the same middle below.
    EXPECT_NEAR (log2.convertFrom0To1 (20, 20000, 0.5f), 632.46f, 0.01f);

    const auto range = completeFloat().withRange (20.0f, 20000.0f).withRangeType (RangeType::log10).getNormalisableRange();
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.46f, 0.01f);
    EXPECT_NEAR (range.convertTo0to1 (632.456f), 0.5f, 1.0e-5f);
    // An interval of 0 means no snapping, and a skew of 1 adds no second curve on top of the
    // logarithmic mapping.
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_EQ (range.skew, 1.0f);

    // Zero, negative and NaN values give the range start, never NaN.
    for (const auto& mapping : { log2, ParameterFloatDef::getRangeMapping (RangeType::log10) })
    {
        for (const float v : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity() })
            EXPECT_EQ (mapping.convertTo0To1 (20, 20000, v), 0.0f) << v;

        EXPECT_EQ (mapping.convertFrom0To1 (20, 20000, std::numeric_limits<float>::quiet_NaN()), 20.0f);
        // A start of 0 has no logarithm, and equal bounds would make the mapping divide by zero.
        EXPECT_FALSE (mapping.isValidRange (0, 10));
        EXPECT_FALSE (mapping.isValidRange (10, 10));
        EXPECT_TRUE (mapping.isValidRange (1, 10));
    }

    const auto linear = ParameterFloatDef::getRangeMapping (RangeType::linear);
    // Linear ranges carry no functions at all, so code that uses a mapping must test for null
    // before calling one.
    EXPECT_TRUE (linear.convertTo0To1 == nullptr && linear.convertFrom0To1 == nullptr && linear.isValidRange == nullptr);
}

TEST (ParameterDef, DefaultFloatTexts)
{
    const ParameterFloatDef def ("x", "X");
    // The second argument is not a cap on the length here: 2 gives five decimals and 8 gives
    // eight.
    EXPECT_EQ (def.valueToText (0.5f, 2), "0.50000");
    EXPECT_EQ (def.valueToText (0.5f, 8), "0.50000000");
    // The number is read from the front and the unit after it is ignored.
    EXPECT_FLOAT_EQ (def.textToValue ("-3.0 dB"), -3.0f);
    EXPECT_FLOAT_EQ (def.textToValue ("70"), 70.0f);
}

TEST (ParameterDef, DefaultBoolTexts)
{
    const ParameterBoolDef def ("b", "B");
    // A positive length cuts the text, so 1 leaves "O" of "On". Zero and negative lengths mean no
    // limit.
    EXPECT_EQ (def.boolToText (true, 1), "O");
    EXPECT_EQ (def.boolToText (false, 2), "Of");
    EXPECT_EQ (def.boolToText (false, 0), "Off");
    EXPECT_EQ (def.boolToText (true, -1), "On");
    EXPECT_TRUE (def.textToBool (" ON "));
    EXPECT_FALSE (def.textToBool ("yes"));
    // Only the "On" text reads as true, so a typed 1 is false.
    EXPECT_FALSE (def.textToBool ("1"));

    // Replacing the text function keeps the text reader that was built from "On".
    const auto replaced = def.withValueToTextFunction ([] (bool v, int) { return juce::String (v ? "High" : "Normal"); });
    EXPECT_EQ (replaced.boolToText (true, 0), "High");
    EXPECT_TRUE (replaced.textToBool ("on"));
    // A definition with its own texts therefore needs its own reader too, or it cannot read back
    // what it displays.
    EXPECT_FALSE (replaced.textToBool ("High"));
}

TEST (ParameterDef, ChoicesAreTrimmedAndTheDefaultIndexFollows)
{
    // The default index is set before the choices exist. Adding two choices then limits 5 to the
    // last valid index, 1.
    const auto def = ParameterChoiceDef ("c", "C").withDefaultIndex (5).withChoices ({ " A ", "b" });
    EXPECT_EQ (def.choices, juce::StringArray ({ "A", "b" }));
    EXPECT_EQ (def.getDefaultIndex(), 1);
    EXPECT_EQ (def.textToIndex ("B"), 1);
    EXPECT_EQ (def.textToIndex (" a "), 0);
    // The reader reports no match as -1 and leaves the fallback to its caller.
    EXPECT_EQ (def.textToIndex ("c"), -1);
    // Indices past either end give an empty text instead of reading outside the array.
    EXPECT_EQ (def.indexToText (2, 0), juce::String());
    EXPECT_EQ (def.indexToText (-1, 0), juce::String());
    EXPECT_EQ (def.indexToText (0, 0), "A");

    // Index 2 is the first one past the end and drops to 1; index 1 is valid and stays.
    EXPECT_EQ (ParameterChoiceDef ("c", "C").withDefaultIndex (2).withChoices ({ "a", "b" }).getDefaultIndex(), 1);
    EXPECT_EQ (ParameterChoiceDef ("c", "C").withDefaultIndex (1).withChoices ({ "a", "b" }).getDefaultIndex(), 1);

    const auto modes = ppftest::analyzerModeDef();
    EXPECT_EQ (modes.indexToText (0, 4), "Impu");
    EXPECT_EQ (modes.indexToText (1, 0), "Spectrum");
    EXPECT_EQ (modes.indexToText (1, 20), "Spectrum");
    // Without choices there is no text function, and calling the empty std::function would throw.
    EXPECT_FALSE (ParameterChoiceDef ("c", "C").indexToText);
}

TEST (ParameterDef, AppendingKeepsOrderAndRefusesDuplicateIds)
{
    juce::Array<ppf::ParameterDefNode> list;
    ppf::appendParameterDefs (list, ppftest::floatDef ("mix", 0, 1, 1), ppftest::boolDef ("bypass", false));
    ppf::appendParameterDefs (list, ppftest::analyzerModeDef());

    ASSERT_EQ (list.size(), 3);
    EXPECT_EQ (list[0].definition->paramID, "mix");
    EXPECT_EQ (list[1].definition->paramID, "bypass");
    // The nodes hold the concrete definitions, so the choice type can still be recovered from the
    // base pointer.
    EXPECT_NE (dynamic_cast<const ppf::ParameterChoiceDef*> (list[2].definition.get()), nullptr);

    // Copies share the definitions.
    const auto copy = list;
    EXPECT_EQ (copy[0].definition.get(), list[0].definition.get());

    // IDs are compared with regard to case, so "Mix" and "mix" can stand side by side.
    ppf::appendParameterDefs (list, ppftest::floatDef ("Mix", 0, 1, 1));
    EXPECT_EQ (list.size(), 4);

    EXPECT_EQ (runtimeErrorOf ([&] { ppf::appendParameterDefs (list, ppftest::floatDef ("mix", 0, 1, 0.5f)); }),
               "Multiple nodes with the same ID.");
    // The duplicate has already been appended when the exception leaves, so the list has five
    // entries, not four. A caller that catches it must not take the list as unchanged.
    EXPECT_EQ (list.size(), 5);
}

//==============================================================================
TEST (ParameterCreation, RefusesUnfinalizedAndIncompleteDefinitions)
{
    ppf::ParameterMap table;
    // The logarithmic range starting at 0 is incomplete, so this copy comes back with its
    // finalized flag unset.
    const auto refused = completeFloat().withRangeType (RangeType::log10).finalize();

    EXPECT_EQ (runtimeErrorOf ([&] { refused.createParameter (table, {}); }), "ParameterDef is not finalized.");
    EXPECT_TRUE (table.empty());

    auto broken = completeFloat().finalize();
    // The flag stays set when a field is changed directly. The second error shows that
    // createParameter checks completeness again rather than relying on the flag.
    broken.name = " ";
    EXPECT_EQ (runtimeErrorOf ([&] { broken.createParameter (table, {}); }),
               "The specified ParameterDef settings are incomplete.");
    EXPECT_TRUE (table.empty());
}

TEST (ParameterCreation, ModesLocksAndTheSink)
{
    ppftest::TestProcessor processor;
    int sinkCalls = 0;
    const ppf::HostParameterSink sink = [&] (std::unique_ptr<juce::AudioProcessorParameter> p) {
        ++sinkCalls;
        // The processor takes ownership of the raw pointer, so the unique_ptr has to let go of it.
        processor.addParameter (p.release());
    };

    {
        // This map ends with the block, while the processor outlives it and keeps the host
        // parameters it was given.
        ppf::ParameterMap table;

        EXPECT_TRUE (ppftest::floatDef ("n", 0, 1, 0).createParameter (table, sink));
        // A non-automatable parameter has no host part, so the sink is not called.
        EXPECT_EQ (sinkCalls, 0);
        EXPECT_NE (dynamic_cast<ppf::ParameterFloatNonAutomatable*> (table.at ("n").get()), nullptr);

        EXPECT_TRUE (ppftest::floatDef ("a", 0, 1, 0, ParameterMode::automatable).createParameter (table, sink));
        EXPECT_TRUE (ppftest::boolDef ("b", true, ParameterMode::automatable).createParameter (table, sink));
        EXPECT_EQ (sinkCalls, 2);
        EXPECT_NE (dynamic_cast<ppf::ParameterFloatAutomatable*> (table.at ("a").get()), nullptr);
        EXPECT_NE (dynamic_cast<ppf::ParameterBoolAutomatable*> (table.at ("b").get()), nullptr);
        ASSERT_EQ (processor.getParameters().size(), 2);
        // Host parameters appear in creation order; "n" takes no position because it never reached
        // the sink.
        EXPECT_EQ (processor.getParameters()[0]->getName (100), "a");

        EXPECT_TRUE (ppftest::analyzerModeDef().createParameter (table, sink));
        EXPECT_TRUE (table.at ("analyzerMode")->isLocked());
        EXPECT_FALSE (table.at ("n")->isLocked());

        // A second parameter with an ID the table holds is released; the first stays.
        auto* first = table.at ("n").get();
        // The call still returns true although the map keeps the earlier entry, so the result does
        // not tell whether the new parameter was stored.
        EXPECT_TRUE (ppftest::floatDef ("n", 0, 2, 1).createParameter (table, sink));
        EXPECT_EQ (table.at ("n").get(), first);
    }

    ppf::ParameterMap table;
    // An automatable parameter needs a working sink: calling the empty std::function throws
    // std::bad_function_call, which is not a runtime_error.
    EXPECT_THROW (ppftest::floatDef ("e", 0, 1, 0, ParameterMode::automatable).createParameter (table, {}), std::bad_function_call);
}
