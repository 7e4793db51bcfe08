/*
 * Turns each finished analysis into a spectrogram image and fades it in over the one before. New
 * results and a new layout both end in rebuildImage, which swaps the two images, fills the front
 * one and starts the timer; the timer moves the fade, and paint merely composites the images and
 * draws the axes. The images must match plotBounds, so resized replaces them before it rebuilds.
 */
#include "visualisation/impulse/ImpulseResponseDisplay.h"

#include "foundation/ValueTextFormatting.h"
#include "foundation/gui/Palette.h"
#include "visualisation/impulse/SurroundReverbIrRenderer.h"

#include <cmath>
#include <vector>

namespace
{
const juce::Colour background { Palette::background };
const juce::Colour grey { Palette::grey };

// Where a pixel column or row falls between two analysis entries.
struct Tap
{
    int lower, upper;
    float fraction;
};

// Position 2.25 of 10 entries gives 2, 3 and 0.25. Past the last entry both indices stop at count
// - 1, so the blend yields that entry whatever the fraction. Needs a position of at least 0 and a
// count of at least 1; drawPicture returns early on empty results.
Tap tapAt (float position, int count)
{
    const auto lower = juce::jmin ((int) std::floor (position), count - 1);
    return { lower, juce::jmin (lower + 1, count - 1), position - (float) lower };
}
} // namespace

ImpulseResponseDisplay::ImpulseResponseDisplay (ppf::Bundle& processorBundle)
    : ImpulseResponseDisplay (std::make_unique<SurroundReverbIrRenderer> (processorBundle), 500)
{
}

ImpulseResponseDisplay::ImpulseResponseDisplay (std::unique_ptr<ImpulseResponseRenderer> renderer, int sourceTimerMs)
    : source (std::make_unique<ImpulseResponseSTFTDataSource> (std::move (renderer), analysisSettings(), sourceTimerMs))
{
    source->addListener (this);
}

ImpulseResponseDisplay::~ImpulseResponseDisplay()
{
    stopTimer();
    // The source is declared ahead of the images and results and so outlives them during
    // destruction; unregistering here keeps it from calling a half-destroyed component.
    source->removeListener (this);
}

ImpulseResponseSTFTDataSource::Settings ImpulseResponseDisplay::analysisSettings()
{
    ImpulseResponseSTFTDataSource::Settings s;
    s.sampleRate = 44100.0;
    s.numChannels = 1;
    s.blockSize = 512;
    s.lengthSeconds = lengthSeconds;
    s.fftOrder = 9;
    s.overlap = 0.75f;
    s.windowType = (int) juce::dsp::WindowingFunction<float>::hamming;
    return s;
}

void ImpulseResponseDisplay::resultsArrived (ImpulseResponseSTFTDataSource&,
                                             std::shared_ptr<ImpulseResponseSTFTDataSource::STFTResults> newResults)
{
    results = std::move (newResults);
    rebuildImage();
}

void ImpulseResponseDisplay::resized()
{
    auto area = getLocalBounds();
    area.removeFromLeft (marginLeft);
    area.removeFromRight (marginRight);
    area.removeFromTop (marginTop);
    area.removeFromBottom (marginBottom);
    plotBounds = area;

    // A zero-sized image asserts, and BitmapData of a null one dereferences null.
    if (plotBounds.isEmpty())
    {
        imageA = {};
        imageB = {};
    }
    else
    {
        // Both start transparent, so after a resize the picture fades in from nothing rather than
        // from a picture of the old size.
        imageA = juce::Image (juce::Image::ARGB, plotBounds.getWidth(), plotBounds.getHeight(), true);
        imageB = juce::Image (juce::Image::ARGB, plotBounds.getWidth(), plotBounds.getHeight(), true);
    }

    rebuildImage();
}

void ImpulseResponseDisplay::rebuildImage()
{
    // Without a plot there is nothing to show; the results wait for the next layout.
    if (! frontImage->isValid())
    {
        repaint();
        return;
    }

    fade = 0.0f;
    std::swap (frontImage, backImage);

    if (results == nullptr)
    {
        frontImage->clear (frontImage->getBounds());
        repaint();
        return;
    }

    drawPicture (*frontImage);
    // About 30 steps of 16 ms, so roughly half a second of fading.
    startTimer (16);
    repaint();
}

void ImpulseResponseDisplay::drawPicture (juce::Image& image) const
{
    const auto& r = *results;
    const auto width = image.getWidth();
    const auto height = image.getHeight();
    const auto numFrames = (int) r.frames.size();
    const auto numBins = (int) r.frequencies.size();

    if (numFrames == 0 || numBins == 0 || r.frameDuration <= 0.0f || r.frequencies.back() <= 0.0f)
    {
        // Missing frames or bins read as 0: the background colour.
        image.clear (image.getBounds(), background);
        return;
    }

    std::vector<Tap> columns ((size_t) width), rows ((size_t) height);

    // With a hop of 128 samples at 44100 Hz the middle column, 2 s, falls on frame 689.06: mostly
    // frame 689 with a little of 690. A response that ended early holds its last frame up to the
    // right edge.
    for (int x = 0; x < width; ++x)
        columns[(size_t) x] = tapAt ((float) x / (float) width * lengthSeconds / r.frameDuration, numFrames);

    const auto lastFrequency = r.frequencies.back();

    for (int y = 0; y < height; ++y)
    {
        // The top row is 20 kHz and the middle one 20 * 10^1.5 = 632 Hz. Dividing by the bin
        // spacing, lastFrequency / (numBins - 1), about 86.1 Hz for 512 points, puts that at bin
        // 7.34.
        const auto f = lowestFrequency * std::pow (10.0f, frequencyDecades * (float) (height - y) / (float) height);
        rows[(size_t) y] = tapAt (f * (float) (numBins - 1) / lastFrequency, numBins);
    }

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto& row = rows[(size_t) y];

        for (int x = 0; x < width; ++x)
        {
            const auto& column = columns[(size_t) x];
            const auto m00 = r.getMagnitude (column.lower, row.lower), m10 = r.getMagnitude (column.upper, row.lower);
            const auto m01 = r.getMagnitude (column.lower, row.upper), m11 = r.getMagnitude (column.upper, row.upper);
            const auto a = column.fraction, b = row.fraction;
            const auto value = (1.0f - b) * ((1.0f - a) * m00 + a * m10) + b * ((1.0f - a) * m01 + a * m11);
            bitmap.setPixelColour (x, y, colourFor (value));
        }
    }
}

juce::Colour ImpulseResponseDisplay::colourFor (float magnitude) noexcept
{
    // Natural logarithm, so the limits are not decibels: -156 is a magnitude of about 0.0004 and
    // -36 one of about 0.165. A magnitude of 0.01 gives -92.1 and n = 0.53. Zero skips the
    // logarithm.
    const auto n = magnitude > 0.0f ? juce::jlimit (0.0f, 1.0f, (20.0f * std::log (magnitude) - floorLevel) / levelRange) : 0.0f;
    return background.interpolatedWith (impulseResponseColour, n);
}

void ImpulseResponseDisplay::advanceFade()
{
    fade += fadeStep;

    // The last step stops the timer, which also makes isFading false; the clamp below keeps a
    // rounded sum from passing 1.
    if (fade >= 1.0f)
        stopTimer();

    fade = juce::jlimit (0.0f, 1.0f, fade);
    repaint();
}

float ImpulseResponseDisplay::crossFadeOpacity (float f) noexcept
{
    // Two parabolas that meet at 0.5: a fade of 0.25 gives 0.125, 0.75 gives 0.875.
    return f < 0.5f ? 2.0f * f * f : 1.0f - 2.0f * (1.0f - f) * (1.0f - f);
}

juce::String ImpulseResponseDisplay::frequencyLabel (float hertz)
{
    return formatValueWithMetricPrefix (hertz, 4, 0, false, false);
}

juce::String ImpulseResponseDisplay::timeLabel (float seconds)
{
    return seconds <= 0.001f ? juce::String ("0s") : timeToText (seconds, 4, 0, false);
}

void ImpulseResponseDisplay::paint (juce::Graphics& g)
{
    const auto px = (float) plotBounds.getX(), py = (float) plotBounds.getY();
    const auto pw = (float) plotBounds.getWidth(), ph = (float) plotBounds.getHeight();

    if (frontImage->isValid())
    {
        if (fade < 1.0f)
        {
            // The old picture stays at full opacity beneath the new one, so the plot does not dim
            // halfway.
            g.drawImageAt (*backImage, plotBounds.getX(), plotBounds.getY());
            g.beginTransparencyLayer (crossFadeOpacity (fade));
            g.drawImageAt (*frontImage, plotBounds.getX(), plotBounds.getY());
            g.endTransparencyLayer();
        }
        else
        {
            g.drawImageAt (*frontImage, plotBounds.getX(), plotBounds.getY());
        }
    }

    g.setColour (grey);
    g.drawLine (px - 0.5f, py, px - 0.5f, py + ph + 0.5f, 1.0f);
    g.drawLine (px - 1.0f, py + ph + 0.5f, px + pw, py + ph + 0.5f, 1.0f);

    const auto yOf = [&] (float f) { return (1.0f - std::log10 (f / lowestFrequency) / frequencyDecades) * ph + py + 0.5f; };
    // 0.25 is 1 / lengthSeconds written out, so both must change together, as must the tick list
    // below.
    const auto xOf = [&] (float t) { return t * 0.25f * pw + px - 0.5f; };
    const float frequencies[] { 20.0f, 200.0f, 2000.0f, 20000.0f };
    const float seconds[] { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f };

    for (auto f : frequencies)
        g.drawLine (px - 6.5f, yOf (f), px - 0.5f, yOf (f), 1.0f);

    for (auto t : seconds)
        g.drawLine (xOf (t), py + ph + 0.5f, xOf (t), py + ph + 6.5f, 1.0f);

    for (int i = 1; i <= 9; ++i)
        g.drawLine (xOf ((float) i * 0.1f), py + ph + 0.5f, xOf ((float) i * 0.1f), py + ph + 4.5f, 1.0f);

    g.setFont (labelFont);

    // With a left margin of 37 the ticks begin at 30.5, so the box, which ends at 28, stays clear
    // of them.
    for (auto f : frequencies)
        g.drawText (frequencyLabel (f), juce::Rectangle<float> (2.0f, yOf (f) - 10.0f, 26.0f, 20.0f),
                    juce::Justification::centredRight, false);

    for (auto t : seconds)
        g.drawText (timeLabel (t), juce::Rectangle<float> (xOf (t) - 24.0f, (float) getHeight() - 12.0f, 48.0f, 12.0f),
                    juce::Justification::centred, false);
}

void ImpulseResponseDisplay::lookAndFeelChanged()
{
    // A throwaway label serves to ask the look-and-feel for its font. The 0.8 scales a freshly
    // fetched font each time, so repeated calls do not shrink it further.
    juce::Label label;
    labelFont = getLookAndFeel().getLabelFont (label);
    labelFont.setHeight (labelFont.getHeight() * 0.8f);
    repaint();
}
