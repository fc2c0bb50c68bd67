/*
 * Checks the page and reset rules of the tutorial records, their stored form, and a page count
 * larger than the data. The helpers fill records with values that mostly differ from the defaults,
 * so that a skipped field shows. The stored form is read once value by value and once through
 * Load, because a wrong order shared by Save and Load would pass a plain round trip.
 */
#include "scenes/savedata/tutorial_state.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/content_reader.h"
#include "support/foundation/content_fixture.h"

namespace {

// Only the first element gets files and a position, and only the second gets alpha, order and
// blink mode, so two swapped elements would be noticed. The same file name is added `files` times;
// 0 leaves the list empty.
GxTutorialMacroElement Page(const GxWString& text, int32_t files) {
    GxTutorialMacroElement page;
    page.m_Text = text;
    page.m_VoiceFileName = text + u".ogg";
    page.m_VoiceCharID = 3;
    for (int32_t i = 0; i < files; ++i)
        page.m_ContentElements[0].m_MultiContentFileName.push_back(u"tut_" + text);
    page.m_ContentElements[0].m_Pos = GxVector3(10.0f, 20.0f, 0.0f);
    page.m_ContentElements[1].m_Alpha = 128;
    page.m_ContentElements[1].m_OrderZ = 12401.0f;
    page.m_ContentElements[1].m_BlinkMode = 2;
    page.m_PhaseState = 5;
    return page;
}

TEST(GxTutorialStateTest, TheLastPageAndClear) {
    struct Case {
        int32_t pages;
        int32_t index;
        bool last;
    };
    // Index 7 of three pages lies past the end and counts as last, while -1 lies before the first
    // page and does not. 0x7FFFFFFF with one page would overflow if one were added in 32 bits.
    for (const Case& c : {Case{0, 0, true}, Case{3, 2, true}, Case{3, 1, false}, Case{3, 0, false},
                          Case{3, 7, true}, Case{3, -1, false}, Case{1, 0x7FFFFFFF, true}}) {
        GxTutorialState state;
        for (int32_t i = 0; i < c.pages; ++i) state.m_MacroElements.push_back(Page(u"p", 1));
        state.m_PageIndex = c.index;
        EXPECT_EQ(state.IsLastPage(), c.last) << c.pages << " pages, index " << c.index;
    }

    GxTutorialState state;
    state.m_TutorialName = u"battle";
    state.m_MacroElements.push_back(Page(u"p", 1));
    state.m_PageIndex = 1;
    state.m_State = 1;
    state.m_Pos = GxVector3(5.0f, 6.0f, 7.0f);
    state.m_Pos.w = 9.0f;
    state.m_OrderZ = 1.0f;
    state.Clear();
    EXPECT_EQ(state.m_TutorialName, u"battle");
    EXPECT_TRUE(state.m_MacroElements.empty());
    EXPECT_EQ(state.m_PageIndex, 0);
    EXPECT_EQ(state.m_State, 0);
    EXPECT_EQ(state.m_Pos, GxVector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(state.m_OrderZ, 12500.0f);

    // The first element has two files, the second alpha 128 and order 12401, so the checks below
    // fail if Reset passes over either element.
    GxTutorialMacroElement page = Page(u"p", 2);
    page.Reset();
    EXPECT_TRUE(page.m_Text.empty() && page.m_VoiceFileName.empty());
    EXPECT_EQ(page.m_ContentElements[0].m_MultiContentFileName.size(), 0u);
    EXPECT_EQ(page.m_ContentElements[1].m_Alpha, 255);
    EXPECT_EQ(page.m_ContentElements[1].m_OrderZ, 12400.0f);
    EXPECT_EQ(page.m_PhaseState, 0);
}

// The second page has no files, so an empty list is stored as well as one with two names. The w of
// 4 is there to differ from the w of the state that is loaded into later.
GxTutorialState TwoPageState() {
    GxTutorialState state;
    state.m_TutorialName = u"チュートリアル";
    state.m_MacroElements = {Page(u"one", 2), Page(u"two", 0)};
    state.m_PageIndex = 1;
    state.m_State = 1;
    state.m_Pos = GxVector3(100.0f, 200.0f, 3.0f);
    state.m_Pos.w = 4.0f;
    state.m_OrderZ = 12600.0f;
    return state;
}

// Reads a saved state value by value in the stored order, without the record's own reader.
void ReadByHand(GxContentReaderBase& r, const GxTutorialState& expected) {
    EXPECT_EQ(r.GetString("m_TutorialName"), expected.m_TutorialName);
    uint32_t pages = 0;
    // A failed ASSERT_ leaves only this helper, which has to return void for that; the calling
    // test goes on.
    ASSERT_TRUE(r.ListBegin("m_MacroElements", &pages));
    ASSERT_EQ(pages, expected.m_MacroElements.size());
    for (const GxTutorialMacroElement& page : expected.m_MacroElements) {
        EXPECT_EQ(r.GetString("m_Text"), page.m_Text);
        EXPECT_EQ(r.GetString("m_VoiceFileName"), page.m_VoiceFileName);
        EXPECT_EQ(r.GetS32("m_VoiceCharID"), page.m_VoiceCharID);
        // No ListBegin comes before the two elements: the first one's file list follows directly
        // on the voice ID.
        for (const GxTutorialContentElement& element : page.m_ContentElements) {
            uint32_t files = 0;
            ASSERT_TRUE(r.ListBegin("m_MultiContentFileName", &files));
            ASSERT_EQ(files, element.m_MultiContentFileName.size());
            for (const GxWString& file : element.m_MultiContentFileName) EXPECT_EQ(r.GetString(""), file);
            EXPECT_TRUE(r.ListEnd());
            EXPECT_EQ(r.GetVector3("m_Pos"), element.m_Pos);
            EXPECT_EQ(r.GetS32("m_Alpha"), element.m_Alpha);
            EXPECT_EQ(r.GetF32("m_OrderZ"), element.m_OrderZ);
            EXPECT_EQ(r.GetS32("m_BlinkMode"), element.m_BlinkMode);
        }
        EXPECT_EQ(r.GetS32("m_PhaseState"), page.m_PhaseState);
    }
    EXPECT_TRUE(r.ListEnd());
    EXPECT_EQ(r.GetS32("m_PageIndex"), expected.m_PageIndex);
    EXPECT_EQ(r.GetS32("m_State"), expected.m_State);
    EXPECT_EQ(r.GetVector3("m_Pos"), expected.m_Pos);
    EXPECT_EQ(r.GetF32("m_OrderZ"), expected.m_OrderZ);
    // A value stored beyond the expected ones would leave the reader short of the end and show
    // here.
    EXPECT_TRUE(r.IsEnd());
    EXPECT_EQ(r.GetErrorCount(), 0);
}

TEST(GxTutorialStateTest, TheSavedFormHasTwoElementsPerPageAndThreeFloatsPerPosition) {
    const GxTutorialState state = TwoPageState();
    for (const auto& [writer, reader] :
         {std::pair{GxTestContentWriter::Memory, GxTestContentReader::Binary},
          std::pair{GxTestContentWriter::String, GxTestContentReader::String}}) {
        SCOPED_TRACE(GxTestContentWriterName(writer));
        const GxTestContentWrite save = [&](GxContentWriterBase& w) { EXPECT_TRUE(state.Save(w)); };
        // Each of the two passes saves anew, since ReadByHand uses up its reader.
        GxTestStoredContent byHand(writer, reader, "BTU", save);
        ReadByHand(byHand.Reader(), state);

        GxTestStoredContent stored(writer, reader, "BTU", save);
        GxTutorialState read;
        // Three old pages stand against two stored ones: a Load that appended would end with five,
        // one that only overwrote with three.
        read.m_MacroElements = {Page(u"stale", 1), Page(u"stale", 1), Page(u"stale", 1)};
        read.m_Pos.w = -1.0f;
        // The stored list for this element is empty, so the old name would remain if Load did not
        // empty the list first.
        read.m_MacroElements[0].m_ContentElements[1].m_MultiContentFileName = {u"stale.png"};
        ASSERT_TRUE(read.Load(stored.Reader()));
        EXPECT_EQ(read.m_TutorialName, state.m_TutorialName);
        ASSERT_EQ(read.m_MacroElements.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const GxTutorialMacroElement& a = read.m_MacroElements[i];
            const GxTutorialMacroElement& b = state.m_MacroElements[i];
            EXPECT_EQ(a.m_Text, b.m_Text);
            EXPECT_EQ(a.m_PhaseState, b.m_PhaseState);
            for (int32_t e = 0; e < 2; ++e) {
                EXPECT_EQ(a.m_ContentElements[e].m_MultiContentFileName,
                          b.m_ContentElements[e].m_MultiContentFileName);
                EXPECT_EQ(a.m_ContentElements[e].m_Pos, b.m_ContentElements[e].m_Pos);
                EXPECT_EQ(a.m_ContentElements[e].m_Alpha, b.m_ContentElements[e].m_Alpha);
                EXPECT_EQ(a.m_ContentElements[e].m_OrderZ, b.m_ContentElements[e].m_OrderZ);
                EXPECT_EQ(a.m_ContentElements[e].m_BlinkMode, b.m_ContentElements[e].m_BlinkMode);
            }
        }
        EXPECT_EQ(read.m_PageIndex, 1);
        EXPECT_EQ(read.m_State, 1);
        // The w values are 4 and -1 here, so this check relies on a comparison that leaves w out;
        // the next line looks at w by itself.
        EXPECT_EQ(read.m_Pos, state.m_Pos);
        EXPECT_EQ(read.m_Pos.w, -1.0f);  // the fourth float is not stored and keeps its value
        EXPECT_EQ(read.m_OrderZ, 12600.0f);
    }
}

TEST(GxTutorialStateTest, ACountBeyondTheDataSizesNothingAndFails) {
    const GxTestContentWrite write = [](GxContentWriterBase& w) {
        w.WriteString("m_TutorialName", u"t");
        // The list announces 0x7FFFFFFF pages, but one page follows and then the data stops, with
        // neither a list end nor the later fields.
        w.ListBegin("m_MacroElements", "", 0x7FFFFFFF);
        GxTutorialMacroElement page;
        page.m_Text = u"only";
        page.Save(w);
    };
    GxTestStoredContent stored(GxTestContentWriter::Memory, GxTestContentReader::Binary, "BTU", write);
    GxTutorialState read;
    // Load reports the failure but keeps the page it could read.
    EXPECT_FALSE(read.Load(stored.Reader()));
    ASSERT_EQ(read.m_MacroElements.size(), 1u);
    EXPECT_EQ(read.m_MacroElements[0].m_Text, u"only");
    // The constructor already made room for 128 pages, so a larger capacity would mean that the
    // announced count had been used to size the vector.
    EXPECT_LE(read.m_MacroElements.capacity(), GxTutorialState::kReservedPages);
}

}  // namespace
