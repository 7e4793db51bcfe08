#include "foundation/gui/attachments/AttachedHandle.h"

#include "foundation/gui/ExtendedBoundsConstrainer.h"
#include "foundation/gui/attachments/DescriptionTooltip.h"

#include <cmath>

namespace ppf
{
namespace
{
juce::Range<float> limitsOf (const ParameterFloat& parameter)
{
    const auto& r = parameter.getNormalisableRange();
    return { r.start, juce::jmax (r.start, r.end) };
}

float clampedTo (juce::Range<float> limits, float v)
{
    return v < limits.getStart() ? limits.getStart() : juce::jmin (limits.getEnd(), v);
}

// A value beyond the pad's axis maps to its edge (JUCE asserts on it in debug builds).
float proportionOf (const juce::NormalisableRange<float>& axis, float v)
{
    return axis.convertTo0to1 (juce::jlimit (axis.start, axis.end, v));
}

// Sets the flag for a scope and puts the previous value back afterwards.
struct ScopedFlag
{
    explicit ScopedFlag (std::atomic<bool>& f) : flag (f), previous (f.exchange (true)) {}
    ~ScopedFlag() { flag.store (previous); }

    std::atomic<bool>& flag;
    const bool previous;
};
} // namespace

AttachedHandle::AttachedHandle (XYPadComponent& p, ParameterFloat* x, ParameterFloat* y)
    : pad (p), xParameter (x), yParameter (y)
{
    juce::String tooltip;

    if (xParameter != nullptr)
    {
        xLimits = limitsOf (*xParameter);
        xParameter->addAsyncListener (this, true);
        tooltip = descriptionTooltip (xParameter->getDefinition().description);

        if (yParameter == nullptr)
            shape = verticalLine;
    }

    if (yParameter != nullptr)
    {
        yLimits = limitsOf (*yParameter);
        yParameter->addAsyncListener (this, true);

        if (tooltip.isEmpty())
            tooltip = descriptionTooltip (yParameter->getDefinition().description);

        if (xParameter == nullptr)
            shape = horizontalLine;
    }

    setTooltip (tooltip);
}

AttachedHandle::~AttachedHandle()
{
    // A handle destroyed mid-drag still closes its gestures for the host.
    endDragGesture();

    if (xParameter != nullptr)
        xParameter->removeAsyncListener (this);

    if (yParameter != nullptr)
        yParameter->removeAsyncListener (this);

    xParameter = nullptr;
    yParameter = nullptr;
    cancelPendingUpdate();
}

// An asynchronous listener: called on the message thread, so no other thread ever calls into a
// handle (one being destroyed included) and automation on the audio thread posts nothing. The
// handle's own writes come back here later, in order: they leave it where the drag put it. Any
// other value is an outside change, and then the writes still unheard are no longer recognised:
// a later outside change back to one of their values must move the handle too.
void AttachedHandle::parameterChanged (juce::StringRef paramID, float value)
{
    auto* unheard = xParameter != nullptr && xParameter->getParamID() == paramID   ? &unheardX
                    : yParameter != nullptr && yParameter->getParamID() == paramID ? &unheardY
                                                                                   : nullptr;

    if (unheard != nullptr && ! unheard->empty() && unheard->front() == value)
    {
        unheard->pop_front();
        return;
    }

    if (unheard != nullptr)
        unheard->clear();

    if (! isUpdatingPosition.load())
        triggerAsyncUpdate();
}

// A write that changes nothing is not announced, so it is not awaited; the parameter's queue
// holds no more than its capacity, so neither does this.
void AttachedHandle::wrote (std::deque<float>& unheard, float before, float after)
{
    if (after == before)
        return;

    unheard.push_back (after);

    if (unheard.size() > (size_t) ParameterFloat::maxPendingEvents)
        unheard.pop_front();
}

void AttachedHandle::handleAsyncUpdate()
{
    updatePositionFromParameters();
}

void AttachedHandle::updatePositionFromParameters()
{
    const float nx = xParameter != nullptr ? proportionOf (pad.xRange, xParameter->getValue()) : getNormalisedX();
    const float ny = yParameter != nullptr ? proportionOf (pad.yRange, yParameter->getValue()) : getNormalisedY();
    const int cx = (int) ((float) pad.getWidth() * nx);
    const int cy = (int) ((float) pad.getHeight() * (1.0f - ny));
    const int w = getWidth(), h = getHeight();

    const ScopedFlag updating (isUpdatingPosition);
    constrainer->setBoundsForComponent (this, { cx - w / 2, cy - h / 2, w, h }, false, false, false, false);
}

void AttachedHandle::mouseDown (const juce::MouseEvent& e)
{
    if (! dragGestureOpen)
    {
        dragGestureOpen = true;

        if (xParameter != nullptr)
            xParameter->beginChangeGesture();

        if (yParameter != nullptr)
            yParameter->beginChangeGesture();
    }

    Handle::mouseDown (e);
}

void AttachedHandle::mouseUp (const juce::MouseEvent& e)
{
    endDragGesture();
    Handle::mouseUp (e);
}

void AttachedHandle::endDragGesture()
{
    if (! dragGestureOpen)
        return;

    dragGestureOpen = false;

    if (xParameter != nullptr)
        xParameter->endChangeGesture();

    if (yParameter != nullptr)
        yParameter->endChangeGesture();
}

void AttachedHandle::mouseDoubleClick (const juce::MouseEvent&)
{
    if (xParameter != nullptr)
        xParameter->resetToDefault();

    if (yParameter != nullptr)
        yParameter->resetToDefault();
}

void AttachedHandle::moved()
{
    if (isUpdatingPosition.load() || ! isOnPadWithArea())
        return;

    const ScopedFlag updating (isUpdatingPosition);

    if (xParameter != nullptr)
    {
        const auto before = xParameter->getValue();
        xParameter->setValue (clampedTo (xLimits, pad.xRange.convertFrom0to1 (getNormalisedX())));
        wrote (unheardX, before, xParameter->getValue());
    }

    if (yParameter != nullptr)
    {
        const auto before = yParameter->getValue();
        yParameter->setValue (clampedTo (yLimits, pad.yRange.convertFrom0to1 (getNormalisedY())));
        wrote (unheardY, before, yParameter->getValue());
    }
}

// Off the pad, or on a pad without an area, the handle's position says nothing about a value.
bool AttachedHandle::isOnPadWithArea() const
{
    return getParentComponent() == &pad && pad.getWidth() > 0 && pad.getHeight() > 0;
}

void AttachedHandle::resized()
{
    Handle::resized();

    if (getParentComponent() != &pad)
        return;

    // An axis without a parameter is pinned where the handle stands.
    if (xParameter == nullptr)
        xLimits = juce::Range<float>::emptyRange (pad.xRange.convertFrom0to1 (getNormalisedX()));

    if (yParameter == nullptr)
        yLimits = juce::Range<float>::emptyRange (pad.yRange.convertFrom0to1 (getNormalisedY()));

    const int W = pad.getWidth(), H = pad.getHeight();

    if (W == 0 || H == 0)
        return;

    const int left = (int) std::floor (proportionOf (pad.xRange, xLimits.getStart()) * (float) W);
    const int right = xParameter != nullptr ? (int) std::ceil (proportionOf (pad.xRange, xLimits.getEnd()) * (float) W) : left;
    const int top = (int) std::floor ((1.0f - proportionOf (pad.yRange, yLimits.getEnd())) * (float) H);
    const int bottom = yParameter != nullptr ? (int) std::ceil ((1.0f - proportionOf (pad.yRange, yLimits.getStart())) * (float) H) : top;

    constrainer = std::make_unique<ExtendedBoundsConstrainer> (juce::Rectangle<int> (left, top, right - left, bottom - top));
    const int halfH = getHeight() / 2, halfW = getWidth() / 2;
    constrainer->setMinimumOnscreenAmounts (halfH, halfW, halfH, halfW);

    updatePositionFromParameters();
}

} // namespace ppf
