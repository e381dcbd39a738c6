#pragma once

#include <cstdint>
#include <string>

// The twelve values the setup program writes into the game's settings.
namespace setup
{

struct CMSetupValues
{
    std::string videoAdapter; // the adapter's identifier text
    std::string videoName;    // the adapter's name as the dialog shows it
    std::string videoDevice;  // the display's name
    uint32_t videoWidth = 0;
    uint32_t videoHeight = 0;
    uint32_t videoFormat = 0;       // the display format's settings number
    uint32_t videoAntialiasing = 0; // 0, 2 or 4 samples
    uint32_t verticalSync = 0;      // 0 or 1
    uint32_t textureFiltering = 0;  // 0 trilinear, n anisotropic of degree 2^n
    std::string audioDriver;        // the driver's identifier text
    std::string audioName;          // the driver's description
    std::string gameLanguage;       // the base name of a language file
};

// Writes the twelve values into the settings key (made when missing), in one
// rewrite of its file: afterwards the file holds all of them, or, when that
// failed, exactly what it held before; `problem` (when given) then tells why
// ("Permission denied", "A folder stands where the settings file should
// be."). Values of other names are kept.
bool WriteSetupValues(const CMSetupValues& values, std::string* problem = nullptr);

} // namespace setup
