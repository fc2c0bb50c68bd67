/*
 * Translates raw keyboard, mouse and pad states into down bits and stick records of a device. Each
 * reader only sets bits and never clears them, and the keyboard reader adds to its sticks, so a
 * record that was not cleared first would keep old input. Pad sticks and hats both go through the
 * same sector function, which turns an angle into up to two directions, and SetDirections turns
 * those into bits. Presses and releases are not derived here.
 */
#include <cmath>

#include "core/input_read_internal.h"
#include "core/key_code.h"

namespace {

// How far one key or hat direction moves an emulated stick, and how far a real
// stick must be pushed before it counts as a direction.
constexpr float kEmulatedStep = 600.0f;
constexpr float kStickDeadZone = 600.0f;
constexpr int32_t kTriggerThreshold = 400;

// Bits of the pad's direction groups, each up, down, left, right from its base.
constexpr int32_t kPadStickBase[2] = {KC_PAD_DIR1_UP & 0xFF, KC_PAD_DIR2_UP & 0xFF};
constexpr int32_t kPadHatBase[2] = {KC_PAD_POV1_UP & 0xFF, KC_PAD_POV2_UP & 0xFF};
// The triggers as buttons 11 and 12.
constexpr int32_t kLeftTriggerBit = KC_PAD_BTN01 + 10 - 0x200;
// Subtracting 0x200 leaves the bit number within the device, so these are bits 11 and 12, the same
// ones the pad's eleventh and twelfth buttons set.
constexpr int32_t kRightTriggerBit = KC_PAD_BTN01 + 11 - 0x200;

// Scan codes, which double as bit numbers in the keyboard's down set.
struct EmulatedStick {
    uint8_t m_Up, m_Down, m_Left, m_Right;
};
// Keyboard stick records 0 to 2: the arrows, the keypad's 8/2/4/6 and W/S/A/D.
constexpr EmulatedStick kKeyboardSticks[3] = {
    {GX_SCAN_UP, GX_SCAN_DOWN, GX_SCAN_LEFT, GX_SCAN_RIGHT},
    {GX_SCAN_NUMPAD8, GX_SCAN_NUMPAD2, GX_SCAN_NUMPAD4, GX_SCAN_NUMPAD6},
    {GX_SCAN_W, GX_SCAN_S, GX_SCAN_A, GX_SCAN_D},
};

void SetDirections(GxInputDevice& device, int32_t base, uint32_t dirs) {
    if (dirs & kGxInputDirUp) device.m_Down.set(static_cast<size_t>(base + 0));
    if (dirs & kGxInputDirDown) device.m_Down.set(static_cast<size_t>(base + 1));
    if (dirs & kGxInputDirLeft) device.m_Down.set(static_cast<size_t>(base + 2));
    if (dirs & kGxInputDirRight) device.m_Down.set(static_cast<size_t>(base + 3));
}

// A hat's record for each single or diagonal direction.
GxInputStick HatStick(uint32_t dirs) {
    GxInputStick s;
    if (dirs & kGxInputDirUp) s.y -= kEmulatedStep;
    if (dirs & kGxInputDirDown) s.y += kEmulatedStep;
    if (dirs & kGxInputDirLeft) s.x -= kEmulatedStep;
    if (dirs & kGxInputDirRight) s.x += kEmulatedStep;
    return s;
}

}  // namespace

// Sectors are about 45 degrees wide and centred on the eight directions, so 22 is still up and 23
// is up and right. Up wraps round zero and is tested first, which lets the later tests check just
// their upper bound.
uint32_t GxInputSectorDirections(int32_t d) {
    if (d < 0 || d > 365) return 0;
    if (d <= 22 || d >= 337) return kGxInputDirUp;
    if (d <= 67) return kGxInputDirUp | kGxInputDirRight;
    if (d <= 112) return kGxInputDirRight;
    if (d <= 157) return kGxInputDirDown | kGxInputDirRight;
    if (d <= 202) return kGxInputDirDown;
    if (d <= 247) return kGxInputDirDown | kGxInputDirLeft;
    if (d <= 292) return kGxInputDirLeft;
    return kGxInputDirUp | kGxInputDirLeft;
}

void GxInputReadKeyboardState(GxInputDevice& device, const GxSysKeyboardState& state) {
    for (int32_t k = 1; k <= kGxSysScanCodeMax; ++k) {
        if (state.m_Keys[k] & 0x80) device.m_Down.set(static_cast<size_t>(k));
    }
    for (int32_t n = 0; n < 3; ++n) {
        const EmulatedStick& e = kKeyboardSticks[n];
        GxInputStick& s = device.m_Stick[n];
        // Reads the down bits set by the loop above, so it must run after it. Opposite keys add up
        // to zero but still mark the stick as changed: left and right together give x = -600 + 600
        // = 0.
        auto move = [&](uint8_t key, float& axis, float by) {
            if (!device.m_Down.test(key)) return;
            axis += by;
            device.m_StickChanged[n] = true;
        };
        move(e.m_Up, s.y, -kEmulatedStep);
        move(e.m_Down, s.y, kEmulatedStep);
        move(e.m_Left, s.x, -kEmulatedStep);
        move(e.m_Right, s.x, kEmulatedStep);
    }
}

void GxInputReadMouseState(GxInputDevice& device, const GxSysMouseState& state) {
    for (int32_t b = 0; b < 8; ++b) {
        if (state.m_Buttons[b] & 0x80) device.m_Down.set(static_cast<size_t>(b + 1));
    }
    device.m_Stick[0] = {static_cast<float>(state.m_X), static_cast<float>(state.m_Y)};
    device.m_StickChanged[0] = state.m_X != 0 || state.m_Y != 0;
    // The raw wheel value is stored even when it is too small to set a wheel bit or the changed
    // flag.
    device.m_Stick[1].y = static_cast<float>(state.m_Wheel);
    if (state.m_Wheel > 1) {
        device.m_Down.set(KC_MOUSE_WHEEL_UP & 0xFF);
        device.m_StickChanged[1] = true;
    } else if (state.m_Wheel < -1) {
        device.m_Down.set(KC_MOUSE_WHEEL_DOWN & 0xFF);
        device.m_StickChanged[1] = true;
    }
}

void GxInputReadPadState(GxInputDevice& device, const GxSysPadState& state) {
    for (int32_t b = 0; b < 16; ++b) {
        if (state.m_Buttons[b] & 0x80) device.m_Down.set(static_cast<size_t>(b + 1));
    }
    device.m_Stick[0] = {static_cast<float>(state.m_X), static_cast<float>(state.m_Y)};
    // In mode 1 the Z axis is free to act as both triggers, one for each sign; any other mode
    // leaves the second stick centred.
    switch (device.m_StickMode) {
        case 0:
            device.m_Stick[1] = {static_cast<float>(state.m_Z), static_cast<float>(state.m_RZ)};
            break;
        case 1:
            device.m_Stick[1] = {static_cast<float>(state.m_RX), static_cast<float>(state.m_RY)};
            if (state.m_Z > kTriggerThreshold) device.m_Down.set(kLeftTriggerBit);
            if (state.m_Z < -kTriggerThreshold) device.m_Down.set(kRightTriggerBit);
            break;
        default:
            break;
    }
    for (int32_t n = 0; n < 2; ++n) {
        const GxInputStick& s = device.m_Stick[n];
        // The length of the push is compared, not each axis: (424, -424) is about 599.6 long and
        // gives no direction. The record keeps its raw values either way.
        if (std::sqrt(s.x * s.x + s.y * s.y) <= kStickDeadZone) continue;
        // Whole degrees clockwise from up; the screen's y grows downwards.
        auto d = static_cast<int32_t>(180.0f - std::atan2(s.x, s.y) * 57.29578f);
        // A push of (1000, 0) gives atan2 90 degrees, so d is 90 and the direction right; (0,
        // -1000) gives 180, so d is 0 and the direction up.
        SetDirections(device, kPadStickBase[n], GxInputSectorDirections(d));
        device.m_StickChanged[n] = true;
    }
    for (int32_t n = 0; n < 2; ++n) {
        // A low word of all ones means the hat is centred; otherwise the value is in hundredths of
        // a degree, so 4500 becomes 45.
        if ((state.m_POV[n] & 0xFFFFu) == 0xFFFFu) continue;
        uint32_t dirs = GxInputSectorDirections(static_cast<int32_t>(state.m_POV[n] / 100));
        if (dirs != 0) device.m_Stick[2 + n] = HatStick(dirs);
    }
    for (int32_t n = 0; n < 2; ++n) {
        // The hat bits are derived from the record just written, so a centred hat, whose record is
        // still zero, sets none.
        const GxInputStick& s = device.m_Stick[2 + n];
        uint32_t dirs = 0;
        if (s.y < -1.0f) dirs |= kGxInputDirUp;
        if (s.y > 1.0f) dirs |= kGxInputDirDown;
        if (s.x < -1.0f) dirs |= kGxInputDirLeft;
        if (s.x > 1.0f) dirs |= kGxInputDirRight;
        SetDirections(device, kPadHatBase[n], dirs);
        if (dirs != 0) device.m_StickChanged[2 + n] = true;
    }
}
