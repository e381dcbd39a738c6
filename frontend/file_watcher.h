#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/files_monitor.h"
#include "engine/app/bound_method.h"

// Tells listeners when a file of one folder changed, once the file has been
// left alone for a settle time, so that a file written in several steps is
// read once. A folder that comes or goes under a file's name is told as a
// change of the file: the screens that read it tell what stands there. Listeners register for a file name with its extension
// ("Calendar.xml"); the callback gets the time (PreciseTime) at which the
// last change was taken in.
class CMFileWatcher : public CMFilesMonitor
{
public:
    using Callback = CMBoundMethod<void(uint32_t)>;

    // `folder` ends with "\"; `extension` comes without its dot.
    CMFileWatcher(const std::u16string& folder, const std::u16string& extension, uint32_t settleMilliseconds);
    ~CMFileWatcher() override;

    // Several callbacks per name are allowed; they are called in the order
    // they were added.
    void AddListener(const std::u16string& fileName, const Callback& callback);
    template <typename Target, typename Class>
    void AddListener(const std::u16string& fileName, Target* target, void (Class::*method)(uint32_t))
    {
        AddListener(fileName, Callback(target, method));
    }
    // Removes every registration of that callback for the name.
    void RemoveListener(const std::u16string& fileName, const Callback& callback);
    template <typename Target, typename Class>
    void RemoveListener(const std::u16string& fileName, Target* target, void (Class::*method)(uint32_t))
    {
        RemoveListener(fileName, Callback(target, method));
    }

    // Notes a change of the file (name without extension) now; a new change
    // starts the settle time again.
    void MarkChanged(const std::u16string& name);
    // Takes in the folder's changes, then notifies every file whose last
    // change is at least the settle time old; true when any was notified.
    bool ProcessChanges() override;
    void NotifyListeners(const std::u16string& name, uint32_t changeTime);

    void Reset() override {}
    bool RemoveFile(const std::u16string& name) override;
    void AddFile(const std::u16string& name) override;

    size_t GetPendingCount() const { return m_changes.size(); }

private:
    std::multimap<std::u16string, Callback> m_listeners;
    std::map<std::u16string, uint32_t> m_changes;
    std::u16string m_extension;
    uint32_t m_settle;
};
