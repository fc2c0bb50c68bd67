// Turns SDL events into the window messages of window_message.h: activation,
// closing, painting, moves, keys with their virtual-key codes and key-data
// bits, mouse moves and buttons with their key flags, double clicks and the
// wheel in units of 120.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/window/window_message.h"

class GxSysSdlMessageConverter {
public:
    // The engine's main window is not made for double clicks: without this,
    // every click arrives as a press, as the window procedure expects.
    void SetDoubleClicks(bool on) { m_DoubleClicks = on; }
    // The screen position of the window's client area; the wheel message
    // carries a screen position.
    void SetWindowOrigin(int32_t x, int32_t y) {
        m_OriginX = x;
        m_OriginY = y;
    }
    // Appends the messages the event stands for; most events give none.
    void Convert(const SDL_Event& event, std::vector<GxSysWindowMessage>& out);

private:
    uint32_t KeyFlags() const;
    void ConvertKey(const SDL_KeyboardEvent& key, std::vector<GxSysWindowMessage>& out);
    void ConvertButton(const SDL_MouseButtonEvent& button, bool down, std::vector<GxSysWindowMessage>& out);

    bool m_DoubleClicks = false;
    int32_t m_OriginX = 0;
    int32_t m_OriginY = 0;
    uint32_t m_Buttons = 0;  // GX_MK_ button bits held
    uint16_t m_Mod = 0;      // SDL modifier state of the latest key event
};

// The virtual-key code of a key; 0 when it has none.
uint32_t GxSysVirtualKeyFromSdl(const SDL_Keysym& key);
