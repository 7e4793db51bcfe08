#pragma once

#include "visualisation/meters/PeakMeterComponent.h"

// A 6 px track with the level bar, a 2 px held-peak bar and the clip mark above them.
class SimplePeakMeterComponent : public PeakMeterComponent
{
public:
    using PeakMeterComponent::PeakMeterComponent;

    void resized() override;

protected:
    void drawMeter (juce::Graphics& g) override;
};
