#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ppf
{
class Parameter;

// Makes the button for one option of a toggle group; the caller takes the button over.
using ButtonFactory = std::function<juce::Button*(int index, juce::StringRef text, Parameter* parameter)>;

// A juce::TextButton whose name, text and tooltip are the option's text.
juce::Button* makeDefaultButton (int index, juce::StringRef text, Parameter* parameter);

// The factory the attached toggle groups use: a constant function pointer, so it needs no
// start-up code and converts to a ButtonFactory wherever one is wanted.
inline constexpr juce::Button* (*defaultButtonFactory) (int, juce::StringRef, Parameter*) = &makeDefaultButton;

} // namespace ppf
