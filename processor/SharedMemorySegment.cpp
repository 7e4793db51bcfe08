/*
 * Opens or creates a named block of memory and maps it into this process, once with the Windows
 * API and once with POSIX calls. openOrCreate() first drops the earlier mapping, so one object
 * holds at most one view, and pointers from an earlier getView() become invalid. Each failure path
 * releases what it had acquired and leaves the view null.
 */
#include "processor/SharedMemorySegment.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

SharedMemorySegment::SharedMemorySegment (const juce::String& segmentName, int segmentSize)
    : name (segmentName), size (segmentSize)
{
    jassert (size > 0);
}

SharedMemorySegment::~SharedMemorySegment()
{
    unmap();
}

#if JUCE_WINDOWS

void SharedMemorySegment::unmap()
{
    if (view != nullptr)
        UnmapViewOfFile (view);

    if (mapping != nullptr)
        CloseHandle (mapping);

    view = nullptr;
    mapping = nullptr;
}

int SharedMemorySegment::openOrCreate (bool create)
{
    unmap();
    isNew = false;

    if (create)
    {
        HANDLE h = CreateFileMappingA (INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, (DWORD) size, name.toRawUTF8());

        if (h == nullptr)
            return createFailed;

        // An existing name also yields a valid handle; only the error code tells the two cases
        // apart, and it must be read before another API call replaces it.
        isNew = GetLastError() != ERROR_ALREADY_EXISTS;
        mapping = h;
    }
    else
    {
        HANDLE h = OpenFileMappingA (FILE_MAP_WRITE, FALSE, name.toRawUTF8());

        if (h == nullptr)
            return openFailed;

        mapping = h;
    }

    view = MapViewOfFile (mapping, create ? FILE_MAP_ALL_ACCESS : FILE_MAP_WRITE, 0, 0, (SIZE_T) size);

    if (view == nullptr)
    {
        // Releases the mapping handle; the view is null here, so there is nothing to unmap.
        unmap();
        isNew = false;
        return mapFailed;
    }

    return ok;
}

void SharedMemorySegment::removeName() {}

#else

namespace
{
juce::String objectName (const juce::String& name)
{
    return "/" + name;
}

int openObject (const juce::String& name, int flags)
{
    int fd;

    do
        fd = shm_open (objectName (name).toRawUTF8(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR);
    while (fd < 0 && errno == EINTR);

    return fd;
}

// An object of another user, or one too small to hold the block (touching a page past its end
// raises SIGBUS), is not ours to use.
bool isUsable (int fd, int size)
{
    struct stat info
    {};
    return fstat (fd, &info) == 0 && info.st_uid == geteuid() && info.st_size >= (off_t) size;
}
} // namespace

void SharedMemorySegment::unmap()
{
    if (view != nullptr)
        munmap (view, (size_t) size);

    view = nullptr;
}

int SharedMemorySegment::openOrCreate (bool create)
{
    unmap();
    isNew = false;

    int fd = -1;

    if (create)
    {
        // O_EXCL makes creation fail on an existing name, so only the process that made the object
        // sizes it and sets isNew.
        fd = openObject (name, O_RDWR | O_CREAT | O_EXCL);

        if (fd >= 0)
        {
            int result;

            // A new object has length 0 and must be extended before its pages can be used; the
            // added bytes read as zero.
            do
                result = ftruncate (fd, (off_t) size);
            while (result != 0 && errno == EINTR);

            if (result != 0)
            {
                close (fd);
                // A name left behind here would belong to an object too short for isUsable(), and
                // later opens would be refused.
                removeName();
                return createFailed;
            }

            isNew = true;
        }
        else if (errno == EEXIST)
        {
            // Made by another process since it was looked for: use that one.
            fd = openObject (name, O_RDWR);

            if (fd >= 0 && ! isUsable (fd, size))
            {
                close (fd);
                fd = -1;
            }
        }

        if (fd < 0)
            return createFailed;
    }
    else
    {
        fd = openObject (name, O_RDWR);

        if (fd < 0)
            return openFailed;

        if (! isUsable (fd, size))
        {
            close (fd);
            return openFailed;
        }
    }

    void* mapped = mmap (nullptr, (size_t) size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping stays valid without the descriptor.
    close (fd);

    if (mapped == MAP_FAILED)
    {
        // A block that was only opened may be in use elsewhere, so its name stays.
        if (isNew)
            removeName();

        isNew = false;
        return mapFailed;
    }

    view = mapped;
    return ok;
}

void SharedMemorySegment::removeName()
{
    shm_unlink (objectName (name).toRawUTF8());
}

#endif
