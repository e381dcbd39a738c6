// The HTTP client's costs:
// - a 16 MiB reply read through the client's reply reader (in the socket's
//   8 KiB blocks, then parsed), beside memchr over the same bytes and a copy
//   of them;
// - a 1 MiB GET on loopback through the client, beside a raw read of the same
//   reply through the engine's socket;
// - the hill list of 2,000 hills read from its reply, and one filter pass over
//   its items (a keystroke in the filter box, without drawing).
//
// http_bench

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "engine/net/http_client.h"
#include "engine/net/http_reply_reader.h"
#include "engine/net/network.h"
#include "engine/net/socket.h"
#include "hill/hill_name.h"
#include "hill/server_hills.h"
#include "tests/support/http_peer.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Ends the process with status 1 from wherever it stands, a network callback included. std::exit
// does not unwind the stack, so the caller's peers and sockets are not destroyed, and callers need
// no code to follow a failure.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Each run goes over the same bytes three ways. The scan and the copy show what merely touching
// the memory costs, the reader what parsing adds to that.
void ParseFigures()
{
    const size_t size = 16u << 20;
    std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: ";
    // The 12 bytes are the eight digits of the length and the two line ends after it, so header
    // and body fill the 16 MiB exactly: 16,777,216 - 33 - 12 = 16,777,171. A size whose body
    // length has more or fewer than eight digits needs another figure here.
    const size_t body = size - reply.size() - 12;
    reply += std::to_string(body) + "\r\n\r\n";
    // The filler holds no zero byte, so the memchr below finds nothing and has to run through the
    // whole reply.
    reply.resize(size, 'x');
    std::vector<double> parse, scan, copy;
    size_t found = 0;
    std::string target(size, '\0');
    for (int run = 0; run < 7; ++run)
    {
        auto start = Clock::now();
        CMHttpReplyReader reader;
        for (size_t offset = 0; offset < reply.size(); offset += 8192)
        {
            const size_t count = std::min<size_t>(8192, reply.size() - offset);
            if (!reader.Append(reinterpret_cast<const uint8_t*>(reply.data()) + offset, count))
                Fail("the reply was refused");
        }
        // Finish counts towards the reader's time, so the figure covers the whole way to a parsed
        // reply.
        if (!reader.Finish())
            Fail("the reply did not parse");
        parse.push_back(Seconds(start));
        start = Clock::now();
        // The count is printed at the end, as is one byte of the copy, so that the optimiser can
        // drop neither. After seven runs it is 7, and the byte prints as 120, the code of 'x'.
        found += std::memchr(reply.data(), '\0', reply.size()) == nullptr ? 1 : 0;
        scan.push_back(Seconds(start));
        start = Clock::now();
        std::memcpy(target.data(), reply.data(), reply.size());
        copy.push_back(Seconds(start));
    }
    // Decimal megabytes: 16 MiB counts as 16.78 MB.
    const double mb = static_cast<double>(size) / 1e6;
    std::printf("16 MiB reply (median of 7): reader %.0f MB/s, memchr %.0f MB/s, copy %.0f MB/s (goal: reader >= 300 MB/s) [%zu %d]\n",
                mb / bench::Median(parse), mb / bench::Median(scan), mb / bench::Median(copy), found,
                target[size / 2]);
}

struct Network
{
    Network()
    {
        network->Startup(wm);
    }
    // The client's time limits count real milliseconds, as in the game's
    // frame loop: a busy pump that claimed 1 ms a call timed out in 30,000.
    void Pump()
    {
        wm.DispatchQueuedMessages();
        const auto now = Clock::now();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        // While less than a whole millisecond has passed, `last` stays put, so short gaps add up
        // instead of each rounding to 0: with a call every 0.3 ms, the fourth finds 1.2 ms and
        // reports 1.
        if (elapsed > 0)
            last = now;
        network->Tick(static_cast<uint32_t>(elapsed));
    }
    Clock::time_point last = Clock::now();
    // Members are initialised in the order declared, so wm has to stand before network, which is
    // fetched from it.
    CMWindowManager wm{nullptr};
    CMNetwork* network = wm.GetNetwork();
};

// Takes the client's callbacks. It keeps the body's length but not its bytes. The waiting loop
// watches `done`, and needs no test for failure because Error ends the process.
struct Owner
{
    void Done(uint32_t, const uint8_t*, uint32_t length)
    {
        received = length;
        done = true;
    }
    void Error(int32_t code)
    {
        std::fprintf(stderr, "error %d: ", code);
        Fail("the exchange failed");
    }
    uint32_t received = 0;
    bool done = false;
};

// A chain of socket callbacks: Connected queues the first receive and the request, and every
// Received queues the next receive. Nothing is parsed, so the end of the reply shows only in the
// server closing the connection.
struct RawReader
{
    CMCountedPtr<CMSocket> socket;
    uint8_t buffer[8192];
    std::string received;
    bool closed = false;
    static void Connected(void* context)
    {
        auto* self = static_cast<RawReader*>(context);
        const char request[] = "GET /raw HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        self->socket->QueueReceive(self->buffer, sizeof(self->buffer), &RawReader::Received, self);
        // The literal's closing zero is not part of the request, hence the - 1.
        self->socket->QueueSend(request, sizeof(request) - 1, nullptr, nullptr);
    }
    static void Received(void* context, uint32_t count)
    {
        auto* self = static_cast<RawReader*>(context);
        // The bytes are copied out before the next receive is queued, because that one is given
        // the same buffer.
        self->received.append(reinterpret_cast<const char*>(self->buffer), count);
        self->socket->QueueReceive(self->buffer, sizeof(self->buffer), &RawReader::Received, self);
    }
    static void RemoteClose(void* context) { static_cast<RawReader*>(context)->closed = true; }
};

// Each exchange gets its own peer, window manager and network, built before the clock starts, so
// the time covers connecting, sending the request and reading the reply. The inner blocks destroy
// one exchange's objects before the next one's are made.
void LoopbackFigures()
{
    const std::string body(1u << 20, 'y');
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::vector<double> client, raw;
    for (int run = 0; run < 9; ++run)
    {
        {
            hvr4test::HttpPeer peer(reply);
            Network net;
            // Declared after net, so it is destroyed first, while the network it was given still
            // exists.
            CMHttpClient http(net.network);
            Owner owner;
            const auto start = Clock::now();
            http.Get("127.0.0.1", "/file", peer.Port(), &owner, &Owner::Done, &Owner::Error);
            while (!owner.done)
                net.Pump();
            client.push_back(Seconds(start));
            if (owner.received != body.size())
                Fail("the body was cut");
        }
        {
            hvr4test::HttpPeer peer(reply);
            Network net;
            RawReader reader;
            reader.socket = net.network->CreateSocket();
            reader.socket->SetRemoteCloseHandler(&RawReader::RemoteClose, &reader);
            const auto start = Clock::now();
            reader.socket->Connect("127.0.0.1", peer.Port(), &RawReader::Connected, &reader);
            while (!reader.closed)
                net.Pump();
            raw.push_back(Seconds(start));
            // Unlike the client, which hands over the body alone, the raw read keeps the header:
            // 44 + 1,048,576 = 1,048,620 bytes.
            if (reader.received.size() != reply.size())
                Fail("the raw read was cut");
        }
    }
    const double c = bench::Median(client) * 1000.0;
    const double r = bench::Median(raw) * 1000.0;
    std::printf("1 MiB GET on loopback (median of 9): client %.2f ms, raw socket read %.2f ms, ratio %.2f (goal <= 2)\n",
                c, r, c / r);
}

// A line of the reply holds five fields parted by tabs; the first reads Place0-HS90-NOR, ID0, 1,
// 1, Display 0. The sizes run from 90 to 239 and then start over.
void ListFigures()
{
    std::string reply;
    for (int i = 0; i < 2000; ++i)
        reply += "Place" + std::to_string(i) + "-HS" + std::to_string(90 + i % 150) + "-NOR\tID" +
                 std::to_string(i) + "\t" + std::to_string(1 + i % 3) + "\t1\tDisplay " + std::to_string(i) + "\n";
    std::vector<double> reads, filters;
    size_t kept = 0;
    for (int run = 0; run < 9; ++run)
    {
        auto start = Clock::now();
        CMByteReader reader(reply.data(), static_cast<uint32_t>(reply.size()));
        const CMServerHillList entries = ReadServerHillList(reader);
        // names[i] belongs to entries[i], and the filter pass below relies on this common order.
        // Splitting the file names is timed as part of reading the list.
        std::vector<CMHillName> names;
        names.reserve(entries.size());
        for (const auto& entry : entries)
            names.emplace_back(entry->GetFileName(), true);
        reads.push_back(Seconds(start));
        start = Clock::now();
        // Without the case tables of the program folder the filter compares letter case as it stands.
        const CMSearchFilter filter(u"Place1");
        // Reset in each run, so the printed count is that of one pass and not of nine. Of the
        // 2,000 file names, 1 + 10 + 100 + 1,000 = 1,111 begin with Place1.
        kept = 0;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (filter.Matches(names[i].GetPlaceWithSuffix().c_str(), names[i].GetNation().c_str(),
                               names[i].GetSize().c_str(), entries[i]->GetDisplayText().c_str(), nullptr))
                ++kept;
        }
        filters.push_back(Seconds(start));
    }
    std::printf("2,000-hill list (median of 9): read %.2f ms (goal <= 50 ms), filter pass %.3f ms over the items, "
                "%zu kept (goal <= 16 ms; drawing not included)\n",
                bench::Median(reads) * 1000.0, bench::Median(filters) * 1000.0, kept);
}

} // namespace

// The goals are only printed: missing one leaves the exit status at 0, while a refused, cut or
// failed reply ends the program with 1.
int main()
{
    ParseFigures();
    LoopbackFigures();
    ListFigures();
    return 0;
}
