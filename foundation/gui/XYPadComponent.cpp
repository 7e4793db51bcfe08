/*
 * Holds draggable handles on a pad and gives their centres as fractions of its size. The pad owns
 * its handles and passes its own resizing on to them. Painting goes to the look-and-feel if it
 * implements the matching interface, otherwise to a plain drawing; the pad's overlay comes after
 * the children and so covers the handles.
 */
#include "XYPadComponent.h"

XYPadComponent::XYPadComponent() = default;

XYPadComponent::~XYPadComponent()
{
    while (! handles.isEmpty())
        handles.removeLast();
}

void XYPadComponent::addHandle (std::unique_ptr<Handle> handle)
{
    if (handle == nullptr || handles.contains (handle.get()))
    {
        handle.release(); // already owned by this pad
        return;
    }
    addAndMakeVisible (*handle);
    // Ownership passes to the array last, because the line above still needs the pointer.
    handles.add (handle.release());
}

void XYPadComponent::paint (juce::Graphics& g)
{
    if (auto* lf = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        lf->drawXYPadBackground (g, *this);
    else
        g.fillAll (findColour (backgroundColourId));
}

void XYPadComponent::paintOverChildren (juce::Graphics& g)
{
    if (auto* lf = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        lf->drawXYPadOverlay (g, *this);
    }
    else
    {
        g.setColour (findColour (frameColourId));
        g.drawRect (getLocalBounds().toFloat(), 1.0f);
    }
}

void XYPadComponent::resized()
{
    // JUCE doesn't call a child's resized when just its parent changes size, yet an override may
    // derive its limits from the pad.
    for (auto* h : handles)
        h->resized();
}

//==============================================================================
XYPadComponent::Handle::Handle()
    : constrainer (std::make_unique<juce::ComponentBoundsConstrainer>())
{
}

XYPadComponent::Handle::~Handle()
{
    constrainer.reset();
}

float XYPadComponent::Handle::getNormalisedX() const
{
    const auto pw = getParentWidth();
    if (pw < 1)
        return 0.0f;
    // A handle 20 wide at x 40 on a pad 200 wide gives (40 + 10) / 200 = 0.25.
    return juce::jlimit (0.0f, 1.0f, ((float) getX() + (float) getWidth() * 0.5f) / (float) pw);
}

float XYPadComponent::Handle::getNormalisedY() const
{
    const auto ph = getParentHeight();
    if (ph < 1)
        return 0.0f;
    // Flipped, as pixels count downwards: 20 high at y 10 on a pad 100 high gives 1 - 20 / 100 =
    // 0.8.
    return juce::jlimit (0.0f, 1.0f, 1.0f - ((float) getY() + (float) getHeight() * 0.5f) / (float) ph);
}

void XYPadComponent::Handle::resized()
{
    // Half the handle may hang outside its limits, so its centre reaches every edge.
    const int h = getHeight() / 2, w = getWidth() / 2;
    constrainer->setMinimumOnscreenAmounts (h, w, h, w);
}

void XYPadComponent::Handle::mouseDown (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
    setMouseCursor (juce::MouseCursor::NoCursor);
    repaint();
}

void XYPadComponent::Handle::mouseDrag (const juce::MouseEvent& e)
{
    // The constrainer is looked up on each drag event, since a subclass may replace it when
    // resized.
    dragger.dragComponent (this, e, constrainer.get());
}

void XYPadComponent::Handle::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void XYPadComponent::Handle::paint (juce::Graphics& g)
{
    // Inside Handle this name means the handle's own interface, not the pad's of the same name.
    if (auto* lf = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        lf->drawXYPadHandle (g, *this, shape, isMouseButtonDown());
        return;
    }

    const juce::Rectangle<float> r (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2), (float) juce::jmax (0, getHeight() - 2));
    if (isMouseButtonDown())
    {
        g.setColour (findColour (XYPadComponent::handleHighlightColourId));
        g.fillEllipse (r);
    }
    else
    {
        g.setColour (findColour (XYPadComponent::handleColourId));
        g.fillEllipse (r);
        g.setColour (findColour (XYPadComponent::handleHighlightColourId));
        g.drawEllipse (r, 1.0f);
    }
}
