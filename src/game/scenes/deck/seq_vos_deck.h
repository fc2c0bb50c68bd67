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
#include "game/core/seq_vos_base.h"
#include "game/scenes/deck/vos_deck_rules.h"

class GxTaskUIBase;
class VosCardParam;
class VosTaskDeckEditStrParam;
class VosTaskManaGauge;
class VosTaskUICardListViewFx;
class VosTaskUIDuelFieldPanelFx;
class VosTaskUILargeCard;
class VosTaskUIListViewFx;
class VosTaskUIMiniCardIs;

class SeqVosDeck : public SeqVosBase {
public:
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
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    void LoadWorkingDeck();
    void SaveWorkingDeck();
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

    VosTaskUICardListViewFx* GetStockList() const { return m_pStockList; }
    VosTaskUIListViewFx* GetDeckList() const { return m_pDeckList; }
    VosTaskUIDuelFieldPanelFx* GetFieldWindow() const { return m_pFieldWindow; }
    VosTaskManaGauge* GetManaGauge() const { return m_pManaGauge; }
    VosTaskDeckEditStrParam* GetOverlay() const { return m_pOverlay; }
    GxTaskUIBase* GetHelpPanel() const { return m_pHelpPanel; }
    GxTaskFolder* GetUIFolder() const { return m_pUIFolder; }
    const VosCardFilter& GetStockFilter() const { return m_StockFilter; }
    const VosCardFilter& GetDeckFilter() const { return m_DeckFilter; }
    const VosCardList& GetSpellTrapList() const { return m_SpellTrapList; }
    int32_t GetDeckIndex() const { return m_DeckIndex; }
    VosDeckRules& Rules() { return *m_pRules; }

    int32_t m_OrganizeMode = kVosOrganizeAttack;
    int32_t m_OrganizeElement = -1;

private:
    // The widget of the layout, or one made here in its place.
    template <typename Widget>
    Widget* FindOrMake(const GxWChar* name);
    void BuildWidgets();
    void PlaySound(int32_t index, const GxTaskUIBase* sender) const;
    // Opens the dialog unless one is open already; false then.
    bool OpenDialog(const GxWChar* id, const GxWString& text, int32_t type);
    int32_t OnDialogAnswer(bool yes);
    // The stock tab shown: 1-3.
    int32_t ShownPage() const;
    void ChangeStockSort(int32_t mode);
    void ChangeDeckSort(int32_t mode);
    GxTaskUIBase* FindWidget(const GxWChar* name, int32_t index = 0) const;

    GxTaskFolder* m_pUIFolder = nullptr;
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
    int32_t m_DeckIndex = 0;
    std::unique_ptr<VosDeckRules> m_pRules;
};
