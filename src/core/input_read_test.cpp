/*
 * Feeds hand-built keyboard, mouse and pad states to the readers and compares the resulting down
 * bits, stick records and changed flags. Most tests are tables of cases, each run on a fresh
 * device because the readers only add to what is already there. DownBits turns the bit set into a
 * list, so a comparison also catches bits that should not have been set. Edges are left out, as no
 * test here calls UpdateEdges.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/input_read_internal.h"
#include "core/key_code.h"

namespace {

// The down bits of a device, as a sorted list, for readable comparisons.
std::vector<int> DownBits(const GxInputDevice& d) {
    // Bits come out in ascending order, so expected lists must be written that way too: up, down,
    // left, right within a direction group.
    std::vector<int> bits;
    for (int b = 0; b < 256; ++b) {
        if (d.m_Down.test(static_cast<size_t>(b))) bits.push_back(b);
    }
    return bits;
}

// The low byte of a key code is its bit number within the device, which is what the down set is
// indexed by.
int ReadKeyBit(uint16_t code) {
    return code & 0xFF;
}

TEST(GxInputReadTest, KeyboardKeysSetTheirScanCodeBitsAndEmulatedSticks) {
    struct Case {
        std::vector<uint8_t> keys;
        int stick;
        float x, y;
    };
    const Case kCases[] = {
        {{GX_SCAN_UP}, 0, 0, -600},
        {{GX_SCAN_DOWN, GX_SCAN_RIGHT}, 0, 600, 600},
        {{GX_SCAN_LEFT, GX_SCAN_RIGHT}, 0, 0, 0},  // both ways: moved, back to the centre
        {{GX_SCAN_NUMPAD8, GX_SCAN_NUMPAD4}, 1, -600, -600},
        {{GX_SCAN_NUMPAD6}, 1, 600, 0},
        {{GX_SCAN_W, GX_SCAN_D}, 2, 600, -600},
        {{GX_SCAN_S}, 2, 0, 600},
    };
    for (const Case& c : kCases) {
        GxInputDevice d;
        GxSysKeyboardState s;
        for (uint8_t k : c.keys) s.m_Keys[k] = 0x80;
        GxInputReadKeyboardState(d, s);
        SCOPED_TRACE(testing::Message() << "stick " << c.stick << " key " << int(c.keys[0]));
        EXPECT_EQ(DownBits(d).size(), c.keys.size());
        for (uint8_t k : c.keys) EXPECT_TRUE(d.IsDown(k));
        for (int n = 0; n < 3; ++n) {
            // Just the stick that owns the keys may be marked as changed, and it is marked even in
            // the left and right case, where it ends at the centre.
            EXPECT_EQ(d.m_StickChanged[n], n == c.stick);
            if (n != c.stick) {
                EXPECT_EQ(d.m_Stick[n].x, 0.0f);
            }
        }
        EXPECT_EQ(d.m_Stick[c.stick].x, c.x);
        EXPECT_EQ(d.m_Stick[c.stick].y, c.y);
    }
}

TEST(GxInputReadTest, KeyboardReadsOnlyCodesOneTo237AndOnlyTheHighBit) {
    GxInputDevice d;
    GxSysKeyboardState s;
    s.m_Keys[0] = 0x80;
    s.m_Keys[0xED] = 0x80;
    s.m_Keys[0xEE] = 0x80;
    s.m_Keys[0xFF] = 0x80;
    // Every bit but the high one is set, so a reader that tested for non-zero would wrongly report
    // this key as down.
    s.m_Keys[0x1C] = 0x7F;
    GxInputReadKeyboardState(d, s);
    // 0xED is 237, the last code the reader looks at; code 0 and those from 0xEE up are skipped
    // although their high bit is set.
    EXPECT_EQ(DownBits(d), std::vector<int>{0xED});
    EXPECT_FALSE(d.m_StickChanged[0] || d.m_StickChanged[1] || d.m_StickChanged[2]);
}

TEST(GxInputReadTest, MouseButtonsMotionAndWheel) {
    struct Case {
        std::vector<int> buttons;
        int32_t x, y, wheel;
        std::vector<int> bits;
        bool motionChanged, wheelChanged;
    };
    const Case kCases[] = {
        {{0}, 0, 0, 0, {ReadKeyBit(KC_MOUSE_LEFT)}, false, false},
        {{1, 2}, 0, 0, 0, {ReadKeyBit(KC_MOUSE_RIGHT), ReadKeyBit(KC_MOUSE_MIDDLE)}, false, false},
        {{7}, 0, 0, 0, {ReadKeyBit(KC_MOUSE_BTN8)}, false, false},
        {{}, 5, -3, 0, {}, true, false},
        {{}, 0, 0, 120, {ReadKeyBit(KC_MOUSE_WHEEL_UP)}, false, true},
        {{}, 0, 0, -240, {ReadKeyBit(KC_MOUSE_WHEEL_DOWN)}, false, true},
        // One unit either way is no notch.
        {{}, 0, 0, 1, {}, false, false},
        {{}, 0, 0, -1, {}, false, false},
        {{}, 0, 0, 2, {ReadKeyBit(KC_MOUSE_WHEEL_UP)}, false, true},
    };
    for (const Case& c : kCases) {
        GxInputDevice d;
        GxSysMouseState s;
        for (int b : c.buttons) s.m_Buttons[b] = 0x80;
        s.m_X = c.x;
        s.m_Y = c.y;
        s.m_Wheel = c.wheel;
        GxInputReadMouseState(d, s);
        SCOPED_TRACE(testing::Message() << "wheel " << c.wheel << " x " << c.x);
        EXPECT_EQ(DownBits(d), c.bits);
        EXPECT_EQ(d.m_Stick[0].x, static_cast<float>(c.x));
        EXPECT_EQ(d.m_Stick[0].y, static_cast<float>(c.y));
        EXPECT_EQ(d.m_StickChanged[0], c.motionChanged);
        // Holds for the one-unit cases as well: a wheel of 1 is stored as 1.0 while its bit and
        // changed flag stay off.
        EXPECT_EQ(d.m_Stick[1].y, static_cast<float>(c.wheel));
        EXPECT_EQ(d.m_StickChanged[1], c.wheelChanged);
    }
}

TEST(GxInputReadTest, StickSectorsFollowTheDirectionTable) {
    struct Case {
        int32_t degrees;
        uint32_t dirs;
    };
    const uint32_t U = kGxInputDirUp, D = kGxInputDirDown, L = kGxInputDirLeft, R = kGxInputDirRight;
    // Both sides of each sector boundary are listed, such as 67 and 68, along with the limits of
    // the accepted range: 365 still counts as up, while 366 and -1 give nothing.
    const Case kCases[] = {
        {0, U},       {22, U},      {23, U | R}, {67, U | R},  {68, R},      {112, R}, {113, D | R},
        {157, D | R}, {158, D},     {202, D},    {203, D | L}, {247, D | L}, {248, L}, {292, L},
        {293, U | L}, {336, U | L}, {337, U},    {360, U},     {365, U},     {366, 0}, {-1, 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(GxInputSectorDirections(c.degrees), c.dirs) << c.degrees;
}

TEST(GxInputReadTest, PadSticksGiveDirectionsOutsideTheDeadZone) {
    const int U = ReadKeyBit(KC_PAD_DIR1_UP), D = ReadKeyBit(KC_PAD_DIR1_DOWN),
              L = ReadKeyBit(KC_PAD_DIR1_LEFT), R = ReadKeyBit(KC_PAD_DIR1_RIGHT);
    struct Case {
        int32_t x, y;
        std::vector<int> bits;
    };
    // Positive y is down, so (0, -1000) is up. For (-700, -700) atan2 gives -135 degrees, and 180
    // + 135 = 315 falls in the up and left sector. The pair (0, -600) and (0, -601) pins the dead
    // zone as inclusive.
    const Case kCases[] = {
        {0, -1000, {U}},      {700, 700, {D, R}},  // 135 degrees: a diagonal gives two directions
        {-700, -700, {U, L}}, {1000, 0, {R}},     {-1000, 0, {L}},
        {0, 1000, {D}},       {0, -600, {}},  // exactly the dead zone's edge: nothing
        {424, -424, {}},                      // inside it
        {0, -601, {U}},
    };
    for (const Case& c : kCases) {
        GxInputDevice d;
        GxSysPadState s;
        s.m_X = c.x;
        s.m_Y = c.y;
        GxInputReadPadState(d, s);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(DownBits(d), c.bits);
        // The flag follows the directions, while the record below must hold the raw values even
        // inside the dead zone.
        EXPECT_EQ(d.m_StickChanged[0], !c.bits.empty());
        EXPECT_EQ(d.m_Stick[0].x, static_cast<float>(c.x));
        EXPECT_EQ(d.m_Stick[0].y, static_cast<float>(c.y));
    }
}

TEST(GxInputReadTest, SecondStickAndTriggersDependOnTheStickMode) {
    GxSysPadState s;
    s.m_Z = 900;
    s.m_RZ = 0;
    s.m_RX = -800;
    s.m_RY = 100;

    GxInputDevice mode0;
    // Here Z is the second stick's x, so (900, 0) is 90 degrees, right. The same 900 is over the
    // trigger threshold but must not set a trigger bit in this mode.
    GxInputReadPadState(mode0, s);
    EXPECT_EQ(mode0.m_Stick[1].x, 900.0f);
    EXPECT_EQ(mode0.m_Stick[1].y, 0.0f);
    EXPECT_EQ(DownBits(mode0), std::vector<int>{ReadKeyBit(KC_PAD_DIR2_RIGHT)});

    GxInputDevice mode1;
    mode1.m_StickMode = 1;
    // Now the stick is (-800, 100), about 262 degrees and so left, and the Z value of 900 shows up
    // as the left trigger, bit 11, instead.
    GxInputReadPadState(mode1, s);
    EXPECT_EQ(mode1.m_Stick[1].x, -800.0f);
    EXPECT_EQ(mode1.m_Stick[1].y, 100.0f);
    EXPECT_EQ(DownBits(mode1),
              (std::vector<int>{ReadKeyBit(KC_PAD_BTN01) + 10, ReadKeyBit(KC_PAD_DIR2_LEFT)}));

    struct Trigger {
        int32_t z;
        std::vector<int> bits;
    };
    // The threshold itself does not count: 400 and -400 give nothing, and one unit further sets
    // bit 11 for positive or bit 12 for negative values.
    for (const Trigger& t : {Trigger{401, {11}}, Trigger{400, {}}, Trigger{-400, {}}, Trigger{-401, {12}}}) {
        GxInputDevice d;
        d.m_StickMode = 1;
        GxSysPadState p;
        p.m_Z = t.z;
        GxInputReadPadState(d, p);
        EXPECT_EQ(DownBits(d), t.bits) << t.z;
    }
}

TEST(GxInputReadTest, HatsSetTheirDirectionAndRecord) {
    struct Case {
        uint32_t pov;
        float x, y;
        std::vector<int> bits;
    };
    const int U = ReadKeyBit(KC_PAD_POV1_UP), D = ReadKeyBit(KC_PAD_POV1_DOWN),
              L = ReadKeyBit(KC_PAD_POV1_LEFT), R = ReadKeyBit(KC_PAD_POV1_RIGHT);
    // Angles are in hundredths of a degree clockwise from up: 13500 is 135 degrees, down and
    // right, giving the record (600, 600). A diagonal moves both axes by the full 600, so it is
    // longer than a single direction.
    const Case kCases[] = {
        {0, 0, -600, {U}},         {4500, 600, -600, {U, R}},   {9000, 600, 0, {R}},
        {13500, 600, 600, {D, R}}, {18000, 0, 600, {D}},        {22500, -600, 600, {D, L}},
        {27000, -600, 0, {L}},     {31500, -600, -600, {U, L}}, {0xFFFFFFFF, 0, 0, {}},
        {0x0000FFFF, 0, 0, {}},  // centred by its low word
    };
    for (const Case& c : kCases) {
        GxInputDevice d;
        GxSysPadState s;
        s.m_POV[0] = c.pov;
        GxInputReadPadState(d, s);
        SCOPED_TRACE(c.pov);
        EXPECT_EQ(DownBits(d), c.bits);
        EXPECT_EQ(d.m_Stick[2].x, c.x);
        EXPECT_EQ(d.m_Stick[2].y, c.y);
        EXPECT_EQ(d.m_StickChanged[2], !c.bits.empty());
        // The second hat is never set in these cases, so its record must stay unmarked.
        EXPECT_FALSE(d.m_StickChanged[3]);
    }
    // The second hat has its own bits and record.
    GxInputDevice d;
    GxSysPadState s;
    s.m_POV[1] = 9000;
    GxInputReadPadState(d, s);
    // The full list is compared, so a right direction leaking into the first hat's group would
    // fail here.
    EXPECT_EQ(DownBits(d), std::vector<int>{ReadKeyBit(KC_PAD_POV2_RIGHT)});
    EXPECT_EQ(d.m_Stick[3].x, 600.0f);
    EXPECT_TRUE(d.m_StickChanged[3]);
}

TEST(GxInputReadTest, PadButtonsOneToSixteen) {
    GxInputDevice d;
    GxSysPadState s;
    s.m_Buttons[0] = 0x80;
    s.m_Buttons[15] = 0x80;
    s.m_Buttons[16] = 0x80;  // beyond the sixteen the key codes name
    GxInputReadPadState(d, s);
    // Bits 1 and 16 are the two ends of the button range; the seventeenth button is held too but
    // must leave no bit behind.
    EXPECT_EQ(DownBits(d), (std::vector<int>{ReadKeyBit(KC_PAD_BTN01), ReadKeyBit(KC_PAD_BTN16)}));
}

}  // namespace
