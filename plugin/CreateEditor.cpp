#include "processor/PluginProcessor.h"

#include "editor/shell/ScalingAudioProcessorEditor.h"
#include "editor/shell/SurroundReverbAudioProcessorEditorContent.h"

// Where the processor meets its editor: the one function of the processor that the layers below
// cannot define.
juce::AudioProcessorEditor* TzSurroundReverbAudioProcessor::createEditor()
{
    return new ScalingAudioProcessorEditor<SurroundReverbAudioProcessorEditorContent> (*this, 0.75f, 1.5f);
}
