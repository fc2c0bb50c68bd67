/*
 * Brackets a duel with two screens that share the battle parameters in VosUserData and the scene
 * task found by name. The loader builds the enemy deck, starts the music and puts the scene in its
 * opening state, then waits across updates for the async jobs before switching to it. The releaser
 * resets the scene on entry, removes tutorial cards, and on its first update picks where the
 * player goes from the battle's kind and result.
 */
#include "game/scenes/seq_vos_battle_transit.h"

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "foundation/async_job.h"
#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_dungeon_link.h"
#include "game/core/vos_opponent_tables.h"
#include "novel/vyn_core.h"
#include "sound/sound_front.h"

namespace {

constexpr GxWChar kBattleScene[] = u"SeqVosBattle";
constexpr GxWChar kMissingScene[] = u"遷移先のシーケンスが見つかりません(%s)\n";
constexpr GxWChar kTutorialLabel[] = u"VOS_TUTORIAL_RESULT";

// Null when there is no shared asset manager; the loader then treats the job queue as empty.
GxAsyncJobManage* LoadingJobs() {
    GxSharedAssetManage* assets = GxCore::GetInstance()->GetSharedAssetManage();
    return assets != nullptr ? &assets->GetJobManage() : nullptr;
}

}  // namespace

// The cast makes a task of that name but another type count as missing too. A failure is logged
// here, so callers only have to handle null.
SeqVosBattle* VosFindBattleScene(const GxTaskBase& from) {
    auto* battle = dynamic_cast<SeqVosBattle*>(from.GetTaskManage()->FindTaskByName(kBattleScene));
    if (battle == nullptr) GxPrintError(kMissingScene, GxWString(kBattleScene));
    return battle;
}

SeqVosBattleLoader::SeqVosBattleLoader(GxTaskBase* parent) : SeqVosScreen(parent, u"SeqVosBattleLoader") {}

void SeqVosBattleLoader::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    m_IdleSeen = false;
    m_Reported = false;
    m_Refused = false;
    ResetForScene();
    GxCore* core = GetTaskManage()->GetCore();
    SeqVosBattle* battle = VosFindBattleScene(*this);
    // VosFindBattleScene has already logged a missing scene, so Update must not log it again.
    m_Reported = battle == nullptr;
    // Zeroed before the set-up below, so that the done count Update reads does not include jobs
    // from earlier loading.
    if (GxAsyncJobManage* jobs = LoadingJobs()) jobs->ResetJobCounters();

    VosUserData& user = User();
    VosUserDataBattleParam& params = user.m_BattleParam;
    // No duel without the enemy's whole deck: "error.log" names the row and
    // the player goes back as after an escape at the encounter.
    if (!user.m_CardPool->BuildEnemyDeck(params.m_EnemyName)) {
        // Keeps Update from switching to the battle while the exit requested here takes effect.
        m_Refused = true;
        LeaveUnfoughtBattle();
        return;
    }
    const GxWString& bgm = params.GetEnemyRow().BGMName;
    GxPlayBGM(core->GetSystemConfigOrDefaults().m_DirBgm + bgm, 0, 0, 0, GxGetBGMLoopPos(bgm), true);
    // Comes after the enemy name and row have been read from the same parameters, so the clear
    // cannot disturb the deck or the music choice.
    params.ClearForBattle();
    if (battle == nullptr) return;
    battle->InitBattle();
    // Both sides' guardian-deck panels go too: a duel starts with its UI off screen.
    battle->SlideOutBattleUI(0, true, true);
    battle->ChangeBattleState(u"StateDuelStart");
}

int32_t SeqVosBattleLoader::Update(int32_t step, int64_t elapsed) {
    SeqVosScreen::Update(step, elapsed);
    if (m_Refused) return 0;
    GxAsyncJobManage* jobs = LoadingJobs();
    if (jobs != nullptr && jobs->HasJobs()) return 0;
    // With three jobs done and none left, the switch happens in this same update. With no job
    // manager or a count of 0, the first pass sets m_IdleSeen and the second one switches.
    const bool finished = jobs != nullptr && jobs->GetDoneJobCount() > 0;
    // A set-up that queued nothing finishes nothing: one update that sees an
    // empty queue and no finished job is enough to go on.
    if (!finished && !m_IdleSeen) {
        m_IdleSeen = true;
        return 0;
    }
    // Looked up afresh on each pass instead of being kept from entry. While it is missing the
    // loader stays where it is and tries again, logging at most once per entry.
    GxTaskBase* battle = GetTaskManage()->FindTaskByName(kBattleScene);
    if (battle == nullptr) {
        if (!m_Reported) GxPrintError(kMissingScene, GxWString(kBattleScene));
        m_Reported = true;
        return 0;
    }
    GetTaskManage()->ChangeSequence(0, battle, 0, 0);
    return 0;
}

SeqVosBattleReleaser::SeqVosBattleReleaser(GxTaskBase* parent)
    : SeqVosScreen(parent, u"SeqVosBattleReleaser") {}

void SeqVosBattleReleaser::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    m_Released = false;
    VosUserData& user = User();
    SeqVosBattle* battle = VosFindBattleScene(*this);
    if (battle != nullptr) battle->InitBattle();
    user.m_BattleParam.m_BattleTutorials.clear();
    // Cards are removed just for the tutorial deck; after a duel with another deck the pool is
    // left as it is.
    if (battle == nullptr || battle->m_DeckIndex != kTutorialDeck) return;
    VosCardPool& pool = *user.m_CardPool;
    VosCardList list;
    pool.QueryDeckCards(list, VosCardFilter{}, kTutorialDeck);
    for (const VosCardListElement& e : list.m_Elements) {
        // Cards are marked here and purged once after the loop, so the pool does not drop entries
        // while the list built from it is still being walked. An ID the pool no longer knows is
        // skipped.
        if (VosCardParam* card = pool.FindByEntityID(e.m_pCard->m_CardEntityID)) card->m_IsDeleted = true;
    }
    pool.PurgeDeletedCards();
}

int32_t SeqVosBattleReleaser::Update(int32_t step, int64_t elapsed) {
    SeqVosScreen::Update(step, elapsed);
    if (!m_Released) {
        // Set before the call, so later updates while the sequence change is pending do not
        // release a second time.
        m_Released = true;
        Release();
    }
    return 0;
}

void SeqVosBattleReleaser::Release() {
    VosUserData& user = User();
    VosUserDataBattleParam& params = user.m_BattleParam;
    VosUserStageEncountInfo& encounter = params.m_EncountInfo;
    // Kind and result are copied before the dungeon is told of the return, so the branches below
    // use the values the battle ended with.
    const int32_t kind = params.m_BattleKind;
    const int32_t result = params.m_BattleResult;
    // Runs for every dungeon result, ahead of the branches that leave this screen. The encounter
    // goes in by reference, and its labels are read after this call.
    if (kind == kVosBattleKindDungeon) user.GetDungeon().OnReturnFromBattle(result, encounter);
    GxWString label;
    if (result == kVosBattleWon) {
        if (kind == kVosBattleKindDungeon) {
            // The card reward resets the encounter after use.
            ChangeTo(u"SeqVosResultGetExp");
            return;
        }
        // At most one of these tests matches, as kind holds a single value: a free battle that was
        // won takes its label from GetAfterSimVictoryLabel. A pairing without a line, such as an
        // escaped story battle, reaches FinishAtLabel with the label not filled in.
        if (kind == kVosBattleKindFree) params.GetAfterSimVictoryLabel(label);
        if (kind == kVosBattleKindStory) params.GetAfterVictoryLabel(label);
        if (kind == kVosBattleKindTutorial) label = kTutorialLabel;
    } else if (result == kVosBattleEscaped) {
        // A lost or escaped dungeon battle goes on at the encounter's label, or back in the dungeon.
        if (kind == kVosBattleKindDungeon) return LeaveEncounter(encounter.m_EscapeLabel);
        if (kind == kVosBattleKindFree) params.GetAfterSimEscapeLabel(label);
        if (kind == kVosBattleKindTutorial) label = kTutorialLabel;
    } else if (result == kVosBattleLost) {
        if (kind == kVosBattleKindDungeon) return LeaveEncounter(encounter.m_DefeatedLabel);
        if (kind == kVosBattleKindFree) params.GetAfterSimDefeatedLabel(label);
        if (kind == kVosBattleKindStory) params.GetAfterDefeatedLabel(label);
        if (kind == kVosBattleKindTutorial) label = kTutorialLabel;
    }
    // The releaser shows nothing to stay on.
    FinishAtLabel(label);
}
