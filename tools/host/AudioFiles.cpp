/*
 * Synthesises the named test signals, tests buffers for non-finite samples, and loads and saves
 * WAV files. Failure is reported through the return value, an empty optional or false, and the two
 * WAV functions also describe it in the caller's error string. No state is kept between calls:
 * signals and loaded files come back in newly built buffers that belong to the caller.
 */
#include "tools/host/AudioFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace quenta::host
{
juce::StringArray getSignalNames()
{
    return { "demo", "impulse", "noise", "burst", "sine", "silence" };
}

std::optional<juce::AudioBuffer<float>> generateSignal (const juce::String& name, int numChannels, int numSamples,
                                                        double sampleRate)
{
    // Zero channels or zero samples are accepted and give an empty buffer; only negative sizes, an
    // unknown name or a sample rate that isn't positive are refused.
    if (! getSignalNames().contains (name) || numChannels < 0 || numSamples < 0 || sampleRate <= 0.0)
        return std::nullopt;

    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // "silence" has no branch below: this clear is what produces it, and also what leaves the rest
    // of "burst" and "impulse" at zero.
    buffer.clear();

    // One generator runs on through the channels, so they get different noise, while equal
    // arguments give the same buffer again.
    juce::Random random (0x5175656e);
    const auto burstLength = juce::jmin (numSamples, (int) std::lround (0.05 * sampleRate));

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);

        if (name == "impulse")
        {
            if (numSamples > 0)
                data[0] = 1.0f;
        }
        else if (name == "noise" || name == "burst")
        {
            const auto length = name == "noise" ? numSamples : burstLength;
            for (int i = 0; i < length; ++i)
                data[i] = 0.25f * (2.0f * random.nextFloat() - 1.0f);
        }
        else if (name == "demo")
        {
            // Four plucked notes of an A minor chord, then silence for the tail to ring out.
            const double frequencies[] = { 220.0, 261.63, 329.63, 440.0 };
            // An eighth of the buffer at most, so the last onset falls at about three eighths and
            // leaves room for the tail. For 2 s at 48 kHz the spacing is 0.25 s, with onsets at 0,
            // 12000, 24000 and 36000 of 96000 samples.
            const auto spacing = juce::jmin (0.5, numSamples / sampleRate / 8.0);
            for (int note = 0; note < 4; ++note)
            {
                const auto onset = (int) std::lround (note * spacing * sampleRate);
                const auto length = juce::jmin (numSamples - onset, (int) std::lround (0.6 * sampleRate));
                const auto step = juce::MathConstants<double>::twoPi * frequencies[note] / sampleRate;
                for (int i = 0; i < length; ++i)
                {
                    const auto t = i / sampleRate;
                    const auto click = i < (int) (0.004 * sampleRate) ? 0.2 * (2.0 * random.nextDouble() - 1.0) : 0.0;
                    // Added rather than assigned, because a note can last 0.6 s while the next
                    // starts at most 0.5 s later. The envelope is down to exp(-4), about 0.018,
                    // when a full-length note is cut. The click is noise in the first 4 ms only,
                    // 192 samples at 48 kHz.
                    data[onset + i] += (float) ((0.3 * std::sin (step * i) + click) * std::exp (-t / 0.15));
                }
            }
        }
        else if (name == "sine")
        {
            const auto step = juce::MathConstants<double>::twoPi * 440.0 / sampleRate;
            for (int i = 0; i < numSamples; ++i)
                data[i] = (float) (0.25 * std::sin (step * i));
        }
    }

    return buffer;
}

bool isFinite (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    for (int ch = 0; ch < juce::jmin (numChannels, buffer.getNumChannels()); ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (data[i]))
                return false;
    }
    return true;
}

std::optional<WavContents> readWav (const juce::File& file, juce::String& error)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + " as a WAV file";
        return std::nullopt;
    }

    // With at least one channel, the limit on the product also keeps the length at or below 2^28,
    // so the casts to int below lose nothing. A stereo file may hold 134217728 samples per
    // channel.
    if (reader->numChannels < 1 || reader->lengthInSamples < 0
        || reader->lengthInSamples * (juce::int64) reader->numChannels > maxTotalSamples)
    {
        error = file.getFullPathName() + " has no channels or is too long";
        return std::nullopt;
    }

    WavContents contents;
    contents.sampleRate = reader->sampleRate;
    contents.layout = reader->getChannelLayout();
    contents.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (! reader->read (&contents.audio, 0, (int) reader->lengthInSamples, 0, true, true))
    {
        error = "reading the samples of " + file.getFullPathName() + " failed";
        return std::nullopt;
    }

    return contents;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, int numChannels, double sampleRate,
               const juce::AudioChannelSet& layout, juce::String& error)
{
    juce::WavAudioFormat wav;
    // The layout is used only if it has as many channels as are written and WAV can express it.
    // Asking for 6 channels with a stereo layout gives 6 discrete channels instead.
    const auto fileLayout = layout.size() == numChannels && wav.isChannelLayoutSupported (layout)
                                ? layout
                                : juce::AudioChannelSet::discreteChannels (numChannels);

    // Written next to the target and moved over it only when complete.
    juce::TemporaryFile temporary (file);
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
        {
            error = "cannot write " + temporary.getFile().getFullPathName();
            return false;
        }

        // Until a writer exists the unique_ptr still owns the stream, so the failure path below
        // closes it.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, fileLayout, 32, {}, 0));
        if (writer == nullptr)
        {
            error = "no WAV writer for " + juce::String (numChannels) + " channels at " + juce::String (sampleRate) + " Hz";
            return false;
        }
        stream.release(); // the writer owns it now

        // Refers to the caller's samples without copying. The constructor takes only mutable
        // pointers, hence the const_cast; the writer just reads them.
        const juce::AudioBuffer<float> channels (const_cast<float* const*> (audio.getArrayOfReadPointers()),
                                                 juce::jmin (numChannels, audio.getNumChannels()), audio.getNumSamples());
        if (! writer->writeFromAudioSampleBuffer (channels, 0, channels.getNumSamples()))
        {
            error = "writing samples to " + temporary.getFile().getFullPathName() + " failed";
            return false;
        }
    }

    // The block above has ended, so the writer has completed the WAV header and the file is closed
    // before it is moved. On the earlier returns the target stays untouched and TemporaryFile
    // deletes the partial file.
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + file.getFullPathName();
        return false;
    }

    return true;
}
} // namespace quenta::host
