/*
 * Collects changes by name with the time of the latest one and reports each after it has settled.
 * AddFile and RemoveFile both end in MarkChanged; ProcessChanges picks the settled entries and
 * NotifyListeners makes the calls. Changes are keyed without the extension, listeners with it.
 */
#include "frontend/file_watcher.h"

#include <vector>

#include "engine/app/clock.h"

CMFileWatcher::CMFileWatcher(const std::u16string& folder, const std::u16string& extension,
                             uint32_t settleMilliseconds)
    : CMFilesMonitor(folder, extension, true), m_extension(extension), m_settle(settleMilliseconds)
{
}

CMFileWatcher::~CMFileWatcher()
{
    // The worker must not queue into a half-destroyed watcher.
    StopThread();
}

void CMFileWatcher::AddListener(const std::u16string& fileName, const Callback& callback)
{
    m_listeners.emplace(fileName, callback);
}

void CMFileWatcher::RemoveListener(const std::u16string& fileName, const Callback& callback)
{
    auto [first, last] = m_listeners.equal_range(fileName);
    while (first != last)
    {
        if (first->second == callback)
            first = m_listeners.erase(first);
        else
            ++first;
    }
}

void CMFileWatcher::MarkChanged(const std::u16string& name)
{
    // Overwriting the time merges repeated changes into one entry and restarts its wait.
    m_changes[name] = PreciseTime();
}

bool CMFileWatcher::RemoveFile(const std::u16string& name)
{
    MarkChanged(name);
    return true;
}

void CMFileWatcher::AddFile(const std::u16string& name)
{
    MarkChanged(name);
}

bool CMFileWatcher::ProcessChanges()
{
    CMFilesMonitor::ProcessChanges();
    const uint32_t now = PreciseTime();
    bool notified = false;
    for (auto entry = m_changes.begin(); entry != m_changes.end();)
    {
        // With a settle time of 500, a change at 1000 still waits at 1499 and is told at 1500.
        if (TimeDiff(entry->second, now) < m_settle)
        {
            ++entry;
            continue;
        }
        // Copied and erased before the calls, so a listener may mark the same file again without
        // losing that change.
        const std::u16string name = entry->first;
        const uint32_t changed = entry->second;
        entry = m_changes.erase(entry);
        NotifyListeners(name, changed);
        notified = true;
    }
    return notified;
}

void CMFileWatcher::NotifyListeners(const std::u16string& name, uint32_t changeTime)
{
    // A listener may add or remove listeners: call a copy.
    std::vector<Callback> callbacks;
    auto [first, last] = m_listeners.equal_range(name + u"." + m_extension);
    for (; first != last; ++first)
        callbacks.push_back(first->second);
    for (const Callback& callback : callbacks)
        callback(changeTime);
}
