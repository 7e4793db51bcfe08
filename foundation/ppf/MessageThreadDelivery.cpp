#include "foundation/ppf/MessageThreadDelivery.h"

#include <mutex>

namespace ppf
{
std::shared_ptr<MessageThreadDelivery> MessageThreadDelivery::getInstance()
{
    static std::mutex instanceMutex;
    static std::weak_ptr<MessageThreadDelivery> instance;

    const std::lock_guard<std::mutex> lock (instanceMutex);

    if (auto existing = instance.lock())
        return existing;

    std::shared_ptr<MessageThreadDelivery> created (new MessageThreadDelivery());
    instance = created;
    return created;
}

MessageThreadDelivery::MessageThreadDelivery()
{
    startTimer (periodMs);
}

MessageThreadDelivery::~MessageThreadDelivery()
{
    stopTimer();

    // Waits for a delivery in progress when the last holder goes on another thread.
    const juce::ScopedLock sl (clientsLock);
}

void MessageThreadDelivery::add (Client& client)
{
    const juce::ScopedLock sl (clientsLock);
    clients.addIfNotAlreadyThere (&client);
}

void MessageThreadDelivery::remove (Client& client)
{
    const juce::ScopedLock sl (clientsLock);
    clients.removeFirstMatchingValue (&client);
}

void MessageThreadDelivery::deliverNow()
{
    const juce::ScopedLock sl (clientsLock);

    // Index walk: a delivery may add or remove clients (re-entrant lock).
    for (int i = 0; i < clients.size(); ++i)
    {
        auto* client = clients.getUnchecked (i);

        if (! client->pending.exchange (false, std::memory_order_acq_rel))
            continue;

        if (client->deliverPending() && clients.contains (client))
            client->markPending();
    }
}

bool MessageThreadDelivery::isMessageThread() noexcept
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

} // namespace ppf
