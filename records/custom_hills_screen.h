/*
 * Declares a menu screen that shows installed hills, new hills and updates in separate list views
 * and carries out long work in steps, through callbacks. A request for a list, a hill file or a
 * CPU table has one handler for the reply and another for a failure, so the work goes on after the
 * requesting method has returned. What must last between those calls is held in members, such as
 * m_queue with m_position for hills and m_cpuTables with m_cpuPosition for CPU tables. Downloads
 * and deletions have question boxes with answer handlers, kept apart from the methods for the
 * confirmed action.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"
#include "hill/server_hills.h"

// Declared by name only, since the class holds these types through pointers. Code that looks
// inside one of them has to include its own header.
class CMByteReader;
class CMCustomHillItem;
class CMCustomHillRow;
class CMEditBox;
class CMFrontEnd;
class CMGlobalHillRecords;
class CMHttpClient;
class CMLabel;
class CMListView;
class CMMessageBox;
class CMTextButton;
class CMVerticalScrollBar;

// The front end's screen of custom hills: the hills installed in
// "Custom Hills", the hills the hills server offers that are not installed,
// and those it offers in a newer version. It installs new hills and updates,
// deletes installed hills, starts practice on one (kPracticeEvent, then
// GetSelectedHill), and downloads the CPU tables of the installed hills
// (custom_hills_cpu.cpp). With no server set the lists of the servers stay
// empty and the request reports that the server cannot be reached.
class CMCustomHillsScreen : public CMMenuScreen, public CMFileListListener
{
public:
    enum Event : uint32_t
    {
        kPracticeEvent = 15
    };

    // Whether downloaded bytes are a CPU table that may be stored at the path.
    using CpuTableCheck = std::function<bool(const std::u16string& path, const uint8_t* bytes, uint32_t size)>;

    // The type of cpuTableCheck also admits an empty function, and calling an empty std::function
    // throws std::bad_function_call.
    CMCustomHillsScreen(CMFrontEnd* frontEnd, CpuTableCheck cpuTableCheck);
    // Has to be defined where CMHttpClient and CMGlobalHillRecords are complete types, because the
    // unique_ptr members delete such objects. A defaulted body in this header would not compile
    // for users that see only the forward declarations.
    ~CMCustomHillsScreen() override;

    // The file name of the installed hill clicked last.
    const std::u16string& GetSelectedHill() const { return m_selectedHill; }

    void Update() override;
    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    // The argument tells which list changed, so one listener can serve several lists by comparing
    // addresses.
    void OnListChanged(CMFileList& list) override;

    void RefreshList();
    void RebuildServerLists();
    void ApplyFilter();
    void OnFilterChanged(int32_t);
    void RequestHillList();
    // Has the shape of a CMHttpClient done handler. The body is plain bytes that end after length,
    // with no terminating zero to rely on. A failed transfer has a handler of its own, which gets
    // an error number in place of a status.
    void OnHillListReply(uint32_t status, const uint8_t* body, uint32_t length);
    void OnHillListError(int32_t error);
    void ApplyHillListReply(CMByteReader& reader);
    void OnDownloadNewHills(int32_t);
    void OnUpdateHills(int32_t);
    void OnDownloadQuestion(int32_t answer);
    void OnDownloadConfirmed();
    void OnServerItemClicked(int32_t position);
    void DownloadHill(uint32_t position);
    void OnHillFile(uint32_t status, const uint8_t* body, uint32_t length);
    void OnHillFileError(int32_t error);
    void OnAbortDownload(int32_t);
    void OnInstalledHillClicked(int32_t row);
    void OnInstalledHillRightClicked(int32_t row);
    void OnDeleteClicked(int32_t row);
    void OnDeleteAnswer(int32_t answer);
    void OnDeleteConfirmed();
    void OnBack(int32_t);
    // In the one-button box.
    void ShowMessage(const std::u16string& text);

    // CPU tables (custom_hills_cpu.cpp).
    static uint32_t ReadAiTimestamps();
    // Static like ReadAiTimestamps, so neither can reach m_storedTimestamp or m_newTimestamp by
    // itself; the value goes in and out as argument and result.
    static void WriteAiTimestamps(uint32_t timestamp);
    void OnCpuAiButton(int32_t);
    void OnCpuAiQuestion(int32_t answer);
    void OnCpuAiConfirmed();
    void RequestCpuAiList();
    void OnCpuAiListReply(uint32_t status, const uint8_t* body, uint32_t length);
    void ApplyCpuAiListReply(CMByteReader& reader);
    void OnCpuAiListError(int32_t error);
    void DownloadCpuAi(uint32_t position);
    void OnCpuAiFile(uint32_t status, const uint8_t* body, uint32_t length);
    void OnAbortCpuAi(int32_t);

    // For tests.
    CMHttpClient* GetListClient() const { return m_listClient.get(); }
    // Like the other pointers handed out here, this one is borrowed: the screen stays the owner,
    // and the caller must not delete it or use it after the screen is gone.
    CMHttpClient* GetDownloadClient() const { return m_downloadClient.get(); }
    // Refers to the live vector, not a copy. A change to the list shows through the reference and
    // can invalidate iterators taken from it.
    const std::vector<CMCountedPtr<CMCustomHillRow>>& GetInstalledRows() const { return m_installedRows; }
    const std::vector<CMCountedPtr<CMCustomHillItem>>& GetNewHillItems() const { return m_newItems; }
    const std::vector<CMCountedPtr<CMCustomHillItem>>& GetUpdateItems() const { return m_updateItems; }
    const CMServerHillList& GetServerEntries() const { return m_entries; }
    const std::vector<std::u16string>& GetCpuTableList() const { return m_cpuTables; }
    CMListView* GetInstalledView() const { return m_installedView.Get(); }
    CMListView* GetNewHillsView() const { return m_newView.Get(); }
    CMListView* GetUpdatesView() const { return m_updateView.Get(); }
    CMTextButton* GetNewHillsButton() const { return m_newButton.Get(); }
    CMTextButton* GetUpdatesButton() const { return m_updateButton.Get(); }
    CMTextButton* GetCpuButton() const { return m_cpuButton.Get(); }
    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    CMLabel* GetBusyLabel() const { return m_busyLabel.Get(); }
    CMMessageBox* GetOkBox() const { return m_okBox.Get(); }
    CMMessageBox* GetDownloadQuestion() const { return m_downloadQuestion.Get(); }
    CMMessageBox* GetDownloadProgress() const { return m_downloadProgress.Get(); }
    CMMessageBox* GetCpuQuestion() const { return m_cpuQuestion.Get(); }
    CMMessageBox* GetCpuProgress() const { return m_cpuProgress.Get(); }
    CMMessageBox* GetDeleteQuestion() const { return m_deleteQuestion.Get(); }
    CMGlobalHillRecords* GetGlobalHillRecords() const { return m_records.get(); }

private:
    CMFrontEnd* FrontEnd() const;
    std::u16string Text(const char16_t* key) const;
    // Takes text keys, whereas ShowMessage takes text that is ready to show.
    void Report(const char16_t* contextKey, const char16_t* failureKey);
    void EndHillDownload();
    // Queues the hills of a list and asks with the key's question.
    void AskDownload(const std::vector<uint32_t>& indexes, const char16_t* questionKey);
    void EndCpuDownload();
    void AddLabel(float x, float y, const std::u16string& text);
    CMTextButton* AddButton(const std::u16string& caption, float x, float y, float width);

    // Members are destroyed in reverse order of declaration: the boxes and views at the end
    // release their references first, then the rows and items, then the two clients, and this
    // function last. Moving a member changes that order.
    CpuTableCheck m_cpuTableCheck;
    std::unique_ptr<CMHttpClient> m_downloadClient;
    // Separate from m_downloadClient, so a list request and a file download do not share one
    // client object.
    std::unique_ptr<CMHttpClient> m_listClient;
    CMServerHillList m_entries;
    // Hills are held here as numbers, not as pointers or copies, so a number means something only
    // while the list it was taken from keeps its order.
    std::vector<uint32_t> m_newIndexes;
    std::vector<uint32_t> m_updateIndexes;
    std::vector<uint32_t> m_queue;
    uint32_t m_position = 0;
    std::vector<CMCountedPtr<CMCustomHillRow>> m_installedRows;
    std::vector<CMCountedPtr<CMCustomHillItem>> m_newItems;
    std::vector<CMCountedPtr<CMCustomHillItem>> m_updateItems;
    std::unique_ptr<CMGlobalHillRecords> m_records;
    std::u16string m_selectedHill;
    bool m_busy = false;
    uint32_t m_busyStart = 0;
    // Signed so that -1 can stand for no hill; 0 would already be the first index.
    int32_t m_deleteIndex = -1;

    uint32_t m_storedTimestamp = 0;
    uint32_t m_newTimestamp = 0;
    std::vector<std::u16string> m_cpuTables;
    uint32_t m_cpuPosition = 0;
    bool m_cpuRunning = false;

    std::vector<CMCountedPtr<CMLabel>> m_labels;
    CMCountedPtr<CMListView> m_installedView;
    CMCountedPtr<CMVerticalScrollBar> m_installedBar;
    CMCountedPtr<CMListView> m_newView;
    CMCountedPtr<CMVerticalScrollBar> m_newBar;
    CMCountedPtr<CMListView> m_updateView;
    CMCountedPtr<CMVerticalScrollBar> m_updateBar;
    CMCountedPtr<CMTextButton> m_cpuButton;
    CMCountedPtr<CMTextButton> m_backButton;
    CMCountedPtr<CMTextButton> m_newButton;
    CMCountedPtr<CMTextButton> m_updateButton;
    CMCountedPtr<CMLabel> m_busyLabel;
    CMCountedPtr<CMEditBox> m_filter;
    CMCountedPtr<CMMessageBox> m_downloadQuestion;
    CMCountedPtr<CMMessageBox> m_downloadProgress;
    CMCountedPtr<CMMessageBox> m_cpuQuestion;
    CMCountedPtr<CMMessageBox> m_cpuProgress;
    CMCountedPtr<CMMessageBox> m_okBox;
    CMCountedPtr<CMMessageBox> m_deleteQuestion;
};
