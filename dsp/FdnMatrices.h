#pragma once

// The two constant 16 x 16 feedback matrices of the late reverb, row-major ([row][column]).
namespace FdnMatrices
{
constexpr int order = 16;

// Sylvester Hadamard matrix of order 16 scaled by 1/4: symmetric and orthogonal.
extern const float hadamard[order][order];

// An orthogonal, non-symmetric matrix ("Normal" density).
extern const float normal[order][order];

namespace detail
{
// One butterfly pass from x into y: pairs (i, i + half) within blocks of 2 * half.
template <int half>
inline void butterflies (const float* x, float* y) noexcept
{
    for (int start = 0; start < order; start += 2 * half)
    {
        for (int i = start; i < start + half; ++i)
        {
            y[i] = x[i] + x[i + half];
            y[i + half] = x[i] - x[i + half];
        }
    }
}
} // namespace detail

// out = hadamard * in, by the fast Walsh-Hadamard transform (four butterfly passes in natural
// order, then the scale). in and out may be the same array.
inline void applyHadamard (const float* in, float* out) noexcept
{
    float a[order], b[order];

    detail::butterflies<8> (in, a);
    detail::butterflies<4> (a, b);
    detail::butterflies<2> (b, a);
    detail::butterflies<1> (a, b);

    for (int i = 0; i < order; ++i)
        out[i] = 0.25f * b[i];
}

// out = normal * in as a dense product. in and out must differ.
void applyNormal (const float* in, float* out) noexcept;
} // namespace FdnMatrices
