#include "game/scenes/deck/seq_vos_deck.h"

#include "core/core.h"
#include "core/system_overlay.h"
#include "core/system_sound.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "core/ui_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_card_face.h"
#include "game/battlescene/vos_status_lines.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "ui/ui_null.h"
#include "ui/ui_panel.h"

namespace {

constexpr int32_t kAllKinds = -1;
constexpr int32_t kKindSpellsAndTraps = 12;
constexpr int32_t kPages = 3;

// Sounds of the system configuration.
constexpr int32_t kSoundPush = 0;
constexpr int32_t kSoundOpen = 2;
constexpr int32_t kSoundDrop = 5;

// Dialog buttons: OK, yes/no.
constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogYesNo = 3;

constexpr const GxWChar* kDialogSetSpellTrap = u"SeqVosDeck_SETSPELLTRAP";
constexpr const GxWChar* kDialogClearDeck = u"SeqVosDeck_CLEARDECK";
constexpr const GxWChar* kDialogClearSpellDeck = u"SeqVosDeck_CLEARSPELLDECK";
constexpr const GxWChar* kDialogError = u"SeqVosDeck_DECKEDITERROR";
constexpr const GxWChar* kDialogBack = u"SeqVosDeck_DECKEDITBACK";
constexpr const GxWChar* kDialogChangeLeader = u"SeqVosDeck_CHANGELEADER";

// The stock tabs: page 1-3 and the kinds they list.
struct StockTab {
    const GxWChar* name;
    int32_t kindMask;
};
constexpr StockTab kTabs[kPages] = {
    {u"vos_btn_decktab_leader", 1}, {u"vos_btn_decktab_warden", 2}, {u"vos_btn_decktab_spelltrap", 12}};

// The order buttons and their sort modes.
struct OrderButton {
    const GxWChar* name;
    int32_t mode;
    bool deckListToo;  // the deck list has its own (local index not 0)
};
constexpr OrderButton kOrderButtons[] = {
    {u"vos_btn_order_id", 0, false},  {u"vos_btn_order_element", 1, true}, {u"vos_btn_order_get", 2, false},
    {u"vos_btn_order_cost", 3, true}, {u"vos_btn_order_class", 4, false},  {u"vos_btn_order_lv", 5, false}};

VosCardPool& Pool() {
    return *VosGetUserData().m_CardPool;
}

VosUISetting& Settings() {
    return VosGetUserData().m_UISetting;
}

bool Named(const GxTaskUIBase* sender, const GxWChar* name) {
    return sender != nullptr && sender->GetTaskLocalName() == name;
}

int32_t PageOf(int32_t page) {
    return page >= 1 && page <= kPages ? page : 1;
}

}  // namespace

SeqVosDeck::SeqVosDeck(GxTaskBase* parent) : SeqVosBase(parent, u"SeqVosDeck") {
    auto* root = new GxTaskFolder(this, u"$ROOT:SeqVosDeck", nullptr, 0);
    m_pUIFolder = new GxTaskFolder(root, u"$UI:SeqVosDeck", nullptr, 0);
    GxCreateUIFromLayout(u"$UI:SeqVosDeck", m_pUIFolder, this, nullptr);
    BuildWidgets();
    SetAcceptUIEventFlag(true);
}

SeqVosDeck::~SeqVosDeck() = default;

GxTaskUIBase* SeqVosDeck::FindWidget(const GxWChar* name, int32_t index) const {
    return dynamic_cast<GxTaskUIBase*>(m_pUIFolder->FindTaskLocal(name, index));
}

template <typename Widget>
Widget* SeqVosDeck::FindOrMake(const GxWChar* name) {
    if (auto* widget = dynamic_cast<Widget*>(m_pUIFolder->FindTaskLocal(name, 0))) return widget;
    // The editor's rules live on these widgets: a layout without them still edits.
    return new Widget(m_pUIFolder, nullptr, name, 0);
}

void SeqVosDeck::BuildWidgets() {
    new GxTaskUINull(this, nullptr, u"mouseup_l_eventcaller", 0);
    m_pLargeCard = new VosTaskUILargeCard(m_pUIFolder, nullptr, u"vos_large_card", 0);
    m_pStockList = FindOrMake<VosTaskUICardListViewFx>(u"vos_lview_stock");
    m_pStockList->m_pInspectorTarget = m_pLargeCard;
    m_pStockList->CreateCardGrid(kStockRows, kStockCardsPerRow, u"vos_litem_stock_card");
    m_pDeckList = FindOrMake<VosTaskUIListViewFx>(u"vos_lview_deck");
    m_pDeckList->BindItemWidgets(u"vos_litem_deck_card", -1);
    m_pDragCard = new VosTaskUIMiniCardIs(this, u"vos_drag_card", 0);
    m_pDragCard->SetCard(nullptr);
    m_pDragCard->Hide();
    m_pFieldWindow = FindOrMake<VosTaskUIDuelFieldPanelFx>(u"vos_tip_field_window_deck");
    const GxVector3 at = m_pFieldWindow->GetWorldPos();
    for (int32_t i = 0; i < VosTaskUIDuelFieldPanelFx::kSlots; ++i) {
        const float left = at.x + 8.0f + 96.0f * static_cast<float>(i);
        m_pFieldWindow->SetSlotRect(i, GxFRect{left, at.y + 50.0f, left + 88.0f, at.y + 174.0f});
    }
    m_pFieldWindow->m_pLargeCard = m_pLargeCard;
    m_pManaGauge = new VosTaskManaGauge(m_pFieldWindow, u"vos_mana_gauge", 0);
    m_pManaGauge->m_Pos = GxVector3(8.0f, 22.0f, 0.0f);
    m_pFieldWindow->m_pManaGauge = m_pManaGauge;
    m_pOverlay = new VosTaskDeckEditStrParam(m_pUIFolder, u"vos_deckedit_overlay", 0);
    m_pHelpPanel = FindOrMake<GxTaskUIPanelFx>(u"vos_tip_helppanel_deck");
    m_pRules = std::make_unique<VosDeckRules>(*m_pFieldWindow, *m_pManaGauge);
    m_DeckFilter.m_KindMask = kKindSpellsAndTraps;
}

void SeqVosDeck::PlaySound(int32_t index, const GxTaskUIBase* sender) const {
    GxSystemSoundPlayerBase* player = GetTaskManage()->GetCore()->GetSystemSoundPlayer();
    if (player != nullptr) player->PlaySystemSound(index, sender != nullptr ? sender->GetSystemSoundID() : 0);
}

bool SeqVosDeck::OpenDialog(const GxWChar* id, const GxWString& text, int32_t type) {
    GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    if (overlay == nullptr || overlay->IsUserDialogActive()) return false;
    overlay->OpenUserDialog(this, id, text, type);
    return true;
}

// ---- entry and leave ----

void SeqVosDeck::OnSequenceEnter(int32_t workIndex) {
    SeqVosBase::OnSequenceEnter(workIndex);
    const int32_t preset = VosGetUserData().m_SelectDeckPreset;
    m_pLargeCard->SetPos(GxVector3(8.0f, 12.0f, 0.0f));
    m_pStockList->m_GridOrigin = GxVector2(8.0f, 80.0f);
    // The sort directions come back as they were saved.
    m_StockFilter.m_SortMode = Settings().m_DeckEdit_StockListOrderTab;
    m_StockFilter.m_Descending = Settings().m_DeckEdit_IsStockListOrderReverse;
    m_DeckFilter.m_SortMode = Settings().m_DeckEdit_DeckListOrderTab;
    m_DeckFilter.m_Descending = Settings().m_DeckEdit_IsDeckListOrderReverse;
    if (preset < 0 || preset >= kEditablePresets) {
        GxPrintError(u"%s/%s (%d)\n", u"SeqVosDeck::OnSequenceEnter", u"編集できないデッキ番号です", preset);
        m_DeckIndex = -1;
        ReturnToCaller();
        return;
    }
    m_DeckIndex = preset;
    LoadWorkingDeck();
}

void SeqVosDeck::OnSequenceLeave(int32_t workIndex) {
    SeqVosBase::OnSequenceLeave(workIndex);
    VosClearDeckCards(kVosEditDeck, kAllKinds);
    m_pFieldWindow->ClearSlots();
    m_pPendingCard = nullptr;
}

void SeqVosDeck::LoadWorkingDeck() {
    ClearDeckCards(kVosEditDeck, kAllKinds);
    VosCardList list;
    Pool().QueryDeckCards(list, VosCardFilter{}, m_DeckIndex);
    for (const VosCardListElement& e : list.m_Elements) {
        VosCardParam& card = *e.m_pCard;
        if (!(card.m_IsPlayerCard && card.IsAssignDeck(kVosEditDeck)))
            Pool().AddToDeck(card.m_CardEntityID, kVosEditDeck, card.m_IsLeader, false);
        const VosCardDeckEntry& from = card.GetDeckEntry(m_DeckIndex);
        VosCardDeckEntry& to = card.GetDeckEntry(kVosEditDeck);
        to.m_GuardianDeckIndex = from.m_GuardianDeckIndex;
        to.m_FieldSet = from.m_FieldSet;
    }
    Refresh(true);
}

void SeqVosDeck::SaveWorkingDeck() {
    if (m_DeckIndex < 0 || m_DeckIndex >= kEditablePresets) return;
    VosClearDeckCards(m_DeckIndex, kAllKinds);
    VosCardList list;
    Pool().QueryDeckCards(list, VosCardFilter{}, kVosEditDeck);
    for (const VosCardListElement& e : list.m_Elements) {
        VosCardParam& card = *e.m_pCard;
        if (!(card.m_IsPlayerCard && card.IsAssignDeck(m_DeckIndex)))
            Pool().AddToDeck(card.m_CardEntityID, m_DeckIndex, card.m_IsLeader, false);
        const VosCardDeckEntry& from = card.GetDeckEntry(kVosEditDeck);
        VosCardDeckEntry& to = card.GetDeckEntry(m_DeckIndex);
        to.m_GuardianDeckIndex = from.m_GuardianDeckIndex;
        to.m_FieldSet = from.m_FieldSet;
    }
}

void SeqVosDeck::ClearDeckCards(int32_t deckIndex, int32_t kindMask) {
    VosClearDeckCards(deckIndex, kindMask);
    m_pFieldWindow->ClearSlots();
    Refresh(false);
}

void SeqVosDeck::ReturnToCaller() {
    GxWString name = VosGetUserData().GetDeckEditReturnScene();
    if (name.empty()) name = u"SeqVosMain";
    GxTaskBase* scene = GetTaskManage()->FindTaskByNameString(name);
    if (scene == nullptr) {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", name);
        return;
    }
    GetTaskManage()->ChangeSequence(0, scene, 0, 0);
}

// ---- the refresh ----

void SeqVosDeck::Refresh(bool resetScroll) {
    m_pRules->PurgeLeaderlessDeck();
    m_pRules->TrimFieldByMana();
    m_pDragCard->SetCard(nullptr);
    m_pPendingCard = nullptr;
    m_pFieldWindow->RefreshFromDeck();
    m_pManaGauge->SetupFromDeck(kVosEditDeck, true);
    m_pOverlay->m_SpellTrapCount = Pool().CountDeckSpellTrapCards(kVosEditDeck);
    const VosCardParam* leader = m_pFieldWindow->GetSlotCard(0)->GetCard();
    m_StockFilter.m_Name = leader != nullptr ? leader->GetData().ShowName : GxWString();
    if (resetScroll) {
        for (int32_t& top : Settings().m_DeckEdit_StockListTopIndexes) top = 0;
        Settings().m_DeckEdit_DeckListTopIndex = 0;
    }
    UpdateTabButtons();
    ShowStockPage(ShownPage() - 1);
    RefreshDeckList();
    m_pHelpPanel->SetText(m_pRules->HelpText());
}

int32_t SeqVosDeck::ShownPage() const {
    // Without a leader only the leader tab is open; the saved page waits for one.
    return Pool().HasLeaderInDeck11() ? PageOf(Settings().m_DeckEdit_StockListCardTabPage) : 1;
}

void SeqVosDeck::UpdateTabButtons() {
    m_StockFilter.m_SortMode = Settings().m_DeckEdit_StockListOrderTab;
    for (const OrderButton& button : kOrderButtons) {
        if (GxTaskUIBase* widget = FindWidget(button.name, 0))
            widget->SetValueBool(button.mode == m_StockFilter.m_SortMode);
        if (GxTaskUIBase* widget = button.deckListToo ? FindWidget(button.name, 1) : nullptr)
            widget->SetValueBool(button.mode == m_DeckFilter.m_SortMode);
    }
    const bool hasLeader = Pool().HasLeaderInDeck11();
    const int32_t page = ShownPage();
    for (int32_t i = 0; i < kPages; ++i) {
        GxTaskUIBase* tab = FindWidget(kTabs[i].name);
        if (tab == nullptr) continue;
        if (i > 0) tab->SetEnabled(hasLeader);
        tab->SetValueBool(i + 1 == page);
    }
    for (int32_t slot = 0; slot < VosTaskUIDuelFieldPanelFx::kSlots; ++slot) {
        if (GxTaskUIBase* reset = FindWidget(u"vos_btn_reset_card", slot))
            reset->SetEnabled(m_pFieldWindow->GetSlotCard(slot)->GetCard() != nullptr);
    }
    m_StockFilter.m_KindMask = kTabs[page - 1].kindMask;
}

void SeqVosDeck::ShowStockPage(int32_t pageIndex) {
    const int32_t page = pageIndex >= 0 && pageIndex < kPages ? pageIndex : 0;
    m_pStockList->FillFromPool(m_StockFilter, Settings().m_DeckEdit_StockListTopIndexes[page], kVosEditDeck);
}

void SeqVosDeck::RefreshDeckList() {
    m_pDeckList->ClearElements();
    m_DeckFilter.m_KindMask = kKindSpellsAndTraps;
    m_SpellTrapList.Clear();
    Pool().QueryDeckCards(m_SpellTrapList, m_DeckFilter, kVosEditDeck);
    for (const VosCardListElement& e : m_SpellTrapList.m_Elements) {
        VosCardParam& card = *e.m_pCard;
        card.m_Corrections.fill(0.0f);
        VosListItemElement element;
        element.m_ID = card.m_CardEntityID;
        VosListItemElement::AddTextCell(element.m_Cells, VosCardFace(card).GetElementIconName(false, 0),
                                        GxWString())
            ->m_Offset = GxVector2(2.0f, 2.0f);
        VosListItemElement::AddTextCell(element.m_Cells, GxWString(),
                                        GxFormatString(u"%d", card.GetEffectiveCost()))
            ->m_Offset = GxVector2(18.0f, 2.0f);
        VosListItemElement::AddTextCell(element.m_Cells, GxWString(), card.GetData().ShowName)->m_Offset =
            GxVector2(38.0f, 2.0f);
        m_pDeckList->AddElement(element);
    }
    m_pDeckList->SetGroupFilter(VosTaskUIListViewFx::kAllGroups, Settings().m_DeckEdit_DeckListTopIndex);
}

// ---- edits ----

void SeqVosDeck::AddFromStock(VosCardParam& card) {
    int32_t slot = -1;
    const GxWString refusal = m_pRules->CheckStockCard(card, slot);
    if (!refusal.empty()) {
        OpenDialog(kDialogSetSpellTrap, refusal, kDialogOk);
        return;
    }
    if (card.GetCardType() != kVosCardGuardian) {
        PlaySound(kSoundDrop, nullptr);
        m_pRules->JoinDeck(card, false, card.GetDeckEntry(kVosEditDeck));
        Refresh(false);
        return;
    }
    const VosCardDeckEntry before = card.GetDeckEntry(kVosEditDeck);
    if (!m_pFieldWindow->SetSlotCard(slot, &card)) return;
    m_pPendingCard = &card;
    const bool changeLeader =
        card.m_IsLeader && Pool().HasLeaderInDeck11() &&
        (Pool().HasFieldSetGuardian(kVosEditDeck) || Pool().CountDeckSpellTrapCards(kVosEditDeck) > 0);
    PlaySound(kSoundDrop, nullptr);
    if (changeLeader) {
        m_pRules->ChangeLeader(card);
    } else {
        if (card.m_IsLeader) {
            if (VosCardParam* old = Pool().FindDeckLeader(kVosEditDeck, true))
                Pool().RemoveFromDeck(old->m_CardEntityID, kVosEditDeck);
        }
        m_pRules->JoinDeck(card, card.m_IsLeader, before);
    }
    Refresh(false);
}

void SeqVosDeck::ChangeStockSort(int32_t mode) {
    Settings().m_DeckEdit_StockListOrderTab = mode;
    m_StockFilter.m_Descending = m_StockFilter.m_SortMode == mode ? !m_StockFilter.m_Descending : false;
    Settings().m_DeckEdit_IsStockListOrderReverse = m_StockFilter.m_Descending;
    Refresh(false);
}

void SeqVosDeck::ChangeDeckSort(int32_t mode) {
    Settings().m_DeckEdit_DeckListOrderTab = mode;
    m_DeckFilter.m_Descending = m_DeckFilter.m_SortMode == mode ? !m_DeckFilter.m_Descending : false;
    m_DeckFilter.m_SortMode = mode;
    Settings().m_DeckEdit_IsDeckListOrderReverse = m_DeckFilter.m_Descending;
    Refresh(false);
}

int32_t SeqVosDeck::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    if (Named(sender, VosTaskUICardListViewFx::kMiniCardName)) {
        auto* mini = dynamic_cast<VosTaskUIMiniCardBase*>(sender);
        if (mini != nullptr && mini->GetCard() != nullptr) AddFromStock(*mini->GetCard());
        return 1;
    }
    if (Named(sender, u"vos_litem_deck_card")) {
        const auto* row = dynamic_cast<VosTaskUIListViewItemIs*>(sender);
        if (row != nullptr) {
            PlaySound(kSoundDrop, sender);
            Pool().RemoveFromDeck(row->GetElement().m_ID, kVosEditDeck);
            Refresh(false);
        }
        return 1;
    }
    if (Named(sender, u"vos_btn_reset_card")) {
        PlaySound(kSoundPush, sender);
        const int32_t slot = sender->GetTaskLocalIndex();
        VosTaskUIMiniCardIs* held = m_pFieldWindow->GetSlotCard(slot);
        if (held == nullptr || held->GetCard() == nullptr) return 1;
        if (slot == 0) {
            OpenDialog(kDialogChangeLeader, u"将队长卡复原的话Warden·法术·陷阱卡也会一起复原，执行吗？",
                       kDialogYesNo);
            return 1;
        }
        Pool().RemoveFromDeck(held->GetCard()->m_CardEntityID, kVosEditDeck);
        Refresh(false);
        return 1;
    }
    for (const OrderButton& button : kOrderButtons) {
        if (!Named(sender, button.name)) continue;
        PlaySound(kSoundOpen, sender);
        if (button.deckListToo && sender->GetTaskLocalIndex() != 0) {
            ChangeDeckSort(button.mode);
        } else {
            ChangeStockSort(button.mode);
        }
        return 1;
    }
    for (int32_t i = 0; i < kPages; ++i) {
        if (!Named(sender, kTabs[i].name)) continue;
        PlaySound(kSoundOpen, sender);
        Settings().m_DeckEdit_StockListCardTabPage = i + 1;
        Refresh(true);
        return 1;
    }
    if (Named(sender, u"vos_btn_decktab_all") || Named(sender, u"vos_btn_usable_element")) {
        PlaySound(kSoundOpen, sender);
        Refresh(true);
        return 1;
    }
    if (Named(sender, u"vos_btn_back_deck")) {
        PlaySound(kSoundPush, sender);
        OpenDialog(kDialogBack, u"编辑未保存，是否继续？", kDialogYesNo);
        return 1;
    }
    if (Named(sender, u"vos_btn_decide_deck")) {
        GxWString message;
        if (m_pRules->ValidateDeck(message) == 1) {
            PlaySound(kSoundPush, sender);
            SaveWorkingDeck();
            ReturnToCaller();
        } else {
            OpenDialog(kDialogError, message, kDialogOk);
        }
        return 1;
    }
    if (Named(sender, u"vos_btn_deck_clear")) {
        OpenDialog(kDialogClearDeck, u"要清除编辑吗？", kDialogYesNo);
        return 1;
    }
    if (Named(sender, u"vos_btn_spelldeck_clear")) {
        OpenDialog(kDialogClearSpellDeck, u"要清除法术和陷阱吗？", kDialogYesNo);
        return 1;
    }
    if (Named(sender, u"btn_dlguser_yes") || Named(sender, u"btn_dlguser_ok")) return OnDialogAnswer(true);
    if (Named(sender, u"btn_dlguser_no")) return OnDialogAnswer(false);
    return 0;
}

int32_t SeqVosDeck::OnDialogAnswer(bool yes) {
    GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    if (overlay == nullptr || overlay->GetUserDialogOwner() != this) return 0;
    const GxWString id = overlay->GetUserDialogID();
    if (yes) {
        if (id == kDialogClearDeck) {
            ClearDeckCards(kVosEditDeck, kAllKinds);
        } else if (id == kDialogClearSpellDeck) {
            ClearDeckCards(kVosEditDeck, kKindSpellsAndTraps);
        } else if (id == kDialogBack) {
            ReturnToCaller();
        } else if (id == kDialogChangeLeader) {
            PlaySound(kSoundDrop, nullptr);
            if (VosCardParam* leader = m_pFieldWindow->GetSlotCard(0)->GetCard())
                Pool().RemoveFromDeck(leader->m_CardEntityID, kVosEditDeck);
            if (m_pPendingCard != nullptr)
                Pool().AddToDeck(m_pPendingCard->m_CardEntityID, kVosEditDeck, m_pPendingCard->m_IsLeader,
                                 true);
            Refresh(false);
        }
    }
    overlay->CloseUserDialog(true);
    return 1;
}
