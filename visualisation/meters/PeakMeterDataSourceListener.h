#pragma once

#include "visualisation/meters/PeakMeterDataSource.h"

// Told of every change of a peak meter source's levels, on the message thread.
class PeakMeterDataSourceListener
{
public:
    virtual ~PeakMeterDataSourceListener() = default;
    virtual void levelsChanged (PeakMeterDataSource& source, const PeakMeterDataSource::Levels& levels) = 0;
};
