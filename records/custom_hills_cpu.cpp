// The CPU-table downloads of the custom hills screen and the time stamp of
// the last complete one in "Hovarin\Settings\AI.cfg".
#include "records/custom_hills_screen.h"

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "engine/app/window_manager.h"
#include "engine/net/http_client.h"
#include "engine/net/server_requests.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "frontend/screen_log.h"
#include "gui/modal_box.h"
#include "hill/hill_catalogue.h"

namespace
{

// Written into AI.cfg with the time stamp; a file that carries another version text is read as
// having no stamp.
constexpr const char16_t* kAiVersion = u"HVR4-1.9.0";

std::u16string AiSettingsPath()
{
    return GetUserFilePath(kSettingsFolder, u"AI.cfg");
}

// The encoded id is also what RefreshList looks up among the table files for the first indicator,
// so both must encode the id in the same way.
std::u16string CpuTablePath(const std::u16string& name)
{
    return GetUserFilePath(kCustomHillAiFolder, EncodeFileName(name) + u".cpu");
}

// The key text of "AI.cfg" and the stored tables (the reader of the tables
// uses the same one).
const std::u16string& AiKeyText()
{
    // Without program keys this throws, so ReadAiTimestamps, which calls it inside its try block,
    // returns 0 and nothing is written under a missing key.
    if (gProgramKeys == nullptr)
        throw CMExceptionInvalidData();
    return gProgramKeys->GetKeyText(program_key::kAiTimestamps);
}

std::string BindingPrefix()
{
    return gProgramKeys != nullptr ? gProgramKeys->GetBindingPrefix() : std::string();
}

} // namespace

// Returns 0 for "no stamp", whatever the cause. The request then sends 0, and ApplyCpuAiListReply
// takes it as the sign of a first download.
uint32_t CMCustomHillsScreen::ReadAiTimestamps()
{
    try
    {
        CMUserFileReader reader(AiKeyText(), BindingPrefix());
        const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, AiSettingsPath());
        if (root == nullptr || root->GetName() != u"cpu-ai")
            return 0;
        const char16_t* version = root->GetAttributeOrDefault(u"version", nullptr);
        if (version == nullptr || std::u16string(version) != kAiVersion)
            return 0;
        return TextToUnsigned(root->GetAttribute(u"timestamp"));
    }
    catch (const CMException&)
    {
        // Missing, damaged, or a stamp that is no number.
        return 0;
    }
}

// Replaces the whole file with a single element. Errors are passed on, so callers keep the call
// inside a try block.
void CMCustomHillsScreen::WriteAiTimestamps(uint32_t timestamp)
{
    CMXmlElement root;
    root.SetName(u"cpu-ai");
    root.AddAttribute(u"version", kAiVersion);
    root.AddAttribute(u"timestamp", UnsignedToText(timestamp));
    CMUserFileWriter writer(AiKeyText(), BindingPrefix());
    SaveXmlFile(writer, root, AiSettingsPath());
}

void CMCustomHillsScreen::OnCpuAiButton(int32_t)
{
    AddChild(GetCpuQuestion());
    ShowModalBox(GetCpuQuestion());
}

void CMCustomHillsScreen::OnCpuAiQuestion(int32_t answer)
{
    if (answer == 0)
        OnCpuAiConfirmed();
}

// From here the table folder is not watched. Each way out of the download has to switch the watch
// on again: EndCpuDownload, OnAbortCpuAi and OnPopped do so.
void CMCustomHillsScreen::OnCpuAiConfirmed()
{
    CMMessageBox* progress = GetCpuProgress();
    // The number of tables is unknown until the list has come, so the counter's place in the text
    // is left empty.
    progress->SetText(ReplaceAll(Text(u"HILLS009"), u"%1", u""));
    AddChild(progress);
    ShowModalBox(progress);
    FrontEnd()->SetWatchCustomHillAi(false);
    m_cpuRunning = true;
    RequestCpuAiList();
}

void CMCustomHillsScreen::RequestCpuAiList()
{
    const CMServerSettings& settings = GetServerSettings();
    // Kept in a member because ApplyCpuAiListReply needs to know later which stamp was sent.
    m_storedTimestamp = ReadAiTimestamps();
    CMServerRequestBody body;
    body.AddLine(kClientIdentifier);
    body.AddLine(settings.clientIdentity1);
    body.AddLine(settings.clientIdentity2);
    body.AddLine(settings.cpuRequest);
    body.AddNumber(m_storedTimestamp);
    const CMFileList& files = *FrontEnd()->GetCustomHillFiles();
    const CMHillCatalogue& catalogue = *FrontEnd()->GetCustomHillCatalogue();
    for (uint32_t i = 0; i < files.GetCount(); ++i)
    {
        // A hill file the catalogue has no id for cannot be named to the server and is left out.
        const std::u16string* id = catalogue.GetIdByFile(files.GetName(i));
        if (id == nullptr)
            continue;
        // The "+" tells that the table is already on disk: id "abc" is sent as "abc+" when its
        // file exists, else as "abc".
        body.AddLine(WideToUtf8(*id) + (FileExists(CpuTablePath(*id)) ? "+" : ""));
    }
    if (!body.IsValid())
    {
        // The progress box is closed before the message box opens, here and in the other failure
        // paths.
        EndCpuDownload();
        Report(u"HILLS010", kServerKeyBadReply);
        return;
    }
    m_downloadClient->Post(settings.statistics.host.c_str(), "/download-cpu-ai/", settings.statistics.port,
                           kServerContentType, body.GetText().data(), static_cast<uint32_t>(body.GetText().size()),
                           this, &CMCustomHillsScreen::OnCpuAiListReply, &CMCustomHillsScreen::OnCpuAiListError);
}

void CMCustomHillsScreen::OnCpuAiListReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    CMByteReader reader(body, length);
    const CMServerReplyWord word = ReadServerReplyWord(status, reader);
    if (word != CMServerReplyWord::Ok)
    {
        EndCpuDownload();
        Report(u"HILLS010", GetServerFailureKey(word));
        return;
    }
    // The reader already stands behind the reply word, so the list is read on from there.
    ApplyCpuAiListReply(reader);
}

void CMCustomHillsScreen::ApplyCpuAiListReply(CMByteReader& reader)
{
    std::vector<std::u16string> names;
    uint32_t timestamp = 0;
    try
    {
        names = ReadServerCpuTableList(reader, timestamp);
        // A first download leaves the stamp 1 before any table is fetched, so a run that breaks
        // off later is followed by a request with 1, not 0. It also shows early whether the
        // settings file can be written.
        if (m_storedTimestamp == 0)
            WriteAiTimestamps(1);
    }
    catch (const CMExceptionInvalidData&)
    {
        EndCpuDownload();
        Report(u"HILLS010", kServerKeyBadReply);
        return;
    }
    catch (const CMException& error)
    {
        EndCpuDownload();
        ShowMessage(error.GetMessage());
        return;
    }
    // The members change only after the whole list has been read, so a bad reply leaves no
    // half-filled queue.
    m_newTimestamp = timestamp;
    m_cpuTables = std::move(names);
    m_cpuPosition = 0;
    if (m_cpuTables.empty())
    {
        EndCpuDownload();
        return;
    }
    DownloadCpuAi(0);
}

void CMCustomHillsScreen::OnCpuAiListError(int32_t)
{
    EndCpuDownload();
    Report(u"HILLS010", kServerKeyBadReply);
}

// Fetches one table; OnCpuAiFile calls it again for the next, so a single request runs at a time.
// The position must be below the number of tables. Position 0 of 3 is shown as "1/3".
void CMCustomHillsScreen::DownloadCpuAi(uint32_t position)
{
    m_cpuPosition = position;
    GetCpuProgress()->SetText(ReplaceAll(Text(u"HILLS009"), u"%1",
                                         UnsignedToText(position + 1) + u"/" +
                                             UnsignedToText(static_cast<uint32_t>(m_cpuTables.size()))));
    const CMServerSettings& settings = GetServerSettings();
    const std::string path = GetServerCpuTablePath(m_cpuTables[position]);
    m_downloadClient->Get(settings.hills.host.c_str(), path.c_str(), settings.hills.port, this,
                          &CMCustomHillsScreen::OnCpuAiFile, &CMCustomHillsScreen::OnCpuAiListError);
}

// The reply does not name its table, so m_cpuPosition tells which one it is. The first failure
// ends the run, but tables stored before it stay on disk. Without a check function no table is
// accepted.
void CMCustomHillsScreen::OnCpuAiFile(uint32_t status, const uint8_t* body, uint32_t length)
{
    if (status != 200 || m_cpuPosition >= m_cpuTables.size())
    {
        EndCpuDownload();
        Report(u"HILLS010", kServerKeyBadReply);
        return;
    }
    const std::u16string path = CpuTablePath(m_cpuTables[m_cpuPosition]);
    // Only a table the competitions will read is stored.
    if (!m_cpuTableCheck || !m_cpuTableCheck(path, body, length))
    {
        EndCpuDownload();
        Report(u"HILLS010", kServerKeyBadReply);
        return;
    }
    try
    {
        CMUserFileWriter writer(AiKeyText(), BindingPrefix());
        writer.Write(path, body, length, nullptr);
        // The folder watch is off during the run, so the file list has to be refreshed by hand.
        FrontEnd()->RefreshCustomHillAi();
        if (m_cpuPosition + 1 < m_cpuTables.size())
        {
            DownloadCpuAi(m_cpuPosition + 1);
            return;
        }
        // The server's stamp is stored only after the last table. A run that breaks off keeps the
        // earlier stamp, and the next request sends that one.
        WriteAiTimestamps(m_newTimestamp);
    }
    catch (const CMException& error)
    {
        EndCpuDownload();
        ShowMessage(error.GetMessage());
        return;
    }
    FrontEnd()->RefreshCustomHillAi();
    EndCpuDownload();
    LogScreen("cpu tables stored");
}

// Called as the progress box's answer, so it does not close the box as EndCpuDownload does. Tables
// already stored are kept, and the stamp is not moved on.
void CMCustomHillsScreen::OnAbortCpuAi(int32_t)
{
    m_downloadClient->Abort();
    m_cpuTables.clear();
    m_cpuPosition = 0;
    m_cpuRunning = false;
    FrontEnd()->SetWatchCustomHillAi(true);
}

// Empties the table list too, so callers must be finished with m_cpuTables before they call it.
void CMCustomHillsScreen::EndCpuDownload()
{
    CloseModalBox(GetCpuProgress());
    FrontEnd()->SetWatchCustomHillAi(true);
    m_cpuTables.clear();
    m_cpuPosition = 0;
    m_cpuRunning = false;
}
