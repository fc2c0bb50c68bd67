/*
 * Carries chosen parts of a finished play-through into the present user data once the player has
 * confirmed. Button events open one of two yes/no questions, and the id of the open dialog decides
 * whether a yes leads to the title or runs TakeOverExec. That method loads the round data before
 * it changes anything, then applies money, cards and levels, and the collection as the toggles
 * say. It renews the shop stock and hands over to the story last. The toggles themselves hold the
 * choices, so nothing is copied out of them until that moment.
 */
#include "game/scenes/seq_vos_take_over.h"

#include <algorithm>

#include "core/core.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_round_data.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_tables.h"
#include "game/scenes/vos_core.h"
#include "ui/ui_text_panel.h"

namespace {

// clang-format off
constexpr const GxWChar* kToggleNames[SeqVosTakeOver::kToggleCount] = {
    u"vos_btn_takeover_money", u"vos_btn_takeover_card", u"vos_btn_takeover_heroinelv",
    u"vos_btn_takeover_wardenlv", u"vos_btn_takeover_collection"};
// clang-format on
constexpr GxWChar kBackDialog[] = u"SeqVosTakeOver_BACKTITLE";
// Both questions share the same yes and no buttons, so OnUIButtonEvent tells them apart by these
// ids.
constexpr GxWChar kStartDialog[] = u"SeqVosTakeOver_GAMESTART";

// The card's own row, or null for an id the card table has no row for.
const DBVosCardRow* CardRow(int32_t cardId) {
    // A record alone is not enough: id 0, a negative id and a row with an empty name count as
    // unknown too.
    const DBVosCardRow* row = VosGetGameTables().m_Card.GetRecord(cardId);
    return row != nullptr && cardId > 0 && !row->Name.empty() ? row : nullptr;
}

// The first owned, kept guardian of that id that is not a leader.
VosCardParam* FindOwnedGuardian(const VosCardPool& pool, int32_t cardId) {
    // Skipping leaders keeps a carried level from being set on a leader card. Null tells
    // TakeOverExec to add a new card.
    for (const VosCardListElement& element : pool.GetOwnedList().m_Elements) {
        VosCardParam* card = element.m_pCard;
        if (card->m_CardID == cardId && !card->m_IsDeleted && !card->m_IsLeader &&
            card->GetCardType() == kVosCardGuardian)
            return card;
    }
    return nullptr;
}

}  // namespace

SeqVosTakeOver::SeqVosTakeOver(GxTaskBase* parent) : SeqVosScreen(parent, u"SeqVosTakeOver") {
    // The names stand in the order of the Toggle enum, so an enum value serves as the index into
    // both arrays. A change to one needs the same change in the other.
    for (int32_t i = 0; i < kToggleCount; ++i)
        m_Toggles[static_cast<size_t>(i)] = RequireWidget<GxTaskUIBase>(kToggleNames[i]);
    // The results of these two calls are dropped, as the buttons are later recognized by name. The
    // calls only make sure that the layout has them.
    RequireWidget<GxTaskUIBase>(u"vos_btn_ok_takeover");
    RequireWidget<GxTaskUIBase>(u"vos_btn_back_takeover");
    // A free-texture panel has no cells: its pattern is always the first.
    m_HelpPanel = RequireWidget<GxTaskUITextPanelFx>(u"vos_tip_helppanel_takeover");
}

SeqVosTakeOver::~SeqVosTakeOver() = default;

GxTaskUIBase* SeqVosTakeOver::GetToggle(int32_t index) const {
    return index >= 0 && index < kToggleCount ? m_Toggles[static_cast<size_t>(index)] : nullptr;
}

// A toggle the layout lacks counts as off, so its part is not carried over.
bool SeqVosTakeOver::IsOn(int32_t toggle) const {
    const GxTaskUIBase* widget = GetToggle(toggle);
    return widget != nullptr && widget->GetValueBool();
}

void SeqVosTakeOver::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    LoadBackground(u"bg_takeover.png");
    for (GxTaskUIBase* toggle : m_Toggles)
        if (toggle != nullptr) toggle->SetValueBool(true);
    // Has to follow the loop, because it reads the card toggle's value.
    UpdateToggleStates();
    AddVisitImageSet(u"ui_vosinfo.gis");
}

int32_t SeqVosTakeOver::Draw(int32_t drawParam, int32_t listIndex) {
    const GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    if (ui != nullptr && ui->m_HoverCount == 0 && m_HelpPanel != nullptr) m_HelpPanel->SetText(GxWString());
    return SeqVosScreen::Draw(drawParam, listIndex);
}

void SeqVosTakeOver::UpdateToggleStates() {
    // Only the enabled state changes; the toggle keeps its value. TakeOverExec looks at that value
    // only after the card toggle has let the card through.
    if (GxTaskUIBase* warden = GetToggle(kWardenLv)) warden->SetEnabled(IsOn(kCard));
}

// Only direct children of the folder are looked at. The OK and back buttons and the help panel
// match the name as well, so they must not hold a true value. A disabled toggle that is still on
// counts as on.
bool SeqVosTakeOver::IsAllTakeOverOff() const {
    for (GxTaskBase* child = GetUIFolder()->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        const auto* widget = dynamic_cast<const GxTaskUIBase*>(child);
        if (widget != nullptr && widget->GetTaskLocalName().find(u"takeover") != GxWString::npos &&
            widget->GetValueBool())
            return false;
    }
    return true;
}

VosUserRoundData& SeqVosTakeOver::RoundData() {
    if (VosUserRoundData* round = VosCore::GetInstance()->GetRoundData()) return *round;
    // Made once and then reused, so the returned reference stays good as long as the screen does.
    if (m_OwnRoundData == nullptr) m_OwnRoundData = std::make_unique<VosUserRoundData>();
    return *m_OwnRoundData;
}

bool SeqVosTakeOver::TakeOverExec() {
    VosUserRoundData& round = RoundData();
    // Loading comes before any change, which is why a failed load leaves the user data as it was.
    if (!round.LoadFile(VosCore::GetRoundDataPath())) {
        GxPrintError(u"%s/%s", u"SeqVosTakeOver::TakeOverExec", u"没有继承数据");
        return false;
    }
    VosUserData& user = User();
    VosCardPool& pool = *user.m_CardPool;
    if (IsOn(kMoney)) {
        // Only an amount the money can hold is carried; a negative one adds nothing.
        const int64_t carried = std::clamp<int64_t>(round.m_Money, 0, kVosMaxMoney);
        // The sum is formed in 64 bits before it is clamped: 999800 held and 500 carried give
        // 1000300, which becomes 999999.
        user.m_Money = VosClampMoney(user.m_Money + carried);
    }
    int32_t unknown = 0;
    for (const VosRoundDataCard& entry : round.m_Cards) {
        const DBVosCardRow* row = CardRow(entry.m_CardID);
        // A card the table does not know is not made up.
        if (row == nullptr) {
            ++unknown;
            continue;
        }
        // Party members are handled before the card toggle is asked, and no card is made for them.
        // With their level toggle off, an owned card still follows the level the party already
        // has.
        if (VosCommonPartyParam* party = user.FindCommonPartyParam(row->ShowName)) {
            if (IsOn(kHeroineLv)) party->m_LV = entry.m_Lv;
            if (VosCardParam* card = pool.GetOwnedList().FindByCardID(entry.m_CardID))
                card->SetLevel(party->m_LV);
            continue;
        }
        if (!IsOn(kCard)) continue;
        const int32_t level = IsOn(kWardenLv) ? entry.m_Lv : 1;
        VosCardParam* card = FindOwnedGuardian(pool, entry.m_CardID);
        // The last argument makes the new card a temporary one. An owned guardian is reused
        // instead, so no second copy appears.
        if (card == nullptr) card = pool.AddCard(entry.m_CardID, level, true);
        // Checked again because the card may be new: it can be null, a leader or no guardian, and
        // none of these takes the carried level here.
        if (card != nullptr && !card->m_IsLeader && card->GetCardType() == kVosCardGuardian)
            card->SetLevel(level);
        std::vector<VosCardCollect>& catalog = pool.GetCatalog();
        // The catalog is indexed by card id, so an id beyond its end is skipped.
        if (static_cast<size_t>(entry.m_CardID) < catalog.size())
            catalog[static_cast<size_t>(entry.m_CardID)].m_IsNewCard = false;
    }
    if (unknown > 0)
        GxPrintError(u"%s/%s", u"SeqVosTakeOver::TakeOverExec",
                     GxFormatString(u"卡牌数据中不存在的卡牌 %d 张未继承", unknown));
    if (IsOn(kCollection)) {
        std::vector<VosCardCollect>& catalog = pool.GetCatalog();
        const size_t count = std::min(catalog.size(), round.m_Collection.size());
        // The flags are replaced, not merged: an entry not collected in the round data is cleared
        // here as well. The shorter of the two lists sets the end.
        for (size_t i = 0; i < count; ++i) catalog[i].m_IsCollect = round.m_Collection[i].m_IsCollect;
    }
    user.ApplyCommonPartyParams();
    // The old stock goes before the new one is added; the other way round, the fresh stock would
    // be purged too.
    pool.PurgeShopCards();
    user.m_Shop.AddStockForLevel(pool, 1);
    FinishAtLabel(m_EventLabel);
    return true;
}

std::vector<GxWString> SeqVosTakeOver::BackKeyButtons() const {
    return {u"vos_btn_back_takeover"};
}

int32_t SeqVosTakeOver::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    // An event the base class has already taken goes no further.
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    const GxWString& name = sender->GetTaskLocalName();
    for (int32_t i = 0; i < kToggleCount; ++i) {
        if (name != kToggleNames[i]) continue;
        PlaySound(kSoundOpen, sender);
        if (i != kCollection) UpdateToggleStates();
        return 1;
    }
    GxSystemOverlayBase* overlay = Overlay();
    // While a dialog is open, the OK and back buttons open no second one, though their click still
    // counts as handled.
    const bool dialogOpen = overlay != nullptr && overlay->IsUserDialogActive();
    if (name == u"vos_btn_back_takeover") {
        if (!dialogOpen) OpenDialog(kBackDialog, u"要回到标题画面吗？", kDialogYesNo);
        return 1;
    }
    if (name == u"vos_btn_ok_takeover") {
        if (!dialogOpen)
            OpenDialog(kStartDialog,
                       IsAllTakeOverOff() ? u"要放弃变更开始游戏吗？" : u"要使用继承设置开始游戏吗？",
                       kDialogYesNo);
        return 1;
    }
    const GxWString dialog = OpenDialogID();
    const bool yes = name == u"btn_dlguser_yes";
    if ((dialog != kBackDialog && dialog != kStartDialog) || (!yes && name != u"btn_dlguser_no")) return 0;
    if (yes && dialog == kBackDialog) GetTaskManage()->ChangeSequenceByName(WorkSlot(), u"SeqTitle", 0, 0);
    if (yes && dialog == kStartDialog) TakeOverExec();
    // Closes after either answer and whatever TakeOverExec returned, so without a file the player
    // is back on the screen.
    CloseDialog();
    return 1;
}

int32_t SeqVosTakeOver::OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (sender != nullptr && m_HelpPanel != nullptr && sender->GetDescript() != u"*")
        m_HelpPanel->SetText(sender->GetDescript());
    return 0;
}

int64_t SeqVosTakeOver::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class may do work of its own that ScreenWake knows nothing of, so it is woken
    // every frame.
    return IsExactly<SeqVosTakeOver>() ? ScreenWake() : kGxTaskWakeEveryFrame;
}
