#include "foundation/gui/attachments/PluginParameterChoiceSliderAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

#include <cmath>

namespace ppf
{
namespace
{
// Halves away from zero; a non-finite value gives -1, which is no choice.
int nearestIndex (double v)
{
    return std::isfinite (v) ? (int) std::round (v) : -1;
}
} // namespace

PluginParameterChoiceSliderAttachment::PluginParameterChoiceSliderAttachment (ParameterChoice& p, juce::Slider& s)
    : slider (s), parameter (p)
{
    const auto& definition = parameter.getDefinition();
    slider.setTooltip (descriptionTooltip (definition.description));

    slider.textFromValueFunction = [indexToText = definition.indexToText] (double v) { return indexToText (nearestIndex (v), 0); };
    slider.valueFromTextFunction = [textToIndex = definition.textToIndex] (const juce::String& text) { return (double) textToIndex (text); };
    slider.setDoubleClickReturnValue (true, (double) definition.getDefaultIndex(), juce::ModifierKeys::altModifier);
    slider.setNormalisableRange ({ 0.0, (double) (parameter.getNumChoices() - 1), 1.0, 1.0, false });

    parameter.addAsyncListener (this, false);
    slider.addListener (this);
}

PluginParameterChoiceSliderAttachment::~PluginParameterChoiceSliderAttachment()
{
    // A slider destroyed mid-drag never sends its drag end; the host must still see one.
    for (; openDrags > 0; --openDrags)
        parameter.endChangeGesture();

    parameter.removeAsyncListener (this);
    slider.removeListener (this);
}

void PluginParameterChoiceSliderAttachment::parameterChanged (juce::StringRef, int newIndex, const juce::String&)
{
    const juce::ScopedLock sl (callbackLock);
    const juce::ScopedValueSetter<bool> svs (updating, true);
    slider.setValue ((double) newIndex, juce::sendNotificationSync);
}

void PluginParameterChoiceSliderAttachment::sliderValueChanged (juce::Slider*)
{
    const juce::ScopedLock sl (callbackLock);

    if (updating)
        return;

    const auto index = nearestIndex (slider.getValue());

    if (index != parameter.getIndex())
        parameter.setIndex (index);
}

void PluginParameterChoiceSliderAttachment::sliderDragStarted (juce::Slider*)
{
    ++openDrags;
    parameter.beginChangeGesture();
}

void PluginParameterChoiceSliderAttachment::sliderDragEnded (juce::Slider*)
{
    if (openDrags > 0)
        --openDrags;

    parameter.endChangeGesture();
}

} // namespace ppf
