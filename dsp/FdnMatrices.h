#pragma once

// The two constant 16 x 16 feedback matrices of the late reverb, row-major ([row][column]).
namespace FdnMatrices
{
constexpr int order = 16;

// Sylvester Hadamard matrix of order 16 scaled by 1/4: symmetric and orthogonal.
extern const float hadamard[order][order];

// An orthogonal, non-symmetric matrix ("Normal" density).
extern const float normal[order][order];

// out = hadamard * in, by the fast Walsh-Hadamard transform. in and out may be the same array.
void applyHadamard (const float* in, float* out) noexcept;

// out = normal * in as a dense product. in and out must differ.
void applyNormal (const float* in, float* out) noexcept;
} // namespace FdnMatrices
