/*
 * Tests the settings button, its menu and the tooltips with the editor in a window on the display.
 * Mouse events are built by hand and handed to the button; the menu it requests appears later as
 * an additional child of the editor, and the helpers find it there. Rows are reached by type
 * through the component tree and clicked in code. Since showing and hiding happen through posted
 * messages, each step pumps before it looks.
 */
#include "editor/overlays/SurroundReverbSharedSettingsPopupMenu.h"
#include "editor/shell/ScalingAudioProcessorEditor.h"
#include "editor/shell/SurroundReverbAudioProcessorEditorContent.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

#include <memory>
#include <vector>

namespace
{
using Editor = ScalingAudioProcessorEditor<SurroundReverbAudioProcessorEditorContent>;

// Adds each match and still descends into it, so that matches nested in one another are found as
// well.
template <typename Type>
void collect (juce::Component& parent, std::vector<Type*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* c = dynamic_cast<Type*> (child))
            found.push_back (c);

        collect (*child, found);
    }
}

template <typename Type>
std::vector<Type*> find (juce::Component& parent)
{
    std::vector<Type*> found;
    collect (parent, found);
    return found;
}

// One undragged click at (5, 5) with the given button. The press position and time equal those of
// the event, and the target is both the receiver and the originator.
juce::MouseEvent press (juce::Component& target, juce::ModifierKeys::Flags button)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> pos (5.0f, 5.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (button),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, pos, now, 1, false);
}
} // namespace

// The settings button, its menu and the tooltips in an editor window on the display, as a user
// meets them: pressed with the mouse, the menu's rows clicked, the pointer resting on a button.
class EditorSettingsWindowTest : public DesktopGuiTest
{
protected:
    void SetUp() override
    {
        DesktopGuiTest::SetUp();
        // A skip in the base SetUp() returns from that function only, so it is asked for here
        // before an editor is built.
        if (IsSkipped())
            return;

        TzSurroundReverbSharedSettings::getSharedInstance()->getValueTree().setProperty ("showTutorial", false, nullptr);
        processor = std::make_unique<TzSurroundReverbAudioProcessor>();
        editor = std::make_unique<Editor> (*processor, 0.75f, 1.5f);
        showOnDesktop (*editor);
        editor->toFront (true);
        // A menu closes itself at once in a process that holds no keyboard focus.
        button().grabKeyboardFocus();
        pump (50);
    }

    void TearDown() override
    {
        // Menus go first, with a pump to let them finish, since they are shown inside the editor
        // that is destroyed next. After a skip both pointers are null and reset() does nothing.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        editor.reset();
        processor.reset();
        pump (50);
        DesktopGuiTest::TearDown();
    }

    SurroundReverbAudioProcessorEditorContent& content() { return editor->getContent(); }
    SettingsButton& button() { return content().getTopBar().getSettingsButton(); }
    juce::ValueTree settings() { return content().getSharedSettings()->getValueTree(); }

    // The menu windows shown inside the editor window.
    std::vector<juce::Component*> menusInEditor()
    {
        std::vector<juce::Component*> menus;

        // The content is the one child that belongs there permanently; any other visible child
        // counts as a menu.
        for (auto* child : editor->getChildren())
            if (child != &content() && child->isVisible())
                menus.push_back (child);

        return menus;
    }

    // Runs what was posted so far: a menu that the button asked for shows by then.
    static void runPosted()
    {
        // Messages run in order, so once this flag is set, what was posted earlier has run. The
        // flag is shared with the lambda so that a late message after a timeout still writes to
        // live memory.
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        ASSERT_TRUE (pumpUntil ([done] { return *done; }));
    }

    bool menuShows()
    {
        return pumpUntil ([this] { return ! menusInEditor().empty(); });
    }

    template <typename Row>
    Row& row()
    {
        // Needs an open menu, since front() of an empty list is undefined; the callers assert
        // menuShows() first. The row must exist exactly once.
        auto rows = find<Row> (*menusInEditor().front());
        EXPECT_EQ (rows.size(), 1u);
        return *rows.front();
    }

    std::unique_ptr<TzSurroundReverbAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
};

TEST_F (EditorSettingsWindowTest, ALeftPressOpensOneMenuBelowTheButtonInsideTheEditor)
{
    auto& b = button();

    // The right button is the pop-up-menu press: it opens nothing.
    b.mouseDown (press (b, juce::ModifierKeys::rightButtonModifier));
    // Nothing is expected here, so there is no condition to wait for; running the posted messages
    // gives a wrongly requested menu its chance to appear.
    runPosted();
    EXPECT_TRUE (menusInEditor().empty());
    EXPECT_FALSE (b.isMenuActive());

    b.mouseDown (press (b, juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (menuShows());
    EXPECT_TRUE (b.isMenuActive());

    // Pressed again while it shows: still one menu.
    b.mouseDown (press (b, juce::ModifierKeys::leftButtonModifier));
    runPosted();
    ASSERT_EQ (menusInEditor().size(), 1u);

    auto& menu = *menusInEditor().front();
    keepImage (editor->createComponentSnapshot (editor->getLocalBounds()), "menu");
    // The button sits several levels down, so its bounds are converted to editor coordinates to be
    // comparable with the menu's.
    const auto target = editor->getLocalArea (&b, b.getLocalBounds());
    const auto shown = menu.getBounds();
    EXPECT_TRUE (editor->getLocalBounds().contains (shown)) << shown.toString();
    EXPECT_GE (shown.getWidth(), 200);
    EXPECT_GE (shown.getY(), target.getBottom()) << "opens downwards from " << target.toString();
    EXPECT_LE (shown.getY(), target.getBottom() + 8) << "at the button";

    // Three rows of 24, one above the other.
    const auto items = menu.getChildren();
    // Only visible children that wrap a single custom component are rows; other children of the
    // menu window are passed over.
    std::vector<juce::Rectangle<int>> rows;

    for (auto* item : items)
        if (item->isVisible() && item->getNumChildComponents() == 1
            && dynamic_cast<juce::PopupMenu::CustomComponent*> (item->getChildComponent (0)) != nullptr)
            rows.push_back (item->getBounds());

    ASSERT_EQ (rows.size(), 3u);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].getHeight(), 24) << i;

        if (i > 0)
        {
            // Rows touch without a gap: with the first at y 2, the others would start at 26 and
            // 50.
            EXPECT_EQ (rows[i].getY(), rows[i - 1].getBottom()) << i;
        }
    }

    // Closed with Escape, it opens again on the next press.
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The press that follows must find the old menu gone, or it would count as pressing while one
    // shows.
    ASSERT_TRUE (pumpUntil ([this] { return menusInEditor().empty(); }));
    b.mouseDown (press (b, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (menuShows());
}

TEST_F (EditorSettingsWindowTest, TheLabelsRowSwitchesEveryCaptionAtOnce)
{
    const auto captions = find<AttachedCrossfadingLabel> (content().getControls());
    ASSERT_EQ (captions.size(), 10u);
    // True once all captions show the given state: 0 for the name, 1 for the value.
    const auto all = [&] (int shownState) {
        for (auto* c : captions)
            if (c->getShownState() != shownState)
                return false;
        return true;
    };
    // The names must be showing first, or the switch to values would prove nothing.
    ASSERT_TRUE (all (0));

    button().mouseDown (press (button(), juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (menuShows());
    auto& labels = row<SurroundReverbSharedSettingsPopupMenu::LabelModeItem>();

    labels.group.getButton (1)->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return all (1); })) << "\"Value\" shows every knob's value";
    EXPECT_EQ ((int) settings()["labelMode"], 1);
    labels.group.getButton (0)->triggerClick();
    // The cached mode is awaited as well as the shown state, because name mode (2) also shows the
    // names; only 0 is the dynamic mode.
    EXPECT_TRUE (pumpUntil ([&] { return all (0) && captions.front()->getLabelModeCache() == 0; }));
    EXPECT_EQ ((int) settings()["labelMode"], 0);
}

TEST_F (EditorSettingsWindowTest, ATooltipShowsGoesWhenSwitchedOffAndComesBack)
{
    auto& tips = content().getTooltipWindow();
    const auto over = button().getScreenBounds().getCentre().toFloat();
    // Moves the real mouse pointer, which the tooltip window watches.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (over);
    // The limit of 5000 leaves time for the delay before a tip appears.
    ASSERT_TRUE (pumpUntil ([&] { return tips.isVisible(); }, 5000)) << "the pointer rests on the settings button";
    keepImage (editor->createComponentSnapshot (editor->getLocalBounds()), "tip");
    EXPECT_TRUE (content().getLocalBounds().contains (tips.getBounds()));

    settings().setProperty ("tooltipsEnabled", false, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return ! tips.isVisible(); }));
    // Asked directly, so the answer doesn't depend on waiting for a tip that should not come.
    EXPECT_TRUE (tips.getTipFor (button()).isEmpty()) << "and none comes while it is off";

    settings().setProperty ("tooltipsEnabled", true, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return tips.isVisible(); }, 5000)) << "back without moving the pointer";
    // Parks the pointer in the corner of the screen so that it no longer rests on the button when
    // the test ends.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 0.0f, 0.0f });
}
