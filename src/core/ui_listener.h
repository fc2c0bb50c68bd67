// GxUIListenerBase: what a folder offers the widgets below it. OnUIEvent takes
// the event; the per-kind handlers (one for each kind 1 to 26, in kind order)
// act on it when the folder dispatches it. Each handler default returns 0.
#pragma once

#include <cstdint>

#include "core/ui_event.h"

class GxUIListenerBase {
public:
    virtual ~GxUIListenerBase() = default;

    // Nonzero when the listener took the event.
    virtual int32_t OnUIEvent(GxTaskUIBase* sender, const GxUIEvent* event) = 0;

    virtual int32_t OnUIButtonEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }        // 1
    virtual int32_t OnUIRightClickEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }    // 2
    virtual int32_t OnUIMiddleClickEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }   // 3
    virtual int32_t OnUIClickEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }         // 4
    virtual int32_t OnUIEvent05(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 5
    virtual int32_t OnUIEvent06(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 6
    virtual int32_t OnUIHoverEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }         // 7
    virtual int32_t OnUILeaveEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }         // 8
    virtual int32_t OnUIEvent09(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 9
    virtual int32_t OnUIWheelEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }         // 10
    virtual int32_t OnUIEvent11(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 11
    virtual int32_t OnUIEvent12(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 12
    virtual int32_t OnUIKeyEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }           // 13
    virtual int32_t OnUIEvent14(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 14
    virtual int32_t OnUIListPressEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }     // 15
    virtual int32_t OnUIValueChangedEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }  // 16
    virtual int32_t OnUIEvent17(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 17
    virtual int32_t OnUIEvent18(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 18
    virtual int32_t OnUIEvent19(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 19
    virtual int32_t OnUIEvent20(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 20
    virtual int32_t OnUIEvent21(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 21
    virtual int32_t OnUIEvent22(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 22
    virtual int32_t OnUIEvent23(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 23
    virtual int32_t OnUIEvent24(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 24
    virtual int32_t OnUIActionEndEvent(GxTaskUIBase*, const GxUIEvent*) { return 0; }     // 25
    virtual int32_t OnUIEvent26(GxTaskUIBase*, const GxUIEvent*) { return 0; }            // 26

    // Calls the handler of the event's kind with (its sender, the event);
    // a kind outside 1 to 26 calls nothing and gives 0.
    int32_t CallKindHandler(const GxUIEvent* event);
};
