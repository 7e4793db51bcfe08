#pragma once

#include "editor/resources/AboutPopupSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The about box over a dimmed editor; any click outside the help link closes it.
class QvAboutPopup : public juce::Component
{
public:
    QvAboutPopup (const AboutPopupSettings& settings, juce::AudioProcessor::WrapperType pluginFormat,
                  const juce::String& helpDocumentPath);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;

    // "VST3 ", "VST ", ... with a trailing blank; empty for a format without a name.
    static juce::String formatName (juce::AudioProcessor::WrapperType format);
    juce::String versionText() const;

    juce::Rectangle<int> getBox() const noexcept { return box; }
    juce::HyperlinkButton& getHelpLink() noexcept { return helpLink; }

    std::function<void()> onClose = [] {};

private:
    int logoRowHeight (juce::Rectangle<int> inner) const;

    AboutPopupSettings settings;
    juce::HyperlinkButton helpLink;
    juce::Rectangle<int> box;
    juce::AudioProcessor::WrapperType pluginFormat;
    juce::Font font;
};
