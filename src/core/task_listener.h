// The interfaces through which the task manager offers events to the tree:
//   GxTaskListenerBase           - a task's own per-frame hooks
//   GxTaskWindowListenerBase     - activation, deactivation, close
//   GxTaskMouseListenerBase      - mouse moves, wheel and buttons
//   GxTaskKeyInputListenerBase   - key-down and key-up messages of the window
//   GxTaskKeyActionListenerBase  - mapped key actions and analogue sticks, once per logic step
// A handler returns 0 to leave the event to the next task; anything else
// consumes it and ends the walk. Every default returns 0.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"

class GxTaskMessage;
class GxInputDevice;
struct GxInputStick;

// "step" is the logic step within the frame (0 first); "elapsed" the
// microseconds since the previous frame on step 0 and 0 on catch-up steps.
class GxTaskListenerBase {
public:
    virtual ~GxTaskListenerBase() = default;

    virtual void OnResume() = 0;
    virtual void OnPause() = 0;
    virtual void OnKill() = 0;
    // workIndex is the sequence worker; -1 on leave at shut-down and reset.
    virtual void OnSequenceEnter(int32_t workIndex) = 0;
    virtual void OnSequenceStart(int32_t workIndex) = 0;
    virtual void OnSequenceLeave(int32_t workIndex) = 0;
    virtual void UpdateOwnerSequence() = 0;
    virtual int32_t Update(int32_t step, int64_t elapsed) = 0;
    virtual int32_t UpdatePrepare(int32_t step, int64_t elapsed) = 0;
    virtual int32_t SubmitDraw(int32_t step, int64_t elapsed) = 0;
    virtual int32_t Draw(int32_t drawParam, int32_t listIndex) = 0;
    virtual int32_t DrawPrepare(int32_t drawParam, int32_t listIndex) = 0;
    virtual int32_t OnMessage(const GxTaskMessage* message) = 0;
};

class GxTaskWindowListenerBase {
public:
    virtual ~GxTaskWindowListenerBase() = default;
    virtual int32_t OnWindowActivate() { return 0; }
    virtual int32_t OnWindowDeactivate() { return 0; }
    // A non-zero result refuses the close.
    virtual int32_t OnWindowClose() { return 0; }
    virtual int32_t OnWindowEvent(int32_t /*code*/, int32_t /*value*/) { return 0; }
};

// Positions are on the 1280x720 logical screen; keys is the message's key-state word.
class GxTaskMouseListenerBase {
public:
    virtual ~GxTaskMouseListenerBase() = default;
    virtual int32_t OnMouseMove(const GxVector2& /*pos*/, uint32_t /*keys*/) { return 0; }
    // delta is the signed wheel step of the message (120 per notch).
    virtual int32_t OnMouseWheel(const GxVector2& /*pos*/, int32_t /*delta*/, uint32_t /*keys*/) { return 0; }
    virtual int32_t OnMouseLeftDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
        return 0;
    }
    virtual int32_t OnMouseLeftUp(const GxVector2& /*pos*/, uint32_t /*keys*/) { return 0; }
    virtual int32_t OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
        return 0;
    }
    virtual int32_t OnMouseRightUp(const GxVector2& /*pos*/, uint32_t /*keys*/) { return 0; }
    virtual int32_t OnMouseMiddleDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
        return 0;
    }
    virtual int32_t OnMouseMiddleUp(const GxVector2& /*pos*/, uint32_t /*keys*/) { return 0; }
};

class GxTaskKeyInputListenerBase {
public:
    virtual ~GxTaskKeyInputListenerBase() = default;
    virtual int32_t OnKeyDown(uint32_t /*virtualKey*/, uint32_t /*keyData*/) { return 0; }
    virtual int32_t OnKeyUp(uint32_t /*virtualKey*/, uint32_t /*keyData*/) { return 0; }
};

class GxTaskKeyActionListenerBase {
public:
    virtual ~GxTaskKeyActionListenerBase() = default;
    // actionState is the action device of this step.
    virtual int32_t OnKeyAction(const GxInputDevice* /*actionState*/, int32_t /*step*/, int64_t /*elapsed*/) {
        return 0;
    }
    // One changed stick record of one device (0-4), record number 0-3.
    virtual int32_t OnDeviceStick(const GxInputStick* /*stick*/, int32_t /*device*/, int32_t /*stickIndex*/,
                                  int32_t /*step*/, int64_t /*elapsed*/) {
        return 0;
    }
};
