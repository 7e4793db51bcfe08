#pragma once

#include "ConstrainedComponentDragger.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A two-dimensional control surface: each axis maps 0..1 through a range, with draggable handles
// on it. Its look comes from the look-and-feel's two interfaces below, else a plain drawing.
class XYPadComponent : public juce::Component
{
public:
    // Ids to look colours up by (setColour, findColour), not colours: the values are fixed.
    enum ColourIds
    {
        backgroundColourId = (int) 0xFF000000,
        frameColourId = (int) 0xFF000001,
        handleColourId = (int) 0xFF000002,
        handleHighlightColourId = (int) 0xFF000003,
        handleOutlineColourId = (int) 0xFF000004,
    };

    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawXYPadBackground (juce::Graphics&, XYPadComponent&) = 0;
        virtual void drawXYPadOverlay (juce::Graphics&, XYPadComponent&) = 0;
    };

    class Handle : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        enum Shape
        {
            dot = 0,
            verticalLine = 1,
            horizontalLine = 2,
        };

        struct LookAndFeelMethods
        {
            virtual ~LookAndFeelMethods() = default;
            virtual void drawXYPadHandle (juce::Graphics&, Handle&, int shape, bool isMouseButtonDown) = 0;
        };

        Handle();
        ~Handle() override;

        // The centre as a fraction of the parent's size; y counts from the bottom.
        float getNormalisedX() const;
        float getNormalisedY() const;

        int getShape() const noexcept { return shape; }
        juce::ComponentBoundsConstrainer* getConstrainer() const noexcept { return constrainer.get(); }

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    protected:
        std::unique_ptr<juce::ComponentBoundsConstrainer> constrainer;
        ConstrainedComponentDragger dragger;
        int shape = dot;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Handle)
    };

    XYPadComponent();
    ~XYPadComponent() override;

    // Takes ownership; a handle already on the pad is left as it is.
    void addHandle (std::unique_ptr<Handle> handle);
    int getNumHandles() const noexcept { return handles.size(); }
    Handle* getHandle (int index) const noexcept { return handles[index]; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    juce::NormalisableRange<float> xRange { 0.0f, 1.0f };
    juce::NormalisableRange<float> yRange { 0.0f, 1.0f };

protected:
    juce::OwnedArray<Handle> handles;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYPadComponent)
};
