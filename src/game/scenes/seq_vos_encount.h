// SeqVosEncount: the screen before every duel. It shows the opponent (name,
// description and face), the duel's rules, the player's deck presets with the
// one in use, and the deck check panel: the cards of the use deck or of the
// enemy's deck, leader and guardians on one page, spells and traps on the
// other. From here the player starts the duel (through the battle loader),
// escapes by the battle kind's way, edits a deck or mixes cards (script
// labels), or picks another preset.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "game/scenes/seq_vos_screen.h"

class VosTaskManaGauge;
class VosTaskUIDeckCardItemIs;
class VosTaskUILargeCard;
class VosTaskUIListViewFx;
class VosTaskUIMiniCardBase;

class SeqVosEncount : public SeqVosScreen {
public:
    // Still but for input while nothing of the screen runs by itself (ScreenWake).
    int64_t GetNextWake(int64_t frameUs) const override;
    static constexpr int32_t kPresetRows = 3;
    static constexpr int32_t kFieldCards = 4;
    static constexpr int32_t kGuardianCards = 6;
    static constexpr int32_t kSpellTrapEntries = 30;
    static constexpr int32_t kFontNumbers = 3;  // "FONT14X16ANSI"
    // A deck row's counts ("12/30" spells, "4/6" guardians): their left end and tops in the row.
    static constexpr float kDeckCountLeft = 224.0f;
    static constexpr float kSpellCountTop = 42.0f, kGuardianCountTop = 74.0f;

    explicit SeqVosEncount(GxTaskBase* parent);
    ~SeqVosEncount() override;

    // The background and the image set of the entry.
    bool GetVisitPictures(VisitPictures* pictures) override;

    // The scene's user data and script stacks reset, music, background and
    // image set, then the presets, the encounter's opponent, its deck, the
    // escape button, the opponent's text, the rules and the deck check panel.
    void OnSequenceEnter(int32_t workIndex) override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // Over the widgets: the opponent's face; the help line emptied when
    // nothing is hovered.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // In developer mode the key "1" fills the deck-preset list again (after
    // decks were changed by hand); never consumed.
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    // The sender's description on the help line ("*" empties it).
    int32_t OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // The preset list's top row is remembered.
    int32_t OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    void RefreshDeckPresetList();
    void UpdateEnemyInfo();
    void UpdateDeckCheckPanel();
    void SetHelpText(const GxWString& text);

    VosTaskUIListViewFx* GetPresetList() const { return m_Presets; }
    VosTaskUILargeCard* GetLargeCard() const { return m_LargeCard; }
    VosTaskManaGauge* GetManaGauge() const { return m_ManaGauge; }
    VosTaskUIMiniCardBase* GetPresetCard(int32_t row) const;
    VosTaskUIMiniCardBase* GetFieldCard(int32_t i) const;
    VosTaskUIMiniCardBase* GetGuardianCard(int32_t i) const;
    VosTaskUIDeckCardItemIs* GetSpellTrapEntry(int32_t i) const;

    // The error dialog's identifier.
    static constexpr const GxWChar* kDeckErrorDialog = u"SeqVosEncount_DECKERROR";

private:
    // The preset rows' mini cards and the deck check panel's widgets.
    void BuildDeckCheckWidgets();
    // The first rule the use deck breaks; empty when the duel may start.
    GxWString CheckUseDeck() const;
    bool IsOn(const GxWChar* radio) const;

    VosTaskUIListViewFx* m_Presets = nullptr;
    VosTaskUILargeCard* m_LargeCard = nullptr;
    VosTaskManaGauge* m_ManaGauge = nullptr;
    GxTaskUIBase* m_EnemyInfo = nullptr;
    GxTaskUIBase* m_RuleText = nullptr;
    GxTaskUIBase* m_HelpLine = nullptr;
    GxTaskUIBase* m_Escape = nullptr;
    GxTaskUIBase* m_GuardianPage = nullptr;
    GxTaskUIBase* m_SpellTrapPage = nullptr;
    std::array<VosTaskUIMiniCardBase*, kPresetRows> m_PresetCards{};
    std::array<GxTaskUIBase*, kPresetRows> m_EditButtons{};
    std::array<VosTaskUIMiniCardBase*, kFieldCards> m_FieldCards{};
    std::array<VosTaskUIMiniCardBase*, kGuardianCards> m_GuardianCards{};
    std::array<VosTaskUIDeckCardItemIs*, kSpellTrapEntries> m_SpellTraps{};
};
