/*
 * Switches between the three views and draws the mode buttons. One shared value carries the mode:
 * the buttons' selected index refers to it, and a change to it calls valueChanged(), which shows
 * one view and hides the others. Layout gives the top row to the buttons and the rest to the
 * views, with a row height taken from the look-and-feel's label font.
 */
#include "visualisation/MultiAnalyzerComponent.h"

#include "foundation/Constants.h"
#include "foundation/gui/Palette.h"

#include <cmath>

namespace
{
const juce::Colour modeAccent { Palette::accent };
const juce::Colour modeGrey { Palette::grey };

juce::Value modeValueOf (ppf::Bundle& bundle)
{
    if (auto* parameter = bundle.getParameter (ParameterIDs::analyzerMode))
        return parameter->getAsValue();
    // An unattached value reads as 0, so without the parameter the impulse response is shown.
    return {};
}
} // namespace

//==============================================================================
MultiAnalyzerComponent::ModeSwitchButtonLookAndFeel::ModeSwitchButtonLookAndFeel()
    : SurroundReverbLookAndFeel (modeAccent)
{
}

void MultiAnalyzerComponent::ModeSwitchButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                                const juce::Colour& backgroundColour, bool, bool)
{
    if (! button.isEnabled() || ! button.getWantsKeyboardFocus() || ! button.hasKeyboardFocus (true))
        return;

    g.setColour (backgroundColour.withAlpha (1.0f));
    g.drawRect (juce::Rectangle<int> (0, button.getHeight() - 1, button.getWidth(), 1), 1);
}

void MultiAnalyzerComponent::ModeSwitchButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // An empty label, needed only as the argument for asking the look-and-feel for its font.
    juce::Label label;
    auto textFont = getLabelFont (label);
    textFont.setHeight (textFont.getHeight() * 0.8f);

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (textFont, button.getButtonText(), 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(),
                          juce::Justification::centredTop, 1, 1.0f);
    // The text is drawn as a path because the glow below needs its outline.
    juce::Path text;
    glyphs.createPath (text);

    const auto lit = shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted || button.getToggleState();
    const auto colour = lit ? modeAccent : modeGrey;
    g.setColour (colour);
    g.fillPath (text);

    if (button.isConnectedOnLeft())
    {
        g.setColour (modeGrey);
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 1.0f, textFont.getHeight()));
    }

    if (button.isMouseOver())
    {
        // Half the text colour's alpha: an opaque 255 gives 127.5, rounded to 128.
        const auto alpha = juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.5f));
        juce::DropShadow glow (colour.withAlpha ((juce::uint8) alpha), 4, {});
        glow.drawForPath (g, text);
    }
}

//==============================================================================
MultiAnalyzerComponent::MultiAnalyzerComponent (ppf::Bundle& bundle, AudioBridge<float>& bridge,
                                                FftDisplayDataSource& spectrumSource, SegmentedWaveformDataSource& waveformSource)
    : modeValue (modeValueOf (bundle)),
      spectrumView (spectrumSource),
      waveformView (waveformSource, bridge),
      impulseResponseView (bundle),
      modeButtons (bundle, ParameterIDs::analyzerMode)
{
    // Added hidden; the valueChanged() call at the end of the constructor reveals the one that
    // matches the mode.
    addChildComponent (spectrumView);
    addChildComponent (waveformView);
    addChildComponent (impulseResponseView);

    // In the order of the Mode enum, since the loop below uses the same index for button and
    // tooltip.
    const juce::StringArray tooltips { juce::translate ("Displays the impulse response"), juce::translate ("Displays a spectrum analyzer"),
                                       juce::translate ("Displays a waveform analyzer") };

    addAndMakeVisible (modeButtons);

    for (int i = 0; i < tooltips.size(); ++i)
    {
        auto* button = modeButtons.getButton (i);
        if (button == nullptr)
            continue;

        if (&button->getLookAndFeel() != &modeButtonLook)
        {
            button->setLookAndFeel (&modeButtonLook);
            button->lookAndFeelChanged();
        }

        button->setWantsKeyboardFocus (false);
        button->setTooltip (tooltips[i]);

        // The first button has no left neighbour. The connected edge is what makes
        // drawButtonText() draw the separator.
        if (i > 0 && button->getConnectedEdgeFlags() != juce::Button::ConnectedOnLeft)
        {
            button->setConnectedEdges (juce::Button::ConnectedOnLeft);
            button->repaint();
        }
    }

    modeButtons.layoutMode = 1;
    modeButtons.layoutButtons();
    modeButtons.selectedIndex.referTo (modeValue);

    modeValue.addListener (this);
    // Adding a listener does not call it, so the initial mode is applied by hand.
    valueChanged (modeValue);
}

MultiAnalyzerComponent::~MultiAnalyzerComponent()
{
    // Stops callbacks first, then takes the look off the buttons while both still exist.
    modeValue.removeListener (this);

    for (int i = 0; i < modeButtons.getNumButtons(); ++i)
        if (auto* button = modeButtons.getButton (i))
            button->setLookAndFeel (nullptr);
}

void MultiAnalyzerComponent::valueChanged (juce::Value&)
{
    // Clamped for display only, the shared value is not rewritten: 7 shows the waveform, -1 the
    // impulse response.
    mode = juce::jlimit ((int) impulseResponse, (int) waveform, (int) modeValue.getValue());
    impulseResponseView.setVisible (mode == impulseResponse);
    spectrumView.setVisible (mode == spectrum);
    waveformView.setVisible (mode == waveform);
}

void MultiAnalyzerComponent::resized()
{
    const auto width = getWidth(), height = getHeight();

    if (width < 1 || height < 1)
        return;

    // Rounded up so the row is not shorter than 1.25 times the font height: a height of 15 gives
    // 18.75, so 19.
    const auto row = juce::roundToInt (std::ceil (1.25f * font.getHeight()));
    const auto top = juce::jmin (height, row);
    // The 300 pixel row stays centred when space is short: in a width of 200 it starts at -50 and
    // is cut equally on both sides.
    modeButtons.setBounds ((width - 300) / 2, (top - row) / 2, 300, row);

    // Hidden views get their bounds too, so switching modes needs no new layout.
    for (auto* view : { (juce::Component*) &spectrumView, (juce::Component*) &waveformView, (juce::Component*) &impulseResponseView })
        view->setBounds (0, top, width, height - top);

    valueChanged (modeValue);
}

void MultiAnalyzerComponent::lookAndFeelChanged()
{
    juce::Label label;
    font = getLookAndFeel().getLabelFont (label);
    // The button row's height depends on the font, so a new font means a new layout. Moving to
    // another parent also comes through here, as the look-and-feel may be inherited.
    resized();
}
