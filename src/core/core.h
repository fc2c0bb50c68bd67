// GxCore: the engine's one core object. It starts the program, runs its main
// loop and ends it; it owns the task manager, the UI manager, the system
// configuration, the player's data, the shared assets with the job workers
// and the render lists (two sets of ten; set 0 serves the frame, set 1 the
// scene capture), holds the
// main window, the frame timer, the widget factory and the 11 module slots,
// and carries the services that the libraries above the core lend it
// (core_services.h, scene drawing, UI sounds). It is reached through
// GetInstance. Tests build their own core and install it with SetInstance.
//   by file: core.cpp (construction, owned objects, render lists),
//   core_init.cpp (Init, Term, the command line, the program's entry),
//   core_setup.cpp (the defaults, the game set-up, saving and releasing),
//   core_frame.cpp (the main loop, the frame, the composition),
//   core_window.cpp (the main window, its messages, the mouse mapping, the
//   cursor, screen-mode requests, the version text),
//   core_display_lost.cpp (what a lost display connection keeps)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/core_services.h"
#include "core/render_list.h"
#include "core/ui_widget_factory.h"
#include "foundation/frame_timer.h"
#include "foundation/math_vector.h"
#include "platform/gpu/gpu_types.h"
#include "platform/sys/wide_string.h"
#include "platform/window/window_message.h"

class GxCoreSaveData;
class GxSceneRenderBase;
class GxSharedAssetManage;
class GxSysInstanceLock;
class GxSysWindow;
class GxSystemConfig;
class GxSystemSoundPlayerBase;
class GxTaskManage;
class GxUIManage;
struct GxScreenModeRequest;

class GxCore {
public:
    static constexpr int32_t kRenderListCount = 10;
    static constexpr int32_t kRenderSetCount = 2;
    static constexpr int32_t kModuleSlotCount = 11;
    static constexpr int32_t kNovelModuleSlot = 1;
    static constexpr int32_t kGameModuleSlot = 10;
    static constexpr int32_t kLogicalWidth = 1280;
    static constexpr int32_t kLogicalHeight = 720;
    // The install path (the working folder with its trailing '/') must be shorter than this.
    static constexpr int32_t kInstallPathLimit = 245;
    // The job workers the set-up starts.
    static constexpr int32_t kJobWorkerCount = 2;

    GxCore();
    virtual ~GxCore();
    GxCore(const GxCore&) = delete;
    GxCore& operator=(const GxCore&) = delete;

    // The installed core, else the process-wide one made on first use.
    static GxCore* GetInstance();
    // Installs a core (not owned); null goes back to the process-wide one.
    static void SetInstance(GxCore* core);

    // --- life of the program (core_init.cpp) ---

    // The lent services; set before Init.
    void SetServices(const GxCoreServices& services) { m_Services = services; }
    const GxCoreServices& GetServices() const { return m_Services; }
    // The start: configuration, save folder, logs, managers, the window, the
    // devices, the command line and the game set-up. False (after a message
    // box) when the program must not run: an install path too long, no
    // system configuration, or the game already running.
    bool Init(const GxWString& commandLine);
    // Releases what Init built; only after a successful Init.
    void Term();
    // Whether the switch stands in a token, as written or all in lower case.
    static bool HasCommandOption(const std::vector<GxWString>& tokens, GxWStringView option);

    // --- set-up and shut-down of the game (core_setup.cpp) ---

    // Deletes the old logs and writes the display start settings.
    void InitDefaults();
    bool SetupGame(bool resetSettings);
    // "userconf.dat" and "permanent.dat". Neither is written over a file that
    // was there at the start but did not open: the player was told it is left
    // as it is for this run.
    bool SaveUserFiles();
    // "userconf.dat" alone, under the same rule.
    bool SaveUserConfig();
    bool ReleaseGame();
    void OnBeforeQuickLoad();
    // After a saved game was read: the first module's failure code, else 0.
    int32_t OnAfterLoad();
    void NotifySaveSlot(int32_t a, int32_t b, int32_t c, int32_t d);

    // --- main loop and frame (core_frame.cpp) ---

    // Runs passes until the quit message arrives; the pass it arrives in still runs its frame.
    bool MainLoop();
    bool RunFrame();
    // While nothing on screen can change by itself, the loop sleeps on the
    // window's events until input or the next wake a task asked for, instead
    // of running still frames; the frames slept through count as run. On by
    // default; off, every frame runs.
    void SetSleepWhenStill(bool on) { m_SleepWhenStill = on; }
    bool GetSleepWhenStill() const { return m_SleepWhenStill; }
    // Frames slept through since the start.
    uint64_t GetFramesSlept() const { return m_FramesSlept; }
    // How often a sleep handed the heap's freed memory back to the system.
    uint32_t GetHeapReleases() const { return m_HeapReleases; }
    // The earliest frame time (frame timer's clock) at which something must
    // be updated: kGxTaskWakeEveryFrame (task_base.h) while anything changes
    // by itself, kGxTaskWakeOnInput while only input can change anything.
    int64_t GetNextWake(int64_t frameUs);
    // The wake of a task that counts its logic steps and changes at the step
    // after the next `steps` ones: the time of the frame that runs that step,
    // counting the frames slept through as the frame timer will count them.
    // kGxTaskWakeEveryFrame when that step is the next frame's or the timer
    // cannot count frames yet.
    int64_t GetWakeAfterSteps(int64_t steps) const;
    // Draws the frame render target onto the back buffer.
    void ComposeToBackBuffer();
    // A window whose client area, back buffer and logical screen are all
    // 1280x720 without margins: composing the frame target would copy it
    // texel for texel, so the lists are drawn straight into the back buffer.
    bool DrawsStraightToBackBuffer() const;

    // --- main window (core_window.cpp) ---

    bool CreateMainWindow();
    // The window procedure: the message as listener events of the task tree.
    int64_t WndProc(const GxSysWindowMessage& message);
    // Asks the main loop to end after its pass.
    void RequestQuit();
    // A start that cannot go on: the main loop ends after its pass and the
    // program exits with a non-zero code, so a launcher or a script sees it.
    void EndFailedStart();
    // What the program returns: 0, or 1 after EndFailedStart.
    int GetExitCode() const { return m_ExitCode; }
    // Game files that are missing or damaged, named to the player in a message
    // box (the error log has the details). With `fatal` the game cannot go on
    // without them and the run ends; otherwise it goes on without them.
    void ReportBrokenGameFiles(const std::vector<GxWString>& files, bool fatal);
    // The player's own files ("userconf.dat", "permanent.dat") the set-up found
    // damaged and kept aside, as the notices the first screen shows.
    const std::vector<GxWString>& GetUserFileNotices() const { return m_UserFileNotices; }
    // A client position on the 1280x720 logical screen; false (and the point
    // untouched) while the client area is empty (minimised).
    bool ClientToLogicalPos(int32_t x, int32_t y, GxVector2* out) const;
    bool GetCursorLogicalPos(GxVector2* out) const;
    // The program's version, "major.minorpatch" ("0.10" for 0.1.0).
    static GxWString GetVersionString();

    // --- owned objects and state ---

    // Creates the task manager (deleting one that exists) and returns it.
    GxTaskManage* CreateTaskManage();
    // Deletes the task manager and with it the whole task tree.
    void DeleteTaskManage();
    GxTaskManage* GetTaskManage() const { return m_TaskManage.get(); }

    // Creates the UI manager (deleting one that exists) and returns it.
    GxUIManage* CreateUIManage();
    void DeleteUIManage();
    GxUIManage* GetUIManage() const { return m_UIManage.get(); }

    // Creates the system configuration with its defaults (replacing one that exists).
    GxSystemConfig* CreateSystemConfig();
    void DeleteSystemConfig();
    GxSystemConfig* GetSystemConfig() const { return m_SystemConfig.get(); }
    // The configuration, or the built-in defaults while there is none.
    const GxSystemConfig& GetSystemConfigOrDefaults() const;

    // The widget classes by UI type; the widget library registers them at set-up.
    GxUIWidgetFactory& GetUIWidgetFactory() { return m_UIWidgetFactory; }
    const GxUIWidgetFactory& GetUIWidgetFactory() const { return m_UIWidgetFactory; }

    // Services of the libraries above the core (not owned; null: none).
    void SetSceneRender(GxSceneRenderBase* render) { m_SceneRender = render; }
    GxSceneRenderBase* GetSceneRender() const { return m_SceneRender; }
    void SetSystemSoundPlayer(GxSystemSoundPlayerBase* player) { m_SystemSoundPlayer = player; }
    GxSystemSoundPlayerBase* GetSystemSoundPlayer() const { return m_SystemSoundPlayer; }

    // Renders the current scene into the scene-transition render target.
    void CaptureSceneForTransit();

    // The save-data library's records and files when it is lent, else the
    // core's own (core_save_data.h).
    GxSaveDataBase& GetSaveData();
    // Creates the user settings with their defaults (the save-data library's
    // record when that library is lent), replacing any.
    GxUserConfigBase* CreateUserConfig();
    GxUserConfigBase* GetUserConfig() const { return m_UserConfig.get(); }
    GxUserDataBase* GetUserData() const { return m_UserData.get(); }
    GxUserDataPermanBase* GetUserDataPerman() const { return m_UserDataPerman.get(); }
    // Puts a game data record in place (Init makes the save-data library's).
    void SetUserData(std::unique_ptr<GxUserDataBase> data) { m_UserData = std::move(data); }
    void SetUserDataPerman(std::unique_ptr<GxUserDataPermanBase> data) { m_UserDataPerman = std::move(data); }

    // The two runtime volume factors, 0-100, both 100 after the set-up: the
    // fade factor scales every sound (the system overlay fades it while the
    // window is inactive), the restraint factor blends the music between its
    // full and its restrained level (100 full) while a voice plays.
    int32_t GetSoundFadeFactor() const { return m_SoundFadeFactor; }
    void SetSoundFadeFactor(int32_t factor) { m_SoundFadeFactor = factor; }
    int32_t GetBGMRestraintFactor() const { return m_BGMRestraintFactor; }
    void SetBGMRestraintFactor(int32_t factor) { m_BGMRestraintFactor = factor; }
    // The shared assets and the workers that load them in the background;
    // made by Init (with the makers the services lend), deleted by Term.
    GxSharedAssetManage* GetSharedAssetManage() const { return m_SharedAssets.get(); }
    GxSharedAssetManage* CreateSharedAssetManage();

    // Module slot n (0-10); null when empty or out of range.
    GxModuleCoreBase* GetModule(int32_t n) const;
    void SetModule(int32_t n, GxModuleCoreBase* module);
    // Calls `call(GxModuleCoreBase&)` on the filled slots in slot order.
    template <typename Call>
    void ForEachModule(Call&& call) const {
        for (int32_t n = 0; n < kModuleSlotCount; ++n) {
            if (GxModuleCoreBase* module = m_Modules[n]) call(*module);
        }
    }

    GxFrameTimer& GetFrameTimer() { return m_FrameTimer; }
    GxSysWindow* GetMainWindow() const { return m_MainWindow.get(); }
    GxWindowHandle GetMainWindowHandle() const;
    bool IsWindowCreated() const { return m_WindowCreated; }
    bool IsWindowActive() const { return m_WindowActive; }
    bool IsRunning() const { return m_Running; }
    bool IsQuit() const { return m_Quit; }
    const GxWString& GetAppTitle() const { return m_AppTitle; }
    uint32_t GetPassCounter() const { return m_PassCounter; }

    // Render list n (0-9) of the current render set; null for another n.
    GxTaskRenderManage* GetRenderList(int32_t n);
    int32_t GetCurrentRenderSet() const { return m_CurrentRenderSet; }
    // 0 or 1; any other value is ignored.
    void SetCurrentRenderSet(int32_t set);
    // Empties the ten lists of the current set.
    void ClearRenderLists();
    // Draws the ten lists of the current set in number order.
    void DrawRenderLists();

    // Set-up: the sound back end from the two start results and the user's
    // setting, into the configuration's no-sound and use-XAudio2 flags.
    void ChooseSoundEngine(bool audioStarted, bool soundStarted);

private:
    // Init's steps after the configuration is loaded (core_init.cpp).
    // Finds or makes the save folder; returns what the player is to be told
    // (a folder made, or none could be), empty when nothing.
    GxWString PrepareSaveFolder();
    void InitDevices();
    // Shows a start-up message box with the configured title as caption.
    void ShowStartMessage(const GxWString& text) const;
    // Set-up steps (core_setup.cpp).
    void ReportVersion();
    // After a read of a user file failed: a file that opened is damaged and
    // is moved aside under a name that says so; one that is there but does
    // not open is left as it is and not written this run. Either is logged
    // and noted for the player; a file not made yet is neither.
    void KeepDamagedUserFile(const GxWString& path);
    bool IsUserFileHeld(const GxWString& path) const;
    void ApplyDisplayMode();
    void CreateScenes();
    // A lost display's keeping (core_display_lost.h): from the end of Init a
    // lost display writes the user files; Term's own save takes them over
    // (and writes none a lost display wrote); a core destroyed without its
    // Term is no longer kept.
    void KeepUserFilesOnDisplayLoss();
    void SaveUserFilesAtTheEnd();
    void ForgetOnDisplayLoss();
    // The frame's logic steps (core_frame.cpp).
    void RunLogicSteps();
    // Sleeps through the frames before the next wake, or up to an event.
    void SleepWhileStill();
    void UpdateFrameRateCaption();
    // The client size used by the composition and the present (core_window.cpp).
    void GetClientSize(int32_t* width, int32_t* height) const;

    GxCoreServices m_Services;
    std::unique_ptr<GxSysWindow> m_MainWindow;
    std::unique_ptr<GxSysInstanceLock> m_InstanceLock;
    bool m_WindowCreated = false;
    bool m_WindowActive = false;
    bool m_Running = false;
    bool m_Quit = false;
    int m_ExitCode = 0;
    std::vector<GxWString> m_UserFileNotices;
    // The user files this run leaves as they were (KeepDamagedUserFile).
    std::vector<GxWString> m_HeldUserFiles;
    bool m_AudioStarted = false;
    bool m_SoundStarted = false;
    GxFrameTimer m_FrameTimer;
    std::unique_ptr<GxTaskManage> m_TaskManage;
    std::unique_ptr<GxUIManage> m_UIManage;
    std::unique_ptr<GxSystemConfig> m_SystemConfig;
    GxUIWidgetFactory m_UIWidgetFactory;
    GxSceneRenderBase* m_SceneRender = nullptr;
    GxSystemSoundPlayerBase* m_SystemSoundPlayer = nullptr;
    std::unique_ptr<GxUserConfigBase> m_UserConfig;
    std::unique_ptr<GxUserDataBase> m_UserData;
    std::unique_ptr<GxUserDataPermanBase> m_UserDataPerman;
    int32_t m_SoundFadeFactor = 100;
    int32_t m_BGMRestraintFactor = 100;
    std::unique_ptr<GxSharedAssetManage> m_SharedAssets;
    std::unique_ptr<GxCoreSaveData> m_CoreSaveData;
    GxModuleCoreBase* m_Modules[kModuleSlotCount] = {};
    GxWString m_AppTitle;
    uint32_t m_PassCounter = 0;
    bool m_SleepWhenStill = true;
    uint64_t m_FramesSlept = 0;
    bool m_FramesRunSinceHeapRelease = false;
    uint32_t m_HeapReleases = 0;
    GxTaskRenderManage m_RenderLists[kRenderSetCount][kRenderListCount];
    int32_t m_CurrentRenderSet = 0;
};

// The program: the file layer prepared, the core's Init, main loop and Term,
// the file layer cleared. Returns 0, or 1 when the start failed (Init refused,
// or EndFailedStart during the set-up or the first scenes).
int GxRunProgram(const GxWString& commandLine);

// The picture viewer's cursors: 1 arrow, 2 cross, 3 move, 4 north-south, 5
// west-east, 6 not allowed; any other kind hides the cursor. The next
// WM_SETCURSOR sets the arrow again.
void GxSetMouseCursor(int32_t kind);

// Fills the request from the user settings for a window or the full screen
// and returns the screen mode to change to.
int32_t GxBuildScreenModeRequest(bool fullScreen, GxScreenModeRequest* request);

// Why a user file ("userconf.dat", "permanent.dat") was not read at the start.
enum class GxUserFileProblem : uint8_t {
    Damaged,     // opened but not understood: kept aside, or replaced at the next save
    Unreadable,  // there but does not open (its permissions, a folder of that name): left as it is
};

// What the first screen tells the player of such a file, with the copy a
// damaged one was kept aside as (empty: none could be kept): the files by
// their names in the save folder.
GxWString GxUserFileNotice(GxUserFileProblem problem, const GxWString& path, const GxWString& kept);
