/*
 * The page value drives the whole tutorial: 0 is the welcome page, 1 to n are the steps and n + 1
 * ends it. Buttons and clicks only write that value; juce::Value then calls valueChanged()
 * asynchronously, which fades the controls, swaps the two labels, recomputes the lit areas and
 * repaints. paint() and hitTest() read the same areas, so what looks like a hole also lets clicks
 * through.
 */
#include "editor/overlays/InteractiveTutorialOverlay.h"

#include "editor/resources/TintImage.h"
#include "foundation/gui/IconData.h"
#include "foundation/gui/Palette.h"

namespace
{
const IconButton::Style tutorialButtonStyle { false, 5, true, false };

juce::Path makeCross()
{
    juce::Path lines;
    lines.startNewSubPath (0.0f, 0.0f);
    lines.lineTo (1.0f, 1.0f);
    lines.startNewSubPath (0.0f, 1.0f);
    lines.lineTo (1.0f, 0.0f);

    juce::Path cross;
    juce::PathStrokeType (0.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded).createStrokedPath (cross, lines);
    return cross;
}
} // namespace

InteractiveTutorialOverlay::InteractiveTutorialOverlay (std::vector<TutorialStep> tutorialSteps, std::function<void()> endCallback,
                                                        ScaledImage logoImage, juce::Colour accent)
    : onEnd (std::move (endCallback)),
      nextButton (tutorialNextIconData.bytes, tutorialNextIconData.size, tutorialButtonStyle),
      previousButton (tutorialPreviousIconData.bytes, tutorialPreviousIconData.size, tutorialButtonStyle),
      closeButton (makeCross(), tutorialButtonStyle),
      steps (std::move (tutorialSteps)),
      logo (std::move (logoImage))
{
    ledStrip.spacing = 2;
    ledStrip.orientation = 0;

    // The listener goes in before the first write: a Value without listeners sends nothing, and
    // this change from void to 0 is what brings up the welcome page.
    page.addListener (this);
    page = 0;

    const int n = (int) steps.size();
    nextButton.onClick = [this] { advance(); };
    previousButton.onClick = [this] {
        // A faded-out button is still visible to JUCE and takes clicks at alpha 0, so on page 0
        // this test keeps the page from falling to -1.
        if (getPage() > 0)
            setPage (getPage() - 1);
    };
    closeButton.onClick = [this, n] { setPage (n + 1); };
    addAndMakeVisible (nextButton);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (closeButton);

    const LedStrip::CircularLed::Style ledStyle { 1.0f, 10.0f, juce::Colour (Palette::tutorialLedOn), juce::Colour (Palette::tutorialLedOff),
                                                  juce::Colour (Palette::tutorialLedOutline) };

    for (int i = 0; i <= n; ++i)
        ledStrip.addLed (new LedStrip::CircularLed (ledStyle));

    ledStrip.orientation = 1;
    addAndMakeVisible (ledStrip);
    ledStrip.value.referTo (page);

    logoComponent.setImage (tintImage (logo.image, accent), juce::RectanglePlacement::centred);
    logoComponent.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (logoComponent);

    for (auto* label : { &labelA, &labelB })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setFont (juce::Font (18.0f));
        label->setInterceptsMouseClicks (false, false);
        label->setMinimumHorizontalScale (1.0f);
        addAndMakeVisible (label);
    }

    setBufferedToImage (true);
}

InteractiveTutorialOverlay::~InteractiveTutorialOverlay()
{
    page.removeListener (this);

    // The desktop's animator outlives this object, so running fades of its members are stopped
    // here; false leaves them as they are instead of jumping to the end state.
    for (auto* c : std::initializer_list<juce::Component*> { &labelA, &labelB, &logoComponent, &previousButton })
        juce::Desktop::getInstance().getAnimator().cancelAnimation (c, false);
}

void InteractiveTutorialOverlay::advance()
{
    // The last step may still move on to n + 1, which closes the tutorial; from there further
    // clicks change nothing.
    if (getPage() <= getNumSteps())
        setPage (getPage() + 1);
}

void InteractiveTutorialOverlay::mouseDown (const juce::MouseEvent&)
{
    advance();
}

bool InteractiveTutorialOverlay::hitTest (int x, int y)
{
    for (const auto& area : highlightAreas)
        if (area.contains (x, y))
            return false;

    return true;
}

void InteractiveTutorialOverlay::visibilityChanged()
{
    // Closing leaves the page at n + 1, so a new showing starts over from the welcome page.
    if (isVisible())
        setPage (0);
}

void InteractiveTutorialOverlay::fade (juce::Component& c, float alpha)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // The target bounds are the current ones, so only the alpha moves, over 250 ms. A caller that
    // also moves the component must do so before the fade.
    animator.cancelAnimation (&c, false);
    animator.animateComponent (&c, c.getBounds(), alpha, 250, false, 0.0, 0.0);
}

void InteractiveTutorialOverlay::valueChanged (juce::Value&)
{
    const int p = getPage();
    const int n = getNumSteps();

    if (p > n)
    {
        // The callback must leave this object alive, since the method goes on using its members.
        if (onEnd)
            onEnd();

        setVisible (false);
    }

    fade (previousButton, p > 0 ? 1.0f : 0.0f);
    fade (logoComponent, p == 0 ? 1.0f : 0.0f);

    juce::Rectangle<int> textArea;

    if (p >= 1 && p <= n)
        textArea = steps[(size_t) (p - 1)].textArea;
    else if (p == 0)
        textArea = { 0, logoComponent.getBottom(), getWidth(), 150 };

    // The two labels take turns, so the old text fades out while the new one fades in: the welcome
    // page appears in labelB, the next page in labelA. The flag flips only at the end, after which
    // getCurrentLabel() returns the label just filled.
    auto& shown = labelBIsNext ? labelB : labelA;
    auto& hidden = labelBIsNext ? labelA : labelB;

    fade (hidden, 0.0f);
    shown.setBounds (textArea);
    fade (shown, 1.0f);
    shown.setText (p >= 1 && p <= n ? steps[(size_t) (p - 1)].text
                                    : TRANS ("Welcome!\n\nIf you like, we can show you around.\nClick anywhere to get started."),
                   juce::dontSendNotification);

    updateHighlightAreas (p);
    repaint();
    labelBIsNext = ! labelBIsNext;
}

void InteractiveTutorialOverlay::updateHighlightAreas (int p)
{
    highlightAreas.clear();

    if (p < 1 || p > getNumSteps())
        return;

    for (const auto& highlight : steps[(size_t) (p - 1)].highlights)
    {
        auto area = highlight.extraArea;

        for (const auto& component : highlight.components)
            if (auto* c = component.getComponent())
            {
                const auto bounds = getLocalArea (c, c->getLocalBounds());
                area = area.isEmpty() ? bounds : area.getUnion (bounds);
            }

        // With a margin of 4, an area at (100, 50) of 80 x 24 becomes (96, 46) of 88 x 32. A
        // negative margin shrinks it, and the size stops at 0.
        const int m = highlight.margin;
        highlightAreas.push_back ({ area.getX() - m, area.getY() - m, std::max (0, area.getWidth() + 2 * m),
                                    std::max (0, area.getHeight() + 2 * m) });
    }
}

void InteractiveTutorialOverlay::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);

    for (const auto& area : highlightAreas)
        g.excludeClipRegion (area);

    g.setGradientFill (juce::ColourGradient (juce::Colour (Palette::background), 0.0f, 50.0f, juce::Colour (Palette::tutorialCoverBottom), 0.0f, 70.0f, false));
    g.fillAll();

    // The lit areas are still excluded from the clip here, so the halo shows only around them and
    // never inside.
    const juce::DropShadow halo (juce::Colour (Palette::tutorialHalo), 10, {});

    for (const auto& area : highlightAreas)
        halo.drawForRectangle (g, area);
}

void InteractiveTutorialOverlay::resized()
{
    const int w = getWidth(), h = getHeight();
    const int t = std::min (h, 40);
    auto row = juce::Rectangle<int> (40, 0, std::max (w - 80, 0), t);
    const int y = (t - 24) / 2;

    auto place = [y] (juce::Component& c, juce::Rectangle<int> slot, int width) { c.setBounds (slot.getX() + (slot.getWidth() - width) / 2, y, width, 24); };

    // The empty 60 pixels on the left balance the close button on the right, which centres the
    // strip. At width 800 the previous button starts at 100, next at 640 and close at 700, leaving
    // 160 to 640 around the middle, 400.
    row.removeFromLeft (60);
    place (previousButton, row.removeFromLeft (60), 60);
    place (closeButton, row.removeFromRight (60), 60);
    place (nextButton, row.removeFromRight (60), 60);
    place (ledStrip, row, getNumSteps() * 30);

    const int logoW = 2 * (int) ((float) logo.image.getWidth() / logo.scale);
    const int logoH = 2 * (int) ((float) logo.image.getHeight() / logo.scale);
    logoComponent.setBounds ((w - logoW) / 2, (int) ((float) (h - t) * 0.3f), logoW, logoH);
}
