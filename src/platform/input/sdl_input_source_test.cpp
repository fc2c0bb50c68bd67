/*
 * Tests the SDL input source without a real window or pad. Keyboard, mouse and focus events are
 * built by small helpers and handed straight to OnEvent, so each test decides exactly what arrives
 * between two reads. Pads are SDL virtual joysticks whose axes and buttons are set by hand and
 * take effect at the next poll. The fixture starts video and opens the source; each test then
 * gives it the focus, opens the devices and checks both the values and the result codes.
 */
#include <gtest/gtest.h>

#include "platform/input/sdl_input_source_internal.h"
#include "support/platform/sdl_test_events.h"

namespace {

SDL_Event FocusEvent(bool gained) {
    return GxTestWindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}
SDL_Event KeyEvent(SDL_Scancode s, bool down) {
    return GxTestKeyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, s);
}
SDL_Event ButtonEvent(Uint8 button, bool down) {
    return GxTestButtonEvent(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, button);
}
// The absolute position is passed as zero, since the source uses only the relative steps.
SDL_Event MotionEvent(int32_t dx, int32_t dy) {
    return GxTestMotionEvent(0, 0, dx, dy);
}
SDL_Event WheelEvent(float y, bool flipped = false) {
    return GxTestWheelEvent(y, 0, 0, flipped);
}

// Headless video (the offscreen driver) gives the keyboard and the mouse; a
// virtual controller stands in for a pad.
class GxSysSdlInputSourceTest : public testing::Test {
protected:
    // Video has to run before a keyboard or mouse can be opened, as OpenDevice refuses both
    // without it.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_TRUE(m_Source.Open());
    }
    // The reverse order of SetUp: the source lets go of its devices while SDL is still up. It also
    // closes any pad that a test left open.
    void TearDown() override {
        m_Source.Close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GxSysSdlInputSource m_Source;
};

TEST_F(GxSysSdlInputSourceTest, KeyboardFollowsKeyEventsWhileAcquired) {
    // Opening succeeds without the focus; only the acquisition inside it fails, as the next checks
    // show.
    ASSERT_TRUE(m_Source.OpenDevice(GxSysInputDeviceKind::Keyboard));
    GxSysKeyboardState s;
    // No window has the focus yet: the keyboard cannot be acquired.
    EXPECT_EQ(m_Source.Acquire(GxSysInputDeviceKind::Keyboard), GxSysInputResult::Failed);
    EXPECT_EQ(m_Source.ReadKeyboard(s), GxSysInputResult::NotAcquired);

    m_Source.OnEvent(FocusEvent(true));
    // The focus event alone acquires nothing, so the device that was opened earlier needs this
    // call.
    ASSERT_EQ(m_Source.Acquire(GxSysInputDeviceKind::Keyboard), GxSysInputResult::Ok);
    m_Source.OnEvent(KeyEvent(SDL_SCANCODE_UP, true));
    m_Source.OnEvent(KeyEvent(SDL_SCANCODE_A, true));
    m_Source.OnEvent(KeyEvent(SDL_SCANCODE_KP_HEXADECIMAL, true));  // no scan code: ignored
    ASSERT_EQ(m_Source.ReadKeyboard(s), GxSysInputResult::Ok);
    // Walks the whole array so that a stray entry shows up too, above all entry 0, where an
    // ignored key would land if it were stored. 0xC8 is the up arrow and 0x1E is A.
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(s.m_Keys[k], (k == 0xC8 || k == 0x1E) ? 0x80 : 0) << k;
    }
    m_Source.OnEvent(KeyEvent(SDL_SCANCODE_A, false));
    ASSERT_EQ(m_Source.ReadKeyboard(s), GxSysInputResult::Ok);
    // The read above already used up the press, so the release shows at once; the up arrow is
    // still held and stays down.
    EXPECT_EQ(s.m_Keys[0x1E], 0);
    EXPECT_EQ(s.m_Keys[0xC8], 0x80);

    // Losing the focus gives the device up and forgets the held key.
    m_Source.OnEvent(FocusEvent(false));
    EXPECT_EQ(m_Source.ReadKeyboard(s), GxSysInputResult::NotAcquired);
    m_Source.OnEvent(FocusEvent(true));
    ASSERT_EQ(m_Source.Acquire(GxSysInputDeviceKind::Keyboard), GxSysInputResult::Ok);
    ASSERT_EQ(m_Source.ReadKeyboard(s), GxSysInputResult::Ok);
    // No release was sent for the up arrow. It reads as up only because losing the focus cleared
    // the held keys.
    EXPECT_EQ(s.m_Keys[0xC8], 0);

    m_Source.Unacquire(GxSysInputDeviceKind::Keyboard);
    EXPECT_EQ(m_Source.ReadKeyboard(s), GxSysInputResult::NotAcquired);
    m_Source.CloseDevice(GxSysInputDeviceKind::Keyboard);
    // A closed device answers Failed, while one that is merely unacquired answers NotAcquired.
    EXPECT_EQ(m_Source.ReadKeyboard(s), GxSysInputResult::Failed);
}

TEST_F(GxSysSdlInputSourceTest, MouseButtonsMotionAndWheelSinceTheLastRead) {
    // With the focus given first, OpenDevice acquires the mouse itself and no separate Acquire is
    // needed.
    m_Source.OnEvent(FocusEvent(true));
    ASSERT_TRUE(m_Source.OpenDevice(GxSysInputDeviceKind::Mouse));
    GxSysMouseState s;
    m_Source.OnEvent(ButtonEvent(SDL_BUTTON_LEFT, true));
    m_Source.OnEvent(ButtonEvent(SDL_BUTTON_MIDDLE, true));
    m_Source.OnEvent(ButtonEvent(SDL_BUTTON_X2, true));
    m_Source.OnEvent(MotionEvent(3, -4));
    m_Source.OnEvent(MotionEvent(2, 1));
    m_Source.OnEvent(WheelEvent(1));
    m_Source.OnEvent(WheelEvent(1));
    ASSERT_EQ(m_Source.ReadMouse(s), GxSysInputResult::Ok);
    // SDL's middle button is number 2 and X2 is number 5; they must arrive at indices 2 and 4.
    const uint8_t kButtons[8] = {0x80, 0, 0x80, 0, 0x80, 0, 0, 0};  // left, right, middle, side 1, side 2
    for (int b = 0; b < 8; ++b) EXPECT_EQ(s.m_Buttons[b], kButtons[b]) << b;
    // The two motion events add up: 3 + 2 across and -4 + 1 down.
    EXPECT_EQ(s.m_X, 5);
    EXPECT_EQ(s.m_Y, -3);
    // Two full steps of 120 each.
    EXPECT_EQ(s.m_Wheel, 240);

    m_Source.OnEvent(ButtonEvent(SDL_BUTTON_LEFT, false));
    m_Source.OnEvent(WheelEvent(0.25f));
    ASSERT_EQ(m_Source.ReadMouse(s), GxSysInputResult::Ok);
    EXPECT_EQ(s.m_Buttons[0], 0);
    // No new press came in, so this value is from the held state and not from the press marks.
    EXPECT_EQ(s.m_Buttons[2], 0x80);
    // The previous read took the motion away, and none has arrived since.
    EXPECT_EQ(s.m_X, 0);
    // A quarter step is 0.25 * 120 = 30, a whole number, so nothing carries over into the next
    // reads.
    EXPECT_EQ(s.m_Wheel, 30);
    // A flipped wheel turns the other way; a smooth wheel's fractions add up.
    m_Source.OnEvent(WheelEvent(1, true));
    ASSERT_EQ(m_Source.ReadMouse(s), GxSysInputResult::Ok);
    EXPECT_EQ(s.m_Wheel, -120);
    m_Source.OnEvent(WheelEvent(0.004f));
    ASSERT_EQ(m_Source.ReadMouse(s), GxSysInputResult::Ok);
    // 0.004 * 120 is 0.48, too little for a unit, but the source keeps it.
    EXPECT_EQ(s.m_Wheel, 0);
    m_Source.OnEvent(WheelEvent(0.005f));
    ASSERT_EQ(m_Source.ReadMouse(s), GxSysInputResult::Ok);
    // The kept 0.48 and the new 0.6 make 1.08, so one unit comes out; without the carry this read
    // would return 0 as well.
    EXPECT_EQ(s.m_Wheel, 1);
}

// A tap shorter than a logic step: press and release both reach the source
// before the next read. The press reads once, the release on the read after.
TEST_F(GxSysSdlInputSourceTest, ATapBetweenTwoReadsReadsAsDownOnce) {
    m_Source.OnEvent(FocusEvent(true));
    ASSERT_TRUE(m_Source.OpenDevice(GxSysInputDeviceKind::Keyboard));
    ASSERT_TRUE(m_Source.OpenDevice(GxSysInputDeviceKind::Mouse));
    GxSysKeyboardState k;
    GxSysMouseState m;
    // Press and release both arrive before any read, so the held state is already up again and
    // only the press mark is left.
    m_Source.OnEvent(KeyEvent(SDL_SCANCODE_UP, true));
    m_Source.OnEvent(KeyEvent(SDL_SCANCODE_UP, false));
    m_Source.OnEvent(ButtonEvent(SDL_BUTTON_LEFT, true));
    m_Source.OnEvent(ButtonEvent(SDL_BUTTON_LEFT, false));
    ASSERT_EQ(m_Source.ReadKeyboard(k), GxSysInputResult::Ok);
    ASSERT_EQ(m_Source.ReadMouse(m), GxSysInputResult::Ok);
    EXPECT_EQ(k.m_Keys[0xC8], 0x80);
    EXPECT_EQ(m.m_Buttons[0], 0x80);
    // The first read cleared the marks, so the tap must not show a second time.
    ASSERT_EQ(m_Source.ReadKeyboard(k), GxSysInputResult::Ok);
    ASSERT_EQ(m_Source.ReadMouse(m), GxSysInputResult::Ok);
    EXPECT_EQ(k.m_Keys[0xC8], 0);
    EXPECT_EQ(m.m_Buttons[0], 0);

    // A tap cut off by the loss of the focus is forgotten with the rest.
    m_Source.OnEvent(KeyEvent(SDL_SCANCODE_DOWN, true));
    m_Source.OnEvent(KeyEvent(SDL_SCANCODE_DOWN, false));
    m_Source.OnEvent(FocusEvent(false));
    m_Source.OnEvent(FocusEvent(true));
    // Needed again because losing the focus unacquired the keyboard; getting the focus back does
    // not undo that.
    ASSERT_EQ(m_Source.Acquire(GxSysInputDeviceKind::Keyboard), GxSysInputResult::Ok);
    ASSERT_EQ(m_Source.ReadKeyboard(k), GxSysInputResult::Ok);
    EXPECT_EQ(k.m_Keys[0xD0], 0);
}

// Adds virtual pads to the fixture. A test must plug one in before it opens a pad device, since
// OpenDevice looks only at what is attached at that moment.
class GxSysSdlPadTest : public GxSysSdlInputSourceTest {
protected:
    // Plugs in a virtual pad and returns its device index.
    int Plug() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // All controller axes and buttons are declared, so the d-pad directions can be set as
        // plain buttons.
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // Negative on failure, which the tests check before they use the index.
        return SDL_JoystickAttachVirtualEx(&d);
    }
    SDL_Joystick* Joystick(int index) {
        // SDL finds a joystick by instance id only while it is open, so this works after
        // OpenDevice has taken the pad and gives null before.
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }
};

TEST_F(GxSysSdlPadTest, PadReadsAxesTriggersButtonsAndTheDpadAsAHat) {
    int index = Plug();
    ASSERT_GE(index, 0) << SDL_GetError();
    m_Source.OnEvent(FocusEvent(true));
    ASSERT_TRUE(m_Source.OpenDevice(GxSysInputDeviceKind::Pad0));
    // The pad in slot 0 is skipped in the search for slot 1, so nothing is left to open.
    EXPECT_FALSE(m_Source.OpenDevice(GxSysInputDeviceKind::Pad1));  // only one pad is plugged in
    GxSysPadCaps caps;
    ASSERT_TRUE(m_Source.GetPadCaps(0, caps));
    EXPECT_EQ(caps.m_Buttons, 10u);
    EXPECT_EQ(caps.m_POVs, 1u);
    EXPECT_FALSE(m_Source.GetPadCaps(1, caps));

    SDL_Joystick* j = Joystick(index);
    ASSERT_NE(j, nullptr);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // The negative limit is one larger than the positive one; it must still come out as -1000.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTX, -16384);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTY, 16384);
    // Values set on a virtual joystick wait for the next SDL update, which PollPad triggers.
    // Without it the read would miss them.
    ASSERT_EQ(m_Source.PollPad(0), GxSysInputResult::Ok);
    GxSysPadState s;
    ASSERT_EQ(m_Source.ReadPad(0, GxSysPadLayout::RotationStick, s), GxSysInputResult::Ok);
    EXPECT_EQ(s.m_X, 1000);
    EXPECT_EQ(s.m_Y, -1000);
    // -16384 scales to -500.02 and rounds to -500.
    EXPECT_EQ(s.m_RX, -500);
    EXPECT_EQ(s.m_RY, 500);
    // In this layout both triggers share Z: the left one alone gives 1000 here, and the right one
    // alone gives -1000 further down.
    EXPECT_EQ(s.m_Z, 1000);
    EXPECT_EQ(s.m_RZ, 0);
    EXPECT_EQ(s.m_POV[0], 22500u);  // down-left
    // The source fills only hat 0; the others stay centred.
    EXPECT_EQ(s.m_POV[1], 0xFFFFFFFFu);
    // Index 1 is B and 7 is Start. The pressed d-pad directions must show in the hat alone and not
    // among the buttons.
    for (int b = 0; b < 32; ++b) EXPECT_EQ(s.m_Buttons[b], (b == 1 || b == 7) ? 0x80 : 0) << b;
    // The other layout moves the right stick to Z and Z rotation, the triggers
    // to X and Y rotation; everything else reads the same.
    GxSysPadState z;
    // No poll in between, so both layouts are compared on the same controller state.
    ASSERT_EQ(m_Source.ReadPad(0, GxSysPadLayout::ZAxisStick, z), GxSysInputResult::Ok);
    EXPECT_EQ(z.m_X, 1000);
    EXPECT_EQ(z.m_Z, -500);
    EXPECT_EQ(z.m_RZ, 500);
    // Here each trigger has an axis of its own, so the right one reads 0 instead of pulling
    // against the left.
    EXPECT_EQ(z.m_RX, 1000);
    EXPECT_EQ(z.m_RY, 0);
    EXPECT_EQ(z.m_POV[0], 22500u);
    EXPECT_EQ(z.m_Buttons[7], 0x80);

    // The lowest axis value is a trigger at rest, while 0 would be half pulled.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);  // released
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    ASSERT_EQ(m_Source.PollPad(0), GxSysInputResult::Ok);
    ASSERT_EQ(m_Source.ReadPad(0, GxSysPadLayout::RotationStick, s), GxSysInputResult::Ok);
    EXPECT_EQ(s.m_Z, -1000);
    EXPECT_EQ(s.m_POV[0], 0xFFFFFFFFu);
    SDL_JoystickDetachVirtual(index);
}

TEST_F(GxSysSdlPadTest, UnpluggedPadIsLostUntilAPadIsPluggedInAgain) {
    int index = Plug();
    ASSERT_GE(index, 0) << SDL_GetError();
    m_Source.OnEvent(FocusEvent(true));
    ASSERT_TRUE(m_Source.OpenDevice(GxSysInputDeviceKind::Pad0));
    ASSERT_EQ(m_Source.PollPad(0), GxSysInputResult::Ok);

    SDL_JoystickDetachVirtual(index);
    GxSysPadState s;
    // Polling notices the loss and also drops the acquisition, which matters once a new pad
    // arrives.
    EXPECT_EQ(m_Source.PollPad(0), GxSysInputResult::InputLost);
    EXPECT_EQ(m_Source.ReadPad(0, GxSysPadLayout::RotationStick, s), GxSysInputResult::InputLost);
    // The focus is still there, so the answer comes from the missing pad alone.
    EXPECT_EQ(m_Source.Acquire(GxSysInputDeviceKind::Pad0), GxSysInputResult::InputLost);

    int again = Plug();
    ASSERT_GE(again, 0);
    // The event is built by hand because no pump runs here to deliver SDL's own.
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = again;
    m_Source.OnEvent(added);
    // The new pad already sits in slot 0, so the answer is no longer InputLost, but it has yet to
    // be acquired.
    EXPECT_EQ(m_Source.PollPad(0), GxSysInputResult::NotAcquired);
    ASSERT_EQ(m_Source.Acquire(GxSysInputDeviceKind::Pad0), GxSysInputResult::Ok);
    EXPECT_EQ(m_Source.PollPad(0), GxSysInputResult::Ok);
    EXPECT_EQ(m_Source.ReadPad(0, GxSysPadLayout::ZAxisStick, s), GxSysInputResult::Ok);
    // Closes the new controller before its virtual device goes away.
    m_Source.CloseDevice(GxSysInputDeviceKind::Pad0);
    SDL_JoystickDetachVirtual(again);
}

}  // namespace
