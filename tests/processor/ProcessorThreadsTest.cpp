// The host's threads against the audio thread: the flags they share are atomics (run under
// ThreadSanitizer in the sanitizer build).
#include "ProcessorTestSupport.h"

#include "foundation/Constants.h"

#include <atomic>
#include <thread>

namespace
{
using namespace proctest;
using CS = juce::AudioChannelSet;
} // namespace

TEST (ProcessorThreads, HostCallsWhileTheAudioThreadProcesses)
{
    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages (processor);
    ASSERT_TRUE (processor.setBusesLayout (busesLayout ({ CS::stereo(), CS::create5point1() })));
    processor.prepareToPlay (48000.0, 256);

    const auto saved = stateOf (processor);
    std::atomic<bool> hostDone { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        auto buffer = noise (6, 256, 1);
        juce::MidiBuffer midi;

        // Until the host is done, then a few more blocks after its last call.
        // JUCE's wrappers hold the callback lock around every process call; a
        // host that prepares while processing waits for the block.
        for (int after = 0; after < 3; after += hostDone.load() ? 1 : 0)
        {
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }
            ++blocks;
        }
    });

    std::thread host ([&] {
        for (int i = 0; i < 20; ++i)
        {
            processor.prepareToPlay (i % 2 == 0 ? 44100.0 : 48000.0, 128 + 64 * (i % 3));
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
            processor.setCurrentProgram (i % 7);
            (void) processor.getCurrentProgram();
            (void) processor.getTailLengthSeconds();
            (void) stateOf (processor);
        }

        hostDone = true;
    });

    // This thread is the message thread: the guard's timer and the notifications run here.
    while (! hostDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    host.join();
    audio.join();
    pumpPendingMessages();

    EXPECT_GE (blocks.load(), 3);
    EXPECT_TRUE (messages.take().empty());
    EXPECT_FALSE (processor.getStateRestoreGuard().isHolding());
}
