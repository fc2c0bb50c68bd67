// Whole duels between the two duel AIs on the headless scene, for the duel
// tests and the duel benchmark:
//   VosDuelTestBase - the decks of a side, the full-deck duel, and a duel run
//                     frame by frame until its result hands over or a
//                     watchdog of frames runs out
#pragma once

#include <map>
#include <string>

#include "core/seq_base.h"
#include "game/battle/battle_states_test_fixture.h"
#include "game/battle/vos_duel_log.h"

class VosDuelTestBase : public VosBattleStatesTestBase {
protected:
    static constexpr int32_t kWatchdogFrames = 100000;

    explicit VosDuelTestBase(bool standIns = true) : VosBattleStatesTestBase(false, standIns) {
        DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(3);
        rival.Gold = 75;
        m_Tables->m_Enemy.AddNameMap(u"Rival", 3);
        VosGetUserData().m_BattleParam.m_EnemyName = u"Rival";
        m_Releaser = new GxSeqBase(m_World.root, u"SeqVosBattleReleaser");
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

    // The full-deck duel: a leader, six guardians and 30 spells and traps a
    // side; guardians and spells strike the other side's guardians only, so
    // the turn limit ends most duels.
    void MakeFullDeckDuel(int32_t turnLimit) {
        MakeFullDecks();
        m_Tables->m_Skill.GetRecord(kAttackSkill)->Target = 1;
        m_Tables->m_Skill.GetRecord(kSpellSkill)->Target = 1;
        VosGetUserData().m_BattleParam.m_TurnLimit = turnLimit;
    }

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
    std::map<std::string, int32_t> m_Entered;
    int32_t m_Frames = 0;
};
