#include "programs/app/startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "competition/old_world_cup_save.h"
#include "competition/season_state.h"
#include "core/case_table.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "engine/app/input_devices.h"
#include "engine/app/main_window_link.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/net/network.h"
#include "engine/net/server_settings.h"
#include "engine/sound/sound_device.h"
#include "engine/sprites/cursor.h"
#include "frontend/cut_short_change.h"
#include "frontend/migration.h"
#include "jump/physics_library.h"
#include "jumpers/bib_renderer.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/graphics_device.h"
#include "platform/main_window.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "platform/timing.h"
#include "programs/app/game.h"
#include "programs/app/startup_timing.h"
#include "programs/app/test_input.h"

namespace
{

const char kGameName[] = "Hovarin";
const std::u16string kSettingsMissing = u"HVR4 Settings could not be found.\n" + GetSettingsAdvice(false);
const std::u16string kSettingsCorrupted = u"HVR4 settings were corrupted.\n" + GetSettingsAdvice(true);

// Temporary files of saves older than this were left by a save that was cut
// short; a save in progress (of another tool) is never that old.
constexpr uint32_t kStaleTemporarySeconds = 60 * 60;

const char16_t* const kUserFolders[] = {
    kUserFolder,
    kRuntimeFolder,
    kRuntimeSkiJumpersFolder,
    kRuntimeTeamsFolder,
    kRuntimeSuperTeamsFolder,
    kRuntimeCupsFolder,
    kStatsFolder,
    kSkiJumpersFolder,
    kTeamsFolder,
    kSuperTeamsFolder,
    kPlayersFolder,
    kReplaysFolder,
    kHillRecordsFolder,
    kCustomHillRecordsFolder,
    kStartListsFolder,
    kIndividualStartListsFolder,
    kTeamStartListsFolder,
    kSuperTeamStartListsFolder,
    kCupsFolder,
    kSaveGameFolder,
    kOfflineGameFolder,
    kOnlineGameFolder,
    kCalendarsFolder,
    kPracticeFolder,
    kSettingsFolder,
    kOutfitsFolder,
    kCustomHillsFolder,
    kCustomHillAiFolder,
    kCustomOutfitsFolder,
    kCustomLeaderBibsFolder,
    kFactorsFolder,
    kCustomHelmetsFolder,
    kCustomGogglesFolder,
    kCustomCollarsFolder,
    kCustomGlovesFolder,
    kCustomSuitsFolder,
    kCustomBootsFolder,
    kCustomBindingsFolder,
    kCustomSkisFolder,
    kCustomFacesFolder,
    kCustomBibsFolder,
};

// The process-wide objects of the entry; each exists only between the step of
// StartUp that makes it and ShutDown.
CMInstanceGuard* gInstanceGuard = nullptr;
std::unique_ptr<CMSettingsFile> gSettingsKey;
std::unique_ptr<platform::MainWindow> gMainWindow;
std::unique_ptr<platform::EventLoop> gEventLoop;
CMWindowManager* gWindowManager = nullptr;
CMGame* gGame = nullptr;
// The steps of HVR4_TEST_INPUT, fed in on the main thread; none without it.
std::unique_ptr<CMTestInput> gTestInput;
bool gOdeInitialised = false;

// Whether the device may be restored at the next frame question: set when
// the window is activated, cleared by every frame allowed.
bool gRestoreAllowed = true;

// Figures for the start-up benchmark, asked for by HVR4_BENCH_FRAMES=n: the
// time from the process start to the first frame on screen, then the mean
// time of the next n frames, printed on standard output, and the game ends.
struct BenchState
{
    bool active = false;
    uint32_t frames = 0;
    uint32_t questions = 0;
    std::chrono::steady_clock::time_point firstShown;
    // The main menu's first frame is reported once the front end is shown
    // (the benchmark skips the intro); the game ends after both figures.
    bool menuWanted = false;
    bool menuShownAsked = false;
    bool menuReported = false;
    bool framesReported = false;
};
BenchState gBench;

void BenchFrameAsked()
{
    if (!gBench.active)
        return;
    ++gBench.questions;
    // The second question comes after the first frame was presented.
    if (gBench.questions == 2)
    {
        std::printf("startup-ms %u\n", platform::GetProcessAgeMilliseconds());
        std::fflush(stdout);
        MarkStartupStep("first-frame");
        gBench.firstShown = std::chrono::steady_clock::now();
    }
    else if (gBench.questions == 2 + gBench.frames)
    {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gBench.firstShown)
                .count();
        std::printf("frame-ms %.3f\n", ms / gBench.frames);
        std::fflush(stdout);
        gBench.framesReported = true;
    }
    // The front end was added while the last frame was built, which has
    // been presented by this question.
    if (!gBench.menuReported && gGame != nullptr && gGame->IsFrontEndShown())
    {
        if (gBench.menuShownAsked)
        {
            MarkStartupStep("main-menu-frame");
            gBench.menuReported = true;
        }
        gBench.menuShownAsked = true;
    }
    if (gBench.framesReported && (gBench.menuReported || !gBench.menuWanted))
    {
        gBench.framesReported = false;
        gWindowManager->RequestQuit();
    }
}

// The window manager thread's way to the main thread.
class CMEventLoopLink : public CMMainWindowLink
{
public:
    bool AskFrameQuestion() override
    {
        if (gTestInput != nullptr)
            gTestInput->FrameAsked();
        return gEventLoop != nullptr && gEventLoop->AskFrameQuestion();
    }
    void PostThreadEnded() override
    {
        if (gEventLoop != nullptr)
            gEventLoop->PostThreadEnded();
    }
    bool MoveSystemCursor(uint32_t x, uint32_t y) override
    {
        return gEventLoop != nullptr && gEventLoop->PostPointerMove(x, y);
    }
    std::string ReadClipboard() override
    {
        return gEventLoop != nullptr ? gEventLoop->ReadClipboard() : std::string();
    }
    bool WriteClipboard(const std::string& utf8) override
    {
        return gEventLoop != nullptr && gEventLoop->WriteClipboard(utf8);
    }
};
CMEventLoopLink gLink;

// What the main thread's event loop hands on.
class CMMainThreadClient : public platform::EventLoopClient
{
public:
    void OnInput(const platform::InputMessage& message) override
    {
        gWindowManager->QueueMessage({message.message, message.param, message.packed, message.modifiers});
    }
    void OnMouseMotion(const platform::MouseMotion& motion) override
    {
        if (CMMouse* mouse = gWindowManager->GetInputDevices()->GetMouse())
            mouse->AddRelativeMotion(motion.dx, motion.dy, motion.buttons);
    }
    bool OnFrameQuestion() override
    {
        if (gTestInput != nullptr)
            gTestInput->Step(*this);
        // Tests follow an error thrown on the main thread while the window
        // manager thread waits for this answer.
        if (const char* text = std::getenv("HVR4_TEST_FRAME_QUESTION_ERROR"))
            throw CMException(Utf8ToWide(text));
        bool answer = gWindowManager->GetRenderDevice()->HandleDeviceState(gRestoreAllowed);
        if (answer)
            gRestoreAllowed = false;
        BenchFrameAsked();
        return answer;
    }
    void OnActivateApp(bool active) override { gRestoreAllowed = active; }
    // The game may have something to ask or write before it ends (a
    // finished competition whose files could not be written).
    void OnCloseRequest() override { gWindowManager->RequestClose(platform::QuitSignalReceived()); }
    void OnActivationRequest() override
    {
        gMainWindow->RestoreAndRaise();
        if (std::getenv("HVR4_TEST_LOG_ACTIVATION") != nullptr)
        {
            std::fputs("HVR4: activated by a second start\n", stderr);
            std::fflush(stderr);
        }
    }
};

// Removes what saves cut short left in the user folders (temporary files
// older than an hour); needs the instance lock held.
void RemoveStaleSaveFiles()
{
    for (const char16_t* folder : kUserFolders)
        platform::RemoveStaleTemporaryFiles(GetDocumentsPath(folder, false), kStaleTemporarySeconds);
    // A season save cut short: the copy being built, a save standing aside.
    // What cannot be removed now goes at the next save.
    try
    {
        CMSeasonState::RemoveSaveLeftovers();
    }
    catch (const CMException&)
    {
    }
}

// Whether a "Video Width" or "Video Height" can be a back buffer: from 1 to
// the largest side the graphics device makes.
bool IsPossibleVideoSize(uint32_t pixels)
{
    return pixels >= 1 && pixels <= platform::GraphicsDevice::kMaxTextureSize;
}

template <typename T> void DeleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

void ReportError(const std::u16string& message)
{
    platform::ShowErrorMessage(kGameName, WideToUtf8(message));
}

// Loads the window manager's language table from the language file of the
// "Game Language" setting.
void LoadLanguage(const std::string& gameLanguage)
{
    try
    {
        gWindowManager->GetLanguageTable()->Load(
            *gDataFileReader, u"Data Files\\Languages\\" + ChooseLanguageName(gameLanguage) + u".lan",
            u"HVR4-1.13.0");
    }
    catch (const CMExceptionFileNotFound& error)
    {
        // The settings name a language this copy of the game lacks: the way
        // on is another choice in the settings program, as for a display
        // that is gone.
        throw CMExceptionFile(error.GetMessage() + u"\n" + GetLanguageAdvice());
    }
}

} // namespace

void PauseForTests(const char* step)
{
    const char* wanted = std::getenv("HVR4_TEST_PAUSE");
    if (wanted == nullptr || std::strcmp(wanted, step) != 0)
        return;
    std::fprintf(stderr, "HVR4: paused in %s\n", step);
    std::fflush(stderr);
    SleepMilliseconds(60 * 1000);
}

CMGameSettings ReadGameSettings(const CMSettingsFile& key)
{
    // Setup never replaces what cannot be read as settings, so running it
    // again mends nothing until the player has moved that away: say what
    // stands where.
    if (!key.GetProblem().empty())
        throw CMException(
            kSettingsCorrupted + u"\nFirst move away what stands in the settings file's place:\n" +
            ShortenForMessage(Utf8ToWide(key.GetFilePath())) + u"\n" + Utf8ToWide(key.GetProblem()));
    CMGameSettings settings;
    std::string adapter;
    std::string driver;
    bool ok =
        key.ReadString("Video Adapter", &adapter) && key.ReadString("Video Device", &settings.videoDevice) &&
        key.ReadDword("Video Width", &settings.videoWidth) &&
        key.ReadDword("Video Height", &settings.videoHeight) &&
        key.ReadDword("Video Format", &settings.videoFormat) &&
        key.ReadDword("Video Antialiasing", &settings.videoAntialiasing) &&
        key.ReadString("Audio Driver", &driver) && key.ReadString("Game Language", &settings.gameLanguage);
    // An optional value may be absent; once it is there it must read.
    if (ok && key.HasValue("Video Name"))
        ok = key.ReadString("Video Name", &settings.videoName);
    if (ok && key.HasValue("Audio Name"))
        ok = key.ReadString("Audio Name", &settings.audioName);
    if (ok && key.HasValue("Vertical Sync"))
        ok = key.ReadDword("Vertical Sync", &settings.verticalSync);
    if (ok && key.HasValue("Texture Filtering"))
        ok = key.ReadDword("Texture Filtering", &settings.textureFiltering);
    ok = ok && settings.videoAdapter.Parse(adapter) && settings.audioDriver.Parse(driver);
    // No display has a back buffer of no pixels or of billions.
    ok = ok && IsPossibleVideoSize(settings.videoWidth) && IsPossibleVideoSize(settings.videoHeight);
    if (!ok)
        throw CMException(kSettingsCorrupted);
    return settings;
}

std::u16string ChooseLanguageName(const std::string& gameLanguage)
{
    std::u16string name = AnsiToWide(gameLanguage);
    return IsValidFileName(name) ? name : u"English";
}

const char16_t* const* GetUserFolderNames(uint32_t& count)
{
    count = static_cast<uint32_t>(sizeof kUserFolders / sizeof kUserFolders[0]);
    return kUserFolders;
}

void CreateUserFolders()
{
    for (const char16_t* folder : kUserFolders)
        DirCreate(GetDocumentsPath(folder, false));
}

void OutOfMemoryHandler()
{
    throw CMExceptionOutOfMemory();
}

void StartUp()
{
    // Failed allocations throw the game's own error.
    std::set_new_handler(OutOfMemoryHandler);

    StartPhysicsLibrary();
    gOdeInitialised = true;
    MarkStartupStep("physics");

    // Every data path is relative to the program's folder.
    std::string programFolder;
    if (!platform::GetExecutableFolder(programFolder))
        throw CMException(u"Failed to get the module file name.");
    if (!platform::ChangeWorkingFolder(programFolder))
        throw CMException(u"Failed to change the current working directory.");

    CreateUserFolders();
    // The instance lock is held, so no other copy of the game is saving.
    RemoveStaleSaveFiles();
    // Before anything reads the season or the player's files.
    UndoCutShortChange();
    MarkStartupStep("user-folders");
    PauseForTests("start-up");

    if (!platform::InitVideo())
        throw CMException(u"Failed to register the main window class.");

    gSettingsKey = OpenSettingsKey(kSetupSettingsFolder);
    if (gSettingsKey == nullptr)
        throw CMException(kSettingsMissing);
    const CMGameSettings settings = ReadGameSettings(*gSettingsKey);
    MarkStartupStep("video-and-settings");

    // The file readers and writers, with the keys of the program folder.
    gProgramKeys = new CMProgramKeys();
    gProgramKeys->Load(*gPlainFileReader, CMProgramKeys::kPath);
    const CMRsaPublicKey& archiveKey = gProgramKeys->GetRsaKey(program_key::kArchive);
    gResourcePack = new CMResourcePack(u"Data Files\\Resources\\Resource.000", u"HVR4-1.12.3",
                                       archiveKey.exponent, archiveKey.modulus);
    const CMRsaPublicKey& dataKey = gProgramKeys->GetRsaKey(program_key::kData);
    gDataFileReader = new CMSignedFileReader(dataKey.exponent, dataKey.modulus);
    const std::u16string& userKey = gProgramKeys->GetKeyText(program_key::kUser);
    const std::string bindingPrefix = gProgramKeys->GetBindingPrefix();
    gUserFileReader = new CMUserFileReader(userKey, bindingPrefix);
    gUserFileWriter = new CMUserFileWriter(userKey, bindingPrefix);

    gUpperCaseTable = new CMCaseTable();
    gUpperCaseTable->Load(u"Case\\uppercase.xml");
    gLowerCaseTable = new CMCaseTable();
    gLowerCaseTable->Load(u"Case\\lowercase.xml");
    MarkStartupStep("archive-keys-case-tables");

    MigrateOldUserData(&ConvertOldWorldCupSave);
    MarkStartupStep("old-user-data");

    gMainWindow = std::make_unique<platform::MainWindow>();
    if (!gMainWindow->Create(kGameName))
        throw CMException(u"Failed to create the main window.");
    gEventLoop = std::make_unique<platform::EventLoop>(*gMainWindow);
    if (gInstanceGuard != nullptr)
        gEventLoop->SetInstanceLock(&gInstanceGuard->GetLock());
    gRestoreAllowed = true;

    gWindowManager = new CMWindowManager(&gLink);
    CMRenderDevice* device = gWindowManager->GetRenderDevice();
    device->Init(gMainWindow.get(), settings.videoAdapter, settings.videoName, settings.videoDevice,
                 settings.videoWidth, settings.videoHeight, settings.videoFormat, settings.videoAntialiasing,
                 settings.verticalSync != 0, true, true, 1280, 960);
    device->SetTextureFiltering(settings.textureFiltering);
    gEventLoop->SetBackBufferSize(device->GetBackBufferWidth(), device->GetBackBufferHeight());
    MarkStartupStep("window-and-device");

    device->GetCursor()->Load(u"Sprites\\cursor.png", 0.0f, 0.0f, 63.0f, 63.0f, 32.0f / device->GetUiScale(),
                              32.0f);

    gMainWindow->ShowMaximised();
    MarkStartupStep("cursor-and-show");

    gWindowManager->GetSoundDevice()->Init(settings.audioDriver, settings.audioName, 2, 44100, 16);

    CMInputDevices* input = gWindowManager->GetInputDevices();
    input->Create();
    input->GetMouse()->Init(10000);
    input->GetMouse()->Acquire();

    gWindowManager->GetNetwork()->Startup(*gWindowManager);
    // The web servers the user has set; without them the game works offline.
    LoadServerSettings();
    MarkStartupStep("sound-input-network");

    LoadLanguage(settings.gameLanguage);

    gSettingsKey.reset();
}

void ShutDown()
{
    PauseForTests("shutdown");
    // A frame question still waiting is answered with no (the error may have
    // come from answering it), so the thread can always be stopped before
    // anything it uses is deleted.
    if (gEventLoop != nullptr)
        gEventLoop->CancelFrameQuestions();
    if (gWindowManager != nullptr)
        gWindowManager->StopThread();

    gTestInput.reset();
    DeleteAndClear(gGame);
    DeleteAndClear(gResourcePack);
    DeleteAndClear(gDataFileReader);
    DeleteAndClear(gUserFileReader);
    DeleteAndClear(gUserFileWriter);
    DeleteAndClear(gUpperCaseTable);
    DeleteAndClear(gLowerCaseTable);
    DeleteAndClear(gProgramKeys);
    DeleteAndClear(gWindowManager);
    gSettingsKey.reset();

    CMBibRenderer::ReleaseCountryNames();

    if (gMainWindow != nullptr)
        gMainWindow->ReleaseInput();
    gEventLoop.reset();
    gMainWindow.reset();
    platform::QuitVideo();

    if (gOdeInitialised)
    {
        StopPhysicsLibrary();
        gOdeInitialised = false;
    }
}

int RunGame()
{
    platform::InstallQuitSignalHandlers();
    if (const char* frames = std::getenv("HVR4_BENCH_FRAMES"))
    {
        gBench.active = true;
        gBench.frames = static_cast<uint32_t>(std::strtoul(frames, nullptr, 10));
        if (gBench.frames == 0)
            gBench.frames = 1;
        gBench.menuWanted = std::getenv("HVR4_BENCH_MENU") != nullptr;
        EnableStartupTiming();
    }

    std::u16string failure;
    try
    {
        gInstanceGuard = new CMInstanceGuard(kGameName);
        if (gInstanceGuard->IsAlreadyRunning())
        {
            ActivateRunningInstance(kGameName);
            DeleteAndClear(gInstanceGuard);
            return 0;
        }
        // Nothing holds the lock, yet it cannot be taken: an error, not a
        // second copy.
        if (gInstanceGuard->HasFailed())
            throw CMException(u"Could not start the single-instance guard.");
        // The lock alone keeps a second copy out; without the channel a
        // second start only cannot bring this window to the front.
        if (!gInstanceGuard->GetLock().HasActivationChannel())
        {
            std::fprintf(stderr, "HVR4: a second start cannot bring this window to the front (%s)\n",
                         gInstanceGuard->GetLock().GetChannelProblem().c_str());
            std::fflush(stderr);
        }

        StartUp();
        MarkStartupStep("language");

        gGame = new CMGame(gWindowManager);
        MarkStartupStep("game-objects");
        gWindowManager->SetCloseHandler([](bool bySignal) { return gGame->OnCloseRequest(bySignal); });
        if (const char* script = std::getenv("HVR4_TEST_INPUT"))
            gTestInput = std::make_unique<CMTestInput>(script, gWindowManager);
        gWindowManager->SetRoot(gGame);
        gMainWindow->CaptureInput();
        gGame->ShowStartupDownload();
        gWindowManager->SetThreadStart(PreparePhysicsForThread);
        gWindowManager->StartThread();

        CMMainThreadClient client;
        gEventLoop->Run(client);
        // The thread has ended; an error that ended it is reported here.
        gWindowManager->RethrowStoredError();

        gInstanceGuard->Close();
        ShutDown();
        DeleteAndClear(gInstanceGuard);
        return 0;
    }
    catch (const CMExceptionGraphicsAdapterNotFound&)
    {
        failure = u"Could not find the selected video adapter. " + GetSettingsAdvice(false);
    }
    catch (const CMException& error)
    {
        failure = error.GetMessage();
    }
    catch (...)
    {
        failure = u"Unexpected internal error!";
    }
    ShutDown();
    ReportError(failure);
    DeleteAndClear(gInstanceGuard);
    return -1;
}
