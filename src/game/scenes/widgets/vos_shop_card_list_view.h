// The shops' card grids, on the card list view: each card of a row record has
// a few cells (its mini card, the price, the selection and new or deck marks,
// in the sell view its lock toggle), and the views count, clear and collect
// the cards picked for a purchase or a sale. The pick lives on the card
// (VosCardParam::m_IsShopSelect), so it survives scrolling.
//   VosTaskUIShopBuyCardListViewFx  - the shop's stock (type 1009)
//   VosTaskUIShopSellCardListViewFx - the player's cards, with lock toggles
//                                     "vos_btn_lock" under them (type 1010)
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/scenes/widgets/vos_card_list_view.h"

class VosCardList;

class VosTaskUIShopBuyCardListViewFx : public VosTaskUICardListViewFx {
public:
    static constexpr int32_t kUIType = 1009;
    static constexpr int32_t kCellsPerCard = 5;

    VosTaskUIShopBuyCardListViewFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                   int32_t localIndex);
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<VosTaskUIShopBuyCardListViewFx>() ? ListWake(frameUs) : kGxTaskWakeEveryFrame;
    }

    // The base's, then the rows above the mini cards.
    void CreateCardGrid(int32_t rows, int32_t cardsPerRow, const GxWChar* rowName) override;
    // The shop's stock of the filter (the deck is not used).
    void FillFromPool(const VosCardFilter& filter, int32_t top, int32_t deck = 0) override;

    // Over the stock of guardians, spells, traps and items.
    void CountSelected(int32_t& count, int32_t& total);
    void ClearSelection();
    // Appends each picked card; a null list is reported and left alone.
    void EnumCard_Select(VosCardList* result);

protected:
    GridStep GetGridStep() const override { return {98.0f, 168.0f, -10.0f, 62.0f}; }
    void AddCardCells(VosListItemElement& element, VosCardParam& card, VosTaskUIMiniCardBase* mini) override;
    void ShowRow(VosTaskUIListViewItemIs& row, int32_t k, VosListItemElement& element) override;
};

class VosTaskUIShopSellCardListViewFx : public VosTaskUICardListViewFx {
public:
    static constexpr int32_t kUIType = 1010;
    static constexpr int32_t kCellsPerCard = 4;
    static constexpr const GxWChar* kLockName = u"vos_btn_lock";
    static constexpr const GxWChar* kShowLockedName = u"vos_btn_show_lockcard";

    VosTaskUIShopSellCardListViewFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                    int32_t localIndex);
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<VosTaskUIShopSellCardListViewFx>() ? ListWake(frameUs) : kGxTaskWakeEveryFrame;
    }

    // The buy view's form, then one lock toggle per mini card from the UI
    // module "vos_btn_lock" through the owning scene (none when it is missing).
    void CreateCardGrid(int32_t rows, int32_t cardsPerRow, const GxWChar* rowName) override;
    // The owned cards of the filter outside the deck; locked ones only while
    // the child toggle "vos_btn_show_lockcard" is on.
    void FillFromPool(const VosCardFilter& filter, int32_t top, int32_t deck = 0) override;

    // Over the owned guardians, spells, traps and items, locked ones included.
    void CountSelected(int32_t& count, int32_t& total);
    // Every owned card outside deck 11, leaders and locked ones included.
    void ClearSelection();
    void EnumCard_Select(VosCardList* result);
    bool HasSelectedDeckCard();

    // Null outside the grid or when the toggles could not be made.
    GxTaskUIBase* GetLockToggle(int32_t index) const;

protected:
    GridStep GetGridStep() const override { return {98.0f, 176.0f, -10.0f, 62.0f}; }
    void HideCards() override;
    void AddCardCells(VosListItemElement& element, VosCardParam& card, VosTaskUIMiniCardBase* mini) override;
    void ShowRow(VosTaskUIListViewItemIs& row, int32_t k, VosListItemElement& element) override;

private:
    std::vector<GxTaskUIBase*> m_LockToggles;  // children, by index
};
