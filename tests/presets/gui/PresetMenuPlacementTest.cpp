#include "FakePresetBackend.h"
#include "PresetBarTestSupport.h"
#include "tests/support/GuiTest.h"

#include "foundation/gui/SurroundReverbLookAndFeel.h"

// Where the real preset menu opens on the display and how its rows stand.
class PresetMenuPlacement : public DesktopGuiTest
{
protected:
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        DesktopGuiTest::TearDown();
    }
};

TEST_F (PresetMenuPlacement, OpensBelowItsButtonAtLeastAsWideInOneColumnOfRows24High)
{
    FakePresetBackend backend;
    backend.presets = { { "Halls\\Big Hall" }, { "Mine", true } };
    backend.loadPreset (1);

    // A menu button wider than the menu's own width.
    auto parts = topBarComponents();
    parts.menuButton->setSize (320, 24);
    parts.userPresetFolder = "/nowhere";
    parts.reloadUserPresets = [] {};
    SurroundReverbLookAndFeel look (juce::Colour (0xFF198CFF));
    {
        PresetBarComponent bar (std::move (parts), backend);
        bar.setLookAndFeel (&look);
        bar.setSize (600, 24);
        showOnDesktop (bar);
        auto& button = *bar.getMenuButton();
        ASSERT_EQ (button.getWidth(), 320);

        // A menu closes itself at once in a process that holds no keyboard focus.
        button.grabKeyboardFocus();
        button.triggerClick();
        ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
        auto& menu = *juce::Component::getCurrentlyModalComponent();
        keepImage (menu.createComponentSnapshot (menu.getLocalBounds()), "menu");

        const auto at = button.getScreenBounds();
        const auto shown = menu.getScreenBounds();
        EXPECT_EQ (shown.getX(), at.getX()) << shown.toString() << " for the button at " << at.toString();
        EXPECT_EQ (shown.getY(), at.getBottom());
        EXPECT_GE (shown.getWidth(), 320);

        // Seven entries and the separator, one above the other in one column.
        std::vector<juce::Rectangle<int>> rows;

        for (auto* item : menu.getChildren())
            if (item->isVisible())
                rows.push_back (item->getBounds());

        ASSERT_EQ (rows.size(), 8u);
        int entries = 0;

        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (rows[i].getX(), rows.front().getX()) << i;
            if (i > 0)
            {
                EXPECT_EQ (rows[i].getY(), rows[i - 1].getBottom()) << i;
            }
            entries += rows[i].getHeight() == 24 ? 1 : 0;
        }

        EXPECT_EQ (entries, 7);
        bar.setLookAndFeel (nullptr);
    }
    EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}
