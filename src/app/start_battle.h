// The developer's battle start (--start-battle ENEMY[,DECK] --battle-seed N)
// and the seeding of the game's generators (--seed N):
//   GxPlayerBattleStart     - the enemy, the player's deck row and the seed
//   GxParseBattleStart      - the option's value read into one
//   GxParseSeed             - a seed option's value (a whole number 0-4294967295)
//   GxSeedGenerators        - every generator the game draws from seeded
//   GxStartBattle           - a fresh player record with deck 0 built from the
//                             deck row (and the tutorial deck for a tutorial
//                             battle), the duel's generators seeded, and the
//                             change to the battle loader; an enemy or deck
//                             row that the game's battles refuse
//                             (VosEnemyDeckRefusal, VosDeckRowRefusal) is
//                             refused
//   GxPlayerBattleStandIn   - while the releaser is a plain scene: once it is
//                             current, prints "battle result R after T turns"
//                             and ends the run
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/core_services.h"
#include "platform/sys/wide_string.h"

class GxTaskManage;
struct VosUserDataBattleParam;

struct GxPlayerBattleStart {
    GxWString m_Enemy;  // empty: no battle start
    GxWString m_Deck;   // empty: the enemy's own deck row
    uint32_t m_Seed = 1;
    // What a game's script sets in the battle parameters before its battle
    // (the kind, tutorial pages), run on the fresh record over the start's
    // own settings. Empty: none.
    std::function<void(VosUserDataBattleParam&)> m_Script;
};

// "ENEMY" or "ENEMY,DECK"; false with the reason otherwise.
bool GxParseBattleStart(const std::string& text, GxPlayerBattleStart* start, std::string* error);
// `option` names the option in the error.
bool GxParseSeed(const std::string& option, const std::string& text, uint32_t* seed, std::string* error);

// Seeds the rules' two generators (the engine's shared one and the C
// runtime's), the battle voices', the battle camera's shake and the card
// reward's own from `seed`, so what a game draws follows from the seed and
// the input: each scene's own only when the game has that scene.
void GxSeedGenerators(uint32_t seed, GxTaskManage& manager);

// False with the refusal (naming the row) when the battle cannot be started;
// nothing is changed then. On success the record holds the battle's
// parameters, every generator of the duel is seeded and the battle loader is
// asked for on worker 0: it prepares the duel and enters it once its loads
// are done.
bool GxStartBattle(const GxPlayerBattleStart& start, GxTaskManage& manager, std::string* refusal);

class GxPlayerBattleStandIn final : public GxFrameObserverBase {
public:
    void OnFramePresented(GxCore& core) override;
    bool NeedsEveryFrame() const override { return false; }
    bool HasReported() const { return m_Reported; }
    // The battle's turn count when it was last seen current (the one printed).
    int32_t GetTurns() const { return m_Turns; }

private:
    bool m_Reported = false;
    int32_t m_Turns = 0;
};
