// Packs a resource archive of 50 MB with a fresh 2048-bit key and times
// opening it as the game does at start-up (both signature checks, the four
// keystream passes and the MD5 of the data body), beside the parts alone and
// beside md5sum of the same data file.
//
// Usage: archive_bench <work folder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/keystream.h"
#include "core/md5.h"
#include "core/random.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/data_tool/data_tool.h"
#include "tools/data_tool/rsa_key.h"

namespace
{

namespace fs = std::filesystem;

// The MB of every printed size and rate are binary, 1,048,576 bytes each.
const double kMegabyte = 1024.0 * 1024.0;
const int kEntries = 50;
const size_t kEntrySize = 1024 * 1024;

using bench::Best;

// Runs the data tool inside this process. Its normal output is dropped and its error text shown
// only on failure, where std::exit ends the benchmark at once, without unwinding Run.
void Tool(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    if (datatool::RunDataTool(args, out, err) != 0)
    {
        std::fprintf(stderr, "hvr4-data %s failed: %s", args[0].c_str(), err.str().c_str());
        std::exit(1);
    }
}

std::u16string U16(const std::string& text)
{
    return Utf8ToWide(text);
}

// The rate is the size over the time: 50 MB in 0.25 seconds prints 250.0 ms and 200.0 MB/s.
void Line(const char* what, double seconds, double megabytes)
{
    std::printf("  %-44s %8.1f ms  %7.1f MB/s\n", what, seconds * 1000, megabytes / seconds);
}

int Run(const fs::path& folder)
{
    // Everything already in the work folder is deleted, so it must be a folder kept for this
    // benchmark alone.
    fs::remove_all(folder);
    const fs::path entries = folder / "entries";
    const fs::path game = folder / "game";
    fs::create_directories(entries);
    // Entries of pseudo-random bytes, so that nothing compresses or repeats.
    CMRandom random(false);
    // The fixed seed gives the same entry bytes on each run of the program; only the key changes.
    random.Seed(12345);
    std::string bytes(kEntrySize, '\0');
    for (int e = 0; e < kEntries; ++e)
    {
        // Bits 24 to 31 of each draw become the byte: 0xAB123456 gives 0xAB. The generator runs on
        // from entry to entry.
        for (char& b : bytes)
            b = static_cast<char>(random.Next() >> 24);
        // The temporary stream closes at the end of the statement, so the entry is fully written
        // before the pack reads it.
        std::ofstream(entries / ("entry" + std::to_string(e) + ".bin"), std::ios::binary) << bytes;
    }
    const std::string key = (folder / "archive.pem").string();
    datatool::GenerateRsaKey(key, 2048);
    const double pack =
        Best(1,
             [&]
             {
                 Tool({"pack", "--key", key, "--index", (game / "Data Files/Resources/Resource.000").string(),
                       "--data", (game / "Data Files/Resources/Resource.001").string(), entries.string()});
             });
    const datatool::CMRsaKeyPair pair = datatool::LoadRsaKey(key);
    const std::u16string exponent = datatool::ExponentText(pair);
    const std::u16string modulus = datatool::ModulusText(pair);
    const fs::path dataFile = game / "Data Files/Resources/Resource.001";
    // Taken after the pack has written the file. This one size is the base of all the rates, the
    // pack's included, so the index file is not counted.
    const double megabytes = fs::file_size(dataFile) / kMegabyte;

    std::printf("resource archive: %d entries, data file %.1f MB, 2048-bit key\n", kEntries, megabytes);
    Line("pack (read, hash, scramble, sign, verify)", pack, megabytes);

    const fs::path previous = fs::current_path();
    // The archive is opened by a path relative to the current folder, so that has to be the game
    // folder here.
    fs::current_path(game);
    const double open = Best(3,
                             [&]
                             {
                                 CMResourcePack archive(u"Data Files\\Resources\\Resource.000",
                                                        u"HVR4-1.12.3", exponent, modulus);
                                 // A wrong entry count stops the benchmark rather than letting it
                                 // print a time for an incomplete opening.
                                 if (archive.GetEntryNames().size() != kEntries)
                                     std::exit(1);
                             });
    // Needed before the steps below: with a relative work folder, dataFile resolves only from the
    // folder the program started in.
    fs::current_path(previous);
    Line("open the archive (both files, as at start-up)", open, megabytes);

    Line("load the data file (FileLoad)",
         Best(3,
              [&]
              {
                  CMByteBuffer image;
                  FileLoad(U16(dataFile.string()), image);
              }),
         megabytes);
    std::string data(static_cast<size_t>(fs::file_size(dataFile)), '\0');
    std::ifstream(dataFile, std::ios::binary).read(data.data(), static_cast<std::streamsize>(data.size()));
    uint8_t* body = reinterpret_cast<uint8_t*>(data.data());
    // The keystream and MD5 steps take a 32-bit length, so the data file must stay below 4 GiB if
    // kEntries or kEntrySize grows.
    const uint32_t size = static_cast<uint32_t>(data.size());
    Line("keystream, four passes in one walk",
         Best(3,
              [&] {
                  ApplyKeystream(CMKey128{1, 2, 3}, body, size);
              }),
         megabytes);
    Line("MD5 of the data body", Best(3, [&] { ComputeMd5(body, size); }), megabytes);

    // The quotes keep the space in "Data Files" from splitting the path into two arguments.
    const std::string md5sum = "md5sum '" + dataFile.string() + "' > /dev/null";
    if (std::system("command -v md5sum > /dev/null 2>&1") == 0)
    {
        int status = 0;
        // The time includes starting a shell and the process. The status is that of the last run,
        // and a failure there leaves the line out.
        const double seconds = Best(3, [&] { status = std::system(md5sum.c_str()); });
        if (status == 0)
            Line("md5sum (process, same data file)", seconds, megabytes);
    }
    else
    {
        std::printf("  md5sum not found\n");
    }
    return 0;
}

} // namespace

// Exits with 0 after a full run, 2 for a wrong command line and 1 for an exception.
int main(int argc, char** argv)
{
    if (argc != 2)
        return bench::Usage("archive_bench <work folder>");
    try
    {
        return Run(argv[1]);
    }
    catch (const CMException& e)
    {
        std::fprintf(stderr, "%s\n", WideToUtf8(e.GetMessage()).c_str());
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
