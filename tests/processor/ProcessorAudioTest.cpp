// The audio callback through the real processor: layouts, LFE, bypass, re-prepare, the bridge.
#include "ProcessorTestSupport.h"

#include "foundation/ChannelLayouts.h"
#include "foundation/Constants.h"
#include "processor/ProcessorChannelMapping.h"
#include "processor/ScopedFlushToZero.h"
#include "tests/support/AudioMeasures.h"

#include <algorithm>
#include <cmath>

// Gives the tests the ring itself, so they can compare the stored samples bit for bit and read the
// write position without going through listener callbacks.
struct AudioBridgeTestAccess
{
    static const MultichannelRingBuffer& ring (const AudioBridge<float>& bridge) { return bridge.ring; }
};

namespace
{
using namespace proctest;
using audio_measures::allFinite;
using CS = juce::AudioChannelSet;

// Registering it makes the bridge accept blocks, while nothing is taken out of the ring. The fill
// level therefore depends only on what the test pushes.
struct SilentListener : AudioBridge<float>::Listener
{
    void audioBlockArrived (const AudioBridge<float>&, const juce::dsp::AudioBlock<const float>&) override {}
    void silenceArrived (const AudioBridge<float>&, int) override {}
    void bridgeConfigurationChanged (const AudioBridge<float>&, double, int, int, const std::vector<AudioBridgeChannelInfo>&) override {}
};

// One processor on one layout, prepared like a host would.
struct Rig
{
    // The layout is set before the prepare call, so engine and bridge are prepared for it. A
    // refusal is reported with EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow; the test then runs on.
    explicit Rig (const LayoutCase& layoutToUse, double sampleRate = 48000.0, int blockSize = 512)
        : layout (layoutToUse), messages (processor)
    {
        EXPECT_TRUE (processor.setBusesLayout (busesLayout (layout))) << layout.describe();
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // The listener member is declared after the processor and is destroyed first, so it has to be
    // removed while both are alive.
    ~Rig()
    {
        if (listening)
            processor.audioBridge.removeListener (&listener);
    }

    // Kept out of the constructor so that a test can also run blocks with nobody listening.
    void listen()
    {
        processor.audioBridge.addListener (&listener);
        listening = true;
    }

    // Works in place: the buffer holds the input before the call and the output after it. A test
    // that compares the two keeps its own copy of the input.
    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    void setBypass (bool on)
    {
        hostParameter (processor, ParameterIDs::bypass)->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    // A reference to the live ring, not a snapshot: its write position moves with the blocks
    // processed later.
    const MultichannelRingBuffer& ring() const { return AudioBridgeTestAccess::ring (processor.audioBridge); }

    LayoutCase layout;
    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages;
    SilentListener listener;
    bool listening = false;
};

// Compares bits, not values: 0.0 and -0.0 differ, and even the smallest change of gain or rounding
// is noticed. The length comes from the first buffer, so the second must be at least as long.
bool channelsEqual (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    return std::memcmp (a.getReadPointer (channelA), b.getReadPointer (channelB), sizeof (float) * (size_t) a.getNumSamples()) == 0;
}

// Exact comparison without a tolerance: a single denormal or NaN sample makes the channel not
// silent, while -0.0 still counts as zero.
bool isSilent (const juce::AudioBuffer<float>& buffer, int channel)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (channel, i) != 0.0f)
            return false;

    return true;
}

// The indices are positions in the layout and thereby in the buffer; 5.1 gives { 3 }. Layouts
// without an LFE channel give an empty list.
std::vector<int> lfeChannels (const CS& set)
{
    std::vector<int> result;

    for (int i = 0; i < set.size(); ++i)
        if (set.getTypeOfChannel (i) == CS::LFE || set.getTypeOfChannel (i) == CS::LFE2)
            result.push_back (i);

    return result;
}
} // namespace

// Input and output share one buffer, so an LFE index below the input's size held input and must
// come back bit for bit. From stereo to 5.1 the LFE is channel 3, beyond the two inputs, and must
// be silent although noise was left there.
TEST (ProcessorAudio, LfePassesThroughUntouchedOrStaysSilentBeyondTheInput)
{
    int layoutsWithLfe = 0;

    for (const auto& layout : allSupportedLayouts())
    {
        const auto lfe = lfeChannels (layout.out);

        if (lfe.empty())
            continue;

        ++layoutsWithLfe;
        Rig rig (layout);

        // Several blocks with different noise, so the rule is also checked once the reverb holds
        // signal from the blocks before.
        for (int block = 0; block < 3; ++block)
        {
            const auto input = noise (layout.numBufferChannels(), 512, 100 + block);
            auto buffer = input;
            rig.process (buffer);

            for (const auto channel : lfe)
            {
                if (channel < layout.in.size())
                    EXPECT_TRUE (channelsEqual (buffer, channel, input, channel)) << layout.describe() << " block " << block;
                else
                    EXPECT_TRUE (isSilent (buffer, channel)) << layout.describe() << " block " << block;
            }

            // The other channels are reverberated (fully wet by default).
            for (int channel = 0; channel < layout.out.size(); ++channel)
            {
                if (std::find (lfe.begin(), lfe.end(), channel) == lfe.end())
                {
                    EXPECT_FALSE (channelsEqual (buffer, channel, input, channel)) << layout.describe() << " channel " << channel;
                }
            }

            EXPECT_TRUE (allFinite (buffer)) << layout.describe();
        }
    }

    // Layouts without LFE are skipped above; this keeps the test from passing because nearly
    // everything was skipped.
    EXPECT_GT (layoutsWithLfe, 10);
}

TEST (ProcessorAudio, ChannelsBeyondAStereoInputAreClearedBeforeTheEngine)
{
    // Silent left and right, whatever the host left in the other channels: all of it silence.
    for (const auto& out : { CS::create5point1(), CS::create7point1point4(), CS::createLCR() })
    {
        const LayoutCase layout { CS::stereo(), out };
        Rig rig (layout);

        for (int block = 0; block < 4; ++block)
        {
            // Only the channels from 2 up keep their noise. If it reached the engine, the reverb
            // would spread it, and four blocks of 512 samples, about 43 ms at 48 kHz, give it time
            // to come out.
            auto buffer = noise (out.size(), 512, 7 + block);
            buffer.clear (0, 0, 512);
            buffer.clear (1, 0, 512);
            rig.process (buffer);

            for (int channel = 0; channel < out.size(); ++channel)
                EXPECT_TRUE (isSilent (buffer, channel)) << layout.describe() << " channel " << channel;
        }
    }
}

// Bypassed, the inputs pass as the host gave them; output channels without an input are silenced,
// whatever the host or its wrapper left in them.
TEST (ProcessorAudio, BypassPassesTheInputsSilencesTheRestAndStillFeedsTheBridge)
{
    for (const auto& layout : allSupportedLayouts())
    {
        Rig rig (layout);
        rig.listen();
        rig.setBypass (true);

        const auto numIns = layout.in.size();
        const auto numOuts = layout.out.size();
        // The noise fills every channel of the buffer, also those beyond the inputs, so silence
        // there proves that they were cleared and not merely empty from the start.
        const auto input = noise (layout.numBufferChannels(), 300, 3);
        auto buffer = input;
        rig.process (buffer);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            // Bypass makes no exception for LFE: only whether the channel has an input decides.
            // From stereo to 5.1, channels 0 and 1 pass and 2 to 5 are silent.
            if (channel < numIns)
                EXPECT_TRUE (channelsEqual (buffer, channel, input, channel)) << layout.describe() << " channel " << channel;
            else
                EXPECT_TRUE (isSilent (buffer, channel)) << layout.describe() << " channel " << channel;
        }

        // The ring holds the dry inputs, then the outputs as they left, from frame 0.
        const auto& ring = rig.ring();
        ASSERT_EQ (ring.getNumChannels(), numIns + numOuts) << layout.describe();
        // The rig is new and this was its only block, so the 300 frames lie at the start of the
        // ring without wrapping, and plain memory comparisons from the read pointers are enough.
        EXPECT_EQ (ring.getWritePosition(), 300);

        for (int channel = 0; channel < numIns; ++channel)
            EXPECT_EQ (std::memcmp (ring.getReadPointer (channel), input.getReadPointer (channel), 300 * sizeof (float)), 0)
                << layout.describe();

        // The outputs follow the inputs in the ring, so output channel c is found at numIns + c.
        // It is compared with the processed buffer, not with the noise.
        for (int channel = 0; channel < numOuts; ++channel)
            EXPECT_EQ (std::memcmp (ring.getReadPointer (numIns + channel), buffer.getReadPointer (channel), 300 * sizeof (float)), 0)
                << layout.describe();
    }
}

TEST (ProcessorAudio, TheBridgeReceivesTheProcessedOutput)
{
    Rig rig ({ CS::stereo(), CS::create5point1() });
    rig.listen();

    const auto input = noise (6, 256, 11);
    auto buffer = input;
    rig.process (buffer);

    const auto& ring = rig.ring();
    ASSERT_EQ (ring.getNumChannels(), 8);

    // The engine overwrites the buffer in place, so the dry input can match here only if it was
    // taken before the engine ran.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (std::memcmp (ring.getReadPointer (channel), input.getReadPointer (channel), 256 * sizeof (float)), 0);

    for (int channel = 0; channel < 6; ++channel)
        EXPECT_EQ (std::memcmp (ring.getReadPointer (2 + channel), buffer.getReadPointer (channel), 256 * sizeof (float)), 0);

    // Channels 2 .. 5 of the output were cleared, so the bridge did not get the host's leftovers.
    EXPECT_TRUE (isSilent (buffer, 3));
}

// The checks directly after the rig is built and directly after setBusesLayout come before any
// block, so they would fail if preparation waited for the audio thread. Bypass is on during the
// layout change, which must not postpone it either.
TEST (ProcessorAudio, PrepareToPlayAndALayoutChangePrepareAtOnceAlsoWhenBypassed)
{
    // Nothing is left for the audio thread's first block: the host's prepare call and its layout
    // change have prepared bridge and engine when they return.
    Rig rig ({ CS::create5point1(), CS::create5point1() }, 96000.0, 128);
    rig.setBypass (true);

    EXPECT_EQ (rig.processor.audioBridge.getSampleRate(), 96000.0);
    EXPECT_EQ (rig.processor.audioBridge.getNumChannels(), 12);
    // Three seconds at the prepared rate: 288000 frames.
    EXPECT_EQ (rig.processor.audioBridge.getFifoSize(), 3 * 96000);

    const auto infos = rig.processor.audioBridge.getChannelInfos();
    ASSERT_EQ (infos.size(), 12u);
    const char* const names[] = { "L", "R", "C", "Lfe", "Ls", "Rs" };

    // The twelve channels are the six inputs followed by the six outputs with the same names,
    // hence the remainder: index 9 is the output "Lfe".
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ (infos[i].name, names[i % 6]) << i;
        EXPECT_EQ (infos[i].direction, i < 6 ? AudioBridgeChannelInfo::input : AudioBridgeChannelInfo::output) << i;
    }

    juce::AudioBuffer<float> buffer (6, 128);
    buffer.clear();
    rig.process (buffer);
    EXPECT_EQ (rig.processor.audioBridge.getNumChannels(), 12);

    ASSERT_TRUE (rig.processor.setBusesLayout (busesLayout ({ CS::stereo(), CS::create7point1point4() })));
    // 2 inputs and 12 outputs. Index 2 is therefore the first output, which is "L" again.
    EXPECT_EQ (rig.processor.audioBridge.getNumChannels(), 14);
    EXPECT_EQ (rig.processor.audioBridge.getChannelInfos()[2].name, "L");

    // The new layout is processed from the next block on, with the rate of the last prepare.
    rig.setBypass (false);
    auto larger = noise (12, 128, 4);
    rig.process (larger);
    EXPECT_TRUE (allFinite (larger));
    EXPECT_EQ (rig.processor.audioBridge.getSampleRate(), 96000.0);

    // Rate and block size both change, and the new rate must be readable at once, with no block in
    // between.
    rig.processor.prepareToPlay (44100.0, 64);
    EXPECT_EQ (rig.processor.audioBridge.getSampleRate(), 44100.0);
}

TEST (ProcessorAudio, PushesOnlyNonEmptyBlocksAndOnlyWhileListened)
{
    Rig rig ({ CS::stereo(), CS::stereo() });

    auto buffer = noise (2, 256, 5);
    rig.process (buffer);
    EXPECT_EQ (rig.ring().getWritePosition(), 0) << "no listener, nothing pushed";
    // 1 is the value before the controller has run. Had the block been measured although nobody
    // listens, an empty ring would have moved it to 0.7996.
    EXPECT_EQ (rig.processor.audioBridge.getRateRatio(), 1.0f);

    rig.listen();
    rig.process (buffer);
    EXPECT_EQ (rig.ring().getWritePosition(), 256);
    const auto rate = rig.processor.audioBridge.getRateRatio();
    EXPECT_NE (rate, 1.0f);

    juce::AudioBuffer<float> empty (2, 0);
    rig.process (empty);
    EXPECT_EQ (rig.ring().getWritePosition(), 256);
    // Compared exactly: an empty block must not advance the controller either. Another step would
    // add to the integral and see 256 frames in the ring, and both change the ratio.
    EXPECT_EQ (rig.processor.audioBridge.getRateRatio(), rate);
}

// The listener takes nothing from the ring, so its fill before each block is known and the ratio
// can be worked out by hand.
TEST (ProcessorAudio, TheFillControllerMeasuresTheRingBeforeEachBlock)
{
    Rig rig ({ CS::stereo(), CS::stereo() }, 48000.0, 480);
    rig.listen();

    auto buffer = noise (2, 480, 5);
    rig.process (buffer);

    // Empty ring: e = -0.02, integral = 0.01 x e, rate = 2 x integral + 10 x e + 1.
    float integral = 0.01f * -0.02f;
    // In numbers: 2 x -0.0002 + 10 x -0.02 + 1 = 0.7996. If the measurement came after the push,
    // the block's own 480 frames would already count and the result would differ.
    EXPECT_FLOAT_EQ (rig.processor.audioBridge.getRateRatio(), integral * 2.0f + -0.02f * 10.0f + 1.0f);

    // 480 frames nobody took: e = 0.01 - 0.02.
    rig.process (buffer);
    // The first block is now 10 ms of fill against the 20 ms aimed at, so e = -0.01. The integral
    // goes from -0.0002 to -0.0003, and the ratio becomes -0.0006 - 0.1 + 1 = 0.8994.
    const auto e = (float) (480.0 / 48000.0) - 0.02f;
    integral += 0.01f * e;
    EXPECT_FLOAT_EQ (rig.processor.audioBridge.getRateRatio(), integral * 2.0f + e * 10.0f + 1.0f);
}

TEST (ProcessorAudio, BlocksBeforePrepareAndBlocksLongerThanPreparedAreProcessedSafely)
{
    {
        // No prepareToPlay at all: the engine was prepared for the default rate when created.
        TzSurroundReverbAudioProcessor processor;
        MessageRecorder messages (processor);
        SilentListener listener;
        processor.audioBridge.addListener (&listener);

        auto buffer = noise (2, 300, 1);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.audioBridge.getSampleRate(), 44100.0);
        EXPECT_EQ (AudioBridgeTestAccess::ring (processor.audioBridge).getWritePosition(), 300);
        EXPECT_TRUE (allFinite (buffer));
        // The listener is local to this scope and is destroyed before the processor, so it leaves
        // the bridge first.
        processor.audioBridge.removeListener (&listener);
    }

    // Prepared for 64 (the engine for 256), then given far more in one block.
    Rig rig ({ CS::create5point1(), CS::create5point1() }, 48000.0, 64);
    rig.listen();

    // 256 just fits the engine, 257 is one sample too many, 773 is no multiple of 256, and 4096 is
    // many times the prepared length.
    for (const int length : { 256, 257, 773, 4096 })
    {
        const auto input = noise (6, length, length);
        auto buffer = input;
        const auto before = rig.ring().getWritePosition();
        rig.process (buffer);

        // The write position wraps at the ring's size. Adding the size before the remainder keeps
        // the difference from going negative: from 100 frames before the end to frame 157 gives
        // 257. A block handled in pieces must still arrive with its full length.
        EXPECT_EQ ((rig.ring().getWritePosition() - before + rig.ring().getNumSamples()) % rig.ring().getNumSamples(), length);
        EXPECT_TRUE (allFinite (buffer)) << length;
        // Channel 3 is the LFE of 5.1. It must stay untouched over the whole length, also past the
        // first 256 samples.
        EXPECT_TRUE (channelsEqual (buffer, 3, input, 3)) << length;
    }

    // Sizes that no engine can be prepared for are refused in favour of something usable.
    rig.processor.prepareToPlay (0.0, 0);
    auto buffer = noise (6, 16, 2);
    rig.process (buffer);
    // The rig was prepared for 48000 before, so reading 44100 shows that a rate of 0 leads to the
    // default rate and does not keep the previous one.
    EXPECT_EQ (rig.processor.audioBridge.getSampleRate(), 44100.0);
    EXPECT_TRUE (allFinite (buffer));
}

TEST (ProcessorAudio, TailIsTwiceTheDecayButCoversTheEarlyReflections)
{
    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages (processor);
    auto* decay = processor.bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay);

    // The tail is twice the decay with a floor of one second: 0.4 s would give 0.8 and is raised
    // to 1.0, while 0.6 s gives 1.2. At 30 s, which the decay parameter shows as "inf", the tail
    // is still a finite 60 s.
    for (const auto& [seconds, tail] : { std::pair { 0.1f, 1.0 }, { 0.4f, 1.0 }, { 0.6f, 1.2 }, { 4.0f, 8.0 }, { 30.0f, 60.0 } })
    {
        decay->setValue (seconds);
        // The tolerance grows with the tail because the decay is a float: 0.6f doubled is not
        // exactly 1.2.
        EXPECT_NEAR (processor.getTailLengthSeconds(), tail, 1.0e-5 * tail) << seconds;
    }
}

TEST (ProcessorAudio, HostBypassCallsProcessAndTheBypassParameterIsTheHostsOne)
{
    Rig rig ({ CS::stereo(), CS::create5point1() });

    auto* bypass = rig.processor.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // The ID is compared as text because hosts and saved states know the parameter by it; the
    // pointer alone would not show which parameter the host was given.
    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (bypass)->getParameterID(), "bypass");

    // The plug-in's own "bypass" decides, not the host's call: off, the host's bypass call
    // reverberates; on, both calls pass the input.
    const auto input = noise (6, 128, 9);
    auto buffer = input;
    juce::MidiBuffer midi;
    rig.processor.processBlockBypassed (buffer, midi);
    EXPECT_FALSE (channelsEqual (buffer, 0, input, 0));

    rig.setBypass (true);
    // The first call overwrote the buffer, so the input is copied in again. Without this the
    // comparison below would be made against reverberated samples.
    buffer = input;
    rig.processor.processBlockBypassed (buffer, midi);
    EXPECT_TRUE (channelsEqual (buffer, 0, input, 0));
}

#if JUCE_INTEL
// The register belongs to the thread and the host has its own settings in it. Rounding toward zero
// is chosen as the caller's mode because it differs from the default, so a processor that restored
// the default instead of the caller's value would be noticed.
TEST (ProcessorAudio, TheControlRegisterIsSetAroundTheEngineAndRestored)
{
    const auto original = _mm_getcsr();
    const unsigned int callers = 0x1F80u | 0x6000u;            // masked exceptions, round toward zero, no FTZ/DAZ
    // Arithmetic sets the six lowest bits whenever an exception condition occurs, so they can
    // differ after correct processing and are masked out.
    const auto control = [] { return _mm_getcsr() & ~0x3Fu; }; // without the sticky exception flags
    _mm_setcsr (callers);

    {
        const ScopedFlushToZero scope;
        // 0x8000 flushes denormal results to zero and 0x0040 reads denormal operands as zero. They
        // are added to the caller's bits, 0x7F80 becoming 0xFFC0, so the rounding mode stays in
        // force inside the scope.
        EXPECT_EQ (control(), callers | 0x8040u);
    }
    EXPECT_EQ (control(), callers);

    {
        Rig rig ({ CS::create7point1point4(), CS::create7point1point4() });
        auto buffer = noise (12, 512, 1);
        // Set again directly before the call, so that whatever building the rig did to the
        // register has no part in the result.
        _mm_setcsr (callers);
        rig.process (buffer);
        EXPECT_EQ (control(), callers);
    }

    // Later tests run on this same thread and would otherwise round toward zero. The checks above
    // are EXPECTs, so a failure does not skip this line.
    _mm_setcsr (original);
}
#endif

// The engine works without LFE, so its channel k is generally not channel k of the buffer. The
// mapping translates: in 5.1, engine channel 3 is buffer channel 4, because the LFE at 3 is left
// out.
TEST (ProcessorChannelMapping, LeavesOutLfeChannelsAndViewsTheRest)
{
    struct Case
    {
        CS layout;
        std::vector<int> indices;
    };
    const Case cases[] = {
        { CS::mono(), { 0 } },
        { CS::stereo(), { 0, 1 } },
        { CS::create5point1(), { 0, 1, 2, 4, 5 } },
        { CS::create7point1point4(), { 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11 } },
    };

    for (const auto& c : cases)
    {
        ProcessorChannelMapping mapping;
        mapping.rebuild (c.layout);
        // The sizes must agree before the loops below index by them, so a mismatch ends the test.
        ASSERT_EQ (mapping.engineLayout.size(), (int) c.indices.size()) << c.layout.getSpeakerArrangementAsString();
        EXPECT_EQ (mapping.engineLayout, withoutLfeChannels (c.layout));

        for (size_t k = 0; k < c.indices.size(); ++k)
            EXPECT_EQ (mapping.channelIndex[k], c.indices[k]);

        // The entries past the mapped channels hold their own index. In 5.1 the five mapped
        // entries are 0, 1, 2, 4, 5, and from entry 5 on the value equals the position.
        for (int k = (int) c.indices.size(); k < ProcessorChannelMapping::maxChannels; ++k)
            EXPECT_EQ (mapping.channelIndex[k], k);

        juce::AudioBuffer<float> buffer (c.layout.size(), 40);
        const juce::dsp::AudioBlock<float> full (buffer);
        const auto block = mapping.createEngineBlock (full.getSubBlock (8, 16));
        ASSERT_EQ ((int) block.getNumChannels(), (int) c.indices.size());
        EXPECT_EQ (block.getNumSamples(), 16u);

        // Equal addresses prove that the block is a view and not a copy: what the engine writes
        // lands in the host's buffer. The offset of 8 is the start of the sub-block, which the
        // mapping must keep.
        for (size_t k = 0; k < c.indices.size(); ++k)
            EXPECT_EQ (block.getChannelPointer (k), buffer.getWritePointer (c.indices[k]) + 8);

        // A buffer that lacks a mapped channel gives the engine nothing to work on.
        juce::AudioBuffer<float> narrow (c.indices.back(), 40);
        // The buffer has exactly as many channels as the highest mapped index, so only that one is
        // missing: 5 channels for 5.1, where index 5 is needed. The result is an empty block, not
        // one with fewer channels.
        EXPECT_EQ (mapping.createEngineBlock (juce::dsp::AudioBlock<float> (narrow)).getNumChannels(), 0u);
    }
}

TEST (ProcessorAudio, EveryFactoryPresetReverberatesWithoutBlowingUp)
{
    Rig rig ({ CS::stereo(), CS::create7point1point4() });
    const auto numPrograms = rig.processor.getNumPrograms();
    ASSERT_EQ (numPrograms, numFactoryPresets);

    for (int program = 0; program < numPrograms; ++program)
    {
        // The preset changes on the running rig without a new prepare, as when a host switches
        // programs during playback.
        rig.processor.setCurrentProgram (program);

        // A short burst, then silence: the tail must ring in the loudspeakers, stay finite and
        // stay well below the burst's energy in every block.
        float tailPeak = 0.0f, peak = 0.0f;

        for (int block = 0; block < 12; ++block)
        {
            // A new audio buffer has undefined contents, so the later blocks must be cleared
            // explicitly. In the first block only the two input channels keep the burst.
            auto buffer = block == 0 ? noise (12, 512, program) : juce::AudioBuffer<float> (12, 512);

            if (block == 0)
                for (int channel = 2; channel < 12; ++channel)
                    buffer.clear (channel, 0, 512);
            else
                buffer.clear();

            rig.process (buffer);
            ASSERT_TRUE (allFinite (buffer)) << rig.processor.getProgramName (program) << " block " << block;

            for (int channel = 0; channel < 12; ++channel)
            {
                const auto magnitude = buffer.getMagnitude (channel, 0, 512);
                peak = juce::jmax (peak, magnitude);

                // Block 0 is left out because the burst itself sounds there, and channel 3 because
                // it is the LFE, which has no input here and stays silent.
                if (block > 0 && channel != 3)
                    tailPeak = juce::jmax (tailPeak, magnitude);
            }

            EXPECT_TRUE (isSilent (buffer, 3)) << rig.processor.getProgramName (program);
        }

        // The tail is judged over the 11 blocks after the burst, about 117 ms at 48 kHz, by its
        // loudest sample. The upper bound covers block 0 as well, so a preset that is far too loud
        // from the start fails too.
        EXPECT_GT (tailPeak, 0.01f) << rig.processor.getProgramName (program);
        EXPECT_LT (peak, 4.0f) << rig.processor.getProgramName (program);
    }
}
