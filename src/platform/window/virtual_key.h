// Virtual-key codes carried by the key messages (wParam of GX_WM_KEYDOWN and its
// siblings), numbered as the game's listeners expect them. Letters and digits
// are their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
#pragma once

#include <cstdint>

// Gives names to the key numbers that the converter puts into wParam and that listeners compare
// against, so a changed value breaks that match. The codes do not always tell two physical keys
// apart; the scan code and extended bit in lParam do that.
constexpr uint32_t GX_VK_BACK = 0x08;
constexpr uint32_t GX_VK_TAB = 0x09;
constexpr uint32_t GX_VK_CLEAR = 0x0C;
// Shared by the main and the keypad Enter; the keypad one has GX_KF_EXTENDED set.
constexpr uint32_t GX_VK_RETURN = 0x0D;
// Shift, Ctrl and Alt have one code each here, with no left and right variants. Right Ctrl arrives
// as 0x11 with the extended bit.
constexpr uint32_t GX_VK_SHIFT = 0x10;
constexpr uint32_t GX_VK_CONTROL = 0x11;
constexpr uint32_t GX_VK_MENU = 0x12;  // Alt
constexpr uint32_t GX_VK_PAUSE = 0x13;
constexpr uint32_t GX_VK_CAPITAL = 0x14;
constexpr uint32_t GX_VK_KANA = 0x15;
constexpr uint32_t GX_VK_KANJI = 0x19;
constexpr uint32_t GX_VK_ESCAPE = 0x1B;
constexpr uint32_t GX_VK_CONVERT = 0x1C;
constexpr uint32_t GX_VK_NONCONVERT = 0x1D;
constexpr uint32_t GX_VK_SPACE = 0x20;
constexpr uint32_t GX_VK_PRIOR = 0x21;  // page up
constexpr uint32_t GX_VK_NEXT = 0x22;   // page down
constexpr uint32_t GX_VK_END = 0x23;
constexpr uint32_t GX_VK_HOME = 0x24;
constexpr uint32_t GX_VK_LEFT = 0x25;
// Also sent by keypad 8 while Num Lock is off, then without the extended bit.
constexpr uint32_t GX_VK_UP = 0x26;
constexpr uint32_t GX_VK_RIGHT = 0x27;
constexpr uint32_t GX_VK_DOWN = 0x28;
constexpr uint32_t GX_VK_SNAPSHOT = 0x2C;
constexpr uint32_t GX_VK_INSERT = 0x2D;
constexpr uint32_t GX_VK_DELETE = 0x2E;
constexpr uint32_t GX_VK_HELP = 0x2F;
constexpr uint32_t GX_VK_LWIN = 0x5B;
constexpr uint32_t GX_VK_RWIN = 0x5C;
constexpr uint32_t GX_VK_APPS = 0x5D;
constexpr uint32_t GX_VK_SLEEP = 0x5F;
// The digit is added to the base: keypad 8 is 0x60 + 8 = 0x68.
constexpr uint32_t GX_VK_NUMPAD0 = 0x60;  // to GX_VK_NUMPAD0 + 9
constexpr uint32_t GX_VK_MULTIPLY = 0x6A;
constexpr uint32_t GX_VK_ADD = 0x6B;
// 0x6C is left out, so the operator codes are not one unbroken run.
constexpr uint32_t GX_VK_SUBTRACT = 0x6D;
constexpr uint32_t GX_VK_DECIMAL = 0x6E;
constexpr uint32_t GX_VK_DIVIDE = 0x6F;
// Key n is GX_VK_F1 + n - 1: F12 is 0x70 + 11 = 0x7B.
constexpr uint32_t GX_VK_F1 = 0x70;  // to GX_VK_F1 + 23 (F24)
// Equals GX_VK_F1 + 9. F10 arrives as a system key even without Alt.
constexpr uint32_t GX_VK_F10 = 0x79;
// Num Lock and Pause both carry scan code 0x45; this code and the extended bit separate them.
constexpr uint32_t GX_VK_NUMLOCK = 0x90;
constexpr uint32_t GX_VK_SCROLL = 0x91;
constexpr uint32_t GX_VK_BROWSER_BACK = 0xA6;
constexpr uint32_t GX_VK_BROWSER_FORWARD = 0xA7;
constexpr uint32_t GX_VK_BROWSER_REFRESH = 0xA8;
constexpr uint32_t GX_VK_BROWSER_STOP = 0xA9;
constexpr uint32_t GX_VK_BROWSER_SEARCH = 0xAA;
constexpr uint32_t GX_VK_BROWSER_FAVORITES = 0xAB;
constexpr uint32_t GX_VK_BROWSER_HOME = 0xAC;
constexpr uint32_t GX_VK_VOLUME_MUTE = 0xAD;
constexpr uint32_t GX_VK_VOLUME_DOWN = 0xAE;
constexpr uint32_t GX_VK_VOLUME_UP = 0xAF;
constexpr uint32_t GX_VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr uint32_t GX_VK_MEDIA_PREV_TRACK = 0xB1;
constexpr uint32_t GX_VK_MEDIA_STOP = 0xB2;
constexpr uint32_t GX_VK_MEDIA_PLAY_PAUSE = 0xB3;
constexpr uint32_t GX_VK_LAUNCH_MAIL = 0xB4;
constexpr uint32_t GX_VK_LAUNCH_MEDIA_SELECT = 0xB5;
constexpr uint32_t GX_VK_LAUNCH_APP1 = 0xB6;
constexpr uint32_t GX_VK_LAUNCH_APP2 = 0xB7;
// The characters beside the OEM codes are those of a US keyboard; other layouts may type something
// else.
constexpr uint32_t GX_VK_OEM_1 = 0xBA;     // ;:
constexpr uint32_t GX_VK_OEM_PLUS = 0xBB;  // =+
constexpr uint32_t GX_VK_OEM_COMMA = 0xBC;
constexpr uint32_t GX_VK_OEM_MINUS = 0xBD;
constexpr uint32_t GX_VK_OEM_PERIOD = 0xBE;
constexpr uint32_t GX_VK_OEM_2 = 0xBF;    // /?
constexpr uint32_t GX_VK_OEM_3 = 0xC0;    // `~
// The numbers jump here from 0xC0 to 0xDB, so the OEM codes cannot be walked as one range.
constexpr uint32_t GX_VK_OEM_4 = 0xDB;    // [{
constexpr uint32_t GX_VK_OEM_5 = 0xDC;    // \|
constexpr uint32_t GX_VK_OEM_6 = 0xDD;    // ]}
constexpr uint32_t GX_VK_OEM_7 = 0xDE;    // '"
constexpr uint32_t GX_VK_OEM_102 = 0xE2;  // the ISO key beside left Shift
