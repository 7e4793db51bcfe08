/*
 * Checks the scanner that decides whether XML text may reach JUCE's parser, and the binary chunk
 * reader and writer built around such text. The first two tests compare its verdict with tables of
 * documents, and the accepted ones of the first table are then really parsed on a thread with a
 * small stack. The last two check the chunk framing, the refusal of bad chunks and the written
 * bytes.
 */
#include "foundation/TextFiles.h"
#include "foundation/XmlSafetyScanner.h"
#include "tests/support/HostileXmlCases.h"
#include "tests/support/SmallStackThread.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Puts a declaration and an instruction before the root, so the scanner has to get past both to
// reach the content.
juce::String document (const juce::String& content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?style sheet?>\r\n<root>" + content + "</root>";
}

// Builds a chunk by hand, so that tests can frame text which the writer would not produce from a
// tree.
juce::MemoryBlock chunkOf (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // Counts UTF-8 bytes, not characters, plus the closing zero: "<r><a/></r>" has 11 bytes and
    // gives 12.
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    return block;
}
} // namespace

// What the check lets through, a 256 KB thread parses, copies, writes and frees.
TEST (XmlSafetyScanner, RefusesWhatTheParserCannotSurviveAndTheRestParsesOnASmallStack)
{
    for (const auto& c : HostileXmlCase::all())
    {
        const auto text = document (c.content (1));
        EXPECT_EQ (isSafeXmlText (text), c.accepted) << c.what;

        // Refused text must not go on to the parser, which might crash or hang the test run.
        if (! c.accepted)
            continue;

        bool parsed = false;
        ASSERT_TRUE (SmallStackThread::run ([&] {
            const auto xml = juce::parseXML (text);
            // The copy, the output and the release of both trees happen inside the lambda, so
            // these steps also have to fit the small stack.
            parsed = xml != nullptr && juce::XmlElement (*xml).toString().isNotEmpty();
        })) << c.what;
        EXPECT_TRUE (parsed) << c.what;
    }
}

TEST (XmlSafetyScanner, FollowsTheParserThroughItsOddities)
{
    const auto deep = HostileXmlCase::chain (1000);

    // Accepted means that the parser copes with the text, not that it is well-formed: the empty
    // text and an unterminated comment both pass. What counts is how much the parser really reads.
    // Nesting after "<r/>" is never reached and passes. In v="&x" w=";" the reference runs on to
    // the ';' inside w, the next quote ends the value, and the nesting that follows is read and
    // refused.
    const struct
    {
        const char* what;
        juce::String text;
        bool accepted;
    } cases[] = {
        { "empty", "", true },
        { "instructions before and after the root", "<?a?><!--c--><?b?><r/><?c?>", true },
        { "a DOCTYPE without a subset", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&x;</r>", true },
        { "a DOCTYPE with an internal subset", "<!DOCTYPE r [<!ENTITY x \"y\">]><r>&x;</r>", false },
        { "deep nesting after the root closed is never read", "<r/>" + deep, true },
        { "a close tag runs to the next '>'", "<r><a></" + deep, false },
        { "deep nesting in a quoted value that a reference skips into", "<r><a v=\"&x\" w=\";\">" + deep + "</a></r>", false },
        { "an unquoted value ends its element", "<r>" + HostileXmlCase::chain (1000, "<a v=x>") + "</r>", true },
        { "a comment inside a start tag", "<r <!-- > --> a=\"1\"><b/></r>", true },
        { "an instruction inside a start tag", "<r <?x?> a=\"1\"/>", false },
        { "an instruction inside an expanded entity", "<r>&<a><?x?>t</a>;</r>", false },
        { "a reference without ';' in text", "<r>" + juce::String::repeatedString ("&", 1000) + "</r>", false },
        { "a reference without ';' in a value", "<r a=\"&\"/>", true },
        { "a hexadecimal reference cut by the end", "<r>&#x1", false },
        { "predefined and numeric references", "<r a=\"&amp;&#65;&#x42;\">&lt;a&gt;&#x43;&#68;</r>", true },
        { "an unterminated comment", "<r><a><!--" + deep, true },
        { "an unterminated CDATA section", "<r><a><![CDATA[" + deep, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isSafeXmlText (c.text), c.accepted) << c.what;
}

// The binary form of the state chunk and the preset state blocks: framing first, then the text.
TEST (XmlSafetyScanner, ChunksAreReadOnlyWhenWholeAndSafe)
{
    const auto good = chunkOf ("<r><a/></r>");
    // Asserted because the next line dereferences the result.
    ASSERT_NE (parseXmlChunk (good.getData(), good.getSize()), nullptr);
    EXPECT_EQ (parseXmlChunk (good.getData(), good.getSize())->getChildElement (0)->getTagName(), "a");

    // The length field still counts the full text although three bytes are gone.
    juce::MemoryBlock cut (good.getData(), good.getSize() - 3);
    EXPECT_EQ (parseXmlChunk (cut.getData(), cut.getSize()), nullptr);

    juce::MemoryBlock wrongMagic (good);
    // writeInt stores the lowest byte first, so this turns 0x56 into 0x58 and leaves the length
    // and the text intact.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    EXPECT_EQ (parseXmlChunk (wrongMagic.getData(), wrongMagic.getSize()), nullptr);
    EXPECT_EQ (parseXmlChunk (nullptr, 0), nullptr);

    // The framing is whole here and in the next chunk, so the refusal has to come from the check
    // of the text.
    const auto hang = chunkOf ("<r><?x?>text</r>");
    EXPECT_EQ (parseXmlChunk (hang.getData(), hang.getSize()), nullptr);

    const auto deep = chunkOf (HostileXmlCase::chain (100000));
    EXPECT_EQ (parseXmlChunk (deep.getData(), deep.getSize()), nullptr);
}

// The same bytes as JUCE's writer, except where that writer would crash: an element after text.
TEST (XmlSafetyScanner, ChunksAreWrittenAsJuceWritesThemWithoutItsCrash)
{
    // JUCE's parser drops whitespace between elements by default, so this tree holds no text and
    // its own writer can handle it.
    const auto plain = juce::parseXML ("<r a=\"1\"><b c=\"" + juce::String::repeatedString ("x", 80) + "\"><d/></b>\n  <e/></r>");
    juce::MemoryBlock ours, juces;
    writeXmlChunk (*plain, ours);
    juce::AudioProcessor::copyXmlToBinary (*plain, juces);
    EXPECT_EQ (ours, juces);

    const auto mixed = juce::parseXML ("<r>text<a long=\"" + juce::String::repeatedString ("x", 80) + "\"><b/>more</a><c/></r>");
    // The block still holds the first chunk, whose root has no child "a", so the checks below also
    // need the write to replace the old content.
    writeXmlChunk (*mixed, ours);
    const auto back = parseXmlChunk (ours.getData(), ours.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getChildByName ("a")->getStringAttribute ("long").length(), 80);
    EXPECT_NE (back->getChildByName ("a")->getChildByName ("b"), nullptr);
    EXPECT_NE (back->getChildByName ("c"), nullptr);
    EXPECT_TRUE (back->getAllSubText().contains ("text")) << back->getAllSubText();
}
