// The menu: a vertical column of text rows drawn over three cells of an image
// set (a header, one body cell per row, a footer); a click on a row chooses it
// (event 15) and a linked help panel shows the hovered row's help text.
//   GxUIMenuItem    - one row, with its sub-items drawn as columns
//   GxTaskUIMenuIs  - the widget
//   GxDrawColorRect - a rectangle filled with one colour and one additive colour
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/ui_widget_base.h"
#include "foundation/math_vector.h"
#include "ui/ui_item_rows.h"

struct GxNcOriginImage;

struct GxUIMenuItem {
    GxWString m_Text;
    GxWString m_ValueText;
    int32_t m_Value = -1;
    GxWString m_HelpText;
    bool m_Enabled = true;
    bool m_Marked = false;
    GxVector2 m_Offset{0.0f, 0.0f};  // added to the row's text position
    std::vector<GxUIMenuItem> m_SubItems;
};

class GxTaskUIMenuIs : public GxTaskUIBase {
public:
    static constexpr int32_t kUIType = 40;
    // The rim the row texts are drawn over.
    static constexpr uint32_t kTextRimColor = 0xD0000000u;

    GxTaskUIMenuIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                   int32_t localIndex);
    ~GxTaskUIMenuIs() override;

    int32_t Update(int32_t step, int64_t elapsed) override;
    // Changed only by input, its actions and its help tip.
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUIMenuIs>() ? WidgetWake(frameUs) : kGxTaskWakeEveryFrame;
    }
    void OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t us) override {
        CountSleptUpdates(steps);
        WidgetStepsSlept(us);
    }
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The header, the rows and the footer, each m_Height high.
    int32_t GetContentHeight() const override;
    // The widget's columns without the base's own set-up, the set
    // "uigis/" + ImageSetName + ".gis" and the image name; the font index is not taken.
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    bool SetImagePath(const GxWString& path) override;
    // The cells name + "_head.png", "_body.png", "_foot.png"; the size from the body.
    bool LoadImage() override;
    void ReleaseImage() override;
    // Inside the client width and the rows (not the header or footer), edges excluded.
    bool HitTestClient(const GxVector3& pos, float x, float y) const override;
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;

    void SetFontIndex(int32_t index) { m_FontIndex = index; }
    int32_t GetFontIndex() const { return m_FontIndex; }
    GxUIMenuItem* AddItemRecord(const GxUIMenuItem& item) { return m_Rows.Add(item); }
    GxUIMenuItem* AddItem(const GxWString& text, const GxWString& valueText, int32_t value,
                          const GxWString& helpText);
    // Every row goes; so do the hover and the selection, which named them.
    void ClearItems();
    // Every mark off, no hover or selection, the help panel's text empty.
    void ClearMarks();
    void AddColumnWidth(int32_t width) { m_Rows.AddColumnWidth(width); }
    void SetHelpPanel(GxTaskUIBase* panel) { m_HelpPanel = panel; }
    int32_t GetItemCount() const { return m_Rows.Count(); }
    int32_t GetColumnCount() const { return m_Rows.ColumnCount(); }
    // Null outside the rows (columns).
    GxUIMenuItem* GetItem(int32_t index) { return m_Rows.At(index); }
    int32_t* GetColumnWidth(int32_t index) { return m_Rows.ColumnWidth(index); }
    int32_t GetSelectedIndex() const { return m_Rows.m_SelectedIndex; }
    GxWString GetSelectedText() const { return m_Rows.SelectedText(); }
    int32_t GetSelectedValue() const { return m_Rows.SelectedValue(); }
    int32_t GetHoverIndex() const { return m_Rows.m_HoverIndex; }
    const GxWString& GetImageSetName() const { return m_ImageSetName; }
    const GxWString& GetImageName() const { return m_ImageName; }

    int32_t m_PatternIndex = 0;
    uint32_t m_NormalColor = 0xFFFFFFFFu;
    uint32_t m_HoverColor = 0xFFFFFFFFu;
    uint32_t m_HoverAdditive = 0xFF202020u;
    uint32_t m_SelectedColor = 0xFF80A0FFu;
    uint32_t m_SelectedAdditive = 0xFF202020u;
    uint32_t m_DisabledColor = 0xFF80A0FFu;
    uint32_t m_HighlightColor = 0x80FFFFFFu;

private:
    enum Cell : int32_t { kHead = 0, kBody = 1, kFoot = 2 };
    // The row under the point (may be outside the rows).
    int32_t RowAt(const GxVector3& world, float y) const;
    void SetHelpText(const GxWString& text);
    void DrawRowText(const GxUIMenuItem& item, float x, float y, uint32_t color, uint32_t additive) const;

    int32_t m_FontIndex = 1;
    GxUIItemRows<GxUIMenuItem> m_Rows;
    GxTaskUIBase* m_HelpPanel = nullptr;
    GxWString m_ImageName;
    GxWString m_ImageSetName;
    std::array<GxNcOriginImage*, 3> m_Cells{};
};

// rect is left, top, right, bottom.
void GxDrawColorRect(const GxFRect& rect, uint32_t diffuse, uint32_t additive, uint32_t blendMode);
