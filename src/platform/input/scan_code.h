// Keyboard scan codes in the numbering the key maps and saved bindings use:
// PC set-1 scan codes, with 0x80 added for the extended (E0-prefixed) keys, so
// the cursor-up key is 0xC8. One list serves the name table of the engine and
// the translation from the window system's key numbers.
#pragma once

#include <cstdint>

// GX_ENTRY(name, code) for every keyboard key that has a name, in ascending code order.
#define GX_SYS_SCAN_CODE_LIST(GX_ENTRY) \
    GX_ENTRY(ESCAPE, 0x01)              \
    GX_ENTRY(1, 0x02)                   \
    GX_ENTRY(2, 0x03)                   \
    GX_ENTRY(3, 0x04)                   \
    GX_ENTRY(4, 0x05)                   \
    GX_ENTRY(5, 0x06)                   \
    GX_ENTRY(6, 0x07)                   \
    GX_ENTRY(7, 0x08)                   \
    GX_ENTRY(8, 0x09)                   \
    GX_ENTRY(9, 0x0A)                   \
    GX_ENTRY(0, 0x0B)                   \
    GX_ENTRY(MINUS, 0x0C)               \
    GX_ENTRY(EQUALS, 0x0D)              \
    GX_ENTRY(BACK, 0x0E)                \
    GX_ENTRY(TAB, 0x0F)                 \
    GX_ENTRY(Q, 0x10)                   \
    GX_ENTRY(W, 0x11)                   \
    GX_ENTRY(E, 0x12)                   \
    GX_ENTRY(R, 0x13)                   \
    GX_ENTRY(T, 0x14)                   \
    GX_ENTRY(Y, 0x15)                   \
    GX_ENTRY(U, 0x16)                   \
    GX_ENTRY(I, 0x17)                   \
    GX_ENTRY(O, 0x18)                   \
    GX_ENTRY(P, 0x19)                   \
    GX_ENTRY(LBRACKET, 0x1A)            \
    GX_ENTRY(RBRACKET, 0x1B)            \
    GX_ENTRY(RETURN, 0x1C)              \
    GX_ENTRY(LCONTROL, 0x1D)            \
    GX_ENTRY(A, 0x1E)                   \
    GX_ENTRY(S, 0x1F)                   \
    GX_ENTRY(D, 0x20)                   \
    GX_ENTRY(F, 0x21)                   \
    GX_ENTRY(G, 0x22)                   \
    GX_ENTRY(H, 0x23)                   \
    GX_ENTRY(J, 0x24)                   \
    GX_ENTRY(K, 0x25)                   \
    GX_ENTRY(L, 0x26)                   \
    GX_ENTRY(SEMICOLON, 0x27)           \
    GX_ENTRY(APOSTROPHE, 0x28)          \
    GX_ENTRY(GRAVE, 0x29)               \
    GX_ENTRY(LSHIFT, 0x2A)              \
    GX_ENTRY(BACKSLASH, 0x2B)           \
    GX_ENTRY(Z, 0x2C)                   \
    GX_ENTRY(X, 0x2D)                   \
    GX_ENTRY(C, 0x2E)                   \
    GX_ENTRY(V, 0x2F)                   \
    GX_ENTRY(B, 0x30)                   \
    GX_ENTRY(N, 0x31)                   \
    GX_ENTRY(M, 0x32)                   \
    GX_ENTRY(COMMA, 0x33)               \
    GX_ENTRY(PERIOD, 0x34)              \
    GX_ENTRY(SLASH, 0x35)               \
    GX_ENTRY(RSHIFT, 0x36)              \
    GX_ENTRY(MULTIPLY, 0x37)            \
    GX_ENTRY(LMENU, 0x38)               \
    GX_ENTRY(SPACE, 0x39)               \
    GX_ENTRY(CAPITAL, 0x3A)             \
    GX_ENTRY(F1, 0x3B)                  \
    GX_ENTRY(F2, 0x3C)                  \
    GX_ENTRY(F3, 0x3D)                  \
    GX_ENTRY(F4, 0x3E)                  \
    GX_ENTRY(F5, 0x3F)                  \
    GX_ENTRY(F6, 0x40)                  \
    GX_ENTRY(F7, 0x41)                  \
    GX_ENTRY(F8, 0x42)                  \
    GX_ENTRY(F9, 0x43)                  \
    GX_ENTRY(F10, 0x44)                 \
    GX_ENTRY(NUMLOCK, 0x45)             \
    GX_ENTRY(SCROLL, 0x46)              \
    GX_ENTRY(NUMPAD7, 0x47)             \
    GX_ENTRY(NUMPAD8, 0x48)             \
    GX_ENTRY(NUMPAD9, 0x49)             \
    GX_ENTRY(SUBTRACT, 0x4A)            \
    GX_ENTRY(NUMPAD4, 0x4B)             \
    GX_ENTRY(NUMPAD5, 0x4C)             \
    GX_ENTRY(NUMPAD6, 0x4D)             \
    GX_ENTRY(ADD, 0x4E)                 \
    GX_ENTRY(NUMPAD1, 0x4F)             \
    GX_ENTRY(NUMPAD2, 0x50)             \
    GX_ENTRY(NUMPAD3, 0x51)             \
    GX_ENTRY(NUMPAD0, 0x52)             \
    GX_ENTRY(DECIMAL, 0x53)             \
    GX_ENTRY(OEM_102, 0x56)             \
    GX_ENTRY(F11, 0x57)                 \
    GX_ENTRY(F12, 0x58)                 \
    GX_ENTRY(F13, 0x64)                 \
    GX_ENTRY(F14, 0x65)                 \
    GX_ENTRY(F15, 0x66)                 \
    GX_ENTRY(KANA, 0x70)                \
    GX_ENTRY(ABNT_C1, 0x73)             \
    GX_ENTRY(CONVERT, 0x79)             \
    GX_ENTRY(NOCONVERT, 0x7B)           \
    GX_ENTRY(YEN, 0x7D)                 \
    GX_ENTRY(ABNT_C2, 0x7E)             \
    GX_ENTRY(NUMPADEQUALS, 0x8D)        \
    GX_ENTRY(PREVTRACK, 0x90)           \
    GX_ENTRY(AT, 0x91)                  \
    GX_ENTRY(COLON, 0x92)               \
    GX_ENTRY(UNDERLINE, 0x93)           \
    GX_ENTRY(KANJI, 0x94)               \
    GX_ENTRY(STOP, 0x95)                \
    GX_ENTRY(AX, 0x96)                  \
    GX_ENTRY(UNLABELED, 0x97)           \
    GX_ENTRY(NEXTTRACK, 0x99)           \
    GX_ENTRY(NUMPADENTER, 0x9C)         \
    GX_ENTRY(RCONTROL, 0x9D)            \
    GX_ENTRY(MUTE, 0xA0)                \
    GX_ENTRY(CALCULATOR, 0xA1)          \
    GX_ENTRY(PLAYPAUSE, 0xA2)           \
    GX_ENTRY(MEDIASTOP, 0xA4)           \
    GX_ENTRY(VOLUMEDOWN, 0xAE)          \
    GX_ENTRY(VOLUMEUP, 0xB0)            \
    GX_ENTRY(WEBHOME, 0xB2)             \
    GX_ENTRY(NUMPADCOMMA, 0xB3)         \
    GX_ENTRY(DIVIDE, 0xB5)              \
    GX_ENTRY(SYSRQ, 0xB7)               \
    GX_ENTRY(RMENU, 0xB8)               \
    GX_ENTRY(PAUSE, 0xC5)               \
    GX_ENTRY(HOME, 0xC7)                \
    GX_ENTRY(UP, 0xC8)                  \
    GX_ENTRY(PRIOR, 0xC9)               \
    GX_ENTRY(LEFT, 0xCB)                \
    GX_ENTRY(RIGHT, 0xCD)               \
    GX_ENTRY(END, 0xCF)                 \
    GX_ENTRY(DOWN, 0xD0)                \
    GX_ENTRY(NEXT, 0xD1)                \
    GX_ENTRY(INSERT, 0xD2)              \
    GX_ENTRY(DELETE, 0xD3)              \
    GX_ENTRY(LWIN, 0xDB)                \
    GX_ENTRY(RWIN, 0xDC)                \
    GX_ENTRY(APPS, 0xDD)                \
    GX_ENTRY(POWER, 0xDE)               \
    GX_ENTRY(SLEEP, 0xDF)               \
    GX_ENTRY(WAKE, 0xE3)                \
    GX_ENTRY(WEBSEARCH, 0xE5)           \
    GX_ENTRY(WEBFAVORITES, 0xE6)        \
    GX_ENTRY(WEBREFRESH, 0xE7)          \
    GX_ENTRY(WEBSTOP, 0xE8)             \
    GX_ENTRY(WEBFORWARD, 0xE9)          \
    GX_ENTRY(WEBBACK, 0xEA)             \
    GX_ENTRY(MYCOMPUTER, 0xEB)          \
    GX_ENTRY(MAIL, 0xEC)                \
    GX_ENTRY(MEDIASELECT, 0xED)

// One enumerator per list entry, so UP with 0xC8 becomes GX_SCAN_UP = 0xC8. The extended keys show
// the added 0x80: RETURN is 0x1C and NUMPADENTER 0x9C, SLASH is 0x35 and DIVIDE 0xB5. The enum is
// unscoped, so a value converts to an integer by itself and can index a key state directly; its
// 8-bit type keeps it within the 256 entries, and a listed code above 0xFF would not compile.
// Codes without a name, 0 among them, have no enumerator. A new entry above MEDIASELECT also needs
// kGxSysScanCodeMax raised.
enum GxSysScanCode : uint8_t {
// The prefix makes identifiers out of entries that are bare digits: the key 1 becomes GX_SCAN_1,
// whose value is 0x02, not 1. Because the name is an operand of ##, it is pasted as written and
// not macro-expanded first, so a macro of the same name, such as DELETE from the Windows headers,
// does not change it here. The comma after each entry separates the enumerators, and C++ allows
// the one left after the last. The helper is undefined again after the enum so that it does not
// leak into files that include this header.
#define GX_SYS_SCAN_CODE_ENUM(name, code) GX_SCAN_##name = code,
    // The list takes the name of a macro and applies it to each pair, so other code can pass its
    // own macro and build a table from the same entries; a key added to the list then reaches
    // every such user. Each enumerator gets its code explicitly, so the order of the list does not
    // affect the values here, though a table built from it would follow that order. A repeated
    // name fails to compile, but a repeated code does not: it would give two enumerators with the
    // same value.
    GX_SYS_SCAN_CODE_LIST(GX_SYS_SCAN_CODE_ENUM)
#undef GX_SYS_SCAN_CODE_ENUM
};

// The highest code a keyboard reports; the key state holds 256 entries.
constexpr int kGxSysScanCodeMax = 0xED;
