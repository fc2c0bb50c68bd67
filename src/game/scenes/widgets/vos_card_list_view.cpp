/*
 * Shows cards as a scrolling grid in which a fixed set of mini cards, made by CreateCardGrid,
 * serves whichever rows are in view. A fill resets the mini cards, clears the old records, queries
 * the card pool, builds one record per row with one cell per card, and sets the group filter last.
 * A row refresh hides the mini cards, and ShowRow then hands them out by their place on screen.
 * CreateCardGrid has to run before a fill, since without columns no records are built. The
 * collection view lists the catalog instead and keeps a cell for cards not collected.
 */
#include "game/scenes/widgets/vos_card_list_view.h"

#include <algorithm>

#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/widgets/vos_large_card.h"

VosTaskUICardListViewFx::VosTaskUICardListViewFx(GxTaskFolder* parent, const GxWChar* taskName,
                                                 const GxWChar* localName, int32_t localIndex)
    : VosTaskUIListViewFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
    m_MouseMoveBlockFlag = true;
}

VosTaskUICardListViewFx::~VosTaskUICardListViewFx() = default;

// An index outside the grid gives null instead of failing; BuildRecords passes -1 on purpose to
// get it.
VosTaskUIMiniCardBase* VosTaskUICardListViewFx::GetMiniCard(int32_t index) const {
    return index >= 0 && index < GetMiniCardCount() ? m_MiniCards[static_cast<size_t>(index)] : nullptr;
}

// Negative sizes count as zero. Mini cards are stored row by row: with 4 per row, index 6 is row
// 1, column 2.
void VosTaskUICardListViewFx::CreateCardGrid(int32_t rows, int32_t cardsPerRow, const GxWChar* rowName) {
    m_VisibleRows = std::max(rows, 0);
    m_CardsPerRow = std::max(cardsPerRow, 0);
    for (int32_t i = 0; i < m_VisibleRows; ++i) new VosTaskUIListViewItemIs(this, nullptr, rowName, i);
    const int32_t count = m_VisibleRows * m_CardsPerRow;
    m_MiniCards.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        VosTaskUIMiniCardBase* mini = VosCreateMiniCard(this, kMiniCardName, i);
        mini->SetOrderZ(GetOrderZ() + 1.0f);
        mini->m_IsBattlePanel = false;
        // The target is read while the cards are made, so it must be set beforehand for them to be
        // added here.
        if (m_pInspectorTarget != nullptr) m_pInspectorTarget->AddInspector(mini);
        m_MiniCards.push_back(mini);
    }
    BindItemWidgets(rowName, 2);
}

void VosTaskUICardListViewFx::RaiseRowsAboveCards() {
    for (VosTaskUIListViewItemIs* row : m_Rows) row->SetOrderZ(GetOrderZ() + 2.0f);
}

void VosTaskUICardListViewFx::ResetCardsForFill() {
    HideCards();
}

void VosTaskUICardListViewFx::HideCards() {
    // Must come before the loop, because hiding a card may change the hover count that this reads.
    NotePointedCard();
    for (VosTaskUIMiniCardBase* mini : m_MiniCards) {
        mini->Hide();
        mini->SetCard(nullptr);
    }
}

void VosTaskUICardListViewFx::AddCardCells(VosListItemElement& element, VosCardParam& card,
                                           VosTaskUIMiniCardBase* mini) {
    // The cell is added even without a mini card, so records below the visible rows still carry
    // their card IDs and the right number of cells.
    VosListItemElement::AddWidgetCell(element.m_Cells, mini)->m_Value =
        static_cast<double>(card.m_CardEntityID);
    if (mini == nullptr) return;
    mini->Show();
    mini->SetCard(&card);
}

void VosTaskUICardListViewFx::BuildRecords(VosCardList& list, bool resetCorrections) {
    if (m_CardsPerRow <= 0) return;  // a grid without columns holds no card
    const int32_t count = list.GetCount();
    // Rounds up so a partly filled last row gets a record: 10 cards at 4 per row give 13 / 4 = 3
    // rows, the last with 2 cells. An empty list gives none.
    const int32_t rows = (count + m_CardsPerRow - 1) / m_CardsPerRow;
    const GridStep step = GetGridStep();
    for (int32_t i = 0; i < rows; ++i) {
        VosListItemElement element;
        element.m_IsWidgetPlacement = false;
        const int32_t n = std::min(m_CardsPerRow, count - m_CardsPerRow * i);
        for (int32_t j = 0; j < n; ++j) {
            const int32_t index = m_CardsPerRow * i + j;
            VosCardParam* card = list.GetElement(index)->m_pCard;
            if (resetCorrections) card->m_Corrections.fill(0.0f);
            // Only the first screenful gets mini cards; with 3 visible rows, records from row 3 on
            // hold null until ShowRow assigns one.
            VosTaskUIMiniCardBase* mini = GetMiniCard(i < m_VisibleRows ? index : -1);
            if (mini != nullptr) {
                mini->SetPos(GxVector3(m_GridOrigin.x + step.x * static_cast<float>(j) + step.offsetX,
                                       m_GridOrigin.y + step.y * static_cast<float>(i) + step.offsetY, 0.0f));
            }
            AddCardCells(element, *card, mini);
        }
        AddElement(element);
    }
}

void VosTaskUICardListViewFx::FillFromPool(const VosCardFilter& filter, int32_t top, int32_t deck) {
    // The reset has to precede BuildRecords, which assigns cards to the mini cards again.
    ResetCardsForFill();
    ClearElements();
    VosCardList list;
    VosGetUserData().m_CardPool->QueryCards(list, filter, deck, true);
    BuildRecords(list, true);
    SetGroupFilter(kAllGroups, top);
}

// Here k is the row's place on screen, not its record number: at 4 per row, k = 1 uses mini cards
// 4 to 7 however far the list is scrolled.
void VosTaskUICardListViewFx::ShowRow(VosTaskUIListViewItemIs& row, int32_t k, VosListItemElement& element) {
    // The row's copy names this row's mini cards: the records keep the ones of
    // the place they were made for, which scrolling leaves behind.
    VosListItemElement shown = element;
    for (size_t l = 0; l < shown.m_Cells.size(); ++l)
        shown.m_Cells[l].m_pWidget = GetMiniCard(k * m_CardsPerRow + static_cast<int32_t>(l));
    row.SetElement(shown, true);
    for (const VosListItemCell& cell : row.GetElement().m_Cells)
        if (cell.m_pWidget != nullptr) cell.m_pWidget->Show();
}

void VosTaskUICardListViewFx::RefreshRows(bool enable) {
    HideCards();
    VosTaskUIListViewFx::RefreshRows(enable);
    GiveBackPointedHover();
}

void VosTaskUICardListViewFx::NotePointedCard() {
    // The first note is kept until the hover is given back, so a refresh after a fill doesn't lose
    // the card noted before hiding.
    if (m_pPointedCard != nullptr) return;
    for (VosTaskUIMiniCardBase* mini : m_MiniCards) {
        if (mini->GetHoverCount() == 0) continue;
        m_pPointedCard = mini;
        return;
    }
}

void VosTaskUICardListViewFx::GiveBackPointedHover() {
    VosTaskUIMiniCardBase* mini = m_pPointedCard;
    // Cleared even when no card was noted, so the next hide looks for the hovered card afresh.
    m_pPointedCard = nullptr;
    if (mini != nullptr) mini->TakeBackHover();
}

// ---- the collection ----

VosTaskUICollectionCardListViewFx::VosTaskUICollectionCardListViewFx(GxTaskFolder* parent,
                                                                     const GxWChar* taskName,
                                                                     const GxWChar* localName,
                                                                     int32_t localIndex)
    : VosTaskUICardListViewFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

void VosTaskUICollectionCardListViewFx::CreateCardGrid(int32_t rows, int32_t cardsPerRow,
                                                       const GxWChar* rowName) {
    VosTaskUICardListViewFx::CreateCardGrid(rows, cardsPerRow, rowName);
    // Rows go to order +2, over the mini cards at +1, so this follows the creation of both.
    RaiseRowsAboveCards();
}

// Unlike the base reset, this leaves the mini cards shown but without a card, which is how places
// for uncollected cards stay visible.
void VosTaskUICollectionCardListViewFx::ResetCardsForFill() {
    NotePointedCard();
    for (VosTaskUIMiniCardBase* mini : m_MiniCards) {
        mini->m_IsBack = true;
        mini->m_IsDetails = false;
        mini->m_IsClickable = false;
        mini->Show();
        mini->SetCard(nullptr);
    }
}

void VosTaskUICollectionCardListViewFx::AddCardCells(VosListItemElement& element, VosCardParam& card,
                                                     VosTaskUIMiniCardBase* mini) {
    std::vector<VosCardCollect>& catalog = VosGetUserData().m_CardPool->GetCatalog();
    // The catalog is indexed by card ID. A negative ID becomes 0 rather than wrapping to a huge
    // index, and an ID past the end counts as not collected.
    const size_t id = static_cast<size_t>(std::max(card.m_CardID, 0));
    const bool collected = id < catalog.size() && catalog[id].m_IsCollect;
    // A value of 0 marks an uncollected card, whose cell still holds its column.
    VosListItemElement::AddWidgetCell(element.m_Cells, mini)->m_Value =
        collected ? static_cast<double>(card.m_CardEntityID) : 0.0;
    if (mini == nullptr || !collected) return;
    mini->m_IsClickable = true;
    mini->SetCard(&card);
}

void VosTaskUICollectionCardListViewFx::FillFromPool(const VosCardFilter& filter, int32_t top,
                                                     int32_t /*deck*/) {
    ResetCardsForFill();
    ClearElements();
    VosCardList list;
    VosGetUserData().m_CardPool->QueryCatalogCards(list, filter);
    // Passing false leaves the corrections stored in the catalog's cards as they are.
    BuildRecords(list, false);
    SetGroupFilter(kAllGroups, top);
}

void VosTaskUICollectionCardListViewFx::RefreshRows(bool enable) {
    VosTaskUICardListViewFx::RefreshRows(enable);
    // Has to follow the base refresh, since scrolling can give a mini card a different card or
    // none, making the flag from the last fill stale.
    for (VosTaskUIMiniCardBase* mini : m_MiniCards) mini->m_IsClickable = mini->GetCard() != nullptr;
}
