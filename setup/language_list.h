#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The languages the game can load: the names of the language files in the
// program folder's "Data Files/Languages", without their extension ".lan".
// The dialog stores the chosen name, which the game turns back into the file
// name.
namespace setup
{

// Orders names by their bytes taken as unsigned values, a name before the
// longer names it begins (so "Suomi" comes before "deutsch").
bool CompareLanguageNames(const std::string& a, const std::string& b);

class CMLanguageList
{
public:
    CMLanguageList();
    virtual ~CMLanguageList();

    // Lists the languages beside the running program, sorted. CMException
    // "Failed to get the module file name." when its folder is unknown. No
    // folder or no file leaves the list empty.
    void Enumerate();
    // The same for the program folder named here (UTF-8).
    void EnumerateFolder(const std::string& programFolder);

    int32_t GetCount() const { return static_cast<int32_t>(m_names.size()); }
    const std::string& GetName(int32_t index) const { return m_names[static_cast<size_t>(index)]; }
    // The first name equal to this one byte for byte, or -1.
    int32_t Find(const std::string& name) const;

private:
    std::vector<std::string> m_names;
};

} // namespace setup
