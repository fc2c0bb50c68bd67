// VosTaskUIDeckCardItemIs: a row of the deck editor's deck list (UI type 1003)
// for one spell or trap of the pool: a state image per kind and state, the
// card's element icon and its name; a card inspector for the large card.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/vos_large_card_source.h"
#include "game/battlescene/widgets/vos_list_item.h"

class VosCardParam;

class VosTaskUIDeckCardItemIs : public VosTaskUIListViewItemIs, public VosCardInspector {
public:
    static constexpr int32_t kUIType = 1003;
    // Card kinds: the state images are kind x 3 + state (0 off, 1 pressed, 2 hover).
    static constexpr int32_t kKindNone = -1;  // neither spell nor trap: no state image
    static constexpr int32_t kKindSpell = 0;
    static constexpr int32_t kKindTrap = 1;

    VosTaskUIDeckCardItemIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                            int32_t localIndex);
    ~VosTaskUIDeckCardItemIs() override;

    // The list item's update with the image of the card's kind, then the inspector's step.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while the inspector's idle period runs; else the row's.
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // The six fixed images "vos_litem_deck_spell_off.png" ... "vos_litem_deck_trap_over.png".
    bool LoadImage() override;
    // The entity id: an element of the pool card's element icon and name (none
    // for an id that names no card).
    void SetValue(double value) override;
    // An inspected card lets its full picture go, then the element and the kind.
    void SetElement(const VosListItemElement& element, bool apply) override;
    // Only while enabled and for a spell or trap.
    void DrawStateImage(const GxVector3& position) override;

    uint64_t GetCardEntityID() const override { return m_Element.m_ID; }
    bool IsInspecting() const override { return m_HoverCount != 0; }

    int32_t GetCardKind() const { return m_CardKind; }

protected:
    int32_t ChooseImageIndex(bool allowed) const override;

private:
    int32_t m_CardKind = kKindSpell;
};
