#pragma once

#include <juce_events/juce_events.h>

/** A change of a shared setting travelling between two processes and back.

    The driver makes the settings, starts the peer (peerCommand + the settings file's path) and waits
    for its "ready"; then it switches tooltips off. The peer waits for its bound value to follow, sets
    the label mode to 1 and reports when it saw the change and when it saved; the driver waits for its
    own bound value to follow. Each way must arrive within one poll interval plus allowedDelayMs.
*/
namespace SettingsRoundTrip
{
constexpr int allowedDelayMs = 1500;

/** The driver's side; returns an empty string when the round trip went as it should, otherwise what
    went wrong. The times are written to log. */
juce::String drive (const juce::File& settingsFile, const juce::StringArray& peerCommand, juce::String& log);

/** The peer's side, writing its protocol lines to stdout; returns the process's exit code. */
int runPeer (const juce::File& settingsFile);

/** Runs the message loop until condition() holds or timeOutMs passed; returns condition(). */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeOutMs);
} // namespace SettingsRoundTrip
