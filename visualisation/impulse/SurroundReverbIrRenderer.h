#pragma once

#include "dsp/SurroundReverb.h"
#include "foundation/ppf/Bundle.h"
#include "visualisation/impulse/ImpulseResponseEndDetector.h"
#include "visualisation/impulse/ImpulseResponseRenderer.h"

// Renders the reverb's impulse response with a private engine on a private bundle, wet only.
// The processor's bundle is read only on the message thread (captureState); the render thread
// sees nothing but the captured copy.
class SurroundReverbIrRenderer : public ImpulseResponseRenderer,
                                 private ppf::Bundle::ChangeListener
{
public:
    // The rate of the display's renderings; the engine's lines are sized for no more.
    static constexpr float renderRate = 44100.0f;

    explicit SurroundReverbIrRenderer (ppf::Bundle& processorBundle, float highestRate = renderRate);
    ~SurroundReverbIrRenderer() override;

    juce::int64 getVersion() const override { return version; }
    std::unique_ptr<juce::XmlElement> captureState() override;
    int prepare (const juce::dsp::ProcessSpec& spec, const juce::XmlElement* state, const ShouldExit& shouldExit) override;
    bool processBlock (const juce::dsp::AudioBlock<float>& block) override;

    // The copy the engine renders; render thread only while a rendering runs.
    ppf::Bundle& getOwnBundle() noexcept { return ownBundle; }

private:
    void bundleChanged (bool fromStateRestore) override;

    ppf::Bundle& processorBundle;
    ppf::Bundle ownBundle;
    SurroundReverb<float> reverb;
    juce::int64 version = 0; // message thread
    ImpulseResponseEndDetector endDetector;

    JUCE_DECLARE_NON_COPYABLE (SurroundReverbIrRenderer)
};
