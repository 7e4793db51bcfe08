#pragma once

#include "foundation/gui/attachments/LabelAttachmentCommonBase.h"
#include "foundation/ppf/Bundle.h"
#include "processor/TzSurroundReverbSharedSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A caption field of two stacked labels, the caption and the parameter's value text. The shared
// label mode (LabelMode::Mode) picks which is shown: value the value text, name the caption, and
// dynamic (any other number too) the caption, switching to the value while the parameter changes
// or the field is hovered or edited.
class AttachedCrossfadingLabel : public juce::Component,
                                 public juce::Timer,
                                 private ppf::ParameterFloat::Listener,
                                 private ppf::ParameterChoice::Listener,
                                 private ppf::ParameterBool::Listener,
                                 private juce::Value::Listener
{
public:
    // Takes ownership of both labels; the parameter and either label may be null.
    AttachedCrossfadingLabel (ppf::Parameter* parameter, juce::Label* nameLabel, juce::Label* valueLabel,
                              juce::Value& labelMode);
    ~AttachedCrossfadingLabel() override;

    // A LabelMode::Mode, or any other number for dynamic.
    void setLabelMode (int mode);
    void showValue();
    void showName();
    // Ends any fade, the labels moved to its end.
    void cancelAnimations();

    // Hovering this component keeps the value shown as well.
    void addHoverSource (juce::Component& source);

    juce::Label* getNameLabel() const noexcept { return nameLabel.get(); }
    juce::Label* getValueLabel() const noexcept { return valueLabel.get(); }
    bool hasAttachment() const noexcept { return attachment != nullptr; }
    bool isListeningToParameter() const noexcept { return registered; }
    int getShownState() const noexcept { return shownState; }
    // The LabelMode::Mode last applied; -1 before the first.
    int getLabelModeCache() const noexcept { return labelModeCache; }

    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void timerCallback() override;

    static constexpr int timerPeriodMs = 200;
    const int holdTimeMs = 500;
    const int fadeToValueMs = 0;
    const int fadeToNameMs = 500;

private:
    void valueChanged (juce::Value&) override;
    void parameterChanged (juce::StringRef, float) override { noteActivity(); }
    void parameterChanged (juce::StringRef, int, const juce::String&) override { noteActivity(); }
    void parameterChanged (juce::StringRef, bool) override { noteActivity(); }
    void changeGestureBegan (juce::StringRef) override;
    void changeGestureEnded (juce::StringRef) override;

    void noteActivity();
    void registerWithParameter();
    void unregisterFromParameter();
    bool isBusy() const;

    int shownState = 0;
    int elapsedMs = 0;
    bool gestureActive = false;
    bool registered = false;
    juce::Value labelMode;
    int labelModeCache = -1;
    ppf::Parameter* parameter;
    std::unique_ptr<juce::Label> nameLabel, valueLabel;
    std::unique_ptr<ppf::LabelAttachmentCommonBase> attachment;
    std::vector<juce::Component::SafePointer<juce::Component>> hoverSources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedCrossfadingLabel)
};
