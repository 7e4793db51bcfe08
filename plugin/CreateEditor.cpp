#include "processor/PluginProcessor.h"

// Where the processor meets its editor: the one function of the processor that the layers below
// cannot define.
juce::AudioProcessorEditor* TzSurroundReverbAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
