/*
 * Gives a test a fresh processor in SetUp() and leaves the editor to open(), so that parameters
 * can be set before the editor first reads them. content() and settings() reach through the editor
 * and are valid only after open().
 */
#pragma once

#include "editor/shell/ScalingAudioProcessorEditor.h"
#include "editor/shell/SurroundReverbAudioProcessorEditorContent.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

// The real editor over a real processor, as a host opens it, without a window.
class EditorFixture : public GuiTest
{
protected:
    using Editor = ScalingAudioProcessorEditor<SurroundReverbAudioProcessorEditorContent>;

    void SetUp() override
    {
        GuiTest::SetUp();
        processor = std::make_unique<TzSurroundReverbAudioProcessor>();
    }

    void TearDown() override
    {
        // The editor was built on *processor, so it has to go first.
        editor.reset();
        processor.reset();
        GuiTest::TearDown();
    }

    Editor& open (bool showTutorial = false)
    {
        // Written before the editor is constructed, so that its tutorial starts in the wanted
        // state.
        TzSurroundReverbSharedSettings::getSharedInstance()->getValueTree().setProperty ("showTutorial", showTutorial, nullptr);
        // The two numbers bound the content scale: no smaller than 0.75, no larger than 1.5.
        editor = std::make_unique<Editor> (*processor, 0.75f, 1.5f);
        pump();
        return *editor;
    }

    SurroundReverbAudioProcessorEditorContent& content() { return editor->getContent(); }
    juce::ValueTree settings() { return content().getSharedSettings()->getValueTree(); }

    std::unique_ptr<TzSurroundReverbAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
};
