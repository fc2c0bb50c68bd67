// Where the engine's input layer reads the keyboard, the mouse and up to two
// game pads: raw device states, shaped like the ones the input layer was
// designed around, behind one interface. The real source sits on SDL2; tests
// install a fake one and drive it step by step.
#pragma once

#include <cstdint>

// Every device the source can hold.
enum class GxSysInputDeviceKind : int32_t { Keyboard = 0, Mouse = 1, Pad0 = 2, Pad1 = 3 };
constexpr int32_t kGxSysInputPadMax = 2;

// The answer of a read or an acquire.
enum class GxSysInputResult : int32_t {
    Ok = 0,
    InputLost,    // the device went away (unplugged, focus taken); acquiring may bring it back
    NotAcquired,  // the device exists but is not acquired
    Failed,       // anything else, acquiring included when another window has the input
};

// One byte per scan code; the high bit (0x80) means down.
struct GxSysKeyboardState {
    uint8_t m_Keys[256] = {};
};

// Relative motion since the previous read; the wheel in units of 120 per notch,
// positive away from the player. Buttons: 0 left, 1 right, 2 middle, 3 and 4 the
// side buttons, 5 to 7 further buttons; high bit means down.
struct GxSysMouseState {
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Wheel = 0;
    uint8_t m_Buttons[8] = {};
};

// A game pad's axes in the range -1000..1000 (y grows downwards), its hats as
// angles in hundredths of a degree clockwise from up (low word 0xFFFF when
// centred), its buttons with the high bit meaning down.
struct GxSysPadState {
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Z = 0;
    int32_t m_RX = 0;
    int32_t m_RY = 0;
    int32_t m_RZ = 0;
    uint32_t m_POV[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint8_t m_Buttons[32] = {};
};

// Where a pad puts its second stick and its triggers. Pads differ: many
// present the right stick on Z and Z rotation with the triggers on X and Y
// rotation, while XInput pads present the right stick on X and Y rotation
// with both triggers on Z. The input layer asks for the layout its stick mode
// reads, so the right stick works in either mode.
enum class GxSysPadLayout : int32_t {
    ZAxisStick = 0,     // second stick (Z, RZ); left trigger RX, right trigger RY, 0..1000
    RotationStick = 1,  // second stick (RX, RY); Z +1000 left trigger .. -1000 right trigger
};

// The analog controls of a pad with the usual controller layout: sticks
// -1000..1000 (y grows downwards), triggers 0..1000.
struct GxSysPadAnalog {
    int32_t m_LeftX = 0;
    int32_t m_LeftY = 0;
    int32_t m_RightX = 0;
    int32_t m_RightY = 0;
    int32_t m_LeftTrigger = 0;
    int32_t m_RightTrigger = 0;
};

// Puts the analog controls on the axes the layout names; the buttons and the
// hats of the state stay as they are.
void GxSysPlacePadAxes(const GxSysPadAnalog& analog, GxSysPadLayout layout, GxSysPadState& state);

// What the device log reports about a pad.
struct GxSysPadCaps {
    uint32_t m_DevType = 0;
    uint32_t m_Flags = 0;
    uint32_t m_Axes = 0;
    uint32_t m_Buttons = 0;
    uint32_t m_POVs = 0;
};

class GxSysInputSource {
public:
    virtual ~GxSysInputSource() = default;

    // Starts the input system; false when there is none.
    virtual bool Open() = 0;
    // Releases every device and the input system.
    virtual void Close() = 0;
    // Creates and sets up one device and tries to acquire it (one that cannot
    // be acquired yet is still held); false when it is missing or refuses,
    // which leaves it unheld. Pad0 and Pad1 take the first and the second
    // attached pad.
    virtual bool OpenDevice(GxSysInputDeviceKind device) = 0;
    virtual void CloseDevice(GxSysInputDeviceKind device) = 0;
    virtual bool GetPadCaps(int32_t pad, GxSysPadCaps& caps) = 0;

    virtual GxSysInputResult Acquire(GxSysInputDeviceKind device) = 0;
    virtual void Unacquire(GxSysInputDeviceKind device) = 0;

    virtual GxSysInputResult ReadKeyboard(GxSysKeyboardState& state) = 0;
    virtual GxSysInputResult ReadMouse(GxSysMouseState& state) = 0;
    // A pad is polled before it is read; a failed poll means no read this step.
    virtual GxSysInputResult PollPad(int32_t pad) = 0;
    virtual GxSysInputResult ReadPad(int32_t pad, GxSysPadLayout layout, GxSysPadState& state) = 0;
};

// The source backed by the window system (SDL2); it lives for the whole run.
GxSysInputSource& GxSysGetInputSource();
