/*
 * Checks button groups attached to choice and bool parameters. The attachment makes one button per
 * choice, or Off and On for a bool; a click then goes from the button to the parameter, and a
 * change of the parameter comes back as a toggled button. Both ways need the message loop, so most
 * checks wait in pumpUntil. Event recorders and the host's log show whether the group wrote
 * anything of its own while it followed an outside change.
 */
#include "tests/foundation/gui/AttachmentTestSupport.h"

#include "foundation/gui/attachments/AttachedToggleButtonGroup.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

using namespace attachtest;
using Group = ppf::AttachedToggleButtonGroup<ToggleButtonGroup>;

namespace
{
// The indices of the buttons that are on.
std::vector<int> onButtons (const ToggleButtonGroup& group)
{
    std::vector<int> on;

    for (int i = 0; i < group.getNumButtons(); ++i)
        if (group.getButton (i)->getToggleState())
            on.push_back (i);

    return on;
}

// A Choice parameter that cannot change, as a definition of constant mode would make one.
class ConstantChoice final : public ppf::ParameterChoice
{
public:
    // Uses the definition of analyzerMode, so a group attached to it gets the same three choices.
    ConstantChoice() : ppf::ParameterChoice (ppftest::analyzerModeDef()) {}

    bool isConstant() const override { return true; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    void setIndex (int) override {}
    // A fixed index other than 0 shows that the group reads the parameter and does not just select
    // its first button.
    int getIndex() const override { return 1; }

private:
    const juce::NormalisableRange<float> range { 0.0f, 2.0f, 1.0f };
};

struct ToggleGroupAttachment : GuiTest
{
    Fixture f;
};
} // namespace

TEST_F (ToggleGroupAttachment, ChoiceGroupHasOneTextButtonPerChoiceAndShowsTheCurrentOne)
{
    // Set before the group exists: the group must show choice 1 from its construction on, as
    // nothing is pumped before the check.
    f.analyzerMode().setIndex (1);
    Group group (f.bundle, "analyzerMode");
    group.setBounds (0, 0, 330, 24);

    ASSERT_EQ (group.getNumButtons(), 3);
    const char* texts[] { "Impulse Response", "Spectrum", "Waveform" };

    for (int i = 0; i < 3; ++i)
    {
        auto* button = dynamic_cast<juce::TextButton*> (group.getButton (i));
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getName(), texts[i]);
        EXPECT_EQ (button->getButtonText(), texts[i]);
        EXPECT_EQ (button->getTooltip(), texts[i]);
    }

    EXPECT_TRUE (group.isEnabled());
    EXPECT_EQ (onButtons (group), std::vector<int> { 1 });
    render (group, "analyzer-mode-group");
}

TEST_F (ToggleGroupAttachment, AClickSelectsInOneGestureAndAnOutsideChangeSelectsWithoutAWrite)
{
    Group group (f.bundle, "analyzerMode");
    ppftest::ChoiceRecorder events;
    f.analyzerMode().addListener (&events, true);

    // triggerClick posts a message and returns, so the click takes effect in the pumping below.
    group.getButton (2)->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return onButtons (group) == std::vector<int> { 2 }; }));
    EXPECT_EQ (f.analyzerMode().getIndex(), 2);

    // A preset sets the first choice.
    f.analyzerMode().setIndex (0);
    ASSERT_TRUE (pumpUntil ([&] { return onButtons (group) == std::vector<int> { 0 }; }));
    // Pumps on after the buttons are right, so that a late write-back would still be recorded
    // before the events are read.
    pump (30);

    const auto heard = events.get();
    // Must be an ASSERT: it ends the test before the indexing below could run past the end.
    ASSERT_GE (heard.size(), 3u);
    EXPECT_EQ (heard[0], (ppftest::Event { ppftest::Event::began }));
    EXPECT_EQ (heard[1], (ppftest::Event { ppftest::Event::changed, 2.0, "Waveform" }));
    EXPECT_EQ (heard[2], (ppftest::Event { ppftest::Event::changed, 0.0, "Impulse Response" }));
    EXPECT_EQ (events.values(), (std::vector<double> { 2.0, 0.0 })) << "the group wrote the outside change back";
    f.analyzerMode().removeListener (&events);
}

TEST_F (ToggleGroupAttachment, BoolGroupGivesOffAndOnAndFollowsTheHostWithoutAWrite)
{
    Group group (f.bundle, "bypass");
    const int bypass = f.hostIndex ("bypass");

    ASSERT_EQ (group.getNumButtons(), 2);
    EXPECT_EQ (group.getButton (0)->getButtonText(), "Off");
    EXPECT_EQ (group.getButton (1)->getButtonText(), "On");
    EXPECT_EQ (group.getTooltip(), "Bypass\nthe reverb");
    EXPECT_EQ (onButtons (group), std::vector<int> { 0 });

    f.hostSet ("bypass", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return onButtons (group) == std::vector<int> { 1 }; }));
    pump (30);
    // The v is the host's own change. The log is read after extra pumping to catch an echo from
    // the group.
    EXPECT_EQ (f.host.sequence (bypass), "v");

    f.host.clear();
    group.getButton (0)->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return onButtons (group) == std::vector<int> { 0 }; }));
    EXPECT_FALSE (f.bypass().getValue());
    EXPECT_EQ (f.host.sequence (bypass), "bv");
}

TEST_F (ToggleGroupAttachment, WithoutAUsableOrAChangeableParameterTheGroupIsDisabled)
{
    // The first id finds no parameter. The second finds a float parameter, which has no choices to
    // make buttons from.
    for (const char* id : { "noSuchParameter", "mix" })
    {
        SCOPED_TRACE (id);
        Group group (f.bundle, id);
        EXPECT_FALSE (group.isEnabled());
        EXPECT_FALSE (group.hasAttachment());
        EXPECT_EQ (group.getNumButtons(), 0);
    }

    // Declared before the group, so that it is destroyed after the group attached to it.
    ConstantChoice constant;
    Group group (f.bundle, "noSuchParameter");
    // The missing parameter left the group disabled. Enabling it first makes sure that the
    // disabled state at the end comes from the constant parameter.
    group.setEnabled (true);
    group.attachToParameter (&constant);
    EXPECT_TRUE (group.hasAttachment());
    EXPECT_EQ (group.getNumButtons(), 3);
    EXPECT_EQ (onButtons (group), std::vector<int> { 1 });
    EXPECT_FALSE (group.isEnabled());
}

// A factory may make no button for a choice: each remaining button still stands for its own choice.
TEST_F (ToggleGroupAttachment, AChoiceWithoutAButtonShiftsNoOtherButton)
{
    const juce::StringArray texts { "Impulse Response", "Spectrum", "Waveform" };

    // Leaves out the first, the middle and the last choice in turn. With choice 1 left out, the
    // buttons at positions 0 and 1 stand for choices 0 and 2.
    for (int skipped = 0; skipped < texts.size(); ++skipped)
    {
        SCOPED_TRACE ("no button for " + texts[skipped]);
        ToggleButtonGroup group;
        group.setBounds (0, 0, 330, 24);
        // The attachment is declared after the group it refers to and so goes first at the end of
        // each round.
        const ppf::PluginParameterChoiceToggleButtonGroupAttachment attachment (
            f.analyzerMode(), group, [skipped] (int index, juce::StringRef text, ppf::Parameter*) -> juce::Button* {
                // Returning null means no button for this choice; otherwise the new button is
                // handed over to the group.
                return index == skipped ? nullptr : new juce::TextButton (text);
            });
        ASSERT_EQ (group.getNumButtons(), 2);

        // Finds a button by its name rather than its position, as positions no longer match
        // choices. For the skipped choice it returns null.
        const auto buttonFor = [&] (int choice) -> juce::Button* {
            for (int i = 0; i < group.getNumButtons(); ++i)
                if (group.getButton (i)->getName() == texts[choice])
                    return group.getButton (i);
            return nullptr;
        };
        for (int choice = 0; choice < texts.size(); ++choice)
        {
            SCOPED_TRACE (texts[choice]);
            f.analyzerMode().setIndex (choice);
            // For the skipped choice buttonFor gives null, which equals no button of the group, so
            // expected stays empty and all buttons must be off.
            ASSERT_TRUE (pumpUntil ([&] {
                std::vector<int> expected;
                for (int i = 0; i < group.getNumButtons(); ++i)
                    if (group.getButton (i) == buttonFor (choice))
                        expected.push_back (i);
                return onButtons (group) == expected;
            }));

            if (auto* button = buttonFor (choice))
            {
                // Moves the parameter away from the choice under test, so that the click has
                // something to change.
                f.analyzerMode().setIndex (skipped);
                button->triggerClick();
                // The click must write the choice, not the position: with choice 0 skipped, the
                // button for choice 2 sits at position 1 and must still give 2.
                ASSERT_TRUE (pumpUntil ([&] { return f.analyzerMode().getIndex() == choice; })) << f.analyzerMode().getIndex();
            }
        }
    }
}
