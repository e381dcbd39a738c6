// libFuzzer's entry points for the one program of all fuzz targets: the name
// the program was started under (tests/fuzz_<name>, a link the build makes)
// chooses the target, so command lines, CTest's runs and tools/fuzz-long name
// a target as they did when each was a program of its own.
#include "tests/fuzz/fuzz_target.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/main_window_link.h"
#include "engine/app/window_manager.h"
#include "jump/screen/jump_screen.h"
#include "online/chat_panel.h"
#include "platform/input_messages.h"

namespace
{

constexpr char kLinkPrefix[] = "fuzz_";

struct Target
{
    fuzztest::TestOneInputFunction testOneInput = nullptr;
    fuzztest::InitializeFunction initialize = nullptr;
};

// Filled while the program starts, from registrations in any order.
std::map<std::string, Target>& Targets()
{
    static std::map<std::string, Target> targets;
    return targets;
}

fuzztest::TestOneInputFunction g_chosen = nullptr;

std::string TargetName(const char* program)
{
    std::string name(program);
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::string prefix(kLinkPrefix);
    if (name.compare(0, prefix.size(), prefix) != 0)
        return std::string();
    return name.substr(prefix.size());
}

[[noreturn]] void RefuseName(const char* program, const std::string& name)
{
    if (name.empty())
        std::fprintf(stderr, "%s: the fuzz program runs the target its name gives: start it as %s<target>\n",
                     program, kLinkPrefix);
    else
        std::fprintf(stderr, "%s: no fuzz target \"%s\"\n", program, name.c_str());
    std::fprintf(stderr, "The targets (the build links tests/%s<target> to the program):\n", kLinkPrefix);
    for (const auto& [known, target] : Targets())
        std::fprintf(stderr, "  %s\n", known.c_str());
    std::exit(2);
}

} // namespace

namespace fuzztest
{

Registration::Registration(const char* name, TestOneInputFunction testOneInput)
{
    Targets()[name].testOneInput = testOneInput;
}

Registration::Registration(const char* name, InitializeFunction initialize)
{
    Targets()[name].initialize = initialize;
}

void ResetProcessState()
{
    SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5000u});
    SetChatEnabled(true);
    CMJumpScreen::ResetSharedStateForTesting();
    SetHalfMetreDistances(false);
}

void StartInput(CMWindowManager& windowManager)
{
    windowManager.ClearInputTargets();
    for (CMUiElement* dragging : {windowManager.GetDragged(), windowManager.GetDropTarget()})
    {
        if (dragging != nullptr)
            windowManager.ForgetElement(dragging);
    }
    // A move to 0, 0 without modifiers puts the last mouse position and
    // modifiers back as a new window manager has them; the hover it may
    // give goes with the targets after it.
    windowManager.QueueMessage(CMInputRecord{kInputMouseMove, 0, 0, 0});
    windowManager.DispatchQueuedMessages();
    windowManager.ClearInputTargets();
    if (CMMainWindowLink* link = windowManager.GetMainWindowLink())
        link->WriteClipboard(std::string());
    windowManager.GetClock()->Restart();
}

} // namespace fuzztest

// libFuzzer calls this once, before it reads its options and the corpus.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv)
{
    const char* program = (*argv)[0];
    const std::string name = TargetName(program);
    const auto found = Targets().find(name);
    if (found == Targets().end() || found->second.testOneInput == nullptr)
        RefuseName(program, name);
    if (found->second.initialize != nullptr)
        found->second.initialize();
    g_chosen = found->second.testOneInput;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztest::ResetProcessState();
    return g_chosen(data, size);
}
