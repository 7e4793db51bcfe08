#pragma once

#include <cstddef>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUENTA_FILTER_SSE 1
#else
#define QUENTA_FILTER_SSE 0
#endif

// Coefficients of one biquad shared by several channels, with a direct-form-II state per channel.
// The denominator is 1 + a1 z^-1 + a2 z^-2. First-order uses keep a2 = b2 = 0 and use only s0.
struct MultiChannelFilter
{
    struct State
    {
        float s0 = 0.0f;
        float s1 = 0.0f;
    };

    float a1 = 0.0f, a2 = 0.0f;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    std::vector<State> state;
    int numChannels = 0;

    // Allocates: call outside the audio callback.
    void prepare (int newNumChannels, float initialValue)
    {
        numChannels = newNumChannels;
        state.assign ((std::size_t) newNumChannels, State { initialValue, initialValue });
    }

    void resetState() noexcept
    {
        for (auto& s : state)
            s = State {};
    }

    float processSecondOrder (float x, int channel) noexcept
    {
        auto& s = state[(std::size_t) channel];
        const auto w = x - a1 * s.s0 - a2 * s.s1;
        const auto y = b0 * w + b1 * s.s0 + b2 * s.s1;
        s.s1 = s.s0;
        s.s0 = w;
        return y;
    }

    float processFirstOrder (float x, int channel) noexcept
    {
        auto& s = state[(std::size_t) channel];
        const auto w = x - a1 * s.s0;
        const auto y = b0 * w + b1 * s.s0;
        s.s0 = w;
        return y;
    }

    // One sample of channels 0 .. count - 1 in place, values[c] being channel c's. The same
    // arithmetic as the per-channel calls, with the coefficients held in registers.
    void processFirstOrder (float* values, int count) noexcept
    {
        const auto ca1 = a1, cb0 = b0, cb1 = b1;
        auto* s = state.data();

        for (int c = 0; c < count; ++c)
        {
            const auto w = values[c] - ca1 * s[c].s0;
            values[c] = cb0 * w + cb1 * s[c].s0;
            s[c].s0 = w;
        }
    }

    void processSecondOrder (float* values, int count) noexcept
    {
        const auto ca1 = a1, ca2 = a2, cb0 = b0, cb1 = b1, cb2 = b2;
        auto* s = state.data();

        for (int c = 0; c < count; ++c)
        {
            const auto w = values[c] - ca1 * s[c].s0 - ca2 * s[c].s1;
            values[c] = cb0 * w + cb1 * s[c].s0 + cb2 * s[c].s1;
            s[c].s1 = s[c].s0;
            s[c].s0 = w;
        }
    }
};

// The states of `lanes` channels of one filter side by side (s0 of every channel, then s1), so
// one sample of all channels runs four channels per instruction. The arithmetic per channel is
// that of MultiChannelFilter's own processing, in the same order.
template <int lanes>
struct FilterLanes
{
    alignas (16) float s0[(size_t) lanes] {};
    alignas (16) float s1[(size_t) lanes] {};

    void clear() noexcept
    {
        for (int c = 0; c < lanes; ++c)
            s0[c] = s1[c] = 0.0f;
    }

    // One sample of every lane in place, with the filter's coefficients.
    void processFirstOrder (const MultiChannelFilter& f, float* values) noexcept
    {
        const auto a1 = f.a1, b0 = f.b0, b1 = f.b1;
        int c = 0;

#if QUENTA_FILTER_SSE
        const auto va1 = _mm_set1_ps (a1), vb0 = _mm_set1_ps (b0), vb1 = _mm_set1_ps (b1);

        for (; c + 4 <= lanes; c += 4)
        {
            const auto x = _mm_loadu_ps (values + c);
            const auto z0 = _mm_load_ps (s0 + c);
            const auto w = _mm_sub_ps (x, _mm_mul_ps (va1, z0));
            _mm_storeu_ps (values + c, _mm_add_ps (_mm_mul_ps (vb0, w), _mm_mul_ps (vb1, z0)));
            _mm_store_ps (s0 + c, w);
        }
#endif

        for (; c < lanes; ++c)
        {
            const auto w = values[c] - a1 * s0[c];
            values[c] = b0 * w + b1 * s0[c];
            s0[c] = w;
        }
    }

    void processSecondOrder (const MultiChannelFilter& f, float* values) noexcept
    {
        const auto a1 = f.a1, a2 = f.a2, b0 = f.b0, b1 = f.b1, b2 = f.b2;
        int c = 0;

#if QUENTA_FILTER_SSE
        const auto va1 = _mm_set1_ps (a1), va2 = _mm_set1_ps (a2);
        const auto vb0 = _mm_set1_ps (b0), vb1 = _mm_set1_ps (b1), vb2 = _mm_set1_ps (b2);

        for (; c + 4 <= lanes; c += 4)
        {
            const auto x = _mm_loadu_ps (values + c);
            const auto z0 = _mm_load_ps (s0 + c);
            const auto z1 = _mm_load_ps (s1 + c);
            const auto w = _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (va1, z0)), _mm_mul_ps (va2, z1));
            const auto y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (vb0, w), _mm_mul_ps (vb1, z0)), _mm_mul_ps (vb2, z1));
            _mm_storeu_ps (values + c, y);
            _mm_store_ps (s1 + c, z0);
            _mm_store_ps (s0 + c, w);
        }
#endif

        for (; c < lanes; ++c)
        {
            const auto w = values[c] - a1 * s0[c] - a2 * s1[c];
            values[c] = b0 * w + b1 * s0[c] + b2 * s1[c];
            s1[c] = s0[c];
            s0[c] = w;
        }
    }
};

// Coefficient designs used by the engine's filters. pi is taken as 3.1415927f throughout.
namespace FilterDesign
{
constexpr float pi = 3.1415927f;

// The shelves' stand-in for tan: w + w^3 / 3 + 2 w^5 / 15.
float shelfTangent (float w) noexcept;

// First-order low-pass / high-pass from k = tan (pi f / rate).
void setFirstOrderLowPass (MultiChannelFilter& filter, float k) noexcept;
void setFirstOrderHighPass (MultiChannelFilter& filter, float k) noexcept;

// k = tan (pi * frequency / sampleRate) in single precision.
float prewarp (float frequency, float sampleRate) noexcept;

// Output EQ: first-order shelves (gain in dB, nominal frequency in Hz) and the second-order
// Butterworth low cut.
void setLowShelf (MultiChannelFilter& filter, float gainInDecibels, float frequency, float sampleRate) noexcept;
void setHighShelf (MultiChannelFilter& filter, float gainInDecibels, float frequency, float sampleRate) noexcept;
void setLowCut (MultiChannelFilter& filter, float frequency, float sampleRate) noexcept;

// Second-order Butterworth low-pass / high-pass from k = tan (pi f / rate).
void setSecondOrderLowPass (MultiChannelFilter& filter, float k) noexcept;
void setSecondOrderHighPass (MultiChannelFilter& filter, float k) noexcept;

// Close to 0 Hz or to the Nyquist frequency, rounding can put a pole of a second-order design on or
// outside the unit circle: steps a1 towards zero until both poles are inside.
void keepPolesInside (MultiChannelFilter& filter) noexcept;

// Peak (bell) filter of gain 10^(G/20) at the frequency, boost and cut forms symmetrical.
void setBell (MultiChannelFilter& filter, float frequency, float gainInDecibels, float q, float sampleRate) noexcept;
} // namespace FilterDesign
