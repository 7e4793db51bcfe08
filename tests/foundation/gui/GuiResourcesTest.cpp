/*
 * Checks the embedded GUI resources: the font, the logo image and the icon outlines stored as path
 * bytes. The icons are tested from several sides: exact vertices for simple polygons, bounds and
 * probe points for the drawn shapes, and a byte comparison with what the generator makes now. A
 * last test paints the icons through IconButton, so that their bytes are also read and scaled by a
 * real button. The tests share no state, so they can run in any order.
 */
#include "GuiResourceGenerator.h"
#include "foundation/gui/IconButton.h"
#include "foundation/gui/Palette.h"
#include "foundation/gui/IconData.h"
#include "tests/support/GuiTest.h"

#include <QuentaBinaryData.h>

namespace
{
// Turns a path of straight segments into its points in drawing order, start point included, and
// reports the number of closing elements through closes, which is reset first. A curve element
// adds a test failure but does not stop the walk, so the caller still gets the points that could
// be read.
std::vector<juce::Point<float>> verticesOf (const juce::Path& path, int& closes)
{
    std::vector<juce::Point<float>> points;
    closes = 0;
    for (juce::Path::Iterator it (path); it.next();)
    {
        // Both of these element kinds carry their single point in x1 and y1. A closing element has
        // no point of its own and is only counted.
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });
        else if (it.elementType == juce::Path::Iterator::closePath)
            ++closes;
        else
            ADD_FAILURE() << "a polygon holds only lines";
    }
    return points;
}
} // namespace

class GuiResourcesTest : public GuiTest
{};

TEST_F (GuiResourcesTest, EmbeddedFontIsNotoSansRegular)
{
    // The typeface is made from the embedded bytes and not looked up by name, so the result does
    // not depend on the fonts installed on the machine.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (QuentaBinaryData::NotoSansRegular_ttf,
                                                                   (size_t) QuentaBinaryData::NotoSansRegular_ttfSize);
    // Asserted rather than expected, because the next lines dereference the pointer.
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Noto Sans");
    EXPECT_EQ (typeface->getStyle(), "Regular");
    // A lower bound and not an exact width: it shows that the glyphs have real advances at height
    // 13 without tying the test to the rounding of text layout.
    EXPECT_GT (juce::Font (typeface).withHeight (13.0f).getStringWidthFloat ("Dynamic"), 20.0f);
}

TEST_F (GuiResourcesTest, LogoIsWhiteWithTheShapeInAlpha)
{
    // A failed decode gives an invalid image, so validity is asserted before any size or pixel is
    // read.
    const auto logo = juce::ImageCache::getFromMemory (QuentaBinaryData::QuentaLogo_png, QuentaBinaryData::QuentaLogo_pngSize);
    ASSERT_TRUE (logo.isValid());
    keepImage (logo, "logo");
    EXPECT_EQ (logo.getWidth(), 247);
    EXPECT_EQ (logo.getHeight(), 52);
    EXPECT_TRUE (logo.hasAlphaChannel());

    int drawn = 0, partial = 0;
    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
        {
            const auto c = logo.getPixelAt (x, y);
            // With premultiplied storage a fully transparent pixel keeps no colour, so its red,
            // green and blue say nothing about the artwork and it is left out of the white check.
            if (c.getAlpha() == 0)
                continue;
            ++drawn;
            partial += c.getAlpha() < 255 ? 1 : 0;
            // White in every drawn pixel, so a tint gives the tint colour. (JUCE's premultiplied loading
            // reads white at partial alpha back as up to 2 below 255.)
            ASSERT_TRUE (c.getRed() >= 253 && c.getGreen() >= 253 && c.getBlue() >= 253)
                << "(" << x << ", " << y << ") is " << describePixel (logo, x, y);
        }
    // 247 * 52 is 12844, so more than 1284 pixels, about a tenth of the image, must be drawn.
    // Without this bound a blank image would pass, as the loop above would skip each pixel without
    // checking it.
    EXPECT_GT (drawn, 247 * 52 / 10);
    EXPECT_GT (partial, 100) << "the edges are anti-aliased";
    // 246 and 51 are the last column and row of the 247 by 52 image. Transparent corners show that
    // the shape lies in the alpha channel and not on a filled rectangle.
    for (const auto& corner : { juce::Point<int> (0, 0), { 246, 0 }, { 0, 51 }, { 246, 51 } })
        EXPECT_TRUE (pixelIs (logo, corner.x, corner.y, juce::Colours::transparentBlack));
}

TEST_F (GuiResourcesTest, GivenPolygonsAreStoredVertexByVertex)
{
    struct Case
    {
        const char* name;
        // The cases refer to the icon objects and do not copy them, so the size and the bytes
        // checked are the ones the GUI uses.
        const IconData& data;
        int bytes;
        std::vector<juce::Point<float>> vertices;
    };
    // The byte counts grow by 9 for each vertex, one marker byte and two 4-byte floats: the
    // polygons with eight vertices take 86 bytes, those with six take 68, which is 18 less. A
    // vertex added to or dropped from a polygon therefore changes both the count and the list
    // here.
    const std::vector<Case> cases {
        { "tick", tickIconData, 86, { { 12.7f, 14.2f }, { 16.9f, 10.0f }, { 15.5f, 8.6f }, { 11.3f, 12.8f }, { 9.2f, 10.7f }, { 7.8f, 12.1f }, { 9.9f, 14.2f }, { 11.3f, 15.6f } } },
        { "combo box arrow", comboBoxArrowIconData, 86, { { 12.729f, 14.203f }, { 15.925f, 11.008f }, { 14.523f, 9.605f }, { 11.327f, 12.802f }, { 8.131f, 9.605f }, { 6.729f, 11.008f }, { 9.925f, 14.203f }, { 11.327f, 15.605f } } },
        { "menu scroll up", menuScrollUpIconData, 68, { { 9.65f, 8.35f }, { 6.0f, 4.71f }, { 2.35f, 8.35f }, { 1.65f, 7.65f }, { 6.0f, 3.29f }, { 10.35f, 7.65f } } },
        { "menu scroll down", menuScrollDownIconData, 68, { { 2.35f, 3.65f }, { 6.0f, 7.29f }, { 9.65f, 3.65f }, { 10.35f, 4.35f }, { 6.0f, 8.71f }, { 1.65f, 4.35f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.data.size, c.bytes);
        const auto path = c.data.toPath();
        // The winding rule is stored along with the points, so it has to survive the round trip
        // through the bytes as well.
        EXPECT_TRUE (path.isUsingNonZeroWinding());
        int closes = 0;
        auto points = verticesOf (path, closes);
        EXPECT_EQ (closes, 1);
        // Eight vertices give nine points, because the outline draws an explicit line back to its
        // start before it closes. Asserted, since back() and front() need a filled vector and the
        // loop below indexes by the expected count.
        ASSERT_EQ (points.size(), c.vertices.size() + 1);
        EXPECT_EQ (points.back(), points.front()) << "closed back at the first vertex";
        // The points are compared exactly, with no tolerance, so any scaling or offset applied on
        // the way into the bytes shows up here.
        for (size_t i = 0; i < c.vertices.size(); ++i)
            EXPECT_EQ (points[i], c.vertices[i]) << "vertex " << i;
    }
}

// These outlines are checked by their bounds and two probe points instead of vertex by vertex. The
// probes catch what bounds cannot: preset next and preset previous have the same bounds, and only
// the swapped points (13.4, 12) and (9.5, 12) tell which way each one points.
TEST_F (GuiResourcesTest, DrawnIconsFitTheirRoles)
{
    struct Case
    {
        const char* name;
        const IconData& data;
        juce::Rectangle<float> bounds; // expected outline bounds, within the tolerance
        // Applied to each of the four edges separately, in the icon's own units, which is why
        // settings, 272 units wide, has a larger one.
        float tolerance;
        juce::Point<float> inside, outside; // a point the icon covers and one it leaves free
    };
    using R = juce::Rectangle<float>;
    // For bypass and settings the outside point is the centre of the bounds: settings spans 4 to
    // 276, so (140, 140) is its middle and must be a hole, while (140, 80) must be covered.
    const std::vector<Case> cases {
        { "handle left arrow", handleLeftArrowIconData, R (5.0f, 4.8f, 6.1f, 7.4f), 0.6f, { 9.0f, 8.5f }, { 6.0f, 5.5f } },
        { "handle right arrow", handleRightArrowIconData, R (6.0f, 4.8f, 6.1f, 7.4f), 0.6f, { 8.1f, 8.5f }, { 11.1f, 5.5f } },
        { "preset menu", presetMenuIconData, R (6.5f, 6.5f, 10.0f, 10.0f), 0.01f, { 11.5f, 11.5f }, { 11.5f, 9.5f } },
        { "preset next", presetNextIconData, R (8.75f, 8.0f, 5.46f, 7.97f), 0.15f, { 13.4f, 12.0f }, { 9.5f, 12.0f } },
        { "preset previous", presetPreviousIconData, R (8.75f, 8.0f, 5.46f, 7.97f), 0.15f, { 9.5f, 12.0f }, { 13.4f, 12.0f } },
        { "bypass", bypassIconData, R (5.0f, 5.0f, 16.0f, 16.0f), 0.05f, { 13.0f, 7.0f }, { 13.0f, 13.0f } },
        { "settings", settingsIconData, R (4.0f, 4.0f, 272.0f, 272.0f), 2.0f, { 140.0f, 80.0f }, { 140.0f, 140.0f } },
        { "locked", lockedIconData, R (6.0f, 4.9f, 10.0f, 12.0f), 0.05f, { 7.0f, 15.5f }, { 11.0f, 7.0f } },
        { "unlocked", unlockedIconData, R (5.0f, 3.9f, 10.0f, 12.0f), 0.05f, { 6.0f, 14.5f }, { 10.0f, 6.0f } },
        { "tutorial next", tutorialNextIconData, R (6.15f, 4.65f, 4.95f, 7.7f), 0.6f, { 10.4f, 8.5f }, { 6.8f, 8.5f } },
        { "tutorial previous", tutorialPreviousIconData, R (5.9f, 4.65f, 4.95f, 7.7f), 0.6f, { 6.6f, 8.5f }, { 10.2f, 8.5f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = c.data.toPath();
        const auto b = path.getBounds();
        EXPECT_NEAR (b.getX(), c.bounds.getX(), c.tolerance);
        EXPECT_NEAR (b.getY(), c.bounds.getY(), c.tolerance);
        // Right and bottom follow from position plus size: bypass starts at (5, 5) and is 16 by
        // 16, so both must lie within 0.05 of 21.
        EXPECT_NEAR (b.getRight(), c.bounds.getRight(), c.tolerance);
        EXPECT_NEAR (b.getBottom(), c.bounds.getBottom(), c.tolerance);
        EXPECT_TRUE (path.contains (c.inside));
        // contains follows the path's winding rule, so a hole that came out filled would fail here
        // although the bounds are right.
        EXPECT_FALSE (path.contains (c.outside));
    }
    // An exact match, stricter than the tolerance above: with 0.05 allowed on each edge the two
    // widths could still differ by up to 0.2.
    EXPECT_EQ (lockedIconData.toPath().getBounds().getWidth(), unlockedIconData.toPath().getBounds().getWidth());
}

TEST_F (GuiResourcesTest, CommittedIconsMatchTheirGenerator)
{
    // Fails when a drawing changed without regenerating resources/icons/IconData.cpp.
    const std::map<juce::String, const IconData*> committed {
        { "tickIconData", &tickIconData },
        { "comboBoxArrowIconData", &comboBoxArrowIconData },
        { "menuScrollUpIconData", &menuScrollUpIconData },
        { "menuScrollDownIconData", &menuScrollDownIconData },
        { "handleLeftArrowIconData", &handleLeftArrowIconData },
        { "handleRightArrowIconData", &handleRightArrowIconData },
        { "presetMenuIconData", &presetMenuIconData },
        { "presetPreviousIconData", &presetPreviousIconData },
        { "presetNextIconData", &presetNextIconData },
        { "lockedIconData", &lockedIconData },
        { "unlockedIconData", &unlockedIconData },
        { "bypassIconData", &bypassIconData },
        { "settingsIconData", &settingsIconData },
        { "tutorialPreviousIconData", &tutorialPreviousIconData },
        { "tutorialNextIconData", &tutorialNextIconData },
    };
    // The generator runs in memory here, so the comparison needs no generated file on disk.
    const auto icons = quenta::gui_resources::makeIcons();
    // The loop only looks up generated names among the committed ones. The equal counts add the
    // other direction, so a committed icon that the generator no longer makes is noticed too.
    EXPECT_EQ (icons.size(), committed.size());
    for (const auto& icon : icons)
    {
        SCOPED_TRACE (icon.name);
        const auto it = committed.find (icon.name);
        // Stops before the iterator is dereferenced when the generator makes an icon that the
        // table above does not list.
        ASSERT_NE (it, committed.end());
        const auto fresh = quenta::gui_resources::toPathData (icon.path);
        // MemoryBlock equality covers length and content, so a surplus byte at the end counts as a
        // difference too.
        EXPECT_EQ (fresh, juce::MemoryBlock (it->second->bytes, (size_t) it->second->size));
    }
}

TEST_F (GuiResourcesTest, EveryIconDrawsInAnIconButton)
{
    const IconData* icons[] { &tickIconData, &comboBoxArrowIconData, &menuScrollUpIconData, &menuScrollDownIconData,
                              &handleLeftArrowIconData, &handleRightArrowIconData, &presetMenuIconData,
                              &presetPreviousIconData, &presetNextIconData, &lockedIconData, &unlockedIconData,
                              &bypassIconData, &settingsIconData, &tutorialPreviousIconData, &tutorialNextIconData };
    constexpr int cell = 40;
    // The 15 icons side by side in cells of 40 make a sheet of 600 by 40 pixels.
    juce::Image sheet (juce::Image::ARGB, cell * (int) std::size (icons), cell, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (Palette::background));
    int x = 0;
    for (const auto* icon : icons)
    {
        // An inset of 4 on each side leaves 32 by 32 of the 40 pixel cell for the icon. The first
        // flag is false, so no background is painted and the alpha counted below comes from the
        // icon alone.
        IconButton button (icon->bytes, icon->size, { false, 4, false, false });
        button.setSize (cell, cell);
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        // Alpha above 200 counts solid pixels and passes over the fainter edge pixels. More than
        // 40 of the 1600 must be solid, which an icon that failed to load or shrank to nothing
        // cannot reach.
        int covered = 0;
        for (int py = 0; py < cell; ++py)
            for (int px = 0; px < cell; ++px)
                covered += image.getPixelAt (px, py).getAlpha() > 200 ? 1 : 0;
        EXPECT_GT (covered, 40) << "icon " << x / cell;
        g.drawImageAt (image, x, 0);
        // x moves by one cell per icon, so x / cell in the failure message is the icon's index in
        // the array above.
        x += cell;
    }
    keepImage (sheet, "icons");
}
