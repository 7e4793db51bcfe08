#pragma once

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <memory>

// Renders an impulse response block by block for the impulse-response analysis. The state is
// captured on the message thread; prepare and processBlock run on the render thread only.
class ImpulseResponseRenderer
{
public:
    using ShouldExit = std::function<bool()>;

    virtual ~ImpulseResponseRenderer() = default;

    // Message thread: changes whenever the rendered response would change.
    virtual juce::int64 getVersion() const = 0;

    // Message thread: what the next rendering renders, handed to its prepare. May be null.
    virtual std::unique_ptr<juce::XmlElement> captureState() { return {}; }

    // Render thread: resets for a rendering of the captured state. Returns the number of silent
    // blocks to run before the impulse. Gives up early (any result) once shouldExit says so.
    virtual int prepare (const juce::dsp::ProcessSpec& spec, const juce::XmlElement* state, const ShouldExit& shouldExit) = 0;

    // Render thread: processes the block in place; true once the response has died away.
    virtual bool processBlock (const juce::dsp::AudioBlock<float>& block) = 0;
};
