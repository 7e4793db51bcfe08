#pragma once

#include "foundation/gui/XYPadComponent.h"
#include "foundation/ppf/ParameterFloat.h"

#include <atomic>
#include <deque>

namespace ppf
{
// An XY-pad handle whose centre stands for one or two float parameters: x for the first, y
// (counted from the bottom) for the second. Dragging writes them inside one gesture per drag;
// a change from anywhere moves the handle, asynchronously, on the message thread.
class AttachedHandle : public XYPadComponent::Handle,
                       public ParameterFloat::Listener,
                       private juce::AsyncUpdater
{
public:
    // Either parameter may be null; the caller sizes the handle and adds it to the pad.
    AttachedHandle (XYPadComponent& pad, ParameterFloat* xParameter, ParameterFloat* yParameter);
    ~AttachedHandle() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void resized() override;
    void moved() override;

    // On the message thread: repositions the handle unless the change is its own write.
    void parameterChanged (juce::StringRef paramID, float value) override;

    void updatePositionFromParameters();

    ParameterFloat* getXParameter() const noexcept { return xParameter; }
    ParameterFloat* getYParameter() const noexcept { return yParameter; }
    juce::Range<float> getXLimits() const noexcept { return xLimits; }
    juce::Range<float> getYLimits() const noexcept { return yLimits; }

protected:
    // Message thread only: parameterChanged is an asynchronous listener.
    std::atomic<bool> isUpdatingPosition { false };
    // The handle's own writes whose notifications have not come back yet, oldest first.
    std::deque<float> unheardX, unheardY;
    XYPadComponent& pad;
    ParameterFloat* xParameter = nullptr;
    ParameterFloat* yParameter = nullptr;
    juce::Range<float> xLimits;
    juce::Range<float> yLimits;

private:
    void handleAsyncUpdate() override;
    void wrote (std::deque<float>& unheard, float before, float after);
    void endDragGesture();
    bool isOnPadWithArea() const;

    // A drag's gestures are open from mouse-down to mouse-up, or to the handle's end.
    bool dragGestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE (AttachedHandle)
};

} // namespace ppf
