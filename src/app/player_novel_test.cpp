// What gxplayer lends the novel module: the story state is the save library's
// game data and permanent data, and the script host makes the novel worker.
#include "app/player_novel.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/player_services.h"
#include "core/core.h"
#include "core/system_config.h"
#include "novel/kiv_worker_ex.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "script/script_host.h"

namespace {

// Sets up a real core with both records and makes it the current instance, because the adapters
// find their records only through GxCore::GetInstance. Tests can then write through an adapter and
// check the record itself, or the other way round.
class GxPlayerNovelTest : public ::testing::Test {
protected:
    // The system config is made before the game data, whose name window positions are expected to
    // start from it. Each raw pointer is taken before the move, which empties the unique_ptr.
    GxPlayerNovelTest() {
        GxCore::SetInstance(&m_Core);
        m_Core.CreateSystemConfig();
        auto data = std::make_unique<GxUserData>(m_Core);
        m_Data = data.get();
        m_Core.SetUserData(std::move(data));
        auto perman = std::make_unique<GxUserDataPerman>(&m_Core);
        m_Perman = perman.get();
        m_Core.SetUserDataPerman(std::move(perman));
    }
    // Runs before the members are destroyed, so the global instance never points to a dead core.
    ~GxPlayerNovelTest() override { GxCore::SetInstance(nullptr); }

    GxCore m_Core;
    // Borrowed: the core owns both records, and these pointers hold only while it keeps them.
    GxUserData* m_Data = nullptr;
    GxUserDataPerman* m_Perman = nullptr;
};

TEST_F(GxPlayerNovelTest, ALinesBacklogEntryCarriesItsSpeakerAndTheVoicesOfTheTracks) {
    GxPlayerNovelGameData story;
    story.SetSpeaker(u"太郎", u"花子");
    EXPECT_EQ(m_Data->m_MessageCharName, u"太郎");
    EXPECT_EQ(story.GetSpeakerSyncName(), u"花子");
    // The voice is put on track 1 before the line is logged, so the entry must show it at index 1.
    m_Data->m_VoiceTracks[1].m_FileName = u"voices/taro/v01.ogg";
    m_Data->m_VoiceTracks[1].m_CharID = 1;
    story.AddMessageLog(u"太郎", u"「やあ」", true, false);
    ASSERT_EQ(m_Data->m_MessageLog.size(), 1u);
    const GxMessageLogElement& entry = m_Data->m_MessageLog.back();
    EXPECT_EQ(entry.m_Name, u"太郎");
    EXPECT_EQ(entry.m_VoiceFileName[1], u"voices/taro/v01.ogg");
    EXPECT_EQ(entry.m_VoiceCharID[1], 1);
    EXPECT_TRUE(entry.m_IgnoreKinsoku);

    // Only x is given, so y must keep its starting value from the system config.
    const int32_t x = 40;
    story.SetNameWindowPos(true, &x, nullptr);
    int32_t gotX = 0;
    int32_t gotY = 0;
    story.GetNameWindowPos(true, &gotX, &gotY);
    EXPECT_EQ(gotX, 40);
    EXPECT_EQ(gotY, m_Core.GetSystemConfig()->m_NamewinPosWithfaceY) << "a null coordinate stays";
}

TEST_F(GxPlayerNovelTest, TheMenuAndTheReadLinesAreTheSavedRecords) {
    GxPlayerNovelGameData story;
    GxPlayerNovelPerman perman;
    // Stops the test here if slot 2, used below, does not exist.
    ASSERT_GE(m_Data->m_SelectMenuItems.size(), 3u);
    m_Data->m_SelectMenuItems[2].m_Label = u"yes";
    m_Data->m_SelectMenuItems[2].m_UseGosub = true;
    m_Data->m_SelectHash = u"q1";
    const std::vector<VynSelectItem> items = story.GetSelectMenuItems();
    ASSERT_EQ(items.size(), m_Data->m_SelectMenuItems.size());
    EXPECT_EQ(items[2].m_Label, u"yes");
    EXPECT_TRUE(items[2].m_UseGosub);
    story.SetSelectState(true, 0);
    EXPECT_TRUE(m_Data->m_IsSelecting);
    // One reset must undo both the selecting state and the hash set above.
    story.ResetSelectMenu();
    EXPECT_FALSE(m_Data->m_IsSelecting);
    EXPECT_TRUE(m_Data->m_SelectHash.empty());

    // Starts unread, so the later true can only come from the adapter's write, seen in the record
    // itself.
    EXPECT_FALSE(perman.IsReadMessageFlag(u"main", 3));
    perman.SetReadMessageFlag(u"main", 3);
    EXPECT_TRUE(m_Perman->IsReadMessageFlag(u"main", 3));
    perman.SetSelectedMenuFlag(u"q1", 2);
    EXPECT_TRUE(perman.IsSelectedMenuFlag(u"q1", 2));
}

// Needs no fixture, as it looks only at the script system that the host sets up.
TEST(GxPlayerNovelWorkerTest, TheScriptHostMakesTheNovelWorker) {
    GxPlayerScriptHost host;
    host.Init(nullptr);
    // The cast checks the worker's real type, which the name alone would not prove.
    EXPECT_NE(dynamic_cast<GxKivWorkerEx*>(GxGetKivSystem().GetWorker()), nullptr);
    EXPECT_EQ(GxGetKivSystem().GetWorker()->GetName(), u"MAIN_WORKER");
    // The script system is reached through a global function, so the host is shut down before the
    // test ends.
    host.Term();
}

}  // namespace
