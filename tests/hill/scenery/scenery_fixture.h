#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "hill/hill.h"

namespace scenerytest
{

// The text of a file of tests/hill/fixtures.
inline std::string FixtureText(const std::string& name)
{
    const char* dir = std::getenv("HVR4_SOURCE_DIR");
    std::ifstream in(std::string(dir != nullptr ? dir : ".") + "/tests/hill/fixtures/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A custom hill loaded from text, with a small terrain.
inline std::unique_ptr<CMHill> LoadHillText(const std::string& text, float visibility = 300.0f)
{
    auto hill = std::make_unique<CMHill>();
    hill->LoadFromMemory(u"Scenery-HS100-NOR.xml", true, visibility, false,
                         CMByteBuffer(text.begin(), text.end()));
    return hill;
}

// The fixture with one record of each kind the scenery builds from, loaded
// once per process.
inline CMHill& SceneryFixture()
{
    static std::unique_ptr<CMHill> s_hill = LoadHillText(FixtureText("scenery.xml"));
    return *s_hill;
}

} // namespace scenerytest
