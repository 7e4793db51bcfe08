/*
 * Turns a room size and a decay time into a loop gain by evaluating fitted curves for the two
 * nearest tabulated sizes and blending them linearly.
 */
#include "dsp/DecayCorrection.h"

#include <cmath>

namespace
{
struct DecayFit
{
    float a, b;
};

// One pair per tenth of the size range.
constexpr DecayFit decayFits[11] = {
    { 0.1696128f, -0.0388684f },
    { 0.2107025f, -0.0585739f },
    { 0.2615023f, -0.0803998f },
    { 0.3257435f, -0.1099606f },
    { 0.4038024f, -0.1426193f },
    { 0.5004220f, -0.1821591f },
    { 0.6237209f, -0.2343509f },
    { 0.7738429f, -0.2934600f },
    { 0.9626872f, -0.3728736f },
    { 1.1933675f, -0.4580059f },
    { 1.4865246f, -0.5679178f },
};

float fitGain (int k, float decay) noexcept
{
    // The gain is 1 - a / (decay - b), rising towards 1 with longer decays: k = 10 and decay 2
    // give about 0.42.
    const auto shifted = decay - decayFits[k].b;
    return shifted <= 0.0f ? 1.0f : (shifted - decayFits[k].a) / shifted;
}
} // namespace

float decayCorrection (float size, float decay) noexcept
{
    if (decay >= 30.0f)
        return 1.0f;

    auto x = 10.0f * size;
    x = x > 0.0f ? (x < 10.0f ? x : 10.0f) : 0.0f; // NaN reads as size 0

    const auto k = (int) std::floor (x);
    const auto t = x - (float) k;

    // Size 0.25 gives k = 2 and t = 0.5, the mean of entries 2 and 3. Entry 10 has no successor.
    const auto gain = k < 10 ? (1.0f - t) * fitGain (k, decay) + t * fitGain (k + 1, decay)
                             : fitGain (10, decay);

    return gain > 0.0f ? (gain < 1.0f ? gain : 1.0f) : 0.0f; // a NaN decay gives no feedback
}
