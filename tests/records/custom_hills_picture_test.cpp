// The custom hills screen as drawn, with its three lists filtered, on two
// display sizes (reference images in tests/records/references/; HVR4_BLESS=1
// writes them).
#include "records/custom_hills_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/byte_reader.h"
#include "engine/net/network.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "gui/edit_box.h"
#include "gui/modal_box.h"
#include "hill/hill.h"
#include "records/custom_hill_item.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/support/reference_image.h"

namespace
{

// Reads in binary so that the bytes, from which the identity is worked out, stay as they are. With
// HVR4_SOURCE_DIR unset the path starts at the working directory; a file that cannot be opened
// gives an empty string.
std::string Fixture()
{
    const char* dir = std::getenv("HVR4_SOURCE_DIR");
    std::ifstream in(std::string(dir != nullptr ? dir : ".") + "/tests/hill/fixtures/minimal.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies the identity one character at a time into bytes, which holds as long as it is plain
// ASCII.
std::string IdOf(const std::string& bytes)
{
    CMHill hill;
    hill.LoadFromMemory(u"x", true, 1.0f, true, CMByteBuffer(bytes.begin(), bytes.end()));
    const std::u16string& id = hill.GetIdentity();
    return std::string(id.begin(), id.end());
}

// The name serves both as the test's suffix and as part of the reference image's file name.
struct Size
{
    uint32_t width;
    uint32_t height;
    const char* name;
};

class CustomHillsPicture : public fetest::ScreenFixture, public ::testing::WithParamInterface<Size>
{
protected:
    CustomHillsPicture() : fetest::ScreenFixture(GetParam().width, GetParam().height) {}

    void TearDown() override
    {
        // The front end is null if the test ended before making one. Otherwise it leaves the tree
        // and is released before the base fixture takes down what it hangs on.
        if (m_frontEnd.Get() != nullptr)
        {
            m_frontEnd->RemoveFromParent();
            m_frontEnd.Reset();
        }
        fetest::ScreenFixture::TearDown();
    }

    CMCountedPtr<CMFrontEnd> m_frontEnd;
};

} // namespace

TEST_P(CustomHillsPicture, ThreeListsFiltered)
{
    CMNetwork* network = WindowManager()->GetNetwork();
    // Every host name fails to resolve, so the result does not depend on a real network.
    network->SetHostLookup([](const std::string&, uint32_t&) { return 11001; });
    network->Startup([this](const CMInputRecord& record) { WindowManager()->QueueMessage(record); });
    CMFrontEndParts parts;
    parts.screens[ScreenId::CustomHills] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCustomHillsScreen(frontEnd, nullptr)); };
    m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
    m_screen->root->AddChild(m_frontEnd.Get());
    m_frontEnd->Restart();

    const std::string hill = Fixture();
    const std::string other = hill + "<!-- other -->\n";
    const std::filesystem::path folder = fetest::UserData::Native(u"Hovarin\\Custom Hills");
    // Only Oslo begins with O and gets the bytes with the extra XML comment; Lahti and Planica
    // share the same ones.
    for (const char* name : {"Lahti-HS130-FIN", "Planica-HS240-SLO", "Oslo-HS134-NOR"})
        std::ofstream(folder / (std::string(name) + ".xml"), std::ios::binary) << (name[0] == 'O' ? other : hill);
    m_frontEnd->RefreshCustomHills();
    SetServerSettings(CMServerSettings());
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    auto& screen = *static_cast<CMCustomHillsScreen*>(m_frontEnd->GetScreen(ScreenId::CustomHills));
    // Rows appear some frames after the files do, so this polls for up to 500 rounds.
    for (int i = 0; i < 500 && screen.GetInstalledRows().size() != 3; ++i)
    {
        Frame();
        m_frontEnd->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(screen.GetInstalledRows().size(), 3u);
    // The unset server's failure, then the list as a server would send it.
    for (int i = 0; i < 3; ++i)
    {
        WindowManager()->DispatchQueuedMessages();
        network->Tick(16);
        Frame();
    }
    // The failure message would otherwise lie over the lists in the picture.
    CloseModalBox(screen.GetOkBox());
    // Starts at the first hill, without the OK line of a whole reply, because it goes straight to
    // ApplyHillListReply. Lahti is installed already and is expected among the updates; the other
    // three names are new.
    const std::string list = "Falun-HS134-SWE\tF1\t1\t1\tNew\nHarrachov-HS205-CZE\tH2\t3\t0\t\n"
                             "Lahti-HS130-FIN\t" + IdOf(hill) + "\t2\t1\tFast\nAlta-HS90-NOR\tA4\t1\t0\t\n";
    CMByteReader reader(list.data(), static_cast<uint32_t>(list.size()));
    screen.ApplyHillListReply(reader);
    // Oslo-HS134-NOR is the one name, installed or listed, that has no letter a.
    screen.GetFilterBox()->SetText(u"*a", true);
    for (int i = 0; i < 3; ++i)
        Frame();
    // These stop the test before a picture of the wrong lists could be compared, or written as the
    // new reference.
    ASSERT_EQ(screen.GetNewHillItems().size(), 3u);
    ASSERT_EQ(screen.GetUpdateItems().size(), 1u);
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/records/references", std::string("custom-hills-") + GetParam().name,
                                                m_screen->Draw(0xFF000000u), GetParam().width, GetParam().height, 4));
}

// Test names may hold only letters, digits and underscores, which is why the sizes are written in
// the form 1280x960.
INSTANTIATE_TEST_SUITE_P(Sizes, CustomHillsPicture,
                         ::testing::Values(Size{1280, 960, "1280x960"}, Size{1920, 1080, "1920x1080"}),
                         [](const ::testing::TestParamInfo<Size>& info) { return std::string(info.param.name); });
