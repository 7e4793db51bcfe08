#pragma once

// Loop gain in [0, 1] for a room size (0..1) and a decay time in seconds; 1 from 30 s on.
float decayCorrection (float size, float decay) noexcept;
