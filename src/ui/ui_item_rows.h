// What the list box and the menu share:
//   GxUIItemRows<Item>     - the rows, the column widths and the hover and
//                            selected index, every lookup by index checked
//   GxUIMultiplyColor      - two ARGB colours multiplied channel by channel
//   GxUIDrawRimmedText     - a text drawn four times one pixel off each diagonal
//                            in a rim colour, then over them in its own colour
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/sys/wide_string.h"

class GxGDIFontMap;

template <typename Item>
class GxUIItemRows {
public:
    // The stored row; the pointers stay valid while rows are added.
    Item* Add(const Item& item) {
        m_Items.push_back(item);
        return &m_Items.back();
    }
    void Clear() { m_Items.clear(); }
    int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }
    // Null outside the rows.
    Item* At(int32_t index) { return Valid(index) ? &m_Items[static_cast<size_t>(index)] : nullptr; }
    const Item* At(int32_t index) const {
        return Valid(index) ? &m_Items[static_cast<size_t>(index)] : nullptr;
    }
    bool Valid(int32_t index) const { return index >= 0 && index < Count(); }
    void ClearMarks() {
        for (Item& item : m_Items) item.m_Marked = false;
    }

    void AddColumnWidth(int32_t width) { m_ColumnWidths.push_back(width); }
    void ClearColumnWidths() { m_ColumnWidths.clear(); }
    int32_t ColumnCount() const { return static_cast<int32_t>(m_ColumnWidths.size()); }
    // Null outside the columns.
    int32_t* ColumnWidth(int32_t index) {
        return index >= 0 && index < ColumnCount() ? &m_ColumnWidths[static_cast<size_t>(index)] : nullptr;
    }
    // The x advance before sub-item column `index` (0 where no width is given).
    int32_t ColumnWidthOr0(int32_t index) const {
        return index >= 0 && index < ColumnCount() ? m_ColumnWidths[static_cast<size_t>(index)] : 0;
    }

    void ResetIndices() {
        m_HoverIndex = -1;
        m_SelectedIndex = -1;
    }
    // The selected row's value text ("" when none) and value (-1 when none).
    GxWString SelectedText() const {
        const Item* item = At(m_SelectedIndex);
        return item ? item->m_ValueText : GxWString();
    }
    int32_t SelectedValue() const {
        const Item* item = At(m_SelectedIndex);
        return item ? item->m_Value : -1;
    }

    std::deque<Item> m_Items;
    std::vector<int32_t> m_ColumnWidths;
    int32_t m_HoverIndex = -1;
    int32_t m_SelectedIndex = -1;
};

uint32_t GxUIMultiplyColor(uint32_t a, uint32_t b);

void GxUIDrawRimmedText(GxGDIFontMap* map, const GxWString& text, float x, float y, uint32_t rim,
                        uint32_t color, uint32_t specular, uint32_t blendMode);
