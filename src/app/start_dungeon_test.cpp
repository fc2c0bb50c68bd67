// The developer's dungeon start: a fresh player on the stage and the dungeon
// screen asked for, or a refusal naming the stage or the block.

#include "app/start_dungeon.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/core.h"
#include "core/seq_base.h"
#include "core/task_base.h"
#include "core/task_manage.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "platform/window/message_pump.h"

namespace {

// Installs its own tables and user data as the game's globals, with three stages that differ in
// what they lack: "cave" is complete, "hall" has a master but no start position, and "tower" has
// only its table row. A plain scene carries the dungeon screen's name, so the change by name finds
// a target without the real screen.
class GxStartDungeonTest : public ::testing::Test {
protected:
    GxStartDungeonTest() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        for (const auto& [id, name] :
             {std::pair{3, u"cave"}, std::pair{4, u"tower"}, std::pair{5, u"hall"}}) {
            auto& row = *m_Tables->m_Dungeon.GetRecord(id);
            row.ID = id;
            row.Name = name;
            // GxStartDungeon looks the stage up by name, so the row alone would not be enough.
            m_Tables->m_Dungeon.AddNameMap(name, id);
        }
        VosStage& cave = *m_Stages.GetStage(3);
        // A filled stage name is what marks a master as loaded; "tower" keeps its empty one and is
        // refused.
        cave.m_BasicInfo.m_StageName = u"cave";
        cave.m_BasicInfo.m_StartPos.m_StageName = u"cave";
        cave.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(18, 22);
        cave.m_BasicInfo.m_StartPos.m_DirType = 2;
        m_Stages.GetStage(5)->m_BasicInfo.m_StageName = u"hall";  // loaded, no start position
        // "tower" has a row and no stage file.
        auto dungeon = std::make_unique<VosUserDungeon>(&m_Stages);
        // Kept before the move, since m_User owns the record from then on and the tests still read
        // the player through this pointer.
        m_Dungeon = dungeon.get();
        m_User.SetDungeon(std::move(dungeon));
        m_PreviousUser = VosSetUserData(&m_User);
        new GxSeqBase(m_Root, u"SeqVosDungeon");
    }
    // The body runs before the members are destroyed, so the globals are switched away from m_User
    // and m_Tables while both still exist.
    ~GxStartDungeonTest() override {
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }
    static GxPlayerDungeonStart Start(const GxWString& stage) {
        GxPlayerDungeonStart start;
        start.m_Stage = stage;
        return start;
    }
    VosUserStagePlayer& Player() { return m_Dungeon->GetPlayer(); }

    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    VosGameTables* m_PreviousTables = nullptr;
    // Declared before m_User, whose dungeon record is given this array's address, so the array is
    // destroyed after the record.
    VosStageArray m_Stages;
    VosUserData m_User;
    VosUserData* m_PreviousUser = nullptr;
    VosUserDungeon* m_Dungeon = nullptr;
    GxTaskManage m_Manager{nullptr};
    // Needs m_Manager constructed first, hence the order of these two members.
    GxTaskBase* m_Root = new GxTaskBase(&m_Manager);
};

TEST_F(GxStartDungeonTest, AFreshPlayerStandsAtTheStartOrTheBlockGivenAndTheDungeonScreenIsAskedFor) {
    // A marker value: it survives unless the start resets the record.
    m_User.m_Money = 500;
    std::string refusal;
    ASSERT_TRUE(GxStartDungeon(Start(u"cave"), &m_Stages, m_Manager, &refusal)) << refusal;
    // 3 is the id of the "cave" row, reached here from the name alone.
    EXPECT_EQ(Player().GetStageIndex(), 3);
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(18, 22));
    EXPECT_EQ(Player().m_QuestMode, 0);
    EXPECT_NE(m_User.m_Money, 500);  // the record was made anew
    EXPECT_EQ(m_Manager.GetSeqWorker(0)->m_PendingName, u"SeqVosDungeon");

    // The second start runs on the record the first one left, and its block (18, 16) must win over
    // the master's (18, 22).
    GxPlayerDungeonStart start = Start(u"cave");
    start.m_HasBlock = true;
    start.m_X = 18;
    start.m_Z = 16;
    ASSERT_TRUE(GxStartDungeon(start, &m_Stages, m_Manager, &refusal)) << refusal;
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(18, 16));
    // "hall" has no start position: a block makes it startable.
    start.m_Stage = u"hall";
    EXPECT_TRUE(GxStartDungeon(start, &m_Stages, m_Manager, &refusal)) << refusal;
}

// The cases run one after another on the same record and manager, which works because a refusal
// above the reset leaves both untouched; a case that changed something would also show in those
// after it.
TEST_F(GxStartDungeonTest, UnknownStagesAndBlocksOffTheStageAreRefusedWithTheirNameAndNothingChanges) {
    struct Case {
        const char16_t* stage;
        bool hasBlock;
        int32_t x, z;
        const char* named;  // the refusal names it
    };
    // The block cases sit just outside the range 0 to 39, with 40 tried on each axis and -1 on x,
    // so an off-by-one in either upper bound would show.
    const Case cases[] = {
        {u"nowhere", false, 0, 0, "unknown stage nowhere"},
        {u"tower", false, 0, 0, "unknown stage tower"},  // a row without its stage file
        {u"hall", false, 0, 0, "stage hall has no start position"},
        {u"cave", true, 40, 5, "block (40, 5) is outside stage cave"},
        {u"cave", true, -1, 0, "block (-1, 0) is outside stage cave"},
        {u"cave", true, 3, 40, "block (3, 40) is outside stage cave"},
    };
    for (const Case& c : cases) {
        m_User.m_Money = 500;
        GxPlayerDungeonStart start = Start(c.stage);
        // For the cases without a block, x and z are still copied below but ignored, because this
        // flag is false.
        start.m_HasBlock = c.hasBlock;
        start.m_X = c.x;
        start.m_Z = c.z;
        std::string refusal;
        EXPECT_FALSE(GxStartDungeon(start, &m_Stages, m_Manager, &refusal)) << c.named;
        EXPECT_NE(refusal.find(c.named), std::string::npos) << refusal;
        EXPECT_EQ(m_User.m_Money, 500) << c.named;
        // Index 0 is the player never put on a stage.
        EXPECT_EQ(Player().GetStageIndex(), 0) << c.named;
        EXPECT_FALSE(m_Manager.GetSeqWorker(0)->m_Pending) << c.named;
    }
    std::string refusal;
    // "cave" has a row and would start with the stage array, so it is the null array that causes
    // this refusal.
    EXPECT_FALSE(GxStartDungeon(Start(u"cave"), nullptr, m_Manager, &refusal));
    EXPECT_EQ(refusal, "unknown stage cave");
}

// While the encounter screen is a plain scene, reaching it ends the run with
// one line naming the enemy and the stage.
TEST_F(GxStartDungeonTest, TheEncounterScreenReachedPrintsTheEncounterOnceAndEndsTheRun) {
    // The observer reads the manager from the core and quits through it, so this test builds its
    // own core and scenes instead of using m_Manager.
    GxCore core;
    GxTaskManage* manager = core.CreateTaskManage();
    auto* root = new GxTaskBase(manager);
    auto* dungeon = new GxSeqBase(root, u"SeqVosDungeon");
    auto* encounter = new GxSeqBase(root, u"SeqVosEncount");
    // m_User is the installed user data, so the observer reads this same encounter.
    VosUserStageEncountInfo& info = m_User.m_BattleParam.m_EncountInfo;
    info.m_EnemyName = u"slime";
    info.m_StageName = u"cave";
    GxSysMessagePump& pump = GxSysGetMessagePump();
    GxSysWindowMessage message;
    // Empties the queue first, so a quit message left from earlier is not taken for the
    // observer's.
    while (pump.PeekMessage(message)) {
    }
    // Each call drains the queue to its end and remembers whether a quit was among the messages,
    // so it tells only of what was posted since the last drain.
    const auto quitPosted = [&pump, &message] {
        bool quit = false;
        while (pump.PeekMessage(message)) quit = quit || message.m_Message == GX_WM_QUIT;
        return quit;
    };
    GxPlayerEncounterStandIn standIn;
    manager->ChangeSequence(0, dungeon, 0, 0);
    // The change is only queued until this call makes the scene current, and the observer compares
    // the current name.
    manager->ApplyPendingSequences();
    testing::internal::CaptureStdout();
    standIn.OnFramePresented(core);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(quitPosted());

    manager->ChangeSequence(0, encounter, 0, 0);
    manager->ApplyPendingSequences();
    testing::internal::CaptureStdout();
    standIn.OnFramePresented(core);
    // The second frame must add nothing: the captured text below holds the line once.
    standIn.OnFramePresented(core);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "encounter slime on cave\n");
    EXPECT_TRUE(quitPosted());
    EXPECT_TRUE(standIn.HasReported());
}

}  // namespace
