#include "foundation/gui/attachments/ButtonFactory.h"

namespace ppf
{
juce::Button* makeDefaultButton (int, juce::StringRef text, Parameter*)
{
    const juce::String t (text);
    return new juce::TextButton (t, t);
}

} // namespace ppf
