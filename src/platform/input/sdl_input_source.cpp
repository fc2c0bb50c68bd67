/*
 * Turns SDL2 events and game-controller state into the keyboard, mouse and pad reads of the input
 * interface. OnEvent gathers keys, buttons, motion and wheel into member state, and ReadKeyboard
 * and ReadMouse hand that state out and reset the parts that count since the last read; pads
 * bypass the events and are read from SDL's controller state, which PollPad refreshes before
 * ReadPad. A device must be opened (held) and then acquired before it can be read, and acquiring
 * needs the keyboard focus that OnEvent tracks. When the focus goes, every acquisition and all
 * gathered input go with it, so the caller has to acquire again.
 */
#include <algorithm>
#include <cmath>

#include "platform/input/sdl_input_source_internal.h"
#include "platform/input/sdl_scan_code_internal.h"

namespace {

// What the device log shows for an SDL pad: a standard HID game pad that is
// attached and polled, with the axes, buttons and hat that PadStateFromController fills.
constexpr GxSysPadCaps kSdlPadCaps{0x00010215u, 0x00000003u, 5, 10, 1};

// ReadPad reports this value when no d-pad direction is left. It lies outside the range of real
// angles, where 0 already means up.
constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

// Meaningful only after IsPad has accepted the device; the result indexes m_Pads, so Pad0 gives 0.
int32_t PadIndex(GxSysInputDeviceKind device) {
    return static_cast<int32_t>(device) - static_cast<int32_t>(GxSysInputDeviceKind::Pad0);
}

bool IsPad(GxSysInputDeviceKind device) {
    return device == GxSysInputDeviceKind::Pad0 || device == GxSysInputDeviceKind::Pad1;
}

// The upper bound matches the size of m_Devices. At() does no check of its own, so a device that
// comes from a caller has to pass here first.
bool ValidDevice(GxSysInputDeviceKind device) {
    int32_t n = static_cast<int32_t>(device);
    return n >= 0 && n < 4;
}

// Full deflection is 1000 either way, as the engine's pads are set up.
int32_t ScaleAxis(int16_t v) {
    // The divisor is the positive limit of int16_t, so 32767 gives 1000 and -16384 gives -500.02,
    // rounded to -500. The negative limit, -32768, comes to -1000.03 and rounds to -1000; the
    // clamp holds the range whatever the rounding does.
    return std::clamp(static_cast<int32_t>(std::lround(v * 1000.0 / 32767.0)), -1000, 1000);
}

// SDL button number to the index of GxSysMouseState's buttons; -1 for none.
int32_t MouseButtonIndex(uint8_t sdlButton) {
    // SDL numbers the middle button 2 and the right one 3, while the state puts right before
    // middle, so a plain subtraction would swap them.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            // Further buttons only shift down by one: 6 to 8 fill indices 5 to 7, the last of the
            // eight entries. Higher numbers are dropped, which keeps the bit masks and the state
            // array within range.
            return (sdlButton >= 6 && sdlButton <= 8) ? sdlButton - 1 : -1;
    }
}

// The d-pad as a hat: hundredths of a degree clockwise from up.
uint32_t PovFromDpad(bool up, bool down, bool left, bool right) {
    // Opposite directions cancel out, so up and down together count as neither, and left with
    // right likewise.
    int32_t dy = (down ? 1 : 0) - (up ? 1 : 0);
    int32_t dx = (right ? 1 : 0) - (left ? 1 : 0);
    if (dx == 0 && dy == 0) return kPovCentred;
    static const uint32_t kAngles[3][3] = {
        {31500, 0, 4500},            // dy -1: up-left, up, up-right
        {27000, kPovCentred, 9000},  // dy 0
        {22500, 18000, 13500},       // dy +1: down-left, down, down-right
    };
    // Both differences run from -1 to 1, so adding one gives a table index. Down and left give dy
    // 1 and dx -1, thus kAngles[2][0], which is 22500.
    return kAngles[dy + 1][dx + 1];
}

}  // namespace

GxSysSdlInputSource::~GxSysSdlInputSource() {
    Close();
}

// Returns true even when the controller subsystem fails to start; OpenDevice then refuses the pads
// alone.
bool GxSysSdlInputSource::Open() {
    if (m_Open) return true;
    // Pads need the controller subsystem; the keyboard and the mouse come with
    // the window's events, so a missing subsystem only leaves the pads out.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        // Remembered so that Close shuts down only a subsystem that was started here, not one that
        // the program had already running.
        m_SubsystemStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    // A window may have received the focus before this source saw any event, so the starting value
    // is asked from SDL; from here on OnEvent keeps it up to date.
    m_Focused = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetKeyboardFocus() != nullptr;
    m_Open = true;
    return true;
}

void GxSysSdlInputSource::Close() {
    if (!m_Open) return;
    // Pads must be closed while the controller subsystem still runs, so this loop comes before the
    // quit below. Devices that were never opened pass through without effect.
    for (int32_t d = 0; d < 4; ++d) CloseDevice(static_cast<GxSysInputDeviceKind>(d));
    if (m_SubsystemStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_SubsystemStarted = false;
    m_Open = false;
    ForgetTransientState();
}

// Success means that the device is held, not that it is acquired. Opening a held device again
// changes nothing and does not try to acquire it.
bool GxSysSdlInputSource::OpenDevice(GxSysInputDeviceKind device) {
    if (!m_Open || !ValidDevice(device)) return false;
    Device& d = At(device);
    if (d.m_Held) return true;
    if (IsPad(device)) {
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return false;
        // The expression 1 - pad below finds the other slot only because there are exactly two.
        int32_t pad = PadIndex(device);
        // The other slot's pad is not taken twice.
        SDL_GameController* other = m_Pads[1 - pad];
        SDL_JoystickID otherId = other ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(other)) : -1;
        // Takes the first controller that opens. One that fails to open leaves the slot null, so
        // the search goes on with the next device index.
        for (int32_t i = 0; i < SDL_NumJoysticks() && !m_Pads[pad]; ++i) {
            if (!SDL_IsGameController(i) || SDL_JoystickGetDeviceInstanceID(i) == otherId) continue;
            m_Pads[pad] = SDL_GameControllerOpen(i);
        }
        if (!m_Pads[pad]) return false;
    } else if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    d.m_Held = true;
    // Without the focus yet (the window may not have received it) the device is
    // kept unacquired; the input layer acquires it again when it reads.
    Acquire(device);
    return true;
}

void GxSysSdlInputSource::CloseDevice(GxSysInputDeviceKind device) {
    if (!ValidDevice(device)) return;
    // Clears held and acquired together, so later reads answer Failed rather than NotAcquired.
    At(device) = Device{};
    if (IsPad(device)) {
        int32_t pad = PadIndex(device);
        if (m_Pads[pad]) SDL_GameControllerClose(m_Pads[pad]);
        m_Pads[pad] = nullptr;
    }
}

// Needs an opened pad but not an attached one: the answer is a constant, so it stays available
// while the pad is unplugged.
bool GxSysSdlInputSource::GetPadCaps(int32_t pad, GxSysPadCaps& caps) {
    if (pad < 0 || pad >= kGxSysInputPadMax || !m_Pads[pad]) return false;
    caps = kSdlPadCaps;
    return true;
}

// Does not check the index; callers have to validate it first. An empty slot counts as not
// attached.
bool GxSysSdlInputSource::PadAttached(int32_t pad) const {
    return m_Pads[pad] && SDL_GameControllerGetAttached(m_Pads[pad]) == SDL_TRUE;
}

// The order of the checks decides the answer: an unplugged pad reports InputLost even without the
// focus, while a missing focus alone reports Failed.
GxSysInputResult GxSysSdlInputSource::Acquire(GxSysInputDeviceKind device) {
    if (!ValidDevice(device)) return GxSysInputResult::Failed;
    Device& d = At(device);
    if (!d.m_Held) return GxSysInputResult::Failed;
    if (IsPad(device) && !PadAttached(PadIndex(device))) return GxSysInputResult::InputLost;
    if (!m_Focused) return GxSysInputResult::Failed;
    d.m_Acquired = true;
    return GxSysInputResult::Ok;
}

void GxSysSdlInputSource::Unacquire(GxSysInputDeviceKind device) {
    if (ValidDevice(device)) At(device).m_Acquired = false;
}

GxSysInputResult GxSysSdlInputSource::ReadKeyboard(GxSysKeyboardState& state) {
    const Device& d = At(GxSysInputDeviceKind::Keyboard);
    if (!d.m_Held) return GxSysInputResult::Failed;
    if (!d.m_Acquired) return GxSysInputResult::NotAcquired;
    // A key reads as down if it is held now or was pressed since the last read. Both arrays hold
    // only 0 or 0x80, so the OR does too.
    for (size_t k = 0; k < std::size(m_Keys); ++k) state.m_Keys[k] = m_Keys[k] | m_KeysPressed[k];
    // Only the presses are cleared. m_Keys stays, so a held key keeps reading as down until its
    // release event.
    std::fill(std::begin(m_KeysPressed), std::end(m_KeysPressed), uint8_t{0});
    return GxSysInputResult::Ok;
}

GxSysInputResult GxSysSdlInputSource::ReadMouse(GxSysMouseState& state) {
    const Device& d = At(GxSysInputDeviceKind::Mouse);
    if (!d.m_Held) return GxSysInputResult::Failed;
    if (!d.m_Acquired) return GxSysInputResult::NotAcquired;
    state.m_X = m_MotionX;
    state.m_Y = m_MotionY;
    // The cast drops the fraction toward zero and the next line keeps it for later. Wheel steps of
    // 0.004 and 0.005 add 0.48 and 0.6: the first read returns 0, the second sees 1.08, returns 1
    // and leaves 0.08.
    state.m_Wheel = static_cast<int32_t>(m_Wheel);
    m_Wheel -= static_cast<float>(state.m_Wheel);
    m_MotionX = m_MotionY = 0;
    const uint32_t down = m_MouseButtons | m_MouseButtonsPressed;
    m_MouseButtonsPressed = 0;
    for (int32_t b = 0; b < 8; ++b) state.m_Buttons[b] = (down >> b) & 1u ? 0x80 : 0;
    return GxSysInputResult::Ok;
}

// Refreshes SDL's controller state, which ReadPad then copies out. Attachment is tested before
// acquisition, so an unplugged pad answers InputLost and not NotAcquired.
GxSysInputResult GxSysSdlInputSource::PollPad(int32_t pad) {
    if (pad < 0 || pad >= kGxSysInputPadMax) return GxSysInputResult::Failed;
    Device& d = m_Devices[static_cast<int32_t>(GxSysInputDeviceKind::Pad0) + pad];
    if (!d.m_Held) return GxSysInputResult::Failed;
    if (!PadAttached(pad)) {
        // Dropped here so that a pad plugged in later has to be acquired anew before it delivers
        // input.
        d.m_Acquired = false;
        return GxSysInputResult::InputLost;
    }
    if (!d.m_Acquired) return GxSysInputResult::NotAcquired;
    SDL_GameControllerUpdate();
    return GxSysInputResult::Ok;
}

// Does not update SDL itself, so two reads without a poll or event pumping between them see the
// same controller state, even with different layouts.
GxSysInputResult GxSysSdlInputSource::ReadPad(int32_t pad, GxSysPadLayout layout, GxSysPadState& state) {
    if (pad < 0 || pad >= kGxSysInputPadMax) return GxSysInputResult::Failed;
    const Device& d = m_Devices[static_cast<int32_t>(GxSysInputDeviceKind::Pad0) + pad];
    if (!d.m_Held) return GxSysInputResult::Failed;
    if (!PadAttached(pad)) return GxSysInputResult::InputLost;
    if (!d.m_Acquired) return GxSysInputResult::NotAcquired;
    PadStateFromController(m_Pads[pad], layout, state);
    return GxSysInputResult::Ok;
}

void GxSysSdlInputSource::PadStateFromController(SDL_GameController* c, GxSysPadLayout layout,
                                                 GxSysPadState& state) {
    // Entries that are not filled below, such as the buttons past the tenth and the other hats,
    // keep their defaults.
    state = GxSysPadState{};
    // The sticks and triggers go where the layout asks; the d-pad is hat 0
    // and there are ten buttons.
    GxSysPadAnalog analog;
    analog.m_LeftX = ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
    analog.m_LeftY = ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    analog.m_RightX = ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
    analog.m_RightY = ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    // Triggers run one way only, from 0 to 1000; a negative value would otherwise act as a pull in
    // the wrong direction.
    analog.m_LeftTrigger =
        std::max(0, ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    analog.m_RightTrigger =
        std::max(0, ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    GxSysPlacePadAxes(analog, layout, state);
    // The position in this list is the button number that the reader of the state sees: B is 1 and
    // Start is 7. Reordering it changes the mapping.
    static const SDL_GameControllerButton kButtons[] = {
        SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    };
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        state.m_Buttons[i] = SDL_GameControllerGetButton(c, kButtons[i]) ? 0x80 : 0;
    }
    state.m_POV[0] = PovFromDpad(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP),
                                 SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                                 SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                                 SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
}

// Called on closing and on losing the focus. It leaves the held and acquired flags alone; those
// are the callers' business.
void GxSysSdlInputSource::ForgetTransientState() {
    std::fill(std::begin(m_Keys), std::end(m_Keys), uint8_t{0});
    std::fill(std::begin(m_KeysPressed), std::end(m_KeysPressed), uint8_t{0});
    m_MouseButtons = 0;
    m_MouseButtonsPressed = 0;
    m_MotionX = m_MotionY = 0;
    m_Wheel = 0.0f;
}

void GxSysSdlInputSource::OnEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                m_Focused = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Foreground devices are given up with the focus, and nothing
                // held while the focus was away may stay down afterwards.
                m_Focused = false;
                // Applies to all devices, pads included, though pads gather nothing from events.
                for (Device& d : m_Devices) d.m_Acquired = false;
                ForgetTransientState();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            uint8_t code = GxSysScanCodeFromSdl(event.key.keysym.scancode);
            // Code 0 stands for a key without a scan code; storing it would mark entry 0 as
            // pressed.
            if (code == 0) break;
            if (event.type == SDL_KEYDOWN) {
                m_Keys[code] = 0x80;
                m_KeysPressed[code] = 0x80;
            } else {
                // The mark in m_KeysPressed stays, which is what lets a tap survive until the next
                // read.
                m_Keys[code] = 0;
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int32_t b = MouseButtonIndex(event.button.button);
            if (b < 0) break;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                m_MouseButtons |= 1u << b;
                m_MouseButtonsPressed |= 1u << b;
            } else {
                m_MouseButtons &= ~(1u << b);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // Relative steps are summed, since several motion events can arrive between two reads.
            m_MotionX += event.motion.xrel;
            m_MotionY += event.motion.yrel;
            break;
        case SDL_MOUSEWHEEL: {
            float y = event.wheel.preciseY;
            // SDL reports reversed values for a flipped wheel, so the sign is turned back before
            // scaling a step to 120.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            m_Wheel += y * 120.0f;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // A pad plugged in again takes the place of a held pad that went
            // away, so acquiring that slot succeeds from the next read on.
            for (int32_t pad = 0; pad < kGxSysInputPadMax; ++pad) {
                if (!m_Pads[pad] || PadAttached(pad)) continue;
                // For this event the field holds a device index, which is what opening expects,
                // not an instance id.
                SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which);
                if (!c) break;
                // The old handle is closed only once the new one is open; if opening fails, the
                // slot keeps the unplugged pad and goes on answering InputLost.
                SDL_GameControllerClose(m_Pads[pad]);
                m_Pads[pad] = c;
                m_Devices[static_cast<int32_t>(GxSysInputDeviceKind::Pad0) + pad].m_Acquired = false;
                // One new pad fills one slot, so the search ends here.
                break;
            }
            break;
        default:
            break;
    }
}

GxSysSdlInputSource& GxSysGetSdlInputSource() {
    // Never destroyed: the pump may hand it events until the process ends.
    static GxSysSdlInputSource* source = new GxSysSdlInputSource;
    return *source;
}

// The same object as above, seen through the interface, so reads here return what the pump fed to
// OnEvent.
GxSysInputSource& GxSysGetInputSource() {
    return GxSysGetSdlInputSource();
}
