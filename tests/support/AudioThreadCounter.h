#pragma once

#include <cstdint>

namespace quenta::host
{
// Counts what one thread does between start() and stop() that an audio thread must not do: heap
// allocations (malloc, calloc, realloc, the aligned allocators, operator new), blocking lock
// acquisitions (mutexes, read-write locks, critical sections) and message posts (Windows:
// PostMessage; Linux: write, by which JUCE's message queue wakes its loop, and any other write
// there is I/O the audio thread must not do either), wherever the caller lives.
//
// Linux: the executable defines these functions itself (forwarding to glibc's) and exports them,
// so the modules the process loads bind to them too. Windows: the executable and every module
// handed to watchModule get their imports of these functions (msvcrt's allocators, kernel32's
// critical sections and slim read-write locks) pointed at counting stubs; operator new of each
// module's static runtime ends in those imports. Uncontended std::mutex locks of mingw's static
// runtime stay in user space there and are not seen. Builds with a sanitizer keep their own
// allocator: then isAvailable() is false.
namespace AudioThreadCounter
{
struct Counts
{
    std::int64_t allocations = 0, locks = 0, posts = 0;
};

bool isAvailable();

// Windows: counts what the loaded module (an HMODULE) does. Elsewhere nothing.
void watchModule (void* nativeHandle);

// Counts the calling thread's allocations and locks from zero. One thread at a time.
void start();
Counts stop();
// The counts so far, without stopping.
Counts peek();
} // namespace AudioThreadCounter
} // namespace quenta::host
