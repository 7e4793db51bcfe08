/*
 * Checks a float parameter both as a plain value and as the front of a host parameter. Each test
 * builds a FloatFixture from a definition, attaches recorders as listeners, then writes through
 * the parameter, its juce::Value view or the host and compares values and recorded events. The
 * BothVariants tests run once per ParameterMode and reach host-only checks through host().
 * Synchronous events are checked right after a write, asynchronous ones only after the message
 * loop has been pumped.
 */
#include "PpfTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace ppftest;
using ppf::ParameterMode;
using RangeType = ppf::ParameterFloatDef::RangeType;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// One Float parameter of either variant; automatable ones belong to a real processor.
struct FloatFixture
{
    // createParameter puts the new parameter into the empty table, so begin() is that parameter.
    // The table owns it and the raw pointer is only a typed view.
    explicit FloatFixture (ppf::ParameterFloatDef def)
    {
        def.createParameter (table, processor.sink());
        parameter = dynamic_cast<ppf::ParameterFloat*> (table.begin()->second.get());
    }

    // Null when the processor has no host parameters, as with the non-automatable variant, so
    // tests shared by both variants must check it.
    juce::AudioProcessorParameter* host() { return processor.getParameters().isEmpty() ? nullptr : processor.getParameters()[0]; }

    // Declared before the table, so the parameter is destroyed while the processor still exists.
    TestProcessor processor;
    ppf::ParameterMap table;
    ppf::ParameterFloat* parameter = nullptr;
};

// The range spans three decades, so a value v sits at log10 (v / 20) / 3 on the normalised scale.
ppf::ParameterFloatDef logDef (ParameterMode mode)
{
    return ppf::ParameterFloatDef ("freq", "Freq")
        .withRange (20.0f, 20000.0f)
        .withDefaultValue (1000.0f)
        .withRangeType (RangeType::log10)
        .withMode (mode)
        .finalize();
}

class BothVariants : public ::testing::TestWithParam<ParameterMode>
{};
} // namespace

TEST (ParameterFloat, NonAutomatableClampsAndNotifiesOnlyChanges)
{
    // Writing 2 clamps to 1 and notifies. Writing 5 clamps to the 1 already held, so the recorder
    // still has one event.
    FloatFixture f (floatDef ("mix", 0.0f, 1.0f, 0.5f));
    FloatRecorder sync;
    f.parameter->addListener (&sync, true);

    f.parameter->setValue (2.0f);
    EXPECT_EQ (f.parameter->getValue(), 1.0f);
    f.parameter->setValue (5.0f);
    EXPECT_EQ (sync.values(), std::vector<double> ({ 1.0 }));

    f.parameter->removeListener (&sync);

    // With the start above the end, the default 7 is kept as given, but any of these writes ends
    // at the range start, 10.
    FloatFixture reversed (floatDef ("r", 10.0f, 5.0f, 7.0f));
    EXPECT_EQ (reversed.parameter->getValue(), 7.0f);
    for (const float v : { 0.0f, 7.0f, 12.0f })
    {
        reversed.parameter->setValue (v);
        EXPECT_EQ (reversed.parameter->getValue(), 10.0f);
    }
}

TEST_P (BothVariants, NormalisedValuesFollowTheMapping)
{
    FloatFixture f (logDef (GetParam()));
    // 1000 / 20 = 50 and log10 (50) is about 1.699, so the default sits near 0.566.
    EXPECT_NEAR (f.parameter->getNormalisedDefaultValue(), std::log10 (50.0f) / 3.0f, 1.0e-5f);

    // Halfway along three decades is 20 * 10^1.5, about 632.46.
    f.parameter->setNormalisedValue (0.5f);
    EXPECT_NEAR (f.parameter->getValue(), 632.46f, 0.01f);
    EXPECT_NEAR (f.parameter->getNormalisedValue(), 0.5f, 1.0e-5f);

    EXPECT_EQ (f.parameter->getCurrentValueAsText (0), juce::String ((double) f.parameter->getValue(), 5));
    EXPECT_EQ (f.parameter->getTextForNormalisedValue (1.0f, 0), "20000.00000");
    EXPECT_FLOAT_EQ (f.parameter->getNormalisedValueForText ("20"), 0.0f);

    f.parameter->resetToDefault();
    EXPECT_FLOAT_EQ (f.parameter->getValue(), 1000.0f);
    // assign returns the parameter itself, which the address comparison proves.
    EXPECT_EQ (&f.parameter->assign (30.0f), f.parameter);
    EXPECT_FLOAT_EQ (f.parameter->getValue(), 30.0f);
}

TEST_P (BothVariants, NaNNeverEntersTheParameter)
{
    FloatFixture f (logDef (GetParam()));
    FloatRecorder sync;
    // Set before the recorder is attached, so the recorder starts empty, and away from the default
    // 1000, so a silent reset to the default would show.
    f.parameter->setValue (500.0f);
    f.parameter->addListener (&sync, true);
    const auto before = f.parameter->getValue();

    // NaN compares unequal to everything, so the exact comparison also fails if NaN gets in. The
    // empty recorder rules out gesture events as well as changes.
    const auto expectUnchanged = [&] (const char* what) {
        EXPECT_EQ (f.parameter->getValue(), before) << what;
        EXPECT_EQ (sync.size(), 0u) << what;
    };

    f.parameter->setValue (notANumber);
    expectUnchanged ("setValue (NaN)");

    f.parameter->setNormalisedValue (notANumber);
    expectUnchanged ("setNormalisedValue (NaN)");

    for (const char* text : { "nan", "-nan", "NaN Hz" })
    {
        // Text that reads as NaN gives the current position.
        EXPECT_EQ (f.parameter->getNormalisedValueForText (text), f.parameter->getNormalisedValue()) << text;
    }

    // A negative value on a log range maps to the range start, not to NaN.
    EXPECT_EQ (f.parameter->getNormalisedValueForText ("-5"), 0.0f);

    auto value = f.parameter->getAsValue();
    // Ordinary writes through the view open a gesture. This one must be dropped before that
    // happens, hence the gesture check below.
    value = notANumber;
    expectUnchanged ("juce::Value view");
    EXPECT_FALSE (f.parameter->isChangeGestureActive());

    if (auto* host = f.host())
    {
        EXPECT_FALSE (std::isnan (host->getValueForText ("nan")));
        EXPECT_NEAR (host->getValueForText ("nan"), f.parameter->getNormalisedValue(), 1.0e-6f);
        EXPECT_EQ (host->getValueForText ("-5"), 0.0f);

        // A host that sends NaN: ignored, and the host parameter is put back.
        host->setValueNotifyingHost (notANumber);
        expectUnchanged ("host value NaN");
        EXPECT_NEAR (host->getValue(), f.parameter->getNormalisedValue(), 1.0e-6f);
    }

    // The recorder is destroyed before the fixture, so it has to be unregistered first.
    f.parameter->removeListener (&sync);
}

INSTANTIATE_TEST_SUITE_P (Variants, BothVariants, ::testing::Values (ParameterMode::nonAutomatable, ParameterMode::automatable));

TEST (ParameterFloat, AutomatableFollowsItsHostParameter)
{
    FloatFixture f (floatDef ("mix", 0.0f, 1.0f, 0.25f, ParameterMode::automatable));
    auto* host = f.host();
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (host->getName (10), "mix");
    EXPECT_FLOAT_EQ (host->getDefaultValue(), 0.25f);
    EXPECT_FLOAT_EQ (f.parameter->getValue(), 0.25f);
    // Same address, not just equal limits: both sides convert with one range object.
    EXPECT_EQ (&f.parameter->getNormalisableRange(), &dynamic_cast<juce::RangedAudioParameter*> (host)->getNormalisableRange());

    FloatRecorder sync;
    f.parameter->addListener (&sync, true);

    // Setting the value it already holds makes no host call.
    f.parameter->setValue (0.25f);
    EXPECT_EQ (f.processor.hostValueChanges.load(), 0);
    EXPECT_EQ (sync.size(), 0u);

    f.parameter->setValue (0.75f);
    EXPECT_EQ (f.processor.hostValueChanges.load(), 1);
    EXPECT_FLOAT_EQ (host->getValue(), 0.75f);
    EXPECT_EQ (sync.values(), std::vector<double> ({ 0.75 }));

    // The value is clamped before it reaches the host, so both sides hold 1.
    f.parameter->setValue (3.0f);
    EXPECT_FLOAT_EQ (host->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (f.parameter->getValue(), 1.0f);

    // The host's text functions are the definition's.
    EXPECT_EQ (host->getText (0.5f, 0), "0.50000");
    EXPECT_FLOAT_EQ (host->getValueForText ("0.3"), 0.3f);

    f.parameter->removeListener (&sync);
}

TEST (ParameterFloat, HostAutomationReachesSyncListenersOnItsThreadAndAsyncOnesLater)
{
    FloatFixture f (floatDef ("mix", 0.0f, 1.0f, 0.0f, ParameterMode::automatable));
    FloatRecorder sync, async;
    f.parameter->addListener (&sync, true);
    f.parameter->addAsyncListener (&async, true);

    // Written on the automation thread and read only after join(), which orders the two accesses.
    juce::Thread::ThreadID audioThread = nullptr;
    std::thread automation ([&] {
        audioThread = juce::Thread::getCurrentThreadId();
        f.host()->setValueNotifyingHost (0.5f);
    });
    // Joining does not run the message loop, so the asynchronous event is still waiting when its
    // recorder is checked for being empty.
    automation.join();

    ASSERT_EQ (sync.size(), 1u);
    EXPECT_EQ (sync.get()[0].thread, audioThread);
    EXPECT_EQ (async.size(), 0u);

    ASSERT_TRUE (pumpUntil ([&] { return async.size() == 1; }));
    EXPECT_EQ (async.get()[0].value, 0.5);
    EXPECT_EQ (async.get()[0].thread, juce::MessageManager::getInstance()->getCurrentMessageThread());
    EXPECT_FLOAT_EQ (f.parameter->getValue(), 0.5f);

    f.parameter->removeListener (&sync);
    f.parameter->removeAsyncListener (&async);
}
