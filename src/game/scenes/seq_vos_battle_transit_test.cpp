// The battle loader and releaser: the loader's set-up in order and its wait
// for the loading jobs (or for nothing, when none was queued); the releaser's
// routes by battle kind and result, the dungeon told once, the tutorial deck
// dropped and a missing scene reported once.
#include "game/scenes/seq_vos_battle_transit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/shared_asset.h"
#include "foundation/async_job.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_user_dungeon_link.h"
#include "support/foundation/log_capture.h"

namespace {

// The dungeon record as the releaser sees it: the results it was handed.
class RecordingDungeon : public VosUserDungeonBase {
public:
    explicit RecordingDungeon(std::vector<std::string>* calls) : m_Calls(calls) {}
    void Reset() override {}
    bool Write(GxContentWriterBase& /*writer*/) const override { return true; }
    bool Read(GxContentReaderBase& /*reader*/) override { return true; }
    void EnterStageAtStart(const GxWString& /*stageName*/) override {}
    void OnReturnFromBattle(int32_t result, const VosUserStageEncountInfo& encounter) override {
        m_Calls->push_back("dungeon " + std::to_string(result) + " " + GxWideToUtf8(encounter.m_ObjectName));
    }

private:
    std::vector<std::string>* m_Calls;
};

// The battle's staging, noting what the loader had done when the battle was
// set up (the enemy's deck, the result, the watched battle widget's queued
// moves) and when its UI slid away.
class SetUpStaging : public VosBattleStaging {
public:
    explicit SetUpStaging(std::vector<std::string>* calls) : m_Calls(calls) {}
    void SetupBattleCamera() override {
        const VosUserData& user = VosGetUserData();
        VosCardList enemy;
        user.m_CardPool->QueryEnemyDeckCards(enemy, VosCardFilter{});
        std::string call = "init enemy cards " + std::to_string(enemy.GetCount()) + " result " +
                           std::to_string(user.m_BattleParam.m_BattleResult);
        if (m_Watched != nullptr) call += " moves " + std::to_string(m_Watched->GetActionList(0).size());
        m_Calls->push_back(call);
    }
    void SlideOutBattleUI(int32_t durationMs, bool hideHelpTips, bool allPanels) override {
        m_Calls->push_back("slide out " + std::to_string(durationMs) + " " + std::to_string(hideHelpTips) +
                           " " + std::to_string(allPanels));
    }

    const GxTaskActor* m_Watched = nullptr;

private:
    std::vector<std::string>* m_Calls;
};

// A loading job that runs until the test lets it end.
class GatedJob : public GxAsyncJobBase {
public:
    GxWString GetJobName() override { return u"gated"; }
    void Execute(GxThread* /*worker*/, GxAsyncJobManage* /*manager*/) override {
        while (!m_Open.load()) std::this_thread::yield();
    }
    std::atomic<bool> m_Open{false};
};

class VosBattleTransitTest : public VosBattleTestBase {
protected:
    VosBattleTransitTest() {
        m_Battle->SetStaging(&m_SetUp);
        VosGetUserData().SetDungeon(std::make_unique<RecordingDungeon>(&m_Calls));
        DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(3);
        rival.Name = u"Rival";
        rival.UseDeck = u"RivalDeck";
        rival.AfterVictoryLabel = u"EV_STORY_WON";
        rival.AfterDefeatedLabel = u"EV_STORY_LOST";
        rival.AfterSimVictoryLabel = u"EV_FREE_WON";
        rival.AfterSimDefeatedLabel = u"EV_FREE_LOST";
        rival.AfterSimEscapeLabel = u"EV_FREE_ESCAPED";
        m_Tables->m_Enemy.AddNameMap(u"Rival", 3);
        DBVosDeckRow& deck = *m_Tables->m_Deck.GetRecord(1);
        deck.Name = u"RivalDeck";
        deck.Leader = Ref(kLeaderCard, u"Lead");
        deck.LeaderLV = 1;
        deck.Guardian[0] = Ref(kGuardianCard, u"Guard");
        deck.GuardianLV[0] = 1;
        deck.FieldCardIndex[0] = 1;
        deck.DeckCard[0] = Ref(kSpellCard, u"Spell");
        m_Tables->m_Deck.AddNameMap(u"RivalDeck", 1);
        VosGetUserData().m_BattleParam.m_EnemyName = u"Rival";
        m_Loader = new SeqVosBattleLoader(m_World.root);
        m_Releaser = new SeqVosBattleReleaser(m_World.root);
        m_Novel = new GxRecordingScene(m_World.root, u"SeqVynMain");
    }

    // The scene made current on worker 0 (its entry runs), its fade ended.
    template <typename Scene>
    void Enter(Scene* scene) {
        m_World.manager->ChangeSequence(0, scene, 0, 0);
        m_World.manager->ApplyPendingSequences();
        m_World.manager->SetSeqMainStarted(0);
        scene->EndTransit();
    }
    GxWString Pending() const {
        const GxSeqWorker* worker = m_World.manager->GetSeqWorker(0);
        return worker->m_Pending ? worker->m_PendingName : GxWString();
    }
    VosUserDataBattleParam& Params() { return VosGetUserData().m_BattleParam; }

    GxTestLogCapture m_Log;
    std::vector<std::string> m_Calls;
    SetUpStaging m_SetUp{&m_Calls};
    SeqVosBattleLoader* m_Loader = nullptr;
    SeqVosBattleReleaser* m_Releaser = nullptr;
    GxRecordingScene* m_Novel = nullptr;
};

TEST_F(VosBattleTransitTest, TheLoaderSetsTheBattleUpInOrder) {
    auto* widget = new GxFakeWidget(m_Battle->m_UIFolder, nullptr, u"vos_tip_turn", 0);
    widget->SetPos(GxVector3(100, 40, 0));
    m_SetUp.m_Watched = widget;
    Params().m_BattleResult = 2;
    Enter(m_Loader);
    // The enemy's deck (leader, guardian, spell) and the cleared result were
    // there when the battle was set up, its UI not yet slid away; then the UI
    // slid out at once and the duel waits at its start.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"init enemy cards 3 result 0 moves 0"}));
    ASSERT_EQ(widget->GetActionList(0).size(), 1u);
    const GxActionParam& slide = widget->GetActionList(0).front();
    EXPECT_EQ(slide.m_ActionType, kGxActionMoveTo);
    EXPECT_EQ(slide.m_TimeTotal, 0);
    EXPECT_EQ(slide.m_End, GxVector3(1780, 40, 0));
    // Both guardian-deck panels slide out as well (the player's to the left),
    // not only the one of the side that is not acting.
    for (int32_t side = 0; side < 2; ++side) {
        const GxTaskActor* panel = m_Battle->m_GuardianDeckPanel[static_cast<size_t>(side)];
        ASSERT_NE(panel, nullptr) << side;
        std::vector<float> moves;
        for (const GxActionParam& action : panel->GetActionList(0))
            if (action.m_ActionType == kGxActionMoveTo) moves.push_back(action.m_End.x);
        EXPECT_EQ(moves, std::vector<float>{side == 0 ? -500.0f : 1780.0f}) << side;
    }
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateDuelStart");
    EXPECT_TRUE(m_Log.Errors().empty());
}

TEST_F(VosBattleTransitTest, TheLoaderWaitsForAFinishedJobAndGoesOnWithNoneQueued) {
    GxAsyncJobManage& jobs = m_World.core.CreateSharedAssetManage()->GetJobManage();
    jobs.CreateThread(1, false);
    Enter(m_Loader);
    GatedJob job;
    ASSERT_TRUE(jobs.AddJob(&job));  // as the battle's set-up queues its pictures
    for (int32_t frame = 0; frame < 5; ++frame) m_Loader->Update(1, 16667);
    EXPECT_EQ(Pending(), u"");
    job.m_Open = true;
    jobs.WaitAllJobs();
    while (jobs.GetDoneJobCount() == 0) std::this_thread::yield();
    m_Loader->Update(1, 16667);
    EXPECT_EQ(Pending(), u"SeqVosBattle");

    // A set-up that queued nothing: the first update sees an empty queue, the next goes on.
    m_World.manager->ApplyPendingSequences();
    Enter(m_Loader);
    m_Loader->Update(1, 16667);
    EXPECT_EQ(Pending(), u"");
    m_Loader->Update(1, 16667);
    EXPECT_EQ(Pending(), u"SeqVosBattle");
    jobs.StopWorkers();
}

// An enemy whose deck would give a duel without a leader or with cards of
// ID 0 is refused: one "error.log" line names the row, no duel is set up,
// and the player goes back as after an escape at the encounter.
TEST_F(VosBattleTransitTest, TheLoaderRefusesAnEnemyWithoutAWholeDeckByName) {
    new GxRecordingScene(m_World.root, u"SeqVosDungeon");
    new GxRecordingScene(m_World.root, u"SeqVosMain");
    DBVosDeckRow& leaderless = *m_Tables->m_Deck.GetRecord(2);
    leaderless.Name = u"Leaderless";
    leaderless.Guardian[0] = Ref(kGuardianCard, u"Guard");
    m_Tables->m_Deck.AddNameMap(u"Leaderless", 2);
    DBVosEnemyRow& broken = *m_Tables->m_Enemy.GetRecord(4);
    broken.Name = u"Broken";
    broken.UseDeck = u"Leaderless";
    m_Tables->m_Enemy.AddNameMap(u"Broken", 4);
    const struct {
        const GxWChar* enemy;
        int32_t kind;
        const GxWChar* refusal;
        const GxWChar* scene;
        std::vector<std::string> dungeon;
    } cases[] = {
        // No story holds a free duel's escape label here: the hub.
        {u"Nobody", 0, u"unknown enemy row \"Nobody\"", u"SeqVosMain", {}},
        {u"Broken",
         2,
         u"deck row \"Leaderless\" (the deck of enemy Broken) has no leader",
         u"SeqVosMain",
         {}},
        {u"Broken", 1, u"deck row \"Leaderless\"", u"SeqVosDungeon", {"dungeon 3 Wolf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.enemy) + " " + std::to_string(c.kind));
        m_World.manager->ApplyPendingSequences();
        Params().m_EnemyName = c.enemy;
        Params().m_BattleKind = c.kind;
        Params().m_EncountInfo.m_ObjectName = u"Wolf";
        m_Calls.clear();
        const size_t before = m_Log.Errors().size();
        Enter(m_Loader);
        for (int32_t frame = 0; frame < 3; ++frame) m_Loader->Update(1, 16667);
        // The refusal once; the story may report the escape label it lacks.
        int32_t refusals = 0;
        for (size_t i = before; i < m_Log.Errors().size(); ++i) {
            if (m_Log.Errors()[i].find(c.refusal) != GxWString::npos) ++refusals;
        }
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(Pending(), c.scene);
        EXPECT_EQ(m_Calls, c.dungeon);
        EXPECT_NE(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateDuelStart");
        EXPECT_TRUE(Pool().GetEnemyList().m_Elements.empty());
    }
}

// Where the releaser goes, by kind and result; E names a script, an object
// and labels only where the case says.
TEST_F(VosBattleTransitTest, TheReleaserRoutesByKindAndResult) {
    new GxRecordingScene(m_World.root, u"SeqVosResultGetExp");
    new GxRecordingScene(m_World.root, u"SeqVosDungeon");
    new GxRecordingScene(m_World.root, u"SeqVosMain");
    const struct {
        int32_t kind;
        int32_t result;
        const GxWChar* defeatedLabel;
        const GxWChar* escapeLabel;
        const GxWChar* scene;
        const char* label;  // the label the story was started at ("-": none; "script": "@escaped" of "map01")
        bool encounterKept;
    } cases[] = {
        // No script is loaded here: every label is missing from the story,
        // which reports it. A dungeon battle then goes back to the dungeon,
        // any other to the hub: the releaser shows nothing to stay on.
        {1, 1, u"", u"", u"SeqVosResultGetExp", "-", true},
        {1, 2, u"", u"", u"SeqVosDungeon", "-", false},
        {1, 2, u"EV_LOST", u"", u"SeqVosDungeon", "EV_LOST", false},
        {1, 3, u"", u"@escaped", u"SeqVosDungeon", "script", false},
        {1, 3, u"", u"", u"SeqVosDungeon", "-", false},
        {0, 1, u"", u"", u"SeqVosMain", "EV_FREE_WON", true},
        {0, 2, u"", u"", u"SeqVosMain", "EV_FREE_LOST", true},
        {0, 3, u"", u"", u"SeqVosMain", "EV_FREE_ESCAPED", true},
        {2, 1, u"", u"", u"SeqVosMain", "EV_STORY_WON", true},
        {2, 2, u"", u"", u"SeqVosMain", "EV_STORY_LOST", true},
        {2, 3, u"", u"", u"SeqVosMain", "", true},
        {3, 0, u"", u"", u"SeqVosMain", "", true},
        {3, 1, u"", u"", u"SeqVosMain", "VOS_TUTORIAL_RESULT", true},
        {3, 2, u"", u"", u"SeqVosMain", "VOS_TUTORIAL_RESULT", true},
        {3, 3, u"", u"", u"SeqVosMain", "VOS_TUTORIAL_RESULT", true},
    };
    size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.result) + " " + c.label);
        m_World.manager->ApplyPendingSequences();
        Params().m_BattleKind = c.kind;
        Params().m_BattleResult = c.result;
        VosUserStageEncountInfo& encounter = Params().m_EncountInfo;
        encounter.m_ObjectName = u"Wolf";
        encounter.m_ScriptName = u"Map01";
        encounter.m_DefeatedLabel = c.defeatedLabel;
        encounter.m_EscapeLabel = c.escapeLabel;
        Enter(m_Releaser);
        m_Calls.clear();
        m_Releaser->Update(1, 16667);
        EXPECT_EQ(Pending(), c.scene);
        // Only a dungeon battle tells the dungeon, before E is reset.
        EXPECT_EQ(m_Calls, c.kind == 1
                               ? std::vector<std::string>{"dungeon " + std::to_string(c.result) + " Wolf"}
                               : std::vector<std::string>{});
        EXPECT_EQ(encounter.m_ObjectName == u"Wolf", c.encounterKept);
        // No script runs here: the story reports the label it was to start at.
        std::vector<std::string> labels;
        for (; seen < m_Log.Errors().size(); ++seen) {
            const std::string text = GxWideToUtf8(m_Log.Errors()[seen]);
            if (text.find("标签无法执行") != std::string::npos) labels.push_back(text);
        }
        std::vector<std::string> expected;
        if (std::string(c.label) == "script")
            expected.push_back("脚本 map01 中不存在 @escaped 标签无法执行\n");
        else if (std::string(c.label) != "-")
            expected.push_back("因脚本中不存在 " + std::string(c.label) + " 标签无法执行\n");
        EXPECT_EQ(labels, expected);
    }
}

TEST_F(VosBattleTransitTest, AMissingNextSceneIsReportedOnceAndTheDungeonToldOnce) {
    Params().m_BattleKind = 1;
    Params().m_BattleResult = 1;
    Enter(m_Releaser);
    m_Calls.clear();
    for (int32_t frame = 0; frame < 5; ++frame) m_Releaser->Update(1, 16667);
    EXPECT_EQ(Pending(), u"");
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"dungeon 1 "}));
    EXPECT_EQ(m_Log.Errors(),
              (std::vector<GxWString>{u"遷移先のシーケンスが見つかりません(SeqVosResultGetExp)\n"}));
}

// A battle fought with the tutorial deck leaves none of its cards in the pool.
TEST_F(VosBattleTransitTest, TheTutorialDecksCardsAreDeleted) {
    VosCardPool& pool = Pool();
    VosCardParam* kept = pool.CreateCard_PlayerDeck(kGuardianCard, 0, 1, false);
    for (int32_t i = 0; i < 3; ++i)
        pool.CreateCard_PlayerDeck(kSpellCard, SeqVosBattleReleaser::kTutorialDeck, 1, false);
    pool.CreateCard_PlayerDeck(kLeaderCard, SeqVosBattleReleaser::kTutorialDeck, 1, true);
    Params().m_BattleKind = 3;  // the battle scene fights tutorials with deck 11
    Params().AddBattleTutorialPage(1, u"Tutorial_Basic", u"text", u"", GxVector2(0.0f, 0.0f));
    Enter(m_Releaser);
    EXPECT_EQ(m_Battle->m_DeckIndex, SeqVosBattleReleaser::kTutorialDeck);
    EXPECT_TRUE(Params().m_BattleTutorials.empty());
    VosCardList left;
    pool.QueryDeckCards(left, VosCardFilter{}, SeqVosBattleReleaser::kTutorialDeck);
    EXPECT_EQ(left.GetCount(), 0);
    ASSERT_EQ(pool.GetCards().size(), 1u);
    EXPECT_EQ(pool.GetCards().begin()->second.get(), kept);
}

}  // namespace
