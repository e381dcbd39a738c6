/*
 * Keeps the assignment of ski jumpers to players and stores it as plain, unprotected XML. One
 * sorted map from ski jumper id to player id holds everything, so finding a ski jumper's player is
 * a direct lookup, while work by player walks all entries. Load and Save go through the global
 * plain reader and writer, which must be set up before either is called.
 */
#include "jumpers/player_map.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/shown_path.h"
#include "core/xml_file.h"
#include "jumpers/jumper_files.h"

namespace
{

// Ids name files of the ski jumper and player folders.
std::u16string CheckId(const std::u16string& id, const char16_t* kind)
{
    // Checked before the id enters the map; `kind` only words the message.
    if (!jumper_files::IsUsableFileName(id))
        throw CMExceptionInvalidFile(std::u16string(u"Invalid ") + kind + u" id \"" + id + u"\"");
    return id;
}

// The test gets the whole key and value pair, so one loop serves removal by ski jumper and by
// player.
template <typename Remove> void EraseIf(CMPlayerMap::Entries& entries, Remove remove)
{
    for (auto it = entries.begin(); it != entries.end();)
    {
        if (remove(*it))
            it = entries.erase(it);
        else
            ++it;
    }
}

} // namespace

void CMPlayerMap::Set(const std::u16string& skiJumperId, const std::u16string& playerId)
{
    // Erasing instead of storing an empty value keeps ski jumpers without a player out of the
    // saved file. Erasing an unknown id does nothing.
    if (playerId.empty())
        m_entries.erase(skiJumperId);
    else
        m_entries[skiJumperId] = playerId;
}

std::u16string CMPlayerMap::GetPlayer(const std::u16string& skiJumperId) const
{
    const auto found = m_entries.find(skiJumperId);
    return found != m_entries.end() ? found->second : std::u16string();
}

void CMPlayerMap::RemovePlayer(const std::u16string& playerId)
{
    EraseIf(m_entries, [&](const auto& entry) { return entry.second == playerId; });
}

// Only values change, so the map's order holds during the loop. If the new id already has ski
// jumpers, the two groups become one.
void CMPlayerMap::RenamePlayer(const std::u16string& oldPlayerId, const std::u16string& newPlayerId)
{
    for (auto& entry : m_entries)
    {
        if (entry.second == oldPlayerId)
            entry.second = newPlayerId;
    }
}

// An empty list removes every entry, so the list must be filled before the call; the same goes for
// RemoveMissingPlayers.
void CMPlayerMap::RemoveMissingSkiJumpers(const CMFileList& skiJumpers)
{
    EraseIf(m_entries, [&](const auto& entry) { return !skiJumpers.Contains(entry.first); });
}

void CMPlayerMap::RemoveMissingPlayers(const CMFileList& players)
{
    EraseIf(m_entries, [&](const auto& entry) { return !players.Contains(entry.second); });
}

void CMPlayerMap::Load(const std::u16string& path)
{
    m_entries.clear();
    const std::unique_ptr<CMXmlElement> root = jumper_files::LoadDocument(*gPlainFileReader, path);
    if (root->GetName() != u"playermap")
        throw CMExceptionInvalidFile(PathForMessage(path));
    // Only the version Save writes is accepted, so changing kVersion shuts out files saved before
    // the change.
    if (root->GetAttribute(u"version") != std::u16string_view(kVersion))
        throw CMExceptionInvalidVersion(PathForMessage(path));
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        if (child.GetName() != u"skijumper")
            continue;
        // Both ids are checked before the insertion, so a bad player id adds nothing for its ski
        // jumper.
        const std::u16string skiJumper = CheckId(child.GetAttribute(u"id"), u"ski jumper");
        const std::u16string player = CheckId(child.GetAttribute(u"player"), u"player");
        m_entries.emplace(skiJumper, player);
    }
}

void CMPlayerMap::Save(const std::u16string& path) const
{
    CMXmlElement root;
    root.SetName(u"playermap");
    root.AddAttribute(u"version", kVersion);
    for (const auto& [skiJumper, player] : m_entries)
    {
        CMXmlElement* element = root.CreateChild();
        element->SetName(u"skijumper");
        element->AddAttribute(u"id", skiJumper);
        element->AddAttribute(u"player", player);
    }
    SaveXmlFile(*gPlainFileWriter, root, path);
}
