#include "EditorFixture.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

#include <functional>

// Texts the editor draws itself (no label component holds them): the about box's rows and the
// captions over the Room and Output value fields. Each is checked in the editor's picture against
// its text drawn alone, in the same font and colour, into the rectangle where it belongs.
namespace
{

// The picture's pixels in area that differ from the expected ones by more than a rounding step.
int differingPixels (const juce::Image& picture, const juce::Image& expected, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto a = picture.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            count += std::abs (a.getRed() - b.getRed()) > 2 || std::abs (a.getGreen() - b.getGreen()) > 2
                             || std::abs (a.getBlue() - b.getBlue()) > 2
                         ? 1
                         : 0;
        }
    return count;
}

// Pixels in area unlike its background colour: the ink of the text drawn there.
int inkPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getPixelARGB().getNativeARGB() != background.getPixelARGB().getNativeARGB() ? 1 : 0;
    return count;
}
} // namespace

class EditorTextRowsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
    }
};

// In the 900 x 508 content the box is (230, 99, 440, 310); inside its 10-px margins come the
// 26-px logo row, a 10-px gap, the 30-px version row, the 30-px ownership row, a 10-px gap and
// the notice down to the inner bottom.
TEST_F (EditorTextRowsTest, AboutBoxDrawsItsVersionOwnershipAndNoticeRows)
{
    auto& c = content();
    auto& logo = c.getTopBar().getLogoComponent();
    logo.mouseDown (mouseEvent (logo, { 3, 3 }, { 3, 3 }));
    ASSERT_TRUE (c.getAboutPopup().isVisible());
    ASSERT_EQ (c.getAboutPopup().getBox(), juce::Rectangle<int> (230, 99, 440, 310));

    const auto& settings = c.getGuiResources()->aboutSettings;
    juce::Label probe;
    const auto font = c.getAboutPopup().getLookAndFeel().getLabelFont (probe);
    const auto picture = render (c, "about");

    struct Row
    {
        const char* name;
        juce::String text;
        juce::Rectangle<int> area;
        std::function<void (juce::Graphics&, const juce::String&, juce::Rectangle<int>)> draw;
    };

    const auto plain = [] (juce::Justification j) {
        return [j] (juce::Graphics& g, const juce::String& t, juce::Rectangle<int> r) { g.drawText (t, r, j, true); };
    };
    const auto fitted = [] (juce::Graphics& g, const juce::String& t, juce::Rectangle<int> r) {
        g.drawFittedText (t, r, juce::Justification::centredTop, 20, 0.0f);
    };
    const Row rows[] {
        // The test binary runs as no plug-in format, which has no name.
        { "version", "Version 1.3.28 x64", { 240, 145, 420, 30 }, plain (juce::Justification::centred) },
        { "ownership", settings.ownership, { 240, 175, 420, 30 }, plain (juce::Justification::centredTop) },
        { "notice", settings.notice, { 240, 215, 420, 184 }, fitted },
    };

    ASSERT_GT (settings.notice.length(), 100);
    ASSERT_TRUE (settings.ownership.endsWith (" HALVENMARK"));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto expected = picture.createCopy();
        {
            juce::Graphics g (expected);
            g.setColour (settings.boxColour);
            g.fillRect (row.area);
            g.setFont (font);
            g.setColour (settings.textColour);
            row.draw (g, row.text, row.area);
        }
        keepImage (expected, juce::String ("expected ") + row.name);

        EXPECT_GT (inkPixels (expected, row.area, settings.boxColour), 50) << "the text leaves ink";
        EXPECT_EQ (differingPixels (picture, expected, row.area), 0);
    }
}

// Room: "Low Damp", "Bell Damp", "Bell Gain", "Bell Q", "High Damp"; Output: "Low Cut",
// "Low Shelf", "Low Gain", "High Shelf", "High Gain": each bottom-centred in the rectangle of its
// value field moved up by the field's height, in the caption font and the group's label text
// colour darkened to 5/7.
TEST_F (EditorTextRowsTest, RoomAndOutputGroupsDrawTheirFiveCaptions)
{
    auto& controls = content().getControls();

    struct Group
    {
        const char* name;
        ReverbControlsComponent::Group& group;
        std::array<juce::Label*, 5> fields;
        juce::StringArray captions;
    };

    const Group groups[] {
        { "Room", controls.mainRoomGroup, controls.mainRoomGroup.fields(), { "Low Damp", "Bell Damp", "Bell Gain", "Bell Q", "High Damp" } },
        { "Output", controls.outputGroup, controls.outputGroup.fields(), { "Low Cut", "Low Shelf", "Low Gain", "High Shelf", "High Gain" } },
    };

    const auto picture = render (content(), "editor");

    for (const auto& k : groups)
    {
        SCOPED_TRACE (k.name);
        auto& group = k.group;
        const auto lift = k.fields[0]->getHeight();
        ASSERT_GT (lift, 0);

        const auto text = group.findColour (juce::Label::textColourId);
        const auto darker = juce::Colour ((juce::uint8) (text.getRed() * 0.71428573f), (juce::uint8) (text.getGreen() * 0.71428573f),
                                          (juce::uint8) (text.getBlue() * 0.71428573f), text.getAlpha());

        // The strip above the fields, across the group's inner width, in content coordinates.
        const auto strip = content().getLocalArea (&group, k.fields[0]->getBounds().translated (0, -lift).withRight (k.fields[4]->getRight()));
        const auto background = picture.getPixelAt (content().getLocalPoint (&group, juce::Point<int> (5, 0)).x, strip.getCentreY());

        auto expected = picture.createCopy();
        {
            juce::Graphics g (expected);
            g.setColour (background);
            g.fillRect (strip);
            g.setColour (darker);
            g.setFont (group.getCaptionFont());
            for (int i = 0; i < 5; ++i)
                g.drawFittedText (k.captions[i], content().getLocalArea (&group, k.fields[(size_t) i]->getBounds().translated (0, -lift)),
                                  juce::Justification::centredBottom, 1, 1.0f);
        }
        keepImage (expected, juce::String ("expected ") + k.name);

        for (int i = 0; i < 5; ++i)
        {
            const auto area = content().getLocalArea (&group, k.fields[(size_t) i]->getBounds().translated (0, -lift));
            EXPECT_GT (inkPixels (expected, area, background), 20) << k.captions[i] << " leaves ink";
        }
        EXPECT_EQ (differingPixels (picture, expected, strip), 0);
    }
}
