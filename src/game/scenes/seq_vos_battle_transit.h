// The two scenes every card battle passes through; neither shows anything of
// its own:
//   SeqVosBattleLoader   - prepares "SeqVosBattle" from the battle parameters
//                          (music, the enemy's deck, the set-up, the opening
//                          state) and changes to it once the loading is done
//   SeqVosBattleReleaser - after the battle's result: drops the tutorial deck's
//                          cards, hands a dungeon battle's outcome to the
//                          dungeon and chooses the next scene by battle kind
//                          and result (EXP result, dungeon, or a script label)
// To start a battle, fill the player record's battle parameters (enemy name,
// kind, use deck, turn limit) and make "SeqVosBattleLoader" current on worker 0.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/scenes/seq_vos_screen.h"

class SeqVosBattle;

class SeqVosBattleLoader : public SeqVosScreen {
public:
    explicit SeqVosBattleLoader(GxTaskBase* parent);

    // Resets the scene's user data and the script's stacks, starts the
    // loading phase, plays the enemy's music, builds its deck and sets the
    // battle up in its opening state.
    void OnSequenceEnter(int32_t workIndex) override;
    // Changes to the battle once a loading job has finished and none waits,
    // or when the set-up queued none at all.
    int32_t Update(int32_t step, int64_t elapsed) override;

private:
    bool m_IdleSeen = false;  // an update already found no job queued and none finished
    bool m_Reported = false;  // the missing battle scene was reported this visit
    bool m_Refused = false;   // the enemy's deck was refused: the visit leaves without a duel
};

class SeqVosBattleReleaser : public SeqVosScreen {
public:
    static constexpr int32_t kTutorialDeck = 11;

    explicit SeqVosBattleReleaser(GxTaskBase* parent);

    // The battle set up once more (its deck index is the finished battle's),
    // the tutorial pages forgotten and the tutorial deck's cards deleted.
    void OnSequenceEnter(int32_t workIndex) override;
    // The next scene, decided once a visit: a missing scene is reported once
    // and the outcome is not handed to the dungeon a second time.
    int32_t Update(int32_t step, int64_t elapsed) override;

private:
    // Decides and starts the next scene.
    void Release();

    bool m_Released = false;
};

// The battle scene of the task tree; null (reported) without one.
SeqVosBattle* VosFindBattleScene(const GxTaskBase& from);
