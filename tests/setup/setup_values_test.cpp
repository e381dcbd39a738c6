/*
 * Pins the exact bytes of the settings file by writing one fixed set of values into a temporary
 * config folder and comparing the whole text. Line order, key spelling, the leading comment line
 * and the last newline all count, so a change to any of them fails here.
 */
#include "setup/setup_values.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/environment_override.h"
#include "tests/support/temp_folder.h"

namespace
{

// The settings file that Setup writes and the game reads: its place below
// the config folder and its bytes for a fixed set of values, the same on
// every write. Settings written by an earlier build must read alike.
TEST(SetupValues, TheSettingsFileKeepsItsPlaceAndItsBytes)
{
    hvr4test::TempFolder config;
    hvr4test::EnvironmentOverride environment;
    // Must come before the first write: it turns the config root to the temporary folder, where
    // the file is read back below.
    environment.Set("XDG_CONFIG_HOME", config.Path().string());
    setup::CMSetupValues values;
    values.videoAdapter = "5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21";
    values.videoName = "llvmpipe (LLVM 15.0.6, 256 bits)";
    // The quotes exercise escaping: each one is expected in the file with a backslash before it.
    values.videoDevice = "Screen \"1\"";
    // Numbers are expected as eight hexadecimal digits: 1920 is 0x780 and gives 00000780, 1080
    // gives 00000438.
    values.videoWidth = 1920;
    values.videoHeight = 1080;
    values.videoFormat = 22;
    values.videoAntialiasing = 4;
    values.verticalSync = 1;
    values.textureFiltering = 3;
    values.audioDriver = "00000000-0000-0000-0000-000000000001";
    values.audioName = "No sound";
    values.gameLanguage = "English";
    const std::string expected = "; Settings of Hovarin, written by its setup program.\n"
                                 "\"Video Adapter\"=sz:\"5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21\"\n"
                                 "\"Video Name\"=sz:\"llvmpipe (LLVM 15.0.6, 256 bits)\"\n"
                                 "\"Video Device\"=sz:\"Screen \\\"1\\\"\"\n"
                                 "\"Video Width\"=dword:00000780\n"
                                 "\"Video Height\"=dword:00000438\n"
                                 "\"Video Format\"=dword:00000016\n"
                                 "\"Video Antialiasing\"=dword:00000004\n"
                                 "\"Vertical Sync\"=dword:00000001\n"
                                 "\"Texture Filtering\"=dword:00000003\n"
                                 "\"Audio Driver\"=sz:\"00000000-0000-0000-0000-000000000001\"\n"
                                 "\"Audio Name\"=sz:\"No sound\"\n"
                                 "\"Game Language\"=sz:\"English\"\n";
    // The second pass writes over an existing file; a writer that appended would leave the text
    // twice and fail the comparison.
    for (int write = 0; write < 2; ++write)
    {
        ASSERT_TRUE(setup::WriteSetupValues(values)) << write;
        EXPECT_EQ(config.ReadFile("Quillaron/Hovarin/settings.conf"), expected) << write;
    }
}

} // namespace
