// The bar's glide and range, the sliders' click, glide, drag and track
// arithmetic, and the spin button's repeat schedule, clamping and clear.
#include "ui/ui_value_widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ui/ui_fixture.h"
#include "ui/ui_panel.h"

namespace {

using Names = std::vector<std::string>;
using Codes = std::vector<int32_t>;

// Shared by the bar, slider and spin button tests. Widgets are put at (100, 100) and all cursor
// places are given in the same coordinates, so a test's x minus 100 is the distance from the
// widget's left edge.
class GxUIValueWidgetsTest : public GxUIFixture {
protected:
    // A widget of the class at (100, 100) with images of the fixture set.
    template <typename W>
    W* Make(const GxWChar* name, const GxWChar* path) {
        // Created under m_Scene and never deleted by a test. The image is only named here: the
        // tests call MakeCurrent before they rely on images or sizes.
        auto* widget = new W(m_Scene, nullptr, name, 0);
        widget->SetImagePath(path);
        widget->SetPos(GxVector3(100.0f, 100.0f, 0.0f));
        return widget;
    }
    // Moves the cursor and lets the widgets see it, then forgets the events.
    void Settle(float x, float y) {
        // The step comes between the two because events of the move are to be raised before they
        // are dropped. A test that skipped this would find them mixed with the events of its own
        // click.
        MoveTo(x, y);
        Step();
        Events();
    }
    // Sent straight to the manager, so the place may lie off every widget, as (0, 0) does.
    int32_t LeftUp(float x, float y) { return m_World.manager->OnMouseLeftUp(GxVector2(x, y), 0); }
};

// ---- the bar ----

TEST_F(GxUIValueWidgetsTest, ABarGlidesLinearlyAndAGlideUnderWayStartsAgainFromWhatItShows) {
    auto* bar = Make<GxTaskUIHBarIs>(u"bar", u"uigis/test/bar");
    bar->SetMax(100.0);
    m_World.MakeCurrent(0, m_Scene);
    ASSERT_NE(bar->GetImage(GxTaskUIHBarIs::kMid), nullptr);
    bar->SetValue(20.0);
    bar->SetValueAnimated(80.0, 1000);
    EXPECT_EQ(bar->GetValue(), 80.0);
    EXPECT_DOUBLE_EQ(bar->GetShownValue(), 20.0);
    EXPECT_TRUE(bar->IsChanging());
    EXPECT_EQ(bar->GetNextWake(0), kGxTaskWakeEveryFrame) << "gliding";
    // A step is 16 ms, so ten steps are 0.16 of the 1000 ms glide: 20 + 60 x 0.16 = 29.6.
    Step(10);  // 160 ms
    EXPECT_NEAR(bar->GetShownValue(), 20.0 + 60.0 * 0.16, 1e-4);
    Step(20);  // 480 ms
    const double halfway = bar->GetShownValue();
    EXPECT_NEAR(halfway, 20.0 + 60.0 * 0.48, 1e-4);

    // The target is the same 80, yet the glide starts again with its full second: from 48.8 it has
    // 31.2 left to cover.
    bar->SetValueAnimated(80.0, 1000);
    EXPECT_NEAR(bar->GetOldValue(), halfway, 1e-4) << "the new glide starts from the value shown";
    EXPECT_NEAR(bar->GetShownValue(), halfway, 1e-4);
    // 62 steps leave 8 ms of the 1000, so the bar still counts as changing; the next step uses
    // them up.
    Step(62);  // 992 ms
    EXPECT_TRUE(bar->IsChanging());
    Step(1);
    EXPECT_FALSE(bar->IsChanging());
    EXPECT_EQ(bar->GetShownValue(), 80.0);
    // At rest the loop may sleep; a value set again to what it shows changes nothing.
    EXPECT_EQ(bar->GetNextWake(0), kGxTaskWakeOnInput);
    bar->SetValue(80.0);
    EXPECT_EQ(bar->GetNextWake(0), kGxTaskWakeOnInput);

    // Range changes hold both the value and the value the glide starts from.
    bar->SetValue(30.0);
    // Both the value and the old value were 30, below the new minimum, so both are raised to 50.
    // Were the old one left behind, the next glide would start outside the range.
    bar->SetMin(50.0);
    EXPECT_EQ(bar->GetValue(), 50.0);
    EXPECT_EQ(bar->GetOldValue(), 50.0);
    bar->SetMax(60.0);
    bar->SetValueAnimated(200.0, 500);
    EXPECT_EQ(bar->GetValue(), 60.0);
    // The glide towards 60 has not advanced. The value comes down to 55, while the old value of 50
    // is inside the range and stays.
    bar->SetMax(55.0);
    EXPECT_EQ(bar->GetValue(), 55.0);
    EXPECT_EQ(bar->GetOldValue(), 50.0);
}

TEST_F(GxUIValueWidgetsTest, TheBarsMidImageIsCutAtTheShownValue) {
    auto* bar = Make<GxTaskUIHBarIs>(u"bar", u"uigis/test/bar");
    bar->SetMax(100.0);
    m_World.MakeCurrent(0, m_Scene);
    EXPECT_EQ(bar->GetContentWidth(), 100) << "sized by the mid image";
    const struct {
        double value;
        Names drawn;
        float midWidth;
    } rows[] = {
        {0.0, {"bar_back.png", "bar_on.png"}, 0.0f},  // nothing of the mid image
        {25.0, {"bar_back.png", "bar_mid.png", "bar_on.png"}, 25.0f},
        {100.0, {"bar_back.png", "bar_mid.png", "bar_on.png"}, 100.0f},
    };
    for (const auto& row : rows) {
        bar->SetValue(row.value);
        // Empties the record of draw calls, so that each row sees its own draw only.
        Drawn();
        bar->Draw(0, GxTaskUIBase::kRenderList);
        // Copied before Drawn() is called again, since that call empties the record.
        const std::vector<GxNcDrawCall> calls = m_Draw.calls;
        EXPECT_EQ(Drawn(), row.drawn) << row.value;
        // The mid image is the second of three calls, between back and front. At value 0 it isn't
        // drawn, so there are two calls and no width to compare.
        if (calls.size() == 3) EXPECT_NEAR(calls[1].points[3].x - calls[1].points[0].x, row.midWidth, 0.01f);
    }
}

// ---- the sliders ----

// The track is 220 by 20 with the client left 10: a client width of 200; the
// knob is 20 by 20.
class GxUISliderTest : public GxUIValueWidgetsTest {
protected:
    void SetUp() override {
        GxUIValueWidgetsTest::SetUp();
        slider = Make<GxTaskUIHSliderIs>(u"slider", u"uigis/test/sld");
        // A width of 0 given before the scene is made current is filled in from the image: 220 - 2
        // x 10 = 200. A 0 given later, as in the track arithmetic test, stays 0.
        slider->SetClientRect(10, 0, 0, 0);
        linked = new GxTaskUIPanelFx(m_Scene, nullptr, u"linked", 0);
        slider->SetLinkedWidget(linked);
        m_World.MakeCurrent(0, m_Scene);
    }
    GxTaskUIHSliderIs* slider = nullptr;
    GxTaskUIPanelFx* linked = nullptr;
};

TEST_F(GxUISliderTest, AClickOnTheTrackSetsTheValueAndTheKnobGlidesThere) {
    ASSERT_EQ(slider->GetClientWidth(), 200);
    // Over the track but off the knob, which is centred at x 110 while the value is 0.
    Settle(300, 110);
    EXPECT_EQ(Click(160, 110), 1);  // 50 pixels right of the client left
    // The value and the knob's target change with the click itself: 50 of 200 pixels in a range of
    // 0 to 100 is 25. Only the drawn knob lags behind.
    EXPECT_EQ(slider->GetValue(), 25.0);
    EXPECT_EQ(linked->GetValueInt(), 25);
    EXPECT_EQ(slider->GetKnobOffset(), 50.0f);
    Step();
    EXPECT_EQ(Events(), Codes{kUIEventValueChange});
    EXPECT_EQ(slider->GetKnobShownOffset(), 0.0f) << "the glide's first step eases from the old place";
    Step(3);
    const float early = slider->GetKnobShownOffset();
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 50.0f);
    // Twelve of the glide's 100 steps have run and the knob is within half a pixel of its target,
    // so the glide is fast at first and slow at its end.
    Step(8);
    EXPECT_NEAR(slider->GetKnobShownOffset(), 50.0f, 0.5f);
    LeftUp(0, 0);
    EXPECT_FALSE(slider->IsDragging()) << "a release anywhere ends the drag";
}

TEST_F(GxUISliderTest, DraggingTheKnobMovesTheValueByTheDistanceAndReportsEveryMove) {
    slider->SetValue(25.0);  // the knob's centre at x 160
    Settle(160, 110);
    EXPECT_EQ(Click(160, 110), 1);
    EXPECT_TRUE(slider->IsDragging());
    Step();
    EXPECT_EQ(Events(), Codes{}) << "a press on the knob raises nothing";
    MoveTo(240, 110);  // 80 pixels: 40 more
    // A second move to the same place leaves 65, not 105: the distance counts from the press and
    // doesn't add up from move to move.
    MoveTo(240, 110);
    EXPECT_EQ(slider->GetValue(), 65.0);
    EXPECT_EQ(slider->GetKnobShownOffset(), 130.0f) << "no glide while dragging";
    EXPECT_EQ(linked->GetValueInt(), 65);
    Step();
    EXPECT_EQ(Events(), (Codes{kUIEventValueChange, kUIEventValueChange})) << "even when nothing changed";
    // 440 pixels from the press would make 25 + 220 = 245.
    MoveTo(600, 110);
    EXPECT_EQ(slider->GetValue(), 100.0) << "held to the range";
    LeftUp(600, 110);
    // Were the drag still on, 140 pixels from the press would give 95.
    MoveTo(300, 110);
    EXPECT_EQ(slider->GetValue(), 100.0);
}

TEST_F(GxUISliderTest, TrackArithmeticStaysFiniteWithoutATrackOrARange) {
    const struct {
        int32_t length;
        double min, max;
        double pos, toPos, toValue, delta;
    } rows[] = {
        {200, 0, 100, 50, 100, 25, 25},    // the ordinary track
        {200, 0, 100, -5, 100, 0, 25},     // before the track: the minimum
        {200, 0, 100, 250, 100, 100, 25},  // past it: the maximum
        {0, 0, 100, 50, 0, 0, 0},          // no track
        {-30, 0, 100, 50, 0, 0, 0},        // a negative one
        {200, 40, 40, 50, 0, 40, 0},       // no range
    };
    for (const auto& row : rows) {
        // The rows are ordered so that the range is never upside down between these two calls:
        // going from 0..100 to 40..40, the minimum rises to 40 while the maximum is still 100.
        slider->SetMin(row.min);
        slider->SetMax(row.max);
        slider->SetClientRect(10, 0, row.length, 20);
        const std::string at = std::to_string(row.length) + " " + std::to_string(row.pos);
        EXPECT_EQ(slider->ValueToPos(50.0), row.toPos) << at;
        EXPECT_EQ(slider->PosToValue(row.pos), row.toValue) << at;
        EXPECT_EQ(slider->DeltaPosToValue(50.0), row.delta) << at;
        // The knob is placed again after each change of range or track, so a division by a zero
        // length or range would show here as well.
        EXPECT_TRUE(std::isfinite(slider->GetKnobOffset())) << at;
    }
}

TEST_F(GxUIValueWidgetsTest, AVerticalSliderRunsDownItsTrack) {
    auto* vertical = Make<GxTaskUIVSliderIs>(u"vslider", u"uigis/test/vsld");  // 20 by 220
    vertical->SetClientRect(0, 10, 0, 0);
    m_World.MakeCurrent(0, m_Scene);
    ASSERT_EQ(vertical->GetClientHeight(), 200);
    EXPECT_EQ(Click(110, 260), 1);  // 150 pixels below the client top
    EXPECT_EQ(vertical->GetValue(), 75.0);
    // The client top is at y 110 and the widened track starts at 100. The click lies 9 pixels
    // before the track proper, which maps to the minimum.
    EXPECT_EQ(Click(110, 101), 1) << "the track is widened by half the knob";
    EXPECT_EQ(vertical->GetValue(), 0.0);
    EXPECT_EQ(Click(110, 99), 0);
}

// ---- the spin button ----

// Clear 30, field 60, down 20, up 20, all 20 high: down at x 190, up at x 210.
class GxUISpinTest : public GxUIValueWidgetsTest {
protected:
    void SetUp() override {
        GxUIValueWidgetsTest::SetUp();
        spin = Make<GxTaskUISpinButtonIs>(u"spin", u"uigis/test/spin");
        spin->SetMax(50.0);
        m_World.MakeCurrent(0, m_Scene);
    }
    GxTaskUISpinButtonIs* spin = nullptr;
};

TEST_F(GxUISpinTest, AHeldButtonRepeatsEverySeventhUpdateThenFasterAndStopsAtTheEnd) {
    EXPECT_EQ(spin->GetContentWidth(), 130);
    Settle(215, 110);
    EXPECT_EQ(Click(215, 110), 1);
    std::vector<double> values;
    int32_t changes = 0;
    // The first repeat comes in the first update and the others 7 apart, so the fourteenth, which
    // reaches 50, falls in update 1 + 13 x 7 = 92. The rest of the loop shows that nothing follows
    // it.
    for (int32_t step = 0; step < 100; ++step) {
        Step();
        // The click's own button event is in the list too, so only value changes are counted.
        for (int32_t code : Events()) changes += code == kUIEventValueChange ? 1 : 0;
        if (values.empty() || values.back() != spin->GetValue()) values.push_back(spin->GetValue());
    }
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50}));
    EXPECT_EQ(changes, 14) << "no event once the value stays";
    EXPECT_EQ(spin->ChooseSlots()[2], GxTaskUISpinButtonIs::kUpNa);

    LeftUp(0, 0);
    Click(195, 110);  // down
    // One update moves the value by 1 and not by 10, as the down button counts its own repeats
    // from the press.
    Step();
    EXPECT_EQ(spin->GetValue(), 49.0);
    LeftUp(0, 0);
    // Long enough for two more repeats, down to 47, if the button were still held.
    Step(20);
    EXPECT_EQ(spin->GetValue(), 49.0) << "released anywhere";
}

TEST_F(GxUISpinTest, TheClearButtonSetsZeroInTheNextUpdateAndReportsOnlyAChange) {
    Settle(110, 110);
    Click(110, 110);
    Step(2);
    EXPECT_EQ(Events(), Codes{kUIEventLButtonDown}) << "already 0: no change";
    EXPECT_EQ(spin->ChooseSlots()[3], GxTaskUISpinButtonIs::kClearOn) << "the flash";

    spin->SetValue(7.0);
    Click(110, 110);
    // The click only marks the button as held; the value is cleared by the next update.
    EXPECT_EQ(spin->GetValue(), 7.0);
    Step();
    EXPECT_EQ(spin->GetValue(), 0.0);
    // The change is raised during the update, so one more step is run before the events are read.
    Step();
    EXPECT_EQ(Events(), (Codes{kUIEventLButtonDown, kUIEventValueChange}));
    EXPECT_EQ(spin->ChooseSlots()[1], GxTaskUISpinButtonIs::kDownNa) << "at the minimum";

    // At 0 of 50 the up button would not show its "Na" image by itself, so here it comes from the
    // widget being disabled.
    spin->SetEnabled(false);
    EXPECT_EQ(spin->ChooseSlots(),
              (std::array<int32_t, 4>{GxTaskUISpinButtonIs::kBackNa, GxTaskUISpinButtonIs::kDownNa,
                                      GxTaskUISpinButtonIs::kUpNa, GxTaskUISpinButtonIs::kClearNa}));
}

}  // namespace
