// One row of the game's list views:
//   VosListItemCell         - one cell of a row: an icon of the icon pool, a
//                             text in a bitmap font or a GDI font map, and
//                             optionally a widget placed at the cell (not owned)
//   VosListItemElement      - the row record a scene fills: an id, two texts, a
//                             tag, a group and its cells; it draws its cells
//   VosTaskUIListViewItemIs - the row widget (UI type 1001): a copy of one
//                             element over a state image ("_off", "_on",
//                             "_over", "_na"), reporting presses (event 1),
//                             releases (4), entering (7) and leaving (8) to
//                             its list view, and starting drags of the element
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"
#include "ui/ui_button.h"

class GxTaskUIBase;

struct VosListItemCell {
    GxWString m_IconName;  // drawn when not empty and pooled
    int32_t m_IconFrame = 0;
    bool m_IsBitmapFont = false;  // bitmap font (true) or GDI font map (false)
    GxWString m_Text;
    int32_t m_BitmapFontIndex = 1;
    int32_t m_FontMapIndex = 5;
    GxTaskUIBase* m_pWidget = nullptr;         // not owned
    bool m_IsWidgetEnabled = true;             // given to the widget when a row applies its element
    double m_Value = 0.0;                      // likewise (card entity ids for card thumbnails)
    GxFColor m_Color{1.0f, 1.0f, 1.0f, 1.0f};  // its alpha follows the row's while drawing
    GxVector2 m_Offset{0.0f, 0.0f};            // from the row's position
    GxVector2 m_Scale{1.0f, 1.0f};
};

class VosListItemElement {
public:
    VosListItemElement() { m_Cells.reserve(15); }
    virtual ~VosListItemElement() = default;
    VosListItemElement(const VosListItemElement&) = default;
    VosListItemElement& operator=(const VosListItemElement&) = default;

    // Each appends a cell and returns it (valid until the next append).
    static VosListItemCell* AddTextCell(std::vector<VosListItemCell>& cells, const GxWString& iconName,
                                        const GxWString& text);
    static VosListItemCell* AddWidgetCell(std::vector<VosListItemCell>& cells, GxTaskUIBase* widget);
    // A font index of -1 keeps the cell's default fonts.
    static VosListItemCell* AddCell(std::vector<VosListItemCell>& cells, int32_t fontIndex, bool bitmapFont,
                                    const GxWString& text);
    static VosListItemCell* AddNumberCell(std::vector<VosListItemCell>& cells, int32_t number,
                                          int32_t fontIndex);
    static VosListItemCell* PushCell(std::vector<VosListItemCell>& cells, const VosListItemCell& cell);

    // Null outside the cells.
    VosListItemCell* GetCell(int32_t i);
    // Every cell at position + its offset: icon, text, then the widget moved
    // there on the screen (its own position is its parent's, so a widget
    // under the row is not moved by the row's place twice) and coloured
    // (with the placement flag). alpha is 0..1.
    void DrawCells(const GxVector3& position, float alpha);
    // One cell's text; nothing for an empty one. A font-map text's alpha is
    // raised by half (at most 1) and kept in the cell.
    static void DrawText(VosListItemCell& cell, const GxVector3& position);

    uint64_t m_ID = 0;
    GxWString m_Text;
    GxWString m_Text2;  // shown by the list view's description widget
    int32_t m_Tag = 0;
    int32_t m_Group = 0;
    bool m_IsWidgetPlacement = true;
    std::vector<VosListItemCell> m_Cells;

private:
    bool m_IsMissingIconReported = false;
};

class VosTaskUIListViewItemIs : public GxTaskUIButtonIs {
public:
    static constexpr int32_t kUIType = 1001;
    static constexpr int32_t kPressSteps = 15;
    static constexpr int32_t kDragSound = 4;

    VosTaskUIListViewItemIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                            int32_t localIndex);
    ~VosTaskUIListViewItemIs() override;

    // Shutdown-dialog skip, the base's update, the leave (not while dragging),
    // the image of the step, the help tip, the press countdown.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // The state image, then the cells while enabled (or with m_IsDrawCellsDisabled).
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    int64_t GetNextWake(int64_t frameUs) const override;
    // "_off" (required), "_on" (else "_over"), "_over", "_na" (else "_off").
    bool LoadImage() override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    // Pressable with state bit 1, pressable and draggable with bit 2.
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Event 4 over the row; the drag ends in any case.
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override;

    // A copy of the element; with apply each cell's widget takes its enabled flag and value.
    virtual void SetElement(const VosListItemElement& element, bool apply);
    virtual void DrawStateImage(const GxVector3& position);

    void SetStateFlag(int32_t n) { m_StateFlags |= 1u << (static_cast<uint32_t>(n) % 32u); }
    uint32_t GetStateFlags() const { return m_StateFlags; }
    const VosListItemElement& GetElement() const { return m_Element; }
    VosListItemElement& GetElement() { return m_Element; }
    void SetImageIndex(int32_t index) { m_ImageIndex = index; }

    bool m_IsDrawCellsDisabled = false;

protected:
    // Off without input; pressed on a press step, during the countdown or a
    // drag; hover; else off.
    int32_t ChooseImageIndex(bool allowed) const override;
    // The list item's update, with the image index left to the class.
    void UpdateRow(int64_t elapsed);
    bool IsDragging() const { return GetDragState().m_Pressed != 0; }
    bool ShutdownDialogOpen() const;

    uint32_t m_StateFlags = 0;
    VosListItemElement m_Element;
};
