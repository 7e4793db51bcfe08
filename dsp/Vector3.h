/*
 * Small value type for points and directions, with the componentwise, dot and cross products that
 * geometry code needs.
 */
#pragma once

// A point or direction in three dimensions, single precision.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Vector3 operator+ (const Vector3& a, const Vector3& b) noexcept { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
inline Vector3 operator- (const Vector3& a, const Vector3& b) noexcept { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
// Exact comparison without tolerance: 0 equals -0, and a vector holding a NaN is unequal even to
// itself.
inline bool operator== (const Vector3& a, const Vector3& b) noexcept { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!= (const Vector3& a, const Vector3& b) noexcept { return ! (a == b); }

inline float dotProduct (const Vector3& a, const Vector3& b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float lengthSquared (const Vector3& a) noexcept { return dotProduct (a, a); }

// Order matters: (1,0,0) with (0,1,0) gives (0,0,1), swapped it gives (0,0,-1). Parallel inputs
// give the zero vector.
inline Vector3 cross (const Vector3& a, const Vector3& b) noexcept
{
    return { a.y * b.z - a.z * b.y,
             a.z * b.x - a.x * b.z,
             a.x * b.y - a.y * b.x };
}
