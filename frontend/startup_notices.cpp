/*
 * Keeps notices in one global vector behind a mutex; taking them swaps the vector out under the
 * lock, so each notice is handed over once.
 */
#include "frontend/startup_notices.h"

#include <mutex>

namespace
{

std::mutex gNoticeMutex;
std::vector<CMStartupNotice> gNotices;

} // namespace

void AddStartupNotice(const std::u16string& key, const std::u16string& detail)
{
    std::lock_guard<std::mutex> lock(gNoticeMutex);
    gNotices.push_back({key, detail});
}

std::vector<CMStartupNotice> TakeStartupNotices()
{
    std::lock_guard<std::mutex> lock(gNoticeMutex);
    std::vector<CMStartupNotice> taken;
    taken.swap(gNotices);
    return taken;
}
