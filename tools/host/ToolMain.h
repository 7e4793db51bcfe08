#pragma once

#include <juce_core/juce_core.h>

namespace quenta::host
{
// The main of a console tool: hands the command line to run as JUCE strings, with JUCE's GUI
// side set up and X errors (which a plug-in's window code can cause) reported, not fatal.
int runTool (int argc, char* argv[], int (*run) (const juce::StringArray& args));
} // namespace quenta::host
