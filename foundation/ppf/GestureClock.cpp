#include "foundation/ppf/GestureClock.h"

#include "foundation/ppf/GestureTimer.h"

namespace ppf
{
std::atomic<GestureClock*> GestureClock::installed { nullptr };

GestureClock::~GestureClock()
{
    auto* self = this;
    installed.compare_exchange_strong (self, nullptr);
}

GestureClock* GestureClock::getInstalled() noexcept
{
    return installed.load (std::memory_order_acquire);
}

void GestureClock::install() noexcept
{
    installed.store (this, std::memory_order_release);
}

void GestureClock::fire (GestureTimer& timer)
{
    timer.elapsed();
}

} // namespace ppf
