/*
 * Draws a list row as a state image with its cells on top, and turns mouse presses and releases on
 * it into events and drags. A row works on its own copy of the element it was given, so later
 * changes must go through the row's copy. Besides raising events, the mouse handlers leave marks
 * (m_EventState, m_PressFlash, the drag state) that the next update reads to choose the image; it
 * then clears the first and counts down the second, while a drag lasts until the release. Drawing
 * is not read-only: it writes the cells' alpha and moves and colours their widgets.
 */
#include "game/battlescene/widgets/vos_list_item.h"

#include <algorithm>

#include "core/core.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "core/system_overlay.h"
#include "core/system_sound.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "graphics/draw.h"
#include "graphics/gdi_font_map.h"
#include "ui/ui_image_widget.h"

namespace {

// A row without an image set is normal (a card grid's rows only group their
// cards and draw nothing of their own): it goes without its state images, unreported.
constexpr GxUIImageMessages kItemMessages = {nullptr, u"VosTaskUIListViewItemIs/Image not found:%s [%s]\n"};
// ARGB black at about half opacity. It is a constant, so the outline does not fade with the cell's
// alpha.
constexpr uint32_t kOutlineColour = 0x80000000u;
// Bit numbers as SetStateFlag takes them: SetStateFlag(1) sets 0x2 and SetStateFlag(2) sets 0x4.
// SetStateFlag(0) sets 0x1, which neither mask covers.
constexpr uint32_t kStatePressable = 1u << 1;
constexpr uint32_t kStateDraggable = 1u << 2;

}  // namespace

// ---- VosListItemElement ----

VosListItemCell* VosListItemElement::AddTextCell(std::vector<VosListItemCell>& cells,
                                                 const GxWString& iconName, const GxWString& text) {
    // The font fields keep their defaults, so the text is drawn with GDI font map 5, not with a
    // bitmap font.
    VosListItemCell& cell = cells.emplace_back();
    cell.m_IconName = iconName;
    cell.m_IconFrame = 0;
    cell.m_Text = text;
    return &cell;
}

VosListItemCell* VosListItemElement::AddWidgetCell(std::vector<VosListItemCell>& cells,
                                                   GxTaskUIBase* widget) {
    // The pointer is only borrowed and is copied along with the element, so the widget must
    // outlive every element that holds it. Icon and text stay empty, so drawing this cell only
    // places and colours the widget.
    VosListItemCell& cell = cells.emplace_back();
    cell.m_pWidget = widget;
    return &cell;
}

VosListItemCell* VosListItemElement::AddCell(std::vector<VosListItemCell>& cells, int32_t fontIndex,
                                             bool bitmapFont, const GxWString& text) {
    VosListItemCell& cell = cells.emplace_back();
    cell.m_IsBitmapFont = bitmapFont;
    cell.m_Text = text;
    // Only the index of the chosen kind is written. With -1 a bitmap cell stays on font 1 and a
    // font-map cell on map 5.
    if (fontIndex != -1) {
        if (bitmapFont) {
            cell.m_BitmapFontIndex = fontIndex;
        } else {
            cell.m_FontMapIndex = fontIndex;
        }
    }
    return &cell;
}

VosListItemCell* VosListItemElement::AddNumberCell(std::vector<VosListItemCell>& cells, int32_t number,
                                                   int32_t fontIndex) {
    return AddCell(cells, fontIndex, true, GxFormatString(u"%d", number));
}

VosListItemCell* VosListItemElement::PushCell(std::vector<VosListItemCell>& cells,
                                              const VosListItemCell& cell) {
    // The copy shares the source cell's widget pointer. If two cells of an element hold the same
    // widget, the one drawn later decides where it stands.
    cells.push_back(cell);
    return &cells.back();
}

VosListItemCell* VosListItemElement::GetCell(int32_t i) {
    if (i < 0 || i >= static_cast<int32_t>(m_Cells.size())) return nullptr;
    return &m_Cells[static_cast<size_t>(i)];
}

void VosListItemElement::DrawText(VosListItemCell& cell, const GxVector3& position) {
    if (cell.m_Text.empty()) return;
    const float x = position.x + cell.m_Offset.x;
    const float y = position.y + cell.m_Offset.y;
    // The two kinds of font have separate index ranges, so the flag decides which index is looked
    // up. A font that is not there leaves the cell without text and without a message.
    if (cell.m_IsBitmapFont) {
        GxFontData* font = GxGetBitmapFont(cell.m_BitmapFontIndex);
        if (font == nullptr) return;
        GxSpritePlacement at;
        at.x = x;
        at.y = y;
        at.scale = cell.m_Scale;
        GxGraphics::DrawString(cell.m_Text.c_str(), font, at, cell.m_Color.ToARGB(), 0, 0);
        return;
    }
    GxGDIFontMap* map = GxGetFontMap(cell.m_FontMapIndex);
    if (map == nullptr) return;
    // Font-map glyphs are thin: they are drawn half as opaque again.
    cell.m_Color.a = std::min(cell.m_Color.a * 1.5f, 1.0f);
    // The outline goes first so that the text covers its inner part.
    GxDrawFontMapOutline(map, cell.m_Text.c_str(), x, y, 1.0f, cell.m_Scale, kOutlineColour, 0, 0, u'\n');
    GxDrawFontMapText(map, cell.m_Text.c_str(), x, y, cell.m_Scale, cell.m_Color.ToARGB(), 0, 0, u'\n');
}

void VosListItemElement::DrawCells(const GxVector3& position, float alpha) {
    for (VosListItemCell& cell : m_Cells) {
        const GxVector3 at(position.x + cell.m_Offset.x, position.y + cell.m_Offset.y, position.z);
        if (!cell.m_IconName.empty()) {
            // The icon is looked up again on each draw, so one that joins the pool later appears
            // without the element being set again.
            const GxIconPoolEntry* entry = GxIconPoolFindEntry(cell.m_IconName);
            if (entry != nullptr && entry->m_Image != nullptr) {
                GxDrawImageFrame(entry->m_Image, at, cell.m_Scale, cell.m_IconFrame, cell.m_Color.ToARGB(),
                                 0);
            } else if (!m_IsMissingIconReported) {
                // Told once per element, not on every frame it is drawn.
                m_IsMissingIconReported = true;
                GxPrintSlightError(u"Warning/VosListItemElement::DrawCells/アイコンが見つかりません:%s\n",
                                   cell.m_IconName);
            }
        }
        // DrawText raises a font-map cell's alpha in place, so it must be set anew before each
        // draw. Without this an alpha of 0.4 would be drawn at 0.6, then 0.9, then 1.0 on
        // successive frames.
        cell.m_Color.a = alpha;
        // Takes the row's position, not the cell's, because DrawText adds the offset itself;
        // passing the shifted point would count it twice.
        DrawText(cell, position);
        // Undoes the raise made for the text, so the widget below gets the row's plain alpha.
        cell.m_Color.a = alpha;
        if (m_IsWidgetPlacement && cell.m_pWidget != nullptr) {
            GxVector3 local = at;
            // SetPos is relative to the parent, so the parent's world position is taken off the
            // screen point. For a row at (100, 50) and an offset of (8, 8), the point (108, 58)
            // becomes (8, 8) for a widget under the row.
            if (const GxTaskBase* parent = cell.m_pWidget->GetParent()) local.SubSelf(parent->GetWorldPos());
            cell.m_pWidget->SetPos(local);
            cell.m_pWidget->SetColor0(cell.m_Color);
        }
    }
}

// ---- VosTaskUIListViewItemIs ----

VosTaskUIListViewItemIs::VosTaskUIListViewItemIs(GxTaskFolder* parent, const GxWChar* taskName,
                                                 const GxWChar* localName, int32_t localIndex)
    : GxTaskUIButtonIs(parent, taskName, localName, localIndex, true) {
    SetTaskType(kUIType);
}

VosTaskUIListViewItemIs::~VosTaskUIListViewItemIs() = default;

bool VosTaskUIListViewItemIs::LoadImage() {
    return LoadPlainImages(kItemMessages);
}

bool VosTaskUIListViewItemIs::ShutdownDialogOpen() const {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    return overlay != nullptr && overlay->IsShutdownDialogActive();
}

int32_t VosTaskUIListViewItemIs::ChooseImageIndex(bool allowed) const {
    // A row without input shows the off image even while pressed or dragged. The not-available
    // image is not chosen here but in DrawStateImage, from the enabled flag.
    if (!allowed) return kOff;
    if (m_EventState == kUIEventLButtonDown || m_PressFlash > 0 || IsDragging()) return kOn;
    // The keyboard's focus shows as the pointer's hover does.
    return IsPointed() ? kOver : kOff;
}

void VosTaskUIListViewItemIs::UpdateRow(int64_t elapsed) {
    const GxVector2 cursor = ReadCursor();
    // Runs before the image is chosen, so a focus lost to a pointer move is gone from the picture
    // in the same step.
    DropKeyFocusIfPointerMoved(cursor);
    const GxVector3 world = GetWorldPos();
    // A drag may carry the pointer off the row, so the leave waits until the drag has ended.
    if (!IsDragging()) LeaveInUpdate(cursor, world, HitTestClient(world, cursor.x, cursor.y));
    m_ImageIndex = ChooseImageIndex(IsInputAllowed());
    UpdateAutoHelp(elapsed, cursor);
    // Must follow the choice of the image, which reads both marks. A press sets the countdown to
    // 15; the updates then see 15 down to 1 and show the pressed image, and the sixteenth sees 0.
    m_EventState = 0;
    if (m_PressFlash > 0) --m_PressFlash;
}

int32_t VosTaskUIListViewItemIs::Update(int32_t step, int64_t elapsed) {
    // Nothing moves on while the dialog is open: the press countdown and the event mark keep their
    // values until it closes.
    if (ShutdownDialogOpen()) return 0;
    GxTaskUIBase::Update(step, elapsed);
    UpdateRow(elapsed);
    return 0;
}

int64_t VosTaskUIListViewItemIs::GetNextWake(int64_t frameUs) const {
    if (IsDragging()) return kGxTaskWakeEveryFrame;
    return ButtonWake(frameUs);
}

void VosTaskUIListViewItemIs::DrawStateImage(const GxVector3& position) {
    DrawFace(FaceImage(IsEnabled(), m_ImageIndex, kNa), FamilyAlpha(), GxUIWidgetMatrixAt(*this, position));
}

int32_t VosTaskUIListViewItemIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    const GxVector3 world = GetWorldPos();
    // The off image stands for the whole set: without it no state image is drawn, but the cells
    // still are.
    if (GetImage(kOff) != nullptr) DrawStateImage(world);
    if (IsEnabled() || m_IsDrawCellsDisabled)
        m_Element.DrawCells(world, static_cast<float>(GetAlpha()) / 255.0f);
    return 0;
}

void VosTaskUIListViewItemIs::SetElement(const VosListItemElement& element, bool apply) {
    // Cell pointers taken from the caller's element do not reach this copy. Its widgets are the
    // same objects, though, and they keep their enabled flag and value unless apply is set.
    m_Element = element;
    if (!apply) return;
    for (VosListItemCell& cell : m_Element.m_Cells) {
        if (cell.m_pWidget == nullptr) continue;
        cell.m_pWidget->SetEnabled(cell.m_IsWidgetEnabled);
        cell.m_pWidget->SetValue(cell.m_Value);
    }
}

void VosTaskUIListViewItemIs::SetVisible(bool visible) {
    GxTaskUIButtonIs::SetVisible(visible);  // also forgets the hover
    for (VosListItemCell& cell : m_Element.m_Cells) {
        if (cell.m_pWidget != nullptr) cell.m_pWidget->SetVisible(visible);
    }
}

void VosTaskUIListViewItemIs::SetEnabled(bool enabled) {
    m_Enabled = enabled;
    for (VosListItemCell& cell : m_Element.m_Cells) {
        // The widgets are tasks of their own and would stay on screen when the row stops drawing
        // its cells, so they are hidden along with it.
        if (cell.m_pWidget != nullptr) cell.m_pWidget->SetVisible(enabled);
    }
}

int32_t VosTaskUIListViewItemIs::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/,
                                                 bool /*doubleClick*/) {
    if ((m_StateFlags & (kStatePressable | kStateDraggable)) == 0) return 0;
    const GxVector3 world = GetWorldPos();
    // The lambda holds what a row adds to the shared press. It captures pos by reference, so it
    // must run before this call returns, not be kept for later.
    return PressOnDown(kUIEventLButtonDown, pos, world, HitTestClient(world, pos.x, pos.y), [this, &pos] {
        m_PressFlash = kPressSteps;
        // A row that is only pressable stops here: it gets the pressed look, but no drag sound and
        // no drag state.
        if ((m_StateFlags & kStateDraggable) == 0) return;
        if (GxSystemSoundPlayerBase* player = GxCore::GetInstance()->GetSystemSoundPlayer())
            player->PlaySystemSound(kDragSound, m_SystemSoundID);
        GxUIDragState& drag = GetDragState();
        drag.m_Pressed = 1;
        drag.m_PressX = drag.m_CurrentX = pos.x;
        drag.m_PressY = drag.m_CurrentY = pos.y;
        // Only the low 32 bits of the id travel with the drag: 0x100000005 becomes 5, so ids that
        // differ only in the upper half look alike to a receiver of this word.
        drag.m_Words[0] = static_cast<int32_t>(static_cast<uint32_t>(m_Element.m_ID & 0xFFFFFFFFu));
    });
}

int32_t VosTaskUIListViewItemIs::OnMouseLeftUp(const GxVector2& pos, uint32_t /*keys*/) {
    const GxVector3 world = GetWorldPos();
    if (IsInputAllowed() && HitTestClient(world, pos.x, pos.y)) {
        // Replaces a press mark left in the same step. The pressed look survives a quick click
        // because m_PressFlash is left alone.
        m_EventState = kUIEventLButtonUp;
        if (CanRaiseEvents(kUIEventLButtonUp)) RaiseMouseEvent(kUIEventLButtonUp, pos, world);
    }
    // Outside the condition on purpose: a release beside the row, or while input is barred, must
    // still end the drag.
    GetDragState().m_Pressed = 0;
    return 0;
}
