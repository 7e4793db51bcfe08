// The audio callback must not allocate once it has prepared. This binary counts every heap
// allocation (operator new and the C allocator) made on a thread while counting is on there.
#include "ProcessorTestSupport.h"

#include "foundation/Constants.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <thread>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
thread_local bool countingOnThisThread = false;
std::atomic<long> allocationsCounted { 0 };

inline void noteAllocation() noexcept
{
    if (countingOnThisThread)
        allocationsCounted.fetch_add (1, std::memory_order_relaxed);
}

void* allocate (std::size_t size)
{
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }

    void free (void* p)
    {
        __libc_free (p);
    }
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
using namespace proctest;

struct SilentListener : AudioBridge<float>::Listener
{
    void audioBlockArrived (const AudioBridge<float>&, const juce::dsp::AudioBlock<const float>&) override {}
    void silenceArrived (const AudioBridge<float>&, int) override {}
    void bridgeConfigurationChanged (const AudioBridge<float>&, double, int, int, const std::vector<AudioBridgeChannelInfo>&) override {}
};

// Counts what the calls made inside fn allocate on this thread.
template <typename Function>
long countAllocations (Function&& fn)
{
    const auto before = allocationsCounted.load();
    countingOnThisThread = true;
    fn();
    countingOnThisThread = false;
    return allocationsCounted.load() - before;
}
} // namespace

TEST (ProcessBlockAllocation, TheCounterSeesAllocations)
{
    EXPECT_GT (countAllocations ([] { std::unique_ptr<int> p (new int (3)); }), 0);
    EXPECT_GT (countAllocations ([] { std::free (std::malloc (16)); }), 0);
    EXPECT_GT (countAllocations ([] { juce::HeapBlock<float> block (100); }), 0);
    EXPECT_GT (countAllocations ([] { juce::AudioBuffer<float> buffer (2, 64); }), 0);
}

TEST (ProcessBlockAllocation, NoBlockAfterTheFirstAllocatesInAnyLayoutOrSize)
{
    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages (processor);
    SilentListener listener;
    processor.audioBridge.addListener (&listener);
    auto* bypass = hostParameter (processor, ParameterIDs::bypass);

    const int blockSizes[] = { 1, 2, 3, 5, 16, 17, 63, 64, 100, 128, 255, 256, 511, 512, 1000, 1024, 2047, 2048, 3000, 4095, 4096 };
    const int preparedSizes[] = { 1, 512, 4096 };

    struct Failure
    {
        juce::String what;
        long allocations;
    };
    std::vector<Failure> failures;
    failures.reserve (1000);
    int blocksCounted = 0;

    // The host's audio thread; the message thread (this one) does nothing meanwhile, so the
    // bridge's timer does not run either.
    std::thread audio ([&]
                       {
                           for (const auto& layout : allSupportedLayouts())
                           {
                               if (! processor.setBusesLayout (busesLayout (layout)))
                               {
                                   failures.push_back ({ "layout refused: " + layout.describe(), 0 });
                                   continue;
                               }

                               const auto numChannels = layout.numBufferChannels();
                               auto storage = noise (numChannels, 4096, 17);
                               juce::MidiBuffer midi;
                               midi.ensureSize (64);

                               for (const auto prepared : preparedSizes)
                               {
                                   processor.prepareToPlay (48000.0, prepared);

                                   // The re-prepare block may allocate.
                                   juce::AudioBuffer<float> first (storage.getArrayOfWritePointers(), numChannels, prepared);
                                   processor.processBlock (first, midi);

                                   for (const bool bypassed : { false, true })
                                   {
                                       bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

                                       for (const auto size : blockSizes)
                                       {
                                           juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, size);
                                           const auto counted = countAllocations ([&] { processor.processBlock (block, midi); });
                                           ++blocksCounted;

                                           if (counted != 0)
                                               failures.push_back ({ layout.describe() + ", prepared for " + juce::String (prepared)
                                                                         + ", block of " + juce::String (size)
                                                                         + (bypassed ? ", bypassed" : ""),
                                                                     counted });
                                       }
                                   }

                                   // Empty blocks too.
                                   juce::AudioBuffer<float> empty (storage.getArrayOfWritePointers(), numChannels, 0);
                                   const auto counted = countAllocations ([&] { processor.processBlock (empty, midi); });

                                   if (counted != 0)
                                       failures.push_back ({ layout.describe() + ", empty block", counted });
                               }
                           }
                       });
    audio.join();

    for (const auto& failure : failures)
        ADD_FAILURE() << failure.what << ": " << failure.allocations << " allocations";

    EXPECT_GT (blocksCounted, 1000);
    processor.audioBridge.removeListener (&listener);
}
