/*
 * Checks the mapping between SDL scan codes and one-byte key codes in both directions. One test
 * pins fixed pairs, another walks the whole table, then all 256 codes and the SDL range, and the
 * last covers SDL keys that share a code. NamedKeys supplies the full list of codes, so the table
 * walk can tell which named keys have no SDL key.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/input/scan_code.h"
#include "platform/input/sdl_scan_code_internal.h"

namespace {

// Every named key, by code.
std::map<int, std::string> NamedKeys() {
    std::map<int, std::string> keys;
// #name turns the key token of the list into the string stored under its code; if two entries had
// the same code, the later name would replace the earlier.
#define GX_NAMED_KEY(name, code) keys[code] = #name;
    GX_SYS_SCAN_CODE_LIST(GX_NAMED_KEY)
#undef GX_NAMED_KEY
    return keys;
}

TEST(GxSysSdlScanCodeTest, WellKnownKeys) {
    struct Case {
        SDL_Scancode sdl;
        uint8_t code;
    };
    // Codes above 0x7F matter here: Return is 0x1C and keypad Enter 0x9C, the same value with the
    // top bit set, so losing that bit would mix the two up.
    const Case kCases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},      {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},           {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_A, 0x1E},           {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_SPACE, 0x39},       {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},         {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_KP_7, 0x47},        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_ENTER, 0x9C},    {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},   {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_UP, 0xC8},          {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},       {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_DELETE, 0xD3},      {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_MEDIASELECT, 0xED}, {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // the yen key
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(GxSysScanCodeFromSdl(c.sdl), c.code) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(GxSysSdlFromScanCode(c.code), c.sdl) << int(c.code);
    }
}

TEST(GxSysSdlScanCodeTest, TableRoundTripsBothWays) {
    std::map<int, SDL_Scancode> first;  // the SDL key each code maps back to
    std::set<int> seenSdl;
    const auto named = NamedKeys();
    for (const GxSysSdlScanCodePair& p : GxSysSdlScanCodeTable()) {
        SCOPED_TRACE(SDL_GetScancodeName(p.m_Sdl));
        EXPECT_TRUE(seenSdl.insert(p.m_Sdl).second) << "listed twice";
        EXPECT_EQ(named.count(p.m_ScanCode), 1u) << "not a named key";
        EXPECT_EQ(GxSysScanCodeFromSdl(p.m_Sdl), p.m_ScanCode);
        // emplace keeps the first entry of a code, which is the one the reverse lookup must
        // return. Assigning would keep the last, and the loop below would expect the wrong key for
        // codes such as 0xB7.
        first.emplace(p.m_ScanCode, p.m_Sdl);
    }
    for (int code = 0; code < 256; ++code) {
        SDL_Scancode sdl = GxSysSdlFromScanCode(static_cast<uint8_t>(code));
        if (first.count(code)) {
            EXPECT_EQ(sdl, first[code]);
            EXPECT_EQ(GxSysScanCodeFromSdl(sdl), code);
        } else {
            EXPECT_EQ(sdl, SDL_SCANCODE_UNKNOWN) << code;
        }
    }
    // SDL keys outside the table have no code.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        if (!seenSdl.count(s)) {
            EXPECT_EQ(GxSysScanCodeFromSdl(static_cast<SDL_Scancode>(s)), 0) << s;
        }
    }
    // -1 and SDL_NUM_SCANCODES lie just outside the range on either side and must give 0 like any
    // key without a code.
    EXPECT_EQ(GxSysScanCodeFromSdl(static_cast<SDL_Scancode>(-1)), 0);
    EXPECT_EQ(GxSysScanCodeFromSdl(SDL_NUM_SCANCODES), 0);

    // Only keys of old Japanese and Brazilian keyboards that SDL does not tell apart are left out.
    std::set<std::string> missing;
    for (const auto& [code, name] : named) {
        if (!first.count(code)) missing.insert(name);
    }
    // Comparing the whole set fails both when another named key loses its mapping and when one of
    // these gains one.
    EXPECT_EQ(missing, (std::set<std::string>{"AT", "COLON", "UNDERLINE", "KANJI", "AX", "UNLABELED",
                                              "NUMPADCOMMA", "WAKE"}));
}

TEST(GxSysSdlScanCodeTest, SecondNamesOfAKeyMapBackToTheFirst) {
    EXPECT_EQ(GxSysScanCodeFromSdl(SDL_SCANCODE_SYSREQ), 0xB7);
    EXPECT_EQ(GxSysSdlFromScanCode(0xB7), SDL_SCANCODE_PRINTSCREEN);
    EXPECT_EQ(GxSysScanCodeFromSdl(SDL_SCANCODE_AUDIOMUTE), 0xA0);
    EXPECT_EQ(GxSysSdlFromScanCode(0xA0), SDL_SCANCODE_MUTE);
    EXPECT_EQ(GxSysScanCodeFromSdl(SDL_SCANCODE_NONUSHASH), 0x2B);
    EXPECT_EQ(GxSysSdlFromScanCode(0x2B), SDL_SCANCODE_BACKSLASH);
}

}  // namespace
