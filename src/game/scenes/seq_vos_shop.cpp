// The shops' shared base and the buy screen.
#include "game/scenes/seq_vos_shop.h"

#include <algorithm>

#include "core/core.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/vos_core.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "game/scenes/widgets/vos_shop_card_list_view.h"
#include "ui/ui_button.h"
#include "ui/ui_text_panel.h"

namespace {

// Runs the card-buying visit on top of a base shared by both shops: the base finds and wires the
// widgets and draws the figures, the buying class adds the tab filter, the purchase and the event
// handling. A pick is a flag on the stock card itself. RefreshList refills the grid for the saved
// tab and recounts the picks into the count and total that the drawing, the action button and the
// money check read. Code that changes a pick, the tab or the stock must therefore call RefreshList
// afterwards.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOverMoneyRed = 0xFFCC0000u;  // (0.8, 0, 0)
constexpr uint32_t kDeveloperMoneyKey = 0x31;    // "1"

// clang-format off
constexpr const GxWChar* kBuyTabs[SeqVosShopBuy::kTabCount] = {
    u"vos_btn_decktab_all", u"vos_btn_decktab_warden", u"vos_btn_decktab_spelltrap"};
// Bit masks in the order of kBuyTabs, so both arrays must change together. 14 is 2 | 12: the first
// tab lets through what the other two let through.
constexpr int32_t kBuyTabKinds[SeqVosShopBuy::kTabCount] = {14, 2, 12};
// clang-format on

constexpr GxWChar kBuyError[] = u"SeqVosShopBuy_BUYERROR";
constexpr GxWChar kCardLimitText[] = u"因超过卡牌所持上限无法继续购买。请出售多余的卡牌";

// The shops' widget names differ only in their ending: "vos_btn_shop_" and "buy" give
// "vos_btn_shop_buy".
GxWString Name(const GxWChar* prefix, const GxWChar* suffix) {
    return GxWString(prefix) + suffix;
}

}  // namespace

// ---- SeqVosShopScene ----

SeqVosShopScene::SeqVosShopScene(GxTaskBase* parent, const GxWChar* className, const GxWChar* suffix)
    : SeqVosScreen(parent, className) {
    GxTaskFolder* ui = GetUIFolder();
    m_ActionButton = RequireWidget<GxTaskUIBase>(Name(u"vos_btn_shop_", suffix).c_str());
    auto* desc = RequireWidget<GxTaskUITextPanelFx>(Name(u"vos_tip_carddesc_shop_", suffix).c_str());
    auto* help = RequireWidget<GxTaskUITextPanelFx>(Name(u"vos_tip_helppanel_shop_", suffix).c_str());
    if (desc != nullptr) desc->SetAutoAlign(0);
    if (help != nullptr) help->SetAutoAlign(0);
    m_HelpPanel = help;
    m_LargeCard = new VosTaskUILargeCard(ui, nullptr, u"vos_infolarge_card", 0);
    m_LargeCard->SetPos(GxVector3(12.0f, 16.0f, 0.0f));
    m_LargeCard->m_pDescText = desc;
    m_BackName = Name(u"vos_btn_back_shop_", suffix);
    m_ReleaseAllName = Name(u"vos_btn_release_all_shop_", suffix);

    m_ListView = RequireWidget<VosTaskUICardListViewFx>(Name(u"vos_lview_shop_", suffix).c_str());
    // The back and release names are set before this return, so clicks and BackSpace can still be
    // matched against them when the layout has no list.
    if (m_ListView == nullptr) return;
    // Must come before the lookups below, which search among the children built here.
    BuildChildLayout(*m_ListView);
    // The back and release buttons may stand in either group.
    for (const GxWString& name : {m_BackName, m_ReleaseAllName}) {
        // Both silent lookups come first, so a button found in either group causes no report and
        // one in neither is reported once.
        if (FindWidget(name.c_str()) == nullptr && FindWidget(name.c_str(), 0, m_ListView) == nullptr)
            RequireWidget<GxTaskUIBase>(name.c_str());
    }
    BindListScroll(*m_ListView, u"vos_btn_scroll_up_large", u"vos_btn_scroll_down_large",
                   Name(u"vos_vsld_scroll_shop_", suffix).c_str());
    m_ListView->m_pInspectorTarget = m_LargeCard;
    m_ListView->CreateCardGrid(kRows, kCardsPerRow, u"vos_litem_stock_card");
    m_ListView->m_GridOrigin = GxVector2(8.0f, 78.0f);
}

int64_t SeqVosShopScene::GetNextWake(int64_t /*frameUs*/) const {
    // ScreenWake holds only for a screen whose update is the base's. A class derived further may
    // change by itself, so it is woken every frame until it answers for itself.
    return IsExactly<SeqVosShopBuy>() || IsExactly<SeqVosShopSell>() ? ScreenWake() : kGxTaskWakeEveryFrame;
}

int32_t SeqVosShopScene::SubmitDraw(int32_t step, int64_t elapsed) {
    // This entry in the render list is what brings Draw its call with kDrawOverWidgets; without it
    // the figures would not appear.
    SubmitOverWidgets();
    return SeqVosScreen::SubmitDraw(step, elapsed);
}

int32_t SeqVosShopScene::Draw(int32_t drawParam, int32_t listIndex) {
    // Other parameters, such as the one for the keyboard's focus frame, belong to the base.
    if (drawParam != kDrawOverWidgets) return SeqVosScreen::Draw(drawParam, listIndex);
    for (const Figure& figure : GetFigures())
        DrawBitmapText(kFigureFont, figure.m_Text, figure.m_X, figure.m_Y, figure.m_Color);
    return 0;
}

std::vector<SeqVosShopScene::Figure> SeqVosShopScene::GetFigures() const {
    // Only the count follows the list's position; the total and the money stand at fixed screen
    // points. "%6d" pads to six characters, so 500 gets three leading spaces.
    const GxVector3 list = m_ListView != nullptr ? m_ListView->GetWorldPos() : GxVector3();
    return {{GxFormatString(u"%d", m_SelectedCount), list.x + 646.0f, list.y + 12.0f, kWhite},
            {GxFormatString(u"%6d", m_SelectedTotal), 1172.0f, 428.0f, GetTotalColor()},
            {GxFormatString(u"%6d", User().m_Money), 1172.0f, 464.0f, kWhite}};
}

uint32_t SeqVosShopScene::GetTotalColor() const {
    return kWhite;
}

void SeqVosShopScene::SelectRadio(std::span<const GxWChar* const> names, int32_t index) const {
    // An index out of range selects nothing, as does a name found in neither the UI folder nor the
    // list.
    if (index < 0 || index >= static_cast<int32_t>(names.size())) return;
    const GxWChar* name = names[static_cast<size_t>(index)];
    GxTaskUIBase* found = FindWidget(name);
    if (found == nullptr && m_ListView != nullptr) found = FindWidget(name, 0, m_ListView);
    if (auto* radio = dynamic_cast<GxTaskUIRadioButtonIs*>(found)) radio->SelectInGroup();
}

int32_t SeqVosShopScene::FindName(const GxTaskUIBase* sender, std::span<const GxWChar* const> names) {
    // Reads the sender's name unchecked, so callers rule out null first. The result is the
    // position in names, -1 for no match.
    for (size_t i = 0; i < names.size(); ++i)
        if (sender->GetTaskLocalName() == names[i]) return static_cast<int32_t>(i);
    return -1;
}

bool SeqVosShopScene::IsMiniCard(const GxTaskUIBase* sender) {
    return sender->GetTaskLocalName().starts_with(VosTaskUICardListViewFx::kMiniCardName);
}

std::vector<GxWString> SeqVosShopScene::BackKeyButtons() const {
    return {m_BackName};
}

bool SeqVosShopScene::Is(const GxTaskUIBase* sender, const GxWChar* name) {
    return sender->GetTaskLocalName() == name;
}

void SeqVosShopScene::ShowHelp(const GxWString& text) {
    if (m_HelpPanel != nullptr) m_HelpPanel->SetText(text);
}

void SeqVosShopScene::EnableActionButton() {
    // Reads the last recount, so it belongs after the counts are renewed.
    if (m_ActionButton != nullptr) m_ActionButton->SetEnabled(m_SelectedCount != 0);
}

// ---- SeqVosShopBuy ----

SeqVosShopBuy::SeqVosShopBuy(GxTaskBase* parent) : SeqVosShopScene(parent, u"SeqVosShopBuy", u"buy") {
    for (const GxWChar* tab : kBuyTabs) {
        if (FindWidget(tab) == nullptr &&
            (m_ListView == nullptr || FindWidget(tab, 0, m_ListView) == nullptr))
            RequireWidget<GxTaskUIBase>(tab, 0, m_ListView);
    }
    m_Filter.m_SortMode = 0;
}

SeqVosShopBuy::~SeqVosShopBuy() = default;

VosTaskUIShopBuyCardListViewFx* SeqVosShopBuy::GetListView() const {
    // Null both without a list and for a list of another class, so callers check it.
    return dynamic_cast<VosTaskUIShopBuyCardListViewFx*>(m_ListView);
}

int32_t SeqVosShopBuy::TabIndex() const {
    // The setting counts tabs from 1: a stored 2 gives index 1, a stored 0 is raised to 1 and
    // gives index 0, and a value above kTabCount gives the last tab.
    return std::clamp(User().m_UISetting.m_ShopBuy_CardListTabPage, 1, kTabCount) - 1;
}

void SeqVosShopBuy::OnSequenceEnter(int32_t workIndex) {
    SeqVosShopScene::OnSequenceEnter(workIndex);
    LoadVisitPictures(u"bg_shop01.png", u"ui_vosinfo.gis");
    ShowHelp(u"请选择要购买的卡牌");
    RefreshList();
}

void SeqVosShopBuy::OnSequenceLeave(int32_t workIndex) {
    SeqVosShopScene::OnSequenceLeave(workIndex);
    User().m_CardPool->PurgeDeletedCards();
    if (VosTaskUIShopBuyCardListViewFx* view = GetListView()) view->ClearSelection();
}

void SeqVosShopBuy::SetupFilter() {
    const int32_t tab = TabIndex();
    SelectRadio(kBuyTabs, tab);
    m_Filter.m_SortMode = 0;
    m_Filter.m_KindMask = kBuyTabKinds[tab];
}

void SeqVosShopBuy::RefreshList() {
    ReleaseCardImages();
    const int32_t tab = TabIndex();
    SetupFilter();
    VosTaskUIShopBuyCardListViewFx* view = GetListView();
    // Zeroed first, so without a view the action button ends up disabled.
    m_SelectedCount = 0;
    m_SelectedTotal = 0;
    if (view != nullptr) {
        // Each tab keeps its own top index, so going back to a tab restores its scroll position.
        view->FillFromPool(m_Filter, User().m_UISetting.m_ShopBuy_CardListTopIndexes[tab]);
        view->CountSelected(m_SelectedCount, m_SelectedTotal);
    }
    EnableActionButton();
}

bool SeqVosShopBuy::IsOverMoney() const {
    // A total equal to the money can still be bought: with 1000, a total of 1000 passes and 1001
    // does not.
    return User().m_Money < m_SelectedTotal;
}

uint32_t SeqVosShopBuy::GetTotalColor() const {
    return IsOverMoney() ? kOverMoneyRed : SeqVosShopScene::GetTotalColor();
}

void SeqVosShopBuy::Buy() {
    VosTaskUIShopBuyCardListViewFx* view = GetListView();
    if (view == nullptr) return;
    VosCardList picked;
    view->EnumCard_Select(&picked);
    VosUserData& user = User();
    // Summed in 64 bits, so many prices together cannot overflow before the clamp.
    int64_t paid = 0;
    int32_t refused = 0;
    for (const VosCardListElement& element : picked.m_Elements) {
        VosCardParam* stock = element.m_pCard;
        // Only a card the pool took is paid for and leaves the stock.
        if (user.m_CardPool->AddCard(stock->m_CardID, stock->m_LV, false) == nullptr) {
            ++refused;
            continue;
        }
        paid += stock->GetData().BuyMoney;
        // Only marked here; the pointers in picked stay valid until the purge below.
        stock->m_IsDeleted = true;
    }
    // With 1000 money and picks at 300 and 200, the second refused, paid is 300 and 700 remains.
    user.m_Money = VosClampMoney(static_cast<int64_t>(user.m_Money) - paid);
    // The grid lets go of the bought cards (a refill skips deleted cards)
    // before the pool frees them: a mini card still naming one would read it
    // when it is hidden.
    RefreshList();
    user.m_CardPool->PurgeDeletedCards();
    if (refused > 0) {
        GxPrintError(u"%s/%s", u"SeqVosShopBuy::Buy", GxFormatString(u"卡牌所持上限 %d 张未购买", refused));
        OpenDialog(kBuyError, kCardLimitText, kDialogOk);
    }
}

int32_t SeqVosShopBuy::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    VosUserData& user = User();
    VosTaskUIShopBuyCardListViewFx* view = GetListView();
    if (IsMiniCard(sender)) {
        auto* mini = dynamic_cast<VosTaskUIMiniCardBase*>(sender);
        VosCardParam* card = mini != nullptr ? mini->GetCard() : nullptr;
        if (card == nullptr) return 1;
        // Flipped before the limit check, because the check needs the count that RefreshList makes
        // with this pick included. With two places left under the limit, a third pick brings the
        // sum to one over and is taken back below.
        card->m_IsShopSelect = !card->m_IsShopSelect;
        card->m_IsNewShopCard = false;
        RefreshList();
        // Sold cards not yet purged still count as owned.
        if (user.m_CardPool->GetOwnedList().GetCount() + m_SelectedCount <= kVosOwnedCardLimit) {
            PlaySound(kSoundOpen, sender);
        } else {
            card->m_IsShopSelect = false;
            RefreshList();
            OpenDialog(kBuyError, kCardLimitText, kDialogOk);
        }
        return 1;
    }
    const int32_t tab = FindName(sender, kBuyTabs);
    if (tab >= 0) {
        PlaySound(kSoundOpen, sender);
        // Stored before the refresh, which reads the tab from this setting.
        user.m_UISetting.m_ShopBuy_CardListTabPage = tab + 1;
        RefreshList();
        return 1;
    }
    if (Is(sender, m_BackName.c_str())) {
        PlaySound(kSoundPush, sender);
        ChangeTo(u"SeqVosMain");
        return 1;
    }
    if (Is(sender, m_ReleaseAllName.c_str())) {
        PlaySound(kSoundPush, sender);
        if (view != nullptr) view->ClearSelection();
        RefreshList();
        return 1;
    }
    if (sender == m_ActionButton) {
        if (IsOverMoney()) {
            OpenDialog(kBuyError, u"合计金额超过了所持上限", kDialogOk);
        } else {
            PlaySound(kSoundShop, sender);
            Buy();
        }
        return 1;
    }
    // The button name alone is not enough: the OK of a dialog with another identifier falls
    // through and returns 0.
    if (OpenDialogID() == kBuyError && Is(sender, u"btn_dlguser_ok")) {
        CloseDialog();
        return 1;
    }
    return 0;
}

int32_t SeqVosShopBuy::OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    return sender != nullptr && IsMiniCard(sender) ? 1 : 0;
}

int32_t SeqVosShopBuy::OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (sender == nullptr || sender != m_ListView) return 0;
    // Filed under the current tab, where the next RefreshList reads it back as the list's top.
    User().m_UISetting.m_ShopBuy_CardListTopIndexes[TabIndex()] = m_ListView->GetValueInt();
    return 1;
}

int32_t SeqVosShopBuy::OnKeyDown(uint32_t virtualKey, uint32_t keyData) {
    // Without debug mode this key goes to the base like the others.
    if (!GetTaskManage()->GetCore()->GetSystemConfigOrDefaults().m_DebugModeFlag ||
        virtualKey != kDeveloperMoneyKey)
        return SeqVosScreen::OnKeyDown(virtualKey, keyData);
    User().m_Money = kVosMaxMoney;
    return 1;
}
