/*
 * Records what an audio processor reports to its listeners, so that tests can check gestures and
 * value changes by count or by order. It registers itself on construction and removes itself on
 * destruction, so the processor must outlive it. The callbacks append under a mutex, and the
 * queries work on a copy taken under the same mutex.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <vector>

namespace attachtest
{
// What a host hears from a processor's parameters: gesture begins and ends and value changes.
class HostRecorder : private juce::AudioProcessorListener
{
public:
    enum Kind
    {
        begin,
        end,
        value
    };

    struct Entry
    {
        Kind kind;
        int index;
        // Meaningful for value entries only; begin and end entries hold 0.
        float normalisedValue;
    };

    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    int count (Kind kind, int index) const
    {
        int n = 0;

        // Walks the copy made by get(), so the lock is not held during the loop and entries that
        // arrive meanwhile are not counted.
        for (const auto& e : get())
            n += (e.kind == kind && e.index == index) ? 1 : 0;

        return n;
    }

    // The kinds heard for one parameter, in order: "b" begin, "e" end, "v" value.
    std::string sequence (int index) const
    {
        // A gesture with two changes reads "bvve"; a parameter without entries gives an empty
        // string.
        std::string s;

        for (const auto& e : get())
            if (e.index == index)
                s += e.kind == begin ? 'b' : (e.kind == end ? 'e' : 'v');

        return s;
    }

    std::vector<Entry> get() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return entries;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        entries.clear();
    }

private:
    void add (Entry e)
    {
        // A processor may report parameter changes on a thread other than the test's, hence the
        // lock around the append.
        const std::lock_guard<std::mutex> lock (mutex);
        entries.push_back (e);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override { add ({ value, index, v }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add ({ begin, index, 0.0f }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add ({ end, index, 0.0f }); }

    juce::AudioProcessor& processor;
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

} // namespace attachtest
