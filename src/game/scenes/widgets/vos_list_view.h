// The game's scrolling list: a vector of row records shown on a fixed set of
// row widgets from a top index (the widget value), scrolled by the wheel, a
// linked slider and two scroll buttons; the rows' events come out as list
// events carrying the position of the element under the row.
//   VosTaskUIListViewFx
#pragma once

#include <cstdint>
#include <vector>

#include "core/ui_widget_base.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "ui/ui_panel.h"

class VosTaskUIListViewFx : public GxTaskUIBase {
public:
    static constexpr int32_t kUIType = 1002;
    static constexpr int32_t kWheelUnit = 120;
    static constexpr int32_t kNoList = -2;  // group filter before a list is built
    static constexpr int32_t kAllGroups = -1;

    VosTaskUIListViewFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                        int32_t localIndex);
    ~VosTaskUIListViewFx() override;

    int32_t Update(int32_t step, int64_t elapsed) override;
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<VosTaskUIListViewFx>() ? ListWake(frameUs) : kGxTaskWakeEveryFrame;
    }
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    bool SetImagePath(const GxWString& path) override;
    bool LoadImage() override;
    void ReleaseImage() override;
    // Every value setter clamps the top index to 0 .. max(0, shown - rows).
    void SetValueBool(bool value) override { SetValue(value ? 1.0 : 0.0); }
    void SetValueInt(int32_t value) override { SetValue(value); }
    void SetValue(double value) override;

    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) override;
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // Appends a copy of the record and returns its position in the elements.
    // (A pointer to the stored copy would dangle at the next append.) While the
    // list is shorter than the rows, the row at (count - 1) gets the record at
    // once, without applying its cell widgets.
    int32_t AddElement(const VosListItemElement& element);
    void ClearElements();
    virtual void BindItemWidgets(const GxWChar* name, int32_t flagBit);
    virtual void SetGroupFilter(int32_t group, int32_t top);
    virtual int32_t RebuildShownList();
    virtual void RefreshRows(bool enable);
    virtual void DetachAll();
    // Drawn after the background; nothing here.
    virtual void DrawAfterBackground() {}

    VosTaskUIListViewItemIs* GetItemWidget(int32_t i) const;
    int32_t GetShownCount(int32_t group) const;
    int32_t GetShownCount() const { return GetShownCount(m_GroupFilter); }
    GxWString GetItemName() const;
    int32_t GetRowCount() const { return static_cast<int32_t>(m_Rows.size()); }
    int32_t GetElementCount() const { return static_cast<int32_t>(m_Elements.size()); }
    VosListItemElement* GetElement(int32_t i);
    // The shown element at a position (the element itself for group -1); null outside.
    VosListItemElement* GetShownElement(int32_t position);
    int32_t GetHoveredRow() const { return m_HoveredRow; }
    int32_t GetGroupFilter() const { return m_GroupFilter; }
    void UpdateSliderRange();
    void UpdateScrollButtons();

    // Set by the owning scene; not owned.
    GxTaskUIBase* m_pSlider = nullptr;
    GxTaskUIBase* m_pDescText = nullptr;
    GxTaskUIBase* m_pScrollUp = nullptr;
    GxTaskUIBase* m_pScrollDown = nullptr;
    bool m_IsSliderResync = false;

protected:
    // The lists change by input, their actions and their help tip: while one
    // is hovered, the move that leaves it wakes the loop and the update finds
    // the leave. Each list class answers through it for itself.
    int64_t ListWake(int64_t frameUs) const { return WidgetWake(frameUs); }
    int32_t TopIndex() const { return GetValueInt(); }
    // The position of a row's event, or -1 when the sender is none of the rows.
    int32_t RowPosition(const GxTaskUIBase* sender) const;
    // Row widget k shows the record. Here the widgets the row holds are copied
    // into the record first: a widget placed on a row stays with the row
    // whatever element it shows.
    virtual void ShowRow(VosTaskUIListViewItemIs& row, int32_t k, VosListItemElement& element);
    // Raises the code with the value (and the pointer position when given).
    void RaiseValue(int32_t code, int32_t value, const GxVector2* cursor = nullptr);
    bool AllowsInput(const GxTaskUIBase* widget) const;
    bool ShutdownDialogOpen() const;

    std::vector<VosTaskUIListViewItemIs*> m_Rows;
    std::vector<VosListItemElement> m_Elements;
    std::vector<int32_t> m_Shown;  // element indices: they survive the elements growing
    int32_t m_HoveredRow = -1;
    int32_t m_GroupFilter = kNoList;
    GxUIFreeTexture m_Background;
};
