/*
 * Maps two balance parameters to one handle on a pad and tints the pad towards the side the
 * balance leans to. A press on the pad opens a change gesture on both parameters and centres the
 * handle on the pointer; dragging then moves the handle through its constrainer, and release
 * closes the gestures. The flag draggedFromPad marks that span and keeps gesture starts and ends
 * paired. Parameter changes from elsewhere arrive through the listener and cause a repaint.
 */
#include "editor/widgets/SpatialBalanceControl.h"

#include "foundation/Constants.h"
#include "processor/PluginProcessor.h"

#include <cmath>

void SpatialBalanceControl::MainHandle::paint (juce::Graphics& g)
{
    // In a drag from the pad the mouse belongs to the pad, so the handle does not see itself as
    // dragged; the flag keeps it highlighted. A look-and-feel without the drawing method gets the
    // base painting.
    if (auto* lf = dynamic_cast<XYPadComponent::Handle::LookAndFeelMethods*> (&getLookAndFeel()))
        lf->drawXYPadHandle (g, *this, getShape(), isMouseOverOrDragging() || draggedFromPad);
    else
        ppf::AttachedHandle::paint (g);
}

SpatialBalanceControl::SpatialBalanceControl (TzSurroundReverbAudioProcessor& processor)
    : frontBack (processor.bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::spatialBalanceFrontBack)),
      leftRight (processor.bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::spatialBalanceLeftRight))
{
    frontBack->addAsyncListener (this, true);
    leftRight->addAsyncListener (this, true);

    // Wider than the parameters, so the handle stays 1/22 inside the edges at their extremes.
    xRange = juce::NormalisableRange<float> (-1.1f, 1.1f);
    yRange = juce::NormalisableRange<float> (-1.1f, 1.1f);

    auto handle = std::make_unique<MainHandle> (*this, leftRight, frontBack);
    // Taken before the move, which hands ownership over and leaves the local pointer null.
    mainHandle = handle.get();
    addHandle (std::move (handle));
}

SpatialBalanceControl::~SpatialBalanceControl()
{
    // Destroyed during a drag from the pad: the host still gets its gesture ends.
    endPadDrag();
    // The parameters are not owned here and may outlive the pad, so they must not keep it as a
    // listener.
    frontBack->removeAsyncListener (this);
    leftRight->removeAsyncListener (this);
}

void SpatialBalanceControl::parameterChanged (juce::StringRef, float)
{
    repaint();
}

void SpatialBalanceControl::lookAndFeelChanged()
{
    juce::Label label;
    // The look-and-feel needs a label to ask about, and a temporary one yields its general label
    // font. Starting from that font each time keeps the 0.8 from compounding over repeated calls.
    labelFont = getLookAndFeel().getLabelFont (label);
    labelFont.setHeight (labelFont.getHeight() * 0.8f);
    repaint();
}

void SpatialBalanceControl::resized()
{
    mainHandle->setSize (15, 15);
    XYPadComponent::resized();
}

void SpatialBalanceControl::mouseDown (const juce::MouseEvent& e)
{
    // A pad without a size has no positions to map. A second press during a drag, such as another
    // finger, must not open the gestures twice.
    if (getWidth() <= 0 || getHeight() <= 0 || mainHandle->draggedFromPad)
        return;

    // The gestures open before the jump, so the host hears the jump inside them.
    mainHandle->draggedFromPad = true;
    leftRight->beginChangeGesture();
    frontBack->beginChangeGesture();

    auto bounds = mainHandle->getBounds().withCentre (e.getPosition());
    // Four false flags mean that no edge is being stretched, so this is a plain move under the
    // constrainer's limits.
    mainHandle->getConstrainer()->setBoundsForComponent (mainHandle, bounds, false, false, false, false);

    setMouseCursor (juce::MouseCursor::NoCursor);
    // Measured after the jump. Normally this is the centre of the 15 x 15 handle, (7, 7), but it
    // differs where the constrainer held the handle back.
    dragOffset = e.getEventRelativeTo (mainHandle).getPosition();
    repaint();
}

void SpatialBalanceControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! mainHandle->draggedFromPad)
        return;

    const auto r = e.getEventRelativeTo (mainHandle).getPosition();
    // The step is relative to where the handle is now: grip (7, 7) and pointer at (12, 7) move it
    // 5 pixels right.
    const auto requested = mainHandle->getBounds() + (r - dragOffset);
    // The grip point stays fixed, so beyond an edge the handle waits until the pointer is back over it.
    mainHandle->getConstrainer()->setBoundsForComponent (mainHandle, requested, false, false, false, false);
}

void SpatialBalanceControl::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    endPadDrag();
    repaint();
}

void SpatialBalanceControl::endPadDrag()
{
    if (! mainHandle->draggedFromPad)
        return;

    // Both mouseUp() and the destructor come here; clearing the flag lets only the first call
    // after a press send the gesture ends.
    mainHandle->draggedFromPad = false;
    leftRight->endChangeGesture();
    frontBack->endChangeGesture();
}

void SpatialBalanceControl::paint (juce::Graphics& g)
{
    XYPadComponent::paint (g);

    const auto w = getWidth(), h = getHeight();
    const auto fw = (float) w, fh = (float) h;
    const auto lineColour = findColour (crossColourId).brighter (0.4f);
    g.setColour (lineColour);
    g.drawLine (20.0f, fh / 2.0f, fw - 20.0f, fh / 2.0f, 1.0f);
    g.drawLine (fw / 2.0f, 20.0f, fw / 2.0f, fh - 20.0f, 1.0f);

    g.setFont (labelFont);
    const auto fontH = labelFont.getHeight();
    const auto cx = (float) (w / 2), cy = (float) (h / 2);
    // Draws a word around the origin of its own transform. The saved state is restored on return,
    // so transforms do not add up from word to word.
    const auto word = [&] (const char* text, juce::AffineTransform transform, int lift) {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (transform);
        const juce::Rectangle<int> area (-30, juce::roundToInt (-fontH / 2.0f) - lift, 60, juce::roundToInt (fontH));
        g.drawFittedText (juce::translate (text), area, juce::Justification::centred, 1, 1.0f);
    };
    // Centres the word half a line below the top edge: with height 200 and font height 12, y is
    // 100 + 6 - 100 = 6.
    word ("front", juce::AffineTransform::translation (cx, cy + fontH / 2.0f - fh / 2.0f), 0);
    word ("rear", juce::AffineTransform::translation (cx, cy + fh / 2.0f - fontH / 2.0f), 1);
    const auto upwards = -juce::MathConstants<float>::halfPi;
    // Rotating before translating turns the word about its own centre, so it reads upwards beside
    // the edge.
    word ("left", juce::AffineTransform::rotation (upwards).translated (cx + fontH / 2.0f - fw / 2.0f, cy), 0);
    word ("right", juce::AffineTransform::rotation (upwards).translated (cx + fw / 2.0f - fontH / 2.0f, cy), 0);

    const auto lr = juce::jlimit (-1.0f, 1.0f, leftRight->getValue());
    const auto fb = juce::jlimit (-1.0f, 1.0f, frontBack->getValue());
    // The larger deflection of the two sets the strength of the tint. At the exact centre it is 0,
    // and returning then also avoids dividing by it below.
    const auto m = std::max (std::abs (lr), std::abs (fb));
    if (m <= 0.0f)
        return;

    const auto c = findColour (balanceColourId);
    const auto alpha = (juce::uint8) std::min (255, juce::roundToInt ((float) c.getAlpha() * m));
    // Dividing by m pushes the strong end out to the pad's edge, while the transparent end mirrors
    // it through the centre. With lr = 0.5 and fb = 0.25, m is 0.5: the colour starts at (1.0 fw,
    // 0.25 fh) and fades out at (0, 0.75 fh). The sign of fb is flipped because y grows downwards.
    g.setGradientFill (juce::ColourGradient (c.withAlpha (alpha), (0.5f + lr / (2.0f * m)) * fw, (0.5f - fb / (2.0f * m)) * fh,
                                             c.withAlpha ((juce::uint8) 0), (0.5f - lr / (2.0f * m)) * fw,
                                             (0.5f + fb / (2.0f * m)) * fh, false));
    g.fillRoundedRectangle (0.0f, 0.0f, fw, fh, 3.0f);
}
