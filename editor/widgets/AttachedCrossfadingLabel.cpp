/*
 * Switches a field between caption and value according to the mode, with activity and time
 * deciding in dynamic mode. There the value is brought up by noteActivity, called on parameter
 * changes, gestures and mouse moves, and by the timer, which polls isBusy for hovering and
 * editing. The timer also brings the caption back once nothing has been busy for the hold time.
 * The value and name modes run without timer or parameter listener, so activity does not affect
 * them.
 */
#include "editor/widgets/AttachedCrossfadingLabel.h"

#include "foundation/gui/attachments/PluginParameterBoolLabelAttachment.h"
#include "foundation/gui/attachments/PluginParameterChoiceLabelAttachment.h"
#include "foundation/gui/attachments/PluginParameterFloatLabelAttachment.h"

namespace
{
juce::ComponentAnimator& animator() { return juce::Desktop::getInstance().getAnimator(); }
} // namespace

// Copying a juce::Value shares its source, so labelMode follows later changes to modeValue. A
// parameter of another type, or null, leaves attachment empty.
AttachedCrossfadingLabel::AttachedCrossfadingLabel (ppf::Parameter* param, juce::Label* name, juce::Label* value,
                                                    juce::Value& modeValue)
    : labelMode (modeValue), parameter (param), nameLabel (name), valueLabel (value)
{
    if (parameter != nullptr && nameLabel != nullptr)
        nameLabel->setText (parameter->getName(), juce::dontSendNotification);

    if (nameLabel != nullptr)
        addAndMakeVisible (*nameLabel);
    if (valueLabel != nullptr)
        addAndMakeVisible (*valueLabel);

    if (valueLabel != nullptr)
    {
        if (auto* f = dynamic_cast<ppf::ParameterFloat*> (parameter))
            attachment = std::make_unique<ppf::PluginParameterFloatLabelAttachment> (*f, *valueLabel);
        else if (auto* c = dynamic_cast<ppf::ParameterChoice*> (parameter))
            attachment = std::make_unique<ppf::PluginParameterChoiceLabelAttachment> (*c, *valueLabel);
        else if (auto* b = dynamic_cast<ppf::ParameterBool*> (parameter))
            attachment = std::make_unique<ppf::PluginParameterBoolLabelAttachment> (*b, *valueLabel);
    }

    labelMode.addListener (this);
    // The cache still holds -1 here, so the mode is applied rather than taken as unchanged.
    setLabelMode ((int) labelMode.getValue());
}

AttachedCrossfadingLabel::~AttachedCrossfadingLabel()
{
    // The timer and the listener stop first so that neither starts a new fade; the attachment,
    // which was given the value label, goes before that label does.
    stopTimer();
    unregisterFromParameter();
    labelMode.removeListener (this);
    cancelAnimations();
    attachment.reset();
}

void AttachedCrossfadingLabel::setLabelMode (int mode)
{
    if (mode == LabelMode::value || mode == LabelMode::name)
    {
        // A repeat of the current mode leaves a running fade alone.
        if (labelModeCache == mode)
            return;

        labelModeCache = mode;
        unregisterFromParameter();
        if (mode == LabelMode::value)
            showValue();
        else
            showName();
        stopTimer();
        return;
    }

    if (labelModeCache == LabelMode::dynamic)
        return;

    labelModeCache = LabelMode::dynamic;
    registerWithParameter();
    startTimer (timerPeriodMs);
    showName();
}

void AttachedCrossfadingLabel::showValue()
{
    // Finishing an old fade first means the bounds read below are settled ones.
    cancelAnimations();

    if (fadeToValueMs > 0)
    {
        if (nameLabel != nullptr)
            animator().animateComponent (nameLabel.get(), nameLabel->getBounds(), 0.0f, fadeToValueMs, false, 0.0, 0.0);
        if (valueLabel != nullptr)
        {
            animator().animateComponent (valueLabel.get(), valueLabel->getBounds(), 1.0f, fadeToValueMs, false, 0.0, 0.0);
            valueLabel->setVisible (true);
        }
    }
    else
    {
        if (nameLabel != nullptr)
        {
            nameLabel->setVisible (false);
            // Alpha follows visibility because the next fade to the caption starts from the alpha
            // left here.
            nameLabel->setAlpha (0.0f);
        }
        if (valueLabel != nullptr)
        {
            valueLabel->setVisible (true);
            valueLabel->setAlpha (1.0f);
        }
    }

    // 1 for the value, 0 for the caption; set when a fade starts, not when it ends.
    shownState = 1;
}

void AttachedCrossfadingLabel::showName()
{
    cancelAnimations();

    if (fadeToNameMs > 0)
    {
        // The animator makes both labels visible.
        if (nameLabel != nullptr)
            animator().animateComponent (nameLabel.get(), nameLabel->getBounds(), 1.0f, fadeToNameMs, false, 0.0, 0.0);
        if (valueLabel != nullptr)
            animator().animateComponent (valueLabel.get(), valueLabel->getBounds(), 0.0f, fadeToNameMs, false, 0.0, 0.0);
    }
    else
    {
        if (nameLabel != nullptr)
        {
            nameLabel->setVisible (true);
            nameLabel->setAlpha (1.0f);
        }
        if (valueLabel != nullptr)
        {
            valueLabel->setVisible (false);
            valueLabel->setAlpha (0.0f);
        }
    }

    shownState = 0;
}

void AttachedCrossfadingLabel::addHoverSource (juce::Component& source)
{
    hoverSources.emplace_back (&source);
}

void AttachedCrossfadingLabel::resized()
{
    // A running fade would go on setting the bounds it was given at its start and undo the
    // centring.
    cancelAnimations();

    for (auto* label : { nameLabel.get(), valueLabel.get() })
        if (label != nullptr)
            label->setTopLeftPosition (getWidth() / 2 - label->getWidth() / 2, getHeight() / 2 - label->getHeight() / 2);
}

void AttachedCrossfadingLabel::mouseMove (const juce::MouseEvent&)
{
    // Without this check, a mouse move during the fade back to the caption would cut it off.
    if (animator().isAnimating (nameLabel.get()) || animator().isAnimating (valueLabel.get()))
        return;

    noteActivity();
}

void AttachedCrossfadingLabel::timerCallback()
{
    // A tick already queued when the mode left "Dynamic".
    if (labelModeCache != LabelMode::dynamic)
        return;

    if (isBusy())
    {
        if (shownState != 1)
            showValue();
        elapsedMs = 0;
        return;
    }

    // Ticks are 200 ms apart and the hold is 500: after the last busy tick elapsedMs reads 0, 200,
    // 400 and then 600, so the fourth tick starts the fade, about 800 ms later.
    if (elapsedMs >= holdTimeMs && shownState != 0)
        showName();
    else
        elapsedMs += timerPeriodMs;
}

void AttachedCrossfadingLabel::valueChanged (juce::Value&)
{
    setLabelMode ((int) labelMode.getValue());
}

void AttachedCrossfadingLabel::changeGestureBegan (juce::StringRef)
{
    // Keeps isBusy() true while a control is held still and no value changes arrive.
    gestureActive = true;
    noteActivity();
}

void AttachedCrossfadingLabel::changeGestureEnded (juce::StringRef)
{
    gestureActive = false;
}

void AttachedCrossfadingLabel::noteActivity()
{
    if (labelModeCache != LabelMode::dynamic)
        return;

    if (shownState != 1)
        showValue();
    elapsedMs = 0;
}

void AttachedCrossfadingLabel::registerWithParameter()
{
    if (registered)
        return;

    // In each branch this converts to the listener base of that type; a parameter of no listed
    // type leaves registered false.
    if (auto* f = dynamic_cast<ppf::ParameterFloat*> (parameter))
        f->addAsyncListener (this, true);
    else if (auto* c = dynamic_cast<ppf::ParameterChoice*> (parameter))
        c->addAsyncListener (this, true);
    else if (auto* b = dynamic_cast<ppf::ParameterBool*> (parameter))
        b->addAsyncListener (this, true);
    else
        return;

    registered = true;
}

void AttachedCrossfadingLabel::unregisterFromParameter()
{
    if (! registered)
        return;

    if (auto* f = dynamic_cast<ppf::ParameterFloat*> (parameter))
        f->removeAsyncListener (this);
    else if (auto* c = dynamic_cast<ppf::ParameterChoice*> (parameter))
        c->removeAsyncListener (this);
    else if (auto* b = dynamic_cast<ppf::ParameterBool*> (parameter))
        b->removeAsyncListener (this);

    registered = false;
}

void AttachedCrossfadingLabel::cancelAnimations()
{
    // true moves the label to the end of its fade, so it is not left half transparent.
    if (nameLabel != nullptr)
        animator().cancelAnimation (nameLabel.get(), true);
    if (valueLabel != nullptr)
        animator().cancelAnimation (valueLabel.get(), true);
}

bool AttachedCrossfadingLabel::isBusy() const
{
    if (gestureActive || (valueLabel != nullptr && valueLabel->isBeingEdited()))
        return true;

    for (auto* label : { nameLabel.get(), valueLabel.get() })
        if (label != nullptr && label->isMouseOverOrDragging())
            return true;

    // A source may be deleted before this field; its safe pointer then reads null and is skipped.
    for (const auto& source : hoverSources)
        if (source != nullptr && source->isMouseOverOrDragging())
            return true;

    return false;
}
