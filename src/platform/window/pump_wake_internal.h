// How a sleeping wait of the message pump is woken by what does not reach the
// window system's queue on its own: a signal (its handler runs on any thread
// and may only set a flag, so the wait must be told), another thread's event,
// a GxSysWakeMessagePump call.
//   GxSysTakePumpWakeRequest - whether a wake was asked for since the last look
//   GxSysPumpWakeFd         - readable while a wake is pending for the pump's own wait
//   GxSysDrainPumpWake      - takes the pending wakes
//   GxSysWatchPushedEvents  - every event put into SDL's queue wakes the pump's own wait
//   GxSysStartSystemWaitWaker - wakes the window system's wait with an SDL event
//   GxSysWrapTerminationSignals - the handlers of SIGTERM and SIGINT wake the pump
//   GxSysTerminationAsked   - whether one of those signals came
//   GxSysIsPumpWakeEvent    - the SDL event the waker pushes
//   GxSysSystemWaitWakeHold - the waker pushes nothing while one lives
#pragma once

#include <SDL.h>

// Whether GxSysWakeMessagePump was called since the last ask.
bool GxSysTakePumpWakeRequest();

// The descriptor the pump's own wait polls; -1 when none could be made.
int GxSysPumpWakeFd();
void GxSysDrainPumpWake();

// Registers (again, after SDL's event subsystem was restarted) the watch that
// wakes the pump's own wait for every event another thread pushes.
void GxSysWatchPushedEvents();

// Starts, once, the thread that turns a wake into an SDL event, which ends
// SDL's own event wait at once as any event from another thread does.
void GxSysStartSystemWaitWaker();
bool GxSysIsPumpWakeEvent(const SDL_Event& event);

// While one lives (a message box is open), the waker pushes nothing: a wake
// that comes waits, and is pushed once the last hold is gone. SDL wakes its
// event wait by sending an X event, through a connection of its own, to the
// window that wait is on, and the wait of a box is on the box's window: a
// wake on its way when the box closed would reach a window destroyed before
// it. The box waits for its answer alone, so holding the program's wakes
// costs nothing; they end the program's next wait at once. Made once a push
// begun before it is done.
class GxSysSystemWaitWakeHold {
public:
    GxSysSystemWaitWakeHold();
    ~GxSysSystemWaitWakeHold();
    GxSysSystemWaitWakeHold(const GxSysSystemWaitWakeHold&) = delete;
    GxSysSystemWaitWakeHold& operator=(const GxSysSystemWaitWakeHold&) = delete;

    // Whether a wake came during a hold and waits for its end (tests wait on it).
    static bool IsWakeWaiting();
};

// A handler of SIGTERM or SIGINT that is not ours is wrapped, so that after it
// ran the pump wakes; called before each wait, since a handler may be
// installed again at any time (SDL's puts itself back each time it runs).
void GxSysWrapTerminationSignals();

// Whether SIGTERM or SIGINT came through a wrapped handler: the program was
// asked to end, as a session's end asks it. Safe from any thread.
bool GxSysTerminationAsked();
