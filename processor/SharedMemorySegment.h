#pragma once

#include <juce_core/juce_core.h>

/** A small named block of memory shared between the processes of one user.

    Windows: a named file mapping backed by the page file; it ends with its last handle.
    Elsewhere: a POSIX shared-memory object "/" + name, readable and writable by its owner only;
    it stays until removeName(), so its users remove it when the last of them leaves.
*/
class SharedMemorySegment
{
public:
    enum Result
    {
        ok = 0,
        createFailed = 100,
        mapFailed = 110,
        openFailed = 120
    };

    SharedMemorySegment (const juce::String& name, int size);
    ~SharedMemorySegment();

    /** Creates the block (create) or opens an existing one, and maps it; returns a Result.
        A block that exists but is smaller than size is refused. Creating a block that another
        process made meanwhile opens that one (createdNew() then says false). */
    int openOrCreate (bool create);

    /** The mapped block, or nullptr. */
    void* getView() const noexcept { return view; }

    /** True when the last openOrCreate made a new, zero-filled block. */
    bool createdNew() const noexcept { return isNew; }

    /** Removes the name so that the next openOrCreate (true) makes a new block; mappings that
        exist stay valid. Nothing to do on Windows, where the block ends with its last handle. */
    void removeName();

    const juce::String& getName() const noexcept { return name; }
    int getSize() const noexcept { return size; }

private:
    void unmap();

    juce::String name;
    void* view = nullptr;
    int size = 16;
#if JUCE_WINDOWS
    void* mapping = nullptr; // the mapping's HANDLE, owned
#endif
    bool isNew = false;

    JUCE_DECLARE_NON_COPYABLE (SharedMemorySegment)
};
