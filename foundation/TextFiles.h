#pragma once

#include <juce_core/juce_core.h>

// Reads a whole text file. UTF-16 files (with their byte-order mark) are converted; anything
// else must be valid UTF-8, so that no parser ever walks a broken sequence. False when the
// file cannot be read or is not text.
bool loadTextFile (const juce::File& file, juce::String& text);
