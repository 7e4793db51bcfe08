/*
 * Shows the damping filters as a curve with three draggable handles: low and high cutoff, and a
 * bell whose Q follows the mouse wheel. The handles are bound to parameters, and painting turns
 * the current parameter values into filter sections, from which the curve offsets are computed.
 */
#include "editor/DampingEqControl.h"

#include "processor/PluginProcessor.h"

namespace
{
ppf::ParameterFloat* floatParameter (TzSurroundReverbAudioProcessor& p, const char* id)
{
    return p.bundle.getParameterAs<ppf::ParameterFloat> (id);
}
} // namespace

DampingEqControl::AttachedHandleWithMouseWheel::AttachedHandleWithMouseWheel (XYPadComponent& owner, ppf::ParameterFloat* x,
                                                                              ppf::ParameterFloat* y, ppf::ParameterFloat* q)
    : ppf::AttachedHandle (owner, x, y), qParameter (q)
{
}

void DampingEqControl::AttachedHandleWithMouseWheel::mouseWheelMove (const juce::MouseEvent& e,
                                                                     const juce::MouseWheelDetails& wheel)
{
    // A handle without a Q parameter ignores the wheel.
    if (qParameter == nullptr)
        return;

    // Steps are in normalised units: a deltaY of 0.5 moves Q by 0.05 of its range, or by 0.005
    // with Shift held. The limit stops it at either end.
    const auto step = e.mods.isShiftDown() ? 0.01f : 0.1f;
    qParameter->setNormalisedValue (juce::jlimit (0.0f, 1.0f, qParameter->getNormalisedValue() + step * wheel.deltaY));
}

DampingEqControl::DampingEqControl (TzSurroundReverbAudioProcessor& p)
    : EqControlBase (p),
      lowDampFreq (floatParameter (p, "lowDampFreqInHz")),
      bellFreq (floatParameter (p, "bellDampFreqInHz")),
      bellGain (floatParameter (p, "bellDampGainInDecibels")),
      bellQ (floatParameter (p, "bellDampQ")),
      highDampFreq (floatParameter (p, "highDampFreqInHz"))
{
    listenTo ({ lowDampFreq, bellFreq, bellGain, bellQ, highDampFreq });

    // The parameters are dereferenced here unchecked, so the bundle must already hold them. The
    // axis spans from the lowest low cutoff to the highest high cutoff.
    xRange = logRange (lowDampFreq->getNormalisableRange().start, highDampFreq->getNormalisableRange().end);
    yRange = juce::NormalisableRange<float> (-9.0f, 2.0f);

    // The order of adding fixes the indices that resized uses: 0 low, 1 high, 2 bell. The first
    // two have no y parameter.
    addHandle (std::make_unique<ppf::AttachedHandle> (*this, lowDampFreq, nullptr));
    addHandle (std::make_unique<ppf::AttachedHandle> (*this, highDampFreq, nullptr));
    addHandle (std::make_unique<AttachedHandleWithMouseWheel> (*this, bellFreq, bellGain, bellQ));
}

DampingEqControl::~DampingEqControl() = default;

void DampingEqControl::resized()
{
    // The cutoff handles are strips over the full height, so they can be grabbed at any level.
    getHandle (0)->setSize (40, getHeight());
    getHandle (1)->setSize (40, getHeight());
    getHandle (2)->setSize (15, 15);
    markCurveDirty();
    XYPadComponent::resized();
}

void DampingEqControl::updateCoefficients()
{
    sections = { highPass (lowDampFreq->getValue()), bell (bellFreq->getValue(), bellGain->getValue(), bellQ->getValue()),
                 lowPass (highDampFreq->getValue()) };
}

void DampingEqControl::paint (juce::Graphics& g)
{
    // The sections must be fresh before the curve is updated, since getCurveOffset reads them.
    if (needsCurveUpdate())
        updateCoefficients();
    updateCurveIfNeeded();
    EqControlBase::paint (g);
}

float DampingEqControl::getCurveOffset (float x)
{
    return offsetFor (x, sections);
}
