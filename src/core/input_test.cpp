/*
 * Runs GxInputSystem on a fake input source, so that a test can decide what the devices report.
 * The tests set keys, buttons, axes or acquire results on the source, call Poll, and read back the
 * device records and the action device that the key map fills from them. Pressed and released
 * compare one poll with the one before, so the number and order of polls matter. One fixture adds
 * a recording log console; the other sends the device log to a file, to compare what Init writes.
 */
#include "core/input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "support/platform/fake_input_source.h"

namespace {

namespace fs = std::filesystem;

// Keeps each log output as a separate string, so that a test can count the messages as well as
// compare their text.
class RecordingConsole : public GxDebugListenerBase {
public:
    void OnDebugOutput(const GxWChar* text, int32_t) override { lines.emplace_back(text); }
    std::vector<GxWString> lines;
};

// Strips the device part of a key code and leaves the bit inside that device's record:
// KC_MOUSE_WHEEL_UP, 0x121, becomes 0x21. With the device gone, the KC_PAD codes also serve to
// read the second pad's record.
int KeyBit(uint16_t code) {
    return code & 0xFF;
}

// A system on a fake source with a keyboard, a mouse and two pads.
class GxInputSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // The console goes in and the error count is zeroed before Init, so anything Init reported
        // would show up in the counts the tests compare.
        GxSetLogConsole(&m_Console);
        GxResetErrorCount();
        ASSERT_TRUE(m_Input.Init(m_Source));
    }
    void TearDown() override { GxSetLogConsole(nullptr); }

    GxFakeInputSource::Device& Keyboard() { return m_Source.At(GxSysInputDeviceKind::Keyboard); }
    GxInputDevice& Dev(int32_t n) { return *m_Input.GetDevice(n); }

    // Declared ahead of m_Input, and therefore destroyed after it, because Init is given a
    // reference to this source.
    GxFakeInputSource m_Source;
    GxInputSystem m_Input;
    RecordingConsole m_Console;
};

TEST_F(GxInputSystemTest, PollReadsEveryDeviceWithItsEdges) {
    m_Source.SetKey(GX_SCAN_SPACE, true);
    m_Source.SetMouseButton(0, true);
    m_Source.m_Mouse.m_Wheel = 120;
    m_Source.SetPadButton(0, 2, true);
    // Far enough right to count as a direction: the axis is expected to set bit 0x24, the low byte
    // of KC_PAD_DIR1_RIGHT, in the second pad's record.
    m_Source.m_Pads[1].m_X = 1000;
    m_Input.Poll();
    EXPECT_TRUE(Dev(kGxInputKeyboard).IsPressed(GX_SCAN_SPACE));
    EXPECT_TRUE(Dev(kGxInputMouse).IsPressed(KeyBit(KC_MOUSE_LEFT)));
    EXPECT_TRUE(Dev(kGxInputMouse).IsPressed(KeyBit(KC_MOUSE_WHEEL_UP)));
    EXPECT_TRUE(Dev(kGxInputPad1).IsPressed(KeyBit(KC_PAD_BTN03)));
    EXPECT_TRUE(Dev(kGxInputPad2).IsPressed(KeyBit(KC_PAD_DIR1_RIGHT)));

    m_Source.SetKey(GX_SCAN_SPACE, false);
    m_Input.Poll();
    EXPECT_TRUE(Dev(kGxInputKeyboard).IsReleased(GX_SCAN_SPACE));
    EXPECT_TRUE(Dev(kGxInputMouse).IsDown(KeyBit(KC_MOUSE_LEFT)));
    EXPECT_FALSE(Dev(kGxInputMouse).IsPressed(KeyBit(KC_MOUSE_LEFT)));
    // The wheel turned once: its bit goes up again on the next step.
    EXPECT_TRUE(Dev(kGxInputMouse).IsReleased(KeyBit(KC_MOUSE_WHEEL_UP)));
}

// Both passes poll the same stick and trigger position and change only m_StickMode, so stick
// record 1 and the second direction group must come out alike while the trigger's bit 0x0C
// differs.
TEST_F(GxInputSystemTest, TheRightStickAndTheTriggersWorkInBothStickModes) {
    // A controller with its right stick pushed right and down and its right
    // trigger pulled: the source lays the axes out for the mode the device reads.
    m_Source.m_UsePadAnalog[0] = true;
    m_Source.m_PadAnalog[0].m_RightX = 800;
    m_Source.m_PadAnalog[0].m_RightY = 800;
    m_Source.m_PadAnalog[0].m_RightTrigger = 1000;
    const struct {
        int32_t mode;
        bool rightTriggerButton;  // only mode 1 turns the triggers into buttons
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Dev(kGxInputPad1).m_StickMode = c.mode;
        m_Input.Poll();
        const GxInputDevice& pad = Dev(kGxInputPad1);
        EXPECT_EQ(pad.m_Stick[1].x, 800.0f);
        EXPECT_EQ(pad.m_Stick[1].y, 800.0f);
        // Expected in the second pass too, where the stick reads the same 800 as before, so the
        // flag does not depend on the value having moved since the last poll.
        EXPECT_TRUE(pad.m_StickChanged[1]);
        EXPECT_TRUE(pad.IsDown(KeyBit(KC_PAD_DIR2_RIGHT)));
        EXPECT_TRUE(pad.IsDown(KeyBit(KC_PAD_DIR2_DOWN)));
        EXPECT_FALSE(pad.IsDown(KeyBit(KC_PAD_DIR1_RIGHT)));
        EXPECT_EQ(pad.IsDown(KeyBit(KC_PAD_BTN12)), c.rightTriggerButton);
    }
}

TEST_F(GxInputSystemTest, ActionDeviceFollowsTheKeyMapInEveryLayerButTheSecondPadNever) {
    ASSERT_TRUE(m_Input.SetKeyMap(KC_KEYB_SPACE, 5, 1));
    ASSERT_TRUE(m_Input.SetKeyMap(KC_KEYB_SPACE, 5, 4));  // the same action in two layers
    ASSERT_TRUE(m_Input.SetKeyMap(KC_KEYB_RETURN, 5, 7));
    ASSERT_TRUE(m_Input.SetKeyMap(KC_MOUSE_RIGHT, 6, 3));
    ASSERT_TRUE(m_Input.SetKeyMap(KC_PAD_BTN01, 7, 2));
    ASSERT_TRUE(m_Input.SetKeyMap(KC_PAD_POV1_UP, 8, 6));
    ASSERT_TRUE(m_Input.SetKeyMap(KC_KEYB_Z, 9, 0));  // layer 0 is never read

    struct Step {
        std::vector<uint8_t> keys;
        bool mouseRight, pad1Button, pad2Button, pad1HatUp;
        std::vector<int> actions;
    };
    // Space and return together still give a single 5, because their layers all set the same
    // action bit. In the fourth step Z is down, but its binding sits in layer 0, so the pad's 7
    // and 8 stand alone.
    const Step kSteps[] = {
        {{GX_SCAN_SPACE}, false, false, false, false, {5}},
        {{GX_SCAN_SPACE, GX_SCAN_RETURN}, false, false, false, false, {5}},
        {{GX_SCAN_RETURN}, true, false, false, false, {5, 6}},
        {{GX_SCAN_Z}, false, true, false, true, {7, 8}},
        {{}, false, false, true, false, {}},  // the second pad's button 1
    };
    for (const Step& s : kSteps) {
        for (int k = 0; k < 256; ++k) m_Source.SetKey(static_cast<uint8_t>(k), false);
        for (uint8_t k : s.keys) m_Source.SetKey(k, true);
        m_Source.SetMouseButton(1, s.mouseRight);
        m_Source.SetPadButton(0, 0, s.pad1Button);
        m_Source.SetPadButton(1, 0, s.pad2Button);
        // The hat reports an angle, with 0 for up, so its rest position needs a separate value,
        // 0xFFFFFFFF.
        m_Source.m_Pads[0].m_POV[0] = s.pad1HatUp ? 0 : 0xFFFFFFFF;
        m_Input.Poll();
        std::vector<int> actions;
        for (int b = 0; b < 256; ++b) {
            if (m_Input.GetActionDevice().IsDown(b)) actions.push_back(b);
        }
        EXPECT_EQ(actions, s.actions);
    }
    // The last step's button did reach the second pad's own record, so its empty action list comes
    // from the key map and not from a missed read.
    EXPECT_TRUE(Dev(kGxInputPad2).IsDown(KeyBit(KC_PAD_BTN01)));
}

// Binds two keys to action 3 in one layer. The action's edges come from its own combined state:
// going from A to B is a release and a press on the keyboard, but bit 3 stays down throughout.
TEST_F(GxInputSystemTest, ActionDeviceHasItsOwnEdgesAndAnyAction) {
    m_Input.SetKeyMap(KC_KEYB_A, 3, 1);
    m_Input.SetKeyMap(KC_KEYB_B, 3, 1);
    EXPECT_FALSE(m_Input.AnyAction());
    m_Source.SetKey(GX_SCAN_A, true);
    m_Input.Poll();
    EXPECT_TRUE(m_Input.GetActionDevice().IsPressed(3));
    // Changing from one bound key to the other keeps the action down without a new press.
    m_Source.SetKey(GX_SCAN_A, false);
    m_Source.SetKey(GX_SCAN_B, true);
    m_Input.Poll();
    EXPECT_TRUE(m_Input.GetActionDevice().IsDown(3));
    EXPECT_FALSE(m_Input.GetActionDevice().IsPressed(3));
    m_Source.SetKey(GX_SCAN_B, false);
    m_Input.Poll();
    EXPECT_TRUE(m_Input.GetActionDevice().IsReleased(3));
    EXPECT_TRUE(m_Input.AnyAction());  // a release is still an action
    m_Input.Poll();
    EXPECT_FALSE(m_Input.AnyAction());
}

// The arguments of SetAnalogBinding are the action device's stick, the source device and that
// device's stick record, with -1 for no source. Values and changed flag arrive together on the
// next poll.
TEST_F(GxInputSystemTest, AnalogBindingsCopyStickRecordsIntoTheActionDevice) {
    ASSERT_TRUE(m_Input.SetAnalogBinding(0, kGxInputPad1, 0));
    ASSERT_TRUE(m_Input.SetAnalogBinding(2, kGxInputKeyboard, 2));
    ASSERT_TRUE(m_Input.SetAnalogBinding(3, kGxInputPad1, -1));  // none
    m_Source.m_Pads[0].m_X = -300;
    m_Source.m_Pads[0].m_Y = 900;
    m_Source.SetKey(GX_SCAN_W, true);
    m_Input.Poll();
    const GxInputDevice& a = m_Input.GetActionDevice();
    EXPECT_EQ(a.m_Stick[0].x, -300.0f);
    EXPECT_EQ(a.m_Stick[0].y, 900.0f);
    EXPECT_TRUE(a.m_StickChanged[0]);
    EXPECT_EQ(a.m_Stick[2].y, -600.0f);
    EXPECT_TRUE(a.m_StickChanged[2]);
    EXPECT_FALSE(a.m_StickChanged[1]);
    EXPECT_FALSE(a.m_StickChanged[3]);
    m_Input.ResetAnalogBindings();
    m_Input.Poll();
    // The pad still stands at 900, so the zero shows that an unbound stick does not keep its last
    // value.
    EXPECT_EQ(m_Input.GetActionDevice().m_Stick[0].y, 0.0f);
}

TEST_F(GxInputSystemTest, LostDeviceIsAskedBackABoundedNumberOfTimesAndReadsAllUp) {
    m_Source.SetKey(GX_SCAN_ESCAPE, true);
    m_Input.Poll();
    ASSERT_TRUE(Dev(kGxInputKeyboard).IsPressed(GX_SCAN_ESCAPE));

    // Unplugged: every read and every acquire answers "lost".
    Keyboard().m_ReadResult = GxSysInputResult::InputLost;
    Keyboard().m_AcquireResult = GxSysInputResult::InputLost;
    Keyboard().m_AcquireCalls = 0;
    m_Input.Poll();
    EXPECT_EQ(Keyboard().m_AcquireCalls, kGxInputAcquireAttempts);
    EXPECT_TRUE(Dev(kGxInputKeyboard).IsReleased(GX_SCAN_ESCAPE));
    EXPECT_TRUE(Dev(kGxInputKeyboard).m_Down.none());
    m_Input.Poll();
    // The limit holds per poll: the second one spends the full number of attempts again.
    EXPECT_EQ(Keyboard().m_AcquireCalls, 2 * kGxInputAcquireAttempts);

    // Another answer than "lost" ends the asking at once.
    Keyboard().m_AcquireResult = GxSysInputResult::Failed;
    Keyboard().m_AcquireCalls = 0;
    m_Input.Poll();
    EXPECT_EQ(Keyboard().m_AcquireCalls, 1);

    // Back again: the held key is a fresh press.
    Keyboard().m_ReadResult = GxSysInputResult::Ok;
    Keyboard().m_AcquireResult = GxSysInputResult::Ok;
    m_Input.Poll();
    EXPECT_TRUE(Dev(kGxInputKeyboard).IsPressed(GX_SCAN_ESCAPE));
}

TEST_F(GxInputSystemTest, LostPadIsAskedBackTheSameWay) {
    auto& pad = m_Source.At(GxSysInputDeviceKind::Pad0);
    m_Source.SetPadButton(0, 0, true);
    m_Input.Poll();
    pad.m_ReadResult = GxSysInputResult::InputLost;
    pad.m_AcquireResult = GxSysInputResult::InputLost;
    m_Input.Poll();
    EXPECT_EQ(pad.m_AcquireCalls, kGxInputAcquireAttempts);
    EXPECT_TRUE(Dev(kGxInputPad1).IsReleased(KeyBit(KC_PAD_BTN01)));
}

TEST_F(GxInputSystemTest, DeactivationGivesUpTheDevicesAndActivationTakesThemBack) {
    m_Source.SetKey(GX_SCAN_TAB, true);
    m_Input.SetActive(false);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_FALSE(m_Source.At(static_cast<GxSysInputDeviceKind>(k)).m_Acquired);
    // While another window has the input, acquiring fails and nothing is read.
    for (int32_t k = 0; k < 4; ++k)
        m_Source.At(static_cast<GxSysInputDeviceKind>(k)).m_AcquireResult = GxSysInputResult::Failed;
    m_Input.Poll();
    EXPECT_TRUE(Dev(kGxInputKeyboard).m_Down.none());
    // Restored ahead of SetActive(true), which acquires at once, as the check before the next poll
    // demands.
    for (int32_t k = 0; k < 4; ++k)
        m_Source.At(static_cast<GxSysInputDeviceKind>(k)).m_AcquireResult = GxSysInputResult::Ok;
    m_Input.SetActive(true);
    for (int32_t k = 0; k < 4; ++k) EXPECT_TRUE(m_Source.At(static_cast<GxSysInputDeviceKind>(k)).m_Acquired);
    m_Input.Poll();
    // Tab has been held since the start, but no successful read has seen it yet, so it arrives as
    // a new press.
    EXPECT_TRUE(Dev(kGxInputKeyboard).IsPressed(GX_SCAN_TAB));
}

// Each bad key-map write breaks one limit by a single step, such as code 0x260 where the last
// valid one is 0x25F. It must return false, add one error and leave the table as it was.
TEST_F(GxInputSystemTest, OutOfRangeKeyMapAndBindingWritesAreRefusedAndReported) {
    struct Write {
        int32_t code, action, layer;
    };
    const Write kBad[] = {{0x260, 1, 1}, {-1, 1, 1},     {0x39, 1, 8},
                          {0x39, 1, -1}, {0x39, 256, 1}, {0x39, -1, 1}};
    for (const Write& w : kBad) EXPECT_FALSE(m_Input.SetKeyMap(w.code, w.action, w.layer));
    EXPECT_EQ(GxGetErrorCount(), 6);
    ASSERT_EQ(m_Console.lines.size(), 6u);
    EXPECT_EQ(m_Console.lines[0],
              u"GxInputSetKeyMap/キーマップの指定が範囲外です (KeyCode=0x260/Action=1/Layer=1)\n");
    for (int32_t layer = 0; layer < kGxInputKeyMapLayers; ++layer)
        EXPECT_EQ(m_Input.GetKeyMap(0x39, layer), 0);

    // The edges of the table are fine.
    EXPECT_TRUE(m_Input.SetKeyMap(0x25F, 255, 7));
    EXPECT_TRUE(m_Input.SetKeyMap(0, 0, 0));
    EXPECT_EQ(m_Input.GetKeyMap(0x25F, 7), 255);

    // A wrong stick, device, record and again stick: each refusal adds one error, which takes the
    // count from 6 to 10.
    EXPECT_FALSE(m_Input.SetAnalogBinding(4, kGxInputPad1, 0));
    EXPECT_FALSE(m_Input.SetAnalogBinding(0, 5, 0));
    EXPECT_FALSE(m_Input.SetAnalogBinding(0, kGxInputPad1, 4));
    EXPECT_FALSE(m_Input.SetAnalogBinding(-1, kGxInputPad1, 0));
    EXPECT_EQ(GxGetErrorCount(), 10);

    EXPECT_EQ(m_Input.GetDevice(-1), nullptr);
    EXPECT_EQ(m_Input.GetDevice(kGxInputDeviceCount), nullptr);
    EXPECT_EQ(m_Input.GetDevice(kGxInputAction), &m_Input.GetActionDevice());
}

// Starts past the first two bytes, the place of the byte order mark, and joins each pair with the
// low byte first: FB 30 gives 0x30FB. The bytes are unsigned because a sign-extended 0xFB would
// overwrite the high half. Carriage returns are dropped so that expected texts can use plain \n,
// and a file that cannot be opened gives an empty text.
GxWString ReadUtf16Log(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    GxWString text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c != u'\r') text.push_back(c);
    }
    return text;
}

// Gives each test a log file named after it, so that tests do not write into each other's. A file
// left from an earlier run is removed first, since its text would spoil the exact comparison.
class GxInputInitTest : public testing::Test {
protected:
    void SetUp() override {
        m_Log = fs::temp_directory_path() /
                ("gxinput_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".log");
        fs::remove(m_Log);
        GxSetDeviceLogPath(GxUtf8ToWide(m_Log.string()));
    }
    void TearDown() override {
        GxSetDeviceLogPath(u"");
        fs::remove(m_Log);
    }
    fs::path m_Log;
};

// Init succeeds although the mouse and the second pad are absent. The five m_PadCaps values are
// logged in order: type and flags as eight hex digits, then axes, buttons and hats in decimal.
TEST_F(GxInputInitTest, EachDeviceIsReportedOrSkipped) {
    GxFakeInputSource source;
    source.At(GxSysInputDeviceKind::Mouse).m_Present = false;
    source.At(GxSysInputDeviceKind::Pad1).m_Present = false;
    source.m_PadCaps[0] = {0x00010215, 3, 5, 10, 1};
    GxInputSystem input;
    ASSERT_TRUE(input.Init(source));
    EXPECT_EQ(ReadUtf16Log(m_Log),
              u"DirectInput8の初期化を開始します\n"
              u"\t・KEYBOARD 初期化成功\n"
              u"\t・MOUSE スキップ\n"
              u"\t・PAD0 初期化成功\n"
              u"\t\t·タイプ:0x00010215\n"
              u"\t\t·フラグ:0x00000003\n"
              u"\t\t·軸の数:5\n"
              u"\t\t·ボタンの数:10\n"
              u"\t\t·ハットスイッチの数:1\n"
              u"\t・PAD1 スキップ\n"
              u"DirectInput8の初期化完了\n");
    // A skipped device is never read; its record stays clear.
    source.SetMouseButton(0, true);
    input.Poll();
    EXPECT_TRUE(input.GetDevice(kGxInputMouse)->m_Down.none());
    input.Term();
    EXPECT_FALSE(source.m_IsOpen);
    EXPECT_FALSE(source.At(GxSysInputDeviceKind::Keyboard).m_Held);
}

TEST_F(GxInputInitTest, WithoutAnInputSystemNothingIsReadButTheActionDeviceStillWorks) {
    GxFakeInputSource source;
    source.m_OpenResult = false;
    GxInputSystem input;
    EXPECT_FALSE(input.Init(source));
    EXPECT_EQ(ReadUtf16Log(m_Log), u"DirectInput8の初期化に失敗しました\n");
    // After a failed Init the caller may still run its usual step; activating and polling then
    // simply produce no action.
    input.SetActive(true);
    input.Poll();
    EXPECT_FALSE(input.AnyAction());
}

// The key map and GetDevice are used here on a system that was never initialised.
TEST(GxInputGlobalTest, FunctionsWorkOnTheInstalledSystem) {
    GxInputSystem mine;
    GxInputSetSystem(&mine);
    EXPECT_TRUE(GxInputSetKeyMap(KC_KEYB_SPACE, 4, 2));
    EXPECT_EQ(mine.GetKeyMap(KC_KEYB_SPACE, 2), 4);
    EXPECT_EQ(GxInputGetDevice(kGxInputAction), &mine.GetActionDevice());
    // mine is a local, so it is uninstalled before it goes out of scope; GxInputGetSystem then
    // returns a different system.
    GxInputSetSystem(nullptr);
    EXPECT_NE(&GxInputGetSystem(), &mine);
}

}  // namespace
