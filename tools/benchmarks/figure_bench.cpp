// The dressed jumper with the program folder's models, designs and layers:
//   - the first full build of the outfit textures by a new builder (the
//     first ever, which decodes every layer, and a later one);
//   - a one-colour change per colour slot (the builder recomposes only the
//     steps that use it): the median over repetitions, per slot;
//   - a four-label bib render (two labels a side, the built-in picture);
//   - the preview's frame at 1280 x 960 (the figure filling the screen):
//     wall time and processor time of drawing and presenting.
// The goal for a one-colour change is under 33 ms.
//
// Usage: figure_bench <program folder> [frames]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "jumpers/bib.h"
#include "jumpers/bib_renderer.h"
#include "jumpers/jumper_models.h"
#include "jumpers/jumper_preview.h"
#include "jumpers/outfit.h"
#include "jumpers/outfit_texture_builder.h"
#include "platform/timing.h"
#include "tests/gui/gl_screen.h"
#include "tests/jumpers/figure_test_support.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 960;

double Milliseconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const char* const kSlotNames[kOutfitColourCount] = {
    "helmet shell",  "helmet padding", "helmet strap",  "goggles frame", "goggles visor", "goggles strap",
    "collar",        "sleeves front",  "sleeves rear",  "pants front",   "pants rear",    "suit edges",
    "suit zips",     "gloves",         "gloves palm",   "boots",         "boots outsole", "bindings front",
    "bindings rear", "bindings stick", "bindings clip", "skis top",      "skis bottom",   "skis sides"};

void MeasureBuilds(CMRenderDevice* device)
{
    const CMOutfit outfit = jumpertest::DesignedOutfit();
    auto start = std::chrono::steady_clock::now();
    {
        CMOutfitTextureBuilder first(device);
        first.Build(outfit);
    }
    std::printf("first full build (layers decoded)      %8.1f ms\n", Milliseconds(start));
    // The image surfaces keep their layers: a new builder composes all again.
    std::vector<double> again;
    for (int run = 0; run < 5; ++run)
    {
        start = std::chrono::steady_clock::now();
        CMOutfitTextureBuilder builder(device);
        builder.Build(outfit);
        again.push_back(Milliseconds(start));
    }
    std::printf("full build by a new builder            %8.1f ms (median of 5)\n", bench::Median(again));

    // The modern and the classic cut each count the sleeves' rear colour
    // differently; the classic cut shows every slot's cost.
    CMOutfit changing = outfit;
    changing.SetSuitCut(0);
    CMOutfitTextureBuilder builder(device);
    builder.Build(changing);
    double worst = 0.0;
    std::printf("one-colour change per slot (classic cut, median of 9):\n");
    for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
    {
        std::vector<double> times;
        for (int run = 0; run < 9; ++run)
        {
            changing.SetColour(slot, 0xff000000u | (0x10203u * static_cast<uint32_t>(run + slot)));
            start = std::chrono::steady_clock::now();
            builder.Build(changing);
            times.push_back(Milliseconds(start));
        }
        const double median = bench::Median(times);
        worst = std::max(worst, median);
        std::printf("  %-16s %8.2f ms\n", kSlotNames[slot], median);
    }
    std::printf("slowest one-colour change              %8.2f ms (goal: under 33 ms)\n", worst);
}

// A bib of two labels a side in the user's custom bib folder, on the
// built-in picture.
void WriteFourLabelBib()
{
    std::string bibs = WideToUtf8(GetDocumentsPath(kCustomBibsFolder, false));
    for (char& c : bibs)
        c = c == '\\' ? '/' : c;
    const fs::path folder = fs::path(bibs) / "Four";
    fs::create_directories(folder);
    fs::copy_file("Data Files/Outfits/Bibs/Default/Default-front.png", folder / "front.png",
                  fs::copy_options::overwrite_existing);
    const std::string label = "<label x=\"0.5\" y=\"%Y\" text=\"%T\" font=\"DejaVu Sans\" size=\"%S\" "
                              "color=\"0xff101014\" weight=\"700\" maxwidth=\"0.9\"/>";
    auto make = [&](const char* y, const char* text, const char* size)
    {
        std::string s = label;
        s.replace(s.find("%Y"), 2, y);
        s.replace(s.find("%T"), 2, text);
        s.replace(s.find("%S"), 2, size);
        return s;
    };
    std::ofstream(folder / "Default.xml")
        << "<bib version=\"HVR4-1.11.0\"><front texture=\"front.png\">" << make("0.66", "{number}", "0.42")
        << make("0.86", "{last-name@upper}", "0.11") << "</front><rear texture=\"front.png\">"
        << make("0.66", "{number}", "0.42") << make("0.2", "{nation-full}", "0.09") << "</rear></bib>";
}

void MeasureBib(CMRenderDevice* device)
{
    WriteFourLabelBib();
    CMBib bib;
    if (!bib.Load(u"Four", u"Default", true))
        throw CMException(u"the benchmark's bib was not written");
    CMBibRenderer renderer(device);
    std::vector<double> times;
    for (uint32_t run = 0; run < 21; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        renderer.Render(bib, 17 + run, 0, u"Anna Maria Berg", u"NOR", u"", u"");
        times.push_back(Milliseconds(start));
    }
    std::printf("four-label bib render                  %8.2f ms (median of 21, first %.2f ms)\n",
                bench::Median(times), times.front());
}

void MeasureFrames(guitest::GlScreen& screen, uint32_t frames)
{
    auto* preview = screen.Keep(std::make_unique<CMJumperPreview>(
        screen.GetWindowManager(), 0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)));
    preview->GetTextureBuilder()->Build(jumpertest::DesignedOutfit());
    preview->SetBibName(u"Anna Berg");
    preview->SetBibNation(u"NOR");
    preview->RenderBib();
    preview->ResetView();
    // The figure turns a little every frame, as after a drag.
    preview->OnLeftDown(600.0f, 400.0f, 0, 0);
    preview->OnMouseMove(610.0f, 400.0f, 0, 0);
    preview->OnLeftUp(610.0f, 400.0f, 0, 0);
    std::vector<double> wall;
    std::vector<double> cpu;
    for (uint32_t frame = 0; frame < frames + 10; ++frame)
    {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ReadThreadCpuSeconds();
        screen.GetWindowManager()->GetClock()->Tick();
        screen.root->UpdateTree();
        screen.root->AssignLayers(0xFFFFFFFFu);
        if (screen.device->RenderFrame() != CMRenderDevice::kFrameShown)
            throw CMExceptionGraphicsDevice();
        if (frame >= 10)
        {
            wall.push_back(Milliseconds(start));
            cpu.push_back((ReadThreadCpuSeconds() - cpuStart) * 1e3);
        }
    }
    std::printf(
        "preview frame at %u x %u                wall median %6.2f ms mean %6.2f ms, cpu median %6.2f ms\n",
        kWidth, kHeight, bench::Median(wall), bench::Mean(wall), bench::Median(cpu));
}

int RunBenchmark(const fs::path& programFolder, uint32_t frames)
{
    // The benchmark's own user folder for its bib.
    const fs::path home = fs::temp_directory_path() / "hvr4-figure-bench";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

    jumpertest::ProgramFolderScope folder(programFolder);
    guitest::GlScreen screen(kWidth, kHeight, folder.ReadAllEntries());
    const CMJumperModels models = RegisterJumperModels(*screen.device->GetModelCache());
    screen.GetWindowManager()->GetClock()->SetTimeSource([] { return PreciseTime(); });
    std::printf("jumper figure at %u x %u\n", kWidth, kHeight);
    MeasureBuilds(screen.device);
    MeasureBib(screen.device);
    MeasureFrames(screen, frames);
    CMBibRenderer::ReleaseCountryNames();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunOnProgramFolder(argc, argv, "figure_bench", 100, RunBenchmark);
}
