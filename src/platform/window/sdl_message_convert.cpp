#include <cmath>

#include "platform/input/scan_code.h"
#include "platform/input/sdl_scan_code_internal.h"
#include "platform/window/sdl_message_convert_internal.h"
#include "platform/window/virtual_key.h"

namespace {

struct VirtualKeyPair {
    SDL_Scancode m_Sdl;
    uint32_t m_Vk;
};

// Keys whose code does not follow from the character they type. Letters and
// digits are handled apart; the keypad depends on Num Lock.
constexpr VirtualKeyPair kVirtualKeys[] = {
    {SDL_SCANCODE_BACKSPACE, GX_VK_BACK},
    {SDL_SCANCODE_TAB, GX_VK_TAB},
    {SDL_SCANCODE_RETURN, GX_VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, GX_VK_RETURN},
    {SDL_SCANCODE_LSHIFT, GX_VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, GX_VK_SHIFT},
    {SDL_SCANCODE_LCTRL, GX_VK_CONTROL},
    {SDL_SCANCODE_RCTRL, GX_VK_CONTROL},
    {SDL_SCANCODE_LALT, GX_VK_MENU},
    {SDL_SCANCODE_RALT, GX_VK_MENU},
    {SDL_SCANCODE_PAUSE, GX_VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, GX_VK_CAPITAL},
    {SDL_SCANCODE_INTERNATIONAL2, GX_VK_KANA},
    {SDL_SCANCODE_LANG5, GX_VK_KANJI},
    {SDL_SCANCODE_ESCAPE, GX_VK_ESCAPE},
    {SDL_SCANCODE_INTERNATIONAL4, GX_VK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, GX_VK_NONCONVERT},
    {SDL_SCANCODE_SPACE, GX_VK_SPACE},
    {SDL_SCANCODE_PAGEUP, GX_VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, GX_VK_NEXT},
    {SDL_SCANCODE_END, GX_VK_END},
    {SDL_SCANCODE_HOME, GX_VK_HOME},
    {SDL_SCANCODE_LEFT, GX_VK_LEFT},
    {SDL_SCANCODE_UP, GX_VK_UP},
    {SDL_SCANCODE_RIGHT, GX_VK_RIGHT},
    {SDL_SCANCODE_DOWN, GX_VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, GX_VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, GX_VK_INSERT},
    {SDL_SCANCODE_DELETE, GX_VK_DELETE},
    {SDL_SCANCODE_HELP, GX_VK_HELP},
    {SDL_SCANCODE_LGUI, GX_VK_LWIN},
    {SDL_SCANCODE_RGUI, GX_VK_RWIN},
    {SDL_SCANCODE_APPLICATION, GX_VK_APPS},
    {SDL_SCANCODE_SLEEP, GX_VK_SLEEP},
    {SDL_SCANCODE_KP_MULTIPLY, GX_VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, GX_VK_ADD},
    {SDL_SCANCODE_KP_MINUS, GX_VK_SUBTRACT},
    {SDL_SCANCODE_KP_DIVIDE, GX_VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, GX_VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, GX_VK_SCROLL},
    {SDL_SCANCODE_AC_BACK, GX_VK_BROWSER_BACK},
    {SDL_SCANCODE_AC_FORWARD, GX_VK_BROWSER_FORWARD},
    {SDL_SCANCODE_AC_REFRESH, GX_VK_BROWSER_REFRESH},
    {SDL_SCANCODE_AC_STOP, GX_VK_BROWSER_STOP},
    {SDL_SCANCODE_AC_SEARCH, GX_VK_BROWSER_SEARCH},
    {SDL_SCANCODE_AC_BOOKMARKS, GX_VK_BROWSER_FAVORITES},
    {SDL_SCANCODE_AC_HOME, GX_VK_BROWSER_HOME},
    {SDL_SCANCODE_MUTE, GX_VK_VOLUME_MUTE},
    {SDL_SCANCODE_AUDIOMUTE, GX_VK_VOLUME_MUTE},
    {SDL_SCANCODE_VOLUMEDOWN, GX_VK_VOLUME_DOWN},
    {SDL_SCANCODE_VOLUMEUP, GX_VK_VOLUME_UP},
    {SDL_SCANCODE_AUDIONEXT, GX_VK_MEDIA_NEXT_TRACK},
    {SDL_SCANCODE_AUDIOPREV, GX_VK_MEDIA_PREV_TRACK},
    {SDL_SCANCODE_AUDIOSTOP, GX_VK_MEDIA_STOP},
    {SDL_SCANCODE_AUDIOPLAY, GX_VK_MEDIA_PLAY_PAUSE},
    {SDL_SCANCODE_MAIL, GX_VK_LAUNCH_MAIL},
    {SDL_SCANCODE_MEDIASELECT, GX_VK_LAUNCH_MEDIA_SELECT},
    {SDL_SCANCODE_COMPUTER, GX_VK_LAUNCH_APP1},
    {SDL_SCANCODE_CALCULATOR, GX_VK_LAUNCH_APP2},
    {SDL_SCANCODE_SEMICOLON, GX_VK_OEM_1},
    {SDL_SCANCODE_EQUALS, GX_VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, GX_VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, GX_VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, GX_VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, GX_VK_OEM_2},
    {SDL_SCANCODE_GRAVE, GX_VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, GX_VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, GX_VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, GX_VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, GX_VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, GX_VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, GX_VK_OEM_102},
};

// The keypad with Num Lock on types digits; with it off it moves.
struct KeypadKey {
    SDL_Scancode m_Sdl;
    uint32_t m_NumLockOn;
    uint32_t m_NumLockOff;
};
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, GX_VK_NUMPAD0 + 0, GX_VK_INSERT},
    {SDL_SCANCODE_KP_1, GX_VK_NUMPAD0 + 1, GX_VK_END},
    {SDL_SCANCODE_KP_2, GX_VK_NUMPAD0 + 2, GX_VK_DOWN},
    {SDL_SCANCODE_KP_3, GX_VK_NUMPAD0 + 3, GX_VK_NEXT},
    {SDL_SCANCODE_KP_4, GX_VK_NUMPAD0 + 4, GX_VK_LEFT},
    {SDL_SCANCODE_KP_5, GX_VK_NUMPAD0 + 5, GX_VK_CLEAR},
    {SDL_SCANCODE_KP_6, GX_VK_NUMPAD0 + 6, GX_VK_RIGHT},
    {SDL_SCANCODE_KP_7, GX_VK_NUMPAD0 + 7, GX_VK_HOME},
    {SDL_SCANCODE_KP_8, GX_VK_NUMPAD0 + 8, GX_VK_UP},
    {SDL_SCANCODE_KP_9, GX_VK_NUMPAD0 + 9, GX_VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, GX_VK_DECIMAL, GX_VK_DELETE},
};

bool IsAltKey(SDL_Scancode s) {
    return s == SDL_SCANCODE_LALT || s == SDL_SCANCODE_RALT;
}

// Bits 16-24 of a key message's lParam: the scan code without its extended
// marker, and the extended flag. Num Lock and Pause share one scan code and
// differ the other way round from the rest: Num Lock is the extended one.
uint32_t ScanCodeBits(SDL_Scancode sdl) {
    uint32_t code = GxSysScanCodeFromSdl(sdl);
    bool extended = (code & 0x80) != 0;
    if (code == GX_SCAN_NUMLOCK) extended = true;
    if (code == GX_SCAN_PAUSE) extended = false;
    return ((code & 0x7F) << 16) | (extended ? GX_KF_EXTENDED : 0);
}

}  // namespace

uint32_t GxSysVirtualKeyFromSdl(const SDL_Keysym& key) {
    SDL_Scancode s = key.scancode;
    // Letters follow the layout (the key typing 'q' is Q wherever it sits).
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<uint32_t>('A' + (key.sym - SDLK_a));
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<uint32_t>('A' + (s - SDL_SCANCODE_A));
    // The digit row gives digits on every layout.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<uint32_t>('1' + (s - SDL_SCANCODE_1));
    if (s == SDL_SCANCODE_0) return '0';
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return GX_VK_F1 + (s - SDL_SCANCODE_F1);
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return GX_VK_F1 + 12 + (s - SDL_SCANCODE_F13);
    for (const KeypadKey& k : kKeypad) {
        if (k.m_Sdl == s) return (key.mod & KMOD_NUM) ? k.m_NumLockOn : k.m_NumLockOff;
    }
    for (const VirtualKeyPair& p : kVirtualKeys) {
        if (p.m_Sdl == s) return p.m_Vk;
    }
    return 0;
}

uint32_t GxSysSdlMessageConverter::KeyFlags() const {
    uint32_t flags = m_Buttons;
    if (m_Mod & KMOD_SHIFT) flags |= GX_MK_SHIFT;
    if (m_Mod & KMOD_CTRL) flags |= GX_MK_CONTROL;
    return flags;
}

void GxSysSdlMessageConverter::ConvertKey(const SDL_KeyboardEvent& key,
                                          std::vector<GxSysWindowMessage>& out) {
    m_Mod = key.keysym.mod;
    uint32_t vk = GxSysVirtualKeyFromSdl(key.keysym);
    if (vk == 0) return;
    bool down = key.type == SDL_KEYDOWN;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // An Alt key's own release already has Alt cleared from the modifiers.
    bool alt = (key.keysym.mod & KMOD_ALT) != 0 || IsAltKey(key.keysym.scancode);
    // Keys typed with Alt (not as AltGr, which brings Ctrl) and F10 are system
    // keys: they would open the window menu.
    bool system = (alt && !ctrl) || vk == GX_VK_F10;

    uint32_t lp = 1 | ScanCodeBits(key.keysym.scancode);
    if (alt && !ctrl) lp |= GX_KF_ALTDOWN;
    if (!down || key.repeat) lp |= GX_KF_REPEAT;
    if (!down) lp |= GX_KF_UP;

    GxSysWindowMessage m;
    m.m_Message =
        down ? (system ? GX_WM_SYSKEYDOWN : GX_WM_KEYDOWN) : (system ? GX_WM_SYSKEYUP : GX_WM_KEYUP);
    m.m_WParam = vk;
    m.m_LParam = static_cast<int64_t>(lp);
    out.push_back(m);
}

void GxSysSdlMessageConverter::ConvertButton(const SDL_MouseButtonEvent& button, bool down,
                                             std::vector<GxSysWindowMessage>& out) {
    struct ButtonMessages {
        uint32_t m_Flag, m_Down, m_Up, m_Double, m_XButton;
    };
    ButtonMessages b{};
    switch (button.button) {
        case SDL_BUTTON_LEFT:
            b = {GX_MK_LBUTTON, GX_WM_LBUTTONDOWN, GX_WM_LBUTTONUP, GX_WM_LBUTTONDBLCLK, 0};
            break;
        case SDL_BUTTON_RIGHT:
            b = {GX_MK_RBUTTON, GX_WM_RBUTTONDOWN, GX_WM_RBUTTONUP, GX_WM_RBUTTONDBLCLK, 0};
            break;
        case SDL_BUTTON_MIDDLE:
            b = {GX_MK_MBUTTON, GX_WM_MBUTTONDOWN, GX_WM_MBUTTONUP, GX_WM_MBUTTONDBLCLK, 0};
            break;
        case SDL_BUTTON_X1:
            b = {GX_MK_XBUTTON1, GX_WM_XBUTTONDOWN, GX_WM_XBUTTONUP, GX_WM_XBUTTONDBLCLK, GX_XBUTTON1};
            break;
        case SDL_BUTTON_X2:
            b = {GX_MK_XBUTTON2, GX_WM_XBUTTONDOWN, GX_WM_XBUTTONUP, GX_WM_XBUTTONDBLCLK, GX_XBUTTON2};
            break;
        default:
            return;
    }
    // The flags describe the buttons after the change, as the messages do.
    if (down) {
        m_Buttons |= b.m_Flag;
    } else {
        m_Buttons &= ~b.m_Flag;
    }
    GxSysWindowMessage m;
    // Every second click of a series is the double click; the third starts anew.
    bool isDouble = down && m_DoubleClicks && button.clicks >= 2 && button.clicks % 2 == 0;
    m.m_Message = !down ? b.m_Up : (isDouble ? b.m_Double : b.m_Down);
    m.m_WParam = GxSysMakeWParam(static_cast<int32_t>(KeyFlags()), static_cast<int32_t>(b.m_XButton));
    m.m_LParam = GxSysMakeLParam(button.x, button.y);
    out.push_back(m);
}

void GxSysSdlMessageConverter::Convert(const SDL_Event& event, std::vector<GxSysWindowMessage>& out) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.push_back({GX_WM_ACTIVATE, GX_WA_ACTIVE, 0});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Buttons and modifiers released elsewhere never come back to us.
                    m_Buttons = 0;
                    m_Mod = 0;
                    out.push_back({GX_WM_ACTIVATE, GX_WA_INACTIVE, 0});
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    out.push_back({GX_WM_CLOSE, 0, 0});
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    out.push_back({GX_WM_PAINT, 0, 0});
                    break;
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.push_back({GX_WM_WINDOWPOSCHANGED, 0, 0});
                    break;
                default:
                    break;
            }
            break;
        case SDL_QUIT:
            // Asked from outside: SIGTERM or SIGINT (the session ending, a
            // service manager, Ctrl+C), which SDL turns into this event; the
            // window's own close comes as SDL_WINDOWEVENT_CLOSE. No one is
            // there to answer a question: the program ends as after a
            // confirmed quit, writing what a quit writes.
            out.push_back({GX_WM_DESTROY, 0, 0});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ConvertKey(event.key, out);
            break;
        case SDL_MOUSEMOTION:
            // As on the system the game was made for, a move over the client
            // area asks for the cursor first, unless a button holds the mouse.
            if (m_Buttons == 0)
                out.push_back({GX_WM_SETCURSOR, 0, GxSysMakeLParam(GX_HTCLIENT, GX_WM_MOUSEMOVE)});
            out.push_back({GX_WM_MOUSEMOVE, KeyFlags(), GxSysMakeLParam(event.motion.x, event.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
            ConvertButton(event.button, true, out);
            break;
        case SDL_MOUSEBUTTONUP:
            ConvertButton(event.button, false, out);
            break;
        case SDL_MOUSEWHEEL: {
            float y = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            int32_t delta = static_cast<int32_t>(std::lround(y * GX_WHEEL_DELTA));
            if (delta == 0) break;
            out.push_back({GX_WM_MOUSEWHEEL, GxSysMakeWParam(static_cast<int32_t>(KeyFlags()), delta),
                           GxSysMakeLParam(event.wheel.mouseX + m_OriginX, event.wheel.mouseY + m_OriginY)});
            break;
        }
        default:
            break;
    }
}
