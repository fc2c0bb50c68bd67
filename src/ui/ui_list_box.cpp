/*
 * Shows rows of text in a scrolling panel and reports the row clicked. The panel's value is the
 * index of the first row shown, and SetValue keeps it within what MaxScroll allows. The mouse
 * handlers turn a position into a row through that value and store the hover and selected index,
 * from which Draw picks each row's colours. LoadImage fills in a client size and visible row count
 * left at 0, on which scrolling and drawing depend. The scroll bar and the help panel are optional
 * and are checked before each use.
 */
#include "ui/ui_list_box.h"

#include <algorithm>

#include "core/db_engine_tables.h"
#include "core/fonts.h"
#include "core/system_config.h"
#include "graphics/draw.h"
#include "graphics/font_data.h"
#include "ui/ui_menu.h"
#include "ui/ui_text_settings.h"

GxUIListBoxItem* GxUIListBoxItem::AddSubItem(const GxWChar* text) {
    GxUIListBoxItem sub;
    if (text) sub.m_Text = text;
    m_SubItems.push_back(sub);
    return &m_SubItems.back();
}

GxTaskUIListBoxFx::GxTaskUIListBoxFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                     int32_t localIndex)
    : GxUIFontPanelFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUIListBoxFx::~GxTaskUIListBoxFx() = default;

void GxTaskUIListBoxFx::OnSequenceEnter(int32_t workIndex) {
    GxUIFontPanelFx::OnSequenceEnter(workIndex);  // the image and the hover
    // After the base call, because the bar's range depends on the visible row count, which
    // LoadImage may set.
    SyncScrollBar();
}

bool GxTaskUIListBoxFx::LoadImage() {
    // Noted before the base call, after which a size left at 0 may already be filled in.
    const bool noClientWidth = m_ClientWidth == 0;
    const bool noClientHeight = m_ClientHeight == 0;
    const bool loaded = GxUIFontPanelFx::LoadImage();
    // Takes the left margin off once, so the area reaches the right edge: width 200 and left 10
    // give 190, where GxUIApplyImageSize would give 180.
    if (noClientWidth) m_ClientWidth = m_Width - m_ClientLeft;
    if (noClientHeight) m_ClientHeight = m_Height - m_ClientTop;
    // Needs the final client height. Whole rows only: height 100 with rows of 18 gives 5; a count
    // set beforehand stays.
    if (m_VisibleRowCount == 0) m_VisibleRowCount = m_ClientHeight / RowHeight();
    return loaded;
}

int32_t GxTaskUIListBoxFx::MaxScroll() const {
    // 12 rows with 5 visible give 7; 3 rows would give -2 and are held at 0, which also keeps the
    // bounds of SetValue's clamp in order.
    return std::max(0, m_Rows.Count() - m_VisibleRowCount);
}

void GxTaskUIListBoxFx::SetValue(double value) {
    GxUIFontPanelFx::SetValue(std::clamp(value, 0.0, static_cast<double>(MaxScroll())));
}

void GxTaskUIListBoxFx::SetValueInt(int32_t value) {
    SetValue(static_cast<double>(value));
}

void GxTaskUIListBoxFx::SetValueBool(bool value) {
    SetValue(value ? 1.0 : 0.0);
}

void GxTaskUIListBoxFx::SyncScrollBar() {
    if (!m_ScrollBar) return;
    // The range goes first, so that the value meets the current maximum.
    m_ScrollBar->SetMax(static_cast<double>(MaxScroll()));
    m_ScrollBar->SetValueInt(GetValueRounded());
}

GxUIListBoxItem* GxTaskUIListBoxFx::AddItem(const GxWString& text, const GxWString& prefix,
                                            int32_t prefixFont, const GxWString& valueText, int32_t value,
                                            const GxWString& helpText) {
    GxUIListBoxItem item;
    item.m_Text = text;
    item.m_Prefix = prefix;
    item.m_PrefixFont = prefixFont;
    item.m_ValueText = valueText;
    item.m_Value = value;
    item.m_HelpText = helpText;
    GxUIListBoxItem* stored = m_Rows.Add(item);
    // The value needs no new clamp, since another row can only raise the maximum.
    if (m_ScrollBar) m_ScrollBar->SetMax(static_cast<double>(MaxScroll()));
    return stored;
}

void GxTaskUIListBoxFx::SetHelpText(const GxWString& text) {
    if (m_HelpPanel) m_HelpPanel->SetText(text);
}

void GxTaskUIListBoxFx::ClearItems() {
    m_Rows.Clear();
    // Indices left standing would highlight whichever rows are added at those positions next.
    m_Rows.ResetIndices();
    m_Value = 0.0;
    if (m_ScrollBar) m_ScrollBar->SetMax(0.0);
    SetHelpText(GxWString());
}

void GxTaskUIListBoxFx::ClearMarks() {
    m_Rows.ClearMarks();
    m_Rows.ResetIndices();
    SetHelpText(GxWString());
}

void GxTaskUIListBoxFx::ClearColumnWidths() {
    m_Rows.ClearColumnWidths();
    m_Rows.ResetIndices();
}

int32_t GxTaskUIListBoxFx::ItemAt(const GxVector3& world, float y) const {
    const float dy = y - world.y - static_cast<float>(m_ClientTop);
    // Tested before the cast, which truncates toward zero and would turn -0.5 into the first row.
    if (dy < 0.0f) return -1;
    // With first row 4, dy 45 and rows of 20 this is 4 + 2 = 6. It may lie past the last row, so
    // callers look it up through At, which gives null there.
    return GetValueInt() + static_cast<int32_t>(dy) / RowHeight();
}

int32_t GxTaskUIListBoxFx::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    if (!IsInputAllowed()) return 0;
    const GxVector3 world = GetWorldPos();
    const GxUIListBoxItem* item =
        HitTestClient(world, pos.x, pos.y) ? m_Rows.At(ItemAt(world, pos.y)) : nullptr;
    if (!item) {
        m_Rows.m_HoverIndex = -1;
        SetHelpText(GxWString());
        return 0;
    }
    SetHelpText(item->m_HelpText);
    // A row that can't be selected still shows its help text but gets no hover.
    m_Rows.m_HoverIndex = item->m_Selectable ? ItemAt(world, pos.y) : -1;
    return m_MouseMoveBlockFlag ? 1 : 0;
}

int32_t GxTaskUIListBoxFx::OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t /*keys*/) {
    if (!IsInputAllowed()) return 0;
    const GxVector3 world = GetWorldPos();
    if (!HitTestBounds(world, pos.x, pos.y)) return 0;
    // Only the sign is used: 360 scrolls one row just as 120 does, and less than 120 either way
    // divides to 0.
    const int32_t steps = delta / 120;
    if (steps > 0) SetValueInt(GetValueInt() - 1);
    if (steps < 0) SetValueInt(GetValueInt() + 1);
    // The rows have moved under the pointer, so the old index no longer fits; the next mouse move
    // finds the new one.
    m_Rows.m_HoverIndex = -1;
    if (m_ScrollBar) m_ScrollBar->SetValueInt(GetValueRounded());
    return m_EventBlockFlag ? 1 : 0;
}

int32_t GxTaskUIListBoxFx::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    if (!IsInputAllowed()) return 0;
    const GxVector3 world = GetWorldPos();
    if (!HitTestClient(world, pos.x, pos.y)) return 0;
    const int32_t index = ItemAt(world, pos.y);
    const GxUIListBoxItem* item = m_Rows.At(index);
    if (item && item->m_Selectable) {
        m_Rows.m_HoverIndex = index;
        m_Rows.m_SelectedIndex = index;
    } else {
        // A click off the selectable rows deselects, and the event below still goes out, carrying
        // -1.
        m_Rows.m_SelectedIndex = -1;
    }
    m_EventState = kUIEventItemSelect;
    if (CanRaiseEvents(kUIEventItemSelect)) {
        GxUIEvent event;
        event.Init(this, kUIEventItemSelect, 0);
        // The selected index travels as the cursor's y: row 3 arrives as (-1, 3).
        event.m_CursorPos = GxVector2(-1.0f, static_cast<float>(m_Rows.m_SelectedIndex));
        event.m_SenderPos = world;
        DeliverEvent(&event);
    }
    return m_EventBlockFlag ? 1 : 0;
}

void GxTaskUIListBoxFx::DrawRowText(const GxUIListBoxItem& item, float x, float y, uint32_t color) const {
    const uint32_t blend = static_cast<uint32_t>(GetBlendMode());
    if (!item.m_Prefix.empty()) {
        if (GxFontData* font = GxGetBitmapFont(item.m_PrefixFont)) {
            GxSpritePlacement placement;
            placement.x = x;
            // Centres the prefix on the text size and sets it a pixel lower: text 16 and font
            // height 12 give (16 - 12 + 2) / 2 = 3.
            placement.y =
                y + static_cast<float>((m_TextFontSize - static_cast<int32_t>(font->GetHeight()) + 2) / 2);
            GxGraphics::DrawString(item.m_Prefix.c_str(), font, placement, color, 0, blend);
            // Moves the text past the prefix, counting each character as wide as a space; without
            // the font the text starts at x itself.
            x += static_cast<float>(item.m_Prefix.size() * font->GetCharAdvance(u' '));
        }
    }
    GxUIDrawRimmedText(GxGetFontMap(m_TextFontIndex), item.m_Text, x, y, m_EdgeColor, color, 0, blend);
}

int32_t GxTaskUIListBoxFx::Draw(int32_t drawParam, int32_t listIndex) {
    if (!IsActiveInScene()) return 0;
    GxUIFontPanelFx::Draw(drawParam, listIndex);
    GxUIDrawScope scope;
    const GxVector3 world = GetWorldPos();
    const int32_t h = RowHeight();
    const uint32_t blend = static_cast<uint32_t>(GetBlendMode());
    const int32_t first = GetValueInt();
    // Valid ends the loop early when the rows run out before the panel is full.
    for (int32_t r = 0; r < m_VisibleRowCount && m_Rows.Valid(first + r); ++r) {
        const int32_t i = first + r;
        const GxUIListBoxItem& item = *m_Rows.At(i);
        const float left = world.x + static_cast<float>(m_ClientLeft);
        const float top = world.y + static_cast<float>(m_ClientTop + r * h);
        const GxFRect rowRect{left, top, left + static_cast<float>(m_ClientWidth),
                              top + static_cast<float>(h)};
        uint32_t color = GxUIMultiplyColor(item.m_Color, m_TextColor);
        // The order of the tests is the precedence: disabled, then marked or selected, then hover,
        // so a selected row under the pointer keeps its selected colours.
        if (!item.m_Selectable) {
            color = m_DisabledColor;
        } else if (item.m_Marked || i == m_Rows.m_SelectedIndex) {
            GxDrawColorRect(rowRect, m_SelectedColor, 0, blend);
            color = GxUIMultiplyColor(item.m_Color, m_SelectedTextColor);
        } else if (i == m_Rows.m_HoverIndex) {
            GxDrawColorRect(rowRect, m_HoverColor, 0, blend);
        }
        const float x = left + 1.0f + item.m_Offset.x;
        const float y = top + 1.0f + item.m_Offset.y;
        DrawRowText(item, x, y, color);
        float columnX = x;
        for (size_t k = 0; k < item.m_SubItems.size(); ++k) {
            // The widths add up: 40 and 60 put the sub-items 40 and 100 right of x. A sub-item's
            // own offset shifts only itself.
            columnX += static_cast<float>(m_Rows.ColumnWidthOr0(static_cast<int32_t>(k)));
            const GxUIListBoxItem& sub = item.m_SubItems[k];
            DrawRowText(sub, columnX + sub.m_Offset.x, y + sub.m_Offset.y,
                        GxUIMultiplyColor(sub.m_Color, m_TextColor));
        }
    }
    return 0;
}
