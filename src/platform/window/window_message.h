// The window messages the engine's window procedure handles, with the numbers,
// flag bits and parameter packing of the system the game was made for, so that
// the procedure and its listeners read them as they were written for it.
// The event pump (message_pump.h) makes them from the window system's events.
#pragma once

#include <cstdint>

struct GxSysWindowMessage {
    uint32_t m_Message = 0;
    uint64_t m_WParam = 0;
    int64_t m_LParam = 0;
};

// Messages.
constexpr uint32_t GX_WM_DESTROY = 0x0002;
constexpr uint32_t GX_WM_ACTIVATE = 0x0006;
constexpr uint32_t GX_WM_PAINT = 0x000F;
constexpr uint32_t GX_WM_CLOSE = 0x0010;
constexpr uint32_t GX_WM_QUIT = 0x0012;
constexpr uint32_t GX_WM_SETCURSOR = 0x0020;
constexpr uint32_t GX_WM_WINDOWPOSCHANGED = 0x0047;
constexpr uint32_t GX_WM_KEYDOWN = 0x0100;
constexpr uint32_t GX_WM_KEYUP = 0x0101;
constexpr uint32_t GX_WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t GX_WM_SYSKEYUP = 0x0105;
constexpr uint32_t GX_WM_SYSCOMMAND = 0x0112;
constexpr uint32_t GX_WM_MOUSEMOVE = 0x0200;
constexpr uint32_t GX_WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t GX_WM_LBUTTONUP = 0x0202;
constexpr uint32_t GX_WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t GX_WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t GX_WM_RBUTTONUP = 0x0205;
constexpr uint32_t GX_WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t GX_WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t GX_WM_MBUTTONUP = 0x0208;
constexpr uint32_t GX_WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t GX_WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t GX_WM_XBUTTONDOWN = 0x020B;
constexpr uint32_t GX_WM_XBUTTONUP = 0x020C;
constexpr uint32_t GX_WM_XBUTTONDBLCLK = 0x020D;

// WM_ACTIVATE's low word of wParam.
constexpr uint32_t GX_WA_INACTIVE = 0;
constexpr uint32_t GX_WA_ACTIVE = 1;
constexpr uint32_t GX_WA_CLICKACTIVE = 2;

// Key flags in wParam of the mouse messages (the low word for the wheel).
constexpr uint32_t GX_MK_LBUTTON = 0x0001;
constexpr uint32_t GX_MK_RBUTTON = 0x0002;
constexpr uint32_t GX_MK_SHIFT = 0x0004;
constexpr uint32_t GX_MK_CONTROL = 0x0008;
constexpr uint32_t GX_MK_MBUTTON = 0x0010;
constexpr uint32_t GX_MK_XBUTTON1 = 0x0020;
constexpr uint32_t GX_MK_XBUTTON2 = 0x0040;

// The high word of wParam of the side-button messages.
constexpr uint32_t GX_XBUTTON1 = 0x0001;
constexpr uint32_t GX_XBUTTON2 = 0x0002;

// One wheel notch.
constexpr int32_t GX_WHEEL_DELTA = 120;

// WM_SETCURSOR's hit-test code (low word of lParam) for the client area.
constexpr int32_t GX_HTCLIENT = 1;

// WM_SYSCOMMAND requests (wParam; its low four bits are the system's own).
constexpr uint32_t GX_SC_CLOSE = 0xF060;
constexpr uint32_t GX_SC_SCREENSAVE = 0xF140;
constexpr uint32_t GX_SC_MONITORPOWER = 0xF170;

// Bits of the key messages' lParam above the repeat count (bits 0-15) and the
// scan code (bits 16-23).
constexpr uint32_t GX_KF_EXTENDED = 1u << 24;
constexpr uint32_t GX_KF_ALTDOWN = 1u << 29;
constexpr uint32_t GX_KF_REPEAT = 1u << 30;  // the key was down before this message
constexpr uint32_t GX_KF_UP = 1u << 31;      // the key is being released

// Two 16-bit halves packed into a parameter, the low one first.
constexpr int64_t GxSysMakeLParam(int32_t low, int32_t high) {
    return static_cast<int64_t>((static_cast<uint32_t>(low) & 0xFFFFu) |
                                ((static_cast<uint32_t>(high) & 0xFFFFu) << 16));
}
constexpr uint64_t GxSysMakeWParam(int32_t low, int32_t high) {
    return static_cast<uint64_t>(GxSysMakeLParam(low, high));
}
constexpr uint32_t GxSysLoWord(uint64_t v) {
    return static_cast<uint32_t>(v & 0xFFFFu);
}
constexpr uint32_t GxSysHiWord(uint64_t v) {
    return static_cast<uint32_t>((v >> 16) & 0xFFFFu);
}
// Positions and the wheel delta are the signed halves.
constexpr int32_t GxSysSignedLoWord(uint64_t v) {
    return static_cast<int16_t>(GxSysLoWord(v));
}
constexpr int32_t GxSysSignedHiWord(uint64_t v) {
    return static_cast<int16_t>(GxSysHiWord(v));
}
