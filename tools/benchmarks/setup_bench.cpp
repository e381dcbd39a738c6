// The setup program's work, step by step: each listing its dialog makes (the
// displays with their modes and the limits of the game's OpenGL context, the
// sound outputs, the language files), OK's write of the twelve values beside
// the game's reading of that file, and the time from starting Setup until
// its dialog is on screen (goal: within 1 s under Xvfb). Medians over the
// runs.
//
// Usage: setup_bench <program folder> <work folder> [runs]
// Needs a display (tools/bench runs it under Xvfb when there is none) and
// xdotool, which finds the dialog's window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/settings_key.h"
#include "platform/display_adapters.h"
#include "platform/settings_store.h"
#include "programs/app/startup.h"
#include "setup/setup_dialog.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

namespace fs = std::filesystem;
using bench::Clock;

// The median time of `runs` calls of `action`, in milliseconds.
template <typename Action> double MedianMs(int runs, Action action)
{
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = Clock::now();
        action();
        samples.push_back(bench::MillisecondsSince(start));
    }
    return bench::Median(samples);
}

// The system's displays and drivers, the languages of the program folder.
class ProgramFolderSources : public setup::CMSetupSources
{
public:
    explicit ProgramFolderSources(std::string folder) : m_folder(std::move(folder)) {}
    std::unique_ptr<setup::CMLanguageList> MakeLanguageList() override
    {
        auto list = std::make_unique<setup::CMLanguageList>();
        list->EnumerateFolder(m_folder);
        return list;
    }
    void ShowMessage(const std::string& text) override
    {
        std::fprintf(stderr, "setup_bench: %s\n", text.c_str());
    }

private:
    std::string m_folder;
};

// The output of a shell command.
std::string Run(const std::string& command)
{
    std::string text;
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        return text;
    char buffer[256];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, output)) > 0)
        text.append(buffer, got);
    pclose(output);
    return text;
}

// Starts the program and waits until xdotool sees its dialog; the time in
// milliseconds, or a negative number when no dialog showed within 30 s.
// Its messages go to the end of `log`.
double TimeUntilDialog(const std::string& program, const fs::path& log)
{
    const auto start = Clock::now();
    std::string pid = Run("'" + program + "' >/dev/null 2>>'" + log.string() + "' & echo $!");
    pid = pid.substr(0, pid.find('\n'));
    if (pid.empty())
        return -1.0;
    const std::string search =
        "xdotool search --all --onlyvisible --pid " + pid + " --name '^Hovarin Setup$' 2>/dev/null";
    double shown = -1.0;
    while (bench::MillisecondsSince(start) < 30000.0)
    {
        if (!Run(search).empty())
        {
            shown = bench::MillisecondsSince(start);
            break;
        }
        // Gently: a flood of connections can keep the display from the program.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The next run may only start once this copy has let its lock go.
    Run("kill " + pid + "; while kill -0 " + pid + " 2>/dev/null; do sleep 0.05; done");
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return bench::Usage("setup_bench <program folder> <work folder> [runs]");
    const std::string folder = fs::absolute(argv[1]).string();
    const fs::path work = fs::absolute(argv[2]);
    const int runs = bench::RunsArgument(argc, argv, 3, 5);

    // A user of its own: the settings and the lock stay in the work folder.
    fs::remove_all(work);
    const fs::path config = work / "home" / ".config";
    const fs::path runtime = work / "runtime";
    fs::create_directories(config);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("HVR4_NO_MESSAGE_BOX", "1", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);

    std::vector<platform::DisplayAdapter> displays;
    const double displaysMs = MedianMs(runs,
                                       [&]
                                       {
                                           platform::EnumerateDisplayAdapters(displays);
                                           setup::CMAdapterList list(displays);
                                       });
    if (displays.empty())
    {
        std::fprintf(stderr, "setup_bench: no display\n");
        return 1;
    }
    size_t modes = 0;
    for (const platform::DisplayAdapter& display : displays)
        modes += display.modes.size();
    std::printf("displays with modes and GL limits: %7.2f ms  (%zu displays, %zu modes, %u samples, "
                "anisotropy %u, \"%s\")\n",
                displaysMs, displays.size(), modes, displays[0].limits.maxSamples,
                displays[0].limits.maxAnisotropy, displays[0].limits.rendererName.c_str());

    int32_t drivers = 0;
    const double driversMs = MedianMs(runs, [&] { drivers = setup::CMSoundDriverList().GetCount(); });
    std::printf("sound outputs:                     %7.2f ms  (%d drivers)\n", driversMs, drivers);

    int32_t languages = 0;
    const double languagesMs = MedianMs(runs,
                                        [&]
                                        {
                                            setup::CMLanguageList list;
                                            list.EnumerateFolder(folder);
                                            languages = list.GetCount();
                                        });
    std::printf("languages:                         %7.2f ms  (%d files)\n", languagesMs, languages);

    ProgramFolderSources sources(folder);
    setup::CMSetupDialog dialog(sources);
    if (!dialog.OnInitDialog())
        return 1;
    const setup::CMSetupValues values = dialog.CollectValues();
    bool written = true;
    const double writeMs = MedianMs(runs, [&] { written = written && setup::WriteSetupValues(values); });
    bool read = true;
    const double readMs = MedianMs(runs,
                                   [&]
                                   {
                                       auto key = OpenSettingsKey(kSetupSettingsFolder);
                                       read =
                                           read && key != nullptr && ReadGameSettings(*key).videoWidth != 0;
                                   });
    if (!written || !read)
    {
        std::fprintf(stderr, "setup_bench: the settings could not be written and read back\n");
        return 1;
    }
    std::printf("OK's write of the twelve values:   %7.2f ms  (one atomic rewrite, synced)\n", writeMs);
    std::printf("the game's reading of that file:   %7.2f ms\n", readMs);

    std::vector<double> ready;
    for (int run = 1; run <= runs; ++run)
    {
        const double ms = TimeUntilDialog(folder + "/Setup", work / "setup.err");
        if (ms < 0.0)
        {
            std::fprintf(stderr, "setup_bench: run %d showed no dialog (see %s)\n", run,
                         (work / "setup.err").c_str());
            return 1;
        }
        ready.push_back(ms);
    }
    const double worst = *std::max_element(ready.begin(), ready.end());
    std::printf("Setup started until its dialog shows: median %6.0f ms, slowest %6.0f ms (goal: 1000 ms)\n",
                bench::Median(ready), worst);
    return 0;
}
