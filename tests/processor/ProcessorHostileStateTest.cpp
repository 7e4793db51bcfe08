// State chunks that JUCE's XML parser cannot survive, as a host restores them on a small thread.
#include "ProcessorTestSupport.h"

#include "tests/support/HostileXmlCases.h"
#include "tests/support/SmallStackThread.h"

namespace
{
using namespace proctest;

const juce::String unknownFormat { "The plugin state could not be restored: Unknown format!" };

// The chunk of this very text (a parsed and written document would lose levels: an empty
// element is written self-closing).
juce::MemoryBlock rawChunkOf (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

struct Restorer
{
    Restorer() : messages (processor) {}

    // Restores on a 256 KB thread; true when "unknown format" was the first thing shown.
    bool restoreShowsUnknownFormat (const juce::MemoryBlock& chunk)
    {
        EXPECT_TRUE (SmallStackThread::run ([&] { processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); }));
        pumpPendingMessages();
        const auto shown = messages.take();
        return ! shown.empty() && shown[0].message.text == unknownFormat;
    }

    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages;
};
} // namespace

TEST (ProcessorHostileState, RefusedChunksShowUnknownFormatAndChangeNothing)
{
    Restorer r;
    const auto before = parameterValues (r.processor.bundle);

    for (const auto& c : HostileXmlCase::all())
    {
        const auto chunk = rawChunkOf ("<PluginStateXml verMaj=\"1\" verMin=\"0\">" + c.content (1) + "</PluginStateXml>");
        EXPECT_EQ (r.restoreShowsUnknownFormat (chunk), ! c.accepted) << c.what;
        EXPECT_EQ (parameterValues (r.processor.bundle), before) << c.what;
    }
}

// Inputs of the state fuzzer that once hung the reader for good, kept beside its seeds.
TEST (ProcessorHostileState, FuzzerRegressionsAreRefused)
{
    Restorer r;
    const auto seeds = juce::File (QUENTA_FUZZ_SEEDS).findChildFiles (juce::File::findFiles, false, "hang-*");
    ASSERT_GE (seeds.size(), 20);

    for (const auto& file : seeds)
    {
        juce::MemoryBlock chunk;
        ASSERT_TRUE (file.loadFileAsData (chunk));
        EXPECT_TRUE (r.restoreShowsUnknownFormat (chunk)) << file.getFileName();
    }
}
