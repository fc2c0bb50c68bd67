#include "ui/message_layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/system_config.h"

namespace {

// A layout over its own text with the message window's default sizes
// (text 24, ruby 11, margin 4) and the configured kinsoku sets.
class MessageLayoutTest : public ::testing::Test {
protected:
    MessageLayoutTest() {
        m_Rules.m_KinsokuLineTop = m_Config.m_KinsokuCharsLineTop;
        m_Rules.m_KinsokuLineLast = m_Config.m_KinsokuCharsLineLast;
        m_Layout.m_LetterMarginWidth = 4;
    }

    void SetText(const GxWString& text) {
        m_Layout.ClearText();
        m_Text = text;
    }
    bool Step() { return m_Layout.ProcessText(m_Rules); }
    // Steps to the end of the text, passing click waits; the result of each step.
    std::vector<bool> RunToEnd() {
        std::vector<bool> results;
        while (m_Layout.GetRestLength() > 0 && results.size() < 1000) {
            m_Layout.m_ClickWaiting = false;
            results.push_back(Step());
        }
        return results;
    }
    GxWString Cells() const {
        GxWString out;
        for (const GxMessageCharCell& cell : m_Layout.m_ShowChars) out.push_back(cell.m_Char);
        return out;
    }

    GxSystemConfig m_Config;
    GxMessageLayoutRules m_Rules;
    GxWString m_Text;
    GxMessageLayout m_Layout{m_Text};
};

TEST_F(MessageLayoutTest, ClickWaitStopsTheTextAndTheEndBecomesOneWhenAsked) {
    SetText(u"AB%cCD");
    m_Layout.m_EnableAutoClickWait = true;
    EXPECT_FALSE(Step());
    EXPECT_FALSE(Step());
    EXPECT_TRUE(Step());
    EXPECT_TRUE(m_Layout.m_ClickWaiting);
    EXPECT_EQ(Cells(), u"AB");

    m_Layout.m_ClickWaiting = false;
    EXPECT_FALSE(Step());
    EXPECT_TRUE(Step());
    EXPECT_TRUE(m_Layout.m_ClickWaiting);
    EXPECT_EQ(Cells(), u"ABCD");
    EXPECT_EQ(m_Layout.GetRestLength(), 0);
    // Four characters of 60 ms each.
    EXPECT_EQ(m_Layout.m_WaitTimeLeft, 240);
}

TEST_F(MessageLayoutTest, WaitEscapesReadTheirNumberWithThirtyTwoBitRules) {
    struct Case {
        const char16_t* text;
        int32_t wait;
        const char16_t* cells;
    };
    const Case cases[] = {
        {u"%w(0x10)", 16, u""},
        {u"%w(010)", 8, u""},  // octal
        {u"%w(16)X", 16, u"X"},
        {u"%w(abc)X", 0, u"abc)X"},
        {u"%w()X", 0, u"X"},
        {u"%w(12", 12, u""},
        {u"%wX", 480, u"X"},
        {u"%w(100)%w(-30)", 70, u""},
        {u"%w(09)", 0, u""},            // "0" in octal; the scan takes both digits
        {u"%w(99999999999)", -1, u""},  // beyond 32 bits: 0xFFFFFFFF
        {u"%w(-0x10)", -16, u"x10)"},   // the value reads "0x" after a sign, the scan stops at "-0"
        {u"%w(2147483647)%w(2147483647)", std::numeric_limits<int32_t>::max(), u""},
        {u"%w(-2147483648)%w(-2147483648)", std::numeric_limits<int32_t>::min(), u""},
    };
    m_Rules.m_TextWaitTime = 0;
    for (const Case& c : cases) {
        SetText(c.text);
        m_Layout.m_WaitTimeLeft = 0;
        RunToEnd();
        EXPECT_EQ(m_Layout.m_WaitTimeLeft, c.wait) << std::u16string(c.text).size();
        EXPECT_EQ(Cells(), c.cells);
    }
}

TEST_F(MessageLayoutTest, ColourEscapesForceTheAlphaAndFlagTheCells) {
    struct Case {
        const char16_t* text;
        const char16_t* cells;
        uint32_t lastColor;
        bool lastFlagged;
    };
    const Case cases[] = {
        {u"%a(0xFF0000)X", u"X", 0xFFFF0000u, true},
        {u"%a(255)X", u"X", 0xFF0000FFu, true},
        {u"%a(0x12345678)X", u"X", 0xFF345678u, true},
        {u"%a(FF0000)X", u"FF0000)X", 0xFF102030u, false},  // hexadecimal without "0x": no number
        {u"%a(0xFF)A%aX", u"AX", 0xFF102030u, false},
    };
    m_Rules.m_DefaultColor = 0xFF102030u;
    for (const Case& c : cases) {
        SetText(c.text);
        m_Layout.m_TextColor = 0xFF102030u;
        RunToEnd();
        ASSERT_EQ(Cells(), c.cells);
        EXPECT_EQ(m_Layout.m_ShowChars.back().m_Color, c.lastColor);
        EXPECT_EQ(m_Layout.m_ShowChars.back().m_ChangeColorFlag, c.lastFlagged);
    }
    // The colour escape and the character after it are one step.
    SetText(u"%a(0xFF)%aAB");
    EXPECT_FALSE(Step());
    EXPECT_EQ(Cells(), u"A");
}

TEST_F(MessageLayoutTest, PercentSignsAndTheEndOfTheText) {
    struct Case {
        const char16_t* text;
        const char16_t* cells;
        bool lastStep;
        bool clickAtEnd;
    };
    // The last step of each text, and whether the end set the automatic click wait.
    const Case cases[] = {
        {u"%%", u"%", true, true},    {u"A%", u"A", true, true},    {u"%a", u"", true, true},
        {u"A", u"A", true, true},     {u"A%r", u"A", false, false}, {u"A%p", u"", false, false},
        {u"A%w", u"A", false, false}, {u"%x", u"x", true, true},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        m_Layout.m_EnableAutoClickWait = true;
        const std::vector<bool> results = RunToEnd();
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(Cells(), c.cells);
        EXPECT_EQ(results.back(), c.lastStep);
        EXPECT_EQ(m_Layout.m_ClickWaiting, c.clickAtEnd);
        if (!c.lastStep) {
            // The step after finds the end at once, without a click wait.
            EXPECT_TRUE(Step());
            EXPECT_FALSE(m_Layout.m_ClickWaiting);
        }
    }
}

TEST_F(MessageLayoutTest, RubiesGiveOneCellAboveTheirBase) {
    SetText(u"A≪漢字／かんじ≫B");
    RunToEnd();
    EXPECT_EQ(Cells(), u"A漢字B");
    ASSERT_EQ(m_Layout.m_Rubies.size(), 1u);
    const GxMessageRubyCell& ruby = m_Layout.m_Rubies[0];
    EXPECT_EQ(ruby.m_Text, u"かんじ");
    EXPECT_EQ(ruby.m_RubyCharWidth, 3 * 11);
    EXPECT_EQ(ruby.m_RubyUnderCharWidth, 2 * 24);
    // Pen after "A" (12 + 4) less half the text size.
    EXPECT_EQ(ruby.m_OffsetPos.x, 16.0f - 12.0f);
    EXPECT_EQ(m_Layout.m_ShowChars[1].m_OffsetPos.x, 16.0f);
    EXPECT_EQ(m_Layout.m_ShowChars[3].m_OffsetPos.x, 16.0f + 2 * 28.0f);

    // At the start of a line the ruby's x does not go below 0.
    SetText(u"≪字／じ≫");
    RunToEnd();
    ASSERT_EQ(m_Layout.m_Rubies.size(), 1u);
    EXPECT_EQ(m_Layout.m_Rubies[0].m_OffsetPos.x, 0.0f);
}

TEST_F(MessageLayoutTest, DamagedRubies) {
    struct Case {
        const char16_t* text;
        const char16_t* cells;
        size_t rubies;
        const char16_t* rubyText;
    };
    const Case cases[] = {
        {u"A≪BC", u"ABC", 0, u""},            // no separator: the opening character is dropped
        {u"≪AB／xyzCD", u"AB", 1, u"xyzCD"},  // no closing character: the ruby runs to the end
        {u"≪%r／x≫Y", u"%rY", 1, u"x"},       // escapes in the base are plain characters
        {u"≪≪A／x≫", u"≪A", 1, u"x"},         // so is an opening character
        {u"≪／x≫Y", u"Y", 1, u"x"},           // an empty base shows no separator
    };
    for (const Case& c : cases) {
        SetText(c.text);
        RunToEnd();
        EXPECT_EQ(Cells(), c.cells);
        ASSERT_EQ(m_Layout.m_Rubies.size(), c.rubies);
        if (c.rubies) {
            EXPECT_EQ(m_Layout.m_Rubies[0].m_Text, c.rubyText);
        }
        EXPECT_FALSE(m_Layout.m_RubyMode);
    }
}

TEST_F(MessageLayoutTest, KinsokuBreaksAtTheRegionsEdge) {
    // Width 800, text 24, margin 4: a cell is 28 pixels; "A" advances 16.
    struct Case {
        int32_t penAfterA;
        const char16_t* next;
        bool ignoreKinsoku;
        bool breaks;
    };
    const Case cases[] = {
        {743, u"「", false, false}, {744, u"「", false, true},   // line-last bracket moves early
        {771, u"」", false, false}, {772, u"」", false, false},  // line-top mark hangs
        {799, u"」", false, false}, {800, u"」", false, true},
        {771, u"あ", false, false}, {772, u"あ", false, true},  // an ordinary character
        {744, u"「", true, false},  {772, u"」", true, true},
        {771, u"", false, false},   {772, u"", false, true},  // the end of the text
    };
    for (const Case& c : cases) {
        SetText(GxWString(u"A") + c.next);
        m_Layout.m_IgnoreKinsoku = c.ignoreKinsoku;
        m_Layout.m_CursorX = c.penAfterA - 16;
        m_Layout.m_CursorY = 0;
        Step();
        const bool broke = m_Layout.m_CursorX == 0;
        EXPECT_EQ(broke, c.breaks) << c.penAfterA << " " << c.ignoreKinsoku;
        EXPECT_EQ(m_Layout.m_CursorY, c.breaks ? 36 : 0);
    }
}

TEST_F(MessageLayoutTest, AutoNewlineOffRunsPastTheWidthButLineEscapesStillBreak) {
    SetText(GxWString(60, u'あ') + u"%rB");
    m_Layout.m_DisenableAutoNewline = true;
    RunToEnd();
    EXPECT_EQ(m_Layout.m_ShowChars[59].m_OffsetPos.x, 59 * 28.0f);
    EXPECT_EQ(m_Layout.m_ShowChars[59].m_OffsetPos.y, 0.0f);
    EXPECT_EQ(m_Layout.m_ShowChars[60].m_OffsetPos.x, 0.0f);
    EXPECT_EQ(m_Layout.m_ShowChars[60].m_OffsetPos.y, 36.0f);

    // With it on, 28 full-width cells fit in 800 pixels.
    SetText(GxWString(60, u'あ'));
    m_Layout.m_DisenableAutoNewline = false;
    RunToEnd();
    EXPECT_EQ(m_Layout.m_ShowChars[28].m_OffsetPos.x, 0.0f);
    EXPECT_EQ(m_Layout.m_ShowChars[28].m_OffsetPos.y, 36.0f);
}

TEST_F(MessageLayoutTest, PagesAndClearing) {
    SetText(u"AB%pCD");
    RunToEnd();
    EXPECT_EQ(Cells(), u"CD");
    EXPECT_EQ(m_Layout.m_ShowChars[0].m_OffsetPos.x, 0.0f);

    m_Layout.m_TextColor = 0xFF00FF00u;
    m_Layout.m_ChangeColor = true;
    m_Layout.m_WaitTimeLeft = 77;
    m_Layout.m_EnableAutoClickWait = true;
    m_Layout.m_ClickWaiting = true;
    m_Layout.ClearText();
    EXPECT_TRUE(m_Text.empty());
    EXPECT_TRUE(m_Layout.m_ShowChars.empty());
    EXPECT_EQ(m_Layout.m_ProcessPos, 0);
    EXPECT_FALSE(m_Layout.m_ChangeColor || m_Layout.m_EnableAutoClickWait || m_Layout.m_ClickWaiting);
    EXPECT_EQ(m_Layout.m_WaitTimeLeft, 77);
    EXPECT_EQ(m_Layout.m_TextColor, 0xFF00FF00u);
}

TEST_F(MessageLayoutTest, PositionsOutsideTheTextAndEmbeddedNulsEndCleanly) {
    // The text ends at a NUL; nothing after it is processed.
    SetText(GxWString(u"AB\0CD", 5));
    m_Layout.m_EnableAutoClickWait = true;
    RunToEnd();
    EXPECT_EQ(Cells(), u"AB");
    EXPECT_EQ(m_Layout.GetRestLength(), 0);
    EXPECT_TRUE(m_Layout.m_ClickWaiting);

    // A position below the start (a damaged save) starts over.
    SetText(u"XY");
    m_Layout.m_ProcessPos = -5;
    EXPECT_EQ(m_Layout.GetRestLength(), 2);
    RunToEnd();
    EXPECT_EQ(Cells(), u"XY");

    m_Layout.m_ProcessPos = 99;
    EXPECT_EQ(m_Layout.GetRestLength(), 0);
    EXPECT_TRUE(Step());
}

TEST_F(MessageLayoutTest, ReducedFormNeitherWaitsNorFlags) {
    m_Rules.m_FullForm = false;
    SetText(u"%w(100)%wA%c%a(0xFF)B");
    m_Layout.m_EnableAutoClickWait = true;
    const std::vector<bool> results = RunToEnd();
    EXPECT_EQ(Cells(), u"AB");
    EXPECT_EQ(m_Layout.m_WaitTimeLeft, 0);
    EXPECT_FALSE(m_Layout.m_ClickWaiting);
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(m_Layout.m_ShowChars[1].m_Color, 0xFF0000FFu);
    EXPECT_FALSE(m_Layout.m_ShowChars[1].m_ChangeColorFlag);
}

TEST(GxParseUnsigned32Test, FollowsTheCLibrarysAutomaticBase) {
    struct Case {
        const char16_t* text;
        uint32_t value;
    };
    const Case cases[] = {
        {u"10", 10},
        {u"-1", 0xFFFFFFFFu},
        {u"010", 8},
        {u"09", 0},
        {u"0x1F", 31},
        {u"0XfF", 255},
        {u"0xg", 0},
        {u"+0x10", 16},
        {u"4294967295", 0xFFFFFFFFu},
        {u"4294967296", 0xFFFFFFFFu},
        {u"-4294967296", 0xFFFFFFFFu},
        {u"-0x80000000", 0x80000000u},
        {u"", 0},
        {u"12)", 12},
    };
    for (const Case& c : cases) {
        const GxWString text = c.text;
        EXPECT_EQ(GxParseUnsigned32(text.data(), text.data() + text.size()), c.value)
            << std::string(text.begin(), text.end());
    }
    // The end bounds the digits.
    const GxWString text = u"1234";
    EXPECT_EQ(GxParseUnsigned32(text.data(), text.data() + 2), 12u);
}

}  // namespace
