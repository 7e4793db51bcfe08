/*
 * Builds and draws the editor's top strip as a template over the processor type, reading the
 * preset backend, the parameter bundle and the user preset folder from it. The constructor creates
 * the child components and hands them their callbacks, resized() places them from the bar's size
 * and the logo's pixel scale, and lookAndFeelChanged() copies colours from the current look into
 * the two buttons. The bar's own background comes from the two colours given at construction, not
 * from the look.
 */
#pragma once

#include "editor/widgets/ImageComponentWithMouseDownCallback.h"
#include "editor/resources/ScaledImage.h"
#include "editor/widgets/SettingsButton.h"
#include "editor/resources/TintImage.h"
#include "foundation/Constants.h"
#include "foundation/gui/IconButton.h"
#include "foundation/gui/IconData.h"
#include "foundation/gui/UiLanguage.h"
#include "foundation/gui/attachments/AttachedButton.h"
#include "presets/gui/PresetBarComponent.h"

#include <functional>
#include <memory>

// The strip across the top of the editor: logo (opens the about box), preset bar, settings, bypass.
template <typename Processor>
class TopBar : public juce::Component
{
public:
    // The image and the callbacks are moved out of their parameters, so the body must read the
    // member logo and not logoImage.
    TopBar (Processor& p, std::shared_ptr<TzSurroundReverbSharedSettings> settings, std::function<void()> onLogoClicked,
            juce::Colour background, juce::Colour accent, ScaledImage logoImage, std::function<void()> onShowTutorial)
        : processor (p),
          logo (std::move (logoImage)),
          accentColour (accent),
          backgroundColour (background),
          logoComponent (juce::String()),
          presetBar (makePresetBarParts (p), p.presetBackend),
          settingsButton (std::move (settings), buttonStyle(), std::move (onShowTutorial)),
          bypassButton (p.bundle, ParameterIDs::bypass, bypassIconData.bytes, bypassIconData.size, buttonStyle())
    {
        // tintImage() returns a copy, so the member keeps the image as it was passed in, and
        // resized() reads its size. A white pixel takes on the background colour, a black one
        // stays black.
        logoComponent.setImage (tintImage (logo.image, backgroundColour));
        logoComponent.setMouseCursor (juce::MouseCursor::PointingHandCursor);

        const auto about = TRANS ("About"), dots = TRANS ("...");
        // Word order depends on the language: the product name comes first for "JP", otherwise the
        // translated "About" does. The dots end the text in both cases.
        logoComponent.setTooltip (getUiLanguageCode() == "JP" ? productName + " " + about + dots
                                                              : about + " " + productName + dots);
        logoComponent.onMouseDown = std::move (onLogoClicked);

        addAndMakeVisible (logoComponent);
        addAndMakeVisible (presetBar);
        addAndMakeVisible (settingsButton);
        addAndMakeVisible (bypassButton);

        settingsButton.setWantsKeyboardFocus (true);
        bypassButton.setWantsKeyboardFocus (true);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (accentColour);

        const auto w = (float) getWidth(), h = (float) getHeight();

        // Paints concentric circles from large to small, so that each one leaves a ring of the
        // previous one visible. Position and size shift together, which keeps the centre at 40 %
        // of the width on the bottom edge, so only upper halves show. The first is 315 wide with
        // 1/8 of the background colour, the seventh 45 wide with 7/8, and the eighth has size 0.
        for (int i = 1; i <= 8; ++i)
        {
            const auto step = 22.5f * (float) i;
            const auto size = std::max (0.0f, 360.0f - 45.0f * (float) i);
            g.setColour (accentColour.interpolatedWith (backgroundColour, (float) i * 0.125f));
            g.fillEllipse (0.4f * w - 180.0f + step, h - 180.0f + step, size, size);
        }
    }

    void resized() override
    {
        const int w = getWidth(), h = getHeight();
        // Pixels divided by the scale give display units: an image 200 pixels wide at scale 2
        // takes 100.
        const int logoW = (int) ((float) logo.image.getWidth() / logo.scale);
        const int logoH = (int) ((float) logo.image.getHeight() / logo.scale);
        // The vertical margin also serves as the left margin. If the spare height is odd, the
        // component gets one unit more than the logo: h = 41 and logoH = 20 give a margin of 10
        // and a height of 21.
        const int m = (h - logoH) / 2;
        logoComponent.setBounds (m, m, std::max (0, logoW), std::max (0, h - 2 * m));

        auto area = juce::Rectangle<int> (0, 0, w, h);
        // Slices are cut from the right, so the order of these calls is the order on screen from
        // right to left. At a width of 800 the bypass button starts at 766, the settings button at
        // 742 and the preset bar at 492.
        area.removeFromRight (10);
        bypassButton.setBounds (area.removeFromRight (24).withSizeKeepingCentre (24, 24));
        settingsButton.setBounds (area.removeFromRight (24).withSizeKeepingCentre (24, 24));
        presetBar.setBounds (area.removeFromRight (250).withSizeKeepingCentre (250, 24));
    }

    // The colours are set on the buttons themselves and would keep their old values after a change
    // of look, so they are fetched again here.
    void lookAndFeelChanged() override
    {
        auto& lf = getLookAndFeel();
        // Taken from the combo box colour, so the buttons get the same background as combo boxes
        // in this look.
        const auto buttonBackground = lf.findColour (juce::ComboBox::backgroundColourId);

        settingsButton.setColour (juce::TextButton::buttonColourId, buttonBackground);
        // Uses the look's "on" text colour for the "off" state on purpose; the bypass button does
        // the same below.
        settingsButton.setColour (juce::TextButton::textColourOffId, lf.findColour (juce::TextButton::textColourOnId));

        bypassButton.setColour (juce::TextButton::buttonColourId, buttonBackground);
        // Both states share one background, so of the colours set here only the text colour tells
        // them apart. When on, it is the look's "off" colour at alpha 0x4C, 76 of 255 or about 30
        // %.
        bypassButton.setColour (juce::TextButton::buttonOnColourId, buttonBackground);
        bypassButton.setColour (juce::TextButton::textColourOffId, lf.findColour (juce::TextButton::textColourOnId));
        bypassButton.setColour (juce::TextButton::textColourOnId,
                                lf.findColour (juce::TextButton::textColourOffId).withAlpha ((juce::uint8) 0x4C));
    }

    ImageComponentWithMouseDownCallback& getLogoComponent() noexcept { return logoComponent; }
    PresetBarComponent& getPresetBar() noexcept { return presetBar; }
    SettingsButton& getSettingsButton() noexcept { return settingsButton; }
    // Returned as the JUCE base class, so callers do not depend on the attachment type.
    juce::Button& getBypassButton() noexcept { return bypassButton; }

private:
    static IconButton::Style buttonStyle() { return { true, 7, false, false }; }

    // Static because it runs in the constructor's initialiser list, before the bar's later members
    // exist; it may use only the processor.
    static PresetBarComponent::Components makePresetBarParts (Processor& p)
    {
        PresetBarComponent::Components parts;
        parts.previousButton = createPresetBarPreviousButton();
        parts.nextButton = createPresetBarNextButton();
        parts.menuButton = createPresetBarMenuButton();

        // Loops over raw pointers; parts keeps ownership of the buttons.
        for (auto* button : { parts.previousButton.get(), parts.nextButton.get(), parts.menuButton.get() })
            button->setSize (24, 24);

        parts.comboBox = createPresetBarComboBox();
        parts.modifiedPrefix = "* ";
        // Read once at construction, so a later change of folder does not reach this string.
        parts.userPresetFolder = p.globalDspResources->userPresets.getFolder().getFullPathName();
        // Captures the processor by reference, so it must outlive whatever holds this callback.
        parts.reloadUserPresets = [&p] { p.presetBackend.reloadUserPresets(); };
        return parts;
    }

    Processor& processor;
    ScaledImage logo;
    juce::Colour accentColour, backgroundColour;
    ImageComponentWithMouseDownCallback logoComponent;
    PresetBarComponent presetBar;
    SettingsButton settingsButton;
    ppf::AttachedButton<IconButton> bypassButton;

    JUCE_DECLARE_NON_COPYABLE (TopBar)
};
