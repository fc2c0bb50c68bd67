/*
 * Fills experience bars for the battle deck's leader and up to six guardians, then opens the way
 * to the reward cards. Entering binds the deck's cards to widgets built once in the constructor
 * and starts a gain on each card. The cards hold the running state: every update steps them and
 * copies their value and maximum to the bars, while a mouse press ends all gains at once. The next
 * button stays off until no shown card is still gaining. The awarded amounts stay in the shared
 * battle parameters, are read on entry and while drawing, and are zeroed on leaving.
 */
#include "game/scenes/seq_vos_result_exp.h"

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_level_up_effect.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr GxWChar kSceneName[] = u"SeqVosResultGetExp";
constexpr GxWChar kNextScene[] = u"SeqVosResultGetCard";
constexpr GxWChar kNextButton[] = u"vos_btn_next_result";
constexpr SeqVosScreen::Point kLeaderPos{264.0f, 128.0f};
constexpr SeqVosScreen::Point kLeaderBarOffset{-4.0f, 373.0f};
constexpr SeqVosScreen::Point kGuardianBarOffset{-4.0f, 127.0f};
// Indexed by guardian deck index, in two rows of three: index 4 is the middle of the lower row.
constexpr SeqVosScreen::Point kSlotPos[SeqVosResultGetExp::kGuardianSlots] = {
    {596.0f, 128.0f}, {756.0f, 128.0f}, {916.0f, 128.0f},
    {596.0f, 349.0f}, {756.0f, 349.0f}, {916.0f, 349.0f}};

constexpr float kLeaderTextDy = 30.0f;
constexpr float kGuardianTextDy = 20.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kLeaderMask = 1;
constexpr int32_t kGuardianMask = 2;

// Place 0 is the leader and place i + 1 the guardian in slot i. A place outside the list counts as
// no experience: with three entries, slot 2 asks for place 3 and gets 0.
int32_t ResultExp(int32_t place) {
    const std::vector<int32_t>& exp = VosGetUserData().m_BattleParam.m_ResultEXP;
    return place >= 0 && place < static_cast<int32_t>(exp.size()) ? exp[static_cast<size_t>(place)] : 0;
}

// Asks for the deck the battle was fought with, so the cards match the awarded amounts.
void DeckCards(VosCardList& list, int32_t kindMask) {
    VosCardFilter filter;
    filter.m_KindMask = kindMask;
    VosGetUserData().m_CardPool->QueryDeckCards(list, filter, VosGetUserData().m_BattleParam.m_BattleUseDeck);
}

}  // namespace

SeqVosResultGetExp::SeqVosResultGetExp(GxTaskBase* parent) : SeqVosScreen(parent, kSceneName) {
    GxTaskFolder* ui = GetUIFolder();
    // A sibling of the widget folder, so that killing the effects leaves the widgets alone.
    m_Effects = new GxTaskFolder(ui->GetParent(), u"$EFFECT:SeqVosResultGetExp", nullptr, 0);
    m_Next = RequireWidget<GxTaskUIBase>(kNextButton);
    m_Leader = new VosTaskUILargeCard(ui, nullptr, u"vos_leader_card", 0);
    m_Leader->m_IsAutoInspect = false;
    m_Leader->SetPos(At(kLeaderPos));
    m_LeaderBar = MakeBar(GxFindUIModule(u"vos_hbar_exp_middle", kSceneName, false), u"vos_expbar_leader", 0);
    const GxVector3 leader = m_Leader->GetWorldPos();
    // The leader bar is placed only here; the guardian bars are placed anew on each entry.
    if (m_LeaderBar != nullptr) m_LeaderBar->SetPos(At({leader.x, leader.y}, kLeaderBarOffset));
    // One look-up for the six guardian bars: a missing record is reported once, not once a slot.
    const DBUIModuleRecord* small = GxFindUIModule(u"vos_hbar_exp_small", kSceneName, false);
    for (int32_t i = 0; i < kGuardianSlots; ++i) {
        m_Guardians[static_cast<size_t>(i)] = new VosTaskUIMiniCardIs(ui, u"vos_guardian_card", i);
        m_GuardianBars[static_cast<size_t>(i)] = MakeBar(small, u"vos_expbar_guardian", i);
    }
}

SeqVosResultGetExp::~SeqVosResultGetExp() = default;

// Null for a missing record or a widget of another type. The users of the bars test for null, so
// gains still run and end without them.
GxTaskUIHBarIs* SeqVosResultGetExp::MakeBar(const DBUIModuleRecord* record, const GxWChar* name,
                                            int32_t index) {
    if (record == nullptr) return nullptr;
    auto* bar = dynamic_cast<GxTaskUIHBarIs*>(CreateUIWidgetFromModule(GetUIFolder(), record, name, index));
    if (bar == nullptr) GxPrintError(u"%s/%s", GxWString(kSceneName), GxWString(name));
    return bar;
}

VosTaskUIMiniCardBase* SeqVosResultGetExp::GetGuardianCard(int32_t slot) const {
    return slot >= 0 && slot < kGuardianSlots ? m_Guardians[static_cast<size_t>(slot)] : nullptr;
}

GxTaskUIHBarIs* SeqVosResultGetExp::GetGuardianBar(int32_t slot) const {
    return slot >= 0 && slot < kGuardianSlots ? m_GuardianBars[static_cast<size_t>(slot)] : nullptr;
}

void SeqVosResultGetExp::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    m_NextMissingReported = false;
    ResetForScene();
    LoadVisitPictures(u"bg_result01.png", u"ui_vosinfo.gis");
    // Bars are emptied before the cards are bound, so the last visit's fill doesn't show until the
    // first step.
    if (m_LeaderBar != nullptr) m_LeaderBar->SetMax(0);
    if (m_LeaderBar != nullptr) m_LeaderBar->SetValue(0);
    for (GxTaskUIHBarIs* bar : m_GuardianBars) {
        if (bar == nullptr) continue;
        bar->SetMax(0);
        bar->SetValue(0);
    }
    SetupExpCards();
    // Off even when no card gains anything; the first update then turns it on.
    if (m_Next != nullptr) m_Next->SetEnabled(false);
    m_Effects->KillChildren();
}

void SeqVosResultGetExp::OnSequenceLeave(int32_t workIndex) {
    SeqVosScreen::OnSequenceLeave(workIndex);
    m_Effects->KillChildren();
    // The entries are zeroed but the list keeps its size, so a later visit without new results
    // awards nothing twice.
    for (int32_t& exp : User().m_BattleParam.m_ResultEXP) exp = 0;
}

void SeqVosResultGetExp::SetupExpCards() {
    VosCardList leaders;
    DeckCards(leaders, kLeaderMask);
    for (const VosCardListElement& e : leaders.m_Elements) {
        // The kind mask alone doesn't settle it: the flag decides which card is the leader, and
        // without one no leader gain starts.
        if (!e.m_pCard->m_IsLeader) continue;
        m_Leader->ShowCard(e.m_pCard);
        e.m_pCard->StartExpGain(ResultExp(0), kGainMs);
    }
    VosCardList guardians;
    DeckCards(guardians, kGuardianMask);
    const int32_t deck = User().m_BattleParam.m_BattleUseDeck;
    for (int32_t i = 0; i < kGuardianSlots; ++i) {
        VosTaskUIMiniCardBase* mini = m_Guardians[static_cast<size_t>(i)];
        GxTaskUIHBarIs* bar = m_GuardianBars[static_cast<size_t>(i)];
        // The slot is cleared first, so one without a guardian this time doesn't keep the last
        // visit's card.
        mini->SetCard(nullptr);
        mini->m_IsBack = true;
        mini->m_IsClickable = false;
        if (bar != nullptr) bar->SetPos(At(kSlotPos[i], kGuardianBarOffset));
        for (const VosCardListElement& e : guardians.m_Elements) {
            VosCardParam* card = e.m_pCard;
            // Matched by deck index, not by query order: a card with index 3 goes to slot 3 and
            // takes place 4 of the results, even if slots before it are empty.
            if (card->GetDeckEntry(deck).m_GuardianDeckIndex != i) continue;
            card->m_Corrections.fill(0.0f);
            mini->SetCard(card);
            card->StartExpGain(ResultExp(i + 1), kGainMs);
            break;
        }
        mini->SetPos(At(kSlotPos[i]));
        if (bar == nullptr) continue;
        // Resumed first, because the slot may have been empty, and its bar paused, on an earlier
        // visit.
        bar->Resume();
        if (mini->GetCard() == nullptr) bar->Pause();
    }
}

// Visits only widgets that hold a card, passing a bar that may be null. The index is the same as
// the place in the results, 0 for the leader, and also goes to the level-up effect.
template <typename Step>
void SeqVosResultGetExp::ForEachShownCard(Step step) {
    if (VosCardParam* leader = m_Leader->GetCard())
        step(*leader, m_LeaderBar, m_Leader->GetWorldPos(), 0, true);
    for (int32_t i = 0; i < kGuardianSlots; ++i) {
        VosTaskUIMiniCardBase* mini = m_Guardians[static_cast<size_t>(i)];
        if (VosCardParam* card = mini->GetCard())
            step(*card, m_GuardianBars[static_cast<size_t>(i)], mini->GetWorldPos(), i + 1, false);
    }
}

void SeqVosResultGetExp::StepExpGain(int64_t elapsedUs) {
    ForEachShownCard(
        [&](VosCardParam& card, GxTaskUIHBarIs* bar, const GxVector3& at, int32_t index, bool leader) {
            // A card that has finished is skipped, so its bar keeps the final fill.
            if (!card.m_ExpAnimActive) return;
            int32_t value = 0;
            int32_t max = 0;
            const bool levelUp = card.StepExpGain(elapsedUs, &value, &max);
            if (bar != nullptr) {
                bar->SetMax(max);
                bar->SetValue(value);
            }
            // Outside the bar's test: a level-up shows its effect even where the bar is missing.
            if (levelUp) VosPlayLevelUpEffect(m_Effects, at, index, leader);
        });
}

// Takes each card still gaining straight to its end. The next button isn't touched here; the next
// update turns it on.
void SeqVosResultGetExp::FinishExpGain() {
    ForEachShownCard(
        [&](VosCardParam& card, GxTaskUIHBarIs* bar, const GxVector3& at, int32_t index, bool leader) {
            if (!card.m_ExpAnimActive) return;
            int32_t value = 0;
            int32_t max = 0;
            const bool levelUp = card.FinishExpGain(&value, &max);
            if (bar != nullptr) {
                bar->SetMax(max);
                bar->SetValue(value);
            }
            if (levelUp) VosPlayLevelUpEffect(m_Effects, at, index, leader);
        });
}

// Empty places count as finished, so a deck without cards doesn't block the player.
bool SeqVosResultGetExp::IsExpGainFinished() const {
    if (m_Leader->GetCard() != nullptr && m_Leader->GetCard()->m_ExpAnimActive) return false;
    for (const VosTaskUIMiniCardBase* mini : m_Guardians) {
        if (mini->GetCard() != nullptr && mini->GetCard()->m_ExpAnimActive) return false;
    }
    return true;
}

int32_t SeqVosResultGetExp::Update(int32_t step, int64_t elapsed) {
    SeqVosScreen::Update(step, elapsed);
    StepExpGain(elapsed);
    // Tested after the step, so the button comes on in the same update that ends the last gain.
    if (m_Next != nullptr && IsExpGainFinished() && !m_Next->IsEnabled()) m_Next->SetEnabled(true);
    return 0;
}

int64_t SeqVosResultGetExp::GetNextWake(int64_t /*frameUs*/) const {
    // The button is tested as well as the gains: a mouse press can end them between updates, and
    // sleeping then would leave the button off. A derived class is woken every frame, since its
    // own needs aren't known here.
    if (!IsExactly<SeqVosResultGetExp>() || !IsExpGainFinished() ||
        (m_Next != nullptr && !m_Next->IsEnabled()))
        return kGxTaskWakeEveryFrame;
    return ScreenWake();
}

int32_t SeqVosResultGetExp::SubmitDraw(int32_t step, int64_t elapsed) {
    SubmitOverWidgets();
    return SeqVosScreen::SubmitDraw(step, elapsed);
}

int32_t SeqVosResultGetExp::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam != kDrawOverWidgets) return SeqVosScreen::Draw(drawParam, listIndex);
    // Shows the whole award, not the running count, and nothing for zero. The text is placed from
    // the bar, so without a bar there is none.
    const auto text = [](int32_t exp, const GxTaskUIHBarIs* bar, float dy) {
        if (exp <= 0 || bar == nullptr) return;
        const GxVector3 at = bar->GetWorldPos();
        DrawBitmapText(kFontExp, GxFormatString(u"EXP+%d", exp), at.x, at.y + dy, kWhite);
    };
    text(ResultExp(0), m_LeaderBar, kLeaderTextDy);
    for (int32_t i = 0; i < kGuardianSlots; ++i) {
        if (m_Guardians[static_cast<size_t>(i)]->GetCard() == nullptr) continue;
        text(ResultExp(i + 1), m_GuardianBars[static_cast<size_t>(i)], kGuardianTextDy);
    }
    return 0;
}

int32_t SeqVosResultGetExp::OnMouseLeftDown(const GxVector2& /*pos*/, uint32_t /*keys*/,
                                            bool /*doubleClick*/) {
    FinishExpGain();
    return 0;
}

int32_t SeqVosResultGetExp::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (SeqVosScreen::OnUIButtonEvent(sender, event) != 0) return 0;
    // The null test matters when the button itself is missing: a null sender would otherwise equal
    // the null m_Next.
    if (sender == nullptr || sender != m_Next) return 0;
    // Done before the scene change is requested, so the next screen starts with the parameters
    // applied.
    User().ApplyCommonPartyParams();
    PlaySound(kSoundPush, sender);
    GxTaskBase* next = GetTaskManage()->FindTaskByName(kNextScene);
    if (next == nullptr) {
        // Reported once a visit: the player may press again while the scene stays.
        if (!m_NextMissingReported)
            GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", GxWString(kNextScene));
        m_NextMissingReported = true;
        return 1;
    }
    GetTaskManage()->ChangeSequence(WorkSlot(), next, 0, 0);
    return 1;
}
