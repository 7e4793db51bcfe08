#include "processor/SharedSettingsLock.h"

#if JUCE_WINDOWS

SharedSettingsLock::SharedSettingsLock (const juce::String& name) : lock (name) {}
SharedSettingsLock::~SharedSettingsLock() = default;

bool SharedSettingsLock::enter (int timeOutMillisecs)
{
    return lock.enter (timeOutMillisecs);
}

void SharedSettingsLock::exit()
{
    lock.exit();
}

#else

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// An open-file-description lock (or flock where that is missing) belongs to the descriptor, not to
// the process: a second descriptor of the same file in the same process is refused like another
// process, and closing one descriptor does not drop the lock of another.
enum class Attempt
{
    taken,
    busy,
    failed
};

Attempt tryLock (int fd, bool wait)
{
    for (;;)
    {
#if defined(F_OFD_SETLK)
        struct flock region
        {};
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;
        const int result = fcntl (fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &region);
#else
        const int result = flock (fd, wait ? LOCK_EX : (LOCK_EX | LOCK_NB));
#endif

        if (result == 0)
            return Attempt::taken;

        if (errno == EINTR)
            continue;

        return (errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK) ? Attempt::busy : Attempt::failed;
    }
}

void unlock (int fd)
{
#if defined(F_OFD_SETLK)
    struct flock region
    {};
    region.l_type = F_UNLCK;
    region.l_whence = SEEK_SET;
    fcntl (fd, F_OFD_SETLK, &region);
#else
    flock (fd, LOCK_UN);
#endif
}

bool lockWithTimeOut (int fd, int timeOutMillisecs)
{
    if (timeOutMillisecs < 0)
        return tryLock (fd, true) == Attempt::taken;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeOutMillisecs;

    for (;;)
    {
        switch (tryLock (fd, false))
        {
            case Attempt::taken: return true;
            case Attempt::failed: return false;
            case Attempt::busy: break;
        }

        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;

        juce::Thread::sleep (2);
    }
}
} // namespace

SharedSettingsLock::SharedSettingsLock (const juce::String& name)
    : lockFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name))
{
}

SharedSettingsLock::~SharedSettingsLock()
{
    const juce::ScopedLock sl (stateLock);

    if (descriptor >= 0)
    {
        unlock (descriptor);
        close (descriptor);
    }
}

bool SharedSettingsLock::enter (int timeOutMillisecs)
{
    const juce::ScopedLock sl (stateLock);

    if (descriptor >= 0)
    {
        ++reentrancyLevel;
        return true;
    }

    int fd;

    do
        fd = open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);

    if (fd < 0)
        return false;

    if (! lockWithTimeOut (fd, timeOutMillisecs))
    {
        close (fd);
        return false;
    }

    descriptor = fd;
    reentrancyLevel = 1;
    return true;
}

void SharedSettingsLock::exit()
{
    const juce::ScopedLock sl (stateLock);

    // exit() without a matching enter().
    jassert (descriptor >= 0);

    if (descriptor < 0 || --reentrancyLevel > 0)
        return;

    // Unlocked explicitly: a child forked meanwhile shares the descriptor and would keep it locked.
    unlock (descriptor);
    close (descriptor);
    descriptor = -1;
}

#endif
