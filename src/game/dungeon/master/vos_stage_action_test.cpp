// The action records: round trips in every form, lists that replace what a
// record held, and a failure that every later record of the stream reports.
#include "game/dungeon/master/vos_stage_action.h"

#include <gtest/gtest.h>

#include <string>

#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// Puts one of each record through every stored form. The values differ from the defaults (a
// direction of 3 against -1, codes 3 and 5 against 0), so a field that was never read would fail
// the checks.
TEST(VosStageActionTest, EveryRecordRoundTripsInTextAndBinary) {
    VosStageActionScript script;
    script.m_LabelName = u"L_DOOR_01";
    VosStageActionChangeSelf self;
    self.m_ChangeStateType = kVosChangeToggle;
    VosStageActionChangeState state;
    state.m_ChangeStateType = kVosChangeHide;
    state.m_TargetNames = {u"OBJ00001", u"扉"};
    VosStageActionJump jump;
    jump.m_StageName = u"B2F";
    jump.m_DirType = 3;
    // The negative coordinate checks that the sign survives in every form.
    jump.m_Pos = GxPoint2(12, -1);
    VosStageActionAddItem items;
    items.m_Items = {u"鍵", u"薬"};
    // The trace names the writer in use, so a failure inside the loop shows which form it belongs
    // to.
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        // All five records go into one stream, one after the other, so the reads below must follow
        // the same order.
        GxTestStoredContent stored(form.writer, form.reader, "ACT", [&](GxContentWriterBase& w) {
            EXPECT_TRUE(script.Write(w));
            EXPECT_TRUE(self.Write(w));
            EXPECT_TRUE(state.Write(w));
            EXPECT_TRUE(jump.Write(w));
            EXPECT_TRUE(items.Write(w));
        });
        VosStageActionScript script2;
        VosStageActionChangeSelf self2;
        VosStageActionChangeState state2;
        VosStageActionJump jump2;
        VosStageActionAddItem items2;
        EXPECT_TRUE(script2.Read(stored.Reader()));
        EXPECT_TRUE(self2.Read(stored.Reader()));
        EXPECT_TRUE(state2.Read(stored.Reader()));
        EXPECT_TRUE(jump2.Read(stored.Reader()));
        EXPECT_TRUE(items2.Read(stored.Reader()));
        EXPECT_EQ(script2.m_LabelName, script.m_LabelName);
        EXPECT_EQ(self2.m_ChangeStateType, kVosChangeToggle);
        EXPECT_EQ(state2.m_ChangeStateType, kVosChangeHide);
        EXPECT_EQ(state2.m_TargetNames, state.m_TargetNames);
        EXPECT_EQ(jump2.m_StageName, u"B2F");
        EXPECT_EQ(jump2.m_DirType, 3);
        EXPECT_EQ(jump2.m_Pos, GxPoint2(12, -1));
        EXPECT_EQ(items2.m_Items, items.m_Items);
    }
}

// Pins the exact text of a record as well as its reading, so a changed key, order or list layout
// shows up here.
TEST(VosStageActionTest, ChangeStateWithoutTargetsIsAnEmptyList) {
    VosStageActionChangeState state;
    state.m_ChangeStateType = kVosChangeOnOpen;
    const std::string text =
        GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) { state.Write(w); });
    // The code, the list's opening with its count 0, then straight its end.
    EXPECT_EQ(text, "05\tm_ChangeStateType\t2\n20\tm_TargetNames\t\t0\t{\n21\t}\n");
    GxTestContentSource source(GxTestContentReader::String, text);
    VosStageActionChangeState read;
    // A name held beforehand must be gone after the read: a list with the count 0 empties the
    // array and does not leave it as it was.
    read.m_TargetNames = {u"stale"};
    EXPECT_TRUE(read.Read(*source));
    EXPECT_EQ(read.m_ChangeStateType, kVosChangeOnOpen);
    EXPECT_TRUE(read.m_TargetNames.empty());
}

// The same rule for the binary form and for the other record that holds a list.
TEST(VosStageActionTest, AnAddItemListOfNoneEmptiesTheItemsHeld) {
    VosStageActionAddItem none;
    const std::string bytes =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { none.Write(w); });
    GxTestContentSource source(GxTestContentReader::Binary, bytes);
    VosStageActionAddItem read;
    read.m_Items = {u"古い鍵", u"薬"};
    EXPECT_TRUE(read.Read(*source));
    EXPECT_TRUE(read.m_Items.empty());
}

// A failure belongs to the stream and not to the record that met it, so a caller may read several
// records and look at the last answer.
TEST(VosStageActionTest, AfterOneFailedValueEveryLaterReadOfTheStreamFails) {
    GxTestLogCapture log;
    // A jump whose direction is stored as a string, then two sound records.
    const std::string bytes = GxTestWriteContent(GxTestContentWriter::String, [](GxContentWriterBase& w) {
        // Written by hand under the keys and in the order of the jump's SyncFields, so the type of
        // m_DirType is the one thing wrong.
        w.WriteString("m_StageName", u"B1F");
        w.WriteString("m_DirType", u"north");
        w.WritePoint2("m_Pos", GxPoint2(1, 2));
        VosStageActionScript script;
        script.m_LabelName = u"L";
        script.Write(w);
        VosStageActionChangeSelf self;
        self.Write(w);
    });
    GxTestContentSource source(GxTestContentReader::String, bytes, false);
    VosStageActionJump jump;
    // Reading goes on past the bad value: the name before it and the block after it both arrive,
    // although the answer is false.
    EXPECT_FALSE(jump.Read(*source));
    EXPECT_EQ(jump.m_StageName, u"B1F");
    EXPECT_EQ(jump.m_Pos, GxPoint2(1, 2));
    VosStageActionScript script;
    // The label is sound and is taken over, yet the answer stays false because of the jump before
    // it.
    EXPECT_FALSE(script.Read(*source));
    EXPECT_EQ(script.m_LabelName, u"L");
    VosStageActionChangeSelf self;
    EXPECT_FALSE(self.Read(*source));
}

// A change code or a direction that cannot be read becomes 0, not what the
// record held before (a jump's -1 would keep the player's facing).
TEST(VosStageActionTest, ACodeThatCannotBeReadIsZero) {
    GxTestLogCapture log;
    // Builds a stream of one value: a string under a key where the record expects a number.
    const auto damaged = [](const char* key) {
        return GxTestWriteContent(GxTestContentWriter::String,
                                  [key](GxContentWriterBase& w) { w.WriteString(key, u"north"); });
    };
    {
        GxTestContentSource source(GxTestContentReader::String, damaged("m_ChangeStateType"), false);
        VosStageActionChangeSelf self;
        // Set to 3 first, so that the 0 below can come from nothing but the read.
        self.m_ChangeStateType = kVosChangeToggle;
        EXPECT_FALSE(self.Read(*source));
        EXPECT_EQ(self.m_ChangeStateType, 0);
    }
    {
        GxTestContentSource source(GxTestContentReader::String, damaged("m_ChangeStateType"), false);
        VosStageActionChangeState state;
        state.m_ChangeStateType = kVosChangeHide;
        // The stream ends after the code, so the target list is not there to be read either; the
        // check looks at the code alone.
        EXPECT_FALSE(state.Read(*source));
        EXPECT_EQ(state.m_ChangeStateType, 0);
    }
    {
        // The direction comes second in a jump, so a readable stage name has to stand before it
        // and the one-value helper does not do.
        const std::string bytes = GxTestWriteContent(GxTestContentWriter::String, [](GxContentWriterBase& w) {
            w.WriteString("m_StageName", u"B1F");
            w.WriteString("m_DirType", u"north");
        });
        GxTestContentSource source(GxTestContentReader::String, bytes, false);
        VosStageActionJump jump;
        // The default must differ from 0, or the last check of this block would prove nothing.
        ASSERT_EQ(jump.m_DirType, -1);
        EXPECT_FALSE(jump.Read(*source));
        EXPECT_EQ(jump.m_DirType, 0);
    }
}

// Tests both ends of the table, 0 and 12, and the first index beyond each, -1 and 13.
TEST(VosStageActionTest, ChangeCodesOutsideTheTableHaveAnEmptyLabel) {
    EXPECT_EQ(GxWString(VosStageChangeCodeLabel(0)), u"何もしない");
    EXPECT_EQ(GxWString(VosStageChangeCodeLabel(12)), u"領域を侵入可能に(領域のみ)");
    EXPECT_EQ(GxWString(VosStageChangeCodeLabel(13)), u"");
    EXPECT_EQ(GxWString(VosStageChangeCodeLabel(-1)), u"");
}

}  // namespace
