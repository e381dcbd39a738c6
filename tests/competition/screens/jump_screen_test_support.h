#pragma once

// The individual jump screen's fixture: the screens' fixture with a clock
// that moves a millisecond at every reading.
#include <filesystem>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/screens/individual_jump_screen.h"
#include "core/file_system.h"
#include "tests/competition/screens/screens_test_support.h"

namespace screenstest
{

class JumpScreenTest : public ScreensTest
{
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        if (IsSkipped())
            return;
        // The screen waits for the clock to move before it steps a restarted
        // attempt: every reading is a millisecond later.
        Manager()->GetClock()->SetTimeSource([this] { return m_now++; });
    }

    CMIndividualJumpScreen& Screen() { return Show(new CMIndividualJumpScreen(Manager())); }

    uint32_t PositionOf(const CMIndividualCompetition& run, const CMSkiJumper* jumper) const
    {
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
            if (run.GetStartOrderEntry(p)->GetSkiJumper() == jumper)
                return p;
        ADD_FAILURE() << "not in the start order";
        return 0;
    }

    // A custom bib design with the given variants, copied from the built-in
    // default variant.
    void MakeCustomBib(const std::u16string& design, std::initializer_list<const char*> variants)
    {
        const std::filesystem::path folder =
            Native(GetDocumentsPath(u"Hovarin\\Custom Outfits\\Bibs", false)) / WideToUtf8(design);
        std::filesystem::create_directories(folder);
        const std::filesystem::path source =
            hvr4test::GameFolder() / "Data Files" / "Outfits" / "Bibs" / "Default" / "Default.xml";
        for (const char* variant : variants)
            std::filesystem::copy_file(source, folder / (std::string(variant) + ".xml"));
    }

    competitiontest::PinnedClockSeed m_seed;
};

} // namespace screenstest
