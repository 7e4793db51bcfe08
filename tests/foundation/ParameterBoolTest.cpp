#include "PpfTestSupport.h"

#include <gtest/gtest.h>

using namespace ppftest;
using ppf::ParameterMode;

namespace
{
struct BoolFixture
{
    explicit BoolFixture (ParameterMode mode, bool def = false)
    {
        boolDef ("density", def, mode).createParameter (table, processor.sink());
        parameter = dynamic_cast<ppf::ParameterBool*> (table.begin()->second.get());
    }

    TestProcessor processor;
    ppf::ParameterMap table;
    ppf::ParameterBool* parameter = nullptr;
};

class BoolVariants : public ::testing::TestWithParam<ParameterMode> {};
} // namespace

TEST (ParameterBool, NonAutomatableNotifiesEverySet)
{
    BoolFixture f (ParameterMode::nonAutomatable, true);
    BoolRecorder sync, async;
    f.parameter->addListener (&sync, true);
    f.parameter->addAsyncListener (&async, true);

    f.parameter->setValue (true);
    f.parameter->setValue (true);
    EXPECT_EQ (sync.values(), std::vector<double> ({ 1.0, 1.0 }));
    ASSERT_TRUE (pumpUntil ([&] { return async.size() == 2; }));

    f.parameter->removeListener (&sync);
    f.parameter->removeAsyncListener (&async);
}

TEST (ParameterBool, AutomatableFollowsTheHostValue)
{
    BoolFixture f (ParameterMode::automatable, false);
    auto& host = f.processor.hostParameter (0);
    EXPECT_TRUE (host.isBoolean());

    BoolRecorder sync;
    f.parameter->addListener (&sync, true);

    f.parameter->setValue (false);
    EXPECT_EQ (f.processor.hostValueChanges.load(), 0);

    host.setValueNotifyingHost (0.7f);
    host.setValueNotifyingHost (0.9f);
    EXPECT_EQ (sync.values(), std::vector<double> ({ 1.0 }));
    EXPECT_TRUE (f.parameter->getValue());

    host.setValueNotifyingHost (0.2f);
    host.setValueNotifyingHost (0.5f);
    EXPECT_EQ (sync.values(), std::vector<double> ({ 1.0, 0.0, 1.0 }));

    // Already true, but the host holds 0.5: the host parameter is set to exactly 1 (a restore
    // must leave the host reading what was restored); listeners hear nothing.
    const int hostChanges = f.processor.hostValueChanges.load();
    f.parameter->setValue (true);
    EXPECT_EQ (host.getValue(), 1.0f);
    EXPECT_EQ (f.processor.hostValueChanges.load(), hostChanges + 1);
    EXPECT_EQ (sync.values(), std::vector<double> ({ 1.0, 0.0, 1.0 }));

    // Already true and the host holds 1: no host call.
    f.parameter->setValue (true);
    EXPECT_EQ (f.processor.hostValueChanges.load(), hostChanges + 1);

    f.parameter->setValue (false);
    EXPECT_EQ (host.getValue(), 0.0f);
    EXPECT_FALSE (f.parameter->getValue());

    EXPECT_EQ (host.getText (1.0f, 0), "On");
    EXPECT_EQ (host.getValueForText (" on "), 1.0f);

    f.parameter->removeListener (&sync);
}

TEST_P (BoolVariants, NormalisedAndTextOperations)
{
    BoolFixture f (GetParam(), true);
    EXPECT_EQ (f.parameter->getNormalisedDefaultValue(), 1.0f);
    EXPECT_EQ (f.parameter->getCurrentValueAsText (2), "On");
    EXPECT_EQ (f.parameter->getTextForNormalisedValue (0.49f, 0), "Off");
    EXPECT_EQ (f.parameter->getNormalisedValueForText ("ON"), 1.0f);
    EXPECT_EQ (f.parameter->getNormalisedValueForText ("yes"), 0.0f);

    f.parameter->setNormalisedValue (0.5f);
    EXPECT_TRUE (f.parameter->getValue());
    f.parameter->setNormalisedValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE (f.parameter->getValue());
    f.parameter->resetToDefault();
    EXPECT_TRUE (f.parameter->getValue());
    EXPECT_EQ (f.parameter->getNormalisableRange().interval, 1.0f);
}

TEST_P (BoolVariants, RestoreFromItsElement)
{
    struct Case
    {
        const char* what;
        const char* xml;
        bool expected;
        const char* message; // empty: no entry
    };

    const Case cases[] = {
        { "true with blanks", "<STATE><param_density val=\" true \"/></STATE>", true, "" },
        { "false", "<STATE><param_density val=\"false\"/></STATE>", false, "" },
        { "True", "<STATE><param_density val=\"True\"/></STATE>", true, "Incompatible data for this parameter. It was reset to its default value of 'true'." },
        { "1", "<STATE><param_density val=\"1\"/></STATE>", true, "Incompatible data for this parameter. It was reset to its default value of 'true'." },
        { "no val", "<STATE><param_density/></STATE>", true, "Incompatible data for this parameter. It was reset to its default value of 'true'." },
        { "missing element", "<STATE/>", true, "No data for this parameter. It was reset to its default value of 'true'." },
    };

    for (const auto& c : cases)
    {
        BoolFixture f (GetParam(), true);
        f.parameter->setValue (! c.expected);

        ppf::WarningsAndErrors warnings;
        f.parameter->restore (*juce::parseXML (c.xml), warnings);
        EXPECT_EQ (f.parameter->getValue(), c.expected) << c.what;

        if (juce::String (c.message).isEmpty())
        {
            EXPECT_FALSE (warnings.hasEntries()) << c.what;
            continue;
        }

        ASSERT_EQ (warnings.getNumEntries(), 1) << c.what;
        EXPECT_EQ (warnings.getEntry (0).kind, ppf::WarningsAndErrors::valueMissing) << c.what;
        EXPECT_EQ (warnings.getEntry (0).message, c.message) << c.what;
        EXPECT_EQ (warnings.getEntry (0).parameterID, "density");
    }

    BoolFixture f (GetParam(), false);
    ppf::WarningsAndErrors warnings;
    const auto element = f.parameter->createXml (warnings);
    EXPECT_EQ (element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), "<param_density val=\"false\"/>");
}

TEST_P (BoolVariants, ValueViewTakesIntsAndDoublesAndFormsOneGesture)
{
    BoolFixture f (GetParam(), false);
    BoolRecorder sync;
    f.parameter->addListener (&sync, true);
    auto view = f.parameter->getAsValue();

    view = true; // a bool var is ignored
    EXPECT_FALSE (f.parameter->getValue());
    view = 0.5;
    EXPECT_FALSE (f.parameter->getValue());
    EXPECT_FALSE (f.parameter->isChangeGestureActive());

    view = 2;
    EXPECT_TRUE (f.parameter->getValue());
    EXPECT_TRUE ((bool) view.getValue());
    pumpMessages (300);
    view = (juce::int64) 0;
    EXPECT_FALSE (f.parameter->getValue());
    pumpMessages (300);
    EXPECT_TRUE (f.parameter->isChangeGestureActive());
    ASSERT_TRUE (pumpUntil ([&] { return ! f.parameter->isChangeGestureActive(); }));

    const auto events = sync.get();
    ASSERT_EQ (events.size(), 4u);
    EXPECT_EQ (events[0].type, Event::began);
    EXPECT_EQ (events[3].type, Event::ended);

    f.parameter->removeListener (&sync);
}

INSTANTIATE_TEST_SUITE_P (Variants, BoolVariants, ::testing::Values (ParameterMode::nonAutomatable, ParameterMode::automatable));
