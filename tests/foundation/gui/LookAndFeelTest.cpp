/*
 * Checks that SurroundReverbLookAndFeel follows the loaded translation in font height and
 * typeface, sets its colours and adjusts the font of labels. Two things here are shared by the
 * whole process: the current translation, and the typeface that JUCE's default look-and-feel gives
 * for plain fonts, which making an instance changes. The tests therefore load the translation
 * before they make an instance, and the teardown puts both back.
 */
#include "foundation/gui/Palette.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "foundation/gui/UiLanguage.h"
#include "tests/support/GuiTest.h"

namespace
{
const juce::Colour accent (Palette::accent);

// Loads the smallest translation that JUCE accepts, a language line and one pair, since only the
// language name matters here. Null removes the translation. JUCE takes ownership of the new
// object, so it is not deleted here.
void loadTranslation (const char* language)
{
    if (language == nullptr)
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    else
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (juce::String ("language: ") + language + "\n\"OK\" = \"OK\"\n", false));
}

// The typeface that a plain font gets from the default look-and-feel. The tests compare the
// pointer with getUiTypeface(), so they check for the very same object and not just for an equal
// name.
juce::Typeface::Ptr defaultSansTypeface()
{
    return juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font (13.0f));
}
} // namespace

class LookAndFeelTest : public GuiTest
{
protected:
    void TearDown() override
    {
        // Back to no translation and the embedded font for the tests that follow.
        loadTranslation (nullptr);
        // Making the instance is what puts the embedded font back. It has to come after the
        // translation is removed, because the language decides which font is chosen.
        SurroundReverbLookAndFeel reset (accent);
        GuiTest::TearDown();
    }
};

TEST_F (LookAndFeelTest, LanguageChoosesCodeHeightAndFont)
{
    struct Case
    {
        const char* language;
        const char* code;
        float height;
        const char* family; // null: the embedded font
    };
    // The language name is matched whatever its case, and a language without settings of its own,
    // such as French, gets the same result as no translation.
    const Case cases[] {
        { nullptr, "US", 13.0f, nullptr },
        { "Japanese", "JP", 16.0f, "Noto Sans JP" },
        { "japanese", "JP", 16.0f, "Noto Sans JP" },
        { "JAPANESE", "JP", 16.0f, "Noto Sans JP" },
        { "Chinese", "CN", 17.0f, "Noto Sans SC" },
        { "French", "US", 13.0f, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.language != nullptr ? c.language : "no translation");
        loadTranslation (c.language);
        EXPECT_EQ (getUiLanguageCode(), c.code);
        EXPECT_EQ (getFontHeightForLanguage(), c.height);

        SurroundReverbLookAndFeel lf (accent);
        EXPECT_EQ (lf.getFontHeight(), c.height);
        EXPECT_EQ (lf.getPopupMenuFont().getHeight(), c.height);
        // The family name appears only in the failure message. For Japanese and Chinese the test
        // asks just that the default typeface is not the embedded one.
        if (c.family == nullptr)
            EXPECT_EQ (defaultSansTypeface(), lf.getUiTypeface());
        else
            EXPECT_NE (defaultSansTypeface(), lf.getUiTypeface()) << "the platform's " << c.family;
    }
}

TEST_F (LookAndFeelTest, ColourTable)
{
    SurroundReverbLookAndFeel lf (accent);
    // A plain LookAndFeel_V4 supplies the expected colours for ids that the class is to leave
    // alone.
    const juce::LookAndFeel_V4 v4;
    const juce::Colour white (Palette::white);
    const std::pair<int, juce::Colour> rows[] {
        // The three computed with contrasting (1.0f).
        { juce::TextEditor::highlightedTextColourId, white },
        { juce::TextEditor::focusedOutlineColourId, white },
        { juce::ComboBox::focusedOutlineColourId, white },
        // Rows other subsystems rely on.
        { juce::ResizableWindow::backgroundColourId, juce::Colour (Palette::background) },
        { juce::TextButton::buttonColourId, juce::Colour (Palette::grey) },
        { juce::TextButton::buttonOnColourId, accent },
        { juce::Slider::trackColourId, accent },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (Palette::inset) },
        { XYPadComponent::backgroundColourId, juce::Colour (Palette::panel) },
        { XYPadComponent::frameColourId, juce::Colour (Palette::padFrame) },
        { XYPadComponent::handleColourId, accent },
        { XYPadComponent::handleHighlightColourId, white },
        { XYPadComponent::handleOutlineColourId, juce::Colour (Palette::handleOutline) },
        { juce::AlertWindow::outlineColourId, juce::Colour (Palette::alertOutline) },
        // Not in the table: LookAndFeel_V4's.
        { juce::GroupComponent::outlineColourId, v4.findColour (juce::GroupComponent::outlineColourId) },
        { juce::Label::backgroundColourId, v4.findColour (juce::Label::backgroundColourId) },
    };
    for (const auto& [id, colour] : rows)
        EXPECT_EQ (lf.findColour (id), colour) << "colour id 0x" << juce::String::toHexString (id);

    juce::Component c;
    c.setLookAndFeel (&lf);
    EXPECT_EQ (c.findColour (XYPadComponent::frameColourId), juce::Colour (Palette::padFrame)) << "found through components";
    c.setLookAndFeel (nullptr);
}

// The default typeface is process-wide, while each instance owns one. Two instances can exist at
// once, and destroying the older one must not remove the typeface that the newer one has put in
// place.
TEST_F (LookAndFeelTest, TypefaceOutlivesTheFirstOfTwoInstances)
{
    auto first = std::make_unique<SurroundReverbLookAndFeel> (accent);
    auto second = std::make_unique<SurroundReverbLookAndFeel> (accent);
    EXPECT_NE (first->getUiTypeface(), second->getUiTypeface()) << "each instance makes its own";
    first.reset();

    // The second instance was made last, so its typeface is the default and must still be so after
    // the first is gone.
    EXPECT_EQ (defaultSansTypeface(), second->getUiTypeface());
    EXPECT_EQ (juce::Font (13.0f).getTypefacePtr()->getName(), "Noto Sans");

    juce::Label label ({}, "Quenta");
    label.setLookAndFeel (second.get());
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (80, 20);
    const auto image = render (label);
    // Names and pointers could be right while the font no longer draws, so the pixels with more
    // than half alpha are counted too.
    int drawn = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            drawn += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (drawn, 20) << "the text is drawn";
    label.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, LabelsWithJuceDefaultHeightTakeTheLanguageHeight)
{
    // The cast gives the list a single element type; a bare nullptr next to string literals would
    // not compile.
    for (const auto* language : { (const char*) nullptr, "Japanese", "Chinese" })
    {
        loadTranslation (language);
        SurroundReverbLookAndFeel lf (accent);
        juce::Label fresh, custom;
        custom.setFont (juce::Font (15.5f));
        // Confirms the starting point: 15 is the height juce::Label begins with, and the two
        // checks after the next call mean something only if it differs from the 13, 16 or 17 of
        // the language.
        EXPECT_EQ (fresh.getFont().getHeight(), 15.0f);

        EXPECT_EQ (lf.getLabelFont (fresh).getHeight(), lf.getFontHeight());
        // getLabelFont changes the label it is given and does not just return a font, so later
        // reads of the label's font agree with what was drawn. A label with a height of its own,
        // 15.5 here, is returned unchanged.
        EXPECT_EQ (fresh.getFont().getHeight(), lf.getFontHeight()) << "the label keeps the new font";
        EXPECT_EQ (lf.getLabelFont (custom).getHeight(), 15.5f);
    }
}
