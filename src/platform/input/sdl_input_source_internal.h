// The input source over SDL2. Keys, mouse buttons, motion and the wheel are
// gathered from the events that the window's message pump hands over
// (OnEvent), so a read returns what happened since the previous read; pads are
// read from SDL's game-controller API when polled. A key or button pressed
// since the previous read reads as down once even if it was let go before the
// read: a quick tap that falls between two logic steps still counts.
//
// The devices behave like foreground devices of the system the engine was made
// for: they can be acquired only while one of our windows has the keyboard
// focus, losing the focus unacquires them, and an unplugged pad answers
// "input lost" until a pad is plugged in again.
#pragma once

#include <SDL.h>

#include "platform/input/input_source.h"

class GxSysSdlInputSource final : public GxSysInputSource {
public:
    GxSysSdlInputSource() = default;
    ~GxSysSdlInputSource() override;
    GxSysSdlInputSource(const GxSysSdlInputSource&) = delete;
    GxSysSdlInputSource& operator=(const GxSysSdlInputSource&) = delete;

    bool Open() override;
    void Close() override;
    bool OpenDevice(GxSysInputDeviceKind device) override;
    void CloseDevice(GxSysInputDeviceKind device) override;
    bool GetPadCaps(int32_t pad, GxSysPadCaps& caps) override;
    GxSysInputResult Acquire(GxSysInputDeviceKind device) override;
    void Unacquire(GxSysInputDeviceKind device) override;
    GxSysInputResult ReadKeyboard(GxSysKeyboardState& state) override;
    GxSysInputResult ReadMouse(GxSysMouseState& state) override;
    GxSysInputResult PollPad(int32_t pad) override;
    GxSysInputResult ReadPad(int32_t pad, GxSysPadLayout layout, GxSysPadState& state) override;

    // Every event the message pump takes from SDL passes through here.
    void OnEvent(const SDL_Event& event);

    // Fills a pad state from a controller's axes and buttons; apart for tests.
    static void PadStateFromController(SDL_GameController* controller, GxSysPadLayout layout,
                                       GxSysPadState& state);

private:
    struct Device {
        bool m_Held = false;
        bool m_Acquired = false;
    };
    Device& At(GxSysInputDeviceKind device) { return m_Devices[static_cast<int32_t>(device)]; }
    bool PadAttached(int32_t pad) const;
    void ForgetTransientState();

    bool m_Open = false;
    bool m_SubsystemStarted = false;
    bool m_Focused = false;
    Device m_Devices[4];
    SDL_GameController* m_Pads[kGxSysInputPadMax] = {};
    uint8_t m_Keys[256] = {};
    uint8_t m_KeysPressed[256] = {};  // 0x80: pressed since the previous read
    uint32_t m_MouseButtons = 0;      // bit n: button n in the order of GxSysMouseState
    uint32_t m_MouseButtonsPressed = 0;
    int32_t m_MotionX = 0;
    int32_t m_MotionY = 0;
    float m_Wheel = 0.0f;  // in units of 120; fractions of smooth wheels carry over
};

// The source that GxSysGetInputSource returns.
GxSysSdlInputSource& GxSysGetSdlInputSource();
