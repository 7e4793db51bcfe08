#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace ppf::detail
{
// A bounded queue that any number of threads may write at once and one thread (the message
// thread) reads. The audio thread queues its parameter changes here, so a write never waits,
// locks or allocates: when the queue is full the event is dropped.
//
// Each cell carries a sequence number: a writer claims the next position by compare-and-swap and
// publishes its cell by storing position + 1; the reader takes the cell at its position once that
// is published and hands it back to the writers by storing position + capacity.
template <typename Event, int capacity>
class MultiWriterEventQueue
{
public:
    static_assert (capacity > 0, "capacity must be positive");

    MultiWriterEventQueue() noexcept
    {
        for (int i = 0; i < capacity; ++i)
            cells[(size_t) i].sequence.store ((size_t) i, std::memory_order_relaxed);
    }

    bool push (const Event& event) noexcept
    {
        auto position = writePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[position % (size_t) capacity];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto difference = (std::ptrdiff_t) (sequence - position);

            if (difference == 0)
            {
                if (writePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    cell.event = event;
                    cell.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;
            }
            else
            {
                position = writePosition.load (std::memory_order_relaxed);
            }
        }
    }

    // Reader only. False when no complete event is waiting.
    bool pop (Event& event) noexcept
    {
        const auto position = readPosition.load (std::memory_order_relaxed);
        auto& cell = cells[position % (size_t) capacity];
        const auto sequence = cell.sequence.load (std::memory_order_acquire);

        if ((std::ptrdiff_t) (sequence - (position + 1)) < 0)
            return false;

        event = cell.event;
        cell.sequence.store (position + (size_t) capacity, std::memory_order_release);
        readPosition.store (position + 1, std::memory_order_relaxed);
        return true;
    }

private:
    struct Cell
    {
        std::atomic<size_t> sequence { 0 };
        Event event {};
    };

    std::array<Cell, (size_t) capacity> cells;
    std::atomic<size_t> writePosition { 0 };
    std::atomic<size_t> readPosition { 0 };
};

} // namespace ppf::detail
