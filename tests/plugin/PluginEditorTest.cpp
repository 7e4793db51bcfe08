// The top layer: the processor's editor, which only it can create.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (PluginEditor, AnInstanceCreatesItsEditor)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (processor, nullptr);
    EXPECT_TRUE (processor->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (&editor->processor, processor.get());
}
