/*
 * Translates key codes to names and back from one constant table, kNames. Name to code scans that
 * table; code to name goes through an array indexed by code, which is built from kNames on first
 * use. An unknown name gives KC_NONE, and a code without a name gives an empty view.
 */
#include "core/key_code.h"

#include <algorithm>
#include <array>

namespace {

// The u prefix of the first literal also covers the stringised name joined to it, so ESCAPE gives
// u"KC_KEYB_ESCAPE". The list's code argument goes unused, as the enum already holds the value.
#define GX_KEY_NAME(name, code) {u"KC_KEYB_" #name, KC_KEYB_##name},
#define GX_NAMED(code) \
    { u"" #code, code }

constexpr GxKeyCodeName kNames[] = {
    GX_NAMED(KC_NONE),
    GX_SYS_SCAN_CODE_LIST(GX_KEY_NAME) GX_NAMED(KC_MOUSE_LEFT),
    GX_NAMED(KC_MOUSE_RIGHT),
    GX_NAMED(KC_MOUSE_MIDDLE),
    GX_NAMED(KC_MOUSE_BTN4),
    GX_NAMED(KC_MOUSE_BTN5),
    GX_NAMED(KC_MOUSE_BTN6),
    GX_NAMED(KC_MOUSE_BTN7),
    GX_NAMED(KC_MOUSE_BTN8),
    GX_NAMED(KC_MOUSE_WHEEL_UP),
    GX_NAMED(KC_MOUSE_WHEEL_DOWN),
    GX_NAMED(KC_PAD_BTN01),
    GX_NAMED(KC_PAD_BTN02),
    GX_NAMED(KC_PAD_BTN03),
    GX_NAMED(KC_PAD_BTN04),
    GX_NAMED(KC_PAD_BTN05),
    GX_NAMED(KC_PAD_BTN06),
    GX_NAMED(KC_PAD_BTN07),
    GX_NAMED(KC_PAD_BTN08),
    GX_NAMED(KC_PAD_BTN09),
    GX_NAMED(KC_PAD_BTN10),
    GX_NAMED(KC_PAD_BTN11),
    GX_NAMED(KC_PAD_BTN12),
    GX_NAMED(KC_PAD_BTN13),
    GX_NAMED(KC_PAD_BTN14),
    GX_NAMED(KC_PAD_BTN15),
    GX_NAMED(KC_PAD_BTN16),
    GX_NAMED(KC_PAD_DIR1_UP),
    GX_NAMED(KC_PAD_DIR1_DOWN),
    GX_NAMED(KC_PAD_DIR1_LEFT),
    GX_NAMED(KC_PAD_DIR1_RIGHT),
    GX_NAMED(KC_PAD_DIR2_UP),
    GX_NAMED(KC_PAD_DIR2_DOWN),
    GX_NAMED(KC_PAD_DIR2_LEFT),
    GX_NAMED(KC_PAD_DIR2_RIGHT),
    GX_NAMED(KC_PAD_POV1_UP),
    GX_NAMED(KC_PAD_POV1_DOWN),
    GX_NAMED(KC_PAD_POV1_LEFT),
    GX_NAMED(KC_PAD_POV1_RIGHT),
    GX_NAMED(KC_PAD_POV2_UP),
    GX_NAMED(KC_PAD_POV2_DOWN),
    GX_NAMED(KC_PAD_POV2_LEFT),
    GX_NAMED(KC_PAD_POV2_RIGHT),
};

#undef GX_NAMED
#undef GX_KEY_NAME

// Has to change together with the table when a name is added or removed.
static_assert(std::size(kNames) == 187, "the key maps know 187 key-code names");

// Codes to names, for the way back.
const std::array<const char16_t*, kGxKeyCodeCount>& NameByCode() {
    static const std::array<const char16_t*, kGxKeyCodeCount> table = [] {
        // Starts out as null pointers, which later mark a code without a name, such as 0x25F.
        std::array<const char16_t*, kGxKeyCodeCount> t{};
        for (const GxKeyCodeName& n : kNames) t[n.m_Code] = n.m_Name;
        return t;
    }();
    return table;
}

}  // namespace

uint16_t GxKeyCodeFromName(GxWStringView name) {
    // 187 short names, looked up only while key maps are read: a plain scan.
    for (const GxKeyCodeName& n : kNames) {
        if (name == n.m_Name) return n.m_Code;
    }
    return KC_NONE;
}

GxWStringView GxKeyCodeToName(int32_t code) {
    // Checked before the cast, since a negative code would turn into a huge index.
    if (code < 0 || code >= kGxKeyCodeCount) return {};
    const char16_t* name = NameByCode()[static_cast<size_t>(code)];
    return name ? GxWStringView(name) : GxWStringView();
}

// The span points into static storage, so it stays valid for the whole run.
std::span<const GxKeyCodeName> GxKeyCodeNames() {
    return kNames;
}
