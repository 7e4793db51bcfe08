#pragma once

#include "tools/host/HostedPlugin.h"

namespace quenta::host::Battery
{
// The chunk as the plug-in wrote it, without what the format wrapper appended.
struct ChunkParts
{
    juce::MemoryBlock pluginPart, wrapperPart;
};

// JUCE 7.0.5's VST3 wrapper appends to the plug-in's state: 8 zero bytes, its private data (a
// ValueTree with its own bypass state, empty when the plug-in has a bypass parameter of its own),
// the size of that data as a 64-bit number, and "JUCEPrivateData". On a restore it trusts that size
// and hands the plug-in only what comes before.
ChunkParts splitChunk (const juce::MemoryBlock& chunk, PluginFormat format);
juce::MemoryBlock joinChunk (const juce::MemoryBlock& pluginPart, const juce::MemoryBlock& wrapperPart);

// JUCE's binary XML: magic, length of the text, the text on one line, a zero byte.
std::unique_ptr<juce::XmlElement> parseBinaryXml (const juce::MemoryBlock& block);
juce::String binaryXmlText (const juce::MemoryBlock& block);
juce::MemoryBlock makeBinaryXml (const juce::String& text);

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);
// Where two chunks first differ, with the text around it.
juce::String describeDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b);
} // namespace quenta::host::Battery
