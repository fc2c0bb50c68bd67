// The message window: typing by the steps' elapsed time, the click, showing all,
// read messages, the end of the frame's steps, and saving and loading.
#include "ui/ui_message_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/task_manage.h"
#include "core/user_config_base.h"
#include "support/core/core_test_fixture.h"
#include "support/foundation/content_fixture.h"
#include "support/ui/ui_fixture.h"

namespace {

class GxUIMessageWindowTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        m_User = m_World.core.CreateUserConfig();
        m_Window = new GxTaskUIMessageWindowFx(m_Scene, nullptr, u"mes", 0);
        m_World.MakeCurrent(0, m_Scene);
    }

    // One logic step of a 60th of a second (16.667 ms) on the window alone.
    void Type(int32_t steps = 1, int64_t elapsed = 16667) {
        for (int32_t i = 0; i < steps; ++i) m_Window->Update(0, elapsed);
    }
    GxWString Shown() const {
        GxWString text;
        for (const GxMessageCharCell& cell : m_Window->GetLayout().m_ShowChars) text.push_back(cell.m_Char);
        return text;
    }

    GxUserConfigBase* m_User = nullptr;
    GxTaskUIMessageWindowFx* m_Window = nullptr;
};

TEST_F(GxUIMessageWindowTest, TypesACharacterEachTimeTheWaitRunsOut) {
    m_Window->SetMessageText(u"ABCDEFGH", false, false, false, false);
    EXPECT_EQ(m_Window->GetShownCharCount(), 0) << "typing starts with the next update";
    // 60 ms per character, 16 whole ms per step: about every fourth step.
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < 12; ++i) {
        Type();
        counts.push_back(m_Window->GetShownCharCount());
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4}));
    EXPECT_TRUE(m_Window->IsWaiting());

    // Catch-up steps have no elapsed time: they type nothing.
    Type(10, 0);
    EXPECT_EQ(m_Window->GetShownCharCount(), 4);
    // Below a millisecond nothing counts.
    Type(100, 999);
    EXPECT_EQ(m_Window->GetShownCharCount(), 4);

    // A new message starts after the wait left by the last one.
    m_Window->SetMessageText(u"ABCDEFGH", false, false, false, false);
    EXPECT_TRUE(m_Window->IsWaiting());
    Type();
    EXPECT_EQ(m_Window->GetShownCharCount(), 0);

    // The per-character wait is the player's setting.
    m_User->m_TextWaitTime = 20;
    auto* fast = new GxTaskUIMessageWindowFx(m_Scene, nullptr, u"mes", 1);
    fast->SetMessageText(u"ABCDEFGH", false, false, false, false);
    for (int32_t i = 0; i < 4; ++i) fast->Update(0, 16667);
    EXPECT_EQ(fast->GetShownCharCount(), 4);
}

TEST_F(GxUIMessageWindowTest, WithoutAWaitAStepTypesUpToTheClickWaitAndEndsTheFramesSteps) {
    m_User->m_TextWaitTime = 0;
    m_Window->SetMessageText(u"ABC%cDEF", true, false, false, false);
    m_World.manager->SetEndStepsRequest(false);
    Type();
    EXPECT_EQ(Shown(), u"ABC");
    EXPECT_TRUE(m_Window->IsClickWaiting());
    EXPECT_TRUE(m_World.manager->GetEndStepsRequest());

    // While the click wait holds, nothing moves.
    m_World.manager->SetEndStepsRequest(false);
    Type(5);
    EXPECT_EQ(Shown(), u"ABC");
    EXPECT_FALSE(m_World.manager->GetEndStepsRequest());

    EXPECT_FALSE(m_Window->Advance()) << "more text follows";
    Type();
    EXPECT_EQ(Shown(), u"ABCDEF");
    EXPECT_TRUE(m_Window->IsClickWaiting()) << "the end waits for a click";
    EXPECT_TRUE(m_Window->Advance()) << "the message is finished";
    EXPECT_FALSE(m_Window->IsClickWaiting());
}

TEST_F(GxUIMessageWindowTest, AClickDuringTypingShowsTheRestUpToTheNextClickWait) {
    m_Window->SetMessageText(u"ABC%cDE", true, false, false, false);
    Type();
    EXPECT_EQ(Shown(), u"A");
    EXPECT_FALSE(m_Window->Advance());
    EXPECT_EQ(Shown(), u"ABC");
    EXPECT_TRUE(m_Window->IsClickWaiting());
    EXPECT_TRUE(m_Window->IsWaiting()) << "the waits of the characters just shown";
    EXPECT_FALSE(m_Window->Advance());
    EXPECT_FALSE(m_Window->IsWaiting()) << "the click clears them";
    EXPECT_FALSE(m_Window->IsClickWaiting());
    EXPECT_EQ(m_Window->GetRestLength(), 2);

    // Showing all past every click wait (skipping) keeps the last one met.
    m_Window->SetMessageText(u"A%cB%cC", false, false, false, false);
    EXPECT_FALSE(m_Window->ShowAll(true, false));
    EXPECT_EQ(Shown(), u"ABC");
    EXPECT_TRUE(m_Window->IsClickWaiting());
    // Only for read messages: an unread one is left alone.
    m_Window->SetMessageText(u"ABC", false, false, false, false);
    EXPECT_FALSE(m_Window->ShowAll(true, true));
    EXPECT_EQ(m_Window->GetShownCharCount(), 0);
}

TEST_F(GxUIMessageWindowTest, AReadMessageIsShownAtOnceWhenThePlayerAsks) {
    m_Window->SetMessageText(u"AB%cCD", true, true, false, false);
    EXPECT_EQ(m_Window->GetRestLength(), 0);
    EXPECT_EQ(Shown(), u"ABCD");
    EXPECT_TRUE(m_Window->IsClickWaiting());
    EXPECT_TRUE(m_Window->IsWaiting()) << "the waits of the characters shown";
    EXPECT_TRUE(m_Window->Advance());
    EXPECT_FALSE(m_Window->IsWaiting());

    m_User->m_FastShowReadText = false;
    m_Window->SetMessageText(u"AB%cCD", true, true, false, false);
    EXPECT_EQ(m_Window->GetShownCharCount(), 0) << "typed like any other";
    EXPECT_TRUE(m_Window->GetReadFlag());
}

TEST_F(GxUIMessageWindowTest, TheBaseTextSetterAndTheFontSlots) {
    m_Window->SetText(u"XY");
    EXPECT_EQ(m_Window->GetText(), u"XY");
    EXPECT_FALSE(m_Window->GetReadFlag());
    Type(20);
    EXPECT_TRUE(m_Window->IsClickWaiting()) << "with the automatic click wait";

    // A larger font keeps the construction-time line advance (24 + 1 + 11).
    m_Window->SetTextFontIndex(3);
    EXPECT_EQ(m_Window->GetLayout().m_TextFontSize, 22);
    m_Window->SetRubyFontIndex(1);
    EXPECT_EQ(m_Window->GetLayout().m_RubyFontSize, 15);
    m_Window->NewLine();
    EXPECT_EQ(m_Window->GetLayout().m_CursorY, 36);
    // A slot outside the six keeps its size.
    m_Window->SetTextFontIndex(9);
    EXPECT_EQ(m_Window->GetLayout().m_TextFontSize, 22);
}

TEST_F(GxUIMessageWindowTest, ALoadedWindowResumesItsMessageAsRead) {
    m_Window->SetMessageText(u"≪漢字／かんじ≫%a(0xFF0000)ABCDEF", true, false, false, false);
    Type(9);
    const GxMessageLayout& before = m_Window->GetLayout();
    const int32_t shown = m_Window->GetShownCharCount();
    const int32_t pos = m_Window->GetProcessPos();
    const int32_t wait = before.m_WaitTimeLeft;
    ASSERT_GT(shown, 2);
    ASSERT_FALSE(m_Window->GetReadFlag());

    // After the panel's image name: the text, the two lists, then the layout.
    const std::vector<std::string> keys = SaveAndLoad(m_Window, 1000);
    const auto image = std::find(keys.rbegin(), keys.rend(), "m_ImageName");
    ASSERT_NE(image, keys.rend());
    const std::vector<std::string> own(image.base() - 1, keys.end());
    ASSERT_GT(own.size(), 30u);
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.begin() + 8),
              (std::vector<std::string>{"m_ImageName", "m_Text", "m_ShowChars", "m_Char", "m_OffsetPos",
                                        "m_Color", "m_ChangeColorFlag", "m_Char"}));
    EXPECT_EQ(std::vector<std::string>(own.end() - 26, own.end()),
              (std::vector<std::string>{"m_TextRegionLeft",
                                        "m_TextRegionTop",
                                        "m_TextRegionWidth",
                                        "m_TextRegionHeight",
                                        "m_TextFontIndex",
                                        "m_RubyFontIndex",
                                        "m_TextFontSize",
                                        "m_RubyFontSize",
                                        "m_LetterMarginWidth",
                                        "m_RubyMarginHeight",
                                        "m_TextTotalHeight",
                                        "m_ProcessPos",
                                        "m_RubyMode",
                                        "m_CursorX",
                                        "m_CursorY",
                                        "m_TextColor",
                                        "m_ShadowColor",
                                        "m_ChangeColor",
                                        "m_VisibleText",
                                        "m_UseShadow",
                                        "m_EnableAutoClickWait",
                                        "m_ClickWaiting",
                                        "m_ReadFlag",
                                        "m_IgnoreKinsoku",
                                        "m_DisenableAutoNewline",
                                        "m_WaitTimeLeft"}));
    EXPECT_NE(std::find(own.begin(), own.end(), "m_RubyUnderCharWidth"), own.end());
    EXPECT_TRUE(m_Window->GetReadFlag()) << "a loaded message counts as read";
    EXPECT_EQ(m_Window->GetShownCharCount(), shown);
    EXPECT_EQ(m_Window->GetProcessPos(), pos);
    EXPECT_EQ(m_Window->GetLayout().m_WaitTimeLeft, wait);
    ASSERT_EQ(m_Window->GetLayout().m_Rubies.size(), 1u);
    EXPECT_EQ(m_Window->GetLayout().m_Rubies[0].m_Text, u"かんじ");
    EXPECT_TRUE(m_Window->GetLayout().m_ShowChars.back().m_ChangeColorFlag);

    // The typing goes on where it stood.
    Type(200);
    EXPECT_EQ(Shown(), u"漢字ABCDEF");
    EXPECT_TRUE(m_Window->IsClickWaiting());
}

// The window in a running core: frames paced on the fake clock.
TEST(GxUIMessageWindowFrameTest, ALateFrameTypesNoMoreThanItsElapsedTime) {
    GxFakeClock clock;
    GxBareCore t;
    t.core.CreateUserConfig();
    auto* window = new GxTaskUIMessageWindowFx(t.scene, nullptr, u"mes", 0);
    window->SetMessageText(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, false, false, false);
    t.core.RunFrame();  // the first frame: one step without elapsed time
    EXPECT_EQ(window->GetShownCharCount(), 1);
    for (int32_t i = 0; i < 8; ++i) t.core.RunFrame();
    const int32_t paced = window->GetShownCharCount();
    EXPECT_GE(paced, 2);
    EXPECT_LE(paced, 4);

    // A frame 120 ms late runs catch-up steps; only its first has the time, and
    // it types the characters those 120 ms account for (60 ms each).
    const int32_t waitBefore = window->GetLayout().m_WaitTimeLeft;
    ASSERT_LE(waitBefore, 60);
    clock.AdvanceMs(120);
    t.core.RunFrame();
    ASSERT_GT(t.core.GetFrameTimer().GetSteps(), 1);
    EXPECT_EQ(window->GetShownCharCount(), paced + (120 - waitBefore) / 60 + 1);

    // Without a wait the rest is typed in one step and the frame's steps end there.
    t.core.GetUserConfig()->m_TextWaitTime = 0;
    t.journal.clear();
    clock.AdvanceMs(50);
    t.core.RunFrame();
    EXPECT_EQ(window->GetRestLength(), 0);
    EXPECT_TRUE(window->IsClickWaiting());
    EXPECT_EQ(t.journal, (GxCoreJournal{"Update(0,50000)"}));
}

}  // namespace
