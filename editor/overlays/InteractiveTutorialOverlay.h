/*
 * Declares the overlay, whose page value holds the state that its labels, lit areas and LED strip
 * follow.
 */
#pragma once

#include "editor/widgets/LedStrip.h"
#include "editor/resources/ScaledImage.h"
#include "editor/overlays/TutorialStep.h"
#include "foundation/gui/IconButton.h"

#include <functional>
#include <vector>

// The tutorial: a dark cover with lit holes over the parts each page talks about; clicks in the
// holes reach the components beneath, clicks elsewhere advance.
class InteractiveTutorialOverlay : public juce::Component,
                                   private juce::Value::Listener
{
public:
    InteractiveTutorialOverlay (std::vector<TutorialStep> steps, std::function<void()> onEnd, ScaledImage logo,
                                juce::Colour accent);
    ~InteractiveTutorialOverlay() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void visibilityChanged() override;

    void advance();
    // Runs from 0, the welcome page, to getNumSteps() + 1, which means finished.
    int getPage() const { return (int) page.getValue(); }
    // Returns before valueChanged() has run, and writing the current page again triggers nothing.
    // The number is not clamped, so callers keep it in range.
    void setPage (int newPage) { page.setValue (newPage); }
    int getNumSteps() const noexcept { return (int) steps.size(); }
    // In the overlay's own coordinates; computed when the page changes, and empty on the welcome
    // page and after the end.
    const std::vector<juce::Rectangle<int>>& getHighlightAreas() const noexcept { return highlightAreas; }

    IconButton& getNextButton() noexcept { return nextButton; }
    IconButton& getPreviousButton() noexcept { return previousButton; }
    IconButton& getCloseButton() noexcept { return closeButton; }
    LedStrip& getLedStrip() noexcept { return ledStrip; }
    juce::ImageComponent& getLogoComponent() noexcept { return logoComponent; }
    // The label that shows the current page's text.
    const juce::Label& getCurrentLabel() const noexcept { return labelBIsNext ? labelA : labelB; }

private:
    void valueChanged (juce::Value&) override;
    void updateHighlightAreas (int p);
    static void fade (juce::Component& c, float alpha);

    std::function<void()> onEnd;
    IconButton nextButton, previousButton, closeButton;
    LedStrip ledStrip;
    std::vector<juce::Rectangle<int>> highlightAreas;
    // Shared with the LED strip through referTo(), so both see one number.
    juce::Value page;
    std::vector<TutorialStep> steps;
    juce::Label labelA, labelB;
    // Names the label that the next page will fill, so the one on show is the other.
    bool labelBIsNext = true;
    ScaledImage logo;
    juce::ImageComponent logoComponent;
};
