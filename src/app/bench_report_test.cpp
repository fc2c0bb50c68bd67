/*
 * Drives the report with a clock the test advances and collects its lines in a vector, so times
 * can be compared exactly. A real message window in the fixture's scene supplies the text; each
 * frame steps the window first and then lets the report look at it.
 */
#include "app/bench_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/user_config_base.h"
#include "support/ui/ui_fixture.h"
#include "ui/ui_message_window.h"

namespace {

class GxPlayerBenchReportTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        // At 20 ms a character and 16.667 ms a frame, ten characters take several frames, which
        // keeps the two reported moments apart.
        m_World.core.CreateUserConfig()->m_TextWaitTime = 20;
        m_Window = new GxTaskUIMessageWindowFx(m_Scene, nullptr, u"mes", 0);
        m_World.MakeCurrent(0, m_Scene);
    }
    // One frame: a logic step of 1/60 s on the window, then the report's look.
    void Frame() {
        m_Now += 1.0 / 60.0;
        m_Window->Update(0, 16667);
        m_Report.OnFramePresented(m_World.core);
    }

    double m_Now = 100.0;
    std::vector<std::string> m_Lines;
    GxPlayerBenchReport m_Report{[this] { return m_Now; },
                                 [this](const std::string& line) { m_Lines.push_back(line); }};
    GxTaskUIMessageWindowFx* m_Window = nullptr;
};

TEST_F(GxPlayerBenchReportTest, TheFirstShownCharacterAndTheEndOfTypingAreTimedOnce) {
    Frame();
    EXPECT_TRUE(m_Lines.empty()) << "no text yet";

    // Text in a hidden window, or hidden text, is not on screen.
    m_Window->SetMessageText(u"ABCDEFGHIJ", false, false, false, false);
    m_Window->Hide();
    Frame();
    m_Window->Show();
    m_Window->HideText();
    Frame();
    EXPECT_TRUE(m_Lines.empty());
    EXPECT_FALSE(m_Report.HasShownText());

    m_Window->ShowText();
    Frame();
    ASSERT_EQ(m_Lines.size(), 1u);
    // This is the fourth frame since 100: 100 + 4 / 60 = 100.066667.
    EXPECT_EQ(m_Lines[0], "bench-report first-text 100.066667\n");
    // 20 ms a character: ten characters need a few more frames.
    while (m_Window->GetRestLength() > 0) {
        EXPECT_EQ(m_Lines.size(), 1u) << "still typing";
        Frame();
    }
    ASSERT_EQ(m_Lines.size(), 2u);
    EXPECT_EQ(m_Lines[1].rfind("bench-report typed 100.", 0), 0u) << m_Lines[1];
    EXPECT_TRUE(m_Report.HasTyped());

    // The next line is not timed again.
    m_Window->SetMessageText(u"KLM", false, false, false, false);
    // Ten frames are about 167 ms, enough to type three characters, so a second report would have
    // shown up by now.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(m_Lines.size(), 2u);
}

TEST_F(GxPlayerBenchReportTest, TypingThatStopsAtAClickWaitHasEnded) {
    m_Window->SetMessageText(u"ABC%cDEF", true, false, false, false);
    // The frame limit ends the loop if the line does not come.
    for (int i = 0; i < 10 && m_Lines.size() < 2; ++i) Frame();
    ASSERT_EQ(m_Lines.size(), 2u);
    EXPECT_TRUE(m_Window->IsClickWaiting());
    // Only ABC is out; the typed line came from the click wait and not from the end of the text.
    EXPECT_EQ(m_Window->GetShownCharCount(), 3);
}

TEST_F(GxPlayerBenchReportTest, TheExitLineGivesTheCountersAndTheProcesssCost) {
    m_Report.ReportExit();
    ASSERT_EQ(m_Lines.size(), 1u);
    // The start values would fail the checks below, so a number that was not read cannot pass.
    unsigned long long presented = 9, skipped = 9, damaged = 9, peak = 0;
    double cpu = -1.0;
    ASSERT_EQ(std::sscanf(m_Lines[0].c_str(),
                          "bench-report exit frames-presented %llu frames-skipped %llu damaged-pixels %llu "
                          "cpu-seconds %lf peak-resident-bytes %llu",
                          &presented, &skipped, &damaged, &cpu, &peak),
              5)
        << m_Lines[0];
    EXPECT_EQ(presented + skipped + damaged, 0u) << "no device ran";
    EXPECT_GT(cpu, 0.0);
    EXPECT_GT(peak, 1u << 20);
}

}  // namespace
