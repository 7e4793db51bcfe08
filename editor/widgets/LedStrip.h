/*
 * Declares a strip that owns its LEDs and the value they share, with a nested base class for the
 * click and value logic and a round variant that only adds drawing. Layout settings are plain
 * fields, so a change to them shows after the next resized().
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A row or column of LEDs bound to one integer value: LED i is lit while the value is i.
class LedStrip : public juce::Component
{
public:
    class Led : public juce::Component,
                private juce::Value::Listener
    {
    public:
        ~Led() override;
        void setValue (juce::Value* newValue);
        void setIndex (int newIndex);
        int getIndex() const noexcept { return index; }
        void mouseDown (const juce::MouseEvent&) override;

    protected:
        bool isActive() const;

    private:
        void valueChanged (juce::Value&) override { repaint(); }

        // Not owned: it must outlive the LED or be replaced through setValue() first.
        juce::Value* value = nullptr;
        int index = -1;
    };

    class CircularLed : public Led
    {
    public:
        struct Style
        {
            float outlineThickness = 1.0f;
            float diameter = 10.0f;
            juce::Colour active, inactive, outline;
        };

        explicit CircularLed (const Style& style);
        void paint (juce::Graphics& g) override;

    private:
        Style style;
    };

    ~LedStrip() override;

    void addLed (Led* led);
    void resized() override;

    // Used when orientation is 2; the default does nothing, leaving bounds as they are.
    std::function<void (juce::OwnedArray<Led>&, LedStrip&)> customLayout = [] (juce::OwnedArray<Led>&, LedStrip&) {};
    // The LEDs keep this object's address. The initial -1 matches no index, so none is lit.
    juce::Value value { juce::var (-1) };
    juce::OwnedArray<Led> leds;
    int spacing = 0;
    int orientation = 0; // 0 vertical, 1 horizontal, 2 custom
};
