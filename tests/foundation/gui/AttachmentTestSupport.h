#pragma once

#include "tests/foundation/PpfTestSupport.h"
#include "tests/foundation/gui/HostRecorder.h"
#include "tests/foundation/ManualGestureClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace attachtest
{
using ppftest::ManualGestureClock;
using ppftest::pumpUntil;

// A processor with a bundle of one parameter of each kind and shape the widgets meet.
// The clock comes first so that it outlives every widget a test makes.
struct Fixture
{
    Fixture() : bundle (processor, definitions()) {}

    static juce::Array<ppf::ParameterDefNode> definitions()
    {
        using ppf::ParameterMode;
        using RT = ppf::ParameterFloatDef::RangeType;
        juce::Array<ppf::ParameterDefNode> list;

        ppf::appendParameterDefs (
            list,
            ppf::ParameterFloatDef ("mix", "Mix").withRange (0.0f, 1.0f).withDefaultValue (0.5f).withDescription ({ "  Dry/wet mix", "of the reverb  " }).withMode (ParameterMode::automatable).finalize(),
            ppf::ParameterFloatDef ("freq", "Freq").withRange (20.0f, 20000.0f).withDefaultValue (1000.0f).withRangeType (RT::log10).withDescription ({ "Frequency" }).withMode (ParameterMode::automatable).finalize(),
            ppf::ParameterBoolDef ("bypass", "Bypass").withDefaultValue (false).withDescription ({ "Bypass", "the reverb" }).withMode (ParameterMode::automatable).finalize(),
            ppf::ParameterBoolDef ("density", "Density").withDefaultValue (true).withMode (ParameterMode::nonAutomatable).finalize(),
            ppftest::analyzerModeDef());

        return list;
    }

    template <typename T = ppf::Parameter>
    T& parameter (juce::StringRef id)
    {
        return *bundle.getParameterAs<T> (id);
    }

    ppf::ParameterFloat& mix() { return parameter<ppf::ParameterFloat> ("mix"); }
    ppf::ParameterFloat& freq() { return parameter<ppf::ParameterFloat> ("freq"); }
    ppf::ParameterBool& bypass() { return parameter<ppf::ParameterBool> ("bypass"); }
    ppf::ParameterChoice& analyzerMode() { return parameter<ppf::ParameterChoice> ("analyzerMode"); }

    // The host's index of an automatable parameter.
    int hostIndex (juce::StringRef id)
    {
        for (auto* p : processor.getParameters())
            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p); withID != nullptr && withID->paramID == id)
                return p->getParameterIndex();

        return -1;
    }

    // A change made by the host, as automation.
    void hostSet (juce::StringRef id, float normalisedValue)
    {
        processor.getParameters()[hostIndex (id)]->setValueNotifyingHost (normalisedValue);
    }

    // Lets the asynchronous listeners catch up.
    static void settle() { ppftest::pumpMessages (30); }

    ManualGestureClock clock;
    ppftest::TestProcessor processor;
    ppf::Bundle bundle;
    HostRecorder host { processor };
};

// Types text into a label's editor and commits it, as a user pressing return would.
inline void typeInto (juce::Label& label, const juce::String& text)
{
    label.showEditor();

    if (auto* editor = label.getCurrentTextEditor())
    {
        editor->setText (text, false);
        label.hideEditor (false);
    }
    else
    {
        label.setText (text, juce::sendNotificationSync);
    }
}

// The slider's own text box.
inline juce::Label* textBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

// A mouse event on the component, with the given modifiers.
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, position, now, clicks, false);
}

} // namespace attachtest
