// Benchmarks of custom hill files, one section each.
//
// catalogue: catalogues a folder of 300 generated custom hills (about 40 KB
// each; every third carries an identity element whose signature is checked
// against a 2048-bit key and fails, so the file takes its digest identity)
// and reports the time of the first full read (construction, folder listing
// and ProcessChanges, which includes the monitor's 10 ms settle pause), best
// and mean of several runs, then the time of identity lookups.
//
// Usage: hills_bench <work folder>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "hill/hill_catalogue.h"

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kHillCount = 300;
constexpr int kRuns = 7;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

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
        const double seconds = Seconds(start);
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
                Seconds(start) * 1e6 / (rounds * kHillCount), kHillCount, found);
    gProgramKeys = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: hills_bench <work folder>\n");
        return 2;
    }
    try
    {
        return Catalogue(argv[1]);
    }
    catch (const CMException& e)
    {
        const std::u16string& message = e.GetMessage();
        std::fprintf(stderr, "hills_bench: %s\n", std::string(message.begin(), message.end()).c_str());
        return 1;
    }
}
