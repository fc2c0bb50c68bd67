// The dungeon's message log: the newest lines kept, the fade in and out on each
// line's own clock, a shorter newer line waiting for the older ones, the
// drawing centred with its shadow and outline (by readback), and the saved
// lines read one by one whatever count the data claims.
#include "game/scenes/widgets/vos_text_log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/fonts.h"
#include "foundation/content_writer.h"
#include "graphics/gdi_font_map.h"
#include "support/foundation/content_fixture.h"
#include "support/ui/ui_readback_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

class VosTextLogTest : public GxUIReadbackFixture {
protected:
    void SetUp() override {
        GxUIReadbackFixture::SetUp();
        m_Log = new VosTaskUITextLogFx(m_Scene, nullptr, u"vos_textlog_dungeon", 0);
        m_World.MakeCurrent(0, m_Scene);
    }
    void TearDown() override {
        // The font map is global, so a font set in slot 3 by one test would otherwise reach the
        // next.
        GxGetFontMap(3)->Clear();
        GxUIReadbackFixture::TearDown();
    }
    void Update(int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) m_Log->Update(0, 16667);
    }
    // The index must be below GetLineCount: GetLine gives null outside the held lines, and the
    // result is dereferenced here.
    const GxWString& Text(int32_t i) const { return m_Log->GetLine(i)->m_Text; }

    // The box of the pixels where the text (red over half) or only the edge
    // (blue over half, little red) shows in the last read: {min x, min y, max x, max y}.
    struct Box {
        // The start values lie outside the 320x180 picture and are inverted, so the first hit sets
        // all four sides, and an x1 still at -1 means that nothing was found.
        int32_t x0 = 320, y0 = 180, x1 = -1, y1 = -1;
    };
    Box Find(uint32_t colour) const {
        Box box;
        for (int32_t y = 0; y < 180; ++y)
            for (int32_t x = 0; x < 320; ++x) {
                const uint32_t red = (At(x, y) >> 16) & 0xFF;
                const uint32_t blue = At(x, y) & 0xFF;
                // A line at half opacity over black would give a red of about 127 and be missed,
                // so the drawing test runs 11 updates first to reach full opacity. The limit of 64
                // on red keeps the blended rim between text and edge out of the edge's box.
                const bool hit = colour == kRed ? red > 128 : blue > 128 && red < 64;
                if (hit) {
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x);
                    box.y1 = std::max(box.y1, y);
                }
            }
        return box;
    }

    VosTaskUITextLogFx* m_Log = nullptr;
};

TEST_F(VosTextLogTest, KeepsTheNewestLinesAndIgnoresEmptyOnes) {
    EXPECT_EQ(m_Log->GetTaskType(), 1020);
    EXPECT_EQ(m_Log->GetTextFontIndex(), 3);
    EXPECT_EQ(m_Log->GetMaxLines(), 4);
    EXPECT_EQ(m_Log->GetLineFrames(), 120);
    EXPECT_FALSE(m_Log->GetEventBlockFlag());
    // Five lines against a maximum of 4: "a" goes as soon as "e" is added, with no update in
    // between.
    for (const char16_t* text : {u"a", u"b", u"c", u"d", u"e"}) EXPECT_EQ(m_Log->AddLine(text), 0);
    ASSERT_EQ(m_Log->GetLineCount(), 4);
    EXPECT_EQ(Text(0), u"e");
    EXPECT_EQ(Text(3), u"b") << "the oldest went without fading";
    m_Log->SetText(u"");
    EXPECT_EQ(m_Log->GetLineCount(), 4);
    EXPECT_EQ(Text(0), u"e");
    m_Log->SetText(u"f");
    EXPECT_EQ(Text(0), u"f");
    EXPECT_EQ(m_Log->GetLine(4), nullptr);
    EXPECT_EQ(m_Log->GetLine(-1), nullptr);
    m_Log->ClearLines();
    EXPECT_EQ(m_Log->GetLineCount(), 0);
}

TEST_F(VosTextLogTest, ALineFadesInStaysAndFadesOutOnItsOwnClock) {
    EXPECT_NE(m_Log->GetNextWake(0), kGxTaskWakeEveryFrame) << "an empty log lets the loop sleep";
    m_Log->AddLine(u"found a key");
    EXPECT_EQ(m_Log->GetNextWake(0), kGxTaskWakeEveryFrame) << "a held line counts every frame";
    ASSERT_EQ(m_Log->GetLine(0)->m_Alpha, 0.0f);
    struct Case {
        int32_t update;
        float alpha;
    };
    int32_t done = 0;
    // The opacity comes from the frames left before the same update counts down. Update 6 sees 115
    // of 120 left, so 5 elapsed and 5 / 10 = 0.5; update 112 sees 9 left, so 0.9; update 120 sees
    // 1 left, so 0.1, and leaves 0.
    for (const Case& c : {Case{1, 0.0f}, Case{6, 0.5f}, Case{11, 1.0f}, Case{110, 1.0f}, Case{111, 1.0f},
                          Case{112, 0.9f}, Case{120, 0.1f}}) {
        Update(c.update - done);
        done = c.update;
        ASSERT_EQ(m_Log->GetLineCount(), 1) << c.update;
        EXPECT_FLOAT_EQ(m_Log->GetLine(0)->m_Alpha, c.alpha) << "update " << c.update;
    }
    EXPECT_EQ(m_Log->GetLine(0)->m_PlayFrame, 0);
    Update();
    EXPECT_EQ(m_Log->GetLineCount(), 0) << "removed on its 121st update";
    EXPECT_NE(m_Log->GetNextWake(0), kGxTaskWakeEveryFrame) << "sleeping again once the line went";
}

TEST_F(VosTextLogTest, AShortLifetimeFadesInUntilItsEnd) {
    // The fade-in formula holds while elapsed <= 10, so a 5-frame line never
    // fades out: 0, 0.1 ... 0.5, then it goes.
    m_Log->SetLineFrames(5);
    m_Log->AddLine(u"short");
    for (int32_t i = 0; i < 5; ++i) {
        Update();
        EXPECT_FLOAT_EQ(m_Log->GetLine(0)->m_Alpha, 0.1f * static_cast<float>(i)) << i;
    }
    Update();
    EXPECT_EQ(m_Log->GetLineCount(), 0);
}

TEST_F(VosTextLogTest, AShorterNewerLineWaitsForTheOlderOnes) {
    m_Log->SetLineFrames(30);
    m_Log->AddLine(u"old");
    m_Log->SetLineFrames(15);
    m_Log->AddLine(u"new");
    // After 20 updates the older line has 30 - 20 = 10 frames left, while the newer one reached 0
    // at update 15. Finished lines leave from the old end, so the newer one stays held behind it.
    Update(20);
    ASSERT_EQ(m_Log->GetLineCount(), 2) << "the newer line is done but not the oldest";
    EXPECT_EQ(m_Log->GetLine(0)->m_PlayFrame, 0);
    EXPECT_EQ(m_Log->GetLine(0)->m_Alpha, 0.0f) << "invisible while it waits";
    // Update 31 is the first to find the old line at 0 and removes it. The new line, long at 0 as
    // well, goes in the update after that: one update lets one line go.
    Update(11);
    ASSERT_EQ(m_Log->GetLineCount(), 1);
    EXPECT_EQ(Text(0), u"new");
    Update();
    EXPECT_EQ(m_Log->GetLineCount(), 0);
}

TEST_F(VosTextLogTest, LinesAreCentredOverTheirShadowAndOutline) {
    // The font must be set before the line is added, because AddLine measures the text:
    // m_TotalTextWidth is read below before any update or drawing.
    GxGetFontMap(3)->SetFont(20, nullptr);
    m_Log->SetTextFont(3);
    m_Log->SetTextColor(kRed);
    m_Log->SetEdgeColor(kBlue);
    m_Log->SetPos(GxVector3(40, 40, 0));
    m_Log->SetWidth(200);
    m_Log->SetHeight(40);
    m_Log->AddLine(u"WWW");
    GxGDIFontMapGlyph glyph;
    ASSERT_TRUE(GxGetFontMap(3)->GetGlyph(&glyph, u'W'));
    const float width = m_Log->GetLine(0)->m_TotalTextWidth;
    EXPECT_EQ(width, 3.0f * static_cast<float>(glyph.width));
    Update(11);
    DrawAndRead(m_Log);
    const Box text = Find(kRed);
    const Box edge = Find(kBlue);
    ASSERT_GE(text.x1, 0) << "the text is drawn";
    ASSERT_GE(edge.x1, 0) << "the edge is drawn";
    const float left = 40.0f + (200.0f - width) * 0.5f;
    EXPECT_GE(text.x0, static_cast<int32_t>(left) - 1);
    EXPECT_LE(text.x1, static_cast<int32_t>(left + width) + 1);
    EXPECT_NEAR((text.x0 + text.x1) * 0.5f, 140.0f, 4.0f) << "centred in the panel";
    EXPECT_GE(text.y0, 80) << "the newest line at the panel's height";
    // Shadow and outline share the edge colour. The shadow, 2 pixels right and down, reaches past
    // the 1-pixel outline there and sets the right and bottom sides of the box; the outline sets
    // the left and top.
    EXPECT_NEAR(edge.x1, text.x1 + 2, 1) << "shadow to the right";
    EXPECT_NEAR(edge.y1, text.y1 + 2, 1) << "shadow below";
    EXPECT_NEAR(edge.x0, text.x0 - 1, 1) << "outline one pixel out";
    EXPECT_NEAR(edge.y0, text.y0 - 1, 1) << "outline one pixel up";

    // A second line goes the slot's font size and 4 pixels higher; a line wider
    // than the panel starts left of it.
    m_Log->SetWidth(20);
    m_Log->SetPos(GxVector3(100, 100, 0));
    m_Log->ClearLines();
    m_Log->AddLine(u"WWWWWW");
    Update(11);
    DrawAndRead(m_Log);
    const Box wide = Find(kRed);
    EXPECT_LT(wide.x0, 100);
    EXPECT_GT(wide.x1, 120);
    m_Log->AddLine(u"W");
    // The first line is now 22 updates old, past its fade-in and far from its fade-out, so both
    // lines show at full opacity.
    Update(11);
    DrawAndRead(m_Log);
    const Box two = Find(kRed);
    EXPECT_EQ(two.y0, wide.y0 - (m_Log->GetTextFontSize() + 4)) << "the older line moved up";
    EXPECT_EQ(two.y1, wide.y1) << "the newest at the bottom";
}

TEST_F(VosTextLogTest, SavedLinesComeBackAndAFalseCountSizesNothing) {
    m_Log->SetLineFrames(30);
    m_Log->AddLine(u"one");
    m_Log->AddLine(u"two");
    // Three updates leave 27 of 30 frames and the opacity of 2 elapsed frames, 0.2, which the
    // loaded copy must show again.
    Update(3);
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        const std::string bytes = GxTestWriteContent(
            form.writer, [&](GxContentWriterBase& w) { EXPECT_TRUE(m_Log->SaveLines(w)); });
        auto* other = new VosTaskUITextLogFx(m_Scene, nullptr, u"other", 0);
        other->AddLine(u"gone");
        GxTestContentSource source(form.reader, bytes);
        ASSERT_TRUE(other->LoadLines(*source));
        ASSERT_EQ(other->GetLineCount(), 2);
        EXPECT_EQ(other->GetLine(0)->m_Text, u"two");
        EXPECT_EQ(other->GetLine(1)->m_PlayFrame, 27);
        EXPECT_EQ(other->GetLine(1)->m_TotalFrame, 30);
        EXPECT_FLOAT_EQ(other->GetLine(1)->m_Alpha, 0.2f);
        EXPECT_EQ(other->GetLine(1)->m_TotalTextWidth, m_Log->GetLine(1)->m_TotalTextWidth);
    }

    // A count of two thousand million over one stored line: the line is read,
    // nothing is sized from the count, and the load fails. Extreme numbers
    // count down and fade without overflowing.
    const std::string damaged = GxTestWriteContent(GxTestContentWriter::Memory, [](GxContentWriterBase& w) {
        w.ListBegin("VosTextLogElement", "", 2000000000u);
        w.ListItemBegin();
        w.WriteString("m_Icon", u"");
        w.WriteString("m_Text", u"x");
        // The load must bring values that would upset the countdown or the centring back into
        // range: -5 frames left becomes 0, and so does the infinite width.
        w.WriteS32("m_PlayFrame", -5);
        w.WriteS32("m_TotalFrame", INT32_MAX);
        w.WriteF32("m_Alpha", NAN);
        w.WriteF32("m_TotalTextWidth", INFINITY);
        w.ListItemEnd();
    });
    GxTestContentSource source(GxTestContentReader::Binary, damaged, false);
    EXPECT_FALSE(m_Log->LoadLines(*source));
    ASSERT_EQ(m_Log->GetLineCount(), 1);
    EXPECT_EQ(m_Log->GetLine(0)->m_PlayFrame, 0);
    EXPECT_EQ(m_Log->GetLine(0)->m_TotalTextWidth, 0.0f);
    Update();
    EXPECT_EQ(m_Log->GetLineCount(), 0) << "a line at 0 frames goes on the next update";
    // The elapsed frames, total minus left, would be 4294967295 here and -4294967295 in the next
    // line, and neither fits in 32 bits. Both must still give an opacity of 0.
    EXPECT_EQ(VosTaskUITextLogFx::FadeAlpha(INT32_MIN, INT32_MAX), 0.0f);
    EXPECT_EQ(VosTaskUITextLogFx::FadeAlpha(INT32_MAX, INT32_MIN), 0.0f);
}

TEST_F(VosTextLogTest, LoadingKeepsTheNewestLinesUpToTheMaximum) {
    m_Log->SetMaxLines(10);
    for (const char16_t* text : {u"1", u"2", u"3", u"4", u"5", u"6"}) m_Log->AddLine(text);
    const std::string bytes =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { m_Log->SaveLines(w); });
    // Lowering the maximum only stores the number, so six lines are still held here; the load
    // applies it. The list is stored newest first, so 6, 5, 4 and 3 stay.
    m_Log->SetMaxLines(4);
    GxTestContentSource source(GxTestContentReader::Binary, bytes);
    ASSERT_TRUE(m_Log->LoadLines(*source));
    ASSERT_EQ(m_Log->GetLineCount(), 4);
    EXPECT_EQ(Text(0), u"6");
    EXPECT_EQ(Text(3), u"3");
}

}  // namespace
