#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace ppf
{
// Hands work recorded on other threads to the message thread without posting a message: posting
// is a system call and may allocate, which the audio thread must not do. A client sets its own
// atomic mark; one timer for the whole process, running while any client exists, calls the marked
// clients on the message thread.
class MessageThreadDelivery : private juce::Timer
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;

        // Any thread; lock-free, no allocation.
        void markPending() noexcept { pending.store (true, std::memory_order_release); }

    protected:
        // Message thread. Returns true when work is left for the next period.
        virtual bool deliverPending() = 0;

    private:
        friend class MessageThreadDelivery;
        std::atomic<bool> pending { false };
    };

    // The longest a recorded change waits for the message thread, given a running message loop.
    static constexpr int periodMs = 15;

    // The process's instance, created with its first holder and ended with its last.
    static std::shared_ptr<MessageThreadDelivery> getInstance();

    ~MessageThreadDelivery() override;

    void add (Client& client);
    void remove (Client& client);

    // One period's delivery, as the timer makes it. Message thread only.
    void deliverNow();

    // True on the message thread; false on any other, or before a message manager exists.
    static bool isMessageThread() noexcept;

private:
    MessageThreadDelivery();

    void timerCallback() override { deliverNow(); }

    juce::CriticalSection clientsLock;
    juce::Array<Client*> clients;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadDelivery)
};

} // namespace ppf
