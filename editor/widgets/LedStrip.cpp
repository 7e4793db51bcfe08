/*
 * Ties a set of LEDs to one shared value. A click writes the LED's index into the value, and the
 * change notification repaints the LEDs, which light up when the value equals their own index. The
 * strip assigns index and value as each LED is added, then lays them all out again.
 */
#include "editor/widgets/LedStrip.h"

LedStrip::Led::~Led()
{
    // Unregisters from the value, which would otherwise keep a pointer to a deleted listener.
    setValue (nullptr);
}

void LedStrip::Led::setValue (juce::Value* newValue)
{
    if (value != nullptr)
        value->removeListener (this);

    value = newValue;

    if (value != nullptr)
        value->addListener (this);

    repaint();
}

void LedStrip::Led::setIndex (int newIndex)
{
    index = newIndex;
    repaint();
}

void LedStrip::Led::mouseDown (const juce::MouseEvent&)
{
    if (value != nullptr)
        value->setValue (index);
}

bool LedStrip::Led::isActive() const
{
    return value != nullptr && value->getValue() == juce::var (index);
}

LedStrip::CircularLed::CircularLed (const Style& s) : style (s) {}

void LedStrip::CircularLed::paint (juce::Graphics& g)
{
    const auto circle = juce::Rectangle<float> (style.diameter, style.diameter).withCentre (getLocalBounds().toFloat().getCentre());
    g.setColour (isActive() ? style.active : style.inactive);
    g.fillEllipse (circle);
    g.setColour (style.outline);
    g.drawEllipse (circle, style.outlineThickness);
}

LedStrip::~LedStrip()
{
    // The LEDs listen to this strip's value, which goes first.
    for (auto* led : leds)
        led->setValue (nullptr);
}

void LedStrip::addLed (Led* led)
{
    // The size before the add is the new LED's index, so the first LED gets 0.
    led->setIndex (leds.size());
    led->setValue (&value);
    leds.add (led);
    addAndMakeVisible (led);
    resized();
}

void LedStrip::resized()
{
    const int m = leds.size();

    if (m == 0)
        return;

    if (orientation == 2)
    {
        customLayout (leds, *this);
        return;
    }

    const bool vertical = orientation == 0;
    // The gaps come off first: 100 pixels, 4 LEDs and spacing 4 give (100 - 12) / 4 = 22, at 0,
    // 26, 52 and 78. A remainder of the division stays empty at the end.
    const int length = ((vertical ? getHeight() : getWidth()) - (m - 1) * spacing) / m;

    for (int i = 0; i < m; ++i)
    {
        const int pos = i * (length + spacing);
        leds[i]->setBounds (vertical ? juce::Rectangle<int> (0, pos, getWidth(), length)
                                     : juce::Rectangle<int> (pos, 0, length, getHeight()));
    }
}
