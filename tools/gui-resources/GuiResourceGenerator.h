#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Makes the editor's own artwork: every icon as a juce::Path and the logo wordmark. The results are
// committed under resources/; tools/gui-resources/main.cpp writes them.
namespace quenta::gui_resources
{
struct NamedIcon
{
    juce::String name; // the C++ name of its IconData, e.g. "tickIconData"
    juce::Path path;
};

std::vector<NamedIcon> makeIcons();

// JUCE's path data for one icon, followed by two zero bytes.
juce::MemoryBlock toPathData (const juce::Path& path);

// The source file resources/icons/IconData.cpp for these icons.
juce::String makeIconSource (const std::vector<NamedIcon>& icons);

inline constexpr int logoWidth = 247;
inline constexpr int logoHeight = 52;

// The wordmark in white on transparent, its shape in the alpha channel, set in the given typeface.
juce::Image renderLogo (juce::Typeface::Ptr typeface);
} // namespace quenta::gui_resources
