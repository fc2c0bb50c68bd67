/*
 * Runs the deck editing screen on a working copy. Entering copies the chosen preset into the
 * kVosEditDeck slot, edits change that slot alone, and only the decide button copies it back, so
 * leaving any other way drops the edits. Presses, drops and dialog answers change the pool, mostly
 * through the rules object, and then call Refresh, which applies the deck rules again, ends a drag
 * and refills the field, gauge, tabs and lists from the pool. The saved UI settings hold the open
 * tab, the sort orders and the scroll places, and Refresh reads them back.
 */
#include "game/scenes/deck/seq_vos_deck.h"

#include "core/core.h"
#include "core/render_list.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/system_sound.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "core/ui_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_round_data.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_card_face.h"
#include "game/battlescene/vos_status_lines.h"
#include "game/battlescene/widgets/vos_deck_card_item.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/core/vos_tables.h"
#include "game/scenes/vos_builtin.h"
#include "game/scenes/vos_core.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "ui/ui_null.h"
#include "ui/ui_panel.h"

namespace {

// As a mask, -1 has every bit set, so no kind bit is left out.
constexpr int32_t kAllKinds = -1;
// 12 is the bits 4 and 8 together, the same mask the third stock tab uses.
constexpr int32_t kKindSpellsAndTraps = 12;
constexpr int32_t kPages = 3;
// The drag is drawn over the screen's widgets.
constexpr int32_t kDeckRenderList = 5;
constexpr float kDragDepth = 13000.0f;
constexpr int32_t kDrawDrag = 3;
constexpr float kPlainDepth = 11100.0f;
constexpr int32_t kDrawPlain = 2;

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

// The user data must already hold a card pool: the pointer is dereferenced without a test.
VosCardPool& Pool() {
    return *VosGetUserData().m_CardPool;
}

VosUISetting& Settings() {
    return VosGetUserData().m_UISetting;
}

// Takes a null sender and answers false. The local index is not compared, so handlers for widgets
// that share a name must read GetTaskLocalIndex themselves.
bool Named(const GxTaskUIBase* sender, const GxWChar* name) {
    return sender != nullptr && sender->GetTaskLocalName() == name;
}

// Pages count from 1. A saved value outside the range becomes the first page, not the nearest one:
// 0 and 4 both give 1.
int32_t PageOf(int32_t page) {
    return page >= 1 && page <= kPages ? page : 1;
}

}  // namespace

SeqVosDeck::SeqVosDeck(GxTaskBase* parent) : SeqVosScreen(parent, u"SeqVosDeck") {
    BuildWidgets();
}

SeqVosDeck::~SeqVosDeck() = default;

// Returns the layout's widget when it has both the name and the wanted type. A widget with the
// name but another type fails the cast, and a new one is made just as if none were there, so the
// result is not null.
template <typename Widget>
Widget* SeqVosDeck::FindOrMake(const GxWChar* name) {
    if (auto* widget = dynamic_cast<Widget*>(GetUIFolder()->FindTaskLocal(name, 0))) return widget;
    // The editor's rules live on these widgets: a layout without them still edits.
    return new Widget(GetUIFolder(), nullptr, name, 0);
}

// The order matters here. The large card comes first because the lists and the field window are
// given its pointer, and the rules object comes after the field window and the gauge because it is
// built on references to both.
void SeqVosDeck::BuildWidgets() {
    GxTaskFolder* ui = GetUIFolder();
    m_pMouseUpCaller = new GxTaskUINull(this, nullptr, u"mouseup_l_eventcaller", 0);
    m_pLargeCard = new VosTaskUILargeCard(ui, nullptr, u"vos_large_card", 0);
    m_pStockList = FindOrMake<VosTaskUICardListViewFx>(u"vos_lview_stock");
    BuildChildLayout(*m_pStockList);
    BindListScroll(*m_pStockList, u"vos_btn_scroll_up_large", u"vos_btn_scroll_down_large",
                   u"vos_vsld_scroll_stockwindow");
    m_pStockList->m_pInspectorTarget = m_pLargeCard;
    m_pStockList->CreateCardGrid(kStockRows, kStockCardsPerRow, u"vos_litem_stock_card");
    m_pDeckList = FindOrMake<VosTaskUIListViewFx>(u"vos_lview_deck");
    BuildChildLayout(*m_pDeckList);
    BindListScroll(*m_pDeckList, u"vos_btn_scroll_up_large", u"vos_btn_scroll_down_large",
                   u"vos_vsld_scroll_deckwindow");
    m_pDeckList->BindItemWidgets(u"vos_litem_deck_card", kPressableRowBit);
    // The large card shows the spell or trap under the pointer in the deck list.
    for (int32_t i = 0;; ++i) {
        auto* item =
            dynamic_cast<VosTaskUIDeckCardItemIs*>(m_pDeckList->FindTaskLocal(u"vos_litem_deck_card", i));
        // Rows are numbered from 0 without gaps, so the first index without a row ends the loop. A
        // gap in the numbering would leave the later rows without the large card.
        if (item == nullptr) break;
        m_pLargeCard->AddInspector(item);
    }
    m_pDragCard = new VosTaskUIMiniCardIs(this, u"vos_drag_card", 0);
    m_pDragCard->SetCard(nullptr);
    m_pDragCard->Hide();
    m_pFieldWindow = FindOrMake<VosTaskUIDuelFieldPanelFx>(u"vos_tip_field_window_deck");
    const GxVector3 at = m_pFieldWindow->GetWorldPos();
    for (int32_t i = 0; i < VosTaskUIDuelFieldPanelFx::kSlots; ++i) {
        // Slots lie 96 apart and are 88 wide, which leaves a gap of 8. Slot 2 starts at 8 + 192 =
        // 200 from the window's left edge and ends at 288.
        const float left = at.x + 8.0f + 96.0f * static_cast<float>(i);
        m_pFieldWindow->SetSlotRect(i, GxFRect{left, at.y + 50.0f, left + 88.0f, at.y + 174.0f});
    }
    m_pFieldWindow->m_pLargeCard = m_pLargeCard;
    // Every field slot's card, the leader's too, is shown large under the pointer.
    for (int32_t i = 0; i < VosTaskUIDuelFieldPanelFx::kSlots; ++i)
        m_pLargeCard->AddInspector(m_pFieldWindow->GetSlotCard(i));
    m_pManaGauge = new VosTaskManaGauge(m_pFieldWindow, u"vos_mana_gauge", 0);
    m_pManaGauge->m_Pos = GxVector3(8.0f, 22.0f, 0.0f);
    m_pFieldWindow->m_pManaGauge = m_pManaGauge;
    BuildChildLayout(*m_pFieldWindow);
    // Over its window, which is drawn over the screen's background.
    m_pManaGauge->m_RenderList = GxTaskUIBase::kRenderList;
    // One step above the window's own order value, so the gauge follows the window if that value
    // changes.
    m_pManaGauge->m_DrawOrderZ = m_pFieldWindow->GetOrderZ() + 1.0f;
    m_pOverlay = new VosTaskDeckEditStrParam(ui, u"vos_deckedit_overlay", 0);
    const auto firstPattern = [](GxTaskUIBase* panel) {
        // The cast gives null for a null panel as well as for another type, so callers may pass
        // either and nothing happens.
        if (auto* patterned = dynamic_cast<GxTaskUIPanelIs*>(panel)) patterned->SetPatternIndex(0);
    };
    m_pHelpPanel = FindWidget(u"vos_tip_helppanel_deck");
    if (m_pHelpPanel == nullptr)
        m_pHelpPanel = new GxTaskUIPanelFx(ui, nullptr, u"vos_tip_helppanel_deck", 0);
    firstPattern(m_pHelpPanel);
    // The card text panel is the large card's description window.
    if (GxTaskUIBase* desc = FindWidget(u"vos_tip_carddesc_deck")) {
        firstPattern(desc);
        m_pLargeCard->m_pDescText = desc;
    }
    // The title's figures (a spell's power) are the working deck's.
    m_pLargeCard->m_TitleDeckIndex = kVosEditDeck;
    m_pOrganizeWindow = FindOrMake<GxTaskUIPanelFx>(u"vos_tip_autoorganize_window");
    BuildChildLayout(*m_pOrganizeWindow);
    m_pOrganizeWindow->SetModalFlag(true);
    // Paused means closed: IsAutoOrganizeOpen reads this state and there is no separate flag, so
    // the window has to start paused.
    m_pOrganizeWindow->Pause();
    m_pRules = std::make_unique<VosDeckRules>(*m_pFieldWindow, *m_pManaGauge);
    m_DeckFilter.m_KindMask = kKindSpellsAndTraps;
}

// Returns false when there is no overlay or another user dialog is up. The text is then dropped
// and not queued, so a caller that ignores the result loses its message or question, and the
// player has to press again.
bool SeqVosDeck::OpenDialogIfFree(const GxWChar* id, const GxWString& text, int32_t type,
                                  GxQuestionFocus focus) {
    GxSystemOverlayBase* overlay = Overlay();
    if (overlay == nullptr || overlay->IsUserDialogActive()) return false;
    OpenDialog(id, text, type, focus);
    return true;
}

// ---- entry and leave ----

void SeqVosDeck::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    LoadVisitPictures(u"bg_deck.png", u"ui_vosdeck.gis");
    // The counts of the picture loads start again with this visit.
    if (GxSharedAssetManage* assets = GetTaskManage()->GetCore()->GetSharedAssetManage())
        assets->GetJobManage().ResetJobCounters();
    const int32_t preset = VosGetUserData().m_SelectDeckPreset;
    m_pLargeCard->SetPos(GxVector3(8.0f, 12.0f, 0.0f));
    m_pStockList->m_GridOrigin = GxVector2(8.0f, 80.0f);
    // The sort directions come back as they were saved.
    m_StockFilter.m_SortMode = Settings().m_DeckEdit_StockListOrderTab;
    m_StockFilter.m_Descending = Settings().m_DeckEdit_IsStockListOrderReverse;
    // The deck list's mode has to be taken from the settings here: UpdateTabButtons reloads only
    // the stock list's mode.
    m_DeckFilter.m_SortMode = Settings().m_DeckEdit_DeckListOrderTab;
    m_DeckFilter.m_Descending = Settings().m_DeckEdit_IsDeckListOrderReverse;
    if (preset < 0 || preset >= kEditablePresets) {
        GxPrintError(u"%s/%s (%d)\n", u"SeqVosDeck::OnSequenceEnter", u"編集できないデッキ番号です", preset);
        // -1 stands for no preset. SaveWorkingDeck and HasUnsavedEdits both test for it, so a
        // refused entry can neither write a deck nor report edits.
        m_DeckIndex = -1;
        ReturnToCaller();
        return;
    }
    // Set before the load, which reads the preset number from this member.
    m_DeckIndex = preset;
    LoadWorkingDeck();
    // The window may still be open from an earlier visit.
    if (IsAutoOrganizeOpen()) CloseAutoOrganize();
}

int32_t SeqVosDeck::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    // Events the first pass queues run in the same frame.
    ProcessUIEvents(nullptr);
    CountUpdate();
    ProcessUIEvents(nullptr);
    // The state does not run during a scene change, while the events above are still handled.
    if (!IsTransiting()) ExecuteCurrentState();
    return 0;
}

void SeqVosDeck::OnSequenceLeave(int32_t workIndex) {
    SeqVosScreen::OnSequenceLeave(workIndex);
    // The free function is called here, not the member ClearDeckCards, which would also refresh
    // the lists of a screen that is being left. Whatever was not saved to the preset goes with the
    // working deck.
    VosClearDeckCards(kVosEditDeck, kAllKinds);
    m_pFieldWindow->ClearSlots();
    m_pPendingCard = nullptr;
}

// Fills the working deck from the preset m_DeckIndex, which must be valid. The clear already runs
// one Refresh on the emptied deck; the one at the end shows the loaded cards and puts the lists at
// their tops.
void SeqVosDeck::LoadWorkingDeck() {
    ClearDeckCards(kVosEditDeck, kAllKinds);
    VosCardList list;
    Pool().QueryDeckCards(list, VosCardFilter{}, m_DeckIndex);
    for (const VosCardListElement& e : list.m_Elements) {
        VosCardParam& card = *e.m_pCard;
        // Only a player card that is already in the working deck skips the add.
        if (!(card.m_IsPlayerCard && card.IsAssignDeck(kVosEditDeck)))
            Pool().AddToDeck(card.m_CardEntityID, kVosEditDeck, card.m_IsLeader, false);
        const VosCardDeckEntry& from = card.GetDeckEntry(m_DeckIndex);
        VosCardDeckEntry& to = card.GetDeckEntry(kVosEditDeck);
        // Copied after the add, so that the preset's own slot and field state are what remains in
        // the entry.
        to.m_GuardianDeckIndex = from.m_GuardianDeckIndex;
        to.m_FieldSet = from.m_FieldSet;
    }
    Refresh(true);
}

void SeqVosDeck::SaveWorkingDeck() {
    // Without a valid preset nothing is cleared or written.
    if (m_DeckIndex < 0 || m_DeckIndex >= kEditablePresets) return;
    // The preset is emptied first, so that cards taken out during the edit do not stay in it. The
    // working deck has its own entry on each card and is read afterwards.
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

// Compares the two deck entries of each owned card, so it is the result that counts and not the
// steps: a card taken off and put back in the same slot is no edit, while one moved from guardian
// index 0 to 2 is. Sort orders, tabs and scroll places are not looked at.
bool SeqVosDeck::HasUnsavedEdits() const {
    if (m_DeckIndex < 0 || m_DeckIndex >= kEditablePresets) return false;
    for (const VosCardListElement& e : VosGetUserData().m_CardPool->GetOwnedList().m_Elements) {
        const VosCardParam& card = *e.m_pCard;
        const VosCardDeckEntry& working = card.GetDeckEntry(kVosEditDeck);
        const VosCardDeckEntry& preset = card.GetDeckEntry(m_DeckIndex);
        if (working.m_IsAssignDeck != preset.m_IsAssignDeck) return true;
        // Slot and field state are compared only for a card that is in both decks; for a card in
        // neither they have no meaning.
        if (working.m_IsAssignDeck && (working.m_GuardianDeckIndex != preset.m_GuardianDeckIndex ||
                                       working.m_FieldSet != preset.m_FieldSet))
            return true;
    }
    return false;
}

// For a clear during editing: the field slots are emptied and the views rebuilt along with the
// deck, keeping the scroll places.
void SeqVosDeck::ClearDeckCards(int32_t deckIndex, int32_t kindMask) {
    VosClearDeckCards(deckIndex, kindMask);
    m_pFieldWindow->ClearSlots();
    Refresh(false);
}

// Leaves without saving, so a caller that wants the edits kept must save first. An empty return
// name falls back to SeqVosMain; a name that finds no scene is logged and the editor stays open.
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
    // The card pictures of the lists refilled below load again as they are shown.
    ReleaseCardImages();
    // The rules come before the views: they may take cards out of the deck, and the field, gauge
    // and lists below must show what is left.
    m_pRules->PurgeLeaderlessDeck();
    m_pRules->TrimFieldByMana();
    // When a drag has a tab to restore, this calls Refresh(false) again from inside. CancelDrag
    // sets m_RestoreTab to -1 before that call, so the inner run returns early and the nesting
    // stops at one level.
    CancelDrag();
    m_pPendingCard = nullptr;
    m_pFieldWindow->RefreshFromDeck();
    m_pManaGauge->SetupFromDeck(kVosEditDeck, true);
    m_pOverlay->m_SpellTrapCount = Pool().CountDeckSpellTrapCards(kVosEditDeck);
    const VosCardParam* leader = m_pFieldWindow->GetSlotCard(0)->GetCard();
    // The stock filter carries the leader's shown name, or an empty one while slot 0 holds no
    // card. It must be set before the stock list is filled below.
    m_StockFilter.m_Name = leader != nullptr ? leader->GetData().ShowName : GxWString();
    if (resetScroll) {
        // Zeroed before the lists are filled, since both fills read these places from the
        // settings.
        for (int32_t& top : Settings().m_DeckEdit_StockListTopIndexes) top = 0;
        Settings().m_DeckEdit_DeckListTopIndex = 0;
    }
    // Must run before ShowStockPage, because it sets the kind mask that the fill uses. Pages count
    // from 1 and the page index from 0, so page 3 is shown as index 2.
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
        // The deck list's copy of a sort button has the local index 1, the stock list's has 0.
        if (GxTaskUIBase* widget = button.deckListToo ? FindWidget(button.name, 1) : nullptr)
            widget->SetValueBool(button.mode == m_DeckFilter.m_SortMode);
    }
    const bool hasLeader = Pool().HasLeaderInDeck11();
    const int32_t page = ShownPage();
    for (int32_t i = 0; i < kPages; ++i) {
        GxTaskUIBase* tab = FindWidget(kTabs[i].name);
        if (tab == nullptr) continue;
        // The leader tab at index 0 is left enabled, as it is the way to get a leader in the first
        // place.
        if (i > 0) tab->SetEnabled(hasLeader);
        tab->SetValueBool(i + 1 == page);
    }
    for (int32_t slot = 0; slot < VosTaskUIDuelFieldPanelFx::kSlots; ++slot) {
        // The reset button may belong to the field window or to the screen, depending on the
        // layout, so both places are searched.
        GxTaskUIBase* reset = FindWidget(u"vos_btn_reset_card", slot, m_pFieldWindow);
        if (reset == nullptr) reset = FindWidget(u"vos_btn_reset_card", slot);
        if (reset != nullptr) reset->SetEnabled(m_pFieldWindow->GetSlotCard(slot)->GetCard() != nullptr);
    }
    // The mask follows the page really shown, not the saved one: with page 3 saved but no leader
    // in the deck, the page is 1 and the mask is 1.
    m_StockFilter.m_KindMask = kTabs[page - 1].kindMask;
}

// Takes an index from 0; one out of range shows the first page. Only the scroll place depends on
// it: the kinds come from m_StockFilter, so UpdateTabButtons has to run first.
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
        // Zeroed ahead of the cost read below. The card is a reference into the pool's list, so
        // the zeroes stay on the card itself.
        card.m_Corrections.fill(0.0f);
        VosListItemElement element;
        // The row carries the card's entity ID, which is what a press on the row hands to
        // RemoveFromDeck.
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
    // An empty text means the card may join; any other text is shown to the player as the reason.
    // The slot starts at -1 and is used below only for a guardian.
    const GxWString refusal = m_pRules->CheckStockCard(card, slot);
    if (!refusal.empty()) {
        OpenDialogIfFree(kDialogSetSpellTrap, refusal, kDialogOk);
        return;
    }
    // Spells and traps take no field slot, so they join the deck straight away.
    if (card.GetCardType() != kVosCardGuardian) {
        PlaySound(kSoundDrop, nullptr);
        m_pRules->JoinDeck(card, false, card.GetDeckEntry(kVosEditDeck));
        Refresh(false);
        return;
    }
    // A copy and not a reference, taken before SetSlotCard, so that JoinDeck gets the entry as it
    // was before the card was placed.
    const VosCardDeckEntry before = card.GetDeckEntry(kVosEditDeck);
    if (!m_pFieldWindow->SetSlotCard(slot, &card)) return;
    m_pPendingCard = &card;
    // The full leader change is needed only when the deck has a leader and also holds a fielded
    // guardian, a spell or a trap. With a leader alone, the old one is simply taken out before the
    // new one joins.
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
    // The filter still holds the old mode here, because only the refresh below copies the new one
    // from the settings. Pressing the same button again flips the direction, and another button
    // starts ascending: cost pressed twice after id gives ascending, then descending.
    m_StockFilter.m_Descending = m_StockFilter.m_SortMode == mode ? !m_StockFilter.m_Descending : false;
    Settings().m_DeckEdit_IsStockListOrderReverse = m_StockFilter.m_Descending;
    Refresh(false);
}

void SeqVosDeck::ChangeDeckSort(int32_t mode) {
    Settings().m_DeckEdit_DeckListOrderTab = mode;
    // The comparison must come before the next line stores the new mode, otherwise each press
    // would look like a repeat. Unlike the stock list's, this mode is stored by hand, as no
    // refresh copies it from the settings.
    m_DeckFilter.m_Descending = m_DeckFilter.m_SortMode == mode ? !m_DeckFilter.m_Descending : false;
    m_DeckFilter.m_SortMode = mode;
    Settings().m_DeckEdit_IsDeckListOrderReverse = m_DeckFilter.m_Descending;
    Refresh(false);
}

// Tries the names one after another and returns 1 for a press it has handled, even when nothing
// changed, such as a press on an empty card place. The base class goes first, and what it takes
// ends here with 0.
int32_t SeqVosDeck::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    if (Named(sender, VosTaskUICardListViewFx::kMiniCardName)) {
        auto* mini = dynamic_cast<VosTaskUIMiniCardBase*>(sender);
        if (mini != nullptr && mini->GetCard() != nullptr) AddFromStock(*mini->GetCard());
        return 1;
    }
    if (Named(sender, u"vos_duelfield_card")) {
        auto* mini = dynamic_cast<VosTaskUIMiniCardBase*>(sender);
        // A leader cannot be dragged; it is taken off through the reset button, which asks first.
        if (mini != nullptr && mini->GetCard() != nullptr && !mini->GetCard()->m_IsLeader)
            StartDrag(*mini->GetCard());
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
        // Slot 0 is the leader's, and the other cards go with it, so the player is asked. The
        // other slots are emptied at once.
        if (slot == 0) {
            OpenDialogIfFree(kDialogChangeLeader, u"将队长卡复原的话Warden·法术·陷阱卡也会一起复原，执行吗？",
                             kDialogYesNo, GxQuestionFocus::kSafeAnswer);
            return 1;
        }
        Pool().RemoveFromDeck(held->GetCard()->m_CardEntityID, kVosEditDeck);
        Refresh(false);
        return 1;
    }
    for (const OrderButton& button : kOrderButtons) {
        if (!Named(sender, button.name)) continue;
        PlaySound(kSoundOpen, sender);
        // A button without a deck list copy sorts the stock whatever its index.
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
        // Each tab opens where the player left it: the places are kept per tab.
        Refresh(false);
        return 1;
    }
    if (Named(sender, u"vos_btn_decktab_all") || Named(sender, u"vos_btn_usable_element")) {
        PlaySound(kSoundOpen, sender);
        // Unlike a tab press, this sends each list back to its top.
        Refresh(true);
        return 1;
    }
    if (Named(sender, u"vos_btn_back_deck")) {
        PlaySound(kSoundPush, sender);
        // The question only where there is something to lose.
        if (HasUnsavedEdits()) {
            OpenDialogIfFree(kDialogBack, u"编辑未保存，是否继续？", kDialogYesNo,
                             GxQuestionFocus::kSafeAnswer);
        } else {
            ReturnToCaller();
        }
        return 1;
    }
    if (Named(sender, u"vos_btn_decide_deck")) {
        GxWString message;
        // Only the result 1 lets the deck be saved; for any other the message goes into the error
        // dialog and the editor stays open.
        if (m_pRules->ValidateDeck(message) == 1) {
            PlaySound(kSoundPush, sender);
            // Must come before the return, because leaving the scene empties the working deck.
            SaveWorkingDeck();
            ReturnToCaller();
        } else {
            OpenDialogIfFree(kDialogError, message, kDialogOk);
        }
        return 1;
    }
    if (Named(sender, u"vos_btn_deck_clear")) {
        OpenDialogIfFree(kDialogClearDeck, u"要清除编辑吗？", kDialogYesNo, GxQuestionFocus::kSafeAnswer);
        return 1;
    }
    if (Named(sender, u"vos_btn_spelldeck_clear")) {
        OpenDialogIfFree(kDialogClearSpellDeck, u"要清除法术和陷阱吗？", kDialogYesNo,
                         GxQuestionFocus::kSafeAnswer);
        return 1;
    }
    // Returns 0 for a sender that is not one of the organise window's buttons, and the search goes
    // on below.
    if (const int32_t taken = OnAutoOrganizeButton(sender)) return taken;
    if (Named(sender, u"vos_btn_auto_organize")) {
        PlaySound(kSoundOpen, sender);
        if (!IsAutoOrganizeOpen()) OpenAutoOrganize();
        return 1;
    }
    if (Named(sender, u"btn_dlguser_yes") || Named(sender, u"btn_dlguser_ok")) return OnDialogAnswer(true);
    if (Named(sender, u"btn_dlguser_no")) return OnDialogAnswer(false);
    return 0;
}

int32_t SeqVosDeck::OnDialogAnswer(bool yes) {
    GxSystemOverlayBase* overlay = Overlay();
    // A dialog opened by another task is left for its owner to answer and close.
    if (overlay == nullptr || overlay->GetUserDialogOwner() != this) return 0;
    const GxWString id = overlay->GetUserDialogID();
    if (yes) {
        // The refusal and error dialogs match none of these branches, so their OK button only
        // closes them. A no skips the branches and closes the dialog as well.
        if (id == kDialogClearDeck) {
            ClearDeckCards(kVosEditDeck, kAllKinds);
        } else if (id == kDialogClearSpellDeck) {
            ClearDeckCards(kVosEditDeck, kKindSpellsAndTraps);
        } else if (id == kDialogBack) {
            ReturnToCaller();
        } else if (id == kDialogChangeLeader) {
            PlaySound(kSoundDrop, nullptr);
            // Only the leader is taken out here. The Refresh below then runs PurgeLeaderlessDeck
            // on the cards that remain.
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

// ---- drag and drop ----

VosCardParam* SeqVosDeck::GetDraggedCard() const {
    return m_pDragCard->GetCard();
}

// The card held by the drag widget is the whole drag state, so setting it to null ends the drag.
bool SeqVosDeck::IsDragging() const {
    return GetDraggedCard() != nullptr;
}

void SeqVosDeck::StartDrag(VosCardParam& card) {
    // PageOf keeps this between 1 and 3, so it cannot be mistaken for the -1 that means there is
    // no tab to restore.
    m_RestoreTab = PageOf(Settings().m_DeckEdit_StockListCardTabPage);
    Settings().m_DeckEdit_StockListCardTabPage = 2;
    Settings().m_DeckEdit_StockListTopIndexes[1] = 0;
    // These two calls stand in for Refresh, which would run CancelDrag and put the old tab back at
    // once.
    UpdateTabButtons();
    ShowStockPage(1);
    // The field card keeps its hover while the pointer carries its picture away.
    const int32_t slot = card.GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex + 1;
    if (VosTaskUIMiniCardIs* fieldCard = m_pFieldWindow->GetSlotCard(slot)) fieldCard->m_IsHoverHold = true;
    m_pDragCard->SetCard(&card);
    m_pDragCard->Show();
}

// StartDrag does not note which slot it marked, and a drop can move the card, so each slot is
// released.
void SeqVosDeck::ReleaseHoverHolds() {
    for (int32_t slot = 0; slot < VosTaskUIDuelFieldPanelFx::kSlots; ++slot)
        if (VosTaskUIMiniCardIs* fieldCard = m_pFieldWindow->GetSlotCard(slot))
            fieldCard->m_IsHoverHold = false;
}

// Also runs within each Refresh, so it has to do no harm without a drag: it then empties the drag
// card and returns at the test for -1.
void SeqVosDeck::CancelDrag() {
    m_pDragCard->SetCard(nullptr);
    m_pDragCard->Hide();
    ReleaseHoverHolds();
    if (m_RestoreTab == -1) return;
    // The guardian tab the drag opened stays when it was the one open before.
    Settings().m_DeckEdit_StockListCardTabPage = m_RestoreTab;
    // Reset before the refresh, which calls this method again; the other way round the two would
    // call each other without end.
    m_RestoreTab = -1;
    Refresh(false);
}

int32_t SeqVosDeck::OnMouseLeftUp(const GxVector2& /*pos*/, uint32_t /*keys*/) {
    // Makes the release arrive in OnUIClickEvent with this widget as sender, where it cancels a
    // drag still under way. If a drop has already ended the drag, the handler returns at its first
    // test.
    m_pMouseUpCaller->RaiseEvent(kUIEventLButtonUp);
    return 0;
}

// Acts only while a card is dragged. The sender is the place of the drop: a field slot, the deck
// list, a stock card, or the mouse-up caller when it is to be refused. A refusal leaves the deck
// as it was and restores the tab.
int32_t SeqVosDeck::OnUIClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    VosCardParam* dragged = GetDraggedCard();
    if (dragged == nullptr || sender == nullptr) return 0;
    const auto refuse = [this] {
        CancelDrag();
        PlaySound(kSoundCancel, nullptr);
        return 1;
    };
    if (sender == m_pFieldWindow) {
        // The event's value is the slot under the pointer; without an event the slot is -1.
        const int32_t slot = event != nullptr ? event->m_Value : -1;
        const VosCardDeckEntry before = dragged->GetDeckEntry(kVosEditDeck);
        if (!m_pFieldWindow->SetSlotCard(slot, dragged)) return refuse();
        PlaySound(kSoundDrop, nullptr);
        m_pRules->JoinDeck(*dragged, dragged->m_IsLeader, before);
        // An accepted drop needs no CancelDrag of its own, since Refresh calls it and so restores
        // the tab too.
        Refresh(false);
        return 1;
    }
    if (sender == m_pDeckList) {
        // The list refuses a card already in the working deck, a guardian, and a card that would
        // exceed the limit: with the count equal to kVosDeckSpellTrapMax there is no room left.
        if (dragged->IsAssignDeck(kVosEditDeck) || dragged->GetCardType() == kVosCardGuardian ||
            Pool().CountDeckSpellTrapCards(kVosEditDeck) >= kVosDeckSpellTrapMax)
            return refuse();
        PlaySound(kSoundDrop, nullptr);
        m_pRules->JoinDeck(*dragged, false, dragged->GetDeckEntry(kVosEditDeck));
        Refresh(false);
        return 1;
    }
    if (Named(sender, VosTaskUICardListViewFx::kMiniCardName)) {
        auto* mini = dynamic_cast<VosTaskUIMiniCardBase*>(sender);
        VosCardParam* stock = mini != nullptr ? mini->GetCard() : nullptr;
        // The exchange is tested here at the drop (the hover gives the same answer).
        const int32_t slot = dragged->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex + 1;
        // The stock card must fit the slot the dragged card came from, not one under the pointer.
        // The rules may still refuse the exchange in the next test.
        if (stock == nullptr || !m_pFieldWindow->CanPlaceCard(slot, stock)) return refuse();
        if (!m_pRules->SwapIntoDeck(*dragged, *stock)) return refuse();
        PlaySound(kSoundDrop, nullptr);
        Refresh(false);
        return 1;
    }
    if (sender == m_pMouseUpCaller) return refuse();
    return 0;
}

int32_t SeqVosDeck::OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (sender == m_pDeckList || sender == m_pStockList || sender == m_pFieldWindow) return 1;
    if (!Named(sender, VosTaskUICardListViewFx::kMiniCardName)) return 0;
    const auto* mini = dynamic_cast<VosTaskUIMiniCardBase*>(sender);
    // A stock card accepts the hover only as a place to drop, so it needs both a drag under way
    // and a card to exchange.
    return IsDragging() && mini != nullptr && mini->GetCard() != nullptr ? 1 : 0;
}

int32_t SeqVosDeck::OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (sender == m_pStockList) {
        // Stored under the page shown and not the saved one: with page 2 saved but no leader in
        // the deck, the leader tab is on view and index 0 gets the place.
        Settings().m_DeckEdit_StockListTopIndexes[ShownPage() - 1] = m_pStockList->GetValueInt();
        return 1;
    }
    if (sender == m_pDeckList) {
        Settings().m_DeckEdit_DeckListTopIndex = m_pDeckList->GetValueInt();
        return 1;
    }
    return SeqVosBase::OnUIValueChangedEvent(sender, event);
}

int32_t SeqVosDeck::SubmitDraw(int32_t step, int64_t elapsed) {
    if (GxTaskRenderManage* list = GetTaskManage()->GetCore()->GetRenderList(kDeckRenderList)) {
        // The screen enters the list twice at different depths, and Draw tells the two passes
        // apart by the parameter given here. Without the list the screen still submits its normal
        // drawing.
        list->AddTask(kPlainDepth, this, kDrawPlain, kGxRenderAddAscending);
        list->AddTask(kDragDepth, this, kDrawDrag, kGxRenderAddAscending);
    }
    return SeqVosScreen::SubmitDraw(step, elapsed);
}

int32_t SeqVosDeck::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam == kDrawPlain) return 0;
    if (drawParam == kDrawDrag) {
        if (VosCardParam* dragged = GetDraggedCard()) {
            // The highlights are drawn first, so the carried card lies over them.
            m_pFieldWindow->DrawPlaceHighlights(dragged);
            // The dragged card follows the pointer.
            m_pDragCard->DrawAtCursor();
        }
        return 0;
    }
    return SeqVosScreen::Draw(drawParam, listIndex);
}

// ---- the organise window ----

bool SeqVosDeck::IsAutoOrganizeOpen() const {
    return !m_pOrganizeWindow->IsPaused();
}

void SeqVosDeck::OpenAutoOrganize() {
    OpenModalWindow(*m_pOrganizeWindow);
}

void SeqVosDeck::CloseAutoOrganize() {
    CloseModalWindow(*m_pOrganizeWindow);
}

int32_t SeqVosDeck::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    if (!IsAutoOrganizeOpen()) return 0;
    GxTaskUIBase* cancel = FindWidget(u"vos_btn_cancel_organize", 0, m_pOrganizeWindow);
    if (cancel == nullptr) cancel = FindWidget(u"vos_btn_cancel_organize");
    // A button that exists but may not take input now blocks the right click as well. With no
    // button in the layout, the click still closes the window.
    if (cancel != nullptr && !IsUIInputAllowed(cancel, 0)) return 0;
    // The cancel button's press, whether the layout made the button or not.
    PlaySound(kSoundCancel, cancel);
    CloseAutoOrganize();
    return 1;
}

// Mode and element presses only store the choice; nothing touches the deck until the OK button
// hands both to the rules. Cancel closes the window and keeps the stored choices for the next
// time.
int32_t SeqVosDeck::OnAutoOrganizeButton(GxTaskUIBase* sender) {
    static constexpr const GxWChar* kModes[] = {u"vos_btn_organize_lv", u"vos_btn_organize_balance",
                                                u"vos_btn_organize_attack", u"vos_btn_organize_hp"};
    static constexpr const GxWChar* kElementNames[] = {
        u"vos_btn_organize_elem_none",  u"vos_btn_organize_elem_mono",  u"vos_btn_organize_elem_fire",
        u"vos_btn_organize_elem_water", u"vos_btn_organize_elem_plant", u"vos_btn_organize_elem_light",
        u"vos_btn_organize_elem_dark"};
    for (int32_t mode = 0; mode < 4; ++mode) {
        if (!Named(sender, kModes[mode])) continue;
        PlaySound(kSoundOpen, sender);
        // The mode is the button's position in kModes, 0 to 3, so changing the order of the names
        // changes what AutoOrganize is told.
        m_OrganizeMode = mode;
        return 1;
    }
    for (int32_t i = 0; i < 7; ++i) {
        if (!Named(sender, kElementNames[i])) continue;
        PlaySound(kSoundOpen, sender);
        // The first name gives -1 and the rest count from 0: mono is 0, fire is 1 and dark, at
        // position 6, is 5.
        m_OrganizeElement = i - 1;
        return 1;
    }
    if (Named(sender, u"vos_btn_ok_organize")) {
        PlaySound(kSoundDecide, sender);
        m_pRules->AutoOrganize(m_OrganizeMode, m_OrganizeElement);
        Refresh(false);
        if (IsAutoOrganizeOpen()) CloseAutoOrganize();
        return 1;
    }
    if (Named(sender, u"vos_btn_cancel_organize")) {
        PlaySound(kSoundCancel, sender);
        if (IsAutoOrganizeOpen()) CloseAutoOrganize();
        return 1;
    }
    return 0;
}

// ---- developer keys ----

int32_t SeqVosDeck::OnKeyDown(uint32_t virtualKey, uint32_t keyData) {
    const GxSystemConfig* config = GetTaskManage()->GetCore()->GetSystemConfig();
    // Without the debug flag each key goes to the base screen untouched.
    if (config == nullptr || !config->m_DebugModeFlag) return SeqVosScreen::OnKeyDown(virtualKey, keyData);
    switch (virtualKey) {
        // The codes 0x31 to 0x33 are the digit keys 1 to 3 of the main keyboard.
        case 0x31:
            GiveTestCards();
            Refresh(false);
            return 1;
        case 0x32:
            return 1;
        case 0x33: {
            // Written through a temporary file renamed over the old one.
            VosUserRoundData local;
            VosCore* core = VosCore::GetInstance();
            // Without a core or round data, the freshly made local object is written instead.
            VosUserRoundData* round =
                core != nullptr && core->GetRoundData() != nullptr ? core->GetRoundData() : &local;
            round->SaveFile(true, VosCore::GetRoundDataPath());
            return 0;
        }
        default:
            return SeqVosScreen::OnKeyDown(virtualKey, keyData);
    }
}

bool SeqVosDeck::TakesKeyPress(const GxTaskUIBase& widget) const {
    // A field card's press starts a drag that only the mouse can drop; the
    // slot's reset button takes the card off by key.
    return !Named(&widget, u"vos_duelfield_card") && &widget != m_pDragCard;
}

std::vector<GxWString> SeqVosDeck::BackKeyButtons() const {
    // The organise window's cancel stands before the screen's back button, as the window lies over
    // the screen.
    return {u"vos_btn_cancel_organize", u"vos_btn_back_deck"};
}

// Collects up to 900 named card rows, cuts them to 896 and adds those not yet owned. Rows with an
// empty name, a name starting with L or one found among the common party parameters do not count
// towards the 900.
void SeqVosDeck::GiveTestCards() {
    static constexpr size_t kCollected = 900;
    static constexpr size_t kGiven = 896;
    const DBVosCard& table = VosGetGameTables().m_Card;
    std::vector<int32_t> rows;
    for (int32_t id = 1; id < DBVosCard::kCapacity && rows.size() < kCollected; ++id) {
        const GxWString& name = table.GetRow(id).Name;
        if (name.empty() || name.front() == u'L') continue;
        if (VosGetUserData().FindCommonPartyParam(name) != nullptr) continue;
        rows.push_back(id);
    }
    if (rows.size() > kGiven) rows.resize(kGiven);
    for (int32_t id : rows) {
        const DBVosCardRow& row = table.GetRow(id);
        bool owned = false;
        // Only guardians are matched, by name, so a spell or trap row goes on to AddCard at each
        // press of the key.
        for (const VosCardListElement& e : Pool().GetOwnedList().m_Elements)
            owned = owned ||
                    (e.m_pCard->GetCardType() == kVosCardGuardian && e.m_pCard->GetData().Name == row.Name);
        if (owned) continue;
        VosCardParam* card = Pool().AddCard(id, 10, false);
        // A card that can lead but was not made a leader is turned into one by hand, and its skill
        // parameters are built again after the flag has changed.
        if (card != nullptr && row.LeaderEnableFlag != 0 && !card->m_IsLeader) {
            card->m_IsLeader = true;
            card->BuildSkillParams();
        }
    }
}

int64_t SeqVosDeck::GetNextWake(int64_t /*frameUs*/) const {
    // A carried card's places pulse every frame.
    if (!IsExactly<SeqVosDeck>() || IsDragging()) return kGxTaskWakeEveryFrame;
    return ScreenWake();
}
