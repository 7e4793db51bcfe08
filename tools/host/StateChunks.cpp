/*
 * Separates a saved state into the plug-in's own bytes and the trailer of the VST3 wrapper,
 * converts those bytes from and to XML text, and compares chunks. The functions keep no state and
 * leave their arguments unchanged. Whatever splitChunk returns, joinChunk puts the two parts back
 * into the original bytes, so one part can be replaced while the other stays as it was.
 */
#include "tools/host/StateChunks.h"

#include <cstring>

namespace quenta::host::Battery
{
namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
} // namespace

ChunkParts splitChunk (const juce::MemoryBlock& chunk, PluginFormat format)
{
    ChunkParts parts;
    parts.pluginPart = chunk;
    if (format != PluginFormat::vst3)
        return parts;

    static constexpr char identifier[] = "JUCEPrivateData";
    const auto idSize = sizeof (identifier) - 1;
    const auto size = chunk.getSize();
    const auto* bytes = static_cast<const char*> (chunk.getData());

    // The identifier has 15 characters, so a trailer takes at least 15 + 8 + 8 = 31 bytes. The
    // size test comes first: it keeps the reads below inside the block.
    if (size < idSize + 16 || std::memcmp (bytes + size - idSize, identifier, idSize) != 0)
        return parts;

    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, bytes + size - idSize - 8, 8);
    privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);
    // Compared by subtraction on the side already known to be large enough, so a huge stored size
    // cannot wrap around. For 131 bytes and private size 0, the plug-in part gets 100 bytes and
    // the wrapper part 31.
    if (privateSize > size - idSize - 16)
        return parts;

    const auto pluginSize = (size_t) (size - idSize - 16 - privateSize);
    parts.pluginPart = juce::MemoryBlock (bytes, pluginSize);
    parts.wrapperPart = juce::MemoryBlock (bytes + pluginSize, size - pluginSize);
    return parts;
}

juce::MemoryBlock joinChunk (const juce::MemoryBlock& pluginPart, const juce::MemoryBlock& wrapperPart)
{
    auto chunk = pluginPart;
    chunk.append (wrapperPart.getData(), wrapperPart.getSize());
    return chunk;
}

std::unique_ptr<juce::XmlElement> parseBinaryXml (const juce::MemoryBlock& block)
{
    if (block.getSize() <= 8)
        return nullptr;

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return nullptr;

    // The stored length is cut to the bytes present: a block of 20 bytes that announces 50 yields
    // 12.
    const auto length = juce::jmin ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 8);
    return juce::parseXML (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) length));
}

// Unlike parseBinaryXml, this ignores the magic and returns text that need not be valid XML.
juce::String binaryXmlText (const juce::MemoryBlock& block)
{
    if (block.getSize() <= 8)
        return {};
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const auto length = juce::jmin ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 8);
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) length);
}

juce::MemoryBlock makeBinaryXml (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) binaryXmlMagic);
    // The length leaves out the closing zero byte: "<A/>" stores 4 and makes a block of 13 bytes.
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

juce::String describeDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto size = juce::jmin (a.getSize(), b.getSize());
    // When one chunk is the beginning of the other, this stops at the shorter one's size.
    size_t at = 0;
    while (at < size && a[at] == b[at])
        ++at;

    auto around = [at] (const juce::MemoryBlock& block) {
        const auto start = at > 24 ? at - 24 : 0;
        const auto end = juce::jmin (block.getSize(), at + 24);
        juce::String text;
        for (auto i = start; i < end; ++i)
        {
            const auto c = (unsigned char) block[i];
            text += c >= 0x20 && c < 0x7f ? juce::String::charToString ((juce::juce_wchar) c) : juce::String (".");
        }
        return "\"" + text + "\"";
    };

    return juce::String ((int) a.getSize()) + " and " + juce::String ((int) b.getSize()) + " bytes, first difference at byte "
           + juce::String ((int) at) + ": " + around (a) + " against " + around (b);
}
} // namespace quenta::host::Battery
