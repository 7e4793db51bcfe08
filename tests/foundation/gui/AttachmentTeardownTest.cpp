/*
 * Destroys, detaches or rebinds parameter widgets at awkward moments and checks that nothing of
 * the old connection survives. A table describes each widget kind by how to make it and how to
 * start and end an edit, and one loop takes every kind through every state before destroying it.
 * Two further tests keep the widget alive: one removes only its attachment, the other moves it to
 * a different parameter. Gesture timeouts run on the fixture's manual clock, while queued
 * notifications need the message loop, so the tests drive the two separately.
 */
#include "tests/foundation/gui/AttachmentTestSupport.h"

#include "foundation/gui/attachments/AttachedButton.h"
#include "foundation/gui/attachments/AttachedLabel.h"
#include "foundation/gui/attachments/AttachedHandle.h"
#include "foundation/gui/attachments/AttachedSlider.h"
#include "foundation/gui/attachments/AttachedToggleButtonGroup.h"
#include "foundation/gui/attachments/ParameterLockIconButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace attachtest;

namespace
{
// One row of the table below. Widgets are held as plain components so that one loop can run them
// all; the edit functions cast back to the type they need, and a row pairing the wrong two throws
// std::bad_cast.
struct WidgetKind
{
    const char* name;
    const char* parameterID;
    std::function<std::unique_ptr<juce::Component> (Fixture&)> make;
    // A user action that opens a change gesture, as far as the widget allows one.
    std::function<void (juce::Component&)> startEdit;
    // A second parameter the widget drives, if any.
    const char* otherParameterID = nullptr;
    // Ends the user action where the widget needs it (a mouse button let go).
    std::function<void (juce::Component&)> endEdit = nullptr;
};

// Gives the plain constructor call, bundle and id, as a function the table can store. The id
// pointer is captured as it is, so it must outlive the function; the callers here pass string
// literals.
template <typename W>
std::function<std::unique_ptr<juce::Component> (Fixture&)> maker (const char* id)
{
    return [id] (Fixture& f) { return std::make_unique<W> (f.bundle, id); };
}

// Mouse down and a drag to the far end; the mouse button stays down.
void dragSlider (juce::Component& c)
{
    auto& slider = dynamic_cast<juce::Slider&> (c);
    // The slider needs a size before it gets mouse events, since it turns the mouse position into
    // a value by its own bounds. The drag runs from the middle, 150, to the last pixel, 299.
    slider.setBounds (0, 0, 300, 20);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown (mouseEventOn (slider, { 150.0f, 10.0f }, left));
    slider.mouseDrag (mouseEventOn (slider, { 299.0f, 10.0f }, left));
}

// Commits through the label's editor, so the text must be one the parameter can read: a number, a
// choice's name or the text of a bool state.
void typeChange (juce::Component& c, const char* text) { typeInto (dynamic_cast<juce::Label&> (c), text); }

void clickNow (juce::Component& c)
{
    auto& button = dynamic_cast<juce::Button&> (c);
    button.triggerClick();
    // triggerClick only posts a message. The condition is never true, so the loop runs for the
    // whole 20 ms and the click is delivered before the caller goes on.
    ppftest::pumpUntil ([] { return false; }, 20);
}

void clickOption (juce::Component& c)
{
    auto& group = dynamic_cast<ToggleButtonGroup&> (c);
    // The choice parameter starts at its first option, so clicking the last one is a real change
    // that opens a gesture.
    group.getButton (group.getNumButtons() - 1)->triggerClick();
    ppftest::pumpUntil ([] { return false; }, 20);
}

// A pad of 200 x 100 whose one handle is bound to the parameters given.
std::function<std::unique_ptr<juce::Component> (Fixture&)> padWith (const char* xID, const char* yID)
{
    // The ids are captured as pointers, which is enough for literals. A null id leaves that axis
    // without a parameter.
    return [xID, yID] (Fixture& f) {
        auto pad = std::make_unique<XYPadComponent>();
        auto* x = xID != nullptr ? &f.parameter<ppf::ParameterFloat> (xID) : nullptr;
        auto* y = yID != nullptr ? &f.parameter<ppf::ParameterFloat> (yID) : nullptr;
        // The handle is given the pad it will sit on, and the pad then takes ownership of it, so
        // destroying the pad destroys the handle too.
        auto handle = std::make_unique<ppf::AttachedHandle> (*pad, x, y);
        handle->setSize (10, 10);
        pad->addHandle (std::move (handle));
        pad->setBounds (0, 0, 200, 100);
        return std::unique_ptr<juce::Component> (std::move (pad));
    };
}

// Mouse down on the handle and a drag; the mouse button stays down.
void dragHandle (juce::Component& c)
{
    auto& handle = *dynamic_cast<XYPadComponent&> (c).getHandle (0);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    handle.mouseDown (mouseEventOn (handle, { 5.0f, 5.0f }, left));
    // Built by hand because mouseEventOn puts the press and the current position at the same
    // point. Here the press is at (5, 5) and the mouse at (25, 15), a drag of 20 to the right and
    // 10 down. On a 200 pixel pad that takes an x value of 0.5 to 0.6.
    handle.mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 25.0f, 15.0f }, left,
                                        juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &handle, &handle,
                                        juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, true));
}

void releaseHandle (juce::Component& c)
{
    auto& handle = *dynamic_cast<XYPadComponent&> (c).getHandle (0);
    handle.mouseUp (mouseEventOn (handle, { 5.0f, 5.0f }));
}

std::unique_ptr<juce::Component> lockButtonFor (Fixture& f)
{
    // Has its own maker because the constructor also needs a style and two colours, which maker
    // cannot pass.
    return std::make_unique<ppf::ParameterLockIconButton> (f.bundle, "mix", IconButton::Style {}, juce::Colours::blue, juce::Colours::grey);
}

// The same widget template appears once for each parameter type it supports, since a float, a
// choice and a bool are each attached differently. Only the handles name an endEdit, and only the
// xy handle drives a second parameter. A new widget kind is covered by adding a row.
const WidgetKind kinds[] {
    { "float slider", "mix", maker<ppf::AttachedSlider<juce::Slider>> ("mix"), dragSlider },
    { "choice slider", "analyzerMode", maker<ppf::AttachedSlider<juce::Slider>> ("analyzerMode"), dragSlider },
    { "bool slider", "bypass", maker<ppf::AttachedSlider<juce::Slider>> ("bypass"), dragSlider },
    { "float label", "mix", maker<ppf::AttachedLabel<juce::Label>> ("mix"), [] (juce::Component& c) { typeChange (c, "0.9"); } },
    { "choice label", "analyzerMode", maker<ppf::AttachedLabel<juce::Label>> ("analyzerMode"), [] (juce::Component& c) { typeChange (c, "Waveform"); } },
    { "bool label", "bypass", maker<ppf::AttachedLabel<juce::Label>> ("bypass"), [] (juce::Component& c) { typeChange (c, "On"); } },
    { "bool button", "bypass", maker<ppf::AttachedButton<juce::TextButton>> ("bypass"), clickNow },
    { "choice button", "analyzerMode", maker<ppf::AttachedButton<juce::TextButton>> ("analyzerMode"), clickNow },
    { "choice group", "analyzerMode", maker<ppf::AttachedToggleButtonGroup<ToggleButtonGroup>> ("analyzerMode"), clickOption },
    { "bool group", "bypass", maker<ppf::AttachedToggleButtonGroup<ToggleButtonGroup>> ("bypass"), clickOption },
    { "x handle", "mix", padWith ("mix", nullptr), dragHandle, nullptr, releaseHandle },
    { "y handle", "mix", padWith (nullptr, "mix"), dragHandle, nullptr, releaseHandle },
    { "xy handle", "mix", padWith ("mix", "freq"), dragHandle, "freq", releaseHandle },
    { "lock button", "mix", lockButtonFor, clickNow },
};
} // namespace

TEST (AttachmentTeardown, EveryWidgetKindInEveryStateLeavesNothingBehind)
{
    // The moments at which the widget is destroyed: untouched, 100 ms into an edit, the same with
    // a change from elsewhere on its way to it, and 600 ms after the edit. A button's gesture
    // closes 500 ms after its last write, so 100 falls inside that time and 600 beyond it.
    enum State
    {
        idle,
        editing,
        editingWithChangeQueued,
        afterGesture
    };

    for (const auto& kind : kinds)
    {
        for (auto state : { idle, editing, editingWithChangeQueued, afterGesture })
        {
            SCOPED_TRACE (juce::String (kind.name) + ", state " + juce::String ((int) state));
            // New for each pass, so timers, host events and values cannot leak from one state to
            // the next. It is declared before the widget, which is therefore destroyed first even
            // on an early exit.
            Fixture f;
            auto& parameter = *f.bundle.getParameter (kind.parameterID);
            auto widget = kind.make (f);

            if (state != idle)
                kind.startEdit (*widget);

            // Goes to the opposite end so that the value really changes: 0.9 becomes 0, and 0.5
            // becomes 1. A write of the same value might notify nobody and leave nothing queued.
            if (state == editingWithChangeQueued)
                parameter.setNormalisedValue (parameter.getNormalisedValue() > 0.5f ? 0.0f : 1.0f);

            if (state == editing || state == editingWithChangeQueued)
                f.clock.advance (100);
            else if (state == afterGesture)
            {
                if (kind.endEdit != nullptr)
                    kind.endEdit (*widget);

                f.clock.advance (600);
            }

            // The step under test: the destructor has to close an open gesture, stop its timer and
            // drop any notification still on its way.
            widget.reset();

            EXPECT_EQ (f.clock.runningTimers(), 0u);

            for (const char* id : { kind.parameterID, kind.otherParameterID })
            {
                if (id == nullptr)
                    continue;

                SCOPED_TRACE (id);
                EXPECT_FALSE (f.bundle.getParameter (id)->isChangeGestureActive());

                // The index is -1 for a parameter the host does not list; there are no host events
                // to compare then.
                if (const int index = f.hostIndex (id); index >= 0)
                {
                    // Each begin needs its end, or the host would go on treating the parameter as
                    // held. An idle widget passes with none of either.
                    EXPECT_EQ (f.host.count (HostRecorder::begin, index), f.host.count (HostRecorder::end, index));
                }
            }

            // Nothing is left to hear the parameter or to fire.
            parameter.setNormalisedValue (0.25f);
            // The two values differ, so at most one of them can equal what the parameter already
            // holds and at least one is a real change.
            parameter.setNormalisedValue (0.75f);
            f.settle();
            // Pumping first delivers late messages; the clock then runs well past the gesture
            // timeout, so a timer started by such a message would fire as well.
            f.clock.advance (1000);
            EXPECT_FALSE (parameter.isChangeGestureActive());
        }
    }
}

TEST (AttachmentTeardown, AnAttachmentGoneFromALivingWidgetNeitherHearsNorWrites)
{
    Fixture f;

    juce::Slider slider;
    // Each attachment is declared after its widget, so it would be destroyed first even if the
    // test ended early.
    auto sliderAttachment = std::make_unique<ppf::PluginParameterFloatSliderAttachment> (f.mix(), slider);
    juce::Label label;
    auto labelAttachment = std::make_unique<ppf::PluginParameterFloatLabelAttachment> (f.mix(), label);
    juce::TextButton button;
    button.setClickingTogglesState (true);
    auto buttonAttachment = std::make_unique<ppf::PluginParameterBoolButtonAttachment> (f.bypass(), button, nullptr);

    sliderAttachment.reset();
    labelAttachment.reset();
    buttonAttachment.reset();
    // Read after detaching, so the comparison does not depend on what the attachments had made the
    // widgets show.
    const auto sliderValue = slider.getValue();
    const auto labelText = label.getText();

    f.mix().setValue (0.1f);
    f.bypass().setValue (true);
    f.settle();
    EXPECT_EQ (slider.getValue(), sliderValue);
    EXPECT_EQ (label.getText(), labelText);
    EXPECT_FALSE (button.getToggleState());

    // The two writes above may have been recorded; from here on, an event can only come from the
    // widgets.
    f.host.clear();
    // Synchronous notification calls the listeners before returning, so a leftover one would have
    // written by the time of the checks, without any pumping.
    slider.setValue (0.9, juce::sendNotificationSync);
    typeInto (label, "0.8");
    button.setToggleState (true, juce::sendNotificationSync);
    // Still the value set directly above, neither the slider's 0.9 nor the label's 0.8.
    EXPECT_FLOAT_EQ (f.mix().getValue(), 0.1f);
    EXPECT_EQ (f.host.get().size(), 0u);
}

// A widget moved to another parameter: the parameter it leaves keeps its value and the host hears
// nothing of it; the widget shows the new parameter.
TEST (AttachmentTeardown, AWidgetMovedToAnotherParameterLeavesTheOldOneAlone)
{
    // One rebinding: the widget is made on one parameter and attached to the other. The two
    // functions hide the widget's type, because neither attachToParameter nor the text shown can
    // be reached through a plain component.
    struct Move
    {
        const char* name;
        const char* from;
        const char* to;
        std::function<std::unique_ptr<juce::Component> (Fixture&)> make;
        std::function<void (juce::Component&, ppf::Parameter*)> attach;
        // The text the widget shows.
        std::function<juce::String (juce::Component&)> shown;
    };

    const auto sliderText = [] (juce::Component& c) {
        auto& s = dynamic_cast<juce::Slider&> (c);
        return s.getTextFromValue (s.getValue());
    };
    const auto labelText = [] (juce::Component& c) { return dynamic_cast<juce::Label&> (c).getText(); };
    const auto buttonText = [] (juce::Component& c) { return dynamic_cast<juce::Button&> (c).getButtonText(); };
    using Slider = ppf::AttachedSlider<juce::Slider>;
    using Label = ppf::AttachedLabel<juce::Label>;
    using Button = ppf::AttachedButton<juce::TextButton>;
    const auto attachSlider = [] (juce::Component& c, ppf::Parameter* p) { dynamic_cast<Slider&> (c).attachToParameter (p); };
    const auto attachLabel = [] (juce::Component& c, ppf::Parameter* p) { dynamic_cast<Label&> (c).attachToParameter (p); };
    const auto attachButton = [] (juce::Component& c, ppf::Parameter* p) { dynamic_cast<Button&> (c).attachToParameter (p); };

    // The pairs stay within one type as well as cross types, such as float to bool and bool to
    // choice, where the widget needs another kind of attachment and not just another parameter.
    const Move moves[] {
        { "slider", "mix", "freq", maker<Slider> ("mix"), attachSlider, sliderText },
        { "slider", "freq", "bypass", maker<Slider> ("freq"), attachSlider, sliderText },
        { "label", "mix", "freq", maker<Label> ("mix"), attachLabel, labelText },
        { "label", "bypass", "analyzerMode", maker<Label> ("bypass"), attachLabel, labelText },
        { "button", "bypass", "density", maker<Button> ("bypass"), attachButton, buttonText },
        { "button", "analyzerMode", "density", maker<Button> ("analyzerMode"), attachButton, buttonText },
    };

    for (const auto& move : moves)
    {
        SCOPED_TRACE (juce::String (move.name) + " from " + move.from + " to " + move.to);
        Fixture f;
        auto& from = *f.bundle.getParameter (move.from);
        auto& to = *f.bundle.getParameter (move.to);
        to.setNormalisedValue (0.7f);
        // Read back instead of assuming 0.7, because a bool or a choice can hold only its own
        // steps.
        const auto target = to.getNormalisedValue();
        auto widget = move.make (f);
        // Whatever making the widget sets off is let through before the value is noted and the
        // record cleared, so later events belong to the move alone.
        f.settle();
        const auto before = from.getNormalisedValue();
        f.host.clear();

        move.attach (*widget, &to);
        f.settle();

        // Rebinding changes the widget's range and value. A slider at 0.5 given the range
        // 20..20000 is pushed up to 20, and an old attachment still listening would write that to
        // the parameter being left.
        EXPECT_EQ (from.getNormalisedValue(), before);
        if (const int index = f.hostIndex (move.from); index >= 0)
        {
            EXPECT_EQ (f.host.sequence (index), "");
        }
        // The reverse direction: the widget must take over the new parameter's value, not push its
        // own into it.
        EXPECT_EQ (to.getNormalisedValue(), target);
        EXPECT_EQ (move.shown (*widget), to.getCurrentValueAsText (0));
    }
}
