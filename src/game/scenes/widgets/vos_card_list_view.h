// The card grids: the game list view whose rows are rows of cards, shown on a
// fixed grid of mini cards that stay in place while the list scrolls (each
// mini card changes the card it shows).
//   VosTaskUICardListViewFx           - owned cards from the card pool (type 1004)
//   VosTaskUICollectionCardListViewFx - the catalogue, uncollected cards as
//                                       backs (type 1008)
// Mini cards are the children "vos_mini_card" 0 .. rows x cards per row - 1;
// mini card (r x cards per row + c) shows visible row r, column c. Each row
// record holds one cell per card, its value the card's entity id.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math_vector.h"
#include "game/scenes/widgets/vos_list_view.h"

class VosCardList;
class VosCardParam;
class VosTaskUILargeCard;
class VosTaskUIMiniCardBase;
struct VosCardFilter;

class VosTaskUICardListViewFx : public VosTaskUIListViewFx {
public:
    static constexpr int32_t kUIType = 1004;
    static constexpr const GxWChar* kMiniCardName = u"vos_mini_card";

    VosTaskUICardListViewFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                            int32_t localIndex);
    ~VosTaskUICardListViewFx() override;

    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<VosTaskUICardListViewFx>() ? ListWake(frameUs) : kGxTaskWakeEveryFrame;
    }

    // Every mini card hidden and emptied, then the list's refresh: each visible
    // row shows its record on its own mini cards (ShowRow); the card the pointer
    // was on keeps its hover if it shows again under the pointer.
    void RefreshRows(bool enable) override;
    // The row widgets (no task name, the given local name) and the mini cards
    // (order above the view, registered with the inspector target when one is
    // set), then the rows bound, pressable and draggable. Negative counts make none.
    virtual void CreateCardGrid(int32_t rows, int32_t cardsPerRow, const GxWChar* rowName);
    // The owned cards of the filter (those of the deck left out, locked ones
    // kept), sorted by it, one record per row of cards; then the top index.
    virtual void FillFromPool(const VosCardFilter& filter, int32_t top, int32_t deck = 0);

    // Null outside the grid.
    VosTaskUIMiniCardBase* GetMiniCard(int32_t index) const;
    int32_t GetMiniCardCount() const { return static_cast<int32_t>(m_MiniCards.size()); }
    int32_t GetVisibleRows() const { return m_VisibleRows; }
    int32_t GetCardsPerRow() const { return m_CardsPerRow; }

    // Set by the owning scene: where the first mini card sits in the view, and
    // the large card that watches the mini cards (set before CreateCardGrid).
    GxVector2 m_GridOrigin{0.0f, 0.0f};
    VosTaskUILargeCard* m_pInspectorTarget = nullptr;

protected:
    // The grid's spacing, one card's cells and a row shown: what the
    // variants change.
    // Mini card (i, j) of a fill sits at origin + (x j + offsetX, y i + offsetY).
    struct GridStep {
        float x;
        float y;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };
    virtual GridStep GetGridStep() const { return {92.0f, 132.0f}; }
    // Hides and empties every mini card before a refresh.
    virtual void HideCards();
    // Notes the mini card the pointer is on before a refresh hides or shows
    // the cards again (which ends their hovers); the first note of a refresh
    // holds until the refresh ends.
    void NotePointedCard();
    // The cells of one card of a new record: the mini card that shows it (null
    // beyond the grid's rows) with the card's entity id; the mini card shown and given the card.
    virtual void AddCardCells(VosListItemElement& element, VosCardParam& card, VosTaskUIMiniCardBase* mini);
    // Row widget k shows the record: its copy's cells name row k's mini cards,
    // which take the cells' values and show.
    void ShowRow(VosTaskUIListViewItemIs& row, int32_t k, VosListItemElement& element) override;
    // Every mini card hidden, emptied and given the flags of the fill.
    virtual void ResetCardsForFill();
    // The records of the list, cardsPerRow cards each; the mini cards of the
    // visible rows placed on the grid from the origin.
    void BuildRecords(VosCardList& list, bool resetCorrections);
    // Every row widget's order above the mini cards (the collection and shop forms).
    void RaiseRowsAboveCards();
    int32_t CellsPerCard() const { return m_CellsPerCard; }

    int32_t m_VisibleRows = 0;
    int32_t m_CardsPerRow = 0;
    int32_t m_CellsPerCard = 1;
    std::vector<VosTaskUIMiniCardBase*> m_MiniCards;  // children, by index

private:
    // A refresh under a still pointer (a click that picks a card refills the
    // list) must not end the hover that decides the large card: the card the
    // pointer was on takes it back when it is shown there again.
    void GiveBackPointedHover();

    VosTaskUIMiniCardBase* m_pPointedCard = nullptr;  // one of m_MiniCards; null between refreshes
};

class VosTaskUICollectionCardListViewFx : public VosTaskUICardListViewFx {
public:
    static constexpr int32_t kUIType = 1008;

    VosTaskUICollectionCardListViewFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                      int32_t localIndex);
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<VosTaskUICollectionCardListViewFx>() ? ListWake(frameUs) : kGxTaskWakeEveryFrame;
    }

    // The base's, then a mini card is clickable exactly when it shows a card.
    void RefreshRows(bool enable) override;
    // The base's, then the rows above the mini cards.
    void CreateCardGrid(int32_t rows, int32_t cardsPerRow, const GxWChar* rowName) override;
    // The catalogue of the filter in pool order (the deck is not used):
    // collected cards with their entity id, the others as backs with value 0.
    void FillFromPool(const VosCardFilter& filter, int32_t top, int32_t deck = 0) override;

protected:
    GridStep GetGridStep() const override { return {96.0f, 168.0f}; }
    void ResetCardsForFill() override;
    void AddCardCells(VosListItemElement& element, VosCardParam& card, VosTaskUIMiniCardBase* mini) override;
};
