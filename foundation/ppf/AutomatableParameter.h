#pragma once

#include "foundation/ppf/Parameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ppf
{
// What the Automatable variants share: the host-facing JUCE parameter they create, hand to the
// sink and listen to, and whose gestures open and close with their own. The sink's owner keeps
// the host parameter; it must outlive this parameter. The variant reacts to the host's values
// (parameterValueChanged); the host's own gestures are not passed on.
template <typename Kind, typename HostParameter>
class AutomatableParameter : public Kind,
                             private juce::AudioProcessorParameter::Listener
{
public:
    ~AutomatableParameter() override
    {
        if (hostParameter != nullptr)
            hostParameter->removeListener (this);
    }

    bool isConstant() const override { return false; }

    const juce::NormalisableRange<float>& getNormalisableRange() const override
    {
        return hostParameter->getNormalisableRange();
    }

protected:
    template <typename Definition>
    explicit AutomatableParameter (const Definition& def)
        : Kind (def)
    {
    }

    // Hands host to the sink (an empty sink throws std::bad_function_call) and listens to it.
    void attach (std::unique_ptr<HostParameter> host, const HostParameterSink& sink)
    {
        auto* rawHost = host.get();
        sink (std::move (host));
        hostParameter = rawHost;
        hostParameter->addListener (this);
    }

    // Through the base: JUCE's parameter classes hide some of its operations.
    juce::AudioProcessorParameter& host() const noexcept { return *hostParameter; }

    HostParameter* hostParameter = nullptr;

private:
    void hostGestureBegan() override { hostParameter->beginChangeGesture(); }
    void hostGestureEnded() override { hostParameter->endChangeGesture(); }

    void parameterGestureChanged (int, bool) override {}
};

} // namespace ppf
