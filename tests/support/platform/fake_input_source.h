// An input source driven by hand: a test sets which devices exist, what they
// report and how acquiring answers, then polls the input layer step by step.
#pragma once

#include <cstdint>

#include "platform/input/input_source.h"

class GxFakeInputSource final : public GxSysInputSource {
public:
    struct Device {
        bool m_Present = true;  // OpenDevice succeeds
        bool m_Held = false;
        bool m_Acquired = false;
        // Answer of reads (and of PollPad for pads) while acquired.
        GxSysInputResult m_ReadResult = GxSysInputResult::Ok;
        // Answer of Acquire; Ok also acquires the device.
        GxSysInputResult m_AcquireResult = GxSysInputResult::Ok;
        int32_t m_AcquireCalls = 0;
    };

    bool m_OpenResult = true;
    bool m_IsOpen = false;
    GxSysKeyboardState m_Keyboard;
    GxSysMouseState m_Mouse;  // motion and wheel are handed out once, like real motion
    GxSysPadState m_Pads[kGxSysInputPadMax];
    // When set, a read places these controls on the axes of the layout asked
    // for, as the real source does; otherwise m_Pads is handed out as it is.
    bool m_UsePadAnalog[kGxSysInputPadMax] = {};
    GxSysPadAnalog m_PadAnalog[kGxSysInputPadMax];
    GxSysPadCaps m_PadCaps[kGxSysInputPadMax];

    Device& At(GxSysInputDeviceKind d) { return m_Devices[static_cast<int32_t>(d)]; }

    void SetKey(uint8_t scanCode, bool down) { m_Keyboard.m_Keys[scanCode] = down ? 0x80 : 0; }
    void SetMouseButton(int32_t button, bool down) { m_Mouse.m_Buttons[button] = down ? 0x80 : 0; }
    void SetPadButton(int32_t pad, int32_t button, bool down) {
        m_Pads[pad].m_Buttons[button] = down ? 0x80 : 0;
    }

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

private:
    GxSysInputResult ReadAnswer(GxSysInputDeviceKind device);
    Device m_Devices[4];
};
