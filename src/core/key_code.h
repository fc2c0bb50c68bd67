// Key codes of the input layer and their names as key maps write them
// ("KC_KEYB_ESCAPE" and the like, 187 in all). A code is device * 256 + bit:
// device 0 the keyboard (the bit is the key's scan code), 1 the mouse, 2 the
// first game pad.
#pragma once

#include <cstdint>
#include <span>

#include "platform/input/scan_code.h"
#include "platform/sys/wide_string.h"

enum GxKeyCode : uint16_t {
    KC_NONE = 0,
#define GX_KEY_CODE_KEYB(name, code) KC_KEYB_##name = code,
    GX_SYS_SCAN_CODE_LIST(GX_KEY_CODE_KEYB)
#undef GX_KEY_CODE_KEYB

        KC_MOUSE_LEFT = 0x101,
    KC_MOUSE_RIGHT = 0x102,
    KC_MOUSE_MIDDLE = 0x103,
    KC_MOUSE_BTN4 = 0x104,
    KC_MOUSE_BTN5 = 0x105,
    KC_MOUSE_BTN6 = 0x106,
    KC_MOUSE_BTN7 = 0x107,
    KC_MOUSE_BTN8 = 0x108,
    KC_MOUSE_WHEEL_UP = 0x121,
    KC_MOUSE_WHEEL_DOWN = 0x122,

    KC_PAD_BTN01 = 0x201,
    KC_PAD_BTN02 = 0x202,
    KC_PAD_BTN03 = 0x203,
    KC_PAD_BTN04 = 0x204,
    KC_PAD_BTN05 = 0x205,
    KC_PAD_BTN06 = 0x206,
    KC_PAD_BTN07 = 0x207,
    KC_PAD_BTN08 = 0x208,
    KC_PAD_BTN09 = 0x209,
    KC_PAD_BTN10 = 0x20A,
    KC_PAD_BTN11 = 0x20B,
    KC_PAD_BTN12 = 0x20C,
    KC_PAD_BTN13 = 0x20D,
    KC_PAD_BTN14 = 0x20E,
    KC_PAD_BTN15 = 0x20F,
    KC_PAD_BTN16 = 0x210,
    // Each direction group runs up, down, left, right.
    KC_PAD_DIR1_UP = 0x221,
    KC_PAD_DIR1_DOWN = 0x222,
    KC_PAD_DIR1_LEFT = 0x223,
    KC_PAD_DIR1_RIGHT = 0x224,
    KC_PAD_DIR2_UP = 0x231,
    KC_PAD_DIR2_DOWN = 0x232,
    KC_PAD_DIR2_LEFT = 0x233,
    KC_PAD_DIR2_RIGHT = 0x234,
    KC_PAD_POV1_UP = 0x241,
    KC_PAD_POV1_DOWN = 0x242,
    KC_PAD_POV1_LEFT = 0x243,
    KC_PAD_POV1_RIGHT = 0x244,
    KC_PAD_POV2_UP = 0x251,
    KC_PAD_POV2_DOWN = 0x252,
    KC_PAD_POV2_LEFT = 0x253,
    KC_PAD_POV2_RIGHT = 0x254,
};

// The key map covers codes 0 to kGxKeyCodeCount - 1.
constexpr int32_t kGxKeyCodeCount = 0x260;

struct GxKeyCodeName {
    const char16_t* m_Name;
    uint16_t m_Code;
};

// Exact, case-sensitive match against the names; anything else gives KC_NONE.
uint16_t GxKeyCodeFromName(GxWStringView name);
// The name of a code; empty for a code without one.
GxWStringView GxKeyCodeToName(int32_t code);
// Every name with its code, "KC_NONE" first.
std::span<const GxKeyCodeName> GxKeyCodeNames();
