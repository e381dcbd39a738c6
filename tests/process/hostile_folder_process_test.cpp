// The game over a hostile user folder: every folder under "Hovarin" holds
// damaged files (cut short, random bytes, empty, 20 MB, the wrong document,
// names the game cannot use, a folder where a file belongs, links to a FIFO
// and to /dev/zero), and a script visits every screen that lists or opens
// them. The game must go on to the end of the script and quit by its menu,
// no frame may hold it for long, and every damaged file must still be there
// or kept aside with its bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/text_conversion.h"
#include "jumpers/player.h"
#include "tests/process/process_support.h"
#include "tests/process/screenshots.h"
#include "tests/process/user_files_scope.h"
#include "tests/support/frame_hangs.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;
using hvr4test::WriteAll;

// A frame that holds the game this long means it hung on a file; loads in a
// sanitized build stay well below it (the time a busy machine keeps the
// game waiting for a processor is not counted, see frame_hangs.h).
constexpr long long kHangMilliseconds = 15000;

std::string RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

class HostileFolderProcess : public hvr4test::ProgramProcess
{
protected:
    struct Planted
    {
        fs::path path;
        std::string bytes;
    };

    void SetUp() override
    {
        hvr4test::ProgramProcess::SetUp();
        if (IsSkipped())
            return;
        m_hovarin = m_user.Documents() / "Hovarin";
        fs::create_directories(m_hovarin);
        // One FIFO and one 20 MB file for all the links below.
        m_fifo = m_user.Scratch() / "fifo";
        ASSERT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
        m_huge = m_user.Scratch() / "huge";
        WriteAll(m_huge, RandomBytes(20u << 20, 20));
    }

    // A file the game must not lose: its bytes are checked at the end.
    void Plant(const fs::path& path, const std::string& bytes)
    {
        WriteAll(path, bytes);
        m_planted.push_back({path, bytes});
    }

    // The damaged files of a folder the game lists by extension; `sample`
    // is a good file of the kind, cut short for one of them.
    void DamageFiles(const fs::path& folder, const std::string& extension, const std::string& sample)
    {
        fs::create_directories(folder);
        const std::string dot = "." + extension;
        if (!sample.empty())
            Plant(folder / ("Cut short" + dot), sample.substr(0, sample.size() / 2));
        Plant(folder / ("Random" + dot), RandomBytes(4096, static_cast<uint32_t>(m_planted.size())));
        Plant(folder / ("Empty" + dot), "");
        Plant(folder / ("Wrong document" + dot),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nothing version=\"HVR4-1.13.0\"><x/></nothing>\n");
        for (const char* name : {"Co:lon", "Quest?ion", "St*ar", "CON", "nul", "Dot."})
            Plant(folder / (name + dot), sample.empty() ? RandomBytes(64, 7) : sample);
        fs::create_directories(folder / ("A folder" + dot));
        fs::create_hard_link(m_huge, folder / ("Huge" + dot));
        fs::create_symlink(m_fifo, folder / ("Fifo" + dot));
        fs::create_symlink("/dev/zero", folder / ("Zero" + dot));
    }

    // The damaged entries of a folder the game lists by its subfolders: a
    // copy of a good one under names the game cannot use, one with its
    // files damaged, an empty one, and files and links where folders belong.
    void DamageFolders(const fs::path& folder, const fs::path& good)
    {
        fs::create_directories(folder);
        for (const char* name : {"Co:lon", "Quest?ion", "St*ar", "CON", "nul", "Dot."})
            CopyPlanted(good, folder / name);
        const fs::path broken = folder / "Broken";
        fs::create_directories(broken);
        if (fs::exists(good))
        {
            uint32_t seed = 100;
            for (const auto& entry : fs::directory_iterator(good))
            {
                if (!entry.is_regular_file())
                    continue;
                const std::string bytes = ReadAll(entry.path());
                // PNG pictures with their bodies scrambled, documents cut short.
                Plant(broken / entry.path().filename(),
                      entry.path().extension() == ".png" ? bytes.substr(0, 16) + RandomBytes(bytes.size(), seed++)
                                                         : bytes.substr(0, bytes.size() / 2));
            }
        }
        fs::create_directories(folder / "Empty");
        Plant(folder / "A file", RandomBytes(100, 9));
        fs::create_symlink(m_fifo, folder / "Fifo");
        fs::create_symlink("/dev/zero", folder / "Zero");
    }

    void CopyPlanted(const fs::path& from, const fs::path& to)
    {
        fs::create_directories(to);
        if (!fs::exists(from))
            return;
        for (const auto& entry : fs::directory_iterator(from))
        {
            if (entry.is_regular_file())
                Plant(to / entry.path().filename(), ReadAll(entry.path()));
        }
    }

    // The whole user folder.
    void MakeHostile()
    {
        const fs::path set = fs::path(hvr4test::BuildDir()) / "season-set";
        const fs::path program = ProgramFolder();
        const auto first = [](const fs::path& folder)
        {
            for (const auto& entry : fs::directory_iterator(folder))
            {
                if (entry.is_regular_file())
                    return ReadAll(entry.path());
            }
            return std::string();
        };
        std::string player;
        {
            hvr4test::UserFilesScope files(m_user, ProgramFolder());
            DirCreate(GetDocumentsPath(u"Hovarin\\Players", false));
            CMPlayer good;
            good.SetName(u"Good");
            good.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Good.plr");
            player = ReadAll(m_hovarin / "Players" / "Good.plr");
        }
        DamageFiles(m_hovarin / "Players", "plr", player);
        DamageFiles(m_hovarin / "Ski Jumpers", "xml", first(set / "Ski Jumpers"));
        DamageFiles(m_hovarin / "Teams", "xml", ReadAll(set / "Teams" / "NOR.xml"));
        DamageFiles(m_hovarin / "Super Teams", "xml", ReadAll(set / "Super Teams" / "NOR.xml"));
        DamageFiles(m_hovarin / "Cups", "xml", first(set / "Cups"));
        DamageFiles(m_hovarin / "Calendars", "xml", ReadAll(set / "Calendar.xml"));
        DamageFiles(m_hovarin / "Start Lists" / "Individual", "xml", ReadAll(set / "Individual Start List.xml"));
        DamageFiles(m_hovarin / "Start Lists" / "Team", "xml", ReadAll(set / "Team Start List.xml"));
        DamageFiles(m_hovarin / "Start Lists" / "Super Team", "xml", ReadAll(set / "Super Team Start List.xml"));
        const fs::path source = std::getenv("HVR4_SOURCE_DIR");
        DamageFiles(m_hovarin / "Custom Hills", "xml", ReadAll(source / "data" / "custom-hills" / "Harjuvaara-HS104-FIN.xml"));
        DamageFiles(m_hovarin / "Custom Hills AI", "cpu", "");
        DamageFiles(m_hovarin / "Replays", "rpl", "");
        DamageFiles(m_hovarin / "Hill Records", "rec", "");
        DamageFiles(m_hovarin / "Hill Records" / "Custom", "rec", "");
        DamageFiles(m_hovarin / "Outfits", "xml", "");
        DamageFiles(m_hovarin / "Factors", "xml", "");
        DamageFiles(m_hovarin / "Stats", "txt", "");
        DamageFiles(m_hovarin / "Old", "xml", "");
        for (const char* kind : {"Helmets", "Goggles", "Faces", "Collars", "Suits", "Gloves", "Bindings", "Skis",
                                 "Boots"})
        {
            const fs::path designs = program / "Data Files" / "Outfits" / kind;
            fs::path good;
            for (const auto& entry : fs::directory_iterator(designs))
            {
                if (entry.is_directory())
                    good = entry.path();
            }
            DamageFolders(m_hovarin / "Custom Outfits" / kind, good);
        }
        DamageFolders(m_hovarin / "Custom Outfits" / "Bibs", program / "Data Files" / "Outfits" / "Bibs" / "Default");
        DamageFolders(m_hovarin / "Custom Leader Bibs", program / "Data Files" / "Outfits" / "Bibs" / "Default");
        DamageFolders(m_hovarin / "Save Game", set);

        // The season's set-up and runtime files, and the settings files.
        const fs::path offline = m_hovarin / "Offline Game";
        fs::create_directories(offline);
        Plant(offline / "Settings.xml", RandomBytes(300, 11));
        Plant(offline / "Calendar.xml", ReadAll(set / "Calendar.xml").substr(0, 700));
        Plant(offline / "Individual Start List.xml", "");
        fs::create_directories(offline / "Team Start List.xml");
        fs::create_symlink(m_fifo, offline / "Super Team Start List.xml");
        fs::create_symlink("/dev/zero", offline / "Player Map.xml");
        const fs::path runtime = m_hovarin / "Runtime";
        fs::create_directories(runtime);
        Plant(runtime / "Standings.xml", RandomBytes(500, 12));
        Plant(runtime / "Calendar.xml", "<calendar version=\"HVR4-1.13.0\"><hill name=");
        DamageFiles(runtime / "Ski Jumpers", "xml", first(set / "Ski Jumpers"));
        DamageFiles(runtime / "Teams", "xml", "");
        DamageFiles(runtime / "Cups", "xml", "");
        fs::create_directories(m_hovarin / "Practice");
        Plant(m_hovarin / "Practice" / "Settings.cfg", RandomBytes(200, 13));
        fs::create_directories(m_hovarin / "Online Game");
        fs::create_symlink(m_fifo, m_hovarin / "Online Game" / "Settings.cfg");
        fs::create_directories(m_hovarin / "Settings");
        Plant(m_hovarin / "Settings" / "Settings.cfg", RandomBytes(200, 14));
        fs::create_symlink("/dev/zero", m_hovarin / "Settings" / "Replay.cfg");
        fs::create_directories(m_hovarin / "Hill Records");
        Plant(m_hovarin / "Hill Records" / "Global Hill Records.ghr", RandomBytes(1000, 15));
    }

    // Every planted file still holds its bytes, or a file beside it (kept
    // aside under another name) does.
    void ExpectNothingLost(const std::string& log)
    {
        for (const Planted& planted : m_planted)
        {
            if (fs::is_regular_file(planted.path) && ReadAll(planted.path) == planted.bytes)
                continue;
            bool kept = false;
            const fs::path folder = planted.path.parent_path();
            if (fs::is_directory(folder))
            {
                for (const auto& entry : fs::recursive_directory_iterator(folder))
                {
                    if (entry.is_regular_file() && !entry.is_symlink() && entry.file_size() == planted.bytes.size() &&
                        ReadAll(entry.path()) == planted.bytes)
                    {
                        kept = true;
                        break;
                    }
                }
            }
            EXPECT_TRUE(kept) << planted.path << " was changed or lost\n" << log;
        }
    }

    UserFolders m_user;
    fs::path m_hovarin;
    fs::path m_fifo;
    fs::path m_huge;
    std::vector<Planted> m_planted;
};

// Back to the screen before (the button at the lower left of most screens).
std::string Back(int screen)
{
    return "answer-boxes; click 190 909; wait-log pop " + std::to_string(screen) + "; sleep 300; answer-boxes; ";
}

// A screen of the main menu or the cup menu, and back.
std::string Visit(int y, int screen, const std::string& inside = "")
{
    return "click 190 " + std::to_string(y) + "; wait-log push " + std::to_string(screen) + "; sleep 800; answer-boxes; " + inside +
           Back(screen);
}

TEST_F(HostileFolderProcess, EveryScreenOverDamagedFilesGoesOnAndLosesNothing)
{
    WriteDefaultSettings(m_user);
    MakeHostile();
    const fs::path log = m_user.Scratch() / "screens.log";
    const std::string script =
        // The damaged files the start meets are told in boxes on the way.
        "wait-log show start-up download; sleep 1500; answer-boxes; wait-log show intro; sleep 200; "
        "answer-boxes; key 32; wait-log push 0; sleep 500; answer-boxes; "
        // The offline cup: calendar, cups, participants, team and super team
        // start lists, settings, continue and load.
        "click 190 177; wait-log push 1; sleep 800; answer-boxes; " +
        Visit(217, 2) + Visit(257, 3) + Visit(297, 5) + Visit(337, 10) + Visit(377, 11) + Visit(417, 7) +
        Back(1) +
        // Online, practice with its settings, players, hill records,
        // statistics, replays, custom hills, settings, instructions.
        Visit(217, 17) + Visit(257, 20, "click 1135 909; wait-log push 21; sleep 800; answer-boxes; key 27; wait-log pop 21; sleep 300; ") +
        Visit(297, 22) + Visit(337, 31) + Visit(377, 40) + Visit(417, 24) + Visit(457, 26) + Visit(497, 27) +
        Visit(537, 39) +
        // Quit and YES.
        "click 190 909; sleep 500; key 13";
    Process game(Game(), m_user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    // A hang is told by the frames' hold times below; the run as a whole
    // may take minutes on a busy machine.
    EXPECT_EQ(hvr4test::WaitKeepingScreenshots(game, log, "hostile-folder",
                                               {{"push 17", "online", std::chrono::milliseconds(4000)},
                                                {"push 20", "practice", std::chrono::milliseconds(4000)}}),
              0)
        << ReadAll(log);
    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("quit"), std::string::npos) << screens;
    const hvr4test::LongFrame longest = hvr4test::LongestHeldFrame(screens);
    EXPECT_LT(longest.Held(), kHangMilliseconds) << screens;
    std::printf("longest frame: %s\n", hvr4test::DescribeFrame(longest).c_str());
    ExpectNothingLost(screens);
}

} // namespace
