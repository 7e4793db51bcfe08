#pragma once

#include "foundation/gui/IconButton.h"
#include "processor/TzSurroundReverbSharedSettings.h"

#include <functional>
#include <memory>

// The gear button: opens the settings menu on mouse-down or from the keyboard, one menu at a time.
class SettingsButton : public IconButton
{
public:
    SettingsButton (std::shared_ptr<TzSurroundReverbSharedSettings> settings, const IconButton::Style& buttonStyle,
                    std::function<void()> onShowTutorial);
    ~SettingsButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress& key) override;

    void showPopupIfNotActive();
    void showPopup();
    void hidePopup();

    bool isMenuActive() const noexcept { return menuActive; }

private:
    std::shared_ptr<TzSurroundReverbSharedSettings> settings;
    bool menuActive = false;
    std::function<void()> showTutorial;
};
