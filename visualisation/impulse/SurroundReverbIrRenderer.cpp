/*
 * Renders on a second engine whose settings arrive as an XML snapshot, so that a rendering does
 * not touch the processor's bundle. Changes to that bundle only raise a version number;
 * captureState takes the snapshot, prepare loads it and readies the engine, and processBlock
 * passes on what the end detector says after each block.
 */
#include "visualisation/impulse/SurroundReverbIrRenderer.h"

#include "foundation/Constants.h"
#include "foundation/ParameterDefinitions.h"

#include <cmath>

namespace
{
// The same seed for every rendering, so that unchanged parameters give the same picture.
constexpr juce::int64 lineSeed = 0x51a7e;
} // namespace

SurroundReverbIrRenderer::SurroundReverbIrRenderer (ppf::Bundle& bundleToCopy, float highestRate)
    : processorBundle (bundleToCopy),
      ownBundle (createParameterDefinitions (true)),
      reverb (ownBundle, highestRate)
{
    processorBundle.addChangeListener (this);
}

SurroundReverbIrRenderer::~SurroundReverbIrRenderer()
{
    processorBundle.removeChangeListener (this);
}

void SurroundReverbIrRenderer::bundleChanged (bool)
{
    ++version;
}

std::unique_ptr<juce::XmlElement> SurroundReverbIrRenderer::captureState()
{
    ppf::WarningsAndErrors dropped;
    return processorBundle.getState (dropped);
}

int SurroundReverbIrRenderer::prepare (const juce::dsp::ProcessSpec& spec, const juce::XmlElement* state,
                                       const ShouldExit& shouldExit)
{
    const auto stop = [&shouldExit] { return shouldExit != nullptr && shouldExit(); };

    if (state != nullptr)
        ownBundle.setState (state, ppf::restoreLockedToo);

    // The mix is forced after the state is loaded, since setState could otherwise bring back the
    // captured value.
    if (auto* mix = ownBundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::mix))
        mix->setValue (1.0f);

    if (stop())
        return 0;

    reverb.setRandomSeed (lineSeed);
    reverb.prepare (spec, juce::AudioChannelSet::mono());
    endDetector.reset (spec.sampleRate);

    // Number of blocks that cover 0.1 s, rounded up: 4410 samples at 44100 Hz in blocks of 512
    // give 8.6, so 9.
    return (int) std::ceil ((float) spec.sampleRate * 0.1f / (float) spec.maximumBlockSize);
}

bool SurroundReverbIrRenderer::processBlock (const juce::dsp::AudioBlock<float>& block)
{
    reverb.process (block);
    return endDetector.update (block);
}
