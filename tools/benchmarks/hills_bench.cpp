// Benchmarks of hill files, one section each.
//
// catalogue: catalogues a folder of 300 generated custom hills (about 40 KB
// each; every third carries an identity element whose signature is checked
// against a 2048-bit key and fails, so the file takes its digest identity)
// and reports the time of the first full read (construction, folder listing
// and ProcessChanges, which includes the monitor's 10 ms settle pause), best
// and mean of several runs, then the time of identity lookups.
//
// built-in: loads every built-in hill of a program folder ("Data Files\Hills",
// signed with the folder's "hills" key) the way the game does, from that
// folder as working folder, fully (with its terrain, for a view distance of
// 1000 m) and partially (the hill information screens), and reports best and
// mean times of each with the terrain's size.
//
// Usage: hills_bench <work folder> [<program folder>]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kHillCount = 300;
constexpr int kRuns = 7;
constexpr int kFullLoads = 5;
constexpr int kPartialLoads = 200;
constexpr float kVisibility = 1000.0f;

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomHex(std::mt19937& random, size_t digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < digits; ++i)
        text.push_back(kDigits[random() % 16]);
    text[0] = 'C';
    return text;
}

// A custom hill of about 40 KB: profiles of many points, as hill files have.
std::string HillFile(std::mt19937& random, int index, bool withIdentity)
{
    std::string text = "\xEF\xBB\xBF<hill version=\"HVR4-1.13.0\" author=\"Bench\">\r\n";
    if (withIdentity)
        text += "\t<hill-identity version=\"2\" original=\"Bench-" + std::to_string(index) +
                "\" signature=\"" + RandomHex(random, 512) + "\"/>\r\n";
    text += "\t<location altitude=\"" + std::to_string(300 + index) + "\"/>\r\n";
    for (int profile = 0; profile < 4; ++profile)
    {
        text += "\t<profile id=\"p" + std::to_string(profile) + "\">\r\n";
        for (int point = 0; point < 250; ++point)
            text += "\t\t<point x=\"" + std::to_string(point * 0.5 + random() % 100 / 1000.0) + "\" y=\"" +
                    std::to_string(-point * 0.3) + "\"/>\r\n";
        text += "\t</profile>\r\n";
    }
    return text + "</hill>\r\n";
}

int Catalogue(const fs::path& work)
{
    const fs::path folder = work / "catalogue";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::mt19937 random(4);

    // The program's keys with a 2048-bit hill-signature key.
    WriteFile(work / "Keys.xml",
              "<keys version=\"HVR4-1.13.0\">\n<rsa id=\"hill-signature\" exponent=\"10001\" "
              "modulus=\"" +
                  RandomHex(random, 512) + "\"/>\n</keys>\n");
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, Wide((work / "Keys.xml").string()));
    gProgramKeys = &keys;

    uintmax_t bytes = 0;
    for (int i = 0; i < kHillCount; ++i)
    {
        const fs::path path = folder / ("Bench-HS" + std::to_string(100 + i) + "-NOR.xml");
        WriteFile(path, HillFile(random, i, i % 3 == 0));
        bytes += fs::file_size(path);
    }
    std::printf("catalogue: %d custom hills, %.1f KB each on average\n", kHillCount,
                static_cast<double>(bytes) / kHillCount / 1024.0);

    const std::u16string folderPath = Wide(folder.string()) + u"\\";
    double best = 1e9;
    double total = 0.0;
    std::vector<std::u16string> ids;
    for (int run = 0; run < kRuns; ++run)
    {
        const Clock::time_point start = Clock::now();
        CMHillCatalogue catalogue(folderPath, u"xml");
        catalogue.ProcessChanges();
        const double seconds = bench::SecondsSince(start);
        if (catalogue.GetEntryCount() != kHillCount)
        {
            std::printf("catalogue: %u entries instead of %d\n", catalogue.GetEntryCount(), kHillCount);
            return 1;
        }
        best = std::min(best, seconds);
        total += seconds;
        if (ids.empty())
        {
            for (int i = 0; i < kHillCount; ++i)
                ids.push_back(*catalogue.GetIdByFile(u"Bench-HS" + Wide(std::to_string(100 + i)) + u"-NOR"));
        }
    }
    std::printf("catalogue: full read of the folder %.1f ms best, %.1f ms mean (%d runs, 10 ms of it the "
                "monitor's settle pause); %.0f us per file\n",
                best * 1e3, total / kRuns * 1e3, kRuns, (best - 0.010) / kHillCount * 1e6);

    CMHillCatalogue catalogue(folderPath, u"xml");
    catalogue.ProcessChanges();
    const int rounds = 20;
    const Clock::time_point start = Clock::now();
    size_t found = 0;
    for (int round = 0; round < rounds; ++round)
    {
        for (const std::u16string& id : ids)
            found += catalogue.FindFileById(id) != nullptr;
    }
    std::printf("catalogue: FindFileById %.2f us per lookup among %d files (%zu found)\n",
                bench::SecondsSince(start) * 1e6 / (rounds * kHillCount), kHillCount, found);
    gProgramKeys = nullptr;
    return 0;
}

struct LoadTimes
{
    double best = 1e9;
    double total = 0.0;
};

// Loads the hill `runs` times; the last hill loaded stays in `hill`.
LoadTimes TimeLoads(const std::u16string& path, bool partial, int runs, std::unique_ptr<CMHill>& hill)
{
    LoadTimes times;
    for (int run = 0; run < runs; ++run)
    {
        hill = std::make_unique<CMHill>();
        const Clock::time_point start = Clock::now();
        hill->Load(path, false, kVisibility, partial);
        const double seconds = bench::SecondsSince(start);
        times.best = std::min(times.best, seconds);
        times.total += seconds;
    }
    return times;
}

int BuiltInHills(const fs::path& game)
{
    const fs::path previous = fs::current_path();
    fs::current_path(game);
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
    gProgramKeys = &keys;

    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path("Data Files") / "Hills"))
    {
        if (entry.path().extension() == ".hil")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    if (names.empty())
    {
        std::printf("built-in: no hills in %s\n", (game / "Data Files" / "Hills").string().c_str());
        return 1;
    }
    std::printf("built-in: %zu hills of %s, terrain for a view distance of %.0f m\n", names.size(),
                game.string().c_str(), kVisibility);
    for (const std::string& name : names)
    {
        const std::u16string path = CMHill::GetHillFilePath(Wide(name), false);
        std::unique_ptr<CMHill> hill;
        const LoadTimes full = TimeLoads(path, false, kFullLoads, hill);
        const CMHillTerrain& terrain = *hill->GetTerrain();
        std::printf(
            "built-in: %s (K %u, HS %u): full load %.1f ms best, %.1f ms mean (%d runs; terrain of %u "
            "vertices, %u triangles)\n",
            name.c_str(), hill->GetK(), hill->GetHs(), full.best * 1e3, full.total / kFullLoads * 1e3,
            kFullLoads, terrain.GetVertexCount(), terrain.GetTriangleCount());
        const LoadTimes partial = TimeLoads(path, true, kPartialLoads, hill);
        std::printf("built-in: %s: partial load %.3f ms best, %.3f ms mean (%d runs)\n", name.c_str(),
                    partial.best * 1e3, partial.total / kPartialLoads * 1e3, kPartialLoads);
    }
    gProgramKeys = nullptr;
    fs::current_path(previous);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return bench::Usage("hills_bench <work folder> [<program folder>]");
    try
    {
        const int result = Catalogue(argv[1]);
        if (result != 0 || argc < 3)
            return result;
        return BuiltInHills(fs::absolute(argv[2]));
    }
    catch (const CMException& e)
    {
        const std::u16string& message = e.GetMessage();
        std::fprintf(stderr, "hills_bench: %s\n", std::string(message.begin(), message.end()).c_str());
        return 1;
    }
}
