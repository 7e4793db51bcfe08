#pragma once

#include <juce_core/juce_core.h>

// Numbers as short texts under a character budget, and typed texts read back. Stateless; safe on
// any thread. Lengths count characters.

// The number in at most maxLength characters, or "..." when the integer digits do not fit.
juce::String formatNumber (float value, int maxLength, int maxDecimals);

// Signed gain with one decimal and " dB" ("+6.0 dB", "0.0 dB", "-12.3 dB").
juce::String gainToText (float decibels);

// A number with an optional metric prefix "m", "k" or "M", no unit.
juce::String formatValueWithMetricPrefix (float value, int maxLength, int maxDecimals, bool spaceBeforePrefix, bool allowMilli);

// A frequency with prefix and "Hz" ("440.0 Hz", "1.50 kHz").
juce::String frequencyToText (float hertz, int maxLength);

// A time as milliseconds (ending in "m") or seconds (no unit letter).
juce::String formatSecondsWithMilliPrefix (float seconds, int maxLength, int maxDecimals, bool spaceBeforeUnit);

// A time with "s" or "ms".
juce::String timeToText (float seconds, int maxLength, int maxDecimals, bool spaceBeforeUnit);

// The number of the text scaled by a prefix letter after it ("20 kHz" -> 20000). Text that does
// not read as a number gives 0.
float parseValueWithMetricPrefix (const juce::String& text);

// A time in seconds; "m" or "M" after the number means milliseconds.
float parseTimeInSeconds (const juce::String& text);
