#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUENTA_FDN_SSE 1
#else
#define QUENTA_FDN_SSE 0
#endif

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
#if QUENTA_FDN_SSE
    // The same passes on four registers: x - y is computed as x + (-y), which is the same number.
    const auto a0 = _mm_loadu_ps (in), a1 = _mm_loadu_ps (in + 4);
    const auto a2 = _mm_loadu_ps (in + 8), a3 = _mm_loadu_ps (in + 12);

    // Pairs 8 apart, then 4 apart: whole registers.
    const auto b0 = _mm_add_ps (a0, a2), b1 = _mm_add_ps (a1, a3);
    const auto b2 = _mm_sub_ps (a0, a2), b3 = _mm_sub_ps (a1, a3);
    const __m128 c[4] = { _mm_add_ps (b0, b1), _mm_sub_ps (b0, b1), _mm_add_ps (b2, b3), _mm_sub_ps (b2, b3) };

    // Pairs 2 apart, then 1 apart: within each register.
    const auto negateUpper = _mm_castsi128_ps (_mm_set_epi32 ((int) 0x80000000u, (int) 0x80000000u, 0, 0));
    const auto negateOdd = _mm_castsi128_ps (_mm_set_epi32 ((int) 0x80000000u, 0, (int) 0x80000000u, 0));
    const auto quarter = _mm_set1_ps (0.25f);

    for (int k = 0; k < 4; ++k)
    {
        const auto e = _mm_add_ps (_mm_movelh_ps (c[k], c[k]), _mm_xor_ps (_mm_movehl_ps (c[k], c[k]), negateUpper));
        const auto f = _mm_add_ps (_mm_shuffle_ps (e, e, _MM_SHUFFLE (2, 2, 0, 0)),
                                   _mm_xor_ps (_mm_shuffle_ps (e, e, _MM_SHUFFLE (3, 3, 1, 1)), negateOdd));
        _mm_storeu_ps (out + 4 * k, _mm_mul_ps (quarter, f));
    }
#else
    float a[order], b[order];

    detail::butterflies<8> (in, a);
    detail::butterflies<4> (a, b);
    detail::butterflies<2> (b, a);
    detail::butterflies<1> (a, b);

    for (int i = 0; i < order; ++i)
        out[i] = 0.25f * b[i];
#endif
}

// out = normal * in as a dense product. in and out may be the same array.
void applyNormal (const float* in, float* out) noexcept;
} // namespace FdnMatrices
