/*
 * Answers input calls from state in memory, with a held and an acquired flag for each device.
 * OpenDevice sets both flags and Unacquire clears only the second. ReadAnswer checks them before
 * any keyboard, mouse or pad state is copied out.
 */
#include "support/platform/fake_input_source.h"

bool GxFakeInputSource::Open() {
    m_IsOpen = m_OpenResult;
    return m_OpenResult;
}

void GxFakeInputSource::Close() {
    m_IsOpen = false;
}

bool GxFakeInputSource::OpenDevice(GxSysInputDeviceKind device) {
    Device& d = At(device);
    if (!m_IsOpen || !d.m_Present) return false;
    d.m_Held = true;
    d.m_Acquired = true;
    return true;
}

void GxFakeInputSource::CloseDevice(GxSysInputDeviceKind device) {
    At(device).m_Held = false;
    At(device).m_Acquired = false;
}

bool GxFakeInputSource::GetPadCaps(int32_t pad, GxSysPadCaps& caps) {
    if (pad < 0 || pad >= kGxSysInputPadMax) return false;
    if (!m_Devices[static_cast<int32_t>(GxSysInputDeviceKind::Pad0) + pad].m_Held) return false;
    caps = m_PadCaps[pad];
    return true;
}

GxSysInputResult GxFakeInputSource::Acquire(GxSysInputDeviceKind device) {
    Device& d = At(device);
    ++d.m_AcquireCalls;
    // Any other result leaves the flag as it was; the attempt is counted either way.
    if (d.m_AcquireResult == GxSysInputResult::Ok) d.m_Acquired = true;
    return d.m_AcquireResult;
}

void GxFakeInputSource::Unacquire(GxSysInputDeviceKind device) {
    At(device).m_Acquired = false;
}

GxSysInputResult GxFakeInputSource::ReadAnswer(GxSysInputDeviceKind device) {
    const Device& d = At(device);
    // Checked first, so a closed device reports Failed rather than NotAcquired.
    if (!d.m_Held) return GxSysInputResult::Failed;
    if (!d.m_Acquired) return GxSysInputResult::NotAcquired;
    return d.m_ReadResult;
}

GxSysInputResult GxFakeInputSource::ReadKeyboard(GxSysKeyboardState& state) {
    GxSysInputResult r = ReadAnswer(GxSysInputDeviceKind::Keyboard);
    if (r == GxSysInputResult::Ok) state = m_Keyboard;
    return r;
}

GxSysInputResult GxFakeInputSource::ReadMouse(GxSysMouseState& state) {
    GxSysInputResult r = ReadAnswer(GxSysInputDeviceKind::Mouse);
    if (r != GxSysInputResult::Ok) return r;
    state = m_Mouse;
    // Motion is relative and handed out once: after a move of 5 the next read gives 0, while the
    // rest of the state stays.
    m_Mouse.m_X = m_Mouse.m_Y = m_Mouse.m_Wheel = 0;
    return r;
}

GxSysInputResult GxFakeInputSource::PollPad(int32_t pad) {
    if (pad < 0 || pad >= kGxSysInputPadMax) return GxSysInputResult::Failed;
    return ReadAnswer(
        static_cast<GxSysInputDeviceKind>(static_cast<int32_t>(GxSysInputDeviceKind::Pad0) + pad));
}

GxSysInputResult GxFakeInputSource::ReadPad(int32_t pad, GxSysPadLayout layout, GxSysPadState& state) {
    GxSysInputResult r = PollPad(pad);
    if (r != GxSysInputResult::Ok) return r;
    state = m_Pads[pad];
    // Changes only the caller's copy, so the same analog values can be read again under another
    // layout.
    if (m_UsePadAnalog[pad]) GxSysPlacePadAxes(m_PadAnalog[pad], layout, state);
    return r;
}
