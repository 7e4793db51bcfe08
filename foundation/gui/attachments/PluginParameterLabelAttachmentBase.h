#pragma once

#include "foundation/gui/attachments/DescriptionTooltip.h"
#include "foundation/ppf/EditGesture.h"
#include "foundation/gui/attachments/LabelAttachmentCommonBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace ppf
{
// Shows a parameter's text in a label and sets the parameter from text typed into it; the
// derived attachment converts between text and the parameter's value.
template <typename ParameterType, typename ValueType>
class PluginParameterLabelAttachmentBase : public LabelAttachmentCommonBase,
                                           protected ParameterType::Listener,
                                           private juce::Label::Listener
{
public:
    void stopListeningToWidget() override { label.removeListener (this); }

protected:
    PluginParameterLabelAttachmentBase (ParameterType& p, juce::Label& l)
        : label (l), parameter (p), gesture (p)
    {
        label.setTooltip (descriptionTooltip (parameter.getDefinition().description));
    }

    // At the end of the derived constructor, once the conversions are set.
    void startListening()
    {
        parameter.addAsyncListener (this, false);
        label.addListener (this);
    }

    // First in the derived destructor, while the conversions still exist.
    void stopListening()
    {
        gesture.end();
        parameter.removeAsyncListener (this);
        label.removeListener (this);
    }

    void showText (const juce::String& text)
    {
        const juce::ScopedLock sl (callbackLock);
        const juce::ScopedValueSetter<bool> svs (updating, true);
        label.setText (text, juce::sendNotificationSync);
    }

    // The value a typed text stands for; none leaves the parameter as it is.
    virtual std::optional<ValueType> valueForText (const juce::String& text) const = 0;
    virtual ValueType currentValue() const = 0;
    virtual void setValue (ValueType value) = 0;
    virtual void showCurrentValue() = 0;

    juce::Label& label;
    ParameterType& parameter;

private:
    void labelTextChanged (juce::Label*) override
    {
        const juce::ScopedLock sl (callbackLock);

        if (updating)
            return;

        const auto value = valueForText (label.getText());

        if (value.has_value() && *value != currentValue())
            gesture.edit ([this, &value] { setValue (*value); });

        showCurrentValue();
    }

    EditGesture gesture;
    bool updating = false;
    juce::CriticalSection callbackLock;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterLabelAttachmentBase)
};

} // namespace ppf
