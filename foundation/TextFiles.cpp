/*
 * Brings text and XML in from files and state blocks, and writes XML back as such blocks. Input is
 * checked in stages, sizes first, then encoding, then the XML scan, and a later stage relies on
 * the earlier ones having passed. parseXmlChunk and writeXmlChunk must agree on the layout: a
 * four-byte magic, a four-byte length, both little-endian, then the text and a zero byte that the
 * length does not count.
 */
#include "foundation/TextFiles.h"

#include "foundation/XmlSafetyScanner.h"

#include <algorithm>
#include <cstring>
#include <limits>

// The caller's string is assigned only at the end, so a failed load leaves it as it was.
bool loadTextFile (const juce::File& file, juce::String& text)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    // The two byte-order marks are ff fe for little-endian and fe ff for big-endian. UTF-16 text
    // is full of zero bytes, so it must skip the checks below.
    const bool utf16 = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));

    if (! utf16)
    {
        // The size is compared first because the validator takes an int.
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

bool isSafeXmlText (const juce::String& text)
{
    return XmlSafetyScanner::isSafe (text);
}

std::unique_ptr<juce::XmlElement> parseXmlChunk (const void* data, size_t size)
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr size_t headerSize = 8;

    // Requiring more than the header also keeps the subtraction size - headerSize below from
    // wrapping round.
    if (data == nullptr || size <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    // Bytes beyond the stated length are accepted, which is how the closing zero passes.
    if (textLength == 0 || textLength > size - headerSize || textLength > (size_t) std::numeric_limits<int>::max())
        return {};

    // JUCE's parser reads past the end of text that is not valid UTF-8.
    const auto* text = static_cast<const char*> (data) + headerSize;

    if (! juce::CharPointer_UTF8::isValidString (text, (int) textLength))
        return {};

    const auto xmlText = juce::String::fromUTF8 (text, (int) textLength);

    if (! isSafeXmlText (xmlText))
        return {};

    return juce::parseXML (xmlText);
}

namespace
{
// Looks for an element with a text sibling before it, at any depth. "<a>x<b/></a>" gives true and
// "<a><b/>x</a>" gives false; the flag starts afresh for each parent.
bool hasElementAfterText (const juce::XmlElement& xml)
{
    bool afterText = false;

    for (auto* child : xml.getChildIterator())
    {
        if (child->isTextElement())
        {
            afterText = true;
            continue;
        }

        if (afterText || hasElementAfterText (*child))
            return true;
    }

    return false;
}
} // namespace

void writeXmlChunk (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    auto format = juce::XmlElement::TextFormat().singleLine();

    if (hasElementAfterText (xml))
        format.newLineChars = "";

    destination.reset();
    {
        // The inner scope matters: the stream trims the block to the bytes written when it is
        // destroyed, and only then is getSize below exact.
        juce::MemoryOutputStream out (destination, false);
        out.writeInt ((int) 0x21324356);
        // Holds the place of the length, which is known only once the text has been written.
        out.writeInt (0);
        xml.writeTo (out, format);
        out.writeByte (0);
    }

    // Takes off the eight header bytes and the closing zero: a block of 109 bytes holds 100 bytes
    // of text.
    const auto textLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) destination.getSize() - 9);
    std::memcpy (juce::addBytesToPointer (destination.getData(), 4), &textLength, 4);
}
