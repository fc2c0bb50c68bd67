// Every duel the demo card game can start ends: each deck row of the demo as
// the player's deck against each enemy of the demo, both decks built as the
// battle's loader builds them, both sides under their duel AIs. A deck or
// enemy row the game refuses (no leader, a leader that cannot lead, a card
// in no row, no deck) builds nothing and plays no duel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game/battle/battle_duel_test_fixture.h"

namespace {

const std::string kDemoTables = std::string(GX_DEMO_CARDS_DIR) + "/datavos/";
// A turn of the demo's duels takes under 1,000 frames.
constexpr int32_t kDemoTurnLimit = 3;
constexpr int32_t kFramesPerTurn = 4000;

class DemoDuel : public VosDuelTestBase {
public:
    DemoDuel() : VosDuelTestBase(false) {}
    void TestBody() override {}
    using VosDuelTestBase::LoadTables;

    // The names of the demo's deck rows and enemy rows.
    template <typename Table>
    static std::vector<GxWString> Names(Table& table) {
        std::vector<GxWString> names;
        for (int32_t id = 1; id <= table.GetMaxID(); ++id) {
            if (!table.GetRow(id).Name.empty()) names.push_back(table.GetRow(id).Name);
        }
        return names;
    }

    void Play(const GxWString& enemy, const GxWString& deck) {
        MakeFixtureDuel(enemy, kDemoTurnLimit, deck, kDemoTables);
        if (testing::Test::HasFatalFailure()) return;
        Duel(kFramesPerTurn * (kDemoTurnLimit + 1), 7);
        EXPECT_TRUE(IsOver()) << "in " << GxWideToUtf8(Current()) << "/" << GxWideToUtf8(Phase()) << " turn "
                              << m_Battle->m_TurnCount;
        const int32_t result = VosGetUserData().m_BattleParam.m_BattleResult;
        EXPECT_TRUE(result >= 1 && result <= 3) << result;
    }
};

TEST(VosDemoDuelTest, EveryDeckAgainstEveryEnemyEndsOrIsRefused) {
    std::vector<GxWString> decks, enemies;
    {
        DemoDuel reader;
        ASSERT_EQ(reader.LoadTables(kDemoTables), std::vector<std::string>{});
        decks = reader.Names(VosGetGameTables().m_Deck);
        enemies = reader.Names(VosGetGameTables().m_Enemy);
    }
    // A row the game refuses builds nothing; the others meet in a duel each.
    std::vector<GxWString> playable, refused;
    for (const GxWString& deck : decks) {
        DemoDuel duel;
        duel.LoadTables(kDemoTables);
        const bool refuses = !VosDeckRowRefusal(deck, "the player's").empty();
        EXPECT_EQ(duel.Pool().BuildDeck(0, false, 0, deck), !refuses) << GxWideToUtf8(deck);
        (refuses ? refused : playable).push_back(deck);
    }
    std::vector<GxWString> opponents;
    for (const GxWString& enemy : enemies) {
        DemoDuel duel;
        duel.LoadTables(kDemoTables);
        const bool refuses = !VosEnemyDeckRefusal(enemy).empty();
        EXPECT_EQ(duel.Pool().BuildEnemyDeck(enemy), !refuses) << GxWideToUtf8(enemy);
        EXPECT_EQ(duel.Pool().GetCards().empty(), refuses) << GxWideToUtf8(enemy);
        (refuses ? refused : opponents).push_back(enemy);
    }
    // "NoLeader" has no leader.
    EXPECT_EQ(refused, (std::vector<GxWString>{u"NoLeader"}));
    EXPECT_EQ(playable.size() * opponents.size(), 16u);
    for (const GxWString& deck : playable) {
        for (const GxWString& enemy : opponents) {
            SCOPED_TRACE(GxWideToUtf8(deck) + " against " + GxWideToUtf8(enemy));
            DemoDuel duel;
            duel.Play(enemy, deck);
        }
    }
}

}  // namespace
