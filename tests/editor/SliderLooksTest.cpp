/*
 * Paints the knob and slider looks into off-screen images and probes single pixels, each chosen to
 * lie on one known piece of the geometry. The draw methods are called directly with a position, so
 * the slider never has to hold a value and serves just as the source of colours and style. Every
 * picture goes through paint(), which lays down the editor background first and keeps the image
 * under a name. The last test measures instead of probing: it compares the knob body's shadow with
 * a reference drawn by DropShadow, pixel by pixel.
 */
#include "editor/looks/SurroundReverbKnobLookAndFeel.h"
#include "editor/looks/SurroundReverbSliderLookAndFeel.h"
#include "foundation/gui/Metrics.h"
#include "foundation/gui/Palette.h"
#include "tests/support/GuiTest.h"

namespace
{
const juce::Colour accent (Palette::accent);
const juce::Colour thumb (Palette::thumb);
const juce::Colour track (Palette::grey);

// Each colour channel may differ by up to 40 of 255, so an antialiased or slightly shaded arc
// pixel still counts. Alpha is not compared.
bool isAccent (juce::Colour c)
{
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 0x28; };
    return near (c.getRed(), accent.getRed()) && near (c.getGreen(), accent.getGreen()) && near (c.getBlue(), accent.getBlue());
}
} // namespace

class SliderLooksTest : public GuiTest
{
protected:
    // Draw is called as draw (g, slider) on an image already filled with the background, so a
    // probe that misses the drawing reads the background colour and not transparent black.
    template <typename Draw>
    juce::Image paint (juce::Slider& slider, int w, int h, const char* name, Draw&& draw)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            // The context ends with this block, so drawing is complete before the image is kept
            // and its pixels are read.
            juce::Graphics g (image);
            g.fillAll (juce::Colour (Palette::background));
            draw (g, slider);
        }
        keepImage (image, name);
        return image;
    }
};

TEST_F (SliderLooksTest, FineScaleKnobPointerArcAndMarks)
{
    SurroundReverbKnobLookAndFeel<1> lf (accent, Metrics::largeKnob.size, 0.0f, { 0.0f, 1.0f });
    EXPECT_EQ (lf.knobDiameter, Metrics::largeKnob.diameter());
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);

    // Position 0.5: square (2, 2, 76, 76), centre (40, 40); pointer straight up from radius 16.1 to 25,
    // value arc (radius 35.5, 5 px) from -135 degrees to the top.
    auto half = paint (slider, 80, 80, "half", [&] (juce::Graphics& g, juce::Slider& s) { lf.drawRotarySlider (g, 0, 0, 80, 80, 0.5f, 0.0f, 0.0f, s); });
    // Row 19 has its centre 20.5 px above the knob's centre, between the pointer's radii of 16.1
    // and 25.
    EXPECT_TRUE (pixelIs (half, 40, 19, thumb, 12)) << "pointer tip";
    // The arc's stroke covers radii 33 to 38. The centre of pixel (4, 40) is 35.5 px left of the
    // knob's centre, the middle of the stroke; (15, 15) comes out at about 34.6.
    EXPECT_TRUE (isAccent (half.getPixelAt (4, 40))) << "arc at -90 degrees: " << describePixel (half, 4, 40);
    EXPECT_TRUE (isAccent (half.getPixelAt (15, 15))) << "arc at -45 degrees: " << describePixel (half, 15, 15);
    EXPECT_FALSE (isAccent (half.getPixelAt (75, 40))) << "no arc beyond the value";
    EXPECT_TRUE (isAccent (half.getPixelAt (9, 58))) << "arc at -120 degrees";
    // This pixel is about 37 px from the centre, so within the stroke's radii, but at about -143
    // degrees. Only the arc's start at -135 keeps it free of accent.
    EXPECT_FALSE (isAccent (half.getPixelAt (17, 69))) << "nothing before -135 degrees";

    // Position 0: no arc, pointer and left end mark down-left at -135 degrees.
    auto zero = paint (slider, 80, 80, "zero", [&] (juce::Graphics& g, juce::Slider& s) { lf.drawRotarySlider (g, 0, 0, 80, 80, 0.0f, 0.0f, 0.0f, s); });
    // These two pixels lie on the ring at -90 degrees and at the top, where an arc of any real
    // length would show.
    EXPECT_FALSE (isAccent (zero.getPixelAt (4, 40)));
    EXPECT_FALSE (isAccent (zero.getPixelAt (40, 4)));
    // Gives the pixel at radius r on the -135 degree ray, 0.7071 being the sine and cosine of 45
    // degrees. Radius 21 gives (25, 55), on the pointer; radius 36 gives (15, 65), on the end
    // mark, whose mirror image about x = 40 is (65, 65).
    const auto along = [] (float r) { return juce::Point<int> (juce::roundToInt (40 - r * 0.7071f), juce::roundToInt (40 + r * 0.7071f)); };
    EXPECT_TRUE (pixelIs (zero, along (21).x, along (21).y, thumb, 20)) << "pointer";
    EXPECT_TRUE (pixelIs (zero, along (36).x, along (36).y, thumb, 60)) << "end mark";
    // The right end mark at +135 degrees.
    EXPECT_TRUE (pixelIs (zero, 80 - along (36).x, along (36).y, thumb, 60));
    slider.setLookAndFeel (nullptr);
}

TEST_F (SliderLooksTest, SmallKnobInItsOwnSize)
{
    // The <0> form draws no arc.
    SurroundReverbKnobLookAndFeel<0> lf (accent, Metrics::smallKnob.size, 0.0f, {});
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    // A colour set on the slider itself must win over the look's own thumb colour; red can't be
    // mistaken for either of the others.
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::red);

    // Square (2, 2, 46, 46): body ellipse 22 x 22 at (14, 14); pointer from radius 4.875 to 10.
    auto image = paint (slider, 50, 50, "small", [&] (juce::Graphics& g, juce::Slider& s) { lf.drawRotarySlider (g, 0, 0, 50, 50, 0.5f, 0.0f, 0.0f, s); });
    // The centre is (25, 25), so row 18 is 6.5 px above it and inside the pointer's 4.875 to 10.
    EXPECT_TRUE (pixelIs (image, 25, 18, juce::Colours::red, 20)) << "pointer in the slider's own colour";
    EXPECT_TRUE (pixelIs (image, 17, 25, track, 12)) << "body, upper half";
    EXPECT_LT (image.getPixelAt (25, 34).getBrightness(), image.getPixelAt (25, 16).getBrightness()) << "darker at the bottom";
    EXPECT_FALSE (isAccent (image.getPixelAt (25, 5))) << "no arc on <0>";
    // Row 8 is 16.5 px above the centre while the body's radius is 11, so just the faint shadow
    // may reach it.
    EXPECT_LT (image.getPixelAt (25, 8).getBrightness(), 0.12f) << "nothing beyond the body but its shadow";
    slider.setLookAndFeel (nullptr);
}

TEST_F (SliderLooksTest, LinearSpanFromTheCentreOrigin)
{
    SurroundReverbSliderLookAndFeel lf (accent);
    // The look supplies these defaults itself; the cases below rely on them, as the sliders set no
    // colours.
    EXPECT_EQ (lf.findColour (juce::Slider::rotarySliderOutlineColourId), track);
    EXPECT_EQ (lf.findColour (juce::Slider::trackColourId), accent);

    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    horizontal.setLookAndFeel (&lf);
    // Area (10, 0, 180, 20): origin at x = 100, track rows 6.5 .. 13.5.
    struct Case
    {
        const char* name;
        float pos;
        std::vector<int> accentAt, trackAt;
    };
    // The position is a pixel coordinate: 10 is the minimum, 190 the maximum and 100 the origin,
    // half-way along the area. Probes at 97 and 103 sit on either side of the origin mark. The
    // centre case leaves them out because its thumb is there, and the maximum case stops at 180 to
    // stay clear of the thumb at 190.
    const Case cases[] {
        { "minimum: span left of the origin", 10.0f, { 20, 60, 97 }, { 103, 150, 185 } },
        { "maximum: span right of the origin", 190.0f, { 103, 150, 180 }, { 20, 60, 97 } },
        { "centre: no span", 100.0f, {}, { 20, 60, 140, 185 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = paint (horizontal, 200, 20, c.name, [&] (juce::Graphics& g, juce::Slider& s) { lf.drawLinearSlider (g, 10, 0, 180, 20, c.pos, 10.0f, 190.0f, juce::Slider::LinearHorizontal, s); });
        for (auto x : c.accentAt)
            EXPECT_TRUE (pixelIs (image, x, 10, accent)) << x;
        for (auto x : c.trackAt)
            EXPECT_TRUE (pixelIs (image, x, 10, track)) << x;
        EXPECT_GT (image.getPixelAt ((int) c.pos, 10).getBrightness(), 0.65f) << "thumb: " << describePixel (image, (int) c.pos, 10);
        EXPECT_LT (image.getPixelAt ((int) c.pos, 6).getBrightness(), 0.25f) << "thumb outline";
    }
    // The origin mark between the halves, darker than the track.
    auto minimum = paint (horizontal, 200, 20, "mark", [&] (juce::Graphics& g, juce::Slider& s) { lf.drawLinearSlider (g, 10, 0, 180, 20, 150.0f, 10.0f, 190.0f, juce::Slider::LinearHorizontal, s); });
    // With the thumb out at 150, column 100 shows the mark itself, which would otherwise lie under
    // the thumb.
    EXPECT_LT (minimum.getPixelAt (100, 10).getBrightness(), accent.getBrightness() * 0.6f);
    horizontal.setLookAndFeel (nullptr);

    // Vertical at the top: span from the middle upwards. A 4-px area still gets the full 7-px track.
    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical.setLookAndFeel (&lf);
    // The area runs from y = 10 to 110 with its middle at 60, and the maximum is at the top.
    // Position 10 therefore fills 60 up to 10: row 30 is accent and row 90 stays track.
    auto image = paint (vertical, 20, 120, "vertical", [&] (juce::Graphics& g, juce::Slider& s) { lf.drawLinearSlider (g, 8, 10, 4, 100, 10.0f, 110.0f, 10.0f, juce::Slider::LinearVertical, s); });
    EXPECT_TRUE (pixelIs (image, 10, 30, accent));
    EXPECT_TRUE (pixelIs (image, 10, 90, track));
    EXPECT_TRUE (pixelIs (image, 8, 90, track)) << "track 7 px wide";
    EXPECT_GT (image.getPixelAt (10, 10).getBrightness(), 0.65f) << "thumb at the top";
    vertical.setLookAndFeel (nullptr);
}

// The knob's body shadow is the one DropShadow draws, at any place (within the rounding of one
// more alpha composite).
TEST_F (SliderLooksTest, BodyShadowMatchesDropShadow)
{
    SurroundReverbKnobLookAndFeel<0> lf (accent, Metrics::mediumKnob.size, 0.0f, {});
    juce::Slider slider;
    // Fill and pointer are made transparent so that they don't paint over the shadow under test.
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    for (auto offset : { 0, 3 })
    {
        juce::Image ours (juce::Image::ARGB, 70, 70, true), reference (juce::Image::ARGB, 70, 70, true);
        {
            juce::Graphics g (ours);
            // On opaque white the shadow shows as a darker red channel, the only channel compared
            // below.
            g.fillAll (juce::Colours::white);
            lf.drawKnobBody (g, { offset, offset, 51, 51 }, slider, 0.3f);
        }
        {
            juce::Graphics g (reference);
            g.fillAll (juce::Colours::white);
            juce::Path body;
            // Centres the 27-px body in the 51-px square: (51 - 27) / 2 = 12. Its radius is 13.5,
            // so the comparison, which starts at 16, begins 2.5 px outside the edge.
            body.addEllipse ((float) offset + 12.0f, (float) offset + 12.0f, 27.0f, 27.0f);
            juce::DropShadow (juce::Colour (Palette::knobBodyShadow), 4, {}).drawForPath (g, body);
        }
        keepImage (ours, "ours");
        // Keeps the largest difference and its place, so a failure reports one telling pixel and
        // not thousands.
        int worst = 0;
        juce::Point<int> at;
        // The halo outside the body, beyond the pointer's own shadow; the body covers the rest.
        const juce::Point<float> centre ((float) offset + 25.5f, (float) offset + 25.5f);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x)
                if (auto d = centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) < 16.0f ? 0 : std::abs ((int) ours.getPixelAt (x, y).getRed() - (int) reference.getPixelAt (x, y).getRed()); d > worst)
                    worst = d, at = { x, y };
        EXPECT_LE (worst, 4) << offset << " at " << at.toString() << " ours " << describePixel (ours, at.x, at.y)
                             << " reference " << describePixel (reference, at.x, at.y);
    }
}
