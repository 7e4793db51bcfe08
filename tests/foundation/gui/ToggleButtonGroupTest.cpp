/*
 * Checks selection and layout of a row of toggle buttons. The group's selectedIndex is the one
 * source of truth: a click writes it, and the toggle states follow when the change notification
 * arrives, so tests pump messages between setting the index and reading the buttons. The layout
 * tests give the group a look-and-feel with known text widths, or the product's own, and compare
 * button bounds.
 */
#include "foundation/gui/Palette.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "foundation/gui/ToggleButtonGroup.h"
#include "tests/support/GuiTest.h"

#include <map>

namespace
{
// Text button fonts scaled so that each text measures the width the test asks for.
struct MeasuredTextLookAndFeel : juce::LookAndFeel_V4
{
    std::map<juce::String, float> widths;

    juce::Font getTextButtonFont (juce::TextButton& b, int height) override
    {
        juce::Font f ((float) height);
        // An empty text measures 0 and is left unscaled, which avoids a division by zero. A text
        // with no entry in widths gets 0 from the map's operator[].
        const auto natural = f.getStringWidthFloat (b.getButtonText());
        if (natural > 0.0f)
            f.setHorizontalScale (widths[b.getButtonText()] / natural);
        return f;
    }
};

struct ClickCounter : juce::Button::Listener
{
    int clicks = 0;
    void buttonClicked (juce::Button*) override { ++clicks; }
};

std::vector<bool> togglesOf (const ToggleButtonGroup& group)
{
    std::vector<bool> on;
    for (int i = 0; i < group.getNumButtons(); ++i)
        on.push_back (group.getButton (i)->getToggleState());
    return on;
}
} // namespace

class ToggleButtonGroupTest : public GuiTest
{
protected:
    void addButtons (const juce::StringArray& texts)
    {
        for (const auto& t : texts)
            group.addButton (new juce::TextButton (t));
    }

    ToggleButtonGroup group;
};

TEST_F (ToggleButtonGroupTest, SelectionFollowsTheValue)
{
    addButtons ({ "a", "b", "c" });
    EXPECT_EQ (togglesOf (group), (std::vector<bool> { false, false, false }));
    EXPECT_EQ (group.getButton (3), nullptr);
    EXPECT_EQ (group.getButton (-1), nullptr);

    struct Case
    {
        int index;
        std::vector<bool> on;
    };
    // The index is not limited to existing buttons: 7 and -1 select none. Each of them follows a
    // valid index, so the button that was on must go off.
    for (const auto& c : { Case { 1, { false, true, false } }, Case { 7, { false, false, false } },
                           Case { 0, { true, false, false } }, Case { -1, { false, false, false } } })
    {
        group.selectedIndex = c.index;
        pump();
        EXPECT_EQ (togglesOf (group), c.on) << "index " << c.index;
    }
}

TEST_F (ToggleButtonGroupTest, ClickSetsTheIndexAndTogglesOnlyOnTheNotification)
{
    addButtons ({ "a", "b", "c" });
    ClickCounter counter;
    for (int i = 0; i < 3; ++i)
        group.getButton (i)->addListener (&counter);

    // Calling onClick directly informs no Button::Listener. A count above 0 further down could
    // therefore come only from the toggle change.
    group.getButton (2)->onClick();
    EXPECT_EQ ((int) group.selectedIndex.getValue(), 2);
    EXPECT_FALSE (group.getButton (2)->getToggleState()) << "not inside the click";

    pump();
    EXPECT_EQ (togglesOf (group), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (counter.clicks, 0) << "a toggle change is no click";
    // The counter is local and goes before the fixture's group, so the buttons must not keep a
    // pointer to it.
    for (int i = 0; i < 3; ++i)
        group.getButton (i)->removeListener (&counter);
}

TEST_F (ToggleButtonGroupTest, ButtonAddedForTheSelectedIndexIsOnAtOnce)
{
    addButtons ({ "a" });
    // Index 1 has no button yet. The one added next must take its state from the stored index,
    // since no new change notification comes after it.
    group.selectedIndex = 1;
    pump();
    addButtons ({ "b" });
    EXPECT_EQ (togglesOf (group), (std::vector<bool> { false, true }));
}

TEST_F (ToggleButtonGroupTest, WidthsAreTextPlusAnEqualShare)
{
    struct Case
    {
        const char* name;
        int width, spacing;
        std::vector<float> textWidths;
        std::vector<juce::Rectangle<int>> bounds;
    };
    const Case cases[] {
        // extra = (200 - 2 - 80.2) / 2 = 58.9: 89.1 -> 89, 108.9 -> 109.
        { "two texts", 200, 2, { 30.2f, 50.0f }, { { 0, 0, 89, 20 }, { 91, 0, 109, 20 } } },
        // An empty text counts 5; extra = 21.5 and halves go to the even neighbour: 26.5 -> 26, 71.5 -> 72.
        { "empty text", 100, 2, { 0.0f, 50.0f }, { { 0, 0, 26, 20 }, { 28, 0, 72, 20 } } },
        // Overlapping by one pixel: 50.5 -> 50 each, the second starts at 49.
        { "spacing -1", 100, -1, { 10.0f, 10.0f }, { { 0, 0, 50, 20 }, { 49, 0, 50, 20 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeasuredTextLookAndFeel lf;
        ToggleButtonGroup g;
        g.setLookAndFeel (&lf);
        g.spacing = c.spacing;
        g.setSize (c.width, 20);
        for (size_t i = 0; i < c.textWidths.size(); ++i)
        {
            // Numbered texts keep the map entries of the buttons apart; a width of 0 stands for an
            // empty text.
            const auto text = c.textWidths[i] > 0.0f ? juce::String ("text") + juce::String ((int) i) : juce::String();
            // The width is stored before the button is added, because adding a button already lays
            // out the row and measures its text.
            lf.widths[text] = c.textWidths[i];
            g.addButton (new juce::TextButton (text));
        }
        g.layoutButtons();
        for (size_t i = 0; i < c.bounds.size(); ++i)
            EXPECT_EQ (g.getButton ((int) i)->getBounds(), c.bounds[i]) << "button " << i;
        g.setLookAndFeel (nullptr);
    }
}

TEST_F (ToggleButtonGroupTest, RowFillsTheGroupWithTheEmbeddedFont)
{
    SurroundReverbLookAndFeel lf { juce::Colour (Palette::accent) };
    group.setLookAndFeel (&lf);
    addButtons ({ "Dynamic", "Value" });
    group.setSize (200, 20);

    // The language's font at 13 px: both buttons get the same share beyond their texts.
    const juce::Font font (13.0f);
    const auto textDifference = font.getStringWidthFloat ("Dynamic") - font.getStringWidthFloat ("Value");
    // Makes sure that two buttons of equal width could not pass the check with its tolerance of 1
    // px below.
    ASSERT_GT (textDifference, 5.0f);
    const auto first = group.getButton (0)->getBounds(), second = group.getButton (1)->getBounds();
    EXPECT_EQ (first.getX(), 0);
    // The test sets no spacing, so the gap of 2 is the group's default.
    EXPECT_EQ (second.getX(), first.getRight() + 2);
    EXPECT_NEAR (second.getRight(), 200, 1);
    // The equal shares cancel out in the difference, which leaves the difference of the text
    // widths, give or take the rounding to whole pixels.
    EXPECT_NEAR ((float) (first.getWidth() - second.getWidth()), textDifference, 1.0f);

    // A button that is no TextButton is measured as one.
    auto* toggle = new juce::ToggleButton ("Dynamic");
    ToggleButtonGroup other;
    other.setLookAndFeel (&lf);
    // Here the size is set before the buttons are added, above it was set after them. Both orders
    // must give the same bounds.
    other.setSize (200, 20);
    other.addButton (toggle);
    other.addButton (new juce::TextButton ("Value"));
    EXPECT_EQ (toggle->getBounds(), first);
    other.setLookAndFeel (nullptr);
    // The group belongs to the fixture and outlives the local lf, so it has to let go of it here.
    group.setLookAndFeel (nullptr);
}
