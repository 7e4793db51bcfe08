#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Adds a curve to a path with steps that shrink where the slope turns faster than maxAngle.
class CurveSampler
{
public:
    using Function = std::function<float (float)>;

    CurveSampler (Function response, Function slope, float maxAngleDegrees, float maxStepPixels);

    void addCurve (juce::Path& path, float xStart, float xEnd) const;

    Function f, df;
    float maxAngle, maxStep, minStep;
};
