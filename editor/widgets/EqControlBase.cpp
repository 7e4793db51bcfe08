/*
 * Draws an equaliser curve from three biquad sections whose dB levels are added. A parameter
 * change only sets a flag and asks for a repaint; paint then has the subclass refresh the sections
 * and rebuilds the path before drawing, so several changes between two paints cost one rebuild.
 * Curve points are computed as pixel offsets above the 0 dB line and flipped into screen
 * coordinates once the path is sampled. Subclasses supply the axis ranges and the sections.
 */
#include "editor/widgets/EqControlBase.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <complex>

EqControlBase::EqControlBase (TzSurroundReverbAudioProcessor& p)
    : processor (p),
      curveSampler ([this] (float x) { return getCurveOffset (x); }, [this] (float x) { return getCurveSlope (x); }, 5.0f,
                    10.0f)
{
}

EqControlBase::~EqControlBase()
{
    for (auto* parameter : listenedTo)
        parameter->removeAsyncListener (this);
}

void EqControlBase::listenTo (std::initializer_list<ppf::ParameterFloat*> parameters)
{
    for (auto* parameter : parameters)
    {
        // Keeps one entry per parameter, so the destructor removes each listener once.
        if (listenedTo.contains (parameter))
            continue;
        parameter->addAsyncListener (this, true);
        listenedTo.add (parameter);
    }
}

void EqControlBase::parameterChanged (juce::StringRef, float)
{
    curveNeedsUpdate = true;
    repaint();
}

void EqControlBase::lookAndFeelChanged()
{
    juce::Label label;
    labelFont = getLookAndFeel().getLabelFont (label);
    labelFont.setHeight (labelFont.getHeight() * 0.7f);
}

float EqControlBase::getCurveSlope (float x)
{
    const auto w = (float) getWidth();
    const auto d = w / 100.0f;
    // Clamped at the edges: with a width of 300, x = 0 uses the points 0 and 3, a one-sided slope.
    const auto a = std::max (x - d, 0.0f), b = std::min (x + d, w);
    if (b <= a)
        return 0.0f;
    return (getCurveOffset (b) - getCurveOffset (a)) / (b - a);
}

float EqControlBase::getZeroDbY() const
{
    return (float) getHeight() * yRange.end / (yRange.end - yRange.start);
}

float EqControlBase::offsetFor (float x, const std::array<Section, 3>& shape) const
{
    const auto w = (float) getWidth();
    if (w <= 0.0f)
        return 0.0f;

    const auto f = xRange.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, x / w));
    float s = 0.0f;
    for (const auto& section : shape)
        s += section.levelDb (f);

    // The height above the 0 dB line divided by yRange.end gives pixels per dB: at height 110 and
    // a range of -9 to 2 dB that is 20 / 2 = 10, so a sum of -3 dB gives -30. yRange.end must not
    // be zero.
    return (float) getHeight() * (1.0f - yRange.convertTo0to1 (0.0f)) * s / yRange.end;
}

void EqControlBase::updateCurveIfNeeded()
{
    if (! curveNeedsUpdate)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    curvePath.clear();
    curveSampler.addCurve (curvePath, 0.0f, w);
    // Maps y to getZeroDbY() - y, since offsets grow upwards and screen coordinates downwards.
    curvePath.applyTransform (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, -1.0f, getZeroDbY()));

    // Close the area below the curve outside the visible part.
    const auto end = curvePath.getCurrentPosition();
    juce::Path::Iterator it (curvePath);
    it.next();
    const auto firstY = it.y1;
    // The stroke is 2 wide and reaches 1 to each side, so edges one pixel outside stay out of
    // sight.
    curvePath.lineTo (w + 1.0f, end.y);
    curvePath.lineTo (w + 1.0f, h + 1.0f);
    curvePath.lineTo (-1.0f, h + 1.0f);
    curvePath.lineTo (-1.0f, firstY);
    curvePath.closeSubPath();

    curveNeedsUpdate = false;
}

ppf::ParameterFloat* EqControlBase::floatParameter (const juce::String& id) const
{
    return processor.bundle.getParameterAs<ppf::ParameterFloat> (id);
}

float EqControlBase::getCurveOffset (float x)
{
    return offsetFor (x, sections);
}

void EqControlBase::paint (juce::Graphics& g)
{
    // Comes before the path update, because sampling reads the sections.
    if (needsCurveUpdate())
        updateCoefficients();
    updateCurveIfNeeded();

    XYPadComponent::paint (g);

    const auto w = getWidth(), h = getHeight();
    const auto major = getLookAndFeel().findColour (XYPadComponent::frameColourId);
    const auto minor = findColour (minorGridColourId);
    const auto start = xRange.start, end = xRange.end;
    const auto xOf = [&] (float frequency) {
        // The same mapping as logRange(): from 20 to 20000, 200 lands at log10(10) / log10(1000),
        // a third of the width.
        return (int) (juce::jlimit (0.0f, 1.0f, std::log10 (frequency / start) / std::log10 (end / start)) * (float) w);
    };

    if (h > 0)
    {
        for (float decade = 100.0f; decade < end; decade *= 10.0f)
        {
            g.setColour (major);
            g.fillRect (xOf (decade), 0, 1, h);
            g.setColour (minor);
            for (float f = 0.2f * decade; f < decade; f += 0.1f * decade)
                g.fillRect (xOf (f), 0, 1, h);
        }
    }

    const auto fontHeight = juce::roundToInt (labelFont.getHeight());
    g.setFont (labelFont);
    g.setColour (major);
    g.drawText ("+" + juce::String (yRange.end, 1) + " dB", juce::Rectangle<int> (0, 0, 60, fontHeight),
                juce::Justification::centredLeft, true);
    g.drawFittedText (juce::String (yRange.start, 1).substring (0, 5) + " dB",
                      juce::Rectangle<int> (0, h - fontHeight, 60, fontHeight), juce::Justification::centredLeft, 1);

    const auto curve = findColour (curveColourId);
    g.setColour (curve);
    g.strokePath (curvePath, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setGradientFill (juce::ColourGradient (curve.withAlpha ((juce::uint8) 128), 0.0f, 0.0f, juce::Colours::transparentBlack,
                                             0.0f, (float) h, false));
    g.fillPath (curvePath);
}

//==============================================================================
float EqControlBase::Section::levelDb (float frequency) const
{
    // The negative angle makes z stand for a delay of one sample, as the coefficients expect.
    const auto w = -2.0f * juce::MathConstants<float>::pi * frequency / sampleRate;
    const std::complex<float> z (std::cos (w), std::sin (w));
    const auto h = (b0 + b1 * z + b2 * z * z) / (1.0f + a1 * z + a2 * z * z);
    const auto magnitude = std::abs (h);
    // Written as a negation so that NaN is caught along with zero, whose logarithm would be minus
    // infinity.
    if (! (magnitude > 0.0f))
        return -100.0f;
    return std::max (20.0f * std::log10 (magnitude), -100.0f);
}

float EqControlBase::tanSeries (float frequency)
{
    const auto w = frequency * juce::MathConstants<float>::pi / sampleRate;
    // The first three terms of the tangent series: w = 1 gives 1 + 0.333 + 0.133 = 1.467, where
    // tan(1) is 1.557.
    return w + w * w * w * 0.33333334f + w * w * w * w * w * 0.13333334f;
}

namespace
{
constexpr float q0 = 0.7071067f;

float shelfCorner (float f) { return juce::jlimit (1.7944336f, 20752.941f, f); }
} // namespace

// The initialiser order is a1, a2, b0, b1, b2, divided by n so that the leading denominator term
// is 1. The b terms cancel at 0 Hz, so a constant level does not pass.
EqControlBase::Section EqControlBase::highPass (float frequency)
{
    const auto t = tanSeries (frequency), t2 = t * t;
    const auto n = q0 * t2 + t + q0;
    return { 1.4142134f * (t2 - 1.0f) / n, (q0 * t2 - t + q0) / n, q0 / n, -1.4142134f / n, q0 / n };
}

EqControlBase::Section EqControlBase::lowPass (float frequency)
{
    const auto t = tanSeries (frequency), t2 = t * t;
    const auto n = q0 * t2 + t + q0;
    return { 1.4142134f * (t2 - 1.0f) / n, (q0 * t2 - t + q0) / n, q0 * t2 / n, 2.0f * q0 * t2 / n, q0 * t2 / n };
}

// 1.05925 is about the 40th root of 10, so a is the square root of the linear gain: 12 dB gives
// 2.0, and a * a is 3.98. The full gain is reached at 0 Hz; dividing the frequency by a puts half
// the dB gain at the given frequency, unless the corner is clamped.
EqControlBase::Section EqControlBase::lowShelf (float frequency, float gainDb)
{
    const auto a = std::pow (1.05925f, gainDb);
    const auto t = tanSeries (shelfCorner (frequency / a));
    const auto p = (t - 1.0f) / (t + 1.0f), q = (a * a - 1.0f) * t / (t + 1.0f);
    return { p, 0.0f, 1.0f + q, p + q, 0.0f };
}

// The mirror of lowShelf(): the level is 0 dB at 0 Hz and the gain is reached at the top of the
// band, hence the corner moves up by a.
EqControlBase::Section EqControlBase::highShelf (float frequency, float gainDb)
{
    const auto a = std::pow (1.05925f, gainDb);
    const auto t = tanSeries (shelfCorner (frequency * a));
    const auto p = (t - 1.0f) / (t + 1.0f), q = (a * a - 1.0f) / (t + 1.0f);
    return { p, 0.0f, 1.0f + q, p - q, 0.0f };
}

// Here a is the full linear gain. A boost scales the middle term of the numerator by a, a cut that
// of the denominator by 1 / a, so +6 and -6 dB give mirrored curves, and 0 dB is flat. q must not
// be zero.
EqControlBase::Section EqControlBase::bell (float frequency, float gainDb, float q)
{
    const auto a = std::pow (1.122018f, gainDb);
    const auto t = tanSeries (frequency), t2 = t * t;
    Section s;
    float d;
    if (gainDb > 0.0f)
    {
        d = 1.0f + t / q + t2;
        s.b0 = (1.0f + a * t / q + t2) / d;
        s.b2 = (1.0f - a * t / q + t2) / d;
        s.a2 = (1.0f - t / q + t2) / d;
    }
    else
    {
        d = 1.0f + t / (q * a) + t2;
        s.b0 = (1.0f + t / q + t2) / d;
        s.b2 = (1.0f - t / q + t2) / d;
        s.a2 = (1.0f - t / (q * a) + t2) / d;
    }
    s.b1 = s.a1 = (2.0f * t2 - 2.0f) / d;
    return s;
}

// Needs 0 < start < end. From 20 to 20000, a position of 0.5 gives 20 * 10^1.5, about 632, and 632
// maps back to 0.5.
juce::NormalisableRange<float> EqControlBase::logRange (float start, float end)
{
    return juce::NormalisableRange<float> (
        start, end,
        [] (float s, float e, float n) { return juce::jlimit (s, e, s * std::pow (10.0f, n * std::log10 (e / s))); },
        [] (float s, float e, float v) { return juce::jlimit (0.0f, 1.0f, std::log10 (v / s) / std::log10 (e / s)); });
}
