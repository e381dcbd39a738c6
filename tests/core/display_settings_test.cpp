/*
 * Checks that each display setting starts at its default and that its setter and getter work on a
 * value of their own. Two tables pair the functions of each setting, so a new setting is tested by
 * adding a row. The values are global to the process, so the second test puts each setting back to
 * its default after use.
 */
#include "core/display_settings.h"

#include <gtest/gtest.h>

namespace
{

struct FloatSetting
{
    const char* name;
    void (*set)(float);
    float (*get)();
};

struct Switch
{
    const char* name;
    void (*set)(bool);
    bool (*get)();
};

const FloatSetting kFloats[] = {
    {"visibility", SetVisibilitySetting, GetVisibilitySetting},
    {"trees", SetTreesSetting, GetTreesSetting},
    {"buildings", SetBuildingsSetting, GetBuildingsSetting},
    {"spectators", SetSpectatorsSetting, GetSpectatorsSetting},
    {"precipitation", SetPrecipitationSetting, GetPrecipitationSetting},
    {"splash", SetSplashSetting, GetSplashSetting},
};

const Switch kSwitches[] = {
    {"flags", SetFlagsSetting, GetFlagsSetting},
    {"traces", SetTracesSetting, GetTracesSetting},
    {"clouds", SetCloudsSetting, GetCloudsSetting},
    {"wr", SetWrLineSetting, GetWrLineSetting},
    {"lr", SetLrLineSetting, GetLrLineSetting},
    {"pb", SetPbLineSetting, GetPbLineSetting},
    {"lead", SetLeadLineSetting, GetLeadLineSetting},
    {"qualify", SetQualifyLineSetting, GetQualifyLineSetting},
};

} // namespace

// Runs first in this file; each test runs in a process of its own under CTest.
TEST(DisplaySettings, InitialValues)
{
    for (const FloatSetting& setting : kFloats)
    {
        EXPECT_EQ(setting.get(), 1.0f) << setting.name;
    }
    for (const Switch& setting : kSwitches)
    {
        EXPECT_TRUE(setting.get()) << setting.name;
    }
}

TEST(DisplaySettings, EachSetterStoresItsOwnValueUnchanged)
{
    // All values are set before the first is read. If two settings shared storage, the later would
    // overwrite the earlier: index 0 must still give -1234.5 after index 1 was set to -1235.5.
    for (size_t i = 0; i < std::size(kFloats); ++i)
    {
        // Outside the settings screen's ranges, and distinct per setting.
        kFloats[i].set(-1234.5f - static_cast<float>(i));
    }
    for (size_t i = 0; i < std::size(kFloats); ++i)
    {
        EXPECT_EQ(kFloats[i].get(), -1234.5f - static_cast<float>(i)) << kFloats[i].name;
        kFloats[i].set(1.0f);
    }

    for (size_t i = 0; i < std::size(kSwitches); ++i)
    {
        kSwitches[i].set(false);
        // With one switch off, all others must still be on, so a setter that reaches a second
        // switch is found and both are named.
        for (size_t j = 0; j < std::size(kSwitches); ++j)
        {
            EXPECT_EQ(kSwitches[j].get(), j != i) << kSwitches[i].name << " changed " << kSwitches[j].name;
        }
        kSwitches[i].set(true);
    }
}
