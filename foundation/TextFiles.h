#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads a whole text file. UTF-16 files (with their byte-order mark) are converted; anything
// else must be valid UTF-8, so that no parser ever walks a broken sequence. False when the
// file cannot be read or is not text.
bool loadTextFile (const juce::File& file, juce::String& text);

// Whether JUCE's XML parser can read the text without running off a small thread's stack or
// looping for ever (XmlSafetyScanner). Every document from outside the process passes it first;
// one that fails is treated as unreadable.
bool isSafeXmlText (const juce::String& text);

// The element of a state block in JUCE's binary XML form (magic, 32-bit length, text, zero), or
// null. The text must be there as long as the block says (a cut block would otherwise parse as
// the elements before the cut, since the parser closes what is open), valid UTF-8 and safe.
std::unique_ptr<juce::XmlElement> parseXmlChunk (const void* data, size_t size);

// Writes an element in that binary form, as juce::AudioProcessor::copyXmlToBinary does. JUCE
// 7.0.5's one-line writer indents an element that follows text, and then writes a null line
// break for its children or long attribute list: such documents are written with empty line
// breaks instead, which only adds indentation to their text.
void writeXmlChunk (const juce::XmlElement& xml, juce::MemoryBlock& destination);
