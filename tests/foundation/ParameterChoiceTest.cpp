#include "PpfTestSupport.h"

#include <gtest/gtest.h>

using namespace ppftest;

namespace
{
struct ChoiceFixture
{
    ChoiceFixture()
    {
        analyzerModeDef().createParameter (table, {});
        parameter = dynamic_cast<ppf::ParameterChoice*> (table.begin()->second.get());
        parameter->addListener (&sync, true);
    }

    ~ChoiceFixture() { parameter->removeListener (&sync); }

    ppf::ParameterMap table;
    ppf::ParameterChoice* parameter = nullptr;
    ChoiceRecorder sync;
};
} // namespace

TEST (ParameterChoice, IndicesOutsideTheChoicesSelectTheDefault)
{
    ChoiceFixture f;
    f.parameter->setIndex (2);
    f.parameter->setIndex (5);
    EXPECT_EQ (f.parameter->getIndex(), 0);
    f.parameter->setIndex (1);
    f.parameter->setIndex (1);
    f.parameter->setIndex (-1);

    const auto events = f.sync.get();
    ASSERT_EQ (events.size(), 5u);
    EXPECT_EQ (events[0], (Event { Event::changed, 2.0, "Waveform" }));
    EXPECT_EQ (events[1], (Event { Event::changed, 0.0, "Impulse Response" }));
    EXPECT_EQ (events[2], (Event { Event::changed, 1.0, "Spectrum" }));
    EXPECT_EQ (events[3], (Event { Event::changed, 1.0, "Spectrum" }));
    EXPECT_EQ (events[4], (Event { Event::changed, 0.0, "Impulse Response" }));
}

TEST (ParameterChoice, TextsAndNormalisedValues)
{
    ChoiceFixture f;

    f.parameter->setValue ("Waveform");
    EXPECT_EQ (f.parameter->getIndex(), 2);
    f.parameter->setValue (juce::String ("spectrum"));
    EXPECT_EQ (f.parameter->getIndex(), 1);
    f.parameter->setValue (juce::StringRef ("nothing"));
    EXPECT_EQ (f.parameter->getIndex(), 0);
    EXPECT_EQ (&f.parameter->assign ("Waveform"), f.parameter);
    EXPECT_EQ (f.parameter->getIndex(), 2);
    f.parameter->assign (1);
    EXPECT_EQ (f.parameter->getIndex(), 1);

    // Halves round away from zero.
    f.parameter->setNormalisedValue (0.75f);
    EXPECT_EQ (f.parameter->getIndex(), 2);
    f.parameter->setNormalisedValue (0.25f);
    EXPECT_EQ (f.parameter->getIndex(), 1);
    EXPECT_EQ (f.parameter->getTextForNormalisedValue (0.25f, 0), "Spectrum");
    EXPECT_EQ (f.parameter->getTextForNormalisedValue (0.75f, 4), "Wave");
    f.parameter->setNormalisedValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (f.parameter->getIndex(), 0);

    EXPECT_EQ (f.parameter->getNormalisedValue(), 0.0f);
    EXPECT_EQ (f.parameter->getNormalisedDefaultValue(), 0.0f);
    EXPECT_EQ (f.parameter->getCurrentValueAsText (4), "Impu");
    EXPECT_EQ (f.parameter->getCurrentValueAsText (0), "Impulse Response");
    EXPECT_EQ (f.parameter->getCurrentChoiceText(), "Impulse Response");
    EXPECT_EQ (f.parameter->getNormalisedValueForText ("waveform"), 1.0f);
    EXPECT_EQ (f.parameter->getNormalisedValueForText ("x"), -0.5f);
    EXPECT_TRUE (f.parameter->isLocked());
}

TEST (ParameterChoice, RestoreFromItsElement)
{
    struct Case
    {
        const char* what;
        const char* xml;
        int expected;
        int kind;
        const char* message;
    };

    const Case cases[] = {
        { "2", "<STATE><param_analyzerMode val=\"2\"/></STATE>", 2, 0, "" },
        { "Spectrum reads as 0", "<STATE><param_analyzerMode val=\"Spectrum\"/></STATE>", 0, 0, "" },
        { "7", "<STATE><param_analyzerMode val=\"7\"/></STATE>", 0, 1, "The new value was out of range and set to the default value ('7' -> '0')." },
        { "-1", "<STATE><param_analyzerMode val=\"-1\"/></STATE>", 0, 2, "Incompatible data for this parameter. It was reset to its default value of '0'." },
        { "no val", "<STATE><param_analyzerMode/></STATE>", 0, 2, "Incompatible data for this parameter. It was reset to its default value of '0'." },
        { "missing element", "<STATE/>", 0, 2, "No data for this parameter. It was reset to its default value of '0'." },
    };

    for (const auto& c : cases)
    {
        ChoiceFixture f;
        f.parameter->setIndex (1);

        ppf::WarningsAndErrors warnings;
        f.parameter->restore (*juce::parseXML (c.xml), warnings);
        EXPECT_EQ (f.parameter->getIndex(), c.expected) << c.what;

        if (c.kind == 0)
        {
            EXPECT_FALSE (warnings.hasEntries()) << c.what;
            continue;
        }

        ASSERT_EQ (warnings.getNumEntries(), 1) << c.what;
        EXPECT_EQ (warnings.getEntry (0).kind, c.kind) << c.what;
        EXPECT_EQ (warnings.getEntry (0).message, c.message) << c.what;
        EXPECT_EQ (warnings.getEntry (0).parameterName, "Analyzer Mode");
    }

    ChoiceFixture f;
    f.parameter->setIndex (2);
    ppf::WarningsAndErrors warnings;
    EXPECT_EQ (f.parameter->createXml (warnings)->getStringAttribute ("val"), "2");
}

TEST (ParameterChoice, ValueViewSelectsByIntDoubleOrText)
{
    struct Case
    {
        juce::var written;
        int expected;
    };

    const Case cases[] = { { 2, 2 }, { 1.6, 2 }, { 0.5, 1 }, { "Waveform", 2 }, { true, 0 }, { juce::var(), 0 }, { 0.4, 0 } };

    for (const auto& c : cases)
    {
        ChoiceFixture f;
        auto view = f.parameter->getAsValue();
        view = c.written;
        EXPECT_EQ (f.parameter->getIndex(), c.expected) << c.written.toString();
        EXPECT_EQ ((int) view.getValue(), c.expected);
        EXPECT_EQ (f.parameter->isChangeGestureActive(), c.expected != 0) << c.written.toString();
    }
}

TEST (ParameterChoice, ThreeClicksFormOneGesture)
{
    ChoiceFixture f;
    auto view = f.parameter->getAsValue();

    view = 1;
    pumpMessages (200);
    view = 2;
    pumpMessages (200);
    view = 0;
    view = 0; // selecting the current index again writes nothing

    pumpMessages (300);
    EXPECT_TRUE (f.parameter->isChangeGestureActive());
    ASSERT_TRUE (pumpUntil ([&] { return ! f.parameter->isChangeGestureActive(); }));

    const auto events = f.sync.get();
    ASSERT_EQ (events.size(), 5u);
    EXPECT_EQ (events[0].type, Event::began);
    EXPECT_EQ (events[1].value, 1.0);
    EXPECT_EQ (events[2].value, 2.0);
    EXPECT_EQ (events[3].value, 0.0);
    EXPECT_EQ (events[4].type, Event::ended);
}
