#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_reader.h"

// The ordered ids a start list names: ski jumpers for the individual cups,
// teams for the team kinds. Duplicates are kept.
class CMStringList
{
public:
    // More ids than this in one file refuse it.
    static constexpr uint32_t kMaxIds = 1000;
    static constexpr const char16_t* kVersion = u"HVR4-1.12.0";

    CMStringList() = default;
    virtual ~CMStringList() = default;

    virtual void Save(const std::u16string& path) const = 0;
    // Replaces the list by the file's ids; after a failure it holds the ids
    // read before it.
    virtual void LoadWith(const std::u16string& path, CMFileReader& reader) = 0;
    // LoadWith through the plain file reader.
    virtual void Load(const std::u16string& path);

    void Clear() { m_ids.clear(); }
    void Add(const std::u16string& id) { m_ids.push_back(id); }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_ids.size()); }
    // An index at or past the count throws std::out_of_range.
    const std::u16string& Get(uint32_t index) const { return m_ids.at(index); }

protected:
    // Writes the root with one child per id.
    void SaveIds(const std::u16string& path, const char16_t* root, const char16_t* child) const;

private:
    std::vector<std::u16string> m_ids;
};

// Ski jumper ids ("startlist-individual", or the older "worldcup-skijumpers").
class CMIndividualStartList : public CMStringList
{
public:
    void Save(const std::u16string& path) const override;
    void LoadWith(const std::u16string& path, CMFileReader& reader) override;
};

// Team or super team ids ("startlist-team").
class CMTeamStartList : public CMStringList
{
public:
    void Save(const std::u16string& path) const override;
    void LoadWith(const std::u16string& path, CMFileReader& reader) override;
};
