/*
 * Drives GxCore from Init through MainLoop to Term against a prepared game and home folder, and
 * checks refused starts, the order in which modules and scenes are called, and how the user files
 * are read and written. Fakes append calls to a shared journal, which a test clears between phases
 * so that a comparison covers one phase alone. A core that goes through Init is registered with
 * SetInstance and given its services, if it has any, beforehand; it is a local, so it is
 * unregistered before it goes. The tests on GxBareCore skip the start and call single steps
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/core.h"
#include "core/input.h"
#include "core/key_code.h"
#include "core/system_config.h"
#include "foundation/system_files.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_device.h"
#include "platform/sys/instance_lock.h"
#include "platform/window/main_window.h"
#include "support/core/core_test_fixture.h"
#include "support/core/task_test_fixture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_test_device.h"
#include "support/platform/working_folder.h"

namespace {

namespace fs = std::filesystem;

class GxTestUserData final : public GxUserDataBase {
public:
    // The name handed out as the scene to restore; left as made, it is empty and names no scene.
    GxWString m_Restore;
    GxWString GetRestoreSequence() const override { return m_Restore; }
};

// The switch is looked for as a substring, once as given in capitals and once all in lower case,
// so text before or after it in a token does no harm.
TEST(GxCoreStartTest, CommandLineSwitchesMatchInCapitalsOrLowerCaseAnywhereInAToken) {
    struct Case {
        std::vector<GxWString> tokens;
        bool found;
    };
    // "abc/RESETCONFdef" matches from its fourth character, "/RESET" is too short to hold the
    // switch, and an empty token or an empty list is simply no match.
    const Case kCases[] = {
        {{u"/RESETCONF"}, true},
        {{u"/resetconf"}, true},
        {{u"/ResetConf"}, false},  // mixed case is not recognised
        {{u"-x", u"abc/RESETCONFdef"}, true},
        {{u"x/resetconf"}, true},
        {{u"/RESET"}, false},
        {{u""}, false},
        {{}, false},
    };
    for (const Case& c : kCases) {
        // The label shows the last token, and the empty list needs its own text because back() on
        // an empty vector is undefined.
        EXPECT_EQ(GxCore::HasCommandOption(c.tokens, u"/RESETCONF"), c.found)
            << (c.tokens.empty() ? std::string("(none)") : GxWideToUtf8(c.tokens.back()));
    }
}

// A working folder whose engine form (with its trailing '/') has exactly this many characters.
fs::path FolderOfPathLength(const fs::path& base, size_t length) {
    fs::path folder = base;
    const size_t now = GxGetCurrentDirectory().size();  // the base is the working folder
    // Unsigned, so the base must not be longer than the wanted length. A gap of exactly one cannot
    // be filled either, since the smallest part takes two characters: a letter and its '/'.
    size_t missing = length - now;
    while (missing > 0) {
        // Each part adds its name and a '/'; no part may leave a single character over.
        size_t part = std::min<size_t>(missing - 1, 100);
        // With 102 missing, a part of 100 would use 101 and leave 1, which no part can fill.
        // Shortened to 99 it uses 100 and leaves 2, which the next round fills with a name of one
        // letter.
        if (missing - (part + 1) == 1) --part;
        folder /= std::string(part, 'p');
        missing -= part + 1;
    }
    // The folders must exist before the caller can make the result its working folder.
    fs::create_directories(folder);
    return folder;
}

// Each refusal has to end Init with false, a single box, no main window and a core that is not
// running.
TEST(GxCoreStartTest, StartRefusalsShowTheirMessageAndOpenNoWindow) {
    const std::string pathMessage =
        "Tessaly|"
        "インストール先のパスが長すぎます。\nお手数ですがもっと階層の浅いフォルダにインストールしてみてくださ"
        "い"
        "。\n(インストール可能なパス最大長は245文字です)";
    const std::string configMessage =
        "Tessaly|"
        "システム設定ファイルの読み込みに失敗しました。考えられる原因は以下の通りです。\n·ウイルス対策ソフト"
        "によ"
        "って動作がブロックされている。\n·インストールが正しく行われていない。\n·実行ファイルの作業ディレクト"
        "リが正しく"
        "無い。";
    struct Case {
        const char* what;
        size_t pathLength;  // 0: the game folder as it is
        bool withConfig;
        bool running;
        std::string box;
    };
    // A box is written as title, '|', message. The path and configuration refusals carry the title
    // "Tessaly", as no APP_TITLE has been read by then; the refusal of a second run comes after
    // the configuration and so carries its title.
    const Case kCases[] = {
        {"an install path of 245 characters", 245, true, false, pathMessage},
        // 244 passes the path check; here the configuration is missing next.
        {"an install path of 244 characters", 244, false, false, configMessage},
        {"no system configuration", 0, false, false, configMessage},
        {"the game already running", 0, true, true, "Second run|游戏运行中。"},
    };
    for (const Case& c : kCases) {
        GxCoreStartEnvironment env;
        fs::path folder = fs::current_path();
        if (c.pathLength != 0) folder = FolderOfPathLength(folder, c.pathLength);
        GxTestWorkingFolder inside(folder);
        // Confirms that FolderOfPathLength hit the length exactly, trailing '/' included; one
        // character off would put the case on the other side of the limit.
        if (c.pathLength != 0) ASSERT_EQ(GxGetCurrentDirectory().size(), c.pathLength) << c.what;
        if (c.withConfig) env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Second run\"\n");
        // Stands for the first run. It takes the lock under the same title as the configuration
        // gives, and lives to the end of the loop body so that the lock is still held during Init.
        GxSysInstanceLock first;
        if (c.running) ASSERT_TRUE(first.Acquire(u"Second run"));

        GxCore core;
        GxCore::SetInstance(&core);
        EXPECT_FALSE(core.Init(u"")) << c.what;
        // Comparing the whole list shows that the start stops at the first failing check and adds
        // no second box.
        EXPECT_EQ(env.Boxes(), std::vector<std::string>{c.box}) << c.what;
        EXPECT_EQ(core.GetMainWindow(), nullptr) << c.what;
        EXPECT_FALSE(core.IsRunning()) << c.what;
        GxCore::SetInstance(nullptr);
    }
}

TEST(GxCoreStartTest, AHeadlessRunShowsTheBootSceneAndEndsInOrderOnAWindowClose) {
    GxCoreStartEnvironment env;
    env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Core start\"\nAPP_SAVEDIR=\"Saved\"\n");
    GxCoreJournal journal;
    GxJournalModule novel("novel", journal);
    GxJournalModule game("game", journal);
    GxTestScenes scenes(journal);
    uint32_t shown = 0;
    class CloseAfterThreeFrames final : public GxFrameObserverBase {
    public:
        explicit CloseAfterThreeFrames(uint32_t& shown) : m_Shown(shown) {}
        void OnFrameDrawn(GxCore&) override { m_Calls += "drawn "; }
        // The third frame reads its pixel and posts the close. The test on equality makes both
        // happen once, although a fourth frame is presented after the message.
        void OnFramePresented(GxCore&) override {
            m_Calls += "presented ";
            if (++m_Frames != 3) return;
            m_Shown = GxTestBackBufferPixel(640, 360);
            // As the window system delivers a click on the close button.
            GxSysGetMessagePump().PostMessage({GX_WM_CLOSE, 0, 0});
        }
        int32_t m_Frames = 0;
        std::string m_Calls;

    private:
        uint32_t& m_Shown;
    } observer(shown);
    // Holds plain pointers to the locals above. They are declared before the core, so they are
    // destroyed after it and stay valid for its whole life.
    GxCoreServices services;
    services.m_NovelModule = &novel;
    services.m_GameModule = &game;
    services.m_SystemScenes = &scenes;
    services.m_FrameObserver = &observer;

    GxCore core;
    GxCore::SetInstance(&core);
    core.SetServices(services);
    ASSERT_TRUE(core.Init(u"/nomovie"));
    EXPECT_TRUE(core.IsRunning());
    EXPECT_TRUE(core.IsWindowCreated());
    EXPECT_TRUE(core.GetSystemConfig()->m_NoMovie);
    // The home folder has no "Saved" folder yet, so the first start creates it and says so in a
    // box.
    EXPECT_EQ(env.Boxes(), std::vector<std::string>{"Core start|存档文件夹 [Saved] 已创建。"});
    EXPECT_NE(
        GxCoreTestLogText(env.Home() / "Documents" / "Saved" / "error.log").find("[Core start] 存档文件夹"),
        std::string::npos)
        << "the box is kept in the error log";
    EXPECT_EQ(core.GetModule(1), &novel);
    EXPECT_EQ(core.GetModule(10), &game);
    EXPECT_EQ(core.GetTaskManage()->GetSystemTask(), core.GetTaskManage()->FindTaskByName(u"SeqSystem"));
    EXPECT_EQ(core.GetMainWindow()->GetCaption(), u"Core start");
    // Set-up walks slot 1 before slot 10 for every module operation.
    EXPECT_EQ(journal, (GxCoreJournal{"novel.Init", "game.Init", "novel.LoadResources", "game.LoadResources",
                                      "novel.RegisterBuiltins", "game.RegisterBuiltins", "Scenes",
                                      "novel.CreateSequences", "game.CreateSequences"}));
    // Drops the set-up calls, so that the checks below see just the frames and the release.
    journal.clear();

    // The boot scene clears the screen to "BackBufferColor".
    core.GetSystemConfig()->m_BackBufferColor = 0xFF3366CC;
    core.MainLoop();
    EXPECT_EQ(observer.m_Frames, 4) << "the close arrives in the pass after frame 3, whose frame still runs";
    // Each frame is told drawn before it is presented.
    EXPECT_EQ(observer.m_Calls, "drawn presented drawn presented drawn presented drawn presented ");
    // The mask drops the alpha byte: 0xFF3366CC was set, and 0x3366CC is what must arrive on the
    // screen.
    EXPECT_EQ(shown & 0x00FFFFFF, 0x3366CCu);
    // The close is told to the scene once, even though the frame of that pass still runs.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Close"), 1);

    const fs::path saveFolder = env.Home() / "Documents" / "Saved";
    core.Term();
    EXPECT_FALSE(core.IsRunning());
    // Release: every module's resources first, every module's Term last.
    const auto released = std::find(journal.begin(), journal.end(), "novel.ReleaseResources");
    ASSERT_NE(released, journal.end());
    // Compares up to the end of the journal, so a call after the last module's Term would fail
    // here too.
    EXPECT_EQ(GxCoreJournal(released, journal.end()),
              (GxCoreJournal{"novel.ReleaseResources", "game.ReleaseResources", "novel.Term", "game.Term"}));
    EXPECT_EQ(GxGraphics::Device(), nullptr);
    for (const char* log : {"debug.log", "error.log", "device.log"})
        EXPECT_TRUE(fs::is_regular_file(saveFolder / log)) << log;
    GxCore::SetInstance(nullptr);
}

// A window system without OpenGL: no window, no device. The start goes on, the
// main loop ends after its first pass and the end touches no device. Run in a
// process of its own: the video driver is chosen once per process.
TEST(GxCoreStartDeathTest, AStartWithoutWindowOrDeviceEndsAfterOnePass) {
    // In this style the child starts the test program afresh instead of just forking, so it does
    // not inherit a video driver already chosen by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations in the child would not reach the parent, so the results are gathered in
    // ok and returned as the exit code. std::exit does not destroy locals, which is why Term is
    // called before it. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            GxCoreStartEnvironment env;
            env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"No window\"\n");
            GxCoreJournal journal;
            GxTestScenes scenes(journal);
            GxCoreServices services;
            services.m_SystemScenes = &scenes;
            GxCore core;
            GxCore::SetInstance(&core);
            core.SetServices(services);
            bool ok = core.Init(u"");
            ok = ok && !core.IsWindowCreated() && GxGraphics::Device() == nullptr;
            ok = ok && std::find(env.Boxes().begin(), env.Boxes().end(),
                                 "起動できません|ウインドウハンドルが取得できません") != env.Boxes().end();
            core.MainLoop();
            ok = ok && core.IsQuit() && core.GetPassCounter() == 1;
            core.Term();
            GxCore::SetInstance(nullptr);
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(GxCoreStartTest, AfterALoadTheFirstFailingModuleStopsElseTheSavedSceneRestarts) {
    GxBareCore t;
    GxCoreJournal journal;
    GxJournalModule novel("novel", journal);
    GxJournalModule game("game", journal);
    t.core.SetModule(1, &novel);
    t.core.SetModule(10, &game);
    auto* saved = new GxListenerScene(t.Manager().GetRootTask(), u"SeqSaved", t.journal);

    // A code other than 0 from slot 1 is handed back as it is; the journal shows that slot 10 is
    // not asked, and no scene change is begun.
    novel.m_AfterLoadCode = 3;
    EXPECT_EQ(t.core.OnAfterLoad(), 3);
    EXPECT_EQ(journal, GxCoreJournal{"novel.OnAfterLoad"});
    EXPECT_FALSE(t.Manager().IsSequenceChangePending());

    // Without game data there is no scene to restart: the empty name is reported.
    GxTaskErrorLog errors;
    novel.m_AfterLoadCode = 0;
    // The refused scene change is reported in the task error log but does not alter the result,
    // which is still 0 because no module failed.
    EXPECT_EQ(t.core.OnAfterLoad(), 0);
    EXPECT_EQ(errors.Take(),
              std::vector<GxWString>{u"名前のないタスクは遷移先のシーケンスに指定できません\n"});

    journal.clear();
    // A quick load reaches the modules as the same OnBeforeLoad call, slot 1 before slot 10, and
    // the slot notice follows that order too.
    t.core.OnBeforeQuickLoad();
    t.core.NotifySaveSlot(1, 2, 3, 4);
    EXPECT_EQ(journal,
              (GxCoreJournal{"novel.OnBeforeLoad", "game.OnBeforeLoad", "novel.Slot14", "game.Slot14"}));
    EXPECT_NE(saved, nullptr);
}

TEST(GxCoreStartTest, TheSoundEngineFollowsWhatStartedAndTheUserSetting) {
    struct Case {
        bool audio, sound;
        int32_t mode;
        bool noSound, xaudio2;
    };
    // With one back end started, that one is used whatever the setting: audio alone gives XAudio2
    // even in mode 1, sound alone refuses it even in mode 2. With both started the setting
    // decides: 0 and 2 take XAudio2, 1 does not. With neither there is no sound.
    const Case kCases[] = {
        {false, false, 0, true, true}, {true, false, 1, false, true}, {false, true, 2, false, false},
        {true, true, 0, false, true},  {true, true, 1, false, false}, {true, true, 2, false, true},
        {true, true, 7, false, false},  // another value keeps the configuration's choice
    };
    for (const Case& c : kCases) {
        GxBareCore t;
        t.core.CreateUserConfig()->m_SoundEngineMode = c.mode;
        t.core.GetSystemConfig()->m_UseXAudio2 = false;  // the choice a value outside 0-2 keeps
        // Starts from the opposite of the expected choice, so a case passes only if
        // ChooseSoundEngine writes the value. Mode 7 instead starts at false and must still be
        // false afterwards.
        if (c.mode != 7) t.core.GetSystemConfig()->m_UseXAudio2 = !c.xaudio2;
        t.core.ChooseSoundEngine(c.audio, c.sound);
        EXPECT_EQ(t.core.GetSystemConfig()->m_NoSound, c.noSound) << c.audio << c.sound << c.mode;
        // Without sound the engine choice has no meaning, so the last column of the first case is
        // not compared.
        if (!c.noSound)
            EXPECT_EQ(t.core.GetSystemConfig()->m_UseXAudio2, c.xaudio2) << c.audio << c.sound << c.mode;
    }
}

}  // namespace

namespace {

// The save-data library as the start and the end call it.
class GxJournalSaveData final : public GxSaveDataBase {
public:
    explicit GxJournalSaveData(GxCoreJournal& journal) : m_Journal(journal) {}
    // The factories hand over a new object each time, owned by the caller, with its defaults
    // untouched; stored values come in later through ReadUserConfig.
    std::unique_ptr<GxUserConfigBase> CreateUserConfig() override {
        return std::make_unique<GxUserConfigBase>();
    }
    std::unique_ptr<GxUserDataBase> CreateUserData(GxCore*) override {
        return std::make_unique<GxTestUserData>();
    }
    std::unique_ptr<GxUserDataPermanBase> CreateUserDataPerman(GxCore*) override {
        return std::make_unique<GxUserDataPermanBase>();
    }
    // The stored settings: full screen, smoothed, no vsync, save page 5, slot
    // 7 saved last, music 30; the key of action 2 and the stick mode changed.
    bool ReadUserConfig(GxUserConfigBase& config, GxCore*) override {
        m_Journal.push_back("ReadUserConfig");
        config.m_ScreenMode = 1;
        config.m_ScreenFilter = 1;
        config.m_WaitVSYNC = false;
        config.m_GameDataPage = 5;
        config.m_LastGameDataFileNum = 7;
        config.m_Volume_BGM = 30;
        config.m_KeyBindings.m_KeyCode[2][0] = GxKeyCodeFromName(u"KC_KEYB_SPACE");
        config.m_KeyBindings.m_PadStickMode = 1;
        return true;
    }
    bool WriteUserConfig(GxUserConfigBase& config, GxCore*) override {
        // The screen mode goes into the entry so that the test can tell whether stored or reset
        // settings reached the end.
        m_Journal.push_back("WriteUserConfig:" + std::to_string(config.m_ScreenMode));
        return true;
    }
    bool ReadPermanentData(GxUserDataPermanBase&, const GxWString& path) override {
        // Journals the file name alone, because the folder before it depends on the environment of
        // the run.
        m_Journal.push_back("ReadPermanentData:" + fs::path(GxWideToUtf8(path)).filename().string());
        return true;
    }
    bool WritePermanentData(GxUserDataPermanBase&, const GxWString& path) override {
        m_Journal.push_back("WritePermanentData:" + fs::path(GxWideToUtf8(path)).filename().string());
        return true;
    }

private:
    GxCoreJournal& m_Journal;
};

// Runs the same start twice over the same stored settings, once plain and once with the reset
// switch, so every difference in the expectations comes from the switch.
TEST(GxCoreStartTest, TheUserFilesAreReadAtTheStartAndWrittenAtTheEnd) {
    for (const GxWString commandLine : {u"", u"/RESETCONF"}) {
        GxCoreStartEnvironment env;
        env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"User files\"\n");
        // Gives action 2 the return key as its default. The stored settings replace it with the
        // space key, so the two keys tell whose binding won.
        env.Game().WriteAnsi("data/db_keymap.txt", "2\tDECIDE\t\t1\t1\t0\t7\tKC_KEYB_RETURN\n");
        GxCoreJournal journal;
        GxJournalSaveData saveData(journal);
        GxCoreServices services;
        services.m_SaveData = &saveData;
        GxCore core;
        GxCore::SetInstance(&core);
        core.SetServices(services);
        ASSERT_TRUE(core.Init(commandLine));
        // The permanent data is read before the settings, and a reset still reads both: it acts on
        // the settings after they are loaded.
        EXPECT_EQ(journal, (GxCoreJournal{"ReadPermanentData:permanent.dat", "ReadUserConfig"}));
        const GxUserConfigBase& user = *core.GetUserConfig();
        const bool reset = !commandLine.empty();
        EXPECT_EQ(user.m_GameDataPage, reset ? 0 : 5);
        EXPECT_EQ(user.m_LastGameDataFileNum, 7) << "kept by a reset";
        EXPECT_EQ(user.m_Volume_BGM, reset ? 80 : 30);
        // A reset keeps the key map's bindings and the pad words' defaults.
        EXPECT_EQ(user.m_KeyBindings.m_KeyCode[2][0],
                  GxKeyCodeFromName(reset ? u"KC_KEYB_RETURN" : u"KC_KEYB_SPACE"));
        EXPECT_EQ(user.m_KeyBindings.m_PadStickMode, reset ? 0 : 1);
        // Looks from the key back to the action. After a reset the return key gives 2 and the
        // space key 0, meaning no action; without one it is the other way round.
        EXPECT_EQ(GxInputGetSystem().GetKeyMap(GxKeyCodeFromName(u"KC_KEYB_RETURN"), 1), reset ? 2 : 0)
            << "the bindings are applied";
        EXPECT_EQ(GxInputGetSystem().GetKeyMap(GxKeyCodeFromName(u"KC_KEYB_SPACE"), 1), reset ? 0 : 2);
        EXPECT_NE(core.GetUserData(), nullptr);
        // Full screen never switches the display, so it starts headless too: the stored
        // settings stay (fixed size, smoothed, no vsync); a reset starts in a window.
        EXPECT_EQ(user.m_ScreenMode, reset ? 0 : 1);
        // ReadUserConfig leaves this field alone, so it is 1 in both runs. Together with the
        // stored screen mode 1 it gives the fixed full screen expected below.
        EXPECT_EQ(user.m_ScreenFix, 1);
        EXPECT_EQ(user.m_ScreenFilter, reset ? 0 : 1);
        // Stored as false and true by default, so the value equals the reset flag itself.
        EXPECT_EQ(user.m_WaitVSYNC, reset);
        EXPECT_EQ(GxGraphics::Settings().screenMode, reset ? SCRMODE_WINDOW : SCRMODE_FULLSCREENFIXED);
        journal.clear();
        core.Term();
        // The end writes back the mode the start settled on, 0 after a reset and 1 otherwise. The
        // settings go first here and the permanent data second, the reverse of the reading order.
        EXPECT_EQ(journal, (GxCoreJournal{reset ? "WriteUserConfig:0" : "WriteUserConfig:1",
                                          "WritePermanentData:permanent.dat"}));
        GxCore::SetInstance(nullptr);
    }
}

}  // namespace
