/*
 * Draws a column of text rows over a header, one body cell per row and a footer, and turns mouse
 * input into a hover, a choice and an event. Everything is measured in m_Height, which LoadImage
 * takes from the body cell, so hit tests, drawing and content height agree only once the cells are
 * loaded. Mouse handlers run HitTestClient first and RowAt second, then store the result in the
 * indices of m_Rows, which Draw reads to pick each row's colours.
 */
#include "ui/ui_menu.h"

#include "core/db_engine_tables.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "core/system_config.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_text_settings.h"

namespace {

// The order must match the Cell enum: LoadImage fills m_Cells by position in this list, and Draw
// picks cells by kHead, kBody and kFoot.
constexpr const GxWChar* kCellSuffixes[] = {u"_head.png", u"_body.png", u"_foot.png"};
constexpr GxUIImageMessages kMenuMessages = {u"GxTaskUIMenuIs/ImageSet wasn't Loaded:%s [%s]\n",
                                             u"GxTaskUIMenuIs/Image not found:%s [%s]\n"};

}  // namespace

void GxDrawColorRect(const GxFRect& rect, uint32_t diffuse, uint32_t additive, uint32_t blendMode) {
    // FillRect takes arrays of five colours; repeating one value in all the entries gives a flat
    // fill.
    const uint32_t diffuses[5] = {diffuse, diffuse, diffuse, diffuse, diffuse};
    const uint32_t additives[5] = {additive, additive, additive, additive, additive};
    GxGraphics::FillRect(rect, diffuses, additives, blendMode);
}

GxTaskUIMenuIs::GxTaskUIMenuIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                               int32_t localIndex)
    : GxTaskUIBase(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUIMenuIs::~GxTaskUIMenuIs() = default;

int32_t GxTaskUIMenuIs::GetContentHeight() const {
    // The 2 stands for the header and the footer: three rows of height 40 give (3 + 2) * 40 = 200.
    return (m_Rows.Count() + 2) * m_Height;
}

void GxTaskUIMenuIs::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIBase::ApplyModuleData(record);
    m_ImageSetName = GxUIConfig().m_DirUIGis + record.ImageSetName + u".gis";
    m_ImageName = record.ImageName;
}

bool GxTaskUIMenuIs::SetImagePath(const GxWString& path) {
    // Only names are stored here; LoadImage looks the cells up. The path "uigis/none/menu" becomes
    // the set "uigis/none.gis" and the image name "menu".
    GxUISplitImagePath(path, &m_ImageSetName, &m_ImageName);
    return true;
}

bool GxTaskUIMenuIs::LoadImage() {
    if (!GxUIFindImages(*this, m_ImageSetName, m_ImageName, kCellSuffixes, m_Cells, kMenuMessages))
        return false;
    // A set that was found can still lack a cell. The first one missing is reported, and the
    // return comes before the size is applied, so a failed load leaves the widget's size as it
    // was.
    for (size_t cell = 0; cell < m_Cells.size(); ++cell) {
        if (!m_Cells[cell]) {
            GxUIReportMissingImage(*this, kMenuMessages, m_ImageName + kCellSuffixes[cell]);
            return false;
        }
    }
    GxUIApplyImageSize(*this, m_Cells[kBody]);
    return true;
}

void GxTaskUIMenuIs::ReleaseImage() {
    // The cells are only pointed to from here, so the pointers are dropped and nothing is freed.
    m_Cells.fill(nullptr);
}

int32_t GxTaskUIMenuIs::Update(int32_t step, int64_t elapsed) {
    GxTaskUIBase::Update(step, elapsed);
    // OnFramesSlept makes the matching count for steps slept through, with CountSleptUpdates.
    CountUpdate();
    return 0;
}

bool GxTaskUIMenuIs::HitTestClient(const GxVector3& pos, float x, float y) const {
    // Rows that reach past the screen edge cannot be hit there.
    if (x < 0.0f || x >= kScreenWidth || y < 0.0f || y >= kScreenHeight) return false;
    const float dx = x - pos.x - static_cast<float>(m_ClientLeft);
    // The rows start one cell below the widget's top, under the header. m_ClientTop is left out on
    // purpose of the sum: it shifts the texts in Draw, not the rows. With the menu at y 100,
    // height 40 and three rows, y must lie between 140 and 260. Without rows the span is empty and
    // nothing is hit.
    const float dy = y - pos.y - static_cast<float>(m_Height);
    return dx > 0.0f && dx < static_cast<float>(m_ClientWidth) && dy > 0.0f &&
           dy < static_cast<float>(m_Rows.Count() * m_Height);
}

int32_t GxTaskUIMenuIs::RowAt(const GxVector3& world, float y) const {
    // Without a loaded size the height can be 0, which must not reach the division.
    if (m_Height <= 0) return -1;
    // The division cuts toward zero: at y 200 in a menu at 100 with height 40 it is 60 / 40, row
    // 1, but y 120 in the header gives -20 / 40, row 0 as well. Callers must therefore pass
    // HitTestClient first.
    return static_cast<int32_t>(y - world.y - static_cast<float>(m_Height)) / m_Height;
}

GxUIMenuItem* GxTaskUIMenuIs::AddItem(const GxWString& text, const GxWString& valueText, int32_t value,
                                      const GxWString& helpText) {
    GxUIMenuItem item;
    item.m_Text = text;
    item.m_ValueText = valueText;
    item.m_Value = value;
    item.m_HelpText = helpText;
    // The returned pointer lets the caller set what has no parameter here, such as m_Enabled.
    return m_Rows.Add(item);
}

void GxTaskUIMenuIs::ClearItems() {
    m_Rows.Clear();
    m_Rows.ResetIndices();
}

void GxTaskUIMenuIs::ClearMarks() {
    m_Rows.ClearMarks();
    m_Rows.ResetIndices();
    SetHelpText(GxWString());
}

void GxTaskUIMenuIs::SetHelpText(const GxWString& text) {
    if (m_HelpPanel) m_HelpPanel->SetText(text);
}

int32_t GxTaskUIMenuIs::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    if (!IsInputAllowed()) return 0;
    const GxVector3 world = GetWorldPos();
    if (!HitTestClient(world, pos.x, pos.y)) {
        m_Rows.m_HoverIndex = -1;
        SetHelpText(GxWString());
        return 0;
    }
    const int32_t row = RowAt(world, pos.y);
    const GxUIMenuItem* item = m_Rows.At(row);
    // The help text is set before the enabled check, so a disabled row still explains itself
    // though it takes no hover.
    if (item) SetHelpText(item->m_HelpText);
    m_Rows.m_HoverIndex = item && item->m_Enabled ? row : -1;
    return m_MouseMoveBlockFlag ? 1 : 0;
}

int32_t GxTaskUIMenuIs::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    if (!IsInputAllowed()) return 0;
    const GxVector3 world = GetWorldPos();
    if (!HitTestClient(world, pos.x, pos.y)) return 0;
    const int32_t row = RowAt(world, pos.y);
    const GxUIMenuItem* item = m_Rows.At(row);
    if (!item || !item->m_Enabled) {
        // A click on a disabled row also drops the earlier selection and raises no event; a click
        // outside the rows returned above and left the selection alone.
        m_Rows.ResetIndices();
        return 0;
    }
    m_Rows.m_HoverIndex = row;
    m_Rows.m_SelectedIndex = row;
    // The choice and the event state are stored before the check below, so the selection changes
    // even when no event may be raised.
    m_EventState = kUIEventItemSelect;
    if (!CanRaiseEvents(kUIEventItemSelect)) return 0;
    GxUIEvent event;
    event.Init(this, kUIEventItemSelect, row);
    event.m_CursorPos = pos;
    event.m_SenderPos = world;
    DeliverEvent(&event);
    return m_EventBlockFlag ? 1 : 0;
}

void GxTaskUIMenuIs::DrawRowText(const GxUIMenuItem& item, float x, float y, uint32_t color,
                                 uint32_t additive) const {
    GxGDIFontMap* map = GxGetFontMap(m_FontIndex);
    const uint32_t blend = static_cast<uint32_t>(GetBlendMode());
    // The row's offset goes into x and y before the columns are placed, so it moves them too; a
    // sub-item's own offset moves that sub-item alone.
    x += item.m_Offset.x;
    y += item.m_Offset.y;
    GxUIDrawRimmedText(map, item.m_Text, x, y, kTextRimColor, color, additive, blend);
    float columnX = x;
    for (size_t k = 0; k < item.m_SubItems.size(); ++k) {
        // Width k is added before sub-item k is drawn, so width 0 is the room of the main text.
        // Widths 80 and 50 put the sub-items at x + 80 and x + 130. A column without a width adds
        // 0 and starts where the one before it did.
        columnX += static_cast<float>(m_Rows.ColumnWidthOr0(static_cast<int32_t>(k)));
        const GxUIMenuItem& sub = item.m_SubItems[k];
        GxUIDrawRimmedText(map, sub.m_Text, columnX + sub.m_Offset.x, y + sub.m_Offset.y, kTextRimColor,
                           color, additive, blend);
    }
}

int32_t GxTaskUIMenuIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    const GxVector3 world = GetWorldPos();
    const float h = static_cast<float>(m_Height);
    const float alpha = static_cast<float>(GetAlpha()) / 255.0f;
    const int32_t count = m_Rows.Count();
    // The row here counts cells from the widget's top, so item i lies at row i + 1.
    auto cellAt = [&](int32_t cell, int32_t row) {
        const GxVector3 at(world.x, world.y + h * static_cast<float>(row), world.z);
        GxUIDrawCell(*this, m_Cells[static_cast<size_t>(cell)], m_PatternIndex, alpha,
                     GxUIWidgetMatrixAt(*this, at));
    };
    cellAt(kHead, 0);
    for (int32_t i = 1; i <= count; ++i) cellAt(kBody, i);
    cellAt(kFoot, count + 1);

    const uint32_t blend = static_cast<uint32_t>(GetBlendMode());
    // The bar is drawn after the cells and before the texts, so it covers the body cell but not
    // the words.
    if (m_Rows.Valid(m_Rows.m_HoverIndex)) {
        const float left = world.x + static_cast<float>(m_ClientLeft);
        const float top = world.y + static_cast<float>(m_Rows.m_HoverIndex + 1) * h;
        GxDrawColorRect({left, top, left + static_cast<float>(m_ClientWidth), top + h}, m_HighlightColor, 0,
                        blend);
    }
    for (int32_t i = 0; i < count; ++i) {
        const GxUIMenuItem& item = *m_Rows.At(i);
        uint32_t color = m_NormalColor;
        uint32_t additive = 0;
        // The first match wins: a disabled row keeps its colour even when marked, and a selected
        // row keeps the selected colour under the mouse, where only the bar shows the hover.
        if (!item.m_Enabled) {
            color = m_DisabledColor;
        } else if (item.m_Marked || i == m_Rows.m_SelectedIndex) {
            color = m_SelectedColor;
            additive = m_SelectedAdditive;
        } else if (i == m_Rows.m_HoverIndex) {
            color = m_HoverColor;
            additive = m_HoverAdditive;
        }
        DrawRowText(item, world.x + static_cast<float>(m_ClientLeft),
                    world.y + h * static_cast<float>(i + 1) + static_cast<float>(m_ClientTop), color,
                    additive);
    }
    return 0;
}
