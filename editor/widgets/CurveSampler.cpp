/*
 * Draws a function as line segments, short where its direction turns quickly and longer where it
 * runs straight.
 */
#include "editor/widgets/CurveSampler.h"

#include <cmath>

CurveSampler::CurveSampler (Function response, Function slope, float maxAngleDegrees, float maxStepPixels)
    : f (std::move (response)), df (std::move (slope)),
      maxAngle (maxAngleDegrees * juce::MathConstants<float>::pi / 180.0f),
      maxStep (maxStepPixels), minStep (maxStepPixels / 100.0f)
{
}

void CurveSampler::addCurve (juce::Path& path, float xStart, float xEnd) const
{
    path.startNewSubPath (xStart, f (xStart));

    for (float x = xStart; x < xEnd;)
    {
        const auto s0 = df (x);
        auto step = maxStep;
        // Halves before testing, so a maxStep of 10 tries 5 first and, with minStep at 0.1, stops
        // at about 0.078 at the latest.
        for (;;)
        {
            step *= 0.5f;
            const auto d = std::atan (s0) - std::atan (df (x + step));
            if (step <= minStep || std::abs (d) < maxAngle)
                break;
        }

        x += step;
        if (x < xEnd)
            path.lineTo (x, f (x));
    }

    // Ends at xEnd itself, wherever the last step landed.
    path.lineTo (xEnd, f (xEnd));
}
