/*
 * Shows a long set of records through a few row widgets. Records are appended, a group filter
 * turns them into a list of indices, and RefreshRows binds the records from the top index onward
 * to the rows. The top index is the widget's own value, so SetValue is where it is clamped. With a
 * slider linked, the wheel and the scroll buttons change the value, move the slider and raise its
 * change event, and the handler of that event rebinds the rows. Row events go to the owning scene
 * first, and come out as list events if it returns 0.
 */
#include "game/scenes/widgets/vos_list_view.h"

#include <algorithm>
#include <cmath>

#include "core/seq_base.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "foundation/string_util.h"

VosTaskUIListViewFx::VosTaskUIListViewFx(GxTaskFolder* parent, const GxWChar* taskName,
                                         const GxWChar* localName, int32_t localIndex)
    : GxTaskUIBase(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
    SetAcceptUIEventFlag(true);
    SetInstantUIEventFlag(true);
    // These are starting capacities, not limits: the vectors grow past them when more is added.
    m_Rows.reserve(10);
    m_Elements.reserve(128);
    m_Shown.reserve(20);
}

// The linked widgets are not owned, so their pointers are dropped and nothing is deleted through
// them.
VosTaskUIListViewFx::~VosTaskUIListViewFx() {
    ClearElements();
    m_pSlider = m_pDescText = m_pScrollUp = m_pScrollDown = nullptr;
    m_Background.Release();
}

bool VosTaskUIListViewFx::ShutdownDialogOpen() const {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    return overlay != nullptr && overlay->IsShutdownDialogActive();
}

// A null widget or a list outside a scene counts as refused, so the scene is asked only when both
// exist.
bool VosTaskUIListViewFx::AllowsInput(const GxTaskUIBase* widget) const {
    const GxSeqBase* scene = GetOwnerSequence();
    return widget != nullptr && scene != nullptr && scene->IsUIInputAllowed(widget, 0);
}

// ---- elements and rows ----

int32_t VosTaskUIListViewFx::AddElement(const VosListItemElement& element) {
    m_Elements.push_back(element);
    const int32_t count = GetElementCount();
    // The comparison is strict: with three rows, records 0 and 1 are bound here, and record 2
    // (count 3) waits for RefreshRows.
    if (count < GetRowCount()) m_Rows[static_cast<size_t>(count - 1)]->SetElement(element, false);
    return count - 1;
}

// Neither the rows nor the top index change here; SetGroupFilter sets both again once new records
// are in.
void VosTaskUIListViewFx::ClearElements() {
    m_Elements.clear();
    // The shown list would name elements that are gone; it is rebuilt by the
    // next group filter anyway.
    m_Shown.clear();
    m_HoveredRow = -1;
    // Under kNoList the shown count is the size of m_Shown, which is now empty, so it stays 0
    // while new records are appended. Under kAllGroups it would grow with each one.
    m_GroupFilter = kNoList;
}

// Walks the local indices from 0 and stops at the first gap or widget of another class, so rows 0,
// 1 and 3 would bind two. RowPosition adds the local index to the top index, so a row's place in
// m_Rows has to equal its local index.
void VosTaskUIListViewFx::BindItemWidgets(const GxWChar* name, int32_t flagBit) {
    for (int32_t i = 0;; ++i) {
        auto* row = dynamic_cast<VosTaskUIListViewItemIs*>(FindTaskLocal(name, i));
        if (row == nullptr) break;
        if (flagBit != -1) row->SetStateFlag(flagBit);
        m_Rows.push_back(row);
        // Without this the row's button, click and hover events would not reach the handlers
        // below.
        row->SetEventListener(this);
    }
}

void VosTaskUIListViewFx::SetGroupFilter(int32_t group, int32_t top) {
    m_GroupFilter = group;
    // The list is rebuilt before the top index is set, because SetValue clamps against the new
    // shown count.
    RebuildShownList();
    SetValueInt(top);
    // The text described an element of the former list; the next hover fills it again.
    if (m_pDescText) m_pDescText->SetText(GxWString());
    if (m_pSlider) {
        m_pSlider->SetMin(0.0);
        m_pSlider->SetValue(top);
    }
    RefreshRows(true);
}

// Indices are kept in append order. Groups 0, 1, 0 under filter 0 give {0, 2}, so position 1 is
// element 2.
int32_t VosTaskUIListViewFx::RebuildShownList() {
    m_Shown.clear();
    for (size_t i = 0; i < m_Elements.size(); ++i)
        if (m_GroupFilter == kAllGroups || m_Elements[i].m_Group == m_GroupFilter)
            m_Shown.push_back(static_cast<int32_t>(i));
    return static_cast<int32_t>(m_Shown.size());
}

VosListItemElement* VosTaskUIListViewFx::GetElement(int32_t i) {
    return i >= 0 && i < GetElementCount() ? &m_Elements[static_cast<size_t>(i)] : nullptr;
}

VosListItemElement* VosTaskUIListViewFx::GetShownElement(int32_t position) {
    if (position < 0 || position >= GetShownCount()) return nullptr;
    // With all groups shown, position and element index are the same, and records appended after
    // the last rebuild can be reached too.
    if (m_GroupFilter == kAllGroups) return GetElement(position);
    return GetElement(m_Shown[static_cast<size_t>(position)]);
}

// Binds shown records to rows from the top: with 10 shown, 3 rows and top 7, rows 0 to 2 get
// positions 7, 8 and 9. A position past the end yields null and uses up no row.
void VosTaskUIListViewFx::RefreshRows(bool enable) {
    const int32_t rows = GetRowCount();
    const int32_t shown = GetShownCount();
    const int32_t top = TopIndex();
    int32_t k = 0;
    for (int32_t j = 0; j < shown && k < rows; ++j) {
        VosListItemElement* element = GetShownElement(top + j);
        if (element == nullptr) continue;
        VosTaskUIListViewItemIs* row = m_Rows[static_cast<size_t>(k)];
        ShowRow(*row, k, *element);
        // A row that is already enabled takes the other branch, which brings it back if an earlier
        // call with enable off had hidden it.
        if (enable && !row->IsEnabled())
            row->SetEnabled(true);
        else
            row->SetVisible(true);
        ++k;
    }
    // Rows left without a record are switched off, so they do not go on showing an old one.
    for (; k < rows; ++k) {
        VosTaskUIListViewItemIs* row = m_Rows[static_cast<size_t>(k)];
        if (enable)
            row->SetEnabled(false);
        else
            row->SetVisible(false);
    }
    // The range comes first, since the button states are worked out from the slider's limits and
    // value.
    UpdateSliderRange();
    UpdateScrollButtons();
}

void VosTaskUIListViewFx::ShowRow(VosTaskUIListViewItemIs& row, int32_t /*k*/, VosListItemElement& element) {
    const VosListItemElement& held = row.GetElement();
    // The record and the row may hold different numbers of cells, so only the cells they share are
    // matched. A row cell without a widget leaves the record's pointer alone.
    const size_t cells = std::min(element.m_Cells.size(), held.m_Cells.size());
    for (size_t i = 0; i < cells; ++i)
        if (held.m_Cells[i].m_pWidget) element.m_Cells[i].m_pWidget = held.m_Cells[i].m_pWidget;
    row.SetElement(element, true);
}

void VosTaskUIListViewFx::DetachAll() {
    // With the vector emptied, a later BindItemWidgets starts again at place 0 instead of
    // appending behind the former rows.
    m_Rows.clear();
    ClearElements();
    m_pSlider = nullptr;
    m_pDescText = nullptr;
    ReleaseImage();
}

VosTaskUIListViewItemIs* VosTaskUIListViewFx::GetItemWidget(int32_t i) const {
    return i >= 0 && i < GetRowCount() ? m_Rows[static_cast<size_t>(i)] : nullptr;
}

// For kAllGroups the count follows AddElement at once; otherwise it is the size of the list last
// built by RebuildShownList.
int32_t VosTaskUIListViewFx::GetShownCount(int32_t group) const {
    return group == kAllGroups ? GetElementCount() : static_cast<int32_t>(m_Shown.size());
}

// BindItemWidgets finds the rows of one call under a single name, so the first row's name serves
// for them.
GxWString VosTaskUIListViewFx::GetItemName() const {
    return m_Rows.empty() ? GxWString() : m_Rows.front()->GetTaskLocalName();
}

void VosTaskUIListViewFx::SetValue(double value) {
    // NaN is replaced before clamping, because std::clamp would pass it through. The fraction is
    // cut off, so 4.9 becomes 4.
    const double top = std::isnan(value) ? 0.0 : std::trunc(value);
    // With fewer shown than rows the difference is negative, and std::clamp needs its upper bound
    // not below the lower. With 10 shown and 3 rows the limit is 7, so 9 becomes 7.
    const double max = std::max(0, GetShownCount() - GetRowCount());
    GxTaskUIBase::SetValue(std::clamp(top, 0.0, max));
}

void VosTaskUIListViewFx::UpdateSliderRange() {
    if (!m_pSlider) return;
    m_pSlider->SetMax(std::max(0, GetShownCount() - GetRowCount()));
    // The flag works once: whoever sets it gets the slider moved to the top index at the next
    // refresh, after the new maximum is in.
    if (m_IsSliderResync) {
        m_pSlider->SetValue(TopIndex());
        m_IsSliderResync = false;
    }
}

void VosTaskUIListViewFx::UpdateScrollButtons() {
    if (!m_pSlider || !m_pScrollUp || !m_pScrollDown) return;
    const int32_t max = static_cast<int32_t>(m_pSlider->GetMax());
    const int32_t min = static_cast<int32_t>(m_pSlider->GetMin());
    // A maximum of 0 means that everything fits, so there is nowhere to scroll.
    if (max <= 0) {
        m_pScrollUp->SetEnabled(false);
        m_pScrollDown->SetEnabled(false);
        return;
    }
    const int32_t value = m_pSlider->GetValueRounded();
    // With a range of 0 to 7, value 0 turns off the up button, 7 the down button, and 3 neither.
    m_pScrollUp->SetEnabled(value != min);
    m_pScrollDown->SetEnabled(value != max);
}

// ---- image, update, draw ----

void VosTaskUIListViewFx::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIBase::ApplyModuleData(record);
    m_Background.TakeModule(record);
}

// Just stores the name and reports success even for a missing file; LoadImage is where that shows.
bool VosTaskUIListViewFx::SetImagePath(const GxWString& path) {
    m_Background.m_ImageName = path;
    return true;
}

bool VosTaskUIListViewFx::LoadImage() {
    if (m_Background.m_ImageName.empty()) {
        m_Background.Release();
        return false;
    }
    return m_Background.Load(*this);
}

void VosTaskUIListViewFx::ReleaseImage() {
    m_Background.Release();
}

int32_t VosTaskUIListViewFx::Update(int32_t step, int64_t elapsed) {
    // While the shutdown dialog is up, the base update and the leave check below are both held
    // back.
    if (ShutdownDialogOpen()) return 0;
    GxTaskUIBase::Update(step, elapsed);
    if (m_HoverCount != 0) {
        const GxVector2 cursor = ReadCursor();
        if (!HitTestClient(GetWorldPos(), cursor.x, cursor.y)) {
            // Cleared before raising, so one departure gives one leave event, even if RaiseValue
            // then refuses it.
            m_HoverCount = 0;
            RaiseValue(kUIEventMouseLeave, 0, &cursor);
        }
    }
    return 0;
}

void VosTaskUIListViewFx::OnFramesSlept(int32_t /*frames*/, int32_t /*steps*/, int64_t us) {
    WidgetStepsSlept(us);
}

int32_t VosTaskUIListViewFx::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    // Without a background texture the DrawAfterBackground hook is not reached either.
    if (!m_Background.GetTexture() || !IsActiveInScene()) return 0;
    const GxVector3 world = GetWorldPos();
    m_Background.Draw(*this, world.x, world.y, m_ImageAlpha);
    DrawAfterBackground();
    return 0;
}

// ---- input ----

void VosTaskUIListViewFx::RaiseValue(int32_t code, int32_t value, const GxVector2* cursor) {
    // Recorded before the checks, so the state changes even when the event is not delivered.
    m_EventState = code;
    if (!IsInputAllowed() || !CanRaiseEvents(code)) return;
    GxUIEvent event;
    event.Init(this, code, value);
    if (cursor) {
        event.m_CursorPos = *cursor;
        event.m_SenderPos = GetWorldPos();
    }
    DeliverEvent(&event);
}

int32_t VosTaskUIListViewFx::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    const GxVector3 world = GetWorldPos();
    return EnterOnMove(pos, world, HitTestClient(world, pos.x, pos.y));
}

int32_t VosTaskUIListViewFx::OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t /*keys*/) {
    if (!IsInputAllowed() || GetShownCount() <= GetRowCount()) return 0;
    if (!HitTestBounds(GetWorldPos(), pos.x, pos.y)) return 0;
    // One row per wheel message whatever its size; less than a notch moves nothing.
    const int32_t steps = delta / kWheelUnit;
    // Only the sign of the step count is used: +240 gives 2 and -60 gives 0, so they move one row
    // up and none.
    if (steps > 0) SetValueInt(TopIndex() - 1);
    if (steps < 0) SetValueInt(TopIndex() + 1);
    if (m_pSlider) {
        // TopIndex is read back after clamping, so the slider gets the real position. Its event
        // then leads to OnUIValueChangedEvent, which rebinds the rows.
        m_pSlider->SetValue(TopIndex());
        if (AllowsInput(m_pSlider)) m_pSlider->RaiseEvent(kUIEventValueChange);
    }
    VosTaskUIListViewItemIs* hovered = GetItemWidget(m_HoveredRow);
    // The pointer has not moved but the row under it has a new element, so entering is raised
    // again to update the description and report the new position.
    if (hovered && AllowsInput(hovered)) hovered->RaiseEvent(kUIEventMouseEnter);
    return m_EventBlockFlag ? 1 : 0;
}

int32_t VosTaskUIListViewFx::OnMouseLeftUp(const GxVector2& pos, uint32_t /*keys*/) {
    // Unlike a row click, which raises the same code with an element position, this one carries
    // the pointer and value 0.
    if (IsInputAllowed() && HitTestBounds(GetWorldPos(), pos.x, pos.y))
        RaiseValue(kUIEventLButtonUp, 0, &pos);
    return 0;
}

// Rows are recognised by name, ignoring case, and not by pointer. With top 4, the row of local
// index 2 gives position 6.
int32_t VosTaskUIListViewFx::RowPosition(const GxTaskUIBase* sender) const {
    if (sender == nullptr || m_Rows.empty()) return -1;
    if (GxStringCompareNoCase(sender->GetTaskLocalName(), GetItemName()) != 0) return -1;
    return TopIndex() + sender->GetTaskLocalIndex();
}

int32_t VosTaskUIListViewFx::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    GxSeqBase* scene = GetOwnerSequence();
    // A nonzero answer means the scene has claimed the event, and no list event follows. The other
    // handlers keep the same order.
    if (scene && scene->OnUIButtonEvent(sender, event) != 0) return 0;
    const int32_t position = RowPosition(sender);
    if (position >= 0) RaiseValue(kUIEventLButtonDown, position);
    return 0;
}

int32_t VosTaskUIListViewFx::OnUIClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    GxSeqBase* scene = GetOwnerSequence();
    if (scene && scene->OnUIClickEvent(sender, event) != 0) return 0;
    const int32_t position = RowPosition(sender);
    if (position >= 0) RaiseValue(kUIEventLButtonUp, position);
    return 0;
}

int32_t VosTaskUIListViewFx::OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    GxSeqBase* scene = GetOwnerSequence();
    if (scene && scene->OnUIHoverEvent(sender, event) != 0) return 0;
    const int32_t position = RowPosition(sender);
    if (position < 0) return 0;
    // This is the row, not the element, so after a scroll it still names the place under the
    // pointer.
    m_HoveredRow = sender->GetTaskLocalIndex();
    if (m_pDescText) {
        if (const VosListItemElement* element = GetShownElement(position))
            m_pDescText->SetText(element->m_Text2);
    }
    RaiseValue(kUIEventItemSelect, position);
    return 0;
}

int32_t VosTaskUIListViewFx::OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    GxSeqBase* scene = GetOwnerSequence();
    if (scene && scene->OnUIValueChangedEvent(sender, event) != 0) return 0;
    if (!m_pSlider || GetShownCount() <= GetRowCount() || sender == nullptr) return 0;
    const GxWString& name = sender->GetTaskLocalName();
    if (GxStringCompareNoCase(name, m_pSlider->GetTaskLocalName()) == 0) {
        // Rows are rebound before the list raises its own change event, so a listener finds them
        // up to date.
        RefreshRows(true);
        RaiseValue(kUIEventValueChange, 0);
        return 1;
    }
    if (!m_pScrollUp || !m_pScrollDown) return 0;
    // Each button's own value is its step. Only the top index changes here; the slider event
    // raised below comes back to this handler and refreshes the rows.
    if (GxStringCompareNoCase(name, m_pScrollUp->GetTaskLocalName()) == 0)
        SetValueInt(TopIndex() - m_pScrollUp->GetValueInt());
    else if (GxStringCompareNoCase(name, m_pScrollDown->GetTaskLocalName()) == 0)
        SetValueInt(TopIndex() + m_pScrollDown->GetValueInt());
    else
        return 0;
    m_pSlider->SetValue(GetValueRounded());
    if (AllowsInput(m_pSlider)) m_pSlider->RaiseEvent(kUIEventValueChange);
    return 1;
}
