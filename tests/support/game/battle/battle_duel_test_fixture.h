// Whole duels between the two duel AIs on the headless scene, for the duel
// tests and the duel benchmark:
//   VosDuelTestBase - the decks of a side, the fixture duels read from their
//                     tables, and a duel run frame by frame until its result
//                     hands over or a watchdog of frames runs out
// The fixture duels' cards, skills, decks and opponents are game tables in
// tests/data/battle/duel, in the game's own file format, so that a game can
// take them over as they are.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/seq_base.h"
#include "game/battle/battle_states_test_fixture.h"
#include "game/battle/vos_duel_log.h"
#include "support/platform/test_data.h"

class VosDuelTestBase : public VosBattleStatesTestBase {
protected:
    static constexpr int32_t kWatchdogFrames = 100000;

    explicit VosDuelTestBase(bool standIns = true) : VosBattleStatesTestBase(false, standIns) {
        DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(3);
        rival.Gold = 75;
        m_Tables->m_Enemy.AddNameMap(u"Rival", 3);
        VosGetUserData().m_BattleParam.m_EnemyName = u"Rival";
        m_Releaser = new GxSeqBase(m_World.root, u"SeqVosBattleReleaser");
        // Nobody is there to click on the enemy's spells.
        m_Config.m_EnableWaitClickUsingSpell = false;
    }

    // Each side a leader, `guardians` guardians in its guardian deck (none on the
    // field) and `traps` traps in its deck.
    void MakeSide(int32_t side, int32_t guardians, int32_t traps) {
        VosCardPool& pool = Pool();
        const auto create = [&](int32_t id, bool leader) {
            return side == 0 ? pool.CreateCard_PlayerDeck(id, 0, 1, leader)
                             : pool.CreateCard_EnemyDeck(id, 1, leader);
        };
        create(kLeaderCard, true);
        for (int32_t g = 0; g < guardians; ++g)
            create(kGuardianCard, false)->GetDeckEntry(side == 0 ? 0 : kVosEnemyDeck).m_GuardianDeckIndex = g;
        for (int32_t t = 0; t < traps; ++t) create(kTrapCard, false);
    }

    // The opponents of the fixture tables.
    static constexpr const GxWChar* kFullDeckRival = u"FullDeckRival";  // deck "FullDeck"
    static constexpr const GxWChar* kTwoCardRival = u"TwoCardRival";    // deck "TwoCard"
    static constexpr const GxWChar* kTrapRival = u"TrapRival";          // deck "SpikeDeck"

    // The fixture duel against that opponent: the fixture tables in place of
    // the code-made ones, the player's deck 0 built from the named deck row
    // (empty: the opponent's own, a mirror match) and the opponent's deck as
    // the battle's loader builds it. A turn limit of -1 is none.
    // `tablesFolder`: a game's tables in place of the fixture's (LoadTables).
    void MakeFixtureDuel(const GxWString& rival, int32_t turnLimit, const GxWString& playerDeck = GxWString(),
                         const std::string& tablesFolder = std::string()) {
        if (tablesFolder.empty()) {
            LoadFixtureTables();
        } else {
            ASSERT_EQ(LoadTables(tablesFolder), std::vector<std::string>{});
        }
        VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
        params.m_EnemyName = rival;
        params.m_TurnLimit = turnLimit;
        const DBVosEnemy& enemies = m_Tables->m_Enemy;
        const GxWString deck = enemies.GetRow(enemies.FindIDByName(rival, 0)).UseDeck;
        ASSERT_FALSE(deck.empty()) << GxWideToUtf8(rival);
        ASSERT_TRUE(Pool().BuildDeck(0, false, 0, playerDeck.empty() ? deck : playerDeck));
        ASSERT_TRUE(Pool().BuildEnemyDeck(rival));
        m_PlayerLeader = Pool().FindDeckLeader(0, true);
        m_EnemyLeader = Pool().FindDeckLeader(kVosEnemyDeck, false);
        ASSERT_NE(m_PlayerLeader, nullptr);
        ASSERT_NE(m_EnemyLeader, nullptr);
    }
    // The full-deck duel: a leader, six guardians and 30 spells and traps a
    // side; guardians and spells strike the other side's guardians only, so
    // the turn limit ends most duels.
    void MakeFullDeckDuel(int32_t turnLimit) { MakeFixtureDuel(kFullDeckRival, turnLimit); }

    // Both sides under their AIs from the opening; runs until the releaser is
    // asked for or `frames` have passed. Counts the states entered and the
    // frames run. With a seed every rule generator starts from it; with a log
    // the duel writes it.
    void Duel(int32_t frames, uint32_t seed = 0, VosDuelLog* log = nullptr) {
        if (seed != 0) m_Battle->SeedDuel(seed);
        Start();
        m_Battle->m_IsAutoPlay = true;
        m_Battle->m_IsManualInput = false;
        if (log != nullptr) m_Battle->SetDuelLog(log);
        m_Battle->ChangeBattleState(u"StateDuelStart");
        GxWString last;
        for (m_Frames = 0; m_Frames < frames && !IsOver(); ++m_Frames) {
            Step();
            if (Current() != last) {
                last = Current();
                ++m_Entered[GxWideToUtf8(last)];
            }
        }
    }
    bool IsOver() const { return m_World.manager->IsSequenceChangePending(); }

    GxSeqBase* m_Releaser = nullptr;

    // Fresh tables from a game's table files in `folder` (ending in "/"), so
    // that no code-made row of the base stays among them: the cards, skills,
    // decks and enemies, and the duel AIs, voices and effects where the
    // folder has them, with their names resolved as the game resolves them.
    // The files that did not read whole (missing, damaged, a name in no row).
    std::vector<std::string> LoadTables(const std::string& folder) {
        m_Tables = std::make_unique<VosGameTables>();
        VosSetGameTables(m_Tables.get());
        std::vector<std::string> failed;
        const auto load = [&](GxDBBase& table, const char* file, bool required) {
            const std::string path = folder + file;
            if (!required && !std::filesystem::exists(path)) return;
            if (!table.Load(GxUtf8ToWide(path).c_str()) || table.WasLastLoadDamaged() || table.HasNameError())
                failed.push_back(file);
        };
        load(m_Tables->m_Card, "db_vos_card.txt", true);
        load(m_Tables->m_Skill, "db_vos_skill.txt", true);
        load(m_Tables->m_Deck, "db_vos_deck.txt", true);
        load(m_Tables->m_Enemy, "db_vos_enemy.txt", true);
        load(m_Tables->m_DuelAI, "db_vos_duelai.txt", false);
        load(m_Tables->m_Voice, "db_vos_voice.txt", false);
        load(m_Tables->m_Effect, "db_effect.txt", false);
        m_Tables->ResolveNames();
        return failed;
    }

private:
    void LoadFixtureTables() {
        EXPECT_EQ(LoadTables(GxTestDataPath("battle/duel/")), std::vector<std::string>{});
    }

protected:
    std::map<std::string, int32_t> m_Entered;
    int32_t m_Frames = 0;
};
