/*
 * Checks buttons bound to bool and choice parameters in both directions. Clicks go through JUCE's
 * message queue and write to the parameter; changes made elsewhere come back to the button through
 * the same queue. The gesture around the clicks is closed by the fixture's manual clock, so its
 * timing can be tested to the millisecond. Host events are compared as strings of b, v and e for
 * begin, value and end.
 */
#include "tests/foundation/gui/AttachmentTestSupport.h"

#include "foundation/gui/attachments/AttachedTextButton.h"
#include "foundation/gui/attachments/ButtonFactory.h"

#include <gtest/gtest.h>

using namespace attachtest;
using Button = ppf::AttachedButton<juce::TextButton>;

namespace
{
// A click as JUCE delivers it: asynchronously, through the button's command message.
void click (juce::Button& button)
{
    bool clicked = false;
    // JUCE calls a button's listeners before onClick, so once the flag is set they have already
    // handled the click.
    button.onClick = [&clicked] { clicked = true; };
    button.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return clicked; }));
    // The lambda refers to a local variable, so it must not stay on the button after this function
    // returns.
    button.onClick = nullptr;
}
} // namespace

TEST (ButtonAttachment, WithoutAUsableParameterTheButtonIsDisabled)
{
    Fixture f;

    // One id does not exist, the other belongs to a float, which a button cannot represent. Both
    // must end in a disabled button without an attachment.
    for (const char* id : { "noSuchParameter", "mix" })
    {
        SCOPED_TRACE (id);
        Button button (f.bundle, id);
        EXPECT_FALSE (button.isEnabled());
        EXPECT_FALSE (button.hasAttachment());
    }
}

TEST (ButtonAttachment, BoolButtonTakesStateTextAndTooltipFromTheParameter)
{
    Fixture f;
    // Set before the button exists: the state has to be read during construction, as nothing is
    // pumped before the checks.
    f.bypass().setValue (true);
    ppf::AttachedTextButton<juce::TextButton> button (f.bundle, "bypass");

    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (button.getButtonText(), "On");
    // The parameter's two description lines, joined by a line break.
    EXPECT_EQ (button.getTooltip(), "Bypass\nthe reverb");
}

TEST (ButtonAttachment, ThreeQuickClicksAreOneGestureWithThreeWrites)
{
    Fixture f;
    Button button (f.bundle, "bypass");
    const int bypass = f.hostIndex ("bypass");
    ppftest::BoolRecorder writes;
    f.bypass().addListener (&writes, true);

    click (button);
    f.clock.advance (200);
    click (button);
    f.clock.advance (200);
    click (button);
    // The clicks come at 0, 200 and 400 ms, so this is 899 ms, far more than 500 after the first
    // click but only 499 after the last. The gesture is still open because every click starts the
    // wait again.
    f.clock.advance (499);
    EXPECT_EQ (f.host.sequence (bypass), "bvvv");
    EXPECT_EQ (writes.values(), (std::vector<double> { 1.0, 0.0, 1.0 }));

    f.clock.advance (1);
    EXPECT_EQ (f.host.sequence (bypass), "bvvve");
    EXPECT_TRUE (f.bypass().getValue());
    EXPECT_EQ (button.getButtonText(), "On");
    // The recorder is destroyed before the fixture, so it has to be taken off the parameter first.
    f.bypass().removeListener (&writes);
}

TEST (ButtonAttachment, HostChangesMoveTheButtonWithoutAWrite)
{
    Fixture f;
    Button button (f.bundle, "bypass");
    const int bypass = f.hostIndex ("bypass");

    f.hostSet ("bypass", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return button.getToggleState(); }));
    EXPECT_EQ (button.getButtonText(), "On");

    f.hostSet ("bypass", 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return ! button.getToggleState(); }));
    EXPECT_EQ (button.getButtonText(), "Off");

    // Just the host's own two values. A third v would be the button echoing a change, and a b or e
    // would mean it had opened a gesture for one.
    EXPECT_EQ (f.host.sequence (bypass), "vv");
    EXPECT_EQ (f.clock.runningTimers(), 0u);
}

TEST (ButtonAttachment, HoverAndPressNeverUndoAChangeOnItsWay)
{
    Fixture f;
    Button button (f.bundle, "bypass");
    const int bypass = f.hostIndex ("bypass");

    // The host's change is still queued for the button when the mouse comes by.
    f.hostSet ("bypass", 1.0f);
    // Nothing has been pumped, so the button still shows off while the parameter is already on.
    // Writing the button's state back on a mere hover would now undo the host's change.
    ASSERT_FALSE (button.getToggleState());

    for (auto state : { juce::Button::buttonOver, juce::Button::buttonDown, juce::Button::buttonOver, juce::Button::buttonNormal })
        button.setState (state);

    EXPECT_TRUE (f.bypass().getValue());
    ASSERT_TRUE (pumpUntil ([&] { return button.getToggleState(); }));

    for (auto state : { juce::Button::buttonOver, juce::Button::buttonDown, juce::Button::buttonNormal })
        button.setState (state);

    EXPECT_TRUE (f.bypass().getValue());
    EXPECT_EQ (f.host.sequence (bypass), "v");
}

TEST (ButtonAttachment, ChoiceButtonStepsThroughTheChoicesAndWraps)
{
    Fixture f;
    Button button (f.bundle, "analyzerMode");
    ppftest::ChoiceRecorder events;
    f.analyzerMode().addListener (&events, true);

    EXPECT_FALSE (button.getClickingTogglesState());
    EXPECT_EQ (button.getButtonText(), "Impulse Response");

    f.analyzerMode().setIndex (2);
    // Waits for the change to index 2 to arrive before clearing, so that it is not counted among
    // the clicks' events.
    ASSERT_TRUE (pumpUntil ([&] { return button.getButtonText() == "Waveform"; }));
    events.clear();

    // From the last choice, 2, the click wraps to 0, and the next one goes on to 1. The clock
    // stands still between them, so both belong to one gesture.
    click (button);
    EXPECT_EQ (f.analyzerMode().getIndex(), 0);
    click (button);
    EXPECT_EQ (f.analyzerMode().getIndex(), 1);
    // Clicks step the index; the toggle state must not come on, as it means nothing for three
    // choices.
    EXPECT_FALSE (button.getToggleState());
    ASSERT_TRUE (pumpUntil ([&] { return button.getButtonText() == "Spectrum"; }));

    f.clock.advance (500);
    const std::vector<ppftest::Event> expected {
        { ppftest::Event::began },
        { ppftest::Event::changed, 0.0, "Impulse Response" },
        { ppftest::Event::changed, 1.0, "Spectrum" },
        { ppftest::Event::ended },
    };
    EXPECT_EQ (events.get(), expected);
    f.analyzerMode().removeListener (&events);
}

TEST (ButtonAttachment, ReattachingToAChoiceTurnsTogglingOff)
{
    Fixture f;
    Button button (f.bundle, "bypass");
    button.attachToParameter (&f.analyzerMode());

    EXPECT_FALSE (button.getClickingTogglesState());
    EXPECT_EQ (button.getButtonText(), "Impulse Response");

    // The old attachment no longer listens.
    f.bypass().setValue (true);
    // Gives a forgotten listener time to act; it would replace the text with that of the bool.
    f.settle();
    EXPECT_EQ (button.getButtonText(), "Impulse Response");
}

TEST (ButtonAttachment, DefaultFactoryMakesATextButtonNamedAfterTheOption)
{
    // The unique_ptr owns the button made. Name, text and tooltip all come from the option's name,
    // and the index 3 shows in none of them.
    std::unique_ptr<juce::Button> button (ppf::ButtonFactory (ppf::defaultButtonFactory) (3, "Spectrum", nullptr));
    auto* textButton = dynamic_cast<juce::TextButton*> (button.get());
    ASSERT_NE (textButton, nullptr);
    EXPECT_EQ (textButton->getName(), "Spectrum");
    EXPECT_EQ (textButton->getButtonText(), "Spectrum");
    EXPECT_EQ (textButton->getTooltip(), "Spectrum");
}
