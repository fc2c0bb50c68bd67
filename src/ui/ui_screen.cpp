/*
 * Catches the cursor, the mouse buttons, the wheel and key presses for the whole logical screen
 * and turns them into UI events. The mouse handlers share one hit test placed at the origin; moves
 * and presses then go to the enter and press helpers of the widget base, while the wheel and key
 * handlers fill in their own event. Update looks for the leave, except while the drag state is
 * pressed. The picture is optional and plays no part in the input.
 */
#include "ui/ui_screen.h"

#include "core/core.h"
#include "core/input.h"
#include "core/system_config.h"

namespace {

// Stands in for the widget's world position in the hit test and in the enter, press and leave
// helpers, so they all work from the same corner.
const GxVector3 kOrigin;

}  // namespace

bool GxUIIsShiftDown() {
    return GxInputIsShiftDown();
}

GxTaskUIScreenFx::GxTaskUIScreenFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName)
    : GxTaskUIBase(parent, taskName, localName, 0) {
    SetTaskType(kTaskType);
    SetPos(GxVector3());
    SetOrderZ(-1.0f);
    SetClientRect(0, 0, kScreenWidth, kScreenHeight);
}

GxTaskUIScreenFx::~GxTaskUIScreenFx() = default;

void GxTaskUIScreenFx::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIBase::ApplyModuleData(record);
    m_Texture.TakeModule(record);
}

bool GxTaskUIScreenFx::SetImagePath(const GxWString& path) {
    m_Texture.m_ImageName = path;
    return true;
}

bool GxTaskUIScreenFx::LoadImage() {
    return m_Texture.Load(*this);
}

void GxTaskUIScreenFx::ReleaseImage() {
    m_Texture.Release();
}

bool GxTaskUIScreenFx::Inside(const GxVector2& pos) const {
    return HitTestClient(kOrigin, pos.x, pos.y);
}

int32_t GxTaskUIScreenFx::Update(int32_t step, int64_t elapsed) {
    GxTaskUIBase::Update(step, elapsed);
    const GxVector2 cursor = ReadCursor();
    if (!m_DragState.m_Pressed) LeaveInUpdate(cursor, kOrigin, Inside(cursor));
    return 0;
}

int32_t GxTaskUIScreenFx::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!m_Texture.GetTexture() || !IsActiveInScene()) return 0;
    m_Texture.Draw(*this, 0.0f, 0.0f, m_ImageAlpha);
    return 0;
}

int32_t GxTaskUIScreenFx::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    return EnterOnMove(pos, kOrigin, Inside(pos));
}

int32_t GxTaskUIScreenFx::ButtonDown(int32_t code, const GxVector2& pos) {
    return PressOnDown(code, pos, kOrigin, Inside(pos), [] {});
}

int32_t GxTaskUIScreenFx::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    return ButtonDown(kUIEventLButtonDown, pos);
}

int32_t GxTaskUIScreenFx::OnMouseRightDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    return ButtonDown(kUIEventRButtonDown, pos);
}

int32_t GxTaskUIScreenFx::OnMouseMiddleDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    return ButtonDown(kUIEventMButtonDown, pos);
}

int32_t GxTaskUIScreenFx::OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) {
    if (!IsInputAllowed() || !Inside(pos)) return 0;
    m_EventState = kUIEventWheel;
    if (CanRaiseEvents(kUIEventWheel)) {
        GxUIEvent event;
        event.Init(this, kUIEventWheel, delta);
        event.m_Extra = static_cast<int32_t>(keys);
        event.m_CursorPos = pos;
        DeliverEvent(&event);
    }
    // The block flag alone decides this, so a wheel turn whose event is not reported is still
    // consumed; OnKeyDown lets an unreported key pass.
    return m_EventBlockFlag ? 1 : 0;
}

int32_t GxTaskUIScreenFx::OnKeyDown(uint32_t virtualKey, uint32_t keyData) {
    if (!IsInputAllowed() || virtualKey == kKeyEscape || virtualKey == kKeyF12) return 0;
    const bool developer = GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DebugModeFlag;
    // F5 is 116, inside 112 to 123: with Shift held in debug mode it passes on, without Shift it
    // can become an event.
    if (developer && virtualKey >= kKeyF1 && virtualKey <= kKeyF12 && GxUIIsShiftDown()) return 0;
    m_EventState = kUIEventKeyDown;
    if (!CanRaiseEvents(kUIEventKeyDown)) return 0;
    GxUIEvent event;
    event.Init(this, kUIEventKeyDown, static_cast<int32_t>(virtualKey));
    event.m_Extra = static_cast<int32_t>(keyData);
    DeliverEvent(&event);
    return m_EventBlockFlag ? 1 : 0;
}
