#include "foundation/TextFiles.h"

#include <algorithm>
#include <limits>

bool loadTextFile (const juce::File& file, juce::String& text)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    const bool utf16 = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));

    if (! utf16)
    {
        if (size > (size_t) std::numeric_limits<int>::max()
            || ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data.getData()), (int) size))
            return false;

        // A zero byte would end the text early without a word.
        if (std::find (bytes, bytes + size, (juce::uint8) 0) != bytes + size)
            return false;
    }

    text = juce::String::createStringFromData (data.getData(), (int) size);
    return true;
}
