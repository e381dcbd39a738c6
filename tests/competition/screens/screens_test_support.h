/*
 * Runs competition screens without a window, with time and random seeds fixed by the test. SetUp()
 * points the global user-file reader, writer and program keys at objects of the fixture, then
 * builds the UI on top; TearDown() takes the UI down first and only then puts the globals back. A
 * test can call MakeJumpers() and then MakeRun(), which enters those jumpers in a competition, put
 * a screen up with Show() and step it with Frame(). Jumpers, players and shown elements belong to
 * the fixture, while others hold plain pointers to them.
 */
#pragma once

// A window manager on a recording device with the program archive, the
// English texts, the jumper models and a clock the test drives, inside a
// user folder of the test's own: for the offline competition screens.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/user_file_codec.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/window_manager.h"
#include "jump/screen/jump_screen.h"
#include "jumpers/jumper_models.h"
#include "jumpers/player.h"
#include "tests/competition/competition_test_support.h"
#include "tests/competition/screens/native_path.h"
#include "tests/engine/ui_fixture.h"
#include "tests/gui/widget_fixture.h"
#include "tests/jump/screen/jump_view_test_support.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/shared_assets.h"
#include "tests/support/user_folder_test.h"

namespace screenstest
{

// The normal built-in hill loaded in full (the jump screen builds its
// scene), once for the process.
inline CMCountedPtr<CMHill> FullHill()
{
    // release() hands the loaded hill to the counted pointer, which owns it from then on. Callers
    // share this one object, so a change made to it in one test is still there in the next.
    static CMCountedPtr<CMHill> hill(
        hvr4test::LoadBuiltinHill(hvr4test::kBuiltinHillNames[0], false).release());
    return hill;
}

// A derived fixture that extends SetUp() must check IsSkipped() after calling this one: a skip
// returns early, with m_fixture still null.
class ScreensTest : public hvr4test::UserFolderTest
{
protected:
    ScreensTest() : hvr4test::UserFolderTest({u"Stats", u"Replays", u"Players", u"Hill Records"}) {}

    void SetUp() override
    {
        // GoogleTest still calls TearDown() after a skip here, which is why that method checks
        // m_fixture and m_codecSet.
        if (!std::filesystem::exists(hvr4test::GameFolder() / "Data Files" / "Keys.xml"))
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        UserFolderTest::SetUp();
        CMJumpScreen::ResetSharedStateForTesting();
        // Fixed readings make seeds taken from the clock the same in each run; TearDown() clears
        // them again.
        SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5000u});
        m_folder = std::make_unique<hvr4test::ProgramFolder>();
        m_archive = std::make_unique<hvr4test::ProgramArchive>(*m_folder);
        // Players and other protected files in the program's own coding.
        m_keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
        m_userReader = std::make_unique<CMUserFileReader>(m_keys.GetKeyText(program_key::kUser),
                                                          m_keys.GetBindingPrefix());
        m_userWriter = std::make_unique<CMUserFileWriter>(m_keys.GetKeyText(program_key::kUser),
                                                          m_keys.GetBindingPrefix());
        // The old pointers are kept before the globals are overwritten. m_codecSet is set only
        // after all three are swapped, so TearDown() never writes the initial null pointers into
        // the globals.
        m_oldReader = gUserFileReader;
        m_oldWriter = gUserFileWriter;
        m_oldKeys = gProgramKeys;
        gUserFileReader = m_userReader.get();
        gUserFileWriter = m_userWriter.get();
        gProgramKeys = &m_keys;
        m_codecSet = true;
        m_fixture = std::make_unique<uitest::UiFixture>();
        m_fixture->GetWindowManager()->GetInputDevices()->Create();
        guitest::LoadEnglishTexts(*m_fixture->GetWindowManager()->GetLanguageTable());
        // Read once for the process.
        m_sharedModels =
            hvr4test::ShareFigureModels(*m_fixture->GetDevice()->GetModelCache(), m_archive->Get());
        m_models = RegisterJumperModels(*m_fixture->GetDevice()->GetModelCache());
        m_lightMaps = std::make_unique<viewtest::LightMaps>(*m_fixture->GetDevice());
        // The clock now reads m_now, so time moves only when Frame() adds to it. The lambda
        // captures this, so the clock must go before the fixture object does; TearDown() sees to
        // that with m_fixture.reset().
        m_fixture->GetWindowManager()->GetClock()->SetTimeSource([this] { return m_now; });
        m_fixture->GetWindowManager()->GetClock()->Tick();
    }

    void TearDown() override
    {
        // The order matters. The root lets go of its children before m_owned deletes them, and
        // light maps and models, made with the fixture's device, are dropped before the device
        // goes.
        if (m_fixture)
            m_fixture->GetRoot()->RemoveAllChildren();
        m_owned.clear();
        m_lightMaps.reset();
        m_models = CMJumperModels();
        m_sharedModels.clear();
        m_fixture.reset();
        if (m_codecSet)
        {
            // The globals point at members of this object and would dangle in the next test if
            // they were not put back.
            gUserFileReader = m_oldReader;
            gUserFileWriter = m_oldWriter;
            gProgramKeys = m_oldKeys;
            m_codecSet = false;
        }
        // The archive was built from *m_folder, so it goes first.
        m_archive.reset();
        m_folder.reset();
        SetClockSeedSourceForTesting(std::nullopt);
        CMJumpScreen::ResetSharedStateForTesting();
        UserFolderTest::TearDown();
    }

    CMWindowManager* Manager() { return m_fixture->GetWindowManager(); }
    CMUiElement* Root() { return m_fixture->GetRoot(); }

    // An element the test owns for its whole run, shown under the root.
    template <typename Element> Element& Show(Element* element)
    {
        // Takes ownership, so pass an element made with new that nothing else deletes. It lives
        // until TearDown(), even if the test takes it off the root.
        m_owned.emplace_back(element);
        Root()->AddChild(element);
        return *element;
    }

    // Jumpers "J1" ... "Jn" of NOR; those listed get a player of their own.
    void MakeJumpers(uint32_t count, const std::vector<uint32_t>& humans = {})
    {
        m_jumpers = competitiontest::MakeJumpers(count);
        // The indices count from 0 and must be below count: index 2 gives m_jumpers[2] the player
        // "Player3". Jumpers get bare pointers, which stay valid as m_players grows because each
        // player is allocated on its own.
        for (uint32_t index : humans)
        {
            m_players.push_back(std::make_unique<CMPlayer>());
            m_players.back()->SetName(u"Player" + UnsignedToText(index + 1));
            m_jumpers[index]->SetPlayer(m_players.back().get());
        }
    }

    // A run of all jumpers in key order J1 last (J1 starts last in round 1).
    std::unique_ptr<CMIndividualCompetition> MakeRun(const CMCompetitionSettings& settings,
                                                     const CMCountedPtr<CMHill>& hill,
                                                     float cpuDistance = 100.0f)
    {
        auto run = std::make_unique<CMIndividualCompetition>(
            hill, competitiontest::FlatCpuTable(*hill, cpuDistance, 18.0f), &settings);
        run->SetDescendingBibNumbering(false);
        // The second argument falls while the last one rises: three jumpers get 3, 2, 1 with 0, 1,
        // 2. The run gets bare pointers into m_jumpers, so call MakeJumpers() first and not again
        // while the run is in use, as it replaces them.
        for (uint32_t i = 0; i < m_jumpers.size(); ++i)
            run->AddJumper(m_jumpers[i].get(), static_cast<uint32_t>(m_jumpers.size()) - i, 0, false, i);
        return run;
    }

    // One frame of `ms` milliseconds for an element.
    void Frame(CMUiElement& element, uint32_t ms)
    {
        // Time is advanced before Tick() so that Update() sees the new frame time. Deferred calls
        // run last, after the element has finished its update. Only the given element is updated,
        // not the whole root.
        m_now += ms;
        Manager()->GetClock()->Tick();
        element.Update();
        Manager()->RunDeferredCalls();
    }

    uint32_t m_now = 100000;
    CMProgramKeys m_keys;
    std::unique_ptr<CMUserFileReader> m_userReader;
    std::unique_ptr<CMUserFileWriter> m_userWriter;
    CMUserFileReader* m_oldReader = nullptr;
    CMUserFileWriter* m_oldWriter = nullptr;
    CMProgramKeys* m_oldKeys = nullptr;
    bool m_codecSet = false;
    std::unique_ptr<hvr4test::ProgramFolder> m_folder;
    std::unique_ptr<hvr4test::ProgramArchive> m_archive;
    std::unique_ptr<uitest::UiFixture> m_fixture;
    CMJumperModels m_models;
    std::vector<CMResourceRef<CMModel>> m_sharedModels;
    std::unique_ptr<viewtest::LightMaps> m_lightMaps;
    viewtest::ReducedDetails m_details;
    std::vector<std::unique_ptr<CMSkiJumper>> m_jumpers;
    std::vector<std::unique_ptr<CMPlayer>> m_players;
    std::vector<std::unique_ptr<CMUiElement>> m_owned;
};

} // namespace screenstest
