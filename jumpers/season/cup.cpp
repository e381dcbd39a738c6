/*
 * Holds the rules of one cup and converts them to and from a versioned "cup" document. Load reads
 * the document and passes its root to ReadXml, which starts from the defaults and overwrites them
 * child by child; Save writes what WriteXml builds. The cup's name is not part of the document:
 * Load takes it from the file name, so saving under another path changes the name seen on the next
 * load.
 */
#include "jumpers/season/cup.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "jumpers/jumper_files.h"
#include "jumpers/season/season_file_support.h"

namespace
{

// WriteXml stamps kVersion on the root, so that version has to be listed here for saved cups to
// load again.
constexpr const char16_t* kCupVersions[] = {u"HVR4-1.13.0", u"HVR4-1.12.0"};
// ReadXml and WriteXml both use these positions: 0 is the individual cup, 1 the nations cup.
constexpr const char16_t* kCupTypeNames[] = {u"individual", u"nations"};
// WriteXml indexes this with m_scoring, so the order must match the scoring enum.
constexpr const char16_t* kScoringNames[] = {u"cup", u"jump", u"medals"};

} // namespace

CMCup::CMCup()
{
    SetDefaults();
}

void CMCup::SetDefaults()
{
    m_scoring = kCupPoints;
    m_type = kIndividualCup;
    m_name.clear();
    m_scoreQualification = false;
    m_ageLimit = 0;
    m_leaderBib.clear();
    m_leaderBibPriority = 1;
}

// The defaults come first, so a failure leaves them together with the children read before it.
// Unknown tags are skipped.
void CMCup::ReadXml(const CMXmlElement& root)
{
    SetDefaults();
    // The message is empty because the path is not known here; Load runs this method inside
    // ReadNamingThePath.
    if (root.GetName() != u"cup")
        throw CMExceptionInvalidFile(u"");
    if (!jumper_files::IsListedVersion(root.GetAttribute(u"version"), kCupVersions))
        throw CMExceptionInvalidVersion(u"");
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root.GetChild(i);
        const std::u16string& tag = child.GetName();
        if (tag == u"type")
        {
            const std::u16string value = child.GetAttribute(u"value");
            if (value == kCupTypeNames[0])
                m_type = kIndividualCup;
            else if (value == kCupTypeNames[1])
                m_type = kNationsCup;
            else
                throw CMExceptionInvalidData(u"Invalid cup type");
        }
        else if (tag == u"scoring")
        {
            const std::u16string value = child.GetAttribute(u"value");
            if (value == kScoringNames[0])
                m_scoring = kCupPoints;
            else if (value == kScoringNames[1])
                m_scoring = kJumpPoints;
            else if (value == kScoringNames[2])
                m_scoring = kMedals;
            else
                throw CMExceptionInvalidData(u"Invalid scoring type");
        }
        else if (tag == u"score-qualification")
            m_scoreQualification = ReadBooleanAttribute(child, u"value");
        else if (tag == u"leader-bib")
        {
            const std::u16string value = child.GetAttribute(u"value");
            // Empty text and ":Default" are accepted without the file name check.
            if (!value.empty() && value != u":Default" && !IsValidFileName(value))
                throw CMExceptionInvalidData(u"Invalid bib name " + season_files::Quoted(value));
            m_leaderBib = value;
        }
        else if (tag == u"leader-bib-priority")
        {
            int32_t priority = ReadLongAttribute(child, u"value");
            // Limits the priority to -2 to 2 and leaves out 0: -5 becomes -2, 0 becomes 1 and 7
            // becomes 2.
            if (priority < -2)
                priority = -2;
            else if (priority > 2)
                priority = 2;
            else if (priority == 0)
                priority = 1;
            m_leaderBibPriority = priority;
        }
    }
}

std::unique_ptr<CMXmlElement> CMCup::WriteXml() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"cup");
    root->AddAttribute(u"version", kVersion);
    // A type other than the nations cup is written as individual, and scoring beyond kMedals as
    // "cup", which keeps both lookups inside their tables.
    season_files::AddValueChild(*root, u"type", kCupTypeNames[m_type == kNationsCup ? 1 : 0]);
    season_files::AddValueChild(*root, u"scoring", kScoringNames[m_scoring <= kMedals ? m_scoring : 0]);
    season_files::AddValueChild(*root, u"score-qualification", BooleanToText(m_scoreQualification));
    season_files::AddValueChild(*root, u"leader-bib", m_leaderBib);
    season_files::AddValueChild(*root, u"leader-bib-priority", IntegerToText(m_leaderBibPriority));
    return root;
}

void CMCup::Load(const std::u16string& path)
{
    const std::u16string name = DecodeFileName(GetFileName(path, false));
    jumper_files::ReadNamingThePath(path, [&] {
        const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(*gPlainFileReader, path);
        ReadXml(*root);
    });
    // Set after reading, because SetDefaults inside ReadXml clears the name. If the document
    // itself cannot be loaded, ReadXml has not run and the cup keeps its earlier contents.
    m_name = name;
}

void CMCup::Save(const std::u16string& path) const
{
    season_files::SaveDocument(*WriteXml(), path);
}
