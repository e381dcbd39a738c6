#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// Host-name lookups on a thread of their own, so that the caller never waits
// for them. Each lookup has a handle; its end is reported with the game's
// error number (0 for success), and its address is then taken by handle.
namespace platform
{

using LookupHandle = uint32_t;

// Lookup error numbers as the game knows them.
constexpr int32_t kLookupHostNotFound = 11001;
constexpr int32_t kLookupTryAgain = 11002;
constexpr int32_t kLookupNoRecovery = 11003;
constexpr int32_t kLookupNoData = 11004;

// Looks up the first IPv4 address of a name (network byte order); 0 or a
// lookup error number. The system lookup is the default; tests put their own
// in its place.
using HostLookup = std::function<int32_t(const std::string& name, uint32_t& address)>;

// The system's lookup.
int32_t LookUpHostAddress(const std::string& name, uint32_t& address);
// The game's number for a failure of the system lookup (its EAI_ code and,
// for a system error, errno).
int32_t LookupErrorFromSystem(int lookupError, int systemError);

class HostResolver
{
public:
    // Called on the lookup thread when a lookup has ended, with 0 or the
    // error. Never called for a cancelled lookup.
    using DoneSink = std::function<void(LookupHandle lookup, int32_t error)>;

    HostResolver() = default;
    ~HostResolver();
    HostResolver(const HostResolver&) = delete;
    HostResolver& operator=(const HostResolver&) = delete;

    // Starts the lookup thread; 0, or the error when it cannot.
    int32_t Start(DoneSink sink);
    // Ends the thread after the lookup it is running; the others are dropped.
    void Stop();
    bool IsStarted() const { return m_thread.joinable(); }

    // Lookups started from now on use this function (null: the system's).
    void SetLookup(HostLookup lookup);

    // Queues a lookup; its handle (never 0).
    LookupHandle Begin(const std::string& name);
    // Forgets a lookup: no notice comes for it any more, and its result, if
    // it already has one, is dropped.
    void Cancel(LookupHandle lookup);
    // The address of a lookup that has ended without error, removing the
    // lookup; false (and the lookup removed) otherwise.
    bool TakeResult(LookupHandle lookup, uint32_t& address);

private:
    struct Lookup
    {
        std::string name;
        bool done = false;
        int32_t error = 0;
        uint32_t address = 0;
    };

    void Run();

    DoneSink m_sink;
    HostLookup m_lookup;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::map<LookupHandle, Lookup> m_lookups;
    std::deque<LookupHandle> m_pending;
    LookupHandle m_lastHandle = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace platform
