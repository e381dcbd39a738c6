/*
 * Converts the settings of an offline season to and from an XML document. Saving writes the
 * current root name and version; loading goes through LoadWith, which resets the fields, checks
 * root and version, and then takes the child elements in whatever order they come. An element that
 * is absent leaves its default in place. The two dates are held as text until all children are
 * read, because their meaning depends on the version.
 */
#include "jumpers/season/offline_game_settings.h"

#include "core/date.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "jumpers/jumper_files.h"
#include "jumpers/season/season_file_support.h"

namespace
{

// Versions LoadWith accepts. Save writes kVersion, so that value has to stay in this list or saved
// files could not be loaded again; the last entry also selects another reading of the dates.
constexpr const char16_t* kSettingsVersions[] = {u"HVR4-1.13.0", u"HVR4-1.12.0", u"HVR4-Beta-1"};

// A date text in its own "YYYY-MM-DD" form; empty stays empty.
std::u16string NormaliseDate(const std::u16string& text)
{
    return text.empty() ? text : CMDate(text).ToText();
}

} // namespace

CMOfflineGameSettings::CMOfflineGameSettings()
{
    SetDefaults();
}

// Also the starting state of each load, so a value changed here is what files without the matching
// element will get.
void CMOfflineGameSettings::SetDefaults()
{
    m_startDate.clear();
    m_finishDate.clear();
    m_cpuDelay = 50;
    m_cpuSkill = 0;
    m_bibName = u"Default";
    m_bibCustom = false;
    m_descendingBibNumbering = true;
    m_windCompensation = true;
    m_gateCompensation = true;
    m_startOrderFromQualification = true;
    m_variableWind = true;
}

void CMOfflineGameSettings::Save(const std::u16string& path) const
{
    CMXmlElement root;
    root.SetName(u"offlinegame-settings");
    root.AddAttribute(u"version", kVersion);
    season_files::AddValueChild(root, u"startdate", m_startDate);
    season_files::AddValueChild(root, u"finishdate", m_finishDate);
    season_files::AddValueChild(root, u"cpudelay", UnsignedToText(m_cpuDelay));
    season_files::AddValueChild(root, u"cpuskill", IntegerToText(m_cpuSkill));
    // The bib carries two attributes, so it is built by hand; AddValueChild writes a single
    // "value".
    CMXmlElement* bib = root.CreateChild();
    bib->SetName(u"bib");
    bib->AddAttribute(u"name", m_bibName);
    bib->AddAttribute(u"custom", BooleanToText(m_bibCustom));
    season_files::AddValueChild(root, u"descendingbibnumbering", BooleanToText(m_descendingBibNumbering));
    season_files::AddValueChild(root, u"windcompensation", BooleanToText(m_windCompensation));
    season_files::AddValueChild(root, u"gatecompensation", BooleanToText(m_gateCompensation));
    season_files::AddValueChild(root, u"startorderfromqual", BooleanToText(m_startOrderFromQualification));
    season_files::AddValueChild(root, u"variablewind", BooleanToText(m_variableWind));
    season_files::SaveDocument(root, path);
}

void CMOfflineGameSettings::Load(const std::u16string& path)
{
    LoadWith(path, *gPlainFileReader);
}

void CMOfflineGameSettings::LoadWith(const std::u16string& path, CMFileReader& reader)
{
    // Runs before the document is read, so a file that fails to parse leaves defaults and not the
    // values held before.
    SetDefaults();
    const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(reader, path);
    // The root is tested before the version, so a document of another kind is reported as invalid
    // even if its version is unknown too. Both root names share one version list.
    if (root->GetName() != u"worldcup-settings" && root->GetName() != u"offlinegame-settings")
        throw CMExceptionInvalidFile(PathForMessage(path));
    const std::u16string version = root->GetAttribute(u"version");
    if (!jumper_files::IsListedVersion(version, kSettingsVersions))
        throw CMExceptionInvalidVersion(PathForMessage(path));

    // Assigned to the members after the loop, so an exception from any child leaves both dates
    // empty.
    std::u16string startText;
    std::u16string finishText;
    // The switches differ in tag and target alone. A new one needs a row here, a line in Save and
    // a default in SetDefaults.
    const std::pair<const char16_t*, bool*> switches[] = {
        {u"descendingbibnumbering", &m_descendingBibNumbering},
        {u"windcompensation", &m_windCompensation},
        {u"gatecompensation", &m_gateCompensation},
        {u"startorderfromqual", &m_startOrderFromQualification},
        {u"variablewind", &m_variableWind}};
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        const std::u16string& tag = child.GetName();
        if (tag == u"startdate")
        {
            startText = child.GetAttribute(u"value");
        }
        else if (tag == u"finishdate")
        {
            finishText = child.GetAttribute(u"value");
        }
        else if (tag == u"cpudelay")
        {
            const uint32_t delay = ReadDwordAttribute(child, u"value");
            // Too large a delay is clamped, not refused: 2500 becomes 1000.
            m_cpuDelay = delay > kMaxCpuDelay ? kMaxCpuDelay : delay;
        }
        else if (tag == u"cpuskill")
        {
            const int32_t skill = ReadLongAttribute(child, u"value");
            // Clamped at both ends: -4000 becomes -1000 and 4000 becomes 1000.
            m_cpuSkill = skill < -kMaxCpuSkill ? -kMaxCpuSkill : (skill > kMaxCpuSkill ? kMaxCpuSkill : skill);
        }
        else if (tag == u"bib")
        {
            const std::u16string name = child.GetAttribute(u"name");
            // An empty name passes and is stored. An unusable one throws before SetBib, so name
            // and custom flag change together or not at all.
            if (!name.empty() && !IsValidFileName(name))
                throw CMExceptionInvalidData(u"Invalid bib name " + season_files::Quoted(name));
            SetBib(name, ReadBooleanAttribute(child, u"custom"));
        }
        else
        {
            for (const auto& [name, flag] : switches)
            {
                // A tag that matches no row is ignored, so unknown elements do not make a file
                // fail.
                if (tag == name)
                    *flag = ReadBooleanAttribute(child, u"value");
            }
        }
    }

    if (version == u"HVR4-Beta-1")
    {
        // The oldest files count days of the year; they become the next
        // occurrence of that period.
        const uint32_t startDay = TextToUnsigned(startText);
        const uint32_t finishDay = TextToUnsigned(finishText);
        CMDate start;
        CMDate finish;
        GetYearlyDateRange(startDay, finishDay, start, finish);
        m_startDate = start.ToText();
        m_finishDate = finish.ToText();
        // The texts of these files are day numbers, not dates, so they must not reach
        // NormaliseDate below.
        return;
    }
    m_startDate = NormaliseDate(startText);
    m_finishDate = NormaliseDate(finishText);
}
