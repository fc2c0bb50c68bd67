// The developer's battle start on the demo's own tables: the battle scene
// built from the demo's battle layouts, a duel handed to the battle loader and
// prepared by it, the refusals, and the demo's two-card duel played by both
// duel AIs to the end worked out for it.
#include "app/start_battle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/seq_base.h"
#include "core/task_manage.h"
#include "core/ui_test_fixture.h"
#include "foundation/text_convert.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_battle_scene_view.h"
#include "game/battlescene/widgets/vos_widget_registry.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_ui_widgets.h"
#include "game/scenes/seq_vos_battle_transit.h"
#include "platform/gpu/gpu_image.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/log_capture.h"
#include "support/platform/working_folder.h"
#include "ui/ui_widget_registry.h"

namespace {

class GxStartBattleTest : public ::testing::Test {
protected:
    GxStartBattleTest() {
        GxRegisterUIWidgets(m_World.core.GetUIWidgetFactory());
        VosRegisterGameWidgets(VosGetUIWidgetFactory());
        GxEngineTables& engine = m_EngineTables.Tables();
        EXPECT_TRUE(engine.m_UIModule.Load(u"datavos/db_uimodule_vos_battle.txt"));
        EXPECT_TRUE(engine.m_UILayout.Load(u"datavos/db_uilayout_vos_battle.txt"));
        m_Tables->LoadAll();
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(&m_User);
        // The drawn parts the game installs at start (its camera, input
        // manager and action menu); the duel keeps the headless staging.
        VosInstallBattleViewParts();
        m_Battle = new SeqVosBattle(m_World.root);
        m_Loader = new SeqVosBattleLoader(m_World.root);
        new GxSeqBase(m_World.root, u"SeqVosBattleReleaser");
    }
    ~GxStartBattleTest() override {
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }

    static GxPlayerBattleStart Start(const char16_t* enemy, const char16_t* deck = u"") {
        GxPlayerBattleStart start;
        start.m_Enemy = enemy;
        start.m_Deck = deck;
        return start;
    }
    GxWString State() const { return m_Battle->GetStateMachine()->GetCurrentStateName(); }
    GxWString Pending() const {
        const GxSeqWorker* worker = m_World.manager->GetSeqWorker(0);
        return worker->m_Pending ? worker->m_PendingName : GxWString();
    }
    // The battle started and handed to the loader, which enters it.
    void StartThroughTheLoader(const GxPlayerBattleStart& start) {
        std::string refusal;
        ASSERT_TRUE(GxStartBattle(start, *m_World.manager, &refusal)) << refusal;
        ASSERT_EQ(Pending(), u"SeqVosBattleLoader");
        m_World.manager->ApplyPendingSequences();
    }
    // With nothing queued the loader asks for the battle after one idle
    // update; whether it did, and the battle entered.
    bool EnterTheBattle() {
        for (int32_t update = 0; update < 2 && Pending().empty(); ++update) m_Loader->Update(0, 16'667);
        const bool asked = Pending() == u"SeqVosBattle";
        m_World.manager->ApplyPendingSequences();
        return asked;
    }
    GxWString LeaderName(bool player) const {
        VosCardParam* leader = m_User.m_CardPool->FindDeckLeader(player ? 0 : kVosEnemyDeck, player);
        return leader != nullptr ? leader->GetData().Name : GxWString();
    }
    // One frame of the duel: the scene's step, the AIs' think counters, the card actors.
    void Step() {
        m_Battle->UpdateStep();
        for (auto& ai : m_Battle->m_DuelAI) ++ai->m_WaitCount;
        for (GxTaskBase* child = m_Battle->m_CardFolder->GetFirstChild(); child != nullptr;
             child = child->GetNextSibling()) {
            auto* card = dynamic_cast<VosTaskBattleCard*>(child);
            if (card != nullptr && !card->IsPaused()) card->UpdateStep(16);
        }
    }

    // The card game's tables are read from its folder.
    GxTestWorkingFolder m_Folder{GX_DEMO_CARDS_DIR};
    GxTestLogCapture m_Log;
    GxUITestWorld m_World;
    GxTestEngineTablesScope m_EngineTables;
    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData m_User;
    VosUserData* m_PreviousUser = nullptr;
    SeqVosBattle* m_Battle = nullptr;
    SeqVosBattleLoader* m_Loader = nullptr;
};

TEST_F(GxStartBattleTest, TheDemoLayoutsGiveTheBattleSceneEveryWidgetItLooksUp) {
    for (const GxWString& error : m_Log.Errors()) ADD_FAILURE() << GxWideToUtf8(error);
    EXPECT_TRUE(m_Battle->GetMissingWidgets().empty());
    const SeqVosBattle::Widgets& widgets = m_Battle->GetWidgets();
    for (int32_t side = 0; side < kVosSides; ++side) {
        EXPECT_NE(widgets.m_InfoPanel[side], nullptr) << side;
        EXPECT_NE(widgets.m_SpecialSkillWindow[side], nullptr) << side;
        EXPECT_NE(widgets.m_SpecialDetailButton[side], nullptr) << side;
        for (GxTaskUIBase* bar : m_Battle->m_StatusWidgets[side]) EXPECT_NE(bar, nullptr) << side;
    }
    EXPECT_NE(widgets.m_NaviWindow, nullptr);
    EXPECT_NE(widgets.m_TurnEndButton, nullptr);
    EXPECT_NE(widgets.m_EscapeButton, nullptr);
    EXPECT_NE(widgets.m_SpecialExecButton, nullptr);
    EXPECT_NE(widgets.m_BattleCondWindow, nullptr);
    EXPECT_NE(widgets.m_HelpWindow, nullptr);
    EXPECT_NE(widgets.m_CardInfoHelp, nullptr);
    for (GxTaskUIBase* item : m_Battle->m_ActionMenuButtons) EXPECT_NE(item, nullptr);
}

TEST_F(GxStartBattleTest, AStartedDuelIsHandedToTheLoaderWhichEntersItWhenNothingLoads) {
    for (const auto& [deck, leader] : {std::pair{u"", u"Duelist"}, std::pair{u"FullDeck", u"Captain"}}) {
        m_User.m_Money = 500;
        m_User.m_BattleParam.m_BattleResult = 2;
        StartThroughTheLoader(Start(u"Rival", deck));
        EXPECT_NE(m_User.m_Money, 500);  // the record was made anew
        EXPECT_EQ(LeaderName(true), leader);
        EXPECT_EQ(LeaderName(false), u"Duelist");  // the enemy plays its own deck
        const VosUserDataBattleParam& param = m_User.m_BattleParam;
        EXPECT_EQ(param.m_BattleKind, 2);
        EXPECT_EQ(param.m_TurnLimit, -1);
        EXPECT_EQ(param.m_BattleUseDeck, 0);
        EXPECT_EQ(param.m_EnemyName, u"Rival");
        EXPECT_EQ(param.m_BattleResult, 0);
        EXPECT_EQ(State(), u"StateDuelStart");
        EXPECT_TRUE(EnterTheBattle());
    }
}

// The seed reaches the duel's first draw: the decks' shuffle. A start with
// another seed in between changes nothing of the order one seed gives.
TEST_F(GxStartBattleTest, OneSeedShufflesTheDecksAlike) {
    const auto order = [this](uint32_t seed) {
        GxPlayerBattleStart start = Start(u"Veteran");
        start.m_Seed = seed;
        StartThroughTheLoader(start);
        std::vector<GxWString> names;
        for (const VosCardList& deck : m_Battle->m_DeckList) {
            for (const auto& element : deck.m_Elements) names.push_back(element.m_pCard->GetData().Name);
        }
        EXPECT_TRUE(EnterTheBattle());
        return names;
    };
    const std::vector<GxWString> first = order(7);
    ASSERT_GT(first.size(), 20u);
    const std::vector<GxWString> other = order(99);
    EXPECT_NE(other, first);
    EXPECT_EQ(order(7), first);
}

TEST_F(GxStartBattleTest, UnknownRowsAndALeaderlessDeckAreRefusedByNameAndNothingChanges) {
    const struct {
        const char16_t* enemy;
        const char16_t* deck;
        const char* refusal;
    } cases[] = {
        {u"Nobody", u"", "unknown enemy row \"Nobody\""},
        {u"Rival", u"Missing", "unknown deck row \"Missing\" (the player's)"},
        {u"Rival", u"NoLeader", "deck row \"NoLeader\" (the player's) has no leader"},
    };
    for (const auto& c : cases) {
        m_User.m_Money = 500;
        std::string refusal;
        EXPECT_FALSE(GxStartBattle(Start(c.enemy, c.deck), *m_World.manager, &refusal)) << c.refusal;
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(m_User.m_Money, 500) << c.refusal;
        EXPECT_EQ(LeaderName(true), u"") << c.refusal;
        EXPECT_EQ(State(), u"") << c.refusal;
        EXPECT_EQ(Pending(), u"") << c.refusal;
    }
}

// A card's face is cut from a picture of at least 268 x 370. The card game
// has the duels' six cards and the lamplight its results give.
TEST_F(GxStartBattleTest, EveryCardOfTheDemoHasAPictureOfTheCardsSize) {
    int32_t cards = 0;
    for (int32_t id = 1; id < m_Tables->m_Card.GetRecordCapacity(); ++id) {
        const DBVosCardRow& row = m_Tables->m_Card.GetRow(id);
        if (row.ID != id) continue;
        ++cards;
        const std::string file = "cg/card/" + GxWideToUtf8(row.CardImage) + ".png";
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        GxGpuImageInfo info{};
        ASSERT_EQ(GxGpuGetImageInfoFromMemory(bytes.data(), bytes.size(), &info), kGxGpuOk) << file;
        EXPECT_GE(info.width, 268u) << file;
        EXPECT_GE(info.height, 370u) << file;
    }
    EXPECT_EQ(cards, 7);
}

// The demo's two-card duel worked out by hand: each guardian's one blow is
// ATK 60 x rate 1.0 = 60 and strikes the other leader (100 HP). The player
// moves first: its first blow leaves the enemy leader 40, the enemy's leaves
// the player's leader 40, its second ends the duel on turn 2.
TEST_F(GxStartBattleTest, TheDemosTwoCardDuelUnderBothAIsIsWonOnTurn2) {
    StartThroughTheLoader(Start(u"Rival"));
    m_Battle->m_IsAutoPlay = true;
    m_Battle->m_IsManualInput = false;
    for (int32_t frame = 0; frame < 100000 && !m_World.manager->IsSequenceChangePending(); ++frame) Step();
    ASSERT_TRUE(m_World.manager->IsSequenceChangePending()) << GxWideToUtf8(State());
    EXPECT_EQ(m_World.manager->GetSeqWorker(0)->m_PendingName, u"SeqVosBattleReleaser");
    EXPECT_EQ(m_User.m_BattleParam.m_BattleResult, 1);
    EXPECT_EQ(m_Battle->m_TurnCount, 2);
    EXPECT_EQ(m_Battle->GetBattleCardTask(0, 0)->m_pCardParam->GetHP(), 40);
    EXPECT_LE(m_Battle->GetBattleCardTask(0, 1)->m_pCardParam->GetHP(), 0);
}

}  // namespace
