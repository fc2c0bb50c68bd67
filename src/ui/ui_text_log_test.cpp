// The text log: trimming to the maximum, the scroll position with its linked
// bar, the crossout's timing and the kept lines.
#include "ui/ui_text_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui/ui_fixture.h"

namespace {

class GxUITextLogTest : public GxUIFixture {
protected:
    // The widgets are built before the scene is made current, and the bar is linked before any
    // line is added, so the bar's maximum and value can be checked from the first Add on.
    void SetUp() override {
        GxUIFixture::SetUp();
        bar = new GxTaskUIPanelFx(m_Scene, nullptr, u"bar", 0);
        log = new GxTaskUITextLogFx(m_Scene, nullptr, u"log", 0);
        log->SetScrollBar(bar);
        m_World.MakeCurrent(0, m_Scene);
    }
    // Takes a half-open range: Add(0, 20) adds "0" to "19". Each text is its own number, so
    // First() shows how many lines have been trimmed.
    void Add(int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) log->AddLine(GxUtf8ToWide(std::to_string(i)), u"", 0xFF00FF00u);
    }
    std::string First() const { return log->GetLine(0) ? GxWideToUtf8(log->GetLine(0)->m_Text) : "-"; }

    GxTaskUIPanelFx* bar = nullptr;
    GxTaskUITextLogFx* log = nullptr;
};

TEST_F(GxUITextLogTest, TheOldestLinesFallOffAndTheLastPageStaysInView) {
    Add(0, 20);
    EXPECT_EQ(log->GetValueInt(), 4) << "20 lines, 16 in view";
    // The maximum is the last line's index, 20 - 1.
    EXPECT_EQ(bar->GetMax(), 19.0);
    EXPECT_EQ(bar->GetValueInt(), 4);
    Add(20, 21);
    EXPECT_EQ(log->GetValueInt(), 5);

    log->SetMaxLine(5);
    // The new limit is checked after one more line: "0" to "21" shrink to the newest five, "17" to
    // "21".
    Add(21, 22);
    EXPECT_EQ(log->GetLineCount(), 5);
    EXPECT_EQ(First(), "17");
    EXPECT_EQ(log->GetValueInt(), 0) << "all five in view";
    EXPECT_EQ(bar->GetMax(), 4.0);

    log->SetMaxLine(0);  // keeps every line
    Add(22, 150);
    // Nothing is trimmed now: 5 lines kept and 128 added make 133.
    EXPECT_EQ(log->GetLineCount(), 133);

    log->SetAutoScroll(false);
    log->SetValueInt(3);
    Add(150, 151);
    EXPECT_EQ(log->GetValueInt(), 3) << "no scrolling without auto scroll";
    log->SetText(u"plain");
    EXPECT_EQ(log->GetLine(log->GetLineCount() - 1)->m_Text, u"plain")
        << "the base's text setter adds a line";
    EXPECT_EQ(log->GetLine(log->GetLineCount()), nullptr);
}

TEST_F(GxUITextLogTest, TheCrossoutTakesOneLineAtEachIntervalAndRestartsOnAnEmptyLog) {
    log->SetAutoCrossout(true);
    Add(0, 3);
    // Steps of 16 whole milliseconds: the 188th reaches 3000 ms.
    Step(187);
    // 187 steps make 2992 ms, just short of the interval; one more makes 3008.
    EXPECT_EQ(log->GetLineCount(), 3);
    Step(1);
    EXPECT_EQ(log->GetLineCount(), 2);
    EXPECT_EQ(First(), "1");
    EXPECT_EQ(bar->GetMax(), 1.0);
    Step(188 * 2);
    EXPECT_EQ(log->GetLineCount(), 0) << "about nine seconds for three lines";

    // If these 1600 ms counted, the line added next would go long before its 188th step.
    Step(100);  // an empty log does not count
    Add(3, 4);
    Step(187);
    EXPECT_EQ(log->GetLineCount(), 1) << "a line added to an empty log starts a new interval";
    Step(1);
    EXPECT_EQ(log->GetLineCount(), 0);
}

TEST_F(GxUITextLogTest, LinesAreKeptWithTheirIconsAndColoursAndTheBarIsSetOnLoad) {
    log->AddLine(u"hello", u"!!", 0xFF112233u);
    log->AddLine(u"world", u"", 0xFF445566u);
    // Clearing the maximum first proves that the load sets it again: two lines give 1.
    bar->SetMax(0.0);
    const std::vector<std::string> keys = SaveAndLoad(log, 4);
    EXPECT_EQ(keys, (std::vector<std::string>{"m_Text", "m_Link", "m_TextColor", "}"}))
        << "the lines close the keys";
    ASSERT_EQ(log->GetLineCount(), 2);
    EXPECT_EQ(log->GetLine(0)->m_Icon, u"!!");
    EXPECT_EQ(log->GetLine(1)->m_Text, u"world");
    EXPECT_EQ(log->GetLine(1)->m_TextColor, 0xFF445566u);
    EXPECT_EQ(bar->GetMax(), 1.0);
}

}  // namespace
