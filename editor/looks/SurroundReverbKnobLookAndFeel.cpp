/*
 * Draws rotary knobs from the slider's colours and its proportional position. Each drawing step
 * gets the same square, centred in the slider's area, and derives its radii from that square's
 * shorter side, so the parts stay concentric. The body goes down first, then for the <1> variant
 * the scale and the value arc, and last the end marks. The body's blurred shadow comes from a
 * per-size cache that fills as knobs are drawn.
 */
#include "editor/looks/SurroundReverbKnobLookAndFeel.h"

#include "foundation/gui/Metrics.h"
#include "foundation/gui/Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
// Float copy of a rectangle with its centre and shorter side, so that the drawing code can place
// points by radius and angle.
struct Square
{
    explicit Square (juce::Rectangle<int> r)
        : bx ((float) r.getX()), by ((float) r.getY()), bw ((float) r.getWidth()), bh ((float) r.getHeight()),
          m (std::min (bw, bh)), cx (bx + bw * 0.5f), cy (by + bh * 0.5f)
    {
    }

    juce::Point<float> at (float radius, float angle) const
    {
        // The y axis points down, so growing angles turn clockwise: angle 0 lies right of the
        // centre, a quarter turn lies straight below it. Callers pass screenAngle, not
        // rotaryAngle.
        return { cx + radius * std::cos (angle), cy + radius * std::sin (angle) };
    }

    float bx, by, bw, bh, m, cx, cy;
};

// Room around the body for the blur to fade out, plus one pixel.
constexpr int shadowRadius = 4, shadowMargin = shadowRadius + 1;
} // namespace

template <int N>
const juce::Image& SurroundReverbKnobLookAndFeel<N>::getBodyShadow (int width, int height)
{
    // The lookup inserts a null image for a new size, which is then filled below. References into
    // a std::map survive later insertions, so the returned one stays valid.
    auto& image = bodyShadows[{ width, height }];
    if (image.isNull())
    {
        // The image holds coverage alone, so one cached shadow can be drawn in whatever colour is
        // set. White at full alpha keeps the blur at full strength.
        image = juce::Image (juce::Image::SingleChannel, width + 2 * shadowMargin, height + 2 * shadowMargin, true);
        juce::Graphics g (image);
        juce::Path body;
        body.addEllipse ((float) shadowMargin, (float) shadowMargin, (float) width, (float) height);
        juce::DropShadow (juce::Colours::white, shadowRadius, {}).drawForPath (g, body);
    }
    return image;
}

template <int N>
SurroundReverbKnobLookAndFeel<N>::SurroundReverbKnobLookAndFeel (juce::Colour accentToUse, int size, float start,
                                                                 std::vector<float> ticks)
    : SurroundReverbLookAndFeel (accentToUse), knobDiameter (Metrics::knobDiameter (size)), arcStart (start), tickValues (std::move (ticks))
{
}

template <int N>
SurroundReverbKnobLookAndFeel<N>::~SurroundReverbKnobLookAndFeel() = default;

template <int N>
void SurroundReverbKnobLookAndFeel<N>::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                         float position, float, float, juce::Slider& slider)
{
    // A 60 px knob in a slider 40 px wide starts 10 px left of it. The rotary angles passed in are
    // ignored: the sweep comes from the class constants.
    const auto d = knobDiameter;
    // May stick out of a slider narrower than the knob.
    const juce::Rectangle<int> square (x + (width - d) / 2, y + (height - d) / 2, d, d);

    drawKnobBody (g, square, slider, position);

    // An arcStart of 0.5 puts the start of the arc at twelve o'clock, so it grows to either side;
    // 0 starts it at the lower left end.
    if constexpr (N == 1)
    {
        drawScale (g, square, slider);
        drawValueArc (g, square, slider, arcStart, position);
    }

    for (auto t : tickValues)
        drawTick (g, square, slider, t);
}

template <int N>
void SurroundReverbKnobLookAndFeel<N>::drawKnobBody (juce::Graphics& g, juce::Rectangle<int> area, juce::Slider& slider,
                                                     float position)
{
    const Square s (area);
    // For a 60 px knob r is 27.5 and q is 6.875, so the pointer runs from radius 10.125 to 17,
    // ending 1 px inside the body's radius of 18.
    const auto r = s.m * 0.5f - 2.5f;
    const auto q = r * 0.25f;

    // The body is inset by 12 px on each side. At 24 px or less nothing is left of it and the
    // shadow is skipped, so no shadow image is made for an empty size.
    const auto bodyW = std::max (area.getWidth() - 24, 0), bodyH = std::max (area.getHeight() - 24, 0);
    juce::Path body;
    body.addEllipse (s.bx + 12.0f, s.by + 12.0f, (float) bodyW, (float) bodyH);
    if (bodyW > 0 && bodyH > 0)
    {
        // What DropShadow (knobBodyShadow, radius 4) draws: its blurred alpha from radius + 1 outside the body.
        g.setColour (juce::Colour (Palette::knobBodyShadow));
        // The image is larger than the body by the margin on each side, so it is shifted back by
        // that much. The last argument uses it as a mask for the current colour.
        g.drawImageAt (getBodyShadow (bodyW, bodyH), area.getX() + 12 - shadowMargin, area.getY() + 12 - shadowMargin, true);
    }

    const auto c = slider.findColour (juce::Slider::rotarySliderFillColourId);
    // Scales a channel to five sixths, dropping the fraction: 200 becomes 166. Alpha is kept as it
    // is.
    const auto shade = [] (juce::uint8 v) { return (juce::uint8) ((float) v * 0.8333333f); };
    const auto cDark = juce::Colour (shade (c.getRed()), shade (c.getGreen()), shade (c.getBlue()), c.getAlpha());
    g.setGradientFill (juce::ColourGradient (c, 0.0f, s.by + 4.0f, cDark, 0.0f, s.by + 4.0f + std::max (s.bh - 8.0f, 0.0f),
                                             false));
    g.fillPath (body);

    const auto a = screenAngle (position);
    const auto ro = r - 10.5f, ri = ro - q;
    juce::Path line;
    line.startNewSubPath (s.at (ri, a));
    line.lineTo (s.at (ro, a));
    juce::Path pointer;
    // The line is turned into an outline so that the shadow and the fill share one shape. Its
    // width is 4 % of the knob, at least 2 px.
    juce::PathStrokeType (std::max (s.bw * 0.04f, 2.0f), juce::PathStrokeType::curved, juce::PathStrokeType::square)
        .createStrokedPath (pointer, line);
    juce::DropShadow (juce::Colour (Palette::knobPointerShadow), 1, {}).drawForPath (g, pointer);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillPath (pointer);
}

template <int N>
void SurroundReverbKnobLookAndFeel<N>::drawScale (juce::Graphics& g, juce::Rectangle<int> area, juce::Slider& slider)
{
    const Square s (area);
    // The step shrinks as the knob grows, which keeps the lines about 3.5 px apart along the outer
    // edge at any size. A 60 px knob steps by 0.025, giving about 40 lines.
    const auto ro = s.m * 0.5f, ri = ro - 5.0f, step = 1.5f / s.m;

    juce::Path scale;
    for (float t = 0.0f; t <= 1.0f; t += step)
    {
        const auto a = screenAngle (t);
        scale.startNewSubPath (s.at (ri, a));
        scale.lineTo (s.at (ro, a));
        scale.closeSubPath();
    }

    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
    g.strokePath (scale, juce::PathStrokeType (std::max (s.bw * 0.015f, 0.5f), juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::butt));
}

template <int N>
void SurroundReverbKnobLookAndFeel<N>::drawValueArc (juce::Graphics& g, juce::Rectangle<int> area, juce::Slider& slider,
                                                     float from, float to)
{
    const Square s (area);
    const auto r = s.m * 0.5f - 2.5f;

    juce::Path arc;
    // JUCE measures arc angles from twelve o'clock, hence rotaryAngle here where the points of the
    // other parts take screenAngle.
    arc.addCentredArc (s.cx, s.cy, r, r, 0.0f, rotaryAngle (from), rotaryAngle (to), true);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (arc, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

template <int N>
void SurroundReverbKnobLookAndFeel<N>::drawTick (juce::Graphics& g, juce::Rectangle<int> area, juce::Slider& slider,
                                                 float position)
{
    const Square s (area);
    // The mark crosses the ring of the scale and ends 1 px outside the square.
    const auto r = s.m * 0.5f - 5.0f;
    const auto a = screenAngle (position);

    juce::Path tick;
    tick.startNewSubPath (s.at (r, a));
    tick.lineTo (s.at (r + 6.0f, a));
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.strokePath (tick, juce::PathStrokeType (std::max (s.bw * 0.03f, 0.5f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::butt));
}

// The member templates are defined in this source file, so another value of N needs its own
// instantiation here and an extern declaration in the header.
template class SurroundReverbKnobLookAndFeel<0>;
template class SurroundReverbKnobLookAndFeel<1>;
