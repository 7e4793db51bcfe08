/*
 * Paints an about box centred over a tinted editor and reports clicks through onClose. The font
 * comes from the look-and-feel in lookAndFeelChanged(), which then calls resized() because the
 * link's size depends on it. resized() and paint() both take the height of the logo row from
 * logoRowHeight(), so the help link stays level with the logo.
 */
#include "editor/overlays/QvAboutPopup.h"

QvAboutPopup::QvAboutPopup (const AboutPopupSettings& s, juce::AudioProcessor::WrapperType format,
                            const juce::String& helpDocumentPath)
    : settings (s),
      helpLink (TRANS ("Open Help..."), juce::URL (juce::File (helpDocumentPath))),
      box (0, 0, s.width, s.height),
      pluginFormat (format)
{
    // Without the file the link is still laid out, but it has no parent and so never shows.
    if (juce::File (helpDocumentPath).existsAsFile())
        addAndMakeVisible (helpLink);

    // Sets the font and the first layout, which would otherwise wait for a change of look.
    lookAndFeelChanged();
}

juce::String QvAboutPopup::formatName (juce::AudioProcessor::WrapperType format)
{
    using W = juce::AudioProcessor::WrapperType;

    switch (format)
    {
        case W::wrapperType_VST: return "VST ";
        case W::wrapperType_VST3: return "VST3 ";
        case W::wrapperType_AudioUnit: return "AU ";
        case W::wrapperType_AudioUnitv3: return "AUv3 ";
        case W::wrapperType_AAX: return "AAX ";
        case W::wrapperType_Standalone: return "Standalone ";
        case W::wrapperType_Unity: return "Unity ";
        case W::wrapperType_LV2:
        case W::wrapperType_Undefined: return {};
    }

    return {};
}

juce::String QvAboutPopup::versionText() const
{
    return formatName (pluginFormat) + TRANS ("Version") + " " + QUENTA_VERSION_STRING + " x64";
}

void QvAboutPopup::lookAndFeelChanged()
{
    juce::Label probe;
    font = getLookAndFeel().getLabelFont (probe);
    helpLink.setFont (font.withStyle (juce::Font::underlined), false, juce::Justification::horizontallyCentred);
    resized();
}

int QvAboutPopup::logoRowHeight (juce::Rectangle<int> inner) const
{
    // Converts image pixels to layout units and caps them at the space available: 120 pixels at
    // scale 2 give 60, or 40 if the box leaves only 40. The scale must not be 0.
    return std::min (inner.getHeight(), (int) ((float) settings.logo.image.getHeight() / settings.logo.scale));
}

void QvAboutPopup::resized()
{
    box.setPosition (getWidth() / 2 - settings.width / 2, getHeight() / 2 - settings.height / 2);

    const auto linkFont = font.withStyle (juce::Font::underlined);
    // The width follows the translated text, with 6 pixels to spare.
    helpLink.setSize (juce::roundToInt (linkFont.getStringWidthFloat (helpLink.getButtonText())) + 6, (int) font.getHeight());

    const auto inner = box.reduced (settings.horizontalMargin, settings.verticalMargin);
    const auto rowHeight = logoRowHeight (inner);
    helpLink.setTopLeftPosition (inner.getRight() - helpLink.getWidth(),
                                 (int) std::lround ((double) inner.getY() + (rowHeight - helpLink.getHeight()) / 2.0));
}

void QvAboutPopup::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.fillAll (settings.overlayColour);

    settings.shadow.drawForRectangle (g, box);
    g.setColour (settings.boxColour);
    g.fillRect (box);
    g.setColour (settings.borderColour);
    g.drawRect (box.toFloat(), 1.0f);

    auto inner = box.reduced (settings.horizontalMargin, settings.verticalMargin);
    const auto logoRow = inner.removeFromTop (logoRowHeight (inner));

    if (settings.logo.image.isValid())
    {
        const auto scale = 1.0f / settings.logo.scale;
        const auto logoWidth = (float) settings.logo.image.getWidth() * scale;
        const auto x = (float) inner.getX() + ((float) inner.getWidth() - logoWidth) / 2.0f;
        // Images are drawn with the opacity of the current colour, so a translucent border colour
        // would otherwise fade the logo.
        g.setOpacity (1.0f);
        g.drawImageTransformed (settings.logo.image,
                                juce::AffineTransform::scale (scale).translated (x, (float) logoRow.getY()));
    }

    // Rows are cut from the top. With a box 400 high, margins of 20 and a logo row of 60, the
    // version starts at 100, the ownership line at 130, and the notice fills 180 to 380.
    inner.removeFromTop (settings.verticalMargin);
    g.setColour (settings.textColour);
    g.drawText (versionText(), inner.removeFromTop (30), juce::Justification::centred, true);
    g.drawText (settings.ownership, inner.removeFromTop (30), juce::Justification::centredTop, true);
    inner.removeFromTop (settings.verticalMargin);
    g.drawFittedText (settings.notice, inner, juce::Justification::centredTop, 20, 0.0f);
}

void QvAboutPopup::mouseDown (const juce::MouseEvent&)
{
    // The link handles its own clicks, so they do not arrive here.
    if (onClose)
        onClose();
}
