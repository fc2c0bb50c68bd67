/*
 * Checks GxKeyBindings end to end, from a hand-filled key-map table to the actions that come out
 * of a polled input system. The fixture holds the table, a fake source, the system and the
 * bindings. A test resets or applies the bindings, presses keys on the source and compares the
 * list of actions that are down, so a key counts as bound when its action really appears. Stored
 * codes and map entries are also read directly where the difference matters.
 */
#include "core/key_bindings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "foundation/log.h"
#include "support/platform/fake_input_source.h"

namespace {

// A key-map table filled by hand, records as the table file would give them.
class FakeKeyMap : public GxKeyMapTableBase {
public:
    // Keys fill the slots from the left, and an empty string leaves its slot empty, so {u"",
    // u"KC_KEYB_DOWN"} puts the key in slot 1. The caller keeps id within the table and the list
    // within kGxKeyMapKeySlots.
    void AddRow(int32_t id, int32_t group, std::initializer_list<const char16_t*> keys) {
        DBKeyMapRecord& r = m_Records[id];
        r.ID = id;
        r.Group = group;
        int32_t k = 0;
        for (const char16_t* key : keys) r.KeyCodeStr[k++] = key;
    }
    const DBKeyMapRecord* GetKeyMapRecord(int32_t id) const override {
        return id >= 0 && id < kGxKeyMapCapacity ? &m_Records[id] : nullptr;
    }

private:
    DBKeyMapRecord m_Records[kGxKeyMapCapacity];
};

// Lists the actions in ascending order, so expected lists must be sorted too.
std::vector<int> DownActions(GxInputSystem& input) {
    std::vector<int> actions;
    for (int b = 0; b < 256; ++b) {
        if (input.GetActionDevice().IsDown(b)) actions.push_back(b);
    }
    return actions;
}

class GxKeyBindingsTest : public testing::Test {
protected:
    void SetUp() override {
        // The rows cover keys on three devices, actions sharing a layer, gaps between keys, a name
        // in the wrong case, and the last row with the highest layer and last slot.
        m_KeyMap.AddRow(1, 1, {u"KC_KEYB_RETURN", u"KC_KEYB_SPACE", u"KC_MOUSE_LEFT", u"KC_PAD_BTN01"});
        m_KeyMap.AddRow(2, 2, {u"KC_KEYB_ESCAPE", u"KC_MOUSE_RIGHT"});
        m_KeyMap.AddRow(3, 2, {u"KC_KEYB_UP", u"KC_PAD_POV1_UP", u"KC_PAD_DIR1_UP"});
        m_KeyMap.AddRow(4, 1, {u"", u"KC_KEYB_DOWN"});
        m_KeyMap.AddRow(5, 1, {u"kc_keyb_x"});
        m_KeyMap.AddRow(63, 7, {u"KC_KEYB_F1", u"", u"", u"", u"", u"KC_KEYB_F2"});
        ASSERT_TRUE(m_Input.Init(m_Source));
        // Comes after Init, so that the error counts in the tests cover the bindings alone.
        GxResetErrorCount();
    }

    // Polls one step with exactly these keys down and returns the actions.
    std::vector<int> Press(std::initializer_list<uint8_t> keys) {
        // Resets the keyboard only; mouse and pad inputs set earlier on the source stay in force.
        for (int k = 0; k < 256; ++k) m_Source.SetKey(static_cast<uint8_t>(k), false);
        for (uint8_t k : keys) m_Source.SetKey(k, true);
        m_Input.Poll();
        return DownActions(m_Input);
    }

    FakeKeyMap m_KeyMap;
    GxFakeInputSource m_Source;
    GxInputSystem m_Input;
    GxKeyBindings m_Bindings;
};

TEST_F(GxKeyBindingsTest, ResetFillsTheBlockFromTheTableAndBindsEachActionInItsLayer) {
    m_Bindings.m_KeyCode[10][0] = KC_KEYB_Q;  // anything from before goes
    m_Bindings.ResetKeyBindings(m_KeyMap, m_Input);

    const int32_t kExpected[][kGxKeyMapKeySlots] = {
        {0, 0, 0, 0, 0, 0},
        {KC_KEYB_RETURN, KC_KEYB_SPACE, KC_MOUSE_LEFT, KC_PAD_BTN01, 0, 0},
        {KC_KEYB_ESCAPE, KC_MOUSE_RIGHT, 0, 0, 0, 0},
        {KC_KEYB_UP, KC_PAD_POV1_UP, KC_PAD_DIR1_UP, 0, 0, 0},
        {0, KC_KEYB_DOWN, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},  // an unknown name is stored as no key
    };
    for (int r = 0; r < 6; ++r) {
        for (int k = 0; k < kGxKeyMapKeySlots; ++k)
            EXPECT_EQ(m_Bindings.m_KeyCode[r][k], kExpected[r][k]) << r << "/" << k;
    }
    EXPECT_EQ(m_Bindings.m_KeyCode[63][0], KC_KEYB_F1);
    EXPECT_EQ(m_Bindings.m_KeyCode[63][5], KC_KEYB_F2);
    EXPECT_EQ(m_Bindings.m_KeyCode[10][0], 0);

    EXPECT_EQ(m_Input.GetKeyMap(KC_KEYB_RETURN, 1), 1);
    EXPECT_EQ(m_Input.GetKeyMap(KC_KEYB_ESCAPE, 2), 2);
    EXPECT_EQ(m_Input.GetKeyMap(KC_KEYB_F2, 7), 63);
    EXPECT_EQ(m_Input.GetKeyMap(KC_KEYB_RETURN, 2), 0);

    EXPECT_EQ(Press({GX_SCAN_SPACE}), std::vector<int>{1});
    EXPECT_EQ(Press({GX_SCAN_ESCAPE, GX_SCAN_UP}), (std::vector<int>{2, 3}));
    EXPECT_EQ(Press({GX_SCAN_DOWN, GX_SCAN_F1}), (std::vector<int>{4, 63}));
    // Row 5 spells its key in lower case, and names match exactly, so X was never bound to action
    // 5.
    EXPECT_EQ(Press({GX_SCAN_X}), std::vector<int>{});
    // An angle of 0 is the hat pushed up, which row 3 binds to action 3, so the action appears
    // with no key down.
    m_Source.m_Pads[0].m_POV[0] = 0;
    m_Source.SetPadButton(1, 0, true);  // the second pad drives nothing
    EXPECT_EQ(Press({}), std::vector<int>{3});
}

TEST_F(GxKeyBindingsTest, PadWordsSetTheStickModeAndTheAnalogBinding) {
    m_Bindings.m_PadStickMode = 1;
    // Feeds the first pad's stick record 1 to action stick 0; in stick mode 1 that record is read
    // from m_RX and m_RY.
    m_Bindings.m_PadStickBinding = 1;
    m_Bindings.ResetKeyBindings(m_KeyMap, m_Input);
    EXPECT_EQ(m_Input.GetDevice(kGxInputPad1)->m_StickMode, 1);
    m_Source.m_Pads[0].m_RX = 250;
    m_Source.m_Pads[0].m_RY = -700;
    m_Source.m_Pads[0].m_Z = 1000;  // the left trigger, button 11 in stick mode 1
    m_Input.Poll();
    EXPECT_EQ(m_Input.GetActionDevice().m_Stick[0].x, 250.0f);
    EXPECT_EQ(m_Input.GetActionDevice().m_Stick[0].y, -700.0f);
    EXPECT_TRUE(m_Input.GetDevice(kGxInputPad1)->IsDown(KC_PAD_BTN11 & 0xFF));

    // With no binding the action stick stays still.
    m_Bindings.m_PadStickBinding = -1;
    m_Bindings.ApplyKeyBindings(m_KeyMap, m_Input);
    m_Input.Poll();
    EXPECT_EQ(m_Input.GetActionDevice().m_Stick[0].y, 0.0f);
    // A binding of -1 is a valid value, so applying it reports no error.
    EXPECT_EQ(GxGetErrorCount(), 0);
}

// Row 1 loses its keys, and Q replaces escape in row 2. Applying clears the old map first, so
// return, space and escape stop working although the earlier reset had bound them.
TEST_F(GxKeyBindingsTest, ApplyBindsTheStoredKeysOnly) {
    m_Bindings.ResetKeyBindings(m_KeyMap, m_Input);
    for (int k = 0; k < kGxKeyMapKeySlots; ++k) m_Bindings.m_KeyCode[1][k] = 0;
    m_Bindings.m_KeyCode[2][0] = KC_KEYB_Q;
    m_Bindings.ApplyKeyBindings(m_KeyMap, m_Input);
    EXPECT_EQ(Press({GX_SCAN_RETURN, GX_SCAN_SPACE}), std::vector<int>{});
    EXPECT_EQ(Press({GX_SCAN_ESCAPE}), std::vector<int>{});
    EXPECT_EQ(Press({GX_SCAN_Q}), std::vector<int>{2});
    EXPECT_EQ(m_Input.GetKeyMap(KC_KEYB_Q, 2), 2);
}

// Wipes the stored keys directly, then expects ResetToDefaults to bring the table's codes back
// without touching an input system; the keys work again once they are applied.
TEST_F(GxKeyBindingsTest, ReturningToDefaultsKeepsTheTablesKeys) {
    m_Bindings.ResetKeyBindings(m_KeyMap, m_Input);
    for (auto& keys : m_Bindings.m_KeyCode) std::fill(std::begin(keys), std::end(keys), 0);
    m_Bindings.m_PadStickMode = 1;
    m_Bindings.m_PadStickBinding = 2;
    m_Bindings.ResetToDefaults(m_KeyMap);
    EXPECT_EQ(m_Bindings.m_PadStickMode, 0);
    EXPECT_EQ(m_Bindings.m_PadStickBinding, -1);
    EXPECT_EQ(m_Bindings.m_KeyCode[1][0], KC_KEYB_RETURN);
    EXPECT_EQ(m_Bindings.m_KeyCode[63][5], KC_KEYB_F2);
    m_Bindings.ApplyKeyBindings(m_KeyMap, m_Input);
    EXPECT_EQ(Press({GX_SCAN_RETURN}), std::vector<int>{1});
    EXPECT_EQ(m_Input.GetDevice(kGxInputPad1)->m_StickMode, 0);
}

// Layers run from 0 to 7, so SetKeyMap refuses group 9. The row has one key, hence one error, and
// the loop goes on with the remaining rows.
TEST_F(GxKeyBindingsTest, ARowWithALayerOutsideTheMapIsReportedAndTheOthersStillBind) {
    m_KeyMap.AddRow(6, 9, {u"KC_KEYB_G"});
    m_Bindings.ResetKeyBindings(m_KeyMap, m_Input);
    EXPECT_EQ(GxGetErrorCount(), 1);
    EXPECT_EQ(m_Bindings.m_KeyCode[6][0], KC_KEYB_G);  // stored, but bound nowhere
    EXPECT_EQ(Press({GX_SCAN_G}), std::vector<int>{});
    EXPECT_EQ(Press({GX_SCAN_RETURN}), std::vector<int>{1});
}

TEST(GxKeyBindingsClearTest, ClearEmptiesTheKeysAndThePadWords) {
    GxKeyBindings b;
    b.m_KeyCode[3][2] = KC_KEYB_A;
    b.m_PadStickMode = 1;
    b.m_PadStickBinding = 0;
    b.Clear();
    EXPECT_EQ(b.m_KeyCode[3][2], 0);
    EXPECT_EQ(b.m_PadStickMode, 0);
    EXPECT_EQ(b.m_PadStickBinding, -1);
}

}  // namespace
