/*
 * Opens menus, dialogs and overlays in a shown editor, destroys an editor and checks what is left
 * behind. Each case is an OpenThing whose open function gets its target up and reports success;
 * the fixture's openers end in modalShows, which runs the message loop until something is modal.
 * The first test closes the editor that holds the open thing, then looks at modal state, desktop
 * components, processor state and audio processing. The second shows two editors on two processors
 * and first closes the one that opened nothing. Both write showTutorial to the shared settings
 * before building an editor.
 */
#include "editor/shell/ScalingAudioProcessorEditor.h"
#include "editor/shell/SurroundReverbAudioProcessorEditorContent.h"
#include "foundation/Constants.h"
#include "foundation/ppf/ParameterFloat.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

#include <functional>

namespace
{
using Editor = ScalingAudioProcessorEditor<SurroundReverbAudioProcessorEditorContent>;

struct OpenThing
{
    // Names the trace and the kept picture, and is also compared as text in
    // ClosedWhateverIsOpenInIt to pick out the rendering case, so those two spellings must change
    // together.
    const char* what;
    // Goes into showTutorial before the editor is built. The tutorial case needs true because its
    // open function just looks whether the tutorial is visible.
    bool tutorial;
    // Opens the thing in the shown editor; true once it shows.
    std::function<bool (Editor&)> open;
};
} // namespace

// The host may close the editor whatever shows in it: every menu, dialog and overlay goes with
// it, nothing that was open runs afterwards, and the processor carries on.
class EditorWindowTest : public DesktopGuiTest
{
protected:
    // Accepts whichever component is modal, so it proves that an opener worked just when nothing
    // was modal before; the loops wait for that state before their next case.
    static bool modalShows()
    {
        return GuiTest::pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });
    }

    // Builds the menu without showing it and calls the action of the item with exactly this text.
    // If no item matches, nothing runs and the wait in modalShows fails instead.
    static bool openFromPresetMenu (Editor& editor, const juce::String& item)
    {
        const auto menu = editor.getContent().getTopBar().getPresetBar().createPresetMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == item && it.getItem().action)
                it.getItem().action();
        return modalShows();
    }

    static bool openSettingsMenu (Editor& e)
    {
        auto& button = e.getContent().getTopBar().getSettingsButton();
        button.grabKeyboardFocus();
        button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        return modalShows();
    }

    static bool openPresetMenu (Editor& e)
    {
        auto* button = e.getContent().getTopBar().getPresetBar().getMenuButton();
        button->grabKeyboardFocus();
        button->triggerClick();
        return modalShows();
    }

    static bool openPresetList (Editor& e)
    {
        auto* box = e.getContent().getTopBar().getPresetBar().getComboBox();
        box->grabKeyboardFocus();
        box->showPopup();
        return modalShows();
    }

    static bool openNameDialog (Editor& e) { return openFromPresetMenu (e, "Save as..."); }

    void TearDown() override
    {
        // An ASSERT that leaves a test early can leave a menu up. Dismissal finishes on the
        // message loop, hence the short pump before the base class tears down.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        DesktopGuiTest::TearDown();
    }
};

TEST_F (EditorWindowTest, ClosedWhateverIsOpenInIt)
{
    const OpenThing cases[] = {
        { "settings menu", false, openSettingsMenu },
        { "preset menu", false, openPresetMenu },
        { "preset list", false, openPresetList },
        { "preset name dialog", false, openNameDialog },
        { "tutorial", true, [] (Editor& e) { return e.getContent().getTutorial().isVisible(); } },
        { "about box", false, [] (Editor& e) {
             auto& logo = e.getContent().getTopBar().getLogoComponent();
             logo.mouseDown (mouseEvent (logo, { 3, 3 }, { 3, 3 }));
             return e.getContent().getAboutPopup().isVisible();
         } },
        { "tooltip", false, [] (Editor& e) {
             auto& tips = e.getContent().getTooltipWindow();
             tips.displayTip (e.getScreenPosition() + juce::Point<int> (20, 20), "tip");
             return tips.isVisible();
         } },
        { "impulse response rendering", false, [] (Editor& e) {
             auto& processor = dynamic_cast<TzSurroundReverbAudioProcessor&> (*e.getAudioProcessor());
             // A new decay starts a rendering; returning as soon as isRendering holds lets the
             // editor be closed while that work is under way.
             processor.bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay)->setValue (7.0f);
             auto& source = e.getContent().getAnalyzer().getAnalyzer().getImpulseResponseView().getSource();
             return pumpUntil ([&] { return source.isRendering(); });
         } },
    };

    TzSurroundReverbAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // Counted before the first editor exists, so the same number after a close means that no
    // window stayed on the desktop.
    const auto desktopComponents = juce::Desktop::getInstance().getNumComponents();
    auto settings = TzSurroundReverbSharedSettings::getSharedInstance();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settings->getValueTree().setProperty ("showTutorial", c.tutorial, nullptr);
        juce::MemoryBlock before;
        processor.getStateInformation (before);

        auto editor = std::make_unique<Editor> (processor, 0.75f, 1.5f);
        showOnDesktop (*editor);
        editor->toFront (true);
        pump (50);
        ASSERT_TRUE (c.open (*editor)) << "did not open";
        keepImage (editor->createComponentSnapshot (editor->getLocalBounds()), c.what);

        editor.reset();
        EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        // Gives callbacks still queued after the close time to run before components are counted
        // and state is read; without it a late save or load could slip past the checks.
        pump (100);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

        // Nothing that was open saved or loaded anything.
        juce::MemoryBlock after;
        processor.getStateInformation (after);
        // The rendering case set decay to 7 itself, so its state may differ from the one taken
        // before.
        if (juce::String (c.what) != "impulse response rendering")
        {
            EXPECT_EQ (after, before);
        }

        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // And the editor opens again as new.
    Editor again (processor, 0.75f, 1.5f);
    showOnDesktop (again);
    EXPECT_TRUE (again.isShowing());
    processor.releaseResources();
}

// Two instances' editors: closing one closes only what it opened; the other's menu or dialog
// stays open, and goes with its own editor.
TEST_F (EditorWindowTest, ClosingOneEditorLeavesTheOtherEditorsMenusOpen)
{
    const OpenThing cases[] = {
        { "settings menu", false, openSettingsMenu },
        { "preset menu", false, openPresetMenu },
        { "preset list", false, openPresetList },
        { "preset name dialog", false, openNameDialog },
    };

    TzSurroundReverbAudioProcessor first, second;
    auto settings = TzSurroundReverbSharedSettings::getSharedInstance();
    // Set once, outside the loop: all four cases have tutorial false, and this loop does not read
    // that field.
    settings->getValueTree().setProperty ("showTutorial", false, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto closing = std::make_unique<Editor> (first, 0.75f, 1.5f);
        auto staying = std::make_unique<Editor> (second, 0.75f, 1.5f);
        showOnDesktop (*closing);
        showOnDesktop (*staying);
        staying->toFront (true);
        pump (50);
        ASSERT_TRUE (c.open (*staying)) << "did not open";
        // SafePointer turns null when the component is deleted, so the check after closing.reset()
        // never touches a dead menu.
        const juce::Component::SafePointer<juce::Component> open (juce::Component::getCurrentlyModalComponent());

        // Checked before the message loop runs again: on a display shared with other tests a
        // menu may also close later, when another process takes the focus.
        closing.reset();
        // The false argument accepts the component anywhere in the stack of modal components, not
        // just at its front.
        EXPECT_TRUE (open != nullptr && open->isVisible() && open->isCurrentlyModal (false)) << "closed with the other editor";
        keepImage (staying->createComponentSnapshot (staying->getLocalBounds()), c.what);

        staying.reset();
        EXPECT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    }
}
