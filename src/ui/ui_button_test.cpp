// The buttons over the fixture tables and image set: images and their
// fallbacks, the press protocol, the flash, toggles and radio groups, press
// repeat, the timer button, the text box and the saved keys.
#include "ui/ui_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/virtual_key.h"
#include "support/foundation/content_fixture.h"
#include "support/ui/ui_fixture.h"
#include "ui/ui_key_focus.h"

namespace {

using Names = std::vector<std::string>;
using Codes = std::vector<int32_t>;

class GxUIButtonTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        BuildScene();
        ok = Widget<GxTaskUIButtonIs>(u"btn_ok");
        toggle = Widget<GxTaskUIToggleButtonIs>(u"tgl_auto");
        repeat = Widget<GxTaskUIPressButtonIs>(u"btn_repeat");
        timer = Widget<GxTaskUITimerButtonIs>(u"btn_timer");
        ASSERT_TRUE(ok && toggle && repeat && timer);
    }
    // The file of the image in the button's slot, or "-" when the slot is empty.
    static std::string SlotImage(const GxTaskUIButtonIs* button, int32_t slot) {
        const GxNcOriginImage* image = button->GetImage(slot);
        return image ? GxWideToUtf8(image->m_FileName) : "-";
    }
    Names Draw(GxTaskUIButtonIs* button) {
        Drawn();
        button->Draw(0, GxTaskUIBase::kRenderList);
        return Drawn();
    }

    GxTaskUIButtonIs* ok = nullptr;
    GxTaskUIToggleButtonIs* toggle = nullptr;
    GxTaskUIPressButtonIs* repeat = nullptr;
    GxTaskUITimerButtonIs* timer = nullptr;
};

TEST_F(GxUIButtonTest, MissingImagesFallBackToTheirSiblingsByClass) {
    auto* plain = new GxTaskUIButtonIs(m_Scene, nullptr, u"plain", 0);
    auto* toggleOn = new GxTaskUIToggleButtonIs(m_Scene, nullptr, u"toggleOn", 0);
    auto* toggleNoOn = new GxTaskUIToggleButtonIs(m_Scene, nullptr, u"toggleNoOn", 0);
    auto* radio = new GxTaskUIRadioButtonIs(m_Scene, nullptr, u"radio", 0);
    auto* timerNoOn = new GxTaskUITimerButtonIs(m_Scene, nullptr, u"timer", 0);
    struct Row {
        GxTaskUIButtonIs* button;
        const GxWChar* path;
        Names slots;  // off, on, over, na, then the class's further slots
    };
    const Row rows[] = {
        {plain, u"uigis/test/btn", {"btn_off.png", "btn_on.png", "btn_over.png", "btn_off.png"}},
        // The on image is there: over stays empty (drawn as off).
        {toggleOn,
         u"uigis/test/tgl",
         {"tgl_off.png", "tgl_on.png", "-", "tgl_off.png", "tgl_on.png", "tgl_off.png"}},
        // Neither on nor over: on stays empty, over becomes off.
        {toggleNoOn, u"uigis/test/tmr", {"tmr_off.png", "-", "tmr_off.png", "tmr_na.png", "-", "tmr_na.png"}},
        {radio,
         u"uigis/test/rb",
         {"rb_off.png", "rb_on.png", "rb_over.png", "rb_na.png", "rb_onover.png", "rb_onna.png"}},
        {timerNoOn,
         u"uigis/test/tmr",
         {"tmr_off.png", "-", "-", "tmr_na.png", "tmr_back.png", "tmr_back.png", "tmr_mid.png"}},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(row.button->SetImagePath(row.path));
        EXPECT_EQ(row.button->GetImageSetName(), u"uigis/test.gis");
        ASSERT_TRUE(row.button->LoadImage()) << GxWideToUtf8(row.path);
        Names slots;
        for (size_t slot = 0; slot < row.slots.size(); ++slot)
            slots.push_back(SlotImage(row.button, static_cast<int32_t>(slot)));
        EXPECT_EQ(slots, row.slots) << GxWideToUtf8(row.button->GetTaskLocalName());
        row.button->ReleaseImage();
        EXPECT_EQ(row.button->GetImage(0), nullptr);
    }
}

// A focused button whose own image does not change with the focus (a tab
// that is on, whose "on over" image is its "on" one) is framed by the screen;
// one whose hover image shows the focus is not.
TEST_F(GxUIButtonTest, AFocusedButtonThatShowsNoFocusOfItsOwnIsFramed) {
    auto* plain = new GxTaskUIButtonIs(m_Scene, nullptr, u"plain", 0);
    auto* tab = new GxTaskUIToggleButtonIs(m_Scene, nullptr, u"tab", 0);
    auto* radio = new GxTaskUIRadioButtonIs(m_Scene, nullptr, u"radio", 0);
    const std::pair<GxTaskUIButtonIs*, const GxWChar*> images[] = {
        {plain, u"uigis/test/btn"}, {tab, u"uigis/test/tgl"}, {radio, u"uigis/test/rb"}};
    for (const auto& [button, path] : images) {
        ASSERT_TRUE(button->SetImagePath(path));
        ASSERT_TRUE(button->LoadImage());
    }
    const struct {
        GxTaskUIButtonIs* button;
        bool on;
        bool shows;
    } cases[] = {{plain, false, true},
                 {tab, false, false},
                 {tab, true, false},
                 {radio, false, true},
                 {radio, true, true}};
    for (const auto& c : cases) {
        c.button->SetValueBool(c.on);
        EXPECT_EQ(c.button->ShowsKeyFocus(), c.shows) << GxWideToUtf8(c.button->GetTaskLocalName()) << c.on;
    }
    Step();
    GxUIScreenKeyFocus focus;
    GxTaskUIBase* const widgets[] = {plain, tab, radio};
    ASSERT_EQ(focus.OnKey(widgets, GX_VK_TAB, false), 1);
    ASSERT_TRUE(plain->HasKeyFocus());
    EXPECT_EQ(focus.GetFramed(), nullptr);
    ASSERT_EQ(focus.OnKey(widgets, GX_VK_TAB, false), 1);
    ASSERT_TRUE(tab->HasKeyFocus());
    EXPECT_EQ(focus.GetFramed(), tab);
    // The pointer takes the focus back: no frame.
    tab->SetKeyFocus(false);
    EXPECT_EQ(focus.GetFramed(), nullptr);
}

TEST_F(GxUIButtonTest, AClickShowsTheOnImageForFifteenStepsAndASecondClickStartsThemAgain) {
    EXPECT_EQ(Draw(ok), Names{"btn_off.png"});
    EXPECT_EQ(MoveTo(150, 220), 0) << "buttons let moves pass";
    Step();
    EXPECT_EQ(Events(), Codes{kUIEventMouseEnter});
    EXPECT_EQ(Draw(ok), Names{"btn_over.png"});

    EXPECT_EQ(Click(150, 220, 9), 1) << "consumed";
    Step();
    ASSERT_EQ(m_Scene->handled.size(), 1u);
    const GxUIEvent click = m_Scene->handled[0];
    EXPECT_EQ(click.m_Code, kUIEventLButtonDown);
    EXPECT_EQ(click.m_Sender, ok);
    EXPECT_EQ(click.m_KeyState, 9);
    EXPECT_EQ(click.m_CursorPos.x, 150.0f);
    EXPECT_EQ(click.m_SenderPos.x, 100.0f);
    Events();
    EXPECT_EQ(Draw(ok), Names{"btn_on.png"});

    // Ten steps of the first flash, then a second click and fifteen more.
    int32_t onSteps = 1;
    for (int32_t n = 2; n < 40; ++n) {
        if (n == 11) Click(150, 220);
        Step();
        if (ok->GetImageIndex() != GxTaskUIButtonIs::kOn) break;
        ++onSteps;
    }
    EXPECT_EQ(onSteps, 25);
    EXPECT_EQ(ok->GetImageIndex(), GxTaskUIButtonIs::kOver);
    EXPECT_EQ(Events(), Codes{kUIEventLButtonDown}) << "one event for the second click";

    // Disabled, the na image (here the off image in its place), whatever the index.
    ok->SetEnabled(false);
    EXPECT_EQ(Draw(ok), Names{"btn_off.png"});
    // Faded: m_ImageAlpha x actor alpha.
    ok->SetEnabled(true);
    ok->SetAlpha(128);
    ok->SetImageAlpha(128);
    Draw(ok);
    ok->Draw(0, GxTaskUIBase::kRenderList);
    ASSERT_EQ(m_Draw.calls.size(), 1u);
    EXPECT_EQ(m_Draw.calls[0].diffuse >> 24, 64u);
    EXPECT_EQ(m_Draw.calls[0].filter, 1u) << "point filtering";
}

// The keyboard's focus: Down and Up walk the buttons round, the focused one
// shows its hover image, Return presses it as a click would (its event and
// the "on" flash), and the pointer moving hands the choice back to the mouse.
TEST_F(GxUIButtonTest, TheKeyboardFocusShowsAsHoverUntilThePointerMovesAndReturnPresses) {
    MoveTo(10, 10);
    GxTaskUIButtonIs* const row[] = {ok, nullptr, repeat};
    EXPECT_EQ(GxUIKeyFocusKey(row, GX_VK_RETURN), 0) << "nothing focused";
    EXPECT_EQ(GxUIKeyFocusKey(row, GX_VK_LEFT), 0) << "not a key of the focus";
    EXPECT_EQ(GxUIKeyFocusKey(row, GX_VK_UP), 1);
    EXPECT_TRUE(repeat->HasKeyFocus()) << "Up from none: the last";
    EXPECT_EQ(GxUIKeyFocusKey(row, GX_VK_DOWN), 1);
    EXPECT_TRUE(ok->HasKeyFocus()) << "round past the end";
    EXPECT_FALSE(repeat->HasKeyFocus());
    Step();
    EXPECT_EQ(Draw(ok), Names{"btn_over.png"});

    EXPECT_EQ(GxUIKeyFocusKey(row, GX_VK_RETURN), 1);
    Step();
    ASSERT_EQ(m_Scene->handled.size(), 1u);
    EXPECT_EQ(m_Scene->handled[0].m_Sender, ok);
    EXPECT_EQ(Events(), Codes{kUIEventLButtonDown});
    EXPECT_EQ(Draw(ok), Names{"btn_on.png"});

    MoveTo(12, 10);
    Step(20);
    EXPECT_FALSE(ok->HasKeyFocus());
    EXPECT_EQ(Draw(ok), Names{"btn_off.png"});
}

// A question's keys: the arrows walk its buttons and stop at the ends, Tab
// walks them round (Shift+Tab back), Return presses the focused one, Escape
// and BackSpace press its No.
TEST_F(GxUIButtonTest, AQuestionsKeysWalkItsButtonsAndEscapeAnswersNo) {
    MoveTo(10, 10);
    // A plain button as No (a press button's key press also steps its hold).
    auto* no = Widget<GxTaskUIButtonIs>(u"btn_text");
    ASSERT_NE(no, nullptr);
    GxTaskUIButtonIs* const yesNo[] = {ok, no};
    const struct {
        uint32_t key;
        bool shift;
        GxTaskUIButtonIs* focused;
    } walk[] = {
        {GX_VK_RIGHT, false, ok}, {GX_VK_RIGHT, false, no}, {GX_VK_RIGHT, false, no}, {GX_VK_LEFT, false, ok},
        {GX_VK_LEFT, false, ok},  {GX_VK_TAB, true, no},    {GX_VK_TAB, false, ok},   {GX_VK_UP, false, ok},
        {GX_VK_DOWN, false, no},  {GX_VK_DOWN, false, no},
    };
    for (const auto& w : walk) {
        EXPECT_EQ(GxUIDialogKey(yesNo, no, {w.key, w.shift}), 1);
        EXPECT_TRUE(w.focused->HasKeyFocus()) << w.key;
    }
    EXPECT_EQ(GxUIDialogKey(yesNo, no, {GX_VK_LEFT}), 1);
    EXPECT_EQ(GxUIDialogKey(yesNo, no, {GX_VK_RETURN}), 1);
    Step();
    ASSERT_EQ(m_Scene->handled.size(), 1u);
    EXPECT_EQ(m_Scene->handled[0].m_Sender, ok);
    for (uint32_t key : {GX_VK_ESCAPE, GX_VK_BACK}) {
        m_Scene->handled.clear();
        EXPECT_EQ(GxUIDialogKey(yesNo, no, {key}), 1);
        Step();
        ASSERT_EQ(m_Scene->handled.size(), 1u);
        EXPECT_EQ(m_Scene->handled[0].m_Sender, no);
    }
    EXPECT_EQ(GxUIDialogKey(yesNo, no, {u'A'}), 0) << "other keys pass on";
}

// Only a fresh press answers a question: a key held down (Return on the
// button that opened it) comes again as its auto-repeat, which is taken and
// presses nothing; the arrows and Tab still walk on a repeat.
TEST_F(GxUIButtonTest, AKeysAutoRepeatNeverAnswersAQuestion) {
    MoveTo(10, 10);
    auto* no = Widget<GxTaskUIButtonIs>(u"btn_text");
    ASSERT_NE(no, nullptr);
    GxTaskUIButtonIs* const yesNo[] = {ok, no};
    ok->SetKeyFocus(true);
    for (uint32_t key : {GX_VK_RETURN, GX_VK_ESCAPE, GX_VK_BACK}) {
        EXPECT_EQ(GxUIDialogKey(yesNo, no, {key, false, true}), 1) << key << " is the question's";
        Step();
        EXPECT_TRUE(m_Scene->handled.empty()) << key;
    }
    EXPECT_EQ(GxUIDialogKey(yesNo, no, {GX_VK_TAB, false, true}), 1);
    EXPECT_TRUE(no->HasKeyFocus()) << "Tab walks on a repeat";
    EXPECT_EQ(GxUIDialogKey(yesNo, no, {GX_VK_RETURN}), 1);
    Step();
    ASSERT_EQ(m_Scene->handled.size(), 1u);
    EXPECT_EQ(m_Scene->handled[0].m_Sender, no);
}

// A question's buttons keep the focus the keys gave while the pointer moves,
// away from the question too; the pointer coming onto the other answer moves
// the focus there, and it stays there when the pointer leaves.
TEST_F(GxUIButtonTest, AQuestionsFocusStaysWhileThePointerMovesAndFollowsItOntoTheOtherAnswer) {
    MoveTo(10, 10);
    auto* no = Widget<GxTaskUIButtonIs>(u"btn_text");
    ASSERT_NE(no, nullptr);
    GxTaskUIButtonIs* const yesNo[] = {ok, no};
    for (GxTaskUIButtonIs* button : yesNo) button->SetHoverMovesKeyFocus(true);
    ok->SetKeyFocus(true);
    const auto focus = [&] { return std::make_pair(ok->HasKeyFocus(), no->HasKeyFocus()); };
    const struct {
        float x, y;
        std::pair<bool, bool> focused;  // Yes, No
        const char* why;
    } moves[] = {
        {40, 600, {true, false}, "a move away from the question"},
        {150, 220, {true, false}, "onto Yes, which has it"},
        {40, 600, {true, false}, "off Yes"},
        {950, 220, {false, true}, "onto No: the focus follows"},
        {40, 600, {false, true}, "off No: the focus stays"},
    };
    for (const auto& m : moves) {
        MoveTo(m.x, m.y);
        Step();
        EXPECT_EQ(focus(), m.focused) << m.why;
    }
    EXPECT_EQ(Draw(no), Names{"btn_over.png"}) << "the focused answer shows its hover image";
    m_Scene->handled.clear();
    EXPECT_EQ(GxUIDialogKey(yesNo, no, {GX_VK_RETURN}), 1);
    Step();
    ASSERT_FALSE(m_Scene->handled.empty());
    EXPECT_EQ(m_Scene->handled.back().m_Sender, no);
    EXPECT_EQ(m_Scene->handled.back().m_Code, kUIEventLButtonDown);
}

// The arrows on a screen of widgets placed freely: the nearest place that
// way, a place level with the origin before a nearer one off to the side.
TEST(GxUIArrowTargetTest, AnArrowLeadsToTheNearestPlaceThatWayLevelOnesFirst) {
    const GxFRect places[] = {
        {0, 0, 100, 40},       // 0
        {400, 0, 500, 40},     // 1: level with 0, far to the right
        {150, 50, 190, 70},    // 2: nearer to 0's right, but below its row
        {0, 100, 100, 140},    // 3: below 0
        {0, 200, 600, 240},    // 4: a wide bar under everything
        {700, 400, 800, 440},  // 5: alone, off to the lower right
    };
    const struct {
        int32_t from;
        uint32_t key;
        int32_t to;
    } cases[] = {
        {0, GX_VK_RIGHT, 1}, {1, GX_VK_LEFT, 0}, {0, GX_VK_DOWN, 3},  {3, GX_VK_UP, 0},
        {2, GX_VK_LEFT, 0},  {1, GX_VK_DOWN, 4}, {3, GX_VK_DOWN, 4},  {4, GX_VK_UP, 3},
        {4, GX_VK_DOWN, 5},  {5, GX_VK_UP, 4},   {0, GX_VK_LEFT, -1}, {5, GX_VK_RIGHT, -1},
        {0, GX_VK_UP, -1},   {0, GX_VK_TAB, -1}, {6, GX_VK_DOWN, -1}, {-1, GX_VK_DOWN, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GxUIArrowTarget(places, c.from, c.key), c.to) << "from " << c.from << " key " << c.key;
}

// A screen's keys over buttons and a widget that is no button: the arrows go
// by place, Tab by the given order, Return presses as a click: the toggle
// switches, the press button steps once, the other widget raises its click.
TEST_F(GxUIButtonTest, AScreensKeysWalkItsWidgetsByPlaceAndPressThemAsAClick) {
    auto* frame = Widget<GxTaskUIBase>(u"frame");
    ASSERT_NE(frame, nullptr);
    MoveTo(10, 10);
    Step();
    Events();
    GxUIScreenKeyFocus focus;
    GxTaskUIBase* const widgets[] = {ok, toggle, repeat,
                                     frame};  // ok, toggle, repeat in a row; frame under ok
    const auto focused = [&]() -> GxTaskUIBase* {
        for (GxTaskUIBase* w : widgets) {
            auto* b = dynamic_cast<GxTaskUIButtonIs*>(w);
            if (b ? b->HasKeyFocus() : focus.GetFramed() == w) return w;
        }
        return nullptr;
    };
    EXPECT_EQ(focus.OnKey(widgets, GX_VK_RETURN, false), 0) << "nothing focused: Return passes on";
    const struct {
        uint32_t key;
        bool shift;
        GxTaskUIBase* then;
    } walk[] = {
        {GX_VK_RIGHT, false, ok}, {GX_VK_RIGHT, false, toggle}, {GX_VK_DOWN, false, frame},
        {GX_VK_UP, false, ok},    {GX_VK_LEFT, false, ok},      {GX_VK_TAB, false, toggle},
        {GX_VK_TAB, true, ok},    {GX_VK_TAB, true, frame},     {GX_VK_TAB, false, ok},
    };
    for (const auto& w : walk) {
        EXPECT_EQ(focus.OnKey(widgets, w.key, w.shift), 1) << w.key;
        EXPECT_EQ(focused(), w.then) << "after key " << w.key;
    }
    EXPECT_EQ(focus.GetFramed(), nullptr) << "a button shows its own focus";
    EXPECT_FALSE(toggle->HasKeyFocus()) << "one focus at a time";

    // The toggle's focus shows as its hover image, and Return switches it.
    focus.OnKey(widgets, GX_VK_RIGHT, false);
    Step();
    ASSERT_TRUE(toggle->GetValueBool());
    EXPECT_EQ(toggle->GetImageIndex(), GxTaskUIButtonIs::kOnOver);
    focus.OnKey(widgets, GX_VK_RETURN, false);
    Step();
    EXPECT_FALSE(toggle->GetValueBool());
    EXPECT_EQ(Events(), Codes{kUIEventLButtonDown});

    // The press button: one step of its hold, then its value back at 0.
    focus.OnKey(widgets, GX_VK_RIGHT, false);
    focus.OnKey(widgets, GX_VK_RETURN, false);
    Step();
    EXPECT_EQ(Events(), (Codes{kUIEventLButtonDown, kUIEventValueChange}));
    EXPECT_EQ(repeat->GetValueInt(), 0);

    // The frame: its click event, the focus held by the keys' owner.
    focus.OnKey(widgets, GX_VK_LEFT, false);
    focus.OnKey(widgets, GX_VK_LEFT, false);
    focus.OnKey(widgets, GX_VK_DOWN, false);
    ASSERT_EQ(focus.GetFramed(), frame);
    focus.OnKey(widgets, GX_VK_RETURN, false);
    Step();
    ASSERT_EQ(m_Scene->handled.size(), 1u);
    EXPECT_EQ(m_Scene->handled[0].m_Sender, frame);
    EXPECT_EQ(m_Scene->handled[0].m_Code, kUIEventLButtonDown);
    // A framed widget no longer among those taking keys loses the focus.
    GxTaskUIBase* const withoutFrame[] = {ok, toggle, repeat};
    focus.OnKey(withoutFrame, GX_VK_RETURN, false);
    EXPECT_EQ(focus.GetFramed(), nullptr);
}

TEST_F(GxUIButtonTest, AButtonLetsTheLoopSleepExceptWhileAClickFlashesOrItsImageIsStale) {
    // The plain, toggle, radio, text and (not held) press buttons change only
    // by input; the timer button counts by itself and keeps the loop awake.
    auto* radio = new GxTaskUIRadioButtonIs(m_Scene, nullptr, u"radio", 0);
    auto* text = new GxTaskUITextButtonIs(m_Scene, nullptr, u"text", 0);
    Step();
    constexpr int64_t kNow = 1'000'000;
    for (GxTaskUIBase* still : std::initializer_list<GxTaskUIBase*>{ok, toggle, radio, text, repeat})
        EXPECT_NE(still->GetNextWake(kNow), kGxTaskWakeEveryFrame) << GxWideToUtf8(still->GetDebugName());
    EXPECT_EQ(timer->GetNextWake(kNow), kGxTaskWakeEveryFrame);
    // A toggle that is on, drawn with its "on" image, is still too.
    toggle->SetValueBool(true);
    Step();
    Draw(toggle);
    EXPECT_NE(toggle->GetNextWake(kNow), kGxTaskWakeEveryFrame) << "a toggle left on";
    toggle->SetValueBool(false);
    Step();
    Draw(toggle);

    // A click: awake until the last flash step has shown the image after it.
    Click(150, 220);
    EXPECT_EQ(ok->GetNextWake(kNow), kGxTaskWakeEveryFrame) << "the click is taken at the next step";
    int32_t awakeSteps = 0;
    while (ok->GetNextWake(kNow) == kGxTaskWakeEveryFrame && awakeSteps < 100) {
        Step();
        ++awakeSteps;
    }
    EXPECT_EQ(awakeSteps, GxTaskUIButtonIs::kPressFlashSteps + 1);
    EXPECT_EQ(ok->GetImageIndex(), GxTaskUIButtonIs::kOver);

    // The scene bars input after the button's step: the next step shows off.
    ok->SetEnabled(false);
    EXPECT_EQ(ok->GetNextWake(kNow), kGxTaskWakeEveryFrame);
    Step();
    EXPECT_NE(ok->GetNextWake(kNow), kGxTaskWakeEveryFrame);
}

TEST_F(GxUIButtonTest, APressIsConsumedOnlyWhenReportedAndBlockingAndNeverWhenRefused) {
    struct Row {
        const char* name;
        bool reported;
        bool block;
        bool allowed;
        int32_t consumed;
        Codes events;
        bool flash;  // the press action ran
    };
    const Row rows[] = {
        {"plain", true, true, true, 1, {kUIEventLButtonDown}, true},
        {"not blocking", true, false, true, 0, {kUIEventLButtonDown}, true},
        {"not reported", false, true, true, 0, {}, true},
        {"refused", true, true, false, 0, {}, false},
    };
    for (const Row& row : rows) {
        ok->ResetHoverState();
        Events();
        if (row.reported) {
            ok->EnableEventReport(kUIEventLButtonDown);
        } else {
            ok->DisableEventReport(kUIEventLButtonDown);
        }
        ok->SetEventBlockFlag(row.block);
        ok->Lock();
        if (row.allowed) ok->Unlock();
        EXPECT_EQ(ok->OnMouseLeftDown(GxVector2(150, 220), 0, false), row.consumed) << row.name;
        Step();
        EXPECT_EQ(Events(), row.events) << row.name;
        EXPECT_EQ(ok->GetPressFlash() > 0, row.flash) << row.name;
        ok->ClearLock();
    }
    ok->EnableEventReport(kUIEventLButtonDown);
    EXPECT_EQ(ok->OnMouseLeftDown(GxVector2(99, 220), 0, false), 0) << "beside the button";
    EXPECT_EQ(ok->OnMouseLeftDown(GxVector2(200, 220), 0, false), 0) << "on its right edge";
}

TEST_F(GxUIButtonTest, ToggleSwitchesBeforeItsEventAndShowsItsStateAndHover) {
    EXPECT_EQ(toggle->GetValue(), 1.0);
    EXPECT_EQ(Click(350, 220), 1);
    EXPECT_EQ(toggle->GetValue(), 0.0) << "switched before the event is raised";
    Step();
    EXPECT_EQ(Events(), (Codes{kUIEventMouseEnter, kUIEventLButtonDown}));
    // Off and hovered: the over slot, which this set leaves empty, draws off.
    EXPECT_EQ(Draw(toggle), Names{"tgl_off.png"});
    EXPECT_EQ(toggle->GetImageIndex(), GxTaskUIButtonIs::kOver);
    Click(350, 220);
    EXPECT_EQ(Draw(toggle), Names{"tgl_on.png"});
    EXPECT_EQ(toggle->GetImageIndex(), GxTaskUIButtonIs::kOnOver);
    toggle->SetEnabled(false);
    EXPECT_EQ(Draw(toggle), Names{"tgl_off.png"}) << "onna, from na, from off";

    toggle->SetEnabled(true);
    toggle->SetAutoToggleFlag(false);
    Step();
    Events();
    EXPECT_EQ(Click(350, 220), 1);
    Step();
    EXPECT_EQ(Events(), Codes{kUIEventLButtonDown});
    EXPECT_EQ(toggle->GetValue(), 1.0) << "kept";
}

TEST_F(GxUIButtonTest, ARadioSwitchesOffTheOthersOfItsGroupUnderTheSameParent) {
    auto* box = Widget<GxTaskFolder>(u"box");
    GxTaskUIRadioButtonIs* rb[4];
    for (int32_t i = 0; i < 4; ++i) {
        rb[i] = Widget<GxTaskUIRadioButtonIs>(u"rb", i, box);
        ASSERT_NE(rb[i], nullptr);
    }
    // rb 1 stands at (0, 40) in the box at (800, 400); rb 3 is of group 2.
    EXPECT_EQ(Click(850, 460), 1);
    EXPECT_EQ(rb[0]->GetValue(), 0.0);
    EXPECT_EQ(rb[1]->GetValue(), 1.0);
    EXPECT_EQ(rb[2]->GetValue(), 0.0);
    EXPECT_EQ(rb[3]->GetValue(), 1.0);
    Step();
    ASSERT_FALSE(m_Scene->handled.empty());
    EXPECT_EQ(m_Scene->handled.back().m_Sender, rb[1]);
    EXPECT_EQ(Draw(rb[1]), Names{"rb_onover.png"});
    EXPECT_EQ(Draw(rb[0]), Names{"rb_off.png"});
    rb[0]->SetEnabled(false);
    rb[1]->SetEnabled(false);
    EXPECT_EQ(Draw(rb[0]), Names{"rb_na.png"});
    EXPECT_EQ(Draw(rb[1]), Names{"rb_onna.png"});
}

TEST_F(GxUIButtonTest, APressButtonRepeatsEveryIntervalWhileHeldAndCountsTheRepeats) {
    repeat->SetEventIntervalFrame(5);
    Step(3);
    EXPECT_EQ(Click(550, 220), 1);
    std::vector<int32_t> repeatSteps;
    for (int32_t n = 0; n < 12; ++n) {
        const double before = repeat->GetValue();
        Step();
        if (repeat->GetValue() != before) repeatSteps.push_back(n);
        EXPECT_EQ(repeat->GetImageIndex(), GxTaskUIButtonIs::kOn) << n;
        EXPECT_EQ(repeat->GetNextWake(0), kGxTaskWakeEveryFrame) << "held: the repeats count steps";
    }
    EXPECT_EQ(repeatSteps, (std::vector<int32_t>{0, 5, 10}));
    EXPECT_EQ(repeat->GetValue(), 3.0);
    Step();  // the events raised in a step are handled in the next
    EXPECT_EQ(Events(), (Codes{kUIEventMouseEnter, kUIEventLButtonDown, kUIEventValueChange,
                               kUIEventValueChange, kUIEventValueChange}));

    // Released anywhere: the value goes back to 0 and the release passes on.
    EXPECT_EQ(m_World.manager->OnMouseLeftUp(GxVector2(5, 5), 0), 0);
    EXPECT_FALSE(repeat->IsHeld());
    EXPECT_EQ(repeat->GetValue(), 0.0);
    Step(6);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(repeat->GetImageIndex(), GxTaskUIButtonIs::kOver);
    EXPECT_NE(repeat->GetNextWake(0), kGxTaskWakeEveryFrame) << "released: the loop may sleep";
}

TEST_F(GxUIButtonTest, ATimerButtonBecomesClickableWhenItsValueHasFilledItsRange) {
    timer->SetAutoCountUpValue(1.0);
    EXPECT_EQ(Draw(timer), (Names{"tmr_back.png", "tmr_na.png"})) << "empty: no mid";
    Step(50);
    EXPECT_EQ(Click(750, 220), 0);
    Step();
    EXPECT_EQ(Events(), Codes{kUIEventMouseEnter}) << "no click while it fills";

    // Half full (51 of 100): the mid image shows the left part of the client rectangle.
    Draw(timer);
    timer->Draw(0, GxTaskUIBase::kRenderList);
    ASSERT_EQ(m_Draw.calls.size(), 3u);
    const GxNcDrawCall mid = m_Draw.calls[1];
    EXPECT_EQ(Drawn(), (Names{"tmr_back.png", "tmr_mid.png", "tmr_na.png"}));
    EXPECT_FLOAT_EQ(mid.points[0].x, 710.0f);                   // world x + client left
    EXPECT_FLOAT_EQ(mid.points[2].x - mid.points[0].x, 40.0f);  // (int)(80 x 0.51)

    Step(48);
    EXPECT_FALSE(timer->IsAutoEnabled());
    Step();
    EXPECT_TRUE(timer->IsAutoEnabled());
    EXPECT_EQ(timer->GetValue(), 100.0) << "held at the top";
    EXPECT_EQ(Draw(timer), (Names{"tmr_back.png", "tmr_off.png"}));
    EXPECT_EQ(Click(750, 220), 1);
    Step();
    EXPECT_EQ(Events(), Codes{kUIEventLButtonDown});
    EXPECT_EQ(timer->GetImageIndex(), GxTaskUIButtonIs::kOn);
}

TEST_F(GxUIButtonTest, TimerValueStaysInItsRangeAndItsModesTellWhenItIsReady) {
    timer->SetValue(150);
    EXPECT_EQ(timer->GetValue(), 100.0);
    timer->SetMax(60);
    EXPECT_EQ(timer->GetValue(), 60.0);
    timer->SetMin(70);
    EXPECT_EQ(timer->GetValue(), 70.0);
    timer->SetMin(0);
    timer->SetMax(100);
    struct Row {
        int32_t mode;
        double value;
        bool ready;
    };
    const Row rows[] = {{1, 100, true},  {1, 99, false}, {2, 0, true},  {2, 1, false}, {3, 99, true},
                        {3, 100, false}, {4, 1, true},   {4, 0, false}, {7, 0, true}};
    for (const Row& row : rows) {
        timer->SetAutoEnableMode(row.mode);
        timer->SetValueInt(static_cast<int32_t>(row.value));
        EXPECT_EQ(timer->IsAutoEnabled(), row.ready) << row.mode << " " << row.value;
    }
}

TEST_F(GxUIButtonTest, TheTextBoxIsTheClientRectangleAtTheWidgetsPosition) {
    auto* text = Widget<GxTaskUITextButtonIs>(u"btn_text");
    ASSERT_NE(text, nullptr);
    const GxRect box = text->GetTextBox();
    EXPECT_EQ(box.left, 904);
    EXPECT_EQ(box.top, 202);
    EXPECT_EQ(box.right, 904 + 92);
    EXPECT_EQ(box.bottom, 202 + 36);
    EXPECT_EQ(text->GetEdgeColor(), 0x80000000u) << "SYSTEM_EDGE_COLOR";
    EXPECT_EQ(text->GetAutoAlign(), 1);
    EXPECT_EQ(Click(950, 220), 1);
    Step();
    ASSERT_FALSE(m_Scene->handled.empty());
    EXPECT_EQ(m_Scene->handled.back().m_Sender, text);
}

TEST_F(GxUIButtonTest, EachButtonSavesItsKeysAfterTheWidgetsAndLoadsWithoutImagesOrHover) {
    auto* text = Widget<GxTaskUITextButtonIs>(u"btn_text");
    struct Row {
        GxTaskUIButtonIs* button;
        std::vector<std::string> ownKeys;
    };
    const std::vector<std::string> buttonKeys = {"m_LockCount", "m_ImageName", "m_ImageSetName",
                                                 "m_ImageIndex", "m_PatternIndex"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> keys = buttonKeys;
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    };
    const Row rows[] = {
        {ok, buttonKeys},
        {repeat, with({"m_EventIntervalFrame"})},
        {toggle, with({"m_AutoToggleFlag"})},
        {timer, with({"m_AutoEnableMode", "m_AutoCountUpValue"})},
        {text, with({"m_TextFontIndex", "m_TextFontSize", "m_TextColor", "m_EdgeColor", "m_UseEdge",
                     "m_AutoAlign"})},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SaveAndLoad(row.button, row.ownKeys.size()), row.ownKeys)
            << GxWideToUtf8(row.button->GetTaskLocalName());
        EXPECT_EQ(row.button->GetImage(GxTaskUIButtonIs::kOff), nullptr)
            << "looked up again at the next load";
        EXPECT_EQ(row.button->GetHoverCount(), 0);
        EXPECT_TRUE(row.button->LoadImage());
    }

    // A press button comes back released; a timer keeps its mode.
    repeat->SetEventIntervalFrame(7);
    Click(550, 220);
    timer->SetAutoEnableMode(3);
    for (GxTaskUIButtonIs* button :
         {static_cast<GxTaskUIButtonIs*>(repeat), static_cast<GxTaskUIButtonIs*>(timer)}) {
        const std::string saved = GxTestWriteContent(
            GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { EXPECT_TRUE(button->SaveState(w)); });
        GxTestContentSource reader(GxTestContentReader::Binary, saved);
        ASSERT_TRUE(button->LoadState(*reader));
    }
    EXPECT_FALSE(repeat->IsHeld());
    EXPECT_EQ(repeat->GetValue(), 0.0);
    EXPECT_EQ(repeat->GetEventIntervalFrame(), 7);
    EXPECT_EQ(timer->GetAutoEnableMode(), 3);
}

}  // namespace
