/*
 * Reads and writes ordered lists of ids as XML, one child element per id. Load passes the global
 * plain reader to the derived LoadWith, which empties the list, checks root and version, and then
 * counts, validates and adds each matching child. Both kinds save through SaveIds; they differ in
 * their tags and in the older format that the ski jumper list still reads.
 */
#include "jumpers/season/start_lists.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/xml_element.h"
#include "jumpers/season/season_file_support.h"

void CMStringList::Load(const std::u16string& path)
{
    LoadWith(path, *gPlainFileReader);
}

// Each caller passes the tags its own LoadWith tests for, so a tag changed on one side has to
// change on the other.
void CMStringList::SaveIds(const std::u16string& path, const char16_t* rootTag, const char16_t* childTag) const
{
    CMXmlElement root;
    root.SetName(rootTag);
    root.AddAttribute(u"version", kVersion);
    for (const std::u16string& id : m_ids)
    {
        CMXmlElement* child = root.CreateChild();
        child->SetName(childTag);
        child->AddAttribute(u"id", id);
    }
    season_files::SaveDocument(root, path);
}

void CMIndividualStartList::Save(const std::u16string& path) const
{
    SaveIds(path, u"startlist-individual", u"skijumper");
}

void CMIndividualStartList::LoadWith(const std::u16string& path, CMFileReader& reader)
{
    // Emptied first, so a document that cannot be parsed leaves an empty list and not the former
    // ids.
    Clear();
    const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(reader, path);
    bool older = false;
    if (root->GetName() == u"worldcup-skijumpers")
    {
        // The older root goes with this one version; with any other it is an invalid file, not an
        // invalid version.
        if (std::u16string(root->GetAttribute(u"version")) != u"HVR4-Beta-1")
            throw CMExceptionInvalidFile(PathForMessage(path));
        older = true;
    }
    else if (root->GetName() != u"startlist-individual")
        throw CMExceptionInvalidFile(PathForMessage(path));
    else if (std::u16string(root->GetAttribute(u"version")) != kVersion)
        throw CMExceptionInvalidVersion(PathForMessage(path));

    uint32_t count = 0;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        if (child.GetName() != u"skijumper")
            continue;
        // Counted before the id is checked. Repeated ids count each time, while children with
        // other tags are skipped uncounted.
        season_files::CountElement(child, count, kMaxIds);
        const std::u16string id = child.GetAttribute(older ? u"file" : u"id");
        if (!IsValidFileName(id))
            throw CMExceptionInvalidFile(u"Invalid ski jumper id " + season_files::Quoted(id));
        Add(id);
    }
}

void CMTeamStartList::Save(const std::u16string& path) const
{
    SaveIds(path, u"startlist-team", u"team");
}

// The same steps without an older root. Teams and super teams share this root, so the file does
// not tell which kind its ids mean.
void CMTeamStartList::LoadWith(const std::u16string& path, CMFileReader& reader)
{
    Clear();
    const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(reader, path);
    if (root->GetName() != u"startlist-team")
        throw CMExceptionInvalidFile(PathForMessage(path));
    if (std::u16string(root->GetAttribute(u"version")) != kVersion)
        throw CMExceptionInvalidVersion(PathForMessage(path));
    uint32_t count = 0;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        if (child.GetName() != u"team")
            continue;
        season_files::CountElement(child, count, kMaxIds);
        const std::u16string id = child.GetAttribute(u"id");
        if (!IsValidFileName(id))
            throw CMExceptionInvalidFile(u"Invalid team id " + season_files::Quoted(id));
        Add(id);
    }
}
