/*
 * Reads the keyboard, mouse and two pads from an input source once per Poll, then derives a
 * further action device from them through a key map and analog bindings. Init opens the source and
 * the devices and clears the mappings, so mappings have to be set after it. The physical devices
 * are read before the action device is built, since it copies their bits and sticks of the same
 * frame. The free functions at the end forward to one current system, either an installed one or
 * the program's own.
 */
#include "core/input.h"

#include <algorithm>

#include "core/input_read_internal.h"
#include "foundation/log.h"
#include "platform/input/scan_code.h"

namespace {

constexpr GxSysInputDeviceKind kPadKinds[kGxSysInputPadMax] = {GxSysInputDeviceKind::Pad0,
                                                               GxSysInputDeviceKind::Pad1};

// Not owned. While it is null, GxInputGetSystem falls back to the program's own system.
GxInputSystem* g_Installed = nullptr;

GxInputSystem& ProgramSystem() {
    // Never destroyed: nothing may find it gone during static destruction.
    static GxInputSystem* system = new GxInputSystem;
    return *system;
}

}  // namespace

GxInputSystem::GxInputSystem() = default;

GxInputSystem::~GxInputSystem() {
    Term();
}

// Can be called again: Term first closes what an earlier Init opened. Keys, key map and analog
// bindings are cleared even when the source then fails to open. True means only that the source
// opened; each device may still have been skipped.
bool GxInputSystem::Init(GxSysInputSource& source) {
    Term();
    for (GxInputDevice& d : m_Devices) d.ClearKeys();
    ClearKeyMap();
    ResetAnalogBindings();

    if (!source.Open()) {
        GxPrintDevice(u"DirectInput8の初期化に失敗しました\n");
        return false;
    }
    // Set only after Open succeeded. Term, SetActive and Poll's device reads test this pointer, so
    // after a failed Init they do nothing.
    m_Source = &source;
    GxPrintDevice(u"DirectInput8の初期化を開始します\n");

    m_Held[static_cast<int32_t>(GxSysInputDeviceKind::Keyboard)] =
        source.OpenDevice(GxSysInputDeviceKind::Keyboard);
    GxPrintDevice(Holds(GxSysInputDeviceKind::Keyboard) ? u"\t・KEYBOARD 初期化成功\n"
                                                        : u"\t・KEYBOARD スキップ\n");
    m_Held[static_cast<int32_t>(GxSysInputDeviceKind::Mouse)] =
        source.OpenDevice(GxSysInputDeviceKind::Mouse);
    GxPrintDevice(Holds(GxSysInputDeviceKind::Mouse) ? u"\t・MOUSE 初期化成功\n" : u"\t・MOUSE スキップ\n");

    for (int32_t pad = 0; pad < kGxSysInputPadMax; ++pad) {
        GxSysPadCaps caps;
        bool held = source.OpenDevice(kPadKinds[pad]);
        // A pad that opens but cannot report its capabilities is closed again at once and counts
        // as absent, so Poll will not read it.
        if (held && !source.GetPadCaps(pad, caps)) {
            source.CloseDevice(kPadKinds[pad]);
            held = false;
        }
        m_Held[static_cast<int32_t>(kPadKinds[pad])] = held;
        if (!held) {
            GxPrintDevice(u"\t・PAD%d スキップ\n", pad);
            continue;
        }
        GxPrintDevice(u"\t・PAD%d 初期化成功\n", pad);
        GxPrintDevice(u"\t\t·タイプ:0x%08X\n", caps.m_DevType);
        GxPrintDevice(u"\t\t·フラグ:0x%08X\n", caps.m_Flags);
        GxPrintDevice(u"\t\t·軸の数:%u\n", caps.m_Axes);
        GxPrintDevice(u"\t\t·ボタンの数:%u\n", caps.m_Buttons);
        GxPrintDevice(u"\t\t·ハットスイッチの数:%u\n", caps.m_POVs);
    }
    GxPrintDevice(u"DirectInput8の初期化完了\n");
    return true;
}

// Does nothing without a source, so a second call or the destructor after an explicit Term is
// harmless. Devices are unacquired and closed before the source they came from.
void GxInputSystem::Term() {
    if (!m_Source) return;
    for (int32_t k = 0; k < 4; ++k) {
        auto kind = static_cast<GxSysInputDeviceKind>(k);
        if (!m_Held[k]) continue;
        m_Source->Unacquire(kind);
        m_Source->CloseDevice(kind);
        m_Held[k] = false;
    }
    m_Source->Close();
    m_Source = nullptr;
}

// Acquires or gives up the held devices without closing them, so m_Held stays as it is and no new
// Init is needed to resume.
void GxInputSystem::SetActive(bool active) {
    if (!m_Source) return;
    for (int32_t k = 0; k < 4; ++k) {
        if (!m_Held[k]) continue;
        auto kind = static_cast<GxSysInputDeviceKind>(k);
        if (active) {
            m_Source->Acquire(kind);
        } else {
            m_Source->Unacquire(kind);
        }
    }
}

// Stops at the first answer other than InputLost, whether that is success or another error. The
// result is not reported; the next Poll finds out by reading again.
void GxInputSystem::Reacquire(GxSysInputDeviceKind kind) {
    // A pad pulled out answers "lost" for as long as it stays out: asking
    // until it comes back would hang the frame.
    for (int32_t attempt = 0; attempt < kGxInputAcquireAttempts; ++attempt) {
        if (m_Source->Acquire(kind) != GxSysInputResult::InputLost) return;
    }
}

// The reading is cleared before the source is asked, so a failed read does not leave the last
// frame's reading in place. After a failure the device is only reacquired, and the next attempt to
// read comes with the next Poll.
void GxInputSystem::ReadKeyboard() {
    GxInputDevice& d = m_Devices[kGxInputKeyboard];
    d.ClearReading();
    GxSysKeyboardState state;
    if (m_Source->ReadKeyboard(state) != GxSysInputResult::Ok) {
        Reacquire(GxSysInputDeviceKind::Keyboard);
        return;
    }
    GxInputReadKeyboardState(d, state);
}

void GxInputSystem::ReadMouse() {
    GxInputDevice& d = m_Devices[kGxInputMouse];
    d.ClearReading();
    GxSysMouseState state;
    if (m_Source->ReadMouse(state) != GxSysInputResult::Ok) {
        Reacquire(GxSysInputDeviceKind::Mouse);
        return;
    }
    GxInputReadMouseState(d, state);
}

// Works in two steps, poll and then read. Only a failed poll reacquires the pad; a failed read
// just leaves the cleared reading for this frame.
void GxInputSystem::ReadPad(int32_t pad) {
    GxInputDevice& d = m_Devices[kGxInputPad1 + pad];
    d.ClearReading();
    if (m_Source->PollPad(pad) != GxSysInputResult::Ok) {
        Reacquire(kPadKinds[pad]);
        return;
    }
    // The source puts the second stick on the axes the device's stick mode reads.
    const GxSysPadLayout layout =
        d.m_StickMode == 0 ? GxSysPadLayout::ZAxisStick : GxSysPadLayout::RotationStick;
    GxSysPadState state;
    if (m_Source->ReadPad(pad, layout, state) != GxSysInputResult::Ok) return;
    GxInputReadPadState(d, state);
}

// Rebuilds the action device from nothing on each Poll. Several codes may map to one action, and
// it is down while at least one of them is down.
void GxInputSystem::BuildActionDevice() {
    GxInputDevice& action = m_Devices[kGxInputAction];
    action.m_Down.reset();
    // Codes reach only devices 0 to 2, so the second pad never drives an action.
    for (int32_t layer = 1; layer < kGxInputKeyMapLayers; ++layer) {
        for (int32_t code = 0; code < kGxKeyCodeCount; ++code) {
            int32_t a = m_KeyMap[code][layer];
            // A code holds the device in its quotient by 256 and the key in the remainder: 261 is
            // key 5 of device 1. Action 0 marks an unmapped entry, so it can never be triggered
            // here.
            if (a != 0 && m_Devices[code / 256].m_Down.test(static_cast<size_t>(code % 256))) {
                action.m_Down.set(static_cast<size_t>(a % 256));
            }
        }
    }
    // Slots without a binding are skipped below, so they must be reset here or they would keep a
    // stick from an earlier frame.
    std::fill(std::begin(action.m_Stick), std::end(action.m_Stick), GxInputStick{});
    std::fill(std::begin(action.m_StickChanged), std::end(action.m_StickChanged), false);
    for (int32_t n = 0; n < kGxInputAnalogBindings; ++n) {
        const AnalogBinding& b = m_AnalogBindings[n];
        if (b.m_Device == -1 || b.m_Stick == -1) continue;
        action.m_Stick[n] = m_Devices[b.m_Device].m_Stick[b.m_Stick];
        action.m_StickChanged[n] = m_Devices[b.m_Device].m_StickChanged[b.m_Stick];
    }
    // Comes last because m_Down must be complete for the frame before edges are worked out from
    // it.
    action.UpdateEdges();
}

// Each held device is read and gets its edges updated before the action device is built. Devices
// that are not held are left untouched. Without a source the action device is still rebuilt, from
// whatever the devices contain.
void GxInputSystem::Poll() {
    if (m_Source) {
        if (Holds(GxSysInputDeviceKind::Keyboard)) {
            ReadKeyboard();
            m_Devices[kGxInputKeyboard].UpdateEdges();
        }
        if (Holds(GxSysInputDeviceKind::Mouse)) {
            ReadMouse();
            m_Devices[kGxInputMouse].UpdateEdges();
        }
        for (int32_t pad = 0; pad < kGxSysInputPadMax; ++pad) {
            if (!Holds(kPadKinds[pad])) continue;
            ReadPad(pad);
            m_Devices[kGxInputPad1 + pad].UpdateEdges();
        }
    }
    BuildActionDevice();
}

GxInputDevice* GxInputSystem::GetDevice(int32_t n) {
    if (n < 0 || n >= kGxInputDeviceCount) return nullptr;
    return &m_Devices[n];
}

// Also true when only a release or repeat bit is set, so it can answer true with no action down.
bool GxInputSystem::AnyAction() const {
    const GxInputDevice& a = m_Devices[kGxInputAction];
    return a.m_Down.any() || a.m_Pressed.any() || a.m_Released.any() || a.m_Repeat.any();
}

// Zero is the value BuildActionDevice skips, so this unmaps every code in every layer.
void GxInputSystem::ClearKeyMap() {
    for (auto& row : m_KeyMap) std::fill(std::begin(row), std::end(row), 0);
}

bool GxInputSystem::SetKeyMap(int32_t keyCode, int32_t action, int32_t layer) {
    // The values come from data files and the player's settings: an entry
    // outside the table, or an action beyond the action device's bits, would
    // write past the table or alias another action.
    if (keyCode < 0 || keyCode >= kGxKeyCodeCount || layer < 0 || layer >= kGxInputKeyMapLayers ||
        action < 0 || action > 255) {
        GxPrintError(u"GxInputSetKeyMap/キーマップの指定が範囲外です (KeyCode=0x%X/Action=%d/Layer=%d)\n",
                     keyCode, action, layer);
        return false;
    }
    // Replaces the earlier action of this code in this layer; storing 0 removes the mapping.
    m_KeyMap[keyCode][layer] = action;
    return true;
}

int32_t GxInputSystem::GetKeyMap(int32_t keyCode, int32_t layer) const {
    // An out-of-range request gives the same 0 as an unmapped code, and unlike SetKeyMap it logs
    // nothing.
    if (keyCode < 0 || keyCode >= kGxKeyCodeCount || layer < 0 || layer >= kGxInputKeyMapLayers) return 0;
    return m_KeyMap[keyCode][layer];
}

void GxInputSystem::ResetAnalogBindings() {
    std::fill(std::begin(m_AnalogBindings), std::end(m_AnalogBindings), AnalogBinding{});
}

// A value of -1 for the device or the stick is accepted and leaves the slot unbound. Anything else
// outside the tables is refused with a report, because BuildActionDevice uses both numbers as
// indexes without checking them again.
bool GxInputSystem::SetAnalogBinding(int32_t n, int32_t device, int32_t stick) {
    if (n < 0 || n >= kGxInputAnalogBindings || device < -1 || device >= kGxInputDeviceCount || stick < -1 ||
        stick >= kGxInputStickCount) {
        GxPrintError(
            u"GxInputSetAnalogBinding/アナログ割り当ての指定が範囲外です (Index=%d/Device=%d/Stick=%d)\n", n,
            device, stick);
        return false;
    }
    m_AnalogBindings[n] = {device, stick};
    return true;
}

GxInputSystem& GxInputGetSystem() {
    return g_Installed ? *g_Installed : ProgramSystem();
}
// Null goes back to the program's own system. The caller keeps ownership and must install another
// system or null before destroying this one.
void GxInputSetSystem(GxInputSystem* system) {
    g_Installed = system;
}

bool GxInputInit() {
    return GxInputGetSystem().Init(GxSysGetInputSource());
}
void GxInputTerm() {
    GxInputGetSystem().Term();
}
void GxInputSetActive(bool active) {
    GxInputGetSystem().SetActive(active);
}
void GxInputPoll() {
    GxInputGetSystem().Poll();
}
GxInputDevice* GxInputGetDevice(int32_t n) {
    return GxInputGetSystem().GetDevice(n);
}
GxInputDevice& GxInputGetActionDevice() {
    return GxInputGetSystem().GetActionDevice();
}
bool GxInputAnyAction() {
    return GxInputGetSystem().AnyAction();
}
bool GxInputIsShiftDown() {
    const GxInputDevice* keyboard = GxInputGetDevice(kGxInputKeyboard);
    // Reads the physical keyboard, not the action device, so the key map has no effect on the
    // answer. Either of the two shift keys is enough.
    return keyboard && (keyboard->IsDown(GX_SCAN_LSHIFT) || keyboard->IsDown(GX_SCAN_RSHIFT));
}
bool GxInputIsControlDown() {
    const GxInputDevice* keyboard = GxInputGetDevice(kGxInputKeyboard);
    return keyboard && (keyboard->IsDown(GX_SCAN_LCONTROL) || keyboard->IsDown(GX_SCAN_RCONTROL));
}
void GxInputClearKeyMap() {
    GxInputGetSystem().ClearKeyMap();
}
bool GxInputSetKeyMap(int32_t keyCode, int32_t action, int32_t layer) {
    return GxInputGetSystem().SetKeyMap(keyCode, action, layer);
}
void GxInputResetAnalogBindings() {
    GxInputGetSystem().ResetAnalogBindings();
}
bool GxInputSetAnalogBinding(int32_t n, int32_t device, int32_t stick) {
    return GxInputGetSystem().SetAnalogBinding(n, device, stick);
}
