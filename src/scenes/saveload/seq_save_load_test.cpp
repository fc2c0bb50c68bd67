// The save, load and quick-load scenes: pages and plates, saving a slot with
// its files in order and the newest-slot markers, loading and refusing a
// damaged save, and the quick load that runs once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/core.h"
#include "core/frame_render_targets.h"
#include "core/system_config.h"
#include "core/user_config_base.h"
#include "platform/window/virtual_key.h"
#include "scenes/savedata/novel_scene_test_fixture.h"
#include "scenes/savedata/user_data_perman.h"
#include "scenes/saveload/seq_load.h"
#include "scenes/saveload/seq_save.h"
#include "script/script_host.h"
#include "support/scenes/system_scenes_test_fixture.h"
#include "ui/ui_button.h"

namespace {

// The widget type of module 50, on which the scene buttons are laid out; the fixture's constructor
// decides which class is created for it.
constexpr int32_t kPushButtonType = 31;

// The user files as the core writes them, noting which slot files were there by then.
class RecordingSaveData : public GxSaveDataBase {
public:
    std::unique_ptr<GxUserConfigBase> CreateUserConfig() override {
        return std::make_unique<GxUserConfigBase>();
    }
    std::unique_ptr<GxUserDataBase> CreateUserData(GxCore*) override { return nullptr; }
    std::unique_ptr<GxUserDataPermanBase> CreateUserDataPerman(GxCore*) override { return nullptr; }
    // Reports success without touching the record, so the settings keep what they were created
    // with.
    bool ReadUserConfig(GxUserConfigBase&, GxCore*) override { return true; }
    bool WriteUserConfig(GxUserConfigBase&, GxCore*) override {
        m_Calls.push_back("userconf" + Present());
        return true;
    }
    bool ReadPermanentData(GxUserDataPermanBase&, const GxWString&) override { return true; }
    bool WritePermanentData(GxUserDataPermanBase&, const GxWString& path) override {
        m_Calls.push_back("permanent " + GxWideToUtf8(GxPathGetFileNameOf(path)) + Present());
        return true;
    }
    // The names are relative to the current folder and fixed to slot 7, so a test of the writing
    // order has to save into that slot. With both files there the result is " gamesave_007.gd
    // thumb_007.png".
    std::string Present() const {
        std::string present;
        for (const char* file : {"gamesave_007.gd", "thumb_007.png"})
            if (std::filesystem::exists(file)) present += std::string(" ") + file;
        return present;
    }
    // Works for a path without a slash too: rfind gives npos, npos + 1 wraps to 0, and the whole
    // string is returned.
    static GxWString GxPathGetFileNameOf(const GxWString& path) { return path.substr(path.rfind(u'/') + 1); }

    GxTestCalls m_Calls;
};

// Puts a save, a load and a quick-load scene beside a novel scene that acts as their opener. Tests
// raise button events and run passes, then look at the slot files, the user settings, the log and
// the current or pending scene.
class SeqSaveLoadTest : public GxSystemScenesFixture {
public:
    // With `realButtons` the scenes' buttons are the engine's own, which the
    // keyboard can focus and press.
    explicit SeqSaveLoadTest(bool realButtons = false) {
        GxGetKivSystem().Init(&world.core);
        world.core.SetUserDataPerman(std::make_unique<GxUserDataPerman>(&world.core));
        GxCoreServices services;
        services.m_SaveData = &m_SaveData;
        world.core.SetServices(services);
        if (realButtons) {
            // The widget classes have to be registered before the scenes are created, since their
            // constructors already build the buttons from the layout.
            world.core.GetUIWidgetFactory().Register(kPushButtonType,
                                                     &GxCreateTestWidget<kPushButtonType, GxTaskUIButtonIs>);
            world.core.GetUIWidgetFactory().Register(kButtonType,
                                                     &GxCreateTestWidget<kButtonType, GxTaskUIButtonIs>);
        } else {
            world.core.GetUIWidgetFactory().Register(kPushButtonType,
                                                     &GxCreateTestWidget<kPushButtonType, GxTestPushButton>);
        }
        AddModule(50, u"btn_slot", kPushButtonType, 100, 40);
        // Ids run on across both groups: each takes 21 + 8 + 4 = 33 rows, so SeqSave gets 50 to 82
        // and SeqLoad 83 to 115.
        int32_t id = 50;
        for (const char16_t* group : {u"$UI:SeqSave", u"$UI:SeqLoad"}) {
            auto add = [&](const char16_t* name, int32_t index) {
                AddLayout(id, group, u"btn_slot", name);
                // Rows of the same name differ only by this index, which is what FindWidget looks
                // for.
                tables.Tables().m_UILayout.GetRecord(id)->TaskIndex = index;
                ++id;
            };
            for (int32_t i = 0; i < 21; ++i) add(u"btn_pageselect", i);
            for (int32_t i = 0; i < 8; ++i) add(u"btn_fileplate", i);
            add(u"btn_pageprev", 0);
            add(u"btn_pagenext", 0);
            add(u"tip_new", 0);
            add(u"btn_back", 0);
        }
        // The rows above have to be complete by now: a row added after the scenes are created
        // would give them no widget.
        Build(false);
        opener = new GxTestNovelScene(world.root, {});
        save = new SeqSave(world.root);
        load = new SeqLoad(world.root);
        quick = new SeqQuickLoad(world.root);
    }
    ~SeqSaveLoadTest() override {
        // The core is inherited and outlives m_SaveData, so its pointer to that member is taken
        // out here, before the members are destroyed.
        world.core.SetUserDataPerman(nullptr);
        world.core.SetServices({});
        GxGetKivSystem().Term();
    }
    GxUserConfigBase& User() { return *world.core.GetUserConfig(); }
    // The scene opened from the novel scene, with its main phase started.
    void Open(GxSeqBase* scene) {
        // Going through the novel scene first makes it the worker's previous scene, which the back
        // button and the quick load's return rely on.
        world.manager->ChangeSequence(0, opener, 0, 0);
        Pass();
        world.manager->ChangeSequence(0, scene, 0, 0);
        Pass();
        sound.Take();
    }
    GxTaskUIBase* Slot(GxSeqSlotList* scene, const char16_t* name, int32_t index = 0) {
        return scene->FindWidget(name, index);
    }
    void Press(GxSeqSlotList* scene, const char16_t* name, int32_t index = 0) {
        // The event is handled when the scene updates, so a pass has to follow before anything can
        // be checked.
        Slot(scene, name, index)->RaiseEvent(1);
        Pass();
    }
    void Answer(const char16_t* button) {
        // The question's buttons belong to the dialog, not to the scene's own folder, so Slot
        // would not find them.
        Local(u"dlg_user", button)->RaiseEvent(1);
        Pass();
    }
    // A game data file in the slot, written by the game data record itself.
    void WriteSlot(int32_t slot, const GxWString& title) {
        // Writes the running game's own record, so its title stays changed afterwards. A test that
        // compares titles sets the one "in play" after calling this.
        Data().m_GameDataTitle = title;
        Data().m_RestoreSequence = u"SeqVynMain";
        ASSERT_TRUE(Data().Write(true, world.config->GetSaveFilePath(slot)));
    }

    RecordingSaveData m_SaveData;
    // Created under world.root and not deleted here; the pointers are only for reaching the
    // scenes.
    GxSeqBase* opener = nullptr;
    SeqSave* save = nullptr;
    SeqLoad* load = nullptr;
    SeqQuickLoad* quick = nullptr;
};

// A save that cannot be written (here a folder stands where the file goes)
// is reported and changes nothing the player sees of the slots.
TEST_F(SeqSaveLoadTest, ASaveThatCannotBeWrittenIsReportedAndLeavesTheSlots) {
    WriteSlot(3, u"three");
    User().m_LastGameDataFileNum = 3;
    const std::filesystem::path blocker = GxWideToUtf8(world.config->GetSaveFilePath(7));
    std::filesystem::create_directory(blocker);
    std::ofstream(blocker / "keep") << "a folder with a file cannot be replaced";
    GxBinBuffer& thumbnail = GxGetFrameRenderTargets().GetThumbnail();
    // 160 * 90 * 4 = 57600 bytes is exactly the size SaveToSlot asks for. The picture could be
    // saved, so its absence at the end shows that the failed write stopped the steps after it.
    thumbnail.Allocate(160 * 90 * 4);
    Open(save);
    // Plate 6 on page 0 is slot 6 + 0 * 8 + 1 = 7, the one that is blocked.
    Press(save, u"btn_fileplate", 6);
    Answer(u"btn_dlguser_yes");
    // The buffer is shared by the whole program; left filled, it would give a later test a
    // thumbnail it did not ask for.
    thumbnail.Free();

    EXPECT_EQ(Widget(u"tip_sysnotice")->GetText(), kGxSaveFailedNotice) << "the notice is shown";
    EXPECT_TRUE(log.HasError(u"存档失败[")) << "the log names the file";
    EXPECT_TRUE(log.HasError(u"gamesave_007.gd"));
    EXPECT_EQ(User().m_LastGameDataFileNum, 3) << "the newest marker stays on the last save that worked";
    EXPECT_FALSE(save->GetHeader(6).m_Valid);
    EXPECT_TRUE(save->GetHeader(2).m_Valid) << "the other save is kept";
    EXPECT_FALSE(std::filesystem::exists(GxWideToUtf8(world.config->GetThumbnailPath(7))));
}

TEST_F(SeqSaveLoadTest, TheLastOfTwentyOnePagesHoldsTheAutoAndQuickSlots) {
    // Page 20 starts at slot 20 * 8 + 1 = 161.
    User().m_GameDataPage = 20;
    Open(save);
    EXPECT_EQ(save->GetPageCount(), 21);
    EXPECT_EQ(User().m_GameDataPage, 20);
    EXPECT_EQ(Slot(save, u"btn_pageselect", 20)->GetValueInt(), 1);
    EXPECT_EQ(Slot(save, u"btn_pageselect", 0)->GetValueInt(), 0);
    for (int32_t i = 0; i < 8; ++i) {
        GxTaskUIBase* plate = Slot(save, u"btn_fileplate", i);
        // Plates 0 to 4 are slots 161 to 165; the other three lie past the last slot.
        EXPECT_EQ(plate->IsVisible(), i < 5) << i;
        EXPECT_FALSE(plate->IsEnabled()) << "no plate of the last page can be saved into: " << i;
    }
    // Both calls use the same empty header: the slot number alone decides whether "No." is added,
    // and slots past the manual ones go without it.
    EXPECT_EQ(GxSeqSlotList::PlateCaption(save->GetHeader(0), 161), u"没有数据");
    EXPECT_EQ(GxSeqSlotList::PlateCaption(save->GetHeader(0), 7), u"没有数据    No.007");

    // The next page after the last is the first, the one before the first the last.
    Press(save, u"btn_pagenext");
    // 20 + 1 reaches the page count of 21 and wraps to 0; below, 0 - 1 is negative and wraps to
    // 20.
    EXPECT_EQ(User().m_GameDataPage, 0);
    // The last page had disabled this plate, so a refresh must also switch plates back on.
    EXPECT_TRUE(Slot(save, u"btn_fileplate", 7)->IsEnabled());
    Press(save, u"btn_pageprev");
    EXPECT_EQ(User().m_GameDataPage, 20);
    Press(save, u"btn_pageselect", 3);
    EXPECT_EQ(User().m_GameDataPage, 3);
    EXPECT_EQ(world.sound.m_Played.size(), 3u) << "each page button pushes";

    // A stored page beyond the buttons starts at the first.
    User().m_GameDataPage = 21;
    // The range check runs on entering a scene, and 21 is the first value outside 0 to 20. The
    // load scene sees it because both scenes keep their page in the same user settings.
    Open(load);
    EXPECT_EQ(User().m_GameDataPage, 0);
}

TEST_F(SeqSaveLoadTest, SavingSlotSevenWritesTheFourFilesInOrderAndMarksTheNewestSlot) {
    GxBinBuffer& thumbnail = GxGetFrameRenderTargets().GetThumbnail();
    // Stands in for the picture that the opening scene would have captured.
    thumbnail.Allocate(160 * 90 * 4);
    Open(save);
    Press(save, u"btn_fileplate", 6);
    EXPECT_EQ(overlay->GetUserDialogID(), kGxSaveConfirmDialogID);
    EXPECT_EQ(Widget(u"dlg_user")->GetText(), kGxSaveNewQuestion);
    Answer(u"btn_dlguser_yes");
    thumbnail.Free();

    // The game data and the thumbnail are not written through m_SaveData, so they show up only as
    // files already present. Both names in the first entry prove that they came before the user
    // settings.
    EXPECT_EQ(m_SaveData.m_Calls, (GxTestCalls{"userconf gamesave_007.gd thumb_007.png",
                                               "permanent permanent.dat gamesave_007.gd thumb_007.png"}));
    EXPECT_EQ(User().m_LastGameDataFileNum, 7);
    EXPECT_TRUE(save->GetHeader(6).m_Valid) << "the plate shows the new save";
    EXPECT_NE(save->GetThumbnail(6), nullptr) << "and its picture";
    GxTaskUIBase* marker = Slot(save, u"tip_new");
    EXPECT_TRUE(marker->IsVisible());
    // Plate 6 stands at (681, 414), and the marker sits 424 to the right of it: 681 + 424 = 1105.
    EXPECT_EQ(marker->GetPos().x, 1105.0f);
    EXPECT_EQ(marker->GetPos().y, 414.0f);
    EXPECT_EQ(Current(), u"SeqSave") << "the scene stays";

    // Overwriting asks the other question; the marker follows its page.
    Press(save, u"btn_fileplate", 6);
    EXPECT_EQ(Widget(u"dlg_user")->GetText(), kGxSaveOverwriteQuestion);
    Answer(u"btn_dlguser_no");
    EXPECT_FALSE(overlay->IsUserDialogActive());
    // Page 1 holds slots 9 to 16, so slot 7 and its marker are not on it.
    Press(save, u"btn_pageselect", 1);
    EXPECT_FALSE(marker->IsVisible());

    Press(save, u"btn_pageselect", 0);
    // Returning to page 0 has read the picture from its file again. It has to be there now, or the
    // null check after leaving would prove nothing.
    ASSERT_NE(save->GetThumbnail(6), nullptr);

    Press(save, u"btn_back");
    // The press ran the pass in which the change was requested; this one carries it out.
    Pass();
    EXPECT_EQ(Current(), u"SeqVynMain");
    // 3 is the value SeqSave hands to GoBack for btn_back.
    EXPECT_EQ(world.manager->GetSeqWorker(0)->m_CurrentParam1, 3);
    EXPECT_EQ(save->GetThumbnail(6), nullptr) << "the slots' pictures go with the screen";
    Open(save);
    EXPECT_NE(save->GetThumbnail(6), nullptr) << "and come back with it";
}

TEST_F(SeqSaveLoadTest, ASaveWithoutACapturedPictureHasNoThumbnail) {
    Open(save);
    Press(save, u"btn_fileplate", 0);
    Answer(u"btn_dlguser_yes");
    // The missing picture costs the save nothing: the game data is written before the thumbnail
    // buffer is looked at.
    EXPECT_TRUE(std::filesystem::exists("gamesave_001.gd"));
    EXPECT_FALSE(std::filesystem::exists("thumb_001.png"));
}

TEST_F(SeqSaveLoadTest, TheLoadSceneForgetsTheNewestSlotWhenItsFileIsGone) {
    WriteSlot(3, u"three");
    User().m_LastGameDataFileNum = 3;
    Open(load);
    EXPECT_TRUE(Slot(load, u"tip_new")->IsVisible());
    EXPECT_TRUE(Slot(load, u"btn_fileplate", 2)->IsEnabled());
    EXPECT_FALSE(Slot(load, u"btn_fileplate", 3)->IsEnabled()) << "no file, no load";
    EXPECT_EQ(User().m_LastGameDataFileNum, 3);
    std::filesystem::remove("gamesave_003.gd");
    // Choosing the page already shown still reads its slots again, and that is when the missing
    // file is noticed.
    Press(load, u"btn_pageselect", 0);
    EXPECT_EQ(User().m_LastGameDataFileNum, -1);
    EXPECT_FALSE(Slot(load, u"tip_new")->IsVisible());
}

TEST_F(SeqSaveLoadTest, LoadingASlotResumesItsSceneAndADamagedOneIsRefused) {
    WriteSlot(1, u"good");
    game.Write("gamesave_002.gd", "BGD broken beyond repair");
    // Overwritten from its first byte: still damaged data, not "no data".
    game.Write("gamesave_003.gd", "\x13\x9A garbage \xFF");
    // Set after WriteSlot, which left "good" in the record; otherwise the check after the refused
    // load could not tell the two apart.
    Data().m_GameDataTitle = u"in play";
    Open(load);
    EXPECT_TRUE(Slot(load, u"btn_fileplate", 1)->IsEnabled()) << "a file is there";
    EXPECT_FALSE(load->GetHeader(1).m_Valid);
    EXPECT_FALSE(load->GetHeader(2).m_Valid);
    EXPECT_EQ(load->GetHeader(1).m_GameDataTitle, kGxDamagedGameDataTitle);
    EXPECT_EQ(load->GetHeader(2).m_GameDataTitle, kGxDamagedGameDataTitle);
    // Slot 4 has no file, so its header stays cleared and gets no damage title.
    EXPECT_EQ(load->GetHeader(3).m_GameDataTitle, u"") << "an empty slot is no damage";

    Press(load, u"btn_fileplate", 1);
    EXPECT_EQ(Widget(u"dlg_user")->GetText(), kGxLoadQuestion);
    Answer(u"btn_dlguser_yes");
    EXPECT_TRUE(log.HasError(u"gamesave_002.gd"));
    EXPECT_EQ(Widget(u"tip_sysnotice")->GetText(), kGxDamagedGameDataTitle) << "the notice is shown";
    EXPECT_EQ(Data().m_GameDataTitle, u"in play") << "a refused save touches nothing";
    // One more pass, in which a wrongly requested scene change would take effect.
    Pass();
    EXPECT_EQ(Current(), u"SeqLoad");

    Press(load, u"btn_fileplate", 0);
    Answer(u"btn_dlguser_yes");
    // The record is already replaced in the pass that handles the answer; the scene itself changes
    // one pass later.
    EXPECT_EQ(Data().m_GameDataTitle, u"good");
    Pass();
    EXPECT_EQ(Current(), u"SeqVynMain");
    // A resumed game starts with 2, unlike the 3 and 4 that the save and load scenes pass when
    // going back.
    EXPECT_EQ(world.manager->GetSeqWorker(0)->m_CurrentParam1, 2);
}

TEST_F(SeqSaveLoadTest, TheRightButtonGoesBackOnlyWhileInputIsAllowed) {
    Open(load);
    world.ui->m_InputLevel = 1;
    EXPECT_EQ(world.manager->DispatchMouseRightDown(GxVector2(5.0f, 5.0f), 0), 0);
    // The same two passes as in the allowed case below, one for the event and one for the change,
    // so a click that slipped through would show.
    Pass();
    Pass();
    EXPECT_EQ(Current(), u"SeqLoad");
    world.ui->m_InputLevel = 0;
    world.manager->DispatchMouseRightDown(GxVector2(5.0f, 5.0f), 0);
    Pass();
    Pass();
    EXPECT_EQ(Current(), u"SeqVynMain");
    EXPECT_EQ(world.manager->GetSeqWorker(0)->m_CurrentParam1, 4);
}

// Needs the engine's buttons because the slot page's OnKeyDown works on GxTaskUIButtonIs, the
// class that has key focus and can be pressed by key.
class SeqSlotKeysTest : public SeqSaveLoadTest {
public:
    SeqSlotKeysTest() : SeqSaveLoadTest(true) {}
    bool Focused(int32_t plate) {
        auto* button = dynamic_cast<GxTaskUIButtonIs*>(Slot(load, u"btn_fileplate", plate));
        return button != nullptr && button->HasKeyFocus();
    }
    // A key pressed, or with `repeat` its auto-repeat while it is held.
    int32_t Key(uint32_t vk, bool repeat = false) {
        const int32_t used = world.manager->OnKeyDown(vk, repeat ? GX_KF_REPEAT : 0);
        Pass();
        return used;
    }
    void KeyUp(uint32_t vk) {
        world.manager->OnKeyUp(vk, GX_KF_REPEAT | GX_KF_UP);
        Pass();
    }
    bool AnswerFocused(const GxWChar* name) {
        auto* button = dynamic_cast<GxTaskUIButtonIs*>(Local(u"dlg_user", name));
        return button != nullptr && button->HasKeyFocus();
    }
    // Binary mode keeps the bytes exactly as stored, so two results can be compared to see whether
    // a file was rewritten. A file that cannot be opened gives an empty string.
    static std::string FileBytes(const GxWString& path) {
        std::ifstream in(GxWideToUtf8(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The slot pages by keyboard: the arrows walk the plates (two columns of
// four, passing over the empty slots of the load page), Return asks the
// plate's question, BackSpace goes back.
TEST_F(SeqSlotKeysTest, TheArrowsWalkThePlatesReturnChoosesAndBackSpaceGoesBack) {
    // Slots 1, 2 and 6 are plates 0, 1 and 5: rows 0 and 1 of the left column and row 1 of the
    // right one. The load page enables just these.
    for (int32_t slot : {1, 2, 6}) WriteSlot(slot, u"saved");
    Open(load);
    EXPECT_EQ(Key(GX_VK_DOWN), 1);
    EXPECT_TRUE(Focused(0)) << "the first plate with a file";
    EXPECT_EQ(Key(GX_VK_DOWN), 1);
    EXPECT_TRUE(Focused(1));
    EXPECT_EQ(Key(GX_VK_DOWN), 1);
    EXPECT_TRUE(Focused(0)) << "round past the empty slots 3 and 4";
    // Plate 4, directly to the right of plate 0, is empty, so the focus lands on the next one in
    // that column that has a file.
    EXPECT_EQ(Key(GX_VK_RIGHT), 1);
    EXPECT_TRUE(Focused(5)) << "slot 6, in the right column";
    EXPECT_EQ(Key(GX_VK_LEFT), 1);
    EXPECT_TRUE(Focused(1)) << "slot 2, beside it in the left column";
    EXPECT_FALSE(Focused(5));
    EXPECT_EQ(Key(GX_VK_RETURN), 1);
    EXPECT_EQ(Widget(u"dlg_user")->GetText(), kGxLoadQuestion);
    // Closes the question without loading, so that BackSpace below reaches the slot page.
    Answer(u"btn_dlguser_no");

    EXPECT_EQ(Key(GX_VK_BACK), 1);
    Pass();
    EXPECT_EQ(Current(), u"SeqVynMain");
}

// Return held on a save slot asks once: the key's auto-repeat never answers
// the question, a release and a fresh press does. Over a save the question
// opens on No, which keeps the save; over an empty slot on Yes, which saves.
TEST_F(SeqSlotKeysTest, AReturnHeldOnASlotAsksOnceAndOnlyAFreshPressAnswers) {
    WriteSlot(1, u"kept");
    const GxWString taken = world.config->GetSaveFilePath(1);
    const GxWString empty = world.config->GetSaveFilePath(2);
    const std::string before = FileBytes(taken);
    // Differs from the title in slot 1, so a save written there by mistake would change the bytes
    // compared below.
    Data().m_GameDataTitle = u"later";
    Open(save);
    // One round per starting state, in plate order: Down first reaches plate 0 with its save, and
    // in the second round plate 1, which is empty.
    const struct {
        const GxWChar* question;
        const GxWChar* focused;
        bool saved;
    } slots[] = {{kGxSaveOverwriteQuestion, u"btn_dlguser_no", false},
                 {kGxSaveNewQuestion, u"btn_dlguser_yes", true}};
    for (const auto& slot : slots) {
        SCOPED_TRACE(GxWideToUtf8(slot.question));
        Key(GX_VK_DOWN);
        Key(GX_VK_RETURN);
        ASSERT_TRUE(GxIsUserDialogActive());
        EXPECT_EQ(Widget(u"dlg_user")->GetText(), slot.question);
        // The focused button is the one a fresh Return will press, so this decides what happens to
        // the slot.
        EXPECT_TRUE(AnswerFocused(slot.focused));
        for (int32_t n = 0; n < 20; ++n) Key(GX_VK_RETURN, true);
        EXPECT_TRUE(GxIsUserDialogActive()) << "the held key's repeats";
        EXPECT_EQ(FileBytes(taken), before);
        // This matters most in the second round, where Yes has the focus and a repeat taken for a
        // press would already have saved.
        EXPECT_FALSE(std::filesystem::exists(GxWideToUtf8(empty)));
        KeyUp(GX_VK_RETURN);
        Key(GX_VK_RETURN);
        EXPECT_FALSE(GxIsUserDialogActive()) << "a fresh press answers";
    }
    // Checked after both rounds, so neither answering No nor saving into slot 2 has touched slot
    // 1.
    EXPECT_EQ(FileBytes(taken), before) << "No kept the save";
    EXPECT_TRUE(std::filesystem::exists(GxWideToUtf8(empty)));
}

TEST_F(SeqSaveLoadTest, QuickLoadReadsOnceOnTheThirtySecondUpdate) {
    // 165 is the quick-save slot.
    WriteSlot(165, u"quick");
    Data().m_GameDataTitle = u"in play";
    Open(quick);
    EXPECT_FALSE(world.core.GetFrameTimer().GetCatchUp()) << "one step per frame while waiting";
    // The update count is tested before it is raised, so these 31 passes must leave the record
    // alone and the next one must read it.
    for (int32_t update = 1; update <= 31; ++update) Pass();
    EXPECT_EQ(Data().m_GameDataTitle, u"in play");
    Pass();
    EXPECT_EQ(Data().m_GameDataTitle, u"quick") << "the 32nd update";
    // The opener has the same name as the scene stored in the save, so this alone would not tell a
    // load from a return; the title checked above does.
    EXPECT_EQ(Pending(), u"SeqVynMain");
    Pass();
    EXPECT_EQ(Current(), u"SeqVynMain");
    EXPECT_TRUE(world.core.GetFrameTimer().GetCatchUp());
}

TEST_F(SeqSaveLoadTest, AQuickLoadWithoutASceneToResumeReturnsOnceWithAnError) {
    WriteSlot(165, u"quick");
    // WriteSlot stores a scene name, so the name is cleared here and the slot written a second
    // time without it.
    Data().m_RestoreSequence.clear();
    // A save that names no scene: written by hand so the name stays empty.
    Data().m_GameDataTitle = u"nowhere";
    ASSERT_TRUE(Data().Write(true, world.config->GetSaveFilePath(165)));
    Open(quick);
    for (int32_t update = 1; update <= 32; ++update) Pass();
    // The log line tells this return apart from a normal load, which would leave the same scene
    // pending.
    EXPECT_TRUE(log.HasError(u"SeqQuickLoad::Update"));
    EXPECT_EQ(Pending(), u"SeqVynMain") << "back to the scene that opened it";
    // A second read would bring "nowhere" back, so a title that survives the next pass shows that
    // the load ran once.
    Data().m_GameDataTitle = u"changed";
    Pass();
    EXPECT_EQ(Current(), u"SeqVynMain");
    EXPECT_EQ(Data().m_GameDataTitle, u"changed") << "not read again";
}

}  // namespace
