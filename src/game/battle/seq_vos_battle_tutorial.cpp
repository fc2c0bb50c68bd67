// The battle tutorials: the tutorial window's messages change the mask of
// allowed actions and the step whose arrows are drawn; a state change shows
// the first fitting entry the scripts registered; the navigation buttons
// follow the tutorial state in every battle.
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "core/task_message.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_user_data.h"
#include "ui/ui_button.h"

namespace {

// Values compared with m_Kind of the window's messages. A kind outside this list changes no mask
// bit, except that page 11 of the basic turn-start entry is handled whatever the kind.
enum TutorialMessage : int64_t {
    kOpened = 1,
    kClosed = 2,
    kPreviousPage = 4,
};

// A candidate entry of a state: its window position and the condition it needs.
enum class Needs { kNothing, kMaskBit, kOtherSideUsesTrap, kActingSideUsesSpecial };

// The mode goes unchanged to ShowBattleTutorial. The bit is read only when needs is kMaskBit, so
// other candidates leave it 0.
struct Candidate {
    const GxWChar* name;
    int32_t mode;
    Needs needs = Needs::kNothing;
    int32_t bit = 0;
};

// The order of candidates is their priority: the search takes the first one that fits and ignores
// the rest. With playerOnly set, the row yields nothing while side 1 is acting.
struct StateCandidates {
    const GxWChar* state;
    bool playerOnly;
    std::vector<Candidate> candidates;
};

// Built on the first call and shared afterwards. An unshown, registered candidate without a
// condition holds back those below it, while one whose condition fails is passed over. With
// DescField and DamageGuardian shown and bit 17 clear, ShieldBreak is skipped and TurnEnd can open
// first.
const std::vector<StateCandidates>& BasicCandidates() {
    static const std::vector<StateCandidates> table = {
        {u"StateCardSelect",
         true,
         {{u"Tutorial_Basic_DescField", 0},
          {u"Tutorial_Basic_DamageGuardian", 1},
          {u"Tutorial_Basic_ShieldBreak", 1, Needs::kMaskBit, 17},
          {u"Tutorial_Basic_TurnEnd", 2},
          {u"Tutorial_Basic_TurnStart", 0},
          {u"Tutorial_Basic_SummonGuardianAfter", 1, Needs::kMaskBit, 13},
          {u"Tutorial_Basic_DeadGuardian", 1},
          {u"Tutorial_Basic_End", 2}}},
        {u"StateActionSelect",
         true,
         {{u"Tutorial_Basic_DescMenu_Atk", 0},
          {u"Tutorial_Basic_DescMenu_DoubleAtk", 1},
          {u"Tutorial_Basic_DescMenu_Leader", 0}}},
        {u"StateTargetSelect",
         true,
         {{u"Tutorial_Basic_AttackCard1", 1},
          {u"Tutorial_Basic_AttackCard2", 1},
          {u"Tutorial_Basic_DescDoubleAtk2", 1},
          {u"Tutorial_Basic_AttackCard3", 1},
          {u"Tutorial_Basic_SummonGuardianTarget", 2, Needs::kMaskBit, 13},
          {u"Tutorial_Basic_AttackCard_DyingGuardian", 1},
          {u"Tutorial_Basic_AttackCard_Leader", 2}}},
    };
    return table;
}

// The target row is open to both sides because its trap entry looks at the side that is not
// acting: it can fit on side 1's turn, when side 0 has a trap selected.
const std::vector<StateCandidates>& AdvancedCandidates() {
    static const std::vector<StateCandidates> table = {
        {u"StateCardSelect",
         true,
         {{u"Tutorial_Advance_DescHandCard", 0},
          {u"Tutorial_Advance_DescSpell", 2},
          {u"Tutorial_Advance_DescSetTrap", 1},
          {u"Tutorial_Advance_SetTrapAfter", 2},
          {u"Tutorial_Advance_DescUseSpecial", 2},
          {u"Tutorial_Advance_UseSpecialAfter", 2}}},
        {u"StateTargetSelect",
         false,
         {{u"Tutorial_Advance_AttackCardSpell", 2},
          {u"Tutorial_Advance_SetTrapTargetSelect", 2},
          {u"Tutorial_Advance_UseTrapTargetSelect", 2, Needs::kOtherSideUsesTrap},
          {u"Tutorial_Advance_DescUseTrapAfter", 2, Needs::kMaskBit, 19},
          {u"Tutorial_Advance_UseSpecialTargetSelect", 2, Needs::kActingSideUsesSpecial}}},
    };
    return table;
}

// The unsigned cast makes the shift bring in zeros, so a negative value keeps its high bits and is
// refused. What passes lies between 0 and 4294967295 and can be used as an index once its upper
// bound is checked.
bool FitsLowWord(int64_t value) {
    return (static_cast<uint64_t>(value) >> 32) == 0;
}

}  // namespace

// Touches only the listed bits. The others keep what earlier entries set, so the mask builds up
// over the tutorial and each step has to withdraw the bits it no longer wants.
void SeqVosBattle::ApplyTutorialMask(std::initializer_list<std::pair<int32_t, bool>> changes) {
    for (const auto& [bit, on] : changes) m_TutorialMask.Set(bit, on);
}

// Clearing first drops whatever earlier entries left behind; use this where the result must not
// depend on the path taken so far.
void SeqVosBattle::SetTutorialMaskExactly(std::initializer_list<int32_t> bits) {
    m_TutorialMask.Clear();
    for (int32_t bit : bits) m_TutorialMask.Set(bit, true);
}

void SeqVosBattle::RefreshPlayerPanelMarks() {
    if (VosTaskUIGuardianDeckPanelFx* panel = m_GuardianDeckPanel[0]) panel->RefreshSlotMarks();
}

int32_t SeqVosBattle::OnMessage(const GxTaskMessage* message) {
    // Kinds and page indices live in the low words: a message with a high
    // word set is none of the window's and changes nothing.
    if (message == nullptr || !FitsLowWord(message->m_Kind) || !FitsLowWord(message->m_Value)) return 0;
    // Kind 0 is the basic tutorial; any other value takes the advanced handler.
    if (m_TutorialKind == 0) {
        OnBasicTutorialMessage(*message);
    } else {
        OnAdvancedTutorialMessage(*message);
    }
    // The mask changes above stand even when there is no window or its state is 0; only the choice
    // of step is skipped then.
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    if (overlay == nullptr || overlay->GetTutorialMiniWindow() == nullptr || overlay->GetTutorialState() == 0)
        return 0;
    // Looked up after the handler has run, because an opening message replaces m_TutorialName and
    // resets the step to 0. With three numbers in the entry, page 2 selects the last one and page
    // 3 leaves the step alone.
    const VosBattleTutorial* entry = VosGetUserData().m_BattleParam.FindBattleTutorial(m_TutorialName);
    // A page the entry does not have leaves the step as it was.
    if (entry != nullptr && static_cast<uint64_t>(message->m_Value) < entry->m_Numbers.size())
        m_TutorialStep = entry->m_Numbers[static_cast<size_t>(message->m_Value)];
    return 0;
}

void SeqVosBattle::OnBasicTutorialMessage(const GxTaskMessage& message) {
    const int64_t kind = message.m_Kind;
    const int64_t page = message.m_Value;
    if (kind == kOpened) {
        m_TutorialName = message.m_Text;
        m_TutorialStep = 0;
        const GxWString& name = m_TutorialName;
        // Bits 0, 1 and 2 are handed on from entry to entry: DescField sets 0, DamageGuardian
        // swaps it for 1, ShieldBreak swaps that for 2, TurnEnd clears 2 and TurnStart sets 0
        // again. Wherever a branch sets up a filter, it changes the mask first.
        if (name == u"Tutorial_Basic_DescField") {
            ApplyTutorialMask({{7, true}, {0, true}});
            SetupTargetFilter();
        } else if (name == u"Tutorial_Basic_DescMenu_Atk") {
            ApplyTutorialMask({{20, true}});
        } else if (name == u"Tutorial_Basic_DescMenu_DoubleAtk") {
            ApplyTutorialMask({{11, true}, {22, true}});
        } else if (name == u"Tutorial_Basic_DescMenu_Leader") {
            ApplyTutorialMask({{24, true}});
        } else if (name == u"Tutorial_Basic_AttackCard1") {
            ApplyTutorialMask({{3, true}});
            SetupActionTargetFilter();
        } else if (name == u"Tutorial_Basic_DamageGuardian") {
            ApplyTutorialMask({{0, false}, {1, true}});
            SetupTargetFilter();
        } else if (name == u"Tutorial_Basic_ShieldBreak") {
            ApplyTutorialMask({{1, false}, {2, true}});
            SetupTargetFilter();
        } else if (name == u"Tutorial_Basic_AttackCard3") {
            ApplyTutorialMask({{14, true}});
        } else if (name == u"Tutorial_Basic_TurnEnd") {
            // Bit 9 enables the turn end button, but only UpdateNaviButtons carries it over to the
            // widget, so that call must follow the change.
            ApplyTutorialMask({{14, false}, {2, false}, {9, true}});
            UpdateNaviButtons();
        } else if (name == u"Tutorial_Basic_TurnStart") {
            ApplyTutorialMask({{0, true}, {9, false}, {12, false}});
            SetupTargetFilter();
            UpdateNaviButtons();
        } else if (name == u"Tutorial_Basic_SummonGuardianAfter") {
            // Bit 13 is also the condition under which the state tables offer this entry and
            // SummonGuardianTarget. Clearing it stops both from being picked until the bit is set
            // again.
            ApplyTutorialMask({{4, false}, {13, false}, {0, false}, {1, true}, {20, true}});
        } else if (name == u"Tutorial_Basic_AttackCard_Leader") {
            ApplyTutorialMask({{5, true}});
        } else if (name == u"Tutorial_Basic_AttackCard_DyingGuardian") {
            ApplyTutorialMask({{8, true}});
        } else if (name == u"Tutorial_Basic_DeadGuardian") {
            ApplyTutorialMask({{8, false}});
        }
    } else if (kind == kClosed) {
        // Entries count as shown on closing, not on opening. Until then the open-window test in
        // ShowTutorialForState keeps them from being chosen twice.
        MarkTutorialShown(message);
        const GxWString& name = m_TutorialName;
        if (name == u"Tutorial_Basic_DescMenu_Atk") {
            ApplyTutorialMask({{20, false}});
        } else if (name == u"Tutorial_Basic_DescMenu_DoubleAtk") {
            ApplyTutorialMask({{22, false}});
        } else if (name == u"Tutorial_Basic_DescMenu_Leader") {
            ApplyTutorialMask({{24, false}});
        } else if (name == u"Tutorial_Basic_SummonGuardianAfter") {
            ApplyTutorialMask({{3, true}});
        } else if (name == u"Tutorial_Basic_End") {
            // Ends the guided part: bits left over from single steps go. Bit 9 keeps the turn end
            // button enabled, while bit 10 is absent, so the special detail buttons stay disabled.
            SetTutorialMaskExactly({9, 11, 12, 13, 16});
            SetupTargetFilter();
            VosCardList admitted;
            CollectTargetCards(admitted, m_TargetFilters[0], false);
            // Ending the turn is suggested when the filter of side 0 admits no card. The
            // collection reads m_TargetFilters[0], so it has to come after the mask change and the
            // filter setup.
            m_IsTurnEndSuggested = admitted.m_Elements.empty();
            RefreshPlayerPanelMarks();
        }
        // Runs after every closing, so the branches above need not refresh the buttons themselves.
        UpdateNaviButtons();
    } else if (kind == kPreviousPage && m_TutorialName == u"Tutorial_Basic_TurnStart" && page == 10) {
        // Going back to page 10 withdraws bit 4, which page 11 grants below; moving forward again
        // restores it.
        ApplyTutorialMask({{4, false}});
        SetupTargetFilter();
        UpdateNaviButtons();
        RefreshPlayerPanelMarks();
    }
    // Stands outside the chain on kind, so any message carrying page 11 sets bit 4, whether it
    // reports an opening, a closing or a page turn.
    if (m_TutorialName == u"Tutorial_Basic_TurnStart" && page == 11) {
        ApplyTutorialMask({{4, true}});
        SetupTargetFilter();
        UpdateNaviButtons();
        RefreshPlayerPanelMarks();
    }
}

void SeqVosBattle::OnAdvancedTutorialMessage(const GxTaskMessage& message) {
    if (message.m_Kind == kOpened) {
        m_TutorialName = message.m_Text;
        m_TutorialStep = 0;
        const GxWString& name = m_TutorialName;
        if (name == u"Tutorial_Advance_DescHandCard") {
            // Bits 25, 26 and 27 follow one another here: DescHandCard sets 25, DescSetTrap
            // replaces it with 26, and SetTrapAfter replaces that with 27.
            ApplyTutorialMask({{7, true}, {25, true}});
            SetupTargetFilter();
        } else if (name == u"Tutorial_Advance_DescSetTrap") {
            ApplyTutorialMask({{6, true}, {25, false}, {26, true}});
            SetupTargetFilter();
        } else if (name == u"Tutorial_Advance_SetTrapAfter") {
            ApplyTutorialMask({{6, false}, {26, false}, {27, true}, {9, true}});
            SetupTargetFilter();
            UpdateNaviButtons();
        } else if (name == u"Tutorial_Advance_DescUseTrap") {
            ApplyTutorialMask({{18, true}});
        } else if (name == u"Tutorial_Advance_UseTrapTargetSelect") {
            // Bit 19 is what the DescUseTrapAfter candidate waits for, so that entry can appear
            // only once this one has opened. It is cleared again when DescUseTrapAfter closes.
            ApplyTutorialMask({{19, true}});
        } else if (name == u"Tutorial_Advance_DescUseSpecial") {
            ApplyTutorialMask({{9, false}, {13, false}, {10, true}, {27, true}});
            // Side 0 is given 100 on opening and another 100 on closing, each added to the gauge
            // as it stands at that moment.
            SetSpecialGauge(0, m_SpecialGauge[0] + 100, false);
            RefreshPlayerPanelMarks();
            UpdateNaviButtons();
        } else if (name == u"Tutorial_Advance_UseSpecialAfter") {
            // Unlike the end of the basic tutorial, this set includes bit 10, so the special
            // detail buttons become available. The buttons pick up the new mask when the window
            // closes.
            SetTutorialMaskExactly({9, 10, 11, 12, 13, 16});
            SetupTargetFilter();
            RefreshPlayerPanelMarks();
        }
    } else if (message.m_Kind == kClosed) {
        MarkTutorialShown(message);
        // May run before the mask change below, because the buttons read only bits 9 and 10, not
        // 18 and 19.
        UpdateNaviButtons();
        if (m_TutorialName == u"Tutorial_Advance_DescUseSpecial") {
            SetSpecialGauge(0, m_SpecialGauge[0] + 100, false);
        } else if (m_TutorialName == u"Tutorial_Advance_DescUseTrapAfter") {
            ApplyTutorialMask({{19, false}, {18, false}});
        }
    }
}

// The closing message must name the entry opened last. An empty or different text marks nothing,
// so a late message for another entry cannot use up the current one.
void SeqVosBattle::MarkTutorialShown(const GxTaskMessage& message) {
    if (message.m_Text.empty() || message.m_Text != m_TutorialName) return;
    if (VosBattleTutorial* entry = VosGetUserData().m_BattleParam.FindBattleTutorial(m_TutorialName))
        entry->m_IsShown = true;
}

// The name alone is not enough: m_TutorialName keeps the last opened entry after its window
// closes, so the overlay's state must also be nonzero.
bool SeqVosBattle::IsTutorialWindowOpenFor(const GxWString& name) const {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    return overlay != nullptr && overlay->GetTutorialState() != 0 && m_TutorialName == name;
}

// Opens at most one entry per state change. The shown flag is not set here but by
// MarkTutorialShown, when the closing message arrives.
void SeqVosBattle::ShowTutorialForState(const GxWString& state, bool advanced) {
    if (!m_IsTutorial) return;
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    // Any nonzero side counts as 1, which keeps 1 - acting a valid index for the other side.
    const int32_t acting = m_CurrentSide != 0 ? 1 : 0;
    for (const StateCandidates& row : advanced ? AdvancedCandidates() : BasicCandidates()) {
        if (row.state != state) continue;
        if (row.playerOnly && acting != 0) return;
        for (const Candidate& candidate : row.candidates) {
            // A null result means the scripts did not register this entry for the battle; it is
            // passed over and does not block those after it.
            const VosBattleTutorial* entry = params.FindBattleTutorial(candidate.name);
            // An entry whose window is still open counts as shown: it opens once.
            if (entry == nullptr || entry->m_IsShown || IsTutorialWindowOpenFor(candidate.name)) continue;
            bool holds = true;
            switch (candidate.needs) {
                case Needs::kNothing:
                    break;
                case Needs::kMaskBit:
                    holds = m_TutorialMask.Test(candidate.bit);
                    break;
                case Needs::kOtherSideUsesTrap:
                    holds = IsUseTrapSelected(1 - acting);
                    break;
                case Needs::kActingSideUsesSpecial:
                    holds = IsSpecialSkillSelected(acting);
                    break;
            }
            // A candidate whose condition fails stays unshown, so it is tried again at the next
            // change to this state.
            if (!holds) continue;
            params.ShowBattleTutorial(candidate.mode, candidate.name);
            return;
        }
        return;
    }
}

void SeqVosBattle::ShowBasicTutorialForState(const GxWString& state) {
    ShowTutorialForState(state, false);
}

void SeqVosBattle::ShowAdvancedTutorialForState(const GxWString& state) {
    ShowTutorialForState(state, true);
}

void SeqVosBattle::UpdateNaviButtons() {
    // Outside a tutorial the mask is ignored, so leftover or empty bits cannot disable the detail
    // or turn end buttons in a normal battle.
    const bool details = !m_IsTutorial || m_TutorialMask.Test(10);
    for (GxTaskUIButtonIs* detail : m_Widgets.m_SpecialDetailButton) {
        if (detail != nullptr) detail->SetEnabled(details);
    }
    // Auto play and escape are off for the whole tutorial, whatever the mask holds. In other
    // battles auto play is enabled and the escape button is left untouched here.
    if (m_IsTutorial) {
        if (m_Widgets.m_AutoPlayButton != nullptr) m_Widgets.m_AutoPlayButton->SetEnabled(false);
        if (m_Widgets.m_EscapeButton != nullptr) m_Widgets.m_EscapeButton->SetEnabled(false);
    } else if (m_Widgets.m_AutoPlayButton != nullptr) {
        m_Widgets.m_AutoPlayButton->SetEnabled(true);
    }
    if (m_Widgets.m_TurnEndButton != nullptr)
        m_Widgets.m_TurnEndButton->SetEnabled(!m_IsTutorial || m_TutorialMask.Test(9));
}
