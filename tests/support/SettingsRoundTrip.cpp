/*
 * Runs both ends of a settings round trip, each in its own process with its own settings object on
 * the same file. The two talk in two ways: the settings themselves travel through the file, while
 * the peer's stdout carries only "ready" and the final report to drive(). Both ends observe their
 * settings through ValueWatch and must keep the message loop running while they wait, since
 * changes are delivered there.
 */
#include "tests/support/SettingsRoundTrip.h"

#include "processor/SharedSettingsVersioningController.h"
#include "processor/TzSurroundReverbSharedSettings.h"

#include <iostream>

namespace SettingsRoundTrip
{
namespace
{
constexpr int pollMs = SharedSettingsVersioningController::pollIntervalMs;
// Longer than the poll interval plus allowedDelayMs that drive() accepts, so a late change is
// still received and reported with its times.
constexpr int waitMs = 2 * pollMs + 4000;

// Notes when a bound value last changed.
struct ValueWatch : private juce::Value::Listener
{
    // The listener belongs to this Value object, which shares its source with the one passed in,
    // so the watch has to keep its own Value as long as it listens.
    explicit ValueWatch (const juce::Value& v) : value (v) { value.addListener (this); }
    ~ValueWatch() override { value.removeListener (this); }

    void valueChanged (juce::Value&) override { changedAt = juce::Time::currentTimeMillis(); }

    juce::Value value;
    // Stays 0 until the first callback.
    juce::int64 changedAt = 0;
};

// Reads byte by byte so that nothing after the line break is taken from the next call. At the end
// of the output it returns what it has so far.
juce::String readLine (juce::ChildProcess& process)
{
    juce::String line;
    char c = 0;

    while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
        line += juce::String::charToString ((juce::juce_wchar) (unsigned char) c);

    // Also drops the carriage return of a Windows line ending.
    return line.trim();
}
} // namespace

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeOutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeOutMs;

    // Short slices let the condition be tested about every 10 ms. It is tested once more after the
    // loop, so a change delivered in the last slice still counts.
    while (! condition() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return condition();
}

juce::String drive (const juce::File& settingsFile, const juce::StringArray& peerCommand, juce::String& log)
{
    TzSurroundReverbSharedSettings settings (settingsFile);
    auto tree = settings.getValueTree();
    ValueWatch tooltips (tree.getPropertyAsValue (settings.tooltipsEnabled, nullptr));
    ValueWatch labelMode (tree.getPropertyAsValue (settings.labelMode, nullptr));

    // The test waits for false and 1 later, which would prove nothing if the values started there.
    if (! (bool) tooltips.value.getValue() || (int) labelMode.value.getValue() != 0)
        return "the first start did not give the defaults";

    juce::ChildProcess peer;
    auto command = peerCommand;
    command.add (settingsFile.getFullPathName());

    if (! peer.start (command))
        return "could not start the peer: " + command.joinIntoString (" ");

    // The peer must have loaded the file before the change below is made, or it would find
    // tooltips already off and give up.
    const auto ready = readLine (peer);

    if (ready != "ready")
        return "the peer did not get ready: " + ready + peer.readAllProcessOutput();

    const auto changedAt = juce::Time::currentTimeMillis();
    tooltips.value = false;

    const bool answered = runMessageLoopUntil ([&] { return (int) labelMode.value.getValue() == 1; }, waitMs);
    const auto answeredAt = labelMode.changedAt;

    const auto report = juce::StringArray::fromTokens (readLine (peer), " ", "");
    const bool finished = peer.waitForProcessToFinish (10000);
    const auto exitCode = finished ? (int) peer.getExitCode() : -1;

    // A failed peer sends an error line instead of "seen" and two times, so its words are passed
    // on before the times are used.
    if (report.size() != 3 || report[0] != "seen")
        return "the peer did not see the change: " + report.joinIntoString (" ");

    // Both processes stamp with the system clock, so their times can be subtracted from each
    // other.
    const auto seenAt = report[1].getLargeIntValue();
    const auto savedAt = report[2].getLargeIntValue();
    log << "there " << (seenAt - changedAt) << " ms, back " << (answeredAt - savedAt) << " ms";

    if (! answered)
        return "the peer's change did not arrive (" + log + ")";

    if (! finished || exitCode != 0)
        return "the peer did not end well: exit code " + juce::String (exitCode);

    if (seenAt - changedAt > pollMs + allowedDelayMs || answeredAt - savedAt > pollMs + allowedDelayMs)
        return "a change took longer than a poll interval (" + log + ")";

    const auto xml = juce::parseXML (settingsFile);

    // Neither side touches showTutorial; it shows that the saves kept the other settings.
    if (xml == nullptr || xml->getStringAttribute ("tooltipsEnabled") != "0" || xml->getStringAttribute ("labelMode") != "1"
        || xml->getStringAttribute ("showTutorial") != "1")
        return "the file does not hold both changes";

    return {};
}

int runPeer (const juce::File& settingsFile)
{
    TzSurroundReverbSharedSettings settings (settingsFile);
    auto tree = settings.getValueTree();
    ValueWatch tooltips (tree.getPropertyAsValue (settings.tooltipsEnabled, nullptr));

    if (! (bool) tooltips.value.getValue())
    {
        std::cout << "error: the settings file was not read" << std::endl;
        return 1;
    }

    // std::endl flushes, which matters because the driver is blocked on this line and a pipe is
    // usually buffered.
    std::cout << "ready" << std::endl;

    // The value can already read false before its callback has run; waiting for changedAt too
    // keeps a 0 out of the report.
    if (! runMessageLoopUntil ([&] { return ! (bool) tooltips.value.getValue() && tooltips.changedAt != 0; }, waitMs))
    {
        std::cout << "error: the change did not arrive" << std::endl;
        return 1;
    }

    tree.setProperty (settings.labelMode, 1, nullptr);
    const auto savedAt = juce::Time::currentTimeMillis();
    std::cout << "seen " << tooltips.changedAt << " " << savedAt << std::endl;
    return 0;
}
} // namespace SettingsRoundTrip
