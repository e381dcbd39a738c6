/*
 * Keeps places in a map of maps, from entrant id to competition to place, and turns it into XML
 * and back. Reading goes through ReadPlaces and AddRanking, so a repeated competition of an
 * entrant keeps its last place. Writing walks the maps in key order, so equal contents give equal
 * text.
 */
#include "competition/ranking_history.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/text_conversion.h"
#include "jumpers/jumper_files.h"
#include "jumpers/season/season_file_support.h"

void CMRankingHistory::AddRanking(uint32_t competition, const std::u16string& id, int32_t place)
{
    m_rankings[id][competition] = place;
}

int32_t CMRankingHistory::GetRank(uint32_t competition, const std::u16string& id) const
{
    // Looking up with find leaves the map unchanged, where indexing would add an empty entrant.
    const auto entrant = m_rankings.find(id);
    if (entrant == m_rankings.end())
        return -1;
    const auto place = entrant->second.find(competition);
    return place != entrant->second.end() ? place->second : -1;
}

void CMRankingHistory::Rename(const std::u16string& from, const std::u16string& to)
{
    const auto found = m_rankings.find(from);
    if (found == m_rankings.end() || from == to)
        return;
    // The places are moved out first, because the erase destroys the node that holds them.
    Places places = std::move(found->second);
    m_rankings.erase(found);
    m_rankings[to] = std::move(places);
}

void CMRankingHistory::DropAfter(uint32_t competition)
{
    for (auto entrant = m_rankings.begin(); entrant != m_rankings.end();)
    {
        Places& places = entrant->second;
        // Finds the first competition greater than the given one: with 3, the places of 1, 3, 4
        // and 5 shrink to those of 1 and 3.
        places.erase(places.upper_bound(competition), places.end());
        // An entrant left without places goes too. Erasing returns the next iterator, which keeps
        // the loop valid.
        entrant = places.empty() ? m_rankings.erase(entrant) : std::next(entrant);
    }
}

void CMRankingHistory::ReadXml(const CMXmlElement& root)
{
    // Clearing comes before the checks, so a refused root leaves the history empty.
    Reset();
    if (root.GetName() != u"ranking-history")
        throw CMExceptionInvalidFile(u"");
    // The view makes this a comparison of characters; kVersion itself is only a pointer.
    if (std::u16string_view(root.GetAttribute(u"version")) != kVersion)
        throw CMExceptionInvalidVersion(u"");
    uint32_t count = 0;
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root.GetChild(i);
        if (child.GetName() != u"entrant")
            throw CMExceptionInvalidFile(u"");
        season_files::CountElement(child, count, kMaxEntrants);
        std::u16string id = child.GetAttribute(u"nation");
        // Name "A-B" and nation "FIN" give the id "A-B-FIN".
        if (m_individual)
            id = std::u16string(child.GetAttribute(u"name")) + u"-" + id;
        ReadPlaces(child, id);
    }
}

void CMRankingHistory::ReadPlaces(const CMXmlElement& entrant, const std::u16string& id)
{
    CMTokenizer tokens(entrant.GetAttribute(u"rankings"));
    uint32_t count = 0;
    while (tokens.HasMore())
    {
        // Entries are counted, repeated ones included: the 1000th is stored, the next one throws.
        if (++count > kMaxPlaces)
            throw CMExceptionInvalidData(u"Too many places at line " + UnsignedToText(entrant.GetLine()) + u".");
        // "1:5 2:12" is read as place 5 in competition 1 and place 12 in competition 2.
        const uint32_t competition = TextToUnsignedDecimal(tokens.Next(u":"));
        const uint32_t place = TextToUnsignedDecimal(tokens.Next(u" "));
        AddRanking(competition, id, static_cast<int32_t>(place));
    }
}

std::unique_ptr<CMXmlElement> CMRankingHistory::WriteXml() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"ranking-history");
    root->AddAttribute(u"version", kVersion);
    for (const auto& [id, places] : m_rankings)
    {
        CMXmlElement* child = root->CreateChild();
        child->SetName(u"entrant");
        if (m_individual)
        {
            // The last dash divides the id, so a name may contain dashes but a nation code may
            // not: "A-B-FIN" gives "A-B" and "FIN".
            const size_t dash = id.rfind(u'-');
            const std::u16string name = dash == std::u16string::npos ? std::u16string() : id.substr(0, dash);
            const std::u16string nation = dash == std::u16string::npos ? id : id.substr(dash + 1);
            child->AddAttribute(u"name", name);
            child->AddAttribute(u"nation", nation);
        }
        else
            child->AddAttribute(u"nation", id);
        std::u16string text;
        for (const auto& [competition, place] : places)
        {
            if (!text.empty())
                text += u' ';
            text += UnsignedToText(competition) + u":" + UnsignedToText(static_cast<uint32_t>(place));
        }
        child->AddAttribute(u"rankings", text);
    }
    return root;
}

void CMRankingHistory::Load(const std::u16string& path)
{
    // ReadXml sees only an element and throws file errors with an empty path; the wrapper is given
    // the path to name in them.
    jumper_files::ReadNamingThePath(path, [&] {
        const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(*gPlainFileReader, path);
        ReadXml(*root);
    });
}

void CMRankingHistory::Save(const std::u16string& path) const
{
    season_files::SaveDocument(*WriteXml(), path);
}
