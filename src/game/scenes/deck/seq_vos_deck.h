// SeqVosDeck: the deck editor. The player's owned cards in a stock list by
// tabs (leaders, guardians, spells and traps), the edited deck as a field
// window of seven slots with the mana gauge and a list of its spells and
// traps, a large card, a help line and the count line. Every edit changes the
// working copy (deck entry 11); confirming copies it back into the deck of
// the selected preset, leaving in any way empties it. The deck rules are
// VosDeckRules. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "game/battle/vos_card_list.h"
#include "game/scenes/deck/vos_deck_rules.h"
#include "game/scenes/seq_vos_screen.h"

class VosCardParam;
class VosTaskDeckEditStrParam;
class VosTaskManaGauge;
class VosTaskUICardListViewFx;
class VosTaskUIDuelFieldPanelFx;
class VosTaskUILargeCard;
class VosTaskUIListViewFx;
class VosTaskUIMiniCardIs;

class SeqVosDeck : public SeqVosScreen {
public:
    // Every frame while a card is carried; then still but for input while
    // nothing of the screen runs by itself (ScreenWake).
    int64_t GetNextWake(int64_t frameUs) const override;
    static constexpr int32_t kStockRows = 3;
    static constexpr int32_t kStockCardsPerRow = 8;
    // Decks 10 and 11 are the enemy's and the working deck: never edited here.
    static constexpr int32_t kEditablePresets = 10;

    explicit SeqVosDeck(GxTaskBase* parent);
    ~SeqVosDeck() override;

    // Loads the preset's deck into entry 11; a preset outside 0-9 is reported
    // and the editor goes back to its caller.
    void OnSequenceEnter(int32_t workIndex) override;
    // The base's leave; entry 11 emptied.
    void OnSequenceLeave(int32_t workIndex) override;
    // The base's; while a card is dragged, the field's drop highlights and the
    // drag card over everything (draw parameter 3, depth 13000).
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The queued events twice (what the first pass queues runs this frame),
    // then the current state unless a transition runs.
    int32_t Update(int32_t step, int64_t elapsed) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // Drops (every left release comes here through "mouseup_l_eventcaller").
    int32_t OnUIClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // The lists' scroll positions are kept in the module settings.
    int32_t OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override;
    // Developer mode only: "1" gives the test cards, "3" writes the round data.
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    // Developer mode: a level-10 card of every row that no party member names,
    // not beginning with "L", whose name no owned guardian has (at most 896).
    void GiveTestCards();
    // While the organise window runs, its cancel button.
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;

    void LoadWorkingDeck();
    void SaveWorkingDeck();
    // The working deck differs from the preset it was copied from: a card in
    // one and not the other, or in another guardian or field slot.
    bool HasUnsavedEdits() const;
    // Every card of the deck whose kind is in the mask leaves it; the field
    // window emptied, then the refresh.
    void ClearDeckCards(int32_t deckIndex, int32_t kindMask);
    void ReturnToCaller();
    void Refresh(bool resetScroll);
    void RefreshDeckList();
    void UpdateTabButtons();
    void ShowStockPage(int32_t pageIndex);
    // A click on a stock card: placed by the deck rules or refused in a dialog.
    void AddFromStock(VosCardParam& card);
    // A field guardian picked up: the stock shows the guardian tab until the drop.
    void StartDrag(VosCardParam& card);
    // The drag ends; the tab open before it comes back.
    void CancelDrag();
    bool IsDragging() const;
    VosCardParam* GetDraggedCard() const;
    void OpenAutoOrganize();
    void CloseAutoOrganize();
    bool IsAutoOrganizeOpen() const;
    int32_t OnAutoOrganizeButton(GxTaskUIBase* sender);

    VosTaskUICardListViewFx* GetStockList() const { return m_pStockList; }
    VosTaskUIListViewFx* GetDeckList() const { return m_pDeckList; }
    VosTaskUIDuelFieldPanelFx* GetFieldWindow() const { return m_pFieldWindow; }
    VosTaskManaGauge* GetManaGauge() const { return m_pManaGauge; }
    VosTaskDeckEditStrParam* GetOverlay() const { return m_pOverlay; }
    GxTaskUIBase* GetHelpPanel() const { return m_pHelpPanel; }
    GxTaskUIBase* GetOrganizeWindow() const { return m_pOrganizeWindow; }
    VosTaskUILargeCard* GetLargeCard() const { return m_pLargeCard; }
    const VosCardFilter& GetStockFilter() const { return m_StockFilter; }
    const VosCardFilter& GetDeckFilter() const { return m_DeckFilter; }
    const VosCardList& GetSpellTrapList() const { return m_SpellTrapList; }
    int32_t GetDeckIndex() const { return m_DeckIndex; }
    VosDeckRules& Rules() { return *m_pRules; }

    int32_t m_OrganizeMode = kVosOrganizeAttack;
    int32_t m_OrganizeElement = -1;

protected:
    // Not the field cards (their press starts a drag) nor the dragged card.
    bool TakesKeyPress(const GxTaskUIBase& widget) const override;
    // The organise window's Cancel, else Back.
    std::vector<GxWString> BackKeyButtons() const override;

private:
    // The widget of the layout, or one made here in its place.
    template <typename Widget>
    Widget* FindOrMake(const GxWChar* name);
    void BuildWidgets();
    // Opens the dialog unless one is open already; false then.
    bool OpenDialogIfFree(const GxWChar* id, const GxWString& text, int32_t type,
                          GxQuestionFocus focus = GxQuestionFocus::kFirstAnswer);
    int32_t OnDialogAnswer(bool yes);
    // The stock tab shown: 1-3.
    int32_t ShownPage() const;
    void ChangeStockSort(int32_t mode);
    void ChangeDeckSort(int32_t mode);
    // The field slots' cards stop holding their hover for a drag.
    void ReleaseHoverHolds();

    VosTaskUICardListViewFx* m_pStockList = nullptr;
    VosTaskUIListViewFx* m_pDeckList = nullptr;
    VosTaskUILargeCard* m_pLargeCard = nullptr;
    VosTaskUIDuelFieldPanelFx* m_pFieldWindow = nullptr;
    VosCardList m_SpellTrapList;
    VosCardFilter m_StockFilter;
    VosCardFilter m_DeckFilter;
    VosTaskUIMiniCardIs* m_pDragCard = nullptr;
    VosTaskManaGauge* m_pManaGauge = nullptr;
    VosTaskDeckEditStrParam* m_pOverlay = nullptr;
    VosCardParam* m_pPendingCard = nullptr;
    GxTaskUIBase* m_pHelpPanel = nullptr;
    GxTaskUIBase* m_pOrganizeWindow = nullptr;
    GxTaskUIBase* m_pMouseUpCaller = nullptr;
    int32_t m_DeckIndex = 0;
    int32_t m_RestoreTab = -1;  // the stock page to show again after a drag
    std::unique_ptr<VosDeckRules> m_pRules;
};
