// The layout of a long text against a short one, at 1280 x 960 with the
// build's font, for texts of "W" from 100 characters up to 600,000 (about
// 600 KB of UTF-8 in ASCII, what a peer may send as a name):
//   - a shown label given the whole text: the time its layout takes, per
//     1,000 characters, the glyph quads it makes and the frame that draws
//     them (every glyph is drawn, so the cost grows with the text, and
//     should grow no faster);
//   - the same label cut to a list cell's width (a clip width of 300): the
//     layout looks only at what fits;
//   - a label with a maximum width of 300, left-aligned: the layout stops
//     where the width ends;
//   - a chat message whose sender's name is the text: from AddMessage to the
//     next frame drawn (the name is cut to the line).
// Each figure is the best of three runs.
//
// Usage: textlayout_bench <build folder> <source folder> [longest]
// `longest` leaves out the longer texts (an earlier build's layout took
// minutes for 160,000 characters: tools/bench-before COMMIT textlayout 80000).
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/app/window_manager.h"
#include "engine/sprites/sprite_group.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"
#include "online/chat_panel.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// A left-aligned label at size 22 as the lists and the chat show text.
CMLabel* MakeLabel(guitest::GlScreen& screen, float maxWidth)
{
    return new CMLabel(screen.GetWindowManager(), 20.0f, 100.0f, u"", kDefaultFont, 22.0f, 0xFFFFFFu, 1.0f, 1.0f,
                       0, 0, maxWidth, -1.0f);
}

struct Figures
{
    double layout = 1e30;
    double frame = 1e30;
    size_t quads = 0;
};

// A shown label given the text: the best layout and frame of the runs.
Figures LayOutLabel(guitest::GlScreen& screen, const std::u16string& text, float clipWidth, float maxWidth)
{
    Figures figures;
    for (int run = 0; run < kRuns; ++run)
    {
        CMCountedPtr<CMLabel> label(MakeLabel(screen, maxWidth));
        label->SetClipWidth(clipWidth);
        screen.root->AddChild(label.Get());
        bench::RunUiFrame(screen);
        const auto start = Clock::now();
        label->SetText(text);
        figures.layout = std::min(figures.layout, Milliseconds(start));
        figures.quads = label->GetTextDrawable() != nullptr ? label->GetTextDrawable()->GetSpriteCount() : 0;
        const auto frameStart = Clock::now();
        bench::RunUiFrame(screen);
        figures.frame = std::min(figures.frame, Milliseconds(frameStart));
        screen.root->RemoveChild(label.Get());
    }
    return figures;
}

// A chat message from a sender of that name: AddMessage up to the next
// frame drawn, which makes its lines.
Figures ChatMessage(guitest::GlScreen& screen, const std::u16string& name)
{
    Figures figures;
    for (int run = 0; run < kRuns; ++run)
    {
        CMCountedPtr<CMChatPanel> chat(new CMChatPanel(screen.GetWindowManager()));
        screen.root->AddChild(chat.Get());
        bench::RunUiFrame(screen);
        const auto start = Clock::now();
        chat->AddMessage(name, u"hello", 0xFFFF00u, 0xFFFF00u);
        bench::RunUiFrame(screen);
        figures.frame = std::min(figures.frame, Milliseconds(start));
        screen.root->RemoveChild(chat.Get());
    }
    return figures;
}

void Print(const char* what, size_t length, const Figures& figures, bool frame)
{
    std::printf("%-34s %7zu characters: layout %9.2f ms (%8.4f ms per 1,000 characters), %7zu glyph quads", what,
                length, figures.layout, figures.layout * 1000.0 / static_cast<double>(length), figures.quads);
    if (frame)
        std::printf(", next frame %8.2f ms", figures.frame);
    std::printf("\n");
}

int Run(uint32_t longest)
{
    guitest::GlScreen screen(1280, 960, guitest::WidgetEntries());
    guitest::LoadEnglishTexts(*screen.GetWindowManager()->GetLanguageTable());
    std::vector<size_t> lengths;
    for (size_t length : {100u, 1000u, 10000u, 40000u, 80000u, 160000u, 600000u})
    {
        if (length <= longest)
            lengths.push_back(length);
    }
    for (size_t length : lengths)
        Print("a label, the whole text", length, LayOutLabel(screen, std::u16string(length, u'W'), 0.0f, -1.0f), true);
    for (size_t length : lengths)
        Print("a label cut to a cell of 300", length, LayOutLabel(screen, std::u16string(length, u'W'), 300.0f, -1.0f),
              false);
    for (size_t length : lengths)
        Print("a label of at most 300 across", length, LayOutLabel(screen, std::u16string(length, u'W'), 0.0f, 300.0f),
              false);
    for (size_t length : lengths)
    {
        const Figures figures = ChatMessage(screen, u"<" + std::u16string(length, u'W') + u">");
        std::printf("%-34s %7zu characters: AddMessage to the next frame drawn %9.2f ms\n", "a chat message's sender",
                    length, figures.frame);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return bench::RunOnBuildAndSourceFolders(argc, argv, "textlayout_bench", 600000u, Run);
}
