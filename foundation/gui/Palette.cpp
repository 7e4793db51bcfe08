#include "Palette.h"

// All in this one translation unit, so each is built after the colour it is derived from.
const juce::Colour accentColour { Palette::accent };
const juce::Colour impulseResponseColour { accentColour };
const juce::Colour waveformInputColour { juce::Colour (Palette::grey).withAlpha (0.5f) };
const juce::Colour waveformInputFillColour { waveformInputColour.withAlpha (0.3f) };
const juce::Colour waveformOutputColour { accentColour.withAlpha (0.5f) };
const juce::Colour waveformOutputFillColour { waveformOutputColour.withAlpha (0.1f) };
const juce::Colour spectrumInputColour { juce::Colour (Palette::grey).withAlpha (0.5f) };
const juce::Colour spectrumOutputColour { accentColour.withAlpha (0.7f) };
const juce::Colour meterColour { accentColour };
