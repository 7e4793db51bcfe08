#pragma once

#include <juce_core/juce_core.h>

// Numbers read from text that comes from outside (state, preset and settings files, typed values).
// JUCE 7.0.5's readers overflow a signed int on an exponent or an integer too long for one, which
// is undefined behaviour; these give the same results as JUCE's for everything else.

// As juce::String::getDoubleValue. An exponent of more than nine digits reads as 999999999 (with
// its sign), so the value is infinite or zero as it would be in exact arithmetic.
double readDouble (const juce::String& text);

// As juce::String::getIntValue (atoi), except that a number beyond int's range reads as int's limit on
// that side instead of wrapping round.
int readInt (const juce::String& text);

// As juce::XmlElement::getDoubleAttribute and getIntAttribute: the fallback when the attribute is
// absent, otherwise the attribute's text read as above.
double readDoubleAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback);
int readIntAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback);
