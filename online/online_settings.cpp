/*
 * Moves the online settings between the menu and a file, with a CMOnlineSettingsValues in between
 * that keeps the XML away from the controls. Both directions need the global user file reader or
 * writer to be set first and throw without it.
 */
#include "online/online_menu_screen.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/shown_path.h"
#include "core/user_file_codec.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "jumpers/outfit.h"
#include "jumpers/outfit_editor.h"
#include "online/chat_panel.h"
#include "online/online_settings_file.h"

void CMOnlineMenuScreen::LoadSettings(const std::u16string& path)
{
    // The check box and outfit are reset before the checks that throw, so a failed load leaves
    // these two at their defaults while player, chat and bib stay as they were.
    m_submitCheckBox->SetChecked(true);
    CMOutfit& outfit = m_outfitEditor->GetOutfit();
    outfit.SetDefaults();
    if (gUserFileReader == nullptr)
        throw CMExceptionFileNotFound(PathForMessage(path));
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(*gUserFileReader, path);
    if (!root)
        throw CMExceptionInvalidFile(PathForMessage(path));
    // Read whole before anything is applied: a damaged file changes nothing.
    CMOnlineSettingsValues values;
    online_settings_file::Read(*root, path, values);
    outfit.CopyFrom(values.outfit);
    if (values.playerRead)
        m_playerList->SelectByText(values.player);
    if (values.chatRead)
        SetChatEnabled(values.chat);
    // Needs no read flag: without the element the value keeps its initial true, the same as the
    // reset above.
    m_submitCheckBox->SetChecked(values.submitHillRecords);
    if (values.bibRead)
        m_bibList->SelectValue(values.bibName, values.customBib);
}

void CMOnlineMenuScreen::SaveSettings(const std::u16string& path)
{
    CMOnlineSettingsValues values;
    // The read flags stay false here, because Write ignores them and puts out every element.
    values.outfit.CopyFrom(m_outfitEditor->GetOutfit());
    values.player = m_playerList->GetSelectedText();
    values.chat = IsChatEnabled();
    values.submitHillRecords = IsSubmitHillRecords();
    values.bibName = GetBibName();
    values.customBib = IsCustomBib();
    if (gUserFileWriter == nullptr)
        throw CMExceptionInvalidData(u"No writer for " + PathForMessage(path));
    SaveXmlFile(*gUserFileWriter, *online_settings_file::Write(values), path);
}
