#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenta::host
{
// The pixels of a top-level window as the display shows them, child windows of other toolkits
// (a hosted plug-in's view) included: an X read-back on Linux, a copy of the screen's client area
// on Windows. Invalid when the window is not on the display.
juce::Image readBackWindow (juce::Component& window, juce::String& error);
} // namespace quenta::host
