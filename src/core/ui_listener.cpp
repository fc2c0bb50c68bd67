/*
 * Turns an event's numeric kind into a call of the matching virtual handler through a constant
 * table of member pointers. The table's order must follow the kind numbers, and its size is
 * kUIEventLast: raising that constant without adding an entry would leave a null member pointer at
 * the end.
 */
#include "core/ui_listener.h"

namespace {

using Handler = int32_t (GxUIListenerBase::*)(GxTaskUIBase*, const GxUIEvent*);

// Index = kind - 1. Calling through a member pointer to a virtual handler
// reaches the override.
constexpr Handler kHandlers[kUIEventLast] = {
    &GxUIListenerBase::OnUIButtonEvent,      &GxUIListenerBase::OnUIRightClickEvent,
    &GxUIListenerBase::OnUIMiddleClickEvent, &GxUIListenerBase::OnUIClickEvent,
    &GxUIListenerBase::OnUIEvent05,          &GxUIListenerBase::OnUIEvent06,
    &GxUIListenerBase::OnUIHoverEvent,       &GxUIListenerBase::OnUILeaveEvent,
    &GxUIListenerBase::OnUIEvent09,          &GxUIListenerBase::OnUIWheelEvent,
    &GxUIListenerBase::OnUIEvent11,          &GxUIListenerBase::OnUIEvent12,
    &GxUIListenerBase::OnUIKeyEvent,         &GxUIListenerBase::OnUIEvent14,
    &GxUIListenerBase::OnUIListPressEvent,   &GxUIListenerBase::OnUIValueChangedEvent,
    &GxUIListenerBase::OnUIEvent17,          &GxUIListenerBase::OnUIEvent18,
    &GxUIListenerBase::OnUIEvent19,          &GxUIListenerBase::OnUIEvent20,
    &GxUIListenerBase::OnUIEvent21,          &GxUIListenerBase::OnUIEvent22,
    &GxUIListenerBase::OnUIEvent23,          &GxUIListenerBase::OnUIEvent24,
    &GxUIListenerBase::OnUIActionEndEvent,   &GxUIListenerBase::OnUIEvent26,
};

}  // namespace

int32_t GxUIListenerBase::CallKindHandler(const GxUIEvent* event) {
    // The range check must come before the indexing. Kinds 1 to 26 become indexes 0 to 25, so 25
    // reaches OnUIActionEndEvent at index 24; a default GxUIEvent has code 0 and gives 0.
    if (!event || event->m_Code < kUIEventFirst || event->m_Code > kUIEventLast) return 0;
    return (this->*kHandlers[event->m_Code - kUIEventFirst])(event->m_Sender, event);
}
