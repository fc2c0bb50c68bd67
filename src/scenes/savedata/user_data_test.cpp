/*
 * Checks the game record from its first defaults through its resets, its backlog and its files,
 * including saves that are refused or cut short. Scribble fills a record with values that depend
 * on a seed, and RecordText flattens a record to text, so a test can save seed 1, overwrite it
 * with seed 2, load and compare whole records. Paths come from the configured slot numbers and
 * land in the test world's own folder. A test that expects a write to succeed adds a novel scene
 * first, since a write without one fails.
 */
#include "scenes/savedata/user_data.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "foundation/content_sync.h"
#include "foundation/content_text.h"
#include "foundation/text_convert.h"
#include "scenes/savedata/user_data_perman.h"
#include "support/foundation/log_capture.h"
#include "support/scenes/savedata/savedata_test_fixture.h"

namespace {

GxWString Numbered(const char16_t* stem, int32_t n) {
    return stem + GxUtf8ToWide(std::to_string(n));
}

// The record's own saved values in the text form (the save time left out),
// to compare two records.
std::string RecordText(const GxUserData& data) {
    std::string text;
    GxContentStringWriter writer(&text);
    GxContentSyncWriter sync(writer);
    const GxWString noTime;
    GxUserData::SyncFields(sync, data, noTime);
    return text;
}

// Something of its own in every part of the record.
void Scribble(GxUserData& data, int32_t seed) {
    // The seed shows up in names and numbers so that seeds 1 and 2 can be told apart; several
    // values, such as the restore sequence and the voice's character ID, are the same for both.
    // Single array places (option 15, menu items 3 and 10) are filled so that a wrong index or a
    // shortened array shows.
    data.m_GameDataTitle = Numbered(u"第", seed);
    data.m_RestoreSequence = u"SeqVynMain";
    data.m_RestoreSubParam = Numbered(u"sub", seed);
    // The top bit is set so the flags have to survive as a full unsigned 32-bit value: seed 1
    // gives 0x80000002.
    data.m_OptionFlags = 0x80000001u + static_cast<uint32_t>(seed);
    data.m_OptionStrings[15] = Numbered(u"option", seed);
    data.m_IsSelecting = true;
    data.m_LastSelectNum = seed;
    data.m_CancelSelectNum = 2;
    data.m_SelectHash = Numbered(u"menu", seed);
    data.m_SelectMenuItems[3].m_Text = Numbered(u"choice", seed);
    data.m_SelectMenuItems[3].m_Enable = false;
    data.m_SelectMenuItems[10].m_UseGosub = true;
    data.m_Holds.m_Hold_WaitTime_TimeLeft = 300 + seed;
    data.m_Holds.m_Hold_EndOfLayerActionSeparate_LayerName = u"$VISUAL:SeqVynMain";
    data.m_Holds.m_Hold_EndOfVoice = 1;
    data.m_MessageCharName = u"アリス";
    data.m_NamewinPos_WithfaceY = 600 + seed;
    data.m_LastDialogResult = -1;
    // The voice is set before AddMessageLog is called, because a backlog entry copies the voice
    // tracks as they stand when it is added.
    data.m_VoiceTracks[1].m_FileName = Numbered(u"voice/a", seed);
    data.m_VoiceTracks[1].m_CharID = 3;
    // The backlog lines, the notice and the tutorial page are appended, not replaced: scribbling
    // twice without a reset in between leaves four lines and two notices.
    data.AddMessageLog(u"アリス", Numbered(u"line", seed), true, false);
    data.AddMessageLog(u"", u"narration", false, true);
    GxNoticeParam& notice = data.m_Notices.emplace_back();
    notice.m_Text = Numbered(u"notice", seed);
    notice.m_TextColor = 0xFF00FF00u;
    GxTutorialMacroElement& page = data.m_TutorialState.m_MacroElements.emplace_back();
    page.m_Text = Numbered(u"page", seed);
    data.m_TutorialState.m_TutorialName = u"tutorial";
    data.m_HideWindowByCommandFlag = seed % 2 == 1;
}

class GxUserDataTest : public ::testing::Test {
protected:
    // Set before a test constructs its record, because the record takes the name window's
    // positions from the configuration when it is built.
    GxUserDataTest() { world.Config().m_NamewinPosNofaceX = 11; }

    GxSaveDataTestWorld world;
};

TEST_F(GxUserDataTest, ANewRecordAndItsResets) {
    world.Config().m_NamewinPosWithfaceY = 77;
    GxUserData data(world.m_Core);
    // Eleven items, indices 0 to 10; the button test below pairs button i with item i, for i from
    // 1 to 10.
    ASSERT_EQ(data.m_SelectMenuItems.size(), 11u);
    for (const GxSelectMenuItem& item : data.m_SelectMenuItems) EXPECT_TRUE(item == GxSelectMenuItem());
    EXPECT_TRUE(data.m_SelectMenuItems[0].m_Enable && data.m_SelectMenuItems[0].m_Visible);
    EXPECT_EQ(data.m_NamewinPos_NofaceX, 11);
    EXPECT_EQ(data.m_NamewinPos_NofaceY, 520);
    EXPECT_EQ(data.m_NamewinPos_WithfaceX, 264);
    EXPECT_EQ(data.m_NamewinPos_WithfaceY, 77);
    EXPECT_EQ(data.m_TutorialState.m_OrderZ, 12500.0f);

    Scribble(data, 1);
    // The return value is the number of items, and the call closes the menu without touching the
    // rest of the record.
    EXPECT_EQ(data.ResetSelectMenu(), 11);
    EXPECT_FALSE(data.m_IsSelecting);
    EXPECT_TRUE(data.m_SelectHash.empty());
    EXPECT_TRUE(data.m_SelectMenuItems[3] == GxSelectMenuItem());
    EXPECT_EQ(data.m_LastSelectNum, 1);  // the last choice taken stays

    // A new game keeps the option flags and strings, and nothing else.
    GxTestNovelScene& scene = world.AddNovelScene({});
    Scribble(data, 1);
    data.m_BGMTrack.m_FileName = u"bgm/title.ogg";
    data.ResetPlayState(false);
    EXPECT_EQ(data.GetOptionString(15), u"option1");
    EXPECT_EQ(data.m_OptionFlags, 0x80000002u);
    EXPECT_TRUE(data.GetOptionString(-1).empty() && data.GetOptionString(16).empty());
    EXPECT_TRUE(data.m_GameDataTitle.empty());
    EXPECT_EQ(data.m_LastSelectNum, 0);
    EXPECT_TRUE(data.m_MessageLog.empty() && data.m_Notices.empty());
    EXPECT_TRUE(data.m_TutorialState.m_MacroElements.empty());
    EXPECT_TRUE(data.m_BGMTrack.m_FileName.empty());
    EXPECT_EQ(data.m_Holds.m_Hold_WaitTime_TimeLeft, 0);
    // The position returns to the configured 77 instead of the 601 that Scribble(1) wrote, so the
    // reset reads the configuration again.
    EXPECT_EQ(data.m_NamewinPos_WithfaceY, 77);
    EXPECT_TRUE(data.m_HideWindowByCommandFlag);
    EXPECT_EQ(scene.m_Journal, (std::vector<std::string>{"ResetWindows", "GlobalFadeOut0"}));

    // A hand-over from a game scene keeps the story's state.
    scene.m_Journal.clear();
    // Seed 2 is even and sets m_HideWindowByCommandFlag to false, so the true expected after
    // ResetForScene must come from that call; seed 1 would have hidden the difference.
    Scribble(data, 2);
    data.ResetForScene(true);
    EXPECT_EQ(data.m_GameDataTitle, u"第2");
    EXPECT_EQ(data.m_MessageLog.size(), 2u);
    EXPECT_TRUE(data.m_IsSelecting);
    EXPECT_EQ(data.m_Holds.m_Hold_WaitTime_TimeLeft, 0);
    EXPECT_TRUE(data.m_Holds.m_Hold_EndOfLayerActionSeparate_LayerName.empty());
    // The live voice track is emptied although the backlog stays, so a line's voices have to live
    // in its own entry.
    EXPECT_TRUE(data.m_VoiceTracks[1].m_FileName.empty());
    EXPECT_TRUE(data.m_HideWindowByCommandFlag);
    EXPECT_EQ(scene.m_Journal, (std::vector<std::string>{"ResetVisual11"}));
}

TEST_F(GxUserDataTest, TheBacklogKeepsItsLimitAndTheVoicesOfEachLine) {
    GxUserData data(world.m_Core);
    data.m_VoiceTracks[2].m_FileName = u"voice/bob_001.ogg";
    data.m_VoiceTracks[2].m_CharID = 7;
    data.AddMessageLog(u"ボブ", u"first", false, true);
    // A reference into the log, so it is read in full before the loop below adds lines and pushes
    // this very entry out.
    const GxMessageLogElement& first = data.m_MessageLog.front();
    EXPECT_EQ(first.m_VoiceFileName[2], u"voice/bob_001.ogg");
    EXPECT_EQ(first.m_VoiceCharID[2], 7);
    for (int32_t i : {0, 1, 3}) {
        EXPECT_TRUE(first.m_VoiceFileName[i].empty());
        EXPECT_EQ(first.m_VoiceCharID[i], 0);
    }
    EXPECT_TRUE(first.m_ShowNameByText);
    EXPECT_TRUE(first.m_DisenableAutoNewline);

    for (int32_t i = 2; i <= 101; ++i) data.AddMessageLog(u"", Numbered(u"line", i), false, false);
    ASSERT_EQ(data.m_MessageLog.size(), 100u);
    EXPECT_EQ(data.m_MessageLog.front().m_Message, u"line2");
    EXPECT_EQ(data.m_MessageLog.back().m_Message, u"line101");
}

// A whole game through the files: the record, the script, the novel scene's
// tasks and the modules' records, in both forms.
TEST_F(GxUserDataTest, AGameRoundTripsThroughEitherForm) {
    GxTestNovelScene& scene = world.AddNovelScene({u"alice", u"bob"});
    GxUserData data(world.m_Core);
    // The same record and scene serve both passes, so the second starts from what the first one
    // loaded, with its own Scribble lines appended on top.
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const GxWString path = world.Config().GetSaveFilePath(1);
        Scribble(data, 1);
        scene.Scribble(1);
        GxSaveDataTestWorld::SetVariable(GxSaveDataTestWorld::kGlobalInGame, 41);
        GxSaveDataTestWorld::SetVariable(GxSaveDataTestWorld::kExternInGame, 42);
        world.m_Game.m_Saved.m_Value = 1000;
        // Both snapshots are taken before the write, so they hold what the game was when saved and
        // not what the write or the load made of it.
        const std::string record = RecordText(data);
        const std::string tasks = scene.Snapshot();
        world.m_Journal.clear();
        ASSERT_TRUE(data.Write(binary, path));
        // Both modules hear OnBeforeSave before either one saves its data, so a module can still
        // settle state that the other is about to write.
        EXPECT_EQ(world.m_Journal, (std::vector<std::string>{"VYN.OnBeforeSave", "VOS.OnBeforeSave",
                                                             "VYN.SaveUserData", "VOS.SaveUserData"}));
        // The first byte of the file names its form: B for binary, T for text.
        EXPECT_EQ(world.m_Folder.ReadFile("gamesave_001.gd")[0], binary ? 'B' : 'T');

        // Every part that is compared later is changed first; a part that the Read skipped would
        // keep its seed 2 or zero value and fail the comparison.
        data.ResetPlayState(true);
        Scribble(data, 2);
        scene.Scribble(2);
        GxSaveDataTestWorld::SetVariable(GxSaveDataTestWorld::kGlobalInGame, 0);
        GxSaveDataTestWorld::SetVariable(GxSaveDataTestWorld::kExternInGame, 0);
        // The first argument stays true on the text pass as well and the load must still work, so
        // a reader does not need to be told the form the file was written in.
        ASSERT_TRUE(data.Read(true, path));
        EXPECT_TRUE(RecordText(data) == record) << "the record differs after the round trip";
        EXPECT_TRUE(scene.Snapshot() == tasks) << "the scene's tasks differ after the round trip";
        EXPECT_EQ(GxSaveDataTestWorld::GetVariable(GxSaveDataTestWorld::kGlobalInGame), 41);
        EXPECT_EQ(GxSaveDataTestWorld::GetVariable(GxSaveDataTestWorld::kExternInGame), 42);
        // The module saves from m_Saved and loads into m_Loaded, so finding 1000 here shows that
        // the value went through the file.
        EXPECT_EQ(world.m_Game.m_Loaded.m_Value, 1000);

        GxGameDataHeader header;
        ASSERT_TRUE(GxUserData::ReadHeader(path, header));
        EXPECT_EQ(header.m_GameDataTitle, u"第1");
        EXPECT_EQ(header.m_OptionStrings[15], u"option1");
        // 19 is 14 digits plus five separators. Index 4 is the first slash, after the four digits
        // of the year, and index 13 the first colon, after the hour at 11 and 12.
        EXPECT_EQ(header.m_SaveTime.size(), 19u);  // "YYYY/MM/DD hh:mm:ss"
        EXPECT_EQ(header.m_SaveTime[4], u'/');
        EXPECT_EQ(header.m_SaveTime[13], u':');
    }
}

TEST_F(GxUserDataTest, AnOpenMenuColoursTheChoicesTakenBefore) {
    GxTestNovelScene& scene = world.AddNovelScene({});
    GxUserConfigBase& settings = *world.m_Core.CreateUserConfig();
    world.m_Core.SetUserDataPerman(std::make_unique<GxUserDataPerman>(&world.m_Core));
    // Marks choice 3 of the menu whose hash is "menu" as taken; m_SelectHash below must hold the
    // same text for the load to find the mark.
    static_cast<GxUserDataPerman*>(world.m_Core.GetUserDataPerman())->SetSelectedMenuFlag(u"menu", 3);
    world.Config().m_SelectTextColor0 = 0xFF000000u;
    world.Config().m_SelectTextColor1 = 0xFF111111u;
    // Differs from both configured colours, so a button that still shows it after the load was not
    // recoloured.
    constexpr uint32_t kSaved = 0xFF999999u;
    const struct {
        const char* what;
        bool selecting;
        bool markTaken;
        uint32_t taken;  // button 3's colour; the others' is plain or kept alike
        uint32_t plain;
    } cases[] = {
        {"open menu", true, true, 0xFF111111u, 0xFF000000u},
        {"taken choices not marked", true, false, 0xFF000000u, 0xFF000000u},
        {"no menu open", false, true, kSaved, kSaved},
    };
    GxUserData data(world.m_Core);
    const GxWString path = world.Config().GetSaveFilePath(6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.m_ChangeColorSelectedMenu = c.markTaken;
        data.m_IsSelecting = c.selecting;
        data.m_SelectHash = u"menu";
        // An invisible choice is left out of the colouring, so button 4 is expected to keep kSaved
        // in all three cases.
        data.m_SelectMenuItems[4].m_Visible = false;
        for (GxTaskUITextButtonIs* button : scene.m_Buttons) button->SetTextColor(kSaved);
        ASSERT_TRUE(data.Write(true, path));
        ASSERT_TRUE(data.Read(true, path));
        for (int32_t i = 1; i <= 10; ++i) {
            // With the menu open and marking on, button 3 becomes 0xFF111111, button 4 keeps
            // 0xFF999999 and the others become 0xFF000000. Buttons count from 1 but m_Buttons from
            // 0, hence i - 1 below.
            const uint32_t expected = i == 4 ? kSaved : i == 3 ? c.taken : c.plain;
            EXPECT_EQ(scene.m_Buttons[static_cast<size_t>(i - 1)]->GetTextColor(), expected)
                << "button " << i;
        }
    }
    // The end of the load: the window look is applied first and the name window placed last.
    EXPECT_EQ(scene.m_Journal.back(), "UpdateNameWindowPos");
    EXPECT_EQ(scene.m_Journal[scene.m_Journal.size() - 2], "ApplyWindowLook0,255");
}

TEST_F(GxUserDataTest, ARestoredBacklogKeepsEveryStoredEntryUntilTheNextLine) {
    world.AddNovelScene({});
    GxUserData data(world.m_Core);
    // Raised so that all 120 lines fit when they are saved; it is lowered to 100 before the load.
    world.Config().m_BacklogLimit = 150;
    for (int32_t i = 1; i <= 120; ++i) data.AddMessageLog(u"", Numbered(u"line", i), false, false);
    const GxWString path = world.Config().GetSaveFilePath(2);
    ASSERT_TRUE(data.Write(true, path));
    world.Config().m_BacklogLimit = 100;
    ASSERT_TRUE(data.Read(true, path));
    EXPECT_EQ(data.m_MessageLog.size(), 120u);
    // The limit is applied when a line is added, not when the log is read. The new line makes 121,
    // so 21 are dropped: line1 to line21 go and line22 is the oldest left.
    data.AddMessageLog(u"", u"next", false, false);
    ASSERT_EQ(data.m_MessageLog.size(), 100u);
    EXPECT_EQ(data.m_MessageLog.front().m_Message, u"line22");
}

TEST_F(GxUserDataTest, ForeignMissingAndUnnamedFilesFailWithoutChanges) {
    world.AddNovelScene({});
    GxUserData data(world.m_Core);
    Scribble(data, 1);
    const GxWString path = world.Config().GetSaveFilePath(3);
    ASSERT_TRUE(data.Write(true, path));
    const std::string whole = world.m_Folder.ReadFile("gamesave_003.gd");
    // Only the first byte changes, to one that is neither B nor T; the rest is the valid save, so
    // the refusal comes from the header alone.
    world.m_Folder.WriteFile("gamesave_003.gd", "Z" + whole.substr(1));
    // The record now differs from the seed 1 game in the file, so even a partly applied read would
    // show up against the text taken next.
    Scribble(data, 2);
    const std::string before = RecordText(data);
    GxTestLogCapture log;
    EXPECT_FALSE(data.Read(true, path));
    EXPECT_FALSE(log.Errors().empty());  // the stream's wrong-header line
    // Slot 4 was not written in this test, so this is the case of a missing file.
    EXPECT_FALSE(data.Read(true, world.Config().GetSaveFilePath(4)));
    EXPECT_TRUE(RecordText(data) == before);

    // The numbers just outside the valid slots 1 to 165. They yield an empty path, which Write and
    // Read both have to refuse.
    for (const int32_t slot : {0, 166}) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(world.Config().GetSaveFilePath(slot).empty());
        EXPECT_FALSE(data.Write(true, world.Config().GetSaveFilePath(slot)));
        EXPECT_FALSE(data.Read(true, world.Config().GetSaveFilePath(slot)));
    }
}

TEST_F(GxUserDataTest, AWriteWithoutTheNovelSceneKeepsTheSlotsFile) {
    GxUserData data(world.m_Core);
    const GxWString path = world.Config().GetSaveFilePath(5);
    world.m_Folder.WriteFile("gamesave_005.gd", "old");
    GxTestLogCapture log;
    // No novel scene was added to this world, so the write cannot complete and must leave the
    // slot's old content in place.
    EXPECT_FALSE(data.Write(true, path));
    EXPECT_EQ(world.m_Folder.ReadFile("gamesave_005.gd"), "old");
    // One entry in the folder means that the failed write left no temporary file behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(world.m_Folder.Native()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(GxUserDataTest, AutoSavesRotateAndTheNewestIsWritten) {
    world.AddNovelScene({});
    GxUserData data(world.m_Core);
    data.m_GameDataTitle = u"first";
    ASSERT_TRUE(data.AutoSave());
    data.m_GameDataTitle = u"second";
    ASSERT_TRUE(data.AutoSave());
    GxGameDataHeader header;
    // Slot 161 is the newest auto save. The second save moves the first one on to slot 162 before
    // it writes, and two saves leave the third file uncreated.
    ASSERT_TRUE(GxUserData::ReadHeader(world.Config().GetSaveFilePath(161), header));
    EXPECT_EQ(header.m_GameDataTitle, u"second");
    ASSERT_TRUE(GxUserData::ReadHeader(world.Config().GetSaveFilePath(162), header));
    EXPECT_EQ(header.m_GameDataTitle, u"first");
    EXPECT_FALSE(std::filesystem::exists(world.m_Folder.Native() / "autosave_003.gd"));

    // With no folder configured there is nowhere to write, and AutoSave reports that by returning
    // false.
    world.Config().m_SaveFolder.clear();
    EXPECT_FALSE(data.AutoSave());
}

// A window whose state record ends the process: a save killed part-way.
class GxKillingWidget : public GxFakeWidget {
public:
    using GxFakeWidget::GxFakeWidget;
    // The base class writes its part first, so the process dies with the save begun but not
    // finished. SIGKILL cannot be caught, so no destructor or cleanup code gets to run; the return
    // is there for the signature.
    bool SaveState(GxContentWriterBase& writer) override {
        GxFakeWidget::SaveState(writer);
        std::raise(SIGKILL);
        return false;
    }
};

TEST(GxUserDataDeathTest, ASaveKilledPartWayKeepsThePreviousSlot) {
    // The child must write into this test's folder: it is forked, not started anew.
    GTEST_FLAG_SET(death_test_style, "fast");
    GxSaveDataTestWorld world;
    GxTestNovelScene& scene = world.AddNovelScene({u"alice"});
    GxUserData data(world.m_Core);
    data.m_GameDataTitle = u"before";
    const GxWString path = world.Config().GetSaveFilePath(1);
    ASSERT_TRUE(data.Write(true, path));
    const std::string previous = world.m_Folder.ReadFile("gamesave_001.gd");

    // The block runs in the forked child: the renamed window, the new widget and the title "after"
    // exist there and not in this process, while files written by the child are visible to both.
    // The old window gives up its name so that the killing one can stand in for it during the
    // save.
    EXPECT_EXIT(
        {
            world.Manager().FindTaskByName(u"tip_facewindow")->SetTaskName(u"tip_facewindow_old");
            new GxKillingWidget(&scene, u"tip_facewindow", nullptr, 0);
            data.m_GameDataTitle = u"after";
            data.Write(true, path);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    // The slot's file is compared byte for byte: an unfinished save must not have touched it,
    // which requires the data to go to another file first.
    EXPECT_EQ(world.m_Folder.ReadFile("gamesave_001.gd"), previous);
    ASSERT_TRUE(data.Read(true, path));
    EXPECT_EQ(data.m_GameDataTitle, u"before");
    // The killed writer's temporary file is left beside the slot, under a
    // name no slot has.
    int32_t strays = 0;
    // Each file other than the slot's own is compared with the paths of all 165 slots, so a
    // leftover can never be listed or loaded as a save.
    for (const auto& entry : std::filesystem::directory_iterator(world.m_Folder.Native())) {
        const GxWString name = GxUtf8ToWide(entry.path().filename().string());
        if (name == u"gamesave_001.gd") continue;
        ++strays;
        for (int32_t slot = 1; slot <= 165; ++slot)
            EXPECT_NE(world.Config().GetSaveFilePath(slot), world.Config().m_SaveFolder + name);
    }
    // Exactly one stray also proves that the child was killed after it had begun to write.
    EXPECT_EQ(strays, 1);
}

}  // namespace
