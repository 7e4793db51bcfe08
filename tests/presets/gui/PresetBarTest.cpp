/*
 * Checks the preset bar's children, layout, item menu and navigation against a fake backend that
 * holds its presets in memory. A typical test fills the backend's list, selects a preset, builds a
 * bar and compares the combo box with the expected text. Clicks and wheel turns reach the backend
 * asynchronously, so the helpers run the message loop before returning. Backend changes made
 * directly by a test show in the bar without that wait.
 */
#include "FakePresetBackend.h"
#include "foundation/gui/Palette.h"
#include "PresetBarTestSupport.h"
#include "tests/support/GuiTest.h"

#include "foundation/gui/IconButton.h"

namespace
{
class PresetBar : public GuiTest
{
protected:
    // Replaces the data without notifying anyone. A bar that already exists follows at the next
    // notification or preset change.
    void setPresets (std::vector<FakePresetBackend::Preset> presets) { backend.presets = std::move (presets); }

    // The first layout gives sizeless children their size for good, so each case builds its own bar.
    PresetBarComponent& makeBar (PresetBarComponent::Components parts = topBarComponents(), int width = 250, int height = 24)
    {
        // The new bar is complete before the old one is destroyed. References returned by earlier
        // calls are invalid from then on.
        bar = std::make_unique<PresetBarComponent> (std::move (parts), backend);
        bar->setSize (width, height);
        return *bar;
    }

    // Needs a bar that was built with a combo box.
    juce::ComboBox& box() { return *bar->getComboBox(); }
    juce::String items() { return describeMenu (*box().getRootMenu()); }

    // Clicks previous or next and lets the asynchronous selection reach the backend.
    void click (juce::Button* button)
    {
        // triggerClick() only posts the click, so without the pump the test would read the old
        // preset.
        button->triggerClick();
        pump (30);
    }

    // A negative deltaY moves towards the end of the list, a positive one towards its start.
    void wheel (float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        box().mouseWheelMove (mouseEvent (box(), { 5.0f, 5.0f }, { 5.0f, 5.0f }), details);
        pump (30);
    }

    // Declared before the bar, so that it outlives the bar, which refers to it.
    FakePresetBackend backend;
    std::unique_ptr<PresetBarComponent> bar;
};

// A missing child yields an empty rectangle, so a comparison fails with a message instead of
// crashing.
juce::Rectangle<int> boundsOf (juce::Component* c) { return c != nullptr ? c->getBounds() : juce::Rectangle<int>(); }
} // namespace

TEST_F (PresetBar, FactoriesMakeTheFourChildren)
{
    struct Case
    {
        std::unique_ptr<juce::Component> component;
        const char* id;
        const char* tooltip;
    };

    // The array owns the components and cannot be copied, which is why the loop takes its cases by
    // reference.
    Case cases[] = { { createPresetBarMenuButton(), "presetBarMenuButton", "Shows the preset menu" },
                     { createPresetBarPreviousButton(), "presetBarPreviousButton", "Selects the previous preset" },
                     { createPresetBarNextButton(), "presetBarNextButton", "Selects the next preset" },
                     { createPresetBarComboBox(), "presetBarComboBox", "Shows the list of available presets" } };

    for (auto& c : cases)
    {
        EXPECT_EQ (c.component->getComponentID(), c.id);
        // The cast to a reference throws if the component has no tooltip support, which fails the
        // test.
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (*c.component).getTooltip(), c.tooltip);
        EXPECT_TRUE (c.component->getWantsKeyboardFocus()) << c.id;

        // The three buttons take this branch; the combo box takes the other.
        if (auto* button = dynamic_cast<IconButton*> (c.component.get()))
        {
            EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId), juce::Colour (Palette::background));
            EXPECT_TRUE (button->getStyle().useButtonBackground && button->getStyle().glowWhenHighlighted);
            EXPECT_EQ (button->getStyle().inset, 8);
            EXPECT_FALSE (button->getIconPath().isEmpty());
        }
        else
        {
            EXPECT_EQ (c.component->findColour (juce::ComboBox::focusedOutlineColourId), juce::Colours::white);
            EXPECT_EQ (c.component->findColour (juce::ComboBox::backgroundColourId), juce::Colour (Palette::background));
        }
    }
}

TEST_F (PresetBar, LayoutPlacesTheChildrenLeftToRight)
{
    using R = juce::Rectangle<int>;

    struct Case
    {
        int width, height, margin, buttonGap, comboGap, buttonSize;
        R menu, previous, next, combo;
    };

    // In the 300x40 case the margin leaves a 292x32 area at (4, 4). Buttons sit at y = 4 + (32 -
    // 24) / 2 = 8 and at x = 4, 30 and 56, each 24 + 2 further on. The combo box starts at 56 + 24
    // + 6 = 86 and is 296 - 86 = 210 wide. In the 50-pixel case the last slot runs from 48 to 50,
    // so the button centred on 49 starts at 37.
    const Case cases[] = {
        // the top bar's values
        { 250, 24, 0, 0, 0, 24, { 0, 0, 24, 24 }, { 24, 0, 24, 24 }, { 48, 0, 24, 24 }, { 72, 0, 178, 24 } },
        // margin and gaps; buttons centred vertically in the taller area
        { 300, 40, 4, 2, 6, 24, { 4, 8, 24, 24 }, { 30, 8, 24, 24 }, { 56, 8, 24, 24 }, { 86, 4, 210, 32 } },
        // buttons without a size take the area's height
        { 100, 20, 0, 0, 0, 0, { 0, 0, 20, 20 }, { 20, 0, 20, 20 }, { 40, 0, 20, 20 }, { 60, 0, 40, 20 } },
        // too narrow: the next button is centred in a 2-pixel slot, the combo box gets no width
        { 50, 24, 0, 0, 0, 24, { 0, 0, 24, 24 }, { 24, 0, 24, 24 }, { 37, 0, 24, 24 }, { 50, 0, 0, 24 } },
    };

    for (const auto& c : cases)
    {
        auto parts = topBarComponents();
        parts.margin = c.margin;
        parts.buttonGap = c.buttonGap;
        parts.comboGap = c.comboGap;

        // The sizes must be set before the bar takes the parts, because its first layout already
        // relies on them.
        for (auto* button : { parts.menuButton.get(), parts.previousButton.get(), parts.nextButton.get() })
            button->setSize (c.buttonSize, c.buttonSize);

        auto& b = makeBar (std::move (parts), c.width, c.height);
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));

        EXPECT_EQ (boundsOf (b.getMenuButton()), c.menu);
        EXPECT_EQ (boundsOf (b.getPreviousButton()), c.previous);
        EXPECT_EQ (boundsOf (b.getNextButton()), c.next);
        EXPECT_EQ (boundsOf (b.getComboBox()), c.combo);
    }
}

TEST_F (PresetBar, LayoutIgnoresEmptySizesAndSkipsMissingChildren)
{
    // In each size one dimension is zero or negative. The children then keep what they had before:
    // 24x24 buttons at the origin and a combo box without bounds.
    for (const auto size : { juce::Point<int> (0, 24), juce::Point<int> (250, 0), juce::Point<int> (-3, 24) })
    {
        auto& b = makeBar (topBarComponents(), size.x, size.y);
        // Called directly so that a layout certainly runs at this size.
        b.resized();
        EXPECT_EQ (boundsOf (b.getComboBox()), juce::Rectangle<int>()) << size.toString();
        EXPECT_EQ (boundsOf (b.getMenuButton()), juce::Rectangle<int> (0, 0, 24, 24)) << size.toString();
    }

    PresetBarComponent::Components onlyBox;
    onlyBox.margin = 2;
    onlyBox.buttonGap = 5;
    onlyBox.comboBox = createPresetBarComboBox();
    auto& b = makeBar (std::move (onlyBox));
    // The margin takes 2 pixels from each side of 250x24. The button gap of 5 has no effect
    // because there are no buttons.
    EXPECT_EQ (boundsOf (b.getComboBox()), juce::Rectangle<int> (2, 2, 246, 20));

    // No child at all: nothing to lay out, click or fill.
    auto& empty = makeBar (PresetBarComponent::Components());
    empty.setSize (100, 20);
    // Both a preset change and a list change have to cope with a bar that has no combo box.
    backend.modify();
    empty.presetListChanged (backend);
    EXPECT_EQ (empty.getNumChildComponents(), 0);
}

// Checks that a moved-from record is really empty. The C++ standard leaves a moved-from
// std::function in an unspecified state, so this asks for more than the language promises.
TEST_F (PresetBar, MovingTheRecordEmptiesTheSource)
{
    auto source = topBarComponents();
    source.userPresetFolder = "/tmp/x";
    source.reloadUserPresets = [] {};
    PresetBarComponent::Components target (std::move (source));

    EXPECT_TRUE (source.comboBox == nullptr && source.menuButton == nullptr);
    EXPECT_TRUE (source.modifiedPrefix.isEmpty() && source.userPresetFolder.isEmpty());
    EXPECT_FALSE (source.reloadUserPresets);
    EXPECT_TRUE (target.comboBox != nullptr && target.reloadUserPresets);
    EXPECT_EQ (target.modifiedPrefix, "* ");
}

// Compares the menu built from a flat list of back-slash names with its expected nesting.
TEST_F (PresetBar, SectionsAndNestedCategories)
{
    struct Case
    {
        std::vector<FakePresetBackend::Preset> presets;
        const char* expected;
    };

    // The headings appear only when factory and user presets are both present. User presets are
    // sorted, so A comes before B although B was given first. Names are grouped by whole category:
    // "Drums 2" becomes its own menu after "Drums" and does not split it.
    const Case cases[] = {
        { { { "Halls\\Big" }, { "Rooms\\Small" }, { "-- Default --" } }, "Halls{Big},Rooms{Small},-- Default --" },
        { { { "B\\x", true }, { "A\\y", true }, { "z", true }, { "A\\Sub\\w", true } }, "A{Sub{w},y},B{x},z" },
        { { { "A\\Sub\\only", true } }, "A{Sub{only}}" },
        { { { "Halls\\Big" }, { "Mine", true } }, "[FACTORY],|,Halls{Big},[USER],|,Mine" },
        { { { "Drums\\Kick\\x", true }, { "Drums\\y", true }, { "Drums 2\\z", true } }, "Drums{Kick{x},y},Drums 2{z}" },
    };

    for (const auto& c : cases)
    {
        setPresets (c.presets);
        makeBar();
        EXPECT_EQ (items(), c.expected);
    }

    setPresets ({});
    makeBar();
    EXPECT_EQ (box().getNumItems(), 0);
    EXPECT_EQ (box().getTextWhenNothingSelected(), "Select a preset here");
    EXPECT_EQ (box().getTextWhenNoChoicesAvailable(), "No presets available");
    EXPECT_FALSE (bar->getPreviousButton()->isEnabled());
    EXPECT_FALSE (bar->getNextButton()->isEnabled());
}

TEST_F (PresetBar, TheCurrentPresetIsSelectedTickedAndMarkedWhenModified)
{
    setPresets ({ { "Halls\\Big Hall" }, { "Halls\\Small Hall" }, { "Rooms\\Booth" }, { "User\\Mine", true } });
    ASSERT_TRUE (backend.loadPreset (1));
    makeBar();

    EXPECT_EQ (box().getSelectedId(), 1);
    EXPECT_EQ (box().getText(), "Big Hall");
    EXPECT_EQ (items(), "[FACTORY],|,+Halls{+Big Hall,Small Hall},Rooms{Booth},[USER],|,User{Mine}");

    backend.modify();
    // A modified preset loses its selection and ticks as well as gaining the prefix. With ID 0
    // selected, picking the same preset again counts as a change and can reload it.
    EXPECT_EQ (box().getText(), "* Big Hall");
    EXPECT_EQ (box().getSelectedId(), 0);
    EXPECT_EQ (items(), "[FACTORY],|,Halls{Big Hall,Small Hall},Rooms{Booth},[USER],|,User{Mine}");

    // The ticks lead through nested sub-menus to the current user preset.
    setPresets ({ { "B\\x", true }, { "A\\y", true }, { "z", true }, { "A\\Sub\\w", true } });
    // Numbers follow the order of the backend's list, not of the sorted menu: number 4 is
    // "A\Sub\w", which the menu shows first.
    ASSERT_TRUE (backend.loadPreset (4));
    EXPECT_EQ (items(), "+A{+Sub{+w},y},B{x},z");
    setPresets ({ { "Halls\\Big Hall" }, { "Halls\\Small Hall" }, { "Rooms\\Booth" }, { "User\\Mine", true } });
    ASSERT_TRUE (backend.loadPreset (1));
    backend.modify();

    // A list change keeps the mark.
    backend.notifyPresetListChanged();
    EXPECT_EQ (box().getText(), "* Big Hall");

    // Leaving the list (the current preset was deleted): prefix and leaf, nothing selected.
    backend.setCurrentPreset ("User\\Gone", 0, true);
    EXPECT_EQ (box().getText(), "* Gone");
    EXPECT_EQ (box().getSelectedId(), 0);
    // The prefix depends on the modified flag alone, not on the missing selection.
    backend.setCurrentPreset ("User\\Gone", 0, false);
    EXPECT_EQ (box().getText(), "Gone");
}

// Steps through three presets with the buttons: back from 1 to 3, then forward to 1 and 2.
TEST_F (PresetBar, PreviousAndNextWrapAround)
{
    setPresets ({ { "Halls\\A" }, { "Halls\\B" }, { "C" } });
    ASSERT_TRUE (backend.loadPreset (1));
    makeBar();

    click (bar->getPreviousButton());
    EXPECT_EQ ((int) backend.currentPresetIndex, 3);
    click (bar->getNextButton());
    EXPECT_EQ ((int) backend.currentPresetIndex, 1);
    click (bar->getNextButton());
    EXPECT_EQ ((int) backend.currentPresetIndex, 2);

    // From a modified preset no item counts as selected: previous goes to the last, next to the first.
    backend.modify();
    click (bar->getPreviousButton());
    EXPECT_EQ ((int) backend.currentPresetIndex, 3);
    backend.modify();
    click (bar->getNextButton());
    EXPECT_EQ ((int) backend.currentPresetIndex, 1);
    // Loading the preset also cleared the modified flag.
    EXPECT_FALSE (backend.currentPresetModified);
}

TEST_F (PresetBar, PickingTheSelectedItemLoadsOnlyWhenModified)
{
    setPresets ({ { "Halls\\A" }, { "Halls\\B" } });
    ASSERT_TRUE (backend.loadPreset (2));
    makeBar();
    // Drops the load made during the set-up, so that only loads caused by the combo box are
    // counted.
    backend.loads.clear();

    // ID 2 is already selected, so this is no change and must not load the preset again.
    box().setSelectedId (2, juce::sendNotificationAsync);
    pump (30);
    EXPECT_TRUE (backend.loads.empty());

    backend.modify();
    // The modification cleared the selection, so the same ID is now a change and brings the stored
    // preset back.
    box().setSelectedId (2, juce::sendNotificationAsync);
    pump (30);
    EXPECT_EQ (backend.loads, std::vector<int> { 2 });
    EXPECT_EQ (box().getText(), "B");
}

// The wheel stops at the first and last preset, unlike the buttons, which wrap around. The
// repeated last value in each loop checks this.
TEST_F (PresetBar, TheMouseWheelStepsAndStopsAtTheEnds)
{
    setPresets ({ { "A" }, { "B" }, { "C" } });
    ASSERT_TRUE (backend.loadPreset (1));
    makeBar();

    // Each of these turns is one step of the box's wheel accumulator.
    for (const auto expected : { 2, 3, 3 })
    {
        // JUCE's combo box adds five times deltaY and steps once the sum passes 1 in either
        // direction. Here 5 * -0.21 = -1.05 gives one step and leaves -0.05.
        wheel (-0.21f);
        EXPECT_EQ ((int) backend.currentPresetIndex, expected);
    }

    for (const auto expected : { 2, 1, 1 })
    {
        // Three turns down leave about -0.15 in the sum. 5 * 0.25 = 1.25 still passes 1 after
        // that, while 0.21 would reach only 0.90 and miss the first step.
        wheel (0.25f);
        EXPECT_EQ ((int) backend.currentPresetIndex, expected);
    }
}

TEST_F (PresetBar, ABackendThatCannotLoadLeavesTheBoxUntouched)
{
    setPresets ({ { "A" }, { "B" } });
    makeBar();
    ASSERT_EQ (box().getNumItems(), 2);

    // From here on a list change must not rebuild the items: the box stays at 2 although the list
    // now has 3.
    backend.loadable = false;
    backend.presets.push_back ({ "C" });
    backend.notifyPresetListChanged();
    EXPECT_EQ (box().getNumItems(), 2);

    // Declared before its bar so that it outlives it. The box stays empty although the backend has
    // a preset.
    FakePresetBackend never;
    never.loadable = false;
    never.presets = { { "A" } };
    PresetBarComponent neverBar (topBarComponents(), never);
    EXPECT_EQ (neverBar.getComboBox()->getNumItems(), 0);
}

TEST_F (PresetBar, RendersTheBar)
{
    setPresets ({ { "Halls\\Big Hall" } });
    ASSERT_TRUE (backend.loadPreset (1));
    makeBar();
    // Renders the modified state, so the text drawn is "* Big Hall".
    backend.modify();

    const auto image = render (*bar, "preset-bar");
    keepImage (image, "preset-bar");
    // The point lies at the button's left edge, outside the 8-pixel inset of the icon, so only the
    // background is sampled.
    EXPECT_TRUE (pixelIs (image, 1, 12, juce::Colour (Palette::background), 40)); // menu button background
    // The white text of the combo box somewhere in its middle.
    auto brightest = 0.0f;
    // Scans the middle row of the combo box, which starts at x = 72. The brightest pixel is used
    // because the exact position of the letters depends on the font.
    for (int x = 100; x < 240; ++x)
        brightest = std::max (brightest, image.getPixelAt (x, 12).getBrightness());
    // Stays below full white because smoothed glyph edges may not reach it.
    EXPECT_GT (brightest, 0.8f);
}
