/*
 * Checks the two-way lookup between key-code names and their numbers against two fixed lists: the
 * keyboard names in code order, and names paired with exact codes. The tests only read these
 * lists, so they can run in any order. Exact codes are pinned for the mouse, the pad and some
 * keys, while the rest of the keyboard is held in place by order and range. The last two tests
 * look at the table as a whole and at input that must find nothing.
 */
#include "core/key_code.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The keyboard names in the order of their codes, as the key maps document them.
const std::vector<GxWString> kKeyboardNames = {
    u"KC_KEYB_ESCAPE",
    u"KC_KEYB_1",
    u"KC_KEYB_2",
    u"KC_KEYB_3",
    u"KC_KEYB_4",
    u"KC_KEYB_5",
    u"KC_KEYB_6",
    u"KC_KEYB_7",
    u"KC_KEYB_8",
    u"KC_KEYB_9",
    u"KC_KEYB_0",
    u"KC_KEYB_MINUS",
    u"KC_KEYB_EQUALS",
    u"KC_KEYB_BACK",
    u"KC_KEYB_TAB",
    u"KC_KEYB_Q",
    u"KC_KEYB_W",
    u"KC_KEYB_E",
    u"KC_KEYB_R",
    u"KC_KEYB_T",
    u"KC_KEYB_Y",
    u"KC_KEYB_U",
    u"KC_KEYB_I",
    u"KC_KEYB_O",
    u"KC_KEYB_P",
    u"KC_KEYB_LBRACKET",
    u"KC_KEYB_RBRACKET",
    u"KC_KEYB_RETURN",
    u"KC_KEYB_LCONTROL",
    u"KC_KEYB_A",
    u"KC_KEYB_S",
    u"KC_KEYB_D",
    u"KC_KEYB_F",
    u"KC_KEYB_G",
    u"KC_KEYB_H",
    u"KC_KEYB_J",
    u"KC_KEYB_K",
    u"KC_KEYB_L",
    u"KC_KEYB_SEMICOLON",
    u"KC_KEYB_APOSTROPHE",
    u"KC_KEYB_GRAVE",
    u"KC_KEYB_LSHIFT",
    u"KC_KEYB_BACKSLASH",
    u"KC_KEYB_Z",
    u"KC_KEYB_X",
    u"KC_KEYB_C",
    u"KC_KEYB_V",
    u"KC_KEYB_B",
    u"KC_KEYB_N",
    u"KC_KEYB_M",
    u"KC_KEYB_COMMA",
    u"KC_KEYB_PERIOD",
    u"KC_KEYB_SLASH",
    u"KC_KEYB_RSHIFT",
    u"KC_KEYB_MULTIPLY",
    u"KC_KEYB_LMENU",
    u"KC_KEYB_SPACE",
    u"KC_KEYB_CAPITAL",
    u"KC_KEYB_F1",
    u"KC_KEYB_F2",
    u"KC_KEYB_F3",
    u"KC_KEYB_F4",
    u"KC_KEYB_F5",
    u"KC_KEYB_F6",
    u"KC_KEYB_F7",
    u"KC_KEYB_F8",
    u"KC_KEYB_F9",
    u"KC_KEYB_F10",
    u"KC_KEYB_NUMLOCK",
    u"KC_KEYB_SCROLL",
    u"KC_KEYB_NUMPAD7",
    u"KC_KEYB_NUMPAD8",
    u"KC_KEYB_NUMPAD9",
    u"KC_KEYB_SUBTRACT",
    u"KC_KEYB_NUMPAD4",
    u"KC_KEYB_NUMPAD5",
    u"KC_KEYB_NUMPAD6",
    u"KC_KEYB_ADD",
    u"KC_KEYB_NUMPAD1",
    u"KC_KEYB_NUMPAD2",
    u"KC_KEYB_NUMPAD3",
    u"KC_KEYB_NUMPAD0",
    u"KC_KEYB_DECIMAL",
    u"KC_KEYB_OEM_102",
    u"KC_KEYB_F11",
    u"KC_KEYB_F12",
    u"KC_KEYB_F13",
    u"KC_KEYB_F14",
    u"KC_KEYB_F15",
    u"KC_KEYB_KANA",
    u"KC_KEYB_ABNT_C1",
    u"KC_KEYB_CONVERT",
    u"KC_KEYB_NOCONVERT",
    u"KC_KEYB_YEN",
    u"KC_KEYB_ABNT_C2",
    u"KC_KEYB_NUMPADEQUALS",
    u"KC_KEYB_PREVTRACK",
    u"KC_KEYB_AT",
    u"KC_KEYB_COLON",
    u"KC_KEYB_UNDERLINE",
    u"KC_KEYB_KANJI",
    u"KC_KEYB_STOP",
    u"KC_KEYB_AX",
    u"KC_KEYB_UNLABELED",
    u"KC_KEYB_NEXTTRACK",
    u"KC_KEYB_NUMPADENTER",
    u"KC_KEYB_RCONTROL",
    u"KC_KEYB_MUTE",
    u"KC_KEYB_CALCULATOR",
    u"KC_KEYB_PLAYPAUSE",
    u"KC_KEYB_MEDIASTOP",
    u"KC_KEYB_VOLUMEDOWN",
    u"KC_KEYB_VOLUMEUP",
    u"KC_KEYB_WEBHOME",
    u"KC_KEYB_NUMPADCOMMA",
    u"KC_KEYB_DIVIDE",
    u"KC_KEYB_SYSRQ",
    u"KC_KEYB_RMENU",
    u"KC_KEYB_PAUSE",
    u"KC_KEYB_HOME",
    u"KC_KEYB_UP",
    u"KC_KEYB_PRIOR",
    u"KC_KEYB_LEFT",
    u"KC_KEYB_RIGHT",
    u"KC_KEYB_END",
    u"KC_KEYB_DOWN",
    u"KC_KEYB_NEXT",
    u"KC_KEYB_INSERT",
    u"KC_KEYB_DELETE",
    u"KC_KEYB_LWIN",
    u"KC_KEYB_RWIN",
    u"KC_KEYB_APPS",
    u"KC_KEYB_POWER",
    u"KC_KEYB_SLEEP",
    u"KC_KEYB_WAKE",
    u"KC_KEYB_WEBSEARCH",
    u"KC_KEYB_WEBFAVORITES",
    u"KC_KEYB_WEBREFRESH",
    u"KC_KEYB_WEBSTOP",
    u"KC_KEYB_WEBFORWARD",
    u"KC_KEYB_WEBBACK",
    u"KC_KEYB_MYCOMPUTER",
    u"KC_KEYB_MAIL",
    u"KC_KEYB_MEDIASELECT",
};

// A name and the code expected for it, used in both directions of the lookup. The name points at a
// string literal, so it needs no owner.
struct NamedCode {
    const char16_t* name;
    uint16_t code;
};

// Every mouse and pad name with its code, and keyboard codes that are well known.
const NamedCode kKnownCodes[] = {
    {u"KC_NONE", 0x000},
    {u"KC_KEYB_ESCAPE", 0x01},
    {u"KC_KEYB_RETURN", 0x1C},
    {u"KC_KEYB_SPACE", 0x39},
    {u"KC_KEYB_MEDIASELECT", 0xED},
    {u"KC_KEYB_UP", 0xC8},
    {u"KC_KEYB_DOWN", 0xD0},
    {u"KC_KEYB_LEFT", 0xCB},
    {u"KC_KEYB_RIGHT", 0xCD},
    {u"KC_KEYB_F11", 0x57},
    {u"KC_KEYB_F12", 0x58},
    {u"KC_KEYB_NUMPADENTER", 0x9C},
    {u"KC_KEYB_RCONTROL", 0x9D},
    {u"KC_KEYB_DELETE", 0xD3},
    {u"KC_KEYB_Z", 0x2C},
    {u"KC_KEYB_X", 0x2D},
    {u"KC_KEYB_A", 0x1E},
    {u"KC_KEYB_1", 0x02},
    {u"KC_MOUSE_LEFT", 0x101},
    {u"KC_MOUSE_RIGHT", 0x102},
    {u"KC_MOUSE_MIDDLE", 0x103},
    {u"KC_MOUSE_BTN4", 0x104},
    {u"KC_MOUSE_BTN5", 0x105},
    {u"KC_MOUSE_BTN6", 0x106},
    {u"KC_MOUSE_BTN7", 0x107},
    {u"KC_MOUSE_BTN8", 0x108},
    {u"KC_MOUSE_WHEEL_UP", 0x121},
    {u"KC_MOUSE_WHEEL_DOWN", 0x122},
    {u"KC_PAD_BTN01", 0x201},
    {u"KC_PAD_BTN02", 0x202},
    {u"KC_PAD_BTN03", 0x203},
    {u"KC_PAD_BTN04", 0x204},
    {u"KC_PAD_BTN05", 0x205},
    {u"KC_PAD_BTN06", 0x206},
    {u"KC_PAD_BTN07", 0x207},
    {u"KC_PAD_BTN08", 0x208},
    {u"KC_PAD_BTN09", 0x209},
    {u"KC_PAD_BTN10", 0x20A},
    {u"KC_PAD_BTN11", 0x20B},
    {u"KC_PAD_BTN12", 0x20C},
    {u"KC_PAD_BTN13", 0x20D},
    {u"KC_PAD_BTN14", 0x20E},
    {u"KC_PAD_BTN15", 0x20F},
    {u"KC_PAD_BTN16", 0x210},
    {u"KC_PAD_DIR1_UP", 0x221},
    {u"KC_PAD_DIR1_DOWN", 0x222},
    {u"KC_PAD_DIR1_LEFT", 0x223},
    {u"KC_PAD_DIR1_RIGHT", 0x224},
    {u"KC_PAD_DIR2_UP", 0x231},
    {u"KC_PAD_DIR2_DOWN", 0x232},
    {u"KC_PAD_DIR2_LEFT", 0x233},
    {u"KC_PAD_DIR2_RIGHT", 0x234},
    {u"KC_PAD_POV1_UP", 0x241},
    {u"KC_PAD_POV1_DOWN", 0x242},
    {u"KC_PAD_POV1_LEFT", 0x243},
    {u"KC_PAD_POV1_RIGHT", 0x244},
    {u"KC_PAD_POV2_UP", 0x251},
    {u"KC_PAD_POV2_DOWN", 0x252},
    {u"KC_PAD_POV2_LEFT", 0x253},
    {u"KC_PAD_POV2_RIGHT", 0x254},
};

// An unknown name also gives KC_NONE, so for the KC_NONE entry the first check cannot tell a hit
// from a miss; the way back from 0 to the name can.
TEST(GxKeyCodeTest, KnownNamesGiveTheirCodesAndBack) {
    for (const NamedCode& n : kKnownCodes) {
        // The trace prints the code in decimal: a failure for KC_MOUSE_LEFT, 0x101, shows 257.
        SCOPED_TRACE(testing::Message() << n.code);
        EXPECT_EQ(GxKeyCodeFromName(n.name), n.code);
        EXPECT_EQ(GxKeyCodeToName(n.code), GxWStringView(n.name));
    }
}

// Strictly rising codes pin the order without listing each number. The 144 names share the 237
// values from 1 to 0xED, so 93 of those values have no keyboard name. Two names swapped in the
// list, or two with one code, fail.
TEST(GxKeyCodeTest, KeyboardNamesAreTheScanCodesInAscendingOrder) {
    ASSERT_EQ(kKeyboardNames.size(), 144u);
    // Starting at 0 makes a name that is not found fail at any position: its code is then 0, which
    // is not above previous.
    int32_t previous = 0;
    for (const GxWString& name : kKeyboardNames) {
        int32_t code = GxKeyCodeFromName(name);
        // The names are plain ASCII, so copying each 16-bit unit into a char loses nothing.
        SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()));
        EXPECT_GT(code, previous);
        EXPECT_LE(code, 0xED);
        EXPECT_EQ(GxKeyCodeToName(code), name);
        // Set even after a failed check: a missing name puts 0 here, so the name after it is not
        // reported as well.
        previous = code;
    }
}

// 187 is 144 keyboard names, 10 mouse names, 32 pad names and KC_NONE. A name added to the table
// needs this number changed.
TEST(GxKeyCodeTest, TableHoldsExactly187DistinctNamesAndCodes) {
    auto names = GxKeyCodeNames();
    ASSERT_EQ(names.size(), 187u);
    std::set<GxWString> seenNames;
    std::set<uint16_t> seenCodes;
    for (const GxKeyCodeName& n : names) {
        // The second member is false when the value was already in the set, so a repeated name or
        // code fails where it appears again.
        EXPECT_TRUE(seenNames.insert(n.m_Name).second);
        EXPECT_TRUE(seenCodes.insert(n.m_Code).second);
        // An exclusive bound on the codes, not the number of names: with KC_PAD_POV2_RIGHT at
        // 0x254 it has to be at least 0x255.
        EXPECT_LT(n.m_Code, kGxKeyCodeCount);
        EXPECT_EQ(GxKeyCodeFromName(n.m_Name), n.m_Code);
    }
    for (const GxWString& name : kKeyboardNames) EXPECT_EQ(seenNames.count(name), 1u);
}

// Names match whole and in exact case. KC_KEYB_F16 and KC_PAD_BTN17 lie one past the last key of
// their kind, and KC_PAD_BTN1 lacks its leading zero. KC_MOUSE_WHEEL begins two real names, so a
// lookup that accepted a matching beginning would fail here.
TEST(GxKeyCodeTest, AnythingButAnExactNameGivesNone) {
    const char16_t* kWrong[] = {u"",
                                u"kc_keyb_space",
                                u"KC_KEYB_space",
                                u"KC_KEYB_SPACE ",
                                u" KC_KEYB_SPACE",
                                u"KC_KEYB_",
                                u"KC_KEYB_F16",
                                u"KC_PAD_BTN17",
                                u"KC_PAD_BTN1",
                                u"SPACE",
                                u"KC_MOUSE_WHEEL"};
    for (const char16_t* name : kWrong) EXPECT_EQ(GxKeyCodeFromName(name), KC_NONE);
    // Codes without a name have no name on the way back either.
    for (int32_t code : {0x54, 0xEE, 0xFF, 0x100, 0x109, 0x211, 0x25F, 0x260, -1}) {
        // 0x54 is a gap inside the keyboard codes, 0xEE follows the last of them, 0x109 follows
        // KC_MOUSE_BTN8 and 0x211 follows KC_PAD_BTN16.
        EXPECT_TRUE(GxKeyCodeToName(code).empty()) << code;
    }
}

}  // namespace
