// The list box: a scrolling list of text rows over a free texture. A row has an
// optional prefix in a bitmap font, its text in a font map with a rim, and
// further columns (sub-items); the wheel scrolls it (a linked bar follows) and a
// click chooses a row (event 15). The value is the first row shown.
//   GxUIListBoxItem   - one row
//   GxTaskUIListBoxFx - the widget
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math_vector.h"
#include "ui/ui_font_panel.h"
#include "ui/ui_item_rows.h"

struct GxUIListBoxItem {
    GxWString m_Prefix;  // drawn in the bitmap font m_PrefixFont
    GxWString m_Text;
    GxWString m_ValueText;
    int32_t m_Value = -1;
    GxWString m_HelpText;
    int32_t m_PrefixFont = 0;
    bool m_Selectable = true;
    bool m_Marked = false;
    GxVector2 m_Offset{0.0f, 0.0f};  // added to the row's text position
    uint32_t m_Color = 0xFFFFFFFFu;
    // Drawn as columns; their own sub-items are not drawn. The pointer AddSubItem
    // returns holds until the next sub-item is added.
    std::vector<GxUIListBoxItem> m_SubItems;

    GxUIListBoxItem* AddSubItem(const GxWChar* text);
};

class GxTaskUIListBoxFx : public GxUIFontPanelFx {
public:
    static constexpr int32_t kUIType = 50;

    GxTaskUIListBoxFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                      int32_t localIndex);
    ~GxTaskUIListBoxFx() override;

    // The image, the hover forgotten and the scroll bar brought in line.
    void OnSequenceEnter(int32_t workIndex) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The panel's texture and size; a client width (height) of 0 becomes the
    // width (height) less the client left (top), a visible row count of 0 what
    // the client height holds.
    bool LoadImage() override;
    // The scroll position, held to [0, rows - visible rows].
    void SetValueBool(bool value) override;
    void SetValueInt(int32_t value) override;
    void SetValue(double value) override;
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;

    GxUIListBoxItem* AddItemRecord(const GxUIListBoxItem& item) { return m_Rows.Add(item); }
    GxUIListBoxItem* AddItem(const GxWString& text, const GxWString& prefix, int32_t prefixFont,
                             const GxWString& valueText, int32_t value, const GxWString& helpText);
    // Every row goes; no hover or selection, scrolled to the top, the bar's
    // maximum 0 and the help panel's text empty.
    void ClearItems();
    void ClearMarks();
    void AddColumnWidth(int32_t width) { m_Rows.AddColumnWidth(width); }
    void ClearColumnWidths();
    int32_t GetItemCount() const { return m_Rows.Count(); }
    int32_t GetColumnCount() const { return m_Rows.ColumnCount(); }
    // Null outside the rows (columns).
    GxUIListBoxItem* GetItem(int32_t index) { return m_Rows.At(index); }
    int32_t* GetColumnWidth(int32_t index) { return m_Rows.ColumnWidth(index); }
    void SetHelpPanel(GxTaskUIBase* panel) { m_HelpPanel = panel; }
    void SetScrollBar(GxTaskUIBase* bar) { m_ScrollBar = bar; }
    int32_t GetSelectedIndex() const { return m_Rows.m_SelectedIndex; }
    GxWString GetSelectedText() const { return m_Rows.SelectedText(); }
    int32_t GetSelectedValue() const { return m_Rows.SelectedValue(); }
    int32_t GetHoverIndex() const { return m_Rows.m_HoverIndex; }
    void SetVisibleRowCount(int32_t count) { m_VisibleRowCount = count; }
    int32_t GetVisibleRowCount() const { return m_VisibleRowCount; }
    // The bar's maximum (rows - visible rows, at least 0) and value (the scroll position).
    void SyncScrollBar();

    uint32_t m_HoverColor = 0x4000FFFFu;
    uint32_t m_SelectedColor = 0x9000FFFFu;
    uint32_t m_SelectedTextColor = 0xFFFFFFFFu;
    uint32_t m_DisabledColor = 0xFF806040u;

private:
    int32_t MaxScroll() const;
    int32_t RowHeight() const { return m_TextFontSize + 2; }
    // The row index under the point (may be outside the rows).
    int32_t ItemAt(const GxVector3& world, float y) const;
    void SetHelpText(const GxWString& text);
    // The prefix, then the rimmed text; returns nothing.
    void DrawRowText(const GxUIListBoxItem& item, float x, float y, uint32_t color) const;

    int32_t m_VisibleRowCount = 0;
    GxUIItemRows<GxUIListBoxItem> m_Rows;
    GxTaskUIBase* m_HelpPanel = nullptr;
    GxTaskUIBase* m_ScrollBar = nullptr;
};
