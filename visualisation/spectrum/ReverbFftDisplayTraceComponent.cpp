/*
 * Sets up a logarithmic display from 40 to 20000 Hz and -72 to -12 dB with two traces, input and
 * output, which the display owns.
 */
#include "visualisation/spectrum/ReverbFftDisplayTraceComponent.h"

#include "foundation/gui/Palette.h"
#include "visualisation/spectrum/ReverbFftTrace.h"

ReverbFftDisplayTraceComponent::ReverbFftDisplayTraceComponent (FftDisplayDataSource& dataSource)
    : FftDisplay (dataSource, std::make_shared<ScalingFunctions> (40.0f, 20000.0f, 1, -72.0f, -12.0f), {})
{
    // No channel is summed until the first spectrum says how many there are.
    addTrace (new ReverbFftTrace (0, 0, spectrumInputColour));
    addTrace (new ReverbFftTrace (0, 0, spectrumOutputColour));
}

void ReverbFftDisplayTraceComponent::numChannelsChanged (int)
{
    if (getNumTraces() != 2)
        return;

    // Each trace follows one data channel at a gain of 1.
    getTrace (0).setChannels (0, 1);
    getTrace (1).setChannels (1, 1);
}
