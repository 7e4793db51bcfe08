#pragma once

#include <juce_core/juce_core.h>

/** A named lock shared by every process of the user, with the interface of juce::InterProcessLock.

    enter() is re-entrant for one lock object. Two lock objects of one name exclude each other even
    inside one process, so two plug-in modules loaded by the same host are kept apart as well as
    two processes. A lock that cannot be taken is reported as a failure.

    Windows: a named mutex (juce::InterProcessLock). Elsewhere: an open-file-description lock on the
    file named `name` (a relative name lies in the temporary folder); the file is created when missing.
*/
class SharedSettingsLock
{
public:
    explicit SharedSettingsLock (const juce::String& name);
    ~SharedSettingsLock();

    /** Takes the lock, waiting forever for a negative time-out; false when it was not taken. */
    bool enter (int timeOutMillisecs = -1);

    /** Leaves one level of enter(). */
    void exit();

    class ScopedLockType
    {
    public:
        explicit ScopedLockType (SharedSettingsLock& l, int timeOutMillisecs = -1) : lock (l), locked (l.enter (timeOutMillisecs)) {}
        ~ScopedLockType()
        {
            if (locked)
                lock.exit();
        }

        bool isLocked() const noexcept { return locked; }

    private:
        SharedSettingsLock& lock;
        const bool locked;

        JUCE_DECLARE_NON_COPYABLE (ScopedLockType)
    };

private:
#if JUCE_WINDOWS
    juce::InterProcessLock lock;
#else
    const juce::File lockFile;
    juce::CriticalSection stateLock;
    int descriptor = -1;
    int reentrancyLevel = 0;
#endif

    JUCE_DECLARE_NON_COPYABLE (SharedSettingsLock)
};
