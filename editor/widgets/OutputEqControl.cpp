/*
 * Binds five output filter parameters to three handles and three filter sections. The constructor
 * looks the parameters up, listens to them and derives both axes from their ranges;
 * updateCoefficients() later turns their current values into the sections.
 */
#include "editor/widgets/OutputEqControl.h"

#include "foundation/Constants.h"
#include "foundation/gui/attachments/AttachedHandle.h"

OutputEqControl::OutputEqControl (TzSurroundReverbAudioProcessor& p)
    : EqControlBase (p),
      lowCutFreq (floatParameter (ParameterIDs::lowCutFreqInHz)),
      lowEqFreq (floatParameter (ParameterIDs::lowEQFreqInHz)),
      lowEqGain (floatParameter (ParameterIDs::lowEQGainInDecibels)),
      highEqFreq (floatParameter (ParameterIDs::highEQFreqInHz)),
      highEqGain (floatParameter (ParameterIDs::highEQGainInDecibels))
{
    listenTo ({ lowCutFreq, lowEqFreq, lowEqGain, highEqFreq, highEqGain });

    // The axis runs from the lowest low-cut frequency to the highest high-shelf frequency.
    xRange = logRange (lowCutFreq->getNormalisableRange().start, highEqFreq->getNormalisableRange().end);
    const auto e = lowEqGain->getNormalisableRange().end;
    // Half as much again as the largest low-shelf gain: a limit of 12 dB gives -18 to 18.
    yRange = juce::NormalisableRange<float> (-1.5f * e, 1.5f * e);

    // The order counts, as resized() finds the handles by index.
    addHandle (std::make_unique<ppf::AttachedHandle> (*this, lowCutFreq, nullptr));
    addHandle (std::make_unique<ppf::AttachedHandle> (*this, lowEqFreq, lowEqGain));
    addHandle (std::make_unique<ppf::AttachedHandle> (*this, highEqFreq, highEqGain));
}

OutputEqControl::~OutputEqControl() = default;

void OutputEqControl::resized()
{
    // The low cut has no gain parameter, so its handle is a strip over the full height.
    getHandle (0)->setSize (40, getHeight());
    getHandle (1)->setSize (15, 15);
    getHandle (2)->setSize (15, 15);
    markCurveDirty();
    XYPadComponent::resized();
}

void OutputEqControl::updateCoefficients()
{
    sections = { highPass (lowCutFreq->getValue()), lowShelf (lowEqFreq->getValue(), lowEqGain->getValue()),
                 highShelf (highEqFreq->getValue(), highEqGain->getValue()) };
}
