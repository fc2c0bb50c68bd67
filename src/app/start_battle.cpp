#include "app/start_battle.h"

#include <charconv>
#include <cstdio>

#include "core/core.h"
#include "core/task_manage.h"
#include "foundation/random.h"
#include "foundation/text_convert.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "game/core/vos_tables.h"
#include "game/scenes/seq_vos_result_card.h"
#include "platform/sys/crt_random.h"

namespace {

constexpr GxWChar kBattleScene[] = u"SeqVosBattle";
constexpr GxWChar kLoaderScene[] = u"SeqVosBattleLoader";
constexpr GxWChar kReleaserScene[] = u"SeqVosBattleReleaser";
// A developer's battle: the player may not escape; no turn limit.
constexpr int32_t kBattleKind = 2;
constexpr int32_t kTutorialBattleKind = 3;
constexpr int32_t kNoTurnLimit = -1;
constexpr int32_t kPlayerDeck = 0;

SeqVosBattle* FindBattle(GxTaskManage& manager) {
    return dynamic_cast<SeqVosBattle*>(manager.FindTaskByName(kBattleScene));
}

}  // namespace

bool GxParseBattleStart(const std::string& text, GxPlayerBattleStart* start, std::string* error) {
    const uint32_t seed = start->m_Seed;
    *start = GxPlayerBattleStart{};
    start->m_Seed = seed;
    const size_t comma = text.find(',');
    const std::string enemy = text.substr(0, comma);
    const std::string deck = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    if (enemy.empty() ||
        (comma != std::string::npos && (deck.empty() || deck.find(',') != std::string::npos))) {
        *error = "--start-battle takes ENEMY[,DECK], not \"" + text + "\"";
        return false;
    }
    start->m_Enemy = GxUtf8ToWide(enemy);
    start->m_Deck = GxUtf8ToWide(deck);
    return true;
}

bool GxParseSeed(const std::string& option, const std::string& text, uint32_t* seed, std::string* error) {
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        *error = option + " takes a whole number from 0 to 4294967295, not \"" + text + "\"";
        return false;
    }
    *seed = value;
    return true;
}

void GxSeedGenerators(uint32_t seed, GxTaskManage& manager) {
    GxMTSeed(seed, GxGetGlobalMTState());
    GxSysSrand(seed);
    if (auto* reward = dynamic_cast<SeqVosResultGetCard*>(manager.FindTaskByName(u"SeqVosResultGetCard")))
        reward->SeedRewards(seed);
    SeqVosBattle* battle = FindBattle(manager);
    if (battle == nullptr) return;
    // The duel's own: its rules' (which a test may have given a generator of
    // their own) and its voices'.
    battle->SeedDuel(seed);
    if (auto* view = dynamic_cast<VosBattleStagingView*>(&battle->GetStaging())) {
        if (VosTaskBattleCamera* camera = view->GetCamera()) camera->SeedShake(seed);
    }
}

bool GxStartBattle(const GxPlayerBattleStart& start, GxTaskManage& manager, std::string* refusal) {
    const VosGameTables& tables = VosGetGameTables();
    const int32_t enemyId = tables.m_Enemy.FindIDByName(start.m_Enemy, -1);
    const GxWString deckName =
        !start.m_Deck.empty() || enemyId <= 0 ? start.m_Deck : tables.m_Enemy.GetRow(enemyId).UseDeck;
    // The same refusals as the game's own battles give, the enemy's first.
    for (const std::string& found :
         {VosEnemyDeckRefusal(start.m_Enemy), VosDeckRowRefusal(deckName, "the player's")}) {
        if (found.empty()) continue;
        *refusal = found;
        return false;
    }
    SeqVosBattle* battle = FindBattle(manager);
    GxTaskBase* loader = manager.FindTaskByName(kLoaderScene);
    if (battle == nullptr || loader == nullptr) {
        *refusal = battle == nullptr ? "the game has no battle scene" : "the game has no battle loader";
        return false;
    }

    VosUserData& user = VosGetUserData();
    // The record's reset restarts the card entity numbers but keeps the
    // cards: a pool left full would hand the new cards numbers in use.
    user.m_CardPool->Clear();
    user.Reset();
    user.m_CardPool->BuildDeck(kPlayerDeck, false, 0, deckName);
    VosUserDataBattleParam& param = user.m_BattleParam;
    param.m_BattleKind = kBattleKind;
    param.m_TurnLimit = kNoTurnLimit;
    param.m_BattleUseDeck = kPlayerDeck;
    param.m_EnemyName = start.m_Enemy;
    if (start.m_Script) start.m_Script(param);
    // A tutorial battle plays the tutorial's deck slot, which a game's
    // tutorial fills before it: the same deck row here.
    if (param.m_BattleKind == kTutorialBattleKind)
        user.m_CardPool->BuildDeck(kVosEditDeck, false, 0, deckName);

    // Every generator the duel draws from starts from the seed, before the
    // loader's set-up, whose deck shuffle is the duel's first draw.
    GxSeedGenerators(start.m_Seed, manager);
    // The loader does the rest as for a game's battle: the enemy's deck, the
    // set-up, the opening state, and the battle once the loads are done.
    manager.ChangeSequence(0, loader, 0, 0);
    return true;
}

void GxPlayerBattleStandIn::OnFramePresented(GxCore& core) {
    if (m_Reported) return;
    GxTaskManage* manager = core.GetTaskManage();
    const GxSeqWorker* worker = manager != nullptr ? manager->GetSeqWorker(0) : nullptr;
    if (worker == nullptr) return;
    // The releaser sets the battle up afresh on entry, its turn count too:
    // the count is the one seen while the battle was current.
    if (worker->m_CurrentName != kReleaserScene) {
        if (const SeqVosBattle* battle = FindBattle(*manager);
            battle != nullptr && worker->m_Current == battle)
            m_Turns = battle->m_TurnCount;
        return;
    }
    m_Reported = true;
    std::printf("battle result %d after %d turns\n", VosGetUserData().m_BattleParam.m_BattleResult, m_Turns);
    std::fflush(stdout);
    core.RequestQuit();
}
