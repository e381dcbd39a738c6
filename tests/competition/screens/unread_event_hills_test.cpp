// A click on a calendar event whose hill or hill factors file cannot be read,
// for the competition set-up and the hill information it opens, and each way
// the file can stand in the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "competition/screens/calendar_screen.h"
#include "core/user_folders.h"
#include "hill/custom_hill_factors.h"
#include "jumpers/season/calendar.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/support/spoiled_file.h"

using namespace seasonscreenstest;

namespace
{

using hvr4test::U8;

class UnreadEventHills : public SeasonScreensTest
{
protected:
    void SetUp() override
    {
        SeasonScreensTest::SetUp();
        if (IsSkipped())
            return;
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
    }

    CMCalendarScreen& Calendar()
    {
        return *static_cast<CMCalendarScreen*>(m_frontEnd->GetScreen(ScreenId::Calendar));
    }
};

// Nothing is opened, the calendar stays, the player reads why with the file
// as he knows it, and what stands there is left as it was.
TEST_F(UnreadEventHills, AnEventWhoseFileCannotBeReadIsToldAndOpensNothing)
{
    const std::string hillBytes = fetest::ReadBytes(std::string(std::getenv("HVR4_SOURCE_DIR")) +
                                                    "/data/custom-hills/Harjuvaara-HS104-FIN.xml");
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::string documents = fetest::UserData::Native(u"").string();
    enum class Click
    {
        kSetUp,
        kHillInformation,
        kFactors
    };
    const struct
    {
        Click click;
        const char* name;
    } clicks[] = {{Click::kSetUp, "set-up of the event's hill"},
                  {Click::kHillInformation, "information of the event's hill"},
                  {Click::kFactors, "factors of the event's hill"}};
    uint32_t caseNumber = 0;
    std::filesystem::path spoilt;
    for (const auto& click : clicks)
    {
        for (const hvr4test::SpoilCase& spoil : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(click.name) + ", " + spoil.name);
            while (m_frontEnd->GetDepth() > 1)
                m_frontEnd->PopScreen(kPopDone);
            hvr4test::UnspoilAccess(spoilt);
            std::filesystem::remove_all(spoilt);
            // A hill of its own each time: what the front end still has to
            // see of the case before is of other files.
            const std::u16string hill = u"Hill" + UnsignedToText(++caseNumber) + u"-HS104-FIN";
            const std::u16string hillRelative = u"Hovarin\\Custom Hills\\" + hill + u".xml";
            fetest::WriteBytes(fetest::UserData::Native(hillRelative),
                               hillBytes + "<!-- " + std::to_string(caseNumber) + " -->");
            const std::u16string factorsRelative = u"Hovarin\\Factors\\" + hill + u"-C.xml";
            CMCustomFactors factors;
            factors.SetGate(3.5f);
            std::filesystem::create_directories(fetest::UserData::Native(kFactorsFolder));
            factors.Save(fetest::UserData::User(factorsRelative));
            m_frontEnd->RefreshCustomHills();
            Pump();
            const CMCompetitionSettings plain = Plain();
            CMCalendar calendar;
            calendar.AddHill(hill, true, &plain);
            calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
            SettleWatchers();
            m_frontEnd->PushScreen(ScreenId::Calendar);
            Pump();
            ASSERT_EQ(Calendar().GetEventCount(), 1u);

            const std::u16string relative = click.click == Click::kFactors ? factorsRelative : hillRelative;
            spoilt = fetest::UserData::Native(relative);
            ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
            const std::string before = hvr4test::Snapshot(spoilt);
            if (click.click == Click::kSetUp)
                EXPECT_NO_THROW(Calendar().OnEventClick(0));
            else
                EXPECT_NO_THROW(Calendar().OnEventRightClick(0));
            Pump();
            EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Calendar());
            const std::u16string shown = u"\"" + ReplaceAll(relative, u"\\", u"/") + u"\"";
            EXPECT_EQ(U8(MessageText()), U8(ReplaceAll(texts.GetText(spoil.key), u"%1", shown)));
            EXPECT_EQ(U8(MessageText()).find(documents), std::string::npos);
            EXPECT_EQ(hvr4test::Snapshot(spoilt), before);
            m_frontEnd->CloseMessage();
        }
    }
    hvr4test::UnspoilAccess(spoilt);
}

} // namespace
