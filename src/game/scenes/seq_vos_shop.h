// The two shop screens on one base:
//   SeqVosShopScene - what buying and selling share: the screen's widgets by
//                     their "_shop_buy" / "_shop_sell" names, the stock grid
//                     of 3 x 7 mini cards with the large card, the tab radio
//                     buttons, and the count, total and money drawn over the
//                     widgets
//   SeqVosShopBuy   - buys picked stock cards within the card limit and the money held
//   SeqVosShopSell  - sells picked owned cards after a question, locks cards
//                     against selling (seq_vos_shop_sell.cpp)
// The picks live on the cards (VosCardParam::m_IsShopSelect), so they
// survive scrolling and tab changes. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/battle/vos_card_list.h"
#include "game/scenes/seq_vos_screen.h"

class VosTaskUICardListViewFx;
class VosTaskUILargeCard;
class VosTaskUIShopBuyCardListViewFx;
class VosTaskUIShopSellCardListViewFx;

class SeqVosShopScene : public SeqVosScreen {
public:
    static constexpr int32_t kRows = 3;
    static constexpr int32_t kCardsPerRow = 7;
    static constexpr int32_t kFigureFont = 3;  // "FONT14X16ANSI"

    // One text drawn over the widgets.
    struct Figure {
        GxWString m_Text;
        float m_X;
        float m_Y;
        uint32_t m_Color;
    };

    // The buy and sell screens are still but for input while nothing of
    // theirs runs by itself (ScreenWake).
    int64_t GetNextWake(int64_t frameUs) const override;
    // The widgets' submission, then the scene over them for the figures.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // Draw parameter 2 draws the figures; any other the scene's own drawing.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // The picked count "%d" at the list's place + (646, 12), the total "%6d"
    // at (1172, 428) and the money "%6d" at (1172, 464).
    std::vector<Figure> GetFigures() const;
    int32_t GetSelectedCount() const { return m_SelectedCount; }
    int32_t GetSelectedTotal() const { return m_SelectedTotal; }
    const VosCardFilter& GetFilter() const { return m_Filter; }
    VosTaskUILargeCard* GetLargeCard() const { return m_LargeCard; }

protected:
    // className "SeqVosShopBuy"; suffix "buy" names "vos_btn_shop_buy" and the others.
    SeqVosShopScene(GxTaskBase* parent, const GxWChar* className, const GxWChar* suffix);

    // The total's colour: white unless the buy screen says otherwise.
    virtual uint32_t GetTotalColor() const;
    // The tab radio button of the index selected (a missing one was reported when built).
    void SelectRadio(std::span<const GxWChar* const> names, int32_t index) const;
    // The index of the sender's name in the names, or -1.
    static int32_t FindName(const GxTaskUIBase* sender, std::span<const GxWChar* const> names);
    static bool IsMiniCard(const GxTaskUIBase* sender);
    static bool Is(const GxTaskUIBase* sender, const GxWChar* name);
    // The help panel's text.
    void ShowHelp(const GxWString& text);
    // The action button is enabled exactly while something is picked.
    void EnableActionButton();
    // BackSpace: Back.
    std::vector<GxWString> BackKeyButtons() const override;

    VosTaskUICardListViewFx* m_ListView = nullptr;
    int32_t m_SelectedCount = 0;
    int32_t m_SelectedTotal = 0;
    VosTaskUILargeCard* m_LargeCard = nullptr;
    VosCardFilter m_Filter;
    GxTaskUIBase* m_ActionButton = nullptr;
    GxTaskUIBase* m_HelpPanel = nullptr;
    GxWString m_BackName;
    GxWString m_ReleaseAllName;
};

class SeqVosShopBuy : public SeqVosShopScene {
public:
    static constexpr int32_t kTabCount = 3;

    explicit SeqVosShopBuy(GxTaskBase* parent);
    ~SeqVosShopBuy() override;

    void OnSequenceEnter(int32_t workIndex) override;
    // The transition scene's leave, the background emptied, the bought stock
    // purged, the picks cleared and the image set given back.
    void OnSequenceLeave(int32_t workIndex) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // In developer mode the key "1" fills the money to 999999.
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    // The saved tab's stock refilled (the loaded face pictures dropped first),
    // the picks counted and the buy button enabled by them.
    void RefreshList();
    // Each picked stock card the pool takes becomes an owned card and leaves
    // the stock; the money pays for those only. A card the pool refuses stays
    // in the stock, picked and unpaid, and the refusal is reported.
    void Buy();
    // The money held is less than the picks' total.
    bool IsOverMoney() const;

    VosTaskUIShopBuyCardListViewFx* GetListView() const;

protected:
    uint32_t GetTotalColor() const override;

private:
    int32_t TabIndex() const;
    void SetupFilter();
};

class SeqVosShopSell : public SeqVosShopScene {
public:
    static constexpr int32_t kTabCount = 4;
    static constexpr int32_t kOrderCount = 6;

    explicit SeqVosShopSell(GxTaskBase* parent);
    ~SeqVosShopSell() override;

    // Also takes the saved direction of the order back into the filter.
    void OnSequenceEnter(int32_t workIndex) override;
    // The transition scene's leave, the background emptied, the picks cleared
    // and the image set given back.
    void OnSequenceLeave(int32_t workIndex) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // The saved tab's sellable cards outside deck 11 refilled in the saved
    // order, the picks counted and the sell button enabled by them.
    void RefreshList();
    // The picked cards marked deleted (their decks untouched) and their
    // prices added to the money, at most 999999.
    void Sell();

    VosTaskUIShopSellCardListViewFx* GetListView() const;

private:
    int32_t TabIndex() const;
    void SetupFilter();
    // A picked card stands in a deck.
    bool SellsDeckCards();
    // The sell question, with the deck warning when a picked card is in a deck.
    GxWString SellQuestion();
    // The picks hold every guardian the player owns that could stand on a
    // deck's field: no deck could duel after the sale.
    bool SaleLeavesNoWarden() const;
    void GoBack();

    GxTaskUIBase* m_ShowLocked = nullptr;
};
