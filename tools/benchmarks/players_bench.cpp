// Saves and loads a player file with 1,000 personal records and 1,000
// statistics entries through the protected codec, and loads the same XML as a
// plain file in the same run, so the codec's share shows beside the parser's.
//
// Usage: players_bench <work folder>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "core/xml_file.h"
#include "jumpers/player.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

constexpr int kEntries = 1000;
constexpr int kRuns = 20;

// Fills the player so that each pass of the loop has a hill name of its own. For i = 151 the size
// is 100 + 151 % 150 = 101, giving "Hill 151-HS101-NOR"; the running number keeps names apart when
// the sizes repeat.
void Fill(CMPlayer& player)
{
    player.SetName(u"Benchmark Player");
    player.SetPassword(u"benchmark password");
    for (int i = 0; i < kEntries; ++i)
    {
        const std::u16string hill = u"Hill " + Utf8ToWide(std::to_string(i)) + u"-HS" +
                                    Utf8ToWide(std::to_string(100 + i % 150)) + u"-NOR";
        player.SetHillRecord(hill, u"2024-01-01", 100.0f + static_cast<float>(i % 97), u"AUTH" + hill,
                             hill + u" - Benchmark Player", u"0123456789ABCDEF0123456789ABCDEF", false);
        // Three jumps go to each hill, with distances 95.5, 96.5 and 97.5 and differing flags:
        // 3,000 calls for 1,000 hills.
        for (int jump = 0; jump < 3; ++jump)
            player.AddJumpStatistics(hill, jump != 1, 95.5f + static_cast<float>(jump), 52.5f, jump == 2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return bench::Usage("players_bench <work folder>");
    const std::filesystem::path work = std::filesystem::absolute(argv[1]);
    // Deletes the whole work folder with everything in it, here and again at the end, so the
    // argument must name a folder that can be lost.
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "home" / "Documents" / "Hovarin" / "Players");
    // Both variables point into the work folder, replacing any values already set, so the
    // benchmark's player file stays apart from the user's own.
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    // Has to follow the changes to the environment, so that the documents path is worked out from
    // the new HOME.
    ResetDocumentsPathForTesting();
    // Reader and writer get the same two strings; the file saved below could not be read back
    // otherwise.
    CMUserFileReader reader(u"benchmark key", "Quillaron4\\");
    CMUserFileWriter writer(u"benchmark key", "Quillaron4\\");
    gUserFileReader = &reader;
    gUserFileWriter = &writer;

    try
    {
        const std::u16string path = GetUserFilePath(kPlayersFolder, u"Benchmark.plr");
        CMPlayer player;
        Fill(player);
        const double save = bench::Best(kRuns, [&] { player.SaveAs(path); });
        // Each run loads into a new CMPlayer, so nothing carries over from the run before. Making
        // and destroying that object is part of the time.
        const double load = bench::Best(kRuns,
                                        [&]
                                        {
                                            CMPlayer loaded;
                                            loaded.Load(path);
                                        });

        // The same document as a plain file.
        CMByteBuffer body;
        // `body` receives the decoded XML, which is then written out as it is. Both loads
        // therefore work on the same document.
        reader.Read(path, body);
        const std::u16string plainPath = Utf8ToWide((work / "Benchmark.xml").string());
        FileSave(plainPath, body.data(), static_cast<uint32_t>(body.size()));
        // No CMPlayer is filled here. The ratio printed at the end thus holds that work as well as
        // the decoding.
        const double plain = bench::Best(kRuns, [&] { LoadXmlFile(*gPlainFileReader, plainPath); });
        const double decode = bench::Best(kRuns,
                                          [&]
                                          {
                                              CMByteBuffer bytes;
                                              reader.Read(path, bytes);
                                          });

        std::printf("player file: %d personal records, %d statistics, %zu bytes of XML\n", kEntries, kEntries,
                    body.size());
        // The measured times are in seconds, and 1e3 turns them into milliseconds: 0.0125 prints
        // as 12.50.
        std::printf("save (protected, atomic, synced): %8.2f ms\n", save * 1e3);
        std::printf("load (protected):                 %8.2f ms\n", load * 1e3);
        std::printf("  of which reading and decoding:  %8.2f ms\n", decode * 1e3);
        std::printf("load of the same XML, plain:      %8.2f ms\n", plain * 1e3);
        std::printf("protected load / plain load:      %8.2f\n", load / plain);
        std::printf("best of %d runs each\n", kRuns);
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "%s\n", WideToUtf8(error.GetMessage()).c_str());
        return 1;
    }
    // The globals point at locals of main, so they are cleared before those are destroyed.
    gUserFileReader = nullptr;
    gUserFileWriter = nullptr;
    std::filesystem::remove_all(work);
    return 0;
}
