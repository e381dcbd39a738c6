// Downloaded hills may hold records that would stall or exhaust the scene
// build: a light record with no step places nothing, one asking for more
// than 1,000 lights or wind flags fails the build with a clear message.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "tests/jump/jump_test_support.h"
#include "tests/jump/screen/jump_view_test_support.h"

namespace
{

class JumpViewMendsTest : public viewtest::ViewTest
{
protected:
    CMJumpView& MakeViewWith(const std::string& records)
    {
        m_custom = jumptest::LoadHillText(jumptest::Replaced(jumptest::kSmallHill, "\t</dhill>", records + "\t</dhill>"));
        return MakeViewOn(*m_custom);
    }

    std::unique_ptr<CMHill> m_custom;
};

const char kLights[] = R"(<lights side="left" step="STEP" x0="10" size="2" h="16" d="6" r="1" g="0.95" b="0.85" attn="0.0015" range="90" c="0xFF9C9C9C" m="Materials\metal.xml" t="Textures\metal.png"/>
)";

} // namespace

TEST_F(JumpViewMendsTest, LightsWithoutAStepPlaceNone)
{
    for (const char* step : {"0", "-5"})
    {
        SCOPED_TRACE(step);
        CMJumpView& view = MakeViewWith(jumptest::Replaced(kLights, "STEP", step));
        viewtest::Weather night;
        night.timeOfDay = 23.0f;
        Build(night);
        // Sun, moon and the start lamp: no judge tower, no lights placed.
        EXPECT_EQ(view.GetLightCount(), 3u);
        m_fixture->GetRoot()->RemoveChild(m_view.get());
        m_view.reset();
    }
}

TEST_F(JumpViewMendsTest, TooManyLightsOrWindFlagsFailTheBuild)
{
    const struct
    {
        std::string records;
        const char16_t* message;
    } cases[] = {
        {jumptest::Replaced(kLights, "STEP", "0.01"), u"Too many lights."},
        {"<windflags count=\"5000\" l=\"5\" d=\"0.6\" h=\"4\" c=\"0xFFCCCCCC\" m=\"Materials\\metal.xml\" "
         "t=\"Textures\\metal.png\"/>\n",
         u"Too many wind flags."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.records);
        MakeViewWith(c.records);
        try
        {
            Build();
            ADD_FAILURE() << "the build did not fail";
        }
        catch (const CMExceptionInvalidData& e)
        {
            EXPECT_EQ(e.GetMessage(), std::u16string(c.message));
        }
        m_fixture->GetRoot()->RemoveChild(m_view.get());
        m_view.reset();
    }
}
