#pragma once

#include <functional>
#include <pthread.h>

/** Runs a function to its end on a thread with a small stack, as many hosts give their worker
    threads, so that what a reader lets through but such a thread cannot parse crashes the test. */
class SmallStackThread
{
public:
    static constexpr size_t defaultStackBytes = 256 * 1024;

    static bool run (const std::function<void()>& function, size_t stackBytes = defaultStackBytes)
    {
        pthread_attr_t attributes;

        if (pthread_attr_init (&attributes) != 0)
            return false;

        pthread_t thread {};
        auto* work = new std::function<void()> (function);
        const bool started = pthread_attr_setstacksize (&attributes, stackBytes) == 0
                             && pthread_create (&thread, &attributes, &entry, work) == 0;
        pthread_attr_destroy (&attributes);

        if (! started)
        {
            delete work;
            return false;
        }

        return pthread_join (thread, nullptr) == 0;
    }

private:
    static void* entry (void* work)
    {
        auto* function = static_cast<std::function<void()>*> (work);
        (*function)();
        delete function;
        return nullptr;
    }
};
