// The main thread's message queue: window-system events become window messages
// (window_message.h) in arrival order, behind the messages posted by the
// program itself. Every event also reaches the input source, which gathers
// keys, buttons, motion and the wheel from them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/gpu/gpu_types.h"
#include "platform/window/window_message.h"

class GxSysSdlMessageConverter;

enum class GxSysPumpWait { ByDriver, WindowSystem, OwnCounter };

class GxSysMessagePump {
public:
    GxSysMessagePump();
    ~GxSysMessagePump();
    GxSysMessagePump(const GxSysMessagePump&) = delete;
    GxSysMessagePump& operator=(const GxSysMessagePump&) = delete;

    // Takes every pending event from the window system.
    void PumpEvents();
    // Takes the oldest message, pumping first when none is queued; false when none is waiting.
    bool PeekMessage(GxSysWindowMessage& message);
    void PostMessage(const GxSysWindowMessage& message);
    // Pumps, then tells whether a message is queued or an event came since the
    // last ask (an event may reach only the input source, as a pad's do).
    bool HasWaiting();
    // Blocks until something is waiting (as HasWaiting) or timeoutMs passed on
    // the program's clock; true when something came. It wakes at once for
    // every event of the window system, every event another thread puts into
    // SDL's queue, a signal and GxSysWakeMessagePump. On the real clock it
    // sleeps in the window system's wait where SDL has one (X11, Wayland) and
    // otherwise on the pump's own wake counter (the headless driver); a test
    // clock only moves its time on.
    bool WaitForWaiting(uint32_t timeoutMs);
    // Which wait blocks; chosen by the video driver unless set (tests run the
    // window system's on the headless driver, where SDL's wait looks every
    // millisecond but takes its events the same way).
    void SetWaitKind(GxSysPumpWait kind) { m_WaitKind = kind; }
    bool WaitsInWindowSystem() const;
    // Posts GX_WM_QUIT with the exit code in wParam.
    void PostQuitMessage(int32_t exitCode);
    // Double clicks become GX_WM_*DBLCLK messages only when switched on.
    void SetDoubleClicks(bool on);

private:
    bool HasWaitingOrWake();

    std::deque<GxSysWindowMessage> m_Queue;
    uint64_t m_EventCount = 0;
    uint64_t m_EventsAsked = 0;
    GxSysPumpWait m_WaitKind = GxSysPumpWait::ByDriver;
    std::unique_ptr<GxSysSdlMessageConverter> m_Converter;
};

// The pump of the main thread; it lives for the whole run.
GxSysMessagePump& GxSysGetMessagePump();

// Ends the main thread's wait for messages at once, or makes its next wait
// return at once; what woke it is then looked at by the loop (a signal's flag,
// a message another thread left). Safe from any thread and from a signal
// handler. The handlers of SIGTERM and SIGINT found installed when a wait
// starts are wrapped to call it after they ran; a handler of ours calls it
// itself.
void GxSysWakeMessagePump();

// Moves the pointer to (x, y) of the window's client area as the window
// system's motion event does: the event is queued in the window system and
// the next pump takes it like any other (the cursor's position, the input
// source's motion, GX_WM_MOUSEMOVE). For a program that drives a window no
// pointer reaches, such as an offscreen one. False without a window system or
// when the event could not be queued.
bool GxSysPostPointerMove(GxWindowHandle window, int32_t x, int32_t y);
