// Translation between SDL's key numbers (USB usage based) and the set-1 scan
// codes of scan_code.h. Several SDL numbers may name one key (print screen and
// system request); the first one listed is the one a scan code maps back to.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

struct GxSysSdlScanCodePair {
    SDL_Scancode m_Sdl;
    uint8_t m_ScanCode;
};

// 0 for an SDL key without a scan code of ours.
uint8_t GxSysScanCodeFromSdl(SDL_Scancode sdl);
// SDL_SCANCODE_UNKNOWN for a scan code no SDL key produces.
SDL_Scancode GxSysSdlFromScanCode(uint8_t scanCode);
// The whole table, for tests.
std::span<const GxSysSdlScanCodePair> GxSysSdlScanCodeTable();
