#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

// Four ints to and from an SSE register. The casts go through void: where the aligned forms are
// used, the arrays' 16-byte alignment is known to their owners, not to the compiler.
namespace int4
{
inline __m128i load (const int* p) noexcept { return _mm_load_si128 (static_cast<const __m128i*> (static_cast<const void*> (p))); }
inline __m128i loadUnaligned (const int* p) noexcept
{
    return _mm_loadu_si128 (static_cast<const __m128i*> (static_cast<const void*> (p)));
}
inline void store (int* p, __m128i v) noexcept { _mm_store_si128 (static_cast<__m128i*> (static_cast<void*> (p)), v); }
inline void storeUnaligned (int* p, __m128i v) noexcept { _mm_storeu_si128 (static_cast<__m128i*> (static_cast<void*> (p)), v); }
} // namespace int4
#endif
