/*
 * Holds the expected parameter list as a fixed table and converts a value in a parameter's own
 * unit to its 0..1 position. The table is built at the first call of getParameters() and shared by
 * all callers after that. A row is self-contained: toNormalised() uses just its mapping, start and
 * end, so checks can compute the expected position from the same row that holds the expected
 * texts. The numbers are literals on purpose independent of any processor code, which is what lets
 * a changed range or text show up as a difference.
 */
#include "tests/support/ExpectedParameters.h"

#include <cmath>

namespace quenta::expected
{
// Maps start to 0 and end to 1, both exactly, as the formulas then divide 0 or two equal numbers.
// The value is not clamped: for a linear range of -24 to 24, a value of 36 gives 60 / 48 = 1.25.
// start and end must differ, or the division has a zero divisor.
float Parameter::toNormalised (float value) const
{
    // Equal ratios take equal distances here, so the middle is the geometric mean. For decay, 0.1
    // to 30, that is the square root of 3, shown as "1.73 s", and the default 4 lands at ln 40 /
    // ln 300, about 0.647. start and value must be above 0 for the logarithm, which is why ranges
    // that begin at 0 or below are linear. The work is done in double and rounded to float once at
    // the end.
    if (mapping == Mapping::logarithmic)
        return (float) (std::log ((double) value / start) / std::log ((double) end / start));
    // For the low EQ gain, -12 to 12, the default -4 gives 8 / 24, about 0.333.
    return (value - start) / (end - start);
}

// Texts as hosts ask for them: with room for the whole text (VST3 asks for 128 characters, a
// VST2 host's display for the current value is formatted for 1024).
const std::vector<Parameter>& getParameters()
{
    using M = Mapping;
    // Rows are filled by position, so their columns must follow the field order of Parameter; two
    // swapped texts or flags would still compile. The typed value is in the parameter's unit, not
    // the typed one: "250 ms" gives 0.25 for decay, which is in seconds, and "left 25" gives
    // -0.25. Both bool rows expect the upper state's text at halfway. analyzerMode is hidden from
    // the host and has null texts, so code that compares texts must check seenByHost first.
    static const std::vector<Parameter> parameters {
        // clang-format off
        // id                          name                              bool   start  end      default mapping      at start        at default     at end          halfway        typed          value  locked host
        { "size",                      "Size",                           false, 0.0f,  1.0f,    0.7f,   M::linear,      "0 %",          "70 %",        "100 %",        "50 %",        "0.25",        0.25f, false, true },
        { "decay",                     "Decay",                          false, 0.1f,  30.0f,   4.0f,   M::logarithmic, "100 ms",       "4.00 s",      "inf",          "1.73 s",      "250 ms",      0.25f, false, true },
        { "lowFreqDecay",              "LF Decay",                       false, 0.25f, 4.0f,    1.0f,   M::logarithmic, "0.250x",       "1.000x",      "4.000x",       "1.000x",      "2",           2.0f, false, true },
        { "lowFreqDecayCrossoverFreq", "LF X-Over",                      false, 50.0f, 500.0f,  100.0f, M::logarithmic, "50.00 Hz",     "100.00 Hz",   "500.00 Hz",    "158.11 Hz",   "200 Hz",      200.0f, false, true },
        { "diffusion",                 "Diffusion",                      false, 0.0f,  1.0f,    0.5f,   M::linear,      "0.000",        "0.500",       "1.000",        "0.500",       "0.25",        0.25f, false, true },
        { "density",                   "Density",                        true,  0.0f,  1.0f,    1.0f,   M::linear,      "Normal",       "High",        "High",         "High",        "Normal",      0.0f, false, true },
        { "earlyLateMix",              "Early / Late Reflections",       false, 0.0f,  1.0f,    0.5f,   M::linear,      "0 %",          "50 %",        "100 %",        "50 %",        "0.25",        0.25f, false, true },
        { "movementAmt",               "Movement",                       false, 0.0f,  1.0f,    0.25f,  M::linear,      "0.000",        "0.250",       "1.000",        "0.500",       "0.75",        0.75f, false, true },
        { "movementSpeedInHz",         "Movement Speed",                 false, 0.1f,  5.0f,    1.0f,   M::logarithmic, "0.10 Hz",      "1.00 Hz",     "5.00 Hz",      "0.71 Hz",     "2 Hz",        2.0f, false, true },
        { "lowDampFreqInHz",           "Low Damp Freq",                  false, 20.0f, 5000.0f, 30.0f,  M::logarithmic, "20.00 Hz",     "30.00 Hz",    "5.00 kHz",     "316.23 Hz",   "1 kHz",       1000.0f, false, true },
        { "highDampFreqInHz",          "High Damp Freq",                 false, 100.0f, 22000.0f, 3000.0f, M::logarithmic, "100.00 Hz", "3.00 kHz",    "22.00 kHz",    "1.48 kHz",    "1.5 kHz",     1500.0f, false, true },
        { "bellDampFreqInHz",          "Bell Damp Freq",                 false, 100.0f, 22000.0f, 1000.0f, M::logarithmic, "100.00 Hz", "1.00 kHz",    "22.00 kHz",    "1.48 kHz",    "500 Hz",      500.0f, false, true },
        { "bellDampGainInDecibels",    "Bell Damp Gain",                 false, -6.0f, 0.0f,    0.0f,   M::linear,      "-6.0 dB",      "0.0 dB",      "0.0 dB",       "-3.0 dB",     "-3.0 dB",     -3.0f, false, true },
        { "bellDampQ",                 "Bell Damp Q",                    false, 0.1f,  10.0f,   0.7f,   M::logarithmic, "0.100",        "0.700",       "10.000",       "1.000",       "2",           2.0f, false, true },
        { "lowEQGainInDecibels",       "Low EQ Gain",                    false, -12.0f, 12.0f,  -4.0f,  M::linear,      "-12.0 dB",     "-4.0 dB",     "+12.0 dB",     "0.0 dB",      "-6.0 dB",     -6.0f, false, true },
        { "lowEQFreqInHz",             "Low EQ Freq",                    false, 20.0f, 5000.0f, 100.0f, M::logarithmic, "20.00 Hz",     "100.00 Hz",   "5.00 kHz",     "316.23 Hz",   "250 Hz",      250.0f, false, true },
        { "highEQGainInDecibels",      "High EQ Gain",                   false, -12.0f, 12.0f,  -4.0f,  M::linear,      "-12.0 dB",     "-4.0 dB",     "+12.0 dB",     "0.0 dB",      "-6.0 dB",     -6.0f, false, true },
        { "highEQFreqInHz",            "High EQ Freq",                   false, 100.0f, 22000.0f, 1000.0f, M::logarithmic, "100.00 Hz", "1.00 kHz",    "22.00 kHz",    "1.48 kHz",    "5 kHz",       5000.0f, false, true },
        { "lowCutFreqInHz",            "Low Cut Freq",                   false, 10.0f, 400.0f,  20.0f,  M::logarithmic, "10.00 Hz",     "20.00 Hz",    "400.00 Hz",    "63.25 Hz",    "40 Hz",       40.0f, false, true },
        { "spatialBalanceFrontBack",   "Spatial Balance: front / rear",  false, -1.0f, 1.0f,    0.0f,   M::linear,      "rear: 100 %",  "0 %",         "front: 100 %", "0 %",         "front: 50 %", 0.5f, false, true },
        { "spatialBalanceLeftRight",   "Spatial Balance: left / right",  false, -1.0f, 1.0f,    0.0f,   M::linear,      "left: 100 %",  "0 %",         "right: 100 %", "0 %",         "left 25",     -0.25f, false, true },
        { "spatialBalanceUpDown",      "Spatial Balance: up / down",     false, -1.0f, 1.0f,    0.0f,   M::linear,      "down: 100 %",  "0 %",         "up: 100 %",    "0 %",         "50 %",        0.5f, false, true },
        { "wetLevel",                  "Wet Level",                      false, -24.0f, 24.0f,  0.0f,   M::linear,      "-24.0 dB",     "0.0 dB",      "+24.0 dB",     "0.0 dB",      "-6.0 dB",     -6.0f, false, true },
        { "mix",                       "Mix",                            false, 0.0f,  1.0f,    1.0f,   M::linear,      "0 %",          "100 %",       "100 %",        "50 %",        "0.5",         0.5f, true, true },
        { "analyzerMode",              "Analyzer Mode",                  false, 0.0f,  2.0f,    0.0f,   M::linear,      nullptr,        nullptr,       nullptr,        nullptr,       nullptr,       0.0f,   true,  false },
        { "bypass",                    "Bypass",                         true,  0.0f,  1.0f,    0.0f,   M::linear,      "Off",          "Off",         "On",           "On",          "On",          1.0f, true, true },
        // clang-format on
    };
    // The vector lives until the program ends, so callers may keep references and pointers to its
    // rows.
    return parameters;
}
} // namespace quenta::expected
