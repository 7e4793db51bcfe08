// The parameters' lock-free event queue on its own: order, a full queue, reuse of its cells and
// writers racing one reader.
#include "foundation/ppf/MultiWriterEventQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using ppf::detail::MultiWriterEventQueue;

TEST (MultiWriterEventQueue, KeepsOrderDropsWhenFullAndReusesItsCells)
{
    MultiWriterEventQueue<int, 4> queue;
    int event = -1;
    EXPECT_FALSE (queue.pop (event)) << "a new queue is empty";

    // Round after round, so that the positions wrap the cells many times.
    for (int round = 0; round < 10; ++round)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE (queue.push (round * 10 + i));

        EXPECT_FALSE (queue.push (-2)) << "a full queue drops the event";

        for (int i = 0; i < 4; ++i)
        {
            ASSERT_TRUE (queue.pop (event));
            EXPECT_EQ (event, round * 10 + i);
        }

        EXPECT_FALSE (queue.pop (event));
    }

    // A pop makes room for one push, no more.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (queue.push (i));

    ASSERT_TRUE (queue.pop (event));
    EXPECT_TRUE (queue.push (4));
    EXPECT_FALSE (queue.push (5));

    for (int expected = 1; expected <= 4; ++expected)
    {
        ASSERT_TRUE (queue.pop (event));
        EXPECT_EQ (event, expected);
    }
}

// Four writers and one reader at once: every event that a push accepted arrives exactly once and
// whole, each writer's in the order it pushed them; the rest were refused, not lost in between.
TEST (MultiWriterEventQueue, WritersRacingOneReaderLoseOrDuplicateNothing)
{
    struct Event
    {
        int writer = -1;
        int index = -1;
        int check = 0;
    };

    constexpr int writers = 4, perWriter = 20000;
    MultiWriterEventQueue<Event, 16> queue;
    std::vector<int> accepted (writers, 0);
    std::atomic<int> writersDone { 0 };
    std::vector<std::thread> threads;

    for (int w = 0; w < writers; ++w)
        threads.emplace_back ([&, w] {
            for (int i = 0; i < perWriter; ++i)
                if (queue.push ({ w, i, w * 1000003 + i }))
                    ++accepted[(size_t) w];

            writersDone.fetch_add (1, std::memory_order_release);
        });

    std::vector<int> received (writers, 0), lastIndex (writers, -1);
    bool whole = true, inOrder = true;

    for (;;)
    {
        // Read before popping: once every writer is done, an empty queue stays empty.
        const auto allDone = writersDone.load (std::memory_order_acquire) == writers;
        Event event;

        if (queue.pop (event))
        {
            whole = whole && event.writer >= 0 && event.writer < writers && event.check == event.writer * 1000003 + event.index;

            if (! whole)
                break;

            inOrder = inOrder && event.index > lastIndex[(size_t) event.writer];
            lastIndex[(size_t) event.writer] = event.index;
            ++received[(size_t) event.writer];
        }
        else if (allDone)
        {
            break;
        }
        else
        {
            std::this_thread::yield();
        }
    }

    for (auto& t : threads)
        t.join();

    EXPECT_TRUE (whole);
    EXPECT_TRUE (inOrder);
    EXPECT_EQ (received, accepted);
}
