/*
 * Keeps one atomic flag per HeldKey, set by the event loop's key handling and read by the query
 * functions.
 */
#include "platform/key_snapshot.h"

#include <atomic>

namespace platform
{

namespace
{

std::atomic<bool> gHeld[static_cast<int>(HeldKey::kCount)];

} // namespace

void SetKeyHeld(HeldKey key, bool held)
{
    // Relaxed order is enough because each flag stands alone and no other data is published
    // through it.
    gHeld[static_cast<int>(key)].store(held, std::memory_order_relaxed);
}

void ReleaseHeldKeys()
{
    for (std::atomic<bool>& held : gHeld)
        held.store(false, std::memory_order_relaxed);
}

bool IsControlHeld()
{
    return gHeld[static_cast<int>(HeldKey::kLeftControl)].load(std::memory_order_relaxed) ||
           gHeld[static_cast<int>(HeldKey::kRightControl)].load(std::memory_order_relaxed);
}

bool IsLeftAltHeld()
{
    return gHeld[static_cast<int>(HeldKey::kLeftAlt)].load(std::memory_order_relaxed);
}

} // namespace platform
