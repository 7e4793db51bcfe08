#pragma once

// The rates the engine runs at: anything outside is limited to them. Lines are sized at
// construction for the highest rate an engine is made for.
namespace engineRate
{
inline constexpr float lowest = 44100.0f;
inline constexpr float defaultHighest = 384000.0f;

// A highest rate below the lowest would leave no room.
inline float limitHighest (float highest) noexcept { return highest > lowest ? highest : lowest; }
} // namespace engineRate
