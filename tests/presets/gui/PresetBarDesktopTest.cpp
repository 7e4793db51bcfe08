/*
 * Runs the preset bar with its real popup menu and name dialog on a desktop, over an in-memory
 * list of presets. The fixture loads the first preset and marks it modified, so backend.loads
 * starts with one entry, and the tests check that dismissing things adds none. Menus and dialogs
 * come and go through the message loop, so the tests wait with pumpUntil before they look.
 */
#include "FakePresetBackend.h"
#include "foundation/gui/Palette.h"
#include "PresetBarTestSupport.h"
#include "tests/support/GuiTest.h"

#include "foundation/gui/SurroundReverbLookAndFeel.h"

namespace
{
class PresetBarDesktop : public DesktopGuiTest
{
protected:
    void SetUp() override
    {
        DesktopGuiTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the bar
        // would still be built.
        if (IsSkipped())
            return;

        backend.presets = { { "Halls\\Big Hall" }, { "Mine", true } };
        backend.loadPreset (1);
        backend.modify();
        bar = std::make_unique<PresetBarComponent> (topBarComponents(), backend);
        bar->setSize (250, 24);
        showOnDesktop (*bar);
    }

    void TearDown() override
    {
        // The bar goes first, while the backend it refers to still exists; the pump then lets
        // closing menus and dialogs finish before the base class tears down.
        bar.reset();
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        DesktopGuiTest::TearDown();
    }

    static juce::AlertWindow* modalAlert()
    {
        // Null when nothing is modal, and also when the modal component is something else, such as
        // a menu.
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    void openSaveAsDialog()
    {
        const auto menu = bar->createPresetMenu();
        // Runs the item's action directly, without showing the menu.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == "Save as...")
                it.getItem().action();

        // A failed ASSERT leaves this helper only, so callers check the window for null
        // themselves.
        ASSERT_TRUE (pumpUntil ([] { return modalAlert() != nullptr; }));
    }

    FakePresetBackend backend;
    std::unique_ptr<PresetBarComponent> bar;
};
} // namespace

TEST_F (PresetBarDesktop, TheRealMenuOpensAndSurvivesTheBarClosing)
{
    // A menu whose process holds no keyboard focus closes itself at once.
    bar->getMenuButton()->grabKeyboardFocus();
    bar->getMenuButton()->triggerClick();
    EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()); // it was showing
    pump (50);
    EXPECT_TRUE (backend.loads == std::vector<int> { 1 }); // dismissing runs nothing

    // Open it again and close the editor while it shows.
    bar->getMenuButton()->grabKeyboardFocus();
    bar->getMenuButton()->triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    bar.reset();
    // The menu notices its target button is gone and closes by itself, running nothing.
    EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_TRUE (backend.loads == std::vector<int> { 1 });
}

TEST_F (PresetBarDesktop, TheRealNameDialogShowsItsTextsAndCancels)
{
    SurroundReverbLookAndFeel look { juce::Colour (Palette::accent) };
    bar->setLookAndFeel (&look);
    openSaveAsDialog();
    auto* window = modalAlert();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (&window->getLookAndFeel(), &look);
    EXPECT_EQ (window->getParentComponent(), nullptr);
    EXPECT_EQ (window->getName(), "SET PRESET NAME");
    ASSERT_NE (window->getTextEditor ("SaveAsDialogTextEditor"), nullptr);
    // The dialog starts with the current preset's full name, category included.
    EXPECT_EQ (window->getTextEditorContents ("SaveAsDialogTextEditor"), "Halls\\Big Hall");
    EXPECT_EQ (window->getNumButtons(), 2);
    keepImage (window->createComponentSnapshot (window->getLocalBounds()), "name-dialog");

    // Escape is the Cancel button: nothing is saved, the window goes.
    juce::Component::SafePointer<juce::AlertWindow> safe (window);
    // Called through Component, where keyPressed is public; virtual dispatch still reaches the
    // window's own handler.
    static_cast<juce::Component*> (window)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return safe == nullptr; }));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // look ends with this test body, but the bar lives until TearDown and must not keep a pointer
    // to it.
    bar->setLookAndFeel (nullptr);
}

TEST_F (PresetBarDesktop, ClosingTheBarWithADialogOpenDismissesIt)
{
    openSaveAsDialog();
    juce::Component::SafePointer<juce::AlertWindow> safe (modalAlert());
    ASSERT_NE (safe, nullptr);

    bar.reset();
    ASSERT_TRUE (pumpUntil ([&] { return safe == nullptr; }));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (backend.loads, std::vector<int> { 1 });
}
