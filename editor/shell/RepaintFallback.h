#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// JUCE 7.0.5's Windows windows pass their repaints on to the system only at the display's
// vertical blank. Where no blank comes (no graphics output found for the monitor: remote
// sessions, some virtual machines, wine) a window would never repaint after its first paint,
// so meters and plots stand still. While the window of the component hears no blank for a
// while, this passes its pending repaints on from a timer, as JUCE 6 did at once.
class RepaintFallback : private juce::Timer, private juce::ComponentPeer::VBlankListener
{
public:
    using Clock = std::function<double()>; // milliseconds

    explicit RepaintFallback (juce::Component& component, Clock clock = &juce::Time::getMillisecondCounterHiRes);
    ~RepaintFallback() override;

    static constexpr int intervalMs = 15;
    static constexpr double silenceMs = 250.0;

    // One tick: follows the component's window and passes its repaints on when its blanks stopped.
    // True when it did.
    bool check();

private:
    void timerCallback() override { check(); }
    void onVBlank() override;
    void stopListening();

    juce::Component& component;
    Clock clock;
    juce::ComponentPeer* listenedPeer = nullptr;
    double lastBlankMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (RepaintFallback)
};
