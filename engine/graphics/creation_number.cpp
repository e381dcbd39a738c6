/*
 * Hands out numbers from one atomic counter; relaxed ordering is enough because the counter
 * publishes no other data.
 */
#include "engine/graphics/creation_number.h"

#include <atomic>

namespace
{
std::atomic<uint64_t> gNextCreationNumber{1};
} // namespace

uint64_t NextCreationNumber()
{
    return gNextCreationNumber.fetch_add(1, std::memory_order_relaxed);
}
