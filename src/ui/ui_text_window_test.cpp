// The text window and the tutorial text: the whole text laid out at once with
// the reduced form of the layout processor.
#include "ui/ui_text_window.h"

#include <gtest/gtest.h>

#include "support/ui/ui_fixture.h"

namespace {

class GxUITextWindowTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        m_Window = new GxTaskUITextWindowFx(m_Scene, nullptr, u"tip_logwindow", 0);
        m_Tutorial = new GxTaskUITutorialIs(m_Scene, nullptr, u"tuto", 0);
        m_World.MakeCurrent(0, m_Scene);
    }
    template <typename W>
    static GxWString Shown(const W& window) {
        GxWString text;
        for (const GxMessageCharCell& cell : window.GetLayout().m_ShowChars) text.push_back(cell.m_Char);
        return text;
    }

    GxTaskUITextWindowFx* m_Window = nullptr;
    GxTaskUITutorialIs* m_Tutorial = nullptr;
};

TEST_F(GxUITextWindowTest, TheWholeTextIsLaidOutAtOnceWithoutWaitsOrClickWaits) {
    struct Case {
        const char16_t* text;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"", u""},
        {u"AB%pCD%pEF", u"EF"},  // only the last page
        {u"AB%cCD", u"ABCD"},    // a click wait does not stop it
        {u"A%w(100)B%wC", u"ABC"},
        {u"%a(0xFF0000)A%aB", u"AB"},
    };
    for (const Case& c : cases) {
        m_Window->SetLayoutText(c.text, false, false);
        EXPECT_EQ(Shown(*m_Window), c.shown);
        EXPECT_EQ(m_Window->GetRestLength(), 0);
        EXPECT_EQ(m_Window->GetLayout().m_WaitTimeLeft, 0);
        EXPECT_FALSE(m_Window->GetLayout().m_ClickWaiting);
    }
    // Escape colours are kept per cell but never flagged; "%a" restores the system colour.
    const GxMessageLayout& layout = m_Window->GetLayout();
    EXPECT_EQ(layout.m_ShowChars[0].m_Color, 0xFFFF0000u);
    EXPECT_FALSE(layout.m_ShowChars[0].m_ChangeColorFlag);
    EXPECT_EQ(layout.m_ShowChars[1].m_Color, m_World.config->m_SystemTextColor0);

    // The base's text setter lays out too, and the widget keeps its own text.
    m_Window->SetText(u"XYZ");
    EXPECT_EQ(Shown(*m_Window), u"XYZ");
    EXPECT_EQ(m_Window->GetText(), u"XYZ");
    m_Window->ClearText();
    EXPECT_EQ(m_Window->GetTextLength(), 0);
    EXPECT_EQ(m_Window->GetShownCharCount(), 0);
}

TEST_F(GxUITextWindowTest, ANameOnItsOwnLineAndTheRubyLine) {
    // The backlog's row: the speaker in brackets, then the message from the second line.
    m_Window->SetLayoutText(u"【アリス】%rこんにちは", false, false);
    const GxMessageLayout& layout = m_Window->GetLayout();
    ASSERT_EQ(m_Window->GetShownCharCount(), 10);
    EXPECT_EQ(layout.m_ShowChars[0].m_OffsetPos.x, 0.0f);
    EXPECT_EQ(layout.m_ShowChars[1].m_OffsetPos.x, 24.0f) << "no letter margin";
    EXPECT_EQ(layout.m_ShowChars[5].m_OffsetPos.x, 0.0f);
    // With the ruby line, lines are text size + 1 + ruby size apart (24 + 1 + 11).
    EXPECT_EQ(layout.m_ShowChars[5].m_OffsetPos.y, 36.0f);

    m_Window->DisableRubyLine();
    m_Window->SetLayoutText(u"【アリス】%rこんにちは", false, false);
    EXPECT_EQ(layout.m_ShowChars[5].m_OffsetPos.y, 25.0f);
    m_Window->EnableRubyLine();
    m_Window->SetLayoutText(u"A%rB", false, false);
    EXPECT_EQ(layout.m_ShowChars[1].m_OffsetPos.y, 36.0f);
}

TEST_F(GxUITextWindowTest, LineBreaksFollowTheRegionAndTheFlags) {
    // 800 pixels hold 33 full-width cells of 24 before the width rule breaks.
    const GxWString line(40, u'あ');
    m_Window->SetLayoutText(line, false, false);
    const GxMessageLayout& layout = m_Window->GetLayout();
    EXPECT_EQ(layout.m_ShowChars[33].m_OffsetPos.x, 0.0f);
    EXPECT_EQ(layout.m_ShowChars[32].m_OffsetPos.y, 0.0f);
    m_Window->SetLayoutText(line, false, true);
    EXPECT_EQ(layout.m_ShowChars[39].m_OffsetPos.y, 0.0f) << "auto newline off";

    // The tutorial text has its own region (512 wide): 21 cells to a line.
    m_Tutorial->SetLayoutText(line, false, false);
    EXPECT_EQ(m_Tutorial->GetLayout().m_ShowChars[21].m_OffsetPos.x, 0.0f);
    EXPECT_EQ(m_Tutorial->GetLayout().m_ShowChars[20].m_OffsetPos.y, 0.0f);
    EXPECT_EQ(m_Tutorial->GetTaskType(), GxTaskUITutorialIs::kUIType);
}

}  // namespace
