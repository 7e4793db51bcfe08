#pragma once

#include "tests/support/AudioThreadCounter.h"

#include <cstdint>

namespace test_support
{
// Where tests of the counter put what they allocate, so the compiler keeps the allocations.
inline void* volatile allocationSink = nullptr;

// The heap allocations (malloc and operator new alike) the calling thread makes inside fn. The
// binary must link tests/support/AudioThreadCounter.cpp, which replaces the process's allocator.
template <typename Function>
std::int64_t countAllocations (Function&& fn)
{
    quenta::host::AudioThreadCounter::start();
    fn();
    return quenta::host::AudioThreadCounter::stop().allocations;
}
} // namespace test_support
