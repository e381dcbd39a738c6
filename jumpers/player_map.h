#pragma once

#include <map>
#include <string>

class CMFileList;

// Which player profile controls which ski jumper in an offline season
// ("Player Map.xml"). Keys are ski jumper ids (their file-name stems), values
// player ids (the players' file-name stems). A ski jumper has at most one
// player; a player may control several ski jumpers.
class CMPlayerMap
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.12.0";
    using Entries = std::map<std::u16string, std::u16string>;

    virtual ~CMPlayerMap() = default;

    // Gives the ski jumper to the player; an empty player id removes the
    // ski jumper's entry.
    void Set(const std::u16string& skiJumperId, const std::u16string& playerId);
    // The player id, or the empty text.
    std::u16string GetPlayer(const std::u16string& skiJumperId) const;
    void RemovePlayer(const std::u16string& playerId);
    void RenamePlayer(const std::u16string& oldPlayerId, const std::u16string& newPlayerId);
    // Drop the entries whose ski jumper, or player, is not in the list.
    void RemoveMissingSkiJumpers(const CMFileList& skiJumpers);
    void RemoveMissingPlayers(const CMFileList& players);
    void Clear() { m_entries.clear(); }
    const Entries& GetEntries() const { return m_entries; }

    // Empties the map, then reads the file (a missing one throws
    // CMExceptionFileNotFound, which callers take as an empty map). Wrong root:
    // "Invalid file: " + path; another version: "Invalid version: " + path;
    // an id that could not be a file name: "Invalid file: Invalid ski jumper
    // id "id"" or "... Invalid player id "id"", keeping the entries before it.
    // Of two entries for one ski jumper the first counts.
    void Load(const std::u16string& path);
    void Save(const std::u16string& path) const;

private:
    Entries m_entries;
};
