// The state of one input device for the current logic step: which of its 256
// bits are down, which went down or up in this step, which pulse auto-repeat,
// how long each has been held or idle, and four analog stick records.
#pragma once

#include <bitset>
#include <cstdint>

using GxInputBits = std::bitset<256>;

struct GxInputStick {
    float x = 0.0f;
    float y = 0.0f;
};

// The five devices.
constexpr int32_t kGxInputKeyboard = 0;
constexpr int32_t kGxInputMouse = 1;
constexpr int32_t kGxInputPad1 = 2;
constexpr int32_t kGxInputPad2 = 3;
constexpr int32_t kGxInputAction = 4;
constexpr int32_t kGxInputDeviceCount = 5;
constexpr int32_t kGxInputStickCount = 4;

// A held bit pulses repeat on its first step, then after this many further
// steps, then every second step.
constexpr uint64_t kGxInputRepeatDelay = 30;

class GxInputDevice {
public:
    uint64_t m_HoldCount[256] = {};  // steps down without a break
    uint64_t m_IdleCount[256] = {};  // steps up without a break
    GxInputBits m_Down;
    GxInputBits m_Pressed;
    GxInputBits m_Released;
    GxInputBits m_Repeat;
    GxInputStick m_Stick[kGxInputStickCount];
    bool m_StickChanged[kGxInputStickCount] = {};
    int32_t m_StickMode = 0;  // pads: 0 second stick from Z and Z rotation, 1 from the X and Y rotations
    GxInputBits m_PrevDown;
    GxInputStick m_PrevStick[kGxInputStickCount];
    bool m_PrevStickChanged[kGxInputStickCount] = {};

    // The counters, the four bit sets and this step's sticks back to zero;
    // the stick mode and the previous step's state stay.
    void ClearKeys();
    // Everything back to zero.
    void Reset();
    // Derives this step's edges from the down set and the previous step, and
    // moves this step's state into the previous one.
    void UpdateEdges();
    // Clears what a read fills: the down set and the stick records with their flags.
    void ClearReading();

    bool IsDown(int32_t bit) const { return InRange(bit) && m_Down.test(static_cast<size_t>(bit)); }
    bool IsPressed(int32_t bit) const { return InRange(bit) && m_Pressed.test(static_cast<size_t>(bit)); }
    bool IsReleased(int32_t bit) const { return InRange(bit) && m_Released.test(static_cast<size_t>(bit)); }
    bool IsRepeat(int32_t bit) const { return InRange(bit) && m_Repeat.test(static_cast<size_t>(bit)); }

private:
    static bool InRange(int32_t bit) { return bit >= 0 && bit < 256; }
};
