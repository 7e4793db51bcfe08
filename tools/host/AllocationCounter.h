#pragma once

#include <cstdint>

namespace quenta::host
{
// Counts the heap allocations that one thread makes between start() and stop(): every call of
// malloc, calloc, realloc, the aligned allocators and operator new, wherever the caller lives.
//
// Linux: the executable defines the allocation functions itself (forwarding to glibc's) and
// exports them, so the modules the process loads bind to them too. Windows: the executable and
// every module handed to watchModule get their C runtime imports of the allocation functions
// pointed at counting stubs (operator new of each module's static runtime ends in those imports).
// Builds with a sanitizer keep their own allocator: then isAvailable() is false.
namespace AllocationCounter
{
bool isAvailable();

// Windows: counts the allocations the loaded module (an HMODULE) makes. Elsewhere nothing.
void watchModule (void* nativeHandle);

// Counts the calling thread's allocations from zero. One thread at a time.
void start();
std::int64_t stop();
// The count so far, without stopping.
std::int64_t peek();
} // namespace AllocationCounter
} // namespace quenta::host
