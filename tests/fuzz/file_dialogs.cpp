// Drives the name-list and file-name dialogs over a fake folder listing with
// arbitrary input: file names of any characters (escapes included), typed
// text, row and delete clicks, refreshes, accept and cancel, question
// answers. The file dialog's selected name is always empty or a listed file.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/text_conversion.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/modal_box.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/gui/widget_fixture.h"

namespace
{

// The folder the listed files are written into, removed at exit.
struct ScratchFolder
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("hvr4-fuzz-file-dialogs-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

struct Owner
{
    void OnResult(bool) { ++results; }
    void OnDelete(bool) { ++deletes; }
    int results = 0;
    int deletes = 0;
};

} // namespace

HVR4_FUZZ_TARGET(file_dialogs)
{
    if (size > 4096)
        return 0;
    static guitest::WidgetFixture* fixture = new guitest::WidgetFixture();
    static ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.path;
    CMWindowManager* wm = fixture->GetWindowManager();
    fuzztest::StartInput(*wm);
    size_t at = 0;
    const auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    // The folder's files: names from the input, written for real so that the
    // list reads them as the monitors would.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const uint32_t files = byte() % 12;
    for (uint32_t i = 0; i < files; ++i)
    {
        std::string name;
        const uint32_t length = 1 + byte() % 10;
        for (uint32_t k = 0; k < length; ++k)
        {
            const char c = static_cast<char>(byte());
            // Only what a folder can hold; the game's escapes ("~3") included.
            if (c != '/' && c != 0 && c != '.')
                name.push_back(c);
        }
        if (!name.empty())
            std::ofstream(folder / (name + ".cal")) << "x";
    }
    CMFileList list(Utf8ToWide(folder.string()) + u"/", u"cal", true, false);
    Owner owner;
    auto* save = new CMNameListDialog(wm, u"Save", 500.0f, 10, 40, &list, &owner, &Owner::OnResult);
    auto* open = new CMFileNameDialog(wm, u"Open", 500.0f, 10, 40, &list, &owner, &Owner::OnResult);
    open->SetDeleteHandler(&owner, &Owner::OnDelete);
    save->SetOverwritePrompt(u"Overwrite?");
    while (at < size)
    {
        const uint8_t op = byte();
        CMFolderDialog* dialog = (op & 0x80) != 0 ? static_cast<CMFolderDialog*>(open) : save;
        switch (op % 9)
        {
        case 0:
            if (dialog->GetParent() == nullptr)
            {
                fixture->GetRoot()->AddChild(dialog);
                dialog->Show();
            }
            break;
        case 1:
            fixture->Char(static_cast<char16_t>(byte() | (byte() << 8)));
            break;
        case 2:
            fixture->Key(byte() % 2 == 0 ? 13 : 27);
            break;
        case 3:
            dialog->OnRowClicked(static_cast<int32_t>(byte()) - 4);
            break;
        case 4:
            open->OnDeleteClicked(static_cast<int32_t>(byte()) - 4);
            break;
        case 5:
            list.Rescan();
            break;
        case 6:
            dialog->Accept();
            break;
        case 7:
            dialog->GetNameBox()->SetText(std::u16string(1, static_cast<char16_t>(u'a' + byte() % 26)), true);
            break;
        default:
            fixture->Frame(20);
            break;
        }
        const std::u16string& selected = open->GetSelectedName();
        if (!selected.empty() && !list.Contains(selected))
            std::abort();
        if (save->GetText().size() > 40)
            std::abort();
    }
    wm->ClearInputTargets();
    for (CMMessageBox* box : {save->GetOverwriteBox(), save->GetLeftOutBox(), save->GetRefusedBox(),
                              save->GetDeleteBox(), open->GetDeleteBox()})
        CloseModalBox(box);
    save->Close();
    open->Close();
    delete save;
    delete open;
    return 0;
}
