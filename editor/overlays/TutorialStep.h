#pragma once

#include "editor/overlays/TutorialHighlight.h"

// One page of the tutorial: its text (translated), its lit areas and where the text goes.
struct TutorialStep
{
    juce::String text;
    std::vector<TutorialHighlight> highlights;
    juce::Rectangle<int> textArea;
};
