/*
 * Checks how ImpulseResponseDisplay turns spectra into a picture: colour scale, axes, labels,
 * cross-fade and layout. The fixture's tests that need a picture pass made-up magnitudes straight
 * to resultsArrived, step the fade by hand and compare pixels with colours worked out here. The
 * plot needs a size and a finished fade before it shows the new picture in full. The last test
 * uses the real renderer instead and runs the message loop until the display's own source has
 * delivered.
 */
#include "foundation/gui/Palette.h"
#include "ImpulseResponseTestSupport.h"
#include "VisualisationTestSupport.h"
#include "foundation/Constants.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "foundation/ParameterDefinitions.h"
#include "tests/support/GuiTest.h"
#include "visualisation/impulse/ImpulseResponseDisplay.h"

namespace
{
using namespace irtest;

const juce::Colour background { Palette::background };
const juce::Colour accent { Palette::accent };
const juce::Colour grey { Palette::grey };

// Magnitudes whose 20 ln (m) is the given level: -156 is the background, -36 the accent.
float magnitudeAt (float level)
{
    // The inverse of 20 ln (m), hence a natural exponent and not a power of ten: level -36 gives
    // exp (-1.8) = 0.165.
    return std::exp (level / 20.0f);
}

// Results shaped like a full rendering, each magnitude from fn (seconds, hertz).
std::shared_ptr<Results> makeResults (const std::function<float (float, float)>& fn)
{
    // The numbers fit 4 s at 44.1 kHz with 512-point transforms every 128 samples. Frames are 2.9
    // ms apart, so the last one, 1376, starts at 3.994 s.
    auto r = std::make_shared<Results>();
    r->frameDuration = 128.0f / 44100.0f;
    for (int i = 0; i < 256; ++i)
        r->frequencies.push_back (44100.0f * (float) i / 512.0f);
    for (int f = 0; f < 1377; ++f)
    {
        juce::AudioBuffer<float> frame (1, 256);
        for (int b = 0; b < 256; ++b)
            frame.setSample (0, b, fn ((float) f * r->frameDuration, r->frequencies[(size_t) b]));
        r->frames.push_back (std::move (frame));
    }
    return r;
}

struct ImpulseResponseDisplayTest : GuiTest
{
    void SetUp() override
    {
        GuiTest::SetUp();
        display.setLookAndFeel (&look);
        display.setSize (556, 147);
    }

    void TearDown() override
    {
        display.setLookAndFeel (nullptr);
        GuiTest::TearDown();
    }

    void finishFade()
    {
        // Steps by hand instead of waiting for a timer. A started fade takes 30 steps, as the
        // cross-fade test shows.
        while (display.getFade() < 1.0f)
            display.advanceFade();
    }

    // A pixel of the plot at a time and frequency, in display coordinates.
    juce::Point<int> at (float seconds, float hertz) const
    {
        // Three decades, 20 Hz to 20 kHz, run up the height and 4 s run across the width. In the
        // 482 x 125 plot, 1 s and 200 Hz give x = 120 and y = ceil (125 x 2/3) = 84, which is
        // (157, 87) in the display.
        const auto plot = display.getPlotBounds();
        const auto x = (int) (seconds / 4.0f * (float) plot.getWidth());
        // 20 Hz itself gives 125, one row below the plot, and 4 s lands one column past it, so
        // callers stay inside both limits.
        const auto y = (int) std::ceil ((float) plot.getHeight() * (1.0f - std::log10 (hertz / 20.0f) / 3.0f));
        return plot.getPosition() + juce::Point<int> (x, y);
    }

    // Declared before the display and so destroyed after it, because the display refers to the
    // look.
    SurroundReverbLookAndFeel look { accent };
    // An inert renderer: the source never checks by itself, so only the test's results show.
    ImpulseResponseDisplay display { std::make_unique<FakeRenderer>(), 0 };
};
} // namespace

TEST_F (ImpulseResponseDisplayTest, PlotsLevelAsColourAtItsTimeAndFrequency)
{
    EXPECT_EQ (display.getPlotBounds(), juce::Rectangle<int> (37, 3, 482, 125));

    // Loud below 2 kHz for the first 2 s, halfway (-96) elsewhere.
    display.resultsArrived (display.getSource(), makeResults ([] (float t, float f) {
                                return magnitudeAt (t < 2.0f && f < 2000.0f ? -36.0f : -96.0f);
                            }));
    EXPECT_TRUE (display.isFading());
    finishFade();
    EXPECT_FALSE (display.isFading());

    const auto image = render (display);
    // Level -96 is 60 of the 120 units above -156, hence 0.5.
    const auto half = background.interpolatedWith (accent, 0.5f);

    struct Case
    {
        float seconds, hertz;
        juce::Colour expected;
    };
    // 200 Hz at 3 s and 6 kHz at 1 s each cross one edge of the loud area, so a swapped or flipped
    // axis shows. 40 Hz lies below the first bin above zero, at 86 Hz.
    for (const auto& c : { Case { 1.0f, 200.0f, accent }, Case { 1.0f, 40.0f, accent }, Case { 3.0f, 200.0f, half },
                           Case { 1.0f, 6000.0f, half }, Case { 3.9f, 15000.0f, half } })
    {
        const auto p = at (c.seconds, c.hertz);
        EXPECT_TRUE (pixelIs (image, p.x, p.y, c.expected, 1)) << c.seconds << " s, " << c.hertz << " Hz";
    }

    // Top row 20 kHz, bottom row just above 20 Hz: both inside the picture.
    const auto plot = display.getPlotBounds();
    // Column 10 is at 0.08 s, within the loud span. JUCE's getBottom() is one past the last row,
    // hence the - 1.
    EXPECT_TRUE (pixelIs (image, plot.getX() + 10, plot.getBottom() - 1, accent, 1));
    EXPECT_TRUE (pixelIs (image, plot.getX() + 10, plot.getY(), half, 1));
}

TEST_F (ImpulseResponseDisplayTest, LevelScaleIsTwentyNaturalLogsFromMinus156ToMinus36)
{
    struct Case
    {
        float magnitude, fraction;
    };
    // The fraction is (level + 156) / 120, so -126 gives 30 / 120 = 0.25. Magnitude 0 has a
    // logarithm of minus infinity and 1.0 is level 0, above the top: both must be held at the ends
    // of the scale.
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { magnitudeAt (-200.0f), 0.0f }, Case { magnitudeAt (-156.0f), 0.0f },
                           Case { magnitudeAt (-126.0f), 0.25f }, Case { magnitudeAt (-36.0f), 1.0f }, Case { 1.0f, 1.0f } })
        EXPECT_EQ (ImpulseResponseDisplay::colourFor (c.magnitude), background.interpolatedWith (accent, c.fraction))
            << c.magnitude;
}

TEST_F (ImpulseResponseDisplayTest, AnEarlyEndRepeatsTheLastFrame)
{
    // 100 frames (0.29 s): everything after shows the last one.
    auto results = makeResults ([] (float, float) { return magnitudeAt (-36.0f); });
    // The frame duration is unchanged, so the time axis is too: 3.5 s asks for about frame 1205,
    // far past the 100 that remain.
    results->frames.resize (100);
    display.resultsArrived (display.getSource(), results);
    finishFade();
    const auto image = render (display);
    EXPECT_TRUE (pixelIs (image, at (3.5f, 500.0f).x, at (3.5f, 500.0f).y, accent, 1));
}

TEST_F (ImpulseResponseDisplayTest, CrossFadesTheNewPictureInWithEaseInAndOut)
{
    struct Case
    {
        float fade, opacity;
    };
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 0.25f, 0.125f }, Case { 0.5f, 0.5f }, Case { 0.75f, 0.875f }, Case { 1.0f, 1.0f } })
        EXPECT_FLOAT_EQ (ImpulseResponseDisplay::crossFadeOpacity (c.fade), c.opacity) << c.fade;

    // A finished silent picture comes first because an empty plot is transparent. The second
    // picture then fades in over solid background, and the expected colour is a plain mix of two.
    display.resultsArrived (display.getSource(), makeResults ([] (float, float) { return 0.0f; }));
    finishFade();
    display.resultsArrived (display.getSource(), makeResults ([] (float, float) { return magnitudeAt (-36.0f); }));
    EXPECT_EQ (display.getFade(), 0.0f);

    const auto p = at (1.0f, 500.0f);
    // Steps 7 and 23 mirror each other around the middle: opacities 0.109 and 0.891.
    for (int step = 1; step <= 30; ++step)
    {
        display.advanceFade();
        if (step != 7 && step != 23 && step != 30)
            continue;

        const auto opacity = ImpulseResponseDisplay::crossFadeOpacity ((float) step / 30.0f);
        EXPECT_TRUE (pixelIs (render (display), p.x, p.y, background.interpolatedWith (accent, opacity), 2)) << "step " << step;
    }
    EXPECT_EQ (display.getFade(), 1.0f);
    EXPECT_FALSE (display.isFading());
}

TEST_F (ImpulseResponseDisplayTest, WithoutResultsThePlotIsTransparentButAxesAndLabelsShow)
{
    const auto image = render (display, "empty");
    const auto plot = display.getPlotBounds();

    EXPECT_EQ (image.getPixelAt (plot.getCentreX(), plot.getCentreY()).getAlpha(), 0);
    EXPECT_TRUE (pixelIs (image, plot.getX() - 1, plot.getCentreY(), grey));
    EXPECT_TRUE (pixelIs (image, plot.getCentreX(), plot.getBottom(), grey));

    // Something is written in every label's box.
    const auto inked = [&image] (juce::Rectangle<int> box) {
        // Faint edges of antialiased text, at alpha 100 or less, are not counted.
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;
        return count;
    };
    for (const auto f : { 20.0f, 200.0f, 2000.0f, 20000.0f })
    {
        // The same mapping as at(), with 20 Hz at y 128 and 20 kHz at y 3. The box ends before x
        // 28, so the axis line at x 36 adds no ink.
        const auto y = (int) ((1.0f - std::log10 (f / 20.0f) / 3.0f) * (float) plot.getHeight() + (float) plot.getY());
        EXPECT_GT (inked (juce::Rectangle<int> (2, y - 6, 26, 12).getIntersection (image.getBounds())), 5) << f << " Hz";
    }
    for (int t = 0; t <= 4; ++t)
    {
        const auto x = (int) ((float) t * 0.25f * (float) plot.getWidth() + (float) plot.getX());
        EXPECT_GT (inked (juce::Rectangle<int> (x - 12, display.getHeight() - 12, 24, 12).getIntersection (image.getBounds())), 5)
            << t << " s";
    }
}

TEST (ImpulseResponseLabels, FrequenciesWithPrefixAndSecondsWithUnit)
{
    struct Case
    {
        float value;
        const char* frequency;
        const char* time;
    };
    for (const auto& c : { Case { 20.0f, "20", nullptr }, Case { 200.0f, "200", nullptr }, Case { 2000.0f, "2k", nullptr },
                           Case { 20000.0f, "20k", nullptr }, Case { 0.0f, nullptr, "0s" }, Case { 0.0005f, nullptr, "0s" },
                           Case { 1.0f, nullptr, "1s" }, Case { 2.0f, nullptr, "2s" }, Case { 3.0f, nullptr, "3s" },
                           Case { 4.0f, nullptr, "4s" } })
    {
        if (c.frequency != nullptr)
        {
            EXPECT_EQ (ImpulseResponseDisplay::frequencyLabel (c.value), c.frequency);
        }
        if (c.time != nullptr)
        {
            EXPECT_EQ (ImpulseResponseDisplay::timeLabel (c.value), c.time);
        }
    }
}

TEST_F (ImpulseResponseDisplayTest, PlotsWithoutPixelsUseNullImagesAndKeepResultsForTheNextLayout)
{
    struct Case
    {
        int width, height;
        bool hasPixels;
    };
    // The margins take 74 columns (556 - 482) and 22 rows (147 - 125). Using up either leaves no
    // plot, while 75 x 23 leaves a single pixel.
    for (const auto& c : { Case { 0, 0, false }, Case { 74, 200, false }, Case { 300, 22, false }, Case { 75, 23, true } })
    {
        display.setSize (c.width, c.height);
        EXPECT_EQ (display.getFrontImage().isValid(), c.hasPixels) << c.width << " x " << c.height;
        EXPECT_EQ (display.getBackImage().isValid(), c.hasPixels);
        render (display);
    }

    display.setSize (0, 0);
    display.resultsArrived (display.getSource(), makeResults ([] (float, float) { return magnitudeAt (-36.0f); }));
    EXPECT_FALSE (display.isFading()) << "nothing changes without a plot";
    EXPECT_EQ (display.getFade(), 0.0f);

    // The results are not sent again, so this layout has to build the picture from the kept ones
    // and start the fade.
    display.setSize (556, 147);
    EXPECT_TRUE (display.isFading());
    finishFade();
    const auto p = at (1.0f, 500.0f);
    EXPECT_TRUE (pixelIs (render (display), p.x, p.y, accent, 1));
}

TEST_F (ImpulseResponseDisplayTest, LabelFontIsTheLooksLabelFontAtFourFifths)
{
    juce::Label label;
    EXPECT_FLOAT_EQ (display.getLabelFont().getHeight(), look.getLabelFont (label).getHeight() * 0.8f);
}

// The real path: the display renders the processor's parameters after its first 500 ms check.
TEST (ImpulseResponseDisplayRendering, DefaultParametersGiveAPictureAfterTheFirstCheck)
{
    ppf::Bundle bundle (createParameterDefinitions (true));
    SurroundReverbLookAndFeel look (accent);
    ImpulseResponseDisplay display (bundle);
    display.setLookAndFeel (&look);
    display.setSize (556, 147);

    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    // JUCE timers fire on the message thread, so the wait dispatches messages in 10 ms slices
    // instead of sleeping.
    while (display.getResults() == nullptr && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_NE (display.getResults(), nullptr);
    EXPECT_EQ (display.getResults()->frames.size(), 1377u) << "the default decay of 4 s never ends early";

    while (display.getFade() < 1.0f)
        display.advanceFade();
    const auto image = vistest::render (display);
    vistest::savePng (image, "impulse-response-default");

    // Early in the response the low and middle frequencies are lit.
    const auto plot = display.getPlotBounds();
    // This pixel is at about 0.17 s and 650 Hz.
    const auto early = image.getPixelAt (plot.getX() + 20, plot.getY() + plot.getHeight() / 2);
    EXPECT_GT (early.getBlue(), background.getBlue() + 40) << early.toDisplayString (true);
    display.setLookAndFeel (nullptr);
}
