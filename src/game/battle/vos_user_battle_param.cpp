/*
 * Carries a battle's settings and results: the enemy, the deck in use, tutorials, required
 * members, experience and money. Whatever depends on the enemy is looked up through m_EnemyName at
 * the time of the call, so the name has to be set first. Reset gives the defaults for a new setup,
 * while ClearForBattle clears only the result and the tutorials' shown flags. StoreBattleUseDeck
 * and SetRewardFromEnemy then work out the gains; of all this, Write keeps the enemy's name, the
 * deck and the experience.
 */
#include "game/battle/vos_user_battle_param.h"

#include <algorithm>

#include "core/core.h"
#include "core/seq_base.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "foundation/content_sync.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_tables.h"
#include "scenes/system/seq_system.h"

// ---- encounter record

template <typename Sync, typename Self>
bool VosUserStageEncountInfo::SyncFields(Sync& sync, Self& self) {
    // Write and Read both go through this one list, so names and order cannot drift apart. Self is
    // const when writing and mutable when reading; a new field needs adding only here.
    sync.Value("m_IsEncountBattle", self.m_IsEncountBattle);
    sync.Value("m_IsBoss", self.m_IsBoss);
    sync.Value("m_IsAllowEscape", self.m_IsAllowEscape);
    sync.Value("m_IsReturnToDungeon", self.m_IsReturnToDungeon);
    sync.Value("m_OffsetLV", self.m_OffsetLV);
    sync.Value("m_VictoryLabel", self.m_VictoryLabel);
    sync.Value("m_DefeatedLabel", self.m_DefeatedLabel);
    sync.Value("m_EscapeLabel", self.m_EscapeLabel);
    sync.Value("m_ScriptName", self.m_ScriptName);
    sync.Value("m_StageName", self.m_StageName);
    sync.Value("m_ObjectName", self.m_ObjectName);
    sync.Value("m_EnemyName", self.m_EnemyName);
    return sync.Ok();
}

bool VosUserStageEncountInfo::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    SyncFields(sync, *this);
    // The writer's error count decides the result, so an error it had counted before this call
    // also makes it false.
    return writer.GetErrorCount() == 0;
}

bool VosUserStageEncountInfo::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    SyncFields(sync, *this);
    return reader.GetErrorCount() == 0;
}

// ---- battle parameters

void VosUserDataBattleParam::Reset() {
    m_BattleResult = 0;
    m_BattleKind = 2;
    // A limit of 0 or less means no limit to BuildBattleRuleText, which then leaves out both turn
    // lines.
    m_TurnLimit = -1;
    m_BattleUseDeck = 0;
    m_BattleTutorials.clear();
    // One entry for the leader and one for each guardian slot. StoreBattleUseDeck writes by index
    // without resizing, so the list must have its full length by then.
    m_ResultEXP.assign(kResultEXPCount, 0);
    m_RewardMoney = 0;
    m_FixMembers.clear();
    m_FixMembers.reserve(7);
    m_EncountInfo.Reset();
}

bool VosUserDataBattleParam::Write(GxContentWriterBase& writer) const {
    writer.WriteString("m_EnemyName", m_EnemyName);
    writer.WriteS32("m_BattleUseDeck", m_BattleUseDeck);
    // All entries share one name and are told apart by order alone. Read asks for exactly
    // kResultEXPCount of them, so the list has to be that long when written.
    for (int32_t exp : m_ResultEXP) writer.WriteS32("m_ResultEXP", exp);
    return writer.GetErrorCount() == 0;
}

bool VosUserDataBattleParam::Read(GxContentReaderBase& reader) {
    reader.ReadString("m_EnemyName", m_EnemyName);
    reader.ReadS32("m_BattleUseDeck", &m_BattleUseDeck);
    // The value later picks a deck in card queries and deck entries, so one outside the range
    // falls back to deck 0.
    if (m_BattleUseDeck < 0 || m_BattleUseDeck >= kUseDeckCount) m_BattleUseDeck = 0;
    m_ResultEXP.assign(kResultEXPCount, 0);
    // The money is not among the written values, so it starts again from 0 after a read.
    m_RewardMoney = 0;
    for (int32_t& exp : m_ResultEXP) {
        reader.ReadS32("m_ResultEXP", &exp);
        // A battle gives no negative experience: a damaged value would leave
        // the result screen's gauge waiting on a fill that never ends.
        exp = std::max(exp, 0);
    }
    return reader.GetErrorCount() == 0;
}

const DBVosEnemyRow& VosUserDataBattleParam::GetEnemyRow() const {
    return VosUserDataEnemy::FindEnemyRow(m_EnemyName);
}

void VosUserDataBattleParam::GetAfterVictoryLabel(GxWString& label) const {
    label = GetEnemyRow().AfterVictoryLabel;
}

void VosUserDataBattleParam::GetAfterDefeatedLabel(GxWString& label) const {
    label = GetEnemyRow().AfterDefeatedLabel;
}

void VosUserDataBattleParam::GetAfterSimVictoryLabel(GxWString& label) const {
    label = GetEnemyRow().AfterSimVictoryLabel;
}

void VosUserDataBattleParam::GetAfterSimDefeatedLabel(GxWString& label) const {
    label = GetEnemyRow().AfterSimDefeatedLabel;
}

void VosUserDataBattleParam::GetAfterSimEscapeLabel(GxWString& label) const {
    label = GetEnemyRow().AfterSimEscapeLabel;
}

// The tutorials' pages stay; only the shown flags drop, so that each one can open again in the
// next battle.
void VosUserDataBattleParam::ClearForBattle() {
    m_BattleResult = 0;
    for (auto& [name, tutorial] : m_BattleTutorials) tutorial.m_IsShown = false;
}

bool VosUserDataBattleParam::IsExistFixMemberInUseDeck(std::vector<VosFixMember>* missing) const {
    // The list is both the output and the basis of the answer, so without one the call reports an
    // error and returns false.
    if (missing == nullptr) {
        GxPrintError(u"%s/%s", u"VosUserDataBattleParam::IsExistFixMemberInUseDeck",
                     u"resultNeedMemberを設定してください");
        return false;
    }
    // With no required members the deck is not queried at all.
    if (m_FixMembers.empty()) return true;
    VosCardList deck;
    VosGetUserData().m_CardPool->QueryDeckCards(deck, VosCardFilter{}, m_BattleUseDeck);
    for (const VosFixMember& member : m_FixMembers) {
        bool found = false;
        for (const VosCardListElement& e : deck.m_Elements) {
            const VosCardParam& card = *e.m_pCard;
            // Cards are matched by their shown name. A member that must lead is found only if the
            // matching card is the leader; the same card in another place counts as missing.
            if (card.GetData().ShowName == member.m_Name && (!member.m_NeedsLeader || card.m_IsLeader)) {
                found = true;
                break;
            }
        }
        if (!found) missing->push_back(member);
    }
    // The answer is the list's: one the caller handed in with members already is not all there.
    return missing->empty();
}

void VosUserDataBattleParam::AddBattleTutorialPage(int32_t number, const GxWString& tutorial,
                                                   const GxWString& text, const GxWString& image,
                                                   const GxVector2& position) {
    // The first page creates the entry, and later pages with the same name add to it. The four
    // lists must grow together, because ShowBattleTutorial reads text, image and position with one
    // index.
    VosBattleTutorial& entry = m_BattleTutorials[tutorial];
    entry.m_Texts.push_back(text);
    entry.m_Numbers.push_back(number);
    entry.m_Images.push_back(image);
    entry.m_ImagePositions.push_back(position);
}

VosBattleTutorial* VosUserDataBattleParam::FindBattleTutorial(const GxWString& name) {
    auto found = m_BattleTutorials.find(name);
    return found == m_BattleTutorials.end() ? nullptr : &found->second;
}

void VosUserDataBattleParam::ShowBattleTutorial(int32_t mode, const GxWString& name) {
    VosBattleTutorial* tutorial = FindBattleTutorial(name);
    if (tutorial == nullptr || tutorial->m_IsShown) return;
    tutorial->m_Name = name;
    GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    // The scene stays null when there is no task manager or no task of that name and type; the
    // overlay is then opened with null.
    auto* scene =
        manager != nullptr ? dynamic_cast<GxSeqBase*>(manager->FindTaskByName(u"SeqVosBattle")) : nullptr;
    // All pages are handed over before the overlay opens. An empty image name marks a page of text
    // only.
    for (size_t i = 0; i < tutorial->m_Texts.size(); ++i) {
        GxAddTutorialPage(tutorial->m_Texts[i].c_str());
        if (!tutorial->m_Images[i].empty()) {
            const GxVector2& at = tutorial->m_ImagePositions[i];
            GxAddTutorialImage(tutorial->m_Images[i], at.x, at.y, 12400.0f);
        }
    }
    // Mode 0 opens at height 100, mode 1 at 300, and every other value at 500.
    const float y = mode == 0 ? 100.0f : mode == 1 ? 300.0f : 500.0f;
    if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(manager))
        overlay->OpenTutorial(scene, name, 400.0f, y, 13000.0f);
}

const GxWString& VosUserDataBattleParam::BuildBattleRuleText(GxWString& out,
                                                             const VosBattleRuleFacts* scene) const {
    const bool tutorial = scene != nullptr && scene->m_IsTutorialBattle;
    // m_IsAdvancedTutorial is read only when tutorial is true, which already implies a scene, so a
    // null scene is never followed.
    const bool shortVictory = tutorial && !scene->m_IsAdvancedTutorial;
    out = u"|【胜利条件】|·将对手的HP降至0|";
    out += shortVictory ? u"·对方的Warden全部死亡时，会视为回合结束|"
                        : u"·对方的卡组、手牌为0，全部Warden死亡时，视为回合结束|";
    const GxWString turns = GxFormatString(u"%d", m_TurnLimit);
    if (m_TurnLimit > 0) out += u"・" + turns + u"回合内获得胜利|";
    out += u"|";
    if (!tutorial) out += u"【败北条件】|·我方队长的HP为0|·卡组、手牌为0，全部Warden死亡时，视为回合结束|";
    if (m_TurnLimit > 0) out += u"・" + turns + u"回合后回合结束";
    // The required members are listed only when no scene is given; the leader's mark follows the
    // name of a member that must lead.
    if (scene == nullptr && !m_FixMembers.empty()) {
        out += u"※请将下列卡牌加入队伍|";
        for (size_t i = 0; i < m_FixMembers.size(); ++i) {
            if (i > 0) out += u",";
            out += m_FixMembers[i].m_Name;
            if (m_FixMembers[i].m_NeedsLeader) out += u"(队长)";
        }
    }
    return out;
}

// Experience is worked out against the enemy deck's leaders, so they are queried first. Entry 0
// belongs to the leader and entry 1 + slot to the guardian in that slot: guardian deck index 2
// lands in entry 3. A slot without a guardian keeps the value it had.
void VosUserDataBattleParam::StoreBattleUseDeck() {
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    VosCardFilter leaders;
    leaders.m_KindMask = 1;
    VosCardList enemyLeaders;
    pool.QueryEnemyDeckCards(enemyLeaders, leaders);
    VosCardList deckLeaders;
    pool.QueryDeckCards(deckLeaders, leaders, m_BattleUseDeck);
    for (const VosCardListElement& e : deckLeaders.m_Elements) {
        if (e.m_pCard->m_IsLeader) m_ResultEXP[0] = e.m_pCard->CalcBattleExp(&enemyLeaders);
    }
    VosCardFilter guardians;
    guardians.m_KindMask = 2;
    VosCardList deckGuardians;
    pool.QueryDeckCards(deckGuardians, guardians, m_BattleUseDeck);
    // The bound is one short of the list's length because entry 0 is taken, so 1 + slot stays
    // inside it.
    for (int32_t slot = 0; slot + 1 < kResultEXPCount; ++slot) {
        for (const VosCardListElement& e : deckGuardians.m_Elements) {
            if (e.m_pCard->GetDeckEntry(m_BattleUseDeck).m_GuardianDeckIndex != slot) continue;
            m_ResultEXP[1 + slot] = e.m_pCard->CalcBattleExp(&enemyLeaders);
            break;
        }
    }
}

void VosUserDataBattleParam::SetRewardFromEnemy() {
    m_RewardMoney = GetEnemyRow().Gold;
}
