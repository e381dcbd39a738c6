#include "online/online_menu_screen.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/xml_attribute_readers.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "jumpers/outfit.h"
#include "jumpers/outfit_editor.h"
#include "online/chat_panel.h"

namespace
{

constexpr const char16_t* kRoot = u"onlinegame-settings";
constexpr const char16_t* kVersion = u"HVR4-1.11.0";
constexpr const char16_t* kOldVersion = u"HVR4-Beta-1";

const char16_t* RequireAttribute(const CMXmlElement& element, std::u16string_view name)
{
    const char16_t* value = element.GetAttribute(name);
    if (value == nullptr)
        throw CMExceptionInvalidData(u"Missing attribute " + std::u16string(name) + u" of element " +
                                     element.GetName() + u".");
    return value;
}

} // namespace

void CMOnlineMenuScreen::LoadSettings(const std::u16string& path)
{
    m_submitCheckBox->SetChecked(true);
    CMOutfit& outfit = m_outfitEditor->GetOutfit();
    outfit.SetDefaults();
    if (gUserFileReader == nullptr)
        throw CMExceptionFileNotFound(path);
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(*gUserFileReader, path);
    if (!root || root->GetName() != kRoot)
        throw CMExceptionInvalidFile(path);
    const char16_t* version = root->GetAttribute(u"version");
    if (version == nullptr || (std::u16string_view(version) != kVersion && std::u16string_view(version) != kOldVersion))
        throw CMExceptionInvalidVersion(path);
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        const std::u16string& name = child.GetName();
        if (name == u"outfit")
            outfit.Read(child);
        else if (name == u"colors")
            outfit.ReadLegacyColors(child);
        else if (name == u"player")
            m_playerList->SelectByText(RequireAttribute(child, u"value"));
        else if (name == u"chat")
            SetChatEnabled(TextToBoolean(RequireAttribute(child, u"value")));
        else if (name == u"submit-hillrecords")
            m_submitCheckBox->SetChecked(TextToBoolean(RequireAttribute(child, u"value")));
        else if (name == u"bib")
            m_bibList->SelectValue(RequireAttribute(child, u"name"), ReadBooleanAttribute(child, u"custom"));
    }
}

void CMOnlineMenuScreen::SaveSettings(const std::u16string& path)
{
    CMXmlElement root;
    root.SetName(kRoot);
    root.AddAttribute(u"version", kVersion);
    root.AppendChild(m_outfitEditor->GetOutfit().Write());
    CMXmlElement* player = root.CreateChild();
    player->SetName(u"player");
    player->AddAttribute(u"value", m_playerList->GetSelectedText());
    CMXmlElement* chat = root.CreateChild();
    chat->SetName(u"chat");
    chat->AddAttribute(u"value", BooleanToText(IsChatEnabled()));
    CMXmlElement* submit = root.CreateChild();
    submit->SetName(u"submit-hillrecords");
    submit->AddAttribute(u"value", BooleanToText(IsSubmitHillRecords()));
    CMXmlElement* bib = root.CreateChild();
    bib->SetName(u"bib");
    bib->AddAttribute(u"name", GetBibName());
    bib->AddAttribute(u"custom", BooleanToText(IsCustomBib()));
    if (gUserFileWriter == nullptr)
        throw CMExceptionInvalidData(u"No writer for " + path);
    SaveXmlFile(*gUserFileWriter, root, path);
}
