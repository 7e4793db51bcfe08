/*
 * Checks ParameterLockIconButton against the lock of its parameter: a click toggles the lock, and
 * a change made elsewhere comes back to the icon. The lock belongs to the parameter and not to the
 * button, so it survives the button and a new button picks it up. Clicks and lock notifications
 * travel through the message loop, which the tests pump before they check the outcome. Which icon
 * is showing is told from the bounds of its path.
 */
#include "foundation/gui/Palette.h"
#include "tests/foundation/gui/AttachmentTestSupport.h"

#include "foundation/gui/IconData.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "foundation/gui/attachments/ParameterLockIconButton.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

using namespace attachtest;
using ppf::ParameterLockIconButton;

namespace
{
const juce::Colour lockedColour (Palette::accent), unlockedColour (0xFF808080);
const IconButton::Style style { false, 4, true, false };

struct LockButtonTest : GuiTest
{
    static bool showsLockedIcon (const ParameterLockIconButton& b)
    {
        // The two icons have the same size but lie about one unit apart in both directions, so it
        // is the position that tells them apart. The comparison holds only while the button
        // neither scales nor moves the path.
        return b.getIconPath().getBounds() == lockedIconData.toPath().getBounds();
    }

    static bool showsUnlockedIcon (const ParameterLockIconButton& b)
    {
        return b.getIconPath().getBounds() == unlockedIconData.toPath().getBounds();
    }

    // A click as JUCE delivers it: asynchronously, through the button's command message.
    static void click (juce::Button& button)
    {
        // This takes over the button's onClick, so it suits only buttons whose own reaction to a
        // click does not hang on that callback.
        bool clicked = false;
        button.onClick = [&clicked] { clicked = true; };
        button.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return clicked; }));
        // Cleared because the lambda refers to the local flag, which ends with this call.
        button.onClick = nullptr;
    }

    // GoogleTest makes a new fixture object for each test, so a lock set in one test does not
    // carry over into the next.
    Fixture f;
};
} // namespace

TEST_F (LockButtonTest, AClickTogglesTheLockAndTheIconFollows)
{
    ParameterLockIconButton button (f.bundle, "mix", style, lockedColour, unlockedColour);
    button.setSize (24, 24);
    ASSERT_FALSE (f.mix().isLocked());
    EXPECT_TRUE (showsUnlockedIcon (button));
    render (button, "unlocked", 4.0f);

    click (button);
    EXPECT_TRUE (f.mix().isLocked());
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (showsLockedIcon (button));
    render (button, "locked", 4.0f);

    click (button);
    EXPECT_FALSE (f.mix().isLocked());
    EXPECT_TRUE (showsUnlockedIcon (button));

    // Locked elsewhere, as by another view of the same parameter: the icon follows the lock's
    // notification.
    f.mix().lock();
    EXPECT_TRUE (pumpUntil ([&] { return showsLockedIcon (button); }));
}

TEST_F (LockButtonTest, AParameterLockedByDefaultShowsLockedAtOpening)
{
    ParameterLockIconButton button (f.bundle, "analyzerMode", style, lockedColour, unlockedColour);

    // The message loop has not run since construction, so the constructor itself must have read
    // the lock; waiting for a notification would show the wrong icon at first.
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (showsLockedIcon (button));
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), lockedColour);
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), unlockedColour);
}

TEST_F (LockButtonTest, TheTooltipNamesTheParameterAndAnUnknownIdBindsNothing)
{
    ParameterLockIconButton mix (f.bundle, "mix", style, lockedColour, unlockedColour);
    EXPECT_EQ (mix.getTooltip(), "Lock Mix during preset changes");

    ParameterLockIconButton unbound (f.bundle, "noSuchParameter", style, lockedColour, unlockedColour);
    EXPECT_TRUE (unbound.getTooltip().isEmpty());
    // Without a parameter there is no lock to toggle, so the click must leave the button off.
    // Otherwise the icon would claim a lock that does not exist.
    click (unbound);
    EXPECT_FALSE (unbound.getToggleState());
    EXPECT_TRUE (showsUnlockedIcon (unbound));
    EXPECT_FALSE (f.mix().isLocked());
}

TEST_F (LockButtonTest, TheLockOutlivesTheButton)
{
    {
        // The scope destroys the button while the parameter is still locked.
        ParameterLockIconButton button (f.bundle, "mix", style, lockedColour, unlockedColour);
        click (button);
    }

    f.mix().getLockValue().setValue (false);
    // Lets pending notifications of the changed lock value run now that the button is gone, so a
    // listener it had left behind would be called here.
    pump (30);
    EXPECT_FALSE (f.mix().isLocked());

    f.mix().lock();
    ParameterLockIconButton reopened (f.bundle, "mix", style, lockedColour, unlockedColour);
    EXPECT_TRUE (reopened.getToggleState());
}
