/*
 * Rolls the cards won in a battle, shows them and lets the player keep or sell them before going
 * on. Entering from the experience result draws new rewards from the enemy's deck and the
 * dungeon's row and puts them into the player's pool as temporary cards; any other entry keeps the
 * earlier rewards and clears the sold ones. The next button makes the rest permanent and goes on
 * to the story's label or out of the encounter, and it stays disabled while the pool is over the
 * card limit. The slots point to cards in the pool, so both have to change together.
 */
#include "game/scenes/seq_vos_result_card.h"

#include <algorithm>

#include "core/core.h"
#include "core/fonts.h"
#include "core/system_config.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_battle_effects_2d.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/core/vos_tables.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "graphics/draw.h"
#include "graphics/gdi_font_map.h"
#include "novel/vyn_core.h"
#include "platform/sys/crt_random.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_text_panel.h"

namespace {

constexpr GxWChar kSceneName[] = u"SeqVosResultGetCard";
constexpr GxWChar kNewCardEffect[] = u"effect_new";
constexpr float kRewardZ = 12000.0f;
constexpr float kEffectZ = 13000.0f;
constexpr int32_t kWarningFont = 3;
constexpr float kWarningX = 460.0f;
constexpr float kWarningY = 488.0f;
constexpr float kWarningW = 678.0f;
constexpr float kWarningH = 19.0f;
constexpr float kWarningMargin = 15.0f;
constexpr int32_t kEnemySortMode = 5;
constexpr int32_t kGuardianMask = 2;
constexpr SeqVosScreen::Point kLargeCardPos{13.0f, 48.0f};
// Two rows of four slots, 160 apart across and 181 down.
constexpr SeqVosScreen::Point kRewardPos[SeqVosResultGetCard::kRewardCards] = {
    {539.0f, 128.0f}, {699.0f, 128.0f}, {859.0f, 128.0f}, {1019.0f, 128.0f},
    {539.0f, 309.0f}, {699.0f, 309.0f}, {859.0f, 309.0f}, {1019.0f, 309.0f}};
constexpr SeqVosScreen::Point kNewCardOffset{44.0f, 134.0f};

VosCardPool& Pool() {
    return *VosGetUserData().m_CardPool;
}

const VosUserStageEncountInfo& Encounter() {
    return VosGetUserData().m_BattleParam.m_EncountInfo;
}

// The card's catalogue entry; null for an id outside the catalogue.
VosCardCollect* CatalogEntry(int32_t cardId) {
    std::vector<VosCardCollect>& catalog = Pool().GetCatalog();
    // Points into the catalogue's vector, so use it at once and don't keep it across a change to
    // the catalogue.
    return cardId >= 0 && static_cast<size_t>(cardId) < catalog.size() ? &catalog[static_cast<size_t>(cardId)]
                                                                       : nullptr;
}

// Null when the enemy's deck has no leader; the reward methods check for that and then give no
// card.
VosCardParam* EnemyLeader() {
    return Pool().FindDeckLeader(kVosEnemyDeck, false);
}

}  // namespace

SeqVosResultGetCard::SeqVosResultGetCard(GxTaskBase* parent) : SeqVosScreen(parent, kSceneName) {
    GxTaskFolder* ui = GetUIFolder();
    // A sibling of the UI folder, so that KillChildren can clear the effects without touching the
    // widgets.
    m_Effects = new GxTaskFolder(ui->GetParent(), u"$EFFECT:SeqVosResultGetCard", nullptr, 0);
    m_Next = RequireWidget<GxTaskUIBase>(u"vos_btn_next_result");
    RequireWidget<GxTaskUIBase>(u"vos_btn_shop_sell_result");
    m_LargeCard = new VosTaskUILargeCard(ui, nullptr, u"vos_large_card", 0);
    m_LargeCard->SetPos(At(kLargeCardPos));
    if (auto* info = RequireWidget<GxTaskUITextPanelFx>(u"vos_tip_cardinfo_battle")) {
        info->SetAutoAlign(0);
        info->SetOrderZ(m_LargeCard->GetOrderZ() + 1.0f);
        m_LargeCard->m_pDescText = info;
    }
    // The slots are made once and stay for the scene's life; a visit changes just the card each
    // one points to.
    for (int32_t i = 0; i < kRewardCards; ++i) {
        auto* card = new VosTaskUIMiniCardIs(ui, u"vos_getcard", i);
        card->SetPos(At(kRewardPos[i]));
        card->SetOrderZ(kRewardZ);
        m_LargeCard->AddInspector(card);
        m_Rewards[static_cast<size_t>(i)] = card;
    }
}

SeqVosResultGetCard::~SeqVosResultGetCard() = default;

VosTaskUIMiniCardBase* SeqVosResultGetCard::GetRewardCard(int32_t index) const {
    return index >= 0 && index < kRewardCards ? m_Rewards[static_cast<size_t>(index)] : nullptr;
}

void SeqVosResultGetCard::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    LoadVisitPictures(u"bg_result02.png", u"ui_vosinfo.gis");
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(workIndex < 0 ? 0 : workIndex);
    // The previous scene decides whether rewards are drawn. Drawing on the way back from the shop
    // would hand out a second set.
    if (worker != nullptr && worker->m_PreviousName == u"SeqVosResultGetExp") {
        // Old effects go first: PlayNewCardEffect does nothing for a slot that still has one.
        m_Effects->KillChildren();
        m_LargeCard->m_TitleDeckIndex = User().m_BattleParam.m_BattleUseDeck;
        User().SetShopSellReturnScene(kSceneName);
        DrawRewards();
    } else {
        // Back from the sell shop: the sold rewards go from the display.
        for (int32_t i = 0; i < kRewardCards; ++i) {
            VosTaskUIMiniCardBase* reward = m_Rewards[static_cast<size_t>(i)];
            // Reads the card through the slot's pointer, so a sold card has to be marked deleted
            // but not yet purged at this point. The other slots keep their places; the gap is not
            // closed up.
            if (reward->GetCard() == nullptr || !reward->GetCard()->m_IsDeleted) continue;
            if (GxTaskBase* effect = m_Effects->FindTaskLocal(kNewCardEffect, i)) effect->Kill();
            reward->m_IsClickable = false;
            reward->SetCard(nullptr);
        }
    }
    // Counted after the sold rewards are cleared and on both ways in, so that selling enough cards
    // enables the next button on return.
    VosCardList owned;
    Pool().QueryCards(owned, VosCardFilter{}, 0, true);
    m_OwnedCount = owned.GetCount();
    m_IsOverLimit = Pool().IsOverCardLimit(true, false);
    if (m_Next != nullptr) m_Next->SetEnabled(!m_IsOverLimit);
}

bool SeqVosResultGetCard::IsBossEncounter() const {
    return Encounter().m_IsEncountBattle && Encounter().m_IsBoss;
}

// Just a story battle outside an encounter gives nothing; other battles outside an encounter still
// roll below.
bool SeqVosResultGetCard::IsRewardlessBattle() const {
    return !Encounter().m_IsEncountBattle && User().m_BattleParam.m_BattleKind == kVosBattleKindStory;
}

void SeqVosResultGetCard::DrawRewards() {
    // Emptied before the early return, so that an enemy without guardians can't leave the last
    // battle's cards on show.
    for (VosTaskUIMiniCardBase* reward : m_Rewards) {
        reward->SetCard(nullptr);
        reward->m_IsClickable = false;
    }
    VosCardFilter filter;
    filter.m_SortMode = kEnemySortMode;
    filter.m_KindMask = kGuardianMask;
    VosCardList guardians;
    Pool().QueryEnemyDeckCards(guardians, filter);
    if (guardians.GetCount() == 0) return;

    std::vector<VosCardParam*> results;
    // An id of 0 adds a null entry, which the display loop passes over.
    const auto add = [&results](int32_t cardId) { results.push_back(AddTemporary(cardId)); };
    // Each condition takes a roll, and picking a card may take more from the generators, so
    // changing the order of these lines changes what a given seed yields. At most four cards come
    // out here and three in the other branch, fewer than the eight positions.
    if (IsBossEncounter()) {
        if (Roll() % 7 == 0) add(GetObtainWardenCardID(&guardians, false));
        if (Roll() % 2 == 0) add(GetDungeonRewardCardID());
        if ((Roll() & 5) == 0) add(GetObtainSpellTrapCardID(EnemyLeader()));
        if (Roll() % 5 == 0) add(GetObtainWardenCardID(&guardians, true));
    } else if (!IsRewardlessBattle()) {
        if (Roll() % 2 == 0) add(GetDungeonRewardCardID());
        if (Roll() % 5 == 0) results.push_back(AddRewardCard(kSpellTrap, &guardians));
        if (Roll() % 5 == 0) add(GetObtainWardenCardID(&guardians, true));
    }
    int32_t shown = 0;
    for (VosCardParam* card : results) {
        // A null entry uses up no slot, so the cards shown fill the slots from 0 without gaps.
        if (card == nullptr || shown >= kRewardCards) continue;
        VosTaskUIMiniCardBase* reward = m_Rewards[static_cast<size_t>(shown)];
        reward->SetCard(card);
        reward->m_IsClickable = true;
        const VosCardCollect* record = CatalogEntry(card->m_CardID);
        // The catalogue's new mark is still set here; ConfirmRewardCards takes it off, so the
        // effect plays just for cards not confirmed before.
        if (record != nullptr && record->m_IsNewCard) PlayNewCardEffect(reward->GetWorldPos(), shown);
        ++shown;
    }
}

VosCardParam* SeqVosResultGetCard::AddTemporary(int32_t cardId) {
    return cardId != 0 ? Pool().AddCard(cardId, 1, true) : nullptr;
}

// Rolls and choices use different generators, so both are seeded; with one left on its global
// state the rewards could not be repeated.
void SeqVosResultGetCard::SeedRewards(uint32_t seed) {
    m_IsSeeded = true;
    GxMTSeed(seed, m_RollRandom);
    m_ChoiceRandom.Seed(seed);
}

int32_t SeqVosResultGetCard::Roll() {
    return GxRandomRange(32767, m_IsSeeded ? m_RollRandom : GxGetGlobalMTState());
}

// Shuffles the caller's vector in place and returns the first entry, or 0 for an empty one, which
// AddTemporary turns into no card. Three candidates take two random numbers, modulo 3 and then 2;
// a single candidate takes none.
int32_t SeqVosResultGetCard::ChooseOne(std::vector<int32_t>& candidates) {
    if (candidates.empty()) return 0;
    // Fisher-Yates on the platform's 15-bit generator: every entry equally likely.
    GxSysCrtRandom& random = m_IsSeeded ? m_ChoiceRandom : GxSysGlobalCrtRandom();
    for (size_t i = candidates.size() - 1; i > 0; --i) {
        const size_t j = static_cast<size_t>(random.Next()) % (i + 1);
        std::swap(candidates[i], candidates[j]);
    }
    return candidates.front();
}

// The guardian list matters to the two warden kinds alone. An unknown kind gives null, as a pick
// without candidates does.
VosCardParam* SeqVosResultGetCard::AddRewardCard(int32_t kind, const VosCardList* guardians) {
    switch (kind) {
        case kDungeon:
            return AddTemporary(GetDungeonRewardCardID());
        case kSpellTrap:
            return AddTemporary(GetObtainSpellTrapCardID(EnemyLeader()));
        case kWardenAll:
            return AddTemporary(GetObtainWardenCardID(guardians, true));
        case kWardenLeader:
            return AddTemporary(GetObtainWardenCardID(guardians, false));
        default:
            return nullptr;
    }
}

bool SeqVosResultGetCard::IsGettableWarden(const VosCardParam* leader, const DBVosCardRow* row) const {
    if (leader == nullptr) {
        GxPrintError(u"%s/%s", GxWString(u"SeqVosResultGetCard::IsGettableWarden"),
                     GxWString(u"没有匹配的队长数据"));
        return false;
    }
    if (row == nullptr) {
        GxPrintError(u"%s/%s", GxWString(u"SeqVosResultGetCard::IsGettableWarden"),
                     GxWString(u"没有匹配的数据"));
        return false;
    }
    // A level of -1 bars the card for good, and row 0 is what a failed name lookup gives.
    // Otherwise the enemy leader has to reach the level: at 10, a leader of 9 is refused and one
    // of 10 passes.
    if (row->GettableLv == -1 || row->ID == 0 || leader->m_LV < row->GettableLv) return false;
    // The player can hold a warden of a given name once; a deleted copy doesn't count, so a sold
    // one can be won again.
    const VosCardParam* owned = Pool().FindCardByName(row->Name);
    return owned == nullptr || owned->m_IsDeleted;
}

int32_t SeqVosResultGetCard::GetObtainWardenCardID(const VosCardList* guardians, bool withGuardians) {
    if (guardians == nullptr) {
        GxPrintError(u"%s/%s", GxWString(u"SeqVosResultGetCard::GetObtainWardenCardID"),
                     GxWString(u"未找到对方卡组数据"));
        return 0;
    }
    const DBVosCard& cards = VosGetGameTables().m_Card;
    const VosCardParam* leader = EnemyLeader();
    std::vector<int32_t> candidates;
    // A name the table lacks becomes id 0, which IsGettableWarden refuses. A card named by several
    // owners is added several times and is that much likelier to be chosen.
    const auto consider = [&](const DBVosCardRow& owner) {
        for (const DBNameRef& name : owner.RewardCard) {
            const int32_t id = cards.FindIDByName(name.Name, 0);
            if (IsGettableWarden(leader, cards.GetRecord(id))) candidates.push_back(id);
        }
    };
    // Without an enemy leader its own names give no candidate.
    if (leader != nullptr) consider(leader->GetData());
    // The guardians' own levels play no part: their names are still tested against the leader, so
    // without a leader these are refused as well, with an error logged for each.
    if (withGuardians) {
        for (const VosCardListElement& e : guardians->m_Elements) {
            if (e.m_pCard != nullptr) consider(e.m_pCard->GetData());
        }
    }
    return ChooseOne(candidates);
}

int32_t SeqVosResultGetCard::GetObtainSpellTrapCardID(const VosCardParam* leader) {
    if (leader == nullptr) {
        GxPrintError(u"%s/%s", GxWString(u"SeqVosResultGetCard::GetObtainSpellTrapCardID"),
                     GxWString(u"没有队长卡"));
        return 0;
    }
    const DBVosCardRow& own = leader->GetData();
    const DBVosCard& cards = VosGetGameTables().m_Card;
    std::vector<int32_t> candidates;
    for (int32_t id = 0; id < DBVosCard::kCapacity; ++id) {
        const DBVosCardRow& row = *cards.GetRecord(id);
        if (row.CardType != kVosCardSpell && row.CardType != kVosCardTrap) continue;
        if (row.GettableLv > leader->m_LV) continue;
        // Just the row's first element is compared, with both of the leader's; 0 fits any leader.
        if (row.ELM[0] == own.ELM[0] || row.ELM[0] == own.ELM[1] || row.ELM[0] == 0) candidates.push_back(id);
    }
    return ChooseOne(candidates);
}

int32_t SeqVosResultGetCard::GetDungeonRewardCardID() {
    const DBVosDungeon& dungeons = VosGetGameTables().m_Dungeon;
    // An unknown stage name falls back to row 0.
    const DBVosDungeonRow& row = dungeons.GetRow(dungeons.FindIDByName(Encounter().m_StageName, 0));
    size_t pick = 2;
    // A boss gives the third reward without a roll. Otherwise 0 to 59 picks the first, 60 to 89
    // the second and 90 to 99 the third, about 60, 30 and 10 in a hundred.
    if (!IsBossEncounter()) {
        const int32_t r = Roll() % 100;
        pick = r < 60 ? 0 : (r < 90 ? 1 : 2);
    }
    return VosGetGameTables().m_Card.FindIDByName(row.RewardCard[pick], 0);
}

void SeqVosResultGetCard::PlayNewCardEffect(const GxVector3& position, int32_t index) {
    // The slot index is part of the effect's identity, which keeps it to one per slot and lets
    // OnSequenceEnter end the effect of a sold card.
    if (m_Effects->FindTaskLocal(kNewCardEffect, index) != nullptr) return;
    const GxSystemConfig& config = GetTaskManage()->GetCore()->GetSystemConfigOrDefaults();
    auto* effect = new VosTaskBattleNcEffectInstant2D(m_Effects, kNewCardEffect, index);
    effect->Setup(config.m_DirGnc + u"EFE_STAGING.gnc", config.m_DirGncGis, u"00", u"EFE_GETNEWCARD",
                  position.x + kNewCardOffset.x, position.y + kNewCardOffset.y, kEffectZ,
                  GxVector4(1.0f, 1.0f, 1.0f, 0.0f), GxVector2(1.0f, 1.0f), GxVector4(), GxVector4());
}

// Has to run before the scene is left for good: the hub drops cards still marked temporary when it
// is entered. Sold rewards are already out of the slots and are passed over.
void SeqVosResultGetCard::ConfirmRewardCards() {
    for (VosTaskUIMiniCardBase* reward : m_Rewards) {
        VosCardParam* card = reward->GetCard();
        if (card == nullptr) continue;
        card->m_IsTempCard = false;
        if (VosCardCollect* record = CatalogEntry(card->m_CardID)) record->m_IsNewCard = false;
        Pool().PurgeDeletedCards();
    }
}

GxWString SeqVosResultGetCard::GetWarningText() const {
    return GxFormatString(u"%d张卡超过了所持上限。请出售多余的卡牌", m_OwnedCount - kCardLimit);
}

// The extra submission comes back to Draw as kDrawOverWidgets, which puts the warning above the
// widgets and not behind them.
int32_t SeqVosResultGetCard::SubmitDraw(int32_t step, int64_t elapsed) {
    SubmitOverWidgets();
    return SeqVosScreen::SubmitDraw(step, elapsed);
}

int32_t SeqVosResultGetCard::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam != kDrawOverWidgets) return SeqVosScreen::Draw(drawParam, listIndex);
    if (!m_IsOverLimit) return 0;
    GxUIDrawScope scope;
    const uint32_t shade = 0x80000000u;
    const uint32_t shades[5] = {shade, shade, shade, shade, shade};
    const uint32_t none[5] = {};
    // The text's box grown by 15 on each side: from (445, 473) to (1153, 522).
    GxGraphics::FillRect(
        GxFRect{kWarningX - kWarningMargin, kWarningY - kWarningMargin,
                kWarningX + kWarningW + kWarningMargin, kWarningY + kWarningH + kWarningMargin},
        shades, none, 2);
    // Without the font map the plate is still drawn, just without its text.
    if (GxGDIFontMap* map = GxGetFontMap(kWarningFont))
        GxDrawFontMapText(map, GetWarningText().c_str(), kWarningX, kWarningY, GxVector2(1.0f, 1.0f),
                          0xFFFFFFFFu, 0, 0, u'\n');
    return 0;
}

int32_t SeqVosResultGetCard::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (SeqVosScreen::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    if (sender->GetTaskLocalName() == u"vos_btn_next_result") {
        // The rewards are confirmed before either way out below, so both keep the cards.
        ConfirmRewardCards();
        m_Effects->KillChildren();
        const GxWString label = User().GetResultLabel();
        PlaySound(kSoundPush, sender);
        const VosUserStageEncountInfo& encounter = User().m_BattleParam.m_EncountInfo;
        if (!encounter.m_IsEncountBattle) {
            FinishAtLabel(label);
        } else {
            LeaveEncounter(encounter.m_VictoryLabel);
        }
        return 1;
    }
    if (sender->GetTaskLocalName() == u"vos_btn_shop_sell_result") {
        PlaySound(kSoundPush, sender);
        // The rewards stay temporary and in their slots meanwhile; the way back goes through the
        // other branch of OnSequenceEnter, which removes what was sold.
        ChangeTo(u"SeqVosShopSell");
        return 1;
    }
    return 0;
}

int64_t SeqVosResultGetCard::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class may animate things ScreenWake doesn't account for, so it is woken every
    // frame unless it overrides this.
    return IsExactly<SeqVosResultGetCard>() ? ScreenWake() : kGxTaskWakeEveryFrame;
}
