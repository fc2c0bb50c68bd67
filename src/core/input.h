// The input layer: the keyboard, the mouse and up to two game pads read once
// per logic step into five device records (input_device.h), the fifth being
// the action device whose bits are game actions. The key map assigns key codes
// (key_code.h) to action numbers in seven layers; the analog bindings copy
// stick records into the action device.
//
// GxInputSystem holds all of it; the GxInput* functions work on the current
// system, which tests may replace.
#pragma once

#include <cstdint>

#include "core/input_device.h"
#include "core/key_code.h"
#include "platform/input/input_source.h"

constexpr int32_t kGxInputKeyMapLayers = 8;  // layer 0 exists but is never read
constexpr int32_t kGxInputAnalogBindings = 4;
// A lost device is asked this many times per step to come back, then the step
// goes on with the device read as all up.
constexpr int32_t kGxInputAcquireAttempts = 3;

class GxInputSystem {
public:
    GxInputSystem();
    ~GxInputSystem();
    GxInputSystem(const GxInputSystem&) = delete;
    GxInputSystem& operator=(const GxInputSystem&) = delete;

    // Opens the source and its devices, reporting each to the device log.
    // False when the source has no input system; the records stay cleared.
    bool Init(GxSysInputSource& source);
    void Term();
    // Acquires or gives up every held device (the window's activation).
    void SetActive(bool active);
    // Reads every held device, then builds the action device.
    void Poll();

    // Device n (0 to 4); null for any other n.
    GxInputDevice* GetDevice(int32_t n);
    GxInputDevice& GetActionDevice() { return m_Devices[kGxInputAction]; }
    // Whether any bit of the action device is down, pressed, released or repeating.
    bool AnyAction() const;

    void ClearKeyMap();
    // Binds a code to an action in a layer; action 0 unbinds. A code, action
    // or layer out of range is refused and reported.
    bool SetKeyMap(int32_t keyCode, int32_t action, int32_t layer);
    int32_t GetKeyMap(int32_t keyCode, int32_t layer) const;
    void ResetAnalogBindings();
    // Binding n makes stick record n of the action device a copy of stick
    // record `stick` of device `device`; -1 for either means none. Values out
    // of range are refused and reported.
    bool SetAnalogBinding(int32_t n, int32_t device, int32_t stick);

private:
    struct AnalogBinding {
        int32_t m_Device = -1;
        int32_t m_Stick = -1;
    };
    bool Holds(GxSysInputDeviceKind kind) const { return m_Held[static_cast<int32_t>(kind)]; }
    // Asks a device back after a failed read, a bounded number of times.
    void Reacquire(GxSysInputDeviceKind kind);
    void ReadKeyboard();
    void ReadMouse();
    void ReadPad(int32_t pad);
    void BuildActionDevice();

    GxSysInputSource* m_Source = nullptr;
    bool m_Held[4] = {};
    GxInputDevice m_Devices[kGxInputDeviceCount];
    int32_t m_KeyMap[kGxKeyCodeCount][kGxInputKeyMapLayers] = {};
    AnalogBinding m_AnalogBindings[kGxInputAnalogBindings];
};

// The current system: the one built for the program unless a test installed another.
GxInputSystem& GxInputGetSystem();
// Installs a replacement (not owned); null restores the program's own.
void GxInputSetSystem(GxInputSystem* system);

// The program's input, on the window system's devices.
bool GxInputInit();
void GxInputTerm();
void GxInputSetActive(bool active);
void GxInputPoll();
GxInputDevice* GxInputGetDevice(int32_t n);
GxInputDevice& GxInputGetActionDevice();
bool GxInputAnyAction();
// Either Shift (Ctrl) key down on the keyboard as the last poll read it.
bool GxInputIsShiftDown();
bool GxInputIsControlDown();
void GxInputClearKeyMap();
bool GxInputSetKeyMap(int32_t keyCode, int32_t action, int32_t layer);
void GxInputResetAnalogBindings();
bool GxInputSetAnalogBinding(int32_t n, int32_t device, int32_t stick);
