/*
 * Checks the settings lock and the shared memory segment against the real operating system. The
 * lock tests set several lock objects on one file name against each other, within one process and
 * across a fork. The segment tests map one name through several objects and watch writes pass
 * between them, then check removal of the name and an undersized object. Each test uses its own
 * random folder or segment name, so parallel runs do not collide.
 */
#include "processor/SharedMemorySegment.h"
#include "processor/SharedSettingsLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("quenta-lock-test-" + juce::String (getpid()) + "-"
                                     + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    const juce::File folder;
};

// At most 28 characters, or 29 with the leading slash, which fits the 31 that macOS allows for
// shared memory names.
juce::String uniqueSegmentName()
{
    return "quenta-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
}

// Runs f in a child process and returns its exit code.
template <typename Function>
int inChildProcess (Function&& f)
{
    const pid_t pid = fork();

    // _exit ends the child without running destructors or exit handlers, so it neither deletes the
    // parent's temporary folder nor carries on with the remaining tests. The result must fit an
    // exit code, 0 to 255; -1 is left to mean that the child did not exit normally.
    if (pid == 0)
        _exit (f());

    int status = 0;
    waitpid (pid, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}
} // namespace

TEST (SharedSettingsLock, TwoLockObjectsOfOneNameInOneProcessExcludeEachOther)
{
    // Declared before the locks, so the folder is deleted only after they are destroyed.
    TemporaryFolder temp;
    const auto name = temp.folder.getChildFile ("settings.xml_Lock").getFullPathName();
    SharedSettingsLock first (name), second (name);

    ASSERT_TRUE (first.enter());
    EXPECT_FALSE (second.enter (0));
    EXPECT_FALSE (second.enter (30));

    // Re-entrant for one object; only the last exit lets the other in.
    ASSERT_TRUE (first.enter());
    first.exit();
    EXPECT_FALSE (second.enter (0));

    // Another object of the name that opens and closes the file leaves the held lock alone.
    {
        // With POSIX record locks, closing any descriptor of a file drops the process's locks on
        // it. The inner scope destroys this object, and the check after it shows that the first
        // lock still holds.
        SharedSettingsLock third (name);
        EXPECT_FALSE (third.enter (0));
    }
    EXPECT_FALSE (second.enter (0));

    first.exit();
    ASSERT_TRUE (second.enter (0));
    EXPECT_FALSE (first.enter (0));
    second.exit();
}

TEST (SharedSettingsLock, ExcludesAnotherProcess)
{
    TemporaryFolder temp;
    const auto name = temp.folder.getChildFile ("settings.xml_Lock").getFullPathName();
    SharedSettingsLock mine (name), theirs (name);

    // The child enters its own copy of the lock object, so the parent's copy stays unentered. A
    // crashed child gives -1, which matches neither expected result.
    const auto theirTry = [&] { return inChildProcess ([&] { return theirs.enter (0) ? 1 : 0; }); };

    ASSERT_TRUE (mine.enter());
    EXPECT_EQ (theirTry(), 0);
    mine.exit();
    EXPECT_EQ (theirTry(), 1);
}

TEST (SharedSettingsLock, ALockThatCannotBeTakenIsReportedAsAFailure)
{
    TemporaryFolder temp;
    const auto notAFolder = temp.folder.getChildFile ("file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    // The parent of this path is a regular file, so no lock file can be created there.
    SharedSettingsLock lock (notAFolder.getChildFile ("settings.xml_Lock").getFullPathName());
    EXPECT_FALSE (lock.enter());
    SharedSettingsLock::ScopedLockType scoped (lock);
    EXPECT_FALSE (scoped.isLocked());
}

class SharedMemorySegmentTest : public ::testing::Test
{
protected:
    // A shared memory name outlives the process that made it, so it is unlinked even when a test
    // stops at a failed assertion. If no such name exists, the call just fails.
    void TearDown() override { shm_unlink (("/" + name).toRawUTF8()); }

    const juce::String name = uniqueSegmentName();
};

TEST_F (SharedMemorySegmentTest, CreateOpenShareAndRemove)
{
    // Sixteen bytes hold the two 64-bit words used below. Constructing the objects creates nothing
    // yet, which is why the first open fails.
    SharedMemorySegment creator (name, 16), opener (name, 16), lateCreator (name, 16);

    EXPECT_EQ (opener.openOrCreate (false), SharedMemorySegment::openFailed);
    EXPECT_EQ (opener.getView(), nullptr);

    ASSERT_EQ (creator.openOrCreate (true), SharedMemorySegment::ok);
    EXPECT_TRUE (creator.createdNew());
    auto* words = static_cast<juce::uint64*> (creator.getView());
    ASSERT_NE (words, nullptr);
    EXPECT_EQ (words[0], 0u);
    EXPECT_EQ (words[1], 0u);
    words[0] = 41;
    words[1] = 0x0102030405060708ull;

    ASSERT_EQ (opener.openOrCreate (false), SharedMemorySegment::ok);
    EXPECT_FALSE (opener.createdNew());
    EXPECT_EQ (static_cast<juce::uint64*> (opener.getView())[1], 0x0102030405060708ull);

    // Creating what another process made meanwhile opens that one.
    ASSERT_EQ (lateCreator.openOrCreate (true), SharedMemorySegment::ok);
    EXPECT_FALSE (lateCreator.createdNew());
    ++static_cast<juce::uint64*> (lateCreator.getView())[0];
    // 41 written through one mapping and incremented through another reads 42 here, so both views
    // are the same memory.
    EXPECT_EQ (words[0], 42u);

    // Once the name is gone the next creator starts afresh; mapped views stay valid.
    creator.removeName();
    SharedMemorySegment next (name, 16);
    EXPECT_EQ (next.openOrCreate (false), SharedMemorySegment::openFailed);
    ASSERT_EQ (next.openOrCreate (true), SharedMemorySegment::ok);
    EXPECT_TRUE (next.createdNew());
    EXPECT_EQ (static_cast<juce::uint64*> (next.getView())[0], 0u);
    // The old mapping keeps its 42 while the new segment of the same name starts at 0.
    EXPECT_EQ (words[0], 42u);
}

TEST_F (SharedMemorySegmentTest, AnObjectTooSmallForTheBlockIsRefused)
{
    const int fd = shm_open (("/" + name).toRawUTF8(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE (fd, 0);
    // Eight bytes hold only the first of the two words. The object stays under its name after the
    // descriptor is closed, so both attempts below find it.
    ASSERT_EQ (ftruncate (fd, 8), 0);
    close (fd);

    // Touching the block's second word would raise SIGBUS.
    SharedMemorySegment segment (name, 16);
    EXPECT_EQ (segment.openOrCreate (false), SharedMemorySegment::openFailed);
    EXPECT_EQ (segment.openOrCreate (true), SharedMemorySegment::createFailed);
    EXPECT_EQ (segment.getView(), nullptr);
}
