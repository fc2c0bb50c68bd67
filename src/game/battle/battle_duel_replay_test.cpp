// Duels started from a seed replay identically: the log of a seeded duel of
// the full-deck fixture is the same on every run and matches the committed one
// (tests/data/battle), whatever state the generators were left in before;
// and duels from ten seeds each end with a result inside the turn limit; the
// frames that go by between the duel's steps change none of its draws.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "foundation/random.h"
#include "game/battle/vos_duel_log.h"
#include "game/battle/vos_task_battle_card.h"
#include "support/game/battle/battle_duel_test_fixture.h"
#include "support/platform/test_data.h"

namespace {

constexpr int32_t kReplayTurnLimit = 30;

// One full-deck duel with the real fight and field-effect states; made anew
// for every duel, since a battle runs once.
class FullDeckDuel : public VosDuelTestBase {
public:
    FullDeckDuel() : VosDuelTestBase(false) { MakeFullDeckDuel(kReplayTurnLimit); }
    void TestBody() override {}

    // The duel's log; the generators are first left somewhere else (`scramble`)
    // so that only the duel's seed can make two runs agree.
    std::string Play(uint32_t seed, uint32_t scramble) {
        GxMTSeed(scramble, GxGetGlobalMTState());
        m_Crt.Seed(scramble);
        VosDuelLog log;
        Duel(kWatchdogFrames, seed, &log);
        // A duel left waiting shows where it waits and how it got there.
        const std::string text = log.GetText();
        EXPECT_TRUE(IsOver()) << "seed " << seed << " still in " << GxWideToUtf8(Current()) << "/"
                              << GxWideToUtf8(Phase()) << " after\n"
                              << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
        return text;
    }

    // The duel's log when its frames run as the scene's own update does, the
    // shared generator moved on `ticks` times between frames (the system
    // scene moves it once a frame; a program's loads and a resting cursor
    // add frames before and between the duel's draws). Seed 0: the generators
    // as they stand.
    std::string PlayTicking(uint32_t seed, int32_t ticks) {
        VosDuelLog log;
        if (seed != 0) m_Battle->SeedDuel(seed);
        Start();
        m_Battle->m_IsAutoPlay = true;
        m_Battle->m_IsManualInput = false;
        m_Battle->SetDuelLog(&log);
        m_Battle->ChangeBattleState(u"StateDuelStart");
        for (m_Frames = 0; m_Frames < kWatchdogFrames && !IsOver(); ++m_Frames) {
            for (int32_t i = 0; i < ticks; ++i) GxMTGenerate(GxGetGlobalMTState());
            m_Battle->Update(0, 16'667);
            for (GxTaskBase* child = m_Battle->m_CardFolder->GetFirstChild(); child != nullptr;
                 child = child->GetNextSibling()) {
                auto* card = dynamic_cast<VosTaskBattleCard*>(child);
                if (card != nullptr && !card->IsPaused()) card->UpdateStep(16);
            }
        }
        EXPECT_TRUE(IsOver()) << "seed " << seed << " still in " << GxWideToUtf8(Current());
        return log.GetText();
    }

    using VosDuelTestBase::Current;
    using VosDuelTestBase::IsOver;
    using VosDuelTestBase::kWatchdogFrames;
    using VosDuelTestBase::m_Battle;
    using VosDuelTestBase::m_Crt;
    using VosDuelTestBase::m_Entered;
    using VosDuelTestBase::m_Frames;
};

std::string PlayOnce(uint32_t seed, uint32_t scramble) {
    FullDeckDuel duel;
    return duel.Play(seed, scramble);
}

TEST(VosDuelReplayTest, ASeededDuelReplaysAsTheCommittedLog) {
    const std::string first = PlayOnce(11, 1);
    const std::string second = PlayOnce(11, 2);
    EXPECT_EQ(first, second);
    const std::string committed = GxTestReadData("battle/duel_seed_11.log");
    if (first != committed) {
        // Left beside the test run for a diff against the committed one.
        std::ofstream("duel_seed_11.log.actual", std::ios::binary) << first;
    }
    EXPECT_EQ(first, committed) << "the new log is in duel_seed_11.log.actual";
    // The log tells the duel: decisions, blows, draws, turns and the end.
    for (const char* kind :
         {"\nstate StateFightPhase\n", "\nphase PhaseAttack\n", "\nai P action ", "\nai E target ",
          "\ndamage E", "\ndraw P ", "\nmana E ", "\nturn 2 E\n", "\nresult "}) {
        EXPECT_NE(first.find(kind), std::string::npos) << kind;
    }
    // Another seed plays another duel.
    EXPECT_NE(PlayOnce(12, 1), first);
}

// What moves the shared generator between the duel's frames leaves the duel
// alone: a seeded duel plays the same whether it is moved 0 or 3 times a frame.
TEST(VosDuelReplayTest, TheSharedGeneratorMovedBetweenFramesChangesNothingOfTheDuel) {
    const auto play = [](int32_t ticks) {
        FullDeckDuel duel;
        return duel.PlayTicking(11, ticks);
    };
    const std::string still = play(0);
    EXPECT_NE(still.find("\nai P target "), std::string::npos);
    EXPECT_EQ(play(3), still);
}

// A run seeded at start-up meets its duel after as many frames as its walk
// and loads took, each moving the shared generator: with the rules' seed set
// the duel plays the same wherever the generators stood; without it, it
// follows them.
TEST(VosDuelReplayTest, ADuelWithARulesSeedPlaysTheSameWhereverTheGeneratorsStood) {
    const auto play = [](std::optional<uint32_t> rulesSeed, uint32_t scramble) {
        FullDeckDuel duel;
        duel.m_Battle->SetRulesSeed(rulesSeed);
        GxMTSeed(scramble, GxGetGlobalMTState());
        duel.m_Crt.Seed(scramble);
        return duel.PlayTicking(0, 0);
    };
    const std::string seeded = play(11, 1);
    EXPECT_EQ(play(11, 2), seeded);
    EXPECT_NE(play(std::nullopt, 1), play(std::nullopt, 2));
}

TEST(VosDuelReplayTest, TenSeedsEachEndWithAResultInsideTheTurnLimit) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        FullDeckDuel duel;
        duel.Play(seed, seed);
        EXPECT_LT(duel.m_Frames, FullDeckDuel::kWatchdogFrames);
        EXPECT_EQ(duel.Current(), u"StateResultPhase");
        EXPECT_NE(VosGetUserData().m_BattleParam.m_BattleResult, 0);
        EXPECT_LE(duel.m_Battle->m_TurnCount, kReplayTurnLimit);
        EXPECT_GT(duel.m_Entered["StateFightPhase"], 0);
    }
}

}  // namespace
