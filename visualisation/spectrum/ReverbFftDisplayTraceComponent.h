#pragma once

#include "visualisation/spectrum/FftDisplay.h"

// The spectrum view's display: 40 Hz to 20 kHz logarithmic, -72 to -12 dB, with an input and
// an output trace.
class ReverbFftDisplayTraceComponent : public FftDisplay
{
public:
    explicit ReverbFftDisplayTraceComponent (FftDisplayDataSource& dataSource);

protected:
    void numChannelsChanged (int numDataChannels) override;
};
