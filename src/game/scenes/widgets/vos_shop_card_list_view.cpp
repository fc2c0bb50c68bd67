/*
 * Fills the shop's buying and selling grids from the card pool. FillFromPool queries the pool and
 * builds row records in which each card takes a fixed run of cells; ShowRow later puts such a
 * record on a row and its mini cards. CreateCardGrid has to run before a fill, because it makes
 * the rows and mini cards. A pick is stored on the card itself, as m_IsShopSelect, so counting,
 * collecting and clearing query the pool again and do not depend on what the grid shows.
 */
#include "game/scenes/widgets/vos_shop_card_list_view.h"

#include "core/core_lookups.h"
#include "core/seq_base.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_user_data.h"

namespace {

// Guardians, spells, traps and items (a leader passes on bit 0).
constexpr int32_t kKindsButLeaders = 30;
// The five low bits: 30 covers bits 1 to 4, and bit 0 adds the leaders.
constexpr int32_t kAllKinds = 31;
constexpr int32_t kPriceFont = 3;

// The pool is read from the user data at each call and dereferenced at once, so it must exist
// before a view is filled or counted.
VosCardPool& Pool() {
    return *VosGetUserData().m_CardPool;
}

// Limits the kinds alone; the other fields of the filter keep their defaults.
VosCardFilter KindFilter(int32_t mask) {
    VosCardFilter filter;
    filter.m_KindMask = mask;
    return filter;
}

// A card's cells made for its row record: `widgets` cells (the mini card
// first, carrying the entity id), then the rest, all empty for FillCells.
VosListItemCell* AppendCells(VosListItemElement& element, int32_t count, const VosCardParam& card,
                             VosTaskUIMiniCardBase* mini) {
    // The old size is the index of the new card's first cell: after two cards of n cells it is 2n.
    const size_t first = element.m_Cells.size();
    element.m_Cells.resize(first + static_cast<size_t>(count));
    // Taken after the resize, which may move the cells. For the same reason the returned pointer
    // holds only until the record gets more cells.
    VosListItemCell* cells = &element.m_Cells[first];
    cells[0].m_pWidget = mini;
    // ShowShopRow hands this number to a mini card to find the card again. A double holds whole
    // numbers exactly up to 2^53.
    cells[0].m_Value = static_cast<double>(card.m_CardEntityID);
    return cells;
}

void SetPrice(VosListItemCell& cell, int32_t money) {
    cell.m_Text = GxFormatString(u"%d", money);
    cell.m_IsBitmapFont = true;
    cell.m_BitmapFontIndex = kPriceFont;
}

GxVector2 operator+(const GxVector2& a, const GxVector2& b) {
    return GxVector2(a.x + b.x, a.y + b.y);
}

// The place of a card's mini card in the row's coordinates (the rows sit at the view's place).
GxVector2 CardBase(const GxTaskUIBase& view, const VosTaskUIMiniCardBase* mini) {
    // Without a mini card the offsets are counted from the view's own corner.
    if (mini == nullptr) return GxVector2(0.0f, 0.0f);
    const GxVector3 at = mini->GetWorldPos();
    const GxVector3 origin = view.GetWorldPos();
    // A mini card at (130, 90) in a view at (100, 50) gives (30, 40), so the offsets stay right
    // when both move together.
    return GxVector2(at.x - origin.x, at.y - origin.y);
}

// Sets the icon or text and the offset of all five cells, empty names included, so it can run
// again on used cells and remove a mark that no longer applies. kCellsPerCard must cover indices 0
// to 4.
void FillBuyCells(VosListItemCell* cells, const VosCardParam& card, const GxVector2& base) {
    cells[0].m_IconName.clear();
    cells[0].m_Offset = base + GxVector2(28, 46);
    SetPrice(cells[1], card.GetData().BuyMoney);
    cells[1].m_Offset = base + GxVector2(22, 129);
    cells[2].m_IconName = card.m_IsShopSelect ? u"vos_tip_select" : u"";
    cells[2].m_Offset = base + GxVector2(-10, 62);
    cells[3].m_IconName = u"icon_shop_money";
    cells[3].m_Offset = base + GxVector2(2, 128);
    cells[4].m_IconName = card.m_IsNewShopCard ? u"icon_new" : u"";
    cells[4].m_Offset = base + GxVector2(0, 142);
}

// The order differs from buying: the pick mark is cell 1 and the price cell 2. Cell 1 also carries
// the lock toggle, which the callers attach.
void FillSellCells(VosListItemCell* cells, const VosCardParam& card, const GxVector2& base) {
    cells[0].m_IconName = card.IsAssignDeck(-1) ? u"icon_deckcard" : u"";
    cells[0].m_Offset = base + GxVector2(28, 46);
    cells[1].m_IconName = card.m_IsShopSelect ? u"vos_tip_select" : u"";
    cells[1].m_Offset = base + GxVector2(-10, 62);
    SetPrice(cells[2], card.GetData().SellMoney);
    cells[2].m_Offset = base + GxVector2(22, 129);
    cells[3].m_IconName = u"icon_shop_money";
    cells[3].m_Offset = base + GxVector2(2, 128);
}

// Each card of the list whose pick is set, in list order.
template <typename Visit>
void ForEachSelected(const VosCardList& list, Visit&& visit) {
    // List entries may have no card and are skipped. The visitor gets the card itself, so it can
    // keep a pointer to it or change it.
    for (const VosCardListElement& e : list.m_Elements)
        if (e.m_pCard != nullptr && e.m_pCard->m_IsShopSelect) visit(*e.m_pCard);
}

void CountPicked(const VosCardList& list, bool selling, int32_t& count, int32_t& total) {
    // Both results are reset first, so a list without picks gives 0 and 0. Picks priced 300 and
    // 500 give 2 and 800.
    count = 0;
    total = 0;
    ForEachSelected(list, [&](const VosCardParam& card) {
        ++count;
        total += selling ? card.GetData().SellMoney : card.GetData().BuyMoney;
    });
}

void CollectPicked(const VosCardList& list, VosCardList& result) {
    ForEachSelected(list, [&](VosCardParam& card) {
        // Appends to the result without emptying it, so entries the caller already has stay in
        // front. The element points at the pool's card, not at a copy.
        VosCardListElement& element = result.m_Elements.emplace_back();
        card.GetShowName(element.m_SortText);
        element.m_CardEntityID = card.m_CardEntityID;
        element.m_pCard = &card;
    });
}

// Reaches just the cards in the given list; a card left out by the query keeps its pick.
void ClearPicks(const VosCardList& list) {
    for (const VosCardListElement& e : list.m_Elements)
        if (e.m_pCard != nullptr) e.m_pCard->m_IsShopSelect = false;
}

// Row k of a shop grid shows the record: each card's mini card takes the
// entity id and shows; the cells of a card it found are filled again from the
// card (its pick and marks may have changed since the record was made).
template <typename ShowCard>
void ShowShopRow(VosTaskUICardListViewFx& view, VosTaskUIListViewItemIs& row, int32_t k,
                 const VosListItemElement& element, int32_t cellsPerCard, ShowCard&& showCard) {
    // Works on a copy, so the stored record does not take on this row's widgets and marks.
    VosListItemElement shown = element;
    // The cell count has to be a multiple of cellsPerCard, or the cards after the first would
    // start at the wrong cell.
    const int32_t cards = static_cast<int32_t>(shown.m_Cells.size()) / cellsPerCard;
    for (int32_t c = 0; c < cards; ++c) {
        VosListItemCell* cells = &shown.m_Cells[static_cast<size_t>(c * cellsPerCard)];
        // k is the row widget, not the element, so mini cards stay in place while records scroll
        // past. Row 2 with 4 cards per row and c = 1 gives mini card 9.
        const int32_t index = k * view.GetCardsPerRow() + c;
        VosTaskUIMiniCardBase* mini = view.GetMiniCard(index);
        cells[0].m_pWidget = mini;
        // A card without a mini card keeps the cells it was recorded with, apart from the cleared
        // widget.
        if (mini == nullptr) continue;
        // The id goes in before showCard runs, because the callbacks ask the mini card for its
        // card.
        mini->SetValue(cells[0].m_Value);
        mini->Show();
        showCard(cells, index, mini);
    }
    // With false the row takes the record without applying its cell widgets.
    row.SetElement(shown, false);
}

}  // namespace

// ---- buying ----

VosTaskUIShopBuyCardListViewFx::VosTaskUIShopBuyCardListViewFx(GxTaskFolder* parent, const GxWChar* taskName,
                                                               const GxWChar* localName, int32_t localIndex)
    : VosTaskUICardListViewFx(parent, taskName, localName, localIndex) {
    // Runs after the base constructor, so this type number is the one that stays.
    SetTaskType(kUIType);
    m_CellsPerCard = kCellsPerCard;
}

void VosTaskUIShopBuyCardListViewFx::CreateCardGrid(int32_t rows, int32_t cardsPerRow,
                                                    const GxWChar* rowName) {
    // The base makes the rows, so they can be raised only after this call.
    VosTaskUICardListViewFx::CreateCardGrid(rows, cardsPerRow, rowName);
    RaiseRowsAboveCards();
}

void VosTaskUIShopBuyCardListViewFx::AddCardCells(VosListItemElement& element, VosCardParam& card,
                                                  VosTaskUIMiniCardBase* mini) {
    // The cells are filled even without a mini card, so the record has its full run of cells and
    // the cards after it keep their places.
    FillBuyCells(AppendCells(element, kCellsPerCard, card, mini), card, CardBase(*this, mini));
    if (mini == nullptr) return;
    mini->Show();
    mini->SetCard(&card);
}

void VosTaskUIShopBuyCardListViewFx::FillFromPool(const VosCardFilter& filter, int32_t top,
                                                  int32_t /*deck*/) {
    // The order matters: the old cards are reset, then the cells left in the rows are emptied,
    // which ClearElements does not do, then the records go. The filter is set last, because it
    // clamps the top index to the new records and shows them.
    ResetCardsForFill();
    for (VosTaskUIListViewItemIs* row : m_Rows) row->GetElement().m_Cells.clear();
    ClearElements();
    VosCardList list;
    Pool().QueryShopCards(list, filter);
    BuildRecords(list, true);
    SetGroupFilter(kAllGroups, top);
}

void VosTaskUIShopBuyCardListViewFx::ShowRow(VosTaskUIListViewItemIs& row, int32_t k,
                                             VosListItemElement& element) {
    ShowShopRow(*this, row, k, element, kCellsPerCard,
                [&](VosListItemCell* cells, int32_t /*index*/, VosTaskUIMiniCardBase* mini) {
                    // If the mini card finds no card for the id, the cells stay as recorded.
                    if (const VosCardParam* card = mini->GetCard())
                        FillBuyCells(cells, *card, CardBase(*this, mini));
                });
}

// Asks for every kind but leaders, whatever filter the grid was last filled with, so picks that
// are filtered out of sight still count.
void VosTaskUIShopBuyCardListViewFx::CountSelected(int32_t& count, int32_t& total) {
    VosCardList list;
    Pool().QueryShopCards(list, KindFilter(kKindsButLeaders));
    CountPicked(list, false, count, total);
}

void VosTaskUIShopBuyCardListViewFx::ClearSelection() {
    VosCardList list;
    Pool().QueryShopCards(list, KindFilter(kKindsButLeaders));
    ClearPicks(list);
}

void VosTaskUIShopBuyCardListViewFx::EnumCard_Select(VosCardList* result) {
    // Without a list to fill, the call is logged and nothing is queried.
    if (result == nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskUIShopBuyCardListViewFx::EnumCard_Select", u"");
        return;
    }
    VosCardList list;
    Pool().QueryShopCards(list, KindFilter(kKindsButLeaders));
    CollectPicked(list, *result);
}

// ---- selling ----

VosTaskUIShopSellCardListViewFx::VosTaskUIShopSellCardListViewFx(GxTaskFolder* parent,
                                                                 const GxWChar* taskName,
                                                                 const GxWChar* localName, int32_t localIndex)
    : VosTaskUICardListViewFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
    m_CellsPerCard = kCellsPerCard;
}

// Gives null for an index out of range, so callers can pass a mini card's index even when fewer
// toggles were made.
GxTaskUIBase* VosTaskUIShopSellCardListViewFx::GetLockToggle(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(m_LockToggles.size())
               ? m_LockToggles[static_cast<size_t>(index)]
               : nullptr;
}

void VosTaskUIShopSellCardListViewFx::CreateCardGrid(int32_t rows, int32_t cardsPerRow,
                                                     const GxWChar* rowName) {
    VosTaskUICardListViewFx::CreateCardGrid(rows, cardsPerRow, rowName);
    RaiseRowsAboveCards();
    GxSeqBase* scene = GetOwnerSequence();
    // Without a scene the name is empty, and it still serves for the lookup and the error message.
    const GxWString sceneName = scene != nullptr ? scene->GetTaskName() : GxWString();
    const DBUIModuleRecord* record = GxFindUIModule(kLockName, sceneName, true);
    if (record == nullptr) {
        GxPrintError(u"UIモジュールデータ[%s]が見つかりません:%s\n", GxWString(kLockName), sceneName);
        return;
    }
    if (scene == nullptr) return;
    // One toggle per mini card under the same index; that index is the only link between the two.
    for (int32_t i = 0; i < GetMiniCardCount(); ++i) {
        GxTaskUIBase* toggle = scene->CreateUIWidgetFromModule(this, record, kLockName, i);
        // Stopping at the first failure keeps the indices free of gaps; the cards after it simply
        // have no toggle.
        if (toggle == nullptr) break;
        // Places the toggle one step from the list's own depth, not from its card's.
        toggle->SetOrderZ(GetOrderZ() + 1.0f);
        m_LockToggles.push_back(toggle);
    }
}

void VosTaskUIShopSellCardListViewFx::HideCards() {
    VosTaskUICardListViewFx::HideCards();
    for (GxTaskUIBase* toggle : m_LockToggles) {
        toggle->Hide();
        // The value is reset as well, so a toggle does not bring the lock state of an earlier card
        // along.
        toggle->SetValueBool(false);
    }
}

void VosTaskUIShopSellCardListViewFx::AddCardCells(VosListItemElement& element, VosCardParam& card,
                                                   VosTaskUIMiniCardBase* mini) {
    VosListItemCell* cells = AppendCells(element, kCellsPerCard, card, mini);
    FillSellCells(cells, card, CardBase(*this, mini));
    if (mini == nullptr) return;
    mini->Show();
    mini->SetCard(&card);
    // The local index of the mini card must be its index in the grid, since ShowRow finds the
    // toggle by that number.
    GxTaskUIBase* toggle = GetLockToggle(mini->GetTaskLocalIndex());
    cells[1].m_pWidget = toggle;
    if (toggle != nullptr) {
        const GxVector3 at = mini->GetPos();
        // A mini card at (100, 200) puts its toggle at (134, 350), at the same depth value.
        toggle->SetPos(GxVector3(at.x + 34.0f, at.y + 150.0f, at.z));
    }
}

void VosTaskUIShopSellCardListViewFx::FillFromPool(const VosCardFilter& filter, int32_t top, int32_t deck) {
    ResetCardsForFill();
    for (VosTaskUIListViewItemIs* row : m_Rows) row->GetElement().m_Cells.clear();
    ClearElements();
    // The show-locked widget is looked up at each fill; if it is missing or of another class, it
    // counts as off.
    const auto* showLocked = dynamic_cast<const GxTaskUIBase*>(FindTaskLocal(kShowLockedName, 0));
    VosCardList list;
    Pool().QueryCards(list, filter, deck, showLocked != nullptr && showLocked->GetValueBool());
    BuildRecords(list, true);
    SetGroupFilter(kAllGroups, top);
}

void VosTaskUIShopSellCardListViewFx::ShowRow(VosTaskUIListViewItemIs& row, int32_t k,
                                              VosListItemElement& element) {
    ShowShopRow(*this, row, k, element, kCellsPerCard,
                [&](VosListItemCell* cells, int32_t index, VosTaskUIMiniCardBase* mini) {
                    GxTaskUIBase* toggle = GetLockToggle(index);
                    // Set before the card check, so the cell names this row's toggle even when no
                    // card is found.
                    cells[1].m_pWidget = toggle;
                    const VosCardParam* card = mini->GetCard();
                    if (card == nullptr) return;
                    FillSellCells(cells, *card, CardBase(*this, mini));
                    if (toggle == nullptr) return;
                    // Shown only once a card is found, with the lock state read from the card and
                    // not from the record.
                    toggle->Show();
                    toggle->SetValueBool(card->m_IsLock);
                });
}

void VosTaskUIShopSellCardListViewFx::CountSelected(int32_t& count, int32_t& total) {
    VosCardList list;
    // Passes true where the fill passes the state of the show-locked widget, so that setting does
    // not change the count.
    Pool().QueryCards(list, KindFilter(kKindsButLeaders), 0, true);
    CountPicked(list, true, count, total);
}

void VosTaskUIShopSellCardListViewFx::ClearSelection() {
    VosCardList list;
    // Wider than the count: it takes all kinds, so a pick on a leader is removed too.
    Pool().QueryCards(list, KindFilter(kAllKinds), kVosEditDeck, true);
    ClearPicks(list);
}

void VosTaskUIShopSellCardListViewFx::EnumCard_Select(VosCardList* result) {
    if (result == nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskUIShopSellCardListViewFx::EnumCard_Select", u"resultListがNULLです");
        return;
    }
    VosCardList list;
    Pool().QueryCards(list, KindFilter(kKindsButLeaders), 0, true);
    // Picks are added in the order of the query, behind whatever the caller's list already holds.
    CollectPicked(list, *result);
}

bool VosTaskUIShopSellCardListViewFx::HasSelectedDeckCard() {
    VosCardList list;
    Pool().QueryCards(list, KindFilter(kKindsButLeaders), 0, true);
    bool found = false;
    // The visitor cannot stop the loop, so a hit is carried along, and IsAssignDeck is not called
    // again after it. With no picks the answer is false.
    ForEachSelected(list, [&](const VosCardParam& card) { found = found || card.IsAssignDeck(-1); });
    return found;
}
