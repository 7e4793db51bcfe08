/*
 * Computes biquad coefficients from corner frequencies, gains in dB or prewarped tangents k and
 * writes them into a MultiChannelFilter. Each design sets all five coefficients, scaled so that
 * the leading denominator term is 1, and leaves the channel states alone, so a filter can be
 * redesigned between samples without losing its history. The Butterworth designs end in
 * keepPolesInside, which corrects a1 after rounding.
 */
#include "dsp/MultiChannelFilter.h"

#include <cmath>

namespace FilterDesign
{
float shelfTangent (float w) noexcept
{
    // Unlike tan, the polynomial has no pole at pi / 2: at the highest shelf corner, w = pi /
    // 2.125 = 1.478, it gives about 3.5 where tan gives about 10.8.
    const auto w2 = w * w;
    const auto w3 = w2 * w;
    const auto w5 = w3 * w2;
    return w + w3 * 0.33333334f + w5 * 0.13333334f;
}

float prewarp (float frequency, float sampleRate) noexcept
{
    return std::tan (pi * frequency / sampleRate);
}

void setFirstOrderLowPass (MultiChannelFilter& filter, float k) noexcept
{
    filter.a1 = (k - 1.0f) / (k + 1.0f);
    filter.b0 = k / (k + 1.0f);
    filter.b1 = filter.b0;
    filter.a2 = 0.0f;
    filter.b2 = 0.0f;
}

void setFirstOrderHighPass (MultiChannelFilter& filter, float k) noexcept
{
    filter.a1 = (k - 1.0f) / (k + 1.0f);
    filter.b0 = 1.0f / (k + 1.0f);
    filter.b1 = -filter.b0;
    filter.a2 = 0.0f;
    filter.b2 = 0.0f;
}

static float limitShelfCorner (float fc, float sampleRate) noexcept
{
    // At 48 kHz the corner stays between about 1.95 Hz and 22588 Hz, below Nyquist. A NaN fails
    // the comparison, and fmin then returns the upper limit.
    const auto lowest = sampleRate / 24576.0f;
    const auto highest = sampleRate / 2.125f;
    return fc < lowest ? lowest : std::fmin (fc, highest);
}

void setLowShelf (MultiChannelFilter& filter, float gainInDecibels, float frequency, float sampleRate) noexcept
{
    // The base is 10^(1/40), so a2 is the linear gain and a its square root. Dividing the
    // frequency by a puts half the dB gain near the nominal frequency: +12 dB gives a = 2.0, so
    // 200 Hz is designed at 100 Hz.
    const auto a = std::pow (1.0592537f, gainInDecibels);
    const auto a2 = a * a;
    const auto fc = limitShelfCorner (frequency / a, sampleRate);
    const auto t = shelfTangent (pi * fc / sampleRate);
    const auto h = t / (t + 1.0f);

    filter.a1 = (t - 1.0f) / (t + 1.0f);
    filter.b0 = 1.0f + (a2 - 1.0f) * h;
    filter.b1 = filter.a1 + (a2 - 1.0f) * h;
    filter.a2 = 0.0f;
    filter.b2 = 0.0f;
}

void setHighShelf (MultiChannelFilter& filter, float gainInDecibels, float frequency, float sampleRate) noexcept
{
    const auto a = std::pow (1.0592537f, gainInDecibels);
    const auto a2 = a * a;
    const auto fc = limitShelfCorner (frequency * a, sampleRate);
    const auto t = shelfTangent (pi * fc / sampleRate);
    // The gain is 1 at 0 Hz and a2 at Nyquist. At 0 dB q is zero, so b0 = 1 and b1 = a1, which
    // passes the signal unchanged.
    const auto q = (a2 - 1.0f) / (t + 1.0f);

    filter.a1 = (t - 1.0f) / (t + 1.0f);
    filter.b0 = 1.0f + q;
    filter.b1 = filter.a1 - q;
    filter.a2 = 0.0f;
    filter.b2 = 0.0f;
}

void setLowCut (MultiChannelFilter& filter, float frequency, float sampleRate) noexcept
{
    const auto fc = frequency < 5.0f ? 5.0f : std::fmin (frequency, 0.45f * sampleRate);
    const auto k = std::tan (pi * fc / sampleRate);
    constexpr auto q = 0.70710677f;
    const auto k2 = k * k;
    const auto d = q * k2 + k + q;

    filter.b0 = q / d;
    filter.b1 = -1.4142135f / d;
    filter.b2 = q / d;
    filter.a1 = 1.4142135f * (k2 - 1.0f) / d;
    filter.a2 = (q * k2 - k + q) / d;

    // Near 10 Hz at 192 kHz and above, rounding puts a pole on or outside the unit circle (the
    // filter would blow up).
    keepPolesInside (filter);
}

void setSecondOrderLowPass (MultiChannelFilter& filter, float k) noexcept
{
    constexpr auto q = 0.70710677f;
    const auto k2 = k * k;
    const auto d = k2 * q + k + q;

    filter.b0 = k2 * q / d;
    filter.b1 = 2.0f * k2 * q / d;
    filter.b2 = filter.b0;
    filter.a1 = (k2 - 1.0f) * 1.4142135f / d;
    filter.a2 = (k2 * q - k + q) / d;
    keepPolesInside (filter);
}

void setSecondOrderHighPass (MultiChannelFilter& filter, float k) noexcept
{
    constexpr auto q = 0.70710677f;
    const auto k2 = k * k;
    const auto d = k2 * q + k + q;

    filter.b0 = q / d;
    filter.b1 = -1.4142135f / d;
    filter.b2 = filter.b0;
    filter.a1 = (k2 - 1.0f) * 1.4142135f / d;
    filter.a2 = (k2 * q - k + q) / d;
    keepPolesInside (filter);
}

// The sums are taken in double so that a tiny margin is not rounded away. Each step moves a1 by
// one float, and the loop ends at the latest when a1 reaches 0.
void keepPolesInside (MultiChannelFilter& filter) noexcept
{
    // With |a2| < 1, both poles lie inside while 1 + a1 + a2 > 0 and 1 - a1 + a2 > 0.
    while (filter.a1 != 0.0f
           && (1.0 + (double) filter.a1 + (double) filter.a2 <= 0.0
               || 1.0 - (double) filter.a1 + (double) filter.a2 <= 0.0))
        filter.a1 = std::nextafter (filter.a1, 0.0f);
}

void setBell (MultiChannelFilter& filter, float frequency, float gainInDecibels, float q, float sampleRate) noexcept
{
    const auto k = prewarp (frequency, sampleRate);
    const auto k2 = k * k;
    const auto a = std::pow (1.1220185f, gainInDecibels);

    // A boost scales the numerator's k / q by a, a cut divides the denominator's by a, so -6 dB is
    // the exact inverse of +6 dB. 0 dB takes the second branch with a = 1, where numerator and
    // denominator are equal.
    if (gainInDecibels > 0.0f)
    {
        const auto d = 1.0f + k / q + k2;
        filter.b0 = (1.0f + a * k / q + k2) / d;
        filter.b2 = (1.0f - a * k / q + k2) / d;
        filter.a2 = (1.0f - k / q + k2) / d;
        filter.a1 = (2.0f * k2 - 2.0f) / d;
    }
    else
    {
        const auto d = 1.0f + k / (q * a) + k2;
        filter.b0 = (1.0f + k / q + k2) / d;
        filter.b2 = (1.0f - k / q + k2) / d;
        filter.a2 = (1.0f - k / (q * a) + k2) / d;
        filter.a1 = (2.0f * k2 - 2.0f) / d;
    }

    filter.b1 = filter.a1;
}
} // namespace FilterDesign
