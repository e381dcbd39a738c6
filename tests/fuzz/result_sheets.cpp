// Bytes pick an individual competition's settings, its jumpers' names
// (surrogate pairs and long names included), nations and players, and every
// jump's result; the run is played on the small built-in hill and the
// qualification and competition sheets are filled in every mode as the
// controller fills them. Each fill shows every start-order entry once; the
// exports keep their fixed widths, never hold half a surrogate pair, and the
// written file is a BOM and valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "competition/screens/individual_competition_sheet.h"
#include "competition/screens/individual_qualification_sheet.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/random.h"
#include "jumpers/player.h"
#include "jumpers/ski_jumper.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/builtin_hills.h"

using fuzztest::Require;

namespace
{

using fuzztest::Bytes;

// The window manager, the program folder and the hill (which no run
// changes) are kept from input to input; the user folder the exports write
// into starts each input empty (Start), and the player is each run's own.
struct ResultSheetsEnvironment
{
    ResultSheetsEnvironment()
    {
        hill.Reset(hvr4test::LoadBuiltinHill(hvr4test::kBuiltinHillNames[0], true).release());
    }
    void Start()
    {
        folder.Empty();
        std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Stats")));
        std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Hill Records")));
        fuzztest::StartInput(*fixture.GetWindowManager());
    }
    guitest::WidgetFixture fixture;
    fuzzfolder::UserFolder folder;
    hvr4test::ProgramFolder program;
    hvr4test::ProgramArchive archive{program};
    CMCountedPtr<CMHill> hill;
};

ResultSheetsEnvironment& GetResultSheetsEnvironment()
{
    static ResultSheetsEnvironment* environment = new ResultSheetsEnvironment();
    return *environment;
}

// A name of up to 40 units from a small alphabet with letters of other
// scripts and a character outside the basic plane (two units).
std::u16string Name(Bytes& bytes)
{
    static const std::u16string alphabet[] = {u"a",      u"B",          u" ", u"\u00E9", u"\u00D8",
                                              u"\u4E2D", u"\U0001F600", u"-", u"z",      u"\u0416"};
    std::u16string name;
    const uint32_t length = bytes.Next() % 41;
    for (uint32_t i = 0; i < length; ++i)
        name += alphabet[bytes.Next() % 10];
    return name;
}

bool IsWholeUtf16(const std::u16string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
        else if (c >= 0xDC00 && c <= 0xDFFF)
            return false;
    }
    return true;
}

bool IsValidUtf8(const CMByteBuffer& bytes, size_t from)
{
    for (size_t i = from; i < bytes.size();)
    {
        const uint8_t c = bytes[i];
        size_t length = c < 0x80             ? 1
                        : (c & 0xE0) == 0xC0 ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Lines from the fourth on (the table) have the same width in UTF-16 units.
void CheckExportText(const std::u16string& text, size_t width)
{
    Require(IsWholeUtf16(text));
    size_t from = 0;
    uint32_t line = 0;
    for (size_t end; (end = text.find(u"\r\n", from)) != std::u16string::npos; from = end + 2, ++line)
    {
        if (line >= 3)
            Require(end - from == width);
    }
    Require(from == text.size());
}

// The file the sheet wrote: a BOM and valid UTF-8. Removed again, so the
// unique names do not pile up.
void CheckExportFile(CMResultSheet& sheet)
{
    sheet.OnExport(0);
    const std::u16string path = sheet.GetExportedPath();
    if (path.empty())
        return;
    CMByteBuffer bytes;
    gPlainFileReader->Read(path, bytes);
    Require(bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF);
    Require(IsValidUtf8(bytes, 3));
    std::filesystem::remove(fuzzfolder::OnDisk(path));
}

template <typename Entry> void CheckRows(const std::vector<Entry*>& rows, const CMIndividualCompetition& run)
{
    Require(rows.size() == run.GetStartOrderCount());
    std::set<const Entry*> seen(rows.begin(), rows.end());
    Require(seen.size() == rows.size());
}

void PlayRun(Bytes& bytes, bool exportFiles)
{
    ResultSheetsEnvironment& environment = GetResultSheetsEnvironment();
    CMPlayer player;
    player.SetName(u"Ann");
    CMCompetitionSettings settings(false);
    settings.SetQualificationRound((bytes.Next() & 1) != 0);
    settings.SetRoundCount(1 + bytes.Next() % 4);
    for (uint32_t r = 0; r < 4; ++r)
    {
        const uint32_t value = bytes.Next();
        settings.SetRoundEntrants(r, value == 255 ? -1 : static_cast<int32_t>(value % 48));
    }
    for (uint32_t k = 0; k < 3; ++k)
        settings.SetKnockout(k, (bytes.Next() & 1) != 0);
    const uint32_t count = 1 + bytes.Next() % 30;
    static const char16_t* const nations[] = {u"NOR", u"AUT", u"FIN", u"XYZ", u""};
    std::vector<std::unique_ptr<CMSkiJumper>> jumpers;
    CMIndividualCompetition run(environment.hill, CMCountedPtr<CMCpuAi>(), &settings);
    run.SetDescendingBibNumbering((bytes.Next() & 1) != 0);
    for (uint32_t i = 0; i < count; ++i)
    {
        jumpers.push_back(std::make_unique<CMSkiJumper>());
        jumpers.back()->SetName(Name(bytes));
        jumpers.back()->SetNation(nations[bytes.Next() % 5]);
        if ((bytes.Next() & 7) == 0)
            jumpers.back()->SetPlayer(&player);
        const uint32_t key = bytes.Next();
        run.AddJumper(jumpers.back().get(), key == 255 ? CMCompetitionEntry::kNoRank : key, 0,
                      (bytes.Next() & 3) == 0, i);
    }

    CMWindowManager* windowManager = environment.fixture.GetWindowManager();
    CMCountedPtr<CMIndividualCompetitionSheet> sheet(new CMIndividualCompetitionSheet(windowManager));
    CMCountedPtr<CMIndividualQualificationSheet> trial(new CMIndividualQualificationSheet(windowManager));
    // Fills the sheet of the current round as the controller does.
    const auto fill = [&](uint32_t position, SheetMode mode)
    {
        const bool anyone = position < run.GetStartOrderCount();
        if (run.GetRound() == 0)
        {
            trial->Fill(&run, anyone ? run.GetStartOrderEntry(position)->GetSkiJumper() : nullptr, mode);
            CheckRows(trial->GetRowEntries(), run);
        }
        else
        {
            sheet->Fill(&run, anyone ? run.GetStartOrderEntry(position) : nullptr, mode);
            const bool final = mode == kSheetRoundResult && run.GetRound() == settings.GetRoundCount();
            if (!final)
                CheckRows(sheet->GetRowEntries(), run);
        }
    };

    run.Begin();
    for (;;)
    {
        fill(0, kSheetStartList);
        const uint32_t pause = bytes.Next();
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
        {
            if (p == pause)
                fill(p, kSheetRoundRunning);
            run.RecordJump(run.GetStartOrderEntry(p), static_cast<float>(bytes.Next()),
                           static_cast<float>(bytes.Next()) * 0.5f, 0.0f, 0.0f, (bytes.Next() & 7) == 0);
        }
        run.FinishRound();
        fill(0, kSheetRoundResult);
        if (run.GetRound() == 0)
        {
            CheckExportText(trial->MakeExportText(), 89);
            if (exportFiles)
                CheckExportFile(*trial);
        }
        if (run.GetRound() >= settings.GetRoundCount())
            break;
        run.NextRound();
    }
    const uint32_t n = std::clamp<uint32_t>(settings.GetRoundCount(), 1, 4);
    CheckExportText(sheet->MakeExportText(), 54 + 13 * n + 10);
    if (exportFiles)
        CheckExportFile(*sheet);
}

} // namespace

HVR4_FUZZ_TARGET(result_sheets)
{
    ResultSheetsEnvironment& environment = GetResultSheetsEnvironment();
    if (size == 0 || size > 4096)
        return 0;
    environment.Start();
    SetClockSeedSourceForTesting(CMClockSeedReadings{1, 2});
    Bytes bytes(data + 1, size - 1);
    try
    {
        PlayRun(bytes, (data[0] & 1) != 0);
    }
    catch (const CMException&)
    {
        std::abort(); // nothing here reads a damaged file: no error is expected
    }
    return 0;
}
