// The boot scene's choice of the first scene and its start-up warnings, and
// the opening movie's way to the title.
#include "scenes/boot/seq_boot.h"

#include <gtest/gtest.h>

#include "core/task_layer.h"
#include "graphics/graphics_state.h"
#include "support/core/core_test_fixture.h"
#include "support/scenes/system_scenes_test_fixture.h"

namespace {

// Boots in a world where the boot and opening scenes are real and the title and test scenes only
// recorders, registered under the names the boot scene's requests look for.
class SeqBootTest : public GxSystemScenesFixture {
public:
    SeqBootTest() {
        Build(false);
        boot = new SeqBoot(world.root);
        opening = new SeqOpening(world.root);
        new GxRecordingScene(world.root, u"SeqTitle");
        new GxRecordingScene(world.root, u"SeqTest");
    }
    // The measured size is global state that outlives the fixture; 0 reads as not measured, so a
    // later test gets no memory warning from a value left here.
    ~SeqBootTest() override { GxGraphics::State().videoMemoryMB = 0; }
    // The boot scene entered and its first update run: the next pass applies its choice.
    void StartBoot() {
        world.manager->ChangeSequence(0, boot, 0, 0);
        Pass();
        Pass();
    }

    SeqBoot* boot = nullptr;
    SeqOpening* opening = nullptr;
};

// The second row is the base, and each other row changes one setting of it, so a wrong scene
// points at the one condition that failed.
TEST_F(SeqBootTest, TheFirstSceneIsTheTestSceneOverTheOpeningOverTheTitle) {
    const struct {
        const char16_t* testBoot;
        const char16_t* movie;
        bool control;
        bool noMovie;
        const char16_t* expected;
    } rows[] = {
        {u"SeqTest", u"op.wmv", false, false, u"SeqTest"},
        {u"", u"op.wmv", false, false, u"SeqOpening"},
        {u"", u"op.wmv", true, false, u"SeqTitle"},
        {u"", u"op.wmv", false, true, u"SeqTitle"},
        {u"", u"", false, false, u"SeqTitle"},
    };
    for (const auto& row : rows) {
        world.config->m_TestBootSequence = row.testBoot;
        world.config->m_MovNameOpening = row.movie;
        world.config->m_NoMovie = row.noMovie;
        // Set in every row, false included: the key held for the third row must be up again for
        // the fourth, which tests the no-movie switch alone.
        HoldKey(GX_SCAN_RCONTROL, row.control);
        StartBoot();
        // The third pass applies the change that the update in StartBoot requested.
        Pass();
        EXPECT_EQ(Current(), row.expected) << GxWideToUtf8(row.expected);
    }
}

// No scene here bears the name, so the request fails without falling back to the opening or the
// title; the logged error quotes the name.
TEST_F(SeqBootTest, AnUnknownTestSceneIsReportedAndTheBootSceneStays) {
    world.config->m_TestBootSequence = u"SeqNowhere";
    StartBoot();
    Pass();
    EXPECT_EQ(Current(), u"SeqBoot");
    EXPECT_TRUE(log.HasError(u"遷移先のシーケンスが見つかりません(SeqNowhere)"));
}

TEST_F(SeqBootTest, EnteringResetsThePlayStateAndCallsEveryModulesTitleHook) {
    GxCoreJournal journal;
    GxJournalModule novel("VYN", journal);
    GxJournalModule game("VOS", journal);
    // Slot 10 is filled before slot 1, yet the journal expects slot 1 first: the hooks run in slot
    // order, not in order of registration.
    world.core.SetModule(10, &game);
    world.core.SetModule(1, &novel);
    Data().m_GameDataTitle = u"old";
    StartBoot();
    EXPECT_EQ(journal, (GxCoreJournal{"VYN.OnEnterTitle", "VOS.OnEnterTitle"}));
    EXPECT_TRUE(Data().m_GameDataTitle.empty());
    // The modules are locals and the world outlives this function, so the core must let go of them
    // before they are destroyed.
    world.core.SetModule(1, nullptr);
    world.core.SetModule(10, nullptr);
}

// The second row has a measurement of 0, below the 256 required, and must still stay silent; the
// last shows that a requirement of 0 switches the memory check off while the sound warning still
// comes.
TEST_F(SeqBootTest, LeavingPostsTheStartupWarningsInOrder) {
    const struct {
        int32_t required;
        uint32_t measured;
        bool noSound;
        std::vector<std::u16string> expected;
    } rows[] = {
        {256, 128, true, {kGxNoticeLowVideoMemory, kGxNoticeNoSound}},
        {256, 0, false, {}},  // the measurement failed
        {256, 512, false, {}},
        {0, 128, true, {kGxNoticeNoSound}},
    };
    for (const auto& row : rows) {
        world.config->m_RequireVramSize = row.required;
        GxGraphics::State().videoMemoryMB = row.measured;
        world.config->m_NoSound = row.noSound;
        StartBoot();
        // Only the change: the overlay's update would start showing the first notice.
        world.manager->ApplyPendingSequences();
        ASSERT_EQ(Current(), u"SeqTitle");
        std::vector<std::u16string> texts;
        for (const GxNoticeParam& notice : overlay->GetSystemNotices()) {
            texts.push_back(notice.m_Text);
            EXPECT_EQ(notice.m_TextColor, 0xFFFFFF00u);
            EXPECT_TRUE(notice.m_IconName.empty());
        }
        EXPECT_EQ(texts, row.expected) << row.measured;
        // The overlay serves all rows, so its queue is emptied by hand; otherwise the first row's
        // two notices would show up in the second, which expects none.
        const_cast<std::deque<GxNoticeParam>&>(overlay->GetSystemNotices()).clear();
    }
}

class SeqOpeningTest : public SeqBootTest {
public:
    SeqOpeningTest() {
        world.config->m_MovNameOpening = u"op.wmv";
        // Plain text is enough here: the tests need the file to be found, and the fixture's movie
        // player decides when playing ends.
        game.Write("movies/op.wmv", "movie bytes");
    }
    // Boot, then the opening entered and its first update run.
    void StartOpening() {
        StartBoot();
        Pass();
        // A failed ASSERT returns from this helper only; the calling test would still run on.
        ASSERT_EQ(Current(), u"SeqOpening");
        Pass();
    }
};

TEST_F(SeqOpeningTest, TheMovieStartsOnTheFirstUpdateAndTheTitleFollowsItsEnd) {
    StartOpening();
    EXPECT_TRUE(movies.m_Playing);
    // Two passes, because a change wrongly requested in the first would show only after the
    // second.
    Pass();
    Pass();
    EXPECT_EQ(Current(), u"SeqOpening") << "still playing";
    movies.Finish();
    // One pass lets the update see that the movie ended and request the title, the next applies
    // the change.
    Pass();
    Pass();
    EXPECT_EQ(Current(), u"SeqTitle");
    EXPECT_FALSE(opening->GetBGLayer()->HasContent()) << "leaving clears the layer";
}

TEST_F(SeqOpeningTest, AMissingMovieFileGoesToTheTitleOnTheSecondUpdate) {
    // Replaces the name the constructor set, and no such file was written, so the first update has
    // nothing to play and the second finds nothing playing.
    world.config->m_MovNameOpening = u"gone.wmv";
    StartOpening();
    EXPECT_FALSE(movies.m_Playing);
    Pass();
    Pass();
    EXPECT_EQ(Current(), u"SeqTitle");
}

TEST_F(SeqOpeningTest, ALeftOrRightClickGoesToTheTitleButNotWhileADialogIsOpen) {
    for (const bool right : {false, true}) {
        StartOpening();
        // An input level above 0 stands for an open dialog: the click must come back unconsumed
        // (0) and raise no event.
        world.ui->m_InputLevel = 1;
        const GxVector2 at(100.0f, 100.0f);
        const int32_t blocked = right ? world.manager->DispatchMouseRightDown(at, 0)
                                      : world.manager->DispatchMouseLeftDown(at, 0);
        EXPECT_EQ(blocked, 0);
        Pass();
        EXPECT_EQ(Current(), u"SeqOpening") << right;
        world.ui->m_InputLevel = 0;
        const int32_t taken = right ? world.manager->DispatchMouseRightDown(at, 0)
                                    : world.manager->DispatchMouseLeftDown(at, 0);
        EXPECT_EQ(taken, 1);
        // The click only queues an event: the first pass delivers it and the title is requested,
        // the second applies the change.
        Pass();
        Pass();
        EXPECT_EQ(Current(), u"SeqTitle") << right;
        // The movie was never finished in this test, so only leaving the scene can have stopped
        // it.
        EXPECT_FALSE(movies.m_Playing) << "leaving stops the movie";
    }
}

}  // namespace
