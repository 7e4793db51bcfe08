/*
 * Exercises the choice parameter by index, by text, by normalised value and through the value
 * view. Each route ends in an index, and input that selects no choice falls back to the default,
 * which is index 0 here. A fixture builds the three-choice parameter and records its synchronous
 * events, so the tests can check notifications as well as the resulting state.
 */
#include "PpfTestSupport.h"

#include <gtest/gtest.h>

using namespace ppftest;

namespace
{
// The empty sink is enough because creating this parameter does not call it.
struct ChoiceFixture
{
    ChoiceFixture()
    {
        analyzerModeDef().createParameter (table, {});
        parameter = dynamic_cast<ppf::ParameterChoice*> (table.begin()->second.get());
        parameter->addListener (&sync, true);
    }

    // The body runs before the members are destroyed, so the parameter still exists when the
    // recorder is detached.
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
    // Selecting the current index again still notifies, unlike the on/off parameter, so the five
    // calls give five events.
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
    // Unknown text selects the default instead of keeping index 1.
    f.parameter->setValue (juce::StringRef ("nothing"));
    EXPECT_EQ (f.parameter->getIndex(), 0);
    EXPECT_EQ (&f.parameter->assign ("Waveform"), f.parameter);
    EXPECT_EQ (f.parameter->getIndex(), 2);
    f.parameter->assign (1);
    EXPECT_EQ (f.parameter->getIndex(), 1);

    // Halves round away from zero.
    f.parameter->setNormalisedValue (0.75f);
    EXPECT_EQ (f.parameter->getIndex(), 2);
    // With three choices the normalised value is scaled by 2: 0.25 gives 0.5 and rounds to 1,
    // while 0.75 gives 1.5 and rounds to 2.
    f.parameter->setNormalisedValue (0.25f);
    EXPECT_EQ (f.parameter->getIndex(), 1);
    EXPECT_EQ (f.parameter->getTextForNormalisedValue (0.25f, 0), "Spectrum");
    // A positive length cuts the text; 0, as in the line above, leaves it whole.
    EXPECT_EQ (f.parameter->getTextForNormalisedValue (0.75f, 4), "Wave");
    f.parameter->setNormalisedValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (f.parameter->getIndex(), 0);

    EXPECT_EQ (f.parameter->getNormalisedValue(), 0.0f);
    EXPECT_EQ (f.parameter->getNormalisedDefaultValue(), 0.0f);
    EXPECT_EQ (f.parameter->getCurrentValueAsText (4), "Impu");
    EXPECT_EQ (f.parameter->getCurrentValueAsText (0), "Impulse Response");
    EXPECT_EQ (f.parameter->getCurrentChoiceText(), "Impulse Response");
    EXPECT_EQ (f.parameter->getNormalisedValueForText ("waveform"), 1.0f);
    // Unmatched text is index -1, and -1 / 2 gives -0.5. The result is not clamped, so callers can
    // receive a value below 0.
    EXPECT_EQ (f.parameter->getNormalisedValueForText ("x"), -0.5f);
    EXPECT_TRUE (f.parameter->isLocked());
}

TEST (ParameterChoice, ValueViewSelectsByIntDoubleOrText)
{
    struct Case
    {
        juce::var written;
        int expected;
    };

    // Doubles are rounded to the nearest index, so 1.6 selects 2 and 0.5 selects 1. Booleans and
    // void leave index 0.
    const Case cases[] = { { 2, 2 }, { 1.6, 2 }, { 0.5, 1 }, { "Waveform", 2 }, { true, 0 }, { juce::var(), 0 }, { 0.4, 0 } };

    for (const auto& c : cases)
    {
        // A fresh parameter for each case keeps the index and any open gesture from leaking into
        // the next one.
        ChoiceFixture f;
        auto view = f.parameter->getAsValue();
        view = c.written;
        EXPECT_EQ (f.parameter->getIndex(), c.expected) << c.written.toString();
        EXPECT_EQ ((int) view.getValue(), c.expected);
        // A write that moves the index away from 0 leaves a gesture active; one that ends where it
        // started does not.
        EXPECT_EQ (f.parameter->isChangeGestureActive(), c.expected != 0) << c.written.toString();
    }
}
