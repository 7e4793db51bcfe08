#pragma once

#include "processor/SharedMemorySegment.h"
#include "processor/SharedSettingsLock.h"

#include <functional>
#include <juce_events/juce_events.h>

/** Keeps the settings of this process in step with the other users of the same settings file.

    A 16-byte named block holds a version counter (offset 0) and an instance count (offset 8), both
    read and written only while the lock is held. A save increments the version and notes it; every
    pollIntervalMs the timer compares the shared version with the noted one and reloads when another
    user saved. The block is named after the settings file, so every process and both modules find
    the same one; it ends with its last user.
*/
class SharedSettingsVersioningController : private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 2000;
    static constexpr int blockSize = 16;

    /** path: the settings file's full path with '/' separators. reloadCallback reloads the settings
        and returns false when that failed, so that the next tick tries again. */
    SharedSettingsVersioningController (const juce::String& path,
                                        SharedSettingsLock& lock,
                                        std::function<bool()> reloadCallback);
    ~SharedSettingsVersioningController() override;

    /** After this process wrote the settings: increments the shared version and notes it. */
    void noteSave();

    /** Makes the next tick reload even when the version did not change. */
    void requestReload() noexcept { reloadPending = true; }

    /** Run at the start of every poll, before the version is compared. */
    std::function<void()> onPoll;

    /** How long a poll waits for the lock before it tries again at the next tick. */
    static constexpr int pollLockTimeOutMs = 20;

    /** True while the shared block is mapped. */
    bool isShared() const noexcept { return version != nullptr; }

    /** The block's name: JUCE's 64-bit hash of path in lower-case hexadecimal. */
    static juce::String segmentNameForPath (const juce::String& path);

private:
    void timerCallback() override;

    juce::uint64* version = nullptr;
    juce::uint64 cachedVersion = 0;
    juce::uint64* instanceCount = nullptr;
    SharedMemorySegment segment;
    SharedSettingsLock* lock;
    std::function<bool()> reloadCallback;
    bool reloadPending = false;

    JUCE_DECLARE_NON_COPYABLE (SharedSettingsVersioningController)
};
