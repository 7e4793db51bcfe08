#include "processor/PluginProcessor.h"

// The plug-in's top layer defines the processor's editor; the tests and benchmarks below it bring
// this stand-in, JUCE's generic editor, in its place.
juce::AudioProcessorEditor* TzSurroundReverbAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
