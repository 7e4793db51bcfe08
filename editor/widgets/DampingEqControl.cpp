/*
 * Shows the damping curve as a high-pass, a bell and a low-pass in series, with handles attached
 * to their parameters. The constructor registers the parameters, sets the axes and adds the
 * handles. A parameter change marks the base class's curve as stale, and updateCoefficients then
 * rebuilds the three sections from the current values.
 */
#include "editor/widgets/DampingEqControl.h"

#include "foundation/Constants.h"

DampingEqControl::AttachedHandleWithMouseWheel::AttachedHandleWithMouseWheel (XYPadComponent& owner, ppf::ParameterFloat* x,
                                                                              ppf::ParameterFloat* y, ppf::ParameterFloat* q)
    : ppf::AttachedHandle (owner, x, y), qParameter (q)
{
}

void DampingEqControl::AttachedHandleWithMouseWheel::mouseWheelMove (const juce::MouseEvent& e,
                                                                     const juce::MouseWheelDetails& wheel)
{
    if (qParameter == nullptr)
        return;

    // A deltaY of 0.5 moves the normalised Q by 0.05, or by 0.005 with shift held.
    const auto step = e.mods.isShiftDown() ? 0.01f : 0.1f;
    qParameter->setNormalisedValue (juce::jlimit (0.0f, 1.0f, qParameter->getNormalisedValue() + step * wheel.deltaY));
}

DampingEqControl::DampingEqControl (TzSurroundReverbAudioProcessor& p)
    : EqControlBase (p),
      lowDampFreq (floatParameter (ParameterIDs::lowDampFreqInHz)),
      bellFreq (floatParameter (ParameterIDs::bellDampFreqInHz)),
      bellGain (floatParameter (ParameterIDs::bellDampGainInDecibels)),
      bellQ (floatParameter (ParameterIDs::bellDampQ)),
      highDampFreq (floatParameter (ParameterIDs::highDampFreqInHz))
{
    listenTo ({ lowDampFreq, bellFreq, bellGain, bellQ, highDampFreq });

    // One axis from the low filter's lowest to the high filter's highest frequency, so the handles
    // share a scale.
    xRange = logRange (lowDampFreq->getNormalisableRange().start, highDampFreq->getNormalisableRange().end);
    yRange = juce::NormalisableRange<float> (-9.0f, 2.0f);

    // The order counts: resized() addresses the handles by index, 0 low, 1 high, 2 bell.
    addHandle (std::make_unique<ppf::AttachedHandle> (*this, lowDampFreq, nullptr));
    addHandle (std::make_unique<ppf::AttachedHandle> (*this, highDampFreq, nullptr));
    addHandle (std::make_unique<AttachedHandleWithMouseWheel> (*this, bellFreq, bellGain, bellQ));
}

DampingEqControl::~DampingEqControl() = default;

void DampingEqControl::resized()
{
    getHandle (0)->setSize (40, getHeight());
    getHandle (1)->setSize (40, getHeight());
    getHandle (2)->setSize (15, 15);
    // The path is stored in pixels, so a new size makes it stale.
    markCurveDirty();
    XYPadComponent::resized();
}

void DampingEqControl::updateCoefficients()
{
    sections = { highPass (lowDampFreq->getValue()), bell (bellFreq->getValue(), bellGain->getValue(), bellQ->getValue()),
                 lowPass (highDampFreq->getValue()) };
}
