// The title scene: its buttons, the version and web dialogs, the extras
// switch, the music and greeting on entering, and the title animation.
#include "scenes/title/seq_title.h"

#include <gtest/gtest.h>

#include "anim2d/nc_core_service.h"
#include "anim2d/nc_image_set_factory.h"
#include "anim2d/nc_texture_link.h"
#include "core/anim2d_service.h"
#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "platform/sys/message_box.h"
#include "platform/window/message_pump.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window_message.h"
#include "scenes/savedata/user_data_perman.h"
#include "scenes/shell/shell_access.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/scenes/system_scenes_test_fixture.h"
#include "ui/ui_button.h"

namespace {

constexpr int32_t kPushButtonTypeTitle = 30;

// Stands in for the shell launcher and records the last argument of each start instead of running
// anything. It installs itself on construction and puts the previous launcher back on destruction,
// so a test keeps it as a local.
class TitleRecordingLauncher : public GxShellLauncherBase {
public:
    TitleRecordingLauncher() : m_Previous(GxSetShellLauncher(this)) {}
    ~TitleRecordingLauncher() override { GxSetShellLauncher(m_Previous); }
    bool Start(const std::vector<GxWString>& argv) override {
        started.push_back(argv.empty() ? GxWString() : argv.back());
        return true;
    }
    std::vector<GxWString> started;

private:
    GxShellLauncherBase* m_Previous;
};

// Builds a title with ten buttons among recording scenes that take the place of its neighbours.
// Tests enter it with EnterFrom, press buttons by name, and read the pending scene, the sounds or
// the dialog state.
class SeqTitleTest : public GxSystemScenesFixture {
public:
    static constexpr const char16_t* kButtons[] = {
        u"btn_title_start",  u"btn_title_load",  u"btn_title_visual",  u"btn_title_event", u"btn_title_music",
        u"btn_title_config", u"btn_title_extra", u"btn_title_version", u"btn_title_web",   u"btn_title_exit"};

    SeqTitleTest() {
        world.core.SetUserDataPerman(std::make_unique<GxUserDataPerman>(&world.core));
        world.core.GetUIWidgetFactory().Register(kPushButtonTypeTitle,
                                                 &GxCreateTestWidget<kPushButtonTypeTitle, GxTaskUIButtonIs>);
        AddModule(40, u"btn_title", kPushButtonTypeTitle, 200, 40);
        // The buttons get layout ids 40 to 49 in the order of kButtons, so btn_title_load is 41
        // and btn_title_config is 45.
        int32_t id = 40;
        for (const char16_t* name : kButtons) {
            AddLayout(id, u"$UI:SeqTitle", u"btn_title", name);
            // Using the layout id as the sound id gives every button a different push sound, so a
            // test can tell which one was played.
            tables.Tables().m_UILayout.GetRecord(id)->SystemSoundID = id;
            ++id;
        }
        // The module and layout records have to be complete before the tables are built.
        Build(false);
        for (const char16_t* name : {u"SeqBoot", u"SeqLoad", u"SeqCGMode", u"SeqRPMode", u"SeqBGMMode",
                                     u"SeqConfig", u"SeqVynMain", u"SeqDebug"})
            new GxRecordingScene(world.root, name);
        title = new SeqTitle(world.root);
    }
    ~SeqTitleTest() override {
        // This body runs before the base fixture is torn down, so the user data, which was given a
        // pointer to world.core, goes while the core still exists.
        world.core.SetUserDataPerman(nullptr);
        GxNcGetProjectFactory().ReleaseAll();
    }
    // The title entered from the scene, with its main phase started.
    void EnterFrom(const char16_t* scene, int32_t startMode = 0) {
        // The named scene is made current first, because what the title does on entering depends
        // on the scene it comes from.
        world.manager->ChangeSequenceByName(0, scene, 0, 0);
        Pass();
        world.manager->ChangeSequence(0, title, 0, startMode);
        Pass();
        // Sounds made while entering are dropped, so a test sees just what its own actions cause.
        // A test of the entering sounds has to change the sequence by hand.
        world.sound.m_Played.clear();
        sound.Take();
    }
    void Press(const char16_t* name) {
        // Raising the event only queues it; the pass that follows lets the title handle it.
        Button(name)->RaiseEvent(1);
        Pass();
    }
    GxTaskUIBase* Button(const char16_t* name) { return Local(u"$UI:SeqTitle", name); }
    GxTaskUIBase* DialogButton(const char16_t* name, int32_t index = 0) {
        return Local(u"dlg_user", name, index);
    }

    SeqTitle* title = nullptr;
};

TEST_F(SeqTitleTest, TheSceneButtonsPlayTheirPushSoundAndChangeTheScene) {
    const struct {
        const char16_t* button;
        const char16_t* scene;
        int32_t voice;
    } rows[] = {
        {u"btn_title_load", u"SeqLoad", 41},     {u"btn_title_visual", u"SeqCGMode", 42},
        {u"btn_title_event", u"SeqRPMode", 43},  {u"btn_title_music", u"SeqBGMMode", 44},
        {u"btn_title_config", u"SeqConfig", 45},
    };
    // Each row enters the title afresh, since the press before it left a scene change pending. The
    // voice numbers are the layout ids given in the constructor: 41 for the second button up to 45
    // for the sixth.
    for (const auto& row : rows) {
        EnterFrom(u"SeqBoot");
        Press(row.button);
        EXPECT_EQ(Pending(), row.scene);
        EXPECT_EQ(world.sound.m_Played, (std::vector<std::pair<int32_t, int32_t>>{{0, row.voice}}));
    }
}

// A title without an animation shows nothing that changes by itself: once its
// fade is over the loop sleeps until input, and a pressed button's event wakes it.
TEST_F(SeqTitleTest, AStillTitleSleepsUntilInput) {
    EnterFrom(u"SeqBoot");
    // The limit of 120 passes turns a fade that does not end into a failed assertion instead of a
    // hang.
    for (int32_t i = 0; i < 120 && title->IsTransiting(); ++i) Pass();
    ASSERT_FALSE(title->IsTransiting());
    EXPECT_EQ(title->GetNextWake(0), kGxTaskWakeOnInput);
    // The event is raised without a pass after it, so it is still waiting when GetNextWake is
    // asked again.
    Button(u"btn_title_version")->RaiseEvent(1);
    EXPECT_EQ(title->GetNextWake(0), kGxTaskWakeEveryFrame) << "an event waits";
}

// Buttons drawn from a title image set that cannot be loaded would leave a
// title without a way in: the player is told the file and the run ends. A
// title whose buttons draw from other sets does not need it.
TEST_F(SeqTitleTest, AMissingTitleImageSetIsNamedAndEndsTheRun) {
    std::vector<GxWString> boxes;
    GxSysSetMessageBoxHook([&boxes](const GxWString&, const GxWString& text) {
        boxes.push_back(text);
        return kGxSysMessageBoxOk;
    });
    // The first entry is the control: with the fixture's own module record, no box appears.
    EnterFrom(u"SeqBoot");
    EXPECT_TRUE(boxes.empty());

    // Only the module record shared by all the buttons changes, so the box on the second entry
    // comes from the image set name.
    tables.Tables().m_UIModule.GetRecord(40)->ImageSetName = u"ui_title";
    EnterFrom(u"SeqLoad");
    // The hook holds a reference to the local boxes, so it is removed before an assertion can
    // leave the test.
    GxSysSetMessageBoxHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"[uigis/ui_title.gis]"), GxWString::npos) << GxWideToUtf8(boxes[0]);
    // The run is asked to end.
    bool quitAsked = false;
    GxSysWindowMessage message;
    // The queue may hold other messages too, so it is read to its end and either a quit or a
    // destroy message counts.
    while (GxSysGetMessagePump().PeekMessage(message))
        quitAsked = quitAsked || message.m_Message == GX_WM_QUIT || message.m_Message == GX_WM_DESTROY;
    EXPECT_TRUE(quitAsked);
}

// A set that is there but misses one of its pictures: the box names the
// picture, which is what the player has to put back.
TEST_F(SeqTitleTest, ATitleImageSetWithoutItsPictureNamesThePicture) {
    // The set lists one picture file and one image cut from it. The set file is written to the
    // game folder, while the link below refuses the picture.
    GxTestGis gis;
    gis.crammedFiles.push_back(u"ui_title_0.png");
    gis.images.push_back({u"btn.png", {GxTestPattern(0, 0, 0, 64, 64)}});
    game.Write("uigis/ui_title.gis", GxTestGisBytes(gis));
    // The image sets are read for real; their picture does not load.
    GxAnim2DServiceBase* previousService = GxSetAnim2DService(&GxNcGetCoreService());
    GxFakeTextureLink textures;
    textures.refused.insert(u"uigis/ui_title_0.png");
    GxNcTextureLink* previousLink = GxNcSetTextureLink(&textures);
    std::vector<GxWString> boxes;
    GxSysSetMessageBoxHook([&boxes](const GxWString&, const GxWString& text) {
        boxes.push_back(text);
        return kGxSysMessageBoxOk;
    });
    tables.Tables().m_UIModule.GetRecord(40)->ImageSetName = u"ui_title";
    EnterFrom(u"SeqBoot");
    GxSysSetMessageBoxHook(nullptr);
    // The cached image sets are released while the fake link they were loaded through is still
    // installed. After that the link and the service go back in the reverse order of their
    // setting.
    GxNcGetCrammedImageSetFactory().ReleaseAll();
    GxNcSetTextureLink(previousLink);
    GxSetAnim2DService(previousService);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"[uigis/ui_title_0.png]"), GxWString::npos) << GxWideToUtf8(boxes[0]);
    // The set file was found, so naming it would send the player after the wrong file.
    EXPECT_EQ(boxes[0].find(u"ui_title.gis"), GxWString::npos) << GxWideToUtf8(boxes[0]);
}

// The arrows walk the buttons that take input (the locked extras button is
// passed over), round at the ends; the chosen one shows as pointed until the
// pointer moves; Return presses it as a click would.
TEST_F(SeqTitleTest, TheArrowsChooseAButtonAndReturnPressesIt) {
    EnterFrom(u"SeqBoot");
    // Hands back what OnKeyDown returned, 1 for a key that was used and 0 for one that was not,
    // after a pass has let the key take effect.
    const auto key = [&](uint32_t vk) {
        const int32_t used = title->OnKeyDown(vk, 0);
        Pass();
        return used;
    };
    // Joins the names of all focused buttons, so two buttons holding the focus at once would fail
    // the comparison as well.
    const auto focused = [&] {
        std::string names;
        for (const char16_t* name : kButtons) {
            if (static_cast<GxTaskUIButtonIs*>(Button(name))->HasKeyFocus()) names += GxWideToUtf8(name);
        }
        return names;
    };
    EXPECT_EQ(key(GX_VK_RETURN), 0) << "nothing chosen yet";
    EXPECT_EQ(key(GX_VK_DOWN), 1);
    EXPECT_EQ(focused(), "btn_title_start");
    EXPECT_EQ(key(GX_VK_UP), 1);
    EXPECT_EQ(focused(), "btn_title_exit") << "round past the first";
    // From btn_title_exit the three steps go to btn_title_web, btn_title_version and
    // btn_title_config. Without the skip the third would stop at btn_title_extra.
    key(GX_VK_UP);
    key(GX_VK_UP);
    key(GX_VK_UP);
    EXPECT_EQ(focused(), "btn_title_config") << "the locked extras button is passed over";
    EXPECT_EQ(key(GX_VK_RETURN), 1);
    EXPECT_EQ(Pending(), u"SeqConfig");
}

TEST_F(SeqTitleTest, StartWithoutTheMainLabelReportsItAndStartsTheNovelSceneAnyway) {
    EnterFrom(u"SeqBoot");
    Press(u"btn_title_start");
    // The test's script world has no MAIN label, so the error is logged, and the scene change must
    // still follow.
    EXPECT_TRUE(log.HasError(u"スクリプトにラベル MAIN が存在しないため実行できません"));
    EXPECT_EQ(Pending(), u"SeqVynMain");
    EXPECT_EQ(world.manager->GetSeqWorker(0)->m_PendingParam1, 1);
}

TEST_F(SeqTitleTest, StartWithShiftInDeveloperModeOpensTheDebugScene) {
    world.config->m_DebugModeFlag = true;
    // Start opens the debug scene here with both the developer flag set and the shift key held.
    HoldKey(GX_SCAN_LSHIFT, true);
    EnterFrom(u"SeqBoot");
    Press(u"btn_title_start");
    EXPECT_EQ(Pending(), u"SeqDebug");
    // The debug scene is reached without the check for the MAIN label, so its error must not be in
    // the log.
    EXPECT_FALSE(log.HasError(u"MAIN"));
}

TEST_F(SeqTitleTest, TheVersionDialogJoinsTheLinesOfTheVersionFile) {
    game.WriteAnsi("data/version.txt", "Tessaly 1.2\r\nbuild 7");
    EnterFrom(u"SeqBoot");
    Press(u"btn_title_version");
    EXPECT_TRUE(overlay->IsUserDialogActive());
    EXPECT_EQ(overlay->GetUserDialogID(), kGxTitleVersionDialogID);
    // The line break of the file becomes a '|', and the engine's version follows as a last line of
    // its own.
    EXPECT_EQ(Widget(u"dlg_user")->GetText(), u"Tessaly 1.2|build 7|系统版本" + GxCore::GetVersionString());
}

TEST_F(SeqTitleTest, TheVersionDialogClosesOnceAndLaterButtonsLeaveTheModalCountAlone) {
    EnterFrom(u"SeqBoot");
    Press(u"btn_title_version");
    // Without the file its part is empty, but the '|' before the engine's version stays.
    EXPECT_EQ(Widget(u"dlg_user")->GetText(), u"|系统版本" + GxCore::GetVersionString()) << "no version file";
    ASSERT_EQ(Level(), 1);
    sound.Take();
    // Press looks among the title's own buttons, so the dialog's button is found through
    // DialogButton and gets the same event 1. Index 1 selects among widgets of the same name.
    DialogButton(u"btn_dlguser_ok", 1)->RaiseEvent(1);
    Pass();
    EXPECT_FALSE(overlay->IsUserDialogActive());
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(sound.Take(), (GxTestCalls{"sound 3 0"}));
    // A close handled a second time would show here as another sound or as a level below 0.
    Press(u"btn_title_config");
    EXPECT_EQ(sound.Take(), GxTestCalls{}) << "no second close sound";
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(Pending(), u"SeqConfig");
}

TEST_F(SeqTitleTest, TheWebQuestionOpensThePageOnlyOnYes) {
    TitleRecordingLauncher launcher;
    world.config->m_WebsiteUrl = u"https://example.org/game";
    // Both answers share one launcher, with No first. The single recorded start at the end
    // therefore proves that No opened nothing and Yes opened the page once.
    for (const char16_t* answer : {u"btn_dlguser_no", u"btn_dlguser_yes"}) {
        EnterFrom(u"SeqBoot");
        Press(u"btn_title_web");
        EXPECT_EQ(overlay->GetUserDialogID(), kGxTitleWebDialogID);
        EXPECT_EQ(Widget(u"dlg_user")->GetText(), kGxTitleWebQuestion);
        DialogButton(answer)->RaiseEvent(1);
        Pass();
        EXPECT_FALSE(overlay->IsUserDialogActive());
    }
    EXPECT_EQ(launcher.started, std::vector<GxWString>{u"https://example.org/game"});
}

TEST_F(SeqTitleTest, ExitAsksTheQuitQuestionWithItsVoice) {
    EnterFrom(u"SeqBoot");
    Press(u"btn_title_exit");
    EXPECT_TRUE(overlay->IsShutdownDialogActive());
    // The list is compared in order: the voice comes before the dialog's sound.
    EXPECT_EQ(sound.Take(), (GxTestCalls{"voice 12", "sound 2 0"}));
}

TEST_F(SeqTitleTest, TheExtrasButtonOpensWithBitTenOfTheExtraOptions) {
    auto& perman = *dynamic_cast<GxUserDataPerman*>(world.core.GetUserDataPerman());
    // 0x3FF sets bits 0 to 9 and 0x400 sets bit 10 alone, so the first value shows that no lower
    // bit opens the button.
    for (const uint32_t bits : {0x3FFu, 0x400u, 0u}) {
        perman.m_ExtraOption = bits;
        EnterFrom(u"SeqBoot");
        EXPECT_EQ(Button(u"btn_title_extra")->IsEnabled(), (bits & 0x400u) != 0) << bits;
    }
}

TEST_F(SeqTitleTest, TheTitleMusicPlaysOnceAndTheGreetingOnlyAfterTheBootScenes) {
    world.config->m_BgmNameTitle = u"title";
    world.config->m_BgmLoopTitle = 1500;
    // This entry starts the music, but EnterFrom clears the recorded sounds. The title is
    // therefore left for SeqBoot and entered again by hand, to catch the greeting.
    EnterFrom(u"SeqBoot");
    world.manager->ChangeSequence(0, world.manager->FindTaskByName(u"SeqBoot"), 0, 0);
    Pass();
    world.manager->ChangeSequence(0, title, 0, 0);
    Pass();
    EXPECT_EQ(world.sound.m_Played, (std::vector<std::pair<int32_t, int32_t>>{{-1, 1}})) << "greeting";
    EXPECT_EQ(Data().m_BGMTrack.m_FileName, u"bgms/title");
    EXPECT_EQ(Data().m_BGMTrack.m_LoopPosTime, 1500u);
    EXPECT_EQ(Data().m_BGMTrack.m_FadeInTime, 50);

    // Back from the settings: the music already playing is left alone.
    Data().m_BGMTrack.m_StartSeekPosTime = 777;
    EnterFrom(u"SeqConfig");
    // The 777 written above is a mark: starting the track anew would replace it, so its survival
    // shows that the title left the track alone.
    EXPECT_EQ(Data().m_BGMTrack.m_StartSeekPosTime, 777u) << "not restarted";
    EXPECT_EQ(Data().m_BGMTrack.m_FileName, u"bgms/title");

    world.sound.m_Played.clear();
    world.manager->ChangeSequence(0, world.manager->FindTaskByName(u"SeqConfig"), 0, 0);
    Pass();
    // SeqConfig is not one of the boot scenes, so the greeting here is owed to start mode 6.
    world.manager->ChangeSequence(0, title, 0, 6);
    Pass();
    EXPECT_EQ(world.sound.m_Played, (std::vector<std::pair<int32_t, int32_t>>{{-1, 1}})) << "start mode 6";

    world.config->m_BgmNameTitle.clear();
    EnterFrom(u"SeqConfig");
    EXPECT_TRUE(Data().m_BGMTrack.m_FileName.empty()) << "no title music: the music stops";
}

TEST_F(SeqTitleTest, TheAnimationLoopsAndContinuesAtItsLoopFrameAfterASystemScene) {
    // The motion ends at 5 and loops to frame 2, so the loop covers frames 2 to 4. The chime at
    // time 1 lies before the loop.
    GxTestGnc gnc;
    GxTestMotion motion;
    motion.name = u"intro";
    motion.endTime = 5;
    GxNcSoundKey key;
    key.m_Time = 1;
    key.m_SoundName = u"chime";
    motion.soundKeys.push_back(key);
    gnc.groups.push_back({u"title", {motion}});
    game.Write("gnc/title.gnc", GxTestGncBytes(gnc));
    GxRecordingSoundPlayer chimes;
    GxNcSystemSoundPlayer* previous = GxNcSetSystemSoundPlayer(&chimes);
    world.config->m_GncNameTitle = u"title";
    world.config->m_GncLoopTitle = 2;

    EnterFrom(u"SeqBoot");
    ASSERT_NE(title->GetAnimationProject(), nullptr);
    EXPECT_EQ(title->GetFrame(), 0);
    std::vector<int32_t> frames;
    // Starting at 0, the passes give 1, 2, 3 and 4; the fifth would reach the end time 5 and goes
    // to 2 instead, and the sixth gives 3.
    for (int32_t i = 0; i < 6; ++i) {
        Pass();
        frames.push_back(title->GetFrame());
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 2, 3}));
    EXPECT_EQ(title->GetNextWake(0), kGxTaskWakeEveryFrame) << "a playing animation changes every frame";
    // Six passes cross the chime's time once, because the wrap returns to frame 2, behind it.
    EXPECT_EQ(chimes.played, std::vector<GxWString>{u"sounds/chime"});

    GxNcProjectEx* project = title->GetAnimationProject();
    EnterFrom(u"SeqConfig");
    // The same pointer as before means the project was neither released nor loaded again.
    EXPECT_EQ(title->GetAnimationProject(), project) << "kept over a system scene";
    EXPECT_EQ(title->GetFrame(), 2) << "at the loop frame";

    // Leaving for the novel scene, unlike the settings, must release the project and clear its
    // name.
    world.manager->ChangeSequence(0, world.manager->FindTaskByName(u"SeqVynMain"), 0, 0);
    Pass();
    EXPECT_EQ(title->GetAnimationProject(), nullptr) << "the game drops it";
    EXPECT_TRUE(title->GetAnimationName().empty());
    // The recording player is a local of this test, so the previous one is put back before it is
    // destroyed.
    GxNcSetSystemSoundPlayer(previous);
}

}  // namespace
