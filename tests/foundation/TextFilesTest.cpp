/*
 * Writes byte sequences to a temporary file and checks that loadTextFile decodes the valid ones
 * and refuses the broken ones without touching the caller's string.
 */
#include "foundation/TextFiles.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* what;
    // A std::string, because some cases contain zero bytes. These pass an explicit length: the
    // UTF-16 one is 2 mark bytes + 4 characters of 2 bytes = 10.
    std::string bytes;
    bool accepted;
    juce::String text;
};
} // namespace

TEST (TextFiles, ValidTextIsReadAndBrokenTextRefused)
{
    const juce::String euro = juce::String::fromUTF8 ("\xe2\x82\xac");
    const Case cases[] = {
        { "plain", "<a/>", true, "<a/>" },
        { "UTF-8", "<a>\xe2\x82\xac</a>", true, "<a>" + euro + "</a>" },
        { "UTF-8 with byte-order mark", "\xef\xbb\xbf<a/>", true, "<a/>" },
        { "UTF-16 with byte-order mark", std::string ("\xff\xfe<\0a\0/\0>\0", 10), true, "<a/>" },
        { "sequence cut short at the end", "<a/>\xe2\x82", false, {} },
        { "stray continuation byte", "<a>\x82</a>", false, {} },
        { "Latin-1", "<a>caf\xe9</a>", false, {} },
        { "zero byte inside", std::string ("<a/>\0<b/>", 9), false, {} },
    };

    juce::TemporaryFile temp;
    for (const auto& c : cases)
    {
        // Asserted, since after a failed write the checks below would read the previous case's
        // bytes.
        ASSERT_TRUE (temp.getFile().replaceWithData (c.bytes.data(), c.bytes.size())) << c.what;
        // A marker text shows whether a refused file left the output alone.
        juce::String text ("unchanged");
        EXPECT_EQ (loadTextFile (temp.getFile(), text), c.accepted) << c.what;
        EXPECT_EQ (text, c.accepted ? c.text : juce::String ("unchanged")) << c.what;
    }

    juce::String text;
    EXPECT_FALSE (loadTextFile (temp.getFile().getSiblingFile ("no such file"), text));
}
