/*
 * Lets the users of one settings file notice each other's saves through two 64-bit counters in a
 * shared memory block: the first counts saves, the second the users. noteSave() raises the first,
 * and the timer compares it with cachedVersion and runs the reload callback when they differ. The
 * code here touches both counters with the lock held. When no block could be mapped, version stays
 * null and the timer is not started.
 */
#include "processor/SharedSettingsVersioningController.h"

juce::String SharedSettingsVersioningController::segmentNameForPath (const juce::String& path)
{
    return juce::String::toHexString ((juce::uint64) path.hashCode64());
}

SharedSettingsVersioningController::SharedSettingsVersioningController (const juce::String& path,
                                                                        SharedSettingsLock& l,
                                                                        std::function<bool()> callback)
    : segment (segmentNameForPath (path), blockSize), lock (&l), reloadCallback (std::move (callback))
{
    const SharedSettingsLock::ScopedLockType scopedLock (*lock);

    if (! scopedLock.isLocked())
        return;

    auto* words = static_cast<juce::uint64*> (nullptr);

    if (segment.openOrCreate (false) == SharedMemorySegment::ok)
    {
        words = static_cast<juce::uint64*> (segment.getView());
    }
    else if (segment.openOrCreate (true) == SharedMemorySegment::ok)
    {
        words = static_cast<juce::uint64*> (segment.getView());

        // A block that another process made meanwhile is already counting.
        if (segment.createdNew())
            words[0] = words[1] = 0;
    }

    if (words == nullptr)
        return;

    version = words;
    instanceCount = words + 1;
    ++*instanceCount;
    cachedVersion = *version;

    startTimer (pollIntervalMs);
}

SharedSettingsVersioningController::~SharedSettingsVersioningController()
{
    stopTimer();

    if (version == nullptr)
        return;

    const SharedSettingsLock::ScopedLockType scopedLock (*lock);

    if (! scopedLock.isLocked())
        return;

    // The test keeps the unsigned count from wrapping below 0.
    if (*instanceCount > 0)
        --*instanceCount;

    // The last user removes the block, so the next one starts afresh at version 0.
    if (*instanceCount == 0)
        segment.removeName();
}

void SharedSettingsVersioningController::noteSave()
{
    if (version == nullptr)
        return;

    const SharedSettingsLock::ScopedLockType scopedLock (*lock);

    if (! scopedLock.isLocked())
        return;

    // At count 7, this save makes both values 8, so the next poll here skips it while others still
    // holding 7 reload.
    cachedVersion = ++*version;
    reloadPending = false;
}

void SharedSettingsVersioningController::timerCallback()
{
    if (onPoll)
        onPoll();

    if (version == nullptr)
        return;

    {
        // Bounded: the message thread never waits long for another process.
        const SharedSettingsLock::ScopedLockType scopedLock (*lock, pollLockTimeOutMs);

        if (! scopedLock.isLocked())
            return;

        if (*version == cachedVersion && ! reloadPending)
            return;

        // Taken before the reload, so a save that lands after the lock is released raises the
        // count again and causes another reload.
        cachedVersion = *version;
    }

    // When the callback returns false, the next poll tries again although the version is
    // unchanged.
    reloadPending = ! reloadCallback();
}
