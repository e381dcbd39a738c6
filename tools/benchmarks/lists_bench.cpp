// Scrolled lists through the whole frame at 1280 x 960 with the build's
// generated sheet and fonts:
//   - a list view of 1180 x 650 with its bar, each row a menu-item button and
//     two labels, with 10, 100, 1,000 and 10,000 rows: the fill time, then per frame
//     the processor time of the window manager thread (scrolling, update,
//     layer numbering, layouts; the drawing apart) and the label layouts,
//     scrolled one row a frame by the bar and by the wheel;
//   - a drop-down list of 1,000 items: opening it, and auto-scrolling it with
//     the pointer held below it;
//   - the name-list and file-name dialogs over a folder of 10,000 files: Show
//     and one keystroke's filter pass, beside the search filter alone;
//   - 500 result rows whose record markers alternate.
//
// Usage: lists_bench <build folder> <source folder> [frames]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_list.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "gui/buttons.h"
#include "gui/drop_down_list.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "platform/input_messages.h"
#include "platform/timing.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

// The processor time of the last frame's drawing and present.
double gRenderSeconds = 0.0;

constexpr float kRowHeight = 25.0f;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// One list row: a menu-item button and two labels.
class Row : public CMUiElement
{
public:
    Row(CMWindowManager* wm, uint32_t index)
        : CMUiElement(wm, 0.0f, kRowHeight * static_cast<float>(index), 1180.0f, kRowHeight),
          m_button(new CMMenuItemButton(wm, u"Ski jumper " + UnsignedToText(index), 0.0f, 0.0f, 600.0f,
                                        kRowHeight)),
          m_nation(new CMLabel(wm, 700.0f, 12.0f, u"NOR", u"Fonts\\default.xml", 24.0f, 0xFFFF77u, 1.0f, 1.0f,
                               0, 1, -1.0f, -1.0f)),
          m_points(new CMLabel(wm, 1100.0f, 12.0f, UnsignedToText(index * 7 % 1000), u"Fonts\\default.xml",
                               24.0f, 0xFFFF77u, 1.0f, 1.0f, 2, 1, -1.0f, -1.0f))
    {
        AddChild(m_button.Get());
        AddChild(m_nation.Get());
        AddChild(m_points.Get());
    }

private:
    CMCountedPtr<CMMenuItemButton> m_button;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMLabel> m_points;
};

void MeasureList(guitest::GlScreen& screen, uint32_t rows, uint32_t frames)
{
    CMWindowManager* wm = screen.GetWindowManager();
    auto view = std::make_unique<CMListView>(wm, 40.0f, 150.0f, 1180.0f, 650.0f, 0.0f, kRowHeight);
    auto bar = std::make_unique<CMVerticalScrollBar>(wm, 1220.0f, 150.0f, 650.0f);
    screen.root->AddChild(view.get());
    screen.root->AddChild(bar.get());
    bar->SetTarget(view.get());
    std::vector<std::unique_ptr<Row>> items;
    const auto fillStart = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < rows; ++i)
    {
        items.push_back(std::make_unique<Row>(wm, i));
        view->AddChild(items.back().get());
    }
    bar->SetItemCount(rows);
    const double fill = Milliseconds(fillStart);
    gRenderSeconds = bench::RunUiFrame(screen);
    for (int byWheel = 0; byWheel < 2; ++byWheel)
    {
        std::vector<double> ui;
        uint64_t layouts = 0;
        bar->ScrollToTop();
        for (uint32_t frame = 0; frame < frames; ++frame)
        {
            const uint64_t before = CMLabel::GetTotalLayoutCount();
            const double start = ReadThreadCpuSeconds();
            // Down one row, back to the top when the end is near.
            if (bar->GetPosition() + 1 + bar->GetPageSize() > rows)
                bar->ScrollToTop();
            else if (byWheel != 0)
                wm->QueueMessage(CMInputRecord{kInputMouseWheel,
                                               static_cast<uint32_t>(static_cast<uint16_t>(-120)) << 16,
                                               (400u << 16) | 400u, 0});
            else
                bar->ScrollTo(bar->GetPosition() + 1);
            gRenderSeconds = bench::RunUiFrame(screen);
            ui.push_back(ReadThreadCpuSeconds() - start - gRenderSeconds);
            layouts += CMLabel::GetTotalLayoutCount() - before;
        }
        const bench::Timing t = bench::Summarise(ui);
        std::printf(
            "%6u rows, scrolled by the %-5s fill %8.2f ms  ui per frame median %6.3f ms mean %6.3f ms  "
            "layouts/frame %5.2f\n",
            rows, byWheel != 0 ? "wheel" : "bar", fill, t.median * 1e3, t.mean * 1e3,
            static_cast<double>(layouts) / frames);
    }
    view->RemoveAllChildren();
    items.clear();
    view->RemoveFromParent();
    bar->RemoveFromParent();
}

void MeasureDropDown(guitest::GlScreen& screen)
{
    CMWindowManager* wm = screen.GetWindowManager();
    auto list = std::make_unique<CMDropDownList>(wm, 100.0f, 100.0f, 400.0f, 10, false, 30.0f, 25.0f);
    screen.root->AddChild(list.get());
    auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < 1000; ++i)
        list->AddItem(u"Hill " + UnsignedToText(i));
    const double fill = Milliseconds(start);
    list->Select(500);
    start = std::chrono::steady_clock::now();
    list->SetOpen(true);
    gRenderSeconds = bench::RunUiFrame(screen);
    const double open = Milliseconds(start);
    // Held below the list: one row per 200 ms of the clock.
    wm->QueueMessage(CMInputRecord{kInputLeftButtonDown, kMouseStateLeft, (115u << 16) | 120u, 0});
    std::vector<double> frames;
    for (int i = 0; i < 100; ++i)
    {
        const double cpu = ReadThreadCpuSeconds();
        wm->QueueMessage(CMInputRecord{kInputMouseMove, 0, (500u << 16) | 120u, 0});
        gRenderSeconds = bench::RunUiFrame(screen);
        frames.push_back(ReadThreadCpuSeconds() - cpu - gRenderSeconds);
    }
    const bench::Timing t = bench::Summarise(frames);
    std::printf(
        "1000-item drop-down: fill %.2f ms, open %.2f ms (with its frame), held below: ui per frame median "
        "%.3f ms (scroll position %u)\n",
        fill, open, t.median * 1e3, list->GetScrollPosition());
    wm->ClearInputTargets();
    list->SetOpen(false);
    list->RemoveFromParent();
}

// The name-list and file-name dialogs over a watched folder of 10,000 files:
// Show (rows made for every file) and one keystroke's filter pass, beside the
// search filter alone over the same names.
void MeasureDialogs(guitest::GlScreen& screen, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (uint32_t i = 0; i < 10000; ++i)
        std::ofstream(folder / ("Calendar " + std::to_string(i) + ".cal")) << "x";
    CMFileList files(Utf8ToWide(folder.string()) + u"/", u"cal", true, false);
    CMWindowManager* wm = screen.GetWindowManager();
    auto save = std::make_unique<CMNameListDialog>(wm, u"Save", 500.0f, 10, 40, &files, CMDialogHandler());
    auto open = std::make_unique<CMFileNameDialog>(wm, u"Open", 500.0f, 10, 40, &files, CMDialogHandler());
    for (CMFolderDialog* dialog :
         {static_cast<CMFolderDialog*>(save.get()), static_cast<CMFolderDialog*>(open.get())})
    {
        screen.root->AddChild(dialog);
        auto start = std::chrono::steady_clock::now();
        dialog->Show();
        wm->RunDeferredCalls();
        const double show = Milliseconds(start);
        start = std::chrono::steady_clock::now();
        wm->QueueMessage(CMInputRecord{kInputChar, u'7', 1, 0});
        wm->DispatchQueuedMessages();
        const double keystroke = Milliseconds(start);
        std::printf("%-18s over 10,000 files: show %8.2f ms, one keystroke's filter pass %6.2f ms\n",
                    dialog == save.get() ? "name-list dialog" : "file-name dialog", show, keystroke);
        dialog->Close();
    }
    std::vector<std::u16string> names;
    for (uint32_t i = 0; i < files.GetCount(); ++i)
        names.push_back(files.GetName(i));
    const double filterOnly = bench::Best(5,
                                          [&]
                                          {
                                              const CMSearchFilter filter(u"7");
                                              size_t matches = 0;
                                              for (const std::u16string& name : names)
                                                  matches += filter.Matches(name.c_str()) ? 1 : 0;
                                              if (matches == 0)
                                                  std::printf("no match\n");
                                          });
    std::printf("search filter alone over the same names: %.2f ms\n", filterOnly * 1e3);
    std::filesystem::remove_all(folder);
}

// 500 result rows whose record markers alternate.
void MeasureResultRows(guitest::GlScreen& screen, uint32_t frames)
{
    CMWindowManager* wm = screen.GetWindowManager();
    auto view = std::make_unique<CMListView>(wm, 40.0f, 150.0f, 1180.0f, 650.0f, 0.0f, 24.0f);
    screen.root->AddChild(view.get());
    std::vector<std::unique_ptr<CMResultRowButton>> rows;
    for (uint32_t i = 0; i < 500; ++i)
    {
        rows.push_back(std::make_unique<CMResultRowButton>(wm, 620.0f, 24.0f * static_cast<float>(i), 120.0f,
                                                           24.0f, 0xFFFF77u, 24.0f));
        rows.back()->SetLeftText(UnsignedToText(100 + i % 50));
        rows.back()->SetRecordMarkers(1u << 2, 1u << 3, 1u << 4, 0);
        view->AddChild(rows.back().get());
    }
    gRenderSeconds = bench::RunUiFrame(screen);
    std::vector<double> ui;
    for (uint32_t frame = 0; frame < frames; ++frame)
    {
        const double start = ReadThreadCpuSeconds();
        gRenderSeconds = bench::RunUiFrame(screen);
        ui.push_back(ReadThreadCpuSeconds() - start - gRenderSeconds);
    }
    const bench::Timing t = bench::Summarise(ui);
    std::printf("500 result rows with alternating markers: ui per frame median %.3f ms mean %.3f ms\n",
                t.median * 1e3, t.mean * 1e3);
    view->RemoveAllChildren();
    view->RemoveFromParent();
}

int Run(uint32_t frames)
{
    auto screen = std::make_unique<guitest::GlScreen>(1280, 960, guitest::WidgetEntries());
    screen->device->GetCursor()->Load(u"Sprites\\cursor.png", 0.0f, 0.0f, 63.0f, 63.0f, 32.0f, 32.0f);
    screen->device->GetCursor()->SetVisible(true);
    std::printf("lists at 1280 x 960, %u frames each (ui: the window manager thread's processor time without "
                "the drawing)\n",
                frames);
    // 10 rows fit the window of 26 and do not scroll; 100 and 1,000 fill it
    // and scroll as 10,000 do, the like-for-like comparison.
    for (uint32_t rows : {10u, 100u, 1000u, 10000u})
        MeasureList(*screen, rows, frames);
    MeasureDropDown(*screen);
    MeasureDialogs(*screen, std::filesystem::temp_directory_path() / "hvr4-lists-bench");
    MeasureResultRows(*screen, frames);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunOnBuildAndSourceFolders(argc, argv, "lists_bench", 100, Run);
}
