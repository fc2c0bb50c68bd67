// The widget base: values, tree queries, hit tests, the event report mask,
// the delivery of events, the hover and press protocol, the help tip and the
// per-step update.
#include "core/ui_widget_base.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/seq_base.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"

namespace {

// Atomic, so that a reader gets either the old source or the new one while another thread swaps
// them.
std::atomic<GxUICursorSource> g_CursorSource{nullptr};

// The widget ancestors of a widget: parents for as long as they are widgets.
const GxTaskUIBase* WidgetParent(const GxTaskUIBase* widget) {
    GxTaskBase* parent = widget->GetParent();
    if (!parent || !parent->HasKind(kGxTaskKindUI)) return nullptr;
    return dynamic_cast<const GxTaskUIBase*>(parent);
}

// The widget itself is tested first, and the walk stops at the first failure. In a chain of
// widget, plain folder, widget, a query on the lowest one does not consult the widget above the
// folder.
template <typename Test>
bool AllInTree(const GxTaskUIBase* widget, Test test) {
    for (const GxTaskUIBase* w = widget; w; w = WidgetParent(w)) {
        if (!test(*w)) return false;
    }
    return true;
}

template <typename Test>
bool AnyInTree(const GxTaskUIBase* widget, Test test) {
    for (const GxTaskUIBase* w = widget; w; w = WidgetParent(w)) {
        if (test(*w)) return true;
    }
    return false;
}

// A task with no manager, or whose manager has no core, falls back to the installed instance.
// Callers use the result without a null test, so one of the two must exist.
GxCore* CoreOf(const GxTaskBase* task) {
    const GxTaskManage* manager = task->GetTaskManage();
    GxCore* core = manager ? manager->GetCore() : nullptr;
    return core ? core : GxCore::GetInstance();
}

// The step's elapsed microseconds in whole milliseconds; nothing for a negative time.
int64_t ElapsedMs(int64_t elapsed) {
    // A step of 16,667 us counts as 16 ms; the other 667 us are dropped, not carried over.
    return elapsed > 0 ? elapsed / 1000 : 0;
}

// The size the parent offers a centred child: its content size when it is an actor.
int32_t ParentExtent(const GxTaskBase* parent, bool width) {
    // A null parent fails the cast too and so gets the screen size.
    if (const auto* actor = dynamic_cast<const GxTaskActor*>(parent))
        return width ? actor->GetContentWidth() : actor->GetContentHeight();
    return width ? GxTaskUIBase::kScreenWidth : GxTaskUIBase::kScreenHeight;
}

bool OnScreen(float x, float y) {
    return x >= 0.0f && x < static_cast<float>(GxTaskUIBase::kScreenWidth) && y >= 0.0f &&
           y < static_cast<float>(GxTaskUIBase::kScreenHeight);
}

// left <= v < left + size, in double precision so that large rectangles cannot overflow.
bool InSpan(float v, float origin, int32_t offset, int32_t size) {
    // With origin 100, offset 10 and size 50, 110 hits and 160 does not. A size of 0 or less hits
    // nothing.
    const double left = static_cast<double>(origin) + offset;
    return v >= left && v < left + size;
}

}  // namespace

// ---- GxUIDragState ----

void GxUIDragState::Reset() {
    m_Pressed = 0;
    m_PressX = m_PressY = m_CurrentX = m_CurrentY = -1.0f;
    std::fill(std::begin(m_Counters), std::end(m_Counters), 0);
    // Words 0 and 1 keep their contents through a Reset.
    m_Words[2] = m_Words[3] = 0;
    m_PressFrame = 0;
}

void GxUIDragState::Init() {
    *this = GxUIDragState();
    Reset();
}

// ---- cursor ----

GxUICursorSource GxUISetCursorSource(GxUICursorSource source) {
    // Swapping in one step hands the caller exactly the source it displaced, so a scoped override
    // can put it back.
    return g_CursorSource.exchange(source);
}

GxVector2 GxTaskUIBase::ReadCursor() {
    GxVector2 pos(-1.0f, -1.0f);
    // Read once into a local, so the null test and the call use the same pointer even if the
    // source is replaced in between.
    GxUICursorSource source = g_CursorSource.load();
    const bool known = source ? source(&pos) : GxCore::GetInstance()->GetCursorLogicalPos(&pos);
    // When the read fails, anything the source wrote to pos is discarded.
    return known ? pos : GxVector2(-1.0f, -1.0f);
}

// ---- life ----

GxTaskUIBase::GxTaskUIBase(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                           int32_t localIndex)
    : GxTaskActor(parent, taskName, localName, localIndex) {
    // WidgetParent looks for this flag; without it, the tree queries of this widget's children
    // would end below it.
    AddKindFlags(kGxTaskKindUI);
    m_DragState.Init();
}

GxTaskUIBase::~GxTaskUIBase() = default;

void GxTaskUIBase::OnSequenceEnter(int32_t workIndex) {
    GxTaskActor::OnSequenceEnter(workIndex);
    // The result is dropped, so a widget whose images are missing still enters the scene.
    LoadImage();
    ResetHoverState();
}

void GxTaskUIBase::OnSequenceLeave(int32_t workIndex) {
    GxTaskActor::OnSequenceLeave(workIndex);  // forgets the widget's own queued events
    // With the flag off the images outlive the leave, so the next enter may call LoadImage on a
    // widget that still holds them.
    if (m_AutoReleaseImageFlag) ReleaseImage();
}

// ---- records ----

void GxTaskUIBase::ApplyModuleData(const DBUIModuleRecord& record) {
    m_ModuleID = record.ID;
    m_Width = record.Width;
    m_Height = record.Height;
    m_ClientLeft = record.ClientLeft;
    m_ClientTop = record.ClientTop;
    m_ClientWidth = record.ClientWidth;
    m_ClientHeight = record.ClientHeight;
    m_ShapeType = record.ShapeType;
    m_AnimeSpeed = record.AnimeSpeed;
}

void GxTaskUIBase::ApplyLayoutData(const DBUILayoutRecord& record) {
    SetVisible(record.Visible != 0);
    m_Enabled = record.Enabled != 0;
    // The range goes in before the value, so a class whose setter limits the value works with the
    // new range. The base stores all three as given.
    SetMax(record.Max);
    SetMin(record.Min);
    SetValueInt(record.Value);
    m_GroupID = record.GroupID;
    SetText(record.Text);
    m_Label = record.Label;
    m_SystemSoundID = record.SystemSoundID;
    m_AutoHelpTime = record.AutoHelpTime;
    m_Descript = record.Descript;
    // The record sets x and y; reading the position back first preserves z.
    GxVector3 pos = GetPos();
    pos.x = record.Left;
    pos.y = record.Top;
    SetPos(pos);
    SetOrderZ(record.OrderZ);
}

// ---- visibility, values, sizes ----

void GxTaskUIBase::ResetHoverState() {
    // No leave event is raised here, even if the cursor was on the widget. If it still is, the
    // next allowed move enters again.
    m_HoverCount = 0;
    m_HoverTime = 0;
    m_EventState = 0;
}

void GxTaskUIBase::SetVisible(bool visible) {
    if (visible) {
        // The qualified call is needed: this class's own Show calls SetVisible, so an unqualified
        // one would recurse without end.
        GxTaskActor::Show();
    } else {
        GxTaskActor::Hide();
    }
    ResetHoverState();
}

void GxTaskUIBase::Hide() {
    SetVisible(false);
}

void GxTaskUIBase::Show() {
    SetVisible(true);
}

int32_t GxTaskUIBase::GetValueInt() const {
    return GxTruncateToS32(GetValue());
}

int32_t GxTaskUIBase::GetValueRounded() const {
    const double value = GetValue();
    // In a range of 0 to 10, 9.6 becomes 10, and 10.7 rounds to 11 but is cut back to 10. In -10
    // to 0, -9.6 becomes -10. A range that spans zero, such as -5 to 5, truncates instead, so 2.7
    // gives 2. The opposite end is not enforced: in 3 to 10, a value of 1 stays 1.
    if (m_Max > 0.0 && m_Min >= 0.0) return std::min(GxTruncateToS32(value + 0.5), GxTruncateToS32(m_Max));
    // A range [-n, 0] rounds too (as [0, n] does), not only one whose top is below 0.
    if (m_Max <= 0.0 && m_Min <= 0.0 && (m_Max < 0.0 || m_Min < 0.0))
        return std::max(GxTruncateToS32(value - 0.5), GxTruncateToS32(m_Min));
    return GxTruncateToS32(value);
}

void GxTaskUIBase::SetClientRect(int32_t left, int32_t top, int32_t width, int32_t height) {
    m_ClientLeft = left;
    m_ClientTop = top;
    m_ClientWidth = width;
    m_ClientHeight = height;
}

void GxTaskUIBase::EnableEventReport(int32_t code) {
    // Masking keeps the shift within 32 bits, which also means that codes 32 apart, such as 7 and
    // 39, share one bit.
    m_EventReportFlags |= 1u << (code & 31);
}

void GxTaskUIBase::DisableEventReport(int32_t code) {
    m_EventReportFlags &= ~(1u << (code & 31));
}

bool GxTaskUIBase::CanRaiseEvents(int32_t code) const {
    return (m_EventReportFlags & (1u << (code & 31))) != 0;
}

void GxTaskUIBase::SetCenterPosX(int32_t offset) {
    GxVector3 pos = GetPos();
    // Integer division drops the half pixel: a parent 1280 wide, a widget of 301 and an offset of
    // 10 give 10 + 489 = 499. A widget wider than its parent gets a negative centring term.
    pos.x = static_cast<float>(offset + (ParentExtent(GetParent(), true) - m_Width) / 2);
    SetPos(pos);
}

void GxTaskUIBase::SetCenterPosY(int32_t offset) {
    GxVector3 pos = GetPos();
    pos.y = static_cast<float>(offset + (ParentExtent(GetParent(), false) - m_Height) / 2);
    SetPos(pos);
}

int32_t GxTaskUIBase::Unlock() {
    // A surplus unlock is ignored; a negative count would swallow the next Lock.
    if (m_LockCount > 0) --m_LockCount;
    return m_LockCount;
}

// ---- tree queries ----

bool GxTaskUIBase::IsVisibleInTree() const {
    return AllInTree(this, [](const GxTaskUIBase& w) { return w.IsVisible(); });
}

bool GxTaskUIBase::IsEnabledInTree() const {
    return AllInTree(this, [](const GxTaskUIBase& w) { return w.IsEnabled(); });
}

bool GxTaskUIBase::IsActionIdleInTree() const {
    return AllInTree(this, [](const GxTaskUIBase& w) { return w.IsActionIdle(); });
}

int32_t GxTaskUIBase::GetTreeModalPriority() const {
    bool found = false;
    int32_t priority = 0;
    for (const GxTaskUIBase* w = this; w; w = WidgetParent(w)) {
        if (!w->m_ModalFlag) continue;
        // The found flag lets the first modal widget set the result even when its priority is
        // negative: a lone -5 gives -5, not 0.
        if (!found || w->m_ModalPriority > priority) priority = w->m_ModalPriority;
        found = true;
    }
    return priority;
}

bool GxTaskUIBase::IsTopMostInTree() const {
    return AnyInTree(this, [](const GxTaskUIBase& w) { return w.m_TopMostFlag; });
}

bool GxTaskUIBase::IsLockedInTree() const {
    return AnyInTree(this, [](const GxTaskUIBase& w) { return w.m_LockCount > 0; });
}

int32_t GxTaskUIBase::GetTreeAlpha() const {
    // The product stays in double until the end, so fractions are cut once. An alpha of 200 under
    // a parent at 128 gives 100.39, returned as 100. m_ImageAlpha takes no part.
    double alpha = GetAlpha();
    for (const GxTaskUIBase* w = WidgetParent(this); w; w = WidgetParent(w)) alpha *= w->GetAlpha() / 255.0;
    return GxTruncateToS32(alpha);
}

// ---- hit tests ----

bool GxTaskUIBase::HitTestClient(const GxVector3& pos, float x, float y) const {
    // The client rectangle is 0 by 0 until a module record or SetClientRect sizes it, and until
    // then nothing hits it.
    return OnScreen(x, y) && InSpan(x, pos.x, m_ClientLeft, m_ClientWidth) &&
           InSpan(y, pos.y, m_ClientTop, m_ClientHeight);
}

bool GxTaskUIBase::HitTestBounds(const GxVector3& pos, float x, float y) const {
    return OnScreen(x, y) && InSpan(x, pos.x, 0, m_Width) && InSpan(y, pos.y, 0, m_Height);
}

// ---- the scene's gates ----

bool GxTaskUIBase::IsInputAllowed(uint32_t ignoreFlags) const {
    const GxSeqBase* scene = GetOwnerSequence();
    // A widget without an owner scene gets no input at all.
    return scene && scene->IsUIInputAllowed(this, ignoreFlags);
}

GxUIManage* GxTaskUIBase::GetUIManage() const {
    return CoreOf(this)->GetUIManage();
}

bool GxTaskUIBase::IsActiveInScene() const {
    const GxSeqBase* scene = GetOwnerSequence();
    return scene && scene->IsWidgetActive(this);
}

// ---- events ----

bool GxTaskUIBase::DeliverEvent(const GxUIEvent* event) {
    // A listener replaces the scene completely: if it is dead or paused the event is lost, with no
    // second try at the scene.
    GxTaskFolder* receiver = m_EventListener ? m_EventListener : GetOwnerSequence();
    if (!receiver || receiver->IsDead() || receiver->IsPaused()) return false;
    return receiver->OnUIEvent(this, event) != 0;
}

int32_t GxTaskUIBase::RaiseEvent(int32_t code) {
    // The event lives on this stack frame, so a receiver that wants it after the call has to copy
    // it.
    GxUIEvent event;
    event.Init(this, code, 0);
    return DeliverEvent(&event) ? 1 : 0;
}

bool GxTaskUIBase::RaiseMouseEvent(int32_t code, const GxVector2& cursor, const GxVector3& senderPos,
                                   uint32_t keys, bool doubleClick) {
    GxUIEvent event;
    // The report mask is not consulted here; EnterOnMove, LeaveInUpdate and PressOnDown test it
    // before calling.
    event.Init(this, code, 0);
    event.m_CursorPos = cursor;
    event.m_SenderPos = senderPos;
    event.m_KeyState = static_cast<int32_t>(keys);
    event.m_DoubleClick = doubleClick ? 1 : 0;
    return DeliverEvent(&event);
}

int32_t GxTaskUIBase::EnterOnMove(const GxVector2& cursor, const GxVector3& senderPos, bool hit) {
    if (!IsInputAllowed()) return 0;
    if (m_HoverCount == 0 && hit) {
        // Count and state change before the event goes out, so a receiver that queries the widget
        // finds it hovered. They change even when the mask suppresses the event.
        m_HoverCount = 1;
        m_EventState = kUIEventMouseEnter;
        if (CanRaiseEvents(kUIEventMouseEnter)) RaiseMouseEvent(kUIEventMouseEnter, cursor, senderPos);
    }
    // While hit, each further move is consumed too, not just the one that entered.
    return m_MouseMoveBlockFlag && hit ? 1 : 0;
}

void GxTaskUIBase::LeaveInUpdate(const GxVector2& cursor, const GxVector3& senderPos, bool hit) {
    if (m_HoverCount == 0 || hit) return;
    // The hover ends even when the scene refuses input; just the event is withheld. Otherwise a
    // widget could stay hovered after the cursor had left a blocked scene.
    m_HoverCount = 0;
    m_EventState = kUIEventMouseLeave;
    if (IsInputAllowed() && CanRaiseEvents(kUIEventMouseLeave))
        RaiseMouseEvent(kUIEventMouseLeave, cursor, senderPos);
}

void GxTaskUIBase::UpdatePanelHover(int64_t elapsed) {
    const GxVector2 cursor = ReadCursor();
    const GxVector3 world = GetWorldPos();
    // Dragging off a pressed widget keeps its hover; the first update after the release finds the
    // cursor outside and does the leave.
    if (!m_DragState.m_Pressed) LeaveInUpdate(cursor, world, HitTestBounds(world, cursor.x, cursor.y));
    UpdateAutoHelp(elapsed, cursor);
}

int64_t GxTaskUIBase::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class that does not override this is woken every frame, so its own update misses
    // nothing. One that can sleep overrides it and can use WidgetWake for the shared part.
    return IsExactly<GxTaskUIBase>() ? ActorWake() : kGxTaskWakeEveryFrame;
}

int64_t GxTaskUIBase::WidgetWake(int64_t frameUs) const {
    const int64_t actor = ActorWake();
    if (actor == kGxTaskWakeEveryFrame || m_HoverCount == 0 || m_AutoHelpTime == -1 || !IsVisible())
        return actor;
    // With a help time of 500 and 300 ms already rested, the wake is due in 200 ms. From 500 up to
    // 2499 the tip is requested each frame, and from 2500 on the actor's wake is enough.
    if (m_HoverTime < m_AutoHelpTime)
        return GxTaskWakeAfterMs(frameUs, int64_t{m_AutoHelpTime} - m_HoverTime);
    if (m_AutoHelpTime == 0 || int64_t{m_HoverTime} < int64_t{m_AutoHelpTime} + kHelpTipWindowMs)
        return kGxTaskWakeEveryFrame;
    return actor;
}

void GxTaskUIBase::WidgetStepsSlept(int64_t us) {
    // These are the conditions of UpdateAutoHelp, but the time is left as it is here; the next
    // UpdateAutoHelp zeroes it.
    if (m_HoverCount == 0 || m_AutoHelpTime == -1 || !IsVisible() || !IsActionIdle()) return;
    m_HoverTime = static_cast<int32_t>(std::min<int64_t>(int64_t{m_HoverTime} + us / 1000, kHoverTimeCap));
}

// ---- the step ----

int32_t GxTaskUIBase::Update(int32_t step, int64_t elapsed) {
    // Sampled before the actor's update, which may finish the last action; comparing the two
    // states raises the event once, on the change to idle.
    const bool hadActions = !IsActionIdle();
    GxTaskActor::Update(step, elapsed);
    if (hadActions && IsActionIdle()) {
        m_EventState = kUIEventActionEnd;
        // The end of an action is not user input, so these gates are lifted for it; the scene's
        // other checks still apply.
        constexpr uint32_t kIgnore =
            kGxUIIgnoreInactive | kGxUIIgnoreInputLevel | kGxUIIgnoreMainStarted | kGxUIIgnorePendingChange;
        if (IsInputAllowed(kIgnore) && CanRaiseEvents(kUIEventActionEnd)) {
            GxUIEvent event;
            event.Init(this, kUIEventActionEnd, 0);
            DeliverEvent(&event);
        }
    }
    // Further steps skip this, so they do not count the same widget again.
    if (step == 0 && m_HoverCount > 0) {
        if (GxUIManage* ui = CoreOf(this)->GetUIManage()) ++ui->m_HoverCount;
    }
    return 0;
}

void GxTaskUIBase::UpdateAutoHelp(int64_t elapsed, const GxVector2& cursor) {
    if (m_HoverCount == 0 || m_AutoHelpTime == -1 || !IsVisible() || !IsActionIdle()) {
        // Any interruption restarts the wait from zero, including an action that begins while the
        // cursor rests here.
        m_HoverTime = 0;
        return;
    }
    const int64_t t = int64_t{m_HoverTime} + ElapsedMs(elapsed);
    // With a help time of 500, a hover time of 490 and a step of 16 ms, t is 506 and the tip is
    // requested, then again on each update until t reaches 2500.
    if (t >= m_AutoHelpTime && (t < int64_t{m_AutoHelpTime} + kHelpTipWindowMs || m_AutoHelpTime == 0)) {
        if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage()))
            overlay->ShowHelpTip(m_Descript, cursor);
    }
    // The sum is capped in 64 bits before narrowing, so a long rest cannot overflow the counter.
    m_HoverTime = static_cast<int32_t>(std::min<int64_t>(t, kHoverTimeCap));
}

int32_t GxTaskUIBase::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    // One top-most ancestor moves its whole widget subtree to the upper list, so a panel's
    // children stay with it.
    GxTaskRenderManage* list =
        CoreOf(this)->GetRenderList(IsTopMostInTree() ? kTopMostRenderList : kRenderList);
    if (list) list->AddTask(GetOrderZ(), this, 0, kGxRenderAddAscending);
    return 0;
}
