/*
 * A timer compares the time of the window's last vertical blank with the clock and flushes pending
 * repaints after too long a silence.
 */
#include "editor/shell/RepaintFallback.h"

RepaintFallback::RepaintFallback (juce::Component& c, Clock newClock)
    : component (c), clock (std::move (newClock))
{
    lastBlankMs = clock();
    startTimer (intervalMs);
}

RepaintFallback::~RepaintFallback()
{
    stopTimer();
    stopListening();
}

void RepaintFallback::stopListening()
{
    // The window may have gone with its component's removal from the desktop.
    if (listenedPeer != nullptr && juce::ComponentPeer::isValidPeer (listenedPeer))
        listenedPeer->removeVBlankListener (this);

    // Cleared even if the window is gone, so a dead pointer is never used.
    listenedPeer = nullptr;
}

void RepaintFallback::onVBlank()
{
    lastBlankMs = clock();
}

bool RepaintFallback::check()
{
    auto* peer = component.getPeer();
    const auto now = clock();

    if (peer != listenedPeer)
    {
        stopListening();
        listenedPeer = peer;
        // A new window gets the full silence period before the fallback acts.
        lastBlankMs = now;

        if (peer != nullptr)
            peer->addVBlankListener (this);

        return false;
    }

    // At 249 ms nothing happens, at 250 ms the repaints go out.
    if (peer == nullptr || now - lastBlankMs < silenceMs)
        return false;

    // lastBlankMs stays unchanged, so this repeats on every tick until a blank arrives.
    peer->performAnyPendingRepaintsNow();
    return true;
}
