// The sample custom hill that ./play installs comes with its CPU table:
// hvr4-sample-hill puts the table the build stored into "Custom Hills AI"
// under the hill's identity, the competitions read it as they read a
// downloaded one and its computer jumpers jump real distances; a table or a
// hill of the player's own is left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "competition/cpu_ai.h"
#include "competition/cpu_table_check.h"
#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "competition/play_cpu_competition.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/ski_jumper.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/user_folder_test.h"
#include "tools/user_file_codecs.h"

namespace
{

namespace fs = std::filesystem;

const char* const kHill = "Harjuvaara-HS104-FIN";

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class SampleHillTable : public hvr4test::UserFolderTest
{
protected:
    SampleHillTable() : UserFolderTest({u"Hill Records", u"Hill Records\\Custom", u"Factors"}) {}

    static fs::path Build()
    {
        const char* build = std::getenv("HVR4_BUILD_DIR");
        return build != nullptr ? build : ".";
    }
    static fs::path SourceHill()
    {
        const char* source = std::getenv("HVR4_SOURCE_DIR");
        return fs::path(source != nullptr ? source : ".") / "data" / "custom-hills" / (std::string(kHill) + ".xml");
    }
    static fs::path StoredTable() { return Build() / "sample-hill" / (std::string(kHill) + ".cpu"); }

    // hvr4-sample-hill as ./play runs it, from the program folder, in this
    // test's home.
    std::string Install()
    {
        const fs::path out = m_temp.Path() / "tool.out";
        const std::string command = "cd '" + (Build() / "game").string() + "' && '" +
                                    (Build() / "tools" / "hvr4-sample-hill").string() + "' '" +
                                    SourceHill().string() + "' '" + StoredTable().string() + "' > '" +
                                    out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadBytes(out);
    }

    static fs::path Native(const std::u16string& path)
    {
        std::u16string native = path;
        for (char16_t& c : native)
            c = c == u'\\' ? u'/' : c;
        return WideToUtf8(native);
    }
    static fs::path Hovarin() { return Native(GetDocumentsPath(kUserFolder, false)); }
    static fs::path InstalledHill() { return Hovarin() / "Custom Hills" / (std::string(kHill) + ".xml"); }
    // Where the competitions look for the table of the hill of this identity.
    static fs::path TableFor(const std::u16string& identity)
    {
        return Native(GetUserFilePath(kCustomHillAiFolder, identity + u".cpu"));
    }
};

TEST_F(SampleHillTable, AFreshHomeGetsTheHillAndATableItsComputerJumpersJumpWith)
{
    const std::string said = Install();
    EXPECT_NE(said.find("Copied the sample custom hill to "), std::string::npos) << said;
    EXPECT_NE(said.find("Copied the sample custom hill's CPU table to "), std::string::npos) << said;
    ASSERT_EQ(ReadBytes(InstalledHill()), ReadBytes(SourceHill()));

    const hvr4test::ProgramFolder folder;
    // The competition writes the hill's record file, a protected one.
    const toolsupport::UserFileCodecs codecs(folder.GetKeys());
    CMCompetitionSettings settings;
    settings.SetQualificationRound(false);
    settings.SetRoundCount(1);
    // The game's own path: the hill from "Custom Hills", its table by its
    // identity from "Custom Hills AI".
    CMIndividualCompetition run(Utf8ToWide(kHill), true, &settings);
    const fs::path table = TableFor(run.GetHill()->GetIdentity());
    ASSERT_TRUE(fs::exists(table)) << table;
    ASSERT_TRUE(run.GetCpuAi()->IsLoaded());
    // Stored as a download is: a protected file around bytes that pass the
    // check a table from a server passes before it is stored.
    const std::u16string path = GetUserFilePath(kCustomHillAiFolder, run.GetHill()->GetIdentity() + u".cpu");
    CMUserFileReader reader(folder.GetKeys().GetKeyText(program_key::kAiTimestamps),
                            folder.GetKeys().GetBindingPrefix());
    CMByteBuffer downloaded;
    reader.Read(path, downloaded);
    EXPECT_TRUE(IsValidCustomCpuTable(path, downloaded.data(), static_cast<uint32_t>(downloaded.size())));

    // A weak and a strong computer jumper land on the hill, not at 0 m.
    CMSkiJumper weak;
    CMSkiJumper strong;
    for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
    {
        weak.SetSkill(s, 700.0f);
        strong.SetSkill(s, 1500.0f);
    }
    weak.SetName(u"Weak");
    strong.SetName(u"Strong");
    run.AddJumper(&weak, 0, 0, false, 0);
    run.AddJumper(&strong, 1, 0, false, 1);
    PlayCpuCompetition(run);
    const float k = run.GetHill()->GetK();
    for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
    {
        const float distance = run.GetEntrant(i)->GetDistance(1);
        EXPECT_GT(distance, 0.7f * k) << i;
        EXPECT_LT(distance, static_cast<float>(run.GetHill()->GetHillSize()) + 15.0f) << i;
        EXPECT_GT(run.GetEntrant(i)->GetTotalPoints(), 0.0f) << i;
    }

    // Once there, the run is quiet.
    EXPECT_EQ(Install(), "");
}

TEST_F(SampleHillTable, TheTableComesWhereItIsMissingAndAPlayersOwnIsLeftAlone)
{
    Install();
    std::u16string identity;
    {
        const hvr4test::ProgramFolder folder;
        CMHill hill;
        hill.Load(CMHill::GetHillFilePath(Utf8ToWide(kHill), true), true, 1000.0f, false);
        identity = hill.GetIdentity();
    }
    // A home that an earlier ./play gave the hill alone gets its table.
    const fs::path table = TableFor(identity);
    fs::remove(table);
    const std::string said = Install();
    EXPECT_EQ(said.find("Copied the sample custom hill to "), std::string::npos) << said;
    EXPECT_NE(said.find("Copied the sample custom hill's CPU table to "), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(table));

    // A table of the player's for the sample hill stays as it is.
    {
        std::ofstream(table, std::ios::binary | std::ios::trunc) << "the player's own table";
    }
    EXPECT_EQ(Install(), "");
    EXPECT_EQ(ReadBytes(table), "the player's own table");

    // A hill file of that name the player changed is a hill of its own: the
    // sample hill's table is not put beside it.
    fs::remove(table);
    {
        std::ofstream(InstalledHill(), std::ios::binary | std::ios::app) << "<!-- mine -->\n";
    }
    const std::string changed = ReadBytes(InstalledHill());
    EXPECT_EQ(Install(), "");
    EXPECT_FALSE(fs::exists(table));
    EXPECT_EQ(ReadBytes(InstalledHill()), changed);

    // A player with hills of his own gets neither.
    fs::remove(InstalledHill());
    {
        std::ofstream(Hovarin() / "Custom Hills" / "Mine-HS90-NOR.xml") << "<hill/>\n";
    }
    EXPECT_EQ(Install(), "");
    EXPECT_FALSE(fs::exists(InstalledHill()));
    EXPECT_TRUE(fs::is_empty(Hovarin() / "Custom Hills AI"));
}

} // namespace
