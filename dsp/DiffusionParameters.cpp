/*
 * Looks up the four parameters that the diffusers share and keeps pointers to them, then sets the
 * ramp lengths and starting values of a caller's smoothers from their present settings.
 */
#include "dsp/DiffusionParameters.h"

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

DiffusionParameters::DiffusionParameters (ppf::Bundle& bundle)
    : size (bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::size)),
      diffusion (bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::diffusion)),
      lowDampFreq (bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::lowDampFreqInHz)),
      highDampFreq (bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::highDampFreqInHz))
{
    jassert (size != nullptr && diffusion != nullptr && lowDampFreq != nullptr && highDampFreq != nullptr);
}

void DiffusionParameters::startSmoothers (float sampleRate, juce::LinearSmoothedValue<float>& highDamp,
                                          juce::LinearSmoothedValue<float>& lowDamp,
                                          juce::LinearSmoothedValue<float>& allpassGain) const
{
    highDamp.reset ((double) sampleRate, 0.05);
    lowDamp.reset ((double) sampleRate, 0.05);
    allpassGain.reset ((double) sampleRate, 0.05);

    // Only the damping smoothers get a value here; the allpass gain gets just its ramp length, and
    // the calling diffuser then sets its value from "diffusion" x 0.5.
    highDamp.setCurrentAndTargetValue (highDampFreq->getValue());
    lowDamp.setCurrentAndTargetValue (lowDampFreq->getValue());
}
