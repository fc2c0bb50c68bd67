/*
 * Turns a numeric list value into a row for one spell or trap. SetValue looks the id up in the
 * card pool, builds the cells and passes them to SetElement, which stores them and derives the
 * card kind. ChooseImageIndex combines that kind with the press and hover state into an index into
 * the images LoadImage found, and DrawStateImage draws the one at the current index. The
 * inspector's idle count advances in Update and, for slept frames, in OnFramesSlept.
 */
#include "game/battlescene/widgets/vos_deck_card_item.h"

#include <algorithm>

#include "anim2d/nc_image_set.h"
#include "core/ui_event.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_card_face.h"
#include "ui/ui_image_widget.h"

namespace {

// The order must match kind x 3 + state in ChooseImageIndex: a hovered trap is 1 x 3 + 2 = 5, the
// last name. LoadImage also relies on the off images being at 0 and 3.
constexpr const GxWChar* kDeckImages[] = {u"vos_litem_deck_spell_off.png",  u"vos_litem_deck_spell_on.png",
                                          u"vos_litem_deck_spell_over.png", u"vos_litem_deck_trap_off.png",
                                          u"vos_litem_deck_trap_on.png",    u"vos_litem_deck_trap_over.png"};
constexpr GxUIImageMessages kDeckMessages = {u"VosTaskUIDeckCardItemIs/ImageSet wasn't Loaded:%s [%s]\n",
                                             u"VosTaskUIDeckCardItemIs/Image not found:%s [%s]\n"};
constexpr int32_t kNameFontMap = 4;
constexpr float kNameOffset = 30.0f;

}  // namespace

VosTaskUIDeckCardItemIs::VosTaskUIDeckCardItemIs(GxTaskFolder* parent, const GxWChar* taskName,
                                                 const GxWChar* localName, int32_t localIndex)
    : VosTaskUIListViewItemIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

VosTaskUIDeckCardItemIs::~VosTaskUIDeckCardItemIs() = default;

bool VosTaskUIDeckCardItemIs::LoadImage() {
    // The names are whole: an empty base name.
    if (!GxUIFindImages(*this, m_ImageSetName, GxWString(), kDeckImages,
                        std::span<GxNcOriginImage*>(m_Images.data(), std::size(kDeckImages)), kDeckMessages))
        return false;
    if (m_Images[0] == nullptr || m_Images[3] == nullptr) {
        // The message names the spell's off image whichever off image is missing.
        GxUIReportMissingImage(*this, kDeckMessages, kDeckImages[0]);
        ReleaseImage();
        return false;
    }
    GxUIApplyImageSize(*this, m_Images[0]);
    return true;
}

void VosTaskUIDeckCardItemIs::SetValue(double value) {
    m_Value = value;
    VosListItemElement element;
    // The range is tested before the cast because converting a double outside uint64_t's range is
    // undefined. The upper bound is 2^64; a negative value or NaN fails the test and becomes id 0.
    element.m_ID = value >= 0.0 && value < 18446744073709551616.0 ? static_cast<uint64_t>(value) : 0;
    // An id that names no pool card gives a row without cells: nothing reads through a missing card.
    if (VosCardParam* card = VosFindPoolCard(element.m_ID)) {
        VosCardFace face(*card);
        VosListItemElement::AddTextCell(element.m_Cells, face.GetElementIconName(true, 0), GxWString());
        GxWString name;
        card->GetShowName(name);
        VosListItemCell* cell = VosListItemElement::AddCell(element.m_Cells, kNameFontMap, false, name);
        cell->m_Offset = GxVector2(kNameOffset, 0.0f);
    }
    SetElement(element, true);
}

void VosTaskUIDeckCardItemIs::SetElement(const VosListItemElement& element, bool apply) {
    // This must come before the base call, while m_Element still holds the outgoing card's id.
    if (IsInspectorEnabled()) VosReleaseInspectedCardImage(VosFindPoolCard(m_Element.m_ID));
    VosTaskUIListViewItemIs::SetElement(element, apply);
    const VosCardParam* card = VosFindPoolCard(m_Element.m_ID);
    const int32_t type = card != nullptr ? card->GetCardType() : -1;
    m_CardKind = type == kVosCardSpell ? kKindSpell : type == kVosCardTrap ? kKindTrap : kKindNone;
}

int32_t VosTaskUIDeckCardItemIs::ChooseImageIndex(bool allowed) const {
    if (m_CardKind == kKindNone) return -1;
    int32_t state = 0;
    // A press wins over a hover, as both usually hold at once: a pressed trap gives 1 x 3 + 1 = 4
    // even under the cursor. A row that is not allowed stays at its off image.
    if (allowed && (m_EventState == kUIEventLButtonDown || m_PressFlash > 0 || IsDragging())) {
        state = 1;
    } else if (allowed && m_HoverCount != 0) {
        state = 2;
    }
    return m_CardKind * 3 + state;
}

int32_t VosTaskUIDeckCardItemIs::Update(int32_t step, int64_t elapsed) {
    if (ShutdownDialogOpen()) return 0;
    GxTaskUIBase::Update(step, elapsed);
    UpdateRow(elapsed);
    // Hovering holds the idle count at its start, so the period runs from the first update without
    // a hover.
    if (m_HoverCount != 0) {
        ResetIdle();
    } else {
        CountIdle();
    }
    return 0;
}

int64_t VosTaskUIDeckCardItemIs::GetNextWake(int64_t frameUs) const {
    // The earlier wake wins, so the row cannot sleep through the inspector's idle period.
    return std::min(IdleWake(), VosTaskUIListViewItemIs::GetNextWake(frameUs));
}

void VosTaskUIDeckCardItemIs::OnFramesSlept(int32_t frames, int32_t steps, int64_t us) {
    VosTaskUIListViewItemIs::OnFramesSlept(frames, steps, us);
    CountSleptIdle(steps);
}

void VosTaskUIDeckCardItemIs::DrawStateImage(const GxVector3& position) {
    // The range test also catches the -1 that ChooseImageIndex gives for a card of neither kind.
    if (!IsEnabled() || m_ImageIndex < 0 || m_ImageIndex >= kSlotCount) return;
    const GxNcOriginImage* image = m_Images[static_cast<size_t>(m_ImageIndex)];
    if (image == nullptr) image = m_Images[0];
    if (image == nullptr) return;
    DrawFace(image, FamilyAlpha(), GxUIWidgetMatrixAt(*this, position));
}
