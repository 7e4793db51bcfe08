/*
 * Draws linear sliders in both orientations, back to front: shadow, track, value fill, origin mark
 * and thumb. The fill runs between the thumb and the track's origin, so it can grow either way.
 * The track is snapped to whole pixels, while the thumb follows the slider position unrounded
 * along its travel.
 */
#include "editor/looks/SurroundReverbSliderLookAndFeel.h"

#include "foundation/gui/Palette.h"

#include <algorithm>

SurroundReverbSliderLookAndFeel::SurroundReverbSliderLookAndFeel (juce::Colour accentToUse)
    : SurroundReverbLookAndFeel (accentToUse)
{
    // The unfilled track borrows the button colour already set in this look, and the filled part
    // takes the accent.
    setColour (juce::Slider::rotarySliderOutlineColourId, findColour (juce::TextButton::buttonColourId));
    setColour (juce::Slider::trackColourId, accentToUse);
}

SurroundReverbSliderLookAndFeel::~SurroundReverbSliderLookAndFeel() = default;

void SurroundReverbSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                        float sliderPos, float, float, const juce::Slider::SliderStyle,
                                                        juce::Slider& slider)
{
    const bool horizontal = slider.isHorizontal();
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    const auto p = sliderPos;

    // The track keeps its 7 px across and reaches 3.5 px past both ends, whatever the area.
    const auto raw = horizontal ? juce::Rectangle<float> (fx - 3.5f, fy + (fh - 7.0f) * 0.5f, fw + 7.0f, 7.0f)
                                : juce::Rectangle<float> (fx + (fw - 7.0f) * 0.5f, fy - 3.5f, 7.0f, fh + 7.0f);
    // Rounds the edges rather than the size, so the track starts and ends on whole pixels: height
    // 21 at y 0 gives 7 to 14. Rounding can change the thickness, so the steps below use tw and th
    // instead of a fixed 7.
    const auto left = juce::roundToInt (raw.getX()), top = juce::roundToInt (raw.getY());
    const auto right = juce::roundToInt (raw.getRight()), bottom = juce::roundToInt (raw.getBottom());
    const auto tx = (float) left, ty = (float) top, tw = (float) (right - left), th = (float) (bottom - top);

    // The origin is a fraction of the area, counted from the left or from the top: 0.5 with fx 10
    // and fw 100 gives 60.
    const auto ox = fx + fw * trackOrigin, cy = fy + fh * 0.5f;
    const auto oy = fy + fh * trackOrigin, cx = fx + fw * 0.5f;

    juce::Path shadowPath;
    // Half a pixel larger than the track on each side, so the blur shows around it.
    shadowPath.addRoundedRectangle (tx - 0.5f, ty - 0.5f, std::max (tw + 1.0f, 0.0f), std::max (th + 1.0f, 0.0f), 3.5f);
    juce::DropShadow (slider.findColour (juce::ResizableWindow::backgroundColourId).withAlpha ((juce::uint8) 0x80), 2, {})
        .drawForPath (g, shadowPath);

    juce::Path track;
    track.addRoundedRectangle (tx, ty, tw, th, 3.5f);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillPath (track);

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    // Minimum and maximum make the fill work on both sides of the origin: p 30 and ox 60 fill from
    // 30 to 60, p 80 fills from 60 to 80, and p 60 fills nothing. The 1 px inset leaves a rim of
    // the track visible.
    if (horizontal)
        g.fillRect (juce::Rectangle<float> (std::min (p, ox), ty + 1.0f, std::max (std::max (p, ox) - std::min (p, ox), 0.0f),
                                            std::max (th - 2.0f, 0.0f)));
    else
        g.fillRect (juce::Rectangle<float> (tx + 1.0f, std::min (p, oy), std::max (tw - 2.0f, 0.0f),
                                            std::max (std::max (p, oy) - std::min (p, oy), 0.0f)));

    const juce::Colour markColour (Palette::sliderMark);
    g.setColour (markColour);
    if (horizontal)
    {
        // The mark is centred on the origin, so for ox 60 it covers 59.25 to 60.75. It comes after
        // the fill, which would otherwise hide half of it.
        const auto thClamped = std::max (th, 0.0f);
        g.fillRect (juce::Rectangle<float> (ox - 0.75f, cy - thClamped * 0.5f, 1.5f, thClamped));
    }
    else
    {
        const auto twClamped = std::max (tw, 0.0f);
        g.fillRect (juce::Rectangle<float> (cx - twClamped * 0.5f, oy - 0.75f, twClamped, 1.5f));
    }

    // A 7 px circle centred on the slider position. At either end of the travel it reaches 3.5 px
    // beyond the area, which is why the track extends by the same amount.
    const auto thumb = horizontal ? juce::Rectangle<float> (p - 3.5f, ty + (th - 7.0f) * 0.5f, 7.0f, 7.0f)
                                  : juce::Rectangle<float> (tx + (tw - 7.0f) * 0.5f, p - 3.5f, 7.0f, 7.0f);
    juce::Path thumbPath;
    thumbPath.addEllipse (thumb);
    // The gradient is tied to the thumb's own top and bottom, so its shading moves with it on
    // vertical sliders.
    g.setGradientFill (juce::ColourGradient (juce::Colour (Palette::sliderThumbTop), 0.0f, thumb.getY(),
                                             juce::Colour (Palette::sliderThumbBottom), 0.0f, thumb.getY() + 7.0f, false));
    g.fillPath (thumbPath);
    g.setColour (markColour);
    g.strokePath (thumbPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
