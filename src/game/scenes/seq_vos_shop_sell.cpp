// The sell screen.
#include <algorithm>

#include "core/task_manage.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/seq_vos_shop.h"
#include "game/scenes/vos_core.h"
#include "game/scenes/widgets/vos_shop_card_list_view.h"

namespace {

// clang-format off
constexpr const GxWChar* kSellTabs[SeqVosShopSell::kTabCount] = {
    u"vos_btn_decktab_all", u"vos_btn_decktab_warden", u"vos_btn_decktab_spelltrap", u"vos_btn_decktab_item"};
// Masks paired by index with kSellTabs, so both arrays must keep one order. 30 is 2 + 12 + 16: the
// first tab admits what the other three admit between them.
constexpr int32_t kSellTabKinds[SeqVosShopSell::kTabCount] = {30, 2, 12, 16};
// The order radio buttons by sort mode.
constexpr const GxWChar* kOrders[SeqVosShopSell::kOrderCount] = {
    u"vos_btn_order_id", u"vos_btn_order_element", u"vos_btn_order_get",
    u"vos_btn_order_cost", u"vos_btn_order_class", u"vos_btn_order_lv"};
// clang-format on
constexpr int32_t kOrderElement = 1;
constexpr int32_t kOrderLevel = 5;
constexpr int32_t kLimitCheckStart = 1;  // entered from the script's card-limit check

// OnUIButtonEvent compares this id and kSellDialog with the open dialog's to tell whose button was
// clicked.
constexpr GxWChar kErrorDialog[] = u"SeqVosShopSell_ERROR";
constexpr GxWChar kSellDialog[] = u"SeqVosShopSell_SELLCARDS";

// A guardian that can stand on a deck's field (a leader cannot).
bool IsWarden(const VosCardParam& card) {
    // Sold cards stay in the owned list, marked deleted, until a purge, so they must not pass for
    // guardians still held.
    return !card.m_IsDeleted && !card.IsLeaderCard() && card.GetCardType() == kVosCardGuardian;
}

}  // namespace

// Walks the whole owned list rather than the view, so the tab shown makes no difference. One
// unpicked guardian settles it: with three owned and two picked the result is false, with all
// three picked it is true.
bool SeqVosShopSell::SaleLeavesNoWarden() const {
    bool owned = false;
    for (const VosCardListElement& element : User().m_CardPool->GetOwnedList().m_Elements) {
        const VosCardParam& card = *element.m_pCard;
        if (!IsWarden(card)) continue;
        if (!card.m_IsShopSelect) return false;
        owned = true;
    }
    // False when no guardian is owned at all, so a player without one can still sell other cards.
    return owned;
}

SeqVosShopSell::SeqVosShopSell(GxTaskBase* parent) : SeqVosShopScene(parent, u"SeqVosShopSell", u"sell") {
    if (m_ListView != nullptr)
        m_ShowLocked =
            RequireWidget<GxTaskUIBase>(VosTaskUIShopSellCardListViewFx::kShowLockedName, 0, m_ListView);
    m_Filter.m_SellableOnly = true;
}

SeqVosShopSell::~SeqVosShopSell() = default;

VosTaskUIShopSellCardListViewFx* SeqVosShopSell::GetListView() const {
    return dynamic_cast<VosTaskUIShopSellCardListViewFx*>(m_ListView);
}

int32_t SeqVosShopSell::TabIndex() const {
    // The saved tab counts from 1, the result from 0: 1 gives 0 and 4 gives 3. A saved value out
    // of range, such as 0 or 9, is clamped to 0 or 3, which keeps the array lookups by tab in
    // bounds.
    return std::clamp(User().m_UISetting.m_ShopSell_CardListTabPage, 1, kTabCount) - 1;
}

void SeqVosShopSell::OnSequenceEnter(int32_t workIndex) {
    SeqVosShopScene::OnSequenceEnter(workIndex);
    LoadVisitPictures(u"bg_shop02.png", u"ui_vosinfo.gis");
    const VosUISetting& setting = User().m_UISetting;
    if (m_ShowLocked != nullptr) m_ShowLocked->SetValueBool(setting.m_ShopSell_IsShowLockBtnState);
    // The order's direction is kept with the order itself.
    m_Filter.m_Descending = setting.m_ShopSell_IsCardListOrderReverse;
    // Comes after the direction is restored, because SetupFilter reads the tab and the order from
    // the settings but leaves m_Descending as it finds it.
    RefreshList();
    ShowHelp(u"请选择要出售的卡牌");
}

void SeqVosShopSell::OnSequenceLeave(int32_t workIndex) {
    SeqVosShopScene::OnSequenceLeave(workIndex);
    // The picks are flags on the cards and would otherwise still be set after the screen is left.
    if (VosTaskUIShopSellCardListViewFx* view = GetListView()) view->ClearSelection();
}

void SeqVosShopSell::SetupFilter() {
    const int32_t tab = TabIndex();
    SelectRadio(kSellTabs, tab);
    m_Filter.m_SellableOnly = true;
    m_Filter.m_KindMask = kSellTabKinds[tab];
    // Unlike the tab, the saved order counts from 0 and indexes kOrders directly.
    const int32_t order = std::clamp(User().m_UISetting.m_ShopSell_CardListOrderTab, 0, kOrderCount - 1);
    m_Filter.m_SortMode = order;
    SelectRadio(kOrders, order);
}

void SeqVosShopSell::RefreshList() {
    ReleaseCardImages();
    const int32_t tab = TabIndex();
    SetupFilter();
    VosTaskUIShopSellCardListViewFx* view = GetListView();
    // Zeroed first, so that without a list view the action button ends up disabled.
    m_SelectedCount = 0;
    m_SelectedTotal = 0;
    if (view != nullptr) {
        view->FillFromPool(m_Filter, User().m_UISetting.m_ShopSell_CardListTopIndexes[tab], 11);
        view->CountSelected(m_SelectedCount, m_SelectedTotal);
    }
    EnableActionButton();
}

void SeqVosShopSell::Sell() {
    VosTaskUIShopSellCardListViewFx* view = GetListView();
    if (view == nullptr) return;
    // Counted afresh before any card is marked, so the money added below matches the picks as they
    // stand now.
    view->CountSelected(m_SelectedCount, m_SelectedTotal);
    VosCardList picked;
    view->EnumCard_Select(&picked);
    // Only marks the cards; they remain in the pool's list. GoBack purges them when the screen was
    // entered from the limit check.
    for (const VosCardListElement& element : picked.m_Elements) element.m_pCard->m_IsDeleted = true;
    VosUserData& user = User();
    // Added in 64 bits so the sum cannot overflow before the clamp: 999900 held plus a total of
    // 300 gives 1000200, stored as 999999.
    user.m_Money = VosClampMoney(static_cast<int64_t>(user.m_Money) + m_SelectedTotal);
    RefreshList();
}

bool SeqVosShopSell::SellsDeckCards() {
    VosTaskUIShopSellCardListViewFx* view = GetListView();
    return view != nullptr && view->HasSelectedDeckCard();
}

GxWString SeqVosShopSell::SellQuestion() {
    if (SellsDeckCards()) return u"包含了编队中的卡牌。|要出售选中的卡牌吗？";
    return u"要出售选中的卡牌吗？";
}

void SeqVosShopSell::GoBack() {
    VosUserData& user = User();
    if (user.m_ShopSellReturnScene.empty()) user.m_ShopSellReturnScene = u"SeqVosMain";
    if (GetStartMode() == kLimitCheckStart) {
        // Sold cards count as owned until purged, so they have to go before the script runs on
        // from the label.
        user.m_CardPool->PurgeDeletedCards();
        FinishAtLabel(u"VOS_LIMIT_CHECK");
        return;
    }
    GetTaskManage()->ChangeSequenceByNameString(0, user.m_ShopSellReturnScene, 0);
}

// Returns 1 for a click handled here and 0 otherwise. Branches that change a pick, a lock or a
// list setting fall through to the RefreshList at the end, which brings the filter, the cards
// shown, the totals and the action button up to date; the others return early.
int32_t SeqVosShopSell::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    VosUISetting& setting = User().m_UISetting;
    VosTaskUIShopSellCardListViewFx* view = GetListView();
    if (IsMiniCard(sender)) {
        auto* mini = dynamic_cast<VosTaskUIMiniCardBase*>(sender);
        VosCardParam* card = mini != nullptr ? mini->GetCard() : nullptr;
        if (card == nullptr) return 1;
        if (card->m_IsLock) {
            OpenDialog(kErrorDialog, u"该卡已锁定无法选择", kDialogOk);
            return 1;
        }
        PlaySound(kSoundOpen, sender);
        card->m_IsShopSelect = !card->m_IsShopSelect;
    } else if (sender->GetTaskLocalName().starts_with(VosTaskUIShopSellCardListViewFx::kLockName)) {
        PlaySound(kSoundOpen, sender);
        // The lock button's local index is also the index of the mini card it belongs to.
        const VosTaskUIMiniCardBase* mini =
            view != nullptr ? view->GetMiniCard(sender->GetTaskLocalIndex()) : nullptr;
        VosCardParam* card = mini != nullptr ? mini->GetCard() : nullptr;
        if (card == nullptr) return 1;
        card->m_IsLock = sender->GetValueBool();
        // A locked card refuses the click that would unpick it, so a pick left on it would still
        // be sold.
        if (card->m_IsLock) card->m_IsShopSelect = false;
    } else if (sender == m_ShowLocked) {
        PlaySound(kSoundOpen, sender);
        setting.m_ShopSell_IsShowLockBtnState = sender->GetValueBool();
    } else if (const int32_t tab = FindName(sender, kSellTabs); tab >= 0) {
        PlaySound(kSoundOpen, sender);
        // Stored counting from 1, as TabIndex expects.
        setting.m_ShopSell_CardListTabPage = tab + 1;
    } else if (const int32_t order = FindName(sender, kOrders);
               order == kOrderLevel || order == kOrderElement) {
        PlaySound(kSoundOpen, sender);
        setting.m_ShopSell_CardListOrderTab = order;
        // m_SortMode still holds the previous order here, since SetupFilter updates it only in the
        // refresh below. Clicking the current order again flips the direction; changing to the
        // other order starts with m_Descending false. From order 5 not descending, a click on 5
        // gives descending, then a click on 1 gives not descending.
        m_Filter.m_Descending = m_Filter.m_SortMode == order ? !m_Filter.m_Descending : false;
        setting.m_ShopSell_IsCardListOrderReverse = m_Filter.m_Descending;
    } else if (Is(sender, m_BackName.c_str())) {
        PlaySound(kSoundPush, sender);
        GoBack();
        return 1;
    } else if (Is(sender, m_ReleaseAllName.c_str())) {
        PlaySound(kSoundPush, sender);
        if (view != nullptr) view->ClearSelection();
    } else if (sender == m_ActionButton) {
        // No deck can duel without a Warden on its field, and the shop sells
        // none: selling the last ones would leave the game unwinnable.
        if (SaleLeavesNoWarden()) {
            OpenDialog(kErrorDialog, u"出售后将没有可以设置的Warden。|请至少保留1张Warden。", kDialogOk);
            return 1;
        }
        // Cards of a deck sold leave holes in the deck the player built: that
        // question opens on No.
        OpenDialog(kSellDialog, SellQuestion(), kDialogYesNo,
                   SellsDeckCards() ? GxQuestionFocus::kSafeAnswer : GxQuestionFocus::kFirstAnswer);
        return 1;
    } else {
        const GxWString dialog = OpenDialogID();
        if (dialog == kErrorDialog && Is(sender, u"btn_dlguser_ok")) {
            CloseDialog();
        } else if (dialog == kSellDialog && Is(sender, u"btn_dlguser_yes")) {
            PlaySound(kSoundShop, sender);
            CloseDialog();
            Sell();
        } else if (dialog == kSellDialog && Is(sender, u"btn_dlguser_no")) {
            // The picks are left as they were, so the player can adjust them and ask again.
            CloseDialog();
        } else {
            return 0;
        }
        return 1;
    }
    RefreshList();
    return 1;
}

int32_t SeqVosShopSell::OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (sender == nullptr || sender != m_ListView) return 0;
    // Each tab keeps its own list position, in the slot RefreshList hands to FillFromPool when
    // that tab is shown again.
    User().m_UISetting.m_ShopSell_CardListTopIndexes[TabIndex()] = m_ListView->GetValueInt();
    return 1;
}
