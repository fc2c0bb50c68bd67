// The mini card's state and input, below the drawing the card grids add:
//   VosTaskUIMiniCardBase   - one card of the card pool (held by its entity id) with the
//                             flags its owners set (details, highlight, battle
//                             panel, covered, clickable, blink, back), its small
//                             image from the icon pool, hover and click events,
//                             the developer keys, and the card inspector
//   VosSetMiniCardCreator   - how the panels of this library make their mini
//                             cards: the library that draws them installs its
//                             class; without one the cards have no drawing
// The guardian-deck panel's slots are these cards: the battle's rules and the
// screen share one set of slots.
#pragma once

#include <cstdint>

#include "core/ui_widget_base.h"
#include "game/battle/vos_large_card_source.h"

class VosCardParam;
struct GxNcOriginImage;

// Developer keys, as the input layer's virtual-key codes.
constexpr uint32_t kVosKeyMinus = 0xBD;
constexpr uint32_t kVosKeyPlus = 0xBB;
constexpr uint32_t kVosKeyRevive = 0x46;    // F
constexpr uint32_t kVosKeyNoRevive = 0x47;  // G

class VosTaskUIMiniCardBase : public GxTaskUIBase, public VosCardInspector {
public:
    VosTaskUIMiniCardBase(GxTaskFolder* parent, const GxWChar* localName, int32_t localIndex);
    ~VosTaskUIMiniCardBase() override;

    // Shutdown-dialog skip, the base's update, the leave (event 8), the
    // inspector's step, the frame count.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // The image follows the card: nothing to take by path.
    bool SetImagePath(const GxWString& path) override;
    // The small image (CardImageSmall) from the icon pool; the size from it
    // where 0. False only without a card.
    bool LoadImage() override;
    void ReleaseImage() override;
    // The entity id; the pool's card of that id, or none.
    void SetValue(double value) override;
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Developer keys on the card under the cursor, in debug mode only; never consumed.
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    int32_t OnKeyUp(uint32_t /*virtualKey*/, uint32_t /*keyData*/) override { return 0; }
    // Every frame while it blinks, is hovered or its idle period runs; else the widget's.
    int64_t GetNextWake(int64_t frameUs) const override;
    // The frames a sleeping loop let pass count as the update would have.
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;

    // The hover again while shown under the pointer, for an owner that hid
    // and showed the card (which ends its hover) without the pointer leaving.
    void TakeBackHover();

    uint64_t GetCardEntityID() const override;
    bool IsInspecting() const override { return m_HoverCount != 0; }

    // A card that was inspected lets its full picture go first. The card is
    // held by its entity id: the pool frees cards while widgets keep showing
    // them (deleted and temporary cards at scene entries, the enemy's deck at
    // each encounter, everything at a new game or a load), so every read
    // looks the card up again.
    void SetCard(VosCardParam* card);
    // The pool's card of the id held; null once the pool has let it go.
    VosCardParam* GetCard() const { return VosFindPoolCard(m_CardEntityID); }
    const GxNcOriginImage* GetSmallImage() const { return m_pSmallImage; }
    const GxVector2& GetLastCursor() const { return m_LastCursor; }
    int32_t GetFrameCount() const { return m_FrameCount; }

    bool m_IsDetails = true;       // level, mana or shields and the hit-point bar
    bool m_IsHighlightOK = true;   // hover highlight white (else red); set again on leaving
    bool m_IsBattlePanel = false;  // in a battle deck panel: dimming, revive mark, keys F and G
    bool m_IsCovered = false;      // numbers hidden; the back instead with m_IsBack
    bool m_IsClickable = true;
    bool m_IsBlink = false;
    bool m_IsBack = false;       // the card back when there is no card or it is covered
    bool m_IsHoverHold = false;  // the owner keeps the hover (a drag in progress)

protected:
    int32_t m_FrameCount = 0;

private:
    uint64_t m_CardEntityID = 0;                     // 0: no card
    const GxNcOriginImage* m_pSmallImage = nullptr;  // the icon pool's
    GxVector2 m_LastCursor{-1.0f, -1.0f};
};

using VosMiniCardCreateFunc = VosTaskUIMiniCardBase* (*)(GxTaskFolder* parent, const GxWChar* localName,
                                                         int32_t localIndex);
// Installs the class the panels make (null: the plain one); returns the previous.
VosMiniCardCreateFunc VosSetMiniCardCreator(VosMiniCardCreateFunc create);
VosTaskUIMiniCardBase* VosCreateMiniCard(GxTaskFolder* parent, const GxWChar* localName, int32_t localIndex);
