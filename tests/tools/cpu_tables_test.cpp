// The laboratory's maker of CPU jumper tables, and the tables the built-in
// hills ship with.
#include "tools/jump_lab/cpu_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "competition/cpu_ai.h"
#include "competition/individual_competition.h"
#include "competition/play_cpu_competition.h"
#include "core/file_system.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/ski_jumper.h"
#include "tests/support/builtin_hills.h"
#include "tools/jump_lab/jump_lab.h"

namespace
{

using jumplab::CpuTableJump;

constexpr uint32_t kPairs = CMCpuAi::kSkillCells * CMCpuAi::kWindCells;

TEST(CpuTableOptions, ReadsAndRefuses)
{
    jumplab::CpuTableOptions options;
    std::string error;
    ASSERT_TRUE(jumplab::ParseCpuTableOptions(
        {"--cpu-table", "out.cpu", "--hill", "Lindvika-HS104-NOR", "--per-cell", "7", "--jobs", "2", "--seed", "9"},
        options, error))
        << error;
    EXPECT_EQ(options.table, "out.cpu");
    EXPECT_EQ(options.hill, "Lindvika-HS104-NOR");
    EXPECT_EQ(options.perCell, 7u);
    EXPECT_EQ(options.jobs, 2u);
    EXPECT_EQ(options.seed, 9u);
    EXPECT_FALSE(options.worker);

    const std::vector<std::vector<std::string>> bad = {
        {"--hill", "X"},
        {"--cpu-table"},
        {"--cpu-table", "t", "--per-cell", "0"},
        {"--cpu-table", "t", "--jobs", "x"},
        {"--cpu-worker", "3", "3", "--cpu-part", "p"},
        {"--cpu-worker", "0", "243", "--cpu-part", "p"},
        {"--cpu-worker", "0", "5"},
        {"--cpu-table", "t", "--wind", "1,0"},
    };
    for (const auto& arguments : bad)
    {
        jumplab::CpuTableOptions refused;
        EXPECT_FALSE(jumplab::ParseCpuTableOptions(arguments, refused, error)) << arguments[0];
    }
    EXPECT_TRUE(jumplab::IsCpuTableRun({"--seed", "1", "--cpu-table", "x"}));
    EXPECT_FALSE(jumplab::IsCpuTableRun({"--jumps", "3"}));
}

TEST(CpuTableSeeds, DependOnEveryPartAndNothingElse)
{
    std::set<uint32_t> seeds;
    for (uint32_t k = 0; k < 11; ++k)
        for (uint32_t j = 0; j < 22; ++j)
            for (uint32_t n = 0; n < 10; ++n)
                seeds.insert(jumplab::CpuTableSeed(1, k, j, n));
    EXPECT_EQ(seeds.size(), 11u * 22u * 10u);
    EXPECT_EQ(jumplab::CpuTableSeed(5, 3, 4, 2), jumplab::CpuTableSeed(5, 3, 4, 2));
    EXPECT_NE(jumplab::CpuTableSeed(5, 3, 4, 2), jumplab::CpuTableSeed(6, 3, 4, 2));
}

TEST(CpuTableBuild, QuantilesFallsMarksAndOrder)
{
    std::vector<std::vector<CpuTableJump>> cells(kPairs);
    for (uint32_t pair = 0; pair < kPairs; ++pair)
    {
        const uint32_t k = pair / CMCpuAi::kWindCells;
        const uint32_t j = pair % CMCpuAi::kWindCells;
        // Standing jumps at 100 + n metres (n = 0..19) plus the skill's and
        // the head wind's share; cell (3, 5) breaks the order on purpose.
        const float shift = (k == 3 && j == 5) ? -30.0f : 5.0f * k - 1.0f * j;
        for (uint32_t n = 0; n < 20; ++n)
            cells[pair].push_back({100.0f + n + shift, false, 50.0f + (n % 2)});
        // Falls: many in the first skill cell (clamped to 0.1), one elsewhere.
        for (uint32_t f = 0; f < (k == 0 ? 20u : 1u); ++f)
            cells[pair].push_back({10.0f, true, 20.0f});
    }
    // A cell where everybody fell still has distances.
    cells[CMCpuAi::kWindCells * 10 + 21] = {{80.0f, true, 30.0f}, {90.0f, true, 30.0f}, {85.0f, true, 30.0f}};

    const std::vector<float> blocks = jumplab::BuildCpuTable(cells);
    CMByteBuffer image;
    CMCpuAi::WriteImage(blocks, image);
    CMCpuAi ai(120, 137, 1.8f, false);
    ASSERT_TRUE(ai.Parse(image.data(), static_cast<uint32_t>(image.size())));

    // The quantiles of the standing jumps: i/19 of the way from the shortest.
    EXPECT_NEAR(ai.GetValue(0, 1, 0, 0), 105.0f, 0.011f);
    EXPECT_NEAR(ai.GetValue(0, 1, 0, 19), 124.0f, 0.011f);
    EXPECT_NEAR(ai.GetValue(1, 0, 0, 0), 0.1f, 1e-3f);
    EXPECT_NEAR(ai.GetValue(1, 1, 0, 0), 1.0f / 21.0f, 1.0f / 2550.0f);
    // Marks of the three standing jumps nearest the quantile: 50, 51, 50.
    EXPECT_NEAR(ai.GetValue(2, 1, 0, 5), 50.3f, 0.051f);
    EXPECT_NEAR(ai.GetValue(3, 1, 0, 5), 0.48f, 0.011f);
    // The cell where everybody fell: its share clamped, its marks (30)
    // clamped to the format's lowest mean.
    EXPECT_NEAR(ai.GetValue(1, 10, 21, 0), 0.1f, 1e-3f);
    EXPECT_FLOAT_EQ(ai.GetValue(2, 10, 21, 0), 40.0f);

    // The broken cell is lifted to its neighbours: never shorter with more
    // skill, a stronger head wind or a larger draw.
    for (uint32_t k = 0; k < CMCpuAi::kSkillCells; ++k)
        for (uint32_t j = 0; j < CMCpuAi::kWindCells; ++j)
            for (uint32_t i = 0; i < CMCpuAi::kRandomCells; ++i)
            {
                const float d = ai.GetValue(0, k, j, i);
                if (i > 0)
                    EXPECT_GE(d, ai.GetValue(0, k, j, i - 1));
                if (k > 0)
                    EXPECT_GE(d, ai.GetValue(0, k - 1, j, i));
                if (j > 0)
                    EXPECT_LE(d, ai.GetValue(0, k, j - 1, i));
            }
    EXPECT_GE(ai.GetValue(0, 3, 5, 0), ai.GetValue(0, 2, 5, 0));
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The line of PROVENANCE that names the hill, split at tabs.
std::vector<std::string> ProvenanceOf(const std::string& hill)
{
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    std::istringstream lines(ReadText(std::string(source != nullptr ? source : ".") + "/data/cpu-tables/PROVENANCE"));
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind(hill + "\t", 0) != 0)
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t'))
            fields.push_back(field);
        return fields;
    }
    return {};
}

// Whether tools/cpu-tables has made any table yet. Until it has, the
// built-in hills have none and their CPU jumpers jump 0 m; once one exists,
// every built-in hill must have a current one.
bool HasBuiltinTables()
{
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    const std::filesystem::path folder = std::filesystem::path(source != nullptr ? source : ".") / "data/cpu-tables";
    if (!std::filesystem::is_directory(folder))
        return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() == ".cpu")
            return true;
    }
    return false;
}

// The hill's line of PROVENANCE names the MD5 of the hill file the table was
// made from.
void ExpectMadeFrom(const std::string& hill, const std::string& relativeFile)
{
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    const std::vector<std::string> provenance = ProvenanceOf(hill);
    ASSERT_GE(provenance.size(), 5u) << hill << ": no table; run tools/cpu-tables";
    const std::u16string hillFile = Utf8ToWide(std::string(source != nullptr ? source : ".") + "/" + relativeFile);
    EXPECT_EQ(provenance[1], WideToUtf8(ComputeFileMd5Text(hillFile)))
        << hill << ": the hill changed since its table was made; run tools/cpu-tables";
}

// Every cell of a table jumps some way, never shorter with more skill, a
// stronger head wind or a larger draw, and falls at most one jump in ten.
void ExpectSoundTable(const CMCpuAi& ai, const std::string& hill)
{
    ASSERT_TRUE(ai.IsLoaded()) << hill;
    for (uint32_t k = 0; k < CMCpuAi::kSkillCells; ++k)
        for (uint32_t j = 0; j < CMCpuAi::kWindCells; ++j)
            for (uint32_t i = 0; i < CMCpuAi::kRandomCells; ++i)
            {
                const float d = ai.GetValue(0, k, j, i);
                ASSERT_GT(d, 0.0f) << hill;
                if (i > 0)
                    ASSERT_GE(d, ai.GetValue(0, k, j, i - 1)) << hill << " " << k << " " << j << " " << i;
                if (k > 0)
                    ASSERT_GE(d, ai.GetValue(0, k - 1, j, i)) << hill << " " << k << " " << j << " " << i;
                if (j > 0)
                    ASSERT_LE(d, ai.GetValue(0, k, j - 1, i)) << hill << " " << k << " " << j << " " << i;
                ASSERT_LE(ai.GetValue(1, k, j, i), 0.1f + 1e-6f);
            }
}

TEST(BuiltinCpuTables, EachHillShipsOneMadeFromItsFile)
{
    if (!HasBuiltinTables())
        GTEST_SKIP() << "no built-in CPU tables yet; run tools/cpu-tables";
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        const std::string hill = WideToUtf8(name);
        ExpectMadeFrom(hill, "data/hills/" + hill + ".hil");
        const hvr4test::ProgramFolder folder;
        CMCpuAi ai(120, 137, 1.8f, false);
        ai.LoadShipped(u"Data Files\\Hills\\" + std::u16string(name) + u".cpu");
        ExpectSoundTable(ai, hill);
    }
}

// The sample custom hill's table: made from the hill file that ships, and as
// sound as the built-in hills' (its install and its jumps:
// sample_hill_table_test.cpp).
TEST(SampleHillCpuTable, IsMadeFromTheHillThatShips)
{
    const std::string hill = "Harjuvaara-HS104-FIN";
    ExpectMadeFrom(hill, "data/custom-hills/" + hill + ".xml");
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    const std::string image =
        ReadText(std::string(source != nullptr ? source : ".") + "/data/cpu-tables/custom/" + hill + ".cpu");
    CMCpuAi ai(93, 104, 2.0f, false);
    ASSERT_TRUE(ai.Parse(reinterpret_cast<const uint8_t*>(image.data()), static_cast<uint32_t>(image.size())));
    ExpectSoundTable(ai, hill);
}

TEST(BuiltinCpuTables, FreshJumpsMatchTheLargeHillsTable)
{
    if (!HasBuiltinTables())
        GTEST_SKIP() << "no built-in CPU tables yet; run tools/cpu-tables";
    const hvr4test::ProgramFolder folder;
    CMCpuAi ai(120, 137, 1.8f, false);
    ai.LoadShipped(u"Data Files\\Hills\\Wolkenried-HS137-AUT.cpu");
    ASSERT_TRUE(ai.IsLoaded());
    // The calm median: wind cells 10 and 11 lie either side of 0 m/s.
    const float table = 0.25f * (ai.GetValue(0, 10, 10, 9) + ai.GetValue(0, 10, 10, 10) + ai.GetValue(0, 10, 11, 9) +
                                 ai.GetValue(0, 10, 11, 10));

    CMHill& hill = hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT");
    jumplab::Options options;
    options.skill = 1600.0f;
    options.seed = 777000;
    std::vector<float> distances;
    for (uint32_t n = 0; n < 20; ++n)
    {
        const jumplab::JumpResult result = jumplab::RunJump(hill, options, n);
        if (result.landing != jumplab::kFall && result.landing != jumplab::kBroken)
            distances.push_back(result.distance);
    }
    ASSERT_GE(distances.size(), 15u);
    std::sort(distances.begin(), distances.end());
    const size_t half = distances.size() / 2;
    const float median =
        distances.size() % 2 == 1 ? distances[half] : 0.5f * (distances[half - 1] + distances[half]);
    EXPECT_NEAR(median, table, 8.0f);
}

// Skill decides: in two-round competitions on each built-in hill, with the
// hill's own table, its wind and compensation, a jumper of skill 1500 ends
// ahead of one of 1000 nearly every time; a strong middle field of 1250 may
// come between them.
TEST(BuiltinCpuTables, AMuchStrongerJumperBeatsAMuchWeakerOne)
{
    if (!HasBuiltinTables())
        GTEST_SKIP() << "no built-in CPU tables yet; run tools/cpu-tables";
    constexpr uint32_t kCompetitions = 20;
    const float skills[] = {1500.0f, 1000.0f, 1250.0f, 1250.0f, 1250.0f, 1250.0f};
    std::vector<std::unique_ptr<CMSkiJumper>> jumpers;
    for (const float skill : skills)
    {
        auto jumper = std::make_unique<CMSkiJumper>();
        jumper->SetName(u"J" + UnsignedToText(static_cast<uint32_t>(jumpers.size()) + 1));
        jumper->SetNation(u"NOR");
        for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
            jumper->SetSkill(s, skill);
        jumpers.push_back(std::move(jumper));
    }
    const hvr4test::ProgramFolder folder;
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        const CMCountedPtr<CMHill> hill(hvr4test::LoadBuiltinHill(name, true).release());
        CMCompetitionSettings settings(hill->IsFlyingHill());
        settings.SetQualificationRound(false);
        settings.SetRoundCount(2);
        uint32_t strongAhead = 0;
        for (uint32_t n = 0; n < kCompetitions; ++n)
        {
            // The table's and the wind's draws follow the competition's number.
            SetClockSeedSourceForTesting(CMClockSeedReadings{69, n});
            CMCountedPtr<CMCpuAi> table(new CMCpuAi(static_cast<int32_t>(hill->GetK()), hill->GetHillSize(),
                                                    hill->GetMeterValue(), hill->IsFlyingHill()));
            table->LoadShipped(u"Data Files\\Hills\\" + std::u16string(name) + u".cpu");
            ASSERT_TRUE(table->IsLoaded());
            CMIndividualCompetition run(hill, table, &settings);
            for (uint32_t i = 0; i < jumpers.size(); ++i)
                run.AddJumper(jumpers[i].get(), i, 0, false, i);
            PlayCpuCompetition(run);
            strongAhead += run.GetEntrant(0)->GetRank() < run.GetEntrant(1)->GetRank() ? 1 : 0;
        }
        SetClockSeedSourceForTesting(std::nullopt);
        EXPECT_GE(strongAhead, kCompetitions - 1) << WideToUtf8(name);
    }
}

} // namespace
