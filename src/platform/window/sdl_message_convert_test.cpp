/*
 * Feeds made-up SDL events to the converter and compares the messages it appends with plain
 * numbers. Small builders make the events, Convert collects what one event gives, and ExpectOne
 * and ExpectCursorThenMove check both count and content. The converter keeps held buttons,
 * modifiers, the double-click switch and the window origin between calls, so the order of calls
 * within a test is part of what it checks. The last test leaves the converter out and checks the
 * packing helpers of window_message.h.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/window/sdl_message_convert_internal.h"
#include "support/platform/sdl_test_events.h"

// Failed comparisons print the message in hexadecimal.
static std::ostream& operator<<(std::ostream& os, const GxSysWindowMessage& m) {
    // std::hex stays set on the stream, so all three fields come out in hexadecimal; a negative
    // lParam shows as its 64-bit two's complement.
    return os << std::hex << "{0x" << m.m_Message << ", 0x" << m.m_WParam << ", 0x" << m.m_LParam << "}";
}

namespace {

// Expected messages are written with the plain numbers the window procedure
// and its listeners compare against.
struct Msg {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    // Being a member, it needs the expected Msg on the left of ==. The full 64 bits of both
    // parameters count, so a sign-extended lParam would not match 0xFFFB0064.
    bool operator==(const GxSysWindowMessage& m) const {
        return message == m.m_Message && wParam == m.m_WParam && lParam == m.m_LParam;
    }
};

SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, bool repeat = false) {
    return GxTestKeyEvent(type, scancode, sym, mod, repeat);
}
SDL_Event Button(Uint32 type, Uint8 button, int32_t x, int32_t y, Uint8 clicks = 1) {
    return GxTestButtonEvent(type, button, x, y, clicks);
}
SDL_Event Motion(int32_t x, int32_t y) {
    return GxTestMotionEvent(x, y);
}
SDL_Event Wheel(float y, int32_t mouseX, int32_t mouseY, bool flipped = false) {
    return GxTestWheelEvent(y, mouseX, mouseY, flipped);
}
// The argument is an SDL_WINDOWEVENT_ code, not a window id.
SDL_Event Window(Uint8 which) {
    return GxTestWindowEvent(which);
}

// Starts from an empty list each time, so the result holds this event's messages alone, while the
// converter's state carries over to the next call.
std::vector<GxSysWindowMessage> Convert(GxSysSdlMessageConverter& c, const SDL_Event& e) {
    std::vector<GxSysWindowMessage> out;
    c.Convert(e, out);
    return out;
}

void ExpectOne(GxSysSdlMessageConverter& c, const SDL_Event& e, const Msg& expected) {
    auto out = Convert(c, e);
    // Guards the out[0] below. A failed ASSERT leaves only this helper; the calling test goes on
    // with its next step.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(expected == out[0]) << out[0];
}

TEST(GxSysSdlMessageConvertTest, KeysCarryVirtualKeyScanCodeAndKeyDataBits) {
    struct Case {
        SDL_Event event;
        Msg expected;
    };
    // The key data packs a repeat count of 1, the scan code from bit 16 and the flags above it.
    // Releasing A gives 0xC01E0001: 1, 0x1E << 16, then bits 30 (was down) and 31 (released).
    // Keypad 8 gives 0x68 with Num Lock and the Up code 0x26 without it, but lacks the extended
    // bit 24 that the arrow key has in 0x01480001.
    const Case kCases[] = {
        {Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 0), {0x100, 0x41, 0x001E0001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 0, true), {0x100, 0x41, 0x401E0001}},
        {Key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, 0), {0x101, 0x41, 0xC01E0001}},
        // A French layout: the key in A's place types 'q'.
        {Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_q, 0), {0x100, 0x51, 0x001E0001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_AMPERSAND, 0), {0x100, 0x31, 0x00020001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, 0), {0x100, 0x0D, 0x001C0001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0), {0x100, 0x0D, 0x011C0001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, 0), {0x100, 0x26, 0x01480001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0), {0x100, 0x1B, 0x00010001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), {0x100, 0x11, 0x011D0001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), {0x100, 0x10, 0x002A0001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), {0x100, 0x68, 0x00480001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_8, SDLK_KP_8, 0), {0x100, 0x26, 0x00480001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0), {0x100, 0x90, 0x01450001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0), {0x100, 0x13, 0x00450001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12, 0), {0x100, 0x7B, 0x00580001}},
        // F10, and anything typed with Alt, is a system key.
        {Key(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, 0), {0x104, 0x79, 0x00440001}},
        {Key(SDL_KEYUP, SDL_SCANCODE_F10, SDLK_F10, 0), {0x105, 0x79, 0xC0440001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT), {0x104, 0x79, 0x20440001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), {0x104, 0x73, 0x203E0001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), {0x104, 0x12, 0x20380001}},
        {Key(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, 0), {0x105, 0x12, 0xE0380001}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT), {0x104, 0x12, 0x21380001}},
        // AltGr brings Ctrl: the key is typed, not a system key.
        {Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_LCTRL), {0x100, 0x51, 0x00100001}},
    };
    for (const Case& c : kCases) {
        // A new converter for each case, so that no modifier state from the previous row leaks
        // into this one.
        GxSysSdlMessageConverter conv;
        SCOPED_TRACE(SDL_GetScancodeName(c.event.key.keysym.scancode));
        ExpectOne(conv, c.event, c.expected);
    }
    // A key without a virtual-key code gives no message.
    GxSysSdlMessageConverter conv;
    EXPECT_TRUE(Convert(conv, Key(SDL_KEYDOWN, SDL_SCANCODE_KP_HEXADECIMAL, SDLK_KP_HEXADECIMAL, 0)).empty());
}

// A move with no button held asks for the cursor (WM_SETCURSOR, client area) before it arrives.
void ExpectCursorThenMove(GxSysSdlMessageConverter& c, const SDL_Event& e, const Msg& move) {
    auto out = Convert(c, e);
    ASSERT_EQ(out.size(), 2u);
    // The low word 1 is GX_HTCLIENT, the high word 0x0200 the mouse move that caused the request.
    EXPECT_TRUE((Msg{0x020, 0x0, 0x02000001}) == out[0]) << out[0];
    EXPECT_TRUE(move == out[1]) << out[1];
}

TEST(GxSysSdlMessageConvertTest, MouseMessagesCarryPositionAndKeyFlags) {
    GxSysSdlMessageConverter c;
    // Coordinates are cut to 16 bits: 100 is 0x0064 and -5 is 0xFFFB, with y in the high half.
    ExpectCursorThenMove(c, Motion(100, -5), {0x200, 0x0, 0xFFFB0064});
    ExpectOne(c, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), {0x201, 0x1, 0x0014000A});
    // Shift held through a key event shows in the following mouse messages.
    Convert(c, Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT));
    // 0x7 is left (1), still held from the step before, plus right (2) and Shift (4): a press
    // counts its own button.
    ExpectOne(c, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 11, 21), {0x204, 0x7, 0x0015000B});
    // With buttons held the move comes alone, without the cursor request.
    ExpectOne(c, Motion(12, 22), {0x200, 0x7, 0x0016000C});
    // A release no longer counts its own button: 0x7 becomes 0x6, right and Shift.
    ExpectOne(c, Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 22), {0x202, 0x6, 0x0016000C});
    Convert(c, Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0));
    Convert(c, Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL));
    ExpectOne(c, Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0), {0x205, 0x8, 0x0});
    ExpectOne(c, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1), {0x207, 0x18, 0x00010001});
    ExpectOne(c, Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 1), {0x208, 0x8, 0x00010001});
    // The side buttons share one message, and the high word tells which: 1 here. The low word 0x28
    // is the first side button (0x20) with Ctrl (8).
    ExpectOne(c, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 2, 3), {0x20B, 0x00010028, 0x00030002});
    ExpectOne(c, Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 2, 3), {0x20C, 0x00010008, 0x00030002});
    ExpectOne(c, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 2, 3), {0x20B, 0x00020048, 0x00030002});
    // Losing the focus forgets buttons and modifiers held meanwhile.
    ExpectOne(c, Window(SDL_WINDOWEVENT_FOCUS_LOST), {0x006, 0, 0});
    // The second side button and Ctrl were never released, so the zero flags and the cursor
    // request show that the focus loss cleared them.
    ExpectCursorThenMove(c, Motion(4, 4), {0x200, 0x0, 0x00040004});
}

TEST(GxSysSdlMessageConvertTest, DoubleClicksOnlyWhenAskedFor) {
    GxSysSdlMessageConverter c;
    // Double clicks are off in a new converter, so a click count of 2 still gives a plain press.
    ExpectOne(c, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, 2), {0x201, 0x1, 0x00050005});
    c.SetDoubleClicks(true);
    struct Case {
        Uint8 button, clicks;
        uint32_t message;
    };
    // Even click counts give the double-click message and odd ones a press: 1, 2, 3, 4 become
    // press, double, press, double.
    const Case kCases[] = {
        {SDL_BUTTON_LEFT, 1, 0x201}, {SDL_BUTTON_LEFT, 2, 0x203},  {SDL_BUTTON_LEFT, 3, 0x201},
        {SDL_BUTTON_LEFT, 4, 0x203}, {SDL_BUTTON_RIGHT, 2, 0x206}, {SDL_BUTTON_MIDDLE, 2, 0x209},
        {SDL_BUTTON_X1, 2, 0x20D},
    };
    for (const Case& k : kCases) {
        auto out = Convert(c, Button(SDL_MOUSEBUTTONDOWN, k.button, 5, 5, k.clicks));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].m_Message, k.message) << int(k.button) << "/" << int(k.clicks);
        // Releases the button so that the next case begins with a fresh press.
        Convert(c, Button(SDL_MOUSEBUTTONUP, k.button, 5, 5, k.clicks));
    }
}

TEST(GxSysSdlMessageConvertTest, WheelInUnitsOf120AtTheScreenPosition) {
    GxSysSdlMessageConverter c;
    c.SetWindowOrigin(100, 200);
    // The origin is added to the mouse position: 100 + 5 = 0x69 and 200 + 6 = 0xCE. One notch is
    // 120 = 0x78 in the high word.
    ExpectOne(c, Wheel(1, 5, 6), {0x20A, 0x00780000, 0x00CE0069});
    // Two notches back are -240, which is 0xFF10 in 16 bits.
    ExpectOne(c, Wheel(-2, 5, 6), {0x20A, 0xFF100000, 0x00CE0069});
    // A flipped wheel has its sign turned round: 1 becomes -120, or 0xFF88.
    ExpectOne(c, Wheel(1, 0, 0, true), {0x20A, 0xFF880000, 0x00C80064});
    // Part of a notch is kept, not rounded away: 0.5 * 120 = 60 = 0x3C.
    ExpectOne(c, Wheel(0.5f, 0, 0), {0x20A, 0x003C0000, 0x00C80064});
    Convert(c, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0));
    // The low word carries the held left button.
    ExpectOne(c, Wheel(1, 0, 0), {0x20A, 0x00780001, 0x00C80064});
    EXPECT_TRUE(Convert(c, Wheel(0, 0, 0)).empty());
}

TEST(GxSysSdlMessageConvertTest, WindowEvents) {
    GxSysSdlMessageConverter c;
    ExpectOne(c, Window(SDL_WINDOWEVENT_FOCUS_GAINED), {0x006, 1, 0});
    ExpectOne(c, Window(SDL_WINDOWEVENT_FOCUS_LOST), {0x006, 0, 0});
    ExpectOne(c, Window(SDL_WINDOWEVENT_CLOSE), {0x010, 0, 0});
    ExpectOne(c, Window(SDL_WINDOWEVENT_EXPOSED), {0x00F, 0, 0});
    // Moves and size changes give the same message with zero parameters, so it tells that
    // something changed but not the new position or size.
    ExpectOne(c, Window(SDL_WINDOWEVENT_MOVED), {0x047, 0, 0});
    ExpectOne(c, Window(SDL_WINDOWEVENT_SIZE_CHANGED), {0x047, 0, 0});
    EXPECT_TRUE(Convert(c, Window(SDL_WINDOWEVENT_SHOWN)).empty());
    // A signal (SDL's quit event) ends the run without the close question.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ExpectOne(c, quit, {0x002, 0, 0});
}

TEST(GxSysWindowMessageTest, ParameterHalves) {
    int64_t lp = GxSysMakeLParam(-3, 720);
    // -3 is 0xFFFD in the low half and 720 is 0x02D0 in the high one; the mask keeps the negative
    // low half from spilling upwards.
    EXPECT_EQ(lp, 0x02D0FFFD);
    EXPECT_EQ(GxSysSignedLoWord(static_cast<uint64_t>(lp)), -3);
    EXPECT_EQ(GxSysSignedHiWord(static_cast<uint64_t>(lp)), 720);
    uint64_t wp = GxSysMakeWParam(0x0C, -120);
    EXPECT_EQ(GxSysLoWord(wp), 0x0Cu);
    EXPECT_EQ(GxSysSignedHiWord(wp), -120);
}

}  // namespace
