// The whole set-up and release of a game run for real (window, device,
// workers): the shared assets and fonts they make and give back, the device
// log's sound and version lines, and the user files the end writes and the
// next start reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/core_display_lost.h"
#include "core/fonts.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"
#include "graphics/text_texture.h"
#include "graphics/texture_factory.h"
#include "support/core/core_test_fixture.h"
#include "support/core/fake_module_core.h"

namespace {

namespace fs = std::filesystem;

// Both back ends start; the updates and ends are of no interest here.
class GxTestSound final : public GxSoundSystemBase {
public:
    bool m_Starts = true;
    bool AudioInit() override { return m_Starts; }
    bool SoundInit(GxWindowHandle) override { return m_Starts; }
    bool MovieInit() override { return true; }
    void AudioUpdate() override {}
    void SoundUpdate() override {}
    void AudioUpdate3D() override {}
    void SoundUpdate3D() override {}
    void MovieUpdateAll() override {}
    void ResetFrontGlobals() override {}
    void SoundTerm() override {}
    void AudioTerm() override {}
    void MovieTerm() override {}
};

// Loads that end at once; their release is journalled.
class GxJournalMaker final : public GxSharedResourceMakerBase {
public:
    explicit GxJournalMaker(GxCoreJournal& journal) : m_Journal(journal) {}
    class Load final : public GxAsyncJobBase {
    public:
        void Execute(GxThread*, GxAsyncJobManage*) override {}
    };
    GxAsyncJobBase* Create(const GxWString&, const GxWString&, const GxWString&) override { return new Load; }
    void Prepare(GxAsyncJobBase*, const GxWString&, const GxWString&, const GxWString&) override {}
    bool HasLoadFailed(GxAsyncJobBase*) override { return false; }
    void Destroy(GxAsyncJobBase* object) override {
        m_Journal.push_back("project released");
        delete static_cast<Load*>(object);
    }

private:
    GxCoreJournal& m_Journal;
};

// One program run: Init (the boot scene loads a project into the scene
// scope), one frame, Term.
struct GxSetupRun {
    GxCoreJournal journal;
    GxJournalModule novel{"novel", journal};
    GxJournalModule game{"game", journal};
    GxTestScenes scenes{journal};
    GxTestSound sound;
    GxJournalMaker projects{journal};
    GxCoreServices services;
    GxCore core;

    GxSetupRun() {
        services.m_NovelModule = &novel;
        services.m_GameModule = &game;
        services.m_SystemScenes = &scenes;
        services.m_Sound = &sound;
        services.m_SharedAssetMakers.m_NcProjects = &projects;
        GxCore::SetInstance(&core);
        core.SetServices(services);
    }
    ~GxSetupRun() { GxCore::SetInstance(nullptr); }
};

TEST(GxCoreSetupTest, TheSetUpMakesTheScopesAndFontsAndTheReleaseGivesThemBackFirst) {
    GxCoreStartEnvironment env;
    env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Setup\"\nFONT_SIZE_3=30\n");
    GxSetupRun run;
    ASSERT_TRUE(run.core.Init(u""));

    GxSharedAssetManage* shared = run.core.GetSharedAssetManage();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetJobManage().GetWorkerCount(), 2);
    for (int32_t index : {0, 1, 2}) EXPECT_NE(shared->GetScope(index), nullptr) << index;
    EXPECT_EQ(shared->GetScope(3), nullptr) << "the modules make their own";
    EXPECT_FALSE(shared->GetScope(1)->HasSequenceName(u"SeqTitle"));
    for (const char16_t* name : {u"SeqBoot", u"SeqTitle", u"SeqOpening", u"SeqConfig", u"SeqSave", u"SeqLoad",
                                 u"SeqCGMode", u"SeqCGModeView", u"SeqRPMode", u"SeqBGMMode", u"SeqDebug"})
        EXPECT_TRUE(shared->GetScope(2)->HasSequenceName(name)) << GxWideToUtf8(name);
    EXPECT_FALSE(shared->GetScope(2)->HasSequenceName(u"SeqVynMain"));

    // The engine's bitmap fonts with their grids, and the font maps at the configured sizes.
    EXPECT_TRUE(GxGetBitmapFont(0)->IsCreated());
    EXPECT_EQ(GxGetBitmapFont(3)->GetAdvanceWidth(), 12u);
    EXPECT_EQ(GxGetBitmapFont(10)->GetHeader().firstCode, 0x41u);
    EXPECT_FALSE(GxGetBitmapFont(11)->IsCreated());
    EXPECT_EQ(GxGetFontMap(1)->GetSize(), 15u);
    EXPECT_EQ(GxGetFontMap(3)->GetSize(), 30u);

    // The texture factory makes both text textures by kind (script and scenes ask for them so).
    GxTextureFactory& textures = GxGetTextureFactory();
    GxTexture* text = textures.Create(u"setup_text", GXTEX_TEXT, 64, 32, 1, GxGpuFormat::A8R8G8B8, 0, false);
    GxTexture* typewriter =
        textures.Create(u"setup_textex", GXTEX_TEXTEX, 64, 32, 1, GxGpuFormat::A4R4G4B4, 0, false);
    EXPECT_NE(dynamic_cast<GxTextureText*>(text), nullptr);
    auto* ex = dynamic_cast<GxTextureTextEx*>(typewriter);
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->GetTextArea().right, 64) << "the area is the texture";
    textures.Release(text);
    textures.Release(typewriter);

    // The boot scene's step loads into the scene scope; the change to it thinned nothing yet.
    run.scenes.m_Boot->m_OnUpdate = [&](int32_t) {
        run.core.GetSharedAssetManage()->GetScope(1)->LoadNcProject(u"boot.gnc", u"");
        run.core.RequestQuit();
    };
    run.core.MainLoop();
    EXPECT_EQ(shared->GetScope(1)->GetAssetCount(), 1u);
    run.journal.clear();
    run.core.Term();
    // The shared assets go before anything else, the modules' ends last.
    EXPECT_EQ(run.journal, (GxCoreJournal{"project released", "novel.ReleaseResources",
                                          "game.ReleaseResources", "novel.Term", "game.Term"}));
    EXPECT_EQ(run.core.GetSharedAssetManage(), nullptr);
    EXPECT_FALSE(GxGetBitmapFont(0)->IsCreated());
    EXPECT_EQ(GxGetFontMap(1)->GetPageCount(), 0u);
}

TEST(GxCoreSetupTest, TheDeviceLogNamesTheSoundEngineAndTheVersion) {
    struct Case {
        bool soundStarts;
        const char* versionFile;
        const char* expected;
    };
    const Case kCases[] = {
        {true, "build 1234\r\nassets 2024\r\n",
         "サウンドエンジンにXAudio2が選択されました\n\nバージョン情報\n\tbuild 1234\n\tassets "
         "2024\n\tシ系统版本"},
        {false, nullptr, "サウンドエンジンを使用しないで起動します\n\nバージョン情報\n\tシ系统版本"},
    };
    for (const Case& c : kCases) {
        GxCoreStartEnvironment env;
        env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Device log\"\nAPP_SAVEDIR=\"Save\"\n");
        if (c.versionFile) env.Game().WriteAnsi("data/version.txt", c.versionFile);
        GxSetupRun run;
        run.sound.m_Starts = c.soundStarts;
        ASSERT_TRUE(run.core.Init(u""));
        run.core.Term();
        const std::string log = GxCoreTestLogText(env.Home() / "Documents" / "Save" / "device.log");
        const std::string version = GxWideToUtf8(GxCore::GetVersionString()) + "\n";
        EXPECT_NE(log.find(std::string(c.expected) + version), std::string::npos) << log;
    }
}

TEST(GxCoreSetupTest, TheEndWritesTheUserFilesThatTheNextStartReads) {
    GxCoreStartEnvironment env;
    env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"User files\"\nAPP_SAVEDIR=\"Save\"\n");
    const fs::path save = env.Home() / "Documents" / "Save";
    // One run with modules that keep records in both files.
    const auto run = [&](int32_t novelValue, int32_t gameValue,
                         const std::function<void(GxSetupRun&)>& during) {
        GxSetupRun setup;
        GxFakeModuleCore novel("novel", novelValue, setup.journal);
        GxFakeModuleCore game("game", gameValue, setup.journal);
        setup.services.m_NovelModule = &novel;
        setup.services.m_GameModule = &game;
        setup.core.SetServices(setup.services);
        EXPECT_TRUE(setup.core.Init(u""));
        during(setup);
        setup.core.Term();
        return std::pair{novel.m_Loaded, game.m_Loaded};
    };
    run(11, 22, [](GxSetupRun& first) {
        EXPECT_TRUE(first.core.GetUserFileNotices().empty()) << "no file yet is no damage";
        GxUserConfigBase& user = *first.core.GetUserConfig();
        user.m_GameDataPage = 3;
        user.m_SoundEngineMode = 2;
        user.m_UseCompiledShader = false;
        user.m_SystemVoice_Activated[5] = 1;
    });
    // Binary content streams, each with its magic.
    const auto magic = [&](const char* file) {
        std::ifstream in(save / file, std::ios::binary);
        std::string head(4, '?');
        in.read(head.data(), 4);
        return head;
    };
    EXPECT_EQ(magic("userconf.dat"), std::string("BCD\0", 4));
    EXPECT_EQ(magic("permanent.dat"), std::string("BPD\0", 4));

    // A write of the settings killed part way left its temporary file: the next start takes it.
    std::ofstream(save / "userconf.dat.tmpK1lLed") << "half";
    GxCoreJournal loads;
    const auto [novel, game] = run(0, 0, [&](GxSetupRun& second) {
        EXPECT_FALSE(fs::exists(save / "userconf.dat.tmpK1lLed"));
        const GxUserConfigBase& user = *second.core.GetUserConfig();
        EXPECT_EQ(user.m_GameDataPage, 3);
        EXPECT_EQ(user.m_SoundEngineMode, 2);
        EXPECT_FALSE(user.m_UseCompiledShader);
        EXPECT_EQ(user.m_SystemVoice_Activated[5], 1);
        for (const std::string& call : second.journal)
            if (call.find(".Load") != std::string::npos) loads.push_back(call);
    });
    // The permanent data first, then the settings, each module in slot order.
    EXPECT_EQ(loads, (GxCoreJournal{"novel.LoadPermanentData", "game.LoadPermanentData", "novel.LoadConfig",
                                    "game.LoadConfig"}));
    EXPECT_EQ(novel.m_Value, 11);
    EXPECT_EQ(game.m_Value, 22);

    // A settings file of another kind and a permanent record cut in half are
    // not read: the records keep their defaults, and each damaged file is
    // kept aside under a name that says so before the end writes the
    // defaults in its place. The player is told, and the error log names both.
    const auto bytes = [&](const char* file) {
        std::ifstream in(save / file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string permanent = bytes("permanent.dat");
    const std::string half = permanent.substr(0, permanent.size() / 2);
    std::ofstream(save / "permanent.dat", std::ios::binary | std::ios::trunc) << half;
    std::ofstream(save / "userconf.dat", std::ios::binary | std::ios::trunc) << "TCD garbage";
    std::vector<GxWString> notices;
    run(0, 0, [&](GxSetupRun& third) {
        EXPECT_EQ(third.core.GetUserConfig()->m_GameDataPage, 0);
        notices = third.core.GetUserFileNotices();
    });
    EXPECT_EQ(bytes("userconf.dat.damaged"), "TCD garbage");
    EXPECT_EQ(bytes("permanent.dat.damaged"), half);
    EXPECT_EQ(magic("userconf.dat"), std::string("BCD\0", 4));
    ASSERT_EQ(notices.size(), 2u);
    // The notices, a line or two on the screen, name the files of the save
    // folder by their names; the log names the whole paths.
    EXPECT_EQ(GxWideToUtf8(notices[0]),
              "存档文件 [permanent.dat] 已损坏，原文件已保留为 [permanent.dat.damaged]。");
    EXPECT_EQ(GxWideToUtf8(notices[1]),
              "存档文件 [userconf.dat] 已损坏，原文件已保留为 [userconf.dat.damaged]。");
    const std::string log = GxCoreTestLogText(save / "error.log");
    EXPECT_NE(log.find("Save/permanent.dat.damaged]"), std::string::npos) << log;
    EXPECT_NE(log.find("Save/userconf.dat.damaged]"), std::string::npos) << log;
    // The next start reads what the end wrote: nothing more to tell, and a
    // second damage keeps the first copy.
    run(0, 0, [](GxSetupRun& fourth) { EXPECT_TRUE(fourth.core.GetUserFileNotices().empty()); });
    std::ofstream(save / "userconf.dat", std::ios::binary | std::ios::trunc) << "TCD again";
    run(0, 0, [](GxSetupRun& fifth) { EXPECT_EQ(fifth.core.GetUserFileNotices().size(), 1u); });
    EXPECT_EQ(bytes("userconf.dat.damaged"), "TCD garbage");
    EXPECT_EQ(bytes("userconf.dat.damaged2"), "TCD again");

    // With every copy's name taken, nothing more is kept: the player is told
    // that the next save replaces the file, and the copies stay as they were.
    for (int n = 3; n <= 9; ++n) std::ofstream(save / ("userconf.dat.damaged" + std::to_string(n))) << n;
    std::ofstream(save / "userconf.dat", std::ios::binary | std::ios::trunc) << "TCD once more";
    run(0, 0, [&](GxSetupRun& sixth) { notices = sixth.core.GetUserFileNotices(); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(GxWideToUtf8(notices[0]), "存档文件 [userconf.dat] 已损坏，无法保留副本，下次保存时将被覆盖。");
    EXPECT_NE(GxCoreTestLogText(save / "error.log").find("Save/userconf.dat] 已损坏，无法保留副本"),
              std::string::npos);
    EXPECT_EQ(magic("userconf.dat"), std::string("BCD\0", 4));
    EXPECT_EQ(bytes("userconf.dat.damaged2"), "TCD again");
    EXPECT_EQ(bytes("userconf.dat.damaged9"), "9");
    EXPECT_FALSE(fs::exists(save / "userconf.dat.damaged10"));
}

// A user file that is there but does not open is no first start: it may hold
// all the player earned. The player is told, and the run neither moves it nor
// writes over it, at a save or at the end, so that it is all there once it
// opens again.
TEST(GxCoreSetupTest, AUserFileThatDoesNotOpenIsToldAndLeftAsItWasForTheRun) {
    struct Case {
        const char* what;
        // Makes it so at the path; false where this system cannot.
        std::function<bool(const fs::path&)> make;
        std::function<bool(const fs::path&)> unchanged;
    };
    const Case kCases[] = {
        {"a folder of that name",
         [](const fs::path& p) {
             fs::create_directory(p);
             std::ofstream(p / "inside") << "earned";
             return true;
         },
         [](const fs::path& p) { return fs::is_directory(p) && fs::file_size(p / "inside") == 6; }},
        // As where the save folder links to a drive that is not mounted.
        {"a link whose file is gone",
         [](const fs::path& p) {
             fs::create_symlink(p.string() + ".elsewhere", p);
             return true;
         },
         [](const fs::path& p) {
             return fs::is_symlink(p) && fs::read_symlink(p) == p.string() + ".elsewhere" &&
                    !fs::exists(fs::symlink_status(fs::path(p.string() + ".elsewhere")));
         }},
        // Permission bits do not stop the superuser from reading.
        {"a file without read permission",
         [](const fs::path& p) {
             std::ofstream(p) << "earned";
             fs::permissions(p, fs::perms::owner_write);
             return !std::ifstream(p).is_open();
         },
         [](const fs::path& p) {
             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
             std::ifstream in(p);
             std::string text;
             in >> text;
             return text == "earned";
         }},
    };
    for (const Case& c : kCases) {
        GxCoreStartEnvironment env;
        env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"User files\"\nAPP_SAVEDIR=\"Save\"\n");
        const fs::path save = env.Home() / "Documents" / "Save";
        fs::create_directories(save);
        bool made = true;
        for (const char* file : {"permanent.dat", "userconf.dat"}) made = c.make(save / file) && made;
        if (!made) {
            std::cout << c.what << ": not made here (the superuser reads any file)\n";
            continue;
        }
        std::vector<GxWString> notices;
        {
            GxSetupRun run;
            ASSERT_TRUE(run.core.Init(u"")) << c.what;
            notices = run.core.GetUserFileNotices();
            run.core.GetUserConfig()->m_GameDataPage = 2;
            run.core.SaveUserFiles();  // as a save does
            run.core.Term();
        }
        ASSERT_EQ(notices.size(), 2u) << c.what;
        for (size_t i = 0; i < 2; ++i) {
            const std::string file = i == 0 ? "permanent.dat" : "userconf.dat";
            EXPECT_EQ(GxWideToUtf8(notices[i]),
                      "存档文件 [" + file + "] 无法打开，本次不会写入，请使其可读后重启。")
                << c.what;
            EXPECT_TRUE(c.unchanged(save / file)) << c.what << ": " << file;
            EXPECT_FALSE(fs::exists(save / (file + ".damaged"))) << c.what;
            EXPECT_NE(GxCoreTestLogText(save / "error.log").find("Save/" + file + "] 无法打开"),
                      std::string::npos)
                << c.what;
        }
    }
}

// A lost display writes the user files as the end would, once, while the game
// runs, and ends as the end asked for would when one was; from the end's own
// save on it writes nothing more and ends with the run's exit code.
TEST(GxCoreSetupTest, ALostDisplayWritesTheUserFilesOnceWhileTheGameRunsAndNothingFromTheEndsSaveOn) {
    GxCoreStartEnvironment env;
    env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Lost display\"\nAPP_SAVEDIR=\"Save\"\n");
    const fs::path save = env.Home() / "Documents" / "Save";
    const auto written = [&] {
        std::error_code ignored;
        const bool both = fs::exists(save / "userconf.dat") && fs::exists(save / "permanent.dat");
        fs::remove(save / "userconf.dat", ignored);
        fs::remove(save / "permanent.dat", ignored);
        return both;
    };
    struct Case {
        const char* what;
        bool afterTerm;
        bool endAsked;
        int status;
        const char* kept;
    };
    const Case cases[] = {
        {"the game running", false, false, kGxSysDisplayLostStatus, "written in "},
        {"the game running after a SIGTERM", false, true, 1, "written in "},
        {"after the end's own save", true, false, 1, "the run was ending and had written its files already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GxSetupRun run;
        ASSERT_TRUE(run.core.Init(u""));
        written();
        // The exit code a failed start ends with, told apart from a lost display's.
        run.core.EndFailedStart();
        if (c.afterTerm) {
            run.core.Term();
            EXPECT_TRUE(written()) << "the end's own save";
        }
        const GxSysDisplayLostEnd end = GxCoreKeepOnDisplayLost(c.endAsked);
        EXPECT_EQ(end.status, c.status);
        EXPECT_NE(end.kept.find(c.kept), std::string::npos) << end.kept;
        EXPECT_EQ(written(), !c.afterTerm);
        if (c.afterTerm) continue;
        EXPECT_NE(end.kept.find("/Documents/Save/"), std::string::npos) << end.kept;
        // Never twice: neither a second loss nor the end writes them again.
        GxCoreKeepOnDisplayLost(c.endAsked);
        run.core.Term();
        EXPECT_FALSE(written());
    }
}

}  // namespace
